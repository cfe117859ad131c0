/*
 * Shows a room picture with its product areas and turns wheel, button and touch input into scaling
 * and scrolling. setImage resets the scene and fits the picture, so loadAreas has to follow it;
 * loadAreas also builds the clip of the front layer. drawForeground on screen and renderScene for
 * exports both paint the picture a second time through that clip, over the products. Fitting and
 * pinching use m_viewScale as the scale of the transform, while the timed zoom reads it as speed
 * and direction and keeps the size relative to the fit in m_zoom.
 */
#include "matchview.h"

#include "httpfile.h"
#include "matchscene.h"
#include "polygonitem.h"

#include <QGraphicsPixmapItem>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimeLine>
#include <QTouchEvent>
#include <QWheelEvent>

#include <cmath>

MatchView::MatchView(QWidget *parent)
    : QGraphicsView(parent)
{
    setRenderHints(QPainter::SmoothPixmapTransform | QPainter::HighQualityAntialiasing);
    m_scene = new MatchScene(this);
    setScene(m_scene);
    setMouseTracking(true);
    connect(m_scene, &MatchScene::sClearBom, this, &MatchView::sClearBom);
    connect(m_scene, &MatchScene::sPolygonItemSelected, this, &MatchView::sPolygonItemSelected);
    connect(m_scene, &MatchScene::sContextMenuHintHidden, this, &MatchView::sContextMenuHintHidden);
    connect(m_scene, &MatchScene::sSetDefault, this, &MatchView::sSetDefault);
    connect(m_scene, &MatchScene::sPolygonItemClicked, this, &MatchView::mapPolygonItemPointFromScene);
    setFrameShape(QFrame::NoFrame);
    // The viewport, not the view, receives the touch events, so the attribute has to be set there
    // for viewportEvent to see them.
    viewport()->setAttribute(Qt::WA_AcceptTouchEvents, true);
    setBackgroundBrush(QBrush(Qt::black));
}

void MatchView::setImage(const QImage &image)
{
    // addItem gave the item to the scene; removeItem hands it back, so it is ours to delete.
    if (m_pictureItem) {
        m_scene->removeItem(m_pictureItem);
        delete m_pictureItem;
        m_pictureItem = nullptr;
    }
    m_scene->clearAreas();
    m_scene->setSceneRect(0, 0, image.width(), image.height());
    m_pictureItem = new QGraphicsPixmapItem(QPixmap::fromImage(image));
    m_scene->addItem(m_pictureItem);
    fitToView();
}

// Picks the smaller of the two ratios so that the whole picture is visible. A 2000 x 1000 picture
// in a 1000 x 800 view compares 2 with 1.25 and gets 1000 / 2000 = 0.5, then 0.495 after the one
// percent margin. setTransform replaces all earlier zooming, which is why m_zoom goes back to 1.
void MatchView::fitToView()
{
    if (!m_pictureItem)
        return;
    const QRectF picture = m_scene->sceneRect();
    const double w = width();
    const double h = height();
    double fit = 1.0;
    if (picture.width() > 0 && picture.height() > 0)
        fit = (picture.width() / w > picture.height() / h) ? w / picture.width() : h / picture.height();
    m_fitScale = fit * 0.99;
    m_viewScale = float(m_fitScale);
    setTransform(QTransform::fromScale(m_viewScale, m_viewScale));
    m_scene->setViewScale(m_viewScale);
    m_zoom = 1.0f;
}

void MatchView::loadAreas(const QList<QList<QPointF>> &outlines, const QStringList &names,
                          const QStringList &outlineTexts, const QList<QList<QPointF>> &frontPolygons,
                          const QList<QList<QPointF>> &boundings)
{
    m_scene->loadAreas(outlines, names, outlineTexts, boundings);
    QPainterPath clip;
    for (const QList<QPointF> &polygon : frontPolygons) {
        if (polygon.isEmpty())
            continue;
        clip.addPolygon(QPolygonF(polygon.toVector()));
        clip.closeSubpath();
    }
    m_frontClip = clip;
}

void MatchView::fillProduct(const QImage &picture, const ProductInfo &product)
{
    m_productImage = picture;
    m_product = product;
    m_scene->fillProduct(picture, product);
    update();
}

void MatchView::setProgress(float progress)
{
    m_progress = progress;
    if (progress == 1.0f)
        emit sDownLoadOver();
    viewport()->update();
}

// Only the file named by the current download key counts, so signals of another download leave the
// progress alone. Equal received and total divide to exactly 1, which the comparison below relies
// on.
void MatchView::doDownloadProcess(qlonglong received, qlonglong total, HttpFile *file)
{
    if (!file || file->objectName() != m_downloadKey)
        return;
    // a transfer that does not know its size yet tells nothing
    if (total <= 0)
        return;
    m_progress = float(received) / float(total);
    if (m_progress == 1.0f)
        emit sDownLoadOver();
    viewport()->update();
}

void MatchView::clearAreas() { m_scene->clearAreas(); }
void MatchView::clearImages() { m_scene->clearImages(); }
void MatchView::clearBom() { m_scene->clearBom(); }
void MatchView::setBom(const QString &outlines, const QStringList &names) { m_scene->setBom(outlines, names); }
void MatchView::setLayerImages(const QList<QImage> &images) { m_scene->setLayerImages(images); }
void MatchView::setPercent(int percent) { m_scene->setPercent(percent); }
void MatchView::applyAreaData(const QVariantMap &rows) { m_scene->applyAreaData(rows); }
void MatchView::editAreas() { m_scene->editAreas(); }
QVariantMap MatchView::defaultMap() const { return m_scene->defaultMap(); }
QList<PolygonItem *> MatchView::polygonItems() const { return m_scene->polygonItems(); }
void MatchView::setProductBind(bool bind) { m_scene->setProductBind(bind); }
void MatchView::setNoSave(bool noSave) { m_scene->setNoSave(noSave); }

void MatchView::setTexture(const QString &exteriorKey, const QString &exteriorUrl)
{
    m_scene->setTexture(exteriorKey, exteriorUrl);
}

void MatchView::setColor(int alpha)
{
    setBackgroundBrush(QBrush(QColor(0, 0, 0, alpha)));
}

// Renders the scene into a transparent image. The scene does not call the view's drawForeground,
// so the front layer is drawn again here, in image pixels; these match scene coordinates when
// source starts at 0, 0 and has the image's size, as in saveImage.
QImage MatchView::renderScene(const QSize &size, const QRectF &source, const QBrush &background)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    if (background.style() != Qt::NoBrush)
        painter.fillRect(source, background);
    m_scene->render(&painter, QRectF(image.rect()), source, Qt::KeepAspectRatio);
    if (m_pictureItem) {
        painter.setClipPath(m_frontClip, Qt::ReplaceClip);
        painter.drawPixmap(0, 0, m_pictureItem->pixmap());
        painter.setClipping(false);
    }
    return image;
}

// Exports at the picture's own pixel size, whatever the zoom on screen. The watermark is switched
// on just for this render and off again before returning, even when saving failed.
bool MatchView::saveImage(const QString &path, bool watermark)
{
    if (watermark)
        m_scene->setWatermarkVisible(true);
    const QRectF rect = sceneRect();
    const QImage image = renderScene(QSize(int(rect.width()), int(rect.height())), rect, m_scene->backgroundBrush());
    const bool saved = image.save(path);
    if (watermark)
        m_scene->setWatermarkVisible(false);
    return saved;
}

QPixmap MatchView::renderToPixmap()
{
    const QRectF bounds = m_scene->itemsBoundingRect();
    return QPixmap::fromImage(renderScene(QSize(int(bounds.width()), int(bounds.height())), bounds, QBrush()));
}

// Each call starts its own timeline of 350 ms with a tick about every 20 ms, some 17 ticks.
// Timelines of quick wheel turns overlap, and their ticks add up.
void MatchView::startZoom()
{
    auto *line = new QTimeLine(350, this);
    line->setUpdateInterval(20);
    connect(line, &QTimeLine::valueChanged, this, &MatchView::scalingTime);
    connect(line, &QTimeLine::finished, this, &MatchView::animFinished);
    line->start();
}

// A notch of 120 gives 120 / 8 / 15 = 1 step. Turning against the current direction does not brake
// first: 3 with a step of -1 becomes 2, whose sign disagrees, so it is set to -1.
void MatchView::wheelEvent(QWheelEvent *event)
{
    const int steps = (event->angleDelta().y() / 8) / 15;
    m_viewScale += steps;
    if (m_viewScale * steps < 0)
        m_viewScale = steps;
    startZoom();
}

void MatchView::setLarger()
{
    m_viewScale += 1;
    setCursor(m_zoom > m_fitScale ? Qt::OpenHandCursor : Qt::ArrowCursor);
    startZoom();
}

void MatchView::setSmaller()
{
    m_viewScale -= 1;
    if (m_viewScale > 0)
        m_viewScale = -1;
    setCursor(m_zoom > m_fitScale ? Qt::OpenHandCursor : Qt::ArrowCursor);
    startZoom();
}

// The timeline value is unused; the signal serves as a clock. With m_viewScale at 3 a tick scales
// by 1.01. Outside 0.2 to 3 times the fitted size the factor is divided out again and the view
// stays as it is.
void MatchView::scalingTime(qreal)
{
    const float factor = 1.0f + m_viewScale / 300.0f;
    m_zoom *= factor;
    if (m_zoom > 0.2f && m_zoom < 3.0f)
        scale(factor, factor);
    else
        m_zoom /= factor;
}

void MatchView::animFinished()
{
    if (m_viewScale > 0)
        m_viewScale -= 1;
    else
        m_viewScale += 1;
    if (auto *line = qobject_cast<QTimeLine *>(sender()))
        line->deleteLater();
}

bool MatchView::viewportEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd: {
        auto *touch = static_cast<QTouchEvent *>(event);
        const QList<QTouchEvent::TouchPoint> points = touch->touchPoints();
        if (event->type() == QEvent::TouchBegin && points.size() == 1) {
            m_lastTouchPos = points.first().pos();
        } else if (event->type() != QEvent::TouchBegin && points.size() == 2) {
            const QTouchEvent::TouchPoint &a = points.first();
            const QTouchEvent::TouchPoint &b = points.last();
            // The factor is measured from where the fingers first touched, so the transform is
            // replaced rather than multiplied: 100 pixels spread to 200 give twice m_viewScale.
            // Lifting a finger stores the result in m_viewScale for the next pinch.
            const qreal start = QLineF(a.startPos(), b.startPos()).length();
            qreal factor = start > 0 ? QLineF(a.pos(), b.pos()).length() / start : 1.0;
            if (touch->touchPointStates() & Qt::TouchPointReleased) {
                m_viewScale *= float(factor);
                factor = 1.0;
            }
            setTransform(QTransform::fromScale(m_viewScale * factor, m_viewScale * factor));
        } else if (event->type() != QEvent::TouchBegin && points.size() == 1) {
            const QPointF delta = points.first().pos() - m_lastTouchPos;
            verticalScrollBar()->setValue(int(verticalScrollBar()->value() - delta.y()));
            horizontalScrollBar()->setValue(int(horizontalScrollBar()->value() - delta.x()));
            m_lastTouchPos = points.first().pos();
            emit sHideAll();
        }
        return true;
    }
    default:
        return QGraphicsView::viewportEvent(event);
    }
}

// Works in viewport pixels on top of the finished scene. The grey rectangle starts at the
// picture's top and shrinks upwards as data arrives: at 0.25 it covers the upper three quarters.
void MatchView::paintEvent(QPaintEvent *event)
{
    QGraphicsView::paintEvent(event);
    if (!m_pictureItem)
        return;
    const QRectF r = m_pictureItem->boundingRect();
    const double w = m_zoom * r.width() * m_fitScale;
    const double h = m_zoom * r.height() * m_fitScale;
    QPainter painter(viewport());
    if (m_progress > 0 && m_progress < 1) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(97, 97, 97, 75));
        painter.drawRect(QRectF(int((width() - w) * 0.5), int((height() - h) * 0.5), w, (1 - m_progress) * h));
        painter.setPen(Qt::red);
        painter.setBrush(Qt::NoBrush);
        painter.drawText(QRect(width() / 2 - 20, height() / 2 - 20, 40, 40), Qt::AlignCenter,
                         QString::number(int(m_progress * 100)) + QLatin1Char('%'));
    }
}

void MatchView::drawForeground(QPainter *painter, const QRectF &)
{
    if (!m_pictureItem)
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setClipPath(m_frontClip, Qt::ReplaceClip);
    const QPointF at = m_pictureItem->pos();
    painter->drawPixmap(int(at.x()), int(at.y()), m_pictureItem->pixmap());
    painter->setClipping(false);
    painter->restore();
}

void MatchView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Backspace)
        emit sClose();
    QGraphicsView::keyPressEvent(event);
}

void MatchView::mouseDoubleClickEvent(QMouseEvent *)
{
    emit sShowFullScreen();
}

void MatchView::mousePressEvent(QMouseEvent *event)
{
    QGraphicsView::mousePressEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    // The base class has delivered the press to the items by now; a press on an area ends without
    // a signal from here.
    QGraphicsItem *item = itemAt(event->pos());
    if (!item)
        emit viewClicked();
    else if (item == m_pictureItem)
        emit roomPictureClicked();
}

void MatchView::mapPolygonItemPointFromScene(PolygonItem *item, QPointF scenePos)
{
    emit sPolygonItemClicked(item, QPointF(mapFromScene(scenePos)));
}

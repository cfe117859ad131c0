/*
 * Shows one picture in a scene whose coordinates are the picture's own pixels. The view transform
 * is m_fitScale, which fits the picture to the widget, times the relative zoom that steps, the
 * time line and pinches change. Stored hot areas and descriptions are fractions of the picture,
 * turned into scene points by addAreas and addDesp and back by the two text methods, so set the
 * picture before adding them. The download shade is painted over the finished view.
 */
#include "albumview.h"

#include "albumdespitem.h"
#include "albumitem.h"
#include "albumscene.h"
#include "imageconversion.h"
#include "outlinetext.h"

#include <QGraphicsPixmapItem>
#include <QPainter>
#include <QScrollBar>
#include <QTimeLine>
#include <QTouchEvent>
#include <QWheelEvent>

#include <cmath>

AlbumView::AlbumView(QWidget *parent)
    : QGraphicsView(parent)
{
    setRenderHints(QPainter::SmoothPixmapTransform | QPainter::HighQualityAntialiasing);
    viewport()->setAttribute(Qt::WA_AcceptTouchEvents);
    setFrameShape(QFrame::NoFrame);
    m_scene = new AlbumScene(parentWidget());
    m_scene->setParent(this);
    setScene(m_scene);
    m_pictureItem = new QGraphicsPixmapItem;
    m_pictureItem->setTransformationMode(Qt::SmoothTransformation);
    m_scene->addItem(m_pictureItem);
    connect(m_scene, &AlbumScene::sLeft, this, &AlbumView::sLeft);
    connect(m_scene, &AlbumScene::sRight, this, &AlbumView::sRight);
    connect(m_scene, &AlbumScene::sDespItemChanged, this, &AlbumView::sDespItemChanged);
    connect(m_scene, &AlbumScene::sShowProduct, this, &AlbumView::showProduct);
    connect(this, &AlbumView::sAddLabel, m_scene, &AlbumScene::changeTag);
}

AlbumView::~AlbumView()
{
    // the scene's items go before the view that shows them
    setScene(nullptr);
    // The scene is also a child of this view; deleting it here takes it off the child list, so it
    // is not deleted twice.
    delete m_scene;
}

void AlbumView::setPicture(const QString &path)
{
    if (path.isEmpty()) {
        m_pictureItem->setPixmap(QPixmap());
        return;
    }
    const QPixmap pixmap = QPixmap::fromImage(Image::RGBImage(path));
    // a picture that cannot be read shows nothing rather than the last one
    if (pixmap.isNull()) {
        m_pictureItem->setPixmap(QPixmap());
        return;
    }
    const double pw = pixmap.width();
    const double ph = pixmap.height();
    const double vw = width();
    const double vh = height();
    // The tighter side decides: 2000 by 1000 pixels in a 1000 by 800 view gives 2 > 1.25, so the
    // scale is 1000 / 2000 = 0.5, and 0.495 after the 1 percent margin.
    m_fitScale = pw / vw > ph / vh ? vw / pw : vh / ph;
    m_fitScale *= 0.99;
    // A zoom still running would go on setting scales meant for the last picture, so it stops
    // before the zoom values go back to 1.
    if (m_zoomLine)
        m_zoomLine->stop();
    m_pinchBase = m_fitScale;
    m_zoomStart = m_targetScale = 1;
    setTransform(QTransform::fromScale(m_fitScale, m_fitScale));
    m_scene->setSceneRect(0, 0, pw, ph);
    m_scene->setScale(float(m_fitScale));
    m_pictureItem->setPixmap(pixmap);
    m_relativeScale = 1;
}

void AlbumView::clearItems()
{
    m_scene->clearItems();
    m_scene->setAreaEditMode(false);
}

bool AlbumView::hasPicture() const
{
    return !m_pictureItem->pixmap().isNull();
}

void AlbumView::setPageInfo(const QString &path, int pictureId)
{
    m_scene->setPageInfo(path, pictureId);
}

void AlbumView::setDownloadProgress(float progress)
{
    m_downloadProgress = progress;
    viewport()->update();
}

void AlbumView::setReadOnly()
{
    m_scene->setReadOnly();
}

void AlbumView::setAreaEditMode(bool on)
{
    m_scene->setAreaEditMode(on);
}

void AlbumView::setDespEditMode(bool on)
{
    m_scene->setDespEditMode(on);
}

QList<AlbumItem *> AlbumView::areaItems() const
{
    return m_scene->areaItems();
}

QList<AlbumDespItem *> AlbumView::despItems() const
{
    return m_scene->despItems();
}

QPointF AlbumView::pictureOrigin() const
{
    return m_pictureItem->scenePos();
}

// Without a picture this is 0 by 0, and fractions turned into points with it all land on the
// origin.
QSizeF AlbumView::pictureSize() const
{
    const QRectF bounds = m_pictureItem->boundingRect();
    return QSizeF(int(bounds.width()), int(bounds.height()));
}

void AlbumView::addAreas(const QString &outlineText, const QString &productIds)
{
    const QStringList outlines = outlineText.split(QLatin1Char('t'));
    const QStringList ids = productIds.split(QLatin1Char(';'));
    const QPointF origin = pictureOrigin();
    const QSizeF size = pictureSize();
    // Outline k belongs to id k. An empty outline is skipped without moving the ids up, and one
    // past the end of the ids gets an empty id. In a picture 800 wide with its origin at 0, a
    // fraction of 0.25 becomes x = 200.
    for (int k = 0; k < outlines.size(); ++k) {
        if (outlines.at(k).isEmpty())
            continue;
        QList<QPointF> points;
        for (const QPointF &f : OutlineText::readPoints(outlines.at(k)))
            points << QPointF(f.x() * size.width() + origin.x(), f.y() * size.height() + origin.y());
        m_scene->addArea(points, k < ids.size() ? ids.at(k) : QString());
    }
}

void AlbumView::addDesp(const QString &positionText, const QString &html, const QString &font,
                        const QString &color)
{
    const QList<QPointF> points = OutlineText::readPoints(positionText.split(QLatin1Char('t')).first());
    // Only the first point of the first outline counts; text with no point puts the description on
    // the picture's origin.
    const QPointF f = points.isEmpty() ? QPointF() : points.first();
    const QPointF origin = pictureOrigin();
    const QSizeF size = pictureSize();
    m_scene->addDesp(QPointF(f.x() * size.width() + origin.x(), f.y() * size.height() + origin.y()), html, font,
                     color);
}

QString AlbumView::areaOutlineText(const AlbumItem *item) const
{
    return OutlineText::polygonText(item->points(), pictureOrigin(), pictureSize(), OutlineText::Compact);
}

QString AlbumView::despPositionText(const AlbumDespItem *item) const
{
    return OutlineText::polygonText({ item->scenePos() }, pictureOrigin(), pictureSize(), OutlineText::Compact);
}

// A step sets where the zoom goes; the time line only eases the way there,
// so however many frames it draws, the zoom ends exactly at its target.
void AlbumView::zoomBy(int steps)
{
    if (steps == 0)
        return;
    // Steps build on the target, not on the zoom drawn so far, so quick notches add up: two from 1
    // give 1.2544. From 1 there is room for nine single steps up (2.77) and fourteen down (0.205).
    const double target = m_targetScale * std::pow(StepFactor, steps);
    // a step past a limit is not taken, so every step taken can be undone
    if (target < MinScale - 1e-9 || target > MaxScale + 1e-9)
        return;
    m_targetScale = target;
    // The way starts from the zoom last set, so a step during a running zoom does not jump.
    m_zoomStart = m_relativeScale;
    if (!m_zoomLine) {
        m_zoomLine = new QTimeLine(350, this);
        m_zoomLine->setUpdateInterval(20);
        connect(m_zoomLine, &QTimeLine::valueChanged, this, &AlbumView::scalingTime);
        connect(m_zoomLine, &QTimeLine::finished, this, &AlbumView::animFinished);
    }
    m_zoomLine->stop();
    m_zoomLine->setCurrentTime(0);
    m_zoomLine->start();
}

void AlbumView::wheelEvent(QWheelEvent *event)
{
    // A usual notch is 120 eighths of a degree: 120 / 8 / 15 = 1 step. Integer division makes
    // smaller turns 0, which zoomBy ignores.
    zoomBy(event->angleDelta().y() / 8 / 15);
}

void AlbumView::setLarger()
{
    zoomBy(1);
    setCursor(m_targetScale > 1 ? Qt::OpenHandCursor : Qt::ArrowCursor);
}

void AlbumView::setSmaller()
{
    zoomBy(-1);
    setCursor(m_targetScale > 1 ? Qt::OpenHandCursor : Qt::ArrowCursor);
}

void AlbumView::setRelativeScale(double relative)
{
    m_relativeScale = float(relative);
    // Keeps the pinch base in step, so that the next pinch starts from the zoom now shown.
    m_pinchBase = m_fitScale * relative;
    setTransform(QTransform::fromScale(m_pinchBase, m_pinchBase));
}

// From 1 to 1.21, a value of 0.5 gives 1.1: the same ratio for each half of the way.
void AlbumView::scalingTime(qreal value)
{
    // eased in the logarithm: the same way up as down
    setRelativeScale(m_zoomStart * std::pow(m_targetScale / m_zoomStart, value));
}

void AlbumView::animFinished()
{
    setRelativeScale(m_targetScale);
}

bool AlbumView::viewportEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::TouchBegin: {
        auto *touch = static_cast<QTouchEvent *>(event);
        if (touch->touchPoints().size() == 1)
            m_lastTouchPos = touch->touchPoints().first().pos();
        // Accepting the begin event is what makes Qt deliver the updates and the end of this
        // touch.
        return true;
    }
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd: {
        auto *touch = static_cast<QTouchEvent *>(event);
        const QList<QTouchEvent::TouchPoint> points = touch->touchPoints();
        if (points.size() == 2) {
            const QLineF now(points.at(0).pos(), points.at(1).pos());
            const QLineF start(points.at(0).startPos(), points.at(1).startPos());
            // Fingers 100 apart at the start and 150 now give 1.5. The ratio is measured against
            // the start of the touch, so m_pinchBase must stay fixed until a finger lifts; then
            // the ratio is folded into it and the step zoom goes on from there.
            double ratio = start.length() > 0 ? now.length() / start.length() : 1;
            if (touch->touchPointStates() & Qt::TouchPointReleased) {
                m_pinchBase *= ratio;
                ratio = 1;
                m_relativeScale = float(m_pinchBase / m_fitScale);
                m_zoomStart = m_targetScale = m_relativeScale;
            }
            setTransform(QTransform::fromScale(m_pinchBase * ratio, m_pinchBase * ratio));
        } else if (points.size() == 1) {
            const QPointF d = points.first().pos() - m_lastTouchPos;
            verticalScrollBar()->setValue(verticalScrollBar()->value() - int(d.y()));
            horizontalScrollBar()->setValue(horizontalScrollBar()->value() - int(d.x()));
            m_lastTouchPos = points.first().pos();
        }
        return true;
    }
    default:
        return QGraphicsView::viewportEvent(event);
    }
}

void AlbumView::paintEvent(QPaintEvent *event)
{
    QGraphicsView::paintEvent(event);
    if (m_downloadProgress <= 0 || m_downloadProgress >= 1)
        return;
    const QRectF bounds = m_pictureItem->boundingRect();
    const float sw = float(m_relativeScale * bounds.width() * m_fitScale);
    const float sh = float(m_relativeScale * bounds.height() * m_fitScale);
    const int w = viewport()->width();
    const int h = viewport()->height();
    QPainter painter(viewport());
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(166, 166, 249, 75));
    // The shade hangs from the top and shrinks upwards: at 0.25 it covers the upper three
    // quarters.
    painter.drawRect(QRectF((w - sw) / 2, (h - sh) / 2, sw, (1 - m_downloadProgress) * sh));
    painter.setPen(Qt::red);
    painter.drawText(QRect(w / 2 - 60, h / 2 - 20, 120, 40), Qt::AlignHCenter | Qt::AlignVCenter,
                     tr("正在下载: ") + QString::number(int(m_downloadProgress * 100)) + QLatin1Char('%'));
}

void AlbumView::showProduct(QString id)
{
    emit productWanted(id);
}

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
    delete m_scene;
}

void AlbumView::setPicture(const QString &path)
{
    if (path.isEmpty()) {
        m_pictureItem->setPixmap(QPixmap());
        return;
    }
    const QPixmap pixmap = QPixmap::fromImage(Image::RGBImage(path));
    if (pixmap.isNull())
        return;
    const double pw = pixmap.width();
    const double ph = pixmap.height();
    const double vw = width();
    const double vh = height();
    m_fitScale = pw / vw > ph / vh ? vw / pw : vh / ph;
    m_fitScale *= 0.99;
    m_zoomValue = m_fitScale;
    setTransform(QTransform::fromScale(m_zoomValue, m_zoomValue));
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

void AlbumView::startZoom()
{
    auto *timeLine = new QTimeLine(350, this);
    timeLine->setUpdateInterval(20);
    connect(timeLine, &QTimeLine::valueChanged, this, &AlbumView::scalingTime);
    connect(timeLine, &QTimeLine::finished, this, [this, timeLine] {
        animFinished();
        timeLine->deleteLater();
    });
    timeLine->start();
}

void AlbumView::wheelEvent(QWheelEvent *event)
{
    const int steps = event->angleDelta().y() / 8 / 15;
    m_zoomValue += steps;
    if (m_zoomValue * steps < 0)
        m_zoomValue = steps;
    startZoom();
}

void AlbumView::setLarger()
{
    m_zoomValue += 1;
    startZoom();
    setCursor(m_relativeScale > m_fitScale ? Qt::OpenHandCursor : Qt::ArrowCursor);
}

void AlbumView::setSmaller()
{
    m_zoomValue -= 1;
    if (m_zoomValue > 0)
        m_zoomValue = -1;
    startZoom();
    setCursor(m_relativeScale > m_fitScale ? Qt::OpenHandCursor : Qt::ArrowCursor);
}

void AlbumView::scalingTime(qreal)
{
    const double factor = m_zoomValue / 300 + 1;
    m_relativeScale *= float(factor);
    if (m_relativeScale > 0.2f && m_relativeScale < 3.0f)
        scale(factor, factor);
    else
        m_relativeScale /= float(factor);
}

void AlbumView::animFinished()
{
    if (m_zoomValue > 0)
        m_zoomValue -= 1;
    else
        m_zoomValue += 1;
}

bool AlbumView::viewportEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::TouchBegin: {
        auto *touch = static_cast<QTouchEvent *>(event);
        if (touch->touchPoints().size() == 1)
            m_lastTouchPos = touch->touchPoints().first().pos();
        return true;
    }
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd: {
        auto *touch = static_cast<QTouchEvent *>(event);
        const QList<QTouchEvent::TouchPoint> points = touch->touchPoints();
        if (points.size() == 2) {
            const QLineF now(points.at(0).pos(), points.at(1).pos());
            const QLineF start(points.at(0).startPos(), points.at(1).startPos());
            double ratio = start.length() > 0 ? now.length() / start.length() : 1;
            if (touch->touchPointStates() & Qt::TouchPointReleased) {
                m_zoomValue *= ratio;
                ratio = 1;
            }
            setTransform(QTransform::fromScale(m_zoomValue * ratio, m_zoomValue * ratio));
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
    painter.drawRect(QRectF((w - sw) / 2, (h - sh) / 2, sw, (1 - m_downloadProgress) * sh));
    painter.setPen(Qt::red);
    painter.drawText(QRect(w / 2 - 60, h / 2 - 20, 120, 40), Qt::AlignHCenter | Qt::AlignVCenter,
                     tr("正在下载: ") + QString::number(int(m_downloadProgress * 100)) + QLatin1Char('%'));
}

void AlbumView::showProduct(QString id)
{
    emit productWanted(id);
}

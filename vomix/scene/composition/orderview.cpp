/*
 * Shows one picture in an OrderScene, fetches it when the cache lacks it, and turns stored area
 * records into areas laid over it. loadPicture() shows the cached file, or the thumbnail while the
 * download runs, and the download slots call it again once the file is in. Records hold fractions
 * of the picture, so a picture has to be loaded before loadGridStyleAreas() can place anything.
 * Zooming changes the view's transform alone, while the scene stays in picture pixels, which is
 * why rendered images come out at picture size. Occlusion outlines are kept here, not in the
 * scene, and the picture is painted again inside them to cover the materials.
 */
#include "orderview.h"

#include "albumdespitem.h"
#include "downloadmanager.h"
#include "editionconfig.h"
#include "imagedownloadinfo.h"
#include "imagedownloadtask.h"
#include "orderscene.h"
#include "outlinetext.h"
#include "photomanager.h"
#include "productitem.h"
#include "vdatabase.h"
#include "vnetwork.h"
#include "vsetting.h"
#include "vwait.h"

#include <QFont>
#include <QFontMetrics>
#include <QGraphicsPixmapItem>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSqlQuery>
#include <QTimeLine>
#include <QTouchEvent>
#include <QWheelEvent>

#include <cmath>

OrderView::OrderView(QWidget *parent)
    : QGraphicsView(parent)
{
    m_scene = new OrderScene;
    setScene(m_scene);
    setAttribute(Qt::WA_MouseTracking, false);
    setFrameStyle(0);

    // One item serves for the life of the view: each load swaps its pixmap. addItem() hands it to
    // the scene, so it is deleted along with the scene and must not be deleted here.
    m_picture = new QGraphicsPixmapItem;
    m_picture->setPos(0, 0);
    m_picture->setTransformationMode(Qt::SmoothTransformation);
    m_scene->addItem(m_picture);

    // Touch events are delivered to the viewport and not to the view, so the attribute belongs
    // there; viewportEvent() picks them up.
    viewport()->setAttribute(Qt::WA_AcceptTouchEvents);
    setDragMode(QGraphicsView::ScrollHandDrag);
    // Hidden bars still hold the scroll position: the zoom and touch code pans by setting their
    // values.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    connect(m_scene, &OrderScene::bomRemoved, this, &OrderView::bomRemoved);
    connect(m_scene, &OrderScene::sOpenPs, this, &OrderView::sOpenPs);
    connect(m_scene, &OrderScene::sDelRect, this, &OrderView::doDelRect);
    connect(m_scene, &OrderScene::sDelCurve, this, &OrderView::doDelCurve);
    connect(m_scene, &OrderScene::sClearArea, this, &OrderView::sClearArea);
    connect(m_scene, &OrderScene::sUploadNareth, this, &OrderView::sUploadNareth);
    connect(m_scene, &OrderScene::sSetDefault, this, &OrderView::sSetDefault);
    connect(m_scene, &OrderScene::sProItemMouseClicked, this, &OrderView::sProItemMouseClicked);
    connect(m_scene, &OrderScene::sCreateNewPro, this, &OrderView::sCreateNewPro);
    connect(m_scene, &OrderScene::sBackChange, this, &OrderView::changeBack);
    // Connected twice on purpose of order: direct connections run in the order they were made, so
    // outside listeners hear of the finished change before the viewport is asked to repaint.
    connect(m_scene, &OrderScene::sChangeOver, this, &OrderView::sChangeOver);
    connect(m_scene, &OrderScene::sChangeOver, this, &OrderView::changedOverDone);
    connect(m_scene, &OrderScene::sShowLayers, this, &OrderView::sShowLayers);

    if (DownloadManager *manager = DownloadManager::getInstance()) {
        connect(manager, &DownloadManager::updateDownloadProgress, this, &OrderView::onUpdateDownloadProgress);
        connect(manager, &DownloadManager::downloadFinished, this, &OrderView::onDownloadFinished);
    }
    readPictureSmoothing();
}

OrderView::~OrderView()
{
    // The scene has no parent: the view that made it releases it.
    setScene(nullptr);
    delete m_scene;
}

// ---- picture -----------------------------------------------------------------------

void OrderView::readPictureSmoothing()
{
    // A failed query or an empty table leaves m_smoothing as it was. With several rows the last
    // one read decides.
    QSqlQuery query = Fendal::VDataBase::getInstance()->getQuery();
    if (!query.exec(QStringLiteral("SELECT picture_handle FROM system_setting")))
        return;
    bool found = false;
    bool value = false;
    while (query.next()) {
        found = true;
        value = query.value(0).toBool();
    }
    if (found)
        m_smoothing = value;
}

// Shows m_fullPicture centred in nine tenths of the view and tells the scene its new extent and
// scale. The scene is reset first, even when the picture turns out to be empty, so nothing of the
// last picture's state carries over into that case.
void OrderView::fitPicture()
{
    m_scene->resetForPicture();
    const int w = m_fullPicture.width();
    const int h = m_fullPicture.height();
    // A picture that did not load leaves the view empty.
    if (w <= 0 || h <= 0) {
        m_picture->setPixmap(QPixmap());
        m_scene->setBackgroundItem(m_picture);
        return;
    }
    // The side that overflows more decides the scale. A picture of 2000 x 1000 in a view of 1000 x
    // 800 gives the ratios 2 and 1.25, so the width wins: 1000 / 2000 = 0.5, and with the margin
    // 0.45, which shows it as 900 x 450.
    const double W = width();
    const double H = height();
    double scale = double(w) / W > double(h) / H ? W / w : H / h;
    scale *= 0.9;
    m_fitScale = scale;
    m_baseScale = float(scale);
    // Replaces the transform instead of multiplying it, so earlier wheel or pinch scaling is gone
    // after a fit.
    setTransform(QTransform::fromScale(m_baseScale, m_baseScale));
    m_scene->setScaleFactor(float(m_fitScale));

    // Strongly reduced pictures look jagged, so below half size the pixmap is softened by
    // shrinking it to half its height and enlarging it again. It returns to the full height
    // because scene points must stay picture pixels. m_fullPicture itself keeps the sharp
    // original.
    QPixmap pixmap = QPixmap::fromImage(m_fullPicture);
    if (m_smoothing && m_baseScale < 0.5f) {
        pixmap = pixmap.scaledToHeight(h / 2, Qt::SmoothTransformation)
                         .scaledToHeight(h, Qt::SmoothTransformation);
    }
    m_picture->setPixmap(pixmap);
    // The scene rect is exactly the picture in its own pixels. Rendering takes its output size
    // from it, and paintOcclusion() relies on its corner being (0, 0).
    m_scene->setSceneRect(0, 0, w, h);
    m_scene->setBackgroundItem(m_picture);
}

// Entry point for a new picture and also the second pass after a download. An empty pictureUrl
// still replaces both URLs and clears the failure mark, but leaves the picture on screen alone.
void OrderView::loadPicture(const QString &fallbackUrl, const QString &pictureUrl)
{
    m_pictureUrl = pictureUrl;
    m_fallbackUrl = fallbackUrl;
    m_downloadFailed = false;
    if (pictureUrl.isEmpty())
        return;
    QString shown = PhotoManager::cachePathForUrl(pictureUrl);
    const QImage cached(shown);
    // The test is whether the file decodes, not whether it exists, so a truncated cache file is
    // fetched again just like a missing one.
    if (cached.isNull()) {
        // The full URL is the key by which the progress and finish slots recognise their own
        // download; reports for other URLs are ignored.
        m_downloadUrl = Fendal::VNetwork::getInstance(QStringLiteral("defalut"))->getServerRootPath()
                        + QLatin1Char('/') + pictureUrl;
        auto *info = new ImageDownloadInfo;
        info->url = m_downloadUrl;
        info->localPath = shown;
        info->kind = 2;
        if (DownloadManager *manager = DownloadManager::getInstance())
            manager->addTask(ImageDownloadTask::create(info));
        m_progress = 0;
        viewport()->update();
        emit sDownloading(0, m_downloadUrl);
        // The thumbnail is looked up in the cache only. If it is not there either, the image is
        // null and fitPicture() leaves the view empty until the download is in.
        shown = PhotoManager::cachePathForUrl(fallbackUrl);
    } else {
        m_progress = 1.0f;
        viewport()->update();
        emit sDownloading(100, m_downloadUrl);
        // With the URL empty, late reports for this download no longer match and are dropped.
        m_downloadUrl.clear();
    }
    // Remember the old size before it is overwritten. Going from a 400 x 300 thumbnail to a 1600 x
    // 1200 picture scales the areas by 4 both ways. If there was no picture before, or the new one
    // is null, nothing is scaled.
    const QSize before(m_pictureWidth, m_pictureHeight);
    m_fullPicture = QImage(shown);
    m_pictureWidth = m_fullPicture.width();
    m_pictureHeight = m_fullPicture.height();
    fitPicture();
    // the areas were laid over the picture shown before (often the thumbnail
    // while this one came): they keep their place on the new one
    if (!before.isEmpty() && !m_fullPicture.isNull() && m_fullPicture.size() != before)
        m_scene->scaleAreas(double(m_pictureWidth) / before.width(), double(m_pictureHeight) / before.height());

    // The setting works once: after the smoothing choice has been read again it is written back as
    // "0", which QVariant reads as false.
    Fendal::VSetting setting;
    if (setting.value(QStringLiteral("picture_handle_refresh")).toBool()) {
        readPictureSmoothing();
        setting.setValue(QStringLiteral("picture_handle_refresh"), QStringLiteral("0"));
    }
    update();
}

// Takes a fraction from 0 to 1, while the signal carries whole per cent: 0.5 is sent as 50.
void OrderView::setDownloadProgress(float progress)
{
    m_progress = progress;
    viewport()->update();
    emit sDownloading(int(progress * 100), m_downloadUrl);
}

// The opener rebuilds the areas over a picture that is in (at 100 per cent
// already): not while a wait still holds them.
void OrderView::onUpdateDownloadProgress(int percent, const QString &url)
{
    Fendal::VWait::whenQuiet(this, [this, percent, url] {
        // Checked inside the deferred call and not before it, because another picture may have
        // been opened during the wait; its URL then differs and this report is dropped.
        if (url.isEmpty() || url != m_downloadUrl)
            return;
        m_progress = percent / 100.0f;
        viewport()->update();
        emit sDownloading(int(m_progress * 100), m_downloadUrl);
    });
}

void OrderView::onDownloadFinished(const QString &url)
{
    Fendal::VWait::whenQuiet(this, [this, url] {
        if (url.isEmpty() || url != m_downloadUrl)
            return;
        // Cleared before anything else, so a repeated finish report for the same URL stops at the
        // test above.
        m_downloadUrl.clear();
        m_progress = 1.0f;
        // A failed fetch ends here too, leaving no file: loading again would
        // only fetch it again. The thumbnail stays with the failure over it.
        if (QImage(PhotoManager::cachePathForUrl(m_pictureUrl)).isNull()) {
            m_downloadFailed = true;
            viewport()->update();
            return;
        }
        viewport()->update();
        // Sent while the thumbnail may still be the current picture. Areas that a listener lays
        // down at this point are measured against the thumbnail, and the loadPicture() call that
        // follows scales them to the full picture.
        emit sDownloading(100, url);
        loadPicture(m_fallbackUrl, m_pictureUrl);
        viewport()->update();
    });
}

void OrderView::changeBack()
{
    // The scene has put a new pixmap on the item. Occlusions are painted from m_fullPicture, so
    // without this copy they would still show the old picture. The stored width and height are not
    // touched here.
    m_fullPicture = m_picture->pixmap().toImage();
}

// ---- watermark and painting ---------------------------------------------------------

void OrderView::setWatermark(const QVariantMap &map)
{
    // Two sources for the brand: user type 1 takes the first entry of a comma list, so "A,B" gives
    // A, and other users get the default brand. It is drawn only when the watermark type asks for
    // the brand instead of the free text.
    Fendal::VSetting setting;
    if (setting.value(QStringLiteral("user_type")).toString() == QLatin1String("1")) {
        const QStringList brands = setting.value(QStringLiteral("brand")).toString().split(QLatin1Char(','));
        if (!brands.isEmpty())
            m_brandName = brands.first();
    } else {
        m_brandName = setting.value(QStringLiteral("default_brand")).toString();
    }
    m_watermarkContent = map.value(QStringLiteral("content")).toString();
    m_watermarkType = map.value(QStringLiteral("type")).toString();
    m_watermarkSwitch = map.value(QStringLiteral("using")).toString();
    m_watermarkFontSize = map.value(QStringLiteral("font_size")).toString();
    m_watermarkFontColour = map.value(QStringLiteral("font_color")).toString();
    // Expects three comma-separated numbers, as in "255,0,0" for red. Text with any other number
    // of parts leaves the previous colour in place.
    const QStringList rgb = m_watermarkFontColour.split(QLatin1Char(','));
    if (rgb.size() == 3)
        m_watermarkColour = QColor(rgb.at(0).toInt(), rgb.at(1).toInt(), rgb.at(2).toInt());
    viewport()->update();
}

// The failure text and the download veil are drawn after the scene and straight on the viewport,
// in widget pixels, so zooming does not scale the lettering. They are not part of rendered images.
void OrderView::paintEvent(QPaintEvent *event)
{
    QGraphicsView::paintEvent(event);
    // Must come before the progress test: a failed download also sets the progress to 1, and the
    // message would otherwise not be drawn.
    if (m_downloadFailed) {
        QPainter painter(viewport());
        painter.setPen(Qt::red);
        painter.drawText(viewport()->rect(), Qt::AlignCenter, tr("图片加载失败"));
        return;
    }
    if (!m_picture || m_progress >= 1.0f)
        return;
    QPainter painter(viewport());
    const QRectF s = m_scene->sceneRect();
    // Size of the picture on screen: scene size times the fitted scale times the wheel zoom.
    const double shownW = m_zoomFactor * s.width() * m_fitScale;
    const double shownH = m_zoomFactor * s.height() * m_fitScale;
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(27, 27, 27, 75));
    // The veil starts at the top edge of the centred picture and shrinks upwards as data comes in.
    // For a picture shown as 900 x 450 in a 1000 x 800 view it starts at (50, 175), and at 25 per
    // cent it is 337 high.
    painter.drawRect(int((width() - shownW) * 0.5), int((height() - shownH) * 0.5), int(shownW),
                     int((1 - m_progress) * shownH));
    painter.setPen(Qt::red);
    painter.drawText(QRect(width() / 2 - 20, height() / 2 - 20, 40, 40), Qt::AlignCenter,
                     QString::number(int(m_progress * 100)) + QLatin1Char('%'));
}

void OrderView::paintOcclusion(QPainter *painter)
{
    // A render between two paints sees the areas of now.
    rebuildOcclusionPath();
    // Leave before the clip is set: there is nothing to repaint without occlusions.
    if (m_occlusionPath.isEmpty())
        return;
    painter->save();
    // ReplaceClip drops the clip the painter came with, so the whole occlusion is restored
    // whatever part is being updated. save() and restore() bring the caller's clip back. The
    // picture is drawn at the scene origin, so the painter has to be in scene coordinates.
    painter->setClipPath(m_occlusionPath, Qt::ReplaceClip);
    painter->drawImage(QPointF(0, 0), m_fullPicture);
    painter->setClipping(false);
    painter->restore();
}

void OrderView::rebuildOcclusionPath()
{
    // Built anew each time from m_occlusions, so code that changes the list needs no extra step
    // beyond asking for a repaint.
    m_occlusionPath = QPainterPath();
    for (const QList<QPointF> &polygon : qAsConst(m_occlusions))
        m_occlusionPath.addPolygon(QPolygonF(polygon.toVector()));
}

// Runs for the view on screen only. QGraphicsScene::render() calls the scene's foreground, not the
// view's, so the watermark does not reach rendered images and the render methods have to call
// paintOcclusion() themselves.
void OrderView::drawForeground(QPainter *painter, const QRectF &rect)
{
    rebuildOcclusionPath();
    QGraphicsView::drawForeground(painter, rect);
    // In edit mode neither occlusions nor watermark are drawn, which leaves the areas under them
    // visible while they are worked on.
    if (!m_picture || m_editMode)
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    paintOcclusion(painter);

    if (m_watermarkSwitch != QLatin1String("1"))
        return;
    const QString text = m_watermarkType == QLatin1String("1") ? m_brandName : m_watermarkContent;
    // The painter works in scene units, so the size is divided by the fitted scale to cancel it:
    // size 20 at a scale of 0.5 becomes 40 and looks like 20 on screen. Zooming by wheel still
    // enlarges the text. The lower bound of 1 is there because QFont accepts only sizes above
    // zero, and unreadable text gives 0.
    const float scale = m_scene->scaleFactor() > 0 ? m_scene->scaleFactor() : 1.0f;
    QFont font(tr("华文行楷"));
    font.setPointSize(std::max(1, int(m_watermarkFontSize.toInt() / scale)));
    painter->setFont(font);
    const QFontMetrics metrics(painter->font());
    const int tw = metrics.horizontalAdvance(text);
    const int th = metrics.height();
    painter->setPen(m_watermarkColour);
    // Centred across the picture: a text 200 wide on a picture 1000 wide starts at 400. Vertically
    // the middle of the picture is the top edge of the text, not its centre.
    const int left = (m_pictureWidth - tw) / 2 + int(m_picture->x());
    const int top = m_pictureHeight / 2 + int(m_picture->y());
    painter->drawText(QRect(left, top, tw, th), Qt::AlignHCenter | Qt::AlignVCenter, text);
}

// ---- zoom ---------------------------------------------------------------------------

void OrderView::startZoomAnimation()
{
    // Each wheel notch or button press starts a time line of its own, and several may run side by
    // side. Every tick of each one scales the view, so quick turning zooms faster. The list keeps
    // track of those still running.
    auto *line = new QTimeLine(350, this);
    line->setUpdateInterval(20);
    m_animations << line;
    connect(line, &QTimeLine::valueChanged, this, &OrderView::scalingTime);
    connect(line, &QTimeLine::finished, this, &OrderView::animFinished);
    line->start();
}

void OrderView::wheelEvent(QWheelEvent *event)
{
    m_wheelPoint = event->position();
    // angleDelta() counts eighths of a degree and a usual notch is 15 degrees, so 120 gives 1
    // step. Integer division turns smaller movements, such as 60, into 0 steps.
    const int steps = (event->angleDelta().y() / 8) / 15;
    // Steps add up while turning one way. On a change of direction the rest is thrown away, so the
    // zoom turns round at once: with 3 pending, a step of -1 gives 2, the signs differ, and
    // pending becomes -1.
    m_pendingSteps += steps;
    if (m_pendingSteps * steps < 0)
        m_pendingSteps = steps;
    startZoomAnimation();
    event->accept();
}

void OrderView::updateZoomCursor()
{
    setCursor(m_zoomFactor > m_fitScale ? Qt::OpenHandCursor : Qt::ArrowCursor);
}

// Zooms in by one step as a wheel notch would, using the same reversal rule: from -3 the count
// goes to -2, is still negative, and is set to 1. It does not set m_wheelPoint.
void OrderView::setLarger()
{
    m_pendingSteps += 1;
    if (m_pendingSteps < 0)
        m_pendingSteps = 1;
    startZoomAnimation();
    updateZoomCursor();
}

void OrderView::setSmaller()
{
    m_pendingSteps -= 1;
    if (m_pendingSteps > 0)
        m_pendingSteps = -1;
    startZoomAnimation();
    updateZoomCursor();
}

// One tick of a zoom time line. The value of the time line is not used; the speed comes from the
// pending steps. One step gives a factor of about 1.0033, and some 17 ticks in 350 ms add up to
// roughly 6 per cent.
void OrderView::scalingTime(qreal value)
{
    Q_UNUSED(value)
    const float factor = 1 + m_pendingSteps / 300.0f;
    // The new zoom is tried first and divided out again if it leaves the range between 0.2 and
    // 3.0, so m_zoomFactor changes only together with the transform.
    m_zoomFactor *= factor;
    if (m_zoomFactor > 0.2f && m_zoomFactor < 3.0f)
        scale(factor, factor);
    else
        m_zoomFactor /= factor;
    const QPointF before = m_wheelPoint;
    const QPointF after = mapFromScene(mapToScene(before.toPoint()));
    const QPointF d = after - before;
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() + int(d.x()));
    verticalScrollBar()->setValue(verticalScrollBar()->value() + int(d.y()));
}

void OrderView::animFinished()
{
    if (m_pendingSteps > 0)
        m_pendingSteps -= 1;
    else
        m_pendingSteps += 1;
    // The time line is still emitting its finished signal here, so it is released with
    // deleteLater() and not deleted on the spot.
    auto *line = qobject_cast<QTimeLine *>(sender());
    if (line) {
        m_animations.removeAll(line);
        line->deleteLater();
    }
}

void OrderView::setZoom(float factor)
{
    m_zoomFactor = factor;
    scale(factor, factor);
}

// Handles touch itself in the TV edition: two fingers zoom, one finger pans. In other editions
// events take the normal path of QGraphicsView.
bool OrderView::viewportEvent(QEvent *event)
{
    if (!EditionConfig::instance()->flag(EditionConfig::TvVersion))
        return QGraphicsView::viewportEvent(event);
    switch (event->type()) {
    case QEvent::TouchBegin: {
        auto *touch = static_cast<QTouchEvent *>(event);
        if (touch->touchPoints().size() == 1)
            m_lastTouch = touch->touchPoints().first().pos();
        // Returning true accepts the touch; Qt sends the updates that follow only if the begin
        // event was accepted. This holds for two fingers as well, although only a single one is
        // recorded.
        return true;
    }
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd: {
        auto *touch = static_cast<QTouchEvent *>(event);
        const QList<QTouchEvent::TouchPoint> points = touch->touchPoints();
        if (points.size() == 2) {
            // The factor is measured from where the fingers first landed, not from the last event.
            // Fingers that started 100 apart and are now 150 apart give 1.5. Two equal start
            // points would divide by zero, so they count as 1.
            const QLineF now(points.at(0).pos(), points.at(1).pos());
            const QLineF start(points.at(0).startPos(), points.at(1).startPos());
            double factor = start.length() > 0 ? now.length() / start.length() : 1.0;
            // When a finger lifts, the factor is folded into m_baseScale and reset to 1, so the
            // next pinch continues from the size reached.
            if (touch->touchPointStates() & Qt::TouchPointReleased) {
                m_baseScale *= float(factor);
                factor = 1;
            }
            // Set absolutely from the base scale: the factor already covers the whole pinch, and
            // multiplying the current transform by it would count it again on each event.
            setTransform(QTransform::fromScale(m_baseScale * factor, m_baseScale * factor));
        } else if (points.size() == 1) {
            // The bars move against the finger so that the picture follows it. The position is
            // stored each time because the next shift is taken from this point.
            const QPointF p = points.first().pos();
            verticalScrollBar()->setValue(verticalScrollBar()->value() - int(p.y() - m_lastTouch.y()));
            horizontalScrollBar()->setValue(horizontalScrollBar()->value() - int(p.x() - m_lastTouch.x()));
            m_lastTouch = p;
        }
        return true;
    }
    default:
        break;
    }
    return QGraphicsView::viewportEvent(event);
}

// ---- input ----------------------------------------------------------------------------

void OrderView::mousePressEvent(QMouseEvent *event)
{
    // The scene handles the press first. The picture is an item too, so viewClicked() is emitted
    // only for a press beside the picture and outside all other items.
    QGraphicsView::mousePressEvent(event);
    if (event->button() == Qt::LeftButton && !itemAt(event->pos()))
        emit viewClicked();
}

void OrderView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The base class is not called, so the scene gets no double-click event.
    Q_UNUSED(event)
    emit sShowFullScreen();
}

void OrderView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Backspace)
        emit sClose();
    QGraphicsView::keyPressEvent(event);
}

// ---- pass-throughs ------------------------------------------------------------------------

void OrderView::moveAllItemsToSceneCenter()
{
    const QList<QGraphicsItem *> all = m_scene->items();
    for (QGraphicsItem *item : all) {
        // Pixmap items, the picture among them, keep their place, and so do items of the first
        // user type.
        if (item->type() == QGraphicsPixmapItem::Type || item->type() == QGraphicsItem::UserType + 1)
            continue;
        // QWidget::rect() starts at (0, 0), so despite the method's name the items go to the scene
        // origin. Outlines are given in picture pixels, so at this position they lie where they
        // were drawn, and any shift by dragging is undone.
        item->setPos(rect().topLeft());
    }
}

void OrderView::setRectFlag(bool on) { m_scene->setRectFlag(on); }
void OrderView::setPolyFlag(bool on) { m_scene->setPolyFlag(on); }
void OrderView::setEllipseFlag(bool on) { m_scene->setEllipseFlag(on); }
void OrderView::setPenFlag(bool on) { m_scene->setPenFlag(on); }
void OrderView::setClipFlag(bool on) { m_scene->setClipFlag(on); }

// Drops the occlusion that belongs to a deleted area, recognised by its containing the first point
// of the deleted outline. For an area that matches no occlusion the list stays as it is. The
// newest match goes first, and only one is removed.
void OrderView::doDelRect(const QList<QPointF> &points)
{
    if (!points.isEmpty()) {
        for (int i = m_occlusions.size() - 1; i >= 0; --i) {
            bool holds = false;
            for (const QPointF &p : m_occlusions.at(i))
                holds = holds || p == points.first();
            if (holds) {
                m_occlusions.removeAt(i);
                break;
            }
        }
    }
    viewport()->update();
}

void OrderView::doDelCurve(const QList<QPointF> &points)
{
    Q_UNUSED(points)
    viewport()->update();
}

void OrderView::setBackColor(const QColor &colour)
{
    setStyleSheet(QStringLiteral("background-color:") + colour.name() + QLatin1Char(';'));
}

// The other two overloads end up here with false for what they leave out. After the change all
// movable items are put back to the origin.
void OrderView::changeBom(int bid, bool skipWhenCleared, bool recordChange)
{
    m_scene->changeBom(bid, skipWhenCleared, recordChange);
    moveAllItemsToSceneCenter();
}

void OrderView::changeBom(int bid, bool skipWhenCleared)
{
    changeBom(bid, skipWhenCleared, false);
}

void OrderView::changeBom(int bid)
{
    changeBom(bid, false, false);
}

void OrderView::changeGridStyle(const QString &group, const QVariantMap &style, const QList<int> &entries,
                                int glassBomId)
{
    m_scene->changeGridStyle(group, style, entries, glassBomId);
}

void OrderView::setDespEdit(bool on) { m_scene->setDespEdit(on); }
QMap<QString, int> OrderView::getBomMap() const { return m_scene->appliedBoms(); }
void OrderView::selectedItemName(const QString &name) { m_scene->setSelectedItemName(name); }
void OrderView::changedOverDone() { viewport()->update(); }

// Forgets the records and empties the scene. The occlusion outlines are not touched; those go with
// clearBomList().
void OrderView::clearScene()
{
    m_areaRecords.clear();
    m_scene->clearAll();
    m_zoomFactor = 1.0f;
}

void OrderView::clearBomList()
{
    m_occlusions.clear();
    m_scene->clearAppliedBoms();
}

void OrderView::removeBomByName(const QString &group) { m_scene->removeBomByName(group); }
// Not a plain getter in spite of its name: it has the scene run clearExteriorAreas() and returns
// the text that gives.
QString OrderView::bomNames() { return m_scene->clearExteriorAreas(); }

void OrderView::updateItemAt(int bid, int index, int position)
{
    // A bid of 0 means no material, as in the default_bid of a record, so there is nothing to put
    // on the area.
    if (bid == 0)
        return;
    m_scene->updateItemAt(bid, index, position);
}

void OrderView::setChangeOverPending(int count) { m_scene->setChangeOverPending(count); }
void OrderView::setChangeOverFlag(bool on) { m_scene->setChangeOverFlag(on); }
void OrderView::setBomAttrName(const QString &name) { m_scene->setBomAttrName(name); }
void OrderView::setLocalMode(bool on) { m_scene->setMenuRestricted(on); }

void OrderView::setEditMode(bool on)
{
    m_scene->setEditMode(on);
    // Follows setEditMode() so that the scene has the fitted scale again whatever the switch did
    // to it.
    m_scene->setScaleFactor(float(m_fitScale));
    // The view needs its own copy: drawForeground() reads it, and addRecordAreas() hands it to the
    // scene after adding areas.
    m_editMode = on;
    setCursor(Qt::ArrowCursor);
    viewport()->update();
}

void OrderView::setSceneTag(const QString &tag) { m_scene->setSceneTag(tag); }
void OrderView::clearGridStyleId() { m_scene->clearGridStyleId(); }
int OrderView::countItemsNamed(const QString &name) const { return m_scene->countItemsNamed(name); }

// ---- rendering ------------------------------------------------------------------------------

QImage OrderView::renderToImage()
{
    // Without this wait, areas whose pictures are still being made on the pool could be missing
    // from the image.
    m_scene->waitForRenders();
    const QRect r = m_scene->sceneRect().toRect();
    QImage image(r.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    m_scene->render(&painter, QRectF(image.rect()), QRectF(r), Qt::KeepAspectRatio);
    // render() has restored the painter by now, and the image has the size of the scene rect, so
    // image pixels equal scene points and the occlusions land in the right place.
    paintOcclusion(&painter);
    return image;
}

QPixmap OrderView::renderToPixmap()
{
    // Unlike renderToImage(), shifted areas are first put back to the origin, and they stay there
    // on screen afterwards.
    moveAllItemsToSceneCenter();
    m_scene->waitForRenders();
    const QRect r = m_scene->sceneRect().toRect();
    QPixmap pixmap(r.size());
    // A new QPixmap has undefined content, so it is cleared before the scene is drawn over it.
    pixmap.fill(QColor(Qt::transparent));
    QPainter painter(&pixmap);
    m_scene->render(&painter, QRectF(pixmap.rect()), QRectF(r), Qt::KeepAspectRatio);
    paintOcclusion(&painter);
    return pixmap;
}

// Returns up to three images, one for each arrangement. A state is tried only if the one before it
// worked, so the position in the list is the number of the state. The scene is left in the
// arrangement applied last.
QList<QImage> OrderView::renderStateImages()
{
    QList<QImage> images;
    if (m_scene->applyArrangement(0)) {
        images << renderToImage();
        if (m_scene->applyArrangement(1)) {
            images << renderToImage();
            if (m_scene->applyArrangement(2))
                images << renderToImage();
        }
    }
    return images;
}

// ---- area records ---------------------------------------------------------------------------

void OrderView::loadGridStyleAreas(const QVariantList &records)
{
    m_scene->clearAll();
    m_areaRecords = records;
    QString previous;
    int index = 0;
    for (const QVariant &value : records) {
        const QVariantMap r = value.toMap();
        // The selected outline takes precedence, and the general one is used only when it is
        // empty.
        QString outline = r.value(QStringLiteral("select_area")).toString();
        if (outline.isEmpty())
            outline = r.value(QStringLiteral("area")).toString();
        QString gridWidth = r.value(QStringLiteral("gridWidth")).toString();
        if (gridWidth.isEmpty())
            gridWidth = QStringLiteral("0");
        const QString name = r.value(QStringLiteral("name")).toString();
        addRecordAreas(outline, name, r.value(QStringLiteral("id")).toString(),
                       r.value(QStringLiteral("type")).toString(), r.value(QStringLiteral("ellipse")).toString(),
                       r.value(QStringLiteral("horizontal")).toString(),
                       r.value(QStringLiteral("vertical")).toString(), r.value(QStringLiteral("rotate")).toInt(),
                       r.value(QStringLiteral("priority")).toInt(), gridWidth.toInt());
        // Counts records of the same name that follow one another: the names A, A, B give 0, 1, 0.
        // A name that returns after another one starts at 0 again, so records have to come grouped
        // by name. A record with several outlines still counts once.
        if (name == previous) {
            ++index;
        } else {
            previous = name;
            index = 0;
        }
        // Comes after addRecordAreas(), because the material can only be put on areas that exist.
        const QString defaultBid = r.value(QStringLiteral("default_bid")).toString();
        if (!defaultBid.isEmpty() && defaultBid.toInt() != 0)
            m_scene->applyDefaultBom(defaultBid.toInt(), index);
    }
}

// Turns one record into areas, one for each outline in its text. Outlines added before a damaged
// one stay in the scene.
void OrderView::addRecordAreas(const QString &outline, const QString &name, const QString &id,
                               const QString &type, const QString &ellipse, const QString &horizontal,
                               const QString &vertical, int rotate, int priority, int gridWidth)
{
    const bool polygon = ellipse.isEmpty() || ellipse == QLatin1String("0");
    // Without a picture there is no size to multiply the fractions by, so the record is skipped.
    if (!m_picture || m_picture->pixmap().isNull())
        return;
    const QSizeF size(m_pictureWidth, m_pictureHeight);
    for (const QString &part : OutlineText::splitPolygons(outline)) {
        bool wellFormed = true;
        const OutlineText::Polygon fractions = OutlineText::readPoints(part, &wellFormed);
        // A damaged number ends the record: its later outlines are not guessed.
        if (!wellFormed)
            return;
        if (fractions.isEmpty())
            continue;
        QList<QPointF> points;
        // The point (0.25, 0.5) on a picture of 1600 x 1200 becomes (400, 600).
        for (const QPointF &f : fractions)
            points << QPointF(size.width() * f.x(), size.height() * f.y());
        OrderScene::AreaRecord record;
        record.points = points;
        record.name = name;
        record.id = id;
        record.pictureType = type;
        record.horizontal = horizontal.toInt();
        record.vertical = vertical.toInt();
        record.rotation = rotate;
        if (polygon) {
            record.gridWidth = gridWidth;
            m_scene->addArea(record);
        } else {
            m_scene->addEllipseArea(record);
        }
        // Has to follow the add call directly, since it names no area and goes by the last one. A
        // priority of 2 gives the index 512.
        m_scene->setLastGridIndex(priority * 256);
        // The outline is remembered only once. Reloading the records clears the scene but not this
        // list, so the same outlines come by again. The name is compared with the tr() text, so a
        // translation of it changes which records match.
        if (name == tr("遮挡区") && !m_occlusions.contains(points))
            m_occlusions << points;
    }
    // Sent again now that the new areas are in the scene, as they did not exist when the mode was
    // last set.
    m_scene->setEditMode(m_editMode);
    viewport()->update();
}

// ---- descriptions ---------------------------------------------------------------------------

void OrderView::addDescription(const QStringList &record)
{
    if (!m_picture || record.size() < 7)
        return;
    // the first readable point of the position text; none puts it at the corner
    const OutlineText::Polygon points = OutlineText::readAllPoints(record.at(0));
    // The inverse of descriptionPositionText(): a fraction of the picture's size plus the
    // picture's own position.
    const QPointF fraction = points.isEmpty() ? QPointF() : points.first();
    const QRectF box = m_picture->boundingRect();
    const QPointF point(fraction.x() * box.width() + m_picture->scenePos().x(),
                        fraction.y() * box.height() + m_picture->scenePos().y());
    // The order of the fields is fixed: after the position come html, font, colour, name, kind and
    // scale, which is why fewer than seven are refused above.
    m_scene->addDescription(point, record.at(1), record.at(2), record.at(3), record.at(4), record.at(5),
                            record.at(6));
}

QString OrderView::descriptionPositionText(QGraphicsItem *item) const
{
    // Writes the position as fractions, so that it holds for the picture at any size. An item at
    // (400, 300) on a picture of 1600 x 1200 gives "0.25,0.25;t". Four significant digits are
    // kept. Without a picture the text is empty, which also avoids a division by zero.
    const int w = int(m_picture->boundingRect().width());
    const int h = int(m_picture->boundingRect().height());
    const QPointF p = m_picture->scenePos();
    if (w <= 0 || h <= 0)
        return QString();
    return QStringLiteral("%1").arg((item->x() - p.x()) / w, 0, 'g', 4) + QLatin1Char(',')
           + QStringLiteral("%1").arg((item->y() - p.y()) / h, 0, 'g', 4) + QStringLiteral(";t");
}

QList<QGraphicsItem *> OrderView::textDescriptionItems() const
{
    // Copied one by one because a QList of a derived pointer type does not convert to a QList of
    // the base type. The items still belong to the scene.
    QList<QGraphicsItem *> items;
    for (AlbumDespItem *item : m_scene->textDescriptions())
        items << item;
    return items;
}

QList<QGraphicsItem *> OrderView::pictureDescriptionItems() const
{
    QList<QGraphicsItem *> items;
    for (QGraphicsPixmapItem *item : m_scene->pictureDescriptions())
        items << item;
    return items;
}

QStringList OrderView::pictureDescriptionNames() const
{
    return m_scene->pictureDescriptionNames();
}

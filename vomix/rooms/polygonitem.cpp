/*
 * Paints one area of the room with a product picture that ImageChange stitches and puts into
 * perspective. m_texture keeps the raw product, m_stitched the flat result, m_current the working
 * picture and m_shown the one painted. fillProduct, setTexture and clearBom compute at once in the
 * calling thread; option changes go through startRender to the worker thread and come back in
 * renderOver. Whichever way a picture is computed, m_serial is raised first, so a worker result
 * with an older number is dropped.
 */
#include "polygonitem.h"

#include "editionconfig.h"
#include "outlinegeometry.h"
#include "photomanager.h"
#include "polygonwdt.h"
#include "vsetting.h"

#include <QAction>
#include <QCursor>
#include <QEasingCurve>
#include <QGraphicsScene>
#include <QGraphicsSceneContextMenuEvent>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QMenu>
#include <QPainter>
#include <QPropertyAnimation>
#include <QThread>

#include <algorithm>

using Fendal::VSetting;

// The worker has no parent because an object with one cannot be moved to another thread; the
// destructor therefore has to free both worker and thread. The actions must exist before
// connectSignals connects them.
PolygonItem::PolygonItem()
{
    m_worker = new ImageChange;
    m_thread = new QThread;
    m_worker->moveToThread(m_thread);
    m_fade = new QPropertyAnimation(this, "opacity", this);
    m_fade->setDuration(8000);
    m_fade->setStartValue(1.0);
    m_fade->setEndValue(0.5);
    m_fade->setEasingCurve(QEasingCurve::OutQuart);
    setFlags(ItemIsMovable | ItemIsSelectable | ItemIsFocusable);
    setAcceptDrops(true);
    setAcceptHoverEvents(true);
    readWatermark();
    createActions();
    connectSignals();
}

PolygonItem::~PolygonItem()
{
    // These calls cut only the connections to this item, so threadFinished cannot start a pending
    // render any more. The worker's sOver still quits the thread.
    m_worker->disconnect(this);
    m_thread->disconnect(this);
    if (m_thread->isRunning()) {
        // The worker renders a copy of its own; let it end alone instead of
        // holding the window up, and let the thread clear up after it.
        connect(m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
        connect(m_thread, &QThread::finished, m_thread, &QObject::deleteLater);
        m_thread->quit();
        if (m_thread->isFinished()) {
            delete m_worker;
            delete m_thread;
        }
    } else {
        delete m_worker;
        delete m_thread;
    }
}

// A font_color of 255,0,0 gives red; without exactly three parts the colour keeps its default. A
// missing or non-positive size becomes 30.
void PolygonItem::readWatermark()
{
    VSetting setting;
    const QVariantMap watermark = setting.value(QStringLiteral("watermark")).toMap();
    m_watermarkOn = watermark.value(QStringLiteral("using")).toBool();
    // read also when it is off: an export may still ask for the watermark
    if (setting.value(QStringLiteral("user_type")).toString() == QLatin1String("1")) {
        const QStringList brands = setting.value(QStringLiteral("brand")).toString().split(QLatin1Char(','));
        if (!brands.isEmpty())
            m_watermarkText = brands.first();
    } else {
        m_watermarkText = setting.value(QStringLiteral("default_brand")).toString();
    }
    m_watermarkSize = watermark.value(QStringLiteral("font_size")).toInt();
    if (m_watermarkSize <= 0)
        m_watermarkSize = 30;
    const QStringList rgb = watermark.value(QStringLiteral("font_color")).toString().split(QLatin1Char(','));
    if (rgb.size() == 3)
        m_watermarkColor = QColor(rgb.at(0).toInt(), rgb.at(1).toInt(), rgb.at(2).toInt());
}

void PolygonItem::createActions()
{
    m_actMore = new QAction(tr("更多设置"), this);
    m_actClear = new QAction(tr("清除"), this);
    m_actClearCurrent = new QAction(tr("清除当前素材"), this);
    m_actCover = new QAction(tr("设为封面"), this);
    m_actCover->setVisible(false);
}

QList<QAction *> PolygonItem::actions() const
{
    return {m_actMore, m_actClear, m_actClearCurrent, m_actCover};
}

// sOver comes from the worker's thread: renderOver is queued to the item's thread, while quit runs
// directly. The finished signal is queued after it, so renderOver has fetched the result before
// threadFinished can start the next render.
void PolygonItem::connectSignals()
{
    connect(m_worker, &ImageChange::sOver, this, &PolygonItem::renderOver);
    // quit is safe from any thread and ends the render's event loop at once
    connect(m_worker, &ImageChange::sOver, m_thread, &QThread::quit, Qt::DirectConnection);
    connect(m_thread, &QThread::started, this, &PolygonItem::showLabel);
    connect(m_thread, &QThread::started, m_worker, &ImageChange::imageStitch);
    connect(m_thread, &QThread::finished, this, &PolygonItem::threadFinished);
    connect(m_actMore, &QAction::triggered, this, [this] { doEdit(); });
    connect(m_actClear, &QAction::triggered, this, &PolygonItem::doClear);
    connect(m_actClearCurrent, &QAction::triggered, this, &PolygonItem::doClearCurrentArea);
    connect(m_actCover, &QAction::triggered, this, &PolygonItem::sSetDefault);
}

// bounds[0] receives the largest x and y, bounds[1] the smallest: (10, 20) and (30, 5) give (30,
// 20) and (10, 5). An empty list leaves the old bounds.
void PolygonItem::computeBounds(QPointF bounds[2], const QList<QPointF> &points)
{
    if (points.isEmpty())
        return;
    qreal maxX = points.first().x(), maxY = points.first().y(), minX = maxX, minY = maxY;
    for (const QPointF &p : points) {
        maxX = std::max(maxX, p.x());
        maxY = std::max(maxY, p.y());
        minX = std::min(minX, p.x());
        minY = std::min(minY, p.y());
    }
    bounds[0] = QPointF(maxX, maxY);
    bounds[1] = QPointF(minX, minY);
}

void PolygonItem::setPoints(const QList<QPointF> &points)
{
    // an outline needs a point to start from; keep the old one otherwise
    if (points.isEmpty())
        return;
    // Has to come before m_outlineBounds changes, since boundingRect depends on it and the scene
    // must drop the old rectangle from its index.
    prepareGeometryChange();
    m_points = points;
    computeBounds(m_outlineBounds, m_points);
    QPainterPath path(m_points.first());
    for (int i = 1; i < m_points.size(); ++i)
        path.lineTo(m_points.at(i));
    path.closeSubpath();
    m_path = path;
    update();
}

void PolygonItem::setBounding(const QList<QPointF> &points)
{
    m_bounding = sortPointsByY(points);
    computeBounds(m_boundingBounds, points);
}

void PolygonItem::setBom(const QString &outlines, const QStringList &names)
{
    m_subAreas = outlines;
    m_subNames = names;
}

// Old leaves are dropped first, so an empty list or one with more than three images simply clears
// them. The rest are scaled to the size of m_texture, so the product picture has to be set before.
void PolygonItem::setLayerImages(const QList<QImage> &images)
{
    for (QImage &leaf : m_leaves)
        leaf = QImage();
    if (images.isEmpty() || images.size() > 3)
        return;
    for (int k = 0; k < images.size(); ++k)
        m_leaves[k] = images.at(k).scaled(m_texture.width(), m_texture.height(), Qt::IgnoreAspectRatio,
                                          Qt::FastTransformation);
}

// Snapshot of the settings for one render, taken by value so that later changes here do not reach
// the running worker. source is m_current, which fillProduct and startRender first set to the raw
// texture, so that a finished picture is not stitched again.
ImageChange::Arg PolygonItem::renderArg() const
{
    ImageChange::Arg arg;
    arg.source = m_current;
    for (int k = 0; k < 3; ++k)
        arg.leaves[k] = m_leaves[k];
    arg.down = m_down;
    arg.across = m_across;
    arg.leftRight = m_turnOver != 0;
    arg.topBottom = m_vmirror != 0;
    arg.grid = m_grid;
    arg.divisor = m_divisor;
    arg.overlap = m_overlap;
    arg.leafStyle = m_leafStyle;
    arg.rowFlip = m_rowFlip;
    arg.bounding = m_bounding;
    arg.exterior = !m_exteriorKey.isEmpty();
    if (arg.exterior)
        arg.exteriorPath = PhotoManager::cachePathForUrl(m_exteriorUrl);
    arg.subAreas = m_subAreas;
    arg.subNames = m_subNames;
    return arg;
}

// Renders in the calling thread, so the picture is ready on return. The product is recorded even
// when the picture is null. m_busy stays true afterwards if the area has no bounding.
void PolygonItem::fillProduct(const QImage &picture, const ProductInfo &product)
{
    m_product = product;
    m_divisor = 15;
    if (picture.isNull())
        return;
    // a render still running on the thread is older than this picture
    ++m_serial;
    m_busy = true;
    m_texture = picture;
    m_current = picture;
    const ImageChange::Result result = ImageChange::stitch(renderArg());
    m_stitched = result.stitched;
    m_current = result.current;
    m_busy = m_bounding.isEmpty();
    backUpdate();
}

// A missing key yields 0 or an empty string. A negative overlap switches the grid on. An empty
// door_hstype leaves both styles alone, and a negative style keeps the old one: 2 and -1 set
// m_leafStyle to 2 and leave m_rowFlip.
void PolygonItem::setAreaData(const QVariantMap &row)
{
    m_across = row.value(QStringLiteral("door_count")).toInt();
    m_light = row.value(QStringLiteral("light")).toInt();
    m_overlap = row.value(QStringLiteral("overlap")).toInt();
    m_turnOver = row.value(QStringLiteral("turn_over")).toInt();
    m_down = row.value(QStringLiteral("door_vcount")).toInt();
    m_vmirror = row.value(QStringLiteral("vmirror")).toInt();
    m_grid = m_overlap < 0;
    const QString h = row.value(QStringLiteral("door_hstype")).toString();
    const QString v = row.value(QStringLiteral("door_vstype")).toString();
    if (!h.isEmpty()) {
        if (h.toInt() >= 0)
            m_leafStyle = h.toInt();
        if (v.toInt() >= 0)
            m_rowFlip = v.toInt() != 0;
    }
    if (m_overlap == -1)
        m_grid = true;
    // the three renders of the older code come to one: only the last one's picture stays
    startRender();
}

// Skips the stitching: exterior and perspective are applied afresh to m_stitched, so they do not
// pile up on an earlier result. An empty key is only stored.
void PolygonItem::setTexture(const QString &exteriorKey, const QString &exteriorUrl)
{
    m_exteriorKey = exteriorKey;
    m_exteriorUrl = exteriorUrl;
    if (exteriorKey.isEmpty() || m_stitched.isNull())
        return;
    ++m_serial;
    m_busy = true;
    const ImageChange::Arg arg = renderArg();
    m_current = ImageChange::applyPerspective(ImageChange::withExterior(m_stitched, arg), m_bounding);
    m_busy = m_bounding.isEmpty();
}

// Goes back to the stitched picture and puts just the perspective on it, leaving out the exterior.
void PolygonItem::clearBom()
{
    if (m_stitched.isNull())
        return;
    ++m_serial;
    m_busy = true;
    QImage plain(m_stitched.size(), QImage::Format_ARGB32);
    plain.fill(Qt::transparent);
    {
        QPainter painter(&plain);
        painter.drawImage(QPointF(0, 0), m_stitched);
    }
    m_current = ImageChange::applyPerspective(plain, m_bounding);
    m_busy = m_bounding.isEmpty();
    m_shown = m_current;
    update();
}

void PolygonItem::setWatermarkVisible(bool visible)
{
    m_watermarkShown = visible;
    update();
}

// Appends the closing t once; repeated calls leave the text alone, and an empty text becomes t.
QString PolygonItem::areaString()
{
    if (!m_outlineText.endsWith(QLatin1Char('t')))
        m_outlineText += QLatin1Char('t');
    return m_outlineText;
}

// Changes made during a render are merged: with number 5 running, two more changes raise m_serial
// to 7 and set m_pending, result 5 is dropped, and threadFinished launches a single render for 7.
// Calling start on a running thread would do nothing, hence the detour.
void PolygonItem::startRender()
{
    if (m_texture.isNull() || m_current.isNull())
        return;
    m_busy = true;
    m_current = m_texture;
    ++m_serial;
    if (m_thread->isRunning()) {
        // renders again with the newest values once the running one has ended
        m_pending = true;
        m_thread->quit();
    } else {
        launchRender();
    }
    update();
}

// Called only while the thread is stopped, so setArg cannot disturb a running render. The argument
// must be set before start, because started triggers imageStitch.
void PolygonItem::launchRender()
{
    m_pending = false;
    m_worker->setArg(renderArg(), m_serial);
    m_thread->start(QThread::InheritPriority);
}

void PolygonItem::threadFinished()
{
    if (m_pending)
        launchRender();
}

void PolygonItem::renderOver()
{
    quint64 serial = 0;
    const ImageChange::Result result = m_worker->result(&serial);
    // a later change, or a picture filled in meanwhile, wins over this one
    if (serial != m_serial)
        return;
    m_stitched = result.stitched;
    m_current = result.current;
    m_busy = m_bounding.isEmpty();
    backUpdate();
}

void PolygonItem::backUpdate()
{
    m_shown = m_current;
    m_fade->stop();
    setOpacity(1.0);
    update();
}

// Dims the old picture while a new one is rendered; with nothing shown yet there is nothing to
// fade. KeepWhenStopped because m_fade is used again.
void PolygonItem::showLabel()
{
    if (m_busy && !m_shown.isNull())
        m_fade->start(QAbstractAnimation::KeepWhenStopped);
    else
        m_fade->stop();
}

// m_texture and m_current stay, so a later option change renders the product and shows it again.
void PolygonItem::doClear()
{
    m_shown = QImage();
    m_rowId.clear();
    m_product.id.clear();
    update();
}

void PolygonItem::doClearCurrentArea()
{
    emit sClearBom();
}

void PolygonItem::horizontalChange(int index)
{
    m_across = index + 1;
    m_overlap = 0;
    startRender();
}

void PolygonItem::verticalChange(int index)
{
    m_down = index + 1;
    m_overlap = 0;
    startRender();
}

void PolygonItem::hMirror(int value)
{
    m_turnOver = value;
    startRender();
}

void PolygonItem::vMirror(int value)
{
    m_vmirror = value;
    startRender();
}

void PolygonItem::repeatChange(int value)
{
    m_overlap = value;
    startRender();
}

void PolygonItem::styleChange(int value)
{
    m_leafStyle = value;
    startRender();
}

// Here 0 turns the row flip on, whereas door_vstype in setAreaData does so with a non-zero value.
void PolygonItem::vStyleChange(int value)
{
    m_rowFlip = value == 0;
    startRender();
}

void PolygonItem::groupChange(int value)
{
    m_grid = value != 0;
    startRender();
}

// 0 selects the default of 15. With one across and one down nothing is rendered; the value waits
// for the next render.
void PolygonItem::setPercent(int value)
{
    m_divisor = value == 0 ? 15 : value;
    if (m_across > 1 || m_down > 1)
        startRender();
}

void PolygonItem::doEdit()
{
    doEdit(QList<PolygonItem *>());
}

// The dialog opens with this item's values, but its signals drive every item in the list, so
// changes are rendered while exec still blocks. The connections end with the dialog.
void PolygonItem::doEdit(QList<PolygonItem *> items)
{
    QWidget *parent = nullptr;
    if (scene() && !scene()->views().isEmpty())
        parent = scene()->views().first();
    // the dialog saves under the room being matched, which the room library set
    PolygonWdt dialog(VSetting().value(QStringLiteral("room_id")).toInt(), parent);
    dialog.setNoSave(m_noSave);
    if (items.isEmpty())
        items << this;
    for (PolygonItem *item : qAsConst(items)) {
        connect(&dialog, &PolygonWdt::hNumberChange, item, &PolygonItem::horizontalChange);
        connect(&dialog, &PolygonWdt::hMirror, item, &PolygonItem::hMirror);
        connect(&dialog, &PolygonWdt::vNumberChange, item, &PolygonItem::verticalChange);
        connect(&dialog, &PolygonWdt::vstyleChange, item, &PolygonItem::vStyleChange);
        connect(&dialog, &PolygonWdt::repeatChange, item, &PolygonItem::repeatChange);
        connect(&dialog, &PolygonWdt::styleChange, item, &PolygonItem::styleChange);
        connect(&dialog, &PolygonWdt::sByGroup, item, &PolygonItem::groupChange);
        connect(&dialog, &PolygonWdt::vMirror, item, &PolygonItem::vMirror);
    }
    dialog.setSelectArea(m_outlineText);
    dialog.setAreaValues(m_across, m_overlap, m_turnOver, m_down, m_vmirror, m_leafStyle, m_rowFlip ? 1 : 0);
    dialog.exec();
}

// A zero in the largest corner is taken as no outline yet and gives a 500 x 500 placeholder.
QRectF PolygonItem::boundingRect() const
{
    const QPointF &largest = m_outlineBounds[0];
    if (largest.x() == 0 || largest.y() == 0)
        return QRectF(0, 0, 500, 500);
    return QRectF(m_outlineBounds[1], largest);
}

QPainterPath PolygonItem::shape() const
{
    return m_path;
}

void PolygonItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    if (m_shown.isNull()) {
        painter->setPen(Qt::NoPen);
        painter->fillPath(m_path, QColor(0, 0, 0, 50));
    }
    const qreal left = std::min(m_outlineBounds[1].x(), m_boundingBounds[1].x());
    const qreal top = std::min(m_outlineBounds[1].y(), m_boundingBounds[1].y());
    const QRectF target(left, top, int(m_boundingBounds[0].x() - m_boundingBounds[1].x()),
                        int(m_boundingBounds[0].y() - m_boundingBounds[1].y()));
    if (!m_shown.isNull()) {
        painter->setRenderHint(QPainter::Antialiasing, true);
        // The picture fills the bounding rectangle, so the clip cuts it to the outline.
        painter->setClipPath(m_path, Qt::ReplaceClip);
        painter->drawImage(target, m_shown);
        painter->setClipping(false);
        if (m_watermarkOn || m_watermarkShown) {
            QFont font(tr("微软雅黑"));
            // Divides by the view scale to keep the text's size on screen: 30 at 0.5 becomes 60.
            // The lower limit is there because a point size must be positive.
            font.setPointSize(std::max(1, int(m_watermarkSize / m_viewScale)));
            painter->setFont(font);
            painter->setPen(m_watermarkColor);
            const QRect textRect(int(target.left()), int(target.top()), int(target.width()), int(target.height()));
            painter->drawText(textRect, Qt::AlignCenter, m_watermarkText);
        }
    }
    if (m_hovered) {
        painter->setPen(Qt::NoPen);
        painter->fillPath(m_path, QColor(255, 255, 255, 50));
    }
    if (isSelected()) {
        QPen pen(QColor(255, 0, 0, 255), 5, Qt::DashLine);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        painter->drawPath(m_path);
    }
}

void PolygonItem::contextMenuEvent(QGraphicsSceneContextMenuEvent *event)
{
    if (m_current.isNull() || m_texture.isNull())
        return;
    QMenu menu;
    menu.addAction(m_actMore);
    menu.addAction(m_actClear);
    menu.addAction(m_actClearCurrent);
    if (!m_noSave)
        menu.addAction(m_actCover);
    menu.exec(event->screenPos());
}

void PolygonItem::hoverEnterEvent(QGraphicsSceneHoverEvent *event)
{
    m_hovered = true;
    QGraphicsObject::hoverEnterEvent(event);
}

void PolygonItem::hoverLeaveEvent(QGraphicsSceneHoverEvent *event)
{
    m_hovered = false;
    QGraphicsObject::hoverLeaveEvent(event);
}

// The base class handles selection first. With the TvVersion flag any button emits sSelected and
// reports the position; otherwise only the left button emits sSelected, without a position.
void PolygonItem::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    QGraphicsObject::mousePressEvent(event);
    if (EditionConfig::instance()->flag(EditionConfig::TvVersion)) {
        emit sSelected();
        emit sPolygonItemClicked(this, event->scenePos());
    } else if (event->button() == Qt::LeftButton) {
        emit sSelected();
    }
}

void PolygonItem::mouseMoveEvent(QGraphicsSceneMouseEvent *)
{
    // flagged movable for the selection handling only: an area never moves
}

void PolygonItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    update();
    QGraphicsObject::mouseReleaseEvent(event);
}

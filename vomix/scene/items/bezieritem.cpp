/*
 * Draws one cubic curve of an area, and for a closed area the material that fills it. The setters
 * and dragHandle change the points and rebuild the curve path; setArea joins the paths of a whole
 * group into one area path. applyBom fetches a picture into m_material, and renderMaterial derives
 * m_rendered from it whenever the mirroring, turn, fit or area changes. paint then shows either
 * the red outline with its handles or the rendered material, never both.
 */
#include "bezieritem.h"

#include "beziergroup.h"
#include "bomlogic.h"
#include "httpfile.h"
#include "photomanager.h"
#include "vnetwork.h"
#include "vwait.h"

#include <QGraphicsSceneDragDropEvent>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QTransform>

// All four points start at p, so the curve has no length until the setters pull it open.
BezierItem::BezierItem(const QPointF &p)
    : m_start(p), m_end(p), m_control1(p), m_control2(p)
{
    m_curvePath.moveTo(m_start);
    m_curvePath.cubicTo(m_control1, m_control2, m_end);
}

BezierItem::~BezierItem() = default;

QRectF BezierItem::boundingRect() const
{
    const QRectF box(m_minX, m_minY, m_maxX - m_minX, m_maxY - m_minY);
    return m_areaPath.isEmpty() ? box : box.united(m_areaPath.boundingRect());
}

QRectF BezierItem::materialBox() const
{
    // A closed area's material covers the whole area, not the first curve.
    return m_areaPath.isEmpty() ? m_curvePath.boundingRect() : m_areaPath.boundingRect();
}

void BezierItem::setEndPoint(const QPointF &p)
{
    // Must come before the limits change, since boundingRect is computed from them and the scene
    // needs the old box to clear it.
    prepareGeometryChange();
    m_end = p;
    m_minX = qMin(m_start.x(), m_end.x());
    m_maxX = qMax(m_start.x(), m_end.x());
    m_minY = qMin(m_start.y(), m_end.y());
    m_maxY = qMax(m_start.y(), m_end.y());
    updatePath();
}

void BezierItem::setControlPoint1(const QPointF &p)
{
    m_control1 = p;
    updatePath();
}

void BezierItem::setControlPoint2(const QPointF &p)
{
    m_control2 = p;
    updatePath();
}

void BezierItem::updatePath()
{
    m_curvePath = QPainterPath();
    m_curvePath.moveTo(m_start);
    m_curvePath.cubicTo(m_control1, m_control2, m_end);
    update();
}

void BezierItem::shiftBy(double dx, double dy)
{
    const QPointF d(dx, dy);
    m_start += d;
    m_end += d;
    m_control1 += d;
    m_control2 += d;
    updatePath();
}

int BezierItem::handleAt(const QPointF &p)
{
    // Each handle is a 10 by 10 square round its point: a start at (100, 100) is hit by (104, 97).
    // Where squares overlap, the earlier entry wins, so start goes before end and end before
    // control point. The second control point has no square, as it travels with the end.
    const QPointF centres[] = { m_start, m_end, m_control1 };
    m_activeHandle = -1;
    for (int i = 0; i < 3; ++i) {
        if (QRectF(centres[i] - QPointF(5, 5), QSizeF(10, 10)).contains(p)) {
            m_activeHandle = i;
            break;
        }
    }
    update();
    return m_activeHandle;
}

void BezierItem::dragHandle(const QPointF &scenePoint)
{
    // The points are kept in item coordinates, while the mouse position arrives in scene
    // coordinates.
    const QPointF p = mapFromScene(scenePoint);
    switch (m_activeHandle) {
    case 0: m_start = p; break;
    case 1: m_end = p; m_control2 = p; break;
    case 2: m_control1 = p; break;
    default: break;
    }
    updatePath();
}

void BezierItem::setActiveHandle(int handle)
{
    m_activeHandle = handle;
    update();
}

void BezierItem::setOutlineVisible(bool on)
{
    m_outlineVisible = on;
    update();
}

void BezierItem::setSolid(bool on)
{
    m_solid = on;
    update();
}

void BezierItem::setScaleFactor(float zoom)
{
    // A zoom of 0.5 gives 2, which doubles the line, label and handle sizes in item units. zoom
    // must not be 0.
    m_penScale = 1.0f / zoom;
}

void BezierItem::setName(const QString &name)
{
    m_name = name;
    emit sChangeName(name, name);
    update();
}

void BezierItem::setArea(BezierGroup *group, const QList<QPointF> &outline)
{
    Q_UNUSED(outline)
    prepareGeometryChange();
    m_areaPath = QPainterPath();
    // One closed subpath through every curve: curves added as subpaths of
    // their own would each enclose only the sliver between curve and chord.
    if (group) {
        for (BezierItem *item : group->items()) {
            // The first curve brings its own starting point; each later one is connected to the
            // end of the path so far, which keeps a single subpath. Without a group the path stays
            // empty and materialBox falls back to the curve.
            if (m_areaPath.isEmpty())
                m_areaPath.addPath(item->path());
            else
                m_areaPath.connectPath(item->path());
        }
        m_areaPath.closeSubpath();
    }
    // The area sets the size of the rendered picture, so a material chosen earlier has to be
    // rendered again.
    if (!m_material.isNull())
        renderMaterial();
    update();
}

void BezierItem::applyBom(int bomId)
{
    const QVariantMap record = BomLogic::bomMap().value(QString::number(bomId)).toMap();
    m_bomId = bomId;
    // Three sources are tried in turn: the photo already stored, a download into the photo cache,
    // and last the thumbnail.
    QPixmap picture(PhotoManager::localPhotoPath(bomId, QStringLiteral("bom")));
    if (picture.isNull()) {
        const QString url = record.value(QStringLiteral("file_url")).toString();
        const QString cachePath = PhotoManager::localPhotoCachePath(QString::number(bomId), QStringLiteral("bom"), url);
        const QString fullUrl = Fendal::VNetwork::getInstance(QStringLiteral("defalut"))->getServerRootPath()
                + QLatin1Char('/') + url;
        if (!url.isEmpty() && url != QLatin1String("''")) {
            // The item may be deleted while the download waits, so no member may be touched before
            // this pointer is checked.
            const QPointer<BezierItem> alive(this);
            {
                // the curve and its group wait with it
                Fendal::VWait::Scope quiet;
                HttpFile file;
                // Photos are kept as Base64 text, which the local photo path decodes.
                if (!file.downloadToFile(fullUrl, cachePath, QString()).isEmpty())
                    PhotoManager::encodePhotoFileAsBase64(cachePath);
            }
            if (!alive)
                return;
        }
        picture = QPixmap(PhotoManager::localPhotoPath(bomId, QStringLiteral("bom")));
    }
    if (picture.isNull())
        picture = QPixmap(PhotoManager::localThumbPath(bomId, QStringLiteral("bom")));
    m_material = picture;
    // Materials marked is_under go below items at the default height of 0, the others far above
    // them.
    setZValue(record.value(QStringLiteral("is_under")).toInt() != 0 ? -1.0 : 10000.0);
    renderMaterial();
    update();
}

void BezierItem::renderMaterial()
{
    if (m_material.isNull()) {
        m_rendered = QPixmap();
        update();
        return;
    }
    // Work starts from the untouched m_material each time, so repeated turns and mirrorings do not
    // add up or lose pixels. The picture is mirrored first and turned afterwards; swapping the two
    // would change the result for odd quarter turns.
    QImage image = m_material.toImage().mirrored(m_mirrorH, m_mirrorV);
    image = image.transformed(QTransform().rotate(m_rotation * 90.0), Qt::FastTransformation);
    const QSize size = materialBox().size().toSize();
    // For a box of 200 by 100 and a photo of 300 by 300, stretching squeezes the whole photo into
    // the box, while the other mode cuts out its top left 200 by 100 at full size.
    if (m_stretch)
        image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    else
        image = image.copy(0, 0, size.width(), size.height());
    m_rendered = QPixmap::fromImage(image);
    update();
}

void BezierItem::horiChange(int state)
{
    m_mirrorH = state != 0;
    renderMaterial();
}

void BezierItem::vertiChange(int state)
{
    m_mirrorV = state != 0;
    renderMaterial();
}

void BezierItem::typeChange(int type)
{
    // Type 0 stretches; every other value crops.
    m_stretch = type == 0;
    renderMaterial();
}

void BezierItem::doRotate()
{
    // Counts quarter turns from 0 to 3, so the fourth call is back at the upright picture.
    m_rotation = (m_rotation + 1) % 4;
    renderMaterial();
}

void BezierItem::doClear()
{
    // Only the rendered picture goes. m_material stays, and the next mirror, turn or fit change
    // renders it again.
    m_rendered = QPixmap();
    update();
}

void BezierItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    Q_UNUSED(option)
    Q_UNUSED(widget)
    painter->setRenderHint(QPainter::Antialiasing);
    if (m_outlineVisible) {
        QPen pen(Qt::red);
        pen.setWidthF(m_penScale);
        pen.setStyle(m_solid ? Qt::SolidLine : Qt::DashDotDotLine);
        painter->setPen(pen);
        painter->drawPath(m_curvePath);
        if (!m_name.isEmpty()) {
            const int n = m_name.size();
            const float s = m_penScale;
            // The label allows 16 units a character: four characters at a pen scale of 2 get a box
            // of 128 by 32, with the text baseline 24 below its top.
            painter->fillRect(QRect(m_start.toPoint(), QSize(int(16 * n * s), int(16 * s))), QColor(255, 0, 0));
            painter->setFont(QFont(tr("微软雅黑"), int(12 * s), QFont::Normal, false));
            painter->setPen(Qt::white);
            painter->drawText(QPointF(m_start.x(), m_start.y() + int(12 * s)), m_name);
        }
        QPen handle(Qt::blue);
        handle.setWidthF(5 * m_penScale);
        auto dot = [&](const QPointF &p, bool active) {
            handle.setColor(active ? Qt::cyan : Qt::blue);
            painter->setPen(handle);
            painter->drawPoint(p);
        };
        dot(m_start, m_activeHandle == 0);
        dot(m_end, m_activeHandle == 1);
        // Lights up together with the end point, because dragging handle 1 moves both.
        dot(m_control2, m_activeHandle == 1);
        dot(m_control1, m_activeHandle == 2);
    } else if (!m_rendered.isNull()) {
        // The picture is a plain rectangle as large as the area's box; the clip cuts it to the
        // curved shape.
        painter->setClipPath(m_areaPath, Qt::ReplaceClip);
        painter->drawPixmap(m_areaPath.isEmpty() ? QPointF(m_minX, m_minY) : materialBox().topLeft(), m_rendered);
        painter->setClipping(false);
    }
    if (m_dragHover)
        painter->fillPath(m_areaPath, QColor(255, 0, 0, 100));
}

void BezierItem::dragEnterEvent(QGraphicsSceneDragDropEvent *event)
{
    m_dragHover = true;
    update();
    QGraphicsObject::dragEnterEvent(event);
}

void BezierItem::dragLeaveEvent(QGraphicsSceneDragDropEvent *event)
{
    m_dragHover = false;
    update();
    QGraphicsObject::dragLeaveEvent(event);
}

void BezierItem::dropEvent(QGraphicsSceneDragDropEvent *event)
{
    if (event->mimeData()->hasImage()) {
        // Cleared before applyBom, which may wait for a download, so the red tint does not stay
        // for that time.
        m_dragHover = false;
        // The dragged text carries the material's id as a decimal number.
        applyBom(event->mimeData()->text().toInt());
    }
    QGraphicsObject::dropEvent(event);
}

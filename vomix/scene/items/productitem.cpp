/*
 * Keeps the outline of one area of a product picture and shows a material fitted to it. A material
 * enters through applyBom and applyBomMap, which fetch its file and note its path; renderPicture
 * then hands a copy of the state to renderArea on the pool, and takeRender brings the result back
 * for paint. The mutex guards m_source and m_rendered, and m_renderSerial decides which result
 * still counts. Geometry changes rebuild m_outline and m_box from the points but start no render,
 * so a caller who wants the picture refitted has to ask for one.
 */
#include "productitem.h"

#include "bomlogic.h"
#include "httpfile.h"
#include "outlinegeometry.h"
#include "photomanager.h"
#include "productchange.h"
#include "propertydlg.h"
#include "renderpool.h"
#include "vnetwork.h"
#include "vwait.h"

#include <QEventLoop>
#include <QFile>
#include <QFutureWatcher>
#include <QGraphicsPixmapItem>
#include <QGraphicsSceneMouseEvent>
#include <QLineF>
#include <QPainter>
#include <QPointer>
#include <QPolygonF>
#include <QThread>
#include <QTimer>
#include <QTransform>

#include <algorithm>

namespace {

// Pushes the first four corners out by one unit each, in the order top left, top right, bottom
// right, bottom left. The corners (10,10), (50,10), (50,30), (10,30) become (9,9), (51,9),
// (51,31), (9,31).
const QPointF kGrowth[] = { QPointF(-1, -1), QPointF(1, -1), QPointF(1, 1), QPointF(-1, 1) };

// Swaps the halves so that a texture tiled from x = 0 looks whole when a pen is centred there.
// With a width of 5, columns 2 to 4 move to 0 to 2 and columns 0 and 1 move to 3 and 4.
QPixmap swapLeftRight(const QPixmap &source)
{
    const int w = source.width();
    const int h = source.height();
    const int a = w / 2;
    const int b = (w + 1) / 2;
    QPixmap swapped(w, h);
    swapped.fill(Qt::transparent);
    QPainter painter(&swapped);
    painter.drawPixmap(QRect(0, 0, b, h), source, QRect(a, 0, b, h));
    painter.drawPixmap(QRect(b, 0, a, h), source, QRect(0, 0, a, h));
    return swapped;
}

QPixmap swapTopBottom(const QPixmap &source)
{
    const int w = source.width();
    const int h = source.height();
    const int a = h / 2;
    const int c = (h + 1) / 2;
    QPixmap swapped(w, h);
    swapped.fill(Qt::transparent);
    QPainter painter(&swapped);
    painter.drawPixmap(QRect(0, 0, w, a), source, QRect(0, a, w, a));
    painter.drawPixmap(QRect(0, a, w, c), source, QRect(0, 0, w, c));
    return swapped;
}

} // namespace

ProductItem::ProductItem(const QRectF &sceneRect, const QList<QPointF> &points, const QString &name,
                         const QString &bomId, int kind, double margin)
    : QGraphicsObject(nullptr)
{
    // A disabled item gets no events, focus or selection, so the flags and accepted buttons set
    // below count only once it is enabled.
    setEnabled(false);
    const double w = sceneRect.width();
    const double h = sceneRect.height();
    m_bounds.moveTo(0, 0);
    m_bounds.lineTo(w, 0);
    m_bounds.lineTo(w, h);
    m_bounds.lineTo(0, h);
    m_bounds.lineTo(0, 0);
    m_name = name;
    m_bomId = bomId;
    m_kind = kind;
    m_margin = margin;
    m_bomKey = 0;
    // Needs m_bounds and m_margin already set, since it cuts the outline to the one and shrinks
    // the box by the other.
    setPoints(points);
    if (bomId != QLatin1String("-1"))
        closeOutline();
    // An item made without points keeps its corners at the origin.
    if (!points.isEmpty()) {
        m_corner0 = points.first();
        m_labelPos = points.first().toPoint();
    }
    setFlags(QGraphicsItem::ItemIsSelectable | QGraphicsItem::ItemIsFocusable);
    setAcceptedMouseButtons(Qt::AllButtons);
    setAcceptDrops(true);
    setAcceptHoverEvents(true);
    m_worker = new ProductChange(this);
    m_thread = new QThread;
    // An object with a parent cannot be moved to another thread, so the worker has none and the
    // destructor must free both it and the thread.
    m_worker->moveToThread(m_thread);
    m_gridSetIndex = 0;
    connect(m_worker, &ProductChange::sChangeOver, m_thread, &QThread::quit);
    connect(m_thread, &QThread::started, m_worker, &ProductChange::propertyChange);
}

ProductItem::~ProductItem()
{
    // quit takes effect only after the slot in progress has returned, so the destructor waits up
    // to 12 seconds for a worker that may still be using this item.
    if (m_thread->isRunning()) {
        m_thread->quit();
        m_thread->wait(12000);
        m_worker->deleteLater();
        m_thread->deleteLater();
    } else {
        delete m_worker;
        delete m_thread;
    }
    // The dialog's parent is the item's parent widget or none, not the item, so it has to be
    // released here.
    if (m_editor)
        m_editor->deleteLater();
}

QRectF ProductItem::boundingRect() const
{
    // The outline is the one source of the item's bounds, which is why setPoints, dragHandle and
    // moveByOffset call prepareGeometryChange before they replace it.
    return m_outline.boundingRect();
}

void ProductItem::setEdgeValue(int selector, int value)
{
    // Selectors run 0 up, 1 down, 2 left, 3 right, the same as in edgeValue. Any other number
    // changes nothing here and reads as 0 there.
    switch (selector) {
    case 0: m_upValue = value; break;
    case 1: m_downValue = value; break;
    case 2: m_leftValue = value; break;
    case 3: m_rightValue = value; break;
    default: break;
    }
}

int ProductItem::edgeValue(int selector) const
{
    switch (selector) {
    case 0: return m_upValue;
    case 1: return m_downValue;
    case 2: return m_leftValue;
    case 3: return m_rightValue;
    default: return 0;
    }
}

void ProductItem::setScaleFactor(float zoom)
{
    // Keeps lines equally thin on a view scaled by zoom: at zoom 2 the pen is 0.5 units wide,
    // which covers one pixel. Zoom must not be 0.
    m_penScale = 1.0f / zoom;
    update();
}

bool ProductItem::hasImage() const
{
    QMutexLocker lock(&m_mutex);
    return !m_rendered.isNull();
}

QImage ProductItem::sourceImage() const
{
    // QImage is implicitly shared, so the lock covers just a cheap copy, and the caller's picture
    // stays intact when a render replaces the member.
    QMutexLocker lock(&m_mutex);
    return m_source;
}

QImage ProductItem::renderedImage() const
{
    QMutexLocker lock(&m_mutex);
    return m_rendered;
}

QPointF ProductItem::activePoint() const
{
    // Without a valid active index the origin comes back, which a caller cannot tell from a real
    // point at (0, 0).
    if (m_activeIndex < 0 || m_activeIndex >= m_points.size())
        return QPointF(0, 0);
    return m_points.at(m_activeIndex);
}

QPointF ProductItem::centre() const
{
    // m_box[0] holds the largest coordinates and m_box[1] the smallest. The margin moves both by
    // the same amount, so it does not shift the centre.
    return QPointF(float((m_box[0].x() + m_box[1].x()) / 2), float((m_box[0].y() + m_box[1].y()) / 2));
}

int ProductItem::horizontalSide(float x) const
{
    // Gives 1 beyond the box, 0 within it and -1 before it. The box is already narrowed by the
    // margin: for points from 0 to 100 and a margin of 10 it spans 10 to 90, so 95 gives 1 and 5
    // gives -1.
    if (x > m_box[0].x())
        return 1;
    return x >= m_box[1].x() ? 0 : -1;
}

int ProductItem::verticalSide(float y) const
{
    if (y > m_box[0].y())
        return 1;
    return y >= m_box[1].y() ? 0 : -1;
}

QRectF ProductItem::outlineRect() const
{
    // With no points these start values come back as a rectangle of negative size, so callers have
    // to check for points first, as paint does.
    double minX = 9999999, minY = 9999999, maxX = -9999999, maxY = -9999999;
    for (const QPointF &p : m_points) {
        minX = std::min(minX, p.x());
        minY = std::min(minY, p.y());
        maxX = std::max(maxX, p.x());
        maxY = std::max(maxY, p.y());
    }
    return QRectF(QPointF(minX, minY), QPointF(maxX, maxY));
}

double ProductItem::doubledArea() const
{
    // Shoelace sum, left signed and not halved. The corners (0,0), (4,0), (4,3), (0,3) give 24 for
    // an area of 12; the sign is positive because they run clockwise on a screen whose y grows
    // downwards. An empty list gives 0 and does not reach the modulo.
    double sum = 0;
    for (int i = 0; i < m_points.size(); ++i) {
        const QPointF &a = m_points.at(i);
        const QPointF &b = m_points.at((i + 1) % m_points.size());
        sum += a.x() * b.y() - a.y() * b.x();
    }
    return sum;
}

double ProductItem::outlineLength() const
{
    double length = 0;
    // The modulo adds the side from the last point back to the first, so two points 5 apart count
    // as 10.
    for (int i = 0; i < m_points.size(); ++i)
        length += QLineF(m_points.at(i), m_points.at((i + 1) % m_points.size())).length();
    return length;
}

// ---- geometry --------------------------------------------------------------

void ProductItem::cutToBounds()
{
    // An outline wholly inside the bounds stays exactly as built. Only the path is cut: m_points
    // keep their places outside, so a later rebuild can bring the hidden part back.
    if (!m_bounds.contains(m_outline))
        m_outline = m_outline.intersected(m_bounds);
}

void ProductItem::setPoints(const QList<QPointF> &list)
{
    prepareGeometryChange();
    if (list != m_points)
        m_points = list;
    m_outline = QPainterPath();
    // Only the corner opposite the first is taken from the list. m_corner0 is the caller's to set,
    // and an ellipse is spanned between these two corners, not through the points.
    if (list.size() > 3)
        m_corner2 = list.at(2);
    if (m_ellipse) {
        m_outline.addEllipse(QRectF(m_corner0 - QPointF(1, 1), m_corner2 + QPointF(1, 1)));
    } else if (!list.isEmpty()) {
        // Points from the fifth on are not pushed outwards. The last side is left open for
        // closeOutline to add.
        m_outline.moveTo(list.first() + kGrowth[0]);
        for (int i = 1; i < list.size(); ++i)
            m_outline.lineTo(i < 4 ? list.at(i) + kGrowth[i] : list.at(i));
    }
    if (!m_points.isEmpty())
        updateBox(m_points);
    if (list.size() == 4) {
        // The comparison is exact and expects the corners in order round the shape: (0,0), (8,0),
        // (8,5), (0,5) passes, while a corner off by a fraction fails. Lists in another order get
        // a second try after sorting. The outcome decides how dragHandle moves corners and whether
        // renderArea stretches or warps; with other than four points the flag keeps its former
        // value.
        auto upright = [](const QList<QPointF> &p) {
            return p[0].y() == p[1].y() && p[0].x() == p[3].x() && p[1].x() == p[2].x() && p[2].y() == p[3].y();
        };
        if (upright(list))
            m_rectangular = !m_ellipse;
        else
            m_rectangular = upright(sortPointsByY(list)) && !m_ellipse;
    }
    cutToBounds();
    update();
}

void ProductItem::closeOutline()
{
    // An ellipse is a closed path already. m_closed is remembered so that rescale can close the
    // outline again after setPoints has rebuilt it.
    if (!m_ellipse && !m_points.isEmpty())
        m_outline.lineTo(m_points.first());
    m_closed = true;
    update();
}

void ProductItem::setEllipse(bool on)
{
    m_ellipse = on;
    if (on)
        m_rectangular = false;
    // Rebuilds the outline in the new shape. After the ellipse is switched off, this is also where
    // four points are judged anew for being a rectangle.
    setPoints(m_points);
}

void ProductItem::updateBox(const QList<QPointF> &list)
{
    if (list.isEmpty())
        return;
    // Negative coordinates count as 0, so the box and the centre taken from it ignore whatever
    // lies left of or above the origin.
    auto clamp = [](const QPointF &p) {
        return QPointF(std::max(0.0f, float(p.x())), std::max(0.0f, float(p.y())));
    };
    m_box[0] = m_box[1] = clamp(list.first());
    for (int i = 1; i < list.size(); ++i) {
        const QPointF p = clamp(list.at(i));
        // Largest and smallest start from the same point, so no value can lie beyond both and the
        // else branches miss nothing.
        if (p.x() > m_box[0].x())
            m_box[0].setX(p.x());
        else if (p.x() < m_box[1].x())
            m_box[1].setX(p.x());
        if (p.y() > m_box[0].y())
            m_box[0].setY(p.y());
        else if (p.y() < m_box[1].y())
            m_box[1].setY(p.y());
    }
    // The margin pulls both ends inwards: 0 to 100 with a margin of 10 becomes 10 to 90.
    m_box[0] -= QPointF(m_margin, m_margin);
    m_box[1] += QPointF(m_margin, m_margin);
}

void ProductItem::rescale(const QRectF &sceneRect, double sx, double sy)
{
    if (sx <= 0 || sy <= 0)
        return;
    // Bounds and corners are scaled before setPoints runs, because it cuts to the bounds and draws
    // an ellipse from the corners.
    m_bounds = QPainterPath();
    m_bounds.addRect(QRectF(0, 0, sceneRect.width(), sceneRect.height()));
    const auto scaled = [sx, sy](const QPointF &p) { return QPointF(p.x() * sx, p.y() * sy); };
    m_corner0 = scaled(m_corner0);
    m_corner2 = scaled(m_corner2);
    m_labelPos = scaled(m_labelPos).toPoint();
    QList<QPointF> points;
    for (const QPointF &p : qAsConst(m_points))
        points << scaled(p);
    setPoints(points);
    if (m_closed)
        closeOutline();
}

void ProductItem::setDragPoint(const QPointF &p)
{
    m_corner2 = p;
    const QRectF r = QRectF(m_corner0, QSizeF(m_corner2.x() - m_corner0.x(), m_corner2.y() - m_corner0.y()))
                             .normalized();
    // The points run clockwise from the top left whichever way the drag goes, as the index-based
    // growth in setPoints expects: from (50,50) to (10,20) they start at (10,20).
    setPoints({ r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft() });
    closeOutline();
    m_labelPos = QPoint(int(std::min(m_corner0.x(), m_corner2.x())), int(std::min(m_corner0.y(), m_corner2.y())));
    update();
}

void ProductItem::closedPolygonOutline()
{
    m_outline = QPainterPath();
    if (m_points.isEmpty())
        return;
    // The path runs exactly through the points, without the one-unit growth that setPoints adds.
    m_outline.moveTo(m_points.first());
    for (int i = 1; i < m_points.size(); ++i)
        m_outline.lineTo(m_points.at(i));
    m_outline.closeSubpath();
}

void ProductItem::dragHandle(const QPointF &scenePoint)
{
    prepareGeometryChange();
    const QPointF p = mapFromScene(scenePoint);
    m_outline = QPainterPath();
    if (m_ellipse || m_rectangular) {
        // Handles 0 and 2 move a stored corner whole; 1 and 3 take one coordinate from each. With
        // corners (0,0) and (100,50), pulling handle 1 to (120,-10) gives a rectangle from (0,-10)
        // to (120,50). The shape keeps its right angles this way, so m_rectangular need not be
        // judged again.
        switch (m_activeIndex) {
        case 0: m_corner0 = p; break;
        case 1: m_corner0.setY(p.y()); m_corner2.setX(p.x()); break;
        case 2: m_corner2 = p; break;
        default: m_corner0.setX(p.x()); m_corner2.setY(p.y()); break;
        }
        const QSizeF size(m_corner2.x() - m_corner0.x(), m_corner2.y() - m_corner0.y());
        const QRectF r = QRectF(m_corner0, size).normalized();
        m_points = { r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft() };
        m_labelPos = r.topLeft().toPoint();
        if (m_ellipse)
            m_outline.addEllipse(QRectF(m_corner0, size));
        else
            m_outline.addRect(QRectF(m_corner0, size));
    } else {
        if (m_activeIndex < 0 || m_activeIndex >= m_points.size())
            return;
        m_points[m_activeIndex] = p;
        m_labelPos = m_points.first().toPoint();
        closedPolygonOutline();
    }
    updateBox(m_points);
    cutToBounds();
    update();
}

void ProductItem::moveByOffset(double dx, double dy)
{
    prepareGeometryChange();
    const QPointF d(dx, dy);
    // The outline is rebuilt from the moved points, not shifted, so a part cut off at the bounds
    // reappears when the area is moved back inside.
    m_outline = QPainterPath();
    if (!m_points.isEmpty())
        m_labelPos = (m_points.first() + d).toPoint();
    m_corner0 += d;
    m_corner2 += d;
    for (QPointF &p : m_points)
        p += d;
    updateBox(m_points);
    if (m_ellipse) {
        m_outline.addEllipse(QRectF(m_corner0, QSizeF(m_corner2.x() - m_corner0.x(), m_corner2.y() - m_corner0.y())));
    } else {
        closedPolygonOutline();
    }
    cutToBounds();
    update();
}

int ProductItem::pointIndexAt(const QPointF &scenePoint)
{
    const QPointF p = mapFromScene(scenePoint);
    for (int i = 0; i < m_points.size(); ++i) {
        // A point is hit within 20 item units on each axis, whatever the zoom. The first match
        // wins, not the nearest: with points at (0,0) and (15,0), a click at (14,0) picks index 0.
        // A miss leaves m_activeIndex as it was.
        if (qAbs(p.x() - m_points.at(i).x()) < 20 && qAbs(p.y() - m_points.at(i).y()) < 20) {
            m_activeIndex = i;
            return i;
        }
    }
    return -1;
}

bool ProductItem::outlineContains(const QPointF &p)
{
    // Here p is in item coordinates, unlike in pointIndexAt. The test uses the points, not the cut
    // outline, so an ellipse is hit anywhere in its rectangle; the label last painted counts too.
    // A hit resets the active index, since the whole area is meant and not one handle.
    const QPolygonF polygon(m_points.toVector());
    if (polygon.containsPoint(p, Qt::OddEvenFill) || m_labelBox.contains(p.toPoint())) {
        m_activeIndex = -1;
        return true;
    }
    return false;
}

// ---- painting ----------------------------------------------------------------

void ProductItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    Q_UNUSED(option)
    Q_UNUSED(widget)
    painter->setRenderHint(QPainter::Antialiasing);
    if (m_editing) {
        // The colour depends on the name matching the translated text, so an area named in another
        // language gets the red pen.
        QPen pen(m_name == tr("遮挡区") ? Qt::green : Qt::red);
        pen.setWidthF(m_penScale);
        pen.setStyle(m_pressedInside ? Qt::SolidLine : Qt::DashDotDotLine);
        painter->setPen(pen);
        painter->drawPath(m_outline);
        for (int i = 0; i < m_points.size(); ++i) {
            const bool active = i == m_activeIndex && m_pressedInside;
            QPen dot(active ? QColor(0, 0, 255) : QColor(0, 255, 0));
            // At zoom 4 this is int(0.75) = 0, which Qt draws as a cosmetic pen one pixel wide, so
            // the handles do not vanish.
            dot.setWidth(int(3 * m_penScale));
            painter->setPen(dot);
            painter->drawPoint(m_points.at(i));
        }
    }

    QImage source;
    QImage rendered;
    {
        // Both images are copied under one lock, so they belong together and the drawing below
        // does not hold up a result coming in.
        QMutexLocker lock(&m_mutex);
        source = m_source;
        rendered = m_rendered;
    }
    if (!rendered.isNull()) {
        if (m_kind != 5) {
            painter->setClipPath(m_outline, Qt::ReplaceClip);
            // The picture is centred at the size renderArea gave it: what is larger is clipped by
            // the outline, and what is smaller leaves a bare rim.
            const QPointF c((m_box[0].x() + m_box[1].x()) / 2, (m_box[0].y() + m_box[1].y()) / 2);
            painter->drawImage(QPointF(c.x() - rendered.width() / 2, c.y() - rendered.height() / 2), rendered);
            painter->setClipping(false);
        } else if (!m_points.isEmpty()) {
            // Kind 5 draws the source itself as the texture of a thick pen, so rotation, mirroring
            // and picture type do not show. The rendered image serves merely as the sign that
            // there is something to draw.
            double minX = m_points.first().x(), maxX = minX;
            double minY = m_points.first().y(), maxY = minY;
            for (const QPointF &p : m_points) {
                minX = std::min(minX, p.x());
                maxX = std::max(maxX, p.x());
                minY = std::min(minY, p.y());
                maxY = std::max(maxY, p.y());
            }
            const int dx = int(maxX - minX);
            const int dy = int(maxY - minY);
            QPixmap texture = QPixmap::fromImage(source);
            QPainterPath clip;
            clip.addPolygon(QPolygonF(m_points.toVector()));
            painter->setClipPath(clip, Qt::ReplaceClip);
            if (!texture.isNull() && dx > 0 && dy > 0) {
                painter->save();
                if (dx < dy) {
                    // The texture's long side is turned to run along the strip, here downwards and
                    // in the other branch across.
                    if (texture.width() > texture.height())
                        texture = texture.transformed(QTransform().rotate(90));
                    // The brush tiles from x = 0, which the translation puts on the strip's middle
                    // line. For a width of 100 the pen covers -50 to 50, and its left half shows
                    // tile columns 50 to 99; swapping the halves beforehand puts the picture's
                    // left half there.
                    texture = swapLeftRight(texture.scaledToWidth(dx, Qt::FastTransformation));
                    // The square cap carries the line half a pen width past both ends, and the
                    // clip removes that excess.
                    QPen pen(QBrush(texture), dx, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
                    painter->setPen(pen);
                    painter->translate((minX + maxX) / 2, minY);
                    painter->drawLine(QPointF(0, 0), QPointF(0, dy));
                } else {
                    if (texture.height() > texture.width())
                        texture = texture.transformed(QTransform().rotate(90));
                    texture = swapTopBottom(texture.scaledToHeight(dy, Qt::FastTransformation));
                    QPen pen;
                    pen.setBrush(QBrush(texture));
                    pen.setWidth(dy);
                    painter->setPen(pen);
                    painter->translate(minX, (minY + maxY) / 2);
                    painter->drawLine(QPointF(0, 0), QPointF(dx, 0));
                }
                painter->restore();
            }
            painter->setClipping(false);
        }
    }

    // the bars lie over the glass, within the area alone
    if (!m_gridBars.isNull() && m_kind != 5 && !m_points.isEmpty()) {
        // The bars are stretched over the rectangle of the points, not over the cut outline, so
        // they stay in place when part of the area lies outside the bounds.
        const QRectF box = outlineRect();
        painter->save();
        painter->setClipPath(m_outline, Qt::ReplaceClip);
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->drawImage(box, m_gridBars);
        painter->restore();
    }

    if (m_editing && !m_name.isEmpty()) {
        const int n = m_name.size();
        const float s = m_penScale;
        // Allows 16 units a character at scale 1: three characters at scale 0.5 reach 24 units
        // across and 8 down. The box is kept because outlineContains treats the label as part of
        // the area.
        m_labelBox = QRect(m_labelPos, m_labelPos + QPoint(int(16 * n * s), int(16 * s)));
        painter->fillRect(m_labelBox, QColor(255, 0, 0));
        QFont font(tr("微软雅黑"), int(12 * s), QFont::Normal, false);
        painter->setFont(font);
        painter->setPen(Qt::white);
        painter->drawText(QPoint(m_labelPos.x(), m_labelPos.y() + int(12 * s)), m_name);
    }
}

void ProductItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    // Receivers run before the base class handles the release, so before any change of selection
    // it makes.
    emit sProItemMouseClicked(this);
    QGraphicsObject::mouseReleaseEvent(event);
}

// ---- material ----------------------------------------------------------------

bool ProductItem::workerRunning() const
{
    // Speaks of the item's own thread alone; renders on the pool are tracked in m_renders.
    return m_thread->isRunning();
}

void ProductItem::applyBom(int bomId, int mode, bool asked)
{
    // The key is set even when the id is unknown. The record is then empty, so the edge values are
    // reset, the end is signalled and the old picture stays.
    m_bomKey = bomId;
    applyBomMap(BomLogic::bomMap().value(QString::number(bomId)).toMap(), mode, asked);
}

void ProductItem::applyGridStyle(const QList<int> &bomIds)
{
    // Takes the one id at this item's place in the set; a list too short for it changes nothing.
    // Mode 1 selects the second pair of mirror switches.
    if (m_kind == 5 && m_gridSetIndex < bomIds.size())
        applyBom(bomIds.at(m_gridSetIndex), 1);
}

void ProductItem::applyBomMap(const QVariantMap &record, int mode, bool asked)
{
    m_cleared = false;
    m_bomMode = mode;
    const int up = record.value(QStringLiteral("up_value")).toInt();
    const int down = record.value(QStringLiteral("down_value")).toInt();
    const int left = record.value(QStringLiteral("left_value")).toInt();
    const int right = record.value(QStringLiteral("right_value")).toInt();
    // Four zeros count as no values given. As soon as one differs from 0, all four are taken as
    // they stand, zeros included.
    if (up == 0 && down == 0 && left == 0 && right == 0) {
        m_upValue = m_downValue = m_leftValue = m_rightValue = 127;
    } else {
        m_upValue = up;
        m_downValue = down;
        m_leftValue = left;
        m_rightValue = right;
    }

    const QString url = record.value(QStringLiteral("file_url")).toString();
    const QString path = PhotoManager::cachePathForUrl(url);
    if (!QFile::exists(path) && !url.isEmpty()) {
        // The scene that holds this area and its callers wait with it: nothing
        // may clear them meanwhile.
        const QPointer<ProductItem> alive(this);
        {
            Fendal::VWait::Scope quiet;
            HttpFile file;
            file.downloadToFile(url, path, QString());
        }
        // If the item was destroyed during the download, no member may be touched and no signal
        // sent.
        if (!alive)
            return;
    }
    // The file itself is checked, so a failed download ends here too. The signal still goes out so
    // that a waiting caller gets its answer, and the old material stays.
    if (url.isEmpty() || !QFile::exists(path)) {
        emit sChangeOver(asked);
        return;
    }

    static const char *const switches[][2] = { { "hFirst", "vFirst" }, { "hSecond", "vSecond" },
                                               { "hThird", "vThird" }, { "hFourth", "vFourth" } };
    bool h = false;
    bool v = false;
    // Each mode has its own pair of switches; mode 2, for example, reads "hThird" and "vThird". An
    // empty text or "0" means off, anything else on, and a mode outside 0 to 3 mirrors nothing.
    if (mode >= 0 && mode <= 3) {
        const QString hText = record.value(QLatin1String(switches[mode][0])).toString();
        const QString vText = record.value(QLatin1String(switches[mode][1])).toString();
        h = hText != QLatin1String("0") && !hText.isEmpty();
        v = vText != QLatin1String("0") && !vText.isEmpty();
    }
    // read with the render on the pool; the old material stays until it is in
    m_sourcePath = path;
    m_sourceH = h;
    m_sourceV = v;

    // A layer set on the item wins over the record. Otherwise the area goes behind or in front of
    // siblings that keep Qt's default height of 0.
    if (m_layer != 0)
        setZValue(m_layer);
    else
        setZValue(record.value(QStringLiteral("is_under")).toString() == QLatin1String("1") ? -100.0 : 1.0);

    if (record.value(QStringLiteral("is_replace")).toString() == QLatin1String("1") && m_background
        && !m_points.isEmpty() && !m_backgroundReplaced) {
        // The flag keeps a second material from cutting the background again; resetMaterial lowers
        // it.
        m_backgroundReplaced = true;
        QImage back = m_background->pixmap().toImage();
        if (m_kind != 5)
            back = maskImageByOutline(back, m_points, !m_ellipse);
        m_background->setPixmap(QPixmap::fromImage(back));
        emit sBackChange();
    }
    // While the item's thread runs, no render is started: the path waits in m_sourcePath for the
    // next one, and a caller who asked is answered at once.
    if (!workerRunning())
        renderPicture(asked);
    else if (asked)
        emit sChangeOver(true);
}

void ProductItem::setGridBars(const QImage &bars)
{
    // A null image takes the bars away; with none there before, the repaint is saved.
    if (bars.isNull() && m_gridBars.isNull())
        return;
    m_gridBars = bars;
    update();
}

void ProductItem::resetMaterial()
{
    // Areas of a kind above 0 leave before anything is touched, so material, key and running
    // renders all stay.
    if (m_kind > 0)
        return;
    m_backgroundReplaced = false;
    m_bomKey = 0;
    // a render still running must not bring the old material back
    ++m_renderSerial;
    m_sourcePath.clear();
    QMutexLocker lock(&m_mutex);
    m_source = QImage();
    m_rendered = QImage();
}


ProductItem::RenderResult ProductItem::renderArea(RenderArg arg)
{
    // Works on its own copy of the state and touches no member, so the item may change or be
    // deleted while this runs on the pool.
    RenderResult result;
    result.sourcePath = arg.sourcePath;
    if (!arg.sourcePath.isEmpty()) {
        // reading a large material is most of the work: it stays off the GUI thread
        arg.source = QImage(arg.sourcePath).mirrored(arg.sourceH, arg.sourceV);
        // ok is still false here, which tells takeRender to keep the images it has.
        if (arg.source.isNull())
            return result;
        result.source = arg.source;
    }
    result.ok = true;
    // Mirroring comes before the turn, so with rotation 1 a horizontal mirror shows as a vertical
    // one. It adds to the mirroring done on loading: the same switch on in both cancels out.
    QImage picture = arg.source.mirrored(arg.mirrorH, arg.mirrorV)
                             .transformed(QTransform().rotate(arg.rotation * 90.0), Qt::FastTransformation);
    const QSize outlineSize = arg.outline.boundingRect().size().toSize();
    // One extra unit makes up for rounding: an outline 100.4 wide rounds to 100 and gets a picture
    // 101 wide, so no bare edge is left.
    const int W = outlineSize.width() + 1;
    const int H = outlineSize.height() + 1;
    switch (arg.pictureType) {
    case 0:
        // Four corners that form no upright rectangle need a warp; everything else is stretched to
        // the outline's box regardless of proportions.
        if (arg.points.size() == 4 && !arg.rectangular)
            picture = warpImageToQuad(picture, sortPointsByY(arg.points), true);
        else
            picture = picture.scaled(W, H, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        break;
    case 1: {
        // The picture keeps its size and starts at the box's top left corner. An image as large as
        // the box is needed for that, because paint would centre a smaller one.
        const QRectF r = arg.outline.toFillPolygon().boundingRect();
        QImage image(int(r.width()), int(r.height()), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(0, 0, picture);
        painter.end();
        picture = image;
        break;
    }
    case 2:
        break;
    case 3:
        // For a box of 101 by 61, a 400 by 200 picture becomes 122 by 61 and loses its right 21
        // columns. A narrower result is not widened, and paint centres it.
        picture = picture.scaledToHeight(H, Qt::SmoothTransformation);
        if (picture.width() > W)
            picture = picture.copy(0, 0, W, H);
        break;
    case 4:
        picture = picture.scaledToWidth(W, Qt::SmoothTransformation);
        if (picture.height() > H)
            picture = picture.copy(0, 0, W, H);
        break;
    case 5:
        if (arg.points.size() >= 3) {
            // Lays the material along the first side. The picture is scaled to cover r1, the box
            // of the outline turned by a, and then turned back. r2 is where that box lies after
            // the turn back; paint centres on the upright box, so the picture is shifted by the
            // distance between the two centres.
            const double a = lineAngle(arg.points.at(0), arg.points.at(1));
            const QRectF r0 = arg.outline.toFillPolygon().boundingRect();
            const QRectF r1 = arg.outline.toFillPolygon(QTransform().rotate(a)).boundingRect();
            picture = picture.scaled(r1.size().toSize(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
            picture = picture.transformed(QTransform().rotate(-a), Qt::SmoothTransformation);
            QPainterPath box;
            box.addRect(r1);
            const QRectF r2 = box.toFillPolygon(QTransform().rotate(-a)).boundingRect();
            QImage image(picture.size(), QImage::Format_ARGB32);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(int(r2.center().x() - r0.center().x()), int(r2.center().y() - r0.center().y()),
                              picture);
            painter.end();
            picture = image;
        } else {
            picture = picture.copy(0, 0, W, H);
        }
        break;
    default:
        break;
    }
    result.rendered = picture;
    return result;
}

ProductItem::RenderArg ProductItem::renderArg() const
{
    RenderArg arg;
    // A path still set means a new material not yet read, which takes precedence. The old source
    // is then left out, as the render loads the file itself.
    if (!m_sourcePath.isEmpty()) {
        arg.sourcePath = m_sourcePath;
        arg.sourceH = m_sourceH;
        arg.sourceV = m_sourceV;
    } else {
        QMutexLocker lock(&m_mutex);
        arg.source = m_source;
    }
    arg.outline = m_outline;
    arg.points = m_points;
    arg.pictureType = m_pictureType;
    arg.rotation = m_rotation;
    arg.mirrorH = m_mirrorH;
    arg.mirrorV = m_mirrorV;
    arg.rectangular = m_rectangular;
    return arg;
}

void ProductItem::renderPicture(bool asked)
{
    const RenderArg arg = renderArg();
    // With nothing to render the end is still signalled, or a caller waiting for it would hang.
    if (arg.source.isNull() && arg.sourcePath.isEmpty()) {
        update();
        emit sChangeOver(asked);
        return;
    }

    // Areas of one batch render side by side on the pool; every render
    // reports its end and whether a request asked for it, but only the
    // latest request's picture is kept. A deleted item takes its
    // watchers along and the late pictures go nowhere.
    auto *watcher = new QFutureWatcher<RenderResult>(this);
    // Raising the number makes earlier requests stale: if 4 ends after 5 was started, its picture
    // is dropped.
    const quint64 serial = ++m_renderSerial;
    m_renders << RunningRender{ serial, watcher, asked };
    // Connected before setFuture, so that a render which ends at once is not missed.
    connect(watcher, &QFutureWatcher<RenderResult>::finished, this, [this, watcher]() { takeRender(watcher); });
    watcher->setFuture(RenderPool::run<RenderResult>([arg] { return renderArea(arg); }));
}

void ProductItem::takeRender(QFutureWatcher<RenderResult> *watcher)
{
    int at = 0;
    while (at < m_renders.size() && m_renders.at(at).watcher != watcher)
        ++at;
    if (at == m_renders.size())
        return;
    // Taken off the list before the signal below, because waitForRenders ends its loop once it
    // finds the list empty.
    const RunningRender done = m_renders.takeAt(at);
    const quint64 serial = done.serial;
    if (serial == m_renderSerial) {
        const RenderResult result = watcher->result();
        // A path set since this render began differs and stays for the next one. The path is also
        // cleared when the file could not be read, so later renders do not try it again.
        if (!result.sourcePath.isEmpty() && result.sourcePath == m_sourcePath)
            m_sourcePath.clear();
        // a picture that cannot be read leaves the old material showing
        if (result.ok) {
            QMutexLocker lock(&m_mutex);
            // A render made from the stored source brings no path and no new source, so the stored
            // one must stay.
            if (!result.sourcePath.isEmpty())
                m_source = result.source;
            m_rendered = result.rendered;
        }
    }
    watcher->disconnect(this);
    // The watcher is still emitting the signal that led here, so it must not be deleted on the
    // spot.
    watcher->deleteLater();
    update();
    // Sent for stale and failed renders as well, since each request has to be answered.
    emit sChangeOver(done.asked);
}

bool ProductItem::isRenderingAsked() const
{
    for (const RunningRender &render : m_renders) {
        if (render.asked)
            return true;
    }
    return false;
}

bool ProductItem::waitForRenders()
{
    if (m_renders.isEmpty())
        return true;
    // Each render takes its picture in as it ends (takeRender). The wait is
    // quiet, as any wait of a caller that holds the scene's items, and ends
    // after a command's time-out: a picture that never comes leaves the old
    // one showing rather than a frozen window.
    QEventLoop loop;
    QPointer<ProductItem> alive(this);
    // The signal also comes without a finished render, so the list decides. Renders started during
    // the wait prolong it.
    connect(this, &ProductItem::sChangeOver, &loop, [this, &loop] {
        if (m_renders.isEmpty())
            loop.quit();
    });
    connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
    Fendal::VWait::exec(loop, Fendal::VNetwork::commandTimeout());
    // alive is tested first, because m_renders is gone with the item. False means a time-out or a
    // deleted item.
    return alive && m_renders.isEmpty();
}

void ProductItem::doRotate()
{
    // While the item's thread runs, the request is dropped and the thread is told to quit; the
    // other change slots do the same.
    if (workerRunning()) {
        m_thread->quit();
        return;
    }
    // Counts quarter turns and goes from 3 back to 0.
    m_rotation = (m_rotation + 1) % 4;
    renderPicture();
}

void ProductItem::typeChange(int type)
{
    if (workerRunning()) {
        m_thread->quit();
        return;
    }
    m_pictureType = type;
    renderPicture();
}

void ProductItem::horiChange(int state)
{
    if (workerRunning()) {
        m_thread->quit();
        return;
    }
    // -1 flips the current state, 0 switches mirroring off and any other value switches it on, so
    // a check box's state can be passed directly.
    m_mirrorH = state == -1 ? !m_mirrorH : state != 0;
    // Without a material the flag is merely noted, and the next render picks it up.
    if (m_bomKey != 0)
        renderPicture();
}

void ProductItem::horiChange()
{
    horiChange(-1);
}

void ProductItem::vertiChange(int state)
{
    if (workerRunning()) {
        m_thread->quit();
        return;
    }
    m_mirrorV = state == -1 ? !m_mirrorV : state != 0;
    if (m_bomKey != 0)
        renderPicture();
}

void ProductItem::vertiChange()
{
    vertiChange(-1);
}

void ProductItem::doClear()
{
    m_cleared = true;
    // Makes a running render stale, so it cannot bring the picture back. The source and any
    // pending path stay, and a later renderPicture shows the material again.
    ++m_renderSerial;
    {
        QMutexLocker lock(&m_mutex);
        m_rendered = QImage();
    }
    update();
}

QString ProductItem::showEditor()
{
    if (m_editorLocked)
        return m_name;
    // The dialog is kept between calls and connected once; connecting again would run each slot
    // twice and turn the picture by two quarters.
    if (!m_editor) {
        m_editor = new PropertyDlg(qobject_cast<QWidget *>(parent()));
        connect(m_editor, &PropertyDlg::horiChange, this, qOverload<int>(&ProductItem::horiChange));
        connect(m_editor, &PropertyDlg::vertiChange, this, qOverload<int>(&ProductItem::vertiChange));
        connect(m_editor, &PropertyDlg::typeChange, this, &ProductItem::typeChange);
        connect(m_editor, &PropertyDlg::rotate, this, &ProductItem::doRotate);
    }
    m_editor->setName(m_name);
    m_editor->setType(m_pictureType);
    m_editor->setHorizontal(m_mirrorH);
    m_editor->setVertical(m_mirrorV);
    m_editor->setAngle(m_rotation);
    const QString before = m_name;
    // The connected slots apply mirroring, type and rotation while the dialog is open, so
    // cancelling does not undo them. The name alone waits for acceptance, and the signal carries
    // the old one because m_name is already new.
    if (m_editor->exec() == QDialog::Accepted) {
        m_name = m_editor->name();
        emit sChangeName(before);
    }
    return m_name;
}

#include "rect.h"

#include "plaintext.h"

#include <QCursor>
#include <QPainter>

namespace {

QRectF handleSquare(const QPointF &corner)
{
    return QRectF(corner - QPointF(5, 5), QSizeF(10, 10));
}

// QRectF::contains leaves out the right and bottom edges of nothing, but
// says no for a point on the edge of an empty rectangle: test by hand.
bool rectHolds(const QRectF &r, const QPointF &p)
{
    return p.x() >= r.left() && p.x() <= r.right() && p.y() >= r.top() && p.y() <= r.bottom();
}

} // namespace

Rect::Rect()
    : m_start(0, 0)
    , m_end(4, 4)
{
    init();
    setCursor(Qt::PointingHandCursor);
}

Rect::Rect(const QPointF &start, const QPointF &end)
    : m_start(start)
    , m_end(end)
{
    init();
}

Rect::~Rect() = default;

void Rect::init()
{
    setFlags(ItemIsMovable | ItemIsSelectable | ItemIsFocusable);
    setAcceptedMouseButtons(Qt::AllButtons);
    setAcceptHoverEvents(true);
}

QRectF Rect::span() const
{
    return QRectF(m_start, m_end).normalized();
}

QRectF Rect::boundingRect() const
{
    // normalised, and wide enough for the corner points, so a rectangle
    // dragged up or left repaints and is found like any other
    const qreal margin = 3 * m_penScale + 1;
    return span().adjusted(-margin, -margin, margin, margin);
}

void Rect::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    const QRectF shape(m_start, QSizeF(m_end.x() - m_start.x(), m_end.y() - m_start.y()));
    if (!m_outlined) {
        QPen pen(Qt::cyan);
        pen.setWidthF(m_penScale);
        painter->setPen(pen);
        painter->setBrush(QBrush(Qt::cyan, Qt::SolidPattern));
        painter->drawRect(shape);
        return;
    }

    QPen pen(Qt::red);
    pen.setStyle(isSelected() ? Qt::SolidLine : Qt::DashDotDotLine);
    pen.setWidthF(m_penScale);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(shape);

    pen.setStyle(Qt::SolidLine);
    pen.setWidthF(5 * m_penScale);
    const QPointF corners[4] = {m_start, QPoint(int(m_end.x()), int(m_start.y())), m_end,
                                QPoint(int(m_start.x()), int(m_end.y()))};
    for (int i = 0; i < 4; ++i) {
        pen.setColor(m_activeCorner == i + 1 ? Qt::blue : Qt::cyan);
        painter->setPen(pen);
        painter->drawPoint(corners[i]);
    }
}

void Rect::setStartPoint(const QPointF &point)
{
    // the bounds follow the point at once (the scene's index needs them);
    // the drawn rectangle waits for setEndPoint
    prepareGeometryChange();
    m_start = point;
}

void Rect::setEndPoint(const QPointF &point)
{
    prepareGeometryChange();
    m_end = point;
    setRect(QRectF(m_start, m_end));
}

void Rect::setName(const QString &name)
{
    m_name = name;
    setToolTip(PlainText::toolTip(name));
}

void Rect::setScaleFactor(float zoom)
{
    prepareGeometryChange();
    m_penScale = 1.0f / zoom;
    update();
}

int Rect::cornerAt(const QPointF &point)
{
    const QPointF corners[4] = {m_start, QPointF(m_end.x(), m_start.y()), m_end,
                                QPointF(m_start.x(), m_end.y())};
    m_activeCorner = 0;
    for (int i = 0; i < 4; ++i) {
        if (rectHolds(handleSquare(corners[i]), point)) {
            m_activeCorner = i + 1;
            break;
        }
    }
    return m_activeCorner;
}

bool Rect::containsPoint(const QPointF &point)
{
    m_activeCorner = 0;
    m_pressed = rectHolds(span(), point);
    return m_pressed;
}

void Rect::mouseMoveEvent(QGraphicsSceneMouseEvent *)
{
}

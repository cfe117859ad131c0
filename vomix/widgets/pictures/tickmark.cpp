/*
 * Paints a filled round with a white ring and a tick, scaled to the given box and leaving the
 * painter's state as it was.
 */
#include "tickmark.h"

#include <QPainter>
#include <QPainterPath>

namespace TickMark {

void draw(QPainter *painter, const QRect &box, const QColor &fill)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // The 2 pixel pen straddles the outline, so insetting by 1 keeps the ring inside the box.
    const QRectF round = QRectF(box).adjusted(1, 1, -1, -1);
    painter->setPen(QPen(Qt::white, 2));
    painter->setBrush(fill);
    painter->drawEllipse(round);
    QPainterPath tick;
    tick.moveTo(round.left() + round.width() * 0.27, round.top() + round.height() * 0.52);
    tick.lineTo(round.left() + round.width() * 0.44, round.top() + round.height() * 0.69);
    tick.lineTo(round.left() + round.width() * 0.74, round.top() + round.height() * 0.34);
    painter->setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(tick);
    painter->restore();
}

} // namespace TickMark

#ifndef TICKMARK_H
#define TICKMARK_H

class QColor;
class QPainter;
class QRect;

// The tick on a chosen picture in a list: a round of `fill` with a white ring,
// which keeps it apart from a picture of the same colour, and a white tick.
namespace TickMark {

void draw(QPainter *painter, const QRect &box, const QColor &fill);

} // namespace TickMark

#endif // TICKMARK_H

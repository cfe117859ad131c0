#include "vxtvshow.h"

#include <QPainter>

void VXTVShow::drawChosenFrame(QPainter *painter, const QRect &cell)
{
    painter->save();
    // the program's orange stands out on the strip's slate and on pictures
    QPen pen(QColor(254, 69, 0), 3);
    pen.setJoinStyle(Qt::MiterJoin);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(QRectF(cell).adjusted(1.5, 1.5, -1.5, -1.5));
    painter->restore();
}

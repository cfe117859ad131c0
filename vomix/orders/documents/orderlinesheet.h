#ifndef ORDERLINESHEET_H
#define ORDERLINESHEET_H

#include <QPixmap>
#include <QSize>
#include <QStringList>

class OrderData;

// What the order documents show of one order line besides its texts: the
// attribute labels of its order format and the line's picture on a white
// canvas.
class OrderLineSheet
{
public:
    // The "label" of every order_format row of the line's format, in row order.
    static QStringList attributeLabels(const QString &scriptId);
    // Sets the line's attribute values from its attribute list.
    static void refreshAttributes(OrderData *line);
    // `picture` scaled to `toWidth` wide when wider than `widthOver`, then
    // to `toHeight` high when higher than `heightOver`, drawn centred and
    // unscaled on a white canvas of `size` (what falls outside is cut).
    static QPixmap canvas(QPixmap picture, const QSize &size, int widthOver, int toWidth, int heightOver,
                          int toHeight);
};

#endif // ORDERLINESHEET_H

#ifndef ORDERAREA_H
#define ORDERAREA_H

#include <QString>
#include <QtGlobal>

// The area of an order line in square metres, from its sizes in
// millimetres: height × width + height × overlap width × overlap count.
// Kept exact, so that a price per square metre is rounded once from it
// rather than from a double or from the two places the forms show.
namespace OrderArea {

// Places of a square metre kept: sizes keep thousandths of a millimetre.
constexpr int Places = 9;

// The area in units of 10^-Places m²; a size that is no number counts as 0.
qint64 exact(const QString &height, const QString &width, const QString &overlapWidth,
             const QString &overlapCount);

// The area as the forms show it: "2.00", rounded half away from zero.
QString shown(qint64 area);

// units × the area, in the same units, rounded half away from zero once.
qint64 times(qint64 units, qint64 area);

} // namespace OrderArea

#endif // ORDERAREA_H

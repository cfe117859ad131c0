#ifndef BENCHPICTURES_H
#define BENCHPICTURES_H

#include <QImage>
#include <QSize>

namespace BenchTools {

// A material picture with some texture (diagonal stripes on a colour that
// `seed` picks), so scaling, warping and encoding do real work.
QImage texturedPicture(const QSize &size, int seed);

} // namespace BenchTools

#endif // BENCHPICTURES_H

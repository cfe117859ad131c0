#ifndef TESTPICTURES_H
#define TESTPICTURES_H

#include <QByteArray>
#include <QColor>

namespace VomixTest {

// A plain picture of the given size and colour, encoded as a served or
// stored file would be ("PNG", "JPG", ...).
QByteArray encodedPicture(int width, int height, const QColor &fill, const char *format = "PNG");

} // namespace VomixTest

#endif // TESTPICTURES_H

#ifndef TESTPICTURES_H
#define TESTPICTURES_H

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QStringList>

class QIcon;
class QStandardItemModel;

namespace VomixTest {

// A plain picture of the given size and colour, encoded as a served or
// stored file would be ("PNG", "JPG", ...).
QByteArray encodedPicture(int width, int height, const QColor &fill, const char *format = "PNG");

// An item's icon as a 64 x 64 picture, and the colour at the centre of its
// 130 x 130 form (the placeholder and a fetched thumbnail differ there).
QImage iconImage(const QIcon &icon);
QColor centreOf(const QIcon &icon);

// The texts of a list model's rows, top to bottom.
QStringList itemTexts(const QStandardItemModel &model);

} // namespace VomixTest

#endif // TESTPICTURES_H

#ifndef WINDOWSIZES_H
#define WINDOWSIZES_H

#include <QSize>
#include <QTest>

namespace VomixTest {

// The rows of a `_data` table for the three window sizes the program is
// walked at: the room an order page gets in each, under the main window's
// caption and menu, in a "pageSize" column.
inline void addPageSizeRows()
{
    QTest::addColumn<QSize>("pageSize");
    QTest::newRow("1280x720") << QSize(1160, 600);
    QTest::newRow("1600x900") << QSize(1480, 780);
    QTest::newRow("1920x1080") << QSize(1800, 960);
}

} // namespace VomixTest

#endif // WINDOWSIZES_H

/*
 * Paints one cell with OptionWidgetInTableViewDelegate into an image and measures the picture
 * found there, to check that it fills the cell in one direction without being distorted.
 */
#include "optionwidgetintableviewdelegate.h"
#include "testenvironment.h"
#include "testmain.h"
#include "testpictures.h"

#include <QFile>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyleOptionViewItem>

// The option table's picture cell: the option's picture keeps its shape.
class TestOptionWidgetInTableViewDelegate : public QObject
{
    Q_OBJECT

private slots:
    void pictureKeepsItsShape_data();
    void pictureKeepsItsShape();
};

void TestOptionWidgetInTableViewDelegate::pictureKeepsItsShape_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::newRow("portrait") << QSize(40, 120);
    QTest::newRow("wide") << QSize(300, 60);
}

void TestOptionWidgetInTableViewDelegate::pictureKeepsItsShape()
{
    QFETCH(QSize, picture);
    const QString path = VomixTest::TestEnvironment::dataDir() + "/option.png";
    // Both data rows write to the same path, so Truncate is needed to drop what the row before
    // left behind.
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(VomixTest::encodedPicture(picture.width(), picture.height(), Qt::magenta));
    file.close();

    QStandardItemModel model(1, 2);
    // The delegate reads the picture's path from this role of the cell in column 1.
    model.setData(model.index(0, 1), path, Qt::UserRole + 2);
    OptionWidgetInTableViewDelegate delegate;
    QImage cell(200, 99, QImage::Format_ARGB32);
    cell.fill(Qt::white);
    {
        // The inner block ends the painter before the image is read.
        QPainter painter(&cell);
        QStyleOptionViewItem option;
        option.rect = cell.rect();
        delegate.paint(&painter, option, model.index(0, 1));
    }
    QRect drawn;
    for (int y = 0; y < cell.height(); ++y)
        for (int x = 0; x < cell.width(); ++x)
            if (cell.pixelColor(x, y) == QColor(Qt::magenta))
                drawn |= QRect(x, y, 1, 1);
    QVERIFY(!drawn.isEmpty());
    // For 40 by 120 the shape is 0.33 and the height of 99 is the limit, giving about 33 by 99.
    // For 300 by 60 it is 5 and the width is the limit, giving 200 by 40. The 5 percent allow for
    // rounding to whole pixels.
    const double own = double(picture.width()) / picture.height();
    QVERIFY2(qAbs(double(drawn.width()) / drawn.height() / own - 1.0) < 0.05,
             qPrintable(QString("drawn %1x%2").arg(drawn.width()).arg(drawn.height())));
    QVERIFY(drawn.width() == cell.width() || drawn.height() == cell.height());
}

VOMIX_TEST_MAIN(TestOptionWidgetInTableViewDelegate)
#include "tst_optionwidgetintableviewdelegate.moc"

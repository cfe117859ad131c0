#include "testmain.h"

#include "picturebox.h"

#include <QPainter>
#include <QPixmap>

namespace {

// A portrait twice as tall as wide whose top quarter is red, the rest blue.
QImage portrait()
{
    QImage picture(100, 200, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    QPainter(&picture).fillRect(0, 0, 100, 50, Qt::red);
    return picture;
}

} // namespace

// Pictures from data keep their own shape in the boxes of lists and cards.
class TestPictureBox : public QObject
{
    Q_OBJECT

private slots:
    void fittedAndFilledKeepTheShape_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QRect>("box");
        QTest::newRow("portrait in a wide box") << QSize(100, 200) << QRect(10, 10, 300, 200);
        QTest::newRow("wide in a tall box") << QSize(400, 100) << QRect(0, 0, 100, 300);
        QTest::newRow("same shape") << QSize(60, 40) << QRect(5, 5, 120, 80);
    }

    void fittedAndFilledKeepTheShape()
    {
        QFETCH(QSize, picture);
        QFETCH(QRect, box);
        const double shape = double(picture.width()) / picture.height();
        const QRect fitted = PictureBox::fitted(picture, box);
        QVERIFY(box.contains(fitted));
        QVERIFY(fitted.width() == box.width() || fitted.height() == box.height());
        QVERIFY(qAbs(double(fitted.width()) / fitted.height() - shape) < 0.05);
        QCOMPARE(fitted.center(), box.center());
        const QRect filled = PictureBox::filled(picture, box);
        QVERIFY(filled.contains(box));
        QVERIFY(qAbs(double(filled.width()) / filled.height() - shape) < 0.05);
        QVERIFY(PictureBox::fitted(QSize(), box).isEmpty());
    }

    void drawnPortraitIsNotStretched()
    {
        QImage canvas(320, 220, QImage::Format_RGB32);
        canvas.fill(Qt::white);
        QPainter painter(&canvas);
        PictureBox::drawFitted(&painter, QRect(10, 10, 300, 200), portrait());
        painter.end();
        // the whole picture, 100 wide at 200 high, in the box's middle: white
        // beside it, red only in its top quarter
        QCOMPARE(canvas.pixelColor(30, 110), QColor(Qt::white));
        QCOMPARE(canvas.pixelColor(160, 30), QColor(Qt::red));
        QCOMPARE(canvas.pixelColor(160, 150), QColor(Qt::blue));
    }

    void filledCoverShowsThePicturesMiddle()
    {
        const QPixmap cover = PictureBox::filledPixmap(QPixmap::fromImage(portrait()), QSize(300, 235));
        QCOMPARE(cover.size(), QSize(300, 235));
        const QImage shown = cover.toImage();
        // scaled to 300 x 600 and its middle kept: no red at the top, no
        // squeezing of the picture into the box
        QCOMPARE(shown.pixelColor(150, 2), QColor(Qt::blue));
        QCOMPARE(shown.pixelColor(2, 232), QColor(Qt::blue));
        QVERIFY(PictureBox::filledPixmap(QPixmap(), QSize(300, 235)).isNull());
    }
};

VOMIX_TEST_MAIN(TestPictureBox)
#include "tst_picturebox.moc"

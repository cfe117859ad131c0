/*
 * Tests ImageTextButton with a real picture file, a solid blue 40 x 40 square written once to a
 * temporary directory and then loaded by path. The first pair of tests compares the size hint with
 * font metrics, the second renders the button and looks for blue, orange and near-white pixels,
 * and the last counts pressed signals. Paired _data slots supply the rows, and each checking slot
 * builds a fresh button.
 */
#include "testmain.h"

#include "imagetextbutton.h"
#include "testpictures.h"

#include <QFile>
#include <QFontMetrics>
#include <QSignalSpy>
#include <QTemporaryDir>

// The picture button with its caption: size hint, where the picture goes
// when the caption is the wider, the orange halo under the light caption,
// and the press that acts at once.
class TestImageTextButton : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void sizeHintCountsPictureCaptionAndSpace_data();
    void sizeHintCountsPictureCaptionAndSpace();
    void paintsPictureAndHaloedCaption_data();
    void paintsPictureAndHaloedCaption();
    void actsOnEveryPress_data();
    void actsOnEveryPress();

private:
    // Owns the directory that m_picture points into and removes it when the test object is
    // destroyed, so the path stays usable through all the tests.
    QTemporaryDir m_dir;
    QString m_picture;
};

// Runs once before the other slots. The local QFile closes as the function returns, which flushes
// the picture to disk before a button loads it.
void TestImageTextButton::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_picture = m_dir.filePath("icon.png");
    QFile file(m_picture);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(VomixTest::encodedPicture(40, 40, Qt::blue));
}

void TestImageTextButton::sizeHintCountsPictureCaptionAndSpace_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("space");

    QTest::newRow("narrow caption") << "A" << 0;
    QTest::newRow("wide caption") << "设置为画册封面" << 0;
    QTest::newRow("with space") << "A" << 6;
    QTest::newRow("negative space counts nothing") << "A" << -6;
}

void TestImageTextButton::sizeHintCountsPictureCaptionAndSpace()
{
    QFETCH(QString, text);
    QFETCH(int, space);

    ImageTextButton button;
    QFont font;
    font.setPixelSize(14);
    button.setTextFont(font);
    button.setImageFileName(m_picture);
    button.setText(text);
    button.setSpace(space);
    const QFontMetrics metrics(font);
    // Width is the larger of picture and caption, height is their sum plus the space. With a text
    // height of 17, a space of 6 gives 40 + 17 + 6 = 63, while -6 is clamped to 0 and gives 57.
    QCOMPARE(button.sizeHint(), QSize(qMax(40, metrics.horizontalAdvance(text)),
                                      40 + metrics.height() + qMax(0, space)));
    QCOMPARE(button.text(), text);
}

void TestImageTextButton::paintsPictureAndHaloedCaption_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("wide");

    QTest::newRow("caption wider than the picture") << "设置为画册封面" << true;
    QTest::newRow("caption narrower") << "二" << false;
}

void TestImageTextButton::paintsPictureAndHaloedCaption()
{
    QFETCH(QString, text);
    QFETCH(bool, wide);

    ImageTextButton button;
    QFont font;
    font.setPixelSize(16);
    button.setTextFont(font);
    button.setTextPen(QPen(Qt::white));
    button.setImageFileName(m_picture);
    button.setText(text);
    const QSize hint = button.sizeHint();
    // Confirms that the row's text really falls on the intended side of the picture's 40 pixels
    // with the font in use.
    QCOMPARE(hint.width() > 40, wide);
    // wider than its hint: the places follow the hint, not the widget
    button.resize(hint.width() + 60, hint.height());
    // A filled black ground makes the untouched pixels known; black passes neither the orange nor
    // the light test below.
    button.setAutoFillBackground(true);
    QPalette palette = button.palette();
    palette.setColor(QPalette::Window, Qt::black);
    button.setPalette(palette);
    const QImage image = button.grab().toImage();

    // For a hint 112 wide the picture starts at (112 - 40) / 2 = 36 and covers columns 36 to 75;
    // under a narrower caption it starts at 0.
    const int pictureLeft = wide ? (hint.width() - 40) / 2 : 0;
    auto blue = [&image](int x, int y) { return image.pixelColor(x, y) == QColor(Qt::blue); };
    QVERIFY(blue(pictureLeft, 0));
    QVERIFY(blue(pictureLeft + 39, 39));
    QVERIFY(!blue(pictureLeft + 40, 20));
    if (pictureLeft > 0)
        QVERIFY(!blue(pictureLeft - 1, 20));

    int orange = 0, light = 0;
    // Starts at row 40, just below the picture, so only the caption's area is counted.
    for (int y = 40; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The green range tells orange from the white core, whose green is above 230; blended
            // edge pixels may match neither test.
            if (c.red() > 200 && c.green() > 40 && c.green() < 130 && c.blue() < 60)
                ++orange;
            if (c.red() > 230 && c.green() > 230 && c.blue() > 230)
                ++light;
        }
    }
    QVERIFY2(orange > 5, qPrintable(QString::number(orange)));
    QVERIFY2(light > 5, qPrintable(QString::number(light)));
    // the light weight stays with the button's font
    QCOMPARE(button.textFont().weight(), int(QFont::Light));
}

void TestImageTextButton::actsOnEveryPress_data()
{
    QTest::addColumn<int>("buttonValue");

    QTest::newRow("left") << int(Qt::LeftButton);
    QTest::newRow("right") << int(Qt::RightButton);
}

void TestImageTextButton::actsOnEveryPress()
{
    QFETCH(int, buttonValue);
    const auto button = Qt::MouseButton(buttonValue);

    ImageTextButton widget;
    widget.resize(60, 60);
    QSignalSpy pressed(&widget, &ImageTextButton::pressed);
    QTest::mousePress(&widget, button, Qt::NoModifier, QPoint(10, 10));
    QCOMPARE(pressed.count(), 1);
    QTest::mouseRelease(&widget, button, Qt::NoModifier, QPoint(10, 10));
    // Still 1 after the release: the signal belongs to the press alone and must not be sent twice
    // per click.
    QCOMPARE(pressed.count(), 1);
}

VOMIX_TEST_MAIN(TestImageTextButton)
#include "tst_imagetextbutton.moc"

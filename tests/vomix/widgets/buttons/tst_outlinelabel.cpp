/*
 * Renders an OutlineLabel into an image and judges it by its pixels. The tests share paint(),
 * which gives a fixed-size picture, and count(), which applies a colour test to every pixel. Red
 * and white counts show rim and core, and whole images are compared where nothing may change.
 */
#include "outlinelabel.h"
#include "testmain.h"

// The outlined caption: red rim, white core, nothing for an empty text.
class TestOutlineLabel : public QObject
{
    Q_OBJECT

private slots:
    void paintsRimAndCore();
    void emptyTextPaintsNothing();
    void labelFontIgnored();

private:
    static QImage paint(OutlineLabel &label);
    static int count(const QImage &image, bool (*test)(QRgb));
};

static bool isRed(QRgb c) { return qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60 && qAlpha(c) > 200; }
static bool isWhite(QRgb c) { return qRed(c) > 230 && qGreen(c) > 230 && qBlue(c) > 230 && qAlpha(c) > 200; }

QImage TestOutlineLabel::paint(OutlineLabel &label)
{
    label.resize(200, 80);
    QImage image(label.size(), QImage::Format_ARGB32);
    image.fill(Qt::black);
    // Empty render flags leave out the widget's background and children, so only the label's own
    // painting lands on the black fill.
    label.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return image;
}

int TestOutlineLabel::count(const QImage &image, bool (*test)(QRgb))
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += test(image.pixel(x, y)) ? 1 : 0;
    return n;
}

void TestOutlineLabel::paintsRimAndCore()
{
    QFont big = QApplication::font();
    big.setPointSize(28);
    // Set on the application because a font set on the label has no effect, as labelFontIgnored()
    // checks. It stays in force after this test.
    QApplication::setFont(big);
    OutlineLabel label("导出");
    const QImage image = paint(label);
    QVERIFY(count(image, isRed) > 20);
    QVERIFY(count(image, isWhite) > 5);
    // centred: the ink is balanced around the middle of the label
    int left = 0, right = 0, top = 0, bottom = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (isRed(image.pixel(x, y))) {
                (x < 100 ? left : right)++;
                (y < 40 ? top : bottom)++;
            }
    // Allows a difference below half the average of both sides: 110 against 90 differs by 20,
    // under the limit of 50.
    QVERIFY(qAbs(left - right) < (left + right) / 4);
    QVERIFY(qAbs(top - bottom) < (top + bottom) / 4);
}

void TestOutlineLabel::emptyTextPaintsNothing()
{
    OutlineLabel label{QString()};
    const QImage image = paint(label);
    // Neither count can be negative, so a sum of 0 means both are 0.
    QCOMPARE(count(image, isRed) + count(image, isWhite), 0);
}

void TestOutlineLabel::labelFontIgnored()
{
    OutlineLabel label("导出");
    const QImage before = paint(label);
    QFont huge = label.font();
    huge.setPointSize(60);
    label.setFont(huge);
    QCOMPARE(paint(label), before);
}

VOMIX_TEST_MAIN(TestOutlineLabel)
#include "tst_outlinelabel.moc"

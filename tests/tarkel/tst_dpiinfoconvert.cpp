/*
 * Checks the length conversions of DPIInfoConvert and the box that its fontSize() returns for a
 * text. The conversions run from a table of exact numbers. The boxes are compared with one another
 * instead, since their real sizes depend on the fonts installed, so each case measures two or more
 * texts and checks how they relate.
 */
#include "dpiinfoconvert.h"
#include "testmain.h"

#include <QFont>

using Tarkel::DPIInfoConvert;

namespace {

// Builds the map that fontSize() takes, in which the font travels as the string from
// QFont::toString().
QVariantMap textBox(const QFont &font, const QString &text)
{
    return {{"font", font.toString()}, {"text", text}};
}

// Sized in pixels and not in points, so that the screen's resolution has no part in the reference
// boxes.
QFont pixelFont(int pixels)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixels);
    return font;
}

} // namespace

// Lengths at a resolution, and the box a text needs.
class TestDPIInfoConvert : public QObject
{
    Q_OBJECT

private slots:
    void conversions_data();
    void conversions();
    void sizeRatioFollowsTheScreen();
    void emptyLastLineCountsAsALine();
    void widestLineGivesTheWidth();
    void scaleDividesThePixelSize();
    void pointFontTakesTheResolution();
};

void TestDPIInfoConvert::conversions_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("dpi");
    QTest::addColumn<float>("input");
    QTest::addColumn<float>("output");
    // 25.4 mm are one inch, hence 300 pixels at 300 dpi; 50.8 mm are two, hence 192 pixels at 96
    // dpi.
    QTest::newRow("mm to pixel") << "mmToPixel" << 300 << 25.4f << 300.0f;
    QTest::newRow("pixel to mm") << "pixelToMM" << 300 << 300.0f << 25.4f;
    QTest::newRow("mm to pixel at 96") << "mmToPixel" << 96 << 50.8f << 192.0f;
    // Converting from pixels, a resolution of zero or below counts as 96: 96 pixels are then one
    // inch, which is 25.4 mm or 72 points.
    QTest::newRow("pixel to mm at dpi 0") << "pixelToMM" << 0 << 96.0f << 25.4f;
    QTest::newRow("pixel to mm at dpi -5") << "pixelToMM" << -5 << 96.0f << 25.4f;
    QTest::newRow("pixel to point at dpi 0") << "pixelToPoint" << 0 << 96.0f << 72.0f;
    QTest::newRow("pixel to point at 300") << "pixelToPoint" << 300 << 300.0f << 72.0f;
    QTest::newRow("point to pixel at 96") << "pointToPixel" << 96 << 72.0f << 96.0f;
    // In this direction the resolution is a factor and not a divisor, and zero is taken as it is:
    // the result is 0.
    QTest::newRow("point to pixel at 0") << "pointToPixel" << 0 << 72.0f << 0.0f;
}

void TestDPIInfoConvert::conversions()
{
    QFETCH(QString, operation);
    QFETCH(int, dpi);
    QFETCH(float, input);
    QFETCH(float, output);
    // Stays at -1 if no branch matches, so a misspelt operation in the table fails the comparison.
    float result = -1;
    if (operation == "mmToPixel")
        result = DPIInfoConvert::mmToPixel(dpi, input);
    else if (operation == "pixelToMM")
        result = DPIInfoConvert::pixelToMM(dpi, input);
    else if (operation == "pixelToPoint")
        result = DPIInfoConvert::pixelToPoint(dpi, input);
    else if (operation == "pointToPixel")
        result = DPIInfoConvert::pointToPixel(dpi, input);
    QVERIFY(qIsFinite(result));
    QCOMPARE(result, output);
}

void TestDPIInfoConvert::sizeRatioFollowsTheScreen()
{
    // The inverse of the device pixel ratio: a ratio of 2 gives 0.5.
    QCOMPARE(DPIInfoConvert::sizeRatio(), float(1.0 / qApp->devicePixelRatio()));
}

void TestDPIInfoConvert::emptyLastLineCountsAsALine()
{
    const QFont font = pixelFont(20);
    const QSizeF one = DPIInfoConvert::fontSize(textBox(font, "Wide"), 0, 96);
    const QSizeF two = DPIInfoConvert::fontSize(textBox(font, "Wide\n"), 0, 96);
    QVERIFY(one.height() > 0);
    // The line break opens a second, empty line. Heights add up exactly, with no extra space
    // between lines, and the empty line does not change the width.
    QCOMPARE(two.height(), 2 * one.height());
    QCOMPARE(two.width(), one.width());

    // an empty text is one empty line: only the average character's width
    const QSizeF empty = DPIInfoConvert::fontSize(textBox(font, QString()), 0, 96);
    QCOMPARE(empty.height(), one.height());
    QVERIFY(empty.width() > 0);
    QVERIFY(empty.width() < one.width());
}

void TestDPIInfoConvert::widestLineGivesTheWidth()
{
    const QFont font = pixelFont(20);
    const QSizeF wide = DPIInfoConvert::fontSize(textBox(font, "MMMMMMMM"), 0, 96);
    // The widest line stands in the middle, so measuring just the first or the last line would
    // fail.
    const QSizeF lines = DPIInfoConvert::fontSize(textBox(font, "i\nMMMMMMMM\nii"), 0, 96);
    QCOMPARE(lines.width(), wide.width());
    QCOMPARE(lines.height(), 3 * wide.height());
}

void TestDPIInfoConvert::scaleDividesThePixelSize()
{
    // a 40-pixel font at scale 2 measures as a 20-pixel font unscaled
    const QSizeF scaled = DPIInfoConvert::fontSize(textBox(pixelFont(40), "Text\nMore"), 2, 96);
    const QSizeF plain = DPIInfoConvert::fontSize(textBox(pixelFont(20), "Text\nMore"), 0, 96);
    const QSizeF large = DPIInfoConvert::fontSize(textBox(pixelFont(40), "Text\nMore"), 0, 96);
    QCOMPARE(scaled, plain);
    // Guards the comparison above, which would also hold if the font's size were ignored
    // altogether.
    QVERIFY(large.width() > plain.width());
}

void TestDPIInfoConvert::pointFontTakesTheResolution()
{
    // 15 points at 96 dpi are 20 pixels; the resolution counts once a scale is given
    QFont points(QStringLiteral("DejaVu Sans"));
    points.setPointSize(15);
    const QSizeF at96 = DPIInfoConvert::fontSize(textBox(points, "Text"), 1, 96);
    const QSizeF pixels20 = DPIInfoConvert::fontSize(textBox(pixelFont(20), "Text"), 0, 96);
    QCOMPARE(at96, pixels20);
    // Twice the resolution gives twice the pixels: 15 * 192 / 72 = 40.
    const QSizeF at192 = DPIInfoConvert::fontSize(textBox(points, "Text"), 1, 192);
    const QSizeF pixels40 = DPIInfoConvert::fontSize(textBox(pixelFont(40), "Text"), 0, 96);
    QCOMPARE(at192, pixels40);
}

VOMIX_TEST_MAIN(TestDPIInfoConvert)
#include "tst_dpiinfoconvert.moc"

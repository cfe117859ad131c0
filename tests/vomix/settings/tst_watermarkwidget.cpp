/*
 * Drives WaterMarkWidget through its own child controls, then checks the map from settingsMap(),
 * the map saveSettings() leaves in the store and the pixels of the grabbed preview. A test fills
 * the store first, or leaves the key removed by init(), then builds a page and calls
 * loadSettings() before it reads anything back. Where visibility, clicks or pixels matter, the
 * page is also shown and its window awaited. redInk() reduces a grab to a few numbers, so opacity,
 * slope and position are compared by arithmetic and not against a reference picture. The settings
 * store is the state shared between the tests.
 */
#include "testmain.h"

#include "button.h"
#include "colordlg.h"
#include "watermarkwidget.h"
#include "vsetting.h"

#include <QColorDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QtMath>

using Fendal::VSetting;

// The watermark page: the stored map it reads and writes (the same map the
// data load writes and the product views read) and its rotated preview.
class TestWaterMarkWidget : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this before each test function and again before each data row, so no row sees
    // what an earlier one stored.
    void init();
    void emptyStoreGivesDefaults();
    void typeChoosesTheMode_data();
    void typeChoosesTheMode();
    void brandNameFollowsTheAccount_data();
    void brandNameFollowsTheAccount();
    void previewDrawsRotatedTextAtPosition_data();
    void previewDrawsRotatedTextAtPosition();
    void fullyTransparentPreviewDrawsNothing();
    void positionButtonsMoveThePreview();
    void mapSendsWhatWasTyped();
    void saveKeepsForeignKeysAndTypes();
    void chosenColourIsSentAndPainted();

private:
    // What redInk() measured. With no matching pixel the initial values stand, so count has to be
    // checked before the other fields mean anything.
    struct Ink
    {
        int count = 0;
        QPointF centre;     // in the rotated (text) coordinates
        // Starts at the top of the channel range, so the first counted pixel replaces it. The
        // minimum comes from fully covered pixels, because antialiased edges mix in the light
        // ground and keep more green.
        int leastGreen = 255;
        qreal slope = 0;    // of the text in the picture
    };
    static Ink redInk(const QImage &image, int threshold);
    static void store(const QVariantMap &map);
    // on the indicator: the buttons are wider than their texts
    static void clickRadio(QRadioButton *button)
    {
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    }
};

void TestWaterMarkWidget::init()
{
    VSetting settings;
    settings.remove("watermark");
    settings.setValue("user_type", "0");
    // User type "0" takes its brand name from here, so brand mode previews this text unless a test
    // changes the account.
    settings.setValue("default_brand", "北岸");
    settings.setValue("brand", "");
}

void TestWaterMarkWidget::store(const QVariantMap &map)
{
    VSetting().setValue("watermark", map);
}

// The reddish pixels of the preview strip.
TestWaterMarkWidget::Ink TestWaterMarkWidget::redInk(const QImage &image, int threshold)
{
    Ink ink;
    // The inverse of the preview's turn. It maps a point of the picture back to the upright
    // coordinates in which the text anchors are given.
    const QTransform back = QTransform().rotate(-WaterMarkWidget::kRotation);
    // Running sums for the least-squares line. They are qreal because the sums of products over a
    // whole strip can outgrow an int.
    qreal sx = 0, sy = 0, sxx = 0, sxy = 0;
    qreal rx = 0, ry = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < 300; ++x) {
            const QColor c = image.pixelColor(x, y);
            // A grey has equal channels, so its differences are 0 and it is skipped at any
            // positive threshold. A lower threshold catches fainter tints: 255,240,240 differs by
            // 15, which counts at 8 but not at 40.
            if (c.red() - c.green() < threshold || c.red() - c.blue() < threshold)
                continue;
            ++ink.count;
            ink.leastGreen = qMin(ink.leastGreen, c.green());
            rx += x;
            ry += y;
            sx += x;
            sy += y;
            sxx += qreal(x) * x;
            sxy += qreal(x) * y;
        }
    }
    // Leaves before the divisions by the pixel count.
    if (ink.count == 0)
        return ink;
    const qreal n = ink.count;
    // The mean of the pixels is taken in the picture and turned back once. A rotation is linear,
    // so this equals the mean of the turned pixels.
    ink.centre = back.map(QPointF(rx / n, ry / n));
    // Slope of the fitted line y over x. Picture y grows downwards, so text that climbs to the
    // right gives a negative value.
    ink.slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);
    return ink;
}

void TestWaterMarkWidget::emptyStoreGivesDefaults()
{
    WaterMarkWidget page;
    page.loadSettings();
    page.show();
    // isVisible() is true only once the ancestors are shown too, so the check on the content line
    // needs the page on screen.
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QVERIFY(page.findChild<QRadioButton *>("rbOff")->isChecked());
    QVERIFY(page.findChild<QRadioButton *>("rbContent")->isChecked());
    QVERIFY(page.findChild<QLineEdit *>("lnContent")->isVisible());
    QCOMPARE(page.findChild<QLineEdit *>("lnContent")->text(), QString("水印内容"));
    QCOMPARE(page.findChild<QSlider *>("trans_slider")->value(), 0);
    const QVariantMap map = page.settingsMap();
    QCOMPARE(map.value("font_family").toString(), QString("微软雅黑"));
    QCOMPARE(map.value("font_size").toString(), QString("18"));
    QCOMPARE(map.value("font_color").toString(), QString("255,0,0"));
    QCOMPARE(map.value("using").toString(), QString("0"));
    QCOMPARE(map.value("located"), QVariant(0));
    // The stored "transparent" value works as an opacity: 0 gives alpha 0, and larger numbers
    // paint more strongly.
    QCOMPARE(page.previewColor().alpha(), 0);
    QCOMPARE(page.previewText(), QString("水印内容"));
}

void TestWaterMarkWidget::typeChoosesTheMode_data()
{
    QTest::addColumn<QVariant>("type");
    QTest::addColumn<bool>("brand");
    QTest::newRow("0") << QVariant("0") << false;
    QTest::newRow("1") << QVariant("1") << true;
    QTest::newRow("2 reads as 1") << QVariant("2") << true;
    QTest::newRow("blank reads as 0") << QVariant(" ") << false;
    // An invalid QVariant marks the row whose map is to have no "type" key at all, unlike the
    // blank row, where the key is there with a space in it.
    QTest::newRow("missing") << QVariant() << false;
}

void TestWaterMarkWidget::typeChoosesTheMode()
{
    QFETCH(QVariant, type);
    QFETCH(bool, brand);
    // "using" is "1" here, against the default of "0", so the rbOn check at the end proves that
    // the switch is read from the store whatever the type is.
    QVariantMap map{{"content", "自有文字"}, {"using", "1"}};
    if (type.isValid())
        map.insert("type", type);
    store(map);
    WaterMarkWidget page;
    page.loadSettings();
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QCOMPARE(page.findChild<QRadioButton *>("rbBrand")->isChecked(), brand);
    QCOMPARE(page.findChild<QLineEdit *>("lnContent")->isVisible(), !brand);
    QCOMPARE(page.findChild<QLabel *>("lbText")->isVisible(), !brand);
    QCOMPARE(page.previewText(), brand ? QString("北岸") : QString("自有文字"));
    QVERIFY(page.findChild<QRadioButton *>("rbOn")->isChecked());
}

void TestWaterMarkWidget::brandNameFollowsTheAccount_data()
{
    QTest::addColumn<QString>("userType");
    QTest::addColumn<QString>("expected");
    QTest::newRow("dealer: first brand") << "1" << "南山";
    QTest::newRow("factory: default brand") << "0" << "北岸";
}

void TestWaterMarkWidget::brandNameFollowsTheAccount()
{
    QFETCH(QString, userType);
    QFETCH(QString, expected);
    VSetting settings;
    settings.setValue("user_type", userType);
    // Both brand sources are filled in both rows, so the account type alone decides: "1" takes the
    // part before the comma, "0" ignores this list.
    settings.setValue("brand", "南山,东湖");
    store({{"type", "1"}});
    WaterMarkWidget page;
    page.loadSettings();
    QCOMPARE(page.previewText(), expected);
}

void TestWaterMarkWidget::previewDrawsRotatedTextAtPosition_data()
{
    QTest::addColumn<int>("located");
    QTest::addColumn<int>("transparent");
    // The upper left corner of the text box before the turn, in the same upright coordinates as
    // Ink::centre.
    QTest::addColumn<QPoint>("anchor");
    QTest::newRow("top left, opaque") << 0 << 99 << QPoint(0, 80);
    QTest::newRow("centre, half") << 1 << 50 << QPoint(40, 170);
    QTest::newRow("bottom right") << 2 << 99 << QPoint(80, 260);
    QTest::newRow("unknown reads as bottom right") << 5 << 80 << QPoint(80, 260);
}

void TestWaterMarkWidget::previewDrawsRotatedTextAtPosition()
{
    QFETCH(int, located);
    QFETCH(int, transparent);
    QFETCH(QPoint, anchor);
    // Pure red on the grey ground is what redInk() can find. No "font_family" is stored, so the
    // default family applies, and the metrics further down have to use the same one.
    store({{"content", "WWW"}, {"type", "0"}, {"font_size", "26"}, {"font_color", "255,0,0"},
           {"located", located}, {"transparent", transparent}, {"using", "1"}});
    WaterMarkWidget page;
    page.loadSettings();
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    const QImage image = page.grab().toImage();

    // the grey square under the preview
    QCOMPARE(image.pixelColor(5, 25), QColor(225, 225, 225));

    const Ink ink = redInk(image, 40);
    QVERIFY2(ink.count > 50, qPrintable(QString::number(ink.count)));
    // red over the grey: green falls with the opacity transparent * 2.25
    const int alpha = int(transparent * 2.25);
    // The ground has green 225 and the ink has none, so what is left is 225 * (255 - alpha) / 255.
    // For 99, alpha is int(222.75) = 222 and green 29; for 50 they are 112 and 126; for 80 they
    // are 180 and 66.
    const int green = qRound(225.0 * (255 - alpha) / 255);
    QVERIFY2(qAbs(ink.leastGreen - green) <= 4,
             qPrintable(QStringLiteral("least green %1, expected %2").arg(ink.leastGreen).arg(green)));
    // turned by 15 degrees: the line of text climbs to the right
    QVERIFY2(ink.slope < -0.18 && ink.slope > -0.36, qPrintable(QString::number(ink.slope)));
    // and, turned back, it lies in the box at the position's anchor
    QFont font(QStringLiteral("微软雅黑"));
    font.setPointSize(26);
    const QFontMetrics metrics(font);
    // The box is 20 pixels wider than the text. For the centre row it starts at x 40, so its
    // middle lies at 40 + (advance + 20) / 2.
    const QRectF box(anchor, QSizeF(metrics.horizontalAdvance("WWW") + 20, metrics.height()));
    QVERIFY2(box.contains(ink.centre),
             qPrintable(QStringLiteral("centre %1,%2").arg(ink.centre.x()).arg(ink.centre.y())));
    // Sideways the ink has to sit in the middle of the box, within 6 pixels. Its height is only
    // checked by contains(), since capitals do not fill the full line height evenly.
    QVERIFY(qAbs(ink.centre.x() - box.center().x()) < 6);
}

void TestWaterMarkWidget::fullyTransparentPreviewDrawsNothing()
{
    store({{"content", "WWW"}, {"type", "0"}, {"font_size", "26"}, {"font_color", "255,0,0"},
           {"transparent", 0}});
    WaterMarkWidget page;
    page.loadSettings();
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    // The threshold is 8 and not 40, so that even a faint leftover tint would be counted.
    QCOMPARE(redInk(page.grab().toImage(), 8).count, 0);
    // the slider brings it back at once
    page.findChild<QSlider *>("trans_slider")->setValue(99);
    QVERIFY(redInk(page.grab().toImage(), 40).count > 50);
}

void TestWaterMarkWidget::positionButtonsMoveThePreview()
{
    // Without "located" the page starts at the top left, and without "font_color" it paints in the
    // default red that redInk() looks for.
    store({{"content", "WWW"}, {"type", "0"}, {"font_size", "26"}, {"transparent", 99}});
    WaterMarkWidget page;
    page.loadSettings();
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    const qreal top = redInk(page.grab().toImage(), 40).centre.y();
    QTest::mouseClick(page.findChild<QPushButton *>("btn_rightDown"), Qt::LeftButton);
    QCOMPARE(page.located(), 2);
    const qreal bottom = redInk(page.grab().toImage(), 40).centre.y();
    // The anchors of the two positions are 180 apart in y, from 80 to 260, so a limit of 150
    // leaves room for measuring but still tells a real move from none.
    QVERIFY2(bottom - top > 150, qPrintable(QStringLiteral("%1 -> %2").arg(top).arg(bottom)));
    QTest::mouseClick(page.findChild<QPushButton *>("btn_center"), Qt::LeftButton);
    QCOMPARE(page.settingsMap().value("located"), QVariant(1));
    // The border is the only mark of the chosen button, so the new one must gain it and the one
    // chosen before must lose it.
    QVERIFY(page.findChild<QPushButton *>("btn_center")->styleSheet().contains("1px solid gray"));
    QVERIFY(page.findChild<QPushButton *>("btn_rightDown")->styleSheet().contains("border: 0px"));
}

void TestWaterMarkWidget::mapSendsWhatWasTyped()
{
    store({{"content", "旧"}, {"type", "0"}, {"using", "0"}});
    WaterMarkWidget page;
    page.loadSettings();
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    auto *line = page.findChild<QLineEdit *>("lnContent");
    // Typing replaces the selection; without it the new text would be added to the stored one.
    line->selectAll();
    QTest::keyClicks(line, "Acme & Co");
    clickRadio(page.findChild<QRadioButton *>("rbOn"));
    QVariantMap map = page.settingsMap();
    QCOMPARE(map.value("content").toString(), QString("Acme & Co"));
    QCOMPARE(map.value("using").toString(), QString("1"));
    QCOMPARE(map.value("type").toString(), QString("0"));

    // in brand mode the hidden line's text is still sent
    clickRadio(page.findChild<QRadioButton *>("rbBrand"));
    QVERIFY(!line->isVisible());
    map = page.settingsMap();
    QCOMPARE(map.value("type").toString(), QString("1"));
    QCOMPARE(map.value("content").toString(), QString("Acme & Co"));
    QCOMPARE(page.previewText(), QString("北岸"));
}

// The data load stores the server's record, with its own keys; the
// product views read "using", "type", "located" and "transparent" back.
void TestWaterMarkWidget::saveKeepsForeignKeysAndTypes()
{
    store({{"id", 7}, {"font_family", "楷体"}, {"font_size", "20"}, {"font_color", "1,2,3"}, {"type", "1"},
           {"content", "x"}, {"using", "1"}, {"transparent", 30}, {"located", 1}, {"extra", "keep"}});
    WaterMarkWidget page;
    page.loadSettings();
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    clickRadio(page.findChild<QRadioButton *>("rbContent"));
    page.findChild<QLineEdit *>("lnContent")->setText("新水印");
    page.findChild<QSlider *>("trans_slider")->setValue(64);
    QTest::mouseClick(page.findChild<QPushButton *>("btn_rightDown"), Qt::LeftButton);
    page.saveSettings();

    // Read through a new VSetting, so the values come from the store and not from the page.
    const QVariantMap saved = VSetting().value("watermark").toMap();
    QCOMPARE(saved.value("id"), QVariant(7));
    QCOMPARE(saved.value("extra"), QVariant("keep"));
    QCOMPARE(saved.value("font_family"), QVariant("楷体"));
    QCOMPARE(saved.value("content"), QVariant("新水印"));
    QCOMPARE(saved.value("type"), QVariant("0"));
    QCOMPARE(saved.value("using"), QVariant("1"));
    // The page loaded the size and the colour but no control changed them, so they must come back
    // exactly as stored.
    QCOMPARE(saved.value("font_size"), QVariant("20"));
    QCOMPARE(saved.value("font_color"), QVariant("1,2,3"));
    // The type is checked apart from the value, because toInt() would also accept the text "2".
    QCOMPARE(saved.value("located").userType(), int(QMetaType::Int));
    QCOMPARE(saved.value("located").toInt(), 2);
    QCOMPARE(saved.value("transparent").userType(), int(QMetaType::Int));
    QCOMPARE(saved.value("transparent").toInt(), 64);
    QCOMPARE(saved.value("content").userType(), int(QMetaType::QString));
}

void TestWaterMarkWidget::chosenColourIsSentAndPainted()
{
    store({{"content", "WWW"}, {"type", "0"}, {"font_size", "26"}, {"transparent", 99}});
    WaterMarkWidget page;
    page.loadSettings();
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QTest::mouseClick(page.findChild<Button *>("btnColor"), Qt::LeftButton);
    ColorDlg *dialog = page.findChild<ColorDlg *>();
    QVERIFY(dialog);
    // The dialog may need a few turns of the event loop to appear; QTRY_VERIFY keeps processing
    // events while it waits.
    QTRY_VERIFY(dialog->isVisible());
    dialog->colorDialog()->setCurrentColor(QColor(0, 0, 255));
    // The colour set in the dialog is confirmed first, and the map and the preview are read after
    // that.
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    QCOMPARE(page.settingsMap().value("font_color").toString(), QString("0,0,255"));
    const QImage image = page.grab().toImage();
    // No red may remain: the store held no colour, so the preview was in the default red before
    // the choice.
    QCOMPARE(redInk(image, 40).count, 0);
    int blue = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < 300; ++x) {
            const QColor c = image.pixelColor(x, y);
            // The counterpart of the test in redInk(), with blue as the channel that must stand
            // out by more than 40.
            if (c.blue() - c.red() > 40 && c.blue() - c.green() > 40)
                ++blue;
        }
    }
    QVERIFY(blue > 50);
}

VOMIX_TEST_MAIN(TestWaterMarkWidget)
#include "tst_watermarkwidget.moc"

/*
 * Checks a DashLabel from outside, by the sizes of its child labels and by pixels grabbed from it.
 * Each checking slot builds its own label, so no test depends on another's state. The expected
 * preview size comes from the primary screen, so a running GUI application is needed.
 */
#include "dashlabel.h"
#include "testmain.h"

#include <QScreen>

// The start-screen preview: logo scaling, the compact slot and the frames
// drawn only over a background of its own.
class TestDashLabel : public QObject
{
    Q_OBJECT

private slots:
    void sizeFromScreen();
    void logoScaling_data();
    void logoScaling();
    void framesOnlyWithBackground();
    void compactMovesSlot();
    void fullPictureFillsPreview();

private:
    static QImage grab(DashLabel &label);
};

QImage TestDashLabel::grab(DashLabel &label)
{
    // RGB32 has no alpha, so pixels read from it are opaque and can be compared directly with
    // plain colours.
    return label.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

static bool isRed(QRgb c) { return qRed(c) > 200 && qGreen(c) < 50 && qBlue(c) < 50; }

static int redInRow(const QImage &image, int y)
{
    int n = 0;
    for (int x = 0; x < image.width(); ++x)
        n += isRed(image.pixel(x, y)) ? 1 : 0;
    return n;
}

void TestDashLabel::sizeFromScreen()
{
    DashLabel label;
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QCOMPARE(label.size(), QSize(screen.width() / 2, screen.height() / 2));
    QCOMPARE(label.logoLabel()->size(), QSize(250, 75));
}

void TestDashLabel::logoScaling_data()
{
    QTest::addColumn<QSize>("logo");
    QTest::addColumn<QSize>("shown");
    QTest::newRow("wide") << QSize(1000, 200) << QSize(250, 50);
    // Ratio kept within 250 x 80: 400 x 400 shrinks by 0.2 to 80 x 80, while the 100 x 20 logo
    // below grows by 2.5 to 250 x 50.
    QTest::newRow("square") << QSize(400, 400) << QSize(80, 80);
    QTest::newRow("small") << QSize(100, 20) << QSize(250, 50);
}

void TestDashLabel::logoScaling()
{
    QFETCH(QSize, logo);
    QFETCH(QSize, shown);
    DashLabel label;
    QPixmap picture(logo);
    picture.fill(Qt::blue);
    label.setPicture(picture);
    QCOMPARE(label.logoLabel()->pixmap()->size(), shown);
    label.setHintText("LOGO");
    QCOMPARE(label.logoLabel()->text(), QStringLiteral("LOGO"));
}

void TestDashLabel::framesOnlyWithBackground()
{
    DashLabel label;
    label.show();
    // Baseline for the frame check: the same row must hold no red until a background is set.
    QCOMPARE(redInRow(grab(label), 1), 0);

    QPixmap back(10, 10);
    back.fill(Qt::darkGreen);
    label.setPixmap(back);
    const QImage image = grab(label);
    QVERIFY(redInRow(image, 1) > image.width() / 4);
    // the tag sits right of the logo slot, level with its top
    const QPoint slot = label.logoLabel()->mapTo(&label, QPoint(0, 0));
    QVERIFY(isRed(image.pixel(slot.x() + 250 + 3, slot.y() + 3)));
    // the background is stretched over the preview
    QCOMPARE(QColor(image.pixel(label.width() / 2, label.height() - 5)), QColor(Qt::darkGreen));
}

void TestDashLabel::compactMovesSlot()
{
    DashLabel label;
    label.show();
    // Position is read only once the window is exposed, when the layout has placed the slot.
    QVERIFY(QTest::qWaitForWindowExposed(&label));
    // Taken before any setCompact call, so this also requires a new label to start compact.
    const int compactTop = label.logoLabel()->y();
    label.setCompact(false);
    QCOMPARE(label.logoLabel()->y(), compactTop + 40);
    label.setCompact(true);
    QCOMPARE(label.logoLabel()->y(), compactTop);
}

void TestDashLabel::fullPictureFillsPreview()
{
    DashLabel label;
    QPixmap full(30, 20);
    full.fill(Qt::yellow);
    label.setFullPicture(full);
    QCOMPARE(label.overlayLabel()->size(), label.size());
    // 30 x 20 must become exactly the preview size, whatever the screen's ratio.
    QCOMPARE(label.overlayLabel()->pixmap()->size(), label.size());
}

VOMIX_TEST_MAIN(TestDashLabel)
#include "tst_dashlabel.moc"

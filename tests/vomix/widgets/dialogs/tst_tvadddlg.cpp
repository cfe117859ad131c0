/*
 * Checks the panel that offers a local file or the album: the computed layout, the painted
 * colours, the cursor and what closes it. The layout comes from a static function and is tested
 * with plain sizes, needing no dialog or screen. The other tests ask the dialog for its button
 * rectangles and aim clicks, moves and pixel samples by them. Signal spies tell a choice from a
 * mere close, and the last test runs the panel modally inside a page.
 */
#include "testmain.h"
#include "pagewithkeys.h"
#include "tvadddlg.h"

#include <QScreen>
#include <QTimer>
#include <QSignalSpy>

// The TV item choice: layout on the screen area, painted buttons and the
// one left click that closes it.
class TestTVAddDlg : public QObject
{
    Q_OBJECT

private slots:
    void layout_data();
    void layout();
    void coversScreenAndPaints();
    void clicks_data();
    void clicks();
    void hoverCursor();
    void formatLines();
    void escapeClosesItOverItsWindow();
};

void TestTVAddDlg::layout_data()
{
    QTest::addColumn<QSize>("area");
    QTest::addColumn<QList<int>>("expected"); // x, y1, y2, t1, t2
    // The buttons are centred across: (1920 - 360) / 2 = 780. The second one starts a height and a
    // gap lower, 405 + 50 + 40 = 495, the first text another 90 lower at 585, and the second text
    // 45 below that at 630. In both rows y1 is half of the height less 230: (1040 - 230) / 2 =
    // 405.
    QTest::newRow("1920x1040") << QSize(1920, 1040) << QList<int>{780, 405, 495, 585, 630};
    QTest::newRow("800x600") << QSize(800, 600) << QList<int>{220, 185, 275, 365, 410};
}

void TestTVAddDlg::layout()
{
    QFETCH(QSize, area);
    QFETCH(QList<int>, expected);
    const TVAddDlg::Geometry g = TVAddDlg::layoutFor(area, 360, 50, 40);
    QCOMPARE(g.firstButton, QRect(expected[0], expected[1], 360, 50));
    QCOMPARE(g.secondButton, QRect(expected[0], expected[2], 360, 50));
    // The texts share the left edge of the buttons, and their size of 720 by 25 is the same for
    // both areas.
    QCOMPARE(g.firstText, QRect(expected[0], expected[3], 720, 25));
    QCOMPARE(g.secondText, QRect(expected[0], expected[4], 720, 25));
}

void TestTVAddDlg::coversScreenAndPaints()
{
    TVAddDlg dlg(360, 50, 40);
    QCOMPARE(dlg.geometry(), QGuiApplication::primaryScreen()->availableGeometry());
    QCOMPARE(dlg.firstButtonRect(), TVAddDlg::layoutFor(dlg.size(), 360, 50, 40).firstButton);
    const QImage image = dlg.grab().toImage();
    // Six pixels in from the corner the sample is past the button's edge and still away from a
    // label in its middle.
    const QColor first = image.pixelColor(dlg.firstButtonRect().topLeft() + QPoint(6, 6));
    const QColor second = image.pixelColor(dlg.secondButtonRect().topLeft() + QPoint(6, 6));
    QCOMPARE(first.rgb(), QColor("#FE4500").rgb());
    QCOMPARE(second.rgb(), QColor("#339AFE").rgb());
    // Twenty pixels below the first button lies inside the gap of 40, where the dark backdrop must
    // show and not a button colour.
    const QColor gap = image.pixelColor(dlg.firstButtonRect().bottomLeft() + QPoint(6, 20));
    QVERIFY(gap.red() < 80 && gap.green() < 80 && gap.blue() < 80);
}

void TestTVAddDlg::clicks_data()
{
    QTest::addColumn<int>("where"); // 0 first, 1 second, 2 gap
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<int>("local");
    QTest::addColumn<int>("album");
    QTest::newRow("local") << 0 << int(Qt::LeftButton) << true << 1 << 0;
    QTest::newRow("album") << 1 << int(Qt::LeftButton) << true << 0 << 1;
    // A left click beside the buttons closes the panel without a choice, whereas a right click
    // does nothing, even on a button.
    QTest::newRow("gap") << 2 << int(Qt::LeftButton) << true << 0 << 0;
    QTest::newRow("right button") << 0 << int(Qt::RightButton) << false << 0 << 0;
}

void TestTVAddDlg::clicks()
{
    QFETCH(int, where);
    QFETCH(int, button);
    QFETCH(bool, closes);
    QFETCH(int, local);
    QFETCH(int, album);
    TVAddDlg dlg(360, 50, 40);
    dlg.show();
    // The spies are in place before the click, since the signals come while mouseClick() is still
    // running.
    QSignalSpy localSpy(&dlg, &TVAddDlg::sLocalClicked);
    QSignalSpy albumSpy(&dlg, &TVAddDlg::sAlbumClicked);
    QPoint at = dlg.firstButtonRect().center();
    if (where == 1)
        at = dlg.secondButtonRect().center();
    else if (where == 2)
        at = QPoint(at.x(), dlg.firstButtonRect().bottom() + 20);
    QTest::mouseClick(&dlg, Qt::MouseButton(button), {}, at);
    QCOMPARE(dlg.isVisible(), !closes);
    QCOMPARE(localSpy.count(), local);
    QCOMPARE(albumSpy.count(), album);
}

void TestTVAddDlg::hoverCursor()
{
    TVAddDlg dlg(360, 50, 40);
    dlg.show();
    QTest::mouseMove(&dlg, dlg.secondButtonRect().center());
    QTRY_COMPARE(dlg.cursor().shape(), Qt::PointingHandCursor);
    // The point near the top left corner is outside both buttons, so the hand must turn back into
    // the arrow.
    QTest::mouseMove(&dlg, QPoint(2, 2));
    QTRY_COMPARE(dlg.cursor().shape(), Qt::ArrowCursor);
}

void TestTVAddDlg::formatLines()
{
    QCOMPARE(TVAddDlg::formatLines(), (QStringList { "支持图片格式：jpg、jpeg、png、gif、bmp",
                                                     "支持视频格式：wmv、avi、mkv、rmvb、mp4、mpg、3gp" }));
}

// Laid over a window as its child, as the carousel management opens it:
// Escape, typed into that window, closes the panel without a choice.
void TestTVAddDlg::escapeClosesItOverItsWindow()
{
    VomixTest::PageWithKeys page;
    QVERIFY(page.showWithKeys());
    TVAddDlg dlg(360, 50, 40, page.window());
    QSignalSpy localSpy(&dlg, &TVAddDlg::sLocalClicked);
    QSignalSpy albumSpy(&dlg, &TVAddDlg::sAlbumClicked);
    bool stillOpen = false;
    // exec() blocks, so the key is queued first and typed from its event loop. It goes to the
    // window that has the focus, which is the page's, because the panel is its child.
    QTimer::singleShot(0, &dlg, [&] {
        QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Escape);
        // a panel that kept it would never return from exec()
        stillOpen = dlg.isVisible();
        if (stillOpen)
            dlg.done(-1);
    });
    const int result = dlg.exec();
    QVERIFY(!stillOpen);
    // Rejected and not the -1 of the fallback, so Escape itself ended the panel.
    QCOMPARE(result, int(QDialog::Rejected));
    QCOMPARE(localSpy.count() + albumSpy.count(), 0);
}

VOMIX_TEST_MAIN(TestTVAddDlg)
#include "tst_tvadddlg.moc"

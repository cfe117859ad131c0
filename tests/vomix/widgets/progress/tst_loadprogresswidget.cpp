/*
 * Covers the transfer panel's numbers, its one-second timer, its clicks and its place in the
 * owner's corner. setProgress stores the received kilobytes, and each tick shows how much they
 * grew since the tick before. Most speed cases call checkSpeed directly to avoid waiting, while
 * the timer tests run the event loop. The timer starts with setInfoText and stops on close, so
 * tests that need ticks set the text first.
 */
#include "button.h"
#include "loadprogresswidget.h"
#include "testmain.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QProgressBar>
#include <QSignalSpy>

// The transfer panel: percentages, received kilobytes and the speed shown
// at each one-second tick.
class TestLoadProgressWidget : public QObject
{
    Q_OBJECT

private slots:
    void look();
    void progress_data();
    void progress();
    void speedPerTick_data();
    void speedPerTick();
    void speedFromTimer();
    void closeStopsTimer();
    void taskCount();
    void clicks();
    void liesWholeInItsWindowsCorner_data();
    void liesWholeInItsWindowsCorner();
};

void TestLoadProgressWidget::look()
{
    LoadProgressWidget w;
    QCOMPARE(w.objectName(), QStringLiteral("LoadProgressWidget"));
    QCOMPARE(w.maximumWidth(), 220);
    QVERIFY(w.windowFlags() & Qt::Tool);
    QVERIFY(w.windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(w.progressBar()->value(), 0);
    QCOMPARE(w.speedLabel()->text(), QString());
    QCOMPARE(w.infoButton()->text(), QString());
    // Building the panel does not start the timer.
    QVERIFY(!w.timerRunning());
}

void TestLoadProgressWidget::progress_data()
{
    QTest::addColumn<qint64>("received");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<int>("percent");
    QTest::addColumn<int>("kb");
    // 512 of 2048 bytes is 25 percent, but less than one whole kilobyte, so the kilobyte count is
    // 0.
    QTest::newRow("quarter") << qint64(512) << qint64(2048) << 25 << 0;
    QTest::newRow("half") << qint64(5000) << qint64(10000) << 50 << 4;
    // Both results drop the fraction: 99.95 percent becomes 99, and 1999 / 1024 = 1.95 becomes 1.
    QTest::newRow("cut toward zero") << qint64(1999) << qint64(2000) << 99 << 1;
    // Three gigabytes do not fit a 32-bit int, so this row fails if the byte counts are narrowed
    // before the division.
    QTest::newRow("large file") << qint64(3) * 1024 * 1024 * 1024 << qint64(4) * 1024 * 1024 * 1024 << 75
                                << 3 * 1024 * 1024;
    // Without a total there is no percentage to compute: the bar keeps the earlier 7, while the
    // received count still moves to 4096 / 1024 = 4.
    QTest::newRow("no total") << qint64(4096) << qint64(0) << 7 << 4;
}

void TestLoadProgressWidget::progress()
{
    QFETCH(qint64, received);
    QFETCH(qint64, total);
    QFETCH(int, percent);
    QFETCH(int, kb);
    LoadProgressWidget w;
    w.setProgress(7, 100); // a value that a zero total must leave alone
    w.setProgress(received, total);
    QCOMPARE(w.progressBar()->value(), percent);
    QCOMPARE(w.receivedKb(), kb);
}

void TestLoadProgressWidget::speedPerTick_data()
{
    QTest::addColumn<QList<int>>("kilobytes");
    QTest::addColumn<QStringList>("shown");
    // Each entry is the difference from the previous total: 100 - 0, 300 - 100, then 300 - 300.
    QTest::newRow("steady then idle") << QList<int>{100, 300, 300} << QStringList{"100KB/s", "200KB/s", "0KB/s"};
    // A smaller total is not treated specially, so 20 - 500 is shown as a negative speed.
    QTest::newRow("new transfer starts") << QList<int>{500, 20} << QStringList{"500KB/s", "-480KB/s"};
}

void TestLoadProgressWidget::speedPerTick()
{
    QFETCH(QList<int>, kilobytes);
    QFETCH(QStringList, shown);
    LoadProgressWidget w;
    QStringList seen;
    for (int kb : kilobytes) {
        w.setProgress(qint64(kb) * 1024, qint64(1000) * 1024);
        // Each call also keeps the current total as the base for the next one, so the panel must
        // live through the whole loop.
        w.checkSpeed();
        seen << w.speedLabel()->text();
    }
    QCOMPARE(seen, shown);
}

void TestLoadProgressWidget::speedFromTimer()
{
    LoadProgressWidget w;
    w.show();
    w.setInfoText("上传中(1)");
    QCOMPARE(w.infoButton()->text(), QStringLiteral("上传中(1)"));
    QVERIFY(w.timerRunning());
    w.setProgress(300 * 1024, 1000 * 1024);
    QTRY_COMPARE_WITH_TIMEOUT(w.speedLabel()->text(), QStringLiteral("300KB/s"), 10000);
    // If an idle tick comes first, it shows 0KB/s but leaves the base at 300, so the next
    // difference is still 350 - 300 = 50.
    w.setProgress(350 * 1024, 1000 * 1024);
    QTRY_COMPARE_WITH_TIMEOUT(w.speedLabel()->text(), QStringLiteral("50KB/s"), 10000);
}

void TestLoadProgressWidget::closeStopsTimer()
{
    LoadProgressWidget w;
    w.show();
    w.setInfoText("a");
    w.setProgress(2048, 4096);
    w.close();
    QVERIFY(!w.timerRunning());
    // a tick of the one-second timer, started earlier, would come before
    // this longer one started now
    bool later = false;
    // A coarse timer may be 5 percent off, here 55 ms, which would use up over half of the 100 ms
    // margin; the precise type keeps it.
    QTimer::singleShot(1100, Qt::PreciseTimer, &w, [&later] { later = true; });
    QTRY_VERIFY_WITH_TIMEOUT(later, 10000);
    QCOMPARE(w.speedLabel()->text(), QString()); // no tick after the close
    QCOMPARE(w.receivedKb(), 2); // counters survive
    // New text starts the timer again even though the panel has been closed.
    w.setInfoText("b");
    QVERIFY(w.timerRunning());
}

void TestLoadProgressWidget::taskCount()
{
    LoadProgressWidget w;
    w.addTask();
    w.addTask();
    w.removeTask();
    QCOMPARE(w.taskCount(), 1);
    w.setTaskCount(0);
    w.removeTask();
    // The count has no floor at zero: removing from 0 gives -1.
    QCOMPARE(w.taskCount(), -1);
}

void TestLoadProgressWidget::clicks()
{
    LoadProgressWidget w;
    w.resize(200, 32);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QSignalSpy detail(&w, &LoadProgressWidget::sDetail);
    QSignalSpy pressed(&w, &LoadProgressWidget::clicked);
    QTest::mouseClick(w.infoButton(), Qt::LeftButton);
    QCOMPARE(detail.count(), 1);
    QTest::mouseClick(w.speedLabel(), Qt::LeftButton);
    QVERIFY(pressed.count() >= 1);
    // sDetail belongs to the info button, so a click on the speed label must not raise its count.
    QCOMPARE(detail.count(), 1);
}

void TestLoadProgressWidget::liesWholeInItsWindowsCorner_data()
{
    // the window as part of the screen: x, y, width, height in screen fractions
    QTest::addColumn<QRectF>("window");
    QTest::newRow("the whole screen") << QRectF(0, 0, 1, 1);
    QTest::newRow("a smaller window") << QRectF(0.2, 0.1, 0.5, 0.5);
    // On a 1000x800 screen this window starts at 300,240 with full screen size, so only 700x560 of
    // it can be seen.
    QTest::newRow("running off the bottom right") << QRectF(0.3, 0.3, 1, 1);
}

void TestLoadProgressWidget::liesWholeInItsWindowsCorner()
{
    QFETCH(QRectF, window);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget owner;
    // The screen's own origin is added because the available area need not start at 0,0, for
    // example beside a task bar.
    owner.setGeometry(QRect(screen.x() + int(window.x() * screen.width()), screen.y() + int(window.y() * screen.height()),
                            int(window.width() * screen.width()), int(window.height() * screen.height())));
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    LoadProgressWidget counter(&owner);
    counter.setInfoText(QStringLiteral("正在上传:4"));
    counter.setProgress(100, 100);
    counter.show();
    counter.placeAtBottomRight(&owner);
    const QRect shown(counter.pos(), counter.size());
    // The panel must fit the part of the owner that is on screen, not the owner's full rectangle,
    // which matters for the row that runs off the edge.
    const QRect visible = QRect(owner.mapToGlobal(QPoint(0, 0)), owner.size()).intersected(screen);
    QVERIFY2(visible.contains(shown),
             qPrintable(QStringLiteral("%1,%2 %3x%4 outside %5,%6 %7x%8").arg(shown.x()).arg(shown.y()).arg(shown.width())
                                .arg(shown.height()).arg(visible.x()).arg(visible.y()).arg(visible.width()).arg(visible.height())));
    // in the corner, not anywhere inside
    QVERIFY(visible.right() - shown.right() < 40);
    // Together with the containment check, this keeps the gap at each edge between 0 and 39
    // pixels.
    QVERIFY(visible.bottom() - shown.bottom() < 40);
    // its caption and percentage are not cut
    QVERIFY(counter.infoButton()->width() >= counter.infoButton()->sizeHint().width() || counter.width() == counter.maximumWidth());
}

VOMIX_TEST_MAIN(TestLoadProgressWidget)
#include "tst_loadprogresswidget.moc"

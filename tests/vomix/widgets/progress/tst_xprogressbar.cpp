/*
 * Checks the busy panel's window setup and text, and how setValue limits what reaches the inner
 * progress bar.
 */
#include "testmain.h"
#include "xprogressbar.h"

#include <QLabel>
#include <QProgressBar>

// The busy bar: its text and how values become percentages.
class TestXProgressBar : public QObject
{
    Q_OBJECT

private slots:
    void builtAsFloatingPanel();
    void values_data();
    void values();
};

void TestXProgressBar::builtAsFloatingPanel()
{
    XProgressBar bar("导出中...");
    QCOMPARE(bar.infoLabel()->text(), QStringLiteral("导出中..."));
    QCOMPARE(bar.size(), QSize(500, 60));
    // The flags matter only for a top-level widget, so this is checked along with them.
    QVERIFY(bar.isWindow());
    QVERIFY(bar.windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(bar.windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(bar.styleSheet(), QStringLiteral("background-color:white;"));
    QCOMPARE(bar.bar()->value(), 0);
    bar.show();
    bar.setText("导入中...");
    QCOMPARE(bar.infoLabel()->text(), QStringLiteral("导入中..."));
}

void TestXProgressBar::values_data()
{
    QTest::addColumn<QList<int>>("fed");
    QTest::addColumn<int>("shown");
    QTest::newRow("half") << QList<int>{50} << 50;
    QTest::newRow("whole") << QList<int>{100} << 100;
    // Values above the range stop at the top: 250 shows as 100.
    QTest::newRow("beyond") << QList<int>{250} << 100;
    // A negative value is ignored, not clamped to 0, so the bar stays at 30.
    QTest::newRow("negative keeps the last value") << QList<int>{30, -5} << 30;
    // Feeding 40 first shows that 0 is a real value that moves the bar back, unlike a negative
    // one.
    QTest::newRow("zero") << QList<int>{40, 0} << 0;
}

void TestXProgressBar::values()
{
    QFETCH(QList<int>, fed);
    QFETCH(int, shown);
    XProgressBar bar("x");
    // One bar takes all values in order, and only its final state is compared.
    for (int v : fed)
        bar.setValue(v);
    QCOMPARE(bar.bar()->value(), shown);
}

VOMIX_TEST_MAIN(TestXProgressBar)
#include "tst_xprogressbar.moc"

/*
 * Checks how the round bar orders its range, clamps its value, repaints and fills its ring. A
 * changed value posts a repaint; a changed range also marks the colour stops for rebuilding, which
 * the next paint carries out. Because paints arrive through the event loop, the tests read flags
 * straight after a call and wait for paints afterwards. A derived bar exposes the protected state
 * and counts the paints.
 */
#include "testmain.h"

#include "roundprogressbar.h"

// Reads the drawing state and counts the paints.
class ProbedBar : public RoundProgressBar
{
public:
    // Counts real paints, not requests: Qt merges update() calls that are still pending into one
    // paint.
    int paints = 0;
    bool rebuildPending() const { return m_rebuild; }
    // Stays 0 until the first paint lays out the colours.
    int stopCount() const { return m_stops.size(); }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        ++paints;
        RoundProgressBar::paintEvent(event);
    }
};

class TestRoundProgressBar : public QObject
{
    Q_OBJECT

private slots:
    void rangeRules_data();
    void rangeRules();
    void valueIsClampedAndRepainted();
    void sameValueChangesNothing();
    void rangeChangeRebuildsOnlyAfterFirstPaint();
    void ringFollowsValue();
};

void TestRoundProgressBar::rangeRules_data()
{
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("call");
    QTest::addColumn<double>("a");
    // Only the range rows use b; for min and max it is a filler.
    QTest::addColumn<double>("b");
    QTest::addColumn<double>("expectedMin");
    QTest::addColumn<double>("expectedMax");
    QTest::addColumn<double>("expectedValue");

    // The ends are put in order first, giving 0 to 10, and then the value 50 is clamped to 10.
    QTest::newRow("range given backwards") << 0.0 << 100.0 << 50.0 << "range" << 10.0 << 0.0 << 0.0 << 10.0 << 10.0;
    QTest::newRow("range keeps value inside") << 0.0 << 100.0 << 50.0 << "range" << 20.0 << 80.0 << 20.0 << 80.0 << 50.0;
    QTest::newRow("range lifts value") << 0.0 << 100.0 << 5.0 << "range" << 20.0 << 80.0 << 20.0 << 80.0 << 20.0;
    QTest::newRow("maximum below value") << 0.0 << 10.0 << 8.0 << "max" << 5.0 << 0.0 << 0.0 << 5.0 << 5.0;
    // A minimum above the maximum swaps the ends instead of collapsing the range: 20 and 5 become
    // 5 to 20, and the value 5 still fits.
    QTest::newRow("minimum above maximum") << 0.0 << 5.0 << 5.0 << "min" << 20.0 << 0.0 << 5.0 << 20.0 << 5.0;
    QTest::newRow("minimum above value") << 0.0 << 10.0 << 1.0 << "min" << 3.0 << 0.0 << 3.0 << 10.0 << 3.0;
    // The same swap from the other side: -5 and 0 become -5 to 0, so the value 8 drops to 0.
    QTest::newRow("maximum below minimum") << 0.0 << 10.0 << 8.0 << "max" << -5.0 << 0.0 << -5.0 << 0.0 << 0.0;
    QTest::newRow("fractions") << 0.0 << 1.0 << 0.75 << "max" << 0.5 << 0.0 << 0.0 << 0.5 << 0.5;
}

void TestRoundProgressBar::rangeRules()
{
    QFETCH(double, min);
    QFETCH(double, max);
    QFETCH(double, value);
    QFETCH(QString, call);
    QFETCH(double, a);
    QFETCH(double, b);

    RoundProgressBar bar;
    bar.setRange(min, max);
    bar.setValue(value);
    // Confirms that the starting value lies inside the starting range, so later changes come from
    // the call under test.
    QCOMPARE(bar.value(), value);

    if (call == "range")
        bar.setRange(a, b);
    else if (call == "min")
        bar.setMinimum(a);
    else
        bar.setMaximum(a);

    QTEST(bar.minimum(), "expectedMin");
    QTEST(bar.maximum(), "expectedMax");
    QTEST(bar.value(), "expectedValue");
}

void TestRoundProgressBar::valueIsClampedAndRepainted()
{
    ProbedBar bar;
    bar.resize(80, 80);
    bar.setRange(0, 10);
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    QTRY_VERIFY(bar.paints > 0);

    // The count is taken fresh before the call because the first exposure may paint more than
    // once.
    int paints = bar.paints;
    bar.setValue(15);
    QCOMPARE(bar.value(), 10.0);
    QTRY_COMPARE(bar.paints, paints + 1);

    // 15 is not the stored 10: clamped and painted once more
    paints = bar.paints;
    bar.setValue(15);
    QCOMPARE(bar.value(), 10.0);
    QTRY_COMPARE(bar.paints, paints + 1);

    bar.setValue(-3);
    QCOMPARE(bar.value(), 0.0);
    bar.setValue(7); // the integer form
    QCOMPARE(bar.value(), 7.0);
    bar.setValue(2.5);
    QCOMPARE(bar.value(), 2.5);
}

void TestRoundProgressBar::sameValueChangesNothing()
{
    ProbedBar bar;
    bar.resize(80, 80);
    bar.setRange(0, 10);
    bar.setValue(4);
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    QTRY_VERIFY(bar.paints > 0);
    QCoreApplication::processEvents(); // what the first exposure still asked for

    const int paints = bar.paints;
    bar.setValue(4);
    // The integer and the double form are both tried, as each must notice that the value is
    // unchanged.
    bar.setValue(4.0);
    // an update() posts its request: handing out every posted event paints it
    QCoreApplication::sendPostedEvents();
    QCOMPARE(bar.paints, paints);
    QCOMPARE(bar.value(), 4.0);
}

void TestRoundProgressBar::rangeChangeRebuildsOnlyAfterFirstPaint()
{
    ProbedBar bar;
    bar.resize(60, 60);
    // nothing painted yet: no colours to lay out again
    bar.setRange(0, 50);
    QCOMPARE(bar.stopCount(), 0);
    QVERIFY(!bar.rebuildPending());

    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    QTRY_VERIFY(bar.paints > 0);
    QVERIFY(bar.stopCount() > 0);
    QVERIFY(!bar.rebuildPending());

    bar.setValue(20.0); // a value leaves the colours alone
    QVERIFY(!bar.rebuildPending());
    bar.setMaximum(40);
    // Read before the event loop runs again; the wait on the next line lets the paint in, and that
    // paint clears the flag.
    QVERIFY(bar.rebuildPending());
    QTRY_VERIFY(!bar.rebuildPending()); // the next paint lays them out

    bar.setMinimum(10);
    QVERIFY(bar.rebuildPending());
    QTRY_VERIFY(!bar.rebuildPending());
    bar.setRange(0, 1);
    // All three range setters have now been seen to request a rebuild.
    QVERIFY(bar.rebuildPending());
}

void TestRoundProgressBar::ringFollowsValue()
{
    RoundProgressBar bar;
    bar.resize(100, 100);
    // With a range of 0 to 4, the value 1 fills a quarter turn, or 90 degrees.
    bar.setRange(0, 4);

    // The ring starts at 12 o'clock and runs clockwise: at a quarter only
    // the upper right part of the ring is filled.
    const QPoint upperRight(85, 20);
    // The two points lie opposite each other, about 46 pixels from the centre 50,50. Clockwise
    // from the top they sit near 49 and 229 degrees, so a quarter fill covers the first and not
    // the second.
    const QPoint lowerLeft(15, 80);
    bar.setValue(0);
    // grab() renders the widget without showing it. This empty image is the reference, so no
    // particular colour is assumed.
    const QImage empty = bar.grab().toImage();
    bar.setValue(1);
    const QImage quarter = bar.grab().toImage();
    bar.setValue(4);
    const QImage full = bar.grab().toImage();

    QCOMPARE(quarter.pixel(lowerLeft), empty.pixel(lowerLeft));
    QVERIFY(quarter.pixel(upperRight) != empty.pixel(upperRight));
    QVERIFY(full.pixel(lowerLeft) != empty.pixel(lowerLeft));
}

VOMIX_TEST_MAIN(TestRoundProgressBar)
#include "tst_roundprogressbar.moc"

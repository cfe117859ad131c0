/*
 * Checks the gliding scroll bar and the list view built on it. A wheel notch sets a speed, and
 * each timer tick moves the bar by that speed and lowers it until the bar rests. Some cases call
 * update_value themselves for exact values, while others let the shared timer run and wait for the
 * result.
 */
#include "testmain.h"

#include "vxbaseview.h"
#include "vxscrollbar.h"

#include <QStandardItemModel>
#include <QTimer>

namespace {

// The event is delivered synchronously, so the new velocity can be read right after the call. A
// negative delta scrolls down.
void wheel(QWidget *target, int delta)
{
    QWheelEvent event(QPointF(5, 5), target->mapToGlobal(QPoint(5, 5)), QPoint(), QPoint(0, delta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
}

} // namespace

// The gliding scroll bar on the shared timer and the list that asks for
// more rows at its end.
class TestVXBaseView : public QObject
{
    Q_OBJECT

private slots:
    void oneNotchGlidesOverFiveTicks();
    void secondNotchAddsToTheDecayedSpeed();
    void oppositeNotchStartsAnewAtOnce();
    void sharedTimerDrivesTheGlide();
    void endOfTheListAsksForMore();
    void itemsShareOneSize();
};

void TestVXBaseView::oneNotchGlidesOverFiveTicks()
{
    VXScrollBar bar(nullptr);
    bar.setRange(0, 1000);
    wheel(&bar, -120); // toward the user
    QCOMPARE(bar.velocity(), 10);
    QList<int> values;
    for (int tick = 0; tick < 6; ++tick) {
        bar.update_value();
        values.append(bar.value());
    }
    // The bar moves by 10, 7, 5, 3 and 1, which adds up to 26; the sixth tick finds no speed left.
    QCOMPARE(values, (QList<int>{10, 17, 22, 25, 26, 26}));
    QCOMPARE(bar.velocity(), 0);
}

void TestVXBaseView::secondNotchAddsToTheDecayedSpeed()
{
    VXScrollBar bar(nullptr);
    bar.setRange(0, 1000);
    wheel(&bar, -120);
    bar.update_value();
    wheel(&bar, -120);
    // One tick lowered the speed from 10 to 7, and the second notch adds its 10.
    QCOMPARE(bar.velocity(), 17);
}

void TestVXBaseView::oppositeNotchStartsAnewAtOnce()
{
    VXScrollBar bar(nullptr);
    bar.setRange(0, 1000);
    bar.setValue(500);
    wheel(&bar, -120);
    bar.update_value();
    wheel(&bar, 120);
    // The speed left over, 7, is dropped rather than offset, which would give -3. The bar stood at
    // 510, so one tick brings it back to 500.
    QCOMPARE(bar.velocity(), -10);
    bar.update_value();
    QCOMPARE(bar.value(), 500);
}

void TestVXBaseView::sharedTimerDrivesTheGlide()
{
    VXScrollBar first(nullptr);
    VXScrollBar second(nullptr);
    QCOMPARE(VXScrollBar::sharedScrollTimer()->interval(), 40);
    QVERIFY(VXScrollBar::sharedScrollTimer()->isActive());
    second.setRange(0, 1000);
    wheel(&second, -120);
    QTRY_COMPARE(second.value(), 26);
    QTRY_COMPARE(second.velocity(), 0);
    // Both bars hang on the same timer, yet only the one with a speed moves.
    QCOMPARE(first.value(), 0);
}

void TestVXBaseView::endOfTheListAsksForMore()
{
    VXBaseView view;
    QStandardItemModel model;
    for (int i = 0; i < 60; ++i)
        model.appendRow(new QStandardItem(QString::number(i)));
    view.setModel(&model);
    view.resize(200, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // The cast further down relies on the view having installed a VXScrollBar here.
    QScrollBar *bar = view.verticalScrollBar();
    QTRY_VERIFY(bar->maximum() > 0);
    QSignalSpy more(&view, &VXBaseView::sLoadData);
    bar->setValue(bar->maximum() / 2);
    QCOMPARE(more.count(), 0);
    // a glide that runs into the end stops there and asks once
    static_cast<VXScrollBar *>(bar)->setVelocity(bar->maximum());
    // Starting half way, a speed equal to the maximum overshoots the end in one tick, and the
    // range clamps the value there.
    QTRY_COMPARE(more.count(), 1);
    QCOMPARE(bar->value(), bar->maximum());
}

void TestVXBaseView::itemsShareOneSize()
{
    VXBaseView view;
    QStandardItemModel model;
    model.appendRow(new QStandardItem("short"));
    model.appendRow(new QStandardItem(QString(80, QLatin1Char('w'))));
    // a list mode stretches items across the view; icons keep their size
    view.setViewMode(QListView::IconMode);
    view.setModel(&model);
    view.resize(400, 400);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.doItemsLayout();
    // Eighty wide letters would need far more room than "short", yet both items get the same size.
    QCOMPARE(view.visualRect(model.index(0, 0)).size(), QSize(135, 120));
    QCOMPARE(view.visualRect(model.index(1, 0)).size(), QSize(135, 120));
}

VOMIX_TEST_MAIN(TestVXBaseView)
#include "tst_vxbaseview.moc"

/*
 * Drives the calendar pop-up with real mouse and key events sent to its inner widgets, and watches
 * its clicked signal and its visibility. A click on a day cell has to give one signal with that
 * date and hide the window. Key moves, a month change and the title bar's close button have to
 * give no signal. The day cell is looked up by its text in the calendar's own table.
 */
#include "button.h"
#include "choosedatewidget.h"
#include "testmain.h"
#include "titlebar.h"

#include <QCalendarWidget>
#include <QSignalSpy>
#include <QTableView>

// The calendar pop-up: only a click on a day reports it and closes.
class TestChooseDateWidget : public QObject
{
    Q_OBJECT

private slots:
    void clickOnDayReportsAndCloses();
    void keyboardAndMonthChangesEmitNothing();
    void titleBarCloseEmitsNothing();
};

static QTableView *calendarView(ChooseDateWidget &w)
{
    // This is the object name Qt itself gives the table inside QCalendarWidget; with no child of
    // that name the result is null.
    return w.calendar()->findChild<QTableView *>("qt_calendar_calendarview");
}

// The first cell showing the number wins, and the grid also shows days of the neighbouring months.
// On the page of February 2024, 29 can be found first as 29 January, while 15 occurs once.
static QModelIndex dayCell(QTableView *view, int day)
{
    QAbstractItemModel *m = view->model();
    // Row 0 and column 0 can hold weekday names and week numbers, and a week number 15 would pass
    // for a day.
    for (int r = 1; r < m->rowCount(); ++r)
        for (int c = 1; c < m->columnCount(); ++c)
            if (m->index(r, c).data().toInt() == day)
                return m->index(r, c);
    return QModelIndex();
}

void TestChooseDateWidget::clickOnDayReportsAndCloses()
{
    ChooseDateWidget w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // A fixed page makes cell 15 mean 15 February 2024, whatever today's date is.
    w.calendar()->setCurrentPage(2024, 2);
    QSignalSpy spy(&w, &ChooseDateWidget::clicked);
    QTableView *view = calendarView(w);
    QVERIFY(view);
    const QModelIndex cell = dayCell(view, 15);
    QVERIFY(cell.isValid());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(cell).center());
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toDate(), QDate(2024, 2, 15));
    QVERIFY(!w.isVisible());
    QCOMPARE(w.titleBar()->dialogMode(), 1);
    // as high as its caption's line, at least the window buttons' 22
    QVERIFY(w.titleBar()->height() >= 22);
}

void TestChooseDateWidget::keyboardAndMonthChangesEmitNothing()
{
    ChooseDateWidget w;
    w.show();
    QSignalSpy spy(&w, &ChooseDateWidget::clicked);
    const QDate before = w.calendar()->selectedDate();
    QTest::keyClick(calendarView(w), Qt::Key_Right);
    QCOMPARE(w.calendar()->selectedDate(), before.addDays(1));
    // Turning the page does not select a date.
    w.calendar()->showNextMonth();
    QCOMPARE(spy.count(), 0);
    QVERIFY(w.isVisible());
}

void TestChooseDateWidget::titleBarCloseEmitsNothing()
{
    // A second window that is not the pop-up's parent; it has to survive the close.
    QWidget owner;
    owner.show();
    ChooseDateWidget w;
    w.show();
    QSignalSpy spy(&w, &ChooseDateWidget::clicked);
    QTest::mouseClick(w.titleBar()->findChild<Button *>("btnClose"), Qt::LeftButton);
    QTRY_VERIFY(!w.isVisible());
    QVERIFY(owner.isVisible());
    QCOMPARE(spy.count(), 0);
}

VOMIX_TEST_MAIN(TestChooseDateWidget)
#include "tst_choosedatewidget.moc"

/*
 * Drives XDateEdit through its text field, its step buttons, its preset menu and the calendar
 * window. The text is the one state shared between them: each test sets or changes it, then
 * compares it with the dates read back and with the sDateChanged signals counted by a spy. A spy
 * is created after the starting text is set, so it counts just the change under test. Menus and
 * the calendar take over while they are open, so an answerer has to be in place before the click
 * that opens them. Text is "yyyy-MM-dd" for one day, or two such dates joined by 至 for a period.
 */
#include "_calendarselector.h"
#include "_lineedit.h"
#include "dialoganswerer.h"
#include "popupanswerer.h"
#include "testmain.h"
#include "xdateedit.h"

#include <QCalendarWidget>
#include <QMenu>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>

using VomixTest::DialogAnswerer;
using VomixTest::PopupAnswerer;

// The date picker: its text as the only state, the presets on fixed days,
// stepping by a day, and the calendar window for one day or a period.
class TestXDateEdit : public QObject
{
    Q_OBJECT

private slots:
    void startsWithToday();
    void presets_data();
    void presets();
    void menuPresetsUseToday_data();
    void menuPresetsUseToday();
    void stepping_data();
    void stepping();
    void parsing_data();
    void parsing();
    void setDates();
    void oneDayFromCalendar();
    void periodFromCalendar();
    void calendarClosedEmitsNothing();

private:
    static void chooseFromMenu(_LineEdit *field, const QString &text);
};

// Text that does not match yyyy-MM-dd gives an invalid QDate instead of an error, so a mistyped
// date in a data row would pass for "no date". Write the zeros out, as in "2024-03-01".
static QDate d(const char *text)
{
    return QDate::fromString(QLatin1String(text), "yyyy-MM-dd");
}

void TestXDateEdit::startsWithToday()
{
    XDateEdit edit;
    QCOMPARE(edit.lineEdit()->text(), QDate::currentDate().toString("yyyy-MM-dd"));
    QCOMPARE(edit.startDate(), QDate::currentDate());
    QCOMPARE(edit.endDate(), QDate::currentDate());
    QCOMPARE(edit.width(), 195);
    QCOMPARE(edit.prevButton()->toolTip(), QStringLiteral("前一天"));
    QCOMPARE(edit.nextButton()->toolTip(), QStringLiteral("后一天"));
    QVERIFY(!edit.prevButton()->icon().isNull());
    // Order and wording both count here. The " > " at the end of the last two entries belongs to
    // the action's text, and the calendar tests pass it unchanged to chooseFromMenu.
    const QStringList menu{"今天", "过去7天", "这个月1号到今天", "今年开始到今天", "上个月",
                           "指定某天 > ", "时间段 > "};
    QStringList shown;
    for (QAction *a : edit.lineEdit()->menu()->actions())
        shown << a->text();
    QCOMPARE(shown, menu);
}

// The day is handed in as a column, so month ends and leap years can be checked on whatever day
// the test runs. From 2024-01-20, last month crosses the year to 2023-12-01至2023-12-31; from
// 2024-03-15 it ends on the leap day, 2024-02-29.
void TestXDateEdit::presets_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("text");
    QTest::newRow("today") << "今天" << d("2024-03-10") << "2024-03-10";
    // Seven days are taken off the given day and both ends are kept, so the 3rd to the 10th covers
    // eight dates.
    QTest::newRow("past 7 days") << "过去7天" << d("2024-03-10") << "2024-03-03至2024-03-10";
    QTest::newRow("month so far") << "这个月1号到今天" << d("2024-03-10") << "2024-03-01至2024-03-10";
    QTest::newRow("year so far") << "今年开始到今天" << d("2024-03-10") << "2024-01-01至2024-03-10";
    QTest::newRow("last month in January") << "上个月" << d("2024-01-20") << "2023-12-01至2023-12-31";
    QTest::newRow("last month, leap February") << "上个月" << d("2024-03-15") << "2024-02-01至2024-02-29";
    // On the first of the month both ends are the same day, yet the preset still writes a period
    // and not a single date.
    QTest::newRow("first of the month") << "这个月1号到今天" << d("2024-05-01") << "2024-05-01至2024-05-01";
    // The two calendar entries have no text of their own: an empty result means that the dates
    // come from the calendar window.
    QTest::newRow("one day opens calendar") << "指定某天 > " << d("2024-03-10") << "";
    QTest::newRow("period opens calendar") << "时间段 > " << d("2024-03-10") << "";
}

void TestXDateEdit::presets()
{
    QFETCH(QString, action);
    QFETCH(QDate, today);
    QFETCH(QString, text);
    QCOMPARE(_LineEdit::presetText(action, today), text);
}

// Clicks the field and picks the entry with this text from the menu that opens. The QCOMPARE and
// QVERIFY2 here return from this helper alone, so after a failure the calling test still runs on,
// and its own checks may fail as well.
void TestXDateEdit::chooseFromMenu(_LineEdit *field, const QString &text)
{
    // Must exist before the click: the menu count is read straight after it, with no wait, so the
    // menu has to be answered during the click itself.
    PopupAnswerer menus(PopupAnswerer::choose(text));
    QTest::mouseClick(field, Qt::LeftButton);
    QCOMPARE(menus.menusSeen(), 1);
    QVERIFY2(menus.texts().contains(text), "no such preset");
}

void TestXDateEdit::menuPresetsUseToday_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("today") << "今天";
    QTest::newRow("past 7 days") << "过去7天";
    QTest::newRow("last month") << "上个月";
}

void TestXDateEdit::menuPresetsUseToday()
{
    QFETCH(QString, action);
    XDateEdit edit;
    // A day far from any expected result, so that even the "today" entry changes the text and
    // sends the signal. With the starting text left in place, choosing today would change nothing.
    edit.lineEdit()->setText("2000-01-01");
    edit.show();
    QSignalSpy spy(&edit, &XDateEdit::sDateChanged);
    chooseFromMenu(edit.lineEdit(), action);
    // The expected text comes from presetText, whose results on fixed days are covered by
    // presets(); this test adds that the menu passes it the current day.
    const QString expected = _LineEdit::presetText(action, QDate::currentDate());
    QTRY_COMPARE(edit.lineEdit()->text(), expected);
    QCOMPARE(spy.count(), 1);
    QDate start, end;
    XDateEdit::parseText(expected, &start, &end);
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    QCOMPARE(spy.at(0), (QVariantList{start, end}));
}

// A step moves both ends by one day and keeps their order, so the period 2024-01-01 to 2024-01-31
// goes back to 2023-12-31 to 2024-01-30, and a reversed period stays reversed. Text that cannot be
// read as dates is cleared by a step.
void TestXDateEdit::stepping_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("forward");
    QTest::addColumn<QString>("result");
    QTest::newRow("into leap day") << "2024-02-28" << true << "2024-02-29";
    QTest::newRow("out of leap day") << "2024-02-29" << true << "2024-03-01";
    QTest::newRow("period back") << "2024-01-01至2024-01-31" << false << "2023-12-31至2024-01-30";
    QTest::newRow("reversed period") << "2024-03-10至2024-03-01" << true << "2024-03-11至2024-03-02";
    QTest::newRow("unreadable") << "yesterday" << true << "";
    QTest::newRow("empty") << "" << false << "";
}

void TestXDateEdit::stepping()
{
    QFETCH(QString, text);
    QFETCH(bool, forward);
    QFETCH(QString, result);
    XDateEdit edit;
    edit.lineEdit()->setText(text);
    edit.show();
    QSignalSpy spy(&edit, &XDateEdit::sDateChanged);
    QTest::mouseClick(forward ? edit.nextButton() : edit.prevButton(), Qt::LeftButton);
    QCOMPARE(edit.lineEdit()->text(), result);
    // A signal is due only when the text changes. "yesterday" becomes empty and counts once; the
    // empty row stays empty and counts zero.
    QCOMPARE(spy.count(), text == result ? 0 : 1);
    QVERIFY(!QApplication::overrideCursor());
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

// A text is accepted as one date or as exactly two dates around 至. In the other rows both ends are
// invalid: "2024-03-01至" does not keep its readable first half. Reversed ends are passed on as
// written, not swapped.
void TestXDateEdit::parsing_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QDate>("end");
    QTest::newRow("one day") << "2024-03-10" << d("2024-03-10") << d("2024-03-10");
    QTest::newRow("period") << "2024-03-01至2024-03-10" << d("2024-03-01") << d("2024-03-10");
    QTest::newRow("reversed kept") << "2024-03-10至2024-03-01" << d("2024-03-10") << d("2024-03-01");
    QTest::newRow("two separators") << "2024-03-01至2024-03-02至2024-03-03" << QDate() << QDate();
    QTest::newRow("half a period") << "2024-03-01至" << QDate() << QDate();
    QTest::newRow("typed by hand") << "March" << QDate() << QDate();
    QTest::newRow("empty") << "" << QDate() << QDate();
}

void TestXDateEdit::parsing()
{
    QFETCH(QString, text);
    QFETCH(QDate, start);
    QFETCH(QDate, end);
    XDateEdit edit;
    QSignalSpy spy(&edit, &XDateEdit::sDateChanged);
    edit.lineEdit()->setText(text);
    // The signal is sent while setText runs, so the count can be read at once. The field starts
    // with today's date, which is why the empty row is a change too.
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0), (QVariantList{start, end}));
    QCOMPARE(edit.startDate(), start);
    QCOMPARE(edit.endDate(), end);
    // An invalid QDate formats as an empty string, so for the unreadable rows this expects empty
    // date texts.
    QCOMPARE(edit.startDateText(), start.toString("yyyy-MM-dd"));
    QCOMPARE(edit.endDateText(), end.toString("yyyy-MM-dd"));
}

// Equal ends are written as a single date, different ends as a period. The later date given first
// stays first.
void TestXDateEdit::setDates()
{
    XDateEdit edit;
    edit.setDates(d("2024-05-06"), d("2024-05-06"));
    QCOMPARE(edit.lineEdit()->text(), QStringLiteral("2024-05-06"));
    edit.setDates(d("2024-05-06"), d("2024-05-01"));
    QCOMPARE(edit.lineEdit()->text(), QStringLiteral("2024-05-06至2024-05-01"));
}

void TestXDateEdit::oneDayFromCalendar()
{
    XDateEdit edit;
    edit.show();
    QSignalSpy spy(&edit, &XDateEdit::sDateChanged);
    DialogAnswerer answerer;
    // Runs while the calendar is open. A failed check inside the lambda leaves only the lambda,
    // not the test function.
    answerer.answerNext([](QWidget *w) {
        auto *cal = qobject_cast<_CalendarSelector *>(w);
        QVERIFY(cal);
        QCOMPARE(cal->mode(), 1);
        QVERIFY(!cal->secondCalendar()->isVisible());
        QVERIFY(!cal->okButton()->isVisible());
        // Emitting clicked by hand does not move the calendar's selection, so the date is selected
        // first, as a real click would do.
        cal->firstCalendar()->setSelectedDate(d("2024-06-15"));
        emit cal->firstCalendar()->clicked(d("2024-06-15"));
    });
    chooseFromMenu(edit.lineEdit(), "指定某天 > ");
    QTRY_COMPARE(edit.lineEdit()->text(), QStringLiteral("2024-06-15"));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(answerer.lastSeen().title, QStringLiteral("选择日期"));
    // In one-day mode the click on the date is enough to take it and close the window; the OK
    // button is not even shown.
    QVERIFY(!edit.lineEdit()->calendar()->isVisible());
}

void TestXDateEdit::periodFromCalendar()
{
    XDateEdit edit;
    edit.show();
    DialogAnswerer answerer;
    answerer.answerNext([](QWidget *w) {
        auto *cal = qobject_cast<_CalendarSelector *>(w);
        QVERIFY(cal);
        QCOMPARE(cal->mode(), 2);
        QVERIFY(cal->secondCalendar()->isVisible());
        // a click on the first calendar only selects in period mode
        emit cal->firstCalendar()->clicked(d("2024-06-15"));
        QVERIFY(cal->isVisible());
        // The first calendar gives the start and the second the end, in that order even when the
        // start is later: the text expected below is 2024-06-20至2024-06-02.
        cal->firstCalendar()->setSelectedDate(d("2024-06-20"));
        cal->secondCalendar()->setSelectedDate(d("2024-06-02"));
        QTest::mouseClick(cal->okButton(), Qt::LeftButton);
    });
    chooseFromMenu(edit.lineEdit(), "时间段 > ");
    QTRY_COMPARE(edit.lineEdit()->text(), QStringLiteral("2024-06-20至2024-06-02"));
}

void TestXDateEdit::calendarClosedEmitsNothing()
{
    XDateEdit edit;
    edit.lineEdit()->setText("2024-01-01");
    edit.show();
    QSignalSpy spy(&edit, &XDateEdit::sDateChanged);
    DialogAnswerer answerer;
    answerer.answerNext([](QWidget *w) {
        auto *cal = qobject_cast<_CalendarSelector *>(w);
        // A date is selected before closing, so the test shows that a selection alone does not
        // reach the field.
        cal->firstCalendar()->setSelectedDate(d("2024-06-20"));
        QTest::mouseClick(cal->closeButton(), Qt::LeftButton);
    });
    chooseFromMenu(edit.lineEdit(), "时间段 > ");
    QTRY_VERIFY(!edit.lineEdit()->calendar()->isVisible());
    QCoreApplication::sendPostedEvents(); // what the closed calendar may have queued
    QCOMPARE(edit.lineEdit()->text(), QStringLiteral("2024-01-01"));
    QCOMPARE(spy.count(), 0);
}

VOMIX_TEST_MAIN(TestXDateEdit)
#include "tst_xdateedit.moc"

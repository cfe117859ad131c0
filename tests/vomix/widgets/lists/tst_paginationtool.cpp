/*
 * Tests PaginationTool by setting options and reading back the row of buttons it builds and the
 * pageChanged signal it sends. The signal carries the page and the zero-based numbers of its first
 * and last record. setOptions works at once, while a click only queues the new row, so tests wait
 * for the signal after a click. Each new row replaces the buttons, so they are looked up by text
 * again after every change and pointers to them are not kept.
 */
#include "paginationtool.h"
#include "testmain.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>

// The pager's row for each page count and current page, the page range it
// announces, and clicks that replace the row under the clicked button.
class TestPaginationTool : public QObject
{
    Q_OBJECT

private slots:
    void row_data();
    void row();
    void disabledArrows();
    void announcedRange_data();
    void announcedRange();
    void pageBeyondCount();
    void noRecordsNoSignal();
    void keysInAnyCase();
    void currentPageStyle();
    void clicks();
    void clickedButtonSurvivesItsClick();
    void confirmBox_data();
    void confirmBox();

private:
    // Turns the layout into a list of texts from left to right, with "[box]" for the page field,
    // so a whole row can be compared at once. It shares its name with the test slot row(), which
    // takes no argument.
    static QStringList row(PaginationTool &pager);
    static QPushButton *button(PaginationTool &pager, const QString &text);
    static QVariantMap options(int total, int perPage, int display, int edge, int current);
};

QStringList TestPaginationTool::row(PaginationTool &pager)
{
    QStringList out;
    QLayout *layout = pager.layout();
    for (int i = 0; i < layout->count(); ++i) {
        QWidget *w = layout->itemAt(i)->widget();
        if (auto *b = qobject_cast<QPushButton *>(w))
            out << b->text();
        else if (auto *l = qobject_cast<QLabel *>(w))
            out << l->text();
        else if (qobject_cast<QLineEdit *>(w))
            out << "[box]";
    }
    return out;
}

// Returns nullptr when no button has this text, and the callers use the result unchecked, so ask
// only for a button that the current options show.
QPushButton *TestPaginationTool::button(PaginationTool &pager, const QString &text)
{
    for (QPushButton *b : pager.findChildren<QPushButton *>())
        if (b->text() == text)
            return b;
    return nullptr;
}

QVariantMap TestPaginationTool::options(int total, int perPage, int display, int edge, int current)
{
    return {{"total_count", total}, {"per_page_count", perPage}, {"display_item_count", display},
            {"edge_item_count", edge}, {"current_page", current}};
}

// Both ends are included, so pages(8, 12) gives five entries.
static QStringList pages(int from, int to)
{
    QStringList out;
    for (int i = from; i <= to; ++i)
        out << QString::number(i);
    return out;
}

void TestPaginationTool::row_data()
{
    QTest::addColumn<QVariantMap>("opts");
    QTest::addColumn<QStringList>("expected");
    // The part that follows Next in each row. withTail puts the page count into a copy of it, so
    // the %1 is still there for the next row.
    const QStringList tail{"共%1页,到第", "[box]", "页", "确定"};
    auto withTail = [&](QStringList mid, int count) {
        QStringList t = tail;
        t[0] = t[0].arg(count);
        return QStringList{"Prev"} + mid + QStringList{"Next"} + t;
    };

    QTest::newRow("10 pages fit") << options(100, 10, 10, 2, 1) << withTail(pages(1, 10), 10);
    // 200 records at 10 each make 20 pages. Around page 10 the five shown are 8 to 12, the two at
    // each edge are added, and "..." stands for the gaps 3 to 7 and 13 to 18.
    QTest::newRow("middle") << options(200, 10, 5, 2, 10)
                            << withTail(pages(1, 2) + QStringList{"..."} + pages(8, 12)
                                            + QStringList{"..."} + pages(19, 20), 20);
    // At the start the five pages move up against the edge pages and become 3 to 7, so there is no
    // gap and no "..." on the left. The "last" row mirrors this with 14 to 18.
    QTest::newRow("first") << options(200, 10, 5, 2, 1)
                           << withTail(pages(1, 2) + pages(3, 7) + QStringList{"..."} + pages(19, 20), 20);
    QTest::newRow("last") << options(200, 10, 5, 2, 20)
                          << withTail(pages(1, 2) + QStringList{"..."} + pages(14, 18) + pages(19, 20), 20);
    // An even number cannot be centred: four pages around page 10 are 8 to 11, two before it and
    // one after.
    QTest::newRow("even display") << options(200, 10, 4, 2, 10)
                                  << withTail(pages(1, 2) + QStringList{"..."} + pages(8, 11)
                                                  + QStringList{"..."} + pages(19, 20), 20);
    QTest::newRow("no records") << options(0, 10, 10, 2, 1) << withTail({}, 0);
    // 25 records at 10 each need a third page for the last five.
    QTest::newRow("remainder page") << options(25, 10, 10, 2, 3) << withTail(pages(1, 3), 3);
    // A page size of zero gives no pages at all, the same row as without records, and must not
    // lead to a division by zero.
    QTest::newRow("zero page size") << options(25, 0, 10, 2, 1) << withTail({}, 0);
}

void TestPaginationTool::row()
{
    QFETCH(QVariantMap, opts);
    QFETCH(QStringList, expected);
    PaginationTool pager;
    pager.setOptions(opts);
    QCOMPARE(row(pager), expected);
}

void TestPaginationTool::disabledArrows()
{
    PaginationTool pager;
    pager.setOptions(options(200, 10, 5, 2, 1));
    QVERIFY(!button(pager, "Prev")->isEnabled());
    QVERIFY(button(pager, "Next")->isEnabled());
    QCOMPARE(button(pager, "Prev")->styleSheet(),
             QStringLiteral("color: #999; border-color: #999; background-color: #fff"));
    QCOMPARE(button(pager, "Prev")->toolTip(), QStringLiteral("Prev"));

    // Options are merged into the earlier ones: only the current page is passed, and the 20 pages
    // from the first call still stand.
    pager.setOptions({{"current_page", 20}});
    QVERIFY(button(pager, "Prev")->isEnabled());
    QVERIFY(!button(pager, "Next")->isEnabled());

    pager.setOptions({{"total_count", 0}});
    // Without records there is no current page, which reads as 0, although 20 was set before.
    QCOMPARE(pager.currentPage(), 0);
    QVERIFY(!button(pager, "Prev")->isEnabled());
    QVERIFY(!button(pager, "Next")->isEnabled());
}

void TestPaginationTool::announcedRange_data()
{
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    // Records count from zero, so page 3 starts at (3 - 1) * 10 = 20. A full page would end at 29,
    // but the last of 25 records is 24.
    QTest::newRow("short last page") << 25 << 3 << 20 << 24;
    QTest::newRow("95 records") << 95 << 10 << 90 << 94;
    QTest::newRow("full page") << 100 << 4 << 30 << 39;
    QTest::newRow("first") << 100 << 1 << 0 << 9;
}

void TestPaginationTool::announcedRange()
{
    QFETCH(int, total);
    QFETCH(int, current);
    QFETCH(int, start);
    QFETCH(int, end);
    PaginationTool pager;
    QSignalSpy spy(&pager, &PaginationTool::pageChanged);
    pager.setOptions(options(total, 10, 10, 2, current));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0), (QVariantList{current, start, end}));
}

void TestPaginationTool::pageBeyondCount()
{
    PaginationTool pager;
    pager.setCurrentPageStyle("color: red;");
    QSignalSpy spy(&pager, &PaginationTool::pageChanged);
    pager.setOptions(options(100, 10, 10, 2, 50));
    // A page past the end is kept as given, not pulled back to 10. No page button matches it, so
    // none gets the current page's style.
    QCOMPARE(pager.currentPage(), 50);
    QVERIFY(!button(pager, "Next")->isEnabled());
    for (QPushButton *b : pager.findChildren<QPushButton *>())
        QVERIFY(b->styleSheet() != "color: red;");
    QCOMPARE(spy.count(), 1);
    // The start is (50 - 1) * 10 = 490, while the end is held at the last record, 99.
    QCOMPARE(spy.at(0), (QVariantList{50, 490, 99}));
}

// With no records there is no range to announce, so setOptions stays silent even though a current
// page is given.
void TestPaginationTool::noRecordsNoSignal()
{
    PaginationTool pager;
    QVERIFY(row(pager).isEmpty()); // nothing before the first options
    QSignalSpy spy(&pager, &PaginationTool::pageChanged);
    pager.setOptions(options(0, 10, 10, 2, 3));
    QCOMPARE(pager.pageCount(), 0);
    QCOMPARE(spy.count(), 0);
}

void TestPaginationTool::keysInAnyCase()
{
    PaginationTool pager;
    pager.setOptions({{"Total_Count", 30}, {"PER_PAGE_COUNT", 5}, {"prev_TEXT", "<"},
                      {"next_text", ">"}, {"ELLIPSE_text", "~"}, {"show_prev_always", false},
                      {"unknown", 1}});
    // 30 records at 5 each make 6 pages, which shows that both oddly written keys were read. The
    // unknown key is ignored.
    QCOMPARE(pager.pageCount(), 6);
    const QStringList r = row(pager);
    // With show_prev_always off, the Prev button is left out here, so the row begins with page 1.
    QCOMPARE(r.first(), QStringLiteral("1"));
    QVERIFY(r.contains(">"));
    QVERIFY(!r.contains("<"));
}

void TestPaginationTool::currentPageStyle()
{
    PaginationTool pager;
    pager.setCurrentPageStyle("background: red;");
    pager.setOptions(options(100, 10, 10, 2, 3));
    QCOMPARE(button(pager, "3")->styleSheet(), QStringLiteral("background: red;"));
    QCOMPARE(button(pager, "4")->styleSheet(), QString());
}

void TestPaginationTool::clicks()
{
    PaginationTool pager;
    pager.setOptions(options(200, 10, 5, 2, 10));
    pager.show();
    QSignalSpy spy(&pager, &PaginationTool::pageChanged);

    QTest::mouseClick(button(pager, "Next"), Qt::LeftButton);
    // wait() returns true only for a signal that arrives after it was called. It therefore also
    // checks that the click did not send the signal directly.
    QVERIFY(spy.wait(10000));
    // takeFirst() empties the spy again, so each step sees its own signal alone.
    QCOMPARE(spy.takeFirst(), (QVariantList{11, 100, 109}));

    QTest::mouseClick(button(pager, "Prev"), Qt::LeftButton);
    QVERIFY(spy.wait(10000));
    QCOMPARE(spy.takeFirst(), (QVariantList{10, 90, 99}));

    QTest::mouseClick(button(pager, "20"), Qt::LeftButton);
    QVERIFY(spy.wait(10000));
    QCOMPARE(spy.takeFirst(), (QVariantList{20, 190, 199}));
    QCOMPARE(row(pager).mid(0, 9),
             QStringList({"Prev", "1", "2", "...", "14", "15", "16", "17", "18"}));

    // the current page's own button does nothing
    QTest::mouseClick(button(pager, "20"), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(); // a rebuild the click queued runs here
    QCOMPARE(spy.count(), 0);
    QCOMPARE(pager.currentPage(), 20);
}

// Replacing the row deletes its buttons, the clicked one included. Doing that inside the click
// would destroy the button while its own signal is still being delivered, so the pager must put it
// off until control is back in the event loop.
void TestPaginationTool::clickedButtonSurvivesItsClick()
{
    PaginationTool pager;
    pager.setOptions(options(100, 10, 10, 2, 1));
    QSignalSpy spy(&pager, &PaginationTool::pageChanged);
    // A QPointer becomes null when its button is deleted, so the moment of deletion can be seen
    // without touching a dead object.
    QPointer<QPushButton> clicked = button(pager, "Next");
    // A handler connected after the pager's still runs on the same button
    // once the pager has handled the click.
    bool sawSender = false;
    connect(clicked.data(), &QPushButton::clicked, &pager, [&] { sawSender = !clicked.isNull(); });
    clicked->click();
    QVERIFY(sawSender);
    QVERIFY(!clicked.isNull());
    // Right after the click the button is alive and no signal has been sent; both change during
    // the wait, when the queued rebuild runs.
    QCOMPARE(spy.count(), 0);
    QVERIFY(spy.wait(10000));
    QCOMPARE(spy.count(), 1);
    QVERIFY(clicked.isNull());
    QCOMPARE(pager.currentPage(), 2);
}

// The pager has 10 pages and stands on page 3, so an expected 3 means that the input must change
// nothing. Only a number from 1 to 10 other than 3 moves it.
void TestPaginationTool::confirmBox_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("page");
    QTest::newRow("valid") << "7" << 7;
    QTest::newRow("letters") << "ab" << 3;
    QTest::newRow("zero") << "0" << 3;
    QTest::newRow("empty") << "" << 3;
    QTest::newRow("too big") << "11" << 3;
    QTest::newRow("same page") << "3" << 3;
}

void TestPaginationTool::confirmBox()
{
    QFETCH(QString, typed);
    QFETCH(int, page);
    PaginationTool pager;
    pager.setOptions(options(100, 10, 10, 2, 3));
    pager.show();
    QSignalSpy spy(&pager, &PaginationTool::pageChanged);
    QLineEdit *box = pager.findChild<QLineEdit *>();
    QCOMPARE(box->placeholderText(), QStringLiteral("页数"));
    QTest::keyClicks(box, typed);
    QTest::mouseClick(button(pager, "确定"), Qt::LeftButton);
    // A refused input sends no signal to wait for, so that case runs the queued events and then
    // checks that none came.
    if (page != 3) {
        QVERIFY(spy.wait(10000));
        QCOMPARE(spy.at(0).at(0).toInt(), page);
    } else {
        QCoreApplication::sendPostedEvents(); // a rebuild the click queued runs here
        QCOMPARE(spy.count(), 0);
    }
    QCOMPARE(pager.currentPage(), page);
}

VOMIX_TEST_MAIN(TestPaginationTool)
#include "tst_paginationtool.moc"

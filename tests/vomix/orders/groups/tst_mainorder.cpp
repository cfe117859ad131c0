/*
 * Tests the order-group list widget by driving it with synthetic clicks and keys while a scripted
 * service in the same process answers its requests. A test scripts the replies first, then sizes
 * the table with fitRows() so that the page size is known, then fills it with loadList(), and only
 * then acts and checks both the widgets and the requests received. Replies marked as held stop a
 * request midway, which lets a test look at the state between question and answer. One service is
 * shared by the tests: init() resets it before each one and cleanup() releases what is still held.
 * To prove that something was not sent, several tests issue one more load and count requests after
 * it has arrived.
 */
#include "testmain.h"

#include "button.h"
#include "confirmanswerer.h"
#include "corder.h"
#include "dlgformat.h"
#include "dlgorder.h"
#include "dlgorderimage.h"
#include "fakemakerservice.h"
#include "mainorder.h"
#include "orderheaderview.h"
#include "ordertableview.h"
#include "paginationtool.h"
#include "pictureserver.h"
#include "searchbox.h"
#include "sendguard.h"
#include "testpictures.h"
#include "threadjoin.h"
#include "threadorderthumb.h"
#include "warnanswerer.h"

#include "vnetwork.h"
#include "vsetting.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTimer>

#include <atomic>
#include <memory>

using Fendal::VNetwork;
using VomixTest::ConfirmAnswerer;
using VomixTest::FakeMakerService;
using VomixTest::WarnAnswerer;

namespace {

// Expected badge colour, compared through near(). Pure red is not near it: the blue channels
// differ by 35, over the limit of 24.
const QColor BadgeRed(0xe8, 0x11, 0x23);

// One group as the service would send it. The order code follows from the id, so id 301 is shown
// as "XD301" and tests can name rows by code. Status 0 is an unread group, 1 a read one.
QVariantMap group(int id, const QString &customer, const QString &time, int status,
                  const QStringList &images = QStringList())
{
    return QVariantMap{{"id", id},
                       {"cid", 7},
                       {"customer", customer},
                       {"create_time", time},
                       {"order_code", QStringLiteral("XD%1").arg(id)},
                       {"status", status},
                       {"images", images}};
}

// `count` read groups with ids from 101 on, no pictures.
QVariantList groups(int count)
{
    QVariantList list;
    // The day is padded to two digits: i = 0 gives "2026-12-01". Counts above 31 would give days
    // that do not exist.
    for (int i = 0; i < count; ++i)
        list << group(101 + i, QStringLiteral("客户%1").arg(i), QStringLiteral("2026-12-%1 10:00:00").arg(i + 1, 2, 10, QChar('0')), 1);
    return list;
}

// Compact text of a list or map, ready to be a reply body.
QByteArray json(const QVariant &value)
{
    return QJsonDocument::fromVariant(value).toJson(QJsonDocument::Compact);
}

// Codes of the rows that hold a group, top to bottom. Blank filler rows have no record and are
// skipped, so the size is the number of groups shown, which can be less than rowCount().
QStringList shownCodes(const mainOrder &list)
{
    QStringList codes;
    for (int row = 0; row < list.table()->rowCount(); ++row) {
        if (const COrder *order = rowRecord<COrder>(list.table(), row))
            codes << order->order_code;
    }
    return codes;
}

// Check states in the order of checkBoxes(). Blank rows have no box, so the list can be shorter
// than the table.
QList<bool> boxStates(const mainOrder &list)
{
    QList<bool> states;
    for (const QCheckBox *box : list.checkBoxes())
        states << box->isChecked();
    return states;
}

// Finds a pager button by its exact caption, so "1" does not match "10"; null when the pager has
// no such button.
QPushButton *pageButton(const mainOrder &list, const QString &caption)
{
    for (QPushButton *button : list.pager()->findChildren<QPushButton *>()) {
        if (button->text() == caption)
            return button;
    }
    return nullptr;
}

// Clicks the pager's button of `page` and waits for the page to be built.
void goToPage(const mainOrder &list, int page)
{
    QPushButton *button = pageButton(list, QString::number(page));
    // A failed check in a helper leaves only the helper. It keeps the click off a null button, but
    // the calling test goes on.
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
    // Index of the page's first group: page 3 at 5 rows starts at index 10, which is XD111 in a
    // list made by groups(). The page counts as built once row 0 holds that very record.
    const int first = (page - 1) * list.rowsPerPage();
    QTRY_VERIFY(rowRecord<COrder>(list.table(), 0) == list.shownOrders().value(first));
}

// The thumbnail shown in a row's picture cell; null while there is none.
QImage thumbOf(const mainOrder &list, int row)
{
    // The picture cell is an index widget with the thumbnail in a label inside it. If either is
    // missing the result is a null image, whose size and pixels match nothing the tests expect.
    QWidget *cell = list.table()->indexWidget(list.table()->model()->index(row, COrder::PictureColumn));
    const QLabel *label = cell ? cell->findChild<QLabel *>(QStringLiteral("orderThumb")) : nullptr;
    return label ? label->pixmap(Qt::ReturnByValue).toImage() : QImage();
}

// Each channel may differ by up to 23; alpha is not compared.
bool near(const QColor &a, const QColor &b)
{
    return qAbs(a.red() - b.red()) < 24 && qAbs(a.green() - b.green()) < 24 && qAbs(a.blue() - b.blue()) < 24;
}

// The header is a scroll area, so the click has to go to its viewport, at the middle of section 0,
// where the "all" box is.
void clickHeaderBox(const mainOrder &list)
{
    QHeaderView *header = list.header();
    const QPoint centre(header->sectionViewportPosition(0) + header->sectionSize(0) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
}

void clickBox(QCheckBox *box)
{
    // A click on a box that is not shown yet would miss it, so this waits until a freshly built
    // page is on screen.
    QTRY_VERIFY(box->isVisible());
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, box->rect().center());
}

void doubleClickRow(const mainOrder &list, int row)
{
    // Aims at the code column because the box and picture cells hold widgets of their own that
    // would receive the click instead of the table.
    const QModelIndex index = list.table()->model()->index(row, COrder::CodeColumn);
    const QPoint centre = list.table()->visualRect(index).center();
    // A real double click starts with a single press and release, so the same sequence is sent
    // here.
    QTest::mouseClick(list.table()->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
    QTest::mouseDClick(list.table()->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
}

} // namespace

// The order-group list of the older order module against the fake service:
// pages as high as the table, thumbnails, search, check boxes, the detail
// with its read mark, the format editor and deleting.
class TestMainOrder : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test finds these slots by name and runs them in this order. A slot ending in _data
    // supplies the rows for the slot of the same name without the ending, and init() and cleanup()
    // run around every row.
    void initTestCase();
    void init();
    void cleanup();

    void pagesFitTheTable_data();
    void pagesFitTheTable();
    void pagerMovesTheTable();
    void pagingDropsTheOldPagesThumbnails();
    void thumbnailsShowTheBadgeOfUnreadGroups();
    void reloadDropsTheThumbnailsOfItsOldGroups();
    void onlyTheNewestLoadFills();
    void replyThatIsNoListOfGroups_data();
    void replyThatIsNoListOfGroups();
    void searchKeepsMatchingGroups_data();
    void searchKeepsMatchingGroups();
    void checkBoxesFollowTheHeader();
    void doubleClickOpensTheGroup_data();
    void doubleClickOpensTheGroup();
    void readMarkKeepsTheBadgeOff();
    void reloadDuringTheOpeningWaitsForIt();
    void formatButtonOpensTheEditorAndPosts_data();
    void formatButtonOpensTheEditorAndPosts();
    void deleteCheckedGroups_data();
    void deleteCheckedGroups();
    void deleteIsOneSendAtATime();
    void closingLetsABusyThumbnailWorkerGo();

private:
    void fitRows(mainOrder &list, int pixels);
    void loadList(mainOrder &list, const QVariantList &groupList);
    void serveFormats();
    QList<FakeMakerService::Request> requestsOf(const QString &command) const;

    // Created once in initTestCase() and kept for the whole run, because the "order" network
    // instance holds its address.
    std::unique_ptr<PictureServer> m_service;
};

void TestMainOrder::initTestCase()
{
    m_service.reset(new PictureServer);
    // The session id set here is what the requests carry as the PHPSESSID cookie;
    // pagesFitTheTable() checks it.
    Fendal::VSetting().setValue("session_id", "s-groups");
    VNetwork::getInstance("order")->setServerUrl(m_service->url("/order.php?"));
}

void TestMainOrder::init()
{
    // The timeout belongs to the class and not to one instance, so it is set again for every test.
    VNetwork::setCommandTimeout(10000);
    m_service->reset();
}

// Qt Test calls this after a failed test too, so a test that stops early leaves no request waiting
// into the next one.
void TestMainOrder::cleanup()
{
    // nothing held may outlive its test
    m_service->releaseAll();
}

// Makes the table's viewport `pixels` high.
void TestMainOrder::fitRows(mainOrder &list, int pixels)
{
    // The viewport only gets its real size once the window is exposed, so the list is shown before
    // anything is measured.
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    OrderTableView *table = list.table();
    // Corrects the table's height by what the viewport lacks: with a viewport of 420 in a table of
    // 450 and 450 wanted, the table becomes 480. A new height can change the layout around the
    // viewport, so the correction is repeated, at most six times.
    for (int pass = 0; pass < 6 && table->viewport()->height() != pixels; ++pass) {
        table->setFixedHeight(table->height() + pixels - table->viewport()->height());
        QTRY_VERIFY(table->viewport()->height() != 0);
        // Layout requests are posted events; they are delivered here so that the next pass
        // measures the new height and not the old one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
    }
    QCOMPARE(table->viewport()->height(), pixels);
}

// Loads the list and waits until its answer has been handled; later loads
// get the same answer at once.
void TestMainOrder::loadList(mainOrder &list, const QVariantList &groupList)
{
    // The answer is held so that the test knows the request has arrived before it lets the reply
    // go and waits for its handling.
    FakeMakerService::Reply reply = FakeMakerService::json(json(groupList));
    reply.held = true;
    m_service->onCommand("load_order_group", reply);
    // Counts from what is held already: a picture request may still be waiting, as in
    // reloadDropsTheThumbnailsOfItsOldGroups(), where the reload is the second held request.
    const int held = m_service->heldCount();
    list.load();
    QVERIFY(m_service->waitForHeld(held + 1));
    // Switched only after the first request is held; done earlier, that request would be answered
    // at once and there would be nothing to wait for.
    m_service->onCommand("load_order_group", FakeMakerService::json(json(groupList)));
    QVERIFY(m_service->releaseAndWaitHandled("load_order_group", VNetwork::getInstance("order")));
    QCOMPARE(list.orders().size(), groupList.size());
}

void TestMainOrder::serveFormats()
{
    // Two default fields, ids 4 and 7. They give the detail table its two extra columns and the
    // format editor its two fixed fields; the order line used by the double-click test refers to
    // id 4.
    m_service->onCommand("load_default_order_format",
                         FakeMakerService::json(R"([{"id": 4, "name": "品名", "options": []},
                                                    {"id": 7, "name": "宽度", "options": []}])"));
    // One format under key "3"; the editor test expects exactly this one back when it is saved.
    m_service->onCommand("load_formats", FakeMakerService::json(R"({"3": {"name": "柜体", "type": false,
                                                    "fields": [{"id": 20, "name": "A", "options": []}]}})"));
}

// Requests of one command, in the order in which the service lists them; empty when there was
// none.
QList<FakeMakerService::Request> TestMainOrder::requestsOf(const QString &command) const
{
    QList<FakeMakerService::Request> found;
    for (const FakeMakerService::Request &request : m_service->requests()) {
        if (request.command() == command)
            found << request;
    }
    return found;
}

void TestMainOrder::pagesFitTheTable_data()
{
    QTest::addColumn<int>("groups");
    QTest::addColumn<int>("viewport");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("pages");
    QTest::addColumn<int>("shownOnFirstPage");
    // 5 * 90 + 40 is 490 pixels: 490 / 90 gives 5 full rows and the 40 left over show no sixth. 25
    // groups then make 5 pages.
    QTest::newRow("25 groups, 5 rows") << 25 << 5 * 90 + 40 << 5 << 5 << 5;
    // Three groups on a page of five leave two blank rows, so the table still has 5 rows.
    QTest::newRow("fewer groups than rows") << 3 << 5 * 90 << 5 << 1 << 3;
    // An empty list gets no blank rows: no page and no row at all.
    QTest::newRow("no groups") << 0 << 5 * 90 << 0 << 0 << 0;
    // lower than one row: still a row per page, not a page size of 0
    QTest::newRow("viewport below a row") << 3 << 60 << 1 << 3 << 1;
}

void TestMainOrder::pagesFitTheTable()
{
    QFETCH(int, groups);
    QFETCH(int, viewport);
    QFETCH(int, rows);
    QFETCH(int, pages);
    QFETCH(int, shownOnFirstPage);
    mainOrder list;
    fitRows(list, viewport);
    // Set up before the load, since thumbnails can start to arrive as soon as the list is filled.
    QSignalSpy thumbs(list.thumbThread(), &ThreadOrderThumb::orderThumbFinished);
    // The leading :: is needed because the fetched int `groups` hides the function of that name.
    loadList(list, ::groups(groups));

    const FakeMakerService::Request request = m_service->lastRequest("load_order_group");
    QCOMPARE(request.path, QString("/order.php"));
    // The list asks with cid 0, although the groups in the reply carry cid 7.
    QCOMPARE(request.queryValue("cid"), QString("0"));
    QCOMPARE(request.cookie(), QByteArray("PHPSESSID=s-groups"));

    // A viewport of 60 gives 60 / 90 = 0, which has to be raised to 1.
    QCOMPARE(list.rowsPerPage(), qMax(1, viewport / 90));
    QCOMPARE(list.pager()->pageCount(), pages);
    QCOMPARE(list.table()->rowCount(), rows);
    QCOMPARE(list.checkBoxes().size(), shownOnFirstPage);
    QCOMPARE(shownCodes(list).size(), shownOnFirstPage);
    for (int row = 0; row < list.table()->rowCount(); ++row)
        QCOMPARE(list.table()->rowHeight(row), 90);
    // every group of the page gets its (empty) thumbnail; counted before the
    // load below, whose thumbnails would join the count
    if (groups > 0)
        QTRY_COMPARE(thumbs.count(), shownOnFirstPage);
    // blank rows: no record, no box, and a double click does nothing
    for (int row = shownOnFirstPage; row < rows; ++row) {
        QVERIFY(!rowRecord<COrder>(list.table(), row));
        QVERIFY(!list.table()->indexWidget(list.table()->model()->index(row, 0)));
    }
    if (shownOnFirstPage < rows) {
        doubleClickRow(list, rows - 1);
        // This load is the marker: the request count of 2 is the one from loadList() and this one.
        // Once it has arrived, a format request sent by the double click before it would have been
        // counted too.
        list.load();
        QTRY_COMPARE(m_service->requestCount("load_order_group"), 2);
        QCOMPARE(m_service->requestCount("load_group_format"), 0);
    }
    if (groups > 0) {
        QCOMPARE(list.table()->cellText(0, COrder::CodeColumn), QString("XD101"));
        QCOMPARE(list.table()->cellText(0, COrder::CustomerColumn), QString("客户0"));
        QCOMPARE(list.table()->cellText(0, COrder::TimeColumn), QString("2026-12-01 10:00:00"));
        QCOMPARE(list.table()->cellText(0, COrder::StatusColumn), QString("厂家已查阅"));
    } else {
        // Without groups the thumbnail worker is not started at all, so no signal can come later
        // either.
        QVERIFY(!list.thumbThread()->isRunning());
        QCOMPARE(thumbs.count(), 0);
    }
}

void TestMainOrder::pagerMovesTheTable()
{
    mainOrder list;
    fitRows(list, 5 * 90);
    loadList(list, groups(25));
    QCOMPARE(shownCodes(list), (QStringList{"XD101", "XD102", "XD103", "XD104", "XD105"}));
    // Jumps over page 2: page 3 starts at index 10, and 101 + 10 gives XD111.
    goToPage(list, 3);
    QCOMPARE(list.pager()->currentPage(), 3);
    QCOMPARE(shownCodes(list), (QStringList{"XD111", "XD112", "XD113", "XD114", "XD115"}));
    QCOMPARE(list.checkBoxes().size(), 5);
    goToPage(list, 5);
    QCOMPARE(shownCodes(list), (QStringList{"XD121", "XD122", "XD123", "XD124", "XD125"}));
}

// A quick page change: the thumbnails still on their way for the first page
// never show up once the second page's job has started.
void TestMainOrder::pagingDropsTheOldPagesThumbnails()
{
    QVariantList groupList;
    // Groups 201 to 205 fill the first page with pictures under old/, 206 to 210 the second with
    // blue ones under new/. A red thumbnail on page 2 would therefore be one from the old page.
    for (int i = 0; i < 10; ++i) {
        const QString picture = QStringLiteral("%1/%2.png").arg(i < 5 ? "old" : "new").arg(i);
        groupList << group(201 + i, QStringLiteral("客户%1").arg(i), "2026-12-01 10:00:00", 1, {picture});
        if (i >= 5)
            m_service->serve(picture, 30, 20, Qt::blue);
    }
    FakeMakerService::Reply held = FakeMakerService::text(VomixTest::encodedPicture(30, 20, Qt::red));
    held.held = true;
    // Every picture below old/ is held, so the first page's job cannot finish before the page
    // changes.
    m_service->onPath("/vomix/old/", held);

    mainOrder list;
    fitRows(list, 5 * 90);
    QSignalSpy thumbs(list.thumbThread(), &ThreadOrderThumb::orderThumbFinished);
    loadList(list, groupList);
    // Makes sure the worker is already fetching for page 1; otherwise the change of page would
    // interrupt nothing.
    QVERIFY(m_service->waitForHeld(1));
    // The records are noted before the change, so that each signal can be assigned to its page by
    // pointer.
    const QList<COrder *> firstPage = list.shownOrders().mid(0, 5);
    const QList<COrder *> secondPage = list.shownOrders().mid(5, 5);

    goToPage(list, 2);
    // The old pictures are let go only after page 2 is shown, the moment when late thumbnails
    // could slip in.
    m_service->releaseAll();
    QTRY_COMPARE(thumbs.count(), 5);
    // Five signals alone would not prove much, as some could be from page 1; each one's record has
    // to belong to page 2.
    for (int i = 0; i < thumbs.count(); ++i)
        QVERIFY(secondPage.contains(thumbs.at(i).at(0).value<COrder *>()));
    for (int row = 0; row < 5; ++row) {
        QVERIFY(!firstPage.contains(rowRecord<COrder>(list.table(), row)));
        // (15, 10) is the middle of a 30 by 20 picture, away from the corner where a badge would
        // be.
        QVERIFY(near(thumbOf(list, row).pixelColor(15, 10), Qt::blue));
    }
}

void TestMainOrder::thumbnailsShowTheBadgeOfUnreadGroups()
{
    m_service->serve("p/a.png", 40, 70, Qt::blue);
    m_service->serve("p/b.png", 40, 70, Qt::blue);
    m_service->serve("p/c.png", 40, 70, Qt::green);
    m_service->serve("p/d.png", 40, 70, Qt::green);
    mainOrder list;
    fitRows(list, 5 * 90);
    QSignalSpy thumbs(list.thumbThread(), &ThreadOrderThumb::orderThumbFinished);
    // The first group is unread and has three pictures, the third in green; the second is read and
    // has one.
    loadList(list, {group(301, "王", "2026-12-01", 0, {"p/a.png", "p/b.png", "p/c.png"}),
                    group(302, "李", "2026-12-02", 1, {"p/d.png"})});
    QTRY_COMPARE(thumbs.count(), 2);

    // unread: the first two pictures 10 pixels apart, the badge over the corner
    const QImage unread = thumbOf(list, 0);
    // 40 + 10 + 40 makes 90, so the third picture takes no room.
    QCOMPARE(unread.size(), QSize(90, 70));
    QVERIFY(near(unread.pixelColor(3, 3), BadgeRed));
    // x = 45 lies in the gap from 40 to 49 and shows the grey ground; x = 70 lies in the second
    // picture, from 50 to 89.
    QVERIFY(near(unread.pixelColor(45, 50), QColor(233, 233, 233)));
    QVERIFY(near(unread.pixelColor(70, 50), Qt::blue));
    QVERIFY(near(list.table()->model()->index(0, COrder::CodeColumn).data(Qt::ForegroundRole).value<QBrush>().color(),
                 Qt::red));
    QCOMPARE(list.table()->cellText(0, COrder::StatusColumn), QString("厂家未查阅"));

    const QImage read = thumbOf(list, 1);
    // A single picture keeps its own 40 by 70, and without a badge its corner shows the picture's
    // green.
    QCOMPARE(read.size(), QSize(40, 70));
    QVERIFY(near(read.pixelColor(3, 3), Qt::green));
    QCOMPARE(list.table()->model()->index(1, COrder::StatusColumn).data(Qt::ForegroundRole).value<QBrush>().color(),
             QColor(Qt::black));
}

// A reload deletes the groups whose thumbnails the worker is still making:
// none of them may come after, even when the new list has no page to show.
void TestMainOrder::reloadDropsTheThumbnailsOfItsOldGroups()
{
    FakeMakerService::Reply held = FakeMakerService::text(VomixTest::encodedPicture(30, 20, Qt::red));
    held.held = true;
    m_service->onPath("/vomix/old/", held);
    mainOrder list;
    fitRows(list, 5 * 90);
    QSignalSpy thumbs(list.thumbThread(), &ThreadOrderThumb::orderThumbFinished);
    loadList(list, {group(81, "甲", "2026-12-01", 0, {"old/81.png"})});
    // The worker has to be in the middle of its fetch when the reload deletes the group it works
    // for.
    QVERIFY(m_service->waitForHeld(1));

    // With an empty list no new thumbnail job takes the place of the old one, so the reload itself
    // has to stop it.
    loadList(list, {});
    m_service->releaseAll();
    // the worker has left and everything it queued has been handed on
    QTRY_VERIFY(!list.thumbThread()->isRunning());
    bool reached = false;
    // Events posted to one object are delivered in order. Once this call has run, whatever was
    // queued for the thread object before it has been delivered, so a count of 0 is final and not
    // merely early.
    QMetaObject::invokeMethod(list.thumbThread(), [&reached] { reached = true; }, Qt::QueuedConnection);
    QTRY_VERIFY(reached);
    QCOMPARE(thumbs.count(), 0);
    QCOMPARE(list.table()->rowCount(), 0);
}

// A load held back past a later one fills nothing.
void TestMainOrder::onlyTheNewestLoadFills()
{
    // The counter is shared and atomic because the handler keeps its own copy of the pointer and
    // may run on another thread than the test.
    auto calls = std::make_shared<std::atomic<int>>(0);
    const QByteArray first = json(QVariantList{group(401, "甲", "2026-12-01", 1)});
    const QByteArray second = json(QVariantList{group(402, "乙", "2026-12-02", 1), group(403, "丙", "2026-12-03", 1)});
    m_service->onRequest([calls, first, second](const FakeMakerService::Request &request, FakeMakerService::Reply &reply) {
        // False leaves the request to the other scripted replies; only loads of the list are
        // answered here.
        if (request.command() != "load_order_group")
            return false;
        // The first load gets group 401, each later one 402 and 403, so the codes shown tell which
        // load filled the list.
        reply = FakeMakerService::json(++*calls == 1 ? first : second);
        reply.held = true;
        return true;
    });
    mainOrder list;
    fitRows(list, 5 * 90);
    list.load();
    QVERIFY(m_service->waitForHeld(1));
    // The second load starts while the first is unanswered, which makes the first one outdated.
    QTest::mouseClick(list.refreshButton(), Qt::LeftButton);
    QVERIFY(m_service->waitForHeld(2));
    // Answers the outdated load. Its group must not appear even for a moment, although the newer
    // answer has not come yet.
    QVERIFY(m_service->releaseAndWaitHandled("load_order_group", VNetwork::getInstance("order")));
    QCOMPARE(list.orders().size(), 0);
    QVERIFY(m_service->releaseAndWaitHandled("load_order_group", VNetwork::getInstance("order")));
    QCOMPARE(shownCodes(list), (QStringList{"XD402", "XD403"}));
}

void TestMainOrder::replyThatIsNoListOfGroups_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("kept");
    // Text that cannot be parsed leaves the two loaded groups in place. Valid JSON that is not a
    // list, as in the last row, empties the list instead.
    QTest::newRow("not JSON") << QByteArray("<html>error</html>") << 2;
    QTest::newRow("empty") << QByteArray() << 2;
    QTest::newRow("an object") << QByteArray(R"({"error": 1})") << 0;
}

void TestMainOrder::replyThatIsNoListOfGroups()
{
    QFETCH(QByteArray, reply);
    QFETCH(int, kept);
    mainOrder list;
    fitRows(list, 5 * 90);
    // Starts with two groups, so that keeping the list and clearing it can be told apart.
    loadList(list, groups(2));
    FakeMakerService::Reply held = FakeMakerService::text(reply);
    held.held = true;
    m_service->onCommand("load_order_group", held);
    list.load();
    // The load in loadList() has been released by now, so the one held request is the bad reply.
    QVERIFY(m_service->waitForHeld(1));
    QVERIFY(m_service->releaseAndWaitHandled("load_order_group", VNetwork::getInstance("order")));
    QCOMPARE(list.orders().size(), kept);
    QCOMPARE(shownCodes(list).size(), kept);
}

void TestMainOrder::searchKeepsMatchingGroups_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QStringList>("codes");
    const QStringList all{"XD501", "XD502", "XD503", "XD504", "XD505"};
    // An empty keyword matches all seven groups, but only the five of the first page are shown.
    QTest::newRow("empty") << QString() << all;
    QTest::newRow("part of a customer") << QString("张") << QStringList{"XD501", "XD503", "XD506", "XD507"};
    QTest::newRow("blanks around") << QString("  张 ") << QStringList{"XD501", "XD503", "XD506", "XD507"};
    QTest::newRow("part of a time") << QString("2026-11") << QStringList{"XD502", "XD504"};
    // The customer "ABC张" of group 507 must not match, as the search minds upper and lower case.
    QTest::newRow("case counts") << QString("abc") << QStringList{"XD505"};
    // Would match every group if the order code were searched; customer and time are what count.
    QTest::newRow("order code only") << QString("XD50") << QStringList();
}

void TestMainOrder::searchKeepsMatchingGroups()
{
    QFETCH(QString, keyword);
    QFETCH(QStringList, codes);
    mainOrder list;
    fitRows(list, 5 * 90);
    loadList(list, {group(501, "张三", "2026-12-01 09:00:00", 1), group(502, "李四", "2026-11-02 09:00:00", 1),
                    group(503, "老张", "2026-12-03 09:00:00", 1), group(504, "王五", "2026-11-04 09:00:00", 1),
                    group(505, "abc", "2026-12-05 09:00:00", 1), group(506, "张小", "2026-12-06 09:00:00", 1),
                    group(507, "ABC张", "2026-12-07 09:00:00", 1)});
    // Starts from page 2, so that the search has to bring the pager back to page 1 itself.
    goToPage(list, 2);
    QCOMPARE(shownCodes(list), (QStringList{"XD506", "XD507"}));

    QLineEdit *edit = list.searchBox()->lineEdit();
    edit->setText(keyword);
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(shownCodes(list), codes);
    // Without a match there is no page, and the pager reports 0.
    QCOMPARE(list.pager()->currentPage(), codes.isEmpty() ? 0 : 1);
    // The table keeps its five rows, blank where there is no match, even when nothing is found.
    // This differs from loading an empty list, which leaves no rows.
    QCOMPARE(list.table()->rowCount(), 5);
    // the search keeps the loaded groups
    QCOMPARE(list.orders().size(), 7);
}

void TestMainOrder::checkBoxesFollowTheHeader()
{
    mainOrder list;
    fitRows(list, 3 * 90);
    // Five groups at three rows: three boxes on page 1 and two on page 2.
    loadList(list, groups(5));
    QCOMPARE(boxStates(list), (QList<bool>{false, false, false}));
    clickHeaderBox(list);
    QVERIFY(list.header()->isChecked());
    QCOMPARE(boxStates(list), (QList<bool>{true, true, true}));

    // Taking one box out unchecks the header but must leave the other boxes as they are; putting
    // it back makes the page complete and checks the header again.
    clickBox(list.checkBoxes().at(1));
    QVERIFY(!list.header()->isChecked());
    QCOMPARE(boxStates(list), (QList<bool>{true, false, true}));
    clickBox(list.checkBoxes().at(1));
    QVERIFY(list.header()->isChecked());

    // a new page's boxes follow the header; so do a search's
    goToPage(list, 2);
    QCOMPARE(boxStates(list), (QList<bool>{true, true}));
    clickHeaderBox(list);
    QCOMPARE(boxStates(list), (QList<bool>{false, false}));
    // The header follows only when the last box of the page is checked: after the first of two it
    // is still off.
    clickBox(list.checkBoxes().at(0));
    QVERIFY(!list.header()->isChecked());
    clickBox(list.checkBoxes().at(1));
    QVERIFY(list.header()->isChecked());
    // Every customer made by groups() contains this keyword, so all five groups match and the
    // first page shows three boxes.
    list.searchWithKeyword("客户");
    QCOMPARE(boxStates(list), (QList<bool>{true, true, true}));
}

void TestMainOrder::doubleClickOpensTheGroup_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("formatReply");
    QTest::addColumn<QByteArray>("linesReply");
    QTest::addColumn<QByteArray>("markReply");
    QTest::addColumn<bool>("opened");
    // Whether the mark request is sent, not whether it succeeds: it is true for the refused row as
    // well.
    QTest::addColumn<bool>("marked");
    QTest::addColumn<QStringList>("warnings");
    const QByteArray format = R"({"title": {"name": "柜体"}})";
    const QByteArray lines = R"([{"id": 1, "gid": 41, "attr": [{"fid": 4, "value": "衣柜"}]}])";
    QTest::newRow("unread, taken") << 0 << format << lines << QByteArray("yes") << true << true << QStringList();
    QTest::newRow("unread, refused") << 0 << format << lines << QByteArray("no") << true << true
                                     << QStringList{"更改订单状态失败:no"};
    // A group that is past unread is opened without sending a mark.
    QTest::newRow("produced") << 2 << format << lines << QByteArray("yes") << true << false << QStringList();
    // A format that cannot be parsed ends the opening before the order lines are asked for, and
    // the group stays unread.
    QTest::newRow("format no JSON") << 0 << QByteArray("oops") << lines << QByteArray("yes") << false << false
                                    << QStringList();
    QTest::newRow("lines no list") << 0 << format << QByteArray(R"({"a": 1})") << QByteArray("yes") << false << false
                                   << QStringList();
}

void TestMainOrder::doubleClickOpensTheGroup()
{
    QFETCH(int, status);
    QFETCH(QByteArray, formatReply);
    QFETCH(QByteArray, linesReply);
    QFETCH(QByteArray, markReply);
    QFETCH(bool, opened);
    QFETCH(bool, marked);
    QFETCH(QStringList, warnings);
    serveFormats();
    m_service->onCommand("load_group_format", FakeMakerService::json(formatReply));
    m_service->onCommand("load_order", FakeMakerService::json(linesReply));
    FakeMakerService::Reply mark = FakeMakerService::text(markReply);
    // Held so that the row can be checked between the sending of the mark and its answer.
    mark.held = true;
    m_service->onCommand("setOrderStatus", mark);
    WarnAnswerer warner;
    // A parent for the list: the detail is expected to be a child of the same parent and to cover
    // the list exactly. It also owns the list and deletes it.
    QWidget home;
    home.resize(900, 700);
    auto *list = new mainOrder(&home);
    list->setGeometry(home.rect());
    home.show();
    QVERIFY(QTest::qWaitForWindowExposed(&home));
    // The group to open is in row 1, so that a double click which always took the first row would
    // ask for gid 40 and fail.
    loadList(*list, {group(40, "甲", "2026-12-01", 1), group(41, "乙", "2026-12-02", status)});

    doubleClickRow(*list, 1);
    // Checked without waiting: the double click waits for the format and the lines itself and
    // returns only afterwards.
    QCOMPARE(m_service->lastRequest("load_group_format").queryValue("gid"), QString("41"));
    QCOMPARE(requestsOf("load_order").size(), formatReply == "oops" ? 0 : 1);
    if (formatReply != "oops")
        QCOMPARE(m_service->lastRequest("load_order").queryValue("gid"), QString("41"));

    DlgOrder *detail = list->orderDialog();
    QCOMPARE(detail != nullptr, opened);
    if (opened) {
        QVERIFY(detail->isVisible());
        QCOMPARE(detail->parentWidget(), &home);
        QCOMPARE(detail->geometry(), list->geometry());
        // one column per default format field besides the box, picture and details
        QCOMPARE(detail->table()->columnCount(), 2 + 2 + 1);
        QCOMPARE(detail->table()->rowCount(), 1);
    }

    const auto statusShown = [list] { return list->table()->cellText(1, COrder::StatusColumn); };
    if (marked) {
        QVERIFY(m_service->waitForHeld(1));
        const FakeMakerService::Request sent = m_service->heldRequests().first();
        QCOMPARE(sent.method, QByteArray("POST"));
        QCOMPARE(sent.path, QString("/vomix/index.php"));
        QCOMPARE(sent.body, QByteArray(R"({"id":41,"status":1})"));
        // nothing is read before the server says so
        QCOMPARE(statusShown(), QString("厂家未查阅"));
        QCOMPARE(list->shownOrders().at(1)->status, 0);
        // The mark goes out through another network instance than the list's own requests, so its
        // handling has to be awaited on that one.
        QVERIFY(m_service->releaseAndWaitHandled("setOrderStatus", VNetwork::getInstance("defalut")));
        QTRY_COMPARE(warner.messages, warnings);
    }
    // the row changes on "yes" only: after "更改订单状态失败" it stays unread
    const bool nowRead = (marked && markReply == "yes") || status != 0;
    QCOMPARE(list->table()->cellText(1, COrder::StatusColumn), nowRead ? orderStatusText(status == 0 ? 1 : status)
                                                                      : QString("厂家未查阅"));
    QCOMPARE(list->table()->model()->index(1, COrder::StatusColumn).data(Qt::ForegroundRole).value<QBrush>().color(),
             nowRead ? QColor(Qt::black) : QColor(Qt::red));
    QCOMPARE(list->shownOrders().at(1)->status, nowRead ? qMax(status, 1) : 0);

    // the marker: a later request of the list, once it is answered every
    // message of the mark has come too
    list->load();
    QTRY_COMPARE(m_service->requestCount("load_order_group"), 2);
    QTRY_COMPARE(warner.messages, warnings);
    if (!marked)
        QCOMPARE(m_service->requestCount("setOrderStatus"), 0);
}

// The worker's thumbnail of a group made before the group was read would
// bring the "new" badge back after the row was rewritten without it.
void TestMainOrder::readMarkKeepsTheBadgeOff()
{
    serveFormats();
    m_service->onCommand("load_group_format", FakeMakerService::json(R"({"title": {"name": "柜体"}})"));
    m_service->onCommand("load_order", FakeMakerService::json("[]"));
    m_service->onCommand("setOrderStatus", FakeMakerService::yes());
    m_service->serve("q/a.png", 40, 70, Qt::blue);
    // the worker's fetch of the second picture waits; the double click's own
    // fetch of it is answered at once
    auto fetches = std::make_shared<std::atomic<int>>(0);
    m_service->onRequest([fetches](const FakeMakerService::Request &request, FakeMakerService::Reply &reply) {
        if (request.path != "/vomix/q/b.png")
            return false;
        reply = FakeMakerService::text(VomixTest::encodedPicture(40, 70, Qt::blue));
        // The counter separates the two fetches of the same path: the first is held, the next is
        // answered at once.
        reply.held = ++*fetches == 1;
        return true;
    });
    mainOrder list;
    fitRows(list, 5 * 90);
    QSignalSpy thumbs(list.thumbThread(), &ThreadOrderThumb::orderThumbFinished);
    loadList(list, {group(61, "甲", "2026-12-01", 0, {"q/a.png", "q/b.png"})});
    // The worker now hangs on the second picture, with the thumbnail of the still unread group
    // unfinished.
    QVERIFY(m_service->waitForHeld(1));

    doubleClickRow(list, 0);
    QTRY_COMPARE(m_service->requestCount("setOrderStatus"), 1);
    // the row is written again as read once the server has the mark
    QTRY_COMPARE(list.table()->cellText(0, COrder::StatusColumn), QString("厂家已查阅"));
    // At this point the worker has delivered nothing, so the picture without a badge comes from
    // the rewriting of the row.
    QVERIFY(!near(thumbOf(list, 0).pixelColor(3, 3), BadgeRed));
    QVERIFY(near(thumbOf(list, 0).pixelColor(3, 3), Qt::blue));

    m_service->releaseAll();
    // The worker's late thumbnail does arrive, as the count shows; the corner must still be blue
    // and not badge red afterwards.
    QTRY_COMPARE(thumbs.count(), 1);
    QVERIFY(near(thumbOf(list, 0).pixelColor(3, 3), Qt::blue));
    if (list.orderDialog())
        list.orderDialog()->close();
}

// An answer that comes while the double click waits is handled after it:
// the group the click works on stays alive to the end.
void TestMainOrder::reloadDuringTheOpeningWaitsForIt()
{
    serveFormats();
    m_service->onCommand("load_group_format", FakeMakerService::json(R"({"title": {"name": "柜体"}})"));
    FakeMakerService::Reply lines = FakeMakerService::json("[]");
    // Holding the order lines keeps the double click waiting in the middle of its work, which is
    // when the reload has to come.
    lines.held = true;
    m_service->onCommand("load_order", lines);
    m_service->onCommand("setOrderStatus", FakeMakerService::yes());
    mainOrder list;
    fitRows(list, 5 * 90);
    loadList(list, {group(71, "甲", "2026-12-01", 0), group(72, "乙", "2026-12-02", 0)});

    // The reload brings a single other group, 73, so that its taking effect is easy to see.
    FakeMakerService::Reply reload = FakeMakerService::json(json(QVariantList{group(73, "丙", "2026-12-03", 1)}));
    reload.held = true;
    m_service->onCommand("load_order_group", reload);
    bool acted = false;
    // Runs while doubleClickRow() below has not returned yet, as soon as the request for the lines
    // is held.
    m_service->whenHeld("load_order", &list, [&] {
        acted = true;
        // a click on 刷新 is input and goes nowhere; a load asked by the
        // program is answered, and its answer waits
        QTest::mouseClick(list.refreshButton(), Qt::LeftButton);
        list.load();
        // Two are held now: the order lines and the reload. The ignored click on the button adds
        // none.
        QVERIFY(m_service->waitForHeld(2));
        QVERIFY(m_service->releaseAndWaitHandled("load_order_group", VNetwork::getInstance("order")));
        // The reload has been answered, yet both old groups must still be there, since the double
        // click works on one of them.
        QCOMPARE(list.orders().size(), 2);
        // Lets the lines go; without this the double click would keep waiting for them.
        m_service->releaseAll();
    });
    doubleClickRow(list, 0);
    // Without this check the test could pass although the reload never met the double click.
    QVERIFY(acted);
    QCOMPARE(m_service->requestCount("load_order_group"), 2);
    QTRY_COMPARE(m_service->requestCount("setOrderStatus"), 1);
    // The mark still names group 71 of the old list, so its record lived until the click was done.
    // The reload replaces the list only after that.
    QCOMPARE(m_service->lastRequest("setOrderStatus").body, QByteArray(R"({"id":71,"status":1})"));
    QTRY_COMPARE(shownCodes(list), QStringList{"XD73"});
    if (list.orderDialog())
        list.orderDialog()->close();
}

void TestMainOrder::formatButtonOpensTheEditorAndPosts_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QByteArray>("allAnswer");
    QTest::addColumn<int>("posts");
    QTest::addColumn<QStringList>("warnings");
    // Confirming sends all formats first and, after a "yes", the fixed fields: two posts. A
    // refusal stops after the first, and cancelling sends none.
    QTest::newRow("confirmed") << QString("btnConfirm") << QByteArray("yes") << 2 << QStringList();
    QTest::newRow("refused") << QString("btnConfirm") << QByteArray("no") << 1 << QStringList{"保存失败!"};
    QTest::newRow("cancelled") << QString("btnCancel") << QByteArray("yes") << 0 << QStringList();
}

void TestMainOrder::formatButtonOpensTheEditorAndPosts()
{
    QFETCH(QString, button);
    QFETCH(QByteArray, allAnswer);
    QFETCH(int, posts);
    QFETCH(QStringList, warnings);
    serveFormats();
    m_service->onCommand("reset_all_formats", FakeMakerService::text(allAnswer));
    m_service->onCommand("reset_fix_formats", FakeMakerService::yes());
    WarnAnswerer warner;
    mainOrder list;
    fitRows(list, 5 * 90);

    // answers the editor when it shows; a second press meanwhile opens nothing
    int shown = 0;
    bool formatButtonOff = false;
    // The click on the format button returns only after the editor has closed, so the editor has
    // to be answered from a timer that fires while it is open.
    QTimer answer;
    answer.setInterval(10);
    connect(&answer, &QTimer::timeout, &list, [&] {
        DlgFormat *editor = list.formatDialog();
        // Ticks with no visible editor do nothing, both before it first shows and between the two
        // presses.
        if (!editor || !editor->isVisible())
            return;
        ++shown;
        formatButtonOff = !list.formatButton()->isEnabled();
        // Called directly, as the disabled button would swallow a click. The editor must not open
        // a second time, so `shown` has to equal the number of presses.
        list.doEditFormat();
        QTest::mouseClick(editor->findChild<Button *>(button), Qt::LeftButton);
    });
    answer.start();
    // The second round shows that the editor can be opened again and that the button came back
    // after the first.
    for (int press = 1; press <= 2; ++press) {
        // Cleared for each press, so that the counts below apply to one round only.
        m_service->clearRequests();
        QTest::mouseClick(list.formatButton(), Qt::LeftButton);
        QCOMPARE(shown, press);
        QVERIFY(formatButtonOff);
        QVERIFY(list.formatButton()->isEnabled());
        QCOMPARE(list.formatDialog()->parent(), &list);
        QCOMPARE(m_service->requestCount("load_formats"), 1);
        QCOMPARE(list.formatDialog()->formats().size(), 1);
        QCOMPARE(list.formatDialog()->fixedFields().size(), 2);

        // Joined by command and not by time: at(0) is the post of all formats and at(1) that of
        // the fixed fields.
        const QList<FakeMakerService::Request> sent = requestsOf("reset_all_formats") + requestsOf("reset_fix_formats");
        QCOMPARE(sent.size(), posts);
        if (posts >= 1) {
            QCOMPARE(sent.at(0).path, QString("/order.php"));
            const QVariantList all = QJsonDocument::fromJson(sent.at(0).formValue("data").toUtf8()).toVariant().toList();
            QCOMPARE(all.size(), 1);
            QCOMPARE(all.first().toMap().value("name").toString(), QString("柜体"));
        }
        if (posts == 2) {
            const QVariantList fixed = QJsonDocument::fromJson(sent.at(1).formValue("data").toUtf8()).toVariant().toList();
            QStringList names;
            for (const QVariant &field : fixed)
                names << field.toMap().value("name").toString();
            // Sorted so that the order of the fields in the post does not matter.
            names.sort();
            QCOMPARE(names, (QStringList{"品名", "宽度"}));
        }
    }
    QPointer<DlgFormat> editor = list.formatDialog();
    // Each of the two presses gives its warning, so a refused save is reported twice.
    QTRY_COMPARE(warner.messages, warnings + warnings);
    QVERIFY(editor);
}

void TestMainOrder::deleteCheckedGroups_data()
{
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("reloaded");
    QTest::addColumn<QStringList>("warnings");
    QTest::newRow("yes") << true << QByteArray("yes") << true << QStringList();
    // The server's answer is appended to the warning, hence the "no" at its end.
    QTest::newRow("refused") << true << QByteArray("no") << false << QStringList{"保存出错no"};
    QTest::newRow("not confirmed") << false << QByteArray("yes") << false << QStringList();
}

void TestMainOrder::deleteCheckedGroups()
{
    QFETCH(bool, confirm);
    QFETCH(QByteArray, answer);
    QFETCH(bool, reloaded);
    QFETCH(QStringList, warnings);
    m_service->onCommand("delete_order_group", FakeMakerService::text(answer));
    WarnAnswerer warner;
    mainOrder list;
    fitRows(list, 3 * 90);
    loadList(list, groups(7));

    // nothing checked: nothing asked
    {
        // Would agree to any question, so an empty list of questions shows that none was asked.
        // Its own block ends it before the next answerer is made.
        ConfirmAnswerer none(true);
        list.doDeleteClicked();
        QCOMPARE(none.questions, QStringList());
    }
    // Page 2 of 3, so that the ids sent must come from the groups shown and not from the start of
    // the list.
    goToPage(list, 2);
    QCOMPARE(shownCodes(list), (QStringList{"XD104", "XD105", "XD106"}));
    clickBox(list.checkBoxes().at(0));
    // The middle box stays unchecked, which is why "104,106" is expected below without 105.
    clickBox(list.checkBoxes().at(2));

    ConfirmAnswerer answerer(confirm);
    QTest::mouseClick(list.deleteButton(), Qt::LeftButton);
    // Title and text of the question, joined by a bar.
    QCOMPARE(answerer.questions, QStringList{"确认删除|删除后，该操作将无法恢复，确认？"});
    if (!confirm) {
        // Marker load: when it has arrived, a delete sent in spite of the refusal would have been
        // counted.
        list.load();
        QTRY_COMPARE(m_service->requestCount("load_order_group"), 2);
        QCOMPARE(m_service->requestCount("delete_order_group"), 0);
        return;
    }
    QTRY_COMPARE(m_service->requestCount("delete_order_group"), 1);
    const FakeMakerService::Request request = m_service->lastRequest("delete_order_group");
    QCOMPARE(request.path, QString("/order.php"));
    QCOMPARE(request.queryValue("idStr"), QString("104,106"));
    if (reloaded) {
        QTRY_COMPARE(m_service->requestCount("load_order_group"), 2);
        // The reload goes back to page 1. The service sends the same seven groups again, so the
        // codes show the page and not the deletion.
        QTRY_COMPARE(list.pager()->currentPage(), 1);
        QCOMPARE(shownCodes(list), (QStringList{"XD101", "XD102", "XD103"}));
    } else {
        QTRY_COMPARE(warner.messages, warnings);
        // A refused delete neither reloads nor moves the pager; page 2 stays in view.
        QCOMPARE(m_service->requestCount("load_order_group"), 1);
        QCOMPARE(list.pager()->currentPage(), 2);
    }
    QTRY_VERIFY(list.deleteButton()->isEnabled());
}

// While the delete waits for its answer the button is off and a second
// press sends nothing; the answer turns it on again.
void TestMainOrder::deleteIsOneSendAtATime()
{
    FakeMakerService::Reply held = FakeMakerService::yes();
    held.held = true;
    m_service->onCommand("delete_order_group", held);
    mainOrder list;
    fitRows(list, 3 * 90);
    loadList(list, groups(3));
    // Checks all three groups through the header, which is why all three ids are expected in the
    // request.
    clickHeaderBox(list);

    ConfirmAnswerer answerer(true);
    QTest::mouseClick(list.deleteButton(), Qt::LeftButton);
    QVERIFY(m_service->waitForHeld(1));
    QVERIFY(!list.deleteButton()->isEnabled());
    QCOMPARE(m_service->lastRequest("delete_order_group").queryValue("idStr"), QString("101,102,103"));
    // The direct call gets round the disabled button, so the list itself has to refuse a second
    // delete. It must do so before asking, as the count of questions shows.
    list.doDeleteClicked();
    QTest::mouseClick(list.deleteButton(), Qt::LeftButton);
    QCOMPARE(answerer.questions.size(), 1);

    QVERIFY(m_service->releaseAndWaitHandled("delete_order_group", VNetwork::getInstance("order")));
    // Already on when the answer has been handled, without waiting for the reload that follows.
    QVERIFY(list.deleteButton()->isEnabled());
    QTRY_COMPARE(m_service->requestCount("load_order_group"), 2);
    QCOMPARE(m_service->requestCount("delete_order_group"), 1);
    // the header stays checked across the reload
    QTRY_COMPARE(boxStates(list), (QList<bool>{true, true, true}));
}

// The list goes while its thumbnail worker is busy with something the stop
// does not reach: the list goes at once, the worker once it is through.
void TestMainOrder::closingLetsABusyThumbnailWorkerGo()
{
    // Held by a pointer so that the list can be destroyed in the middle of the test.
    auto list = std::make_unique<mainOrder>();
    fitRows(*list, 3 * 90);
    // Turns null when the worker object is deleted, which is how its end is seen after the list is
    // gone.
    QPointer<ThreadOrderThumb> thumbs = list->thumbThread();
    // Shared with the slot below, which keeps its own copies: the semaphores stay alive for the
    // worker even if the test stops early.
    auto busy = std::make_shared<QSemaphore>();
    auto gate = std::make_shared<QSemaphore>();
    // held on the worker's thread before its run begins
    connect(thumbs, &QThread::started, [busy, gate] {
        busy->release();
        // The wait is bounded to 20 seconds, so that a test that fails before opening the gate
        // does not block the worker for good.
        gate->tryAcquire(1, 20000);
    });
    loadList(*list, groups(3));
    // The worker must be waiting at the gate before the list goes, or the stop could reach it in
    // time.
    QVERIFY(busy->tryAcquire(1, 10000));

    QElapsedTimer clock;
    clock.start();
    list.reset();
    const qint64 waited = clock.elapsed();
    // The list may wait for its worker up to the join's bound; the 3000 on top leave room for a
    // slow machine. Waiting for the gate would take up to 20 seconds.
    QVERIFY2(waited < ThreadJoin::DefaultBoundMs + 3000, qPrintable(QString::number(waited)));
    // The worker object must outlive the list, since deleting a QThread that is still running
    // aborts the program.
    QVERIFY(thumbs);
    QVERIFY(thumbs->isRunning());

    gate->release();
    // Once the gate is open the worker runs to its end and its object is deleted; the retries keep
    // the event loop turning for that.
    QTRY_VERIFY(thumbs.isNull());
}

// The test class is declared in a source file, so the moc output has to be included after it.
VOMIX_TEST_MAIN(TestMainOrder)
#include "tst_mainorder.moc"

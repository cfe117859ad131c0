/*
 * Drives a room view with mouse events, scroll calls and grabbed pixels, over a local database and
 * a fake service that are both set up once. A test writes its rows, loads the view and waits for
 * the load to be reported done before it reads rows, geometry or pixels. Where layout, painting or
 * clicks matter, the view is also shown and exposed first. Settings outlive a test, so the offline
 * flag and user type are put back before each one, while read records and counted requests are
 * cleared by the tests that depend on them.
 */
#include "testmain.h"

#include "fakemakerservice.h"
#include "htmldelegate.h"
#include "quietwaitfixture.h"
#include "localschema.h"
#include "photomanager.h"
#include "readrecord.h"
#include "testpictures.h"
#include "roomdelegate.h"
#include "roommodel.h"
#include "roomview.h"
#include "screenchecks.h"
#include "vdatabase.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLabel>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QSqlError>
#include <QSqlQuery>

using Fendal::VDataBase;
using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::FakeMakerService;

// The room grid: pages of cards, the card size, the hovered card's shadow,
// the name searches and opening a room.
class TestRoomView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void pagesOfTwentyRooms();
    void roomListTextFollowsEachLoad();
    void threeColumnsInAThousandPixels();
    void cardsFillTheWidth_data();
    void cardsFillTheWidth();
    void cardsFitTheirPicture_data();
    void cardsFitTheirPicture();
    void cardMarksStayInsideTheCard();
    void searchesDifferInCase();
    void doubleClickOpensTheRoom_data();
    void doubleClickOpensTheRoom();
    void thirdOpenedRoomSendsTheRecords();
    void offlineFollowsTheSetting();
    void fillWaitsForARequest();

private:
    static void exec(const QString &statement);
    static void insertRooms(int count, int cid = 3);
    static void load(RoomView &view, const QString &cid, const QString &text = QString());

    // Made once in initTestCase() and owned through its QObject parent. It plays both the command
    // server and the host of the thumbnails.
    FakeMakerService *m_service = nullptr;
};

void TestRoomView::initTestCase()
{
    m_service = new FakeMakerService(this);
    VSetting().setValue("session_id", "sess-roomview");
    VNetwork::getInstance("activity")->setServerUrl(m_service->url("/activity/index.php?"));
    VNetwork::setCommandTimeout(10000);
    VDataBase::getInstance()->setName("roomview");
    LocalSchema::run(VDataBase::getInstance()->getDataBase());
}

void TestRoomView::init()
{
    exec("DELETE FROM room");
    exec("DELETE FROM room_catelog");
    exec("INSERT INTO room_catelog (id, lid, name, priority, f_id) VALUES (3, 1, 'Homes', 1, 0)");
    // Some tests change these two settings, and the values would otherwise carry over into the
    // next test.
    VSetting settings;
    settings.setValue("isOffLine", false);
    settings.setValue("user_type", "0");
}

void TestRoomView::exec(const QString &statement)
{
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    QVERIFY2(query.exec(statement), qPrintable(query.lastError().text()));
}

// Ids run from 1 to count on each call, so a test calls this once, after init() has emptied the
// table. The name and file URL carry the id, which lets a test tell rooms apart: room 5 is "Room
// 5" with "f5".
void TestRoomView::insertRooms(int count, int cid)
{
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    query.prepare("INSERT INTO room (id, cid, name, file_url, thumb_url) VALUES (?, ?, ?, ?, ?)");
    for (int id = 1; id <= count; ++id) {
        // Values are bound by position, so they must be added in the order of the column list.
        // After exec() the next addBindValue() starts again at the first placeholder.
        query.addBindValue(id);
        query.addBindValue(cid);
        query.addBindValue(QString("Room %1").arg(id));
        query.addBindValue(QString("f%1").arg(id));
        // An empty thumbnail URL leaves these rooms without a picture.
        query.addBindValue(QString());
        QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
    }
}

// Loads a catalogue and returns once its rooms are in the view. sLoadDone comes twice: with false
// before loadData() returns, and with true from the event loop when the rooms are in. A failed
// check leaves only this helper, and the calling test goes on.
void TestRoomView::load(RoomView &view, const QString &cid, const QString &text)
{
    // The spy must exist before the call, or the first signal would be missed.
    QSignalSpy done(&view, &RoomView::sLoadDone);
    view.loadData(cid, text);
    QCOMPARE(done.count(), 1);
    QCOMPARE(done.at(0).at(0).toBool(), false);
    QVERIFY(done.wait(10000));
    QCOMPARE(done.last().at(0).toBool(), true);
}

void TestRoomView::pagesOfTwentyRooms()
{
    insertRooms(20);
    QWidget page;
    page.resize(1000, 800);
    RoomView view(&page);
    view.setParent(&page);
    view.resize(1000, 800);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QSignalSpy number(&view, &RoomView::viewNumber);
    load(view, "3");
    QCOMPARE(view.roomModel()->rowCount(), 15);
    // viewNumber reports the rows shown so far, not the 20 rooms found.
    QCOMPARE(number.last().at(0).toInt(), 15);
    QVERIFY(view.tipLabel()->isHidden());

    // Calling the slot with the maximum stands for scrolling to the end. It brings in the last 5
    // of the 20 rooms, and since none are left the tip appears.
    view.scrollBarValueChanged(view.verticalScrollBar()->maximum());
    QCOMPARE(view.roomModel()->rowCount(), 20);
    QVERIFY(!view.tipLabel()->isHidden());
    QCOMPARE(view.tipLabel()->text(), QString("加载完毕"));
    // on its own dark card, over the list's light grey
    const QStringList unreadable = VomixTest::ScreenChecks::unreadableTexts(view.tipLabel());
    QVERIFY2(unreadable.isEmpty(), qPrintable(unreadable.join('\n')));
    // The tip hides itself after a while, so this polls instead of checking once.
    QTRY_VERIFY(view.tipLabel()->isHidden());

    // Reaching the end again shows the tip again but must not add any rows twice.
    view.scrollBarValueChanged(view.verticalScrollBar()->maximum());
    QVERIFY(!view.tipLabel()->isHidden());
    QCOMPARE(view.roomModel()->rowCount(), 20);
}

void TestRoomView::roomListTextFollowsEachLoad()
{
    insertRooms(20);
    RoomView view(nullptr);
    // Before the first load there is no list, and the text is empty.
    QCOMPARE(view.roomListText(), QString());
    load(view, "3");
    bool ok = false;
    QVariantList rooms = parse(view.roomListText(), ok).toList();
    QVERIFY(ok);
    // every room of the catalogue, not only the first page
    QCOMPARE(rooms.size(), 20);
    QCOMPARE(rooms.first().toMap().value("name").toString(), QString("Room 1"));
    QCOMPARE(rooms.first().toMap().value("file_url").toString(), QString("f1"));

    // Rooms 6 to 20 go, so text kept from the first load would still give 20 rooms here.
    exec("DELETE FROM room WHERE id > 5");
    load(view, "3");
    rooms = parse(view.roomListText(), ok).toList();
    QVERIFY(ok);
    QCOMPARE(rooms.size(), 5);
    QCOMPARE(rooms.last().toMap().value("name").toString(), QString("Room 5"));
}

void TestRoomView::threeColumnsInAThousandPixels()
{
    insertRooms(4);
    RoomView view(nullptr);
    view.setSpacing(20);
    // The bar's width normally depends on the style; fixing it makes the card width below
    // predictable.
    view.verticalScrollBar()->setFixedWidth(17);
    view.resize(1000, 900);
    load(view, "3");
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // a room without its picture yet keeps the box of a whole picture
    const QSize card(301, RoomDelegate::cardHeight(QPixmap(), 301));
    QCOMPARE(view.roomDelegate()->sizeHint(QStyleOptionViewItem(), QModelIndex()), card);
    // The view lays out its items later, so the size is polled for before the positions are
    // compared.
    QTRY_COMPARE(view.visualRect(view.model()->index(0, 0)).size(), card);
    const int top = view.visualRect(view.model()->index(0, 0)).top();
    QCOMPARE(view.visualRect(view.model()->index(2, 0)).top(), top);
    // Indexes 0 to 2 share a row, and index 3 starts the next one.
    QVERIFY(view.visualRect(view.model()->index(3, 0)).top() > top);
}

// As many columns as the list's width holds, so no card grows past what its
// picture shows sharply: the scroll bar, not shown yet, took a column away.
void TestRoomView::cardsFillTheWidth_data()
{
    // With a gap of 20 on both sides of each card, 904 leaves (904 - 80) / 3, about 274 a card,
    // and 1224 leaves (1224 - 100) / 4 = 281. Both stay under the limit of 300 that the test
    // checks.
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("columns");
    QTest::newRow("1280x720") << 904 << 3;
    QTest::newRow("1600x900") << 1224 << 4;
    QTest::newRow("1920x1080") << 1544 << 5;
}

void TestRoomView::cardsFillTheWidth()
{
    QFETCH(int, width);
    QFETCH(int, columns);
    // The widest case has five columns, and a sixth room is needed to show that the next row
    // begins after them.
    insertRooms(6);
    RoomView view(nullptr);
    view.setSpacing(20);
    view.resize(width, 700);
    load(view, "3");
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // Forces the layout now, so that visualRect() gives final positions.
    view.doItemsLayout();
    const QRect first = view.visualRect(view.model()->index(0, 0));
    QCOMPARE(view.visualRect(view.model()->index(columns - 1, 0)).top(), first.top());
    QVERIFY(view.visualRect(view.model()->index(columns, 0)).top() > first.top());
    QVERIFY2(first.width() >= HtmlDelegate::MinCardWidth && first.width() < 300, qPrintable(QString::number(first.width())));
}

void TestRoomView::cardsFitTheirPicture_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<bool>("late");
    QTest::newRow("wide") << QSize(400, 225) << false;
    QTest::newRow("four by three") << QSize(400, 300) << false;
    QTest::newRow("upright") << QSize(300, 400) << false;
    // This row has the same size, and so the same URL and cache file, as the row "wide".
    QTest::newRow("wide, fetched after the cards are shown") << QSize(400, 225) << true;
}

// At 1280x720 a card ends under its picture's caption: no white band under
// the picture higher than the caption's room, the picture at its own shape,
// and the next row right under it.
void TestRoomView::cardsFitTheirPicture()
{
    QFETCH(QSize, picture);
    QFETCH(bool, late);
    const QColor colour(30, 120, 200);
    const QString thumb = m_service->url(QStringLiteral("/room/%1x%2.png").arg(picture.width()).arg(picture.height()));
    const QString path = PhotoManager::cachePathForUrl(thumb);
    // Without this the late case would find the picture that the row "wide" left in the cache, and
    // its cards would not start out empty.
    QFile::remove(path);
    auto cachePicture = [&] {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(VomixTest::encodedPicture(picture.width(), picture.height(), colour));
    };
    if (!late)
        cachePicture();
    // arg() replaces each %1, so the four rooms share one thumbnail. The fourth is there to stand
    // in the second row.
    exec(QStringLiteral("INSERT INTO room (id, cid, name, file_url, thumb_url) VALUES (1, 3, 'Room 1', 'f1', '%1'),"
                        " (2, 3, 'Room 2', 'f2', '%1'), (3, 3, 'Room 3', 'f3', '%1'), (4, 3, 'Room 4', 'f4', '%1')")
                 .arg(thumb));

    RoomView view(nullptr);
    view.setSpacing(20);
    view.resize(904, 700);
    load(view, "3");
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    if (late) {
        // the service has no such picture: only the one put in the cache shows
        QTRY_COMPARE_WITH_TIMEOUT(view.roomModel()->queuedThumbnails(), 0, 20000);
        // The fetches have ended without a picture, so the cards have the height for a missing
        // one. Now the file appears, and updateModel() has to take it up and give the cards their
        // new height.
        cachePicture();
        view.roomModel()->updateModel(nullptr);
    } else {
        view.doItemsLayout();
    }
    QRect card;
    // The rectangle is assigned inside the condition, so the one that passed is the one used
    // below. The height expected is worked out from the cached picture and the card's actual
    // width.
    QTRY_VERIFY_WITH_TIMEOUT((card = view.visualRect(view.model()->index(0, 0))).height()
                                     == RoomDelegate::cardHeight(QPixmap(path), card.width()),
                             10000);
    // At this width a row holds three cards, so index 3 lies right under index 0.
    const QRect below = view.visualRect(view.model()->index(3, 0));
    // QRect::bottom() is the last row inside the card, so two touching cards would differ by 1.
    // With a spacing of 20 the difference may be at most 41.
    QVERIFY2(below.top() > card.bottom() && below.top() - card.bottom() <= 2 * view.spacing() + 1,
             qPrintable(QStringLiteral("%1 under %2").arg(below.top()).arg(card.bottom())));
    // The viewport is grabbed, not the whole view, so that the image has the same coordinates as
    // visualRect().
    const QImage shown = view.viewport()->grab().toImage();
    // Grows to the smallest box round the pixels of exactly the picture's colour, which shows
    // where the picture was drawn and how large.
    QRect drawn;
    for (int y = card.top(); y <= card.bottom(); ++y)
        for (int x = card.left(); x <= card.right(); ++x)
            if (shown.pixelColor(x, y) == colour)
                drawn |= QRect(x, y, 1, 1);
    QVERIFY(!drawn.isEmpty());
    const QString where = QStringLiteral("card %1x%2, picture %3,%4 %5x%6")
                                  .arg(card.width()).arg(card.height()).arg(drawn.x() - card.x())
                                  .arg(drawn.y() - card.y()).arg(drawn.width()).arg(drawn.height());
    // The division is done in double because whole numbers would turn 400 / 225 into 1. The margin
    // of 0.03 allows for sides rounded to whole pixels: 270 by 152 gives 1.776 against 1.778.
    QVERIFY2(qAbs(double(drawn.width()) / drawn.height() - double(picture.width()) / picture.height()) < 0.03,
             qPrintable(where));
    QVERIFY2(card.bottom() - drawn.bottom() <= RoomDelegate::NameBandHeight + HtmlDelegate::BottomMargin,
             qPrintable(where));
    // and the caption is in that band, whole
    QRect caption;
    for (int y = drawn.bottom() + 1; y <= card.bottom(); ++y)
        for (int x = card.left() + 10; x <= card.right() - 10; ++x)
            if (qGray(shown.pixel(x, y)) < 100)
                caption |= QRect(x, y, 1, 1);
    QVERIFY2(!caption.isEmpty(), qPrintable(where));
    // Clear rows must remain between the text and the card's edge; text that was cut off would run
    // right down to it.
    QVERIFY2(caption.bottom() < card.bottom() - 2, qPrintable(where));
}

void TestRoomView::cardMarksStayInsideTheCard()
{
    insertRooms(3);
    RoomView view(nullptr);
    view.setSpacing(20);
    view.resize(1000, 600);
    load(view, "3");
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const QRect second = view.visualRect(view.model()->index(1, 0));
    const QRect first = view.visualRect(view.model()->index(0, 0));
    QVERIFY(second.isValid());

    // the card opened: chosen, and the mouse still over it
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, second.center());
    // A move with no button held is what sets the hovered row. Sending it straight to the viewport
    // makes the result independent of where the real pointer is.
    QMouseEvent move(QEvent::MouseMove, second.center(), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &move);
    QCOMPARE(view.hoverRow(), 1);
    QVERIFY(view.selectionModel()->isSelected(view.model()->index(1, 0)));

    const QImage image = view.viewport()->grab().toImage();
    const QColor background(240, 240, 240);
    // nothing in the gap round either card: no shadow pieces, no corner dots
    for (const QRect &card : {first, second}) {
        // Half the spacing, 10 pixels, is searched on each side, which does not reach the next
        // card. Clipping to the image matters for cards near its edge, where the strip could run
        // outside.
        const QRect gap = card.adjusted(-view.spacing() / 2, -view.spacing() / 2, view.spacing() / 2,
                                        view.spacing() / 2) & image.rect();
        for (int y = gap.top(); y <= gap.bottom(); ++y)
            for (int x = gap.left(); x <= gap.right(); ++x)
                if (!card.contains(x, y))
                    QVERIFY2(image.pixelColor(x, y) == background,
                             qPrintable(QStringLiteral("%1,%2 beside the card at %3,%4").arg(x).arg(y)
                                                .arg(card.x()).arg(card.y())));
    }
    // one whole frame, the same all round and into the corners
    const QColor frame = image.pixelColor(second.left(), second.center().y());
    // The frame colour is sampled from the left edge. If it were the background or white, the
    // comparisons below could pass with no frame drawn.
    QVERIFY(frame != background && frame != QColor(Qt::white));
    // Each turn checks a ring one pixel further in. Both inner loops include the corners, so a gap
    // or a rounded corner would fail.
    for (int inset = 0; inset < RoomDelegate::HoverFrameWidth; ++inset) {
        const QRect ring = second.adjusted(inset, inset, -inset, -inset);
        for (int x = ring.left(); x <= ring.right(); ++x) {
            QCOMPARE(image.pixelColor(x, ring.top()), frame);
            QCOMPARE(image.pixelColor(x, ring.bottom()), frame);
        }
        for (int y = ring.top(); y <= ring.bottom(); ++y) {
            QCOMPARE(image.pixelColor(ring.left(), y), frame);
            QCOMPARE(image.pixelColor(ring.right(), y), frame);
        }
    }
    // the chosen card tinted as a chosen product card; the other stays white in a thin frame
    QCOMPARE(image.pixelColor(second.center().x(), second.top() + 5), QColor(244, 244, 244));
    // Five pixels down is past the frame, where the card's own fill shows.
    QCOMPARE(image.pixelColor(first.center().x(), first.top() + 5), QColor(Qt::white));
    QVERIFY(image.pixelColor(first.left(), first.center().y()) != QColor(Qt::white));
    // The first column is not white but the second is, so the frame of a card that is not hovered
    // is one pixel wide.
    QCOMPARE(image.pixelColor(first.left() + 1, first.center().y()), QColor(Qt::white));

    // the mouse gone (the room opened in its own window), the thick frame goes with it
    QEvent leave(QEvent::Leave);
    // The leave event goes to the view itself, whereas the move went to its viewport.
    QApplication::sendEvent(&view, &leave);
    QCOMPARE(view.hoverRow(), -1);
    const QImage after = view.viewport()->grab().toImage();
    // This pixel belonged to the thick frame. It now has the tint of a chosen card, so the hover
    // mark is gone while the selection stays.
    QCOMPARE(after.pixelColor(second.left() + 1, second.center().y()), QColor(244, 244, 244));
}

// Loading with a text ignores case, so "A" finds both a1 and A2. startSearch() then works on the
// loaded rows and minds case: it hides a1 in row 0 and keeps A2 in row 1.
void TestRoomView::searchesDifferInCase()
{
    exec("INSERT INTO room (id, cid, name) VALUES (1, 3, 'a1'), (2, 3, 'A2'), (3, 3, 'b3')");
    RoomView view(nullptr);
    load(view, "3", "A");
    QCOMPARE(view.roomModel()->rowCount(), 2);
    view.startSearch("A");
    QVERIFY(view.isRowHidden(0));
    QVERIFY(!view.isRowHidden(1));
}

void TestRoomView::doubleClickOpensTheRoom_data()
{
    QTest::addColumn<QString>("userType");
    QTest::addColumn<bool>("recorded");
    // Opening a room is recorded for user type "1" and not for "0"; the room opens in both cases.
    QTest::newRow("dealer") << "1" << true;
    QTest::newRow("factory") << "0" << false;
}

void TestRoomView::doubleClickOpensTheRoom()
{
    QFETCH(QString, userType);
    QFETCH(bool, recorded);
    // init() does not empty this table, and a record left by another test would upset the count.
    exec("DELETE FROM read_record");
    exec("INSERT INTO room (id, cid, name, file_url, thumb_url) VALUES (7, 3, 'Hall', 'f7', 't7')");
    VSetting settings;
    settings.setValue("user_type", userType);
    // Cleared first, so that the "7" read later can only come from this double click.
    settings.setValue("room_id", "");
    RoomView view(nullptr);
    view.resize(800, 600);
    load(view, "3");
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QSignalSpy opened(&view, &RoomView::sOpenRoom);

    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(view.model()->index(0, 0)).center());
    QCOMPARE(opened.count(), 1);
    // The signal carries the room's id, then its thumbnail URL, then its file URL.
    QCOMPARE(opened.at(0), (QVariantList{"7", "t7", "f7"}));
    QCOMPARE(settings.value("room_id").toString(), QString("7"));
    const QVariantList records = ReadRecord::instance()->readRecords();
    QCOMPARE(records.size(), recorded ? 1 : 0);
    if (recorded) {
        const QVariantMap row = records.first().toMap();
        QCOMPARE(row.value("type").toString(), QString("1"));
        QCOMPARE(row.value("type_id").toString(), QString("7"));
        QCOMPARE(row.value("name").toString(), QString("Hall"));
    }

    // a double click beside the cards opens nothing
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, QPoint(790, 590));
    // The view is 800 by 600 with a single card, so the second double click fell on empty space
    // near the lower right corner.
    QCOMPARE(opened.count(), 1);
}

void TestRoomView::thirdOpenedRoomSendsTheRecords()
{
    exec("DELETE FROM read_record");
    exec("INSERT INTO room (id, cid, name, file_url, thumb_url) VALUES"
         " (7, 3, 'Hall', 'f7', 't7'), (8, 3, 'Loft', 'f8', 't8'), (9, 3, 'Attic', 'f9', 't9')");
    // The request counts below start from zero here.
    m_service->clearRequests();
    m_service->onCommand("save_read_data", FakeMakerService::yes());
    VSetting settings;
    settings.setValue("user_type", "1");
    settings.setValue("uid", "77");
    RoomView view(nullptr);
    view.resize(1000, 800);
    load(view, "3");
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // The layout is brought up to date before each click, because the click is aimed at the card's
    // current rectangle.
    auto open = [&view](int row) {
        view.doItemsLayout();
        QTest::mouseDClick(view.viewport(), Qt::LeftButton, {},
                           view.visualRect(view.model()->index(row, 0)).center());
    };

    // two opened rooms wait; the third sends all three
    open(0);
    open(1);
    QCOMPARE(ReadRecord::instance()->readRecords().size(), 2);
    // The marker gives the service a request to count. Had the first two rooms already been sent,
    // there would be more than one.
    VNetwork::getInstance("activity")->runCmd("&cmd=marker");
    QCOMPARE(m_service->requestCount(), 1); // the marker alone
    open(2);
    // The records are sent without holding up the double click, so the count is polled: the marker
    // and one save_read_data make 2.
    QTRY_COMPARE(m_service->requestCount(), 2);
    const FakeMakerService::Request sent = m_service->lastRequest();
    QCOMPARE(sent.command(), QString("save_read_data"));
    QCOMPARE(sent.path, QString("/activity/index.php"));
    bool ok = false;
    // The form field holds JSON, an object whose readDatas list has one entry for each opened
    // room.
    const QVariantList rows = parse(sent.formValue("data"), ok).toMap().value("readDatas").toList();
    QVERIFY2(ok, qPrintable(sent.formValue("data")));
    QCOMPARE(rows.size(), 3);
    QStringList opened;
    for (const QVariant &row : rows) {
        QCOMPARE(row.toMap().value("type").toString(), QString("1"));
        opened << row.toMap().value("name").toString();
    }
    // Sorted because the test does not depend on the order in which the records are sent.
    opened.sort();
    QCOMPARE(opened, (QStringList{"Attic", "Hall", "Loft"}));
    // the server took them: they are not kept to be sent again
    QTRY_COMPARE(ReadRecord::instance()->readRecords().size(), 0);
}

// The view takes up the setting when it loads, so each change is followed by a load before
// isOffline() is asked.
void TestRoomView::offlineFollowsTheSetting()
{
    RoomView view(nullptr);
    QVERIFY(!view.isOffline());
    VSetting().setValue("isOffLine", true);
    load(view, "3");
    QVERIFY(view.isOffline());
    VSetting().setValue("isOffLine", false);
    load(view, "3");
    QVERIFY(!view.isOffline());
}

// The rooms are read a moment after the catalogue is chosen; when that
// moment comes while a request is waited for, they fill the view once the
// wait is over.
void TestRoomView::fillWaitsForARequest()
{
    insertRooms(5);
    QWidget page;
    page.resize(1000, 800);
    RoomView view(&page);
    view.resize(1000, 800);
    // load() is not used here because it would itself wait for the rooms to arrive, and this test
    // needs the time before that.
    QSignalSpy done(&view, &RoomView::sLoadDone);
    view.loadData("3", QString());
    // Starts at -1 so that the check for 0 fails if the lambda never runs.
    int rowsDuringWait = -1;
    QuietWaitFixture::duringARequest(m_service, 800, [&] { rowsDuringWait = view.roomModel()->rowCount(); });
    QCOMPARE(rowsDuringWait, 0);
    // So far there is only the signal with false that loadData() sent at once. The one with true
    // must come after the wait, together with the five rows.
    QCOMPARE(done.count(), 1);
    QVERIFY(done.wait(10000));
    QCOMPARE(done.last().at(0).toBool(), true);
    QCOMPARE(view.roomModel()->rowCount(), 5);
}

VOMIX_TEST_MAIN(TestRoomView)
#include "tst_roomview.moc"

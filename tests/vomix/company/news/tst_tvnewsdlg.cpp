/*
 * Loads the news list with prepared records, presses its entries and buttons, and checks what is
 * shown and what reaches a fake HTTP service. Records go in through loadAllNews() or doAdd(),
 * become TVNewsWidget entries, and a click on an entry opens the one detail view that the list
 * keeps. The user type, the edition flag and the network instances are shared by the whole
 * process, so init() resets them and the request log before each test. Several tests watch
 * lifetimes through QPointer, because entries and the detail view may have to outlive a message
 * that is still running above them.
 */
#include "testmain.h"

#include "button.h"
#include "confirmanswerer.h"
#include "confirmdlg.h"
#include "dialoganswerer.h"
#include "editionconfig.h"
#include "fakemakerservice.h"
#include "photomanager.h"
#include "testpictures.h"
#include "tvnewsadddlg.h"
#include "tvnewsdetaildlg.h"
#include "tvnewsdlg.h"
#include "tvnewswidget.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vpaths.h"
#include "vsetting.h"
#include "warnanswerer.h"
#include "warndlg.h"

#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QScreen>
#include <QSignalSpy>

using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::FakeMakerService;

// The news list, its entries and the detail view against the fake "tv"
// service: order, filter, delete, read-only mode and the pictures shown.
class TestTVNewsDlg : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void newestOnTop_data();
    void newestOnTop();
    void loadingAgainReplacesEntries();
    void filterShowsOneType_data();
    void filterShowsOneType();
    void deleteNeedsExactYes_data();
    void deleteNeedsExactYes();
    void cancelledDeleteSendsNothing();
    void reloadUnderTheDeleteQuestion_data();
    void reloadUnderTheDeleteQuestion();
    void dealerSeesNoDeleteButtons();
    void readOnlyHidesAddAndDelete();
    void thumbnailsFetchedOnlyWhenMissing();
    void clickOpensDetailWithOwnPictures();
    void detailLeavesOnEscapeAsByItsBackButton();
    void detailIsAWindowOverTheListsWindow_data();
    void detailIsAWindowOverTheListsWindow();
    void listGoingEndsTheDetailsMessageFirst();
    void typedTextShownAsTyped_data();
    void typedTextShownAsTyped();
    void addedEntryGoesOnTopAndIsAnnounced();
    void detailScalesWidePictures_data();
    void detailScalesWidePictures();

private:
    // The defaults describe an ordinary item of type 0 without pictures, for tests in which
    // pictures play no part.
    static QVariantMap record(const QString &id, const QString &time, int type = 0,
                              const QString &thumb = QString(), const QString &file = QString());
    static QStringList ids(const TVNewsDlg &list, bool visibleOnly = false);
    QString writePicture(const QString &name, int width, int height, const QColor &colour) const;

    // Child of the test object, shared by all tests; init() empties its replies and its log.
    FakeMakerService *m_service = nullptr;
    QString m_folder;
};

// Runs once before the first test. No object store is needed here, since nothing in these tests
// uploads a picture.
void TestTVNewsDlg::initTestCase()
{
    m_service = new FakeMakerService(this);
    VSetting setting;
    setting.setValue("session_id", "sess-news");
    VNetwork::getInstance("tv")->setServerUrl(m_service->url("/tv/index.php?"));
    // Pictures are requested through this address: a record's "news/t1.png" arrives at the service
    // as "/api/news/t1.png".
    VNetwork::getInstance("defalut")->setServerUrl(m_service->url("/api/index.php?"));
    VNetwork::setCommandTimeout(5000);
    m_folder = Fendal::VPaths::dataDir() + "/picked";
    QDir().mkpath(m_folder);
}

// Runs before each test and each data row. Apart from the marker, no reply is prepared, so each
// test names the commands and paths it expects to be used.
void TestTVNewsDlg::init()
{
    m_service->clearReplies();
    m_service->clearRequests();
    m_service->onCommand("marker", FakeMakerService::yes());
    // dealerSeesNoDeleteButtons() sets the user type to 1 and filterShowsOneType() sets the
    // edition flag. Neither undoes it, so both are reset here.
    VSetting().setValue("user_type", 0);
    EditionConfig::instance()->m_quenmara = false;
}

void TestTVNewsDlg::cleanup()
{
    m_service->releaseAll();
}

// Title and content are built from the id, so that "1" gives "标题1" and an entry can be recognised
// by its text in the detail view.
QVariantMap TestTVNewsDlg::record(const QString &id, const QString &time, int type, const QString &thumb,
                                  const QString &file)
{
    return {{"id", id},           {"title", "标题" + id}, {"content", "内容" + id}, {"create_time", time},
            {"thumb_url", thumb}, {"file_url", file},     {"type", type}};
}

// Returns the ids in the order of the entries, from top to bottom. The filter is read with
// isHidden(), because isVisible() would be false for every entry of a list that was never shown.
QStringList TestTVNewsDlg::ids(const TVNewsDlg &list, bool visibleOnly)
{
    QStringList found;
    for (TVNewsWidget *entry : list.entries()) {
        if (!visibleOnly || !entry->isHidden())
            found << entry->id();
    }
    return found;
}

// Writes a PNG and returns its path. The file is closed when the function ends, so the caller can
// read it at once.
QString TestTVNewsDlg::writePicture(const QString &name, int width, int height, const QColor &colour) const
{
    const QString path = m_folder + '/' + name;
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(VomixTest::encodedPicture(width, height, colour, "PNG"));
    return path;
}

// Ids are given by position, beginning at 1. Times of days 1, 3 and 2 therefore expect "2", "3",
// "1", the item of day 3 being the second one in the reply.
void TestTVNewsDlg::newestOnTop_data()
{
    QTest::addColumn<QStringList>("times");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("days 1, 3, 2")
            << QStringList{"2026-03-01 10:00:00", "2026-03-03 10:00:00", "2026-03-02 10:00:00"}
            << QStringList{"2", "3", "1"};
    // Equal times must keep the order of the reply, so the sort has to be a stable one: turning an
    // ascending result round would swap "2" and "3".
    QTest::newRow("two of one time, both in reply order")
            << QStringList{"2026-03-01 10:00:00", "2026-03-02 09:00:00", "2026-03-02 09:00:00"}
            << QStringList{"2", "3", "1"};
    QTest::newRow("all of one time")
            << QStringList{"2026-03-01 10:00:00", "2026-03-01 10:00:00", "2026-03-01 10:00:00"}
            << QStringList{"1", "2", "3"};
}

void TestTVNewsDlg::newestOnTop()
{
    QFETCH(QStringList, times);
    QFETCH(QStringList, expected);
    QVariantList news;
    for (int i = 0; i < times.size(); ++i)
        news << record(QString::number(i + 1), times.at(i));
    TVNewsDlg list;
    list.loadAllNews({{"news", news}});
    QCOMPARE(ids(list), expected);
}

// The second reply has no "photos" at all. That must empty the list of pictures as well, not leave
// those of the first load.
void TestTVNewsDlg::loadingAgainReplacesEntries()
{
    TVNewsDlg list;
    list.loadAllNews({{"news", QVariantList{record("1", "2026-01-01 00:00:00"), record("2", "2026-01-02 00:00:00")}},
                      {"photos", QVariantList{QVariantMap{{"nid", "1"}}}}});
    list.loadAllNews({{"news", QVariantList{record("9", "2026-01-05 00:00:00")}}});
    QCOMPARE(ids(list), QStringList{"9"});
    QVERIFY(list.photoList().isEmpty());
    // the trailing space stays below the entries
    auto *layout = list.entries().first()->parentWidget()->layout();
    // spacerItem() is null for a layout item that holds a widget, so this fails if entries were
    // appended behind the spacer instead of in front of it.
    QVERIFY(layout->itemAt(layout->count() - 1)->spacerItem());
}

// Index 0 shows everything, index 1 the items of type 0 and index 2 those of type 1. The expected
// ids run downwards because the newest item is on top.
void TestTVNewsDlg::filterShowsOneType_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("所有信息") << 0 << QStringList{"4", "3", "2", "1"};
    QTest::newRow("新闻") << 1 << QStringList{"3", "1"};
    QTest::newRow("销售信息") << 2 << QStringList{"4", "2"};
}

void TestTVNewsDlg::filterShowsOneType()
{
    QFETCH(int, index);
    QFETCH(QStringList, expected);
    // Set before the list is built, since whether the filter is offered is checked right after
    // construction.
    EditionConfig::instance()->m_quenmara = true;
    TVNewsDlg list;
    QVERIFY(!list.typeFilter()->isHidden());
    list.loadAllNews({{"news", QVariantList{record("1", "2026-01-01 00:00:00", 0), record("2", "2026-01-02 00:00:00", 1),
                                            record("3", "2026-01-03 00:00:00", 0), record("4", "2026-01-04 00:00:00", 1)}}});
    // Goes to another choice first. Setting a combo box to the index it already has signals
    // nothing, so the row for index 0 would otherwise test no filtering. It also checks that
    // entries hidden by one choice come back with the next.
    list.typeFilter()->setCurrentIndex(2);
    list.typeFilter()->setCurrentIndex(index);
    QCOMPARE(ids(list, true), expected);
}

// Only the exact bytes "yes" count as success. Another case, a trailing blank or an empty body
// must leave the entry in place.
void TestTVNewsDlg::deleteNeedsExactYes_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("deleted");
    QTest::newRow("yes") << QByteArray("yes") << true;
    QTest::newRow("no") << QByteArray("no") << false;
    QTest::newRow("Yes") << QByteArray("Yes") << false;
    QTest::newRow("trailing blank") << QByteArray("yes ") << false;
    QTest::newRow("empty") << QByteArray() << false;
}

void TestTVNewsDlg::deleteNeedsExactYes()
{
    QFETCH(QByteArray, answer);
    QFETCH(bool, deleted);
    m_service->onCommand("delete_news", FakeMakerService::text(answer));
    TVNewsDlg list;
    list.show();
    list.loadAllNews({{"news", QVariantList{record("17", "2026-01-01 00:00:00"), record("18", "2026-01-02 00:00:00")}}});
    QSignalSpy deletedSpy(&list, &TVNewsDlg::sDel);
    VomixTest::ConfirmAnswerer confirm(true);
    VomixTest::WarnAnswerer warn;
    // The older of the two items stands last. Pressing that one shows that the deleted entry is
    // found by its id and not simply taken from the top.
    TVNewsWidget *entry = list.entries().last();
    QCOMPARE(entry->id(), QString("17"));
    QVERIFY(!entry->deleteButton()->isHidden());
    QTest::mouseClick(entry->deleteButton(), Qt::LeftButton);

    QTRY_COMPARE(m_service->requestCount("delete_news"), 1);
    QCOMPARE(m_service->lastRequest("delete_news").queryValue("id"), QString("17"));
    QCOMPARE(confirm.questions.size(), 1);
    // Only the end of the question is compared, so the test does not depend on what may stand
    // before it.
    QVERIFY(confirm.questions.first().endsWith("是否要删除此条新闻？"));
    if (deleted) {
        QTRY_COMPARE(deletedSpy.count(), 1);
        // Waits, because the entry may leave the list a little later than the signal.
        QTRY_COMPARE(ids(list), QStringList{"18"});
        QVERIFY(warn.messages.isEmpty());
        // a deleted entry never comes back through the filter
        list.typeFilter()->setCurrentIndex(1);
        list.typeFilter()->setCurrentIndex(0);
        QCOMPARE(ids(list), QStringList{"18"});
    } else {
        QTRY_COMPARE(warn.messages, QStringList{"删除出错！"});
        QCOMPARE(deletedSpy.count(), 0);
        QCOMPARE(ids(list), (QStringList{"18", "17"}));
        // Reading the entry is possible only in this branch, where it is still in the list. The
        // user can try again with the same button.
        QVERIFY(entry->deleteButton()->isEnabled());
    }
}

void TestTVNewsDlg::cancelledDeleteSendsNothing()
{
    // A deletion sent by mistake would succeed here, and the entry would be gone as well.
    m_service->onCommand("delete_news", FakeMakerService::yes());
    TVNewsDlg list;
    list.show();
    list.loadAllNews({{"news", QVariantList{record("17", "2026-01-01 00:00:00")}}});
    VomixTest::ConfirmAnswerer confirm(false);
    QTest::mouseClick(list.entries().first()->deleteButton(), Qt::LeftButton);
    QTRY_COMPARE(confirm.questions.size(), 1);
    // a marker request after it: had the delete gone out, it would be first
    VNetwork::getInstance("tv")->runCmd("&cmd=marker", true);
    QCOMPARE(m_service->requestCount("delete_news"), 0);
    QCOMPARE(ids(list), QStringList{"17"});
}

// Both rows end with the same list, but by different ways: in the first, 17 is deleted from the
// new list, in the second it is no longer there and nothing may be sent.
void TestTVNewsDlg::reloadUnderTheDeleteQuestion_data()
{
    QTest::addColumn<QStringList>("reloaded");
    QTest::addColumn<QStringList>("left");
    QTest::newRow("item still listed") << QStringList{"17", "19"} << QStringList{"19"};
    QTest::newRow("item gone") << QStringList{"19"} << QStringList{"19"};
}

// The list is loaded again while an entry asks whether to delete its item:
// the pressed entry lives on until its question has returned, and "yes"
// deletes that item by its id if the new list still has it.
void TestTVNewsDlg::reloadUnderTheDeleteQuestion()
{
    QFETCH(QStringList, reloaded);
    QFETCH(QStringList, left);
    m_service->onCommand("delete_news", FakeMakerService::yes());
    TVNewsDlg list;
    list.show();
    list.loadAllNews({{"news", QVariantList{record("17", "2026-01-01 00:00:00"), record("18", "2026-01-02 00:00:00")}}});
    QSignalSpy deleted(&list, &TVNewsDlg::sDel);
    // Becomes null when the widget is destroyed, which makes it possible to ask later whether the
    // entry still exists.
    const QPointer<TVNewsWidget> pressed = list.entries().last();
    QCOMPARE(pressed->id(), QString("17"));
    QVariantList news;
    // Later items get later days, so for "17", "19" the item 19 stands on top.
    for (int i = 0; i < reloaded.size(); ++i)
        news << record(reloaded.at(i), QString("2026-02-0%1 00:00:00").arg(i + 1));

    bool pressedKept = false;
    VomixTest::DialogAnswerer answerer;
    // Runs while the question is open, with the pressed entry's click still being handled further
    // up the stack. Destroying the entry at this moment would pull it away under its own code.
    answerer.answerNext([&](QWidget *question) {
        list.loadAllNews({{"news", news}});
        // Both halves matter: the entry is out of the list, but its object still exists.
        pressedKept = !pressed.isNull() && !list.entries().contains(pressed.data());
        QTest::mouseClick(question->findChild<QWidget *>("btnYes"), Qt::LeftButton);
    });
    // Returns only after the question has been answered, which is why nothing is pending on the
    // next line and no waiting is needed.
    QTest::mouseClick(pressed->deleteButton(), Qt::LeftButton);
    QCOMPARE(answerer.pending(), 0);
    QVERIFY(pressedKept);
    VNetwork::getInstance("tv")->runCmd("&cmd=marker", true);
    const bool listed = reloaded.contains("17");
    // The marker before it has been answered, so a count of 0 in the row where the item is gone
    // means that nothing was sent.
    QCOMPARE(m_service->requestCount("delete_news"), listed ? 1 : 0);
    if (listed)
        QCOMPARE(m_service->lastRequest("delete_news").queryValue("id"), QString("17"));
    QCOMPARE(deleted.count(), listed ? 1 : 0);
    // The entry is released from the event loop, after its click handler has returned, so the test
    // has to let events run.
    QTRY_VERIFY(pressed.isNull());
    QTRY_COMPARE(ids(list), left);
}

// For user type 1 the delete buttons stay hidden even when the list is told that it is not
// read-only. Loaded entries and an added one are checked, since they come in by different calls.
void TestTVNewsDlg::dealerSeesNoDeleteButtons()
{
    VSetting().setValue("user_type", 1);
    TVNewsDlg list;
    list.show();
    list.setReadOnly(false);
    list.loadAllNews({{"news", QVariantList{record("1", "2026-01-01 00:00:00")}}});
    // The fields are those of the dialog's signal: id, title, content, time, store key and local
    // path.
    list.doAdd({"5", "t", "c", "2026-01-02 00:00:00", "", ""});
    QCOMPARE(list.entries().size(), 2);
    for (TVNewsWidget *entry : list.entries())
        QVERIFY(entry->deleteButton()->isHidden());
}

// Switching the mode must reach the entries already there as well as those of a later load, and it
// must be possible to switch back.
void TestTVNewsDlg::readOnlyHidesAddAndDelete()
{
    TVNewsDlg list;
    list.show();
    list.loadAllNews({{"news", QVariantList{record("1", "2026-01-01 00:00:00")}}});
    list.setReadOnly(true);
    QVERIFY(list.addButton()->isHidden());
    QVERIFY(list.entries().first()->deleteButton()->isHidden());
    // entries of a later load follow the flag
    list.loadAllNews({{"news", QVariantList{record("2", "2026-01-01 00:00:00")}}});
    QVERIFY(list.entries().first()->deleteButton()->isHidden());
    list.setReadOnly(false);
    QVERIFY(!list.addButton()->isHidden());
    QVERIFY(!list.entries().first()->deleteButton()->isHidden());
}

// Of four items, one thumbnail is on the service, one in the cache, and two have none. A value of
// two quote characters counts as none, just as an empty one does.
void TestTVNewsDlg::thumbnailsFetchedOnlyWhenMissing()
{
    m_service->onPath("/api/news/t1.png", FakeMakerService::text(VomixTest::encodedPicture(60, 40, Qt::red)));
    // Written to the place the cache uses for this address. The service has no reply for it, so
    // the picture can only come from here.
    const QString cached = PhotoManager::cachePathForUrl("news/t2.png");
    QDir().mkpath(QFileInfo(cached).absolutePath());
    QFile file(cached);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(VomixTest::encodedPicture(30, 20, Qt::blue));
    file.close();

    TVNewsDlg list;
    list.loadAllNews({{"news", QVariantList{record("1", "2026-01-01 00:00:00", 0, "news/t1.png"),
                                            record("2", "2026-01-02 00:00:00", 0, "news/t2.png"),
                                            record("3", "2026-01-03 00:00:00", 0, "''"),
                                            record("4", "2026-01-04 00:00:00", 0, "")}}});
    // Read without waiting, so the thumbnails have to be fetched by the time loadAllNews()
    // returns.
    QStringList paths;
    for (const FakeMakerService::Request &request : m_service->requests())
        paths << request.path;
    QCOMPARE(paths, QStringList{"/api/news/t1.png"});
    // The newest item is first, so record 1 is at index 3 and record 4 at index 0. The widths 60
    // and 30 tell the fetched picture from the cached one.
    const QList<TVNewsWidget *> entries = list.entries();
    QCOMPARE(entries.at(3)->photoLabel()->pixmap()->width(), 60);
    QCOMPARE(entries.at(2)->photoLabel()->pixmap()->width(), 30);
    QVERIFY(entries.at(1)->photoLabel()->pixmap()->isNull());
    QVERIFY(entries.at(0)->photoLabel()->pixmap()->isNull());
}

void TestTVNewsDlg::clickOpensDetailWithOwnPictures()
{
    // One reply for everything below this path; which pictures were asked for is read from the
    // log.
    m_service->onPath("/api/news/", FakeMakerService::text(VomixTest::encodedPicture(40, 30, Qt::green)));
    TVNewsDlg list;
    list.show();
    list.loadAllNews(
            {{"news", QVariantList{record("1", "2026-01-01 00:00:00", 0, "", "news/f1.png"),
                                   record("2", "2026-01-02 00:00:00", 0, "", "news/f2.png")}},
             {"photos", QVariantList{QVariantMap{{"nid", "1"}, {"file_url", "news/p1a.png"}},
                                     QVariantMap{{"nid", "2"}, {"file_url", "news/p2a.png"}},
                                     QVariantMap{{"nid", "1"}, {"file_url", "news/p1b.png"}}}}});
    // Item 1 is the older one and so stands last.
    TVNewsWidget *first = list.entries().last();
    // A point near the corner, so that the press lands on the entry and not on its delete button.
    QTest::mouseClick(first, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    TVNewsDetailDlg *detail = list.detailView();
    QVERIFY(detail);
    QVERIFY(detail->isVisible());
    QCOMPARE(detail->titleLabel()->text(), QString("标题1"));
    QCOMPARE(detail->timeLabel()->text(), QString("发布时间：2026-01-01 00:00:00"));
    // The item's own picture and the two photos whose "nid" is 1. The photo of item 2 lies between
    // them in the reply and must be passed over.
    QCOMPARE(detail->pictureLabels().size(), 3);
    QStringList fetched;
    for (const FakeMakerService::Request &request : m_service->requests())
        fetched << request.path;
    // The item's own picture comes first, then its photos in the order of the reply. Nothing is
    // fetched for the item that was not opened.
    QCOMPARE(fetched, (QStringList{"/api/news/f1.png", "/api/news/p1a.png", "/api/news/p1b.png"}));
    for (QLabel *label : detail->pictureLabels())
        QCOMPARE(label->pixmap()->width(), 40);

    // the second item replaces every label of the first; the view is reused
    QList<QPointer<QLabel>> firstLabels;
    for (QLabel *label : detail->pictureLabels())
        firstLabels << label;
    // Opens item 2 in the same view, with its own picture and one photo making two labels. The
    // labels of item 1 must be gone directly afterwards, without the event loop running in
    // between.
    QTest::mouseClick(list.entries().first(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QCOMPARE(list.detailView(), detail);
    QCOMPARE(detail->pictureLabels().size(), 2);
    for (const QPointer<QLabel> &label : qAsConst(firstLabels))
        QVERIFY(!label);

    // a press on the delete button opens nothing
    m_service->onCommand("delete_news", FakeMakerService::text("no"));
    // Hidden first, so that the view being visible at the end could only come from the press on
    // the delete button.
    detail->hide();
    VomixTest::ConfirmAnswerer confirm(false);
    QTest::mouseClick(first->deleteButton(), Qt::LeftButton);
    QTRY_COMPARE(confirm.questions.size(), 1);
    QVERIFY(!detail->isVisible());
}

void TestTVNewsDlg::detailLeavesOnEscapeAsByItsBackButton()
{
    TVNewsDlg list;
    list.show();
    list.loadAllNews({{"news", QVariantList{record("1", "2026-01-01 00:00:00", 0, "", "")}}, {"photos", QVariantList{}}});
    QTest::mouseClick(list.entries().first(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    TVNewsDetailDlg *detail = list.detailView();
    QVERIFY(detail);
    QVERIFY(detail->isVisible());
    // Keys go to the active window, so the detail must have become that before Escape is sent.
    detail->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(detail));
    // Sent to the window and not to a widget, so that the key takes the way of a real one, through
    // shortcuts and focus. Only the detail may close; the list stays.
    QTest::keyClick(detail->windowHandle(), Qt::Key_Escape);
    QTRY_VERIFY(!detail->isVisible());
    QVERIFY(list.isVisible());
}

// The detail view is a window of its own kept above the window that shows
// the list; it goes with the list or with that window, once.
void TestTVNewsDlg::detailIsAWindowOverTheListsWindow_data()
{
    QTest::addColumn<bool>("windowGoes");
    QTest::newRow("window closed") << true;
    QTest::newRow("list closed") << false;
}

void TestTVNewsDlg::detailIsAWindowOverTheListsWindow()
{
    QFETCH(bool, windowGoes);
    m_service->onPath("/api/news/", FakeMakerService::text(VomixTest::encodedPicture(40, 30, Qt::green)));
    // On the heap, because the test deletes host and list itself and looks at the detail after
    // each step. The list is a child of the host and goes with it if it is still there.
    auto *host = new QWidget;
    host->resize(800, 600);
    auto *list = new TVNewsDlg(host);
    host->show();
    list->loadAllNews({{"news", QVariantList{record("1", "2026-01-01 00:00:00", 0, "", "news/f1.png")}},
                       {"photos", QVariantList()}});
    QTest::mouseClick(list->entries().first(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QPointer<TVNewsDetailDlg> detail = list->detailView();
    QVERIFY(detail);
    QVERIFY(detail->isVisible());
    QVERIFY(detail->isWindow());
    // A widget can have a parent and still be a window of its own. The parent ties it to the
    // window of the list, both for stacking and for its lifetime.
    QVERIFY(detail->parentWidget());
    QCOMPARE(detail->parentWidget()->window(), host);
    QCOMPARE(detail->size(), QGuiApplication::primaryScreen()->availableGeometry().size());
    if (!windowGoes) {
        delete list;
        // from the event loop, so that a message inside it ends first
        QTRY_VERIFY(detail.isNull());
    }
    // In the first row this takes list and detail together, and the detail must be gone at once.
    // In the second row it is gone already, and deleting the host must not destroy it again.
    delete host;
    QVERIFY(detail.isNull());
}

// The list goes while a message runs inside its detail window: the detail
// goes only once the message has returned no, never from under its exec().
void TestTVNewsDlg::listGoingEndsTheDetailsMessageFirst()
{
    m_service->onPath("/api/news/", FakeMakerService::text(VomixTest::encodedPicture(40, 30, Qt::green)));
    auto *host = new QWidget;
    host->resize(800, 600);
    auto *list = new TVNewsDlg(host);
    host->show();
    QVERIFY(QTest::qWaitForWindowExposed(host));
    list->loadAllNews({{"news", QVariantList{record("1", "2026-01-01 00:00:00", 0, "", "news/f1.png")}},
                       {"photos", QVariantList()}});
    QTest::mouseClick(list->entries().first(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    const QPointer<TVNewsDetailDlg> detail = list->detailView();
    QVERIFY(detail);
    QVERIFY(QTest::qWaitForWindowExposed(detail));

    // Neither Accepted nor Rejected, so a result of Rejected must have come from exec().
    int result = -1;
    bool detailWhileRunning = false;
    {
        // A stack object whose parent is the detail. It has to be destroyed before the detail is,
        // since a parent deletes its children and this one was not made with new. The enclosing
        // block sees to that.
        WarnDlg message(detail);
        message.setText(QStringLiteral("删除失败"));
        VomixTest::DialogAnswerer answerer;
        answerer.answerNext([&](QWidget *) {
            delete list;
            // Delivers pending deferred deletions right away, while the message is still running.
            // A detail that had merely been marked with deleteLater() would vanish here, and the
            // line below would notice.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            detailWhileRunning = !detail.isNull();
        });
        // Comes back without a button having been pressed: the going of the list is what ends the
        // message, and it counts as a no.
        result = message.exec();
        QCOMPARE(answerer.pending(), 0);
        QVERIFY(detailWhileRunning);
        // returned with the detail it lies in still there
        QVERIFY(detail);
        QVERIFY(!message.isVisible());
    }
    QCOMPARE(result, int(QDialog::Rejected));
    // Once the message is out of the way, the event loop may take the detail.
    QTRY_VERIFY(detail.isNull());
    delete host;
}

// The rows hold what rich text would swallow or change: tags, entities that are already encoded,
// and a line break tag.
void TestTVNewsDlg::typedTextShownAsTyped_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("tags and signs") << "<b>粗体</b> & 100%";
    QTest::newRow("entities") << "&lt;i&gt; 与 &amp;";
    QTest::newRow("line break tag") << "上<br>下";
}

// A news item's title and text are shown as they were written, in the list
// and in the detail: tags and entities are no markup of theirs.
void TestTVNewsDlg::typedTextShownAsTyped()
{
    QFETCH(QString, typed);
    TVNewsDlg list;
    list.show();
    QVariantMap news = record("1", "2026-01-01 00:00:00");
    news.insert("title", typed);
    // The content differs from the title by its ending, so mixing up the two labels would be
    // noticed.
    news.insert("content", typed + "，正文");
    list.loadAllNews({{"news", QVariantList{news}}, {"photos", QVariantList()}});
    TVNewsWidget *entry = list.entries().value(0);
    QVERIFY(entry);
    // The format is checked besides the text, because text() returns the same string even when the
    // label draws it as markup.
    const auto shownAsTyped = [](QLabel *label, const QString &text) {
        QVERIFY(label);
        QCOMPARE(label->text(), text);
        QCOMPARE(label->textFormat(), Qt::PlainText);
    };
    auto *title = entry->findChild<QLabel *>("lblTitle");
    shownAsTyped(title, typed);
    shownAsTyped(entry->findChild<QLabel *>("lblContent"), typed + "，正文");
    // the whole text, tags too, takes its room on the line
    QVERIFY(title->sizeHint().width() >= QFontMetrics(title->font()).horizontalAdvance(typed));

    QTest::mouseClick(entry, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    TVNewsDetailDlg *detail = list.detailView();
    QVERIFY(detail);
    shownAsTyped(detail->titleLabel(), typed);
    shownAsTyped(detail->contentLabel(), typed + "，正文");
    QVERIFY(detail->titleLabel()->sizeHint().width()
            >= QFontMetrics(detail->titleLabel()->font()).horizontalAdvance(typed));
    detail->hide();
}

// The entry is added as the dialog does it, with doAdd() for the item first and addPhotoInfo() for
// each further picture.
void TestTVNewsDlg::addedEntryGoesOnTopAndIsAnnounced()
{
    TVNewsDlg list;
    list.loadAllNews({{"news", QVariantList{record("1", "2026-01-01 00:00:00")}}});
    QSignalSpy added(&list, &TVNewsDlg::sAdd);
    QSignalSpy done(&list, &TVNewsDlg::sAddnewsDone);
    const QString cover = writePicture("cover.png", 300, 200, Qt::red);
    const QString extra = writePicture("extra.png", 200, 100, Qt::blue);
    // Its time is a year older than that of the loaded item. It still goes on top, so an added
    // entry is not sorted in by time.
    list.doAdd({"41", "新标题", "新内容", "2025-01-01 00:00:00", "news/key.png", cover});
    QCOMPARE(ids(list), (QStringList{"41", "1"}));
    QCOMPARE(added.count(), 1);
    QCOMPARE(done.count(), 1);
    // Tied to the entry by "nid". The path is a local file, as in the record the dialog announces
    // after a save.
    list.addPhotoInfo({{"id", "0"}, {"nid", "41"}, {"file_url", extra}});

    // an entry made in this run shows its pictures from the local files
    list.show();
    QTest::mouseClick(list.entries().first(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QVERIFY(list.detailView());
    // The cover and the one extra picture. The height of 100 shows that the second label holds the
    // extra picture, as the cover is 200 high.
    QCOMPARE(list.detailView()->pictureLabels().size(), 2);
    QCOMPARE(list.detailView()->pictureLabels().at(1)->pixmap()->height(), 100);
    // Counts requests of every kind: neither adding the entry nor opening it may ask the service
    // for anything.
    QCOMPARE(m_service->requestCount(), 0);
}

// With a text width of 800, a picture 1200 wide is reduced to 750, and one of 600 keeps its width
// instead of being enlarged.
void TestTVNewsDlg::detailScalesWidePictures_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("shown");
    QTest::newRow("1200 wide") << 1200 << 750;
    QTest::newRow("600 wide") << 600 << 600;
}

void TestTVNewsDlg::detailScalesWidePictures()
{
    QFETCH(int, width);
    QFETCH(int, shown);
    const QString cover = writePicture("wide.png", width, 300, Qt::red);
    const QString extra = writePicture("wide2.png", width, 300, Qt::blue);
    const QString other = writePicture("other.png", 100, 100, Qt::green);
    TVNewsDetailDlg detail;
    detail.show();
    // The width is fixed and awaited before the pictures are shown, because the expected 750
    // belongs to a text label of 800.
    detail.contentLabel()->setFixedWidth(800);
    QTRY_COMPARE(detail.contentLabel()->width(), 800);
    // The fields are id, title, content, time and local path of the cover. The photo with "nid" 8
    // belongs to another item and must be left out, which leaves two labels.
    detail.showAddedNews({"7", "t", "c", "x", cover},
                         {QVariantMap{{"nid", "7"}, {"file_url", extra}}, QVariantMap{{"nid", "8"}, {"file_url", other}}});
    QCOMPARE(detail.pictureLabels().size(), 2);
    for (QLabel *label : detail.pictureLabels())
        QCOMPARE(label->pixmap()->width(), shown);
}

VOMIX_TEST_MAIN(TestTVNewsDlg)
#include "tst_tvnewsdlg.moc"

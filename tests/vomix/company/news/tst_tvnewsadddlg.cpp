/*
 * Drives the news entry dialog with real mouse clicks while a fake HTTP service and a fake object
 * store answer on the local side. Most tests fill the form, press save, wait for the dialog's
 * signals and then read the service's request log, so both what was announced and what was sent
 * are checked. Settings, the named VNetwork instances, the command timeout, the edition flag and
 * the upload thread are shared by the whole process. For that reason init() sets replies and flags
 * anew before each test, and cleanup() lets held answers and running uploads finish before the
 * next one starts.
 */
#include "testmain.h"
#include "textboxkeys.h"

#include "button.h"
#include "casedetailview.h"
#include "chooserlisting.h"
#include "dialoganswerer.h"
#include "editionconfig.h"
#include "fakemakerservice.h"
#include "fakeobjectstore.h"
#include "photomanager.h"
#include "publicfunc.h"
#include "testpictures.h"
#include "tvnewsadddlg.h"
#include "tvnewsdlg.h"
#include "tvnewswidget.h"
#include "uploadthread.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vpaths.h"
#include "vsetting.h"
#include "warnanswerer.h"
#include "warndlg.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTextEdit>

using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::FakeMakerService;
using VomixTest::FakeObjectStore;

// Lets a Reply be stored in a QVariant, which QTest::addColumn and QFETCH need for the "reply"
// column of failedAddKeepsTheDialog(). It must stand at global scope and before that first use.
Q_DECLARE_METATYPE(VomixTest::FakeMakerService::Reply)

// The news entry dialog against the fake "tv" service and object store:
// checks before sending, the item and picture records, uploads, the cache
// and what the news list is told.
class TestTVNewsAddDlg : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void tabPassesOutOfTheText();
    void contentCheckedBeforeTitle_data();
    void contentCheckedBeforeTitle();
    void itemWithoutPictures();
    void threePicturesRegisterUploadAndAnnounce();
    void quenmaraSendsTheType();
    void failedAddKeepsTheDialog_data();
    void failedAddKeepsTheDialog();
    void refusedExtraPictureStartsWhatIsQueued();
    void secondPressWhileWaitingSendsNothing();
    void cancelledItemsAnswerActsOnNothing_data();
    void cancelledItemsAnswerActsOnNothing();
    void chooserListsThePictures();
    void listShowsTheAddedItem();
    void chosenPictureShowsItsOwnColoursAndShape();
    void newsThumbnailKeepsItsShape();

private:
    QString writePicture(const QString &name, int width, int height, const QColor &colour) const;
    void fill(TVNewsAddDlg &dialog, const QString &title, const QString &content);
    static QVariantMap sentNews(const FakeMakerService::Request &request);

    // Child of the test object, so it lives as long as all tests do.
    FakeMakerService *m_service = nullptr;
    // Keeps its keys from one test to the next. Tests that count uploads therefore note the number
    // of keys first and compare against that number plus their own.
    FakeObjectStore *m_store = nullptr;
    // Folder for the pictures the tests pick, set once in initTestCase(). Writing the same name
    // again replaces the earlier picture.
    QString m_folder;
};

// Qt Test runs this once, before the first test. What is set here stays for the whole run; init()
// repeats only the parts that tests change.
void TestTVNewsAddDlg::initTestCase()
{
    m_service = new FakeMakerService(this);
    m_store = new FakeObjectStore;
    VSetting setting;
    setting.setValue("session_id", "sess-addnews");
    setting.setValue("folder_name", "acme");
    // Both store settings point at the one fake, so the picture uploads of these tests end up
    // where m_store can count them.
    setting.setValue("oss_picture_host", m_store->baseUrl());
    setting.setValue("oss_endpoint", m_store->baseUrl());
    VNetwork::getInstance("tv")->setServerUrl(m_service->url("/tv/index.php?"));
    VNetwork::getInstance("defalut")->setServerUrl(m_service->url("/api/index.php?"));
    // Generous enough for ordinary answers. failedAddKeepsTheDialog() lowers it for a while and
    // must put this same value back, since init() does not.
    VNetwork::setCommandTimeout(5000);
    m_folder = Fendal::VPaths::dataDir() + "/picked";
    QDir().mkpath(m_folder);
}

// Qt Test calls this before each test and also before each data row, so every row starts with an
// empty request log and the default replies. A test that needs another reply sets it afterwards
// under the same command.
void TestTVNewsAddDlg::init()
{
    m_service->clearReplies();
    m_service->clearRequests();
    m_service->onCommand("add_news", FakeMakerService::text("41"));
    m_service->onCommand("add_qnmr_news", FakeMakerService::text("42"));
    m_service->onCommand("change_news_pic", FakeMakerService::yes());
    m_service->onCommand("change_news_detail_pic", FakeMakerService::yes());
    m_service->onCommand("marker", FakeMakerService::yes());
    // The counter is shared with the handler below, which outlives this function. It starts anew
    // for every test: the first extra picture gets id 71, the second 72, which is what
    // threePicturesRegisterUploadAndAnnounce() expects.
    auto next = std::make_shared<int>(70);
    // A handler is used instead of a fixed reply because each extra picture needs an id of its
    // own. Returning false for other commands leaves their replies as they are.
    m_service->onRequest([next](const FakeMakerService::Request &request, FakeMakerService::Reply &reply) {
        if (request.command() != "save_news_detail_photo")
            return false;
        reply = FakeMakerService::text(QByteArray::number(++*next));
        return true;
    });
    // quenmaraSendsTheType() switches the edition flag on and does not switch it off again, so it
    // is reset here for the tests that follow.
    VSetting().setValue("user_type", 0);
    EditionConfig::instance()->m_quenmara = false;
}

// Runs after a failed test too. Held answers are released before the wait, so that nothing is
// still held back when the upload thread is waited for. Without the wait, an upload of this test
// could add a request or a stored key to the counts of the next.
void TestTVNewsAddDlg::cleanup()
{
    m_service->releaseAll();
    UploadThread::getInstance()->wait();
}

// Returns the path of a freshly written PNG. The file object goes out of scope on return, which
// flushes and closes the file before the caller hands the path to a dialog.
QString TestTVNewsAddDlg::writePicture(const QString &name, int width, int height, const QColor &colour) const
{
    const QString path = m_folder + '/' + name;
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(VomixTest::encodedPicture(width, height, colour, "PNG"));
    return path;
}

// Brings the dialog to the state of a new item being typed: reset() first, which clears the title
// and sets the id back to "-1", then the texts. Pictures and the type are chosen by the tests
// after this call, so that the reset cannot undo them.
void TestTVNewsAddDlg::fill(TVNewsAddDlg &dialog, const QString &title, const QString &content)
{
    dialog.reset();
    dialog.show();
    dialog.titleEdit()->setText(title);
    dialog.contentEdit()->setPlainText(content);
}

// Reads the item back from the JSON in the request's "data" form field. If it does not parse, the
// result is an empty map, so a comparison with an expected text fails instead of working on half a
// record.
QVariantMap TestTVNewsAddDlg::sentNews(const FakeMakerService::Request &request)
{
    bool ok = false;
    const QVariantMap news = ::parse(request.formValue("data"), ok).toMap();
    return ok ? news : QVariantMap();
}

// The first row fixes the order of the checks: with both fields empty, the message is the one
// about the content.
void TestTVNewsAddDlg::contentCheckedBeforeTitle_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("message");
    QTest::newRow("both empty") << QString() << QString() << "内容不能为空";
    QTest::newRow("title only") << "标题" << QString() << "内容不能为空";
    QTest::newRow("content only") << QString() << "正文" << "标题不能为空";
}

void TestTVNewsAddDlg::contentCheckedBeforeTitle()
{
    QFETCH(QString, title);
    QFETCH(QString, content);
    QFETCH(QString, message);
    TVNewsAddDlg dialog;
    fill(dialog, title, content);
    VomixTest::DialogAnswerer answerer;
    // Queued before the click, because the message it has to answer comes up as a result of that
    // click.
    answerer.acceptNext();
    QTest::mouseClick(dialog.saveButton(), Qt::LeftButton);
    QTRY_COMPARE(answerer.pending(), 0);
    QCOMPARE(answerer.lastSeen().title, QString("错误"));
    QVERIFY(answerer.lastSeen().texts.contains(message));
    // Goes through the same "tv" instance after the click. An add_news started by the click would
    // be in the log by the time this has been answered, so the count of 0 is not merely a matter
    // of looking too early.
    VNetwork::getInstance("tv")->runCmd("&cmd=marker", true);
    QCOMPARE(m_service->requestCount("add_news"), 0);
    QVERIFY(dialog.isVisible());
}

// Follows one item from the form to the request and the signal. The title holds an ampersand,
// which would cut the form field short if it were sent without escaping.
void TestTVNewsAddDlg::itemWithoutPictures()
{
    TVNewsAddDlg dialog;
    QSignalSpy added(&dialog, &TVNewsAddDlg::sAdd);
    // blanks count as content
    fill(dialog, "A&B 标题", "   ");
    QTest::mouseClick(dialog.saveButton(), Qt::LeftButton);
    QTRY_COMPARE(added.count(), 1);
    const QStringList entry = added.first().first().toStringList();
    // The fields are id, title, content, time, store key of the cover and its local cache path.
    // With the edition flag set, the type follows as a seventh.
    QCOMPARE(entry.size(), 6);
    QCOMPARE(entry.at(0), QString("41"));
    QCOMPARE(entry.at(1), QString("A&B 标题"));
    QCOMPARE(entry.at(2), QString("   "));
    // The time is taken while saving, so the test can only check its format, not its value.
    QVERIFY(QDateTime::fromString(entry.at(3), "yyyy-MM-dd hh:mm:ss").isValid());
    QCOMPARE(entry.mid(4), (QStringList{QString(), QString()}));
    const QVariantMap news = sentNews(m_service->lastRequest("add_news"));
    QCOMPARE(news.value("title").toString(), QString("A&B 标题"));
    // "-1" stands for an item that has no id yet. The real one, 41, comes with the answer and is
    // seen only in the signal and in itemId().
    QCOMPARE(news.value("id").toString(), QString("-1"));
    // Means something only after the title and id checks above: an unreadable record would give an
    // empty map, which has no type either.
    QVERIFY(!news.contains("type"));
    QTRY_VERIFY(!dialog.isVisible());
    // The id stays readable after the dialog has closed; it is reset() that takes it back to "-1".
    QCOMPARE(dialog.itemId(), QString("41"));
    dialog.reset();
    QCOMPARE(dialog.itemId(), QString("-1"));
    QVERIFY(dialog.titleEdit()->text().isEmpty());
}

// The first picture becomes the cover and travels with the item; each further one is registered by
// a request of its own. The uploads run apart from that and report with change_news_pic for the
// cover and change_news_detail_pic for the others.
void TestTVNewsAddDlg::threePicturesRegisterUploadAndAnnounce()
{
    // The sizes are chosen to tell the copies apart: 900 × 600 is large enough to get a smaller
    // copy, and 200 × 100 must stay as it is.
    const QString cover = writePicture("cover.png", 900, 600, Qt::red);
    const QString second = writePicture("second.png", 300, 200, Qt::green);
    const QString third = writePicture("third.png", 200, 100, Qt::blue);
    const int stored = m_store->keys().size();
    TVNewsAddDlg dialog;
    QSignalSpy added(&dialog, &TVNewsAddDlg::sAdd);
    QSignalSpy photos(&dialog, &TVNewsAddDlg::sAddPhotoInfo);
    fill(dialog, "标题", "正文");
    // The last row of the view is its add tile. It is taken out while the pictures are appended
    // and put back behind them, which leaves the rows as they are after picking by hand.
    dialog.photoView()->removeLastRow();
    for (const QString &path : {cover, second, third})
        dialog.photoView()->addPhoto(path, true);
    dialog.photoView()->addButton();
    QTest::mouseClick(dialog.saveButton(), Qt::LeftButton);

    // The second extra picture is the last thing to be announced. Once it is there, the signal for
    // the item has long been sent and can be compared without waiting.
    QTRY_COMPARE(photos.count(), 2);
    QCOMPARE(added.count(), 1);
    QTRY_VERIFY(!dialog.isVisible());
    // Upload notices are left out because they may fall anywhere between the dialog's own
    // requests. The order of the rest is fixed: the extra pictures carry the item's id as "nid",
    // so they cannot go before add_news has been answered.
    QStringList commands;
    for (const FakeMakerService::Request &request : m_service->requests()) {
        if (request.command() != "change_news_pic" && request.command() != "change_news_detail_pic")
            commands << request.command();
    }
    QCOMPARE(commands, (QStringList{"add_news", "save_news_detail_photo", "save_news_detail_photo"}));
    QCOMPARE(m_service->lastRequest("save_news_detail_photo").queryValue("nid"), QString("41"));

    const QStringList entry = added.first().first().toStringList();
    // The store key names the picture for the service, while the entry after it is where the same
    // picture lies in the local cache, ready to be shown without a download.
    const QString coverKey = entry.at(4);
    QVERIFY(coverKey.contains("tvnews"));
    QCOMPARE(entry.at(5), PhotoManager::cachePathForUrl(coverKey));
    QCOMPARE(QImage(entry.at(5)).size(), QSize(900, 600));
    // The smaller copy lies in the cache under the same key with a size suffix. The cover is
    // reduced by a third each way, from 900 × 600 to 600 × 400.
    const QString small = PhotoManager::cachePathForSizedUrl(coverKey, PublicFunc::getInstance()->pictureSizeSuffix(coverKey));
    QCOMPARE(QImage(small).size(), QSize(600, 400));

    // The announced record carries "0" as its own id, not the 71 of the service. Its "file_url" is
    // the local path the user picked, and "thumb_url" is the store key.
    const QVariantMap firstPhoto = photos.at(0).first().toMap();
    QCOMPARE(firstPhoto.value("id").toString(), QString("0"));
    QCOMPARE(firstPhoto.value("nid").toString(), QString("41"));
    QCOMPARE(firstPhoto.value("file_url").toString(), second);
    QCOMPARE(photos.at(1).first().toMap().value("file_url").toString(), third);
    const QString thirdKey = photos.at(1).first().toMap().value("thumb_url").toString();
    QCOMPARE(QImage(PhotoManager::cachePathForUrl(thirdKey)).size(), QSize(200, 100));

    // all three uploads reach the store and tell the service where they went
    QTRY_COMPARE(m_service->requestCount("change_news_detail_pic"), 2);
    QTRY_COMPARE(m_service->requestCount("change_news_pic"), 1);
    // Counted only after the three notices have arrived. Three pictures make three keys, so the
    // smaller cover copy is not stored as an object of its own.
    QCOMPARE(m_store->keys().size(), stored + 3);
    const FakeMakerService::Request coverNotice = m_service->lastRequest("change_news_pic");
    QCOMPARE(coverNotice.queryValue("id"), QString("41"));
    QCOMPARE(coverNotice.queryValue("url"), coverKey);
    // The ids are collected and sorted because the test does not depend on which upload reports
    // first. 71 and 72 are the answers init() gave to the two registrations.
    QStringList detailIds;
    for (const FakeMakerService::Request &request : m_service->requests()) {
        if (request.command() == "change_news_detail_pic")
            detailIds << request.queryValue("id");
    }
    detailIds.sort();
    QCOMPARE(detailIds, (QStringList{"71", "72"}));
}

// With the edition flag set, the item goes out under another command, with its type in the record
// and at the end of the signal.
void TestTVNewsAddDlg::quenmaraSendsTheType()
{
    // Set before the dialog is built, since the type box is looked at right after construction.
    EditionConfig::instance()->m_quenmara = true;
    TVNewsAddDlg dialog;
    // Asks isHidden() because the dialog is not shown yet: isVisible() would be false for any of
    // its children at this point.
    QVERIFY(!dialog.typeBox()->isHidden());
    QSignalSpy added(&dialog, &TVNewsAddDlg::sAdd);
    fill(dialog, "标题", "正文");
    dialog.typeBox()->setCurrentText("销售信息");
    QTest::mouseClick(dialog.saveButton(), Qt::LeftButton);
    QTRY_COMPARE(added.count(), 1);
    // The replies differ, 41 for add_news and 42 for this command, so the id in the signal also
    // tells which of the two was used.
    QCOMPARE(m_service->requestCount("add_news"), 0);
    const QVariantMap news = sentNews(m_service->lastRequest("add_qnmr_news"));
    QCOMPARE(news.value("type").toInt(), 1);
    const QStringList entry = added.first().first().toStringList();
    QCOMPARE(entry.size(), 7);
    QCOMPARE(entry.at(0), QString("42"));
    QCOMPARE(entry.at(6), QString("1"));
}

// Each row is a way of not getting a usable id: a refusal, an empty body, a zero, an error status,
// a lost connection and silence. The dialog has to treat them alike.
void TestTVNewsAddDlg::failedAddKeepsTheDialog_data()
{
    QTest::addColumn<FakeMakerService::Reply>("reply");
    QTest::newRow("no") << FakeMakerService::text("no");
    QTest::newRow("empty") << FakeMakerService::text("");
    QTest::newRow("zero") << FakeMakerService::text("0");
    QTest::newRow("error page") << FakeMakerService::text("<html>error</html>", 500);
    FakeMakerService::Reply dropped;
    dropped.action = FakeMakerService::Reply::Drop;
    QTest::newRow("connection dropped") << dropped;
    // Never answered, so only the command timeout can end the wait.
    FakeMakerService::Reply hang;
    hang.action = FakeMakerService::Reply::Hang;
    QTest::newRow("no answer in time") << hang;
}

void TestTVNewsAddDlg::failedAddKeepsTheDialog()
{
    QFETCH(FakeMakerService::Reply, reply);
    m_service->onCommand("add_news", reply);
    // The row without an answer fails only when this runs out. At 5000 ms it would compete with
    // the default limit of QTRY_COMPARE, which is also five seconds.
    VNetwork::setCommandTimeout(500);
    TVNewsAddDlg dialog;
    QSignalSpy added(&dialog, &TVNewsAddDlg::sAdd);
    fill(dialog, "标题", "正文");
    VomixTest::WarnAnswerer warn;
    QTest::mouseClick(dialog.saveButton(), Qt::LeftButton);
    QTRY_COMPARE(warn.messages, QStringList{"保存出错！"});
    // Put back ahead of the remaining checks, because a failing check leaves the function at once.
    VNetwork::setCommandTimeout(5000);
    QCOMPARE(added.count(), 0);
    QVERIFY(dialog.isVisible());
    // The dialog still holds a new item and its button works, so pressing save again would be a
    // fresh attempt with the text kept.
    QCOMPARE(dialog.itemId(), QString("-1"));
    QVERIFY(dialog.saveButton()->isEnabled());
}

// The item and its cover are accepted, but registering the first extra picture is refused.
void TestTVNewsAddDlg::refusedExtraPictureStartsWhatIsQueued()
{
    // Drops the replies of init(), whose handler would give extra pictures an id, before the
    // refusing reply is set.
    m_service->clearReplies();
    m_service->onCommand("add_news", FakeMakerService::text("41"));
    m_service->onCommand("change_news_pic", FakeMakerService::yes());
    m_service->onCommand("save_news_detail_photo", FakeMakerService::text("no"));
    const QString cover = writePicture("cover.png", 80, 60, Qt::red);
    const QString second = writePicture("second.png", 30, 20, Qt::green);
    const QString third = writePicture("third.png", 20, 10, Qt::blue);
    const int stored = m_store->keys().size();
    TVNewsAddDlg dialog;
    QSignalSpy added(&dialog, &TVNewsAddDlg::sAdd);
    QSignalSpy photos(&dialog, &TVNewsAddDlg::sAddPhotoInfo);
    fill(dialog, "标题", "正文");
    dialog.photoView()->removeLastRow();
    for (const QString &path : {cover, second, third})
        dialog.photoView()->addPhoto(path, true);
    dialog.photoView()->addButton();
    VomixTest::WarnAnswerer warn;
    QTest::mouseClick(dialog.saveButton(), Qt::LeftButton);
    QTRY_COMPARE(warn.messages, QStringList{"保存出错！"});
    QCOMPARE(added.count(), 1);
    QCOMPARE(photos.count(), 0);
    // The refusal ends the sequence: the third picture is not even asked for, there is one warning
    // and not two, and no picture is announced. The item itself has been stored and stays
    // announced.
    QCOMPARE(m_service->requestCount("save_news_detail_photo"), 1);
    QVERIFY(dialog.isVisible());
    // the cover queued before the refusal goes out now, not at somebody else's upload
    QTRY_COMPARE(m_service->requestCount("change_news_pic"), 1);
    QCOMPARE(m_store->keys().size(), stored + 1);
}

void TestTVNewsAddDlg::secondPressWhileWaitingSendsNothing()
{
    FakeMakerService::Reply held = FakeMakerService::text("41");
    // A held request is logged when it arrives, but its answer waits for release(). This keeps the
    // dialog in its waiting state for as long as the test needs.
    held.held = true;
    m_service->onCommand("add_news", held);
    TVNewsAddDlg dialog;
    QSignalSpy added(&dialog, &TVNewsAddDlg::sAdd);
    fill(dialog, "标题", "正文");
    QTest::mouseClick(dialog.saveButton(), Qt::LeftButton);
    // Makes sure that the request has reached the service before the button is examined and
    // pressed again.
    QVERIFY(m_service->waitForHeld(1));
    QVERIFY(!dialog.saveButton()->isEnabled());
    QTest::mouseClick(dialog.saveButton(), Qt::LeftButton);
    // Answered while add_news is still held. A second add_news from the second press would have
    // been sent before it and would show in the count.
    VNetwork::getInstance("tv")->runCmd("&cmd=marker", true);
    QCOMPARE(m_service->requestCount("add_news"), 1);
    QVERIFY(m_service->release("add_news"));
    QTRY_COMPARE(added.count(), 1);
    QTRY_VERIFY(!dialog.isVisible());
    // The dialog can be opened again for another item, so the button must not stay disabled after
    // a successful save.
    QVERIFY(dialog.saveButton()->isEnabled());
}

// The answer and the state of the form are varied separately: an accepted item could wrongly be
// announced or close the new form, a refused one could raise its warning over it.
void TestTVNewsAddDlg::cancelledItemsAnswerActsOnNothing_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("reopened");
    QTest::newRow("stored, next item typed") << QByteArray("41") << true;
    QTest::newRow("stored, form left closed") << QByteArray("41") << false;
    QTest::newRow("refused, next item typed") << QByteArray("no") << true;
}

// The user cancels an item whose answer is still on its way: that answer
// adds nothing, sets no id, shows nothing and closes nothing, also not the
// form of the next item being typed, which then saves as its own.
void TestTVNewsAddDlg::cancelledItemsAnswerActsOnNothing()
{
    QFETCH(QByteArray, answer);
    QFETCH(bool, reopened);
    FakeMakerService::Reply held = FakeMakerService::text(answer);
    held.held = true;
    m_service->onCommand("add_news", held);
    // Gives the cancelled item a cover, so that acting on its answer would also leave a task with
    // the upload thread. The task count further down checks for that.
    const QString cover = writePicture("cancelled.png", 40, 30, Qt::red);
    TVNewsAddDlg dialog;
    QSignalSpy added(&dialog, &TVNewsAddDlg::sAdd);
    fill(dialog, "第一条", "正文一");
    dialog.photoView()->removeLastRow();
    dialog.photoView()->addPhoto(cover, true);
    dialog.photoView()->addButton();
    QTest::mouseClick(dialog.saveButton(), Qt::LeftButton);
    QVERIFY(m_service->waitForHeld(1));
    QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton);
    QVERIFY(!dialog.isVisible());
    if (reopened)
        fill(dialog, "第二条", "正文二");

    // Created before the answer is let go, so that a warning caused by it would be recorded.
    VomixTest::WarnAnswerer warn;
    // Waits until the network instance has dealt with the answer. Without this, the checks that
    // nothing happened could pass simply because the answer had not come in yet.
    QVERIFY(m_service->releaseAndWaitHandled("add_news", VNetwork::getInstance("tv")));
    QCOMPARE(added.count(), 0);
    QCOMPARE(dialog.itemId(), QString("-1"));
    // Covers both directions: an open second form is not closed, and a closed form is not shown
    // again.
    QCOMPARE(dialog.isVisible(), reopened);
    QCOMPARE(warn.messages, QStringList());
    VNetwork::getInstance("tv")->runCmd("&cmd=marker", true);
    QCOMPARE(m_service->requestCount("save_news_detail_photo"), 0);
    QCOMPARE(UploadThread::getInstance()->taskCount(), 0);
    QTRY_VERIFY(dialog.saveButton()->isEnabled());
    if (!reopened)
        return;

    QCOMPARE(dialog.titleEdit()->text(), QString("第二条"));
    // Replaces the held reply. The new id 43 differs from the cancelled 41, so the two answers
    // cannot be mistaken for each other.
    m_service->onCommand("add_news", FakeMakerService::text("43"));
    QTest::mouseClick(dialog.saveButton(), Qt::LeftButton);
    QTRY_COMPARE(added.count(), 1);
    // Only id, title and content are compared; the time depends on the run.
    QCOMPARE(added.first().first().toStringList().mid(0, 3), (QStringList{"43", "第二条", "正文二"}));
    QCOMPARE(sentNews(m_service->lastRequest("add_news")).value("id").toString(), QString("-1"));
    QTRY_VERIFY(!dialog.isVisible());
    QCOMPARE(dialog.itemId(), QString("43"));
}

// The picture chooser lists the pictures of a folder, and only them.
void TestTVNewsAddDlg::chooserListsThePictures()
{
    // A folder of its own, so that pictures written by other tests do not appear in the listing.
    const QString folder = m_folder + "/chooser";
    QDir().mkpath(folder);
    // All three files get picture data, the text file too. What keeps c.txt out of the list can
    // therefore only be its name.
    for (const char *name : {"a.jpg", "b.png", "c.txt"}) {
        QFile file(folder + '/' + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(VomixTest::encodedPicture(8, 8, Qt::red));
    }
    TVNewsAddDlg dialog;
    fill(dialog, "标题", "正文");
    CaseDetailView *view = dialog.photoView();
    const QModelIndex add = view->model()->index(view->model()->rowCount() - 1, 0);
    // A tile has no rectangle until the view has been laid out, and the click below needs its
    // centre.
    QTRY_VERIFY(!view->visualRect(add).isEmpty());
    QStringList listed;
    QString filter;
    VomixTest::DialogAnswerer answerer;
    // Runs when the chooser appears and writes into the two variables above, which are declared
    // first so that they outlive the answerer.
    answerer.answerNext([&](QWidget *chooser) {
        VomixTest::noteListingAndCancel(chooser, folder, QStringList{"a.jpg", "b.png"}, &filter, &listed);
    });
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(add).center());
    // the chooser opens once the press on the tile is done
    QTRY_COMPARE(answerer.pending(), 0);
    QCOMPARE(listed, (QStringList{"a.jpg", "b.png"}));
    QCOMPARE(filter, QString("(*.jpg *.png)"));
}

// Takes the way through the list: its add button opens the dialog, and the list turns the dialog's
// signals into an entry. The fields are set directly and not by fill(), because the list has
// already prepared and shown the dialog.
void TestTVNewsAddDlg::listShowsTheAddedItem()
{
    const QString cover = writePicture("listcover.png", 90, 60, Qt::red);
    const QString extra = writePicture("listextra.png", 40, 30, Qt::blue);
    TVNewsDlg list;
    list.show();
    QSignalSpy done(&list, &TVNewsDlg::sAddnewsDone);
    QTest::mouseClick(list.addButton(), Qt::LeftButton);
    TVNewsAddDlg *dialog = list.addDialog();
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    dialog->titleEdit()->setText("标题");
    dialog->contentEdit()->setPlainText("正文");
    dialog->photoView()->removeLastRow();
    dialog->photoView()->addPhoto(cover, true);
    dialog->photoView()->addPhoto(extra, true);
    dialog->photoView()->addButton();
    QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    QTRY_VERIFY(!dialog->isVisible());
    QCOMPARE(done.count(), 1);
    QCOMPARE(list.entries().size(), 1);
    TVNewsWidget *entry = list.entries().first();
    QCOMPARE(entry->id(), QString("41"));
    // the 90 × 60 cover shows in its own shape, centred in the 145 × 140 box
    QCOMPARE(entry->photoLabel()->pixmap()->size(), QSize(90, 60));
    // Drawing the label shows where the picture lands, which the size of the pixmap alone does not
    // tell.
    const QImage shown = entry->photoLabel()->grab().toImage();
    QCOMPARE(shown.pixelColor(72, 70), QColor(Qt::red));
    // The picture covers about x 27 to 117 and y 40 to 100 of the box. Each point lies just
    // outside one of its four sides.
    for (const QPoint &beside : {QPoint(72, 30), QPoint(72, 110), QPoint(20, 70), QPoint(125, 70)})
        QVERIFY(shown.pixelColor(beside) != QColor(Qt::red));
    // Only the extra picture is in this list; the cover belongs to the entry itself.
    QCOMPARE(list.photoList().size(), 1);
    QTRY_COMPARE(m_service->requestCount("change_news_detail_pic"), 1);

    // opened again, the same dialog comes back empty
    QTest::mouseClick(list.addButton(), Qt::LeftButton);
    QCOMPARE(list.addDialog(), dialog);
    QCOMPARE(dialog->itemId(), QString("-1"));
    QVERIFY(dialog->contentEdit()->toPlainText().isEmpty());
}

// A picture chosen through the add tile shows in the dialog with the colours
// and the shape of its file: not tinted as a selected tile, not squeezed.
void TestTVNewsAddDlg::chosenPictureShowsItsOwnColoursAndShape()
{
    // The scan below counts exact matches only, so even a light tint over the tile would leave no
    // pixel of this colour.
    const QColor colour(32, 128, 64);
    const QString wide = writePicture("wide.png", 600, 200, colour);
    TVNewsAddDlg dialog;
    fill(dialog, "标题", "正文");
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    CaseDetailView *view = dialog.photoView();
    const QModelIndex add = view->model()->index(view->model()->rowCount() - 1, 0);
    QTRY_VERIFY(!view->visualRect(add).isEmpty());
    VomixTest::DialogAnswerer answerer;
    answerer.chooseFileNext(wide);
    // the button comes up only once the chooser is done and the grid laid
    // out again, as a hand does
    const QPoint at = view->visualRect(add).center();
    QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTRY_COMPARE(answerer.pending(), 0);
    QTRY_COMPARE(view->model()->rowCount(), 2);
    QCOMPARE(view->newPhotoPaths(), QStringList{wide});
    // The new picture takes row 0, where the add tile was, so the release falls on the picture.
    // This is the situation in which the tile could end up selected.
    QTRY_VERIFY(view->visualRect(view->model()->index(0, 0)).contains(at));
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);

    const QRect tile = view->visualRect(view->model()->index(0, 0));
    const QImage image = view->viewport()->grab(tile).toImage();
    // Grows to the rectangle around all pixels of the picture's colour. At a full width of 250, a
    // 600 × 200 picture is 83 high, and 3 × 83 = 249 is well within the tolerance of 3 that
    // rounding needs.
    QRect found;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) == colour)
                found |= QRect(x, y, 1, 1);
        }
    }
    QVERIFY2(!found.isEmpty(), qPrintable(QString("centre %1").arg(image.pixelColor(image.rect().center()).name())));
    // shrunk into the 250 × 250 tile, still three times as wide as high
    QVERIFY2(found.width() > 200 && qAbs(found.width() - 3 * found.height()) <= 3,
             qPrintable(QString("%1 x %2").arg(found.width()).arg(found.height())));
    QVERIFY(!view->selectionModel()->isSelected(view->model()->index(0, 0)));
}

// A news entry's thumbnail larger than its 145 × 140 box is shrunk into it
// in its own shape, not stretched over the box.
void TestTVNewsAddDlg::newsThumbnailKeepsItsShape()
{
    const QString thumb = "news/wide_t.png";
    // The picture is put into the cache beforehand, at the place the entry looks it up, so no
    // service is involved.
    const QString cached = PhotoManager::cachePathForUrl(thumb);
    QDir().mkpath(QFileInfo(cached).absolutePath());
    QFile file(cached);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(VomixTest::encodedPicture(300, 100, Qt::red));
    // Closed before setData(), so that the picture is completely on disk when the entry reads it.
    file.close();
    TVNewsWidget entry;
    entry.setData("5", "标题", "正文", "2026-12-01 10:00:00", thumb, "news/wide.png");
    // The width is the limit: 300 becomes 145, and 100 × 145 / 300 gives 48. Centred in a height
    // of 140 it covers about y 46 to 94, so the points at 20 and 120 lie outside, while x = 5 is
    // still inside.
    QCOMPARE(entry.photoLabel()->pixmap()->size(), QSize(145, 48));
    const QImage shown = entry.photoLabel()->grab().toImage();
    QCOMPARE(shown.size(), QSize(145, 140));
    QCOMPARE(shown.pixelColor(72, 70), QColor(Qt::red));
    QCOMPARE(shown.pixelColor(5, 70), QColor(Qt::red));
    QVERIFY(shown.pixelColor(72, 20) != QColor(Qt::red));
    QVERIFY(shown.pixelColor(72, 120) != QColor(Qt::red));
}

void TestTVNewsAddDlg::tabPassesOutOfTheText()
{
    TVNewsAddDlg dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // The helper returns an empty text if Tab leaves the box, and otherwise a description that
    // serves as the failure message.
    const QString fault = VomixTest::tabCaughtByTextBox(dialog.contentEdit());
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

VOMIX_TEST_MAIN(TestTVNewsAddDlg)
#include "tst_tvnewsadddlg.moc"

/*
 * Runs the video list against a local web service, an object store and fake players, and reads the
 * outcome from the recorded requests, the settings, the files on disk and the list's model. A
 * double click plays a video whose file is in the cache folder and otherwise downloads it there
 * first, keeping a break point to resume from. In edit mode the list ends with an extra row of id
 * -1 that adds videos, and a context menu changes a cover or deletes. Service, store and fakes are
 * shared by the tests, so init and cleanup keep one test's leftovers from the next.
 */
#include "testmain.h"

#include "button.h"
#include "dialoganswerer.h"
#include "fakemakerservice.h"
#include "fakemediaplayer.h"
#include "fakeobjectstore.h"
#include "fakevideooutput.h"
#include "httpfile.h"
#include "loadprogresswidget.h"
#include "localschema.h"
#include "photomanager.h"
#include "popupanswerer.h"
#include "publicfunc.h"
#include "showfullvideo.h"
#include "testpictures.h"
#include "uploadthread.h"
#include "vdatabase.h"
#include "videolist.h"
#include "vnetwork.h"
#include "vpaths.h"
#include "vsetting.h"
#include "warnanswerer.h"

#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QProgressBar>
#include <QStandardItemModel>
#include <QTimer>

#include <memory>

using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::FakeMakerService;
using VomixTest::FakeObjectStore;

// The company video list: playing a video that is here, fetching one that
// is not, adding videos, new covers and deleting.
class TestVideoList : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void videoHerePlaysAtOnce();
    void missingVideoIsFetchedInRanges();
    void failedDownloadCanBeStartedAgain();
    void slowVideoLeavesTheListUsableUntilStopped_data();
    void slowVideoLeavesTheListUsableUntilStopped();
    void videoWithoutAddressFetchesNothing();
    void addingVideosRegistersCopiesAndQueues();
    void newCoverIsUploaded();
    void deleteWaitsForYes_data();
    void deleteWaitsForYes();
    void noMenuOutsideEditMode();

private:
    static void pickThrough(const std::function<void()> &open, const QStringList &files);
    static QByteArray videoBytes();
    QList<FakeMakerService::Request> requests(const QString &command) const;
    void doubleClick(VideoList &list, int row);
    static QStringList ids(const VideoList &list);

    FakeMakerService *m_service = nullptr;
    FakeObjectStore *m_store = nullptr;
    QString m_folder;
    // These live as long as the test object, so their record of plays runs on from test to test; a
    // test that compares it clears it first or has to run before any other plays.
    VomixTest::FakeMediaPlayers m_players;
    VomixTest::FakeVideoOutputs m_outputs;
};

void TestVideoList::initTestCase()
{
    m_service = new FakeMakerService(this);
    m_store = new FakeObjectStore;
    VSetting setting;
    setting.setValue("session_id", "sess-video");
    setting.setValue("folder_name", "13900000001");
    setting.setValue("oss_picture_host", m_store->baseUrl());
    setting.setValue("oss_endpoint", m_store->baseUrl());
    // Relative video addresses such as media/v8.mp4 are later asked for below /card/, the folder
    // of this address.
    VNetwork::getInstance("card")->setServerUrl(m_service->url("/card/index.php?"));
    VNetwork::getInstance("defalut")->setServerUrl(m_service->url("/api/index.php?"));
    VNetwork::getInstance("main-dolmu")->setServerUrl(m_service->url("/main/index.php"));
    VNetwork::setCommandTimeout(5000);
    Fendal::VDataBase::getInstance()->setName("videolist");
    LocalSchema::run(Fendal::VDataBase::getInstance()->getDataBase());
    m_folder = Fendal::VPaths::dataDir() + "/picked";
    QDir().mkpath(m_folder);
}

void TestVideoList::init()
{
    m_service->clearReplies();
    m_service->clearRequests();
    m_service->onCommand("update_vedio", FakeMakerService::yes());
    m_service->onCommand("update_image2", FakeMakerService::yes());
    // The id of the last played video stays in the settings, so it is removed to let each test see
    // just its own.
    VSetting().remove("video");
    // With the cache gone, a video counts as not here unless the test writes its file. Break
    // points are kept in the settings and are not reset here.
    QDir(Fendal::VPaths::dataDir() + "/vomix/cardPhoto").removeRecursively();
}

void TestVideoList::cleanup()
{
    // Held replies go first, so nothing waits on them; then the upload thread is waited for, or
    // its late requests could be counted in the next test.
    m_service->releaseAll();
    UploadThread::getInstance()->wait();
}

// Gives 300000 bytes that repeat after 23 letters. A lost or doubled piece shifts the pattern and
// shows in a comparison: 4096 % 23 is 2, so after a lost block of that size a 'c' would stand
// where an 'a' belongs.
QByteArray TestVideoList::videoBytes()
{
    QByteArray bytes;
    for (int i = 0; i < 300000; ++i)
        bytes.append(char('a' + i % 23));
    return bytes;
}

// Copies the matching requests recorded so far, so a caller that waits for more has to call it
// again, as QTRY_COMPARE does by evaluating its expression anew.
QList<FakeMakerService::Request> TestVideoList::requests(const QString &command) const
{
    QList<FakeMakerService::Request> found;
    for (const FakeMakerService::Request &request : m_service->requests()) {
        if (request.command() == command)
            found << request;
    }
    return found;
}

// Answers the file dialog that open brings up. The answer is queued first because open does not
// return until the dialog is closed. An empty list cancels; otherwise the files must lie in one
// folder, as just the first one's folder is set and the files are given by name.
void TestVideoList::pickThrough(const std::function<void()> &open, const QStringList &files)
{
    VomixTest::DialogAnswerer answerer;
    answerer.answerNext([files](QWidget *w) {
        auto *chooser = qobject_cast<QFileDialog *>(w);
        QVERIFY(chooser);
        if (files.isEmpty()) {
            // done is protected in QFileDialog but public in QDialog; being virtual, the call
            // through the base still runs the file dialog's own.
            static_cast<QDialog *>(chooser)->done(QDialog::Rejected);
            return;
        }
        chooser->setDirectory(QFileInfo(files.first()).absolutePath());
        QStringList quoted;
        for (const QString &file : files)
            quoted << '"' + QFileInfo(file).fileName() + '"';
        chooser->findChild<QLineEdit *>("fileNameEdit")->setText(quoted.join(' '));
        static_cast<QDialog *>(chooser)->done(QDialog::Accepted);
    });
    open();
    QCOMPARE(answerer.pending(), 0);
}

// An item view takes a double click for a plain press unless the press before it was on the same
// item, hence the single click first.
void TestVideoList::doubleClick(VideoList &list, int row)
{
    const QPoint at = list.visualRect(list.itemModel()->index(row, 0)).center();
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, at);
}

QStringList TestVideoList::ids(const VideoList &list)
{
    QStringList found;
    for (int row = 0; row < list.itemModel()->rowCount(); ++row)
        found << list.itemModel()->index(row, 0).data(VideoList::IdRole).toString();
    return found;
}

void TestVideoList::videoHerePlaysAtOnce()
{
    // The local name is the id plus the suffix of the address: 7 and media/v7.mp4 give 7.mp4.
    const QString path = VideoList::localVideoPath("7", "media/v7.mp4");
    QCOMPARE(path, Fendal::VPaths::dataDir() + "/vomix/cardPhoto/photo/13900000001/7.mp4");
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(videoBytes());
    file.close();

    VideoList list;
    list.addItem(7, QPixmap(40, 30), "media/v7.mp4");
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    doubleClick(list, 0);
    QVERIFY(list.player());
    QVERIFY(list.player()->isVisible());
    QCOMPARE(list.player()->size(), QSize(500, 500));
    QCOMPARE(m_players.played, QList<QUrl>({ QUrl::fromLocalFile(path) }));
    QCOMPARE(VSetting().value("video").toString(), QString("7"));
    QCOMPARE(m_service->requestCount(), 0);
    QVERIFY(!list.progressPanel());
}

void TestVideoList::missingVideoIsFetchedInRanges()
{
    const QByteArray body = videoBytes();
    FakeMakerService::Reply cut = FakeMakerService::text(body);
    cut.contentType = "video/mp4";
    cut.action = FakeMakerService::Reply::Cut;
    // The connection breaks after 120000 of 300000 bytes, and the reply is held until the test has
    // looked at the panel.
    cut.cutAfter = 120000;
    cut.held = true;
    m_service->onPath("/card/media/v8.mp4", cut);
    m_players.played.clear();

    VideoList list;
    list.addItem(8, QPixmap(40, 30), "media/v8.mp4");
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QString shownWhileFetching;
    // Set up before the double click, so the request cannot arrive unseen. Releasing within the
    // callback lets the download go on once the text is read.
    m_service->whenHeld("v8.mp4", this, [this, &list, &shownWhileFetching] {
        if (list.progressPanel() && list.progressPanel()->isVisible())
            shownWhileFetching = list.progressPanel()->infoButton()->text();
        m_service->release("v8.mp4");
    });
    doubleClick(list, 0);
    QCOMPARE(list.downloading(), QStringList({ VideoList::localVideoPath("8", "media/v8.mp4") }));
    QTRY_VERIFY(list.downloading().isEmpty());
    QCOMPARE(shownWhileFetching, QString("正在下载：1"));
    // the connection dropped: nothing plays, the panel is empty again
    const QString path = VideoList::localVideoPath("8", "media/v8.mp4");
    QVERIFY(!QFile::exists(path));
    QVERIFY(list.downloading().isEmpty());
    QCOMPARE(list.progressPanel()->taskCount(), 0);
    QVERIFY(!list.progressPanel()->isVisible());
    // Read back rather than assumed to be 120000, since how much has been written when the break
    // comes may vary.
    const int breakPoint = VSetting().value(HttpFile::breakPointKey(8)).toInt();
    QVERIFY(breakPoint > 0);

    // the next try asks for the rest
    m_service->clearReplies();
    FakeMakerService::Reply whole = FakeMakerService::text(body);
    whole.ranges = true;
    m_service->onPath("/card/media/v8.mp4", whole);
    doubleClick(list, 0);
    QTRY_COMPARE(m_players.played, QList<QUrl>({ QUrl::fromLocalFile(path) }));
    QCOMPARE(m_service->lastRequest().header("range"), "bytes=" + QByteArray::number(breakPoint) + "-");
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Equal to the whole body, so the second part was joined to the first at the right byte.
    QCOMPARE(file.readAll(), body);
    QCOMPARE(VSetting().value("video").toString(), QString("8"));
    QVERIFY(list.player()->isVisible());
    QVERIFY(!list.progressPanel()->isVisible());
    QVERIFY(list.downloading().isEmpty());
}

// A failure has to take the video off the running downloads and the panel, so that a second double
// click sends a second request.
void TestVideoList::failedDownloadCanBeStartedAgain()
{
    m_service->onPath("/card/media/v9.mp4", FakeMakerService::text("gone", 404));
    m_players.played.clear();
    VideoList list;
    list.addItem(9, QPixmap(40, 30), "media/v9.mp4");
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    doubleClick(list, 0);
    QTRY_VERIFY(list.downloading().isEmpty());
    QCOMPARE(m_service->requestCount(), 1);
    QVERIFY(!list.progressPanel()->isVisible());
    QCOMPARE(list.progressPanel()->taskCount(), 0);

    doubleClick(list, 0);
    QTRY_COMPARE(m_service->requestCount(), 2);
    QTRY_VERIFY(list.downloading().isEmpty());
    QCOMPARE(list.progressPanel()->taskCount(), 0);
    QVERIFY(m_players.played.isEmpty());
    QVERIFY(VSetting().value("video").toString().isEmpty());
}

void TestVideoList::slowVideoLeavesTheListUsableUntilStopped_data()
{
    QTest::addColumn<bool>("listGoes");
    QTest::newRow("the panel is clicked") << false;
    QTest::newRow("the list goes") << true;
}

// A video that takes long comes beside the list: another video plays
// meanwhile and the panel shows the progress. A click on the panel, or the
// list's end, stops it where it is; the next double click resumes there.
void TestVideoList::slowVideoLeavesTheListUsableUntilStopped()
{
    QFETCH(bool, listGoes);
    const QByteArray body = videoBytes().left(8000);
    // four bytes every 10 ms, some twenty seconds, and never the last piece: the
    // video is still coming when it is stopped, however slowly the test runs
    FakeMakerService::Reply slow = FakeMakerService::text(body);
    slow.contentType = "video/mp4";
    slow.ranges = true;
    slow.action = FakeMakerService::Reply::Slow;
    slow.delayMs = 10;
    slow.stallAfter = body.size() - 4;
    m_service->onPath("/card/media/v31.mp4", slow);
    const QString path = VideoList::localVideoPath("31", "media/v31.mp4");
    // init keeps break points, so one left by the other data row could make this download start in
    // the middle.
    VSetting().remove(HttpFile::breakPointKey(31));
    QFile::remove(path + ".part");
    const QString here = VideoList::localVideoPath("32", "media/v32.mp4");
    QDir().mkpath(QFileInfo(here).absolutePath());
    QFile file(here);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(videoBytes());
    file.close();
    m_players.played.clear();

    auto list = std::make_unique<VideoList>();
    list->addItem(31, QPixmap(40, 30), "media/v31.mp4");
    list->addItem(32, QPixmap(40, 30), "media/v32.mp4");
    list->show();
    QVERIFY(QTest::qWaitForWindowExposed(list.get()));
    doubleClick(*list, 0);
    QCOMPARE(list->downloading(), QStringList({ path }));
    // Some bytes must have come before anything is stopped, or there would be no part to keep.
    QTRY_VERIFY(list->progressPanel()->progressBar()->value() > 0);
    doubleClick(*list, 1);
    QCOMPARE(m_players.played, QList<QUrl>({ QUrl::fromLocalFile(here) }));
    // The bar has to pass the value it had when the other video began to play, which shows that
    // playing does not halt the download.
    const int early = list->progressPanel()->progressBar()->value();
    QTRY_VERIFY(list->progressPanel()->progressBar()->value() > early);
    QCOMPARE(list->downloading(), QStringList({ path }));

    if (listGoes)
        list.reset();
    else
        QTest::mouseClick(list->progressPanel()->infoButton(), Qt::LeftButton);
    // Read at once, with no wait in between: the stop must have written the part and its break
    // point by the time the click or the destructor returns.
    const qint64 kept = QFileInfo(path + ".part").size();
    QVERIFY(kept > 0 && kept < body.size());
    QCOMPARE(VSetting().value(HttpFile::breakPointKey(31)).toLongLong(), kept);
    // Runs the event loop for 100 ms, time for about ten more pieces, so a download that was not
    // really stopped would make the part grow.
    bool marker = false;
    QTimer::singleShot(100, this, [&marker] { marker = true; });
    QTRY_VERIFY(marker);
    QCOMPARE(QFileInfo(path + ".part").size(), kept);
    QVERIFY(!QFile::exists(path));
    QCOMPARE(m_players.played.size(), 1);
    // The list is gone in this row, so there is nothing left to resume with.
    if (listGoes)
        return;

    QVERIFY(list->downloading().isEmpty());
    QCOMPARE(list->progressPanel()->taskCount(), 0);
    QVERIFY(!list->progressPanel()->isVisible());
    m_service->clearRequests();
    FakeMakerService::Reply whole = FakeMakerService::text(body);
    whole.ranges = true;
    m_service->onPath("/card/media/v31.mp4", whole);
    doubleClick(*list, 0);
    QTRY_COMPARE(m_players.played.size(), 2);
    QCOMPARE(m_players.played.last(), QUrl::fromLocalFile(path));
    QCOMPARE(m_service->lastRequest().header("range"), "bytes=" + QByteArray::number(kept) + "-");
    QFile whole31(path);
    QVERIFY(whole31.open(QIODevice::ReadOnly));
    QCOMPARE(whole31.readAll(), body);
}

void TestVideoList::videoWithoutAddressFetchesNothing()
{
    VideoList list;
    // An empty address: the double click ends in one warning, with no request and no panel.
    list.addItem(10, QPixmap(40, 30), QString());
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    VomixTest::WarnAnswerer warnings;
    doubleClick(list, 0);
    QTRY_COMPARE(warnings.messages.size(), 1);
    QCOMPARE(m_service->requestCount(), 0);
    QVERIFY(!list.progressPanel());
    QVERIFY(list.downloading().isEmpty());
}

void TestVideoList::addingVideosRegistersCopiesAndQueues()
{
    int next = 601;
    // Hands out the ids: the first insert gets 601 and the second 602. Returning false leaves
    // other commands to their own replies.
    m_service->onRequest([&next](const FakeMakerService::Request &request, FakeMakerService::Reply &reply) {
        if (request.command() != "insert_image")
            return false;
        reply = FakeMakerService::text(QByteArray::number(next++));
        return true;
    });
    QStringList files;
    for (const QString &name : { QString("展厅.mp4"), QString("工厂.wmv") }) {
        QFile file(m_folder + '/' + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Each file starts with its own name, so that swapped copies would not pass the comparison
        // below.
        file.write(name.toUtf8() + videoBytes().left(1000));
        files << file.fileName();
    }
    // The store is not emptied between tests, so this one counts from what it already holds.
    const int stored = m_store->keys().size();

    VideoList list;
    list.setBrand("样品家居");
    list.setEditable(true);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    // In an empty editable list row 0 is the adding row, and a click on it opens the file dialog.
    pickThrough([&list] {
        const QPoint at = list.visualRect(list.itemModel()->index(0, 0)).center();
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, at);
    }, files);

    const QList<FakeMakerService::Request> inserts = requests("insert_image");
    QCOMPARE(inserts.size(), 2);
    for (const FakeMakerService::Request &insert : inserts) {
        QCOMPARE(insert.queryValue("type"), QString("3"));
        QCOMPARE(insert.queryValue("brand"), QString("样品家居"));
    }
    QCOMPARE(ids(list), QStringList({ "601", "602", "-1" }));
    QVERIFY(!QImage(VideoList::defaultCoverPath()).isNull());
    QCOMPARE(QFileInfo(VideoList::localVideoPath("601", files.at(0))).fileName(), QString("601.mp4"));
    QCOMPARE(QFileInfo(VideoList::localVideoPath("602", files.at(1))).fileName(), QString("602.wmv"));
    for (int i = 0; i < 2; ++i) {
        QFile copy(VideoList::localVideoPath(QString::number(601 + i), files.at(i)));
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QFile original(files.at(i));
        QVERIFY(original.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), original.readAll());
    }
    // Uploads run in their own thread and may finish well after the rows are in, so this waits up
    // to 30 seconds.
    QTRY_COMPARE_WITH_TIMEOUT(requests("update_vedio").size(), 2, 30000);
    QCOMPARE(m_store->keys().size(), stored + 2);
    QStringList updated;
    for (const FakeMakerService::Request &update : requests("update_vedio")) {
        updated << update.queryValue("id") + ':' + update.queryValue("name");
        QVERIFY(update.queryValue("url").contains("/vedio/"));
    }
    updated.sort();
    QCOMPARE(updated, QStringList({ "601:展厅", "602:工厂" }));
}

void TestVideoList::newCoverIsUploaded()
{
    QFile picture(m_folder + "/封面.jpg");
    QVERIFY(picture.open(QIODevice::WriteOnly));
    picture.write(VomixTest::encodedPicture(600, 800, QColor(10, 90, 160), "JPG"));
    picture.close();

    VideoList list;
    list.addItem(31, QPixmap(40, 30), "media/v31.mp4");
    list.setEditable(true);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    const QPoint at = list.visualRect(list.itemModel()->index(0, 0)).center();
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, at);

    // a cancelled choice changes nothing
    pickThrough([&list, at] { VomixTest::PopupAnswerer::contextMenuAt(list.viewport(), at, "修改封面"); }, {});
    QCOMPARE(ids(list), QStringList({ "31", "-1" }));
    QCOMPARE(m_service->requestCount(), 0);

    pickThrough([&list, at] { VomixTest::PopupAnswerer::contextMenuAt(list.viewport(), at, "修改封面"); },
                { picture.fileName() });
    QCOMPARE(ids(list), QStringList({ "31", "-1" }));
    // A new cover changes the picture alone; the row keeps its id and its video's address.
    QCOMPARE(list.itemModel()->index(0, 0).data(VideoList::UrlRole).toString(), QString("media/v31.mp4"));
    QTRY_COMPARE_WITH_TIMEOUT(requests("update_image2").size(), 1, 30000);
    const FakeMakerService::Request update = requests("update_image2").first();
    QCOMPARE(update.queryValue("id"), QString("31"));
    QCOMPARE(update.queryValue("name"), QString("封面"));
    const QString key = update.queryValue("url");
    // The cached small picture is found by the uploaded key plus a size suffix. 600 by 800 comes
    // out as 300 by 400, half each way with the proportions kept.
    const QString thumb = PhotoManager::cachePathForSizedUrl(key, PublicFunc::getInstance()->pictureSizeSuffix(key));
    QCOMPARE(QImage(thumb).size(), QSize(300, 400));
}

// left holds the ids after the answer and said the warnings. A bare no gives a general reason,
// while a JSON answer has its msg put there instead.
void TestVideoList::deleteWaitsForYes_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QStringList>("left");
    QTest::addColumn<QStringList>("said");
    QTest::newRow("yes") << QByteArray("yes") << QStringList({ "42", "-1" }) << QStringList();
    QTest::newRow("no") << QByteArray("no") << QStringList({ "41", "42", "-1" })
                        << QStringList({ "删除视频失败：服务器拒绝了请求" });
    QTest::newRow("the service's words") << QByteArray("{\"flag\":\"no\",\"msg\":\"视频正在使用\"}")
                                         << QStringList({ "41", "42", "-1" })
                                         << QStringList({ "删除视频失败：视频正在使用" });
}

void TestVideoList::deleteWaitsForYes()
{
    QFETCH(QByteArray, answer);
    QFETCH(QStringList, left);
    QFETCH(QStringList, said);
    // Set before the menu is used: the results below are checked without waiting, so the answer
    // must have been handled when contextMenuAt returns.
    m_service->onCommand("delete_card_photo", FakeMakerService::text(answer));
    VomixTest::WarnAnswerer warnings;
    VideoList list;
    list.addItem(41, QPixmap(40, 30), "media/v41.mp4");
    list.addItem(42, QPixmap(40, 30), "media/v42.mp4");
    list.setEditable(true);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    const QPoint at = list.visualRect(list.itemModel()->index(0, 0)).center();
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, at);
    // contextMenuAt picks the entry named last in the call and returns the texts of the whole
    // menu.
    QCOMPARE(VomixTest::PopupAnswerer::contextMenuAt(list.viewport(), at, "删除"),
             QStringList({ "修改封面", "删除" }));
    QCOMPARE(requests("delete_card_photo").size(), 1);
    QCOMPARE(requests("delete_card_photo").first().queryValue("id"), QString("41"));
    QCOMPARE(ids(list), left);
    // a delete refused says why, once; one done says nothing
    QCOMPARE(warnings.messages, said);
}

void TestVideoList::noMenuOutsideEditMode()
{
    VideoList list;
    list.addItem(51, QPixmap(40, 30), "media/v51.mp4");
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    const QPoint at = list.visualRect(list.itemModel()->index(0, 0)).center();
    // No entries are reported: outside edit mode the list offers nothing to change or delete.
    QCOMPARE(VomixTest::PopupAnswerer::contextMenuAt(list.viewport(), at), QStringList());
}

VOMIX_TEST_MAIN(TestVideoList)
#include "tst_videolist.moc"

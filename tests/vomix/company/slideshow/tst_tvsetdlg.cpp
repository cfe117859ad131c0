/*
 * Drives the real set-up dialog and view through clicks, menus and direct calls, and checks both
 * what they show and what they send. Two local fakes stand in for the servers: one answers
 * commands and records each request, the other keeps uploaded objects. They are made once, and the
 * settings and service addresses point at them, so a test scripts its replies first, then acts,
 * then compares the recorded requests with the model's rows. Modal questions block the click that
 * opens them, so whatever answers them is set up before that click. Replies and requests are
 * cleared before each test, while stored objects, cached files and settings carry over.
 */
#include "testmain.h"

#include "addalbumwidget.h"
#include "button.h"
#include "confirmanswerer.h"
#include "dialoganswerer.h"
#include "fakemakerservice.h"
#include "fakeobjectstore.h"
#include "photomanager.h"
#include "popupanswerer.h"
#include "testpictures.h"
#include "tiplabel.h"
#include "tvsetdlg.h"
#include "tvsetmodel.h"
#include "tvsetview.h"
#include "uploadthread.h"
#include "vnetwork.h"
#include "vpaths.h"
#include "vsetting.h"
#include "vxyesornodlg.h"
#include "warnanswerer.h"

#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTimer>

using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::FakeMakerService;
using VomixTest::FakeObjectStore;

// The slideshow's set-up view and dialog: files added as pictures and
// videos, the mobile copy, the deletion walk, selecting, sharing and the
// list load, against the fake service and the fake object store.
class TestTVSetDlg : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    // Qt Test runs the private slots in the order declared here. A slot ending in _data fills the
    // table for the slot of the same name, which then runs once per row, with init() and cleanup()
    // around each row.
    void fileKindBySuffix_data();
    void fileKindBySuffix();
    void chosenFilesAreAddedOnceEach();
    void addedPictureIsCachedListedAndUploaded();
    void refusedFileIsReportedAndSkipped();
    void threeVideosAskOnce();
    void mobileCopy_data();
    void mobileCopy();
    void deletionWalkReportsARefusalOnce();
    void deletionNeedsTheConfirmation();
    void secondPressDuringTheWalkSendsNothing();
    void selectSendsTheNegatedFlag_data();
    void selectSendsTheNegatedFlag();
    void shareFromTheVideoMenu_data();
    void shareFromTheVideoMenu();
    void loadPutsPicturesBeforeVideos();
    void unreadableLoadLeavesTheListEmpty();
    void heldLoadOvertakenByALaterOne();
    void albumBindingReloadsTheList();
    void scrollingToTheEndLoadsTheLastIcons();
    void offlineLoadFetchesNoMissingThumbnails_data();
    void offlineLoadFetchesNoMissingThumbnails();
    void escapeClosesThePanelOfSourcesAsItsCloseButton();

private:
    QString writeFile(const QString &name, const QByteArray &content) const;
    QString writePicture(const QString &name) const;
    static void choose(TVSetDlg &dialog, const QStringList &files);
    QList<FakeMakerService::Request> requests(const QString &command) const;
    // Three listed pictures, marked for deletion in the dialog.
    void markThree(TVSetDlg &dialog);

    // Both fakes are children of the test object, so they live through all tests and are deleted
    // with it.
    FakeMakerService *m_service = nullptr;
    FakeObjectStore *m_store = nullptr;
    // Set by initTestCase(), which must run before writeFile() can build a usable path.
    QString m_folder;
};

void TestTVSetDlg::initTestCase()
{
    m_service = new FakeMakerService(this);
    m_store = new FakeObjectStore;
    m_store->setParent(this);
    // These values come back in later checks: "acme" is part of a new picture's address, and the
    // two brands are what sharing sends. The "&" in the second brand also shows that query values
    // are escaped.
    VSetting setting;
    setting.setValue("session_id", "sess-tvsetdlg");
    setting.setValue("folder_name", "acme");
    setting.setValue("brand", "样品家居,Tovra & Sons");
    // Host and endpoint both name the fake store, so a picture's address and its upload lead to
    // the same local place.
    setting.setValue("oss_picture_host", m_store->baseUrl());
    setting.setValue("oss_endpoint", m_store->baseUrl());
    // Each service gets a path of its own, so a test can tell from a request's path which one was
    // used, such as /card/index.php for the mobile copy.
    VNetwork::getInstance("tv")->setServerUrl(m_service->url("/tv/index.php?"));
    VNetwork::getInstance("card")->setServerUrl(m_service->url("/card/index.php?"));
    // Thumbnails with a relative address are fetched below this service's /api/ path:
    // "thumbs/hall.png" arrives as /api/thumbs/hall.png.
    VNetwork::getInstance("defalut")->setServerUrl(m_service->url("/api/index.php?"));
    VNetwork::getInstance("album")->setServerUrl(m_service->url("/album/index.php?"));
    VNetwork::setCommandTimeout(5000);
    m_folder = Fendal::VPaths::dataDir() + "/chosen";
    QDir().mkpath(m_folder);
}

// Starts each test with no scripted replies and no recorded requests, so that counts begin at
// zero. The two change commands get a standing "yes" because the upload queue sends such a command
// by itself once a file is stored.
void TestTVSetDlg::init()
{
    m_service->clearReplies();
    m_service->clearRequests();
    m_service->onCommand("change_photo", FakeMakerService::yes());
    m_service->onCommand("change_vedio", FakeMakerService::yes());
}

void TestTVSetDlg::cleanup()
{
    // Held replies are let go before the wait, so that the upload thread cannot be left waiting
    // for an answer that never comes. The wait keeps one test's uploads from running into the
    // next.
    m_service->releaseAll();
    UploadThread::getInstance()->wait();
}

// Writes a file into the shared folder and returns its full path. An existing file of that name is
// overwritten, and the content is flushed when the QFile goes out of scope, before the caller uses
// the path.
QString TestTVSetDlg::writeFile(const QString &name, const QByteArray &content) const
{
    const QString path = m_folder + '/' + name;
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(content);
    return path;
}

QString TestTVSetDlg::writePicture(const QString &name) const
{
    // The content is JPG data whatever the name says, and the size of 300 by 200 is what the cache
    // check later expects.
    return writeFile(name, VomixTest::encodedPicture(300, 200, Qt::cyan, "JPG"));
}

// Adds files the way a user does, through the button, the panel of sources and the file chooser.
// All answers are prepared first, since the last click returns only after the chooser and any
// questions are dealt with; callers check the result straight away. The file list must not be
// empty.
void TestTVSetDlg::choose(TVSetDlg &dialog, const QStringList &files)
{
    // no copy to the mobile app; a file that is no picture is let go
    QTimer mobile;
    // Polling is needed because the question appears while the click below is still being handled.
    // The timer then fires from the question's own event loop, and it stops when this function
    // returns.
    mobile.setInterval(10);
    QObject::connect(&mobile, &QTimer::timeout, [] {
        // the question lies inside the dialog's window
        for (QWidget *w : QApplication::allWidgets()) {
            if (auto *question = qobject_cast<VXYesOrNoDlg *>(w); question && question->isVisible())
                question->reject();
        }
    });
    mobile.start();
    VomixTest::ConfirmAnswerer unreadable(false);
    VomixTest::DialogAnswerer answerer;
    // The list is captured by value, so the answer does not depend on the caller's variable.
    answerer.answerNext([files](QWidget *w) {
        auto *chooser = qobject_cast<QFileDialog *>(w);
        QVERIFY(chooser);
        // Only bare file names are typed below, so the chooser must first stand in their folder.
        // That folder is taken from the first file, hence all files must lie together.
        chooser->setDirectory(QFileInfo(files.first()).absolutePath());
        QStringList quoted;
        for (const QString &file : files)
            quoted << '"' + QFileInfo(file).fileName() + '"';
        // Several names are entered quoted and separated by spaces, for example "hall.JPG"
        // "tour.MP4".
        chooser->findChild<QLineEdit *>("fileNameEdit")->setText(quoted.join(' '));
        // done() is protected in QFileDialog but public in QDialog. The cast makes the call
        // possible, and as the function is virtual the chooser's own version still runs.
        static_cast<QDialog *>(chooser)->done(QDialog::Accepted);
    });
    // The local button lies on the panel that this click opens, so the panel has to be visible
    // before the second click.
    QTest::mouseClick(dialog.findChild<Button *>("btnAdd"), Qt::LeftButton);
    QVERIFY(dialog.addPanel()->isVisible());
    QTest::mouseClick(dialog.findChild<Button *>("btnLocal"), Qt::LeftButton);
}

// Filters the recorded requests by command and keeps their order, which lets tests compare
// sequences. The result holds copies, so it does not change when more requests arrive.
QList<FakeMakerService::Request> TestTVSetDlg::requests(const QString &command) const
{
    QList<FakeMakerService::Request> found;
    for (const FakeMakerService::Request &request : m_service->requests()) {
        if (request.command() == command)
            found << request;
    }
    return found;
}

// Kind 0 is a picture, 3 a video and -1 neither. The same 0 and 3 are sent as the type when a file
// is added.
void TestTVSetDlg::fileKindBySuffix_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("kind");
    QTest::newRow("jpg") << "/a/hall.jpg" << 0;
    QTest::newRow("upper-case JPG") << "/a/hall.JPG" << 0;
    QTest::newRow("gif") << "/a/hall.Gif" << 0;
    QTest::newRow("mp4") << "/a/tour.mp4" << 3;
    QTest::newRow("upper-case MP4") << "/a/tour.MP4" << 3;
    QTest::newRow("rmvb") << "/a/tour.rmvb" << 3;
    // The next rows guard against searching the whole path for a suffix. Only the end of the file
    // name counts: "hall.jpg.mp4" is a video, and a folder named "a.jpg" does not make "notes" a
    // picture.
    QTest::newRow("folder holds .mp4") << "/a/clips.mp4/hall.jpg" << 0;
    QTest::newRow("name holds .jpg") << "/a/hall.jpg.mp4" << 3;
    QTest::newRow("text") << "/a/notes.txt" << -1;
    QTest::newRow("suffix only in the folder") << "/a.jpg/notes" << -1;
}

void TestTVSetDlg::fileKindBySuffix()
{
    QFETCH(QString, path);
    QFETCH(int, kind);
    QCOMPARE(int(TVSetView::fileKind(path)), kind);
}

// Chooses four files of which three are usable. The pictures and videos must each be sent exactly
// once, and the text file must cause no request at all.
void TestTVSetDlg::chosenFilesAreAddedOnceEach()
{
    int next = 300;
    // Returning false leaves a request to the replies set by command; only add_photo is answered
    // here, with the next free number as the new id.
    m_service->onRequest([&next](const FakeMakerService::Request &request, FakeMakerService::Reply &reply) {
        if (request.command() != "add_photo")
            return false;
        reply.body = QByteArray::number(next++);
        return true;
    });
    const QStringList files = { writePicture("hall.JPG"), writeFile("tour.MP4", "video bytes"),
                                writeFile("hall.jpg.mp4", "more video bytes"), writeFile("notes.txt", "text") };
    TVSetDlg dialog;
    dialog.view()->setBrand("样品家居");
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QSignalSpy added(dialog.view(), &TVSetView::sAddDone);
    choose(dialog, files);
    // The signal is sent once for the whole choice, not once per file.
    QCOMPARE(added.count(), 1);

    const QList<FakeMakerService::Request> adds = requests("add_photo");
    QStringList sent;
    for (const FakeMakerService::Request &request : adds)
        sent << request.queryValue("type") + ":" + request.queryValue("name") + ":" + request.queryValue("brand");
    // The name sent is the file name without its last suffix, so "hall.jpg.mp4" becomes "hall.jpg"
    // with type 3.
    QCOMPARE(sent, QStringList({ "0:hall:样品家居", "3:tour:样品家居", "3:hall.jpg:样品家居" }));
    // The ids come from the server's replies, 300 to 302, in the order in which the files were
    // sent.
    QCOMPARE(dialog.model()->ids(), QStringList({ "300", "301", "302" }));
    QCOMPARE(dialog.model()->videoFlags(), QList<int>({ 0, 1, 1 }));
    QVERIFY(dialog.isModified());
}

// Follows one picture from the server's reply to its upload. The number 51 becomes the row's id,
// the address is built before anything is uploaded, and the background queue then stores the file
// and reports the address under that id.
void TestTVSetDlg::addedPictureIsCachedListedAndUploaded()
{
    m_service->onCommand("add_photo", FakeMakerService::text("51"));
    const QString picture = writePicture("lobby.jpg");
    // The store is shared by all tests, so only the growth from this count is meaningful.
    const int stored = m_store->keys().size();
    TVSetView view;
    view.setBrand("样品家居");
    QSignalSpy modified(&view, &TVSetView::sDoModify);
    view.addPhoto({ picture });
    QCOMPARE(modified.count(), 1);
    TVSetModel *model = view.itemModel();
    QCOMPARE(model->ids(), QStringList { "51" });
    const QString address = model->fileUrls().first();
    QVERIFY(address.contains("/acme/tvphoto/"));
    QVERIFY(address.endsWith(".jpg"));
    QCOMPARE(model->thumbUrls().first(), address + "@600h_1l");
    // the picture and its 400-pixel-high thumbnail are in the cache at once
    QCOMPARE(QImage(PhotoManager::cachePathForUrl(address)).size(), QSize(300, 200));
    // The source is only 200 pixels high, so the thumbnail is scaled up to twice its height.
    QCOMPARE(QImage(PhotoManager::cachePathForSizedUrl(address, "@600h_1l")).height(), 400);
    QVERIFY(!model->icon(0).isNull());

    // the queue uploads it, then tells the server where it lies
    QTRY_COMPARE_WITH_TIMEOUT(requests("change_photo").size(), 1, 30000);
    const FakeMakerService::Request told = requests("change_photo").first();
    QCOMPARE(told.path, QString("/tv/index.php"));
    QCOMPARE(told.queryValue("id"), QString("51"));
    QCOMPARE(told.queryValue("url"), address);
    // One new object only: the cached thumbnail is not uploaded as a file of its own.
    QCOMPARE(m_store->keys().size(), stored + 1);
}

// A reply of "no" instead of a number means the file was not accepted. Each refused file gives one
// warning with its full path, and it leaves no row, no change signal and no upload task behind.
void TestTVSetDlg::refusedFileIsReportedAndSkipped()
{
    m_service->onCommand("add_photo", FakeMakerService::text("no"));
    const QString picture = writePicture("refused.jpg");
    const QString video = writeFile("refused.mp4", "video");
    TVSetView view;
    QSignalSpy modified(&view, &TVSetView::sDoModify);
    VomixTest::WarnAnswerer warnings;
    // no copy to the mobile app: the question is answered by its kind, as
    // a general answerer could take one of the message boxes first
    QTimer mobile;
    mobile.setInterval(10);
    QObject::connect(&mobile, &QTimer::timeout, [] {
        for (QWidget *w : QApplication::allWidgets()) {
            if (auto *question = qobject_cast<VXYesOrNoDlg *>(w); question && question->isVisible())
                question->reject();
        }
    });
    mobile.start();
    view.addPhoto({ picture });
    view.addVedio({ video });
    QCOMPARE(warnings.messages,
             QStringList({ "保存出错！出错文件名为:" + picture, "保存出错！出错文件名为:" + video }));
    QCOMPARE(view.itemModel()->rowCount(), 0);
    QCOMPARE(modified.count(), 0);
    QCOMPARE(UploadThread::getInstance()->taskCount(), 0);
}

// The question about the mobile copy belongs to the whole batch: one yes covers all three videos,
// and a copy command follows for each.
void TestTVSetDlg::threeVideosAskOnce()
{
    int next = 700;
    m_service->onRequest([&next](const FakeMakerService::Request &request, FakeMakerService::Reply &reply) {
        if (request.command() == "add_photo") {
            reply.body = QByteArray::number(next++);
            return true;
        }
        if (request.command() == "get_video_imformation") {
            // The information is a comma-separated text such as "clip700,x,样品家居", with the name
            // first and the brand third.
            reply.body = "clip" + request.queryValue("id").toUtf8() + ",x,样品家居";
            return true;
        }
        return false;
    });
    m_service->onCommand("set_tv_show_video_to_mobile", FakeMakerService::yes());
    const QStringList videos = { writeFile("a.mp4", "aa"), writeFile("b.wmv", "bb"), writeFile("c.avi", "cc") };
    TVSetView view;
    view.setBrand("样品家居");
    VomixTest::DialogAnswerer answerer;
    answerer.acceptNext();
    view.addVedio(videos);
    QCOMPARE(answerer.seen().size(), 1);
    QCOMPARE(answerer.seen().first().className, QString("VXYesOrNoDlg"));
    QVERIFY(answerer.seen().first().texts.contains("是否将视频同步到移动端？"));
    QCOMPARE(view.itemModel()->ids(), QStringList({ "700", "701", "702" }));

    const QList<FakeMakerService::Request> copies = requests("set_tv_show_video_to_mobile");
    QCOMPARE(copies.size(), 3);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(copies.at(i).path, QString("/card/index.php"));
        // The copied name is the one the server gave, clip700 to clip702, and not the local file
        // names a, b and c.
        QCOMPARE(copies.at(i).queryValue("name"), QString("clip%1").arg(700 + i));
        QCOMPARE(copies.at(i).queryValue("fileUrl"), view.itemModel()->fileUrls().at(i));
        QCOMPARE(copies.at(i).queryValue("brand"), QString("样品家居"));
    }
    // an empty choice asks nothing
    view.addVedio({});
    QCOMPARE(answerer.seen().size(), 1);
}

// Information with fewer than three fields stops the copy before its command is sent, and nothing
// follows the colon in the tip. When the copy itself is refused, the server's answer is added to
// the tip.
void TestTVSetDlg::mobileCopy_data()
{
    QTest::addColumn<QByteArray>("info");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<int>("copies");
    QTest::addColumn<QString>("tip");
    QTest::newRow("no information") << QByteArray() << QByteArray("yes") << 0 << "同步失败:";
    QTest::newRow("two fields only") << QByteArray("tour,x") << QByteArray("yes") << 0 << "同步失败:";
    // The "&" in the name must reach the server as part of the value and not split the query.
    QTest::newRow("copied") << QByteArray("tour & hall,x,样品家居") << QByteArray("yes") << 1 << "同步成功";
    QTest::newRow("refused") << QByteArray("tour,x,样品家居") << QByteArray("no") << 1 << "同步失败: no";
}

void TestTVSetDlg::mobileCopy()
{
    QFETCH(QByteArray, info);
    QFETCH(QByteArray, answer);
    QFETCH(int, copies);
    QFETCH(QString, tip);
    m_service->onCommand("get_video_imformation", FakeMakerService::text(info));
    m_service->onCommand("set_tv_show_video_to_mobile", FakeMakerService::text(answer));
    TVSetView view;
    view.addToMobileEquipment("61", "http://pic.example/acme/tv_photo/61.mp4");
    // The requests are compared without waiting, so the call has to return only after both
    // commands are answered.
    QCOMPARE(requests("get_video_imformation").size(), 1);
    QCOMPARE(requests("get_video_imformation").first().queryValue("id"), QString("61"));
    QCOMPARE(requests("set_tv_show_video_to_mobile").size(), copies);
    if (copies) {
        const FakeMakerService::Request copy = requests("set_tv_show_video_to_mobile").first();
        QCOMPARE(copy.queryValue("name"), QString::fromUtf8(info).section(',', 0, 0));
        QCOMPARE(copy.queryValue("fileUrl"), QString("http://pic.example/acme/tv_photo/61.mp4"));
        // The view was given no brand here, so this value matches the third field of the
        // information.
        QCOMPARE(copy.queryValue("brand"), QString("样品家居"));
    }
    auto *label = view.findChild<TipLabel *>();
    QVERIFY(label);
    QCOMPARE(label->text(), tip);
}

// Brings a dialog to the state from which a deletion can be confirmed: rows 1 to 3 listed, the
// window shown, delete mode on and every row checked. The window must be exposed before the button
// is clicked.
void TestTVSetDlg::markThree(TVSetDlg &dialog)
{
    TVSetModel *model = dialog.model();
    model->appendItem("1", "one", "tvPhoto", 0, QString(), "f/1.jpg", false);
    model->appendItem("2", "two", "tvPhoto", 0, QString(), "f/2.jpg", false);
    model->appendItem("3", "three", "tvPhoto", 0, QString(), "f/3.jpg", false);
    dialog.resize(800, 600);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTest::mouseClick(dialog.findChild<Button *>("btnDelete"), Qt::LeftButton);
    QVERIFY(dialog.deleteGroup()->isVisible());
    QVERIFY(!dialog.normalGroup()->isVisible());
    QVERIFY(dialog.view()->isDeleteMode());
    for (int row = 0; row < 3; ++row)
        QVERIFY(model->setData(model->index(row, 0), Qt::Checked, Qt::CheckStateRole));
    QCOMPARE(model->deletionMarks(), QList<int>({ 1, 1, 1 }));
}

// A refusal in the middle must not end the walk. Rows 1 and 3 go, row 2 stays and keeps its mark,
// and a single warning names its id.
void TestTVSetDlg::deletionWalkReportsARefusalOnce()
{
    m_service->onRequest([](const FakeMakerService::Request &request, FakeMakerService::Reply &reply) {
        if (request.command() != "delete_photo")
            return false;
        reply.body = request.queryValue("ids") == "2" ? "no" : "yes";
        return true;
    });
    TVSetDlg dialog;
    markThree(dialog);
    QSignalSpy modified(dialog.view(), &TVSetView::sDoModify);
    VomixTest::ConfirmAnswerer confirm(true);
    VomixTest::WarnAnswerer warnings;
    QTest::mouseClick(dialog.findChild<Button *>("btnConfirmDelete"), Qt::LeftButton);
    QCOMPARE(confirm.questions, QStringList { "确认删除|删除后，该操作将无法恢复，确认？" });
    QStringList asked;
    for (const FakeMakerService::Request &request : requests("delete_photo"))
        asked << request.queryValue("ids");
    // This also proves that removing rows does not upset the walk: once id 1 is gone the others
    // move up by one, yet 2 and 3 are still asked for in turn.
    QCOMPARE(asked, QStringList({ "1", "2", "3" }));
    QCOMPARE(warnings.messages, QStringList { "删除出错！出错ID：2" });
    QCOMPARE(dialog.model()->ids(), QStringList { "2" });
    QCOMPARE(dialog.model()->deletionMarks(), QList<int> { 1 });
    // There are three signals for the three marked rows, although only two of them were removed.
    QCOMPARE(modified.count(), 3);
    QVERIFY(dialog.isModified());
    // back in normal mode
    QVERIFY(dialog.normalGroup()->isVisible());
    QVERIFY(!dialog.view()->isDeleteMode());
}

// Refusing the question must leave the server untouched and all three rows in the list.
void TestTVSetDlg::deletionNeedsTheConfirmation()
{
    TVSetDlg dialog;
    markThree(dialog);
    VomixTest::ConfirmAnswerer confirm(false);
    QTest::mouseClick(dialog.findChild<Button *>("btnConfirmDelete"), Qt::LeftButton);
    QCOMPARE(confirm.questions.size(), 1);
    QCOMPARE(requests("delete_photo").size(), 0);
    QCOMPARE(dialog.model()->rowCount(), 3);
}

// Holds every delete answer and uses that time to press the buttons again. The first click returns
// only when the walk has ended, so the counters can be checked right after it.
void TestTVSetDlg::secondPressDuringTheWalkSendsNothing()
{
    FakeMakerService::Reply held = FakeMakerService::yes();
    held.held = true;
    m_service->onCommand("delete_photo", held);
    TVSetDlg dialog;
    markThree(dialog);
    VomixTest::ConfirmAnswerer confirm(true);
    Button *button = dialog.findChild<Button *>("btnConfirmDelete");
    int pressed = 0;
    // Declared before it is assigned, because the function hands itself on as the callback for the
    // next held request.
    std::function<void()> pressAgain;
    pressAgain = [&] {
        // another press, and a press of cancel, while the answer is held
        QTest::mouseClick(button, Qt::LeftButton);
        QTest::mouseClick(dialog.findChild<Button *>("btnCancelDelete"), Qt::LeftButton);
        ++pressed;
        // The next callback is registered before the current answer is released, as the release
        // lets the walk send its next request. After the first press this waits for ids=2, after
        // the second for ids=3, and after the third for nothing.
        if (pressed < 3)
            m_service->whenHeld("delete_photo&ids=" + QString::number(pressed + 1), this, pressAgain);
        // The walk sends one request at a time, so the held one is at index 0.
        m_service->releaseAt(0);
    };
    m_service->whenHeld("delete_photo&ids=1", this, pressAgain);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(pressed, 3);
    // One question shows that the repeated presses started no second walk, and the empty list
    // below shows that cancel did not stop the first.
    QCOMPARE(confirm.questions.size(), 1);
    QCOMPARE(requests("delete_photo").size(), 3);
    QCOMPARE(dialog.model()->rowCount(), 0);
}

void TestTVSetDlg::selectSendsTheNegatedFlag_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("picture") << 0 << QByteArray("yes") << "0" << QStringList();
    QTest::newRow("video") << 1 << QByteArray("yes") << "3" << QStringList();
    QTest::newRow("refused") << 0 << QByteArray("no") << "0" << QStringList { "设置出错！" };
}

// The menu entry toggles the selection, so the opposite of the current state is sent. A freshly
// appended item is expected to give "0", for pictures and videos alike.
void TestTVSetDlg::selectSendsTheNegatedFlag()
{
    QFETCH(int, row);
    QFETCH(QByteArray, answer);
    QFETCH(QString, type);
    QFETCH(QStringList, messages);
    m_service->onCommand("change_photo_select", FakeMakerService::text(answer));
    TVSetView view;
    view.itemModel()->appendItem("81", "pic", "tvPhoto", 0, QString(), "f/81.jpg", false);
    view.itemModel()->appendItem("82", "clip", "tvPhoto", 0, QString(), "f/82.mp4", true);
    view.resize(600, 400);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    VomixTest::WarnAnswerer warnings;
    // The position of a row is known only once the view is laid out, hence the wait for the
    // exposed window above.
    const QPoint at = view.visualRect(view.itemModel()->index(row, 0)).center();
    VomixTest::PopupAnswerer::contextMenuAt(view.viewport(), at, "选中/取消选中");
    QTRY_COMPARE(requests("change_photo_select").size(), 1);
    const FakeMakerService::Request request = requests("change_photo_select").first();
    // The rows hold ids 81 and 82, so row 1 gives 82.
    QCOMPARE(request.queryValue("id"), QString::number(81 + row));
    QCOMPARE(request.queryValue("type"), type);
    QCOMPARE(request.queryValue("selected"), QString("0"));
    // The request is recorded before its answer is handled, so a refusal's warning may come a
    // little later and is waited for.
    QTRY_COMPARE(warnings.messages, messages);
}

void TestTVSetDlg::shareFromTheVideoMenu_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("message");
    QTest::newRow("shared") << QByteArray("yes") << "分享成功!";
    QTest::newRow("refused") << QByteArray("no") << "分享失败";
}

void TestTVSetDlg::shareFromTheVideoMenu()
{
    QFETCH(QByteArray, answer);
    QFETCH(QString, message);
    m_service->onCommand("share_video_to_all_brand", FakeMakerService::text(answer));
    TVSetView view;
    view.itemModel()->appendItem("91", "pic", "tvPhoto", 0, QString(), "f/91.jpg", false);
    view.itemModel()->appendItem("92", "clip", "tvPhoto", 0, QString(), "f/92.mp4", true);
    view.resize(600, 400);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // a picture's menu offers no sharing
    const QPoint picture = view.visualRect(view.itemModel()->index(0, 0)).center();
    QCOMPARE(VomixTest::PopupAnswerer::contextMenuAt(view.viewport(), picture), QStringList { "选中/取消选中" });

    VomixTest::WarnAnswerer warnings;
    const QPoint video = view.visualRect(view.itemModel()->index(1, 0)).center();
    // The call returns the entries of the menu and picks the named one. The sharing entry is
    // offered for the video only.
    QCOMPARE(VomixTest::PopupAnswerer::contextMenuAt(view.viewport(), video, "分享到所有品牌"),
             QStringList({ "选中/取消选中", "分享到所有品牌" }));
    QTRY_COMPARE(warnings.messages, QStringList { message });
    QCOMPARE(requests("share_video_to_all_brand").size(), 1);
    const FakeMakerService::Request request = requests("share_video_to_all_brand").first();
    QCOMPARE(request.path, QString("/tv/index.php"));
    QCOMPARE(request.queryValue("id"), QString("92"));
    // Sharing sends the whole brand list from the settings, not a brand of the view, which has
    // none here.
    QCOMPARE(request.queryValue("brands"), QString("样品家居,Tovra & Sons"));
}

// The server lists the video first, but the dialog must show it last while the pictures keep their
// order: 1, 2, 3 becomes 2, 3, 1. Type 5 counts as a picture, so its video flag is 0.
void TestTVSetDlg::loadPutsPicturesBeforeVideos()
{
    m_service->onCommand(
            "load_data",
            FakeMakerService::json(R"({"tv_photo":[
                {"id":"1","name":"tour","type":3,"thumb_url":"","file_url":"f/tour.mp4"},
                {"id":"2","name":"hall","type":0,"thumb_url":"thumbs/hall.png","file_url":"f/hall.png"},
                {"id":"3","name":"desk","type":5,"thumb_url":"''","file_url":"f/desk.png"}]})"));
    m_service->onPath("/api/thumbs/", [] {
        FakeMakerService::Reply reply;
        reply.body = VomixTest::encodedPicture(60, 40, Qt::magenta);
        reply.contentType = "image/png";
        return reply;
    }());
    // A copy cached by an earlier run would make the fetch needless and the count below 0 instead
    // of 1.
    QFile::remove(PhotoManager::cachePathForUrl("thumbs/hall.png"));
    TVSetDlg dialog;
    QSignalSpy loaded(&dialog, &TVSetDlg::sloadDataDone);
    dialog.loadData("样品 & 家居");
    QTRY_COMPARE(loaded.count(), 1);
    QCOMPARE(requests("load_data").first().queryValue("brand"), QString("样品 & 家居"));
    QCOMPARE(dialog.brand(), QString("样品 & 家居"));
    QCOMPARE(dialog.model()->ids(), QStringList({ "2", "3", "1" }));
    QCOMPARE(dialog.model()->videoFlags(), QList<int>({ 0, 0, 1 }));
    QCOMPARE(dialog.model()->icon(0).toImage().pixelColor(5, 5), QColor(Qt::magenta));
    // fetched before it was listed, and found in the cache when listed
    int fetched = 0;
    for (const FakeMakerService::Request &request : m_service->requests())
        fetched += request.path.startsWith("/api/thumbs/") ? 1 : 0;
    QCOMPARE(fetched, 1);
    // Loading a list marks the dialog as modified, and the mark stays until it is cleared
    // explicitly.
    QVERIFY(dialog.isModified());
    dialog.clearIsModified();
    QVERIFY(!dialog.isModified());
}

// An answer that is not JSON still ends the load with its signal, so a waiting caller is not left
// hanging. The old row is gone as well, so the former brand's pictures cannot pass for the new
// one's.
void TestTVSetDlg::unreadableLoadLeavesTheListEmpty()
{
    m_service->onCommand("load_data", FakeMakerService::text("<html>busy</html>"));
    TVSetDlg dialog;
    dialog.model()->appendItem("1", "old", "tvPhoto", 0, QString(), "f/old.jpg", false);
    QSignalSpy loaded(&dialog, &TVSetDlg::sloadDataDone);
    dialog.loadData("样品家居");
    QTRY_COMPARE(loaded.count(), 1);
    QCOMPARE(dialog.model()->rowCount(), 0);
    QVERIFY(dialog.isModified());
}

// Two loads overlap and the older answer arrives last. It must be dropped: no second signal, no id
// 10 in the list and no return to the first brand.
void TestTVSetDlg::heldLoadOvertakenByALaterOne()
{
    m_service->onRequest([](const FakeMakerService::Request &request, FakeMakerService::Reply &reply) {
        if (request.command() != "load_data")
            return false;
        const QString brand = request.queryValue("brand");
        reply.body = QString(R"({"tv_photo":[{"id":"%1","name":"n","type":0,"thumb_url":"","file_url":"f"}]})")
                             .arg(brand == "first" ? 10 : 20)
                             .toUtf8();
        reply.held = brand == "first";
        return true;
    });
    TVSetDlg dialog;
    QSignalSpy loaded(&dialog, &TVSetDlg::sloadDataDone);
    dialog.loadData("first");
    // The first request must have reached the service before the second load starts, otherwise the
    // two would not overlap in this order.
    QVERIFY(m_service->waitForHeld(1));
    dialog.loadData("second");
    QTRY_COMPARE(loaded.count(), 1);
    // Waits until the late answer has been handled. Without this the checks below could pass
    // before it had a chance to do harm.
    QVERIFY(m_service->releaseAndWaitHandled("first", VNetwork::getInstance("tv")));
    QCOMPARE(loaded.count(), 1);
    QCOMPARE(dialog.model()->ids(), QStringList { "20" });
    QCOMPARE(dialog.brand(), QString("second"));
}

// Confirming the album picker binds pictures on the server only, so the dialog has to load the
// brand's list again to show them. The first load gives the dialog the brand that the picker takes
// over.
void TestTVSetDlg::albumBindingReloadsTheList()
{
    m_service->onCommand("load_data", FakeMakerService::json(R"({"tv_photo":[]})"));
    m_service->onCommand("bind_to_tv", FakeMakerService::yes());
    TVSetDlg dialog;
    QSignalSpy loaded(&dialog, &TVSetDlg::sloadDataDone);
    dialog.loadData("样品家居");
    QTRY_COMPARE(loaded.count(), 1);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTest::mouseClick(dialog.findChild<Button *>("btnAdd"), Qt::LeftButton);
    QTest::mouseClick(dialog.findChild<Button *>("btnAlbum"), Qt::LeftButton);
    AddAlbumWidget *picker = dialog.view()->albumPicker();
    QVERIFY(picker);
    QVERIFY(picker->isVisible());
    QCOMPARE(picker->brand(), QString("样品家居"));

    QTest::mouseClick(picker->findChild<QPushButton *>("btn_confirm"), Qt::LeftButton);
    QCOMPARE(requests("bind_to_tv").size(), 1);
    QCOMPARE(requests("bind_to_tv").first().queryValue("brand"), QString("样品家居"));
    // the bound pictures are listed: the brand's list is loaded again
    QTRY_COMPARE(loaded.count(), 2);
    QCOMPARE(requests("load_data").size(), 2);
    QCOMPARE(requests("load_data").last().queryValue("brand"), QString("样品家居"));

    // closing and adding the album way again shows the same picker
    QTest::mouseClick(dialog.findChild<Button *>("btnCloseUpload"), Qt::LeftButton);
    QVERIFY(!dialog.addPanel()->isVisible());
    QTest::mouseClick(dialog.findChild<Button *>("btnAdd"), Qt::LeftButton);
    QTest::mouseClick(dialog.findChild<Button *>("btnAlbum"), Qt::LeftButton);
    // The same pointer shows that the picker is kept and shown again, not built anew.
    QCOMPARE(dialog.view()->albumPicker(), picker);
    QVERIFY(picker->isVisible());
}

// Icons are loaded in batches as the user scrolls. All 25 thumbnails are put into the cache
// beforehand, so no fetch is involved, and each has its own colour so that a wrong icon would be
// noticed.
void TestTVSetDlg::scrollingToTheEndLoadsTheLastIcons()
{
    TVSetView view;
    TVSetModel *model = view.itemModel();
    for (int n = 0; n < 25; ++n) {
        const QString thumb = QString("scroll/%1.png").arg(n);
        QFile cached(PhotoManager::cachePathForUrl(thumb));
        QVERIFY(cached.open(QIODevice::WriteOnly));
        cached.write(VomixTest::encodedPicture(60, 40, QColor(n * 10, 80, 160)));
        cached.close();
        model->appendItem(QString::number(n + 1), "p", "tvPhoto", 0, thumb, QString(), false);
    }
    view.resize(420, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QScrollBar *bar = view.verticalScrollBar();
    QVERIFY(bar->maximum() > 0);
    // the top rows show: nothing past the first batch is loaded
    // whatever the showing queued has run once a marker queued after it has
    bool marker = false;
    // A queued call runs after those already waiting for this view. When the marker is set, any
    // loading queued by the showing is done, and the empty icons prove a rule and not just a
    // delay.
    QMetaObject::invokeMethod(&view, [&marker] { marker = true; }, Qt::QueuedConnection);
    QTRY_VERIFY(marker);
    for (int row = 20; row < 25; ++row)
        QVERIFY(model->icon(row).isNull());
    // Moving the bar loads the icons before setValue() returns, so they are compared at once. Row
    // 20, for example, must show a red value of 200.
    bar->setValue(bar->maximum());
    for (int row = 20; row < 25; ++row)
        QCOMPARE(model->icon(row).toImage().pixelColor(5, 5), QColor(row * 10, 80, 160));
}

void TestTVSetDlg::offlineLoadFetchesNoMissingThumbnails_data()
{
    QTest::addColumn<bool>("offline");
    QTest::addColumn<int>("fetched");
    // the list fetches every missing thumbnail; the model only the first batch's
    QTest::newRow("online") << false << 22;
    QTest::newRow("offline") << true << 20;
}

// Counts requests for 22 missing thumbnails. Online all 22 are fetched; offline the list fetches
// none and only the model's first batch of 20 is asked for.
void TestTVSetDlg::offlineLoadFetchesNoMissingThumbnails()
{
    QFETCH(bool, offline);
    QFETCH(int, fetched);
    // Each row of the table has its own folder, so thumbnails cached by the online run are not
    // found by the offline one.
    const QString folder = offline ? "offline" : "online";
    m_service->onPath("/api/" + folder + "/", [] {
        FakeMakerService::Reply reply;
        reply.body = VomixTest::encodedPicture(30, 20, Qt::darkGreen);
        reply.contentType = "image/png";
        return reply;
    }());
    QVariantList records;
    for (int n = 0; n < 22; ++n)
        records << QVariantMap { { "id", QString::number(n + 1) }, { "name", "p" }, { "type", 0 },
                                 { "thumb_url", QString("%1/%2.png").arg(folder).arg(n) }, { "file_url", "f" } };
    TVSetView view;
    view.setOffline(offline);
    view.loadItems(records);
    QCOMPARE(view.itemModel()->rowCount(), 22);
    // Every request counts here. The records are handed over directly, so no load command is mixed
    // in, and the comparison without a wait expects the fetches to be finished.
    QCOMPARE(m_service->requestCount(), fetched);
}

// The panel of sources opened by 添加 takes the keys; Escape closes it as
// its 关闭 does and leaves the set-up window open.
void TestTVSetDlg::escapeClosesThePanelOfSourcesAsItsCloseButton()
{
    TVSetDlg dialog;
    dialog.resize(800, 600);
    dialog.show();
    // The window must be active before the key is sent, as keys go to the focused widget of the
    // active window.
    dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QWidget *panel = dialog.findChild<QWidget *>(QStringLiteral("addPanel"));
    QVERIFY(panel);
    QTest::mouseClick(dialog.findChild<Button *>("btnAdd"), Qt::LeftButton);
    QTRY_VERIFY(panel->isVisible());
    // The key is sent to the window and not to the panel, so it reaches the panel only if the
    // panel really has the focus.
    QTest::keyClick(dialog.windowHandle(), Qt::Key_Escape);
    QTRY_VERIFY(!panel->isVisible());
    // Escape normally closes a dialog, so this shows that the panel kept the key from going
    // further.
    QVERIFY(dialog.isVisible());
}

// The class is declared in a source file, so the moc output has to be included after it to supply
// its meta-object code.
VOMIX_TEST_MAIN(TestTVSetDlg)
#include "tst_tvsetdlg.moc"

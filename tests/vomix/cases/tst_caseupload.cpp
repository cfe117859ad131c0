/*
 * Drives the upload window from the click on its button to the rows in the local table, with a
 * fake service and a fake object store answering over the network. upload() fills in the file
 * chooser, the shared upload queue sends the files, and the window then asks the service for an id
 * for each stored one. Tests hold, reorder or refuse those answers and wait for uploadBatchDone,
 * which carries the saved and the failed count, before they read the table. The queue is a single
 * instance shared by the tests, so cleanup() must let it finish before the next one starts.
 */
#include "testmain.h"

#include "caseloadview.h"
#include "caseloadwdt.h"
#include "chooserlisting.h"
#include "dialoganswerer.h"
#include "fakemakerservice.h"
#include "fakeobjectstore.h"
#include "localschema.h"
#include "photomanager.h"
#include "publicfunc.h"
#include "testpictures.h"
#include "uploadthread.h"
#include "vdatabase.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vpaths.h"
#include "vsetting.h"
#include "warnanswerer.h"

#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>

using Fendal::VDataBase;
using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::FakeMakerService;
using VomixTest::FakeObjectStore;

// Photos uploaded into a gallery folder: the files reach the object store
// through the upload queue, then one "save_case" per stored file goes out
// and the batch lands in the local table with the ids the service gave.
class TestCaseUpload : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void threeFilesBecomeThreeRows();
    void anotherScreensRunSavesNothing();
    void failedUploadAndRefusalKeepTheOthers();
    void chooserListsThePictures();

private:
    static QSqlDatabase db() { return VDataBase::getInstance()->getDataBase(); }
    QString writePicture(const QString &name, int width, int height, const char *format) const;
    // Opens folder 12 at level 2 and hands `files` to the upload button.
    void upload(CaseLoadWdt &window, const QStringList &files);
    static QString nameOf(const FakeMakerService::Request &request);

    FakeMakerService *m_service = nullptr;
    FakeObjectStore *m_store = nullptr;
    QString m_folder;
};

// The base name matters: the photo made from "wide.png" is saved under the name "wide", and the
// tests recognise requests and rows by it.
QString TestCaseUpload::writePicture(const QString &name, int width, int height, const char *format) const
{
    const QString path = m_folder + QLatin1Char('/') + name;
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(VomixTest::encodedPicture(width, height, QColor(200, 80, 40), format));
    return path;
}

// Reads the photo name from the JSON in the form field "data". It ties a request to its file
// without relying on the order in which requests arrive.
QString TestCaseUpload::nameOf(const FakeMakerService::Request &request)
{
    bool ok = false;
    return ::parse(request.formValue("data"), ok).toMap().value("name").toString();
}

void TestCaseUpload::initTestCase()
{
    m_service = new FakeMakerService(this);
    m_store = new FakeObjectStore;
    VSetting setting;
    setting.setValue("session_id", "sess-upload");
    setting.setValue("nickname", "样板厂");
    setting.setValue("folder_name", "acme");
    setting.setValue("user_type", 0);
    // Both settings point at the fake store, so uploads and the picture addresses built from them
    // stay on it.
    setting.setValue("oss_picture_host", m_store->baseUrl());
    setting.setValue("oss_endpoint", m_store->baseUrl());
    VNetwork::getInstance("case")->setServerUrl(m_service->url("/case/index.php?"));
    VNetwork::getInstance("main-dolmu")->setServerUrl(m_service->url("/main/index.php"));
    VNetwork::getInstance("defalut")->setServerUrl(m_service->url("/api/index.php?"));
    VDataBase::getInstance()->setName("caseupload");
    LocalSchema::run(db());
    m_folder = Fendal::VPaths::dataDir() + "/picked";
    QDir().mkpath(m_folder);
    QSqlQuery query(db());
    // Inserted once for the whole run: init() empties only the photo table, so folder 12 is there
    // for each test.
    QVERIFY(query.exec("INSERT INTO new_case_catelog (id, fId, name, clientId) VALUES (12, 0, '门店', 0)"));
}

void TestCaseUpload::init()
{
    // Clearing comes first, since it would also remove the standard answers registered below. It
    // drops the handlers that a previous test added.
    m_service->clearReplies();
    m_service->clearRequests();
    m_service->onCommand("customer_case_cover", FakeMakerService::text("no"));
    m_service->onCommand("upload_case", FakeMakerService::yes());
    // This answer ends up as the city of the saved photos, as threeFilesBecomeThreeRows() checks.
    m_service->onRoute("user/getPhysicsAddr", FakeMakerService::text("浙江杭州"));
    QSqlQuery query(db());
    QVERIFY(query.exec("DELETE FROM cases"));
}

// A test that stops at a failed check can leave answers held back. They are released before the
// wait, because a run still waiting for one could not come to its end.
void TestCaseUpload::cleanup()
{
    m_service->releaseAll();
    UploadThread::getInstance()->wait();
}

void TestCaseUpload::upload(CaseLoadWdt &window, const QStringList &files)
{
    window.show();
    window.loadData(0, 1, "共享相册");
    window.loadData(12, 2, "门店");
    VomixTest::DialogAnswerer answerer;
    // Armed before the click, because the chooser opens inside the click and the code after it
    // runs only once the dialog is closed. That no answer is pending afterwards proves that the
    // chooser did open.
    answerer.answerNext([files](QWidget *w) {
        auto *chooser = qobject_cast<QFileDialog *>(w);
        QVERIFY(chooser);
        chooser->setDirectory(QFileInfo(files.first()).absolutePath());
        // Several names are typed as Qt's own dialog writes them, each in quotes with spaces
        // between: "wide.png" "tall.jpg".
        QStringList quoted;
        for (const QString &file : files)
            quoted << '"' + QFileInfo(file).fileName() + '"';
        chooser->findChild<QLineEdit *>("fileNameEdit")->setText(quoted.join(' '));
        // done() is protected in QFileDialog but public in QDialog; being virtual, the call
        // through the base still runs the file dialog's version.
        static_cast<QDialog *>(chooser)->done(QDialog::Accepted);
    });
    QTest::mouseClick(window.button("uploadImageButton"), Qt::LeftButton);
    QCOMPARE(answerer.pending(), 0);
}

void TestCaseUpload::threeFilesBecomeThreeRows()
{
    // each answer is held, then released in reverse order: ids go by name
    const QMap<QString, QString> ids{ { "wide", "201" }, { "tall", "202" }, { "small", "203" } };
    m_service->onRequest([&ids](const FakeMakerService::Request &request, FakeMakerService::Reply &reply) {
        // Returning false leaves other commands to the answers set in init().
        if (request.command() != "save_case")
            return false;
        reply = FakeMakerService::text(ids.value(nameOf(request)).toUtf8());
        reply.held = true;
        return true;
    });
    const QStringList files{ writePicture("wide.png", 900, 300, "PNG"), writePicture("tall.jpg", 300, 470, "JPG"),
                             writePicture("small.png", 200, 100, "PNG") };
    CaseLoadWdt window;
    QSignalSpy done(&window, &CaseLoadWdt::uploadBatchDone);
    upload(window, files);
    QCOMPARE(window.uploadDoneLabel()->text(), QString("正在上传..."));
    // With three answers held at once, all three requests are out before the first id comes back,
    // so the window cannot depend on getting one answer before sending the next request.
    QVERIFY(m_service->waitForHeld(3, 30000));
    QCOMPARE(m_store->keys().size(), 3);
    QCOMPARE(m_service->requestCount("upload_case"), 3);
    // One answer goes out and two stay held; of these, index 1 is released before index 0. The ids
    // thus return in another order than the requests, and matching them by position would give
    // photos the wrong ids.
    m_service->release("save_case");
    QTRY_VERIFY(m_service->heldCount() == 2);
    QVERIFY(m_service->releaseAt(1));
    QVERIFY(m_service->releaseAt(0));
    QTRY_COMPARE(done.count(), 1);
    // Three saved, none failed.
    QCOMPARE(done.at(0), (QVariantList{ 3, 0 }));
    QVERIFY(window.uploadDoneLabel()->isHidden());
    QCOMPARE(m_service->requestCount("save_case"), 3);

    QSqlQuery query("SELECT id, name, fid, cid, create_time, file_url, thumb_url, hide, clientId, city "
                    "FROM cases ORDER BY id", db());
    QSet<QString> times;
    QStringList names;
    while (query.next()) {
        names << query.value(1).toString();
        // The id in the row must be the one the service gave for this very name, such as 202 for
        // "tall".
        QCOMPARE(query.value(0).toString(), ids.value(query.value(1).toString()));
        // Folder 12 is positive, so it is stored in fid and cid stays 0.
        QCOMPARE(query.value(2).toInt(), 12);
        QCOMPARE(query.value(3).toInt(), 0);
        times << query.value(4).toString();
        const QString url = query.value(5).toString();
        QVERIFY(m_store->hasObject(url.mid(url.indexOf('/', 8) + 1)));
        QCOMPARE(query.value(6).toString(), url + "@600h_1l");
        // An uploaded photo starts out hidden.
        QCOMPARE(query.value(7).toInt(), 1);
        QCOMPARE(query.value(8).toString(), QString("0"));
        QCOMPARE(query.value(9).toString(), QString("浙江杭州"));
        const QSize thumb = QImage(PhotoManager::cachePathForSizedUrl(
                                           url, PublicFunc::getInstance()->pictureSizeSuffix(url)))
                                    .size();
        // The reduced copy keeps the picture's shape: 900x300 is cached at a third, 300x470 at
        // half, and 200x100 at its own size.
        const QMap<QString, QSize> sizes{ { "wide", QSize(300, 100) }, { "tall", QSize(150, 235) },
                                          { "small", QSize(200, 100) } };
        QCOMPARE(thumb, sizes.value(names.last()));
        // The full picture is cached too, under its plain url, beside the reduced copy.
        QVERIFY(!QImage(PhotoManager::cachePathForUrl(url)).isNull());
    }
    // Sorted by id the rows read 201, 202, 203, which the map above assigns to wide, tall and
    // small.
    QCOMPARE(names, (QStringList{ "wide", "tall", "small" }));
    // The whole batch shares one creation time, so the set of times holds a single entry.
    QCOMPARE(times.size(), 1);
    // the grid shows the new photos
    QCOMPARE(window.caseView()->model()->rowCount(), 3);
}

// The upload queue is shared between screens, so an open window also sees the end of runs it did
// not start. Here a task with another command goes straight into the queue, past the window's
// button, and the window must neither ask for an id nor write a row.
void TestCaseUpload::anotherScreensRunSavesNothing()
{
    m_service->onCommand("save_case", FakeMakerService::text("300"));
    m_service->onCommand("other_screen", FakeMakerService::yes());
    CaseLoadWdt window;
    window.show();
    window.loadData(12, 2, "门店");
    UploadThread *queue = UploadThread::getInstance();
    QSignalSpy over(queue, &UploadThread::sUploadOver);
    queue->addTask(m_service->url("/case/index.php?&cmd=other_screen"), writePicture("o.png", 20, 20, "PNG"), "room",
                   "1", m_store->baseUrl() + "/acme/room/o.png", false);
    queue->startUpload();
    QTRY_COMPARE_WITH_TIMEOUT(over.count(), 1, 30000);
    // anything the window would send is queued behind the end of the run
    bool marker = false;
    // Events queued for one thread are delivered in the order they were posted, so once the marker
    // is set the earlier ones have been handled and a count of zero means something.
    QMetaObject::invokeMethod(this, [&marker] { marker = true; }, Qt::QueuedConnection);
    QTRY_VERIFY(marker);
    QCOMPARE(m_service->requestCount("save_case"), 0);
    QSqlQuery rows("SELECT count(*) FROM cases", db());
    QVERIFY(rows.next());
    QCOMPARE(rows.value(0).toInt(), 0);
}

// Three files with three fates: "lost" never gets into the store, "refused" is stored but turned
// down by the service, and "kept" gets id 401. The first two must not stop the third.
void TestCaseUpload::failedUploadAndRefusalKeepTheOthers()
{
    VomixTest::WarnAnswerer warnings;
    m_service->onRequest([](const FakeMakerService::Request &request, FakeMakerService::Reply &reply) {
        if (request.command() != "save_case")
            return false;
        reply = FakeMakerService::text(nameOf(request) == "refused" ? "no" : "401");
        return true;
    });
    // every attempt at the first file fails at the store
    m_store->failNext(FakeObjectStore::Initiate, UploadThread::MaxAttempts, 500);
    m_store->failNext(FakeObjectStore::Put, 3 * UploadThread::MaxAttempts, 500);
    const QStringList files{ writePicture("lost.png", 40, 40, "PNG"), writePicture("refused.png", 40, 40, "PNG"),
                             writePicture("kept.png", 40, 40, "PNG") };
    CaseLoadWdt window;
    QSignalSpy done(&window, &CaseLoadWdt::uploadBatchDone);
    upload(window, files);
    QTRY_COMPARE_WITH_TIMEOUT(done.count(), 1, 30000);
    // One saved and two failed: a failed transfer and a refused save both count as failures.
    QCOMPARE(done.at(0), (QVariantList{ 1, 2 }));
    // No id is asked for "lost", since its file never reached the store.
    QCOMPARE(m_service->requestCount("save_case"), 2);
    QStringList saved;
    for (const FakeMakerService::Request &request : m_service->requests()) {
        if (request.command() == "save_case")
            saved << nameOf(request);
    }
    // Sorted because the order in which the two requests went out is not part of the check.
    saved.sort();
    QCOMPARE(saved, (QStringList{ "kept", "refused" }));
    QSqlQuery query("SELECT id, name FROM cases", db());
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toInt(), 401);
    QCOMPARE(query.value(1).toString(), QString("kept"));
    QVERIFY(!query.next());
    // Only the refusal brings up a message, with the service's answer at its end; the failed
    // transfer shows in the count alone.
    QTRY_COMPARE(warnings.messages, QStringList{ "信息添加失败:no" });
    QVERIFY(window.uploadDoneLabel()->isHidden());
    QCOMPARE(window.caseView()->model()->rowCount(), 1);
}

// The upload chooser lists the folder's pictures of each kind it takes.
void TestCaseUpload::chooserListsThePictures()
{
    // A folder of its own, so the pictures written by the other tests do not turn up in the
    // listing.
    const QString folder = m_folder + "/listing";
    QDir().mkpath(folder);
    for (const char *name : { "a.jpg", "b.bmp", "c.png", "d.txt", "e.gif" }) {
        QFile file(folder + '/' + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The files hold no picture at all: the chooser picks by the ending of the name, which is
        // what leaves out d.txt and e.gif.
        file.write("x");
    }
    CaseLoadWdt window;
    window.show();
    window.loadData(0, 1, "共享相册");
    window.loadData(12, 2, "门店");
    QString filter;
    QStringList listed;
    const QStringList pictures{ "a.jpg", "b.bmp", "c.png" };
    VomixTest::DialogAnswerer answerer;
    // Runs while the click below is still in progress, so filter and listed are filled by the time
    // the click returns.
    answerer.answerNext([&](QWidget *dialog) {
        VomixTest::noteListingAndCancel(dialog, folder, pictures, &filter, &listed);
    });
    QTest::mouseClick(window.button("uploadImageButton"), Qt::LeftButton);
    QCOMPARE(answerer.pending(), 0);
    QCOMPARE(listed, pictures);
    QCOMPARE(filter, QString("格式 (*.jpg *.bmp *.png)"));
    // Cancelling the chooser starts no upload.
    QCOMPARE(m_service->requestCount("save_case"), 0);
}

VOMIX_TEST_MAIN(TestCaseUpload)
#include "tst_caseupload.moc"

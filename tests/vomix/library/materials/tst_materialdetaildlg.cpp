/*
 * Runs the material detail dialog against a local command service and a local object store, and
 * checks both what the dialog shows and which requests reach the service. A loading test scripts
 * the replies first, then opens the dialog, loads a material by its bid, and may edit and click
 * the save button. Saving has two stages: one add_bom_detail per photo, answered with a new record
 * id, then an upload whose address is reported by upload_bom_detail. The service and the upload
 * queue are shared, so replies, requests, the command timeout and queued tasks are reset around
 * each test.
 */
#include "testmain.h"
#include "textboxkeys.h"

#include "button.h"
#include "detailaddmodel.h"
#include "detailaddview.h"
#include "dialoganswerer.h"
#include "fakemakerservice.h"
#include "fakeobjectstore.h"
#include "materialdetaildlg.h"
#include "photomanager.h"
#include "testpictures.h"
#include "uploadthread.h"
#include "vnetwork.h"
#include "vsetting.h"
#include "warnanswerer.h"

#include <QLineEdit>
#include <QStandardItem>
#include <QTimer>
#include <QTextEdit>

using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::DialogAnswerer;
using VomixTest::FakeMakerService;
using VomixTest::FakeObjectStore;
using VomixTest::WarnAnswerer;

// The material detail dialog: loading the stored records, adding photos and
// saving one record per photo through the upload queue.
class TestMaterialDetailDlg : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void tabPassesOutOfTheText();

    void loadShowsTheFirstRecordAndEveryPhoto();
    void unreadableAnswerLeavesTheAddTileOnly();
    void earlierLoadAnsweredLateFillsNothing();
    void silentPictureHostEndsAtTheTimeout();
    void loadDuringAPictureDownloadWins();
    void savingStoredPhotosMakesARecordEach();
    void refusedRecordStopsAndGivesTheButtonBack();
    void saveWithoutPhotos_data();
    void saveWithoutPhotos();
    void unchangedSaveOnlyCloses();
    void addedPhotoIsSavedWithTheStoredOnes();

private:
    // The caller owns the returned dialog; the tests hold it in a QScopedPointer so that it is
    // also deleted when a check returns early.
    MaterialDetailDlg *shownDialog();
    void load(MaterialDetailDlg *dialog, const QString &bid);
    QString pictureFile(const QString &name, const QColor &colour);
    QString cachedPhoto(const QString &fileUrl, const QColor &colour);
    QList<FakeMakerService::Request> requestsOf(const QString &command) const;
    static void click(QWidget *button);
    static QStringList itemPaths(MaterialDetailDlg *dialog);

    FakeMakerService *m_service = nullptr;
    FakeObjectStore *m_store = nullptr;
};

// The settings are written before any dialog exists. The session id comes back as the PHPSESSID
// cookie, and the folder name becomes the first part of the upload keys, as in acme/bom_detail/.
void TestMaterialDetailDlg::initTestCase()
{
    m_service = new FakeMakerService(this);
    m_store = new FakeObjectStore;
    VSetting settings;
    settings.setValue("session_id", "sess-detail");
    settings.setValue("folder_name", "acme");
    settings.setValue("oss_picture_host", m_store->baseUrl());
    settings.setValue("oss_endpoint", m_store->baseUrl());
    VNetwork::getInstance("defalut")->setServerUrl(m_service->url("/api/index.php?"));
}

// Runs before each test and each data row. The timeout is put back because two tests shorten it,
// to 2000 and 1000 ms, and it would otherwise carry over into the next ones.
void TestMaterialDetailDlg::init()
{
    m_service->clearReplies();
    m_service->clearRequests();
    VNetwork::setCommandTimeout(30000);
}

// Runs after failed tests too. The queue is a shared instance and a test may leave photos in it,
// as the refused record does with one, so the tasks are cancelled first and only then is the
// thread waited for.
void TestMaterialDetailDlg::cleanup()
{
    UploadThread::getInstance()->cancelAll();
    UploadThread::getInstance()->wait();
}

// The dialog is really shown because the tests click its widgets and read a successful save from
// the window being hidden again.
MaterialDetailDlg *TestMaterialDetailDlg::shownDialog()
{
    auto *dialog = new MaterialDetailDlg;
    dialog->show();
    QTest::qWaitForWindowExposed(dialog);
    return dialog;
}

// Starts a load and waits until the model has a row. This suits a dialog whose model is still
// empty: rows left by an earlier load would satisfy the wait at once, before the new answer came.
// A time-out in here ends only the helper, and the calling test runs on.
void TestMaterialDetailDlg::load(MaterialDetailDlg *dialog, const QString &bid)
{
    DetailAddModel *model = dialog->findChild<DetailAddView *>("view")->detailModel();
    dialog->loadDetail(bid);
    // the add tile closes every load
    QTRY_VERIFY(model->rowCount() > 0);
}

QString TestMaterialDetailDlg::pictureFile(const QString &name, const QColor &colour)
{
    const QString path = VomixTest::TestEnvironment::dataDir() + QLatin1Char('/') + name;
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(VomixTest::encodedPicture(400, 200, colour, "JPG"));
    return path;
}

// Writes the picture to the very place where the photo cache looks for this address, so the dialog
// finds it there and needs no download. The returned local path is what the model then holds for
// the photo.
QString TestMaterialDetailDlg::cachedPhoto(const QString &fileUrl, const QColor &colour)
{
    const QString path = PhotoManager::cachePathForUrl(fileUrl);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(VomixTest::encodedPicture(400, 200, colour, "JPG"));
    return path;
}

QList<FakeMakerService::Request> TestMaterialDetailDlg::requestsOf(const QString &command) const
{
    QList<FakeMakerService::Request> found;
    for (const FakeMakerService::Request &request : m_service->requests())
        if (request.command() == command)
            found << request;
    return found;
}

void TestMaterialDetailDlg::click(QWidget *button)
{
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

// Reads one path per row from Qt::UserRole. The add tile holds -1 there instead of a path, so a
// filled list of two photos reads as path, path, "-1".
QStringList TestMaterialDetailDlg::itemPaths(MaterialDetailDlg *dialog)
{
    DetailAddModel *model = dialog->findChild<DetailAddView *>("view")->detailModel();
    QStringList paths;
    for (int row = 0; row < model->rowCount(); ++row)
        paths << model->item(row)->data(Qt::UserRole).toString();
    return paths;
}

// Covers three kinds of photo address in one answer: one already in the cache, one that has to be
// downloaded and one that is just two quote characters. The text fields come from the first record
// alone, so the later records carry different values that would show a mix-up.
void TestMaterialDetailDlg::loadShowsTheFirstRecordAndEveryPhoto()
{
    const QString stored = cachedPhoto("detail/a.jpg", Qt::red);
    const QString missing = PhotoManager::cachePathForUrl("detail/b.jpg");
    QFile::remove(missing);
    // The picture address is relative, so it is requested below the path of the command address:
    // detail/b.jpg becomes /api/detail/b.jpg.
    m_service->onPath("/api/detail/b.jpg", FakeMakerService::text(VomixTest::encodedPicture(80, 40, Qt::blue, "JPG")));
    m_service->onCommand("load_bom_detail", FakeMakerService::json(
            R"([{"id":11,"bid":"7","content":"<b>oak</b> veneer","factory":"Acme","telephone":"555-1","file_url":"detail/a.jpg"},)"
            R"({"id":12,"bid":"7","content":"other","factory":"Other","telephone":"0","file_url":"detail/b.jpg"},)"
            R"({"id":13,"bid":"7","content":"","factory":"","telephone":"","file_url":"''"}])"));
    QScopedPointer<MaterialDetailDlg> dialog(shownDialog());
    load(dialog.data(), "7");

    QCOMPARE(requestsOf("load_bom_detail").size(), 1);
    QCOMPARE(requestsOf("load_bom_detail").first().queryValue("bid"), QString("7"));
    QCOMPARE(requestsOf("load_bom_detail").first().cookie(), QByteArray("PHPSESSID=sess-detail"));
    QCOMPARE(dialog->findChild<QLineEdit *>("letFactory")->text(), QString("Acme"));
    QCOMPARE(dialog->findChild<QLineEdit *>("letTelephone")->text(), QString("555-1"));
    // rich text is read as such
    QCOMPARE(dialog->findChild<QTextEdit *>("txtCase")->toPlainText(), QString("oak veneer"));
    QCOMPARE(itemPaths(dialog.data()),
             (QStringList{stored, missing, PhotoManager::cachePathForUrl("''"), QString::number(-1)}));
    QCOMPARE(dialog->findChild<DetailAddView *>("view")->photoPaths().size(), 3);
    QCOMPARE(QImage(missing).size(), QSize(80, 40));
    // the stored one and the one without a photo were not fetched
    int fetched = 0;
    for (const FakeMakerService::Request &request : m_service->requests())
        fetched += request.path.startsWith("/api/detail/") ? 1 : 0;
    QCOMPARE(fetched, 1);
    // Filling the fields from the answer does not count as an edit. If it did, a plain save would
    // create new records.
    QVERIFY(!dialog->isChanged());
}

// An answer that is not JSON is treated like a material without records: fields typed before are
// emptied, the add tile remains and the busy cursor is taken back.
void TestMaterialDetailDlg::unreadableAnswerLeavesTheAddTileOnly()
{
    m_service->onCommand("load_bom_detail", FakeMakerService::text("数据库错误"));
    QScopedPointer<MaterialDetailDlg> dialog(shownDialog());
    dialog->findChild<QLineEdit *>("letFactory")->setText("typed before");
    load(dialog.data(), "7");
    QCOMPARE(itemPaths(dialog.data()), QStringList{QString::number(-1)});
    QVERIFY(dialog->findChild<QLineEdit *>("letFactory")->text().isEmpty());
    QVERIFY(!dialog->isChanged());
    QVERIFY(!QGuiApplication::overrideCursor());
}

// Two loads overlap and the answer to the older one arrives last. The dialog keeps the content of
// the newer one, so a slow answer cannot put maker 3 over maker 4.
void TestMaterialDetailDlg::earlierLoadAnsweredLateFillsNothing()
{
    m_service->onRequest([](const FakeMakerService::Request &request, FakeMakerService::Reply &reply) {
        if (request.command() != "load_bom_detail")
            return false;
        const QString bid = request.queryValue("bid");
        reply = FakeMakerService::json(QStringLiteral(R"([{"id":1,"bid":"%1","factory":"maker %1","file_url":""}])")
                                               .arg(bid).toUtf8());
        reply.held = bid == "3";
        return true;
    });
    QScopedPointer<MaterialDetailDlg> dialog(shownDialog());
    DetailAddModel *model = dialog->findChild<DetailAddView *>("view")->detailModel();
    dialog->loadDetail("3");
    QVERIFY(m_service->waitForHeld(1));
    load(dialog.data(), "4");
    QCOMPARE(dialog->findChild<QLineEdit *>("letFactory")->text(), QString("maker 4"));
    QCOMPARE(model->rowCount(), 2);

    // Waits until the client has dealt with the late answer. Checks made right after the release
    // could pass before the answer had arrived.
    QVERIFY(m_service->releaseAndWaitHandled("bid=3", VNetwork::getInstance("defalut")));
    QCOMPARE(dialog->findChild<QLineEdit *>("letFactory")->text(), QString("maker 4"));
    QCOMPARE(model->rowCount(), 2);
}

// The download is cut off by the command timeout, after which the load still finishes: the photo
// keeps its row and the add tile follows.
void TestMaterialDetailDlg::silentPictureHostEndsAtTheTimeout()
{
    const QString missing = PhotoManager::cachePathForUrl("detail/slow.jpg");
    QFile::remove(missing);
    // a body that keeps trickling in never looks idle: only a limit on the
    // whole download ends it
    FakeMakerService::Reply slow = FakeMakerService::text(VomixTest::encodedPicture(80, 40, Qt::blue, "JPG"));
    slow.action = FakeMakerService::Reply::Slow;
    slow.delayMs = 100;
    m_service->onPath("/api/detail/slow.jpg", slow);
    m_service->onCommand("load_bom_detail", FakeMakerService::json(
            R"([{"id":21,"bid":"9","content":"c","factory":"f","telephone":"t","file_url":"detail/slow.jpg"}])"));
    VNetwork::setCommandTimeout(2000);
    QScopedPointer<MaterialDetailDlg> dialog(shownDialog());
    load(dialog.data(), "9");
    // listed without its picture
    QCOMPARE(itemPaths(dialog.data()), (QStringList{missing, QString::number(-1)}));
    // QFileInfo reports size 0 for a missing file as well as for an empty one, so either outcome
    // passes; a partly written picture does not.
    QCOMPARE(QFileInfo(missing).size(), 0);
}

// A second load starts while the first is still waiting for its picture. The released picture then
// belongs to an abandoned load and must add no row to the list of material 21.
void TestMaterialDetailDlg::loadDuringAPictureDownloadWins()
{
    QFile::remove(PhotoManager::cachePathForUrl("detail/held.jpg"));
    FakeMakerService::Reply picture = FakeMakerService::text(VomixTest::encodedPicture(80, 40, Qt::blue, "JPG"));
    picture.held = true;
    m_service->onPath("/api/detail/held.jpg", picture);
    m_service->onRequest([](const FakeMakerService::Request &request, FakeMakerService::Reply &reply) {
        if (request.command() != "load_bom_detail")
            return false;
        const QString bid = request.queryValue("bid");
        reply = FakeMakerService::json(
                QStringLiteral(R"([{"id":1,"bid":"%1","factory":"maker %1","file_url":"%2"}])")
                        .arg(bid, bid == "20" ? "detail/held.jpg" : "")
                        .toUtf8());
        return true;
    });
    QScopedPointer<MaterialDetailDlg> dialog(shownDialog());
    // while the first material's picture is on its way, the screen asks
    // for another material
    bool reloaded = false;
    // (the picture request is held only after it is announced: look for it)
    QTimer watch;
    watch.setInterval(5);
    connect(&watch, &QTimer::timeout, dialog.data(), [&] {
        if (reloaded || m_service->heldCount() != 1)
            return;
        // The flag is set and the timer stopped before loadDetail(), because the picture is still
        // held then and another tick during that call would start the reload again.
        reloaded = true;
        watch.stop();
        dialog->loadDetail("21");
        m_service->release("held.jpg");
    });
    watch.start();
    dialog->loadDetail("20");
    QTRY_COMPARE(dialog->findChild<QLineEdit *>("letFactory")->text(), QString("maker 21"));
    QVERIFY(reloaded);
    // checked from the test's own loop: the first filling has returned by now
    QCOMPARE(itemPaths(dialog.data()), (QStringList{PhotoManager::cachePathForUrl(""), QString::number(-1)}));
}

// Saving an edited material writes a new record for each photo, also for those already stored, and
// then uploads each photo under the id the service gave for it. The photos differ in colour, so a
// picture uploaded under the wrong record would be noticed.
void TestMaterialDetailDlg::savingStoredPhotosMakesARecordEach()
{
    const QList<QColor> colours{Qt::red, Qt::green, Qt::blue};
    QStringList records;
    for (int i = 0; i < 3; ++i) {
        cachedPhoto(QStringLiteral("detail/s%1.jpg").arg(i), colours.at(i));
        records << QStringLiteral(R"({"id":%1,"bid":"5","content":"old","factory":"F","telephone":"T","file_url":"detail/s%2.jpg"})")
                           .arg(30 + i)
                           .arg(i);
    }
    m_service->onCommand("load_bom_detail", FakeMakerService::json('[' + records.join(',').toUtf8() + ']'));
    int next = 100;
    // Hands out 100, 101 and 102 in the order the records are added, which makes the id minus 100
    // the photo's position.
    m_service->onRequest([&next](const FakeMakerService::Request &request, FakeMakerService::Reply &reply) {
        if (request.command() != "add_bom_detail")
            return false;
        reply = FakeMakerService::text(QByteArray::number(next++));
        return true;
    });
    m_service->onCommand("upload_bom_detail", FakeMakerService::yes());
    QScopedPointer<MaterialDetailDlg> dialog(shownDialog());
    load(dialog.data(), "5");

    // characters a form decoder would misread reach the server as typed
    dialog->findChild<QTextEdit *>("txtCase")->setPlainText("oak & ash + 100%");
    QVERIFY(dialog->isChanged());
    UploadThread *queue = UploadThread::getInstance();
    click(dialog->findChild<Button *>("btnSave"));
    // The dialog closes as soon as the records are made; the uploads go on in the queue, which is
    // why the checks on them further down wait.
    QVERIFY(!dialog->isVisible());

    const QList<FakeMakerService::Request> adds = requestsOf("add_bom_detail");
    QCOMPARE(adds.size(), 3);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(adds.at(i).queryValue("bid"), QString("5"));
        QCOMPARE(adds.at(i).queryValue("content"), QString("oak & ash + 100%"));
        QCOMPARE(adds.at(i).queryValue("factory"), QString("F"));
        QCOMPARE(adds.at(i).queryValue("telephone"), QString("T"));
        QCOMPARE(adds.at(i).queryValue("priority"), QString::number(i));
    }

    // each photo goes up under its own new record and is recorded on it
    QTRY_COMPARE(requestsOf("upload_bom_detail").size(), 3);
    QTRY_COMPARE(queue->taskCount(), 0);
    const QList<FakeMakerService::Request> uploads = requestsOf("upload_bom_detail");
    QStringList ids;
    for (int i = 0; i < 3; ++i) {
        const QString url = uploads.at(i).queryValue("url");
        // The reported address is longer than the store's key, so the key is found as the ending
        // of the address. It stays empty when none fits, which the prefix check then catches.
        QString key;
        for (const QString &stored : m_store->keys())
            if (url.endsWith(stored))
                key = stored;
        ids << uploads.at(i).queryValue("id");
        QVERIFY2(key.startsWith("acme/bom_detail/"), qPrintable(url));
        // For example id 101 belongs to photo 1, so its object must be the green picture, byte for
        // byte.
        QCOMPARE(m_store->object(key), VomixTest::encodedPicture(400, 200, colours.at(ids.last().toInt() - 100), "JPG"));
        // the list shows it from the cache: the picture and a copy 300 high
        QCOMPARE(QImage(PhotoManager::cachePathForUrl(url)).size(), QSize(400, 200));
        // A 400 by 200 picture scaled to a height of 300 keeps its 2:1 shape and becomes 600 wide.
        QCOMPARE(QImage(PhotoManager::cachePathForSizedUrl(url, "@600h_1l")).size(), QSize(600, 300));
    }
    ids.sort();
    QCOMPARE(ids, (QStringList{"100", "101", "102"}));
}

// The second of three records is refused. Saving stops there: the third is not sent, the dialog
// stays open with the changes still marked, and the user can try again.
void TestMaterialDetailDlg::refusedRecordStopsAndGivesTheButtonBack()
{
    QStringList records;
    for (int i = 0; i < 3; ++i) {
        cachedPhoto(QStringLiteral("detail/r%1.jpg").arg(i), Qt::yellow);
        records << QStringLiteral(R"({"id":%1,"bid":"6","content":"c","factory":"F","telephone":"T","file_url":"detail/r%2.jpg"})")
                           .arg(40 + i)
                           .arg(i);
    }
    m_service->onCommand("load_bom_detail", FakeMakerService::json('[' + records.join(',').toUtf8() + ']'));
    int count = 0;
    m_service->onRequest([&count](const FakeMakerService::Request &request, FakeMakerService::Reply &reply) {
        if (request.command() != "add_bom_detail")
            return false;
        // The counter is raised before the comparison, so only the second add gets the error text;
        // the first is answered with id 51.
        reply = FakeMakerService::text(++count == 2 ? QByteArray("数据库错误") : QByteArray("51"));
        return true;
    });
    QScopedPointer<MaterialDetailDlg> dialog(shownDialog());
    load(dialog.data(), "6");
    dialog->findChild<QLineEdit *>("letFactory")->setText("G");

    WarnAnswerer warnings;
    auto *save = dialog->findChild<Button *>("btnSave");
    click(save);
    QCOMPARE(warnings.messages, QStringList{"保存出错数据库错误"});
    QCOMPARE(requestsOf("add_bom_detail").size(), 2);
    QVERIFY(dialog->isVisible());
    QVERIFY(save->isEnabled());
    // the first photo's record exists: its photo stays queued
    QCOMPARE(UploadThread::getInstance()->taskCount(), 1);
    QVERIFY(dialog->isChanged());
}

// A number such as 77 is taken as the new record's id. A plain 0 is refused like the text "no",
// and a time-out gives the warning without any appended answer.
void TestMaterialDetailDlg::saveWithoutPhotos_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("timesOut");
    QTest::addColumn<QString>("warning");
    QTest::newRow("new record") << QByteArray("77") << false << QString();
    QTest::newRow("refused") << QByteArray("no") << false << QString("保存出错no");
    QTest::newRow("zero") << QByteArray("0") << false << QString("保存出错0");
    QTest::newRow("time-out") << QByteArray() << true << QString("保存出错");
}

// A material without photos is still saved: one record goes out with priority 0 and nothing is
// queued for upload. An empty warning in the data row stands for success.
void TestMaterialDetailDlg::saveWithoutPhotos()
{
    QFETCH(QByteArray, answer);
    QFETCH(bool, timesOut);
    QFETCH(QString, warning);
    m_service->onCommand("load_bom_detail", FakeMakerService::json("[]"));
    FakeMakerService::Reply reply = FakeMakerService::text(answer);
    if (timesOut)
        reply.action = FakeMakerService::Reply::Hang;
    m_service->onCommand("add_bom_detail", reply);
    QScopedPointer<MaterialDetailDlg> dialog(shownDialog());
    load(dialog.data(), "8");
    // Shortened only now, so that the load before it still has the full time.
    if (timesOut)
        VNetwork::setCommandTimeout(1000);
    dialog->findChild<QLineEdit *>("letTelephone")->setText("138");

    WarnAnswerer warnings;
    auto *save = dialog->findChild<Button *>("btnSave");
    click(save);
    const QList<FakeMakerService::Request> adds = requestsOf("add_bom_detail");
    QCOMPARE(adds.size(), 1);
    QVERIFY(adds.first().rawTarget.endsWith("&telephone=138&priority=0"));
    QCOMPARE(adds.first().queryValue("bid"), QString("8"));
    QCOMPARE(warnings.messages, warning.isEmpty() ? QStringList() : QStringList{warning});
    QCOMPARE(dialog->isVisible(), !warning.isEmpty());
    QVERIFY(save->isEnabled());
    QCOMPARE(UploadThread::getInstance()->taskCount(), 0);
}

// With isChanged() false, save hides the dialog and sends no add_bom_detail.
void TestMaterialDetailDlg::unchangedSaveOnlyCloses()
{
    m_service->onCommand("load_bom_detail", FakeMakerService::json(
            R"([{"id":1,"bid":"2","content":"c","factory":"f","telephone":"t","file_url":""}])"));
    QScopedPointer<MaterialDetailDlg> dialog(shownDialog());
    load(dialog.data(), "2");
    QVERIFY(!dialog->isChanged());
    click(dialog->findChild<Button *>("btnSave"));
    QVERIFY(!dialog->isVisible());
    QCOMPARE(requestsOf("add_bom_detail").size(), 0);
}

// A photo picked through the add tile joins the list behind the stored one, marks the dialog as
// changed and is saved together with it.
void TestMaterialDetailDlg::addedPhotoIsSavedWithTheStoredOnes()
{
    const QString stored = cachedPhoto("detail/keep.jpg", Qt::cyan);
    m_service->onCommand("load_bom_detail", FakeMakerService::json(
            R"([{"id":61,"bid":"12","content":"c","factory":"f","telephone":"t","file_url":"detail/keep.jpg"}])"));
    m_service->onCommand("add_bom_detail", FakeMakerService::text("90"));
    QScopedPointer<MaterialDetailDlg> dialog(shownDialog());
    load(dialog.data(), "12");

    const QString chosen = pictureFile("chosen.jpg", Qt::magenta);
    DialogAnswerer answerer;
    answerer.chooseFileNext(chosen);
    auto *view = dialog->findChild<DetailAddView *>("view");
    // The view may put off laying out its items; without this the tile's rectangle might be out of
    // date and the click would miss.
    view->doItemsLayout();
    const QModelIndex tile = view->model()->index(1, 0);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(tile).center());
    QTRY_COMPARE(view->photoPaths(), (QStringList{stored, chosen}));
    QCOMPARE(itemPaths(dialog.data()), (QStringList{stored, chosen, QString::number(-1)}));
    QVERIFY(dialog->isChanged());

    click(dialog->findChild<Button *>("btnSave"));
    QVERIFY(!dialog->isVisible());
    const QList<FakeMakerService::Request> adds = requestsOf("add_bom_detail");
    QCOMPARE(adds.size(), 2);
    QCOMPARE(adds.at(1).queryValue("priority"), QString("1"));
}

// The helper returns an empty text when Tab leaves the text box, otherwise a description that
// becomes the failure message.
void TestMaterialDetailDlg::tabPassesOutOfTheText()
{
    QScopedPointer<MaterialDetailDlg> dialog(shownDialog());
    const QString fault = VomixTest::tabCaughtByTextBox(dialog->findChild<QTextEdit *>());
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

VOMIX_TEST_MAIN(TestMaterialDetailDlg)
#include "tst_materialdetaildlg.moc"

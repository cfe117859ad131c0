/*
 * Drives the material view and its logic through real upload, database and cache code, with a fake
 * server and a fake picture store at the far end. Each test picks files in a scripted dialog, then
 * follows the effects outward: the requests sent, the objects stored, the rows in bom, the
 * BomLogic map, the item data and the cached images. The database, the network, the upload thread
 * and the map are shared by the whole run, so init() puts the tables, the map, the replies and the
 * notices back before each test. What a test leaves in the settings or on disk stays for the next
 * one.
 */
#include "testmain.h"

#include "bomlogic.h"
#include "dialoganswerer.h"
#include "fakemakerservice.h"
#include "fakeobjectstore.h"
#include "filehelpers.h"
#include "imageeditorscript.h"
#include "localschema.h"
#include "materialdetaildlg.h"
#include "materiallogic.h"
#include "materialmodel.h"
#include "materialview.h"
#include "photomanager.h"
#include "publicfunc.h"
#include "testpictures.h"
#include "uploadthread.h"
#include "usernotice.h"
#include "vdatabase.h"
#include "vnetwork.h"
#include "vpaths.h"
#include "vsetting.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QImage>
#include <QItemSelectionModel>
#include <QSignalSpy>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardItem>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>

using Fendal::VDataBase;
using Fendal::VNetwork;
using Fendal::VPaths;
using Fendal::VSetting;
using VomixTest::DialogAnswerer;
using VomixTest::FakeMakerService;
using VomixTest::FakeObjectStore;

// Stands in for the desktop's file opener and keeps the addresses it is handed. QDesktopServices
// calls the slot by its name, so the class needs Q_OBJECT and open() has to stay a slot taking a
// QUrl.
class EditorOpener : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> opened;

public slots:
    void open(const QUrl &url) { opened << url; }
};

// Material pictures: replacing a picture or its thumbnail through the
// upload queue, fetching fresh addresses, and new materials from files.
class TestMaterialPictures : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls these three by name: the first two once around the whole run, init() before
    // each test and before each data row.
    void initTestCase();
    void cleanupTestCase();
    void init();

    // A _data slot feeds the test of the same name, which runs once for each row; renaming one
    // without the other breaks the pairing.
    void changePicUploadsAndRecords_data();
    void changePicUploadsAndRecords();
    void changeFaceWritesTheThumbnailOnly();
    void unstoredCopyChangesNothing();
    void cancelledChooserChangesNothing();
    void chooserStartsInsideTheDataFolder();
    void reloadAsksForSinglesOnly();
    void familyFromAFolder();
    void unusableSaveAnswersMakeNothing_data();
    void unusableSaveAnswersMakeNothing();
    void singleMaterialsFromFiles();
    void noCatalogueNoFiles();
    void openPsWritesTheScript();
    void detailDialogShowsTheCurrentMaterial();

private:
    static void exec(const QString &statement);
    static QStringList rows(const QString &sql);
    static void load(MaterialView &view);
    static int rowOf(const MaterialView &view, const QString &caption);
    QString picture(const QString &name, int width, int height, const QColor &colour);
    int count(const QString &command) const;
    // save_bom answers the given texts in turn.
    void answerSaves(const QList<QByteArray> &answers);
    static void chooseFiles(DialogAnswerer &answerer, const QStringList &files);

    // One folder for the whole run, deleted with the test object. Tests that reuse a name, such as
    // doors/a.jpg, overwrite the earlier file.
    QTemporaryDir m_files;
    // Owned by the test object as its QObject parent, unlike the store below, which
    // cleanupTestCase() deletes by hand.
    FakeMakerService *m_service = nullptr;
    FakeObjectStore *m_store = nullptr;
    // Texts of the notices shown since init(), in order. Comparing the whole list therefore also
    // proves that no further notice came up.
    QStringList m_notices;
};

void TestMaterialPictures::initTestCase()
{
    m_service = new FakeMakerService(this);
    m_store = new FakeObjectStore;
    VSetting settings;
    settings.setValue("folder_name", "acme");
    settings.setValue("oss_picture_host", m_store->baseUrl());
    settings.setValue("oss_endpoint", m_store->baseUrl());
    settings.setValue("session_id", "sess-matpics");
    settings.setValue("user_type", "0");
    // The instance name is a lookup key, and the roundTrip() calls below pass the same spelling. A
    // corrected spelling here alone would ask for a different name.
    VNetwork::getInstance("defalut")->setServerUrl(m_service->url("/api/index.php?"));
    VNetwork::setCommandTimeout(10000);
    VDataBase::getInstance()->setName("materialpictures");
    LocalSchema::run(VDataBase::getInstance()->getDataBase());
    // These are the thumb_url values that init() writes. With their pictures already cached,
    // loading the view sends no request, which the tests expecting a request count of 0 rely on.
    // Dark cyan differs from the colours the tests look for afterwards.
    for (const char *url : {"t1", "t2", "t3", "t91", "t92"}) {
        QFile file(PhotoManager::cachePathForUrl(url));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(VomixTest::encodedPicture(40, 40, Qt::darkCyan));
    }
    // The handler captures this, so cleanupTestCase() takes it out again before the test object
    // goes away.
    UserNotice::setHandler([this](UserNotice::Style, const QString &, const QString &text) { m_notices << text; });
}

void TestMaterialPictures::cleanupTestCase()
{
    // Order matters: drop the queued work, wait for the thread to end, and only then delete the
    // store, so that no upload is still talking to it.
    UploadThread::getInstance()->cancelAll();
    UploadThread::getInstance()->wait();
    delete m_store;
    UserNotice::setHandler(nullptr);
}

void TestMaterialPictures::init()
{
    for (const char *table : {"bom", "bom_catelog"})
        exec(QString("DELETE FROM %1").arg(table));
    exec("INSERT INTO bom_catelog (id, name, priority, f_id) VALUES (1, 'Woods', 1, 0)");
    // Five rows but four items in the view: 1, 2 and 3 have fid 0 and stand alone, while 91 and 92
    // share fid 9 and appear as one family captioned Nines. An item added by a test is therefore
    // item(4), and the row count becomes 5.
    exec("INSERT INTO bom (id, cid, name, fid, fname, price, thumb_url, file_url) VALUES"
         " (3, 1, 'Single c', 0, '', '1', 't3', 'f3'),"
         " (1, 1, 'Single a', 0, '', '1', 't1', 'f1'),"
         " (2, 1, 'Single b', 0, '', '1', 't2', 'f2'),"
         " (91, 1, 'Nine a', 9, 'Nines', '1', 't91', 'f91'),"
         " (92, 1, 'Nine b', 9, 'Nines', '1', 't92', 'f92')");
    // The map is static and replaced as a whole. It holds only material 1, so an entry for 302 or
    // 401 found later was put there by the code under test.
    BomLogic::setBomMap({{"1", QVariantMap{{"name", "Single a"}, {"thumb_url", "t1"}, {"file_url", "f1"}}}});
    // Clear first, then set the default answers; the other way round the yes replies would be
    // lost. A test may still set its own reply for the same command afterwards.
    m_service->clearReplies();
    m_service->clearRequests();
    m_service->onCommand("change_bom_pic", FakeMakerService::yes());
    m_service->onCommand("change_bom_face", FakeMakerService::yes());
    m_notices.clear();
}

void TestMaterialPictures::exec(const QString &statement)
{
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    // A failing check in a helper marks the test as failed but returns only from the helper; the
    // calling test carries on.
    QVERIFY2(query.exec(statement), qPrintable(query.lastError().text() + " in " + statement));
}

QStringList TestMaterialPictures::rows(const QString &sql)
{
    QStringList result;
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    // The error text comes back as the only row, so a broken statement shows up in the failed
    // comparison instead of looking like an empty table.
    if (!query.exec(sql))
        return {query.lastError().text()};
    while (query.next()) {
        // Columns are joined with a bar, and an empty or NULL value leaves nothing between two
        // bars, as in 401|oak|0||1 where fname is empty.
        QStringList fields;
        for (int i = 0; i < query.record().count(); ++i)
            fields << query.value(i).toString();
        result << fields.join('|');
    }
    return result;
}

void TestMaterialPictures::load(MaterialView &view)
{
    // wait() counts only signals that arrive while it is waiting, so this helper depends on the
    // load finishing after loadData() has returned.
    QSignalSpy done(&view, &MaterialView::sLoadDone);
    view.loadData("1");
    QVERIFY(done.wait(10000));
    QVERIFY(view.isLoaded());
}

int TestMaterialPictures::rowOf(const MaterialView &view, const QString &caption)
{
    // Returns the first item with the caption, and a family's caption is its fname. With no match
    // the result is -1, for which item() gives null and index() an invalid index.
    for (int row = 0; row < view.materialModel()->rowCount(); ++row) {
        if (view.materialModel()->item(row)->text() == caption)
            return row;
    }
    return -1;
}

QString TestMaterialPictures::picture(const QString &name, int width, int height, const QColor &colour)
{
    const QString path = m_files.filePath(name);
    QFile file(path);
    // The open fails if a folder within the name does not exist, so callers create doors first.
    // The path is returned either way. The name's ending picks the format, and everything but .jpg
    // is written as PNG.
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(VomixTest::encodedPicture(width, height, colour,
                                             name.endsWith(".jpg") ? "JPG" : "PNG"));
    return path;
}

int TestMaterialPictures::count(const QString &command) const
{
    int found = 0;
    // Adds one for each match, counting from the last clearRequests(). Attempts that were refused
    // and sent again count separately.
    for (const FakeMakerService::Request &request : m_service->requests())
        found += request.command() == command;
    return found;
}

void TestMaterialPictures::changePicUploadsAndRecords_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::newRow("yes") << QByteArray("yes");
    QTest::newRow("no") << QByteArray("no");
}

// The picture is cached and shown at once; the local row and the material
// map name it only once it is stored and the server said yes.
void TestMaterialPictures::changePicUploadsAndRecords()
{
    QFETCH(QByteArray, answer);
    const bool yes = answer == "yes";
    FakeMakerService::Reply held = FakeMakerService::text(answer);
    // A held reply keeps the server silent until releaseAt(), which gives the test time to look at
    // the state between the upload and the answer.
    held.held = true;
    m_service->onCommand("change_bom_pic", held);
    const QString file = picture("oak.png", 400, 300, Qt::red);
    MaterialView view;
    load(view);
    view.setCurrentIndex(view.model()->index(rowOf(view, "Single a"), 0));
    DialogAnswerer answerer;
    // The answer has to be lined up before changePic(), because the chooser opens inside that
    // call. pending() being 0 afterwards proves that it was really shown.
    answerer.chooseFileNext(file);
    view.changePic();
    QCOMPARE(answerer.pending(), 0);

    QVERIFY(m_service->waitForHeld(1, 30000));
    const FakeMakerService::Request request = m_service->heldRequests().first();
    QCOMPARE(request.path, QString("/api/index.php"));
    QCOMPARE(request.command(), QString("change_bom_pic"));
    QCOMPARE(request.queryValue("id"), QString("1"));
    const QString key = request.queryValue("url");
    QVERIFY(!key.isEmpty());
    // The url is a full address, and the store's keys have no leading slash: for a path of
    // /acme/x.png, mid(1) leaves acme/x.png. That the object is already there shows the upload
    // comes before the request to the server.
    QVERIFY2(m_store->hasObject(QUrl(key).path().mid(1)), qPrintable(key + " in " + m_store->keys().join(" ")));
    // the picture and its 140-pixel thumbnail are cached at once
    QCOMPARE(QImage(PhotoManager::cachePathForUrl(key)).size(), QSize(400, 300));
    const QString sized = PhotoManager::cachePathForSizedUrl(key, PublicFunc::getInstance()->pictureSizeSuffix(key));
    QCOMPARE(QImage(sized).height(), 140);
    QCOMPARE(QImage(sized).pixelColor(10, 10), QColor(Qt::red));
    // The centre pixel of the icon is compared because the picture is wider than it is high and
    // may not fill the square up to its edges.
    const QImage icon = view.materialModel()->item(rowOf(view, "Single a"))->icon().pixmap(100, 100).toImage();
    QCOMPARE(icon.pixelColor(50, 50), QColor(Qt::red));
    // not recorded before the answer
    QCOMPARE(rows("SELECT file_url, thumb_url FROM bom WHERE id = 1"), QStringList{"f1|t1"});
    QCOMPARE(BomLogic::bomMap().value("1").toMap().value("file_url").toString(), QString("f1"));

    // Connected before the first reply is released, so that the signal cannot be missed. The
    // lambda writes to a local variable, which is why the connection is cut before the test ends.
    bool givenUp = false;
    const QMetaObject::Connection watch = connect(UploadThread::getInstance(), &UploadThread::sDeleteOne, this,
                                                  [&givenUp, key](const QString &stored) { givenUp = givenUp || stored == key; });
    if (yes) {
        QVERIFY(m_service->releaseAt(0));
        // Retried, because the answer is handled some time after its release. Both columns take
        // the same plain key, without a size suffix.
        QTRY_COMPARE(rows("SELECT file_url, thumb_url FROM bom WHERE id = 1"), QStringList{key + "|" + key});
        const QVariantMap record = BomLogic::bomMap().value("1").toMap();
        QCOMPARE(record.value("file_url").toString(), key);
        QCOMPARE(record.value("thumb_url").toString(), key);
    } else {
        // refused every time: the queue gives the picture up
        for (int attempt = 0; attempt < UploadThread::MaxAttempts; ++attempt) {
            QVERIFY(m_service->waitForHeld(1, 30000));
            QVERIFY(m_service->releaseAt(0));
        }
        QTRY_VERIFY_WITH_TIMEOUT(givenUp, 30000);
        QCOMPARE(count("change_bom_pic"), UploadThread::MaxAttempts);
        QCOMPARE(rows("SELECT file_url, thumb_url FROM bom WHERE id = 1"), QStringList{"f1|t1"});
        QCOMPARE(BomLogic::bomMap().value("1").toMap().value("file_url").toString(), QString("f1"));
    }
    disconnect(watch);
    QCOMPARE(count("change_bom_face"), 0);
}

void TestMaterialPictures::changeFaceWritesTheThumbnailOnly()
{
    const QString file = picture("face.jpg", 300, 300, Qt::blue);
    MaterialView view;
    load(view);
    view.setCurrentIndex(view.model()->index(rowOf(view, "Single a"), 0));
    DialogAnswerer answerer;
    answerer.chooseFileNext(file);
    view.changeFace();
    QTRY_COMPARE_WITH_TIMEOUT(count("change_bom_face"), 1, 30000);
    const QString key = m_service->lastRequest("change_bom_face").queryValue("url");
    QVERIFY(m_store->hasObject(QUrl(key).path().mid(1)));
    // The request is counted before its answer has been handled, hence the retry. Only thumb_url
    // moves to the new key; file_url keeps f1.
    QTRY_COMPARE(rows("SELECT file_url, thumb_url FROM bom WHERE id = 1"), QStringList{"f1|" + key});
    // The map keeps t1: changing the thumbnail updates the table but not the map, whereas changing
    // the picture updates both.
    QCOMPARE(BomLogic::bomMap().value("1").toMap().value("thumb_url").toString(), QString("t1"));
    QCOMPARE(count("change_bom_pic"), 0);
}

// The copy for the upload cannot be made: nothing is queued, the row and the
// icon stay, and the user is told.
void TestMaterialPictures::unstoredCopyChangesNothing()
{
    const QString file = picture("walnut.png", 200, 100, Qt::green);
    MaterialView view;
    load(view);
    view.setCurrentIndex(view.model()->index(rowOf(view, "Single a"), 0));
    // Taken before the change, so the last check can compare the whole icon and not just one
    // pixel.
    const QImage before = view.materialModel()->item(rowOf(view, "Single a"))->icon().pixmap(100, 100).toImage();
    // a file where the temporary folder belongs; the folder, which holds the
    // picture cache too, is put back afterwards
    const QString temp = QDir::cleanPath(tempCacheFolder());
    const QString aside = temp + ".aside";
    QVERIFY(QDir().rename(temp, aside));
    // Runs on each way out, including a failed check, so later tests find their cached thumbnails
    // again. The blocking file has to go first, because the folder cannot be renamed back onto a
    // name that is taken.
    const auto restore = qScopeGuard([&] {
        QFile::remove(temp);
        QDir().rename(aside, temp);
    });
    QFile blocker(temp);
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    DialogAnswerer answerer;
    answerer.chooseFileNext(file);
    view.changePic();
    QCOMPARE(answerer.pending(), 0);

    QCOMPARE(m_notices, QStringList{"保存出错"});
    QCOMPARE(UploadThread::getInstance()->taskCount(), 0);
    // The round trip gives a request that was already on its way time to arrive. Without it, a
    // count of 0 could just mean that the test looked too early.
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("defalut")));
    QCOMPARE(count("change_bom_pic"), 0);
    QCOMPARE(rows("SELECT file_url, thumb_url FROM bom WHERE id = 1"), QStringList{"f1|t1"});
    QCOMPARE(view.materialModel()->item(rowOf(view, "Single a"))->icon().pixmap(100, 100).toImage(), before);
}

void TestMaterialPictures::cancelledChooserChangesNothing()
{
    MaterialView view;
    load(view);
    view.setCurrentIndex(view.model()->index(rowOf(view, "Single a"), 0));
    DialogAnswerer answerer;
    answerer.rejectNext();
    view.changePic();
    QCOMPARE(answerer.pending(), 0);
    QCOMPARE(rows("SELECT file_url, thumb_url FROM bom WHERE id = 1"), QStringList{"f1|t1"});
    QVERIFY(m_notices.isEmpty());
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("defalut")));
    // No request of any kind, so this covers loading the view as well as the cancelled change.
    QCOMPARE(m_service->requestCount(), 0);
}

void TestMaterialPictures::chooserStartsInsideTheDataFolder()
{
    // absolutePath() resolves the .. parts, so the prefix check below sees where the folder really
    // lies. The slash added to the prefix matters too: without it a neighbour such as psd2 would
    // pass.
    const QString psd = QDir(VPaths::dataDir() + "/psd").absolutePath();
    const QString folder = QDir(MaterialView::pictureFolder("../..", "../../etc", "../x")).absolutePath();
    QVERIFY2(folder.startsWith(psd + "/"), qPrintable(folder));
    QCOMPARE(QDir(MaterialView::pictureFolder("138", "Woods", "Oak")).absolutePath(),
             psd + "/138/产品素材/Woods/Oak");

    // With such values in the settings the chooser must still open. Only its class and title are
    // checked here; the folder was checked directly above.
    VSetting settings;
    settings.setValue("telephone", "..");
    settings.setValue("material_catelog_name", "../..");
    MaterialView view;
    load(view);
    view.setCurrentIndex(view.model()->index(rowOf(view, "Single a"), 0));
    DialogAnswerer answerer;
    answerer.rejectNext();
    view.changePic();
    const DialogAnswerer::Seen seen = answerer.lastSeen();
    QCOMPARE(seen.className, QString("QFileDialog"));
    QCOMPARE(seen.title, QString("选择图片"));
}

void TestMaterialPictures::reloadAsksForSinglesOnly()
{
    QFile fresh(m_files.filePath("fresh.png"));
    QVERIFY(fresh.open(QIODevice::WriteOnly));
    fresh.write(VomixTest::encodedPicture(30, 30, Qt::yellow));
    fresh.close();
    // The lambda is called on the spot, since onPath() takes a finished reply. It serves both new
    // thumbnails and originals under pics/, always as the same yellow picture.
    m_service->onPath("/api/pics/", [] {
        FakeMakerService::Reply reply = FakeMakerService::text(VomixTest::encodedPicture(30, 30, Qt::yellow));
        reply.contentType = "image/png";
        return reply;
    }());
    // 2 is not asked for; 3 has no thumbnail to fetch
    FakeMakerService::Reply held = FakeMakerService::json(
        R"([{"id":2,"thumb_url":"pics/n2.png","file_url":"pics/f2.png"},)"
        R"({"id":1,"thumb_url":"pics/n1.png","file_url":"pics/f1.png"},)"
        R"({"id":3,"thumb_url":"''","file_url":"pics/f3.png"}])");
    held.held = true;
    m_service->onCommand("reload_bom", held);
    MaterialView view;
    load(view);
    // The selection is built by hand, one family between two singles. The family is left out of
    // the request, so three chosen items give the ids 1 and 3.
    view.clearSelection();
    for (const QString &caption : {QString("Nines"), QString("Single c"), QString("Single a")})
        view.selectionModel()->select(view.model()->index(rowOf(view, caption), 0), QItemSelectionModel::Select);
    // Two signals are expected: false, sent inside reloadPhoto() and so already counted when it
    // returns, and true once the answer and the pictures are in.
    QSignalSpy done(&view, &MaterialView::sLoadDone);
    view.reloadPhoto();
    QCOMPARE(done.count(), 1);
    QCOMPARE(done.at(0).at(0).toBool(), false);
    QVERIFY(m_service->waitForHeld(1));
    // Sorted before comparing, because the order of the ids is not part of what is promised.
    QStringList asked = m_service->heldRequests().first().queryValue("ids").split(',');
    asked.sort();
    QCOMPARE(asked, (QStringList{"1", "3"}));
    QVERIFY(m_service->releaseAt(0));
    QVERIFY(done.wait(10000));
    QCOMPARE(done.last().at(0).toBool(), true);
    QVERIFY(view.isLoaded());

    // The addresses are held twice, in their own roles and inside the record, and both must change
    // together. The yellow icon proves that the thumbnail was fetched and not taken from the dark
    // cyan cache.
    const QStandardItem *a = view.materialModel()->item(rowOf(view, "Single a"));
    QCOMPARE(a->data(MaterialView::ThumbUrlRole).toString(), QString("pics/n1.png"));
    QCOMPARE(a->data(MaterialView::FileUrlRole).toString(), QString("pics/f1.png"));
    QCOMPARE(a->data(MaterialView::RecordRole).toMap().value("file_url").toString(), QString("pics/f1.png"));
    QCOMPARE(a->icon().pixmap(100, 100).toImage().pixelColor(50, 50), QColor(Qt::yellow));
    const QStandardItem *c = view.materialModel()->item(rowOf(view, "Single c"));
    // The two quotes are kept as the thumbnail's address, and 3 still gets its new file_url.
    QCOMPARE(c->data(MaterialView::ThumbUrlRole).toString(), QString("''"));
    QCOMPARE(c->data(MaterialView::FileUrlRole).toString(), QString("pics/f3.png"));
    const QStandardItem *b = view.materialModel()->item(rowOf(view, "Single b"));
    // The answer offered pics/n2.png for this material, but it was not asked for and keeps its old
    // address.
    QCOMPARE(b->data(MaterialView::ThumbUrlRole).toString(), QString("t2"));
    QCOMPARE(count("reload_bom"), 1);
    // the tables stay as they were
    QCOMPARE(rows("SELECT thumb_url FROM bom WHERE id = 1"), QStringList{"t1"});

    // only families chosen: nothing is sent, the list stays loaded
    view.clearSelection();
    view.selectionModel()->select(view.model()->index(rowOf(view, "Nines"), 0), QItemSelectionModel::Select);
    // Emptied so that the next count covers the second call alone. Zero means that not even the
    // false signal was sent.
    done.clear();
    view.reloadPhoto();
    QCOMPARE(done.count(), 0);
    QVERIFY(view.isLoaded());
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("defalut")));
    QCOMPARE(count("reload_bom"), 1);
}

void TestMaterialPictures::answerSaves(const QList<QByteArray> &answers)
{
    // The handler outlives this function, so the counter is shared and not a local reference. Each
    // save takes the next text, and value() past the end gives an empty one: with 301 and 302
    // given, a third save is answered with nothing.
    auto next = std::make_shared<int>(0);
    m_service->onRequest([answers, next](const FakeMakerService::Request &request, FakeMakerService::Reply &reply) {
        // Returning false leaves the other commands, such as change_bom_pic, to the replies set in
        // init().
        if (request.command() != "save_bom")
            return false;
        reply = FakeMakerService::text(answers.value((*next)++));
        return true;
    });
}

// The list must not be empty, and its files must share one folder: the chooser is sent to the
// folder of the first file and then gets bare file names.
void TestMaterialPictures::chooseFiles(DialogAnswerer &answerer, const QStringList &files)
{
    answerer.answerNext([files](QWidget *w) {
        auto *chooser = qobject_cast<QFileDialog *>(w);
        QVERIFY(chooser);
        chooser->setDirectory(QFileInfo(files.first()).absolutePath());
        // Several names go into the one line as quoted words, "a.jpg" "b.png", which is the form
        // QFileDialog splits up again. The field fileNameEdit exists in Qt's own dialog, not in a
        // native one.
        QStringList quoted;
        for (const QString &file : files)
            quoted << "\"" + QFileInfo(file).fileName() + "\"";
        if (auto *name = chooser->findChild<QLineEdit *>("fileNameEdit"))
            name->setText(quoted.join(' '));
        // done() is protected in QFileDialog but public and virtual in QDialog, so the call goes
        // through the base class. It closes the dialog without the checks that accept() would
        // make.
        static_cast<QDialog *>(chooser)->done(QDialog::Accepted);
    });
}

void TestMaterialPictures::familyFromAFolder()
{
    QDir(m_files.path()).mkpath("doors");
    const QString a = picture("doors/a.jpg", 300, 200, Qt::red);
    const QString b = picture("doors/b.png", 200, 200, Qt::blue);
    // The first id serves twice, as the first material's own id and as the family's: 301 gets fid
    // 301, and 302 joins it with fid 301. The family takes its name from the folder, doors.
    answerSaves({"301", "302"});
    MaterialView view;
    load(view);
    MaterialLogic logic;
    logic.setCatalogueId("1");
    logic.setView(&view);
    DialogAnswerer answerer;
    chooseFiles(answerer, {a, b});
    logic.addsCompu(QString());
    QCOMPARE(answerer.pending(), 0);

    QStringList saved;
    for (const FakeMakerService::Request &request : m_service->requests()) {
        if (request.command() == "save_bom")
            saved << request.queryValue("cid") + ":" + request.queryValue("name");
    }
    QCOMPARE(saved, (QStringList{"1:a", "1:b"}));
    // The seeded ids end at 92, so id > 300 leaves just the new rows.
    QCOMPARE(rows("SELECT id, name, fid, fname, cid, from_type, is_under, is_replace, hdensity_value, up_value,"
                  " price, unit, showPicCount FROM bom WHERE id > 300 ORDER BY id"),
             (QStringList{"301|a|301|doors|1|0|0|0|1|127|0|0|1", "302|b|301|doors|1|0|0|0|1|127|0|0|1"}));
    // one new family item carrying both members
    QCOMPARE(view.materialModel()->rowCount(), 5);
    const QStandardItem *family = view.materialModel()->item(4);
    QCOMPARE(family->text(), QString("doors"));
    QCOMPARE(family->data(MaterialView::IdRole).toInt(), 301);
    QCOMPARE(family->data(MaterialView::ChildsRole).toList().size(), 2);
    QCOMPARE(BomLogic::bomNames().value("302"), QString("b"));
    QCOMPARE(BomLogic::bomMap().value("302").toMap().value("fid").toString(), QString("301"));

    // The rows and the view are complete before the uploads are, so only the picture requests need
    // waiting for. They are sorted below, since the order in which they arrive is left open.
    QTRY_COMPARE_WITH_TIMEOUT(count("change_bom_pic"), 2, 30000);
    QStringList changed;
    for (const FakeMakerService::Request &request : m_service->requests()) {
        if (request.command() != "change_bom_pic")
            continue;
        changed << request.queryValue("id") + ":" + request.queryValue("fid") + ":" + request.queryValue("fname");
        QVERIFY(m_store->hasObject(QUrl(request.queryValue("url")).path().mid(1)));
    }
    changed.sort();
    QCOMPARE(changed, (QStringList{"301:301:doors", "302:301:doors"}));
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    QVERIFY(query.exec("SELECT file_url, thumb_url FROM bom WHERE id = 302") && query.next());
    const QString key = query.value(0).toString();
    // Here the thumbnail's address is the key plus a suffix, unlike after changePic(), where both
    // columns hold the plain key. The cached file for it is 140 pixels high whatever the suffix
    // says.
    QCOMPARE(query.value(1).toString(), key + "@400h_1l");
    QCOMPARE(QImage(PhotoManager::cachePathForUrl(key + "@400h_1l")).height(), 140);
    QCOMPARE(QImage(PhotoManager::cachePathForUrl(key)).size(), QSize(200, 200));
    // no working file is left behind
    QCOMPARE(QDir(PhotoManager::tempFolder()).entryList({"thumb_*"}, QDir::Files), QStringList{});
    // A working file named with an empty base would end up in the current folder as .png.
    QVERIFY(!QFile::exists(QDir::current().filePath(".png")));
}

void TestMaterialPictures::unusableSaveAnswersMakeNothing_data()
{
    QTest::addColumn<QByteArray>("answer");
    // Only a positive number counts as an id. The last two rows are numbers and must still be
    // turned down, so a check for digits or for a successful conversion is not enough.
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("no") << QByteArray("no");
    QTest::newRow("error page") << QByteArray("<html>error</html>");
    QTest::newRow("zero") << QByteArray("0");
    QTest::newRow("sign") << QByteArray("-4");
}

void TestMaterialPictures::unusableSaveAnswersMakeNothing()
{
    QFETCH(QByteArray, answer);
    QDir(m_files.path()).mkpath("doors");
    const QString a = picture("doors/a.jpg", 300, 200, Qt::red);
    const QString b = picture("doors/b.png", 200, 200, Qt::blue);
    // The first save fails and the second succeeds, which shows that one bad answer neither stops
    // the remaining files nor lends its id to the family.
    answerSaves({answer, "302"});
    MaterialView view;
    load(view);
    MaterialLogic logic;
    logic.setCatalogueId("1");
    logic.setView(&view);
    DialogAnswerer answerer;
    chooseFiles(answerer, {a, b});
    logic.addsCompu(QString());
    QCOMPARE(m_notices, QStringList{"保存出错"});
    // the second picture founds the family alone
    QCOMPARE(rows("SELECT id, fid FROM bom WHERE id > 10 AND fid <> 9 ORDER BY id"), QStringList{"302|302"});
    QCOMPARE(view.materialModel()->rowCount(), 5);
    QCOMPARE(view.materialModel()->item(4)->data(MaterialView::ChildsRole).toList().size(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(count("change_bom_pic"), 1, 30000);
    QCOMPARE(m_service->lastRequest("change_bom_pic").queryValue("id"), QString("302"));
}

void TestMaterialPictures::singleMaterialsFromFiles()
{
    // Two dots on purpose: the material's name ends at the first one, so oak.light.png becomes
    // oak.
    const QString oak = picture("oak.light.png", 300, 150, Qt::green);
    answerSaves({"401"});
    MaterialView view;
    load(view);
    MaterialLogic logic;
    logic.setCatalogueId("1");
    logic.setView(&view);
    QSignalSpy number(&view, &MaterialView::viewNumber);
    DialogAnswerer answerer;
    chooseFiles(answerer, {oak});
    logic.addCompu();
    QCOMPARE(m_service->lastRequest("save_bom").queryValue("name"), QString("oak"));
    QCOMPARE(view.materialModel()->rowCount(), 5);
    QCOMPARE(number.last().at(0).toInt(), 5);
    const QStandardItem *item = view.materialModel()->item(4);
    QCOMPARE(item->text(), QString("oak"));
    QCOMPARE(item->data(MaterialView::IdRole).toInt(), 401);
    const QString key = item->data(MaterialView::FileUrlRole).toString();
    const QString thumb = item->data(MaterialView::ThumbUrlRole).toString();
    // A new material has its addresses in the item, the row and the map as soon as addCompu()
    // returns, without waiting for the upload. The request checked at the end must then carry this
    // same key.
    QCOMPARE(thumb, PhotoManager::sizedPictureUrl(key, PublicFunc::getInstance()->pictureSizeSuffix(key)));
    QCOMPARE(rows("SELECT id, name, fid, fname, cid, file_url, thumb_url FROM bom WHERE id = 401"),
             QStringList{"401|oak|0||1|" + key + "|" + thumb});
    QCOMPARE(BomLogic::bomMap().value("401").toMap().value("thumb_url").toString(), thumb);
    QCOMPARE(QImage(PhotoManager::cachePathForUrl(thumb)).height(), 140);
    QTRY_COMPARE_WITH_TIMEOUT(count("change_bom_pic"), 1, 30000);
    QCOMPARE(m_service->lastRequest("change_bom_pic").queryValue("id"), QString("401"));
    QCOMPARE(m_service->lastRequest("change_bom_pic").queryValue("url"), key);
}

void TestMaterialPictures::noCatalogueNoFiles()
{
    // No view is set. Both calls return before they need one: the first for lack of a catalogue,
    // the second because the chooser is cancelled.
    MaterialLogic logic;
    DialogAnswerer answerer;
    logic.addCompu();
    QCOMPARE(m_notices, QStringList{"请先在左边创建目录！"});
    // The notice comes instead of the chooser, so no dialog may have been seen.
    QCOMPARE(answerer.seen().size(), 0);

    m_notices.clear();
    logic.setCatalogueId("1");
    answerer.rejectNext();
    logic.addsCompu(QString());
    QCOMPARE(answerer.pending(), 0);
    QVERIFY(m_notices.isEmpty());
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("defalut")));
    QCOMPARE(count("save_bom"), 0);
}

// Q_OBJECT classes defined in a .cpp file need the .moc include that follows. The tests defined
// below it still run, because moc works from the slots declared in the class.
VOMIX_TEST_MAIN(TestMaterialPictures)
#include "tst_materialpictures.moc"

void TestMaterialPictures::openPsWritesTheScript()
{
    const QString psd = QDir(ImageEditorScript::scriptFolder()).absolutePath();
    QDir().mkpath(psd);
    // Removed first, so that the file read at the end must come from this run.
    QFile::remove(psd + "/real.jsx");
    {
        // The inner block closes both files, which flushes them to disk before openPs() reads
        // them.
        QFile templateFile(psd + "/only.jsx");
        QVERIFY(templateFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
        templateFile.write("open(\"#filename#\"); save(\"#psd#\");");
        QFile cached(PhotoManager::cachePathForUrl("f2.png"));
        QVERIFY(cached.open(QIODevice::WriteOnly));
        cached.write(VomixTest::encodedPicture(64, 48, Qt::green));
    }
    // Done before load(), because the view takes its records from the table. The address ends in
    // .png, and so does the copy expected below.
    exec("UPDATE bom SET file_url = 'f2.png' WHERE id = 2");
    VSetting settings;
    settings.setValue("telephone", "13900000000");
    settings.setValue("material_catelog_name", "../Woods");
    EditorOpener opener;
    // Keeps the script from being opened in a real program. The handler points to a local object,
    // so it is unset right after the call, ahead of the checks that could leave the test early.
    QDesktopServices::setUrlHandler("file", &opener, "open");
    MaterialView view;
    load(view);
    view.setCurrentIndex(view.model()->index(rowOf(view, "Single b"), 0));
    view.openPs();
    QDesktopServices::unsetUrlHandler("file");

    QCOMPARE(opener.opened, QList<QUrl>{QUrl::fromLocalFile(psd + "/real.jsx")});
    // the catalogue name cannot lead out of the work folders
    const QString folder = psd + "/13900000000/产品素材/.._Woods/Single b";
    QCOMPARE(QImage(folder + "/Single b.png").size(), QSize(64, 48));
    QFile real(psd + "/real.jsx");
    QVERIFY(real.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(real.readAll()),
             QString("open(\"%1/Single b.png\"); save(\"%1/Single b.psd\");").arg(folder));
    // the picture came from the cache
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("defalut")));
    QCOMPARE(m_service->requestCount(), 0);
}

void TestMaterialPictures::detailDialogShowsTheCurrentMaterial()
{
    m_service->onCommand("load_bom_detail", FakeMakerService::json("[]"));
    MaterialView view;
    load(view);
    // The dialog is made on first use, not together with the view.
    QVERIFY(!view.detailDialog());
    view.setCurrentIndex(view.model()->index(rowOf(view, "Single c"), 0));
    view.showMaterialDetail();
    MaterialDetailDlg *dialog = view.detailDialog();
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    QTRY_COMPARE_WITH_TIMEOUT(count("load_bom_detail"), 1, 10000);
    QCOMPARE(m_service->lastRequest("load_bom_detail").queryValue("bid"), QString("3"));

    // one dialog, kept, loads the next material
    view.setCurrentIndex(view.model()->index(rowOf(view, "Single a"), 0));
    // Comparing the pointers shows that the dialog is reused, and the second request with bid 1
    // shows that it does not keep the data of material 3.
    view.showMaterialDetail();
    QCOMPARE(view.detailDialog(), dialog);
    QTRY_COMPARE_WITH_TIMEOUT(count("load_bom_detail"), 2, 10000);
    QCOMPARE(m_service->lastRequest("load_bom_detail").queryValue("bid"), QString("1"));
}

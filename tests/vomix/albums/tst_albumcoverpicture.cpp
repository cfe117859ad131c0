/*
 * Tests setting an album cover by running an AlbumCoverView against a fake maker service and a
 * fake object store, with the file dialogs answered in advance. A test loads two albums, usually
 * makes one card current, starts the change from a chosen file or a page picture, then compares
 * the card, the stored objects, the recorded requests or the saveCover signal. The change is over
 * when the call returns, so the checks follow it directly. Service, store and picture folder are
 * shared by the whole run; replies and requests are reset before each test, stored objects are
 * not.
 */
#include "testmain.h"

#include "albumcoverfixture.h"
#include "albumcoverproxymodel.h"
#include "dialoganswerer.h"
#include "fakeobjectstore.h"
#include "objectstoresettings.h"
#include "vomixconstants.h"
#include "vxlog.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>

using AlbumCoverFixture::Cover;
using VomixTest::DialogAnswerer;
using VomixTest::FakeMakerService;
using VomixTest::FakeObjectStore;

// Choosing an album cover: from a picture file or from a page of the
// viewer, shown on the card at once, uploaded, then told to the album
// service and, once it agreed, to the dolmu service.
class TestAlbumCoverPicture : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void chosenFileIsShownUploadedAndTold();
    void refusedCommandTellsNoDolmu();
    void pagePictureReusesItsJpgCopy();
    void coverGoesToTheCardShown();
    void noCurrentCardUploadsNothing();
    void cancelledChooserSendsNothing();

private:
    void openView(AlbumCoverView &view);
    QString writePicture(const QString &name, const QColor &colour, const char *format);
    QList<FakeMakerService::Request> requestsOf(const QString &command) const;

    FakeMakerService *m_service = nullptr;
    FakeObjectStore *m_store = nullptr;
    // The folder and its files go when the test object does. The tests share it, so each one uses
    // file names of its own.
    QTemporaryDir m_files;
};

// Runs once, before the tests. Both picture addresses in the settings lead to the fake store, and
// the folder name "acme" turns up again in the cover address that
// chosenFileIsShownUploadedAndTold() expects.
void TestAlbumCoverPicture::initTestCase()
{
    // Static, so that the bytes behind the pointer given to InitLogSystem() outlive this method.
    static const QByteArray program = QFile::encodeName(VomixTest::TestEnvironment::dataDir() + "/vomix");
    Fendal::VXLog::InitLogSystem(program.constData());
    m_service = new FakeMakerService(this);
    m_store = new FakeObjectStore;
    m_store->setParent(this);
    AlbumCoverFixture::pointEndpoints(*m_service);
    Fendal::VSetting settings;
    settings.setValue("folder_name", "acme");
    settings.setValue("oss_picture_host", m_store->baseUrl());
    settings.setValue("oss_endpoint", m_store->baseUrl());
}

void TestAlbumCoverPicture::init()
{
    m_service->clearReplies();
    m_service->clearRequests();
    // Commands for which a test sets no reply of its own are answered with yes, such as the cover
    // change in pagePictureReusesItsJpgCopy().
    m_service->setDefaultReply(FakeMakerService::yes());
    AlbumCoverFixture::signIn(true, "900", "900");
}

// A failed check returns from its test at once, so a reply may still be held here; it is let go
// before the next test starts.
void TestAlbumCoverPicture::cleanup()
{
    m_service->releaseAll();
}

// Loads albums 501 and 502 into rows 0 and 1. The reply has to be set before loadData(), and the
// request of the load is dropped afterwards, so that a test expecting 0 requests counts from the
// cover change on.
void TestAlbumCoverPicture::openView(AlbumCoverView &view)
{
    m_service->onCommand("load_album_cover", FakeMakerService::json(AlbumCoverFixture::coverList(
                                                     { { "501", "A", "900", "", "" }, { "502", "B", "900", "", "" } })));
    view.loadData();
    m_service->clearRequests();
}

// The format is given apart from the name, so a page can be a PNG without a suffix. The file is
// complete on disk once the local QFile closes it on return.
QString TestAlbumCoverPicture::writePicture(const QString &name, const QColor &colour, const char *format)
{
    const QString path = m_files.filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(VomixTest::encodedPicture(640, 480, colour, format));
    return path;
}

// Keeps the order of arrival, by which callers tell the request to the album service, at 0, from
// the one to the dolmu service, at 1.
QList<FakeMakerService::Request> TestAlbumCoverPicture::requestsOf(const QString &command) const
{
    QList<FakeMakerService::Request> found;
    for (const FakeMakerService::Request &request : m_service->requests()) {
        if (request.command() == command)
            found << request;
    }
    return found;
}

void TestAlbumCoverPicture::chosenFileIsShownUploadedAndTold()
{
    const QString picture = writePicture("cover.jpg", Qt::magenta, "JPG");
    AlbumCoverView view;
    openView(view);
    // Row 1 is album 502, the id both requests must carry.
    view.setCurrentIndex(view.model()->index(1, 0));
    // The first command is kept waiting so that the card can be looked at while the change is
    // still under way. The callback has to release it, as setCoverClicked() is waiting for that
    // answer.
    FakeMakerService::Reply held = FakeMakerService::yes();
    held.held = true;
    m_service->onPath("/album/index.php", held);
    QImage shownMeanwhile;
    m_service->whenHeld("change_album_cover_pic", this, [&] {
        shownMeanwhile = view.coverModel()->item(1)->data(AlbumCoverModel::CoverRole).value<QPixmap>().toImage();
        m_service->release("change_album_cover_pic");
    });
    DialogAnswerer answers;
    answers.chooseFileNext(picture);
    view.setCoverClicked();

    QCOMPARE(shownMeanwhile.size(), QSize(640, 480));
    const QList<FakeMakerService::Request> told = requestsOf("change_album_cover_pic");
    QCOMPARE(told.size(), 2);
    QCOMPARE(told.at(0).path, QString("/album/index.php"));
    QCOMPARE(told.at(0).queryValue("id"), QString("502"));
    const QString url = told.at(0).queryValue("url");
    QVERIFY2(url.startsWith(QString(PICTURE_ROOT_URL2) + "acme/albumcover/"), qPrintable(url));
    QFile original(picture);
    QVERIFY(original.open(QIODevice::ReadOnly));
    // The stored bytes equal those of the file, so a chosen JPG is uploaded as it is and not
    // encoded again.
    QCOMPARE(m_store->object(ObjectStoreSettings::objectKey(url)), original.readAll());
    QCOMPARE(m_store->signatureFailures(), 0);
    QCOMPARE(told.at(1).path, QString("/dolmu/index.php"));
    QCOMPARE(told.at(1).queryValue("aid"), QString("502"));
    QCOMPARE(told.at(1).queryValue("url"), url + "@600h_1l");
    // Each of the two addresses has its own file in the cache afterwards: the full picture, and
    // for the "@600h_1l" address one of 400 x 300, the same 4:3 shape.
    QCOMPARE(QImage(PhotoManager::cachePathForUrl(url)).size(), QSize(640, 480));
    QCOMPARE(QImage(PhotoManager::cachePathForSizedUrl(url, "@600h_1l")).size(), QSize(400, 300));

    // the store's key pair stays out of the log
    static const QByteArray program = QFile::encodeName(VomixTest::TestEnvironment::dataDir() + "/vomix");
    const QDir logs(Fendal::VXLog::logFolder(program.constData()));
    QByteArray logged;
    for (const QString &name : logs.entryList(QDir::Files)) {
        QFile log(logs.filePath(name));
        if (log.open(QIODevice::ReadOnly))
            logged += log.readAll();
    }
    // Finding the command proves that the right log was read; without this the two checks after it
    // would also pass on an empty folder.
    QVERIFY(logged.contains("change_album_cover_pic"));
    QVERIFY(!logged.contains(ObjectStoreSettings::accessKeyId().toUtf8()));
    QVERIFY(!logged.contains(ObjectStoreSettings::accessKeySecret().toUtf8()));
}

void TestAlbumCoverPicture::refusedCommandTellsNoDolmu()
{
    const QString page = writePicture("page-refused", Qt::cyan, "PNG");
    m_service->onPath("/album/index.php", FakeMakerService::text("no"));
    AlbumCoverView view;
    openView(view);
    view.setCurrentIndex(view.model()->index(0, 0));
    QSignalSpy saved(&view, &AlbumCoverView::saveCover);
    view.setCoverFromPicture(page);
    QCOMPARE(saved.count(), 1);
    QCOMPARE(saved.first().first().toBool(), false);
    // One request in all: the dolmu service is told in a second one, which must not follow a
    // refusal.
    QCOMPARE(requestsOf("change_album_cover_pic").size(), 1);
    QCOMPARE(requestsOf("change_album_cover_pic").first().path, QString("/album/index.php"));
    // The JPG copy of the page stays after a refusal. After a success it is removed, as
    // pagePictureReusesItsJpgCopy() checks.
    QVERIFY(QFile::exists(page + ".jpg"));
    // the card shows the page until the next load
    QCOMPARE(view.coverModel()->item(0)->data(AlbumCoverModel::CoverRole).value<QPixmap>().size(), QSize(640, 480));
}

void TestAlbumCoverPicture::pagePictureReusesItsJpgCopy()
{
    const QString page = writePicture("page-kept", Qt::yellow, "PNG");
    // The copy is green and the page yellow, so the stored bytes tell which of them was uploaded.
    // They are read before the change, because the copy is gone after it.
    const QString copy = writePicture("page-kept.jpg", Qt::darkGreen, "JPG");
    QFile earlier(copy);
    QVERIFY(earlier.open(QIODevice::ReadOnly));
    const QByteArray copied = earlier.readAll();
    earlier.close();
    AlbumCoverView view;
    openView(view);
    view.setCurrentIndex(view.model()->index(0, 0));
    QSignalSpy saved(&view, &AlbumCoverView::saveCover);
    view.setCoverFromPicture(page);
    QCOMPARE(saved.count(), 1);
    QCOMPARE(saved.first().first().toBool(), true);
    const QString url = requestsOf("change_album_cover_pic").value(0).queryValue("url");
    QCOMPARE(m_store->object(ObjectStoreSettings::objectKey(url)), copied);
    QVERIFY(!QFile::exists(copy));
    QVERIFY(QFile::exists(page));
}

// With one dealer's albums shown, the current card is that dealer's album,
// not the album at the same row of the whole list.
void TestAlbumCoverPicture::coverGoesToTheCardShown()
{
    const QString page = writePicture("page-dealer", Qt::darkBlue, "PNG");
    m_service->onCommand("load_album_cover", FakeMakerService::json(AlbumCoverFixture::coverList(
                                                     { { "501", "A", "900", "", "" }, { "601", "D", "7", "", "" } })));
    AlbumCoverView view;
    view.loadData();
    m_service->clearRequests();
    // Owner 7 leaves album 601 at row 0 of the proxy, while its row in the cover model is 1. A
    // proxy row taken for a model row would change album 501 instead.
    view.proxy()->setShownOwner(7);
    view.updateFilterString();
    QCOMPARE(AlbumCoverFixture::ids(*view.model()), QStringList { "601" });
    view.setCurrentIndex(view.model()->index(0, 0));
    QSignalSpy saved(&view, &AlbumCoverView::saveCover);
    view.setCoverFromPicture(page);
    QCOMPARE(saved.count(), 1);
    QCOMPARE(requestsOf("change_album_cover_pic").value(0).queryValue("id"), QString("601"));
    QCOMPARE(view.coverModel()->item(1)->data(AlbumCoverModel::CoverRole).value<QPixmap>().size(), QSize(640, 480));
    QCOMPARE(view.coverModel()->item(0)->data(AlbumCoverModel::CoverRole).value<QPixmap>().toImage(),
             view.coverModel()->defaultCover().toImage());
}

void TestAlbumCoverPicture::noCurrentCardUploadsNothing()
{
    const QString picture = writePicture("nowhere.jpg", Qt::gray, "JPG");
    // Objects of earlier tests may still be in the store, so the keys are compared with a list
    // taken here and not with an empty one.
    const QStringList keysBefore = m_store->keys();
    AlbumCoverView view;
    openView(view);
    DialogAnswerer answers;
    answers.chooseFileNext(picture);
    view.setCoverClicked();
    // With no answer pending, the chooser did open and return the file; the change stops after
    // that, before the upload.
    QCOMPARE(answers.pending(), 0);
    QCOMPARE(m_store->keys(), keysBefore);
    QCOMPARE(m_service->requestCount(), 0);

    QSignalSpy saved(&view, &AlbumCoverView::saveCover);
    view.setCoverFromPicture(picture);
    QCOMPARE(saved.count(), 0);
    QCOMPARE(m_store->keys(), keysBefore);
}

void TestAlbumCoverPicture::cancelledChooserSendsNothing()
{
    const QStringList keysBefore = m_store->keys();
    AlbumCoverView view;
    openView(view);
    // With a card current, the cancelled dialog is the one reason left for nothing being sent.
    view.setCurrentIndex(view.model()->index(0, 0));
    const QImage before = view.coverModel()->item(0)->data(AlbumCoverModel::CoverRole).value<QPixmap>().toImage();
    DialogAnswerer answers;
    answers.rejectNext();
    view.setCoverClicked();
    QCOMPARE(answers.pending(), 0);
    QCOMPARE(m_service->requestCount(), 0);
    QCOMPARE(m_store->keys(), keysBefore);
    QCOMPARE(view.coverModel()->item(0)->data(AlbumCoverModel::CoverRole).value<QPixmap>().toImage(), before);
}

// The .moc include after it is needed because a Q_OBJECT class declared in a .cpp file has its
// meta-object code compiled there.
VOMIX_TEST_MAIN(TestAlbumCoverPicture)
#include "tst_albumcoverpicture.moc"

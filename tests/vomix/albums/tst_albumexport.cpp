/*
 * Runs AlbumCoverView::exportAlbum() against a fake service and compares the files it leaves, byte
 * for byte, with the pictures the cache or the service held. init() sets up the same starting
 * point before each test: an empty cache and a three-page album of which only pages 1 and 3 can be
 * downloaded. Tests that need page 2 add it to the cache or give it a reply of its own. The folder
 * dialog opens inside exportAlbum(), so its answer is queued before the call. The outcome is then
 * read from the chosen folder, the collected messages, the recorded requests and the URLs handed
 * to the folder opener.
 */
#include "testmain.h"

#include "albumcoverfixture.h"
#include "dialoganswerer.h"
#include "folderopener.h"
#include "warnanswerer.h"

#include <QDir>
#include <QTemporaryDir>
#include <QUrl>

using AlbumCoverFixture::Cover;
using VomixTest::DialogAnswerer;
using VomixTest::FakeMakerService;
using VomixTest::WarnAnswerer;

// Writing an album's pages into a folder: from the picture cache or
// downloaded, what a failed page or a cancelled folder choice leaves, and
// where the folder goes.
class TestAlbumExport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void pagesAreCopiedOrDownloaded();
    void cancelledFolderWritesNothing();
    void failedPagesAreReportedAndNotWritten_data();
    void failedPagesAreReportedAndNotWritten();
    void secondExportReplacesThePages();
    void pageThatCannotBeWrittenIsNamed_data();
    void pageThatCannotBeWrittenIsNamed();
    void albumNameStaysInsideTheChosenFolder();
    void unreadableAlbumAsksNothing();

private:
    void openView(AlbumCoverView &view, const QString &name);
    static QByteArray fileBytes(const QString &path);

    FakeMakerService *m_service = nullptr;
    // Filled by the opener set in initTestCase() and emptied in init(), so it holds the folders
    // opened during the current test alone.
    QList<QUrl> m_opened;
    // The three pages differ in colour and so in bytes: a page written under another page's number
    // fails the comparison.
    QByteArray m_page1;
    QByteArray m_page2;
    QByteArray m_page3;
};

void TestAlbumExport::initTestCase()
{
    m_service = new FakeMakerService(this);
    AlbumCoverFixture::pointEndpoints(*m_service);
    // Records the folder instead of showing it on the desktop. The lambda captures this, so
    // cleanupTestCase() puts an empty opener in its place before the object goes.
    FolderOpener::setOpener([this](const QUrl &url) {
        m_opened << url;
        return true;
    });
    m_page1 = VomixTest::encodedPicture(60, 80, Qt::red, "JPG");
    m_page2 = VomixTest::encodedPicture(60, 80, Qt::green, "JPG");
    m_page3 = VomixTest::encodedPicture(60, 80, Qt::blue, "JPG");
}

void TestAlbumExport::cleanupTestCase()
{
    FolderOpener::setOpener(FolderOpener::Opener());
}

void TestAlbumExport::init()
{
    m_service->clearReplies();
    m_service->clearRequests();
    m_opened.clear();
    // A page cached by an earlier test would be copied instead of fetched. Page 2 left over from
    // pagesAreCopiedOrDownloaded(), for example, would let the 404 row export without any failure.
    QDir(PhotoManager::tempFolder()).removeRecursively();
    AlbumCoverFixture::signIn(true, "900", "900");
    m_service->onCommand("load_album", FakeMakerService::json(R"({"album":[{"id":1,"file_url":"pages/1.jpg"},)"
                                                              R"({"id":2,"file_url":"pages/2.jpg"},)"
                                                              R"({"id":3,"file_url":"pages/3.jpg"}],"area":[]})"));
    m_service->onPath("/files/pages/1.jpg", FakeMakerService::Reply { 200, m_page1, "image/jpeg" });
    m_service->onPath("/files/pages/3.jpg", FakeMakerService::Reply { 200, m_page3, "image/jpeg" });
}

void TestAlbumExport::cleanup()
{
    // A failed check returns from the test at once, possibly while the 1500 ms time-out is still
    // set. Restoring it here, and letting go of replies still held, keeps that from reaching the
    // next test.
    Fendal::VNetwork::setCommandTimeout(30000);
    m_service->releaseAll();
}

// Album 501 is the first row and carries the given name; making it current chooses what
// exportAlbum() writes. The requests are cleared last, so a test counts only what the export
// itself asks for.
void TestAlbumExport::openView(AlbumCoverView &view, const QString &name)
{
    m_service->onCommand("load_album_cover", FakeMakerService::json(AlbumCoverFixture::coverList(
                                                     { { "501", name, "900", "", "" }, { "502", "B", "900", "", "" } })));
    view.loadData();
    view.setCurrentIndex(view.model()->index(0, 0));
    m_service->clearRequests();
}

QByteArray TestAlbumExport::fileBytes(const QString &path)
{
    QFile file(path);
    // A file that is missing or cannot be opened gives an empty array, which never equals a page's
    // bytes, so callers need no separate check that it exists.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void TestAlbumExport::pagesAreCopiedOrDownloaded()
{
    // Were page 2 fetched in spite of the cache, this reply would make it fail, and the success
    // message below would not come.
    m_service->onPath("/files/pages/2.jpg", FakeMakerService::Reply { 404, "gone", "text/plain" });
    AlbumCoverFixture::cachePicture("pages/2.jpg", m_page2);
    AlbumCoverView view;
    openView(view, "新品画册");
    QTemporaryDir target;
    DialogAnswerer answers;
    answers.chooseFileNext(target.path());
    WarnAnswerer messages;
    view.exportAlbum();
    const QString folder = target.path() + "/新品画册";
    QCOMPARE(fileBytes(folder + "/1.jpg"), m_page1);
    QCOMPARE(fileBytes(folder + "/2.jpg"), m_page2);
    QCOMPARE(fileBytes(folder + "/3.jpg"), m_page3);
    QCOMPARE(m_service->lastRequest("load_album").queryValue("aid"), QString("501"));
    // the cached page is not fetched
    for (const FakeMakerService::Request &request : m_service->requests())
        QVERIFY(!request.path.endsWith("2.jpg"));
    QCOMPARE(messages.messages, QStringList { "导出成功" });
    QCOMPARE(m_opened.size(), 1);
    // The temporary folder may be reached through a symbolic link, so both paths are resolved
    // before they are compared. The file checks above have already shown that the folder exists.
    QCOMPARE(QDir(m_opened.first().toLocalFile()).canonicalPath(), QDir(folder).canonicalPath());
}

void TestAlbumExport::cancelledFolderWritesNothing()
{
    AlbumCoverView view;
    openView(view, "新品画册");
    DialogAnswerer answers;
    answers.rejectNext();
    WarnAnswerer messages;
    view.exportAlbum();
    QCOMPARE(answers.pending(), 0);
    // The one request is for the page list, which is read before the folder is asked for. A
    // picture fetched after the cancel would raise the count.
    QCOMPARE(m_service->requestCount(), 1);
    QVERIFY(messages.messages.isEmpty());
    QVERIFY(m_opened.isEmpty());
    // An empty path joined with the album name would point at the root of the file system or, as a
    // relative name, into the working folder, so both places are checked.
    QVERIFY(!QFileInfo::exists(QDir::rootPath() + "新品画册"));
    QVERIFY(!QFileInfo::exists(QDir::currentPath() + "/新品画册"));
}

void TestAlbumExport::failedPagesAreReportedAndNotWritten_data()
{
    QTest::addColumn<int>("failure"); // 0: 404, 1: refused, 2: silent
    QTest::newRow("404") << 0;
    QTest::newRow("connection closed") << 1;
    QTest::newRow("no data until the time-out") << 2;
}

void TestAlbumExport::failedPagesAreReportedAndNotWritten()
{
    QFETCH(int, failure);
    // Starts as the 404 row. The second row drops the connection instead; the third swaps in a
    // good picture that is never sent, so that silence is the only thing wrong with it.
    FakeMakerService::Reply page2 { 404, "not found", "text/plain" };
    if (failure == 1)
        page2.action = FakeMakerService::Reply::Drop;
    if (failure == 2) {
        page2 = FakeMakerService::Reply { 200, m_page2, "image/jpeg" };
        page2.held = true;
        page2.action = FakeMakerService::Reply::Hang;
    }
    m_service->onPath("/files/pages/2.jpg", page2);
    AlbumCoverView view;
    openView(view, "画册");
    if (failure == 2) {
        // The pages are fetched one after the other, each under the clock of
        // its asking: page 1, held, is let go once the clock is short, and
        // page 2, asked for under it, sets the long one back for page 3. Only
        // the silent page meets the short clock, however slow the machine.
        FakeMakerService::Reply page1 { 200, m_page1, "image/jpeg" };
        page1.held = true;
        m_service->onPath("/files/pages/1.jpg", page1);
        m_service->whenHeld("/files/pages/1.jpg", this, [this] {
            // Must come before the release, since page 2 is asked for once page 1 has arrived.
            // Page 1 thus runs under 30000 ms, page 2 under 1500 and page 3 under 30000 again.
            Fendal::VNetwork::setCommandTimeout(1500);
            m_service->release("/files/pages/1.jpg");
        });
        m_service->whenHeld("/files/pages/2.jpg", this, [this] {
            Fendal::VNetwork::setCommandTimeout(30000);
            m_service->release("/files/pages/2.jpg");
        });
    }
    QTemporaryDir target;
    DialogAnswerer answers;
    answers.chooseFileNext(target.path());
    WarnAnswerer messages;
    view.exportAlbum();
    const QString folder = target.path() + "/画册";
    QCOMPARE(fileBytes(folder + "/1.jpg"), m_page1);
    QVERIFY(!QFileInfo::exists(folder + "/2.jpg"));
    // Page 3 comes after the failed one, so its presence shows that a failure does not end the
    // export.
    QCOMPARE(fileBytes(folder + "/3.jpg"), m_page3);
    QCOMPARE(messages.messages.size(), 1);
    QVERIFY(messages.messages.first() != "导出成功");
    QVERIFY2(messages.messages.first().contains("2"), qPrintable(messages.messages.first()));
    QVERIFY(!messages.messages.first().contains("1"));
}

void TestAlbumExport::secondExportReplacesThePages()
{
    AlbumCoverView view;
    openView(view, "画册");
    QTemporaryDir target;
    const QString folder = target.path() + "/画册";
    {
        // The inner block ends the first dialog answerer and message collector before the second
        // pair is made, so the later message list holds the second export's message alone.
        AlbumCoverFixture::cachePicture("pages/2.jpg", m_page2);
        DialogAnswerer answers;
        answers.chooseFileNext(target.path());
        WarnAnswerer messages;
        view.exportAlbum();
        QCOMPARE(messages.messages, QStringList { "导出成功" });
        QCOMPARE(fileBytes(folder + "/1.jpg"), m_page1);
    }
    // the pages changed since: a cached one, and one fetched again
    const QByteArray newPage1 = VomixTest::encodedPicture(60, 80, Qt::yellow, "JPG");
    const QByteArray newPage2 = VomixTest::encodedPicture(60, 80, Qt::cyan, "JPG");
    const QByteArray newPage3 = VomixTest::encodedPicture(60, 80, Qt::magenta, "JPG");
    // The service still offers the old red page 1, so yellow bytes in the folder can only have
    // come from the cache.
    AlbumCoverFixture::cachePicture("pages/1.jpg", newPage1);
    AlbumCoverFixture::cachePicture("pages/2.jpg", newPage2);
    // Without a cached copy, page 3 has to be downloaded, which brings in the new reply set on the
    // next line.
    QFile::remove(PhotoManager::cachePathForUrl("pages/3.jpg"));
    m_service->onPath("/files/pages/3.jpg", FakeMakerService::Reply { 200, newPage3, "image/jpeg" });
    DialogAnswerer answers;
    answers.chooseFileNext(target.path());
    WarnAnswerer messages;
    view.exportAlbum();
    QCOMPARE(fileBytes(folder + "/1.jpg"), newPage1);
    QCOMPARE(fileBytes(folder + "/2.jpg"), newPage2);
    QCOMPARE(fileBytes(folder + "/3.jpg"), newPage3);
    QCOMPARE(messages.messages, QStringList { "导出成功" });
}

void TestAlbumExport::pageThatCannotBeWrittenIsNamed_data()
{
    QTest::addColumn<bool>("cached");
    QTest::newRow("page from the cache") << true;
    QTest::newRow("page downloaded") << false;
}

void TestAlbumExport::pageThatCannotBeWrittenIsNamed()
{
    // Either way the bytes of page 2 can be had, so the write is the only step that can fail, once
    // for a copied page and once for a downloaded one.
    QFETCH(bool, cached);
    if (cached)
        AlbumCoverFixture::cachePicture("pages/2.jpg", m_page2);
    else
        m_service->onPath("/files/pages/2.jpg", FakeMakerService::Reply { 200, m_page2, "image/jpeg" });
    AlbumCoverView view;
    openView(view, "画册");
    QTemporaryDir target;
    const QString folder = target.path() + "/画册";
    // a folder where page 2 goes: neither removed nor written over
    QVERIFY(QDir().mkpath(folder + "/2.jpg"));
    DialogAnswerer answers;
    answers.chooseFileNext(target.path());
    WarnAnswerer messages;
    view.exportAlbum();
    QCOMPARE(fileBytes(folder + "/1.jpg"), m_page1);
    QCOMPARE(fileBytes(folder + "/3.jpg"), m_page3);
    QVERIFY(QFileInfo(folder + "/2.jpg").isDir());
    // The whole text is compared: page 2 is the only number named, and no success message comes
    // beside it.
    QCOMPARE(messages.messages, QStringList { "以下页面导出失败：2" });
}

void TestAlbumExport::albumNameStaysInsideTheChosenFolder()
{
    AlbumCoverFixture::cachePicture("pages/2.jpg", m_page2);
    AlbumCoverView view;
    // Joined unchanged to outer/a/b, the two upward steps would lead to outer/出/界, outside the
    // chosen folder. The slash inside the name could also split it into two levels.
    openView(view, "../../出/界");
    QTemporaryDir outer;
    const QString chosen = outer.path() + "/a/b";
    QVERIFY(QDir().mkpath(chosen));
    DialogAnswerer answers;
    answers.chooseFileNext(chosen);
    WarnAnswerer messages;
    view.exportAlbum();
    // Hidden entries are listed too, because a folder name that begins with a dot is hidden on
    // Unix and would otherwise be missed.
    const QStringList made = QDir(chosen).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    QCOMPARE(made.size(), 1);
    // The page lies directly in the one new folder, so the slash in the name made no second level.
    // What the folder is called is left open.
    QCOMPARE(fileBytes(chosen + "/" + made.first() + "/2.jpg"), m_page2);
    QCOMPARE(QDir(outer.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList { "a" });
    QCOMPARE(QDir(outer.path() + "/a").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList { "b" });
}

void TestAlbumExport::unreadableAlbumAsksNothing()
{
    m_service->onCommand("load_album", FakeMakerService::text("no"));
    AlbumCoverView view;
    openView(view, "画册");
    DialogAnswerer answers;
    // This answer is meant to stay unused: should a dialog open after all, it is dismissed and
    // pending() drops to 0, so the check below fails.
    answers.rejectNext();
    WarnAnswerer messages;
    view.exportAlbum();
    QCOMPARE(answers.pending(), 1);
    QVERIFY(messages.messages.isEmpty());
    QVERIFY(m_opened.isEmpty());
}

VOMIX_TEST_MAIN(TestAlbumExport)
#include "tst_albumexport.moc"

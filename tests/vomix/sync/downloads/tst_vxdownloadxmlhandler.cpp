/*
 * Checks how download jobs are kept in XML lists on disk: the layout of the files, reading and
 * finding jobs, partial updates, removal and a damaged file. The helper job builds a filled
 * record, a handler stores it, and the test reads it back through the handler or as raw text
 * through readAll. init deletes the configuration folder, so each test begins without lists and
 * the handler has to make them anew. The addresses serve only as keys; nothing is fetched.
 */
#include "testmain.h"
#include "vxdownloadxmlhandler.h"

#include <QDomDocument>
#include <QFile>

using namespace VXDOWNLOAD;

// The tests keep no state in members; what they share with the handler passes through the files on
// disk.
class TestVXDownloadXMLHandler : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void makesFoldersAndEmptyFiles();
    void existingFilesAreLeftAlone();
    void addReadAndFind();
    void jobExistsOnlyForKnownLists_data();
    void jobExistsOnlyForKnownLists();
    void updateChangesOnlyGivenFields();
    void updateReachesEveryFileButThreadsOnlyFirst();
    void threadCountMismatchLeavesCounts();
    void removeAndDownloaded();
    void unreadableFileFails();

private:
    static QString readAll(const QString &path);
    static DownloadJobRecord job(const QString &url, int threads);
};

// Gives the text as it is on disk, so that tests can check the order of elements and the
// indentation, which the handler's own reading does not show.
QString TestVXDownloadXMLHandler::readAll(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
}

// Range i covers ten bytes from i * 10: three threads give 0-9, 10-19 and 20-29 and a total of 30,
// and 0 threads give a job without ranges. The redirect address is the address plus "?r", so a
// test can tell which of the two a lookup matched.
DownloadJobRecord TestVXDownloadXMLHandler::job(const QString &url, int threads)
{
    DownloadJobRecord j;
    j.Name = "a.bin";
    j.JobMaxSpeed = "0";
    j.SavePath = "/tmp/x";
    j.URL = url;
    j.RedirectURL = url + "?r";
    j.BlockCount = "1";
    j.BlockSize = "1";
    for (int i = 0; i < threads; ++i)
        j.Threads.append({QString::number(i * 10), QString::number(i * 10 + 9), "0"});
    j.TotalSize = QString::number(threads * 10);
    j.ReadySize = "0";
    j.State = "dlstate_downloading";
    j.AverageSpeed = "0";
    j.LastModifyTime = "2026:01:02:03:04:05";
    j.needUI = "1";
    return j;
}

void TestVXDownloadXMLHandler::init()
{
    // Has to happen before a test constructs its handler, since existing lists are left as they
    // are.
    QDir(VomixTest::TestEnvironment::dataDir() + "/VXDownloadConfig").removeRecursively();
}

void TestVXDownloadXMLHandler::makesFoldersAndEmptyFiles()
{
    VXDownloadXMLHandler handler;
    const QString config = VomixTest::TestEnvironment::dataDir() + "/VXDownloadConfig";
    QCOMPARE(handler.downloadingFile(), config + "/VXDownloading.xml");
    QCOMPARE(handler.downloadedFile(), config + "/VXDownloaded.xml");
    QCOMPARE(handler.trashFile(), config + "/VXDownloadTrash.xml");
    QVERIFY(QFileInfo(handler.defaultSaveFolder()).isDir());
    QVERIFY(handler.defaultSaveFolder().startsWith(VomixTest::TestEnvironment::dataDir()));

    const QString downloading = readAll(handler.downloadingFile());
    QVERIFY2(downloading.startsWith("<?xml version='1.0' encoding='UTF-8'?>"), qPrintable(downloading));
    // An empty list is a root element with no children, and each of the three files has its own
    // root name.
    QVERIFY(downloading.contains("<DownloadingList/>"));
    QVERIFY(readAll(handler.downloadedFile()).contains("<DownloadedList/>"));
    QVERIFY(readAll(handler.trashFile()).contains("<DownloadTrashList/>"));
    QVERIFY(handler.getDownloadingJobs().isEmpty());
}

void TestVXDownloadXMLHandler::existingFilesAreLeftAlone()
{
    VXDownloadXMLHandler first;
    QVERIFY(first.addDownloadingJob(job("http://h/a", 1)));
    const QString before = readAll(first.downloadingFile());
    const QDateTime stamp = QFileInfo(first.downloadingFile()).lastModified();
    VXDownloadXMLHandler second;
    QCOMPARE(readAll(second.downloadingFile()), before);
    // Comparing the text alone would not notice a rewrite with the same content; the modification
    // time does.
    QCOMPARE(QFileInfo(second.downloadingFile()).lastModified(), stamp);
}

void TestVXDownloadXMLHandler::addReadAndFind()
{
    VXDownloadXMLHandler handler;
    QVERIFY(handler.addDownloadingJob(job("http://h/a", 3)));
    QVERIFY(handler.addDownloadingJob(job("http://h/b", 1)));

    const QString text = readAll(handler.downloadingFile());
    // elements in their order, four spaces a level
    QVERIFY(text.contains("    <File>\n        <Name>a.bin</Name>\n        <JobMaxSpeed>0</JobMaxSpeed>\n"
                          "        <SavePath>/tmp/x</SavePath>\n        <URL>http://h/a</URL>\n"));
    // The order of the elements is part of the file format here, so it is checked in the raw text.
    QVERIFY(text.indexOf("<needUI>") < text.indexOf("<Threads>"));
    // The second of the three ranges, 10-19. Its fields lie four levels down, below the list,
    // File, Threads and Thread, hence sixteen spaces.
    QVERIFY(text.contains("<Thread>\n                <StartBlockIndex>10</StartBlockIndex>\n"
                          "                <EndBlockIndex>19</EndBlockIndex>\n"
                          "                <CompleteBlockCount>0</CompleteBlockCount>\n"));

    const QList<DownloadJobRecord> jobs = handler.getDownloadingJobs();
    QCOMPARE(jobs.size(), 2);
    QCOMPARE(jobs[0].URL, QStringLiteral("http://h/a"));
    QCOMPARE(jobs[0].Threads.size(), 3);
    QCOMPARE(jobs[0].Threads[2].StartBlockIndex, QStringLiteral("20"));
    QCOMPARE(jobs[0].LastModifyTime, QStringLiteral("2026:01:02:03:04:05"));
    QCOMPARE(jobs[1].Threads.size(), 1);

    // found by its redirect address too; unknown gives an empty record
    QCOMPARE(handler.getDownloadingJob("http://h/b?r").URL, QStringLiteral("http://h/b"));
    const DownloadJobRecord none = handler.getDownloadingJob("http://h/none");
    // A failed lookup is not reported in any other way, so callers have to test the record for an
    // empty URL.
    QVERIFY(none.URL.isEmpty() && none.Name.isEmpty() && none.Threads.isEmpty());
}

void TestVXDownloadXMLHandler::jobExistsOnlyForKnownLists_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<bool>("exists");
    QTest::newRow("downloading") << "downloading" << true;
    QTest::newRow("downloaded") << "downloaded" << false;
    // The list name is compared with its case, so "Downloading" is unknown and gives false even
    // though the job is in that list.
    QTest::newRow("other") << "Downloading" << false;
    // There is a trash file, but its name is not one that jobExists accepts.
    QTest::newRow("trash") << "trash" << false;
}

void TestVXDownloadXMLHandler::jobExistsOnlyForKnownLists()
{
    QFETCH(QString, list);
    QFETCH(bool, exists);
    VXDownloadXMLHandler handler;
    QVERIFY(handler.addDownloadingJob(job("http://h/a", 1)));
    QCOMPARE(handler.jobExists("http://h/a", list), exists);
    // Unlike getDownloadingJob, jobExists matches the job's own address only and not the redirect
    // address.
    QVERIFY(!handler.jobExists("http://h/a?r", "downloading"));
}

// In an update the URL picks the job and an empty field means "leave as it is". Setting only
// ReadySize must therefore keep the state, the name and the counts of the ranges.
void TestVXDownloadXMLHandler::updateChangesOnlyGivenFields()
{
    VXDownloadXMLHandler handler;
    QVERIFY(handler.addDownloadingJob(job("http://h/a", 2)));
    DownloadJobRecord change;
    change.URL = "http://h/a";
    change.ReadySize = "15";
    QVERIFY(handler.updateDownloadingJob(change));
    const DownloadJobRecord stored = handler.getDownloadingJob("http://h/a");
    QCOMPARE(stored.ReadySize, QStringLiteral("15"));
    QCOMPARE(stored.State, QStringLiteral("dlstate_downloading"));
    QCOMPARE(stored.Name, QStringLiteral("a.bin"));
    QCOMPARE(stored.Threads[0].CompleteBlockCount, QStringLiteral("0"));

    // Starts from an empty record, so the ReadySize of the first update is not sent again.
    change = DownloadJobRecord();
    change.URL = "http://h/a";
    change.RedirectURL = "http://other/a";
    change.SavePath = "/elsewhere"; // never changed
    // Entries are matched to the stored ranges by position. The first sets its count to 7 and
    // keeps its start and end, and the second is empty and changes nothing.
    change.Threads = {{"", "", "7"}, {"", "", ""}};
    // Succeeds although the new SavePath is ignored, so the return value does not tell whether
    // every given field was taken over.
    QVERIFY(handler.updateDownloadingJob(change));
    const DownloadJobRecord after = handler.getDownloadingJob("http://h/a");
    QCOMPARE(after.RedirectURL, QStringLiteral("http://other/a"));
    QCOMPARE(after.SavePath, QStringLiteral("/tmp/x"));
    QCOMPARE(after.Threads[0].CompleteBlockCount, QStringLiteral("7"));
    QCOMPARE(after.Threads[0].StartBlockIndex, QStringLiteral("0"));
    QCOMPARE(after.Threads[1].CompleteBlockCount, QStringLiteral("0"));
}

void TestVXDownloadXMLHandler::updateReachesEveryFileButThreadsOnlyFirst()
{
    VXDownloadXMLHandler handler;
    QVERIFY(handler.addDownloadingJob(job("http://h/a", 1)));
    // Adding does not check for duplicates: the same address is now listed twice.
    QVERIFY(handler.addDownloadingJob(job("http://h/a", 1)));
    DownloadJobRecord change;
    change.URL = "http://h/a";
    change.State = "dlstate_ready";
    // The state goes to both entries, but the count of 5 only to the first.
    change.Threads = {{"", "", "5"}};
    QVERIFY(handler.updateDownloadingJob(change));
    const QList<DownloadJobRecord> jobs = handler.getDownloadingJobs();
    QCOMPARE(jobs[0].State, QStringLiteral("dlstate_ready"));
    QCOMPARE(jobs[1].State, QStringLiteral("dlstate_ready"));
    QCOMPARE(jobs[0].Threads[0].CompleteBlockCount, QStringLiteral("5"));
    QCOMPARE(jobs[1].Threads[0].CompleteBlockCount, QStringLiteral("0"));

    QVERIFY(handler.removeDownloadingJob("http://h/a"));
    // Removing takes out one entry per call, so the duplicate is still there.
    QCOMPARE(handler.getDownloadingJobs().size(), 1);
}

void TestVXDownloadXMLHandler::threadCountMismatchLeavesCounts()
{
    VXDownloadXMLHandler handler;
    QVERIFY(handler.addDownloadingJob(job("http://h/a", 2)));
    DownloadJobRecord change;
    change.URL = "http://h/a";
    // One entry against two stored ranges. As the numbers differ, no count is changed, not even
    // the first, and the update still reports success.
    change.Threads = {{"", "", "9"}};
    QVERIFY(handler.updateDownloadingJob(change));
    const DownloadJobRecord stored = handler.getDownloadingJob("http://h/a");
    QCOMPARE(stored.Threads[0].CompleteBlockCount, QStringLiteral("0"));
    QCOMPARE(stored.Threads[1].CompleteBlockCount, QStringLiteral("0"));

    // a job without ranges reads back with none
    QVERIFY(handler.addDownloadingJob(job("http://h/empty", 0)));
    // Zero ranges must read back as an empty list and not as one range with empty fields.
    QVERIFY(handler.getDownloadingJob("http://h/empty").Threads.isEmpty());
}

void TestVXDownloadXMLHandler::removeAndDownloaded()
{
    VXDownloadXMLHandler handler;
    // Removing an address that is not listed returns false; it is not passed over as a success.
    QVERIFY(!handler.removeDownloadingJob("http://h/a"));
    QVERIFY(handler.addDownloadingJob(job("http://h/a", 1)));
    QVERIFY(handler.removeDownloadingJob("http://h/a"));
    QVERIFY(!handler.jobExists("http://h/a", "downloading"));

    // The values follow the order of the record's fields: name, date, size, path, address, exist
    // flag. On disk the address comes second, as the text check below shows.
    QVERIFY(handler.addDownloadedFile({"a.bin", "2026:01:02:03:04", "10", "/tmp/x", "http://h/a", "true"}));
    QVERIFY(handler.jobExists("http://h/a", "downloaded"));
    const QString text = readAll(handler.downloadedFile());
    QVERIFY2(text.contains("<File>\n        <Name>a.bin</Name>\n        <URL>http://h/a</URL>\n"
                           "        <CompleteDate>2026:01:02:03:04</CompleteDate>\n        <Size>10</Size>\n"
                           "        <Path>/tmp/x</Path>\n        <Exist>true</Exist>\n"), qPrintable(text));
}

void TestVXDownloadXMLHandler::unreadableFileFails()
{
    VXDownloadXMLHandler handler;
    QFile broken(handler.downloadingFile());
    QVERIFY(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Two elements are opened and not closed, so the XML parser rejects the text.
    broken.write("<DownloadingList><File>");
    // Closing writes out the buffered text, so the handler reads the damaged content and not an
    // empty file.
    broken.close();
    DownloadJobRecord change;
    change.URL = "http://h/a";
    change.State = "x";
    QVERIFY(!handler.updateDownloadingJob(change));
    // Adding must fail too. Starting a new list here would overwrite whatever the damaged file
    // still holds.
    QVERIFY(!handler.addDownloadingJob(job("http://h/a", 1)));
    // Reading has no error result: a damaged file looks the same as an empty list.
    QVERIFY(handler.getDownloadingJobs().isEmpty());
    // The failed calls must leave the file exactly as it was.
    QCOMPARE(readAll(handler.downloadingFile()), QStringLiteral("<DownloadingList><File>"));
}

VOMIX_TEST_MAIN(TestVXDownloadXMLHandler)
#include "tst_vxdownloadxmlhandler.moc"

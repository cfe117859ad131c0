/*
 * Exercises the packing of the picture cache into a .vmq package and its extraction, through Zip
 * directly and through the OffLineDlg and ImportDataWidget windows. The window tests queue their
 * dialog answers first, start a run, let the event loop turn until it ends, and then compare
 * folder contents as maps from path to bytes. The cache folder, the settings and the recorded
 * folder openings are shared state: init empties the scratch folder and the recorded openings,
 * while tests that depend on the cache's content clear or refill it themselves. Further cases
 * cover entries that point outside the target, stopped runs, and threads left behind when a window
 * or the program ends.
 */
#include "button.h"
#include "dialoganswerer.h"
#include "importdatawidget.h"
#include "offlinedlg.h"
#include "photomanager.h"
#include "processthreads.h"
#include "testmain.h"
#include "vpaths.h"
#include "vsetting.h"
#include "warndlg.h"
#include "xprogressbar.h"
#include "zip.h"

#include <QDeadlineTimer>
#include <QDesktopServices>
#include <QDirIterator>
#include <QProgressBar>
#include <QThread>

#include <functional>
#include <memory>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

using VomixTest::DialogAnswerer;

namespace {

// The cast comes before the shift so that products such as 3 * GiB are computed in 64 bits; they
// do not fit in 32.
constexpr qint64 GiB = qint64(1) << 30;

// relative path -> bytes of every file below `folder`
QMap<QString, QByteArray> snapshot(const QString &folder)
{
    // The map sorts by path, so two snapshots compare equal whatever order the file system lists
    // them in. Empty folders leave no trace in it, and neither does a file that cannot be opened.
    QMap<QString, QByteArray> files;
    // Hidden files are included so that a leftover whose name starts with a dot shows up as a
    // difference.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        if (f.open(QIODevice::ReadOnly))
            files.insert(QDir(folder).relativeFilePath(path), f.readAll());
    }
    return files;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    // Missing parent folders are created first, since opening a file for writing does not create
    // them.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    f.write(bytes);
}

// A package with the given entries, written the way any zip tool could.
bool makePackage(const QString &path, const QList<QPair<QString, QByteArray>> &entries)
{
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdCreate))
        return false;
    for (const auto &entry : entries) {
        QuaZipFile out(&zip);
        // The entry name goes in exactly as given, which is how the tests get names such as "../x"
        // into a package.
        if (!out.open(QIODevice::WriteOnly, QuaZipNewInfo(entry.first)))
            return false;
        out.write(entry.second);
        // A QuaZip writes one entry at a time, so this one must be closed before the next is
        // opened.
        out.close();
    }
    zip.close();
    // Closing writes the archive's directory, so an error there can be seen only after close().
    return zip.getZipError() == 0;
}

// Makes bytes that look random but are the same on every run for a given seed, so a test can
// rebuild the expected content instead of keeping it. They hardly compress, which keeps packages
// close to the size of their data.
QByteArray binary(int size, int seed)
{
    QByteArray bytes(size, '\0');
    quint32 x = quint32(seed) * 2654435761u + 1;
    for (int i = 0; i < size; ++i) {
        x = x * 1103515245u + 12345u;
        // The top byte is taken because the low bits of such a generator repeat after a short
        // cycle. With seed 0, x starts at 1, becomes 1103527590, and the first byte is 65.
        bytes[i] = char(x >> 24);
    }
    return bytes;
}

// The threads not in `before` that still run once those ending have had
// the time to go: a joined thread can still be in its last steps in the
// system, never for long. Events are not handled meanwhile: a thread that
// needs this thread's loop to end stays.
QStringList threadsLeftSince(const QStringList &before)
{
    const QDeadlineTimer deadline(2000);
    // The namespace must be spelled out: an unqualified call would find this function itself and
    // recurse.
    QStringList left = VomixTest::threadsLeftSince(before);
    while (!left.isEmpty() && !deadline.hasExpired()) {
        // Yielding gives ending threads a chance to run without turning this thread's event loop.
        QThread::yieldCurrentThread();
        left = VomixTest::threadsLeftSince(before);
    }
    return left;
}

// What ZipThread::end() said of runs it let go unjoined past its bound.
QStringList unjoinedRuns;
// Set by initTestCase and put back by cleanupTestCase; it is null until then, hence the check
// before it is called.
QtMessageHandler previousHandler = nullptr;

// Collects the messages that start with "ZipThread:" and passes every message on, so the usual
// test output stays complete.
void noteUnjoinedRuns(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (text.startsWith(QLatin1String("ZipThread:")))
        unjoinedRuns << text;
    if (previousHandler)
        previousHandler(type, context, text);
}

} // namespace

// Stands in for the file manager that an export opens.
class FolderOpener : public QObject
{
    Q_OBJECT

public:
    // Emptied by init(), so a count covers the current test function or data row alone.
    QList<QUrl> opened;

public slots:
    // QDesktopServices calls this by its name as a string, so it has to stay a slot with this name
    // and a single QUrl parameter.
    void openUrl(const QUrl &url) { opened << url; }
};

class TestOfflinePackage : public QObject
{
    Q_OBJECT

private:
    // A member, so that it still exists while the URL handler registered in initTestCase refers to
    // it.
    FolderOpener m_opener;

    // The folder that an export packs and an import writes into.
    static QString cache() { return PhotoManager::tempFolder(); }
    static QString scratch() { return Fendal::VPaths::dataDir() + QStringLiteral("/scratch"); }

    // Answers the next warning, passing over the modal window that shows it.
    static void answerWarning(DialogAnswerer &answerer, QStringList *texts)
    {
        // One answerNext call deals with one window. If that window is not a WarnDlg, the handler
        // queues itself again and leaves the window open, so pending() drops to 0 only once a real
        // warning was accepted. Both answerer and texts are used later, from the event loop, and
        // must outlive the wait.
        answerer.answerNext([&answerer, texts](QWidget *w) {
            if (!qobject_cast<WarnDlg *>(w)) {
                answerWarning(answerer, texts);
                return;
            }
            *texts = DialogAnswerer::labelTexts(w);
            static_cast<QDialog *>(w)->accept();
        });
    }

    // Gives null when no bar has that object name. Callers use the result directly, so the names
    // have to match those set in the windows.
    static QProgressBar *bar(QWidget &w, const char *name)
    {
        return w.findChild<QProgressBar *>(QString::fromLatin1(name));
    }

    // Reads the eleven rate bars in a fixed order. The readyBar is not among them and is checked
    // separately.
    static QList<int> rateBarValues(OffLineDlg &dlg)
    {
        QList<int> values;
        for (const char *name : {"roomBar", "productBar", "colorBar", "bomBar", "caseBar", "albumBar", "collectBar",
                                 "musicBar", "videoBar", "companyBar", "tvBar"})
            values << bar(dlg, name)->value();
        return values;
    }

    // Leaves exactly four files: a large one, a tiny one, an empty one and one two folders deep.
    // Together they hold 300000 + 17 + 0 + 4096 = 304113 bytes.
    void fillCache()
    {
        QDir(cache()).removeRecursively();
        writeFile(cache() + QStringLiteral("/0123456789abcdef0123456789abcdef"), binary(300000, 1));
        writeFile(cache() + QStringLiteral("/fedcba9876543210fedcba9876543210"), binary(17, 2));
        writeFile(cache() + QStringLiteral("/empty"), QByteArray());
        writeFile(cache() + QStringLiteral("/thumb/sub/deep.png"), binary(4096, 3));
    }

private slots:
    void initTestCase()
    {
        // From here on, opening a file URL ends in m_opener instead of starting the desktop's file
        // manager.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &m_opener, "openUrl");
        previousHandler = qInstallMessageHandler(noteUnjoinedRuns);
    }

    void cleanupTestCase()
    {
        qInstallMessageHandler(previousHandler);
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    }

    // Qt Test calls this before every test function and again before every data row, so rows do
    // not see each other's scratch files.
    void init()
    {
        m_opener.opened.clear();
        QDir(scratch()).removeRecursively();
        QDir().mkpath(scratch());
    }

    void packageNameFollowsTheNickname_data()
    {
        QTest::addColumn<QString>("nickname");
        QTest::addColumn<QString>("fileName");
        const QString suffix = QStringLiteral("的Vomix数据包(用移动端打开会持续一段时间，请耐心等待).vmq");
        QTest::newRow("abc") << "abc" << QStringLiteral("abc") + suffix;
        QTest::newRow("empty") << "" << suffix;
        // An empty expected name means that the exact name is not compared. For this row the test
        // checks that the separator does not move the package out of the temp folder and that the
        // ending stays.
        QTest::newRow("with a separator") << "../up" << QString();
    }

    void packageNameFollowsTheNickname()
    {
        QFETCH(QString, nickname);
        QFETCH(QString, fileName);
        Fendal::VSetting().setValue(QStringLiteral("nickname"), nickname);
        const QString path = OffLineDlg::exportPackagePath();
        const QString folder = Fendal::VPaths::dataDir() + QStringLiteral("/temp");
        QCOMPARE(QFileInfo(path).absolutePath(), folder);
        if (!fileName.isEmpty())
            QCOMPARE(QFileInfo(path).fileName(), fileName);
        QVERIFY(path.endsWith(QStringLiteral(".vmq")));
    }

    void progressEstimates()
    {
        // 1 GiB of a 2 GiB download folder packed
        QCOMPARE(OffLineDlg::packedPercent(qint64(GiB), qint64(2 * GiB)), 50);
        QCOMPARE(OffLineDlg::packedPercent(0, qint64(2 * GiB)), 0);
        // all packed is not yet a whole package
        QCOMPARE(OffLineDlg::packedPercent(qint64(2 * GiB), qint64(2 * GiB)), 99);
        QCOMPARE(OffLineDlg::packedPercent(1000, 0), 0); // an empty download folder

        // Half a GiB gives 10 ticks and 3 GiB give 60, so the estimate grows by 20 ticks per GiB,
        // with 1 as its lowest value.
        QCOMPARE(OffLineDlg::expectedImportTicks(GiB / 2), 10);
        QCOMPARE(OffLineDlg::expectedImportTicks(3 * GiB), 60);
        QCOMPARE(OffLineDlg::expectedImportTicks(1000), 1); // too small to estimate
        QCOMPARE(OffLineDlg::expectedImportTicks(0), 1);

        QList<int> shown;
        for (int tick = 0; tick <= 10; ++tick)
            shown << OffLineDlg::importPercent(tick, 10);
        // The values equal tick * 98 / 10 rounded down: tick 6 gives 58.8 and so 58, and tick 10
        // gives 98. The estimate alone therefore does not reach 100.
        QCOMPARE(shown, (QList<int>{0, 9, 19, 29, 39, 49, 58, 68, 78, 88, 98}));
        // With no expected ticks there is nothing to divide by, and the answer must be 0.
        QCOMPARE(OffLineDlg::importPercent(3, 0), 0);
    }

    void exportThenImportGivesTheSameFiles()
    {
        fillCache();
        const QMap<QString, QByteArray> before = snapshot(cache());
        QCOMPARE(before.size(), 4);
        Fendal::VSetting().setValue(QStringLiteral("nickname"), QStringLiteral("abc"));
        const QString package = OffLineDlg::exportPackagePath();
        // Removes a package left by an earlier test, so the size check further down speaks about
        // this export.
        QFile::remove(package);

        OffLineDlg dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        DialogAnswerer notice;
        QStringList said;
        // Queued before the click because the notice appears while the test is waiting, when no
        // line of the test could answer it.
        answerWarning(notice, &said);
        QTest::mouseClick(dlg.findChild<Button *>(QStringLiteral("btnExport")), Qt::LeftButton);
        QVERIFY(dlg.isPackageRunning());
        QVERIFY(dlg.progressPanel()->isVisible());
        // The macro keeps handling events while it waits, which the window needs in order to learn
        // that the run has ended.
        QTRY_VERIFY_WITH_TIMEOUT(!dlg.isPackageRunning(), 20000);
        // where no file manager opens, the window says where the package went
        QTRY_COMPARE_WITH_TIMEOUT(notice.pending(), 0, 20000);
        QVERIFY2(said.join(QLatin1Char('|')).contains(QDir::toNativeSeparators(package)),
                 qPrintable(said.join(QLatin1Char('|'))));
        QVERIFY(!dlg.progressPanel()->isVisible());
        QCOMPARE(dlg.progressPanel()->bar()->value(), 100);
        QVERIFY(QFileInfo(package).size() > 0);
        // the file manager is opened on the package folder
        QCOMPARE(m_opener.opened.size(), 1);
        QCOMPARE(QDir::cleanPath(m_opener.opened.first().toLocalFile()),
                 Fendal::VPaths::dataDir() + QStringLiteral("/temp"));

        // an empty data folder takes the package in
        QDir(cache()).removeRecursively();
        // Known values, different from each other, so that any change the import makes to the bars
        // would be noticed.
        dlg.setReady(40);
        dlg.setAll(30);
        QSignalSpy imported(&dlg, &OffLineDlg::sImported);
        DialogAnswerer answerer;
        // The answers are used in order: the first goes to the file chooser opened by the click,
        // the second to the notice at the end of the import.
        answerer.chooseFileNext(package);
        QStringList importSaid;
        answerWarning(answerer, &importSaid);
        QTest::mouseClick(dlg.findChild<Button *>(QStringLiteral("btnImport")), Qt::LeftButton);
        // The chooser has already been answered when mouseClick returns, so its title can be read
        // without waiting.
        QCOMPARE(answerer.lastSeen().title, QStringLiteral("选择数据包"));
        QTRY_VERIFY_WITH_TIMEOUT(!dlg.isPackageRunning(), 20000);
        // the end is said, with the package it read
        QTRY_COMPARE_WITH_TIMEOUT(answerer.pending(), 0, 20000);
        QVERIFY2(importSaid.join(QLatin1Char('|')).contains(QStringLiteral("数据已导入：") + QDir::toNativeSeparators(package)),
                 qPrintable(importSaid.join(QLatin1Char('|'))));
        QCOMPARE(snapshot(cache()), before);
        // reading a package does not fill the bars by itself: the library's
        // owner measures what is on disk when told
        QTRY_COMPARE(imported.count(), 1);
        QCOMPARE(rateBarValues(dlg), QVector<int>(11, 30).toList());
        QCOMPARE(bar(dlg, "readyBar")->value(), 40);
        // The chooser's folder is remembered: the last path is the folder that holds the package.
        QCOMPARE(Fendal::VSetting().getLastPath(), QFileInfo(package).absolutePath());
    }

    // The export's bar measures what the run has packed, not the package
    // that lies at the target path until the new one is whole.
    void exportProgressMeasuresWhatIsPacked()
    {
        fillCache();
        const qint64 data = qint64(OffLineDlg::folderSize(cache()));
        Fendal::VSetting().setValue(QStringLiteral("nickname"), QStringLiteral("abc"));
        const QString package = OffLineDlg::exportPackagePath();
        // the last package, larger than the data now
        QDir().mkpath(QFileInfo(package).absolutePath());
        // The old entry is twice as long as the data and hardly compresses. A bar that measured
        // the file at the target path would read as full from the start.
        QVERIFY(makePackage(package, {{QStringLiteral("old"), binary(int(data) * 2, 5)}}));
        QVERIFY(QFileInfo(package).size() > data);

        OffLineDlg dlg;
        DialogAnswerer answerer;
        QStringList said;
        answerWarning(answerer, &said);
        // Called directly rather than through the button, so the window need not be shown.
        dlg.doExport();
        QVERIFY(dlg.isPackageRunning());
        // whenever it is measured while the run goes, it is not done
        dlg.doingExport();
        QVERIFY2(dlg.progressPanel()->bar()->value() < 100, qPrintable(QString::number(dlg.progressPanel()->bar()->value())));
        QTRY_VERIFY_WITH_TIMEOUT(!dlg.isPackageRunning(), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(answerer.pending(), 0, 20000);
        QVERIFY2(said.join(QLatin1Char('|')).contains(QStringLiteral("数据已导出")), qPrintable(said.join(QLatin1Char('|'))));
        QCOMPARE(dlg.progressPanel()->bar()->value(), 100);

        // the packer counts every byte of the folder it packed
        Zip packing(scratch() + QStringLiteral("/counted.vmq"), cache());
        // Run on the test's own thread, so the result and the byte count are final when the call
        // returns.
        packing.doCompress();
        QVERIFY(packing.succeeded());
        QCOMPARE(packing.packedBytes(), data);
    }

    void importOverwritesOnlyWhatThePackageHolds()
    {
        const QString package = scratch() + QStringLiteral("/two.vmq");
        // Covers three cases at once: "a" exists and is replaced, "dir/b" is new and needs its
        // folder, and "c" is not in the package and must stay as it was.
        QVERIFY(makePackage(package, {{QStringLiteral("a"), "new a"}, {QStringLiteral("dir/b"), "new b"}}));
        QDir(cache()).removeRecursively();
        writeFile(cache() + QStringLiteral("/a"), "old a");
        writeFile(cache() + QStringLiteral("/c"), "other c");
        QString message;
        QVERIFY2(Zip::extractPackage(package, cache(), &message), qPrintable(message));
        QCOMPARE(message, QString());
        const QMap<QString, QByteArray> expected{{QStringLiteral("a"), "new a"},
                                                 {QStringLiteral("dir/b"), "new b"},
                                                 {QStringLiteral("c"), "other c"}};
        QCOMPARE(snapshot(cache()), expected);
    }

    void entriesOutsideTheFolderAreRefused_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::newRow("parent") << "../x";
        // Here "a/.." cancels out and leaves "../x", one level above the target. A check that
        // looks only at how the name starts would miss it.
        QTest::newRow("deeper parent") << "a/../../x";
        QTest::newRow("parent with backslashes") << "..\\x";
        QTest::newRow("absolute") << "/tmp/vomix-escape-x";
        QTest::newRow("drive letter") << "C:/x";
        // Resolves to the target folder itself, which cannot be written as a file.
        QTest::newRow("the folder itself") << "a/..";
    }

    void entriesOutsideTheFolderAreRefused()
    {
        QFETCH(QString, entry);
        // The target lies two levels below scratch, so an entry that did escape by one level would
        // land in "inner", where the checks below look and where init() cleans up.
        const QString target = scratch() + QStringLiteral("/inner/cache");
        QDir().mkpath(target);
        const QString package = scratch() + QStringLiteral("/evil.vmq");
        // a harmless entry first: nothing of a refused package is written
        QVERIFY(makePackage(package, {{QStringLiteral("fine"), "ok"}, {entry, "escaped"}}));

        QString message;
        QVERIFY(!Zip::extractPackage(package, target, &message));
        QVERIFY2(message.contains(QStringLiteral("不安全的路径")), qPrintable(message));
        QVERIFY(message.contains(entry));
        // Covers the target as well as its parent, so it also proves that the harmless first entry
        // was not written.
        QCOMPARE(snapshot(scratch() + QStringLiteral("/inner")).size(), 0);
        QVERIFY(!QFile::exists(scratch() + QStringLiteral("/inner/x")));
        QVERIFY(!QFile::exists(QStringLiteral("/tmp/vomix-escape-x")));
    }

    void linkInTheFolderDoesNotCarryEntriesOut()
    {
        const QString target = scratch() + QStringLiteral("/cache");
        const QString outside = scratch() + QStringLiteral("/outside");
        QDir().mkpath(target);
        QDir().mkpath(outside);
        // The entry name "link/x" looks harmless as text. It leaves the target only because "link"
        // leads to another folder on disk.
        QVERIFY(QFile::link(outside, target + QStringLiteral("/link")));
        const QString package = scratch() + QStringLiteral("/link.vmq");
        QVERIFY(makePackage(package, {{QStringLiteral("link/x"), "escaped"}}));
        QString message;
        QVERIFY(!Zip::extractPackage(package, target, &message));
        QVERIFY(!message.isEmpty());
        QCOMPARE(QDir(outside).entryList(QDir::Files), QStringList());
    }

    void refusedPackageIsReportedByTheOfflineWindow()
    {
        const QString package = scratch() + QStringLiteral("/evil.vmq");
        QVERIFY(makePackage(package, {{QStringLiteral("../escaped.txt"), "escaped"}}));
        QDir(cache()).removeRecursively();
        OffLineDlg dlg;
        // A known value in the rate bars, so the check after the failure can tell that the refused
        // import left them alone.
        dlg.setAll(30);
        DialogAnswerer answerer;
        QStringList texts;
        answerWarning(answerer, &texts);
        // Takes the path directly, without the file chooser, so the one queued answer is left for
        // the warning.
        dlg.startImport(package);
        QTRY_VERIFY_WITH_TIMEOUT(!dlg.isPackageRunning(), 20000);
        QTRY_COMPARE(answerer.pending(), 0);
        QVERIFY2(texts.join(QLatin1Char('|')).contains(QStringLiteral("不安全的路径")),
                 qPrintable(texts.join(QLatin1Char('|'))));
        QVERIFY(!dlg.progressPanel()->isVisible());
        QCOMPARE(rateBarValues(dlg), QVector<int>(11, 30).toList());
        QVERIFY(!QFile::exists(Fendal::VPaths::dataDir() + QStringLiteral("/vomix/escaped.txt")));
        QVERIFY(!QFile::exists(cache() + QStringLiteral("/../escaped.txt")));
    }

    // While the export runs, doImport and doExport must return without opening a window. Of the
    // two queued answers the export's notice takes the first, leaving 1 pending; the import
    // started afterwards opens its chooser, which takes the second and leaves 0.
    void oneRunAtATime()
    {
        fillCache();
        Fendal::VSetting().setValue(QStringLiteral("nickname"), QStringLiteral("once"));
        OffLineDlg dlg;
        dlg.doExport();
        QVERIFY(dlg.isPackageRunning());
        // a second run would write the same package or cache from another thread
        DialogAnswerer answerer;
        answerer.acceptNext(); // the export's word of where the package went
        answerer.rejectNext();
        dlg.doImport();
        dlg.doExport();
        QTRY_VERIFY_WITH_TIMEOUT(!dlg.isPackageRunning(), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(answerer.pending(), 1, 20000);
        // Shows that the first answer went to the notice. Had the blocked doImport opened a
        // chooser, that would have used it up.
        QCOMPARE(answerer.lastSeen().className, QStringLiteral("WarnDlg"));
        QCOMPARE(m_opener.opened.size(), 1);
        // once it is over, the next one may start
        dlg.doImport();
        QCOMPARE(answerer.pending(), 0);
    }

    void cancelledChooserDoesNothing()
    {
        OffLineDlg dlg;
        DialogAnswerer answerer;
        answerer.rejectNext();
        dlg.doImport();
        // Nothing left pending proves that the chooser did open and was turned down.
        QCOMPARE(answerer.pending(), 0);
        QVERIFY(!dlg.isPackageRunning());
        QVERIFY(!dlg.progressPanel()->isVisible());
    }

    void exportWithoutPicturesIsReported()
    {
        QDir(cache()).removeRecursively();
        // No other test here uses this nickname, so the last check cannot stumble on a package
        // from another export.
        Fendal::VSetting().setValue(QStringLiteral("nickname"), QStringLiteral("nobody"));
        OffLineDlg dlg;
        DialogAnswerer answerer;
        QStringList texts;
        answerWarning(answerer, &texts);
        dlg.doExport();
        QTRY_VERIFY_WITH_TIMEOUT(!dlg.isPackageRunning(), 20000);
        QTRY_COMPARE(answerer.pending(), 0);
        QVERIFY(texts.join(QLatin1Char('|')).contains(QStringLiteral("导出数据失败")));
        QVERIFY(m_opener.opened.isEmpty());
        QVERIFY(!QFile::exists(OffLineDlg::exportPackagePath()));
    }

    void startUpImport_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("message");
        QTest::newRow("package") << "package" << true << QString();
        QTest::newRow("no zip archive") << "text" << false << QStringLiteral("不是有效的数据包");
        // This kind matches none of the branches in startUpImport, so no file is written, and
        // init() has emptied the folder it would be in.
        QTest::newRow("missing file") << "missing" << false << QStringLiteral("不是有效的数据包");
        QTest::newRow("entry outside") << "evil" << false << QStringLiteral("不安全的路径");
    }

    void startUpImport()
    {
        QFETCH(QString, kind);
        QFETCH(bool, ok);
        QFETCH(QString, message);
        QDir(cache()).removeRecursively();
        const QString path = scratch() + QStringLiteral("/start.vmq");
        if (kind == QLatin1String("package"))
            QVERIFY(makePackage(path, {{QStringLiteral("p1"), binary(5000, 9)}, {QStringLiteral("d/p2"), "two"}}));
        else if (kind == QLatin1String("text"))
            writeFile(path, "this is not a package at all");
        else if (kind == QLatin1String("evil"))
            QVERIFY(makePackage(path, {{QStringLiteral("../../start-escape"), "x"}}));

        ImportDataWidget widget;
        QSignalSpy done(&widget, &ImportDataWidget::sImportDone);
        DialogAnswerer answerer;
        QStringList texts;
        if (!ok)
            answerWarning(answerer, &texts);
        widget.importPackage(path);
        // Read before the event loop turns again, so the bar must still stand at the beginning.
        QCOMPARE(bar(widget, "progressBar")->value(), 0);
        // main() runs it modally; it closes itself at the end
        widget.exec();
        // wait() looks for a new emission and would time out if the signal had already come during
        // exec(), so it is used only while the spy is empty.
        if (done.isEmpty())
            QVERIFY(done.wait(20000));
        QCOMPARE(done.first().first().toBool(), ok);
        QCOMPARE(widget.succeeded(), ok);
        QVERIFY(!widget.isVisible());
        if (ok) {
            QCOMPARE(bar(widget, "progressBar")->value(), 100);
            const QMap<QString, QByteArray> expected{{QStringLiteral("p1"), binary(5000, 9)},
                                                     {QStringLiteral("d/p2"), "two"}};
            QCOMPARE(snapshot(cache()), expected);
        } else {
            // a failure is never shown as a full bar
            QVERIFY(bar(widget, "progressBar")->value() < 100);
            QVERIFY(widget.errorText().contains(message));
            QVERIFY2(texts.join(QLatin1Char('|')).contains(message), qPrintable(texts.join(QLatin1Char('|'))));
            QVERIFY(!QFile::exists(Fendal::VPaths::dataDir() + QStringLiteral("/start-escape")));
        }
    }

    // Cancel hides the window but does not stop the run: the signal still reports success and all
    // 40 files are there. The widget is deleted after that signal, because deleting it earlier
    // would be a different case, tested below.
    void cancelLeavesTheExtractionRunning()
    {
        QDir(cache()).removeRecursively();
        const QString path = scratch() + QStringLiteral("/big.vmq");
        QList<QPair<QString, QByteArray>> entries;
        // 40 files of 200000 bytes make 8 MB, enough work for the run to be still going when the
        // button is clicked.
        for (int i = 0; i < 40; ++i)
            entries.append({QStringLiteral("f%1").arg(i), binary(200000, i)});
        QVERIFY(makePackage(path, entries));

        auto *widget = new ImportDataWidget;
        QSignalSpy done(widget, &ImportDataWidget::sImportDone);
        widget->show();
        QVERIFY(QTest::qWaitForWindowExposed(widget));
        widget->importPackage(path);
        QTest::mouseClick(widget->findChild<Button *>(QStringLiteral("btnCancel")), Qt::LeftButton);
        QVERIFY(!widget->isVisible());
        QVERIFY(done.wait(20000));
        QCOMPARE(done.first().first().toBool(), true);
        QCOMPARE(snapshot(cache()).size(), 40);
        delete widget;
    }

    void runUnderWayEndsWithItsScreen_data()
    {
        QTest::addColumn<QString>("run");
        QTest::addColumn<bool>("quit");
        // Three kinds of run, each ended in two ways, give six rows.
        for (const char *run : {"start-up import", "offline import", "offline export"}) {
            QTest::addRow("%s, screen goes", run) << QString::fromLatin1(run) << false;
            QTest::addRow("%s, program quits", run) << QString::fromLatin1(run) << true;
        }
    }

    // A run under way when its screen goes, or when the program quits, is
    // stopped and its thread joined: none of its threads is left then, and
    // what it wrote is whole (an import's files, a package made to its end)
    // or not there at all.
    void runUnderWayEndsWithItsScreen()
    {
        QFETCH(QString, run);
        QFETCH(bool, quit);
        const bool exporting = run == QLatin1String("offline export");
        // Serves both as the input and as the reference that the results are compared with. The
        // seed is the file's number, so mixed-up files would differ.
        QMap<QString, QByteArray> files;
        for (int i = 0; i < 40; ++i)
            files.insert(QStringLiteral("f%1").arg(i), binary(200000, i));
        QDir(cache()).removeRecursively();
        Fendal::VSetting().setValue(QStringLiteral("nickname"), QStringLiteral("ending"));
        const QString package = exporting ? OffLineDlg::exportPackagePath() : scratch() + QStringLiteral("/big.vmq");
        // Deliberately unlike the new content, so the test can tell whether the old or the new
        // package lies at the path.
        const QMap<QString, QByteArray> last{{QStringLiteral("last"), binary(1000, 99)}};
        if (exporting) {
            // the package made last time
            QVERIFY(makePackage(package, {{last.firstKey(), last.first()}}));
            for (auto file = files.cbegin(); file != files.cend(); ++file)
                writeFile(cache() + QLatin1Char('/') + file.key(), file.value());
        } else {
            QList<QPair<QString, QByteArray>> entries;
            for (auto file = files.cbegin(); file != files.cend(); ++file)
                entries.append({file.key(), file.value()});
            QVERIFY(makePackage(package, entries));
        }

        std::unique_ptr<QWidget> screen;
        // The lambdas hold a plain pointer to the screen, so this may be called only while the
        // screen exists, not after the reset further down.
        std::function<bool()> running;
        QStringList before;
        if (run == QLatin1String("start-up import")) {
            auto *widget = new ImportDataWidget;
            screen.reset(widget);
            running = [widget] { return widget->isRunning(); };
            // Taken after the window is built and before the run starts, so threads that came with
            // the window are not blamed on the run.
            before = VomixTest::otherThreadsById().keys();
            widget->importPackage(package);
        } else {
            auto *dlg = new OffLineDlg;
            screen.reset(dlg);
            running = [dlg] { return dlg->isPackageRunning(); };
            before = VomixTest::otherThreadsById().keys();
            if (exporting)
                dlg->doExport();
            else
                dlg->startImport(package);
        }
        QVERIFY(running());
        // Messages from earlier rows or tests would otherwise be counted against this run.
        unjoinedRuns.clear();

        if (quit) {
            // Calling quit() before exec() would have no effect. Queued, it is delivered as soon
            // as the loop starts, while the run is still fresh.
            QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
            qApp->exec();
            // The window is still alive in this branch; it is the quitting that must have ended
            // the run by the time exec() returns.
            QVERIFY(!running());
        } else {
            // Deletes the window in the middle of its run, so its destruction has to end the run.
            screen.reset();
        }
        // the run was joined within its bound, not left to end alone
        QCOMPARE(unjoinedRuns, QStringList());
        QCOMPARE(threadsLeftSince(before), QStringList());
        if (exporting) {
            // the new package made to its end, or the last one kept whole
            const QString copy = scratch() + QStringLiteral("/copy");
            QString message;
            QVERIFY2(Zip::extractPackage(package, copy, &message), qPrintable(message));
            const QMap<QString, QByteArray> found = snapshot(copy);
            // Two outcomes are right, depending on how far the export got: all 40 new files or the
            // single old one. A mixture or a part is not.
            QVERIFY2(found == files || found == last, qPrintable(QStringList(found.keys()).join(' ')));
        } else {
            // A stopped import may have written fewer than 40 files, so their number is not
            // checked. What is there must match byte for byte, and a file with an unknown name is
            // compared with empty content.
            const QMap<QString, QByteArray> written = snapshot(cache());
            for (auto file = written.cbegin(); file != written.cend(); ++file)
                QVERIFY2(files.value(file.key()) == file.value(), qPrintable(file.key()));
        }
        // the export's end is not shown for a screen that is gone
        if (exporting && !quit)
            QVERIFY(m_opener.opened.isEmpty());
    }

    // A stopped run leaves nothing half made: no package, no file; the
    // package made before at the same path is kept whole.
    void stoppedRunLeavesNothingHalfMade()
    {
        fillCache();
        const QString package = scratch() + QStringLiteral("/stopped.vmq");
        QFile::remove(package);
        Zip packing(package, cache());
        // Stopping before the work begins makes the outcome the same on every run, with no race
        // against a thread.
        packing.stop();
        packing.doCompress();
        QVERIFY(!packing.succeeded());
        QCOMPARE(packing.message(), QStringLiteral("导出已停止"));
        QVERIFY(!QFile::exists(package));
        // Lists hidden files too, so a partly written temporary file beside the target would be
        // found.
        QCOMPARE(QDir(scratch()).entryList(QDir::Files | QDir::Hidden), QStringList());

        const QByteArray lastBytes = binary(5000, 7);
        QVERIFY(makePackage(package, {{QStringLiteral("last"), lastBytes}}));
        Zip again(package, cache());
        again.stop();
        again.doCompress();
        QVERIFY(!again.succeeded());
        const QString kept = scratch() + QStringLiteral("/kept");
        QString why;
        QVERIFY2(Zip::extractPackage(package, kept, &why), qPrintable(why));
        QCOMPARE(snapshot(kept), (QMap<QString, QByteArray>{{QStringLiteral("last"), lastBytes}}));
        // The folder "kept" is not in the list because only files are asked for. The old package
        // is the single file allowed to remain.
        QCOMPARE(QDir(scratch()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("stopped.vmq")});

        QString message;
        // The stopped extraction needs a valid package; otherwise it could fail for a reason other
        // than the stop.
        QVERIFY2(Zip::compressFolder(package, cache(), &message), qPrintable(message));
        const QString copy = scratch() + QStringLiteral("/stopped-copy");
        QDir(copy).removeRecursively();
        Zip unpacking(package, copy);
        unpacking.stop();
        unpacking.doExtract();
        QVERIFY(!unpacking.succeeded());
        QCOMPARE(unpacking.message(), QStringLiteral("导入已停止"));
        // Holds whether or not the folder was created, since a snapshot of a missing or an empty
        // folder is empty.
        QCOMPARE(snapshot(copy), (QMap<QString, QByteArray>()));

        // the work on its own honours a stop as well
        const std::atomic_bool stopNow { true };
        // The flag is passed by pointer and is already set, so the extraction must give up before
        // it writes a file.
        QVERIFY(!Zip::extractPackage(package, copy, &message, &stopNow));
        QCOMPARE(snapshot(copy), (QMap<QString, QByteArray>()));
    }

    void compressAndExtractOnTheirOwn()
    {
        fillCache();
        const QString package = scratch() + QStringLiteral("/plain.vmq");
        QString message;
        QVERIFY2(Zip::compressFolder(package, cache(), &message), qPrintable(message));
        const QString copy = scratch() + QStringLiteral("/copy");
        QVERIFY2(Zip::extractPackage(package, copy, &message), qPrintable(message));
        QCOMPARE(snapshot(copy), snapshot(cache()));
        // A snapshot lists files, so the nested folder is checked on its own.
        QVERIFY(QFileInfo(copy + QStringLiteral("/thumb/sub")).isDir());

        // a damaged package is no success either
        QFile f(package);
        // Opened for reading as well, because plain WriteOnly would cut the file to nothing
        // instead of damaging part of it.
        QVERIFY(f.open(QIODevice::ReadWrite));
        // Overwrites bytes 60 to 2059 of a package of roughly 300 KB. The archive's directory sits
        // at the end and stays readable, so the damage has to be noticed while the entries are
        // being read.
        f.seek(60);
        f.write(QByteArray(2000, '\x55'));
        f.close();
        const QString again = scratch() + QStringLiteral("/again");
        QVERIFY(!Zip::extractPackage(package, again, &message));
        QVERIFY(!message.isEmpty());
    }
};

// An export or import still running when its screen goes must not
// outlive the application object.
int main(int argc, char *argv[])
{
    // Created before the tests run and destroyed after they return, so the environment is there
    // for their whole duration.
    VomixTest::TestEnvironment environment;
    // Lays windows out for 96 DPI instead of the screen's own value, so their geometry does not
    // depend on the machine.
    QCoreApplication::setAttribute(Qt::AA_Use96Dpi, true);
    return VomixTest::execWithoutThreadsLeft<TestOfflinePackage>(argc, argv);
}

#include "tst_offlinepackage.moc"

/*
 * Runs whole exports through ExcelExporter and judges them by the saved workbook, which is read
 * back as a zip of XML parts. readCells and readPictures use zipEntry to turn those parts into
 * values the tests can compare. The tests share two places on disk: the target file m_path, which
 * init clears beforehand, and the staging folder, where a workbook is built before it is moved to
 * the target. Some tests break the staging step on purpose, with a plain file in place of the
 * folder or a pipe in place of the staged workbook, and then check what is left at the target.
 */
#include "testmain.h"

#include "dialoganswerer.h"
#include "excelexporter.h"
#include "noticedialog.h"
#include "vpaths.h"

#include <QDir>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QRegularExpression>
#include <QSemaphore>
#include <QXmlStreamReader>

#include <quazipfile.h>

#include <atomic>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// One English Metric Unit is 1/12700 of a point and 1/9525 of a pixel.
constexpr qint64 EmuPerPoint = 12700;
constexpr qint64 EmuPerPixel = 9525;
// 190500 EMU. The placement test multiplies this by the rows above a picture, so it holds only
// while the sheet keeps default row heights.
constexpr qint64 RowHeightEmu = 15 * EmuPerPoint;  // default row height
// 609600 EMU, used in the same way for the columns to the left of a picture.
constexpr qint64 ColumnWidthEmu = 64 * EmuPerPixel; // default column width

// Returns empty bytes if the archive or the entry cannot be opened. The XML readers then stop with
// an error at once, so a missing part shows up as an empty map or list in the comparison.
QByteArray zipEntry(const QString &zip, const QString &entry)
{
    QuaZipFile file(zip, entry);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// What the tests compare of one cell. A default Cell is also what QMap::value() gives for an
// absent reference, so only contains() tells an absent cell from an empty one.
struct Cell
{
    QString text;
    bool centred = false;
};

// Cells of the first sheet by reference ("E2"), shared strings resolved.
QMap<QString, Cell> readCells(const QString &zip)
{
    // The position in this list is the index that cells refer to, so the strings must stay in file
    // order, duplicates included. This counts one t element for one shared string.
    QStringList strings;
    QXmlStreamReader shared(zipEntry(zip, "xl/sharedStrings.xml"));
    while (!shared.atEnd()) {
        shared.readNext();
        if (shared.isStartElement() && shared.name() == QLatin1String("t"))
            strings << shared.readElementText();
    }

    // One flag for each cell format, in file order, because the "s" attribute of a cell is an
    // index into cellXfs. A format starts as not centred, and an alignment element inside it may
    // then change the last flag.
    QList<bool> centredStyles;
    QXmlStreamReader styles(zipEntry(zip, "xl/styles.xml"));
    // The styles part also has xf elements outside cellXfs, such as those in cellStyleXfs.
    // Counting them would shift the indexes and give cells the wrong format.
    bool inCellXfs = false;
    while (!styles.atEnd()) {
        styles.readNext();
        if (styles.isStartElement() && styles.name() == QLatin1String("cellXfs"))
            inCellXfs = true;
        else if (styles.isEndElement() && styles.name() == QLatin1String("cellXfs"))
            inCellXfs = false;
        else if (inCellXfs && styles.isStartElement() && styles.name() == QLatin1String("xf"))
            centredStyles << false;
        else if (inCellXfs && styles.isStartElement() && styles.name() == QLatin1String("alignment"))
            centredStyles.last() = styles.attributes().value("horizontal") == QLatin1String("center");
    }

    QMap<QString, Cell> cells;
    QXmlStreamReader sheet(zipEntry(zip, "xl/worksheets/sheet1.xml"));
    // These three carry what the c element says over to the v element nested in it, which is read
    // in a later pass of the loop.
    QString ref;
    int style = 0;
    bool sharedString = false;
    while (!sheet.atEnd()) {
        sheet.readNext();
        if (sheet.isStartElement() && sheet.name() == QLatin1String("c")) {
            ref = sheet.attributes().value("r").toString();
            // Without an "s" attribute the empty text converts to 0, which selects the first
            // format.
            style = sheet.attributes().value("s").toInt();
            sharedString = sheet.attributes().value("t") == QLatin1String("s");
        } else if (sheet.isStartElement() && sheet.name() == QLatin1String("v")) {
            // The cell is stored only here, so one that has a format but no value stays out of the
            // map. textLength relies on this for the empty text.
            const QString value = sheet.readElementText();
            Cell cell;
            // For a shared string the value is an index: "0" stands for the first entry of
            // strings. An index out of range gives an empty text instead of a crash, and likewise
            // an unknown style below counts as not centred.
            cell.text = sharedString ? strings.value(value.toInt()) : value;
            cell.centred = centredStyles.value(style);
            cells.insert(ref, cell);
        }
    }
    return cells;
}

// Place and size of one picture as the drawing part states them. The fields start at -1 because 0
// is a real column, row or offset, so a value missing from the XML cannot pass for a correct one.
struct Picture
{
    int fromColumn = -1;
    qint64 columnOffset = -1;
    int fromRow = -1;
    qint64 rowOffset = -1;
    qint64 x = -1, y = -1, cx = -1, cy = -1;
};

// Pictures of the first sheet's drawing, in the order they were added.
QList<Picture> readPictures(const QString &zip)
{
    QList<Picture> pictures;
    QXmlStreamReader drawing(zipEntry(zip, "xl/drawings/drawing1.xml"));
    // The same element names occur in other places: "to" also has col and row, and ext is used
    // outside xfrm. The two flags limit reading to the top left anchor and to the shape's own
    // transform.
    bool inFrom = false;
    bool inTransform = false;
    while (!drawing.atEnd()) {
        drawing.readNext();
        const auto name = drawing.name();
        // Only the end tags of from and xfrm matter here. Those of col, row and the offsets are
        // consumed by readElementText().
        if (drawing.isEndElement()) {
            if (name == QLatin1String("from"))
                inFrom = false;
            else if (name == QLatin1String("xfrm"))
                inTransform = false;
            continue;
        }
        if (!drawing.isStartElement())
            continue;
        if (name == QLatin1String("twoCellAnchor")) {
            // The entry has to exist before the branches below call last(), which needs a
            // non-empty list. They fill it in as the elements nested in this anchor arrive.
            pictures << Picture();
        } else if (name == QLatin1String("from")) {
            inFrom = true;
        } else if (name == QLatin1String("xfrm")) {
            inTransform = true;
        } else if (inFrom && name == QLatin1String("col")) {
            pictures.last().fromColumn = drawing.readElementText().toInt();
        } else if (inFrom && name == QLatin1String("colOff")) {
            pictures.last().columnOffset = drawing.readElementText().toLongLong();
        } else if (inFrom && name == QLatin1String("row")) {
            pictures.last().fromRow = drawing.readElementText().toInt();
        } else if (inFrom && name == QLatin1String("rowOff")) {
            pictures.last().rowOffset = drawing.readElementText().toLongLong();
        } else if (inTransform && name == QLatin1String("off")) {
            pictures.last().x = drawing.attributes().value("x").toLongLong();
            pictures.last().y = drawing.attributes().value("y").toLongLong();
        } else if (inTransform && name == QLatin1String("ext")) {
            pictures.last().cx = drawing.attributes().value("cx").toLongLong();
            pictures.last().cy = drawing.attributes().value("cy").toLongLong();
        }
    }
    return pictures;
}

// White with a black top left quarter, so a test can tell from two pixels that the content arrived
// the right way round. At 280 by 120 the black part is 140 by 60.
QPixmap samplePixmap(int width, int height)
{
    QPixmap pixmap(width, height);
    pixmap.fill(Qt::white);
    QPainter painter(&pixmap);
    painter.fillRect(0, 0, width / 2, height / 2, Qt::black);
    return pixmap;
}

// The list is also empty when the folder is missing or is a plain file, so an empty result means
// only that nothing was left behind.
QStringList stagedFiles()
{
    return QDir(ExcelExporter::tempFolder()).entryList(QDir::Files);
}

} // namespace

// Qt Test calls init() before each test function and, where there is a _data function, before each
// of its rows. No row therefore finds the file of the one before.
class TestExcelExporter : public QObject
{
    Q_OBJECT

private slots:
    // the missing-writer message comes through the widgets' notice dialog
    void initTestCase() { NoticeDialog::install(); }
    void init();

    void centredCells();
    void picturePlacement_data();
    void picturePlacement();
    void twoPicturesOnOneRow();
    void replacesExistingFile();
    void failedWriteKeepsExistingFile();
    void hangingWriterIsStoppedAfterTheLimit();
    void textLength_data();
    void textLength();
    void callsWithoutWorkbook();
    void noWorkbookWithoutStagingFolder();

private:
    QString m_path;
};

// A failed check leaves a test at once and skips its own tidying up, so it is done here too.
// QFile::remove() does not delete a directory, so a proper staging folder is left alone.
void TestExcelExporter::init()
{
    QDir folder(Fendal::VPaths::dataDir());
    QFile::remove(ExcelExporter::tempFolder()); // left as a file by a test
    m_path = folder.filePath("export.xlsx");
    QFile::remove(m_path);
}

void TestExcelExporter::centredCells()
{
    ExcelExporter exporter;
    // Nothing blocks the staging folder here. noWorkbookWithoutStagingFolder expects the opposite
    // answer when a file is in its place.
    QVERIFY(!exporter.usesEtApplication());
    QVERIFY(exporter.addWorkbook());
    // The row comes first and both numbers count from 1, so 2, 5 is cell E2.
    QVERIFY(exporter.setCell(2, 5, QStringLiteral("客厅 A-1")));
    QVERIFY(exporter.setCell(1, 1, "first"));
    // Column 27 is the first with a name of two letters: 26 is Z and 27 is AA.
    QVERIFY(exporter.setCell(30, 27, "beyond Z"));
    exporter.saveAndClose(m_path);

    QVERIFY(QFile::exists(m_path));
    const QMap<QString, Cell> cells = readCells(m_path);
    // QMap sorts its keys as text, so AA30 comes before E2 whatever the order of the calls.
    QCOMPARE(cells.keys(), QStringList({"A1", "AA30", "E2"}));
    QCOMPARE(cells.value("E2").text, QStringLiteral("客厅 A-1"));
    QCOMPARE(cells.value("A1").text, QStringLiteral("first"));
    QCOMPARE(cells.value("AA30").text, QStringLiteral("beyond Z"));
    for (const Cell &cell : cells)
        QVERIFY(cell.centred);
    // the workbook was built aside and moved: nothing stays in the staging folder
    QCOMPARE(stagedFiles(), QStringList());
}

void TestExcelExporter::picturePlacement_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("anchorRow");
    QTest::addColumn<int>("anchorColumn");

    // Top edge: the lower edge of `row`. Left edge: column A for column 1,
    // else the right edge of `column`.
    QTest::newRow("row 1, column 1") << 1 << 1 << 200 << 200 << 1 << 0;
    // Anchors count from 0 while row and column count from 1. Anchor row 18 is therefore the
    // nineteenth row, whose top is the lower edge of row 18, and anchor column 2 is the third
    // column, C.
    QTest::newRow("row 18, column 2") << 18 << 2 << 200 << 200 << 18 << 2;
    // Unequal sides would reveal width and height being swapped.
    QTest::newRow("row 5, column 4, oblong") << 5 << 4 << 150 << 75 << 5 << 4;
}

void TestExcelExporter::picturePlacement()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, anchorRow);
    QFETCH(int, anchorColumn);

    ExcelExporter exporter;
    QVERIFY(exporter.addWorkbook());
    // The pixmap differs from the requested size in both measure and proportions, so a size taken
    // from the pixmap would fail the checks below.
    exporter.addPicture(row, column, samplePixmap(280, 120), width, height);
    exporter.saveAndClose(m_path);

    const QList<Picture> pictures = readPictures(m_path);
    QCOMPARE(pictures.size(), 1);
    const Picture picture = pictures.first();
    QCOMPARE(picture.fromRow, anchorRow);
    QCOMPARE(picture.rowOffset, 0);
    QCOMPARE(picture.fromColumn, anchorColumn);
    QCOMPARE(picture.columnOffset, 0);
    // absolute position on the sheet: rows of 15 points, columns of 64 pixels
    QCOMPARE(picture.y, anchorRow * RowHeightEmu);
    // For row 18, column 2 this gives x = 2 * 609600 = 1219200, and y above is 18 * 190500 =
    // 3429000.
    QCOMPARE(picture.x, anchorColumn * ColumnWidthEmu);
    // size in points, whatever the picture's own size; within a pixel
    QVERIFY2(qAbs(picture.cx - width * EmuPerPoint) <= EmuPerPixel, QByteArray::number(picture.cx));
    // 75 points are 952500 EMU, exactly 100 pixels, but 200 points are 2540000 EMU, or 266.67
    // pixels. A size in whole pixels cannot hit that, hence the slack.
    QVERIFY2(qAbs(picture.cy - height * EmuPerPoint) <= EmuPerPixel, QByteArray::number(picture.cy));

    // the picture itself is in the workbook as a JPEG
    const QImage stored = QImage::fromData(zipEntry(m_path, "xl/media/image1.jpeg"), "JPEG");
    // The image keeps its own pixels; only the drawing scales it.
    QCOMPARE(stored.size(), QSize(280, 120));
    // JPEG is lossy, so black and white are checked with a margin and not as exactly 0 and 255.
    QVERIFY(qGray(stored.pixel(10, 10)) < 40);
    QVERIFY(qGray(stored.pixel(270, 110)) > 215);
}

// A second picture at the same cell must be added beside the first, not take its place. Different
// pixel sizes and different sizes on the sheet show which is which, both in the drawing and in the
// numbered media files.
void TestExcelExporter::twoPicturesOnOneRow()
{
    ExcelExporter exporter;
    QVERIFY(exporter.addWorkbook());
    exporter.addPicture(3, 1, samplePixmap(40, 40), 100, 100);
    exporter.addPicture(3, 1, samplePixmap(60, 30), 50, 25);
    exporter.saveAndClose(m_path);

    const QList<Picture> pictures = readPictures(m_path);
    QCOMPARE(pictures.size(), 2);
    QCOMPARE(pictures.at(0).fromRow, 3);
    QCOMPARE(pictures.at(1).fromRow, 3);
    QVERIFY(qAbs(pictures.at(0).cx - 100 * EmuPerPoint) <= EmuPerPixel);
    QVERIFY(qAbs(pictures.at(1).cx - 50 * EmuPerPoint) <= EmuPerPixel);
    QCOMPARE(QImage::fromData(zipEntry(m_path, "xl/media/image1.jpeg")).size(), QSize(40, 40));
    QCOMPARE(QImage::fromData(zipEntry(m_path, "xl/media/image2.jpeg")).size(), QSize(60, 30));
}

void TestExcelExporter::replacesExistingFile()
{
    // The old content is no zip archive, so the cell can be read back only if the file was
    // replaced as a whole.
    QFile old(m_path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("not a workbook");
    old.close();

    ExcelExporter exporter;
    QVERIFY(exporter.addWorkbook());
    QVERIFY(exporter.setCell(1, 1, "new"));
    exporter.saveAndClose(m_path);
    QCOMPARE(readCells(m_path).value("A1").text, QStringLiteral("new"));
}

void TestExcelExporter::failedWriteKeepsExistingFile()
{
    QFile old(m_path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("the last export");
    old.close();

    // The workbook has to be opened and filled while the staging folder is still sound. Only the
    // final write is meant to fail.
    ExcelExporter exporter;
    QVERIFY(exporter.addWorkbook());
    QVERIFY(exporter.setCell(1, 1, "new"));
    // the staging folder turned into a file: the writer cannot write there
    QVERIFY(QDir(ExcelExporter::tempFolder()).removeRecursively());
    QFile blocker(ExcelExporter::tempFolder());
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    exporter.saveAndClose(m_path);

    // The QFile was closed above and opens again by name, so it reads whatever is at the target
    // now.
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("the last export"));
    QFile::remove(ExcelExporter::tempFolder());
}

// The staged workbook turns into a named pipe that nobody reads, so the
// writer hangs in writing it: it is stopped after the limit and the export
// fails. Should this thread be held instead, a reader comes after a long
// while and the test goes on to fail.
void TestExcelExporter::hangingWriterIsStoppedAfterTheLimit()
{
    QFile old(m_path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("the last export");
    old.close();

    ExcelExporter exporter;
    QVERIFY(exporter.addWorkbook());
    QVERIFY(exporter.setCell(1, 1, "new"));
    // addWorkbook() has already put one file into the staging folder, and its path is where the
    // pipe must go.
    QCOMPARE(stagedFiles().size(), 1);
    const QByteArray stage = QFile::encodeName(QDir(ExcelExporter::tempFolder()).filePath(stagedFiles().first()));
    // mkfifo() fails if the path exists, so the staged file has to go first.
    QVERIFY(QFile::remove(QFile::decodeName(stage)));
    // Opening a pipe for writing blocks until some process opens it for reading, which is what
    // holds the writer.
    QCOMPARE(::mkfifo(stage.constData(), 0600), 0);

    QSemaphore done;
    std::atomic<bool> late{false};
    // The thread borrows done and late by reference, so it must have ended before this function
    // returns. It gives up after 30 seconds, far beyond the 500 ms limit, so late becomes true
    // only if saveAndClose() did not come back in time.
    QThread *reader = QThread::create([&done, &late, stage] {
        if (done.tryAcquire(1, 30000))
            return;
        late = true;
        const int fd = ::open(stage.constData(), O_RDONLY);
        char sink[4096];
        // Empties the pipe until the writer closes its end and read() returns 0, which lets a held
        // test thread go on.
        while (fd >= 0 && ::read(fd, sink, sizeof sink) > 0) {
        }
        if (fd >= 0)
            ::close(fd);
    });
    reader->start();

    ExcelExporter::setWriterTimeLimit(500);
    // Has to be announced before the call that logs it. Qt Test also fails the test if the message
    // never comes.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("^ExcelExporter: workbook not written \\(no end within 500 ms\\)")));
    const bool saved = exporter.saveAndClose(m_path);
    // The limit is static and would carry over to later tests. It is reset, and the thread joined,
    // before the first check, as a failed QVERIFY returns at once.
    ExcelExporter::setWriterTimeLimit(120000);
    done.release();
    reader->wait();
    delete reader;

    QVERIFY(!late);
    QVERIFY(!saved);
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("the last export"));
    QCOMPARE(stagedFiles(), QStringList());
}

void TestExcelExporter::textLength_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("taken");

    // the limit counts characters, whatever their size in UTF-8 or UTF-16
    const QString wide(32767, QChar(0x5ba2));
    // Each of these characters takes three bytes in UTF-8, 98301 in all, so a limit on bytes would
    // refuse the text.
    QTest::newRow("32767 wide characters") << wide << true;
    QTest::newRow("one more") << wide + QLatin1Char('x') << false;
    // Each of these characters takes two UTF-16 units, so the QString has a size() of 65534 for
    // 32767 characters. A limit based on size() would refuse it.
    QString astral;
    for (int i = 0; i < 32767; ++i)
        astral += QString::fromUcs4(U"\U0001F3E0", 1);
    QTest::newRow("32767 outside the basic plane") << astral << true;
    QTest::newRow("empty") << QString() << true;
}

void TestExcelExporter::textLength()
{
    QFETCH(QString, text);
    QFETCH(bool, taken);

    ExcelExporter exporter;
    QVERIFY(exporter.addWorkbook());
    QVERIFY(exporter.setCell(1, 1, "first"));
    // A text that is too long is refused, not cut, and the workbook stays usable: A1 must still be
    // saved.
    QCOMPARE(exporter.setCell(2, 1, text), taken);
    exporter.saveAndClose(m_path);

    const QMap<QString, Cell> cells = readCells(m_path);
    QCOMPARE(cells.value("A1").text, QStringLiteral("first"));
    // An empty text is accepted but leaves no cell with a value in the sheet.
    QCOMPARE(cells.contains("A2"), taken && !text.isEmpty());
    if (cells.contains("A2"))
        QCOMPARE(cells.value("A2").text, text);
}

void TestExcelExporter::callsWithoutWorkbook()
{
    {
        // The inner block ends the exporter's life before the staging folder is checked, since it
        // is the destructor that has to clear the staged file.
        ExcelExporter exporter;
        QVERIFY(!exporter.setCell(1, 1, "nowhere"));
        exporter.addPicture(1, 1, samplePixmap(10, 10), 20, 20);
        exporter.saveAndClose(m_path);
        QVERIFY(!QFile::exists(m_path));

        QVERIFY(exporter.addWorkbook());
        // Rows and columns start at 1, so 0 is refused even with a workbook open.
        QVERIFY(!exporter.setCell(0, 1, "row 0"));
        QVERIFY(!exporter.setCell(1, 0, "column 0"));
        QCOMPARE(stagedFiles().size(), 1);
    }
    // a workbook never saved leaves nothing behind
    QCOMPARE(stagedFiles(), QStringList());
    QVERIFY(!QFile::exists(m_path));
}

void TestExcelExporter::noWorkbookWithoutStagingFolder()
{
    QDir(ExcelExporter::tempFolder()).removeRecursively();
    // A plain file under the folder's name keeps the folder from being created again.
    QFile blocker(ExcelExporter::tempFolder());
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    ExcelExporter exporter;
    QVERIFY(exporter.usesEtApplication());

    VomixTest::DialogAnswerer answerer;
    // Set up beforehand because the message box opens inside addWorkbook(), which would otherwise
    // wait for a user. That pending() is 0 afterwards shows the box did appear.
    answerer.acceptNext();
    QVERIFY(!exporter.addWorkbook());
    QCOMPARE(answerer.pending(), 0);
    QCOMPARE(answerer.lastSeen().className, QStringLiteral("QMessageBox"));
    QVERIFY(answerer.lastSeen().texts.contains("Excel not found!"));

    // After the failed addWorkbook() the exporter must behave as if none had been asked for: cells
    // are refused and saving creates no file.
    QVERIFY(!exporter.setCell(1, 1, "x"));
    exporter.saveAndClose(m_path);
    QVERIFY(!QFile::exists(m_path));
    QFile::remove(ExcelExporter::tempFolder());
}

VOMIX_TEST_MAIN(TestExcelExporter)
#include "tst_excelexporter.moc"

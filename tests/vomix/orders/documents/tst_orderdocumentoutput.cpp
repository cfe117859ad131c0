/*
 * Exports and prints a plain painted widget and reads the results back from disk. The widget has
 * known colours at known rows, so a few pixels of the reloaded JPEG tell whether the drawing
 * arrived in full. For the whole run a recorder stands in for the folder opener and appends each
 * URL to m_opened, which a test clears before it counts. A print test queues its answer before the
 * call that opens the dialog, and sends the printer's output to a PDF in a temporary folder.
 */
#include "testmain.h"

#include "dialoganswerer.h"
#include "folderopener.h"
#include "orderdocumentoutput.h"
#include "orderreportwidget.h"
#include "testenvironment.h"

#include <QDateTime>
#include <QDir>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <QUrl>

using VomixTest::DialogAnswerer;

namespace {

// A document page: white, with a red title strip at the top.
class Page : public QWidget
{
public:
    // The fixed size makes the expected image exact, 300 by height, with no layout to change it.
    explicit Page(int height)
    {
        setFixedSize(300, height);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        painter.fillRect(0, 0, width(), 40, QColor(220, 20, 20));
    }
};

// JPEG is lossy, so colours are compared per channel with a margin: a red of 220 matches anything
// from 191 to 249.
bool near(const QColor &a, const QColor &b)
{
    return qAbs(a.red() - b.red()) < 30 && qAbs(a.green() - b.green()) < 30 && qAbs(a.blue() - b.blue()) < 30;
}

// Counts page objects in the raw bytes of the PDF. The character after "/Page" belongs to each
// pattern, so the page tree's "/Type /Pages" is not counted. A file that can't be opened gives -1,
// which matches no expected count.
int pageCount(const QString &pdf)
{
    QFile file(pdf);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray bytes = file.readAll();
    return bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page/")
           + bytes.count("/Type /Page ");
}

} // namespace

// Export of an order document into the data folder and its print through
// the print dialog, one band of 1024 rows per page.
class TestOrderDocumentOutput : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void exportWritesTheWholeDocument();
    void exportsOfOneSecondKeepEachOther();
    void reportExportsThroughTheSameFolder();
    void printsOneBandPerPage_data();
    void printsOneBandPerPage();
    void cancelledPrintPrintsNothing();

private:
    // Filled by the opener set in initTestCase(), in call order, by whichever test exports.
    QList<QUrl> m_opened;
};

void TestOrderDocumentOutput::initTestCase()
{
    FolderOpener::setOpener([this](const QUrl &url) {
        m_opened << url;
        return true;
    });
}

void TestOrderDocumentOutput::cleanupTestCase()
{
    // An empty Opener replaces the lambda, which holds a pointer to this test object and must not
    // outlive it.
    FolderOpener::setOpener(FolderOpener::Opener());
}

void TestOrderDocumentOutput::exportWritesTheWholeDocument()
{
    m_opened.clear();
    // taller than any screen: the part out of view is exported too
    Page page(1500);
    const QString path = OrderDocumentOutput::exportWidget(&page);
    // Spelled out here and not taken from exportFolder(), so a changed location fails the test.
    const QString folder = VomixTest::TestEnvironment::dataDir() + QStringLiteral("/photo/ordergroupphoto");
    QCOMPARE(QFileInfo(path).absolutePath(), QFileInfo(folder).absoluteFilePath());
    QVERIFY(path.endsWith(QStringLiteral(".jpg")));
    QImage saved;
    QVERIFY(saved.load(path, "JPEG"));
    QCOMPARE(saved.size(), QSize(300, 1500));
    // Row 20 is the middle of the 40-row red strip and row 1400 is deep in the white, both away
    // from the edge that JPEG blurs.
    QVERIFY2(near(saved.pixelColor(150, 20), QColor(220, 20, 20)), qPrintable(saved.pixelColor(150, 20).name()));
    QVERIFY(near(saved.pixelColor(150, 1400), Qt::white));
    QCOMPARE(m_opened, QList<QUrl>({ QUrl::fromLocalFile(QFileInfo(folder).absoluteFilePath()) }));
}

void TestOrderDocumentOutput::exportsOfOneSecondKeepEachOther()
{
    // exports of this second and the next two exist already
    const QString folder = OrderDocumentOutput::exportFolder();
    QDir().mkpath(folder);
    // File names go down to the second. Three markers keep the name taken even if the clock moves
    // on between here and the exports.
    const QDateTime now = QDateTime::currentDateTime();
    QStringList markers;
    for (int s = 0; s < 3; ++s) {
        const QString path = folder + QLatin1Char('/') + now.addSecs(s).toString(QStringLiteral("yy-MM-dd-hh-mm-ss"))
                             + QStringLiteral(".jpg");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("earlier");
        markers << path;
    }
    Page page(100);
    const QString first = OrderDocumentOutput::exportWidget(&page);
    const QString second = OrderDocumentOutput::exportWidget(&page);
    QVERIFY(!first.isEmpty() && !second.isEmpty());
    // The second export must avoid the first one's file as well as the markers.
    QVERIFY(first != second);
    QVERIFY(!markers.contains(first) && !markers.contains(second));
    for (const QString &marker : qAsConst(markers)) {
        QFile file(marker);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("earlier"));
    }
    QVERIFY(!QImage(first).isNull());
    QVERIFY(!QImage(second).isNull());
}

void TestOrderDocumentOutput::reportExportsThroughTheSameFolder()
{
    m_opened.clear();
    OrderReportWidget report;
    QPixmap picture(40, 30);
    picture.fill(QColor(220, 20, 20));
    report.setReportPicture(picture);
    report.doExport();
    QCOMPARE(OrderReportWidget::exportFolder(), OrderDocumentOutput::exportFolder());
    QCOMPARE(QFileInfo(report.lastExport()).absolutePath(), QFileInfo(OrderDocumentOutput::exportFolder()).absoluteFilePath());
    QCOMPARE(m_opened.size(), 1);
}

void TestOrderDocumentOutput::printsOneBandPerPage_data()
{
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("pages");
    // The page count is the height divided by 1024, rounded up: 1025 rows need 2 pages, 2049 need
    // 3.
    QTest::newRow("1024 rows") << 1024 << 1;
    QTest::newRow("1025 rows") << 1025 << 2;
    QTest::newRow("2048 rows") << 2048 << 2;
    QTest::newRow("2049 rows") << 2049 << 3;
}

void TestOrderDocumentOutput::printsOneBandPerPage()
{
    QFETCH(int, height);
    QFETCH(int, pages);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("document.pdf"));
    Page page(height);
    DialogAnswerer answerer;
    answerer.answerNext([pdf](QWidget *dialog) {
        auto *print = qobject_cast<QPrintDialog *>(dialog);
        QVERIFY(print);
        // The output is redirected before the dialog is accepted, so the pages go to the PDF and
        // not to a real printer.
        print->printer()->setOutputFormat(QPrinter::PdfFormat);
        print->printer()->setOutputFileName(pdf);
        print->done(QDialog::Accepted);
    });
    QVERIFY(OrderDocumentOutput::print(&page, nullptr));
    QCOMPARE(answerer.seen().size(), 1);
    QCOMPARE(pageCount(pdf), pages);
    // The last band holds only the remaining rows: 2049 rows on 3 pages leave 2049 - 2048 = 1,
    // while 2048 on 2 pages leave a full 1024.
    QCOMPARE(OrderDocumentOutput::band(&page, pages - 1).height(), height - 1024 * (pages - 1));
}

void TestOrderDocumentOutput::cancelledPrintPrintsNothing()
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("document.pdf"));
    Page page(500);
    DialogAnswerer answerer;
    answerer.answerNext([pdf](QWidget *dialog) {
        auto *print = qobject_cast<QPrintDialog *>(dialog);
        // The PDF is set up here too, so that a print started in spite of the rejection would
        // leave the file looked for below.
        print->printer()->setOutputFormat(QPrinter::PdfFormat);
        print->printer()->setOutputFileName(pdf);
        print->done(QDialog::Rejected);
    });
    QVERIFY(!OrderDocumentOutput::print(&page, nullptr));
    QCOMPARE(answerer.seen().size(), 1);
    QVERIFY(!QFileInfo::exists(pdf));
}

// The .moc file is included because the Q_OBJECT class is declared in this source file and not in
// a header.
VOMIX_TEST_MAIN(TestOrderDocumentOutput)
#include "tst_orderdocumentoutput.moc"

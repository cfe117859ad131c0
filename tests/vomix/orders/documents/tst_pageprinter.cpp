/*
 * Asks for a page printer without its plugin, then prints with an accepted dialog and with a
 * rejected one. The dialog is answered from a callback, so the answer is set up before print is
 * called; it directs the output to a PDF in a temporary folder. The tests then look at the painted
 * pages and the file on disk.
 */
#include "testmain.h"

#include "dialoganswerer.h"
#include "pageprinter.h"
#include "pluginlibrary.h"

#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>

using VomixTest::DialogAnswerer;

// Printing goes through the plugin "print": the dialog, then each page
// painted by the caller; nothing without the plugin or a dialog's consent.
class TestPagePrinter : public QObject
{
    Q_OBJECT

private slots:
    void withoutThePlugin();
    void printsEachPage();
    void cancelledPrintsNothing();
};

namespace {

// The PDF's pages, counted as the report's test counts them.
int pdfPages(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray bytes = file.readAll();
    // Each pattern includes the character after "Page", so the page tree's "/Type /Pages" is not
    // counted. A file that cannot be opened gives -1, which matches no expected count.
    return bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page/")
            + bytes.count("/Type /Page ");
}

void answerWithPdf(DialogAnswerer &answerer, const QString &pdf, int result)
{
    answerer.answerNext([pdf, result](QWidget *dialog) {
        auto *print = qobject_cast<QPrintDialog *>(dialog);
        QVERIFY(print);
        // Format and file name are set before done closes the dialog, so an accepted job goes to
        // the file and not to a real printer.
        print->printer()->setOutputFormat(QPrinter::PdfFormat);
        print->printer()->setOutputFileName(pdf);
        print->done(result);
    });
}

} // namespace

void TestPagePrinter::withoutThePlugin()
{
    QTemporaryDir empty;
    QVERIFY(empty.isValid());
    PluginLibrary::setFolder(empty.path());
    QString error;
    QVERIFY(!PagePrinter::instance(&error));
    // Reset before the QCOMPARE, because a failing one returns at once and the next test needs the
    // plugin to load.
    PluginLibrary::setFolder(QString());
    QCOMPARE(error, QStringLiteral("cannot load %1/libvomix_print.so: the file is missing").arg(empty.path()));
}

void TestPagePrinter::printsEachPage()
{
    PagePrinter *printer = PagePrinter::instance();
    QVERIFY(printer);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("pages.pdf"));
    QWidget parent;
    DialogAnswerer answerer;
    answerWithPdf(answerer, pdf, QDialog::Accepted);
    QList<int> painted;
    QList<QRect> viewports;
    const bool printed = printer->print(&parent, 2, [&painted, &viewports](QPainter &painter, int page) {
        painted << page;
        viewports << painter.viewport();
        painter.fillRect(painter.viewport(), Qt::red);
    });
    QVERIFY(printed);
    QCOMPARE(answerer.seen().size(), 1);
    // Pages are numbered from 0, so two pages arrive as 0 and 1, in that order.
    QCOMPARE(painted, (QList<int>{ 0, 1 }));
    // a high-resolution page: far more than a screen's pixels
    QVERIFY2(viewports.first().width() > 2000, qPrintable(QString::number(viewports.first().width())));
    QCOMPARE(pdfPages(pdf), 2);
}

void TestPagePrinter::cancelledPrintsNothing()
{
    PagePrinter *printer = PagePrinter::instance();
    QVERIFY(printer);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("pages.pdf"));
    QWidget parent;
    DialogAnswerer answerer;
    answerWithPdf(answerer, pdf, QDialog::Rejected);
    int painted = 0;
    QVERIFY(!printer->print(&parent, 1, [&painted](QPainter &, int) { ++painted; }));
    QCOMPARE(answerer.seen().size(), 1);
    QCOMPARE(painted, 0);
    // Rejecting must stop before the output file is created, even though its name was already set.
    QVERIFY(!QFileInfo::exists(pdf));
}

VOMIX_TEST_MAIN(TestPagePrinter)
#include "tst_pageprinter.moc"

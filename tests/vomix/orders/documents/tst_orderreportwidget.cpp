/*
 * Exports and prints a small known picture through an OrderReportWidget and checks the resulting
 * files, folders and dialogs. For the whole run the FolderOpener is replaced by a lambda that
 * collects the addresses in m_opened, so no folder window opens. The export cases work in one real
 * folder below the test data, so a case that spoils it must put it right again. Dialogs block
 * doExport and doPrint, which is why a DialogAnswerer is armed before each call that opens one.
 */
#include "testmain.h"

#include "dialoganswerer.h"
#include "folderopener.h"
#include "orderreportwidget.h"
#include "testenvironment.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>

using VomixTest::DialogAnswerer;

// The order report picture: exported as a JPEG into the data folder and
// shown there, printed on one page with its aspect kept.
class TestOrderReportWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void exportSavesThePictureAndShowsItsFolder();
    void exportNeverReplacesAnEarlierOne();
    void exportThatCannotBeWrittenSaysSo_data();
    void exportThatCannotBeWrittenSaysSo();
    void pictureFillsThePageKeepingItsAspect_data();
    void pictureFillsThePageKeepingItsAspect();
    void printsOnePage();
    void cancelledPrintPrintsNothing();

private:
    static QPixmap report();

    // The addresses handed to the opener, shared by the cases; a case that checks the list clears
    // it first.
    QList<QUrl> m_opened;
};

void TestOrderReportWidget::initTestCase()
{
    FolderOpener::setOpener([this](const QUrl &url) {
        m_opened << url;
        return true;
    });
}

void TestOrderReportWidget::cleanupTestCase()
{
    // Drops the lambda from initTestCase, which holds this object and must not be called after it
    // is gone.
    FolderOpener::setOpener(FolderOpener::Opener());
}

// Red on the left half, blue at the lower right and white at the upper right, so three points are
// enough to notice a shifted or mirrored picture.
QPixmap TestOrderReportWidget::report()
{
    QImage image(120, 80, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.fillRect(0, 0, 60, 80, QColor(200, 30, 30));
    painter.fillRect(60, 40, 60, 40, QColor(20, 40, 220));
    // The painter must have finished before the image is turned into a pixmap.
    painter.end();
    return QPixmap::fromImage(image);
}

void TestOrderReportWidget::exportSavesThePictureAndShowsItsFolder()
{
    m_opened.clear();
    OrderReportWidget widget;
    widget.setReportPicture(report());
    widget.doExport();
    const QString folder = VomixTest::TestEnvironment::dataDir() + QStringLiteral("/photo/ordergroupphoto");
    QCOMPARE(OrderReportWidget::exportFolder(), folder);
    QVERIFY(!widget.lastExport().isEmpty());
    QCOMPARE(QFileInfo(widget.lastExport()).absolutePath(), QFileInfo(folder).absoluteFilePath());
    QVERIFY(QFileInfo(widget.lastExport()).fileName().endsWith(QStringLiteral(".jpg")));
    QImage saved(widget.lastExport(), "JPEG");
    QCOMPARE(saved.size(), QSize(120, 80));
    // JPEG is lossy: each colour comes back close
    const QImage original = report().toImage();
    // One point in each colour area, red, blue and white, away from the borders at x 60 and y 40,
    // where JPEG mixes neighbouring colours.
    for (const QPoint &p : { QPoint(10, 10), QPoint(100, 70), QPoint(100, 10) }) {
        const QColor a = saved.pixelColor(p);
        const QColor b = original.pixelColor(p);
        QVERIFY2(qAbs(a.red() - b.red()) < 24 && qAbs(a.green() - b.green()) < 24 && qAbs(a.blue() - b.blue()) < 24,
                 qPrintable(a.name() + QLatin1Char(' ') + b.name()));
    }
    // Exactly one address, and it is the folder, not the exported file.
    QCOMPARE(m_opened, QList<QUrl>({ QUrl::fromLocalFile(QFileInfo(folder).absoluteFilePath()) }));
}

// Export names carry the time to the second, so the three markers take the names doExport would
// choose even if the clock ticks on during the case. Two exports in a row must also avoid each
// other.
void TestOrderReportWidget::exportNeverReplacesAnEarlierOne()
{
    // exports of this second and the next two exist already
    const QString folder = OrderReportWidget::exportFolder();
    QDir().mkpath(folder);
    const QDateTime now = QDateTime::currentDateTime();
    QStringList markers;
    for (int s = 0; s < 3; ++s) {
        const QString path = folder + QLatin1Char('/')
                             + now.addSecs(s).toString(QStringLiteral("yy-MM-dd-hh-mm-ss")) + QStringLiteral(".jpg");
        // The file closes at the end of each round, so the marker text is on disk before the first
        // export.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("earlier");
        markers << path;
    }
    OrderReportWidget widget;
    widget.setReportPicture(report());
    widget.doExport();
    const QString first = widget.lastExport();
    widget.doExport();
    const QString second = widget.lastExport();
    QVERIFY(!first.isEmpty() && !second.isEmpty());
    QVERIFY(first != second);
    QVERIFY(!markers.contains(first) && !markers.contains(second));
    for (const QString &marker : qAsConst(markers)) {
        QFile file(marker);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("earlier"));
    }
    // A free name is not enough: both files must load as pictures.
    QVERIFY(!QImage(first).isNull());
    QVERIFY(!QImage(second).isNull());
}

// Two ways to fail: a plain file bears the folder's name, so nothing can be created below it, or
// there is no picture to save. Both must give the same message.
void TestOrderReportWidget::exportThatCannotBeWrittenSaysSo_data()
{
    QTest::addColumn<bool>("folderTaken");
    QTest::addColumn<bool>("picture");
    QTest::newRow("a file where the folder goes") << true << true;
    QTest::newRow("no picture") << false << false;
}

void TestOrderReportWidget::exportThatCannotBeWrittenSaysSo()
{
    QFETCH(bool, folderTaken);
    QFETCH(bool, picture);
    m_opened.clear();
    const QString folder = OrderReportWidget::exportFolder();
    if (folderTaken) {
        QVERIFY(QDir(folder).removeRecursively());
        // removeRecursively takes only the folder itself, and on a fresh run its parent may not
        // exist yet; without the parent the blocking file could not be created.
        QVERIFY(QDir().mkpath(QFileInfo(folder).absolutePath()));
        QFile file(folder);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("no folder");
    }
    // A failing check returns at once, so the blocking file is removed by a guard. If it stayed,
    // later exports could not write.
    const auto restore = qScopeGuard([folder, folderTaken] {
        if (folderTaken)
            QFile::remove(folder);
    });
    OrderReportWidget widget;
    if (picture)
        widget.setReportPicture(report());
    DialogAnswerer answerer;
    answerer.acceptNext();
    widget.doExport();
    QCOMPARE(answerer.seen().size(), 1);
    QCOMPARE(answerer.seen().first().className, QStringLiteral("WarnDlg"));
    // the message names the file that could not be written
    const QStringList texts = answerer.seen().first().texts;
    QVERIFY2(std::any_of(texts.cbegin(), texts.cend(),
                         [](const QString &text) {
                             return text.startsWith(QStringLiteral("导出失败，无法写入文件："))
                                    && text.contains(QStringLiteral("ordergroupphoto"))
                                    && text.endsWith(QStringLiteral(".jpg"));
                         }),
             qPrintable(texts.join(QLatin1Char('|'))));
    // A failed export must leave no path behind and open no folder.
    QVERIFY(widget.lastExport().isEmpty());
    QVERIFY(m_opened.isEmpty());
}

// The page is 400 by 400 and the smaller of the two ratios sets the scale. For 200 by 100 the
// ratios are 2 and 4, so 2 gives 400 by 200; for 50 by 100 they are 8 and 4, so 4 gives 200 by
// 400. The 10 by 10 picture shows that small ones are enlarged. The picture starts at the top left
// corner.
void TestOrderReportWidget::pictureFillsThePageKeepingItsAspect_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QRect>("covered");
    QTest::newRow("wide") << QSize(200, 100) << QRect(0, 0, 400, 200);
    QTest::newRow("tall") << QSize(50, 100) << QRect(0, 0, 200, 400);
    QTest::newRow("small") << QSize(10, 10) << QRect(0, 0, 400, 400);
}

void TestOrderReportWidget::pictureFillsThePageKeepingItsAspect()
{
    QFETCH(QSize, picture);
    QFETCH(QRect, covered);
    QImage image(picture, QImage::Format_RGB32);
    image.fill(Qt::red);
    QImage page(400, 400, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    OrderReportWidget::paintOnPage(painter, image);
    painter.end();
    // QRect counts its last pixel as inside: for the wide row bottomRight is (399, 199), so the
    // point tested is (397, 197), and the white one below is at y 202.
    QCOMPARE(page.pixelColor(covered.bottomRight() - QPoint(2, 2)), QColor(Qt::red));
    QCOMPARE(page.pixelColor(covered.topLeft() + QPoint(1, 1)), QColor(Qt::red));
    if (covered.height() < 400)
        QCOMPARE(page.pixelColor(200, covered.bottom() + 3), QColor(Qt::white));
    if (covered.width() < 400)
        QCOMPARE(page.pixelColor(covered.right() + 3, 200), QColor(Qt::white));
}

void TestOrderReportWidget::printsOnePage()
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
    OrderReportWidget widget;
    widget.setReportPicture(report());
    DialogAnswerer answerer;
    // Redirects the dialog's printer to a PDF file before accepting, so doPrint paints into a file
    // that can be examined.
    answerer.answerNext([pdf](QWidget *dialog) {
        auto *print = qobject_cast<QPrintDialog *>(dialog);
        QVERIFY(print);
        print->printer()->setOutputFormat(QPrinter::PdfFormat);
        print->printer()->setOutputFileName(pdf);
        print->done(QDialog::Accepted);
    });
    widget.doPrint();
    QCOMPARE(answerer.seen().size(), 1);
    QFile file(pdf);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Counts page objects by the character after the name. A plain search for /Type /Page would
    // also find /Type /Pages, the page tree, and give one too many.
    QCOMPARE(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page/")
                 + bytes.count("/Type /Page "),
             1);
}

// The printer is set up as in printsOnePage and only the result differs, so a missing file is due
// to the cancelled dialog.
void TestOrderReportWidget::cancelledPrintPrintsNothing()
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
    OrderReportWidget widget;
    widget.setReportPicture(report());
    DialogAnswerer answerer;
    answerer.answerNext([pdf](QWidget *dialog) {
        auto *print = qobject_cast<QPrintDialog *>(dialog);
        print->printer()->setOutputFormat(QPrinter::PdfFormat);
        print->printer()->setOutputFileName(pdf);
        print->done(QDialog::Rejected);
    });
    widget.doPrint();
    QCOMPARE(answerer.seen().size(), 1);
    QVERIFY(!QFileInfo::exists(pdf));
}

VOMIX_TEST_MAIN(TestOrderReportWidget)
#include "tst_orderreportwidget.moc"

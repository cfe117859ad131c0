/*
 * Checks the QR code viewer: how it lies on the screen or over a page, the code pictures it draws
 * and what doSave() leaves on disk. A save normally gives a workbook, which the helpers read as a
 * zip of XML parts to get back texts and picture positions; blockWorkbooks() forces the other
 * outcome, a folder of JPEG files. The folder opener is replaced by one that records URLs in
 * m_opened, so no file manager starts. init() removes the export folder before each test, and the
 * file counts depend on that.
 */
#include "testmain.h"

#include "excelexporter.h"
#include "qrcodewidget.h"
#include "vpaths.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QUrl>
#include <QXmlStreamReader>

#include <qrencode.h>
#include <quazipfile.h>

namespace {

// An entry that cannot be opened gives an empty array. The XML readers then stop with an error at
// once, so the callers return empty results and the comparisons in the tests fail.
QByteArray zipEntry(const QString &zip, const QString &entry)
{
    QuaZipFile file(zip, entry);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// Texts of the first sheet by cell reference.
QMap<QString, QString> sheetTexts(const QString &zip)
{
    // A text cell holds a number, not its text: the position in the shared string table. A cell E2
    // with the value 1 shows the second string. Each t element is counted as one entry, which
    // holds as long as no entry is split into several formatted runs.
    QStringList strings;
    QXmlStreamReader shared(zipEntry(zip, "xl/sharedStrings.xml"));
    while (!shared.atEnd()) {
        shared.readNext();
        if (shared.isStartElement() && shared.name() == QLatin1String("t"))
            strings << shared.readElementText();
    }
    QMap<QString, QString> texts;
    QXmlStreamReader sheet(zipEntry(zip, "xl/worksheets/sheet1.xml"));
    // Remembers the cell being read, as the v element inside it does not carry the reference
    // itself.
    QString ref;
    while (!sheet.atEnd()) {
        sheet.readNext();
        if (sheet.isStartElement() && sheet.name() == QLatin1String("c"))
            ref = sheet.attributes().value("r").toString();
        else if (sheet.isStartElement() && sheet.name() == QLatin1String("v"))
            texts.insert(ref, strings.value(sheet.readElementText().toInt()));
    }
    return texts;
}

// (row, column) where each picture's top-left corner is anchored, and its
// width and height in EMU, in drawing order.
QList<QList<qint64>> pictureAnchors(const QString &zip)
{
    QList<QList<qint64>> anchors;
    QXmlStreamReader drawing(zipEntry(zip, "xl/drawings/drawing1.xml"));
    // The flags tell apart elements that share a name: row and col occur under both from and to,
    // and ext is also used for extension entries outside xfrm.
    bool inFrom = false;
    bool inTransform = false;
    while (!drawing.atEnd()) {
        drawing.readNext();
        const auto name = drawing.name();
        // End tags have to be handled before the check below, which skips whatever is not a start
        // tag; otherwise a flag would never be cleared.
        if (drawing.isEndElement() && name == QLatin1String("from"))
            inFrom = false;
        else if (drawing.isEndElement() && name == QLatin1String("xfrm"))
            inTransform = false;
        if (!drawing.isStartElement())
            continue;
        // A new picture starts with -1 in its four places, so a value that is not found in the XML
        // cannot be mistaken for row or column 0.
        if (name == QLatin1String("twoCellAnchor"))
            anchors << QList<qint64>({-1, -1, -1, -1});
        else if (name == QLatin1String("from"))
            inFrom = true;
        else if (name == QLatin1String("xfrm"))
            inTransform = true;
        else if (inFrom && name == QLatin1String("row"))
            anchors.last()[0] = drawing.readElementText().toLongLong();
        else if (inFrom && name == QLatin1String("col"))
            anchors.last()[1] = drawing.readElementText().toLongLong();
        else if (inTransform && name == QLatin1String("ext")) {
            anchors.last()[2] = drawing.attributes().value("cx").toLongLong();
            anchors.last()[3] = drawing.attributes().value("cy").toLongLong();
        }
    }
    return anchors;
}

// The side of 280 is also the default size of a code picture, so these plain images can take the
// place of real codes.
QImage filled(const QColor &colour)
{
    QImage image(280, 280, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// Same pattern as in the workbook names, down to the second: two saves within one second share a
// name.
QString stamp(const QDateTime &time)
{
    return time.toString("yy-MM-dd-hh-mm-ss");
}

} // namespace

class TestQRCodeWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void form();
    void closeButtonDoesNotExport();
    void showImageKeepsSetAndCentres();
    void veilPainting();
    void overAPageItLiesInItsMiddleAndEscapeLeavesIt();
    void codeLiesInTheMiddleOfItsPanel_data();
    void codeLiesInTheMiddleOfItsPanel();
    void codePictureMatchesEncoder();
    void codePictureOfTooLongText();
    void saveToWorkbook();
    void saveTwiceInOneSecondReplaces();
    void saveToPictureFolder();
    void pictureFolderKeepsNamesInside();
    void emptyFallbackOpensNothing();

private:
    void blockWorkbooks();
    // URLs passed to the replaced folder opener since the last init().
    QList<QUrl> m_opened;
};

void TestQRCodeWidget::initTestCase()
{
    // The opener is static and stays in place for the whole run. Returning true reports the folder
    // as opened.
    QRCodeWidget::setFolderOpener([this](const QUrl &url) {
        m_opened << url;
        return true;
    });
}

void TestQRCodeWidget::init()
{
    m_opened.clear();
    QDir(QRCodeWidget::exportFolder()).removeRecursively();
    // QFile::remove() deletes a file but not a folder, so this clears a blocker left by
    // blockWorkbooks() and leaves a real staging folder alone.
    QFile::remove(ExcelExporter::tempFolder());
}

void TestQRCodeWidget::cleanup()
{
    // Override cursors are stacked, so restoring continues until none is left; a save that ended
    // early must not affect the next test.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    QFile::remove(ExcelExporter::tempFolder());
}

void TestQRCodeWidget::blockWorkbooks()
{
    // No workbook can be staged where a file sits in place of the folder.
    QDir(ExcelExporter::tempFolder()).removeRecursively();
    // Going out of scope closes the file but leaves it on disk, where it keeps a folder of the
    // same name from being created until cleanup() removes it.
    QFile blocker(ExcelExporter::tempFolder());
    QVERIFY(blocker.open(QIODevice::WriteOnly));
}

void TestQRCodeWidget::form()
{
    QRCodeWidget widget;
    QCOMPARE(widget.objectName(), QStringLiteral("QRCodeWidget"));
    QCOMPARE(widget.size(), QSize(500, 377));
    QCOMPARE(widget.styleSheet(), QStringLiteral("background:transparent;"));
    QVERIFY(!widget.autoFillBackground());

    auto *button = widget.findChild<QPushButton *>("pushButton");
    QVERIFY(button);
    QCOMPARE(button->size(), QSize(50, 50));
    QVERIFY(button->text().isEmpty());
    auto *area = widget.findChild<QScrollArea *>("saPhoto");
    QVERIFY(area);
    // The label is the widget inside the scroll area, so it is reached through the area.
    auto *label = qobject_cast<QLabel *>(area->widget());
    QVERIFY(label);
    QCOMPARE(label->alignment(), Qt::AlignCenter);
    // The path starts with a colon, so it names a resource built into the program; the check fails
    // when the image is not linked in.
    QVERIFY(QFile::exists(":/images/left_exit.png"));
}

void TestQRCodeWidget::closeButtonDoesNotExport()
{
    QRCodeWidget widget;
    widget.showImage(filled(Qt::white), {filled(Qt::black)}, {"a"}, "room1");
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    QTest::mouseClick(widget.findChild<QPushButton *>("pushButton"), Qt::LeftButton);
    QVERIFY(!widget.isVisible());
    // init() has removed this folder, and QDir counts a folder that does not exist as empty.
    QVERIFY(QDir(QRCodeWidget::exportFolder()).isEmpty());
    QVERIFY(m_opened.isEmpty());
}

void TestQRCodeWidget::showImageKeepsSetAndCentres()
{
    QRCodeWidget widget;
    widget.resize(650, 600);
    // A size other than the 280 of the kept pictures, so the check on the label shows that it
    // holds the first argument and not one from the list.
    QImage shown(300, 300, QImage::Format_ARGB32);
    shown.fill(Qt::white);
    widget.showImage(shown, {filled(Qt::black), filled(Qt::red)}, {"one", "two"}, "catalogue");

    QCOMPARE(widget.fileName(), QStringLiteral("catalogue"));
    QCOMPARE(widget.names(), QStringList({"one", "two"}));
    QCOMPARE(widget.pictures().size(), 2);
    QCOMPARE(widget.pictures().at(1).pixel(0, 0), QColor(Qt::red).rgba());
    auto *label = qobject_cast<QLabel *>(widget.findChild<QScrollArea *>("saPhoto")->widget());
    QCOMPARE(label->pixmap(Qt::ReturnByValue).size(), QSize(300, 300));

    const QSize desktop = QGuiApplication::primaryScreen()->virtualSize();
    // Without a parent the viewer is centred on the virtual desktop, which spans the connected
    // screens. On one of 1920 × 1080 this is ((1920 - 650) / 2, (1080 - 600) / 2) = (635, 240).
    QCOMPARE(widget.pos(), QPoint((desktop.width() - 650) / 2, (desktop.height() - 600) / 2));
}

void TestQRCodeWidget::veilPainting()
{
    QWidget parent;
    parent.resize(300, 300);
    // The veil is translucent, so the colours checked below depend on the parent filling itself
    // with plain white first.
    parent.setAutoFillBackground(true);
    QPalette palette = parent.palette();
    palette.setColor(QPalette::Window, Qt::white);
    parent.setPalette(palette);
    auto *widget = new QRCodeWidget(&parent);
    widget->setGeometry(0, 0, 300, 300);

    // Grabbing the parent paints the child over it, which gives the blended colours; a grab of the
    // viewer alone would not have the white beneath.
    const QImage shot = parent.grab().toImage();
    // black at alpha 200 over the white parent, a grey outline
    const QColor inside = shot.pixelColor(20, 250);
    // Black at alpha 200 leaves 255 - 200 = 55 parts of 255 of the white, so the grey is 55; two
    // steps are allowed for rounding.
    QVERIFY2(qAbs(inside.red() - 55) <= 2 && inside.red() == inside.blue(), qPrintable(inside.name()));
    QCOMPARE(shot.pixelColor(0, 150), QColor(65, 65, 65));
    QCOMPARE(shot.pixelColor(150, 0), QColor(65, 65, 65));
}

// A page lays the viewer over itself at its own size: it stays where the
// page put it, whatever the screen's size, and takes Escape at once.
void TestQRCodeWidget::overAPageItLiesInItsMiddleAndEscapeLeavesIt()
{
    QWidget page;
    page.resize(700, 500);
    page.move(40, 30);
    auto *field = new QLineEdit(&page);
    page.show();
    // A widget gets the keyboard focus only in an active window, so waiting for exposure would not
    // be enough.
    QVERIFY(QTest::qWaitForWindowActive(&page));
    // The focus starts in a field of the page, so the check further down proves that the viewer
    // took it over.
    field->setFocus();
    auto *widget = new QRCodeWidget(&page);
    widget->resize(page.size());
    widget->move(0, 0);
    // Showing comes after the page has set size and position, so the geometry check below would
    // catch any centring on the screen done here.
    widget->showImage(filled(Qt::black), {}, {}, "x");
    widget->show();
    QCOMPARE(widget->geometry(), page.rect());
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(widget));
    // Sent to whatever holds the focus, as a real key press would be, and not to the viewer
    // directly.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(!widget->isVisible());
    QVERIFY(page.isVisible());
}

void TestQRCodeWidget::codeLiesInTheMiddleOfItsPanel_data()
{
    QTest::addColumn<QSize>("page");
    QTest::newRow("product page") << QSize(1280, 720);
    QTest::newRow("small window") << QSize(700, 500);
}

// Over a page, the code and the grey panel round it lie in the middle of
// the veil, which is the page; the way back lies on the panel above the code.
void TestQRCodeWidget::codeLiesInTheMiddleOfItsPanel()
{
    QFETCH(QSize, page);
    QWidget window;
    window.resize(page);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *widget = new QRCodeWidget(&window);
    widget->resize(window.size());
    widget->move(0, 0);
    widget->setStyleSheet(QStringLiteral("background:transparent;border:0px;"));
    // The framed picture appears as a white square of 300: the code's 280 plus 10 on each side.
    widget->showImage(QRCodeWidget::framedCodePicture(QRCodeWidget::codePicture("https://example.com/p?id=12")),
                      {}, {}, "12");
    widget->show();
    QTRY_VERIFY(widget->isVisible());

    const QImage shot = window.grab().toImage();
    // Both rectangles grow into the bounding box of the pixels in their colour; uniting with a
    // null rectangle gives the other one. Dark modules inside the code do not matter, but a single
    // white pixel elsewhere would make the white box larger than 300 × 300 and fail the size
    // check.
    QRect white;
    QRect panel;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QColor at = shot.pixelColor(x, y);
            if (at == QColor(Qt::white))
                white |= QRect(x, y, 1, 1);
            else if (at == QColor(235, 235, 235))
                panel |= QRect(x, y, 1, 1);
        }
    QCOMPARE(white.size(), QSize(300, 300));
    // One pixel of play, because QRect::center() rounds down to whole pixels: columns 0 to 1279
    // have their centre at 639, not 639.5.
    QVERIFY2(qAbs(white.center().x() - window.rect().center().x()) <= 1
                     && qAbs(white.center().y() - window.rect().center().y()) <= 1,
             qPrintable(QStringLiteral("code at %1,%2 in %3x%4").arg(white.x()).arg(white.y())
                                .arg(page.width()).arg(page.height())));
    // the panel shows round the code, a margin on each side
    QVERIFY2(panel.contains(white), qPrintable(QStringLiteral("panel %1,%2 %3x%4, code %5,%6; at %7")
                                                   .arg(panel.x()).arg(panel.y()).arg(panel.width()).arg(panel.height())
                                                   .arg(white.x()).arg(white.y())
                                                   .arg(shot.pixelColor(white.x() - 5, white.y() - 5).name())));
    QCOMPARE(panel.center(), white.center());
    // With equal centres, more than 10 extra pixels in width means a grey margin of at least 5 on
    // the left and right.
    QVERIFY(panel.width() > white.width() + 10);
    // the way back lies on the panel, clear of the code, and not on the
    // page's own way back at the page's top left corner
    auto *back = widget->findChild<QPushButton *>("pushButton");
    QVERIFY(back->isVisible());
    // The button's corner is mapped into the window's coordinates, in which the two boxes were
    // measured. Pixels of the grab and widget coordinates agree at a device pixel ratio of 1.
    const QRect arrow(back->mapTo(&window, QPoint(0, 0)), back->size());
    QVERIFY2(panel.contains(arrow), qPrintable(QStringLiteral("arrow %1,%2 panel %3,%4 %5x%6")
                                                   .arg(arrow.x()).arg(arrow.y()).arg(panel.x()).arg(panel.y())
                                                   .arg(panel.width()).arg(panel.height())));
    QVERIFY(!arrow.intersects(white));
    QVERIFY(!arrow.intersects(QRect(0, 0, 120, 120)));
    // childAt() returns the topmost child at a point, so this shows that neither the code nor the
    // scroll area covers the button.
    QCOMPARE(window.childAt(arrow.center()), static_cast<QWidget *>(back));
    QTest::mouseClick(back, Qt::LeftButton);
    QVERIFY(!widget->isVisible());
}

void TestQRCodeWidget::codePictureMatchesEncoder()
{
    const QString text = QStringLiteral("http://example.com/vomix.php?uid=7&pid=12&cid=0&color_id=3");
    const QImage picture = QRCodeWidget::codePicture(text);
    QCOMPARE(picture.size(), QSize(280, 280));
    QCOMPARE(picture.format(), QImage::Format_ARGB32);

    const QByteArray utf8 = text.toUtf8();
    // Version 0 lets the library take the smallest code that fits, and the final 1 keeps upper and
    // lower case apart. Version, error level and mode have to be those used by codePicture(), or
    // the modules would differ although both codes hold the same text.
    QRcode *code = QRcode_encodeString(utf8.constData(), 0, QR_ECLEVEL_Q, QR_MODE_8, 1);
    QVERIFY(code);
    const int modules = code->width;
    const double cell = 280.0 / modules;
    int dark = 0;
    for (int row = 0; row < modules; ++row) {
        for (int column = 0; column < modules; ++column) {
            // The lowest bit of a module's byte is its colour, 1 for black; the higher bits
            // describe its role in the code and are masked off.
            const bool expected = code->data[row * modules + column] & 1;
            dark += expected;
            // Samples the middle of the cell, as a cell is rarely a whole number of pixels. With
            // 37 modules it is 280 / 37 = 7.57 wide, and row 1 is read at int(1.5 * 7.57) = 11,
            // clear of the blurred or rounded edges.
            const QRgb pixel = picture.pixel(int((column + 0.5) * cell), int((row + 0.5) * cell));
            QCOMPARE(pixel, expected ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
        }
    }
    // The encoder's result belongs to the caller, and its data is gone after this, so the dark
    // modules are counted before.
    QRcode_free(code);
    QVERIFY(dark > modules); // a real code, not a blank square
    // the finder pattern reaches the picture's corner: no quiet zone
    QCOMPARE(picture.pixel(0, 0), qRgb(0, 0, 0));

    const QImage small = QRCodeWidget::codePicture(text, 100);
    QCOMPARE(small.size(), QSize(100, 100));
}

void TestQRCodeWidget::codePictureOfTooLongText()
{
    // Even the largest QR code holds 1663 bytes at error level Q, so 4000 characters cannot be
    // encoded and the result is a null image.
    QVERIFY(QRCodeWidget::codePicture(QString(4000, QLatin1Char('x'))).isNull());
}

void TestQRCodeWidget::saveToWorkbook()
{
    const QImage first = QRCodeWidget::codePicture("first");
    const QImage second = QRCodeWidget::codePicture("second");
    QRCodeWidget widget;
    widget.showImage(first, {first, second}, {QStringLiteral("客厅"), "bed"}, "room12");
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));

    // The second may change while the save runs, so the file name may carry the stamp taken before
    // or the one taken after.
    const QDateTime before = QDateTime::currentDateTime();
    widget.doSave();
    const QDateTime after = QDateTime::currentDateTime();
    QVERIFY(!widget.isVisible());
    // No override cursor may be left once the save is done.
    QVERIFY(!QApplication::overrideCursor());

    const QStringList files = QDir(QRCodeWidget::exportFolder()).entryList(QDir::Files);
    QCOMPARE(files.size(), 1);
    QVERIFY(files.first() == "room12_" + stamp(before) + ".xlsx" || files.first() == "room12_" + stamp(after) + ".xlsx");
    const QString workbook = QRCodeWidget::exportFolder() + files.first();

    const QMap<QString, QString> texts = sheetTexts(workbook);
    // The map sorts its keys as text, so E19 comes before E2.
    QCOMPARE(texts.keys(), QStringList({"E19", "E2"}));
    QCOMPARE(texts.value("E2"), QStringLiteral("客厅"));
    QCOMPARE(texts.value("E19"), QStringLiteral("bed"));

    // pictures hang from the lower edge of rows 1 and 18, 200 points square
    const QList<QList<qint64>> anchors = pictureAnchors(workbook);
    QCOMPARE(anchors.size(), 2);
    // Anchors count rows from 0, so 1 is sheet row 2, level with the text in E2, and 18 is row 19,
    // level with E19. The second picture therefore sits 17 rows below the first.
    QCOMPARE(anchors.at(0).mid(0, 2), QList<qint64>({1, 0}));
    QCOMPARE(anchors.at(1).mid(0, 2), QList<qint64>({18, 0}));
    for (const QList<qint64> &anchor : anchors) {
        // A point is 12700 EMU, so 200 points are 2540000. The allowed difference of 9525 EMU is
        // one pixel at 96 dpi.
        QVERIFY(qAbs(anchor.at(2) - 200 * 12700) <= 9525);
        QVERIFY(qAbs(anchor.at(3) - 200 * 12700) <= 9525);
    }
    // The stored picture keeps its 280 pixels; just the anchor brings it to the size shown on the
    // sheet.
    const QImage stored = QImage::fromData(zipEntry(workbook, "xl/media/image2.jpeg"));
    QCOMPARE(stored.size(), QSize(280, 280));

    // the folder holding the workbook is shown
    QCOMPARE(m_opened, QList<QUrl>({QUrl::fromLocalFile(QDir::cleanPath(QRCodeWidget::exportFolder()))}));
    QVERIFY(QRCodeWidget::exportFolder().startsWith(Fendal::VPaths::dataDir() + "/photo/qrcode/"));
}

void TestQRCodeWidget::saveTwiceInOneSecondReplaces()
{
    // Leave junk where this second's and the next seconds' workbooks go:
    // the save replaces the one of its second and touches no other.
    QDir().mkpath(QRCodeWidget::exportFolder());
    const QDateTime now = QDateTime::currentDateTime();
    QStringList junk;
    // Three stamps, because the save may start a second or two after now was taken and still has
    // to meet one of these files.
    for (int s = 0; s < 3; ++s) {
        junk << QRCodeWidget::exportFolder() + "room12_" + stamp(now.addSecs(s)) + ".xlsx";
        QFile file(junk.last());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("old");
    }

    QRCodeWidget widget;
    widget.showImage(filled(Qt::white), {filled(Qt::black)}, {"n"}, "room12");
    widget.doSave();

    int replaced = 0;
    for (const QString &path : junk) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        if (file.readAll() != "old") {
            ++replaced;
            // The rewritten file has to be a readable workbook with the new name in it, not merely
            // something other than the old content.
            QCOMPARE(sheetTexts(path).value("E2"), QStringLiteral("n"));
        }
    }
    QCOMPARE(replaced, 1);
    // Still three files: the save took over an existing name and did not add a fourth.
    QCOMPARE(QDir(QRCodeWidget::exportFolder()).entryList(QDir::Files).size(), 3);
}

void TestQRCodeWidget::saveToPictureFolder()
{
    // Has to come before doSave(), which turns to single pictures when the workbook cannot be
    // staged.
    blockWorkbooks();
    QRCodeWidget widget;
    // The name a occurs twice, first with black and last with blue, so the colour of a.jpg tells
    // which of them was kept.
    widget.showImage(filled(Qt::white), {filled(Qt::black), filled(Qt::white), filled(Qt::blue)},
                     {"a", QStringLiteral("沙发"), "a"}, "room12");
    widget.show();
    widget.doSave();
    QVERIFY(!widget.isVisible());
    QVERIFY(!QApplication::overrideCursor());

    // no workbook; one JPEG per name, the later of two equal names wins
    QCOMPARE(QDir(QRCodeWidget::exportFolder()).entryList(QDir::Files), QStringList());
    const QString folder = QRCodeWidget::exportFolder() + "room12";
    QStringList files = QDir(folder).entryList(QDir::Files);
    files.sort();
    QCOMPARE(files, QStringList({"a.jpg", QStringLiteral("沙发.jpg")}));
    const QImage a(folder + "/a.jpg", "JPEG");
    QCOMPARE(a.size(), QSize(280, 280));
    // Bounds instead of exact colours, as JPEG shifts them a little. The black picture would fail
    // on blue, which would be near 0.
    QVERIFY(qBlue(a.pixel(100, 100)) > 200 && qRed(a.pixel(100, 100)) < 60);
    QVERIFY(qGray(QImage(folder + QStringLiteral("/沙发.jpg")).pixel(100, 100)) > 240);

    // Here the subfolder with the pictures is opened, not the export folder above it.
    QCOMPARE(m_opened, QList<QUrl>({QUrl::fromLocalFile(folder)}));
}

void TestQRCodeWidget::pictureFolderKeepsNamesInside()
{
    blockWorkbooks();
    QRCodeWidget widget;
    // Both the picture name and the file name contain parent steps, which would lead out of the
    // export folder if they were used as paths.
    widget.showImage(filled(Qt::white), {filled(Qt::black)}, {"../../escape"}, "../up");
    widget.doSave();

    QVERIFY(!QFile::exists(Fendal::VPaths::dataDir() + "/photo/escape.jpg"));
    QVERIFY(!QFile::exists(Fendal::VPaths::dataDir() + "/photo/up"));
    const QString folder = QRCodeWidget::exportFolder() + Fendal::VPaths::safeFileName("../up");
    // The suffix is added before the name is made safe, so the expected name comes from the whole
    // of "../../escape.jpg". Hidden files are listed too, as a name starting with a dot would
    // otherwise not show up on Unix.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden),
             QStringList({Fendal::VPaths::safeFileName("../../escape.jpg")}));
}

void TestQRCodeWidget::emptyFallbackOpensNothing()
{
    blockWorkbooks();
    QRCodeWidget widget;
    widget.showImage(filled(Qt::white), {}, {}, "empty");
    widget.doSave();
    // The folder is created even without pictures, but with nothing in it to show, the opener is
    // not called.
    QVERIFY(QDir(QRCodeWidget::exportFolder() + "empty").exists());
    QVERIFY(m_opened.isEmpty());
}

VOMIX_TEST_MAIN(TestQRCodeWidget)
#include "tst_qrcodewidget.moc"

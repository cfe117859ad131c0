/*
 * Drives the description editor dialog and the graphics item that displays a description, and
 * checks what each reports back. Each test builds its own dialog or item, so no state passes
 * between tests and their order does not matter. The dialog tests set a description, act through
 * clicks, keys or emitted chooser signals, then read the outcome from doDespFinished,
 * description() or the text editor itself. The item tests read the item back directly or render it
 * in a scene and measure the pixels.
 */
#include "testmain.h"
#include "textboxkeys.h"

#include "albumdespeditdlg.h"
#include "albumdespitem.h"
#include "colordlg.h"
#include "fontdlg.h"
#include "screenchecks.h"

#include <QGraphicsScene>
#include <QPainter>

#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextCursor>
#include <QTextEdit>

// The description item and its editor: what the editor hands back on OK,
// what Cancel keeps, and that a chosen font applies only from the cursor on.
class TestAlbumDescription : public QObject
{
    Q_OBJECT

private slots:
    void freshDialogDescribesNothing();
    void cancelKeepsWhatWasSet();
    void okHandsBackTheEditedText();
    void chosenFontAppliesToNewTextOnly();
    void choosersOpenWithTheEditorsValues();
    void choosersAreWindowsOverTheEditorsWindow();
    void itemShowsItsHtml();
    // Qt Test does not run a slot ending in _data as a test; it calls it first to fill the rows
    // for the slot of the same name, which then runs once per row.
    void itemReadsOverAnyPicture_data();
    void itemReadsOverAnyPicture();
    void opensWithTheKeysInTheText();
    void tabPassesOutOfTheText();
};

void TestAlbumDescription::freshDialogDescribesNothing()
{
    AlbumDespEditDlg dialog;
    const QVariantMap map = dialog.description();
    // QVariantMap keeps its keys sorted, so the expected list has to be alphabetical. Comparing
    // the whole list also fails on an extra key.
    QCOMPARE(map.keys(), QStringList({"color", "content", "font"}));
    QVERIFY(map.value("content").toString().isEmpty());
    QCOMPARE(map.value("font").value<QFont>(), QFont());
    // A default QColor is invalid, which is how "no colour chosen" is told from black.
    QVERIFY(!map.value("color").value<QColor>().isValid());
}

void TestAlbumDescription::cancelKeepsWhatWasSet()
{
    AlbumDespEditDlg dialog;
    const QFont font(QStringLiteral("Noto Sans"), 18);
    dialog.setDescription(QStringLiteral("<b>door</b>"), font, QColor(Qt::red));
    dialog.show();
    QSignalSpy finished(&dialog, &AlbumDespEditDlg::doDespFinished);
    // The edit is made in the text editor only. After Cancel, description() must still give the
    // string passed to setDescription, character for character, so it cannot be read from the
    // editor's current document.
    dialog.editor()->setPlainText(QStringLiteral("changed"));
    QTest::mouseClick(dialog.findChild<QWidget *>(QStringLiteral("btnCancel")), Qt::LeftButton);
    // Hiding may need a turn of the event loop, so it is awaited before the signal count is read;
    // a late doDespFinished would otherwise be missed.
    QTRY_VERIFY(!dialog.isVisible());
    QCOMPARE(finished.count(), 0);
    const QVariantMap map = dialog.description();
    QCOMPARE(map.value("content").toString(), QStringLiteral("<b>door</b>"));
    QCOMPARE(map.value("font").value<QFont>(), font);
    QCOMPARE(map.value("color").value<QColor>(), QColor(Qt::red));
}

void TestAlbumDescription::okHandsBackTheEditedText()
{
    AlbumDespEditDlg dialog;
    dialog.setDescription(QString(), QFont(QStringLiteral("Noto Sans"), 12), QColor(Qt::blue));
    dialog.show();
    dialog.editor()->insertPlainText(QStringLiteral("柜门"));
    QSignalSpy finished(&dialog, &AlbumDespEditDlg::doDespFinished);
    QTest::mouseClick(dialog.findChild<QWidget *>(QStringLiteral("btnOk")), Qt::LeftButton);
    QTRY_VERIFY(!dialog.isVisible());
    QCOMPARE(finished.count(), 1);
    // The signal carries the HTML as argument 0 and the colour as argument 2. The text is looked
    // for inside the HTML instead of compared whole, because the editor wraps it in markup of its
    // own.
    const QString html = finished.first().at(0).toString();
    QVERIFY(html.contains(QStringLiteral("柜门")));
    QCOMPARE(finished.first().at(2).value<QColor>(), QColor(Qt::blue));
    // OK has to store the very values it emits, so that opening the editor again starts from what
    // the receiver was given.
    QCOMPARE(dialog.description().value("content").toString(), html);
    QCOMPARE(dialog.description().value("color").value<QColor>(), QColor(Qt::blue));
}

void TestAlbumDescription::chosenFontAppliesToNewTextOnly()
{
    AlbumDespEditDlg dialog;
    dialog.setDescription(QStringLiteral("<p style=\"font-size:10pt\">abc</p>"), QFont(), QColor(Qt::black));
    QTextEdit *editor = dialog.editor();
    // With no selection, a new character format affects only what is typed next at the cursor.
    // Moving to the end puts "XY" after "abc" and leaves the three old letters at 10pt.
    editor->moveCursor(QTextCursor::End);
    QFont big(QStringLiteral("Noto Serif"));
    big.setPointSize(30);
    // The chooser's signal is emitted directly in place of a user picking a font in it.
    emit dialog.fontDialog()->sSelectedFont(big);
    editor->insertPlainText(QStringLiteral("XY"));

    QTextCursor cursor(editor->document());
    // charFormat() describes the character before the cursor: position 1 reads the "a" of "abcXY",
    // and the end reads the "Y". Position 0 would have no character before it.
    cursor.setPosition(1);
    QCOMPARE(cursor.charFormat().font().pointSize(), 10);
    cursor.movePosition(QTextCursor::End);
    QCOMPARE(cursor.charFormat().font().pointSize(), 30);
}

void TestAlbumDescription::choosersOpenWithTheEditorsValues()
{
    AlbumDespEditDlg dialog;
    dialog.setDescription(QString(), QFont(), QColor(10, 120, 30));
    dialog.show();
    QTest::mouseClick(dialog.findChild<QWidget *>(QStringLiteral("btnColor")), Qt::LeftButton);
    QTRY_VERIFY(dialog.colorDialog()->isVisible());
    // The chosen colour must reach the text editor at once, without OK being pressed.
    emit dialog.colorDialog()->colorSelected(QColor(200, 0, 0));
    QCOMPARE(dialog.editor()->textColor(), QColor(200, 0, 0));
    QTest::mouseClick(dialog.findChild<QWidget *>(QStringLiteral("btnFont")), Qt::LeftButton);
    QTRY_VERIFY(dialog.fontDialog()->isVisible());
    dialog.colorDialog()->hide();
    dialog.fontDialog()->hide();
}

// The colour and font choosers are windows of their own kept above the
// editor's window, and go with the editor and the window it belongs to, once.
void TestAlbumDescription::choosersAreWindowsOverTheEditorsWindow()
{
    // Host and dialog live on the heap because the test deletes the host itself. The dialog is the
    // host's child and goes with it, so it must not be deleted separately.
    auto *host = new QWidget;
    host->resize(1000, 700);
    auto *dialog = new AlbumDespEditDlg(host);
    host->show();
    dialog->show();
    QTest::mouseClick(dialog->findChild<QWidget *>(QStringLiteral("btnColor")), Qt::LeftButton);
    QTest::mouseClick(dialog->findChild<QWidget *>(QStringLiteral("btnFont")), Qt::LeftButton);
    // QPointer becomes null when its widget is destroyed. That lets the last loop check the
    // choosers after the host is gone, where plain pointers would dangle.
    const QList<QPointer<QWidget>> choosers{dialog->colorDialog(), dialog->fontDialog()};
    for (const QPointer<QWidget> &chooser : choosers) {
        QVERIFY(chooser);
        QTRY_VERIFY(chooser->isVisible());
        QVERIFY(chooser->isWindow());
        QVERIFY(chooser->parentWidget());
        QCOMPARE(chooser->parentWidget()->window(), dialog->window());
    }
    QCOMPARE(choosers.first()->size(), QSize(600, 500));
    delete host;
    for (const QPointer<QWidget> &chooser : choosers)
        QVERIFY(chooser.isNull());
}

void TestAlbumDescription::itemShowsItsHtml()
{
    // The type expected below, 65543, is QGraphicsItem::UserType (65536) plus 7, the next number
    // free after the scene items.
    AlbumDespItem item;
    // its own type, apart from the scene items' UserType + 1 to + 6
    QCOMPARE(item.type(), 65543);
    QVERIFY(item.flags() & QGraphicsItem::ItemIsMovable);
    item.setDescriptionHtml(QStringLiteral("<i>glass</i>"));
    // The HTML comes back exactly as given, while the plain text shows that it was also parsed:
    // the tags are gone and "glass" remains.
    QCOMPARE(item.descriptionHtml(), QStringLiteral("<i>glass</i>"));
    QCOMPARE(item.toPlainText(), QStringLiteral("glass"));
}

// Over its window it opens with the keys in the text; Escape leaves it as
// 取消 does.
void TestAlbumDescription::opensWithTheKeysInTheText()
{
    QWidget host;
    host.setGeometry(100, 80, 1000, 700);
    auto *before = new QPushButton(QStringLiteral("其他"), &host);
    host.show();
    host.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&host));
    // Another widget holds the keys first, so finding them in the text editor later proves that
    // opening the dialog moved them there.
    before->setFocus();
    AlbumDespEditDlg dialog(&host);
    dialog.setDescription(QStringLiteral("门"), QFont(), QColor(Qt::black));
    QSignalSpy finished(&dialog, &AlbumDespEditDlg::doDespFinished);
    dialog.show();
    QTRY_VERIFY(dialog.isActiveWindow());
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(dialog.editor()));
    // The key goes to the focused text editor, so Escape has to get from there to the dialog.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTRY_VERIFY(!dialog.isVisible());
    QCOMPARE(finished.count(), 0);
}

// a tab character means nothing in a description: Tab goes on to the buttons
void TestAlbumDescription::tabPassesOutOfTheText()
{
    AlbumDespEditDlg dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // The helper returns a description of the fault, or an empty string when Tab leaves the text;
    // the same string serves as the failure message.
    const QString fault = VomixTest::tabCaughtByTextBox(dialog.editor());
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

void TestAlbumDescription::itemReadsOverAnyPicture_data()
{
    QTest::addColumn<QColor>("picture");
    QTest::addColumn<QColor>("text");
    QTest::addColumn<QString>("html");
    QTest::newRow("orange on peach") << QColor(255, 218, 185) << QColor("#fe4500") << "<p>新品上市</p>";
    QTest::newRow("orange on orange") << QColor("#fe4500") << QColor("#fe4500") << "<p>新品上市</p>";
    QTest::newRow("white on white") << QColor(Qt::white) << QColor(Qt::white) << "<p>新品上市</p>";
    QTest::newRow("black on black") << QColor(Qt::black) << QColor(Qt::black) << "<p>新品上市</p>";
    // The default text colour here is black and would read on white, but the span turns the
    // letters white. The row fails if only the default colour is taken into account.
    QTest::newRow("coloured by its html") << QColor(Qt::white) << QColor(Qt::black)
                                         << "<p><span style=\"color:#ffffff\">新品上市</span></p>";
}

// A description reads over the picture it lies on, whatever the colours of
// both: its shade lies between them.
void TestAlbumDescription::itemReadsOverAnyPicture()
{
    QFETCH(QColor, picture);
    QFETCH(QColor, text);
    QFETCH(QString, html);
    QGraphicsScene scene(0, 0, 400, 200);
    scene.setBackgroundBrush(picture);
    // addItem() hands the item to the scene, which deletes it, so it is made on the heap and not
    // deleted here.
    auto *item = new AlbumDespItem;
    QFont font;
    font.setPointSize(28);
    font.setBold(true);
    item->setFont(font);
    item->setDefaultTextColor(text);
    item->setDescriptionHtml(html);
    item->setPos(40, 40);
    scene.addItem(item);

    // A new QImage holds undefined pixels, so it is filled before anything is drawn on it.
    QImage shot(400, 200, QImage::Format_ARGB32);
    shot.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is read.
        QPainter painter(&shot);
        // Scene and image are both 400x200, so the drawing is one to one and scene coordinates
        // serve as pixel coordinates in the crop below.
        scene.render(&painter, shot.rect(), scene.sceneRect());
    }
    // Three pixels are trimmed from each side to keep the item's edge out of the measurement.
    const QRect shown = item->mapRectToScene(item->boundingRect()).toAlignedRect().adjusted(3, 3, -3, -3);
    // The contrast must be at least 4.5 to 1; a failure prints the measured value with two
    // decimals, such as 3.20:1.
    const double ratio = VomixTest::ScreenChecks::inkContrast(shot.copy(shown));
    QVERIFY2(ratio >= 4.5, qPrintable(QStringLiteral("%1:1").arg(ratio, 0, 'f', 2)));
}

// The Q_OBJECT class is declared in this source file, so its moc output has to be included here,
// after the class, for the program to link.
VOMIX_TEST_MAIN(TestAlbumDescription)
#include "tst_albumdescription.moc"

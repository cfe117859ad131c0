/*
 * Tests a background picture dialog through its own child widgets, found by object name, and reads
 * results back as pixels of its preview label and as arguments of its change signal. A
 * two-coloured picture is first stored at the cache path of a made-up address, and the tests that
 * pass this address to setPicture() rely on it being there. A test gives the dialog a picture and
 * a placement number, acts by click or key, then compares. Signal spies are set up before the
 * action they are to record.
 */
#include "testmain.h"

#include "backsetdlg.h"
#include "button.h"
#include "dialoganswerer.h"
#include "photomanager.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>

using VomixTest::DialogAnswerer;

// An opener connected to the three-argument form of sChangeDone.
class ThreeArgumentOpener : public QObject
{
    Q_OBJECT

public:
    // Arguments of the latest call, in the signal's order: file name, kind, placement.
    QVariantList last;
    int calls = 0;

public slots:
    // The parameter types have to match the text given to SLOT(), because that connection is
    // looked up by signature at run time.
    void changeDone(QString fileName, QString type, int state)
    {
        ++calls;
        last = {fileName, type, state};
    }
};

// The background picture dialog: what its preview shows for each placement,
// choosing a new file (shrunk into the temporary folder) and what a
// confirmation or a cancel hands back.
class TestBackSetDlg : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void cachedPictureShowsWithItsPlacement_data();
    void cachedPictureShowsWithItsPlacement();
    void changingThePlacementRedrawsAtOnce();
    void builtInPictureOfEachKind();
    void chosenFileIsShrunkAndReportedAsNew();
    void cancelledChooserChangesNothing();
    void closingReportsNoChange();
    void escapeOverItsPageLeavesIt();
    void liesAboveWhatItsWindowShowsLater();

private:
    // Names the colour at a point, with some room for smoothing and compression. A colour near
    // none of the three comes back as its hex name, so (128, 0, 128) gives "#800080" and a failed
    // comparison shows what was really there.
    static QString colourAt(const QImage &image, int x, int y);
    static QImage preview(const BackSetDlg &dialog);
    static void click(BackSetDlg &dialog, const char *name);

    // The folder and the large picture put in it are removed when the test object is destroyed.
    QTemporaryDir m_files;
    const QString m_url = QStringLiteral("http://pictures.example/brand/bg.jpg");
};

void TestBackSetDlg::initTestCase()
{
    QVERIFY(m_files.isValid());
    // left half red, right half blue: the placements tell apart by where the halves land
    QImage halves(1000, 500, QImage::Format_RGB32);
    QPainter painter(&halves);
    painter.fillRect(0, 0, 500, 500, Qt::red);
    painter.fillRect(500, 0, 500, 500, Qt::blue);
    // Painting has to be finished before the image is written to disk.
    painter.end();
    // The format is named so that the suffix of the cache path does not choose it. PNG loses
    // nothing, which keeps the edge between the halves sharp.
    QVERIFY(halves.save(PhotoManager::cachePathForUrl(m_url), "PNG"));
}

QString TestBackSetDlg::colourAt(const QImage &image, int x, int y)
{
    const QColor c = image.pixelColor(x, y);
    if (c.red() > 200 && c.green() < 60 && c.blue() < 60)
        return QStringLiteral("red");
    if (c.blue() > 200 && c.red() < 60 && c.green() < 60)
        return QStringLiteral("blue");
    if (c.red() < 30 && c.green() < 30 && c.blue() < 30)
        return QStringLiteral("black");
    return c.name();
}

QImage TestBackSetDlg::preview(const BackSetDlg &dialog)
{
    // This overload returns the pixmap itself and not a pointer into the label.
    const QPixmap pixmap = dialog.findChild<QLabel *>(QStringLiteral("lbImage"))->pixmap(Qt::ReturnByValue);
    return pixmap.toImage();
}

void TestBackSetDlg::click(BackSetDlg &dialog, const char *name)
{
    auto *button = dialog.findChild<Button *>(QLatin1String(name));
    // On failure this leaves only the helper; the calling test runs on to its own checks.
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

void TestBackSetDlg::cachedPictureShowsWithItsPlacement_data()
{
    // the picture is drawn at a fifth of its width (200 x 100) into 640 x 360;
    // colours along the middle row at x = 50, 350 and 450
    QTest::addColumn<int>("state");
    QTest::addColumn<QStringList>("colours");
    // Stretched to 640 wide, the halves meet at x = 320, so 50 is red while 350 and 450 are blue.
    QTest::newRow("stretch") << 2 << QStringList{"red", "blue", "blue"};
    // Tiles start at x = 0 and repeat after 200: 350 falls on 150 of its tile, which is blue, and
    // 450 on 50, which is red.
    QTest::newRow("tile") << 3 << QStringList{"red", "blue", "red"};
    // Centred, the picture covers x from 220 to 419. 350 is its column 130, in the blue half; 50
    // and 450 lie outside on the black ground.
    QTest::newRow("centre") << 4 << QStringList{"black", "blue", "black"};
}

void TestBackSetDlg::cachedPictureShowsWithItsPlacement()
{
    QFETCH(int, state);
    QFETCH(QStringList, colours);
    BackSetDlg dialog;
    dialog.setPicture("9", "3", m_url, state);
    // The placement number is also the index in the combo box.
    QCOMPARE(dialog.findChild<QComboBox *>("cbxState")->currentIndex(), state);
    QCOMPARE(dialog.fileName(), PhotoManager::cachePathForUrl(m_url));
    QVERIFY(!dialog.isNew());
    const QImage shown = preview(dialog);
    QCOMPARE(shown.size(), QSize(640, 360));
    QCOMPARE((QStringList{colourAt(shown, 50, 180), colourAt(shown, 350, 180), colourAt(shown, 450, 180)}),
             colours);
}

void TestBackSetDlg::changingThePlacementRedrawsAtOnce()
{
    BackSetDlg dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.setPicture("9", "3", m_url, 2);
    // The point at x = 450 is blue when stretched and red when tiled, so the same point shows the
    // change below.
    QCOMPARE(colourAt(preview(dialog), 450, 180), QString("blue"));

    auto *box = dialog.findChild<QComboBox *>("cbxState");
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Down); // 拉伸 -> 平铺
    QCOMPARE(box->currentIndex(), 3);
    const QImage tiled = preview(dialog);
    // tiles of 200 x 100 repeat across and down
    QCOMPARE(colourAt(tiled, 450, 180), QString("red"));
    // 600 is the first column of the fourth tile, hence red.
    QCOMPARE(colourAt(tiled, 600, 350), QString("red"));
    // One tile to the right and one down is the same point of the picture, so the pixels match
    // exactly.
    QCOMPARE(tiled.pixel(50, 20), tiled.pixel(250, 120));
    QCOMPARE(tiled.pixel(150, 20), tiled.pixel(350, 320));

    QSignalSpy done(&dialog, &BackSetDlg::sChangeDone);
    click(dialog, "btnYes");
    QCOMPARE(done.count(), 1);
    QCOMPARE(done.first().at(2).toInt(), 3);
}

void TestBackSetDlg::builtInPictureOfEachKind()
{
    // a brand without a picture record shows the built-in one of the kind
    BackSetDlg signIn;
    signIn.setPicture(QString(), "1", QString(), 4);
    BackSetDlg main;
    main.setPicture(QString(), "3", QString(), 4);
    QCOMPARE(signIn.findChild<QComboBox *>("cbxState")->currentIndex(), 4);
    // With no address given there is no cached file to name, although a picture is shown.
    QVERIFY(signIn.fileName().isEmpty());

    QPixmap expected(QStringLiteral(":/images/login_bg1.jpg"));
    QVERIFY(!expected.isNull());
    const QImage signInShown = preview(signIn);
    const QImage mainShown = preview(main);
    // centred: the picture's own middle sits in the middle of the preview
    const QImage source = expected.scaledToWidth(expected.width() / 5, Qt::SmoothTransformation).toImage();
    // The names are compared exactly, so the expected picture has to be scaled here just as the
    // preview scales it.
    QCOMPARE(signInShown.pixelColor(320, 180).name(),
             source.pixelColor(source.width() / 2, source.height() / 2).name());
    // Relies on the two built-in pictures differing at their middle.
    QVERIFY(signInShown.pixel(320, 180) != mainShown.pixel(320, 180));

    // confirming alone hands on the placement with no file
    QSignalSpy done(&signIn, &BackSetDlg::sChangeDone);
    signIn.doConfirm();
    QCOMPARE(done.count(), 1);
    QCOMPARE(done.first(), (QVariantList{QString(), QString("1"), 4, false}));
}

void TestBackSetDlg::chosenFileIsShrunkAndReportedAsNew()
{
    const QString big = m_files.filePath("wide.jpg");
    QImage picture(6000, 4000, QImage::Format_RGB32);
    picture.fill(QColor(20, 160, 40));
    QVERIFY(picture.save(big, "JPG"));

    BackSetDlg dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.setPicture("9", "3", m_url, 3);
    QSignalSpy done(&dialog, &BackSetDlg::sChangeDone);
    ThreeArgumentOpener opener;
    // The signal's last argument has a default, so it is also registered under this shorter
    // signature. A text-based connect fails only at run time, hence the check.
    QVERIFY(connect(&dialog, SIGNAL(sChangeDone(QString,QString,int)), &opener,
                    SLOT(changeDone(QString,QString,int))));

    DialogAnswerer answerer;
    // The answer is queued before the click, because a chooser with its own event loop would hold
    // the click until it is answered.
    answerer.chooseFileNext(big);
    click(dialog, "btnChange");
    QTRY_VERIFY(dialog.isNew());
    QCOMPARE(answerer.lastSeen().title, QString("选择图片"));

    // the shrunk copy keeps its name, in a folder of its own in the temporary folder
    const QString copy = dialog.fileName();
    QCOMPARE(QFileInfo(copy).fileName(), QString("wide.jpg"));
    // Going up twice, from the file to its own folder and on to the parent, has to end at the
    // temporary folder.
    QCOMPARE(QFileInfo(QFileInfo(copy).absolutePath()).absolutePath(),
             QFileInfo(PhotoManager::tempFolder()).absoluteFilePath());
    // Both sides are halved, which keeps the 3:2 shape.
    QCOMPARE(QImage(copy).size(), QSize(3000, 2000));
    QCOMPARE(QImage(big).size(), QSize(6000, 4000)); // the chosen file itself stays as it was
    // The placement was 3; taking in a new file sets it to 2, and the confirmation below reports
    // that.
    QCOMPARE(dialog.findChild<QComboBox *>("cbxState")->currentIndex(), 2);
    // The copy may shift the colour a little, so a green from 141 to 179 is accepted.
    QVERIFY(qAbs(preview(dialog).pixelColor(320, 180).green() - 160) < 20);

    click(dialog, "btnYes");
    QCOMPARE(done.count(), 1);
    QCOMPARE(done.first(), (QVariantList{dialog.fileName(), QString("3"), 2, true}));
    QCOMPARE(opener.calls, 1);
    QCOMPARE(opener.last, (QVariantList{dialog.fileName(), QString("3"), 2}));
    QVERIFY(!dialog.isVisible());

    // the next showing starts as not new again
    dialog.setPicture("9", "3", m_url, 1);
    QVERIFY(!dialog.isNew());
    QCOMPARE(dialog.fileName(), PhotoManager::cachePathForUrl(m_url));
}

void TestBackSetDlg::cancelledChooserChangesNothing()
{
    BackSetDlg dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.setPicture("9", "3", m_url, 3);
    const QImage before = preview(dialog);
    const QStringList filesBefore = QDir(PhotoManager::tempFolder()).entryList(QDir::Files);

    DialogAnswerer answerer;
    answerer.rejectNext();
    click(dialog, "btnChange");
    // The queue is empty once the chooser has been rejected; only then is the unchanged state
    // worth checking.
    QTRY_COMPARE(answerer.pending(), 0);
    QCOMPARE(answerer.seen().size(), 1);

    QCOMPARE(preview(dialog), before);
    QCOMPARE(dialog.findChild<QComboBox *>("cbxState")->currentIndex(), 3);
    QCOMPARE(QDir(PhotoManager::tempFolder()).entryList(QDir::Files), filesBefore);
    QSignalSpy done(&dialog, &BackSetDlg::sChangeDone);
    click(dialog, "btnYes");
    // Confirming after a cancelled choice still reports the cached file and the old placement,
    // with the last argument false.
    QCOMPARE(done.first(), (QVariantList{PhotoManager::cachePathForUrl(m_url), QString("3"), 3, false}));
}

void TestBackSetDlg::closingReportsNoChange()
{
    BackSetDlg dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.setPicture("9", "1", m_url, 0);
    QSignalSpy done(&dialog, &BackSetDlg::sChangeDone);
    QSignalSpy closed(&dialog, &BackSetDlg::sClose);
    click(dialog, "btnNo");
    QCOMPARE(closed.count(), 1);
    QVERIFY(!dialog.isVisible());
    // The same dialog is shown again for the other button, so the spies count across both
    // closings.
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    click(dialog, "btnClose");
    QCOMPARE(closed.count(), 2);
    QCOMPARE(done.count(), 0);
}

// Laid over the brand page as the page opens it, it has the keys at once:
// Escape leaves it as 取消 does, and 确定 reports the change alone.
void TestBackSetDlg::escapeOverItsPageLeavesIt()
{
    QWidget page;
    page.resize(900, 700);
    page.show();
    // Keyboard focus needs an active window, so being exposed is not enough here.
    QVERIFY(QTest::qWaitForWindowActive(&page));
    auto *dialog = new BackSetDlg(&page);
    dialog->setPicture("9", "1", m_url, 0);
    QSignalSpy closed(dialog, &BackSetDlg::sClose);
    QSignalSpy done(dialog, &BackSetDlg::sChangeDone);
    dialog->show();
    // Focus may arrive late and may land on the dialog or on a child of it. It is null while no
    // widget has it, so that is tested first.
    QTRY_VERIFY(QApplication::focusWidget() && (QApplication::focusWidget() == dialog
                                                 || dialog->isAncestorOf(QApplication::focusWidget())));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(!dialog->isVisible());
    QCOMPARE(closed.count(), 1);
    dialog->show();
    click(*dialog, "btnYes");
    QVERIFY(!dialog->isVisible());
    QCOMPARE(done.count(), 1);
    // Still 1 from the Escape above: confirming does not emit sClose.
    QCOMPARE(closed.count(), 1);
}

// Made once and kept, it still shows above a panel its window laid over
// itself after it was made.
void TestBackSetDlg::liesAboveWhatItsWindowShowsLater()
{
    QWidget window;
    window.resize(900, 700);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *dialog = new BackSetDlg(&window);
    dialog->setPicture("9", "1", m_url, 0);
    // Created after the dialog, the panel lies above it among the window's children. Declared
    // after the window, it is also destroyed first, so the window does not delete it.
    QWidget panel(&window);
    panel.setGeometry(window.rect());
    panel.show();
    // childAt() skips hidden widgets and returns the innermost one at the point, so a child of the
    // dialog counts as the dialog.
    const auto onTop = [&window, dialog] {
        QWidget *top = window.childAt(dialog->geometry().center());
        return top && (top == dialog || dialog->isAncestorOf(top));
    };
    QVERIFY(!onTop());
    // The second round starts with the panel raised again, which shows that the dialog comes to
    // the top on a repeated showing too.
    for (int round = 0; round < 2; ++round) {
        dialog->show();
        QVERIFY(onTop());
        click(*dialog, "btnNo");
        QVERIFY(!dialog->isVisible());
        panel.raise();
    }
}

VOMIX_TEST_MAIN(TestBackSetDlg)
#include "tst_backsetdlg.moc"

/*
 * Drives the capture widget with synthetic mouse and key events over a known picture and checks
 * its state, its selection and the picture it hands over or saves. init() builds a fresh widget
 * for each test and cleanup() deletes it, with m_shot as the shared pointer. A drag from (50, 60)
 * to (150, 140) is the usual first step, and later steps move, resize or save that selection. The
 * saving tests queue their dialog answers before they trigger the save, so that the answers are
 * waiting when the dialogs open.
 */
#include "testmain.h"

#include "dialoganswerer.h"
#include "orderscreenshotwgt.h"
#include "popupanswerer.h"
#include "startfolder.h"

#include <QDir>
#include <QFileDialog>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>

using VomixTest::DialogAnswerer;
using VomixTest::PopupAnswerer;

namespace {

// The expected rectangles and colours in the tests are worked out for this size, so a change here
// means working them out again.
const QSize BackgroundSize(400, 300);

// Blocks of 50 pixels in distinct colours, so a cut-out shows where it came
// from even after JPEG compression.
QPixmap background()
{
    QImage image(BackgroundSize, QImage::Format_RGB32);
    QPainter painter(&image);
    // Neighbouring blocks differ by at least 31 in red or 42 in green: x = 50 gives 50 * 255 / 400
    // = 31, and y = 50 gives 50 * 255 / 300 = 42. That is well above the tolerance of near(), so a
    // shifted cut-out cannot pass for the right one.
    for (int x = 0; x < BackgroundSize.width(); x += 50)
        for (int y = 0; y < BackgroundSize.height(); y += 50)
            painter.fillRect(x, y, 50, 50, QColor(x * 255 / 400, y * 255 / 300, (x + y) % 256));
    // Painting has to be finished before the image is turned into a pixmap.
    painter.end();
    return QPixmap::fromImage(image);
}

bool near(QRgb a, QRgb b)
{
    // Allows 8 steps per colour channel for compression loss; alpha is not compared.
    return qAbs(qRed(a) - qRed(b)) <= 8 && qAbs(qGreen(a) - qGreen(b)) <= 8 && qAbs(qBlue(a) - qBlue(b)) <= 8;
}

} // namespace

// The screen capture: selecting, moving, resizing by the handles, handing the
// picture over and saving it.
class TestOrderScreenShotWgt : public QObject
{
    Q_OBJECT

private slots:
    // QTest calls this before each test function and again for each data row, so no selection
    // carries over. The widget has no parent, which leaves its deletion to cleanup().
    void init()
    {
        m_shot = new OrderScreenShotWgt;
        m_shot->loadBackgroundPixmap(background(), 0, 0, BackgroundSize.width(), BackgroundSize.height());
        m_shot->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_shot));
    }

    // Runs after a failed test as well. A test that has given its widget away sets m_shot to null
    // first, and deleting null does nothing.
    void cleanup()
    {
        delete m_shot;
        m_shot = nullptr;
    }

    void dragSelectsAndDoubleClickHandsItOver()
    {
        drag(QPoint(50, 60), QPoint(150, 140));
        QCOMPARE(m_shot->state(), int(OrderScreenShotWgt::Selected));
        // The release point is not part of the selection: 150 - 50 = 100 wide and 140 - 60 = 80
        // high, so the last column is 149 and the last row 139.
        QCOMPARE(m_shot->selection(), QRect(50, 60, 100, 80));
        QVERIFY(m_shot->toolBar()->isVisible());

        // the selection is shown undimmed over the dimmed background
        const QImage shown = m_shot->grab().toImage();
        // background() paints the same picture on every call, so a new one can stand for what
        // init() loaded.
        const QImage original = background().toImage();
        // (below the position label, which covers the top of the selection)
        QCOMPARE(shown.pixel(140, 130), original.pixel(140, 130));
        QVERIFY(shown.pixel(300, 250) != original.pixel(300, 250));

        QSignalSpy handed(m_shot, &OrderScreenShotWgt::finishPixmap);
        QTest::mouseDClick(m_shot, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
        QCOMPARE(handed.size(), 1);
        // The pixmap goes over without passing through a file format, so the pixels have to match
        // exactly.
        QCOMPARE(handed.at(0).at(0).value<QPixmap>().toImage(), original.copy(50, 60, 100, 80));
        QVERIFY(!m_shot->isVisible());
    }

    void clickWithoutDragSelectsTheWholeBackground()
    {
        // Press and release at the same point leave no rectangle. The state still becomes
        // Selected, but the tool bar stays hidden, and a double click then hands over the full 400
        // × 300.
        QTest::mouseClick(m_shot, Qt::LeftButton, Qt::NoModifier, QPoint(80, 80));
        m_shot->repaint();
        QCOMPARE(m_shot->state(), int(OrderScreenShotWgt::Selected));
        QVERIFY(!m_shot->toolBar()->isVisible());
        QSignalSpy handed(m_shot, &OrderScreenShotWgt::finishPixmap);
        QTest::mouseDClick(m_shot, Qt::LeftButton, Qt::NoModifier, QPoint(80, 80));
        QCOMPARE(handed.size(), 1);
        QCOMPARE(handed.at(0).at(0).value<QPixmap>().size(), BackgroundSize);
    }

    void movesStayOnTheBackground_data()
    {
        QTest::addColumn<QPoint>("to");
        QTest::addColumn<QRect>("moved");
        // the selection (50, 60, 100 × 80) is grabbed at (100, 100)
        QTest::newRow("within") << QPoint(130, 90) << QRect(80, 50, 100, 80);
        // The move is the pointer's way from the grab point, then held at the edge. From (100,
        // 100) to (0, 100) is 100 to the left, so x would be 50 - 100 = -50 and stops at 0; y
        // stays at 60. In the row above, 30 right and 10 up give (80, 50) with nothing to hold
        // back.
        QTest::newRow("against the left edge") << QPoint(0, 100) << QRect(0, 60, 100, 80);
        QTest::newRow("against the top edge") << QPoint(100, 10) << QRect(50, 0, 100, 80);
        QTest::newRow("against the right edge") << QPoint(600, 100) << QRect(301, 60, 100, 80);
        QTest::newRow("against the bottom edge") << QPoint(100, 600) << QRect(50, 221, 100, 80);
    }

    void movesStayOnTheBackground()
    {
        QFETCH(QPoint, to);
        QFETCH(QRect, moved);
        drag(QPoint(50, 60), QPoint(150, 140));
        // The press at (100, 100) lies inside the selection and away from its handles, so it
        // starts a move and not a resize or a new selection.
        drag(QPoint(100, 100), to);
        QCOMPARE(m_shot->state(), int(OrderScreenShotWgt::Moved));
        QCOMPARE(m_shot->selection(), moved);
        QVERIFY(m_shot->toolBar()->isVisible());
        // later paints keep the committed selection
        m_shot->repaint();
        m_shot->repaint();
        QCOMPARE(m_shot->selection(), moved);

        // and the next move starts from it
        const QPoint inside = moved.center();
        // A press and release without any way between them would show a stale starting point: the
        // selection would jump back to where it was before the first move.
        drag(inside, inside + QPoint(0, 0));
        QCOMPARE(m_shot->selection(), moved);
    }

    void handlesResize_data()
    {
        QTest::addColumn<QPoint>("handle");
        QTest::addColumn<QPoint>("to");
        QTest::addColumn<QRect>("resized");
        // selection (50, 60) to (149, 139)
        QTest::newRow("bottom-right") << QPoint(149, 139) << QPoint(250, 200) << QRect(50, 60, 200, 140);
        // The opposite corner stays the reference when the top-left handle is pulled: the width is
        // 149 - 20 = 129 and the height 139 - 30 = 109. The bottom-right handle counts from (50,
        // 60) instead, giving 250 - 50 = 200 and 200 - 60 = 140.
        QTest::newRow("top-left") << QPoint(50, 60) << QPoint(20, 30) << QRect(20, 30, 129, 109);
        // A handle on a side changes one dimension and ignores the other coordinate of the
        // pointer: the width becomes 300 - 50 = 250 and the 10 has no effect. The top handle
        // likewise ignores its x of 10 and gives a height of 139 - 20 = 119.
        QTest::newRow("right") << QPoint(149, 99) << QPoint(300, 10) << QRect(50, 60, 250, 80);
        QTest::newRow("top") << QPoint(99, 60) << QPoint(10, 20) << QRect(50, 20, 100, 119);
    }

    void handlesResize()
    {
        QFETCH(QPoint, handle);
        QFETCH(QPoint, to);
        QFETCH(QRect, resized);
        drag(QPoint(50, 60), QPoint(150, 140));
        // The press has to hit the handle, so the handle points in the data follow from the
        // selection drawn just before.
        drag(handle, to);
        QCOMPARE(m_shot->state(), int(OrderScreenShotWgt::Resized));
        QCOMPARE(m_shot->selection(), resized);
        m_shot->repaint();
        QCOMPARE(m_shot->selection(), resized);
    }

    void cancelReturnsToIdle()
    {
        drag(QPoint(50, 60), QPoint(150, 140));
        QTest::mouseClick(m_shot->cancelButton(), Qt::LeftButton);
        QCOMPARE(m_shot->state(), int(OrderScreenShotWgt::Idle));
        QVERIFY(!m_shot->toolBar()->isVisible());
        // a new drag selects again
        drag(QPoint(10, 10), QPoint(30, 40));
        // 30 - 10 = 20 wide and 40 - 10 = 30 high; nothing of the cancelled selection is left in
        // it.
        QCOMPARE(m_shot->selection(), QRect(10, 10, 20, 30));
    }

    void saveWritesTheChosenFile()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        // a folder in the way where the working directory would take the
        // temporary picture: it has to go elsewhere
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(folder.path()));
        // With a folder of this name in the working directory, a file of the same relative name
        // cannot be opened for writing there.
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("tmpCatchPicture.jpg")));

        drag(QPoint(50, 60), QPoint(150, 140));
        const QString target = folder.filePath(QStringLiteral("shot.png"));
        DialogAnswerer answerer;
        // Answers are used in the order they are queued: the file chooser comes first, then the
        // dialog that follows the save.
        answerer.chooseFileNext(target);
        answerer.acceptNext();
        const QStringList offered = PopupAnswerer::contextMenuAt(m_shot, QPoint(100, 100), QStringLiteral("save"));
        // Put back before the checks below, because a failing check returns from the function at
        // once and would leave the process in a folder that is about to be removed.
        QDir::setCurrent(previous);
        QCOMPARE(offered, (QStringList{"save", "resize", "exit"}));
        // Polls while events are processed, as the save need not be complete when the menu call
        // returns.
        QTRY_VERIFY(QFile::exists(target));
        QTRY_COMPARE(answerer.pending(), 0);
        QCOMPARE(answerer.seen().first().title, QString("save"));

        const QImage saved(target);
        QCOMPARE(saved.size(), QSize(100, 80));
        const QImage original = background().toImage();
        // Points in the cut-out are looked up in the background after adding the selection's
        // corner: (25, 25) is compared with (75, 85), and the last pixel (99, 79) with (149, 139).
        // An offset or a scaled picture would land in blocks of another colour.
        for (const QPoint &at : {QPoint(0, 0), QPoint(25, 25), QPoint(99, 79), QPoint(60, 10)})
            QVERIFY2(near(saved.pixel(at), original.pixel(at + QPoint(50, 60))),
                     qPrintable(QStringLiteral("%1,%2").arg(at.x()).arg(at.y())));
        // The intermediate picture is removed after the save, and its path lies in the test's own
        // data folder.
        QVERIFY(!QFile::exists(OrderScreenShotWgt::temporaryPath()));
        QVERIFY(OrderScreenShotWgt::temporaryPath().startsWith(VomixTest::TestEnvironment::dataDir()));
        QVERIFY(!m_shot->isVisible());
    }

    // The chooser opens in the folder of the last export with a name of its
    // own for the capture, ready to take.
    void saveOffersANameInTheExportFolder()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        StartFolder::remember(StartFolder::Exports, folder.path());
        drag(QPoint(50, 60), QPoint(150, 140));

        // Both strings are declared before the answerer, whose callback writes to them by
        // reference, so they outlive it.
        QString startedIn;
        QString name;
        DialogAnswerer answerer;
        answerer.answerNext([&](QWidget *w) {
            auto *chooser = qobject_cast<QFileDialog *>(w);
            // A failure here marks the test as failed but returns from the callback alone; the
            // test function goes on.
            QVERIFY(chooser);
            startedIn = chooser->directory().absolutePath();
            // This line edit belongs to Qt's own file dialog; a native one has no such child, and
            // the name would stay empty.
            if (auto *edit = chooser->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
                name = edit->text();
            // taken as offered
            static_cast<QDialog *>(chooser)->done(QDialog::Accepted);
        });
        answerer.acceptNext();
        QTest::mouseClick(m_shot->okButton(), Qt::LeftButton);
        QTRY_COMPARE(answerer.pending(), 0);

        // Compared as QDir objects, so two spellings of the same folder count as equal.
        QCOMPARE(QDir(startedIn), QDir(folder.path()));
        // The time is six digits without separators, since a colon is not allowed in a Windows
        // file name.
        QVERIFY2(QRegularExpression(QStringLiteral("^截图 \\d{4}-\\d{2}-\\d{2} \\d{6}\\.png$")).match(name).hasMatch(),
                 qPrintable(name));
        const QString written = QDir(folder.path()).filePath(name);
        QCOMPARE(QImage(written).size(), QSize(100, 80));
        QCOMPARE(answerer.lastSeen().objectName, QStringLiteral("exportNotice"));
        QVERIFY2(answerer.lastSeen().texts.contains(
                         QStringLiteral("已导出到：\n%1").arg(QDir::toNativeSeparators(written))),
                 qPrintable(answerer.lastSeen().texts.join('|')));
    }

    // What the user typed decides the file; what happened is said, a
    // failure with its reason.
    void saveSaysWhereOrWhy_data()
    {
        QTest::addColumn<QString>("typed");   // below a scratch folder
        QTest::addColumn<QString>("written"); // the same; empty: nothing written
        QTest::addColumn<QString>("reason");  // empty: written
        QTest::newRow("png") << "shot.png" << "shot.png" << "";
        QTest::newRow("jpg in capitals") << "shot.JPG" << "shot.JPG" << "";
        QTest::newRow("bmp") << "shot.bmp" << "shot.bmp" << "";
        // A missing suffix gets .png. The next row has a suffix that names no picture format, so
        // it is kept as part of the name and .png is added behind it: shot.v2 becomes shot.v2.png,
        // not shot.png.
        QTest::newRow("no suffix") << "shot" << "shot.png" << "";
        QTest::newRow("a suffix of no picture") << "shot.v2" << "shot.v2.png" << "";
        QTest::newRow("folder missing") << "missing/shot.png" << "" << "文件夹不存在";
        // The file named plain is created by the test itself before the save, in each row.
        QTest::newRow("a file where the folder would be") << "plain/shot.png" << "" << "路径中有同名文件，不是文件夹";
    }

    void saveSaysWhereOrWhy()
    {
        QFETCH(QString, typed);
        QFETCH(QString, written);
        QFETCH(QString, reason);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QFile plain(folder.filePath(QStringLiteral("plain")));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();

        drag(QPoint(50, 60), QPoint(150, 140));
        DialogAnswerer answerer;
        answerer.chooseFileNext(folder.filePath(typed));
        answerer.acceptNext();
        QTest::mouseClick(m_shot->okButton(), Qt::LeftButton);
        // Nothing pending means that both the chooser and the notice have come up, so lastSeen()
        // below is the notice.
        QTRY_COMPARE(answerer.pending(), 0);

        QCOMPARE(answerer.lastSeen().objectName, QStringLiteral("exportNotice"));
        const QString said = answerer.lastSeen().texts.join('|');
        // An empty reason marks the rows that succeed, where the notice has to give the full path
        // of the file with its final suffix. The other rows need both the failure text and the
        // reason.
        if (reason.isEmpty()) {
            const QString file = folder.filePath(written);
            QCOMPARE(QImage(file).size(), QSize(100, 80));
            QVERIFY2(said.contains(QStringLiteral("已导出到：\n%1").arg(QDir::toNativeSeparators(file))),
                     qPrintable(said));
        } else {
            QVERIFY(!QFile::exists(folder.filePath(typed)));
            QVERIFY2(said.contains(QStringLiteral("导出失败")) && said.contains(reason), qPrintable(said));
        }
        // only the chosen file, nothing beside it
        const QStringList left = QDir(folder.path()).entryList(QDir::Files);
        // entryList() sorts by name, so plain comes before the shot files and the order of the
        // expected list matters.
        QCOMPARE(left, written.isEmpty() ? QStringList{"plain"} : (QStringList{"plain", written}));
    }

    // A capture opened over a window is a window of its own kept above it;
    // once closed for saving, the file chooser stays above that window. A
    // capture still open goes with that window, once.
    void captureBelongsToTheWindowItIsTakenOver()
    {
        auto *host = new QWidget;
        host->resize(500, 400);
        host->show();
        // The capture made by init() has no parent; it is replaced by one that belongs to the
        // host.
        delete m_shot;
        m_shot = new OrderScreenShotWgt(host);
        // Closing now deletes the widget, so from the save onwards its life has to be followed
        // through a QPointer and not through m_shot.
        m_shot->setAttribute(Qt::WA_DeleteOnClose);
        m_shot->loadBackgroundPixmap(background(), 0, 0, BackgroundSize.width(), BackgroundSize.height());
        m_shot->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_shot));
        QVERIFY(m_shot->isWindow());
        QCOMPARE(m_shot->parentWidget(), host);

        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString target = folder.filePath(QStringLiteral("over.png"));
        QPointer<QWidget> owner;
        DialogAnswerer answerer;
        answerer.answerNext([&owner, target](QWidget *w) {
            auto *chooser = qobject_cast<QFileDialog *>(w);
            if (!chooser)
                return;
            owner = chooser->parentWidget();
            // The full path is also written into the name field, from which Qt's own dialog takes
            // its selected files.
            chooser->selectFile(target);
            if (auto *name = chooser->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
                name->setText(target);
            // done() is protected in QFileDialog but public in QDialog, hence the cast; the call
            // is virtual and still reaches the file dialog. It also passes by the checks that
            // accept() makes on the name.
            static_cast<QDialog *>(chooser)->done(QDialog::Accepted);
        });
        // the notice of where it went stays above that window too
        QPointer<QWidget> noticeOwner;
        answerer.answerNext([&noticeOwner](QWidget *w) {
            noticeOwner = w->parentWidget();
            static_cast<QDialog *>(w)->accept();
        });
        drag(QPoint(50, 60), QPoint(150, 140));
        // A QPointer turns null when its object is deleted, which is how the deletion on close is
        // checked below.
        QPointer<OrderScreenShotWgt> saved = m_shot;
        PopupAnswerer::contextMenuAt(m_shot, QPoint(100, 100), QStringLiteral("save"));
        QTRY_VERIFY(QFile::exists(target));
        // The chooser's parent has to be the host: a dialog whose parent is the capture would be
        // deleted along with it.
        QCOMPARE(owner.data(), host);
        QTRY_COMPARE(answerer.pending(), 0);
        QCOMPARE(answerer.lastSeen().objectName, QStringLiteral("exportNotice"));
        QCOMPARE(noticeOwner.data(), host);
        QTRY_VERIFY(saved.isNull());

        m_shot = new OrderScreenShotWgt(host);
        m_shot->setAttribute(Qt::WA_DeleteOnClose);
        m_shot->show();
        QPointer<OrderScreenShotWgt> open = m_shot;
        // The host deletes its child windows too, so m_shot is cleared first to keep cleanup()
        // from deleting the same widget again.
        m_shot = nullptr;
        delete host;
        QVERIFY(open.isNull());
    }

    void escapeClosesWithoutASignal()
    {
        drag(QPoint(50, 60), QPoint(150, 140));
        QSignalSpy handed(m_shot, &OrderScreenShotWgt::finishPixmap);
        QTest::keyClick(m_shot, Qt::Key_Escape);
        QVERIFY(!m_shot->isVisible());
        // Escape also drops the selection, so the state is back at Idle and not still at Selected.
        QCOMPARE(m_shot->state(), int(OrderScreenShotWgt::Idle));
        QVERIFY(handed.isEmpty());
    }

private:
    // press, move, release; then paint, as the screen would
    void drag(const QPoint &from, const QPoint &to)
    {
        QTest::mousePress(m_shot, Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(m_shot, to);
        // repaint() paints at once, here with the button still held, so the paint code runs in the
        // middle of the drag as well as after the release.
        m_shot->repaint();
        QTest::mouseRelease(m_shot, Qt::LeftButton, Qt::NoModifier, to);
        m_shot->repaint();
    }

    // Set by init() and deleted by cleanup(), except where a test hands the widget over to a
    // parent.
    OrderScreenShotWgt *m_shot = nullptr;
};

VOMIX_TEST_MAIN(TestOrderScreenShotWgt)
#include "tst_orderscreenshotwgt.moc"

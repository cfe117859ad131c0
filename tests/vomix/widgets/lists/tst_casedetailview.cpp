/*
 * Tests the photo grid CaseDetailView against a fake server that all tests share. Each tile is an
 * item of caseModel(): Qt::UserRole holds the picture's file path, or -1 for the add tile, and
 * Qt::UserRole + 2 holds the server's id of the photo. New photos exist only in the view and are
 * deleted at once, while a server photo goes through a delete_case_photo request and leaves the
 * grid when the reply is "yes". Replies marked held stay back until the test releases them, which
 * lets it look at the grid in between. init() empties the server's replies and requests before
 * each run, so request counts start from zero.
 */
#include "testmain.h"

#include "casedetailmodel.h"
#include "casedetailview.h"
#include "fakemakerservice.h"
#include "photomanager.h"
#include "phototiledelegate.h"
#include "testenvironment.h"
#include "testpictures.h"
#include "vnetwork.h"
#include "vsetting.h"
#include "vxlog.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QStandardItem>
#include <QTemporaryDir>

using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::FakeMakerService;

// The photo grid: the add tile's signals, remembered new photos, server
// photos fetched into the cache and deleted only once the server agrees.
class TestCaseDetailView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void addTileEmitsBothSignals();
    void deletingANewPhotoKeepsTheOthers();
    void serverPhotosFetchedAndScaled();
    void serverPhotoLeavesOnlyOnYes_data();
    void serverPhotoLeavesOnlyOnYes();
    void secondServerDeleteWhileHeldSendsNothing();
    void selectedTileKeepsThePicturesColours_data();
    void selectedTileKeepsThePicturesColours();

private:
    QString picture(const QString &name) const;

    FakeMakerService m_service;
    QTemporaryDir m_dir;
};

// Runs once, before all tests. The log system comes first, then both network instances are pointed
// at the fake service, so that what the view sends through them arrives there.
void TestCaseDetailView::initTestCase()
{
    // Static because the log system gets a bare pointer to these bytes, which must not dangle if
    // it keeps the pointer after the call.
    static const QByteArray program = QFile::encodeName(VomixTest::TestEnvironment::dataDir() + "/vomix");
    Fendal::VXLog::InitLogSystem(program.constData());
    VSetting().setValue(QStringLiteral("session_id"), QStringLiteral("grid1"));
    VNetwork::getInstance(QStringLiteral("case"))->setServerUrl(m_service.url(QStringLiteral("/case?")));
    VNetwork::getInstance(QStringLiteral("defalut"))->setServerUrl(m_service.url(QStringLiteral("/api/index.php?")));
}

// Runs before each test function and again before each of its data rows. Without it, replies set
// for one row and requests counted in it would carry over into the next.
void TestCaseDetailView::init()
{
    m_service.clearReplies();
    m_service.clearRequests();
    VNetwork::setCommandTimeout(30000);
}

// Writes a 60 by 40 picture into the temporary folder and returns its path. The file format
// follows from the suffix of the name, and a name used twice overwrites the first file.
QString TestCaseDetailView::picture(const QString &name) const
{
    const QString path = m_dir.filePath(name);
    QPixmap pixmap(60, 40);
    pixmap.fill(Qt::darkCyan);
    pixmap.save(path);
    return path;
}

void TestCaseDetailView::addTileEmitsBothSignals()
{
    CaseDetailView view;
    view.resize(400, 300);
    view.loadPhotos({});
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // With no photos to load, the add tile is the only row.
    QCOMPARE(view.model()->rowCount(), 1);
    QCOMPARE(view.caseModel()->item(0)->data(Qt::UserRole).toInt(), -1);
    QVERIFY(!view.caseModel()->item(0)->icon().isNull());
    // sAddPhoto has two overloads, one plain and one with a position, so each has to be picked by
    // its argument types.
    QSignalSpy plain(&view, QOverload<>::of(&CaseDetailView::sAddPhoto));
    QSignalSpy placed(&view, QOverload<const QPoint &>::of(&CaseDetailView::sAddPhoto));
    const QRect tile = view.visualRect(view.model()->index(0, 0));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, tile.center());
    QCOMPARE(plain.count(), 1);
    QCOMPARE(placed.count(), 1);
    // The tile's rectangle is in viewport coordinates, so the viewport, and not the view, has to
    // map its centre to the screen.
    QCOMPARE(placed.first().first().toPoint(), view.viewport()->mapToGlobal(tile.center()));
    // the right button does not add
    QTest::mouseClick(view.viewport(), Qt::RightButton, {}, tile.center());
    QCOMPARE(plain.count(), 1);
}

void TestCaseDetailView::deletingANewPhotoKeepsTheOthers()
{
    CaseDetailView view;
    view.loadPhotos({});
    // addPhoto appends at the end, so the add tile is taken off first and put back by addButton()
    // afterwards. That keeps it as the last row.
    view.removeLastRow();
    const QStringList paths = { picture("a.png"), picture("b.png"), picture("c.png") };
    for (const QString &path : paths)
        view.addPhoto(path, true);
    view.addButton();
    QCOMPARE(view.newPhotoPaths(), paths);
    view.setCurrentIndex(view.model()->index(1, 0));
    view.doDelete();
    // Row 1 is b.png. Its path has to leave the list of new photos along with its row, while a.png
    // and c.png keep their order; two photos and the add tile make the three rows.
    QCOMPARE(view.newPhotoPaths(), (QStringList { paths.at(0), paths.at(2) }));
    QCOMPARE(view.model()->rowCount(), 3);
    // The server does not know a new photo, so deleting one must not send a request.
    QCOMPARE(m_service.requestCount(), 0);
    // clear() forgets the new paths and takes away the add tile too, leaving no row at all.
    view.clear();
    QVERIFY(view.newPhotoPaths().isEmpty());
    QCOMPARE(view.model()->rowCount(), 0);
}

void TestCaseDetailView::serverPhotosFetchedAndScaled()
{
    m_service.onPath(QStringLiteral("/api/p/"), FakeMakerService::text(VomixTest::encodedPicture(400, 200, Qt::darkRed)));
    const QString thumb = QStringLiteral("p/grid-thumb.png");
    // A copy left in the cache would be used in place of a download, and the request count below
    // would then be zero.
    QFile::remove(PhotoManager::cachePathForUrl(thumb));
    CaseDetailView view;
    view.loadPhotos({ QVariantMap { { "id", 31 }, { "thumb_url", thumb }, { "file_url", QStringLiteral("p/grid-big.png") } } });
    QCOMPARE(view.model()->rowCount(), 2);
    // The request has already been answered when loadPhotos returns, so the checks need no wait.
    // The large file is fetched rather than the thumbnail, but it is stored under the thumbnail's
    // cache path.
    QCOMPARE(m_service.requestCount(), 1);
    QVERIFY(m_service.lastRequest().path.contains("grid-big.png"));
    QStandardItem *item = view.caseModel()->item(0);
    QCOMPARE(item->data(Qt::UserRole).toString(), PhotoManager::cachePathForUrl(thumb));
    QCOMPARE(item->data(Qt::UserRole + 2).toInt(), 31);
    QCOMPARE(QImage(PhotoManager::cachePathForUrl(thumb)).size(), QSize(400, 200));
    // The cached file keeps its full size and only the icon is scaled to fit 140 by 140: 400
    // shrinks to 140, a factor of 0.35, which turns 200 into 70.
    QCOMPARE(item->icon().availableSizes().value(0), QSize(140, 70));
    QCOMPARE(view.caseModel()->item(1)->data(Qt::UserRole).toInt(), -1);
}

// Two server photos, two new ones and the add tile make five rows. One new photo is dropped during
// the wait, leaving four; a "yes" takes the server photo too, leaving three, and a refusal leaves
// four.
void TestCaseDetailView::serverPhotoLeavesOnlyOnYes_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("rowsAfter");
    QTest::newRow("yes") << QByteArray("yes") << 3;
    QTest::newRow("refused") << QByteArray("no") << 4;
}

void TestCaseDetailView::serverPhotoLeavesOnlyOnYes()
{
    QFETCH(QByteArray, reply);
    QFETCH(int, rowsAfter);
    FakeMakerService::Reply held = FakeMakerService::text(reply);
    // Keeps the answer back, so the test can change the grid between the request and the reply.
    held.held = true;
    m_service.onCommand(QStringLiteral("delete_case_photo"), held);
    CaseDetailView view;
    view.caseModel()->addCase(41, QStringLiteral("p/none-41.png"), QStringLiteral("p/none-41.png"));
    view.caseModel()->addCase(42, QStringLiteral("p/none-42.png"), QStringLiteral("p/none-42.png"));
    view.addPhoto(picture("n1.png"), true);
    view.addPhoto(picture("n2.png"), true);
    view.addButton();
    view.setCurrentIndex(view.model()->index(1, 0));
    view.doDelete();
    QVERIFY(m_service.waitForHeld(1));
    QCOMPARE(m_service.heldRequests().first().queryValue(QStringLiteral("id")), QStringLiteral("42"));
    // The request has arrived but is not answered yet, so photo 42 must still be in its place.
    QCOMPARE(view.model()->rowCount(), 5);
    // a new photo is dropped while the answer is on its way
    view.setCurrentIndex(view.model()->index(2, 0));
    view.doDelete();
    QCOMPARE(view.model()->rowCount(), 4);
    m_service.releaseAll();
    // Waiting for the closed request first matters for the refused row: its row count is already
    // 4, so the second wait alone would pass before the answer came in.
    QTRY_COMPARE(m_service.openRequests(), 0);
    QTRY_COMPARE(view.model()->rowCount(), rowsAfter);
    // After "yes" the remaining new photo n2.png moves up to row 1 and has no server id, which
    // reads as 0. After a refusal, photo 42 is still there.
    QCOMPARE(view.caseModel()->item(1)->data(Qt::UserRole + 2).toInt(), reply == "yes" ? 0 : 42);
    QCOMPARE(view.newPhotoPaths(), QStringList { m_dir.filePath("n2.png") });
}

// A server photo's delete is on its way: the menu's delete is off, and a
// delete of another server photo sends nothing until the answer is in.
void TestCaseDetailView::secondServerDeleteWhileHeldSendsNothing()
{
    FakeMakerService::Reply held = FakeMakerService::yes();
    held.held = true;
    m_service.onCommand(QStringLiteral("delete_case_photo"), held);
    CaseDetailView view;
    view.caseModel()->addCase(41, QStringLiteral("p/none-41.png"), QStringLiteral("p/none-41.png"));
    view.caseModel()->addCase(42, QStringLiteral("p/none-42.png"), QStringLiteral("p/none-42.png"));
    view.addButton();
    // The menu's delete action is found among the view's children by its text, so a change of that
    // caption has to be made here as well.
    QAction *remove = nullptr;
    for (QAction *action : view.findChildren<QAction *>()) {
        if (action->text() == QStringLiteral("删除"))
            remove = action;
    }
    QVERIFY(remove);

    view.setCurrentIndex(view.model()->index(1, 0));
    view.doDelete();
    QVERIFY(m_service.waitForHeld(1));
    QVERIFY(!remove->isEnabled());
    view.setCurrentIndex(view.model()->index(0, 0));
    view.doDelete();
    // Sends an exchange through the same network instance before counting, which gives a second
    // delete, had one been sent, the time to arrive.
    QVERIFY(m_service.roundTrip(VNetwork::getInstance(QStringLiteral("case"))));
    QCOMPARE(m_service.requestCount(QStringLiteral("delete_case_photo")), 1);

    // Waits until the reply has been handled, not just sent, because the row is removed in the
    // handling.
    QVERIFY(m_service.releaseAndWaitHandled(QStringLiteral("delete_case_photo"),
                                            VNetwork::getInstance(QStringLiteral("case"))));
    QCOMPARE(view.model()->rowCount(), 2);
    QTRY_VERIFY(remove->isEnabled());
    // Once the answer is in, deleting works again: the photo refused a moment ago, 41, now sends
    // its own request, and after the reply only the add tile is left.
    view.setCurrentIndex(view.model()->index(0, 0));
    view.doDelete();
    QVERIFY(m_service.waitForHeld(1));
    QCOMPARE(m_service.heldRequests().first().queryValue(QStringLiteral("id")), QStringLiteral("41"));
    m_service.releaseAll();
    QTRY_COMPARE(view.model()->rowCount(), 1);
}

void TestCaseDetailView::selectedTileKeepsThePicturesColours_data()
{
    QTest::addColumn<bool>("fromServer");
    QTest::addColumn<QSize>("pictureSize");
    // a chosen file shown at its own size, and a server photo shrunk into
    // its 140 x 140 tile, edge to edge across it
    QTest::newRow("chosen file") << false << QSize(90, 60);
    QTest::newRow("server photo") << true << QSize(400, 200);
}

// A customer looks at the photo itself: selecting its tile frames it in the
// highlight colour and leaves every pixel of the picture as it was.
void TestCaseDetailView::selectedTileKeepsThePicturesColours()
{
    QFETCH(bool, fromServer);
    QFETCH(QSize, pictureSize);
    // One flat colour, so that each pixel of the picture can be compared exactly, and one that is
    // easy to tell from the background and the highlight.
    const QColor colour(32, 128, 64);
    CaseDetailView view;
    view.resize(600, 400);
    if (fromServer) {
        // The picture is written straight to the cache path of its address, so the view finds it
        // there and the server gets no request.
        const QString thumb = QStringLiteral("p/tile-colours.png");
        const QString cache = PhotoManager::cachePathForUrl(thumb);
        // The cache folder may not exist yet, and QFile does not create missing folders.
        QDir().mkpath(QFileInfo(cache).absolutePath());
        QFile file(cache);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(VomixTest::encodedPicture(pictureSize.width(), pictureSize.height(), colour));
        file.close();
        view.caseModel()->addDetailCase(7, thumb, QStringLiteral("p/tile-colours-big.png"));
        QCOMPARE(m_service.requestCount(), 0);
    } else {
        const QString path = m_dir.filePath(QStringLiteral("tile-colours.png"));
        QVERIFY(QImage::fromData(VomixTest::encodedPicture(pictureSize.width(), pictureSize.height(), colour))
                        .save(path));
        view.addPhoto(path, true);
    }
    view.addButton();
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const QModelIndex tile = view.model()->index(0, 0);
    // The tile has no size until the view has laid out its items, and grabbing an empty rectangle
    // would give no image to compare.
    QTRY_VERIFY(!view.visualRect(tile).isEmpty());
    const QRect tileRect = view.visualRect(tile);
    QVERIFY(!view.selectionModel()->isSelected(tile));

    // where the picture lies in the tile, as drawn unselected
    const QImage plain = view.viewport()->grab(tileRect).toImage();
    // Grows into the bounding box of all pixels in the picture's colour. It starts empty, and
    // joining an empty rectangle with a pixel gives just that pixel.
    QRect picture;
    for (int y = 0; y < plain.height(); ++y) {
        for (int x = 0; x < plain.width(); ++x) {
            if (plain.pixelColor(x, y) == colour)
                picture |= QRect(x, y, 1, 1);
        }
    }
    // Shows that the picture was really found before it is compared: the chosen file is 90 by 60
    // and the shrunken server photo 140 by 70, both above these limits.
    QVERIFY2(picture.width() >= 60 && picture.height() >= 40,
             qPrintable(QString("%1 x %2").arg(picture.width()).arg(picture.height())));

    view.selectionModel()->setCurrentIndex(tile, QItemSelectionModel::ClearAndSelect);
    QVERIFY(view.selectionModel()->isSelected(tile));
    const QImage selected = view.viewport()->grab(tileRect).toImage();
    QCOMPARE(selected.size(), plain.size());
    // the frame lies along the tile's edge, over the picture's border at most
    const int frame = PhotoTileDelegate::FrameWidth;
    const QRect inside = picture & plain.rect().adjusted(frame, frame, -frame, -frame);
    // Without a minimum area the loops below could run over an empty rectangle and report no
    // change.
    QVERIFY(inside.width() > 40 && inside.height() > 30);
    int shifted = 0;
    QColor first;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            // The right side is evaluated only for a pixel that differs, so shifted counts the
            // changed pixels and first keeps the colour of the earliest one for the message.
            if (selected.pixelColor(x, y) != colour && shifted++ == 0)
                first = selected.pixelColor(x, y);
        }
    }
    QVERIFY2(shifted == 0, qPrintable(QString("%1 pixels changed, as %2").arg(shifted).arg(first.name())));

    // the selection shows as the frame
    const QColor highlight = view.palette().color(view.isActiveWindow() ? QPalette::Active : QPalette::Inactive,
                                                  QPalette::Highlight);
    // Probes the middle of the left, top and right edges, one pixel in from the border; width - 2
    // is the last column but one. Each point must also have looked different before, so the colour
    // can only come from the selection.
    for (const QPoint &edge : { QPoint(1, selected.height() / 2), QPoint(selected.width() / 2, 1),
                                QPoint(selected.width() - 2, selected.height() / 2) }) {
        QCOMPARE(selected.pixelColor(edge), highlight);
        QVERIFY(plain.pixelColor(edge) != highlight);
    }
}

VOMIX_TEST_MAIN(TestCaseDetailView)
#include "tst_casedetailview.moc"

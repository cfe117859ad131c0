/*
 * Checks how a product's detail pictures are fetched, fitted, kept, deleted and filed, by reading
 * view models, signals and the requests that reach one fake service. Four network instances point
 * at that service, each with its own path, so the path of a request tells which instance sent it.
 * Before each test the replies, the request log, the temp folder and the download limit are reset,
 * which lets the tests count requests from zero. Where no request is expected, some tests send a
 * marker command and check that it is the only one recorded. The offline settings are shared by
 * the whole run, so tests that switch them on undo it through a scope guard.
 */
#include "testmain.h"

#include "detailaddmodel.h"
#include "detailaddview.h"
#include "dialoganswerer.h"
#include "fakemakerservice.h"
#include "menuentries.h"
#include "photomanager.h"
#include "productdetailview.h"
#include "productlogic.h"
#include "testpictures.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QSortFilterProxyModel>
#include <QScopeGuard>
#include <QStandardItemModel>

using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::DialogAnswerer;
using VomixTest::FakeMakerService;

// A product's detail pictures: the read-only grid, the editable grid with
// its add tile, and filing phone pictures with a product.
class TestProductPictures : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void emptyListLeavesAnEmptyView();
    void picturesKeepTheirShape_data();
    void picturesKeepTheirShape();
    void missingAddressesAreNotFetched_data();
    void missingAddressesAreNotFetched();
    void silentServerEndsTheDownload();
    void offlineAsksForNoPicture();
    void releaseReportsThePicture();

    void addTilePressAsksForPictures();
    void deletingARecordedPictureKeepsTheOthers();
    void serverPictureGoesOnlyOnYes_data();
    void serverPictureGoesOnlyOnYes();
    void offlineKeepsTheServersPictures();
    void eachStoredDeleteTakesItsOwnPicture();
    void clearForgetsEverything();

    void phonePicturesAreFiled_data();
    void phonePicturesAreFiled();

private:
    static QPoint centreOfRow(QListView *view, int row);
    QString writePicture(const QString &name, const QColor &colour);

    FakeMakerService *m_service = nullptr;
};

void TestProductPictures::initTestCase()
{
    // QSignalSpy can only keep the argument of sRoomClicked, which is read back as a RoomInfo
    // below, if the type is registered first.
    qRegisterMetaType<RoomInfo>();
    m_service = new FakeMakerService(this);
    VSetting().setValue("session_id", "sess-details");
    // Relative picture addresses resolve against this one: details/d1.png is asked for as
    // /card/details/d1.png, which is why the picture replies are set on /card/ paths.
    VNetwork::getInstance("card")->setServerUrl(m_service->url("/card/index.php?"));
    VNetwork::getInstance("product")->setServerUrl(m_service->url("/product/index.php?"));
    VNetwork::getInstance("weixin")->setServerUrl(m_service->url("/weixin/index.php?"));
    VNetwork::getInstance("defalut")->setServerUrl(m_service->url("/api/index.php?"));
    VNetwork::setCommandTimeout(10000);
}

void TestProductPictures::init()
{
    m_service->clearReplies();
    m_service->clearRequests();
    // Runs before each data row too. The shape rows all use details/d1.png, so a file kept from
    // the row before would spare the one request the next row counts.
    QDir(PhotoManager::tempFolder()).removeRecursively();
    // The limit is static and the silent server test lowers it to 300; without this the later
    // tests would inherit that.
    ProductDetailView::setDownloadTimeout(ProductDetailView::DefaultDownloadTimeoutMs);
}

QPoint TestProductPictures::centreOfRow(QListView *view, int row)
{
    // Item views lay out lazily, so visualRect() could be empty or out of date; laying out now
    // makes the point usable at once. It is in viewport coordinates, as the clicks need.
    view->doItemsLayout();
    return view->visualRect(view->model()->index(row, 0)).center();
}

// Several tests reuse the same names; opening for writing truncates, so each gets a fresh 20 x 20
// picture in its own colour.
QString TestProductPictures::writePicture(const QString &name, const QColor &colour)
{
    const QString path = VomixTest::TestEnvironment::dataDir() + QLatin1Char('/') + name;
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(VomixTest::encodedPicture(20, 20, colour));
    return path;
}

void TestProductPictures::emptyListLeavesAnEmptyView()
{
    ProductDetailView view;
    // Fills one row first, so that the empty list has something to remove.
    view.setDetailList({QVariantMap{{"file_url", ""}, {"name", "x"}}});
    view.setDetailList({});
    QCOMPARE(view.model()->rowCount(), 0);
}

void TestProductPictures::picturesKeepTheirShape_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QSize>("shown");
    // The scale is the smaller of 130/260 and 100/100, so 0.5 gives 130 x 50.
    QTest::newRow("260 x 100") << QSize(260, 100) << QSize(130, 50);
    QTest::newRow("130 x 100") << QSize(130, 100) << QSize(130, 100);
    // Smaller than the cell on both sides, and not enlarged.
    QTest::newRow("40 x 20") << QSize(40, 20) << QSize(40, 20);
    // Height decides here: 100/150 of 100 is 66.67, and the width is cut to 66, not rounded to 67.
    QTest::newRow("100 x 150") << QSize(100, 150) << QSize(66, 100);
}

void TestProductPictures::picturesKeepTheirShape()
{
    QFETCH(QSize, size);
    QFETCH(QSize, shown);
    m_service->onPath("/card/details/", FakeMakerService::text(
            VomixTest::encodedPicture(size.width(), size.height(), Qt::blue)));
    ProductDetailView view;
    view.setDetailList({QVariantMap{{"file_url", "details/d1.png"}, {"name", "front"}}});
    QCOMPARE(view.model()->rowCount(), 1);
    // Checked with no wait, so setDetailList() must not return before the picture has been
    // fetched.
    QCOMPARE(m_service->requestCount(), 1);
    const QModelIndex index = view.model()->index(0, 0);
    // This role holds the width of the fitted picture, and 0 where there is none, as the tests
    // without a picture rely on.
    QCOMPARE(index.data(Qt::UserRole + 20).toInt(), shown.width());
    QCOMPARE(index.data(Qt::UserRole + 13).toString(), QString("details/d1.png"));
    // The cell stays 130 x 100 whatever the picture's shape, so the grid keeps even steps.
    QCOMPARE(index.data(Qt::SizeHintRole).toSize(), QSize(130, 100));
    // the picture itself, fitted into 130 x 100 at its own shape, with no
    // white round it
    const QImage picture = index.data(Qt::DecorationRole).value<QPixmap>().toImage();
    QCOMPARE(picture.size(), shown);
    const QRect whole = picture.rect();
    for (const QPoint &point : {whole.center(), whole.topLeft(), whole.bottomRight(), whole.topRight(),
                                whole.bottomLeft()})
        QCOMPARE(picture.pixelColor(point), QColor(Qt::blue));
    // cached: a second fill fetches nothing
    view.setDetailList({QVariantMap{{"file_url", "details/d1.png"}, {"name", "front"}}});
    QCOMPARE(m_service->requestCount(), 1);
}

void TestProductPictures::missingAddressesAreNotFetched_data()
{
    QTest::addColumn<QString>("address");
    QTest::newRow("empty") << "";
    // Two quote marks count as no address, just like an empty string.
    QTest::newRow("quoted") << "''";
}

void TestProductPictures::missingAddressesAreNotFetched()
{
    QFETCH(QString, address);
    ProductDetailView view;
    view.setDetailList({QVariantMap{{"file_url", address}, {"name", "blank"}}});
    // An entry without a picture keeps its row and shows a white canvas, whose middle is 65,50.
    QCOMPARE(view.model()->rowCount(), 1);
    QCOMPARE(view.model()->index(0, 0).data(Qt::UserRole + 20).toInt(), 0);
    const QImage canvas = view.model()->index(0, 0).data(Qt::DecorationRole).value<QPixmap>().toImage();
    QCOMPARE(canvas.pixelColor(65, 50), QColor(Qt::white));
    // The marker is a request that is sure to be sent; being the only one recorded, it shows that
    // no picture was asked for before it.
    VNetwork::getInstance("defalut")->runCmd("&cmd=marker");
    QCOMPARE(m_service->requestCount(), 1);
}

void TestProductPictures::silentServerEndsTheDownload()
{
    FakeMakerService::Reply hang;
    // The service takes the request and never answers, so only the view's own time limit can end
    // the wait.
    hang.action = FakeMakerService::Reply::Hang;
    m_service->onPath("/card/slow/", hang);
    // Static, so it has to be set before the list is filled, as the filling does the waiting.
    ProductDetailView::setDownloadTimeout(300);
    ProductDetailView view;
    QElapsedTimer clock;
    clock.start();
    view.setDetailList({QVariantMap{{"file_url", "slow/a.png"}, {"name", "a"}},
                        QVariantMap{{"file_url", "slow/b.png"}, {"name", "b"}}});
    QCOMPARE(view.model()->rowCount(), 2);
    QCOMPARE(view.model()->index(1, 0).data(Qt::UserRole + 20).toInt(), 0);
    // The first picture running out of time must not stop the second from being asked for.
    QCOMPARE(m_service->requestCount(), 2);
    // Two waits of 300 ms come to 600 ms even one after the other; 20 seconds leaves room for a
    // slow machine and still catches a limit that is ignored.
    QVERIFY(clock.elapsed() < 20000);
}

// Offline the grid shows the pictures an online session kept and the white
// box for the others, asking the service for none.
void TestProductPictures::offlineAsksForNoPicture()
{
    m_service->onPath("/card/details/", FakeMakerService::text(VomixTest::encodedPicture(30, 30, Qt::green)));
    {
        // The inner scope destroys this view, so the next one can find the picture only in what
        // was kept on disk.
        ProductDetailView online;
        online.setDetailList({QVariantMap{{"file_url", "details/seen.png"}, {"name", "seen"}}});
    }
    QCOMPARE(m_service->requestCount(), 1);
    VSetting().setValue("isOffLine", true);
    VSetting().setValue("no_network", true);
    // QCOMPARE returns from the function when it fails, so plain lines at the end would be skipped
    // and the later tests would run offline.
    auto restore = qScopeGuard([] {
        VSetting().setValue("isOffLine", false);
        VSetting().setValue("no_network", false);
    });
    // Drops the online fetch from the log, so the marker alone makes up the count of 1 below.
    m_service->clearRequests();

    ProductDetailView view;
    view.setDetailList({QVariantMap{{"file_url", "details/seen.png"}, {"name", "seen"}},
                        QVariantMap{{"file_url", "details/unseen.png"}, {"name", "unseen"}}});
    QCOMPARE(view.model()->rowCount(), 2);
    const QImage seen = view.model()->index(0, 0).data(Qt::DecorationRole).value<QPixmap>().toImage();
    QCOMPARE(seen.pixelColor(seen.rect().center()), QColor(Qt::green));
    QCOMPARE(view.model()->index(1, 0).data(Qt::UserRole + 20).toInt(), 0);
    const QImage unseen = view.model()->index(1, 0).data(Qt::DecorationRole).value<QPixmap>().toImage();
    QCOMPARE(unseen.pixelColor(65, 50), QColor(Qt::white));
    VNetwork::getInstance("defalut")->runCmd("&cmd=marker");
    QCOMPARE(m_service->requestCount(), 1);
    QCOMPARE(m_service->lastRequest().command(), QString("marker"));
}

void TestProductPictures::releaseReportsThePicture()
{
    m_service->onPath("/card/details/", FakeMakerService::text(VomixTest::encodedPicture(30, 30, Qt::red)));
    ProductDetailView view;
    view.resize(500, 300);
    view.setDetailList({QVariantMap{{"file_url", "details/a.png"}, {"name", "front"}},
                        QVariantMap{{"file_url", "details/b.png"}, {"name", "side"}}});
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QSignalSpy clicked(&view, &ProductDetailView::sRoomClicked);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, centreOfRow(&view, 1));
    QCOMPARE(clicked.count(), 1);
    const RoomInfo info = clicked.first().first().value<RoomInfo>();
    QCOMPARE(info.id, 0);
    QCOMPARE(info.name, QString("side"));
    // The entry's file_url comes back as thumbUrl, while fileUrl stays empty; the entries here
    // give no id, and it reads 0.
    QCOMPARE(info.thumbUrl, QString("details/b.png"));
    QCOMPARE(info.fileUrl, QString());
    // outside every picture: nothing
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(490, 290));
    QCOMPARE(clicked.count(), 1);
}

void TestProductPictures::addTilePressAsksForPictures()
{
    DetailAddView view;
    view.resize(500, 300);
    view.addPhoto(writePicture("a.png", Qt::red));
    // Takes row 1, after the picture in row 0. Of the three clicks below only the left one on this
    // row may ask for pictures.
    view.addAddTile();
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QSignalSpy add(&view, &DetailAddView::sAddPhoto);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, centreOfRow(&view, 0));
    QCOMPARE(add.count(), 0);
    QTest::mouseClick(view.viewport(), Qt::RightButton, {}, centreOfRow(&view, 1));
    QCOMPARE(add.count(), 0);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, centreOfRow(&view, 1));
    QCOMPARE(add.count(), 1);
    // The tile is a row of the model but not a picture, so it is left out of the paths.
    QCOMPARE(view.photoPaths().size(), 1);
}

void TestProductPictures::deletingARecordedPictureKeepsTheOthers()
{
    DetailAddView view;
    const QString a = writePicture("a.png", Qt::red);
    const QString b = writePicture("b.png", Qt::green);
    const QString c = writePicture("c.png", Qt::blue);
    view.addPhoto(a);
    view.addPhoto(b);
    view.addPhoto(c);
    view.addAddTile();
    QSignalSpy deleted(&view, &DetailAddView::sDelPhoto);
    // The delete action works on the current index, so a row has to be picked before it is
    // triggered.
    view.setCurrentIndex(view.model()->index(0, 0));
    view.deleteAction()->trigger();
    // a picture added here asks nothing of the server
    QCOMPARE(deleted.count(), 1);
    QCOMPARE(m_service->requestCount(), 0);
    // Rows are counted anew after a removal: b and c move from 1 and 2 to 0 and 1. A stale list
    // would point past the pictures, at the tile.
    QCOMPARE(view.recordedRows(), (QList<int>{0, 1}));
    QCOMPARE(view.photoPaths(), (QStringList{b, c}));
    // Two pictures and the add tile.
    QCOMPARE(view.model()->rowCount(), 3);
}

void TestProductPictures::serverPictureGoesOnlyOnYes_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::newRow("yes") << QByteArray("yes");
    // The service answers normally but not with yes, which has to count as a refusal.
    QTest::newRow("refused") << QByteArray("no");
}

void TestProductPictures::serverPictureGoesOnlyOnYes()
{
    QFETCH(QByteArray, reply);
    const bool yes = reply == "yes";
    m_service->onCommand("delete_product_detail", FakeMakerService::text(reply));
    DetailAddView view;
    // a picture the server holds, known by its id there
    const QString a = writePicture("a.png", Qt::red);
    // The id given here is what makes the delete go to the server; the picture added by addPhoto()
    // has none and would go at once.
    view.addStoredPhoto(a, "55");
    const QString b = writePicture("b.png", Qt::green);
    view.addPhoto(b);
    QSignalSpy deleted(&view, &DetailAddView::sDelPhoto);
    DialogAnswerer answerer;
    // Armed before the delete, so the warning that follows a refusal finds its answer ready.
    if (!yes)
        answerer.acceptNext();
    view.setCurrentIndex(view.model()->index(0, 0));
    view.deleteAction()->trigger();
    // nothing goes before the server has answered
    QCOMPARE(deleted.count(), 0);
    QCOMPARE(view.model()->rowCount(), 2);
    if (yes) {
        // The answer is handled in the event loop, which has not run since the trigger, so the
        // signal cannot have been missed before this wait.
        QVERIFY(deleted.wait());
    } else {
        // Waits until the warning has been answered; only then does a count of 0 show that the
        // refusal removed nothing.
        QTRY_COMPARE(answerer.pending(), 0);
        QVERIFY(answerer.lastSeen().texts.contains("删除出错"));
        QCOMPARE(deleted.count(), 0);
    }
    QCOMPARE(m_service->requestCount(), 1);
    QCOMPARE(m_service->lastRequest().command(), QString("delete_product_detail"));
    QCOMPARE(m_service->lastRequest().queryValue("id"), QString("55"));
    QCOMPARE(m_service->lastRequest().path, QString("/product/index.php"));
    QCOMPARE(view.model()->rowCount(), yes ? 1 : 2);
    // A refusal leaves both pictures in their old order, ready for another try.
    QCOMPARE(view.photoPaths(), yes ? QStringList{b} : (QStringList{a, b}));
    if (yes)
        QCOMPARE(view.model()->index(0, 0).data(Qt::UserRole).toString(), b);
}

// Signed in offline, the menu of a picture the server holds shows 删除
// greyed under one line saying it needs the service; a picture only added
// here can still be taken out.
void TestProductPictures::offlineKeepsTheServersPictures()
{
    DetailAddView view;
    view.resize(600, 300);
    view.addStoredPhoto(writePicture("a.png", Qt::red), "55");
    view.addPhoto(writePicture("b.png", Qt::green));
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // Set after the pictures were added, so the menu has to look at the setting when it opens and
    // not when the view is filled.
    VSetting().setValue("no_network", true);
    auto restore = qScopeGuard([] { VSetting().setValue("no_network", false); });
    const QString notice = QStringLiteral("离线模式下无法修改，请连接服务器后再试");
    for (const int row : {0, 1}) {
        const bool stored = row == 0;
        QMap<QString, bool> offered;
        // Has to exist before the event is sent, because the menu opens while the event is
        // handled. It notes each entry's text with whether it is enabled.
        VomixTest::PopupAnswerer menus(VomixTest::noteEntries(&offered));
        const QPoint at = centreOfRow(&view, row);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, view.viewport()->mapToGlobal(at));
        QApplication::sendEvent(view.viewport(), &event);
        QCOMPARE(menus.menusSeen(), 1);
        QVERIFY(offered.contains("删除"));
        // Row 0 is stored on the server, so 删除 is greyed and the notice is there; row 1 has 删除
        // enabled and no notice.
        QCOMPARE(offered.value("删除"), !stored);
        QCOMPARE(offered.contains(notice), stored);
    }
    // Greying the entry for one menu must not stick to the action, which other pictures share.
    QVERIFY(view.deleteAction()->isEnabled());
    VNetwork::getInstance("defalut")->runCmd("&cmd=marker");
    QCOMPARE(m_service->requestCount(), 1);
    QCOMPARE(view.model()->rowCount(), 2);
}

void TestProductPictures::eachStoredDeleteTakesItsOwnPicture()
{
    FakeMakerService::Reply held = FakeMakerService::yes();
    // Keeps the first delete open while the test picks another picture.
    held.held = true;
    m_service->onCommand("delete_product_detail", held);
    DetailAddView view;
    const QString a = writePicture("a.png", Qt::red);
    const QString b = writePicture("b.png", Qt::green);
    const QString c = writePicture("c.png", Qt::blue);
    view.addStoredPhoto(a, "55");
    view.addStoredPhoto(b, "56");
    view.addPhoto(c);
    QSignalSpy deleted(&view, &DetailAddView::sDelPhoto);

    // 55 is asked for; before the answer the user picks 56 and deletes
    // again: the entry is off, nothing goes
    view.setCurrentIndex(view.model()->index(0, 0));
    view.deleteAction()->trigger();
    // The trigger only starts the request; the checks below are about the time between its arrival
    // and its answer.
    QVERIFY(m_service->waitForHeld(1));
    QVERIFY(!view.deleteAction()->isEnabled());
    view.setCurrentIndex(view.model()->index(1, 0));
    view.deleteAction()->trigger();
    // Uses the instance the deletes travel by, so a second delete would have reached the service
    // before the count is read.
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("product")));
    QCOMPARE(m_service->requestCount("delete_product_detail"), 1);

    // the answer takes 55, not the picture picked since
    QVERIFY(m_service->release("id=55"));
    QVERIFY(deleted.wait());
    // Picture b was current when the answer came. Removing the current row would have left a and
    // c.
    QCOMPARE(view.photoPaths(), (QStringList{b, c}));
    // Retried, as the action may be enabled again only after the signal has gone out.
    QTRY_VERIFY(view.deleteAction()->isEnabled());

    // With a gone, b has moved up to row 0, and its id 56 must have moved with it.
    view.setCurrentIndex(view.model()->index(0, 0));
    view.deleteAction()->trigger();
    // One again, not two: the request for 55 left the held list when it was released.
    QVERIFY(m_service->waitForHeld(1));
    QCOMPARE(m_service->heldRequests().at(0).queryValue("id"), QString("56"));
    QVERIFY(m_service->release("id=56"));
    QVERIFY(deleted.wait());
    QCOMPARE(view.photoPaths(), QStringList{c});
    QCOMPARE(view.model()->rowCount(), 1);
}

void TestProductPictures::clearForgetsEverything()
{
    DetailAddView view;
    view.addPhoto(writePicture("a.png", Qt::red));
    view.addAddTile();
    view.clear();
    QCOMPARE(view.photoPaths(), QStringList());
    // The add tile goes as well, so a view filled again after clear() needs addAddTile() once
    // more.
    QCOMPARE(view.model()->rowCount(), 0);
}

void TestProductPictures::phonePicturesAreFiled_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::newRow("yes") << QByteArray("yes");
    QTest::newRow("refused") << QByteArray("no");
}

void TestProductPictures::phonePicturesAreFiled()
{
    QFETCH(QByteArray, reply);
    const bool yes = reply == "yes";
    m_service->onCommand("add_from_weixin", FakeMakerService::text(reply));
    // Unescaped in the address, this id would split into cid=9 and a separate x=1.
    ProductLogic logic("9&x=1");
    QSignalSpy done(&logic, &ProductLogic::addDone);
    DialogAnswerer answerer;
    if (!yes)
        answerer.acceptNext();
    // The & would cut the list short and a bare + may be read as a space, so each name tests the
    // escaping in its own way.
    logic.addPhoto({"t/a&b.png", "t/c+d.png"}, {"f/a.png", "f/c.png"});
    // Read with no wait, as are the signal count and the warning below: addPhoto() has to finish
    // the whole exchange before it returns.
    const FakeMakerService::Request request = m_service->lastRequest();
    QCOMPARE(request.path, QString("/weixin/index.php"));
    QCOMPARE(request.command(), QString("add_from_weixin"));
    QCOMPARE(request.queryValue("thumbs"), QString("t/a&b.png,t/c+d.png"));
    QCOMPARE(request.queryValue("files"), QString("f/a.png,f/c.png"));
    QCOMPARE(request.queryValue("table"), QString("vx_product"));
    QCOMPARE(request.queryValue("cid"), QString("9&x=1"));
    // The signal stands for success only; a refusal shows a warning and emits nothing.
    QCOMPARE(done.count(), yes ? 1 : 0);
    if (yes) {
        QCOMPARE(done.first().first().toString(), QString("9&x=1"));
    } else {
        QCOMPARE(answerer.pending(), 0);
        // The two leading spaces belong to the text that is compared.
        QVERIFY(answerer.lastSeen().texts.contains("  保存出错"));
    }
}

VOMIX_TEST_MAIN(TestProductPictures)
#include "tst_productpictures.moc"

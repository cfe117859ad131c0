/*
 * Drives the real main window against the fake service, from the album button through a double
 * click on a cover into the viewer. A stored hot area is clicked there and must bring up product
 * 2; then a new rectangle is drawn, bound to product 3 through the picker, and saved. The ids tie
 * the replies to the local product rows, so they have to change in step. The steps build on each
 * other in one window, so their order matters.
 */
#include "testmain.h"

#include "accountstatus.h"
#include "albumchainfixture.h"
#include "albumcovermodel.h"
#include "albumcoverview.h"
#include "albumcoverwidget.h"
#include "albumbottomwidget.h"
#include "albumdlg.h"
#include "albumitemmodel.h"
#include "albumlistview.h"
#include "albumtitle.h"
#include "imagetextbutton.h"
#include "albumitem.h"
#include "albumscene.h"
#include "albumview.h"
#include "productinfo.h"
#include "productitemdata.h"
#include "productshowwidgetex.h"
#include "vxproductwidget.h"
#include "editionconfig.h"
#include "fakemakerservice.h"
#include "localschema.h"
#include "mainwindow.h"
#include "quicklinkcellwgt.h"
#include "quicklinkwgt.h"
#include "sessionreplies.h"
#include "testpictures.h"
#include "uploadthread.h"
#include "vdatabase.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QGraphicsSceneMouseEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QSqlQuery>
#include <QPushButton>

using Fendal::VDataBase;
using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::FakeMakerService;

namespace {
const char *const SignInReply = "{\"status\":\"yes\",\"type\":\"0\",\"uid\":\"u7\",\"friends\":[]}";
} // namespace

// The real main window down to the album viewer: a hot area shows its
// product on the window's product page, and hot-area editing binds with
// the product picker the window's factory made.
class TestAlbumViewerChain : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void hotAreaShowsTheProductPage();

private:
    static void mouse(AlbumView *view, QEvent::Type type, const QPointF &scenePos);
    FakeMakerService *m_service = nullptr;
};

void TestAlbumViewerChain::initTestCase()
{
    m_service = AlbumChainFixture::startService(this, "albumviewerchain");
}

void TestAlbumViewerChain::init()
{
    AlbumChainFixture::signInFactory(*m_service);
    m_service->onCommand("load_album", FakeMakerService::json(R"({"album":[{"id":"601","aid":"501","priority":"1",)"
                                                              R"("file_url":"album/p601.png","thumb_url":""}],"area":[]})"));
    // The pid 2 is the id of the first product row inserted below, and the id the product page is
    // later expected to show.
    m_service->onCommand("load_album_area",
                         FakeMakerService::json(R"([{"select_area":"0.5,0.5;0.9,0.5;0.9,0.9;0.5,0.9;t","pid":"2"}])"));
    for (const char *command : { "load_album_desp", "load_pro_area", "load_color_setting", "load_product_detail",
                                 "load_product_desp", "get_card_file_url_with_product_background" })
        m_service->onCommand(command, FakeMakerService::json("[]"));
    m_service->onCommand("load_pro_area", FakeMakerService::json(R"({"product_area":[],"rooms":{"rids":""}})"));
    // the products the hot areas are bound to, in the local library
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    // init runs before each test function, so old rows are removed first; ids 2 and 3 might
    // otherwise already be taken.
    QVERIFY(query.exec("DELETE FROM product"));
    QVERIFY(query.exec("INSERT INTO product (id, cid, name, price, thumb_url, file_url, is_trial, mark) VALUES "
                       "(2, 12, 'Oak glass door', '10', 'thumbs/2.png', 'files/2.png', 0, ''), "
                       "(3, 12, 'Oak floor', '10', 'thumbs/3.png', 'files/3.png', 0, '')"));
}

void TestAlbumViewerChain::cleanup()
{
    UploadThread::getInstance()->cancelAll();
    m_service->clearReplies();
}

// Sends one left-button mouse event at a scene position, converted to the viewport pixels in which
// a graphics view takes its input. Qt separates the button that caused an event from those held: a
// press has Left in both, a move has no cause but Left held, a release has Left as its cause and
// nothing held. sendEvent delivers directly, so the view has handled the event on return.
void TestAlbumViewerChain::mouse(AlbumView *view, QEvent::Type type, const QPointF &scenePos)
{
    const QPoint pos = view->mapFromScene(scenePos);
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, pos, view->viewport()->mapToGlobal(pos), button, held, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &event);
}

void TestAlbumViewerChain::hotAreaShowsTheProductPage()
{
    MainWindow window(SignInReply);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::mouseClick(window.findChild<QPushButton *>("btn_album"), Qt::LeftButton);
    AlbumCoverWidget *albums = window.homePageWidget()->albumPage();
    QVERIFY(albums);
    AlbumCoverView *grid = albums->view();
    // The double click aims at the centre of row 0, which has no rectangle until the covers have
    // loaded.
    QTRY_VERIFY(grid->model()->rowCount() > 0);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                       grid->visualRect(grid->model()->index(0, 0)).center());
    AlbumDlg *viewer = albums->albumDlg();
    QVERIFY(viewer);
    QVERIFY(QTest::qWaitForWindowExposed(viewer));
    AlbumView *view = viewer->view();
    // the picture is fetched, then its hot area comes
    QTRY_VERIFY_WITH_TIMEOUT(view->hasPicture() && view->areaItems().size() == 1, 20000);
    QCOMPARE(window.findChildren<VXProductWidget *>().size(), 0);

    AlbumItem *area = view->areaItems().first();
    mouse(view, QEvent::MouseButtonPress, area->boundingRect().center());
    mouse(view, QEvent::MouseButtonRelease, area->boundingRect().center());
    QTRY_COMPARE(window.findChildren<VXProductWidget *>().size(), 1);
    QPointer<VXProductWidget> page(window.findChild<VXProductWidget *>());
    // getInstance is called after the page has been found in the window, so this call cannot be
    // what created it.
    QCOMPARE(page.data(), VXProductWidget::getInstance());
    QCOMPARE(page->parentWidget(), static_cast<QWidget *>(&window));
    QVERIFY(page->isVisible());
    QCOMPARE(page->currentIndex().data(ProductRole::Id).toInt(), 2);
    page->hide();

    // a new rectangle opens the picker the window's factory made
    ProductShowWidgetEx *picker = nullptr;
    // The search covers the whole application rather than the window's children; if several
    // pickers exist, the last one met is used.
    for (QWidget *widget : QApplication::allWidgets()) {
        if (auto *candidate = qobject_cast<ProductShowWidgetEx *>(widget))
            picker = candidate;
    }
    QVERIFY(picker);
    QVERIFY(!picker->isVisible());
    view->setAreaEditMode(true);
    const QRectF picture = view->scene()->sceneRect();
    // In edit mode a drag draws an area. This one runs from 5% to 20% of the scene's size, so a
    // scene of 100 by 100 would give 5,5 to 20,20.
    mouse(view, QEvent::MouseButtonPress, QPointF(picture.width() * 0.05, picture.height() * 0.05));
    mouse(view, QEvent::MouseMove, QPointF(picture.width() * 0.2, picture.height() * 0.2));
    mouse(view, QEvent::MouseButtonRelease, QPointF(picture.width() * 0.2, picture.height() * 0.2));
    QCOMPARE(view->areaItems().size(), 2);
    QTRY_VERIFY(picker->isVisible());
    ProductInfo chosen;
    chosen.id = QStringLiteral("3");
    chosen.name = QStringLiteral("Oak floor");
    // The address of a local variable is passed on, and the checks right after the emit expect the
    // slot to have run already. Index 1 is the new area, behind the stored one.
    emit picker->sProclicked(&chosen, false);
    QCOMPARE(view->areaItems().at(1)->productId(), QStringLiteral("3"));
    QCOMPARE(view->areaItems().at(1)->name(), QStringLiteral("Oak floor"));
    QVERIFY(!picker->isVisible());

    // the toolbar saves the areas with the product chosen; back closes the viewer
    QCOMPARE(viewer->bottomWidget()->listView()->itemModel()->rowCount(), 1);
    m_service->onCommand("save_album_area", FakeMakerService::yes());
    // A press without a release must be enough to hide the title.
    QTest::mousePress(viewer->title()->addAreaButton(), Qt::LeftButton);
    QVERIFY(!viewer->title()->isVisible());
    QTest::mouseClick(viewer->saveAreasButton(), Qt::LeftButton);
    // Read without a wait, so the request must have reached the service by the time the click
    // returns.
    QCOMPARE(m_service->requestCount("save_album_area"), 1);
    const QString saved = m_service->lastRequest("save_album_area").formValue("data");
    // Compared as plain text, so the order of the keys and the lack of spaces count.
    QVERIFY2(saved.contains(R"("name":"Oak floor","pid":"3")"), qPrintable(saved));
    QVERIFY(viewer->title()->isVisible());
    QTest::mouseClick(viewer->title()->backButton(), Qt::LeftButton);
    QVERIFY(!viewer->isVisible());
    viewer->close();
}

VOMIX_TEST_MAIN(TestAlbumViewerChain)
#include "tst_albumviewerchain.moc"

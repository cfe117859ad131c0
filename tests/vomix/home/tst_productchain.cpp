#include "testmain.h"

#include "accountstatus.h"
#include "editionconfig.h"
#include "fakemakerservice.h"
#include "libraryfixture.h"
#include "localschema.h"
#include "mainwindow.h"
#include "photoshowdlg.h"
#include "productdetailwgt.h"
#include "productdetailwgtform.h"
#include "productview.h"
#include "quicklinkwgt.h"
#include "sessionreplies.h"
#include "testpictures.h"
#include "uploadthread.h"
#include "vdatabase.h"
#include "vnetwork.h"
#include "vsetting.h"
#include "vxproductwidget.h"
#include "warnanswerer.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

using Fendal::VDataBase;
using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::FakeMakerService;

namespace {

const char *const SignInReply = "{\"status\":\"yes\",\"type\":\"0\",\"uid\":\"u7\",\"friends\":[]}";

} // namespace

// The real windows from the main window down to the product page: the home
// page holds the library page, whose list asks for the product page, which
// the main window opens on itself.
class TestProductChain : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void homePageMakesTheLibraryPageOnce();
    void productButtonLeadsToTheProductPage();

private:
    static QPoint centreOf(ProductView *view, int row);
    bool pageRequestsDone();

    FakeMakerService *m_service = nullptr;
};

void TestProductChain::initTestCase()
{
    qRegisterMetaType<QList<QModelIndex>>();
    m_service = new FakeMakerService(this);
    for (const char *endpoint : {"main-dolmu", "app-dolmu", "friend-dolmu", "card", "comment", "defalut", "product",
                                 "album", "client"})
        VNetwork::getInstance(endpoint)->setServerUrl(m_service->url(QString("/%1/index.php?").arg(endpoint)));
    VNetwork::setCommandTimeout(10000);
    VDataBase::getInstance()->setName("productchain");
    LocalSchema::run(VDataBase::getInstance()->getDataBase());
    LibraryFixture::exec("CREATE TABLE IF NOT EXISTS upload_error(id integer PRIMARY KEY autoincrement, tableName varchar(255), "
         "fileName text, is_read int(4), error_msg varchar(255), error_code int(11))");
}

void TestProductChain::init()
{
    EditionConfig *edition = EditionConfig::instance();
    for (int flag = 0; flag < EditionConfig::FlagCount; ++flag)
        edition->setFlag(flag, false);
    edition->setFlag(EditionConfig::Vomix, true);
    AccountStatus *account = AccountStatus::instance();
    account->m_userType = 0;
    account->m_hasPermission1 = true;
    VSetting setting;
    setting.setValue("session_id", "sess-chain");
    setting.setValue("uid", "u7");
    setting.setValue("id", "42");
    setting.setValue("user_type", 0);
    setting.setValue("isOffLine", false);
    setting.setValue("micro", "-1");

    m_service->clearReplies();
    m_service->clearRequests();
    // pictures for every list card; the commands below answer the rest
    m_service->setDefaultReply(FakeMakerService::Reply{200, VomixTest::encodedPicture(60, 80, Qt::darkGreen), "image/png"});
    VomixTest::answerSessionStart(*m_service, edition->version());
    m_service->onRoute("user/is_offline", FakeMakerService::yes());
    m_service->onCommand("moduleStatistics", FakeMakerService::yes());
    // the window asks for the account's libraries as it starts
    m_service->onCommand("load_library", FakeMakerService::json(R"([{"id":"3","name":"Oak"},{"id":"7","name":"Pine"}])"));
    m_service->onCommand("load_pro_area", FakeMakerService::json(R"({"product_area":[],"rooms":{"rids":""}})"));
    for (const char *command : {"load_color_setting", "load_product_detail", "load_product_desp",
                                "get_card_file_url_with_product_background"})
        m_service->onCommand(command, FakeMakerService::json("[]"));

    LibraryFixture::fill();
}

void TestProductChain::cleanup()
{
    UploadThread::getInstance()->cancelAll();
    m_service->clearReplies();
}

QPoint TestProductChain::centreOf(ProductView *view, int row)
{
    view->doItemsLayout();
    return view->visualRect(view->proxy()->index(row, 0)).center();
}

// The page's own requests are answered before the window goes.
bool TestProductChain::pageRequestsDone()
{
    return m_service->roundTrip(VNetwork::getInstance("defalut")) && m_service->roundTrip(VNetwork::getInstance("product"))
            && QTest::qWaitFor([this] { return m_service->openRequests() == 0; }, 10000);
}

void TestProductChain::homePageMakesTheLibraryPageOnce()
{
    QuickLinkWgt home(nullptr);
    home.setHide(true);
    home.show();
    QHBoxLayout *work = home.workAreaLayout();
    auto *other = new QLabel("another module");
    work->addWidget(other);

    QVERIFY(home.loadPro());
    PhotoShowDlg *page = home.productPage();
    QVERIFY(page);
    QVERIFY(home.isAncestorOf(page));
    QVERIFY(page->isOffline());
    QCOMPARE(work->count(), 1);
    QCOMPARE(work->itemAt(0)->widget(), static_cast<QWidget *>(page));
    QVERIFY(page->isVisible());
    QVERIFY(other->isHidden());
    QTRY_VERIFY(page->productView()->isLoaded() && page->productView()->proxy()->rowCount() == 2);
    QCOMPARE(page->productView()->cid(), QString("12,13"));
    QCOMPARE(LibraryFixture::productIds(page->productView()), (QList<int>{1, 2}));

    // a second opening reuses the page and lists the first library again
    page->showRoom();
    QVERIFY(home.loadPro());
    QCOMPARE(home.productPage(), page);
    QCOMPARE(home.findChildren<PhotoShowDlg *>().size(), 1);
    QCOMPARE(work->count(), 1);
    QVERIFY(page->productsTabShown());
    QVERIFY(page->productView()->isVisible());
    QTRY_VERIFY(page->productView()->isLoaded() && page->productView()->proxy()->rowCount() == 2);
    delete other;
}

void TestProductChain::productButtonLeadsToTheProductPage()
{
    // On a slow machine a read of the page can outlast its time limit, and
    // the page says so: answered, it keeps nobody waiting.
    VomixTest::WarnAnswerer slowReads;
    MainWindow window(SignInReply);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // 产品 opens the home page with the library page on it
    auto *productButton = window.findChild<QPushButton *>("btn_product");
    QVERIFY(productButton);
    QCOMPARE(productButton->text(), QString("产品"));
    QTest::mouseClick(productButton, Qt::LeftButton);
    QuickLinkWgt *home = window.homePageWidget();
    QVERIFY(home->isVisible());
    PhotoShowDlg *library = home->productPage();
    QVERIFY(library);
    QVERIFY(library->isVisible());
    ProductView *view = library->productView();
    QTRY_VERIFY(view->isLoaded() && view->proxy()->rowCount() == 2);
    QCOMPARE(window.findChildren<VXProductWidget *>().size(), 0);

    // a double click on the second product shows it on the product page
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, centreOf(view, 1));
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, centreOf(view, 1));
    QTRY_COMPARE(window.findChildren<VXProductWidget *>().size(), 1);
    QPointer<VXProductWidget> page(window.findChild<VXProductWidget *>());
    QCOMPARE(page.data(), VXProductWidget::getInstance());
    QCOMPARE(page->parentWidget(), static_cast<QWidget *>(&window));
    QTRY_VERIFY(page->isVisible());
    const QModelIndex second = view->proxy()->index(1, 0);
    QCOMPARE(page->currentIndex(), second);
    QCOMPARE(page->currentIndex().data(ProductRole::Id), second.data(ProductRole::Id));
    QVERIFY(!page->previousButton()->isHidden());
    QVERIFY(page->nextButton()->isHidden());

    // the first product: no way back, and the same page
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, centreOf(view, 0));
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, centreOf(view, 0));
    QTRY_COMPARE(page->currentIndex(), view->proxy()->index(0, 0));
    QVERIFY(page->previousButton()->isHidden());
    QVERIFY(!page->nextButton()->isHidden());
    QCOMPARE(window.findChildren<VXProductWidget *>().size(), 1);

    // a new cover made on the page reaches the list's row
    const QString cover = QStringLiteral("http://covers.test/oak.png");
    emit page->productThumbUrlUpdated(view->proxy()->index(0, 0), cover);
    QCOMPARE(view->proxy()->index(0, 0).data(ProductRole::ThumbUrl).toString(), cover);

    // the cart icon of the page's add-to-cart form is opened by the window:
    // the orders count as 下单
    page->productDetailClicked();
    QVERIFY(page->productDetailForm()->isVisible());
    QTest::mousePress(page->productDetailForm()->form()->labelCart, Qt::LeftButton);
    QVERIFY(page->isHidden());
    QVERIFY(page->productDetailForm()->isHidden());
    QTRY_VERIFY(m_service->requestCount([](const FakeMakerService::Request &r) {
        return r.command() == "moduleStatistics" && r.queryValue("name") == "下单";
    }) > 0);
    QVERIFY(pageRequestsDone());
}

VOMIX_TEST_MAIN(TestProductChain)
#include "tst_productchain.moc"

/*
 * Clicks through the real main window from the shared album button to the product page, with a
 * fake service behind it and the products written straight into the local database. The test signs
 * in, scripts the replies and fills the product table before it builds the window. The gallery's
 * reply is handed over by a direct call, and the steps after that are mouse clicks. The case id
 * and the product id are what is followed from one widget to the next.
 */
#include "testmain.h"

#include "albumchainfixture.h"
#include "button.h"
#include "casefullwdt.h"
#include "caseloadwdt.h"
#include "caseonewdt.h"
#include "clientcaseview.h"
#include "mainwindow.h"
#include "productitemdata.h"
#include "quicklinkwgt.h"
#include "uploadthread.h"
#include "vjson.h"
#include "vxproductwidget.h"

#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>

using Fendal::VDataBase;
using Fendal::VNetwork;
using VomixTest::FakeMakerService;

namespace {
// Handed to the MainWindow constructor in place of a sign-in answer; its friends list is empty.
const char *const SignInReply = "{\"status\":\"yes\",\"type\":\"0\",\"uid\":\"u7\",\"friends\":[]}";
} // namespace

// The real main window down to a shared case: the gallery of the 共享相册
// button shows a shared-case reply as case cards, a case of a card opens in
// the full view, and its "查看产品" opens the main window's product page.
class TestSharedCaseChain : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void sharedCaseShowsItsProduct();

private:
    FakeMakerService *m_service = nullptr;
};

void TestSharedCaseChain::initTestCase()
{
    m_service = AlbumChainFixture::startService(this, "sharedcasechain");
    VNetwork::getInstance("case")->setServerUrl(m_service->url("/case/index.php?"));
}

void TestSharedCaseChain::cleanup()
{
    // The upload thread is a shared instance that outlives the test's window, so its work is
    // cancelled before the replies are cleared.
    UploadThread::getInstance()->cancelAll();
    m_service->clearReplies();
}

void TestSharedCaseChain::sharedCaseShowsItsProduct()
{
    AlbumChainFixture::signInFactory(*m_service);
    for (const char *command : { "load_album_desp", "load_color_setting", "load_product_detail", "load_product_desp",
                                 "get_card_file_url_with_product_background", "load_case_photo" })
        m_service->onCommand(command, FakeMakerService::json("[]"));
    // This answer is an object and not a list, so it is scripted apart from the empty ones above.
    m_service->onCommand("load_pro_area", FakeMakerService::json(R"({"product_area":[],"rooms":{"rids":""}})"));
    m_service->onCommand("add_case_view_times", FakeMakerService::yes());
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    // The table is emptied so that products 2 and 3, the ones the shared cases refer to by pid,
    // are its whole content.
    QVERIFY(query.exec("DELETE FROM product"));
    QVERIFY(query.exec("INSERT INTO product (id, cid, name, price, thumb_url, file_url, "
                       "is_trial, mark) VALUES "
                       "(2, 12, 'Oak glass door', '10', 'thumbs/2.png', 'files/2.png', 0, ''), "
                       "(3, 12, 'Oak floor', '10', 'thumbs/3.png', 'files/3.png', 0, '')"));

    MainWindow window(SignInReply);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::mouseClick(window.findChild<QPushButton *>("btn_case"), Qt::LeftButton);
    CaseLoadWdt *gallery = window.homePageWidget()->caseWindow();
    QVERIFY(gallery);
    QVERIFY(gallery->isVisible());

    // Case 901 refers to product 3 and case 902 to product 2, so row, case and product numbers all
    // differ and a mix-up would show: row 1 is case 902, which leads to product 2.
    const auto sharedCase = [](const QString &id, const QString &pid) {
        return QVariantMap { { "id", id },
                             { "pid", pid },
                             { "city", "杭州" },
                             { "address", "西湖小区" },
                             { "hide", "0" },
                             { "view_times", "3" },
                             { "thumb_url", "''" },
                             { "file_url", "case/" + id + ".png" },
                             { "create_time", "2026-05-06 10:00:00" },
                             { "clientName", "城西经销商" } };
    };
    bool ok = false;
    const QByteArray reply
            = ::serialize(QVariantMap { { "mine", QVariantList() },
                                        { "other", QVariantList { sharedCase("901", "3"), sharedCase("902", "2") } } },
                          ok);
    gallery->loadDataDone(QString::fromUtf8(reply));
    // Both cases carry the same client name and are expected on one card, as two rows of its view.
    QCOMPARE(gallery->caseCards().size(), 1);
    CaseOneWdt *card = gallery->caseCards().first();
    QTRY_VERIFY(card->isVisible());
    ClientCaseView *cases = card->view();
    // Item views may put off their layout, so it is forced here; otherwise visualRect() might not
    // yet give the place to click.
    cases->doItemsLayout();
    QCOMPARE(cases->model()->rowCount(), 2);
    QTest::mouseClick(cases->viewport(), Qt::LeftButton, {}, cases->visualRect(cases->model()->index(1, 0)).center());
    CaseFullWdt *full = gallery->fullView();
    QVERIFY(full);
    QTRY_VERIFY(full->isVisible());
    QCOMPARE(full->currentCase().value("id").toString(), QString("902"));
    // No product page exists yet, so the one found after the next click was made by that click.
    QCOMPARE(window.findChildren<VXProductWidget *>().size(), 0);

    QTest::mouseClick(full->productButton(), Qt::LeftButton);
    QTRY_COMPARE(window.findChildren<VXProductWidget *>().size(), 1);
    QPointer<VXProductWidget> page(window.findChild<VXProductWidget *>());
    QCOMPARE(page.data(), VXProductWidget::getInstance());
    QCOMPARE(page->parentWidget(), static_cast<QWidget *>(&window));
    QVERIFY(page->isVisible());
    // Polled because the product may be selected after the page appears; id 2 is the pid of case
    // 902.
    QTRY_COMPARE(page->currentIndex().data(ProductRole::Id).toInt(), 2);
    page->hide();
    full->close();
}

VOMIX_TEST_MAIN(TestSharedCaseChain)
#include "tst_sharedcasechain.moc"

#include "testmain.h"

#include "fakemakerservice.h"
#include "photomanager.h"
#include "productdetailwgt.h"
#include "productdetailwgtform.h"
#include "productpagefixture.h"
#include "vdatabase.h"
#include "vnetwork.h"
#include "vsetting.h"
#include "vxbomitem.h"
#include "vxproductitem.h"
#include "vxproductscene.h"
#include "vxproductwidget.h"
#include "vxproductwidgetform.h"

#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QSqlQuery>
#include <QStandardItemModel>

using Fendal::VDataBase;
using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::FakeMakerService;

namespace {

QStringList rowTexts(ProductDetailWgt *form)
{
    QStringList rows;
    QWidget *panel = form->form()->detail_price_widget;
    for (int i = 0; i < panel->layout()->count(); ++i) {
        const QList<QLabel *> labels =
            panel->layout()->itemAt(i)->widget()->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly);
        rows << labels.at(0)->text() + " " + labels.at(1)->text();
    }
    return rows;
}

} // namespace

// The add-to-cart form on the product page: shown by the detail button, fed
// with what the picture shows, writing the product's cart line and leading
// to the orders.
class TestProductPageForm : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void detailButtonShowsThePricedForm();
    void colourClickChangesTheRows();
    void orderWritesTheProductsLine();
    void cartIconAsksForTheOrders();

private:
    void showProduct(const QString &id);
    ProductDetailWgt *openForm();

    FakeMakerService *m_service = nullptr;
    VXProductWidget *m_page = nullptr;
};

void TestProductPageForm::initTestCase()
{
    m_service = new FakeMakerService(this);
    ProductPageFixture::setUp(m_service, "productpageform");
    m_page = VXProductWidget::getInstance();
    QVERIFY(m_page);
    m_page->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_page));
}

void TestProductPageForm::init()
{
    ProductPageFixture::answerSources(m_service);
    ProductPageFixture::exec("DELETE FROM shopping_cart");
    m_page->show();
    m_page->resetView();
}

void TestProductPageForm::cleanup()
{
    m_service->releaseAll();
    QTRY_COMPARE(m_service->openRequests(), 0);
    QTRY_COMPARE(m_page->scene()->runningRenderWorkers(), 0);
}

void TestProductPageForm::showProduct(const QString &id)
{
    m_page->loadProductById(id);
    VXProductItem *product = m_page->scene()->productItem();
    QVERIFY(product);
    QTRY_COMPARE(product->bomItems().size(), 3);
    for (VXBomItem *item : product->bomItems())
        QTRY_VERIFY(!item->getBom().defaultId.isEmpty());
    QTRY_COMPARE(product->getRenderedPixmap().toImage().pixelColor(50, 25), QColor(200, 30, 30));
    QTRY_COMPARE(m_page->scene()->runningRenderWorkers(), 0);
}

ProductDetailWgt *TestProductPageForm::openForm()
{
    QTest::mouseClick(m_page->form()->buttonOrderDetail, Qt::LeftButton);
    ProductDetailWgt *form = m_page->productDetailForm();
    return form;
}

void TestProductPageForm::detailButtonShowsThePricedForm()
{
    showProduct("12");
    ProductDetailWgt *form = openForm();
    QVERIFY(form);
    QVERIFY(form->isVisible());
    QCOMPARE(form->parentWidget(), static_cast<QWidget *>(m_page));
    QCOMPARE(form->form()->labelName->text(), QString("Arco"));
    QVERIFY(rowTexts(form).contains("固定价格 ￥80元"));
    QVERIFY(rowTexts(form).contains("产品价格 ￥100元"));
    QCOMPARE(form->form()->labelMoneyAll->text(), QString("180 元"));
    QCOMPARE(m_page->findChildren<ProductDetailWgt *>().size(), 1);

    // back closes the form with the page
    m_page->backBtnClicked();
    QVERIFY(form->isHidden());
    m_page->show();
    QCOMPARE(openForm(), form);
}

void TestProductPageForm::colourClickChangesTheRows()
{
    showProduct("12");
    ProductDetailWgt *form = openForm();
    QVERIFY(!rowTexts(form).join(";").contains("Walnut"));

    QStandardItemModel colours;
    auto *walnut = new QStandardItem("Walnut");
    walnut->setData(5, Qt::UserRole);
    walnut->setData(PhotoManager::cachePathForUrl("p/arco.png"), Qt::UserRole + 9);
    walnut->setData("33", Qt::UserRole + 11);
    colours.appendRow(walnut);
    m_page->scene()->colorClicked(colours.index(0, 0));

    QTRY_VERIFY(rowTexts(form).contains("Walnut ￥33元"));
    QCOMPARE(form->attrValues().value("色卡"), QString("Walnut"));
    QCOMPARE(form->form()->labelMoneyAll->text(), QString("213 元"));
}

void TestProductPageForm::orderWritesTheProductsLine()
{
    showProduct("12");
    ProductDetailWgt *form = openForm();
    form->setWidth(2000);
    QTest::mouseClick(form->form()->btnPlace, Qt::LeftButton);
    QSqlQuery q = VDataBase::getInstance()->getQuery();
    QVERIFY(q.exec("SELECT commodityID, name, money_all, width, file FROM shopping_cart"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QString("12"));
    QCOMPARE(q.value(1).toString(), QString("Arco"));
    QCOMPARE(q.value(2).toDouble(), 80.0 + 100.0 * 2);
    QCOMPARE(q.value(3).toInt(), 2000);
    QVERIFY(!QImage(q.value(4).toString()).isNull());
    QVERIFY(!q.next());
    QCOMPARE(form->cartCount(), 1);
}

void TestProductPageForm::cartIconAsksForTheOrders()
{
    showProduct("12");
    ProductDetailWgt *form = openForm();
    QSignalSpy wanted(m_page, &VXProductWidget::orderWanted);
    QTest::mousePress(form->form()->labelCart, Qt::LeftButton);
    QCOMPARE(wanted.count(), 1);
    QVERIFY(m_page->isHidden());
    QVERIFY(form->isHidden());
}

VOMIX_TEST_MAIN(TestProductPageForm)
#include "tst_productpageform.moc"

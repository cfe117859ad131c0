/*
 * Clicks through the order form of one product page that lives for the whole run, with a fake
 * service answering the page's requests and a test database behind it. Before each test the
 * answers are set again, the cart table is emptied and the page is shown and reset; afterwards
 * held replies are let go and render workers waited for. A test first calls showProduct, which
 * returns once the picture is composed, and then openForm, which clicks the detail button. The
 * results are read from the form's labels, its price rows, the shopping_cart table or the page's
 * signal.
 */
#include "testmain.h"

#include "fakemakerservice.h"
#include "photomanager.h"
#include "productdetailwgt.h"
#include "productdetailwgtform.h"
#include "productpagefixture.h"
#include "titlebar.h"
#include "vdatabase.h"
#include "vnetwork.h"
#include "vsetting.h"
#include "vxbaseview.h"
#include "vxbomitem.h"
#include "vxproductitem.h"
#include "vxproductscene.h"
#include "vxproductwidget.h"
#include "vxproductwidgetform.h"

#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTabWidget>

using Fendal::VDataBase;
using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::FakeMakerService;

namespace {

// Turns each price row into one string, the texts of its first two labels joined by a space, such
// as "Walnut ￥33元". Every item of the layout must be a widget with at least two labels directly
// inside it, as the items are used without a check.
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
    void formLiesBelowTheCaptionBarAtEverySize_data();
    void formLiesBelowTheCaptionBarAtEverySize();

private:
    void showProduct(const QString &id);
    ProductDetailWgt *openForm();

    FakeMakerService *m_service = nullptr;
    // The page comes from getInstance and is shared by all tests, so whatever one test leaves
    // hidden or changed is there for the next until init puts it right.
    VXProductWidget *m_page = nullptr;
};

void TestProductPageForm::initTestCase()
{
    m_service = new FakeMakerService(this);
    // The fixture comes before getInstance, so that the page already meets the fake service and
    // the test data while it is being made.
    ProductPageFixture::setUp(m_service, "productpageform");
    m_page = VXProductWidget::getInstance();
    QVERIFY(m_page);
    m_page->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_page));
}

void TestProductPageForm::init()
{
    ProductPageFixture::answerSources(m_service);
    // The order test expects exactly one cart line and a cart count of 1, which holds only when
    // the table starts empty.
    ProductPageFixture::exec("DELETE FROM shopping_cart");
    // A test may end with the page hidden, as the cart icon test does, and the button clicks need
    // it on screen.
    m_page->show();
    m_page->resetView();
}

void TestProductPageForm::cleanup()
{
    // Held replies are let go first, since the open requests could not fall to zero while the
    // service still kept one back.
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
    // Three items can exist before their materials have arrived, so each one is waited for until
    // it has a default material id.
    for (VXBomItem *item : product->bomItems())
        QTRY_VERIFY(!item->getBom().defaultId.isEmpty());
    // Having the materials does not yet mean the picture is drawn with them; this pixel turns red
    // only in the composed picture. Waiting for the workers afterwards keeps a late render out of
    // the test.
    QTRY_COMPARE(product->getRenderedPixmap().toImage().pixelColor(50, 25), QColor(200, 30, 30));
    QTRY_COMPARE(m_page->scene()->runningRenderWorkers(), 0);
}

// Returns the form unchecked and leaves the check to the caller: QVERIFY leaves with a plain
// return, which a function with a result cannot use.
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
    // The total is the fixed price plus the product price, 80 + 100 = 180.
    QCOMPARE(form->form()->labelMoneyAll->text(), QString("180 元"));
    QCOMPARE(m_page->findChildren<ProductDetailWgt *>().size(), 1);

    // back closes the form with the page
    m_page->backBtnClicked();
    QVERIFY(form->isHidden());
    m_page->show();
    // The same pointer comes back, so closing only hides the form and the next click shows it
    // again instead of making a second one.
    QCOMPARE(openForm(), form);
}

void TestProductPageForm::colourClickChangesTheRows()
{
    showProduct("12");
    ProductDetailWgt *form = openForm();
    // Checked before the click, so that the Walnut row found later must come from the click.
    QVERIFY(!rowTexts(form).join(";").contains("Walnut"));

    QStandardItemModel colours;
    auto *walnut = new QStandardItem("Walnut");
    // The item stands in for a row of the colour list. The scene reads it by role: the cached
    // picture's path is at UserRole + 9 and the price at UserRole + 11.
    walnut->setData(5, Qt::UserRole);
    walnut->setData(PhotoManager::cachePathForUrl("p/arco.png"), Qt::UserRole + 9);
    walnut->setData("33", Qt::UserRole + 11);
    colours.appendRow(walnut);
    m_page->scene()->colorClicked(colours.index(0, 0));

    QTRY_VERIFY(rowTexts(form).contains("Walnut ￥33元"));
    QCOMPARE(form->attrValues().value("色卡"), QString("Walnut"));
    // The colour's 33 is added to the earlier 180, giving 213.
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
    // A width of 2000 doubles the product price but leaves the fixed price alone: 80 + 100 * 2 =
    // 280.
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
    // A press alone has to be enough; no release follows, and the signal, the hidden page and the
    // hidden form are all checked straight after it.
    QTest::mousePress(form->form()->labelCart, Qt::LeftButton);
    QCOMPARE(wanted.count(), 1);
    QVERIFY(m_page->isHidden());
    QVERIFY(form->isHidden());
}

void TestProductPageForm::formLiesBelowTheCaptionBarAtEverySize_data()
{
    QTest::addColumn<QSize>("size");
    // less room between the caption bar and the tabs than the form is high
    QTest::newRow("short window") << QSize(1024, 420);
    QTest::newRow("1280x720") << QSize(1280, 720);
    QTest::newRow("1600x900") << QSize(1600, 900);
}

// The form is made once, the page is opened at whatever size the screen
// gives it: the form keeps to the page's laid-out parts every time.
void TestProductPageForm::formLiesBelowTheCaptionBarAtEverySize()
{
    QFETCH(QSize, size);
    QWidget window;
    window.resize(size);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // the page is a window of its own again for the other tests, whatever happens here
    auto restore = qScopeGuard([this] {
        // The guard is declared after the window and so runs before the window is destroyed. A
        // page that was still its child would be deleted with it, leaving m_page dangling for the
        // later tests.
        m_page->setParent(nullptr);
        m_page->show();
    });

    // as the album's hot area opens a product: the page laid over the main
    // window at the screen's size, shown, cleared and given the product
    m_page->setParent(&window);
    m_page->setGeometry(QRect(QPoint(0, 0), size));
    m_page->show();
    m_page->raise();
    m_page->resetView();
    showProduct("12");
    ProductDetailWgt *form = openForm();
    QVERIFY(form);
    QVERIFY(form->isVisible());
    QCOMPARE(m_page->size(), size);

    TitleBar *caption = m_page->form()->widget_3;
    // The form is placed in the page's coordinates, so the caption bar's lower edge is mapped to
    // the page before the two are compared.
    const int captionBottom = caption->mapTo(m_page, QPoint(0, caption->height())).y();
    QVERIFY(captionBottom > 0);
    const QRect placed = form->geometry();
    QVERIFY2(placed.top() >= captionBottom,
             qPrintable(QString("form at %1, caption bar ends at %2").arg(placed.top()).arg(captionBottom)));

    // its bottom-right corner at the colour list's left edge and the tabs'
    // top, where there is room for it
    const int right = m_page->form()->colorListView->mapTo(m_page, QPoint(0, 0)).x();
    const int tabsTop = m_page->tabWidget()->mapTo(m_page, QPoint(0, 0)).y();
    QVERIFY(right > size.width() / 2);
    // QRect::right() is the last pixel inside, one less than left plus width, hence the + 1; the
    // same goes for bottom() below.
    QCOMPARE(placed.right() + 1, right);
    // With the tabs at 300 and the caption ending at 40, a form 200 high would start at 100 and
    // rest on the tabs. One 280 high would start at 20, under the caption, so its top is held at
    // 40 instead.
    if (tabsTop - placed.height() >= captionBottom)
        QCOMPARE(placed.bottom() + 1, tabsTop);
    else
        QCOMPARE(placed.top(), captionBottom);
}

VOMIX_TEST_MAIN(TestProductPageForm)
#include "tst_productpageform.moc"

#include "testmain.h"

#include "fakemakerservice.h"
#include "productdetailwgt.h"
#include "productdetailwgtform.h"
#include "productpagefixture.h"
#include "screenchecks.h"
#include "vxbaseview.h"
#include "vxbomitem.h"
#include "vxproductitem.h"
#include "vxproductscene.h"
#include "vxproductwidget.h"
#include "vxproductwidgetform.h"
#include "warnanswerer.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>

using VomixTest::FakeMakerService;

// The product page's order panel with materials as a library names them.
class TestProductPageOrderPanel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void rowsShowWhole_data();
    void rowsShowWhole();
    void escapeClosesThePanelFirst();

private:
    FakeMakerService *m_service = nullptr;
    VXProductWidget *m_page = nullptr;
};

void TestProductPageOrderPanel::initTestCase()
{
    m_service = new FakeMakerService(this);
    ProductPageFixture::setUp(m_service, "productpageorderpanel");
    ProductPageFixture::exec("UPDATE product SET price = '12800.50', base_price = '' WHERE id = 12");
    ProductPageFixture::exec("UPDATE bom SET name = '白橡木实木复合板 哑光', price = '1288.80' WHERE id = 7");
    ProductPageFixture::exec("UPDATE bom SET name = '铝镁合金窄边框 香槟金', price = '135.10' WHERE id = 8");
    ProductPageFixture::exec("UPDATE bom SET name = '北欧白蜡木直纹饰面板', price = '356.25' WHERE id = 9");
    // answered before the page is made: it may ask as it is made, and a
    // failed read would wait for an answer to its message
    ProductPageFixture::answerSources(m_service);
    m_service->onCommand("get_card_file_url_with_product_background", FakeMakerService::json("[]"));
    m_page = VXProductWidget::getInstance();
    QVERIFY(m_page);
}

void TestProductPageOrderPanel::init()
{
    ProductPageFixture::answerSources(m_service);
    // the page asks for its background when it is shown
    m_service->onCommand("get_card_file_url_with_product_background", FakeMakerService::json("[]"));
}

void TestProductPageOrderPanel::cleanup()
{
    m_service->releaseAll();
    QTRY_COMPARE(m_service->openRequests(), 0);
    QTRY_COMPARE(m_page->scene()->runningRenderWorkers(), 0);
}

void TestProductPageOrderPanel::rowsShowWhole_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("1280x720") << QSize(1280, 720);
    QTest::newRow("1600x900") << QSize(1600, 900);
}

// The page laid over the main window at the screen's size, the breakdown
// open: every row of the panel shows whole, with no bar to scroll sideways,
// and the panel keeps to its place beside the colour list.
void TestProductPageOrderPanel::rowsShowWhole()
{
    // a failed read of the page's background says so, which has nothing to
    // do with the panel: answered, so that it keeps no one waiting
    VomixTest::WarnAnswerer answerer;
    QFETCH(QSize, size);
    QWidget window;
    window.resize(size);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto restore = qScopeGuard([this] {
        if (m_page->productDetailForm())
            m_page->productDetailForm()->closeForm();
        m_page->setParent(nullptr);
    });
    m_page->setParent(&window);
    m_page->setGeometry(QRect(QPoint(0, 0), size));
    m_page->show();
    m_page->resetView();
    m_page->loadProductById("12");
    VXProductItem *product = m_page->scene()->productItem();
    QVERIFY(product);
    QTRY_COMPARE(product->bomItems().size(), 3);
    for (VXBomItem *item : product->bomItems())
        QTRY_VERIFY(!item->getBom().defaultId.isEmpty());
    QTRY_COMPARE(m_page->scene()->runningRenderWorkers(), 0);

    QTest::mouseClick(m_page->form()->buttonOrderDetail, Qt::LeftButton);
    ProductDetailWgt *panel = m_page->productDetailForm();
    QVERIFY(panel && panel->isVisible());
    QTRY_COMPARE(panel->attrValues().value("柜体"), QString("北欧白蜡木直纹饰面板"));
    // the two door areas share one row
    QVERIFY(QStringList({"白橡木实木复合板 哑光", "铝镁合金窄边框 香槟金"}).contains(panel->attrValues().value("门板")));
    QTest::mouseClick(panel->form()->labelMoneyAll, Qt::LeftButton);
    QVERIFY(panel->form()->detail_price_widget->isVisible());

    QScrollArea *area = panel->form()->scrollArea;
    QWidget *viewport = area->viewport();
    const auto faults = [panel, area, viewport] {
        QStringList found;
        if (area->horizontalScrollBar()->isVisible())
            found << "the panel scrolls sideways";
        for (QLabel *label : area->widget()->findChildren<QLabel *>()) {
            if (!label->isVisible() || label->text().isEmpty())
                continue;
            const QRect shown(label->mapTo(viewport, QPoint(0, 0)), label->size());
            if (shown.left() < 0 || shown.right() >= viewport->width())
                found << QStringLiteral("\"%1\" lies beyond the panel's edge").arg(label->text());
        }
        return found << VomixTest::ScreenChecks::cutTexts(panel);
    };
    // the panel follows its rows once they are laid out
    QTRY_VERIFY2_WITH_TIMEOUT(faults().isEmpty(), qPrintable(faults().join("\n")), 10000);

    // it stays on the page, beside the colour list and clear of the arrow
    // to the next product
    const QRect placed = panel->geometry();
    QVERIFY(m_page->rect().contains(placed));
    QVERIFY2(placed.width() <= size.width() / 4, qPrintable(QString::number(placed.width())));
    const int right = m_page->form()->colorListView->mapTo(m_page, QPoint(0, 0)).x();
    QVERIFY(placed.right() < right);
    QPushButton *next = m_page->nextButton();
    if (next && next->isVisible())
        QVERIFY(!placed.intersects(next->geometry()));

    // a size it cannot be made in: the word says so whole, in sight above
    // the 下单 bar, the rows scrolled to it where they must be
    const QString width = panel->form()->editWidth->text();
    const auto mend = qScopeGuard([panel, width] { panel->form()->editWidth->setText(width); });
    panel->form()->editWidth->setText("0");
    auto *note = panel->findChild<QLabel *>("labelSizeNote");
    QVERIFY(note);
    QTRY_VERIFY(note->isVisible());
    QCOMPARE(note->text(), QString("宽须为不小于1的整数"));
    const auto noteFaults = [panel, area, viewport, note] {
        QStringList found;
        const QRect shown(note->mapTo(viewport, QPoint(0, 0)), note->size());
        if (!viewport->rect().contains(shown))
            found << QStringLiteral("the word lies at %1,%2 %3x%4 in a view %5x%6 (rows %7 high, scrolled %8 of %9)")
                             .arg(shown.x()).arg(shown.y()).arg(shown.width()).arg(shown.height())
                             .arg(viewport->width()).arg(viewport->height()).arg(area->widget()->height())
                             .arg(area->verticalScrollBar()->value()).arg(area->verticalScrollBar()->maximum());
        if (note->height() < note->heightForWidth(note->width()))
            found << QStringLiteral("the word is cut");
        const QRect bar(panel->form()->btnPlace->mapTo(panel, QPoint(0, 0)), panel->form()->btnPlace->size());
        if (QRect(note->mapTo(panel, QPoint(0, 0)), note->size()).intersects(bar))
            found << QStringLiteral("the word lies under the 下单 bar");
        return found;
    };
    QTRY_VERIFY2_WITH_TIMEOUT(noteFaults().isEmpty(), qPrintable(noteFaults().join("\n")), 10000);
}


// The panel lies over the page: Escape closes it, and only the next Escape
// leaves the page, as its back button does.
void TestProductPageOrderPanel::escapeClosesThePanelFirst()
{
    // a failed read of the page's background says so, which has nothing to
    // do with the panel: answered, so that it keeps no one waiting
    VomixTest::WarnAnswerer answerer;
    QWidget window;
    window.resize(1280, 720);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto restore = qScopeGuard([this] {
        if (m_page->productDetailForm())
            m_page->productDetailForm()->closeForm();
        m_page->setParent(nullptr);
    });
    m_page->setParent(&window);
    m_page->setGeometry(window.rect());
    m_page->show();
    m_page->resetView();
    m_page->loadProductById("12");
    QTRY_VERIFY(m_page->scene()->productItem());
    QTRY_COMPARE(m_page->scene()->runningRenderWorkers(), 0);

    QTest::mouseClick(m_page->form()->buttonOrderDetail, Qt::LeftButton);
    ProductDetailWgt *panel = m_page->productDetailForm();
    QVERIFY(panel && panel->isVisible());
    QTRY_VERIFY(QApplication::focusWidget());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTRY_VERIFY(!panel->isVisible());
    QVERIFY(m_page->isVisible());
}

VOMIX_TEST_MAIN(TestProductPageOrderPanel)
#include "tst_productpageorderpanel.moc"

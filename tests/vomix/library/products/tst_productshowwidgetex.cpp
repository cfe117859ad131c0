#include "testmain.h"

#include "catelogex.h"
#include "catelogexcell.h"
#include "dataprocesserex.h"
#include "fakemakerservice.h"
#include "listmodel.h"
#include "listroles.h"
#include "listview.h"
#include "localschema.h"
#include "productinfo.h"
#include "productlistview.h"
#include "productshowwidget.h"
#include "productshowwidgetex.h"
#include "publicfunc.h"
#include "vdatabase.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardItemModel>

using Fendal::VDataBase;
using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::FakeMakerService;

namespace {

// Keeps a widget from painting while a picture is taken without it.
class PaintSwallower : public QObject
{
public:
    bool eventFilter(QObject *, QEvent *event) override { return event->type() == QEvent::Paint; }
};

// The window's picture over `button` is the same whether the button paints
// or not: nothing of it shows through what lies over it.
bool hiddenUnder(QWidget *window, QPushButton *button)
{
    const QRect area(button->mapTo(window, QPoint(0, 0)), button->size());
    const QImage shown = window->grab(area).toImage();
    PaintSwallower swallower;
    button->installEventFilter(&swallower);
    const QImage without = window->grab(area).toImage();
    button->removeEventFilter(&swallower);
    return shown == without;
}

} // namespace

// The product picker: a clicked category loads on the next turn of the
// event loop, the last click wins, and the search filters what is loaded.
class TestProductShowWidgetEx : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void clickedCategoryLoads();
    void lastClickWins();
    void searchFiltersWithoutARequest();
    void plainPickerLoadsAndFilters();
    void pickedProductCarriesItsUnit();
    void windowsButtonsDoNotShowThrough();
    void opensWithTheKeysSoEscapeLeaves();

private:
    FakeMakerService *m_service = nullptr;
};

void TestProductShowWidgetEx::initTestCase()
{
    m_service = new FakeMakerService(this);
    VSetting settings;
    settings.setValue("session_id", "sess-picker");
    settings.setValue("uid", "3");
    VNetwork::getInstance("defalut")->setServerUrl(m_service->url("/api/index.php?"));
    VDataBase::getInstance()->setName("productpicker");
    QSqlDatabase db = VDataBase::getInstance()->getDataBase();
    LocalSchema::run(db);
    QSqlQuery query(db);
    QVERIFY2(query.exec("INSERT INTO product_catelog (id, lid, share_ids, name, priority, f_id, sort_type) VALUES"
                        " (7, 3, '', 'Doors', 1, 0, 0), (8, 3, '', 'Windows', 2, 0, 0)"),
             qPrintable(query.lastError().text()));
    QVERIFY(query.prepare("INSERT INTO product (id, cid, name, price, thumb_url, file_url) VALUES (?, ?, ?, 1, '', '')"));
    const QList<QPair<int, QString>> products{{1, "door a"}, {2, "door b"}, {3, "door c"}, {4, "gate"},
                                              {5, "window a"}, {6, "window b"}};
    for (const auto &product : products) {
        query.addBindValue(product.first);
        query.addBindValue(product.first <= 4 ? 7 : 8);
        query.addBindValue(product.second);
        QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
    }
    PublicFunc::setLibraryNames({QVariantMap{{"id", 3}, {"name", "Oak"}}});
}

void TestProductShowWidgetEx::clickedCategoryLoads()
{
    ProductShowWidgetEx picker;
    QCOMPARE(picker.catelog()->cells().size(), 3);
    picker.show();
    QVERIFY(QTest::qWaitForWindowExposed(&picker));
    QSignalSpy loaded(picker.productView(), &ListView::sProLoadFinished);

    CatelogExCell *doors = picker.catelog()->findCell(7);
    QTest::mouseClick(doors, Qt::LeftButton);
    // the load waits for the event loop
    QCOMPARE(loaded.count(), 0);
    QVERIFY(loaded.wait(10000));
    QCOMPARE(picker.productView()->listModel()->rowCount(), 4);
    QVERIFY(doors->isSelected());
}

void TestProductShowWidgetEx::lastClickWins()
{
    ProductShowWidgetEx picker;
    QSignalSpy loaded(picker.productView(), &ListView::sProLoadFinished);
    picker.loadProduct("7");
    picker.loadProduct("8");
    QVERIFY(loaded.wait(10000));
    QCOMPARE(picker.productView()->listModel()->rowCount(), 2);
    // a marker queued after the load: no second load follows
    bool marker = false;
    QMetaObject::invokeMethod(this, [&marker] { marker = true; }, Qt::QueuedConnection);
    QTRY_VERIFY(marker);
    QCOMPARE(loaded.count(), 1);
}

void TestProductShowWidgetEx::searchFiltersWithoutARequest()
{
    ProductShowWidgetEx picker;
    picker.show();
    QVERIFY(QTest::qWaitForWindowExposed(&picker));
    QSignalSpy loaded(picker.productView(), &ListView::sProLoadFinished);
    picker.loadProduct("7");
    QVERIFY(loaded.wait(10000));
    m_service->clearRequests();

    QTest::keyClicks(picker.searchField(), "door");
    QCOMPARE(picker.productView()->proxy()->rowCount(), 3);
    picker.searchField()->clear();
    QCOMPARE(picker.productView()->proxy()->rowCount(), 4);
    QCOMPARE(loaded.count(), 1);
    QCOMPARE(m_service->requestCount(), 0);

    // Escape typed in the search leaves the picker
    QTest::keyClick(picker.searchField(), Qt::Key_Escape);
    QVERIFY(!picker.isVisible());
}

void TestProductShowWidgetEx::plainPickerLoadsAndFilters()
{
    ProductShowWidget picker;
    QSignalSpy loaded(picker.productView(), &ListView::sProLoadFinished);
    picker.loadProduct("7");
    picker.loadProduct("8");
    QCOMPARE(loaded.count(), 0);
    QVERIFY(loaded.wait(10000));
    QCOMPARE(picker.productView()->listModel()->rowCount(), 2);
    picker.doSearch("window b");
    QCOMPARE(picker.productView()->proxy()->rowCount(), 1);
}

// The product picked is handed over with what a line of it is counted in:
// one sold by the piece is ordered by the piece.
void TestProductShowWidgetEx::pickedProductCarriesItsUnit()
{
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    QVERIFY(query.exec("UPDATE product SET price = '2250', unit = 1, note = '左开' WHERE id = 2"));
    const auto restore = qScopeGuard([] {
        QSqlQuery(VDataBase::getInstance()->getDataBase())
                .exec("UPDATE product SET price = 1, unit = NULL, note = NULL WHERE id = 2");
    });
    ProductShowWidgetEx picker;
    picker.resize(900, 600);
    picker.show();
    QVERIFY(QTest::qWaitForWindowExposed(&picker));
    QSignalSpy loaded(picker.productView(), &ListView::sProLoadFinished);
    picker.loadProduct("7");
    QVERIFY(loaded.wait(10000));
    QModelIndex cell;
    for (int row = 0; row < picker.productView()->proxy()->rowCount() && !cell.isValid(); ++row) {
        if (picker.productView()->proxy()->index(row, 0).data(ListRole::Id).toInt() == 2)
            cell = picker.productView()->proxy()->index(row, 0);
    }
    QVERIFY(cell.isValid());
    QList<ProductInfo> picked;
    connect(&picker, &ProductShowWidgetEx::sProclicked, this, [&picked](ProductInfo *info, bool) {
        if (info)
            picked << *info;
    });
    picker.productView()->scrollTo(cell);
    QTest::mouseClick(picker.productView()->viewport(), Qt::LeftButton, {},
                      picker.productView()->visualRect(cell).center());
    QTRY_COMPARE(picked.size(), 1);
    QCOMPARE(picked.first().id, QString("2"));
    QCOMPARE(picked.first().price, QString("2250"));
    QCOMPARE(picked.first().unit, QString("1"));
    QCOMPARE(picked.first().note, QString("左开"));
}

// Laid over a window, the picker covers the whole of it, also after the
// window grows, and none of the window's buttons shows through its backdrop.
void TestProductShowWidgetEx::windowsButtonsDoNotShowThrough()
{
    QWidget window;
    window.resize(1100, 760);
    auto *corner = new QPushButton(QStringLiteral("返回"), &window);
    corner->setGeometry(10, 10, 120, 40);
    auto *bottom = new QPushButton(QStringLiteral("下单"), &window);
    bottom->setGeometry(960, 710, 120, 40);
    auto *grown = new QPushButton(QStringLiteral("更多产品"), &window);
    grown->setGeometry(1250, 850, 120, 40);
    auto *picker = new ProductShowWidgetEx(&window);
    picker->move(0, -10); // as the owners place it
    picker->hide();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(!hiddenUnder(&window, corner)); // the check sees a button left uncovered

    picker->show();
    picker->raise();
    QTRY_COMPARE(picker->geometry(), window.rect());
    QVERIFY(hiddenUnder(&window, corner));
    QVERIFY(hiddenUnder(&window, bottom));

    window.resize(1400, 920);
    QTRY_COMPARE(picker->geometry(), window.rect());
    QVERIFY(hiddenUnder(&window, grown));
    QVERIFY(hiddenUnder(&window, corner));
}

// Opened over a page whose field holds the keys, the picker takes them as it
// shows: Escape leaves it at once, and again when it is opened a second time.
void TestProductShowWidgetEx::opensWithTheKeysSoEscapeLeaves()
{
    QWidget window;
    window.resize(1280, 720);
    auto *field = new QLineEdit(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    auto *picker = new ProductShowWidgetEx(&window);
    picker->hide();
    for (int round = 0; round < 2; ++round) {
        field->setFocus(Qt::MouseFocusReason);
        QTRY_VERIFY(field->hasFocus());
        picker->show();
        picker->raise();
        QTRY_VERIFY(picker->hasFocus() || picker->isAncestorOf(QApplication::focusWidget()));
        QTest::keyClick(window.windowHandle(), Qt::Key_Escape);
        QTRY_VERIFY(!picker->isVisible());
    }
}

VOMIX_TEST_MAIN(TestProductShowWidgetEx)
#include "tst_productshowwidgetex.moc"

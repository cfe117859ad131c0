/*
 * Drives the Material picker by real mouse clicks, alone and as the dialog behind the add item of
 * a BomListView, with a fake service answering its load commands. A category is loaded into the
 * picker's AddView, rows are ticked there, and the confirm button sends the choice out through
 * signals and closes the picker. The local database supplies the one category and BomLogic the
 * materials that the list already knows. Both tables of materials must agree on ids 7 and 8.
 */
#include "testmain.h"

#include "addview.h"
#include "bomlistview.h"
#include "bomlogic.h"
#include "button.h"
#include "catelog.h"
#include "dialoganswerer.h"
#include "fakemakerservice.h"
#include "listmodel.h"
#include "listroles.h"
#include "localschema.h"
#include "material.h"
#include "materialmodel.h"
#include "vdatabase.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QCheckBox>
#include <QSortFilterProxyModel>
#include <QSqlQuery>

using Fendal::VDataBase;
using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::DialogAnswerer;
using VomixTest::FakeMakerService;

// The material picker: what it loads for a category, what its confirm
// hands over, and the material list's add item that opens it.
class TestMaterial : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void confirmHandsOverTheTickedItems();
    void oneProductComesWithItsPictures();
    void modesHideTheirControls();
    void listAddItemOpensThePicker();

private:
    // Rows are counted in the proxy, as the user sees them. Without a modifier it is a plain
    // click; Qt::ControlModifier adds a row to those already ticked.
    static void clickRow(AddView *view, int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

    FakeMakerService *m_service = nullptr;
};

void TestMaterial::initTestCase()
{
    // The service is started first because its url() is needed two lines down. The category
    // inserted at the end has lid 1, which is why the tests use library "1" and expect requests
    // with cid 5.
    m_service = new FakeMakerService(this);
    VSetting().setValue("session_id", "sess-material");
    VNetwork::getInstance("defalut")->setServerUrl(m_service->url("/api/index.php?"));
    VDataBase::getInstance()->setName("material");
    LocalSchema::run(VDataBase::getInstance()->getDataBase());
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    QVERIFY(query.exec("INSERT INTO bom_catelog(id, lid, name, priority, f_id) VALUES(5, 1, 'woods', 1, 0)"));
}

void TestMaterial::init()
{
    // Clearing the requests lets the tests take requests().first() as their own first request. The
    // replies are cleared as well, so load_boms has to be registered again each time.
    m_service->clearReplies();
    m_service->clearRequests();
    m_service->onCommand("load_boms",
                         FakeMakerService::json("[{\"id\":7,\"name\":\"oak\",\"thumb_url\":\"''\",\"file_url\":\"f7\"},"
                                                "{\"id\":8,\"name\":\"ash\",\"thumb_url\":\"''\",\"file_url\":\"f8\"}]"));
    // The list looks up its materials in this map, while the picker gets them from the load_boms
    // reply above, so the ids and names are kept the same in both.
    BomLogic::setBomMap({{"7", QVariantMap{{"id", 7}, {"name", "oak"}}}, {"8", QVariantMap{{"id", 8}, {"name", "ash"}}}});
}

void TestMaterial::clickRow(AddView *view, int row, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex index = view->proxy()->index(row, 0);
    // The row is scrolled into view and the layout is forced through, because visualRect() must
    // give the final position inside the viewport before the click is aimed at it.
    view->scrollTo(index);
    view->doItemsLayout();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, modifiers, view->visualRect(index).center());
}

void TestMaterial::confirmHandsOverTheTickedItems()
{
    Material picker;
    picker.setType("bom");
    picker.show();
    QVERIFY(QTest::qWaitForWindowExposed(&picker));
    picker.setLibrary("1");
    // the first category is loaded at once
    QTRY_COMPARE(picker.view()->materialModel()->rowCount(), 2);
    QCOMPARE(m_service->requests().first().command(), QString("load_boms"));
    QCOMPARE(m_service->requests().first().queryValue("cid"), QString("5"));

    // sAdd has two overloads, so qOverload has to name the one each spy listens to. One confirm is
    // expected to emit both of them and sAddProduct too.
    QSignalSpy ids(&picker, qOverload<QString>(&Material::sAdd));
    QSignalSpy records(&picker, qOverload<QString, QVariantMap>(&Material::sAdd));
    QSignalSpy product(&picker, &Material::sAddProduct);
    clickRow(picker.view(), 0);
    clickRow(picker.view(), 1, Qt::ControlModifier);
    QTest::mouseClick(picker.findChild<Button *>("btnYes"), Qt::LeftButton);
    QCOMPARE(ids.count(), 1);
    QCOMPARE(ids.first().first().toString(), QString("7,8"));
    QCOMPARE(records.count(), 1);
    QCOMPARE(records.first().first().toString(), QString("7,8"));
    const QVariantMap handed = records.first().at(1).toMap();
    // The records are keyed by id and come from the service's reply, since file_url is not in the
    // map given to BomLogic.
    QCOMPARE(handed.keys(), (QStringList{"7", "8"}));
    QCOMPARE(handed.value("8").toMap().value("file_url").toString(), QString("f8"));
    QCOMPARE(product.count(), 1);
    // sAddProduct is sent here as well, but with an empty list: two materials are ticked, not one
    // product.
    QCOMPARE(product.first().first().toStringList(), QStringList());
    QVERIFY(!picker.isVisible());
}

void TestMaterial::oneProductComesWithItsPictures()
{
    m_service->onCommand("load_product_with_cid",
                         FakeMakerService::json("[{\"id\":3,\"name\":\"sofa\",\"thumb_url\":\"''\",\"file_url\":\"f3\"}]"));
    Material picker;
    picker.setType("product");
    picker.setSingleSelection(true);
    picker.show();
    QVERIFY(QTest::qWaitForWindowExposed(&picker));
    // The category is loaded directly on the view, without setLibrary(), so no category row is
    // needed for products.
    picker.view()->loadData("2");
    QTRY_COMPARE(picker.view()->materialModel()->rowCount(), 1);
    QSignalSpy product(&picker, &Material::sAddProduct);
    clickRow(picker.view(), 0);
    QTest::mouseClick(picker.findChild<Button *>("btnYes"), Qt::LeftButton);
    QCOMPARE(product.count(), 1);
    // The order of the list is fixed: id, name, thumb_url, file_url. The address made of two
    // quotes is passed on as it came.
    QCOMPARE(product.first().first().toStringList(), (QStringList{"3", "sofa", "''", "f3"}));
}

void TestMaterial::modesHideTheirControls()
{
    Material picker;
    picker.setType("bom");
    picker.show();
    QVERIFY(QTest::qWaitForWindowExposed(&picker));
    QVERIFY(picker.findChild<Button *>("btnMaterial")->isVisible());
    QVERIFY(!picker.categoryColumn()->isVisible());
    // Switching single selection on and off again does not bring the two controls back; both
    // checks below expect them to stay hidden.
    picker.setSingleSelection(true);
    picker.setSingleSelection(false);
    QVERIFY(!picker.findChild<QCheckBox *>("m_ckbAll")->isVisible());
    QVERIFY(!picker.findChild<Button *>("btnMaterial")->isVisible());

    Material colours;
    colours.setType("color");
    colours.show();
    QVERIFY(QTest::qWaitForWindowExposed(&colours));
    QVERIFY(!colours.findChild<Button *>("btnMaterial")->isVisible());
    QVERIFY(colours.findChild<QCheckBox *>("m_ckbAll")->isVisible());

    // managing the materials closes the picker with sShowDlg
    Material again;
    again.setType("bom");
    again.show();
    QVERIFY(QTest::qWaitForWindowExposed(&again));
    QSignalSpy manageAgain(&again, &Material::sShowDlg);
    QTest::mouseClick(again.findChild<Button *>("btnMaterial"), Qt::LeftButton);
    QCOMPARE(manageAgain.count(), 1);
    QVERIFY(!again.isVisible());
}

void TestMaterial::listAddItemOpensThePicker()
{
    // The seeded category has lid 1, and the check at the end expects the picker opened from the
    // list to ask for that category.
    VSetting().setValue("lid", "1");
    BomListView list;
    list.resize(600, 200);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    list.setBomWithId("8");
    // One row is material 8 and the other is the add item, which counts as a row of the model too.
    QCOMPARE(list.listModel()->rowCount(), 2);

    DialogAnswerer answerer;
    // Set inside the answer and checked after it. It starts as false, so an answer that stops
    // early cannot pass for a good one.
    bool preTicked = false;
    answerer.answerNext([&preTicked](QWidget *dialog) {
        auto *picker = qobject_cast<Material *>(dialog);
        QVERIFY(picker);
        // The picker loads while the dialog is already open, so the ticks can be read only once
        // both rows are there.
        QVERIFY(QTest::qWaitFor([picker] { return picker->view()->materialModel()->rowCount() == 2; }, 10000));
        preTicked = picker->view()->tickedIds() == QStringList{"8"};
        // Control keeps the tick on material 8; a plain click could replace it. The material
        // ticked before comes first in the result, hence "8,7" and not "7,8".
        clickRow(picker->view(), 0, Qt::ControlModifier);
        QTest::mouseClick(picker->findChild<Button *>("btnYes"), Qt::LeftButton);
    });
    QSignalSpy added(&list, &ListView::sAddBom);
    // the add item sits after the materials
    const QModelIndex addIndex = list.proxy()->index(1, 0);
    QCOMPARE(addIndex.data(ListRole::Id).toInt(), int(ListItemId::Add));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualRect(addIndex).center());
    QTRY_COMPARE(added.count(), 1);
    QVERIFY(preTicked);
    QCOMPARE(added.first().first().toString(), QString("8,7"));
    QCOMPARE(list.idText(), QString("8,7"));
    QCOMPARE(answerer.seen().size(), 1);
    QCOMPARE(m_service->requests().first().queryValue("cid"), QString("5"));
}

VOMIX_TEST_MAIN(TestMaterial)
#include "tst_material.moc"

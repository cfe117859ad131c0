/*
 * Fills source models with BOMs, tells the filter proxy which colour was clicked and compares the
 * names that remain. A BOM stays when the table binds it to the colour or when the part of its
 * name after the first -- equals the colour name; one with neither a binding nor such a part stays
 * for every colour. The last test takes the same path through real widgets, where a mouse click in
 * the colour list reaches colorClicked() by signal. Each test builds its own models and proxies,
 * but they share one database.
 */
#include "testmain.h"

#include "localschema.h"
#include "vdatabase.h"
#include "vsetting.h"
#include "vxproductbomview.h"
#include "vxproductscenebomfilterproxymodel.h"
#include "vxproductscenebommodel.h"
#include "vxproductscenecolormodel.h"

#include <QListView>
#include <QSqlQuery>
#include <QStandardItemModel>

using Fendal::VDataBase;
using Fendal::VSetting;

namespace {

// Ids are text, as bomItem() stores them, while the colour items below carry integers.
struct Bom
{
    const char *id;
    const char *name;
};

// Bound by bom_relationship: 20 to 12 and 31, 22 and 23 to 40, 5 and 15 to 9;
// 4 and "07" to no colour.
const Bom kBoms[] = {
    {"1", "Oak--Red"}, {"2", "Oak--Red--Dark"}, {"3", "Oak--"}, {"4", "Oak"}, {"20", "Walnut"},
    {"22", "Pine--Red"}, {"23", "Beech"}, {"5", "Ash--Blue"}, {"15", "Elm"}, {"30", ""}, {"7", "Maple"},
};

// The caller hands the item to appendRow(), and the model then owns it.
QStandardItem *bomItem(const Bom &bom)
{
    auto *item = new QStandardItem(QString::fromUtf8(bom.name));
    item->setData(QString::fromLatin1(bom.id), Qt::UserRole);
    return item;
}

QStringList shown(const QAbstractItemModel &model)
{
    QStringList list;
    for (int row = 0; row < model.rowCount(); ++row)
        list << model.index(row, 0).data().toString();
    return list;
}

} // namespace

// Which BOMs a colour click leaves in an area's list: bound by the local
// bom_relationship table, or named after the colour.
class TestVXProductSceneBomFilterProxyModel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void everyBomBeforeAColourClick();
    void colourClickNarrowsTheList_data();
    void colourClickNarrowsTheList();
    void nextClickReplacesTheColour();
    void clickInTheColourListFiltersTheBomView();

private:
    static void exec(const QString &statement);
};

void TestVXProductSceneBomFilterProxyModel::initTestCase()
{
    // The name is set before the database is first asked for here, and the schema must exist
    // before the inserts.
    VDataBase::getInstance()->setName("bomfilter");
    LocalSchema::run(VDataBase::getInstance()->getDataBase());
    exec("INSERT INTO bom_relationship(bids,group_name,color_id_ex) VALUES(',20,','g','12,31')");
    exec("INSERT INTO bom_relationship(bids,group_name,color_id_ex) VALUES(',22,23,','g','40')");
    // No commas at the ends: the Green case still finds 5 and 15 in this list.
    exec("INSERT INTO bom_relationship(bids,group_name,color_id_ex) VALUES('5,15','g','9')");
    exec("INSERT INTO bom_relationship(bids,group_name,color_id_ex) VALUES(',4,','g','')");
    // BOM 7 is not the entry 07. Read as a number it would bind Maple to colour 12, and Maple
    // would vanish for Blue as Beech does.
    exec("INSERT INTO bom_relationship(bids,group_name,color_id_ex) VALUES(',07,','g','12')");
}

void TestVXProductSceneBomFilterProxyModel::exec(const QString &statement)
{
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    QVERIFY2(query.exec(statement), qPrintable(statement));
}

void TestVXProductSceneBomFilterProxyModel::everyBomBeforeAColourClick()
{
    QStandardItemModel boms;
    for (const Bom &bom : kBoms)
        boms.appendRow(bomItem(bom));
    VXProductSceneBomFilterProxyModel proxy;
    proxy.setSourceModel(&boms);
    QCOMPARE(proxy.rowCount(), int(sizeof kBoms / sizeof kBoms[0]));
}

void TestVXProductSceneBomFilterProxyModel::colourClickNarrowsTheList_data()
{
    QTest::addColumn<int>("colorId");
    QTest::addColumn<QString>("colorName");
    QTest::addColumn<QStringList>("expected");
    // Walnut stays through its binding to 12 and Pine--Red through its name, though bound to 40.
    // Beech goes, being bound to 40 only, and so does Oak--Red--Dark, whose part after the first
    // -- is Red--Dark.
    QTest::newRow("Red, bound to Walnut") << 12 << "Red"
            << QStringList{"Oak--Red", "Oak--", "Oak", "Walnut", "Pine--Red", "", "Maple"};
    // Ids are compared whole: colour 1 does not match the list 12,31, so Walnut is gone.
    QTest::newRow("Red, bound to nothing") << 1 << "Red"
            << QStringList{"Oak--Red", "Oak--", "Oak", "Pine--Red", "", "Maple"};
    QTest::newRow("Blue, bound to Walnut") << 31 << "Blue"
            << QStringList{"Oak--", "Oak", "Walnut", "Ash--Blue", "", "Maple"};
    // Pine--Red stays by its binding to 40 although its name says Red.
    QTest::newRow("Red--Dark, bound to Pine and Beech") << 40 << "Red--Dark"
            << QStringList{"Oak--Red--Dark", "Oak--", "Oak", "Pine--Red", "Beech", "", "Maple"};
    QTest::newRow("Green, bound by a list without commas around") << 9 << "Green"
            << QStringList{"Oak--", "Oak", "Ash--Blue", "Elm", "", "Maple"};
    // Without a name nothing is narrowed, not even by the binding of colour 12.
    QTest::newRow("a colour without name shows all") << 12 << ""
            << QStringList{"Oak--Red", "Oak--Red--Dark", "Oak--", "Oak", "Walnut", "Pine--Red", "Beech",
                           "Ash--Blue", "Elm", "", "Maple"};
}

void TestVXProductSceneBomFilterProxyModel::colourClickNarrowsTheList()
{
    QFETCH(int, colorId);
    QFETCH(QString, colorName);
    QFETCH(QStringList, expected);
    QStandardItemModel colours;
    auto *colour = new QStandardItem(colorName);
    colour->setData(colorId, Qt::UserRole);
    colours.appendRow(colour);

    // rows there at the click, and rows that arrive after it
    QStandardItemModel before;
    QStandardItemModel after;
    for (const Bom &bom : kBoms)
        before.appendRow(bomItem(bom));
    VXProductSceneBomFilterProxyModel filledFirst;
    filledFirst.setSourceModel(&before);
    VXProductSceneBomFilterProxyModel filledLater;
    filledLater.setSourceModel(&after);
    QCOMPARE(filledFirst.rowCount(), before.rowCount());

    filledFirst.colorClicked(colours.index(0, 0));
    // This proxy is clicked while its source is still empty, so the filter must also judge rows
    // appended later.
    filledLater.colorClicked(colours.index(0, 0));
    for (const Bom &bom : kBoms)
        after.appendRow(bomItem(bom));

    QCOMPARE(filledFirst.chosenColorId(), QString::number(colorId));
    QCOMPARE(filledFirst.chosenColorName(), colorName);
    QCOMPARE(shown(filledFirst), expected);
    QCOMPARE(shown(filledLater), expected);
}

void TestVXProductSceneBomFilterProxyModel::nextClickReplacesTheColour()
{
    QStandardItemModel colours;
    for (const auto &pair : {qMakePair(12, QString("Red")), qMakePair(9, QString("Green"))}) {
        auto *colour = new QStandardItem(pair.second);
        colour->setData(pair.first, Qt::UserRole);
        colours.appendRow(colour);
    }
    QStandardItemModel boms;
    for (const Bom &bom : kBoms)
        boms.appendRow(bomItem(bom));
    VXProductSceneBomFilterProxyModel proxy;
    proxy.setSourceModel(&boms);
    proxy.colorClicked(colours.index(0, 0));
    QVERIFY(shown(proxy).contains("Walnut"));
    // The new colour replaces the old one rather than narrowing further: Walnut goes, Ash--Blue
    // and Elm come back, and a return to Red gives the first list again.
    proxy.colorClicked(colours.index(1, 0));
    QCOMPARE(shown(proxy), (QStringList{"Oak--", "Oak", "Ash--Blue", "Elm", "", "Maple"}));
    proxy.colorClicked(colours.index(0, 0));
    QCOMPARE(shown(proxy), (QStringList{"Oak--Red", "Oak--", "Oak", "Walnut", "Pine--Red", "", "Maple"}));
}

void TestVXProductSceneBomFilterProxyModel::clickInTheColourListFiltersTheBomView()
{
    VSetting().setValue("no_network", true);
    exec("INSERT INTO color(id,name) VALUES(61,'Red')");
    exec("INSERT INTO color(id,name) VALUES(62,'Blue')");
    exec("INSERT INTO color_setting(id,pid,color_id) VALUES(1,500,61)");
    exec("INSERT INTO color_setting(id,pid,color_id) VALUES(2,500,62)");
    // BOMs 70 to 72 get no binding, so their names alone decide.
    exec("INSERT INTO bom(id,name) VALUES(70,'Oak--Red')");
    exec("INSERT INTO bom(id,name) VALUES(71,'Oak')");
    exec("INSERT INTO bom(id,name) VALUES(72,'Oak--Blue')");

    // The page owns both lists and their models through the parent chain, so leaving the function
    // destroys them together.
    QWidget page;
    auto *colourList = new QListView(&page);
    auto *colourModel = new VXProductSceneColorModel(&page);
    colourList->setModel(colourModel);
    colourList->setGeometry(0, 0, 200, 200);
    auto *bomView = new VXProductBomView(&page);
    bomView->setGeometry(200, 0, 200, 200);
    auto *bomModel = new VXProductSceneBomModel(bomView);
    auto *proxy = new VXProductSceneBomFilterProxyModel(bomView);
    proxy->setSourceModel(bomModel);
    bomView->setModel(proxy);
    connect(colourList, &QListView::clicked, proxy, &VXProductSceneBomFilterProxyModel::colorClicked);
    page.resize(400, 200);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));

    colourModel->load("500");
    bomModel->loadData("70,71,72", "Door");
    // Both models list by name rather than by insertion, so in the clicks below row 1 is Red and
    // row 0 is Blue.
    QCOMPARE(shown(*colourModel), (QStringList{"Blue", "Red"}));
    QCOMPARE(shown(*bomView->model()), (QStringList{"Oak", "Oak--Blue", "Oak--Red"}));

    // The click goes to the viewport, which receives an item view's mouse events and whose
    // coordinates visualRect() uses.
    QTest::mouseClick(colourList->viewport(), Qt::LeftButton, {},
                      colourList->visualRect(colourModel->index(1, 0)).center());
    QCOMPARE(shown(*bomView->model()), (QStringList{"Oak", "Oak--Red"}));
    QTest::mouseClick(colourList->viewport(), Qt::LeftButton, {},
                      colourList->visualRect(colourModel->index(0, 0)).center());
    QCOMPARE(shown(*bomView->model()), (QStringList{"Oak", "Oak--Blue"}));
    VSetting().setValue("no_network", false);
}

VOMIX_TEST_MAIN(TestVXProductSceneBomFilterProxyModel)
#include "tst_vxproductscenebomfilterproxymodel.moc"

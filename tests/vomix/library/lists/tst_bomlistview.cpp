/*
 * Loads BomListView from a fake service and from a local database and checks the rows, signals and
 * prices that come out. initTestCase() sets up the service, the session, the network address and
 * the schema once; init() then empties the replies, the requests and two tables before each test
 * and each data row. A typical test fills the table or sets a reply, calls loadBoms(), waits for
 * sLoadBomDone and reads the model; mouse clicks go through release(). Where colours or picked
 * materials matter, BomLogic is given its records before the list uses them.
 */
#include "testmain.h"

#include "bominfo.h"
#include "bomlistview.h"
#include "bomlogic.h"
#include "fakemakerservice.h"
#include "listmodel.h"
#include "listroles.h"
#include "listsql.h"
#include "localschema.h"
#include "photomanager.h"
#include "testpictures.h"
#include "vdatabase.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSortFilterProxyModel>
#include <QSqlQuery>
#include <QStandardItem>

Q_DECLARE_METATYPE(BomInfo *)

using Fendal::VDataBase;
using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::FakeMakerService;

// The material list: server and local loads with paging, the colour
// switch, the current material and the dealer's price.
class TestBomListView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void serverMapsPage_data();
    void serverMapsPage();
    void offLineRowsComeTenThousandAtOnce_data();
    void offLineRowsComeTenThousandAtOnce();
    void offLineIdsAreBound();
    void offLineItemsCarryTheirRows_data();
    void offLineItemsCarryTheirRows();
    void offLineThumbnailPastTenThousandFindsItsItem();
    void offLineRowsPastTheBatchAsTheTableGivesThem_data();
    void offLineRowsPastTheBatchAsTheTableGivesThem();
    void offLineListsAsTheServiceAnswers_data();
    void offLineListsAsTheServiceAnswers();
    void offLineRowsPastTheBatchFollowTheNames();
    void colourSwitchTakesRowsPastTheBatch();
    void pickedMaterialsFetchTheirThumbnails();
    void colourSwitchPicksTheCounterpart();
    void currentMaterialTakesItsOwnPrice();
    void materialWithoutColourStaysForEveryColour();
    void releaseSendsThePrice_data();
    void releaseSendsThePrice();
    void emptyIdsLeaveOnlyTheAddItem();
    void selectionOutsideTheLoadDoesNothing();

private:
    static QByteArray bomsJson(int count, const QString &colour = QString());
    void insertBoms(int count);
    void insertVariedBoms(const QList<int> &ids);
    void insertNamedBoms(const QStringList &names);
    static QList<int> shownIds(BomListView *list);
    static QList<QVariantMap> tableRows(const QString &ids);
    static void compareItem(QStandardItem *item, const QVariantMap &row);
    void release(ListView *list, int row);

    FakeMakerService *m_service = nullptr;
};

void TestBomListView::initTestCase()
{
    // QSignalSpy stores arguments by their meta type, so the pointer type is registered before any
    // spy on sBomClicked is made.
    qRegisterMetaType<BomInfo *>();
    m_service = new FakeMakerService(this);
    VSetting().setValue("session_id", "sess-boms");
    VNetwork::getInstance("defalut")->setServerUrl(m_service->url("/api/index.php?"));
    // The name is set before the handle is asked for, and the tables are created on that handle;
    // the later queries reach the same database through getInstance().
    VDataBase::getInstance()->setName("boms");
    LocalSchema::run(VDataBase::getInstance()->getDataBase());
}

// Runs before every test function and every data row. It puts user_type and id back to 0, which
// releaseSendsThePrice() changes, and deletes the rows the previous test stored, so that ids can
// start at 1 again. BomLogic's records are left alone; tests that depend on them call its setters.
void TestBomListView::init()
{
    m_service->clearReplies();
    m_service->clearRequests();
    VSetting settings;
    settings.setValue("user_type", 0);
    settings.setValue("id", 0);
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    QVERIFY(query.exec("DELETE FROM bom"));
    QVERIFY(query.exec("DELETE FROM client_bom_price"));
}

// Builds an answer of count maps with cid = id % 3, so the catalogues first appear as 1, 2, 0.
// Names are padded to five digits so that text order is id order: m00002 sorts before m00010,
// while m10 would sort before m2. %1 stands twice in the template and one arg() call fills both.
QByteArray TestBomListView::bomsJson(int count, const QString &colour)
{
    QStringList maps;
    for (int id = 1; id <= count; ++id)
        maps << QStringLiteral("{\"id\":%1,\"cid\":\"%2\",\"name\":\"m%3\",\"thumb_url\":\"\",\"file_url\":\"f%1\","
                               "\"color_id\":\"%4\",\"price\":\"%5\",\"unit\":\"1\",\"hdensity_value\":\"2\"}")
                        .arg(id)
                        .arg(id % 3)
                        .arg(id, 5, 10, QLatin1Char('0'))
                        .arg(colour)
                        .arg(id * 2);
    return '[' + maps.join(',').toUtf8() + ']';
}

void TestBomListView::insertBoms(int count)
{
    QSqlDatabase db = VDataBase::getInstance()->getDataBase();
    QVERIFY(db.transaction());
    QSqlQuery query(db);
    QVERIFY(query.prepare("INSERT INTO bom(id,cid,name,thumb_url,file_url,price,unit) VALUES(?,1,?,'','f',?,?)"));
    // exec() ends one round of bound values, so the next addBindValue() starts at the first
    // placeholder again. Material 10001 gets the name m10001, the price "20002" and the unit 10001
    // % 4 = 1, which the paging test looks for.
    for (int id = 1; id <= count; ++id) {
        query.addBindValue(id);
        // the names sort as the ids do, as an online answer would list them
        query.addBindValue(QStringLiteral("m%1").arg(id, 5, 10, QLatin1Char('0')));
        query.addBindValue(QString::number(id * 2));
        query.addBindValue(id % 4);
        QVERIFY(query.exec());
    }
    QVERIFY(db.commit());
}

// Rows with values of every kind the table holds: Chinese names, numbers
// stored in text columns, empty and missing values.
void TestBomListView::insertVariedBoms(const QList<int> &ids)
{
    QSqlDatabase db = VDataBase::getInstance()->getDataBase();
    QVERIFY(db.transaction());
    QSqlQuery query(db);
    QVERIFY(query.prepare("INSERT INTO bom(id,cid,name,hdensity_value,vdensity_value,up_value,thumb_url,file_url,"
                          "price,unit) VALUES(?,?,?,?,?,?,?,?,?,?)"));
    // The values follow the column order of the INSERT. Id 4 gets up_value "1", a thumbnail path,
    // the price "4" as text and no unit; id 5 gets hdensity_value 0, no thumbnail, the price 7.5
    // as a number and the unit 1. vdensity_value is null in each row, and down_value, left_value
    // and right_value are not set at all.
    for (int id : ids) {
        query.addBindValue(id);
        query.addBindValue(id % 7);
        query.addBindValue(QStringLiteral("橡木%1").arg(id, 5, 10, QLatin1Char('0')));
        query.addBindValue(id % 5);
        query.addBindValue(QVariant());
        query.addBindValue(QString::number(id % 3));
        query.addBindValue(id % 2 ? QString() : QStringLiteral("upload/bom/%1.png").arg(id));
        query.addBindValue(QStringLiteral("f/%1.obj").arg(id));
        query.addBindValue(id % 2 ? QVariant(id * 1.5) : QVariant(QString::number(id)));
        query.addBindValue(id % 4 ? QVariant(id % 4) : QVariant());
        QVERIFY(query.exec());
    }
    QVERIFY(db.commit());
}

// One material per name, under the ids 1, 2, ... in the names' order.
void TestBomListView::insertNamedBoms(const QStringList &names)
{
    QSqlDatabase db = VDataBase::getInstance()->getDataBase();
    QVERIFY(db.transaction());
    QSqlQuery query(db);
    QVERIFY(query.prepare("INSERT INTO bom(id,cid,name,thumb_url,file_url,price,unit) VALUES(?,1,?,'','f',?,1)"));
    for (int i = 0; i < names.size(); ++i) {
        query.addBindValue(i + 1);
        query.addBindValue(names.at(i));
        query.addBindValue(QString::number(i + 10));
        QVERIFY(query.exec());
    }
    QVERIFY(db.commit());
}

// The ids of the materials the list shows, in its order.
QList<int> TestBomListView::shownIds(BomListView *list)
{
    QList<int> ids;
    // Reads the model and not the proxy, so a filter would not shorten the result. Ids of 0 and
    // below are skipped; the fixtures number their materials from 1.
    for (int row = 0; row < list->listModel()->rowCount(); ++row) {
        const int id = list->listModel()->item(row)->data(ListRole::Id).toInt();
        if (id > 0)
            ids << id;
    }
    return ids;
}

// What the list shows: the rows "id IN (...)" reads through Qt's driver, in
// the order it reads them (id order, which the fixtures' names keep).
QList<QVariantMap> TestBomListView::tableRows(const QString &ids)
{
    // The one list gives both the select columns and the map keys, so value(column) lands under
    // its own name. ids is put into the statement as it is: callers pass a list from
    // ListSql::idList() or a literal id. A failed query returns an empty list.
    const QStringList keys{"id", "name", "cid", "hdensity_value", "vdensity_value", "up_value", "down_value",
                           "left_value", "right_value", "thumb_url", "file_url", "price", "unit"};
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    QList<QVariantMap> rows;
    if (!query.exec("select " + keys.join(',') + " from bom where id in(" + ids + ")"))
        return rows;
    while (query.next()) {
        QVariantMap row;
        for (int column = 0; column < keys.size(); ++column)
            row.insert(keys.at(column), query.value(column));
        rows.append(row);
    }
    return rows;
}

// Compares all but the id as strings, because a table value may be a number, text or null: 7.5 and
// "7.5" match, and null matches an empty string. The six density columns sit together in one map
// under ListRole::Density.
void TestBomListView::compareItem(QStandardItem *item, const QVariantMap &row)
{
    QCOMPARE(item->data(ListRole::Id).toInt(), row.value("id").toInt());
    QCOMPARE(item->data(ListRole::Name).toString(), row.value("name").toString());
    QCOMPARE(item->data(ListRole::Catalogue).toString(), row.value("cid").toString());
    const QVariantMap density = item->data(ListRole::Density).toMap();
    for (const char *key : {"hdensity_value", "vdensity_value", "up_value", "down_value", "left_value",
                            "right_value"})
        QCOMPARE(density.value(key).toString(), row.value(key).toString());
    QCOMPARE(item->data(ListRole::ThumbUrl).toString(), row.value("thumb_url").toString());
    QCOMPARE(item->data(ListRole::FileUrl).toString(), row.value("file_url").toString());
    QCOMPARE(item->data(ListRole::Price).toString(), row.value("price").toString());
    QCOMPARE(item->data(ListRole::Unit).toString(), row.value("unit").toString());
}

// Clicks the given proxy row with the left button. The row is scrolled into view and laid out
// first, because visualRect() must give its place in the viewport before the click is aimed at its
// centre. The list has to be sized and shown beforehand, as the callers do. Without a filter the
// proxy rows are the model's rows, which is what the callers count on.
void TestBomListView::release(ListView *list, int row)
{
    const QModelIndex index = list->proxy()->index(row, 0);
    list->scrollTo(index);
    list->doItemsLayout();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
}

void TestBomListView::serverMapsPage_data()
{
    QTest::addColumn<int>("count");
    // A page holds 30 materials: 31 leave one for the more item, 30 fill the page exactly and need
    // none.
    QTest::newRow("31 maps") << 31;
    QTest::newRow("30 maps") << 30;
}

void TestBomListView::serverMapsPage()
{
    QFETCH(int, count);
    m_service->onCommand("load_bom_with_bids", FakeMakerService::json(bomsJson(count)));
    BomListView list;
    list.resize(600, 200);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QSignalSpy loaded(&list, qOverload<bool>(&ListView::sLoadBomDone));
    list.loadBoms("1,2,3");
    // wait() counts only a signal sent after it starts, so loadBoms() must return before the load
    // is announced.
    QVERIFY(loaded.wait());
    QCOMPARE(m_service->requests().first().queryValue("bids"), QString("1,2,3"));
    ListModel *model = list.listModel();
    QCOMPARE(list.loadedCount(), count);
    QCOMPARE(list.itemList(), (QStringList{"1", "2", "0"}));
    QCOMPARE(model->item(0)->data(ListRole::Density).toMap().value("hdensity_value").toString(), QString("2"));
    if (count == 30) {
        QCOMPARE(model->rowCount(), 30);
        QVERIFY(!list.moreItem());
        return;
    }
    QCOMPARE(model->rowCount(), 31);
    QCOMPARE(model->item(30)->data(ListRole::Id).toInt(), ListItemId::More);
    QSignalSpy clicked(&list, &BomListView::sBomClicked);
    release(&list, 30);
    // The more item gives up its place to material 31, so the count stays at 31; pressing it is
    // paging and not a choice, hence no sBomClicked.
    QCOMPARE(model->rowCount(), 31);
    QCOMPARE(model->item(30)->data(ListRole::Id).toInt(), 31);
    QCOMPARE(clicked.count(), 0);
}

void TestBomListView::offLineRowsComeTenThousandAtOnce_data()
{
    QTest::addColumn<int>("count");
    // The two sides of the limit: at 10000 everything fits, at 10001 the last row waits behind the
    // more item.
    QTest::newRow("10001 rows") << 10001;
    QTest::newRow("10000 rows") << 10000;
}

void TestBomListView::offLineRowsComeTenThousandAtOnce()
{
    QFETCH(int, count);
    insertBoms(count);
    QStringList ids;
    for (int id = 1; id <= count; ++id)
        ids << QString::number(id);
    BomListView list;
    list.setOffline(true);
    list.resize(600, 200);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QSignalSpy loaded(&list, qOverload<bool>(&ListView::sLoadBomDone));
    QSignalSpy reset(&list, &ListView::sResetOrder);
    list.loadBoms(ids.join(','));
    QVERIFY(loaded.wait());
    QCOMPARE(reset.count(), 1);
    QCOMPARE(list.loadedCount(), count);
    ListModel *model = list.listModel();
    if (count == 10000) {
        QCOMPARE(model->rowCount(), 10000);
        QVERIFY(!list.moreItem());
        return;
    }
    QCOMPARE(model->rowCount(), 10001);
    QCOMPARE(model->item(10000)->data(ListRole::Id).toInt(), ListItemId::More);
    release(&list, 10000);
    QCOMPARE(model->rowCount(), 10001);
    QCOMPARE(model->item(10000)->data(ListRole::Id).toInt(), 10001);
    QCOMPARE(model->item(10000)->data(ListRole::Price).toString(), QString("20002"));
    QCOMPARE(model->item(10000)->data(ListRole::Unit).toString(), QString("1"));
}

void TestBomListView::offLineIdsAreBound()
{
    insertBoms(3);
    BomListView list;
    list.setOffline(true);
    QSignalSpy loaded(&list, qOverload<bool>(&ListView::sLoadBomDone));
    // Put into "id in(...)" as text, this would read "id in(1) or (1=1)" and match all three rows.
    // Taken as a value it names no material, so the load finishes empty. The second load shows
    // that the list still takes ordinary ids afterwards.
    list.loadBoms("1) or (1=1");
    QVERIFY(loaded.wait());
    QCOMPARE(list.listModel()->rowCount(), 0);
    list.loadBoms("1,3");
    QVERIFY(loaded.wait());
    QCOMPARE(list.listModel()->rowCount(), 2);
}

void TestBomListView::offLineItemsCarryTheirRows_data()
{
    QTest::addColumn<bool>("absolute");
    QTest::newRow("thumbnail under the server root") << false;
    QTest::newRow("thumbnail at an address of its own") << true;
}

void TestBomListView::offLineItemsCarryTheirRows()
{
    QFETCH(bool, absolute);
    const QString thumb = absolute ? m_service->url("/cached/oak.png") : QStringLiteral("upload/bom/oak.png");
    // The picture is placed in the cache before the load, so the icon needs no request. The cache
    // path is worked out from the address exactly as stored, relative or complete; closing the
    // file writes it out before the list reads it.
    QFile file(PhotoManager::cachePathForUrl(thumb));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(VomixTest::encodedPicture(40, 20, Qt::green));
    file.close();
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    QVERIFY(query.prepare("INSERT INTO bom(id,cid,name,hdensity_value,vdensity_value,up_value,down_value,"
                          "left_value,right_value,thumb_url,file_url,price,unit) VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?)"));
    const QList<QVariantList> rows{{7, 4, "Oak veneer natural", 1, 2, 3, 4, 5, 6, thumb, "f/oak.obj", "12.5", 3},
                                   {8, 5, "Walnut", 9, 8, 7, 6, 5, 4, "", "f/walnut.obj", "30", 1}};
    for (const QVariantList &row : rows) {
        for (const QVariant &value : row)
            query.addBindValue(value);
        QVERIFY(query.exec());
    }

    BomListView list;
    list.setOffline(true);
    list.resize(600, 200);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QSignalSpy loaded(&list, qOverload<bool>(&ListView::sLoadBomDone));
    list.loadBoms("7,8");
    QVERIFY(loaded.wait());
    ListModel *model = list.listModel();
    QCOMPARE(model->rowCount(), 2);
    QStandardItem *oak = model->item(0);
    QCOMPARE(oak->data(ListRole::Id).toInt(), 7);
    QCOMPARE(oak->data(ListRole::Name).toString(), QString("Oak veneer natural"));
    QCOMPARE(oak->data(Qt::ToolTipRole).toString(), QString("Oak veneer natural"));
    QCOMPARE(oak->data(ListRole::Catalogue).toString(), QString("4"));
    QCOMPARE(oak->data(ListRole::Density).toMap(),
             (QVariantMap{{"hdensity_value", "1"}, {"vdensity_value", "2"}, {"up_value", "3"},
                          {"down_value", "4"}, {"left_value", "5"}, {"right_value", "6"}}));
    QCOMPARE(oak->data(ListRole::ThumbUrl).toString(), thumb);
    QCOMPARE(oak->data(ListRole::FileUrl).toString(), QString("f/oak.obj"));
    QCOMPARE(oak->data(ListRole::Price).toString(), QString("12.5"));
    QCOMPARE(oak->data(ListRole::Unit).toString(), QString("3"));
    QCOMPARE(oak->data(ListRole::Mark).toInt(), 0);
    QCOMPARE(oak->data(ListRole::CacheFile).toString(), PhotoManager::cachePathForUrl(thumb));
    QStandardItem *walnut = model->item(1);
    QCOMPARE(walnut->data(ListRole::Id).toInt(), 8);
    QCOMPARE(walnut->data(ListRole::Catalogue).toString(), QString("5"));
    QCOMPARE(walnut->data(ListRole::Density).toMap().value("right_value").toString(), QString("4"));
    QCOMPARE(walnut->data(ListRole::Price).toString(), QString("30"));

    // what the view shows: the cut name, and the cached thumbnail as the icon
    QCOMPARE(list.proxy()->index(0, 0).data().toString(), QString("Oak vene..."));
    QCOMPARE(list.proxy()->index(1, 0).data().toString(), QString("Walnut"));
    // The icon may arrive after the load signal, so it is waited for. The centre pixel is sampled
    // because a 40 by 20 picture does not have the shape of the 130 by 100 asked for, which may
    // leave edges unfilled.
    QTRY_VERIFY(!oak->icon().isNull());
    const QImage icon = oak->icon().pixmap(130, 100).toImage();
    QCOMPARE(icon.pixelColor(icon.width() / 2, icon.height() / 2), QColor(Qt::green));
    // the filter reads the full name
    list.filter("natural");
    QCOMPARE(list.proxy()->rowCount(), 1);
    list.filter(QString());
    QCOMPARE(list.proxy()->rowCount(), 2);

    QSignalSpy clicked(&list, &BomListView::sBomClicked);
    release(&list, 0);
    QCOMPARE(clicked.count(), 1);
    const BomInfo *bom = clicked.first().first().value<BomInfo *>();
    QCOMPARE(bom->id, 7);
    QCOMPARE(bom->name, QString("Oak veneer natural"));
    QCOMPARE(bom->thumbUrl, thumb);
    QCOMPARE(bom->fileUrl, QString("f/oak.obj"));
    QCOMPARE(bom->price, QString("12.5"));
    QCOMPARE(bom->unit, QString("3"));
}

void TestBomListView::offLineThumbnailPastTenThousandFindsItsItem()
{
    // only the last of 10,001 materials has a thumbnail, and it is not cached
    const QString url = m_service->url("/thumbs/last.png");
    // A file left in the cache by an earlier run would satisfy the item without a request, and the
    // test would prove nothing about fetching.
    QFile::remove(PhotoManager::cachePathForUrl(url));
    m_service->onPath("/thumbs/", FakeMakerService::text(VomixTest::encodedPicture(40, 20, Qt::blue)));
    insertBoms(10001);
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    query.prepare("UPDATE bom SET thumb_url = ? WHERE id = 10001");
    query.addBindValue(url);
    QVERIFY(query.exec());
    QStringList ids;
    for (int id = 1; id <= 10001; ++id)
        ids << QString::number(id);
    BomListView list;
    list.setOffline(true);
    list.resize(600, 200);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QSignalSpy loaded(&list, qOverload<bool>(&ListView::sLoadBomDone));
    list.loadBoms(ids.join(','));
    QVERIFY(loaded.wait());
    ListModel *model = list.listModel();
    release(&list, 10000); // the more item
    QCOMPARE(model->item(10000)->data(ListRole::Id).toInt(), 10001);

    QTRY_VERIFY(!model->item(10000)->icon().isNull());
    const QImage icon = model->item(10000)->icon().pixmap(130, 100).toImage();
    QCOMPARE(icon.pixelColor(icon.width() / 2, icon.height() / 2), QColor(Qt::blue));
    // and on no other item
    QCOMPARE(model->item(0)->data(ListRole::Id).toInt(), 1);
    QVERIFY(model->item(0)->icon().isNull());
    // Counts requests of every kind: the one is the thumbnail, so the offline load itself asked
    // the service for nothing.
    QCOMPARE(m_service->requestCount(), 1);
}

void TestBomListView::offLineRowsPastTheBatchAsTheTableGivesThem_data()
{
    QTest::addColumn<QList<int>>("stored");
    QTest::addColumn<QString>("asked");

    // ids asked out of order, twice, and some not in the table; a row
    // among them not asked
    QList<int> close;
    QStringList closeAsked;
    // Stored are 1 to 10010 without 17 and 10003; asked are 1 to 10012 without 40 and 10005, in
    // falling order. 10006 ids are in both, six more than the batch. The repeated 5 and the 10001
    // with blanks around it must add no rows.
    for (int id = 1; id <= 10012; ++id) {
        if (id != 17 && id != 10003 && id <= 10010)
            close << id;
        if (id != 40 && id != 10005)
            closeAsked.prepend(QString::number(id));
    }
    closeAsked << "5" << " 10001 ";
    QTest::newRow("ids close together") << close << closeAsked.join(',');

    QList<int> apart;
    QStringList apartAsked;
    // Multiples of 3 up to 30018 are stored, 10006 rows; the ids asked go on to 30024. 2 is not in
    // the table and 30000 is a repeat, so again 10006 rows are expected, now spread over three
    // times the range.
    for (int step = 1; step <= 10008; ++step) {
        if (step <= 10006)
            apart << step * 3;
        apartAsked.prepend(QString::number(step * 3));
    }
    apartAsked << "2" << "30000";
    QTest::newRow("ids far apart") << apart << apartAsked.join(',');
}

void TestBomListView::offLineRowsPastTheBatchAsTheTableGivesThem()
{
    QFETCH(QList<int>, stored);
    QFETCH(QString, asked);
    insertVariedBoms(stored);
    QString checked;
    QVERIFY(ListSql::idList(asked, &checked));
    const QList<QVariantMap> rows = tableRows(checked);
    // Preconditions of the test: there must be rows past the batch, and fewer than a page of them,
    // so that a single click on the more item brings the rest.
    QVERIFY(rows.size() > BomListView::OffLineBatch);
    QVERIFY(rows.size() < BomListView::OffLineBatch + ListView::PageSize);

    BomListView list;
    list.setOffline(true);
    list.resize(600, 200);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QSignalSpy loaded(&list, qOverload<bool>(&ListView::sLoadBomDone));
    list.loadBoms(asked);
    QVERIFY(loaded.wait());
    QCOMPARE(list.loadedCount(), rows.size());
    ListModel *model = list.listModel();
    QCOMPARE(model->rowCount(), BomListView::OffLineBatch + 1);
    for (int row = 0; row < BomListView::OffLineBatch; ++row)
        QCOMPARE(model->item(row)->data(ListRole::Id).toInt(), rows.at(row).value("id").toInt());
    // The ids are compared for the whole batch, the full contents only for a few rows. Rows 0 to 3
    // are ids 1 to 4 or 3, 6, 9 and 12, so odd and even ids and one with no unit are among them.
    for (int row : {0, 1, 2, 3, BomListView::OffLineBatch - 1})
        compareItem(model->item(row), rows.at(row));

    // the rest through the more item, as they stand in the table
    release(&list, BomListView::OffLineBatch);
    QCOMPARE(model->rowCount(), rows.size());
    QVERIFY(!list.moreItem());
    for (int row = BomListView::OffLineBatch; row < rows.size(); ++row)
        compareItem(model->item(row), rows.at(row));

    // and under a filter
    list.loadBoms(asked);
    QVERIFY(loaded.wait());
    QCOMPARE(model->rowCount(), BomListView::OffLineBatch + 1);
    const QString lastName = rows.last().value("name").toString();
    // The last name belongs to a row not yet in the model. For it to be found, filter() has to
    // take in the remaining rows, which is why the row count grows to the full size while the
    // proxy shows one. The $ ties the match to the end of the name.
    list.filter(lastName + "$");
    QCOMPARE(model->rowCount(), rows.size());
    QCOMPARE(list.proxy()->rowCount(), 1);
    QCOMPARE(list.proxy()->index(0, 0).data(ListRole::Name).toString(), lastName);
    for (int row = BomListView::OffLineBatch; row < rows.size(); ++row)
        compareItem(model->item(row), rows.at(row));
}

void TestBomListView::offLineListsAsTheServiceAnswers_data()
{
    QTest::addColumn<QStringList>("names"); // ids 1, 2, ... as stored and answered
    QTest::addColumn<QList<int>>("shown");
    // The expected order is that of the characters' code points, not of their pinyin: 多 U+591A, 格
    // U+683C, 灰 U+7070, 生 U+751F, 磨 U+78E8, 长 U+957F, 颗 U+9897.
    QTest::newRow("upper panel materials")
            << QStringList{"磨砂玻璃", "长虹玻璃", "灰镜", "颗粒板", "多层板", "生态板", "格条玻璃"}
            << QList<int>{5, 7, 3, 6, 1, 2, 4};
    // equal names keep the answer's order; "A" with its place after it
    // ("A4") comes after "A1" with its own ("A12")
    QTest::newRow("equal names, a name within another") << QStringList{"灰镜", "A1", "灰镜", "A", "B"}
                                                         << QList<int>{2, 4, 5, 1, 3};
}

// Signed in offline, the kept materials come in the order the service's
// answer shows them online.
void TestBomListView::offLineListsAsTheServiceAnswers()
{
    QFETCH(QStringList, names);
    QFETCH(QList<int>, shown);
    insertNamedBoms(names);
    // Holds the same ids, names and prices as insertNamedBoms() stores, so only the source of the
    // rows differs between the two lists.
    QJsonArray answer;
    QStringList ids;
    for (int i = 0; i < names.size(); ++i) {
        answer.append(QJsonObject{{"id", QString::number(i + 1)}, {"cid", "1"}, {"name", names.at(i)},
                                  {"thumb_url", ""}, {"file_url", "f"}, {"price", QString::number(i + 10)},
                                  {"unit", "1"}});
        ids << QString::number(i + 1);
    }
    m_service->onCommand("load_bom_with_bids", FakeMakerService::json(QJsonDocument(answer).toJson()));

    BomListView online;
    QSignalSpy onlineLoaded(&online, qOverload<bool>(&ListView::sLoadBomDone));
    online.loadBoms(ids.join(','));
    QVERIFY(onlineLoaded.wait());
    QCOMPARE(shownIds(&online), shown);

    BomListView offline;
    offline.setOffline(true);
    QSignalSpy offlineLoaded(&offline, qOverload<bool>(&ListView::sLoadBomDone));
    offline.loadBoms(ids.join(','));
    QVERIFY(offlineLoaded.wait());
    QCOMPARE(shownIds(&offline), shown);
    QCOMPARE(offline.listModel()->item(0)->data(ListRole::Name).toString(), names.at(shown.first() - 1));
    QCOMPARE(m_service->requestCount("load_bom_with_bids"), 1);
}

// Past the first ten thousand, the rows "more" brings follow the names too.
void TestBomListView::offLineRowsPastTheBatchFollowTheNames()
{
    const int count = BomListView::OffLineBatch + 2;
    QStringList names;
    QStringList ids;
    for (int id = 1; id <= count; ++id) {
        // Names run against the ids: with count 10002, id 1 is m10002 and id 10002 is m00001. By
        // name the batch then ends with id 3, and ids 2 and 1 are left for the more item.
        names << QStringLiteral("m%1").arg(count + 1 - id, 5, 10, QLatin1Char('0'));
        ids << QString::number(id);
    }
    insertNamedBoms(names);
    BomListView list;
    list.setOffline(true);
    list.resize(600, 200);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QSignalSpy loaded(&list, qOverload<bool>(&ListView::sLoadBomDone));
    list.loadBoms(ids.join(','));
    QVERIFY(loaded.wait());
    QCOMPARE(list.loadedCount(), count);
    ListModel *model = list.listModel();
    QCOMPARE(model->rowCount(), BomListView::OffLineBatch + 1);
    QCOMPARE(model->item(0)->data(ListRole::Id).toInt(), count);
    QCOMPARE(model->item(BomListView::OffLineBatch - 1)->data(ListRole::Id).toInt(), 3);
    release(&list, BomListView::OffLineBatch);
    QTRY_COMPARE(model->rowCount(), count);
    QCOMPARE(model->item(count - 2)->data(ListRole::Id).toInt(), 2);
    QCOMPARE(model->item(count - 1)->data(ListRole::Id).toInt(), 1);
    QCOMPARE(model->item(count - 1)->data(ListRole::Name).toString(), QString("m%1").arg(count, 5, 10, QLatin1Char('0')));
}

void TestBomListView::colourSwitchTakesRowsPastTheBatch()
{
    QList<int> stored;
    QStringList asked;
    for (int id = 1; id <= 10004; ++id) {
        stored << id;
        asked << QString::number(id);
    }
    insertVariedBoms(stored);
    // one material past the batch has another colour only
    BomLogic::setBomMap({{"10002", QVariantMap{{"name", "橡木10002"}, {"color_id", "5"}}}});
    BomLogic::setBomIdsByColour({});
    BomLogic::setBomIdsByGroup({});
    BomListView list;
    list.setOffline(true);
    QSignalSpy loaded(&list, qOverload<bool>(&ListView::sLoadBomDone));
    list.loadBoms(asked.join(','));
    QVERIFY(loaded.wait());
    ListModel *model = list.listModel();
    // 10001 to 10004 are still behind the more item when the colour changes. 10002 is recorded
    // with colour 5 and does not fit 9; the other three have no record in BomLogic and stay. That
    // leaves 10000 + 3 rows, and the more item is gone.
    list.filterByColor("Blue", "9");
    // the batch, then the fitting rows past it from the last
    QCOMPARE(model->rowCount(), 10003);
    QCOMPARE(model->item(9999)->data(ListRole::Id).toInt(), 10000);
    QCOMPARE(model->item(10000)->data(ListRole::Id).toInt(), 10004);
    QCOMPARE(model->item(10001)->data(ListRole::Id).toInt(), 10003);
    QCOMPARE(model->item(10002)->data(ListRole::Id).toInt(), 10001);
    const QList<QVariantMap> rows = tableRows("10001");
    QCOMPARE(rows.size(), 1);
    compareItem(model->item(10002), rows.first());
    // the one left out still waits for "show all"
    list.showAll();
    // showAll() appends the row left out at the end instead of sorting it in between 10001 and
    // 10003.
    QCOMPARE(model->rowCount(), 10004);
    QCOMPARE(model->item(10003)->data(ListRole::Id).toInt(), 10002);
    compareItem(model->item(10003), tableRows("10002").first());
}

void TestBomListView::pickedMaterialsFetchTheirThumbnails()
{
    const QString missing = m_service->url("/thumbs/m7.png");
    const QString cached = m_service->url("/cached/m8.png");
    QFile::remove(PhotoManager::cachePathForUrl(missing));
    QFile file(PhotoManager::cachePathForUrl(cached));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(VomixTest::encodedPicture(40, 20, Qt::green));
    file.close();
    // Only /thumbs/ is answered with a picture, a blue one; the cached file is green, so the two
    // sources cannot be mistaken for each other.
    m_service->onPath("/thumbs/", FakeMakerService::text(VomixTest::encodedPicture(40, 20, Qt::blue)));
    BomLogic::setBomMap({{"7", QVariantMap{{"name", "seven"}, {"thumb_url", missing}}},
                         {"8", QVariantMap{{"name", "eight"}, {"thumb_url", cached}}}});
    BomListView list;
    // setBomWithId() takes its materials from BomLogic's records, without a load from the service.
    // The third row is the add item, which emptyIdsLeaveOnlyTheAddItem() finds alone.
    list.setBomWithId("7,8");
    ListModel *model = list.listModel();
    QCOMPARE(model->rowCount(), 3);
    // the thumbnail not in the cache is fetched, and lands on its item
    QTRY_VERIFY(!model->item(0)->icon().isNull());
    const QImage icon = model->item(0)->icon().pixmap(130, 100).toImage();
    QCOMPARE(icon.pixelColor(icon.width() / 2, icon.height() / 2), QColor(Qt::blue));
    QCOMPARE(m_service->requestCount(), 1);
    QCOMPARE(m_service->lastRequest().path, QString("/thumbs/m7.png"));
}

void TestBomListView::colourSwitchPicksTheCounterpart()
{
    // The color_id fields and the colour and group tables are empty, so only the names tie the
    // pair together: the same part before "--" and the colour's name after it. The colour ids 20
    // and 21 passed below match nothing here.
    BomLogic::setBomMap({{"1", QVariantMap{{"name", "Oak--Red"}, {"color_id", ""}, {"price", "100"}, {"unit", "1"}}},
                         {"2", QVariantMap{{"name", "Oak--Blue"}, {"color_id", ""}, {"price", "250.5"}, {"unit", "2"}}}});
    BomLogic::setBomIdsByColour({});
    BomLogic::setBomIdsByGroup({});
    m_service->onCommand("load_bom_with_bids", FakeMakerService::json(
            "[{\"id\":1,\"cid\":\"4\",\"name\":\"Oak--Red\",\"file_url\":\"f1\",\"thumb_url\":\"t1\",\"color_id\":\"\","
            "\"price\":\"100\",\"unit\":\"1\"},"
            "{\"id\":2,\"cid\":\"4\",\"name\":\"Oak--Blue\",\"file_url\":\"f2\",\"thumb_url\":\"t2\",\"color_id\":\"\","
            "\"price\":\"250.5\",\"unit\":\"2\"}]"));
    BomListView list;
    QSignalSpy loaded(&list, qOverload<bool>(&ListView::sLoadBomDone));
    list.loadBoms("1,2");
    QVERIFY(loaded.wait());
    // The switch looks for a counterpart to the current material, so one is set first; without it
    // nothing would be announced, as materialWithoutColourStaysForEveryColour() shows.
    list.setCurrentBom("1", "Oak--Red");
    QSignalSpy clicked(&list, &BomListView::sBomClicked);
    list.filterByColor("Blue", "20");
    QCOMPARE(list.listModel()->rowCount(), 1);
    QCOMPARE(list.listModel()->item(0)->data(ListRole::Id).toInt(), 2);
    QCOMPARE(clicked.count(), 1);
    // The second argument is true for a choice made by the colour switch and false for one made by
    // a click, which releaseSendsThePrice() checks.
    QCOMPARE(clicked.first().at(1).toBool(), true);
    const BomInfo *bom = clicked.first().first().value<BomInfo *>();
    QCOMPARE(bom->id, 2);
    QCOMPARE(bom->name, QString("Oak--Blue"));
    QCOMPARE(bom->fileUrl, QString("f2"));
    // priced as itself, not as the one it stands for
    QCOMPARE(bom->price, QString("250.5"));
    QCOMPARE(bom->unit, QString("2"));
    // and back
    list.filterByColor("Red", "21");
    QCOMPARE(list.listModel()->rowCount(), 1);
    QCOMPARE(list.listModel()->item(0)->data(ListRole::Id).toInt(), 1);
    QCOMPARE(clicked.count(), 2);
    bom = clicked.last().first().value<BomInfo *>();
    QCOMPARE(bom->id, 1);
    QCOMPARE(bom->price, QString("100"));
    QCOMPARE(bom->unit, QString("1"));
}

// A material set as the current one, as a restored choice is, is priced as
// its own record.
void TestBomListView::currentMaterialTakesItsOwnPrice()
{
    BomLogic::setBomMap({{"1", QVariantMap{{"name", "Oak"}, {"price", "100"}, {"unit", "1"}}},
                         {"2", QVariantMap{{"name", "Ash"}, {"price", "75.25"}, {"unit", "2"}}}});
    BomLogic::setBomNames({{"1", "Oak"}, {"2", "Ash"}});
    m_service->onCommand("load_bom_with_bids", FakeMakerService::json(
            "[{\"id\":1,\"cid\":\"4\",\"name\":\"Oak\",\"price\":\"100\",\"unit\":\"1\"},"
            "{\"id\":2,\"cid\":\"4\",\"name\":\"Ash\",\"price\":\"75.25\",\"unit\":\"2\"}]"));
    BomListView list;
    QSignalSpy loaded(&list, qOverload<bool>(&ListView::sLoadBomDone));
    list.loadBoms("1,2");
    QVERIFY(loaded.wait());
    QSignalSpy clicked(&list, &BomListView::sBomClicked);
    // Choosing 1 first leaves its price of 100 where a stale value would be seen. setCurrentBom()
    // emits nothing itself: the two signals counted are from selectBomById() and emitBomClicked().
    list.selectBomById("1");
    list.setCurrentBom("2", "Ash");
    list.emitBomClicked(false);
    QCOMPARE(clicked.count(), 2);
    const BomInfo *bom = clicked.last().first().value<BomInfo *>();
    QCOMPARE(bom->id, 2);
    QCOMPARE(bom->price, QString("75.25"));
    QCOMPARE(bom->unit, QString("2"));
}

void TestBomListView::materialWithoutColourStaysForEveryColour()
{
    // A color_id of "0" means no colour, so material 1 passes both switches, while material 2
    // passes only for colour 7. The answer below has no color_id; the colours come from these
    // records.
    BomLogic::setBomMap({{"1", QVariantMap{{"name", "plain"}, {"color_id", "0"}}},
                         {"2", QVariantMap{{"name", "other"}, {"color_id", "7"}}}});
    m_service->onCommand("load_bom_with_bids", FakeMakerService::json(
            "[{\"id\":1,\"cid\":\"4\",\"name\":\"plain\"},{\"id\":2,\"cid\":\"5\",\"name\":\"other\"}]"));
    BomListView list;
    QSignalSpy loaded(&list, qOverload<bool>(&ListView::sLoadBomDone));
    list.loadBoms("1,2");
    QVERIFY(loaded.wait());
    QSignalSpy clicked(&list, &BomListView::sBomClicked);
    list.filterByColor("Blue", "20");
    QCOMPARE(list.listModel()->rowCount(), 1);
    QCOMPARE(list.itemList(), QStringList{"4"});
    list.filterByColor("Green", "7");
    QCOMPARE(list.listModel()->rowCount(), 2);
    // no current material: nothing announced
    QCOMPARE(clicked.count(), 0);
}

void TestBomListView::releaseSendsThePrice_data()
{
    QTest::addColumn<int>("userType");
    QTest::addColumn<QString>("price");
    // user_type 0 takes the price in the service's answer, 1 the client's own from
    // client_bom_price.
    QTest::newRow("factory") << 0 << "10";
    QTest::newRow("dealer") << 1 << "7.5";
}

void TestBomListView::releaseSendsThePrice()
{
    QFETCH(int, userType);
    QFETCH(QString, price);
    VSetting settings;
    settings.setValue("user_type", userType);
    // The id is 44 in both rows, so user_type alone decides. Client 45 has a price for the same
    // material to show that the lookup goes by client: 9 must never come out.
    settings.setValue("id", 44);
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    QVERIFY(query.exec("INSERT INTO client_bom_price(client_id,bid,price) VALUES(44,5,'7.5')"));
    QVERIFY(query.exec("INSERT INTO client_bom_price(client_id,bid,price) VALUES(45,5,'9')"));
    m_service->onCommand("load_bom_with_bids", FakeMakerService::json(
            "[{\"id\":5,\"cid\":\"4\",\"name\":\"walnut\",\"label_name\":\"dark\",\"price\":\"10\",\"unit\":\"2\"}]"));
    BomListView list;
    list.resize(600, 200);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QSignalSpy loaded(&list, qOverload<bool>(&ListView::sLoadBomDone));
    list.loadBoms("5");
    QVERIFY(loaded.wait());
    QSignalSpy clicked(&list, &BomListView::sBomClicked);
    release(&list, 0);
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.first().at(1).toBool(), false);
    const BomInfo *bom = clicked.first().first().value<BomInfo *>();
    QCOMPARE(bom->id, 5);
    QCOMPARE(bom->name, QString("walnut"));
    QCOMPARE(bom->labelName, QString("dark"));
    QCOMPARE(bom->unit, QString("2"));
    QCOMPARE(bom->price, price);
    QCOMPARE(list.currentName(), QString("walnut"));
}

void TestBomListView::emptyIdsLeaveOnlyTheAddItem()
{
    BomListView list;
    // The signal comes from within setBomWithId(), as the count is checked without waiting, so the
    // spy has to be there first.
    QSignalSpy added(&list, &ListView::sAddBom);
    list.setBomWithId("");
    QCOMPARE(list.listModel()->rowCount(), 1);
    QCOMPARE(list.listModel()->item(0)->data(ListRole::Id).toInt(), ListItemId::Add);
    QCOMPARE(added.count(), 1);
    QCOMPARE(added.first().first().toString(), QString());
}

void TestBomListView::selectionOutsideTheLoadDoesNothing()
{
    BomLogic::setBomMap({{"1", QVariantMap{{"name", "one"}, {"labe_name", "L"}, {"unit", "3"}}},
                         {"2", QVariantMap{{"name", "two"}}}});
    BomListView list;
    list.setBomWithId("1");
    QSignalSpy clicked(&list, &BomListView::sBomClicked);
    // Material 2 is known to BomLogic but was not put in the list, and that decides: no signal is
    // sent.
    list.selectBomById("2");
    QCOMPARE(clicked.count(), 0);
    list.selectBomById("1");
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(list.currentBom()->labelName, QString("L"));
    QCOMPARE(list.currentBom()->unit, QString("3"));
    QCOMPARE(list.currentId(), 1);
}

VOMIX_TEST_MAIN(TestBomListView)
#include "tst_bomlistview.moc"

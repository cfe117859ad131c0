/*
 * Checks how VXProductSceneRoomModel turns room and room_area rows into items, and how it reacts
 * to edited areas, cached pictures and a network reply. The rows are written once in
 * initTestCase(); a case that edits them puts them back, because the others rely on the same four
 * rooms. Results are read through numeric item roles, mainly 256 for the id and 261 for the area
 * list, which areaSummary() shortens to comparable lines. Loading a model can start picture
 * downloads from the fake service, so init() removes the picture folder before each case and
 * cleanup() waits for running downloads to end.
 */
#include "testmain.h"

#include "downloadmanager.h"
#include "fakemakerservice.h"
#include "localschema.h"
#include "photomanager.h"
#include "testpictures.h"
#include "vdatabase.h"
#include "vnetwork.h"
#include "vomixconstants.h"
#include "vreply.h"
#include "vsetting.h"
#include "vxproductsceneroommodel.h"

#include <QFile>
#include <QSqlQuery>

using Fendal::VDataBase;
using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::FakeMakerService;
using VomixTest::centreOf;
using VomixTest::itemTexts;

namespace {

// An area list in short: "normal:<outline>:<area id>" or "mask:<outline>".
QStringList areaSummary(const QVariant &areas)
{
    // Keeps the order of the list, because the order of areas and masks is part of what the cases
    // check.
    QStringList summary;
    for (const QVariant &value : areas.toList()) {
        const QVariantMap area = value.toMap();
        QString line = area.value("area_type").toString() + ":" + area.value("select_area").toString();
        // An area from the room_area table has an id, while a mask or the room's own area has
        // none, so the third part also shows where an area came from.
        if (area.contains("area_id"))
            line += ":" + area.value("area_id").toString();
        summary << line;
    }
    return summary;
}

} // namespace

// The rooms of a product from the local tables, each with its areas and
// masks, and the rebuild of one room's areas after they were edited.
class TestVXProductSceneRoomModel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void roomsWithTheirAreasAndMasks();
    void areaRecordsCarryTheirColumns();
    void idsAreTakenOnlyAsNumbers_data();
    void idsAreTakenOnlyAsNumbers();
    void areaChangeRebuildsOnlyTheAreaList();
    void emptyThumbnailIsFetchedAgainRoomPictureOnlyWhenMissing();
    void roomsFromAReply();

private:
    // A failing statement ends this helper and marks the case as failed, but the calling function
    // still goes on.
    static void exec(const QString &statement);
    // Pictures are served below /pics/ on the fake service, so one path rule can answer for all of
    // them.
    QString picUrl(const QString &name) const { return m_service->url("/pics/" + name); }

    FakeMakerService *m_service = nullptr;
};

void TestVXProductSceneRoomModel::initTestCase()
{
    QThreadPool::globalInstance()->setMaxThreadCount(40);
    m_service = new FakeMakerService(this);
    VSetting().setValue("session_id", "sess-rooms");
    VNetwork::getInstance("defalut")->setServerUrl(m_service->url("/api/index.php?"));
    VDataBase::getInstance()->setName("roomlist");
    LocalSchema::run(VDataBase::getInstance()->getDataBase());
    exec("INSERT INTO room_catelog(id,name) VALUES(2,'Homes')");
    // Room 1 has its own area, a catalogue, pictures and three rows in room_area. Its shelter_area
    // holds two outlines, each ended by "t", with one "t" doubled between them.
    exec(QString("INSERT INTO room(id,cid,name,select_area,shelter_area,bounding,door_count,thumb_url,file_url)"
                 " VALUES(1,2,'Kitchen 10','9,9;t','1,1;2,2;tt3,3;4,4;t','rb1',2,'%1','%2')")
                 .arg(picUrl("rt1"), picUrl("rf1")));
    // Room 2 has no catalogue and no room_area rows, so its own area and mask are what it has to
    // show.
    exec("INSERT INTO room(id,name,select_area,shelter_area,bounding,door_count,door_vcount,overlap,"
         "turn_over,vmirror) VALUES(2,'Kitchen 9','8,8;t','5,5;t','rb2',3,4,1,1,1)");
    // Room 3 has an empty name and no areas at all; room 4 has a table area but no catalogue.
    exec("INSERT INTO room(id,cid,name) VALUES(3,2,'')");
    exec("INSERT INTO room(id,name) VALUES(4,'Hall')");
    exec("INSERT INTO room_area(id,rid,select_area,bounding,door_count,door_vcount,overlap,turn_over,"
         "vmirror,door_hstype,door_vstype) VALUES(11,1,'a1t','b11',1,2,3,1,1,2,1)");
    exec("INSERT INTO room_area(id,rid,select_area) VALUES(12,1,'a2t')");
    exec("INSERT INTO room_area(id,rid,select_area) VALUES(13,1,'a3t')");
    exec("INSERT INTO room_area(id,rid,select_area) VALUES(40,4,'h1t')");
}

void TestVXProductSceneRoomModel::cleanup()
{
    // no download may outlive the test program's application object
    QTRY_COMPARE((m_service->releaseAll(), DownloadManager::getInstance()->runningCount()), 0);
}

void TestVXProductSceneRoomModel::init()
{
    m_service->clearReplies();
    m_service->clearRequests();
    // Pictures left by an earlier case would count as cached and keep the downloads expected here
    // from being made.
    QDir(PhotoManager::tempFolder()).removeRecursively();
}

void TestVXProductSceneRoomModel::exec(const QString &statement)
{
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    QVERIFY2(query.exec(statement), qPrintable(statement));
}

void TestVXProductSceneRoomModel::roomsWithTheirAreasAndMasks()
{
    VXProductSceneRoomModel model;
    model.loadData("1,2,3");
    // Items are sorted by name with numbers compared as numbers: the empty name leads, and 9 comes
    // before 10, where a plain text comparison would put "Kitchen 10" first.
    QCOMPARE(itemTexts(model), (QStringList{"", "Kitchen 9", "Kitchen 10"}));
    // first area, the masks, then the further areas; doubled "t" gives no mask
    QCOMPARE(areaSummary(model.item(2)->data(261)),
             (QStringList{"normal:a1t:11", "mask:1,1;2,2;t", "mask:3,3;4,4;t", "normal:a2t:12",
                          "normal:a3t:13"}));
    // without table areas, the room's own area leads
    QCOMPARE(areaSummary(model.item(1)->data(261)), (QStringList{"normal:8,8;t", "mask:5,5;t"}));
    // A room without areas of any kind still gets its row, with an empty list.
    QCOMPARE(areaSummary(model.item(0)->data(261)), QStringList());
    QCOMPARE(model.item(2)->data(256), QVariant(1));
    // The catalogue id is kept as text, unlike the room id in role 256, which is a number.
    QCOMPARE(model.item(2)->data(262), QVariant(QString("2")));
    QCOMPARE(model.item(2)->data(263), QVariant(QString("Homes")));
    // Role 258 gives the place of the thumbnail in the picture cache, whereas 259 keeps the
    // address of the room picture and 260 its place in the cache.
    QCOMPARE(model.item(2)->data(258), QVariant(PhotoManager::cachePathForUrl(picUrl("rt1"))));
    QCOMPARE(model.item(2)->data(259), QVariant(picUrl("rf1")));
    QCOMPARE(model.item(2)->data(260), QVariant(PhotoManager::cachePathForUrl(picUrl("rf1"))));
    // Room 2 has no catalogue, and the map has an empty entry next to the one for "Homes".
    QCOMPARE(model.catelogMap(), (QMap<QString, QString>{{"", ""}, {"2", "Homes"}}));

    // every load replaces the rows and the catalogues
    model.loadData("4");
    QCOMPARE(itemTexts(model), QStringList{"Hall"});
    QCOMPARE(model.catelogMap(), (QMap<QString, QString>{{"", ""}}));
}

void TestVXProductSceneRoomModel::areaRecordsCarryTheirColumns()
{
    VXProductSceneRoomModel model;
    model.loadData("1,2");
    // Kitchen 10 is the second item although its id is the lower one, because the rows are sorted
    // by name.
    const QVariantList kitchen10 = model.item(1)->data(261).toList();
    const QVariantMap table = kitchen10.at(0).toMap();
    QCOMPARE(table, (QVariantMap{{"select_area", "a1t"}, {"bounding", "b11"}, {"door_count", 1},
                                 {"door_vcount", 2}, {"overlap", 3}, {"turn_over", 1}, {"vmirror", 1},
                                 {"door_hstype", 2}, {"door_vstype", 1}, {"area_id", "11"},
                                 {"area_type", "normal"}}));
    const QVariantMap mask = kitchen10.at(1).toMap();
    // A mask has neither bounding nor area_id, and its numbers are all 0, even though the room it
    // belongs to has a door_count of 2.
    QCOMPARE(mask, (QVariantMap{{"select_area", "1,1;2,2;t"}, {"door_count", 0}, {"door_vcount", 0},
                                {"overlap", 0}, {"turn_over", 0}, {"vmirror", 0}, {"door_hstype", 0},
                                {"door_vstype", 0}, {"area_type", "mask"}}));
    const QVariantMap own = model.item(0)->data(261).toList().at(0).toMap();
    // The room's own area takes bounding and door counts from the room row, has no area_id, and
    // gets 0 for the two door types.
    QCOMPARE(own, (QVariantMap{{"select_area", "8,8;t"}, {"bounding", "rb2"}, {"door_count", 3},
                               {"door_vcount", 4}, {"overlap", 1}, {"turn_over", 1}, {"vmirror", 1},
                               {"door_hstype", 0}, {"door_vstype", 0}, {"area_type", "normal"}}));
}

void TestVXProductSceneRoomModel::idsAreTakenOnlyAsNumbers_data()
{
    QTest::addColumn<QString>("rids");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("empty") << "" << QStringList();
    // Put unchanged into a list in brackets, this text would close the bracket and make the
    // condition true for every room; as it is no number, nothing is loaded.
    QTest::newRow("statement text") << "1) OR (1=1" << QStringList();
    // Blanks around an id are dropped and so is the empty piece after the last comma. The result
    // follows the names, not the order of the ids.
    QTest::newRow("blanks") << " 4 , 2," << QStringList{"Hall", "Kitchen 9"};
    // The text has no comma and so is one piece, which is not a number as a whole; the 4 at its
    // start is not picked out.
    QTest::newRow("statement after an id") << "4); DELETE FROM room; --" << QStringList();
}

void TestVXProductSceneRoomModel::idsAreTakenOnlyAsNumbers()
{
    QFETCH(QString, rids);
    QFETCH(QStringList, expected);
    VXProductSceneRoomModel model;
    model.loadData(rids);
    QCOMPARE(itemTexts(model), expected);
    QSqlQuery count(VDataBase::getInstance()->getDataBase());
    // next() has to succeed before value() can be read, as the query starts in front of its first
    // row.
    QVERIFY(count.exec("SELECT COUNT(*) FROM room") && count.next());
    // initTestCase() wrote four rooms, so any other number means that the passed text ran as a
    // statement.
    QCOMPARE(count.value(0).toInt(), 4);
}

void TestVXProductSceneRoomModel::areaChangeRebuildsOnlyTheAreaList()
{
    VXProductSceneRoomModel model;
    model.loadData("1,2");
    const QStandardItem *kitchen10 = model.item(1);
    QMap<int, QVariant> before = model.itemData(kitchen10->index());
    // The area list is the one value that may change, so it is taken out before the rest is
    // compared.
    before.remove(261);

    exec("DELETE FROM room_area WHERE id = 12");
    exec("INSERT INTO room_area(id,rid,select_area) VALUES(14,1,'a4t')");
    // Created after the load, so the signals of filling the model are not counted.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // The rebuilt list includes the room's own area "9,9;t", which the first load leaves out when
    // there are table areas, so it is not expected to equal a fresh load.
    model.doRoomAreaChanged(1);
    // The table is restored before the first check, because a failing check returns at once and
    // would leave the edited rows to later cases.
    exec("DELETE FROM room_area WHERE id = 14");
    exec("INSERT INTO room_area(id,rid,select_area) VALUES(12,1,'a2t')");

    QCOMPARE(changed.size(), 1);
    // The signal's arguments are the first index, the last index and the changed roles; views are
    // told about role 261 of this one item.
    QCOMPARE(changed.first().at(0).toModelIndex(), kitchen10->index());
    QCOMPARE(changed.first().at(2).value<QVector<int>>(), QVector<int>{261});
    // table areas in table order, then the own area, then the masks
    QCOMPARE(areaSummary(kitchen10->data(261)),
             (QStringList{"normal:a1t:11", "normal:a3t:13", "normal:a4t:14", "normal:9,9;t",
                          "mask:1,1;2,2;t", "mask:3,3;4,4;t"}));
    QMap<int, QVariant> after = model.itemData(kitchen10->index());
    after.remove(261);
    QCOMPARE(after, before);
    // the other room is left alone, and an unknown room changes nothing
    QCOMPARE(areaSummary(model.item(0)->data(261)), (QStringList{"normal:8,8;t", "mask:5,5;t"}));
    model.doRoomAreaChanged(99);
    // The count is still 1, so an unknown room id sends no signal.
    QCOMPARE(changed.size(), 1);
}

void TestVXProductSceneRoomModel::emptyThumbnailIsFetchedAgainRoomPictureOnlyWhenMissing()
{
    FakeMakerService::Reply picture = FakeMakerService::text(VomixTest::encodedPicture(40, 40, Qt::green));
    // Held so that the state before the pictures arrive can be looked at.
    picture.held = true;
    m_service->onPath("/pics/", picture);
    // Leaves a file of zero bytes at the thumbnail's place in the cache. The file exists, so a
    // test for existence alone would never fetch the picture again.
    QFile empty(PhotoManager::cachePathForUrl(picUrl("rt1")));
    QVERIFY(empty.open(QIODevice::WriteOnly));
    empty.close();

    VXProductSceneRoomModel model;
    model.loadData("1");
    // the thumbnail and the room picture
    QVERIFY(m_service->waitForHeld(2));
    // While the answer is held the empty file must not be turned into an icon.
    QVERIFY(model.item(0)->icon().isNull());
    m_service->releaseAll();
    QTRY_COMPARE(centreOf(model.item(0)->icon()), QColor(Qt::green));
    // The room picture is not shown by the item, so its arrival is seen from the file in the
    // cache.
    QTRY_VERIFY(QFile::exists(PhotoManager::cachePathForUrl(picUrl("rf1"))));

    // both cached now: a new load asks for nothing
    QTRY_COMPARE(DownloadManager::getInstance()->runningCount(), 0);
    m_service->clearRequests();
    model.loadData("1");
    QTRY_COMPARE(centreOf(model.item(0)->icon()), QColor(Qt::green));
    // Waiting downloads are added in, since one that is queued but not started has not reached the
    // service and would be missing from the request count.
    QCOMPARE(DownloadManager::getInstance()->runningCount() + DownloadManager::getInstance()->waitingCount(), 0);
    QCOMPARE(m_service->requestCount(), 0);
}

void TestVXProductSceneRoomModel::roomsFromAReply()
{
    m_service->onPath("/pics/", FakeMakerService::text(VomixTest::encodedPicture(20, 20, Qt::blue)));
    // One id is given as text and one as a number, the names are not in order, and the second room
    // has no file_url, so the reply tests both the conversion and the sorting.
    const QByteArray rooms = QString("[{\"id\":\"6\",\"name\":\"b\",\"thumb_url\":\"%1\",\"file_url\":\"%2\"},"
                                     "{\"id\":5,\"name\":\"a\",\"thumb_url\":\"%3\"}]")
            .arg(picUrl("rt6"), picUrl("rf6"), picUrl("rt5")).toUtf8();
    m_service->onPath("/rooms", FakeMakerService::json(rooms));
    m_service->onPath("/broken", FakeMakerService::text("<html>"));

    VXProductSceneRoomModel model;
    // Gives the model a row and a catalogue map first, so that it can be seen what each reply
    // replaces and what it leaves.
    model.loadData("2");
    QNetworkAccessManager manager;
    QNetworkReply *broken = manager.get(QNetworkRequest(QUrl(m_service->url("/broken"))));
    Fendal::VReply::onFinished(broken, &model, &VXProductSceneRoomModel::loadDataFinished);
    // The broken reply is expected to change nothing, so no change in the model can be waited for;
    // the case has to wait until the reply itself was handled.
    QVERIFY(FakeMakerService::waitForHandledReply(&manager, "/broken"));
    // a reply that does not parse changes nothing
    QCOMPARE(itemTexts(model), QStringList{"Kitchen 9"});

    QNetworkReply *reply = manager.get(QNetworkRequest(QUrl(m_service->url("/rooms"))));
    Fendal::VReply::onFinished(reply, &model, &VXProductSceneRoomModel::loadDataFinished);
    // The reply's rows replace the loaded "Kitchen 9" and are sorted by name, so "b", the first in
    // the reply, becomes the second item.
    QTRY_COMPARE(itemTexts(model), (QStringList{"a", "b"}));
    QCOMPARE(model.item(1)->data(256), QVariant(6));
    QCOMPARE(model.item(1)->data(259), QVariant(picUrl("rf6")));
    // The reply carries no areas or catalogue, and these roles stay unset instead of getting empty
    // values.
    QVERIFY(!model.item(1)->data(261).isValid());
    QVERIFY(!model.item(1)->data(262).isValid());
    // the catalogues of the last load stay
    QCOMPARE(model.catelogMap(), (QMap<QString, QString>{{"", ""}}));
    QTRY_COMPARE(centreOf(model.item(1)->icon()), QColor(Qt::blue));
}

VOMIX_TEST_MAIN(TestVXProductSceneRoomModel)
#include "tst_vxproductsceneroommodel.moc"

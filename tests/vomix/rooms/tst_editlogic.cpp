/*
 * Exercises EditLogic against a fake HTTP service and a local SQL database, so that a room can be
 * loaded and its areas saved without a real server. The helpers put the same kind of room either
 * behind the service or into the tables and place its picture in the cache, which lets one set of
 * expectations cover both modes. Loading is asynchronous: a test attaches a signal spy, calls load
 * and waits for setupDone before it reads the results. Saving is synchronous: saveLocal rewrites
 * the rows in the database and postAreas sends them to the service, and both return success and
 * fill in a message. The service, settings and database outlive the single test, so state is reset
 * before each one.
 */
#include "testmain.h"

#include "editlogic.h"
#include "fakemakerservice.h"
#include "httpfile.h"
#include "localschema.h"
#include "photomanager.h"
#include "testpictures.h"
#include "vdatabase.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QDir>
#include <QFile>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>

using Fendal::VDataBase;
using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::FakeMakerService;

// Loading a room's areas on line and off line, and saving them.
class TestEditLogic : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs initTestCase once and init before every test function and every data row. A
    // slot whose name ends in _data is not a test itself; it fills the table of rows for the slot
    // it is named after.
    void initTestCase();
    void init();

    void loadsAreas_data();
    void loadsAreas();
    void buildsPolygonsOnThePicture();
    void laterLoadWins();
    void downloadsMissingPicture();
    void savesRowsInOneTransaction();
    void failedStatementKeepsOldRows();
    void damagedOutlinesAreNeitherStoredNorPosted_data();
    void damagedOutlinesAreNeitherStoredNorPosted();
    void savingWithoutAreasSendsEmptyList();
    void postsForFactoryOnly_data();
    void postsForFactoryOnly();
    void silentServerEndsSave();
    void loadsWaitForTheSave_data();
    void loadsWaitForTheSave();

private:
    // One area of a room. Outline and frame are texts of "x,y" pairs divided by ";", with "t"
    // closing a part; the coordinates are fractions of the picture's width and height, so "0.5,1"
    // lies halfway across on the lower edge.
    struct Row
    {
        QString outline;
        QString frame;
        QString name;
        QString pid;
    };
    void serveRoom(int id, const QString &regions, const QList<Row> &rows, const QString &pid = QStringLiteral("0"));
    void storeRoom(int id, const QString &regions, const QList<Row> &rows, const QString &pid = QStringLiteral("0"));
    static void cachePicture(const QString &fileUrl);
    static QStringList areaRows(int roomId);

    // Created in initTestCase with the test object as parent, which deletes it.
    FakeMakerService *m_service = nullptr;
};

// Both network instances point at the fake service but at different paths, so a test can tell from
// the path which one carried a request: load answers are awaited on "defalut", while saved areas
// must arrive under /room/. The instance names are lookup keys and have to be spelled the same
// everywhere.
void TestEditLogic::initTestCase()
{
    m_service = new FakeMakerService(this);
    VSetting settings;
    settings.setValue("session_id", "sess-areas");
    VNetwork::getInstance("defalut")->setServerUrl(m_service->url("/api/index.php?"));
    VNetwork::getInstance("room")->setServerUrl(m_service->url("/room/index.php?"));
    // The normal limit in milliseconds; silentServerEndsSave shortens it for one call and puts
    // this value back.
    VNetwork::setCommandTimeout(10000);
    VDataBase::getInstance()->setName("areas");
    LocalSchema::run(VDataBase::getInstance()->getDataBase());
}

// Removes what an earlier test left behind. User type 1 is the starting point, for which postAreas
// sends nothing; tests that expect a post set type 0 themselves.
void TestEditLogic::init()
{
    m_service->clearReplies();
    m_service->clearRequests();
    VSetting settings;
    settings.setValue("user_type", 1);
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    QVERIFY(query.exec("DELETE FROM room"));
    QVERIFY(query.exec("DELETE FROM room_area"));
    // Deleting rows leaves triggers in place, so without this the one made by
    // failedStatementKeepsOldRows would stay active for the tests after it.
    QVERIFY(query.exec("DROP TRIGGER IF EXISTS refuse_area"));
}

// Writes a 200 by 100 picture where PhotoManager looks for the given URL. With the file already
// there a load has no need to fetch it, which is what keeps the request count in loadsAreas at
// one.
void TestEditLogic::cachePicture(const QString &fileUrl)
{
    const QString path = PhotoManager::cachePathForUrl(fileUrl);
    // QFile creates a file but not its missing folders.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(VomixTest::encodedPicture(200, 100, Qt::darkGreen));
}

// Makes the service answer load_area for this one id with the room record and its rows. The
// regions text goes into both select_area and bounding of the record, as storeRoom does, so the
// two sources stay comparable.
void TestEditLogic::serveRoom(int id, const QString &regions, const QList<Row> &rows, const QString &pid)
{
    QVariantMap room{{"id", id},
                     {"pid", pid},
                     {"name", QStringLiteral("房间%1").arg(id)},
                     {"thumb_url", "thumbs/r.jpg"},
                     {"file_url", QStringLiteral("files/room%1.jpg").arg(id)},
                     {"select_area", regions},
                     {"shelter_area", "0,0;0.1,0;0.1,0.1;t"},
                     {"bounding", regions.isEmpty() ? QString() : regions}};
    QVariantList areas;
    // Rows get ids 100, 101 and so on, in list order.
    int rowId = 100;
    for (const Row &row : rows)
        areas << QVariantMap{{"select_area", row.outline}, {"bounding", row.frame}, {"name", row.name},
                             {"pid", row.pid}, {"door_count", 2}, {"id", rowId++}};
    bool ok = true;
    const QByteArray json = serialize(QVariantMap{{"vx_room", room}, {"vx_room_area", areas}}, ok);
    // The handler declines other commands and other ids by returning false, so several rooms can
    // be served side by side. It holds its own copies of id and json because it runs after this
    // function has returned.
    m_service->onRequest([id, json](const FakeMakerService::Request &request, FakeMakerService::Reply &reply) {
        if (request.command() != QLatin1String("load_area") || request.queryValue("id") != QString::number(id))
            return false;
        reply.body = json;
        return true;
    });
    cachePicture(room.value("file_url").toString());
}

// The off-line counterpart of serveRoom: the same shelter text, name pattern and picture URL,
// written to the room and room_area tables.
void TestEditLogic::storeRoom(int id, const QString &regions, const QList<Row> &rows, const QString &pid)
{
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    QVERIFY(query.prepare("INSERT INTO room(id,name,select_area,shelter_area,bounding,door_count,light,overlap,"
                          "turn_over,door_vcount,vmirror,file_url,pid) VALUES(?,?,?,?,?,1,127,0,0,1,0,?,?)"));
    // Values are bound by position, so the list below must follow the question marks: five leading
    // columns, then file_url and pid after the six fixed numbers.
    const QString fileUrl = QStringLiteral("files/room%1.jpg").arg(id);
    for (const QVariant &value : QVariantList{id, QStringLiteral("房间%1").arg(id), regions,
                                              "0,0;0.1,0;0.1,0.1;t", regions, fileUrl, pid})
        query.addBindValue(value);
    QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
    // Prepared once and executed per row; after each exec, addBindValue starts again at the first
    // placeholder.
    QVERIFY(query.prepare("INSERT INTO room_area(rid,name,select_area,bounding,door_count,pid) VALUES(?,?,?,?,2,?)"));
    for (const Row &row : rows) {
        for (const QVariant &value : QVariantList{id, row.name, row.outline, row.frame, row.pid})
            query.addBindValue(value);
        QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
    }
    cachePicture(fileUrl);
}

// Gives a room's stored areas as "name|outline|frame" in id order, so a test can compare whole
// tables with a string list. A NULL column and an empty one both read as empty text here.
QStringList TestEditLogic::areaRows(int roomId)
{
    QStringList rows;
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    query.prepare("SELECT name, select_area, bounding FROM room_area WHERE rid = ? ORDER BY id");
    query.addBindValue(roomId);
    query.exec();
    while (query.next())
        rows << query.value(0).toString() + '|' + query.value(1).toString() + '|' + query.value(2).toString();
    return rows;
}

// Two cases, each on line and off line. If the record itself holds a region, that text is used and
// no names are expected; if it is empty, the outlines and frames of the rows are joined end to
// end, the closing "t" being the only divider, and the rows' names come along.
void TestEditLogic::loadsAreas_data()
{
    QTest::addColumn<bool>("local");
    QTest::addColumn<QString>("recordRegion");
    QTest::addColumn<QString>("regionText");
    QTest::addColumn<QString>("frameText");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("preset");

    const QString whole = "0,0;1,0;1,1;0,1;t";
    const QString rowsText = "0,0;0.5,0;0.5,0.5;t0.5,0.5;1,0.5;1,1;t";
    const QString framesText = "0,0;0.5,0;0.5,0.5;0,0.5;t0.5,0.5;1,0.5;1,1;0.5,1;t";
    for (bool local : {false, true}) {
        const char *where = local ? "off line" : "on line";
        QTest::addRow("%s, record holds the region", where)
            << local << whole << whole << whole << QStringList() << "31";
        QTest::addRow("%s, rows give the regions", where)
            << local << QString() << rowsText << framesText << QStringList{"左门", "右's门"} << "31";
    }
}

void TestEditLogic::loadsAreas()
{
    QFETCH(bool, local);
    QFETCH(QString, recordRegion);
    QFETCH(QString, regionText);
    QFETCH(QString, frameText);
    QFETCH(QStringList, names);
    QFETCH(QString, preset);

    // The room and the first row carry pid "0" and the second row "31". The expected preset
    // product is "31" in all cases, so zeros are passed over and the rows count even when the
    // record gives the region.
    const QList<Row> rows{{"0,0;0.5,0;0.5,0.5;t", "0,0;0.5,0;0.5,0.5;0,0.5;t", "左门", "0"},
                          {"0.5,0.5;1,0.5;1,1;t", "0.5,0.5;1,0.5;1,1;0.5,1;t", "右's门", "31"}};
    if (local)
        storeRoom(7, recordRegion, rows);
    else
        serveRoom(7, recordRegion, rows);

    EditLogic logic;
    logic.setLocalMode(local);
    // The spy must exist before load, or an early signal would be missed.
    QSignalSpy done(&logic, &EditLogic::setupDone);
    logic.load("7");
    // Checked before any waiting: load stores the room id in the settings during the call itself.
    QCOMPARE(VSetting().value("room_id").toString(), QStringLiteral("7"));
    // wait() only counts signals that arrive after it is entered, so this also requires load to
    // return before setupDone is emitted, in local mode too.
    QVERIFY(done.wait());

    QCOMPARE(logic.regionText(), regionText);
    QCOMPARE(logic.frameText(), frameText);
    QCOMPARE(logic.areaNames(), names);
    QCOMPARE(logic.presetProduct(), preset);
    QCOMPARE(logic.roomName(), QStringLiteral("房间7"));
    QCOMPARE(logic.shelterText(), QStringLiteral("0,0;0.1,0;0.1,0.1;t"));
    QCOMPARE(logic.picturePath(), PhotoManager::cachePathForUrl("files/room7.jpg"));
    // every row is kept under its outline, whichever gave the regions
    const QVariantMap data = logic.areaData();
    QVERIFY(data.contains("-1"));
    QCOMPARE(data.value("0,0;0.5,0;0.5,0.5;t").toMap().value("name").toString(), QStringLiteral("左门"));
    QCOMPARE(data.value("0.5,0.5;1,0.5;1,1;t").toMap().value("door_count").toString(), QStringLiteral("2"));
    // Off line nothing may reach the service; on line the single request is load_area, since the
    // picture is cached.
    QCOMPARE(m_service->requestCount(), local ? 0 : 1);
}

// Checks the step from fractions to scene points: x is 10 + fraction * 200 and y is 20 + fraction
// * 100. So "0.5,1" becomes (110, 120) and "-0.1,0.25" becomes (-10, 45), without clamping to the
// picture.
void TestEditLogic::buildsPolygonsOnThePicture()
{
    storeRoom(8, "0,0;0.5,0;0.5,x;;0.5,1;t;t-0.1,0.25;1,1;t", {});
    EditLogic logic;
    logic.setLocalMode(true);
    QSignalSpy done(&logic, &EditLogic::setupDone);
    logic.load("8");
    QVERIFY(done.wait());

    QGraphicsScene scene;
    QGraphicsPixmapItem *picture = scene.addPixmap(QPixmap(200, 100));
    // An offset position and unequal sides make a forgotten offset or swapped axes show up in the
    // numbers.
    picture->setPos(10, 20);
    logic.buildPolygons(picture);
    // the malformed pair is skipped, a part without points stays in place
    // (region i keeps name i), a point left of the picture stays left of it
    QCOMPARE(logic.regionPolygons(),
             (QList<QList<QPointF>>{{QPointF(10, 20), QPointF(110, 20), QPointF(110, 120)},
                                    {},
                                    {QPointF(-10, 45), QPointF(210, 120)}}));
    // The parts keep their raw text up to the "t", including the bad pair "0.5,x"; only the
    // polygons leave it out. The empty second part survives as ";", and nothing is added after the
    // last "t".
    QCOMPARE(logic.regionParts(), (QStringList{"0,0;0.5,0;0.5,x;;0.5,1;", ";", "-0.1,0.25;1,1;"}));
    QCOMPARE(logic.shelterPolygons().size(), 1);
    // storeRoom wrote the region text into bounding as well, hence three frames.
    QCOMPARE(logic.framePolygons().size(), 3);
}

// Two loads overlap and the older answer arrives last; it must neither replace the newer room's
// data nor emit setupDone a second time.
void TestEditLogic::laterLoadWins()
{
    serveRoom(2, "0,0;1,0;1,1;t", {});
    // room 1's answer is held back until room 2 has loaded
    m_service->onRequest([](const FakeMakerService::Request &request, FakeMakerService::Reply &reply) {
        if (request.queryValue("id") != QLatin1String("1"))
            return false;
        // Uses room 2's cached picture, so a missing file cannot be what stops this answer from
        // finishing.
        reply.body = R"({"vx_room":{"id":1,"select_area":"0,0;0.2,0;0.2,0.2;t","file_url":"files/room2.jpg"},"vx_room_area":[]})";
        reply.held = true;
        return true;
    });

    EditLogic logic;
    QSignalSpy done(&logic, &EditLogic::setupDone);
    logic.load("1");
    // Makes sure the first request has reached the service before the second load starts, so the
    // two really overlap.
    QVERIFY(m_service->waitForHeld(1));
    logic.load("2");
    QVERIFY(done.wait());
    QCOMPARE(logic.regionText(), QStringLiteral("0,0;1,0;1,1;t"));

    m_service->releaseAll();
    // Waits until the client has dealt with the late answer. Without this the checks below could
    // pass merely because it had not arrived yet.
    QVERIFY(FakeMakerService::waitForHandledReply(VNetwork::getInstance("defalut"), "id=1"));
    QCOMPARE(done.count(), 1);
    QCOMPARE(logic.regionText(), QStringLiteral("0,0;1,0;1,1;t"));
    QCOMPARE(logic.roomId(), QStringLiteral("2"));
}

// The picture is not in the cache, so load has to fetch it and may emit setupDone only once the
// file can be read from picturePath.
void TestEditLogic::downloadsMissingPicture()
{
    const QString fileUrl = "files/fresh.jpg";
    // A copy from an earlier run would make the download unnecessary.
    QFile::remove(PhotoManager::cachePathForUrl(fileUrl));
    // The relative file_url is resolved beside index.php, which gives /api/files/fresh.jpg.
    m_service->onPath("/api/files/fresh.jpg", FakeMakerService::Reply{200, VomixTest::encodedPicture(64, 32, Qt::red, "JPG"),
                                                                  "image/jpeg"});
    m_service->onCommand("load_area", FakeMakerService::json(
                                          R"({"vx_room":{"id":5,"select_area":"","file_url":"files/fresh.jpg"},"vx_room_area":[]})"));
    VNetwork::getInstance("defalut")->setServerUrl(m_service->url("/api/index.php?"));

    EditLogic logic;
    QSignalSpy done(&logic, &EditLogic::setupDone);
    QStringList ids;
    // The progress signal carries the file object, whose name "room_5" ties the download to the
    // room id.
    connect(&logic, &EditLogic::sDownloadProcess, this,
            [&ids](qlonglong, qlonglong, HttpFile *file) { ids << file->objectName(); });
    logic.load("5");
    QVERIFY(done.wait());
    // The size 64 by 32 differs from cachePicture's 200 by 100, so it identifies the downloaded
    // picture.
    QCOMPARE(QImage(logic.picturePath()).size(), QSize(64, 32));
    QVERIFY(!ids.isEmpty());
    QCOMPARE(ids.first(), QStringLiteral("room_5"));
}

// saveLocal replaces all rows of the room and empties select_area and bounding in the record. The
// emptying matters: a region left in the record would win over the rows at the next load, as
// loadsAreas shows.
void TestEditLogic::savesRowsInOneTransaction()
{
    storeRoom(9, "0,0;1,0;1,1;t", {{"0,0;0.3,0;0.3,0.3;t", "", "旧", "0"}});
    EditLogic logic;
    logic.setLocalMode(true);
    QSignalSpy done(&logic, &EditLogic::setupDone);
    logic.load("9");
    QVERIFY(done.wait());

    // The quotes in the first name would break a statement built by joining strings. The second
    // area has no bounding key, which is stored as an empty frame and not refused.
    const QVariantList regions{QVariantMap{{"area", "0,0;0.5,0;0.5,0.5;t"}, {"bounding", "0,0;0.5,0;0.5,0.5;0,0.5;t"},
                                           {"name", "O'Brien's \"墙\""}},
                               QVariantMap{{"area", "0.5,0.5;1,1;0.5,1;t"}, {"name", "地"}}};
    QString error;
    QVERIFY2(logic.saveLocal(regions, "0.1,0.1;0.2,0.1;0.2,0.2;t", &error), qPrintable(error));
    QCOMPARE(areaRows(9), (QStringList{"O'Brien's \"墙\"|0,0;0.5,0;0.5,0.5;t|0,0;0.5,0;0.5,0.5;0,0.5;t",
                                       "地|0.5,0.5;1,1;0.5,1;t|"}));
    QSqlQuery room(VDataBase::getInstance()->getDataBase());
    QVERIFY(room.exec("SELECT select_area, bounding, shelter_area FROM room WHERE id = 9") && room.next());
    QCOMPARE(room.value(0).toString(), QString());
    QCOMPARE(room.value(1).toString(), QString());
    QCOMPARE(room.value(2).toString(), QStringLiteral("0.1,0.1;0.2,0.1;0.2,0.2;t"));

    // and they read back as the room's areas
    EditLogic again;
    again.setLocalMode(true);
    QSignalSpy reloaded(&again, &EditLogic::setupDone);
    again.load("9");
    QVERIFY(reloaded.wait());
    QCOMPARE(again.areaNames(), (QStringList{"O'Brien's \"墙\"", "地"}));
    QCOMPARE(again.regionText(), QStringLiteral("0,0;0.5,0;0.5,0.5;t0.5,0.5;1,1;0.5,1;t"));
}

// The save fails at its second new row. Old row and old shelter must both still be there
// afterwards, so everything done before the failure has to be undone too.
void TestEditLogic::failedStatementKeepsOldRows()
{
    storeRoom(4, QString(), {{"0,0;0.3,0;0.3,0.3;t", "", "旧", "0"}});
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    // In SQLite, ABORT undoes only the failing statement and leaves the transaction open; the
    // rollback of the rest is up to saveLocal.
    QVERIFY(query.exec("CREATE TRIGGER refuse_area BEFORE INSERT ON room_area WHEN NEW.name = 'bad' "
                       "BEGIN SELECT RAISE(ABORT, 'refused by test'); END"));
    EditLogic logic;
    logic.setLocalMode(true);
    QSignalSpy done(&logic, &EditLogic::setupDone);
    logic.load("4");
    QVERIFY(done.wait());

    // The acceptable area comes first, so a save that kept partial work would leave "good" in the
    // table.
    const QVariantList regions{QVariantMap{{"area", "0,0;1,0;1,1;t"}, {"name", "good"}},
                               QVariantMap{{"area", "0,0;0.5,0;0.5,1;t"}, {"name", "bad"}}};
    QString error;
    QVERIFY(!logic.saveLocal(regions, "0,0;0.2,0;0.2,0.2;t", &error));
    QVERIFY2(error.contains("refused by test"), qPrintable(error));
    QCOMPARE(areaRows(4), QStringList{"旧|0,0;0.3,0;0.3,0.3;t|"});
    QVERIFY(query.exec("SELECT shelter_area FROM room WHERE id = 4") && query.next());
    QCOMPARE(query.value(0).toString(), QStringLiteral("0,0;0.1,0;0.1,0.1;t"));
    // and the connection is usable again
    QVERIFY(logic.saveLocal({}, QString(), &error));
    // Saving an empty list is valid and clears the room's rows.
    QCOMPARE(areaRows(4), QStringList());
}

// Qt's number parsing accepts "nan" and "inf", so such texts are not caught as malformed pairs
// would be. The last row shows that an area needs an outline, while an empty bounding or shelter
// is allowed.
void TestEditLogic::damagedOutlinesAreNeitherStoredNorPosted_data()
{
    QTest::addColumn<QString>("area");
    QTest::addColumn<QString>("bounding");
    QTest::addColumn<QString>("shelter");
    QTest::newRow("nan area") << "nan,nan;nan,nan;nan,nan;t" << "" << "";
    QTest::newRow("inf bounding") << "0,0;1,0;1,1;t" << "0,0;inf,0;1,1;t" << "";
    QTest::newRow("nan shelter") << "0,0;1,0;1,1;t" << "" << "0,0;-nan,0.5;t";
    QTest::newRow("no outline") << "" << "" << "";
}

// One damaged entry rejects the whole save, including the good area before it, with the same
// message from saveLocal and postAreas.
void TestEditLogic::damagedOutlinesAreNeitherStoredNorPosted()
{
    QFETCH(QString, area);
    QFETCH(QString, bounding);
    QFETCH(QString, shelter);
    storeRoom(6, QString(), {{"0,0;0.3,0;0.3,0.3;t", "", "旧", "0"}});
    // With type 0 and a service ready to say yes, a post would go out and succeed; the failure can
    // therefore only come from the check made before sending.
    VSetting().setValue("user_type", 0);
    m_service->onCommand("save_room_area", FakeMakerService::json(R"({"flag":"yes"})"));
    EditLogic logic;
    logic.setLocalMode(true);
    QSignalSpy done(&logic, &EditLogic::setupDone);
    logic.load("6");
    QVERIFY(done.wait());
    // The count at the end should cover nothing but the saving calls.
    m_service->clearRequests();

    const QVariantList regions{QVariantMap{{"area", "0,0;0.5,0;0.5,0.5;t"}, {"name", "good"}},
                               QVariantMap{{"area", area}, {"bounding", bounding}, {"name", "damaged"}}};
    QString error;
    QVERIFY(!logic.saveLocal(regions, shelter, &error));
    QCOMPARE(error, QStringLiteral("区域数据有误"));
    QCOMPARE(areaRows(6), QStringList{"旧|0,0;0.3,0;0.3,0.3;t|"});
    QString message;
    QVERIFY(!logic.postAreas(regions, shelter, &message));
    QCOMPARE(message, QStringLiteral("区域数据有误"));
    QCOMPARE(m_service->requestCount(), 0);
}

// Having no areas is still something to save: the request is sent, with an empty list in it.
void TestEditLogic::savingWithoutAreasSendsEmptyList()
{
    VSetting().setValue("user_type", 0);
    m_service->onCommand("save_room_area", FakeMakerService::json(R"({"flag":"yes"})"));
    EditLogic logic;
    QString message;
    QVERIFY(logic.postAreas({}, QString(), &message));
    QCOMPARE(m_service->requestCount(), 1);
    bool ok = false;
    const QVariantMap sent = parse(m_service->lastRequest().formValue("data"), ok).toMap();
    QVERIFY(ok);
    // Asked separately because a missing key also reads as an empty list, and the comparison below
    // would not notice it.
    QVERIFY(sent.contains("data"));
    QCOMPARE(sent.value("data").toList(), QVariantList());
}

// Type 0 posts and takes its result and message from the answer, in local mode as well; an answer
// that is not JSON counts as failure with no message. The dealer row is given a refusing answer
// yet expects success, which shows that nothing was asked.
void TestEditLogic::postsForFactoryOnly_data()
{
    QTest::addColumn<int>("userType");
    QTest::addColumn<bool>("local");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("success");
    QTest::addColumn<QString>("message");

    QTest::newRow("factory, accepted") << 0 << false << QByteArray(R"({"flag":"yes"})") << true << QString();
    QTest::newRow("factory, refused") << 0 << false << QByteArray(R"({"flag":"no","msg":"房间已锁定"})") << false
                                      << QStringLiteral("房间已锁定");
    QTest::newRow("factory, unreadable") << 0 << false << QByteArray("<html>") << false << QString();
    QTest::newRow("factory, local mode") << 0 << true << QByteArray(R"({"flag":"no","msg":"x"})") << false
                                         << QStringLiteral("x");
    QTest::newRow("dealer") << 1 << false << QByteArray(R"({"flag":"no"})") << true << QString();
}

void TestEditLogic::postsForFactoryOnly()
{
    QFETCH(int, userType);
    QFETCH(bool, local);
    QFETCH(QByteArray, answer);
    QFETCH(bool, success);
    QFETCH(QString, message);

    VSetting().setValue("user_type", userType);
    m_service->onCommand("save_room_area", FakeMakerService::json(answer));
    m_service->onCommand("load_area", FakeMakerService::json("{}"));
    EditLogic logic;
    logic.setLocalMode(local);
    // Supplies the id that is later sent as rid. There is no wait for setupDone, as postAreas
    // needs only the id, not the loaded areas.
    logic.load("12");
    const QVariantList regions{QVariantMap{{"area", "0,0;1,0;1,1;t"}, {"bounding", "0,0;1,0;1,1;0,1;t"}, {"name", "墙&门"}}};
    QString said;
    QCOMPARE(logic.postAreas(regions, "0,0;0.1,0;0.1,0.1;t", &said), success);
    QCOMPARE(said, message);

    QList<FakeMakerService::Request> posts;
    // The load may have left its own request in the list, so only the saving command is counted.
    for (const FakeMakerService::Request &request : m_service->requests()) {
        if (request.command() == QLatin1String("save_room_area"))
            posts << request;
    }
    QCOMPARE(posts.size(), userType == 0 ? 1 : 0);
    if (posts.isEmpty())
        return;
    QCOMPARE(posts.first().path, QStringLiteral("/room/index.php"));
    bool ok = false;
    const QVariantMap sent = parse(posts.first().formValue("data"), ok).toMap();
    QVERIFY(ok);
    QCOMPARE(sent.value("rid").toString(), QStringLiteral("12"));
    QCOMPARE(sent.value("shelter").toString(), QStringLiteral("0,0;0.1,0;0.1,0.1;t"));
    // The regions must come back unchanged. The "&" in the name would cut the form field short if
    // it were not escaped.
    QCOMPARE(sent.value("data").toList(), regions);
}

// The service accepts the request and never answers; postAreas must give up after the command
// timeout and report failure.
void TestEditLogic::silentServerEndsSave()
{
    VSetting().setValue("user_type", 0);
    FakeMakerService::Reply hang;
    hang.action = FakeMakerService::Reply::Hang;
    m_service->onCommand("save_room_area", hang);
    VNetwork::setCommandTimeout(300);
    EditLogic logic;
    // A preset text shows that postAreas clears the message even when there is no answer to take
    // one from.
    QString said = "untouched";
    const bool saved = logic.postAreas({}, QString(), &said);
    // Restored before the checks, because a failing QVERIFY leaves the function at once and the
    // short limit would then apply to later tests.
    VNetwork::setCommandTimeout(10000);
    QVERIFY(!saved);
    QCOMPARE(said, QString());
}

void TestEditLogic::loadsWaitForTheSave_data()
{
    QTest::addColumn<bool>("local");
    QTest::newRow("a load's answer") << false;
    QTest::newRow("an off-line load's turn") << true;
}

// While the areas are saved the editor waits with them in hand: a load that
// comes to its end meanwhile fills the areas after the save, not under it.
void TestEditLogic::loadsWaitForTheSave()
{
    // Both rows follow one plan: start a load, start a save whose answer is held back, let the
    // load become due during that time, and count how often setupDone was emitted before the save
    // is let go.
    QFETCH(bool, local);
    VSetting().setValue("user_type", 0);
    const QString regions = "0,0;1,0;1,1;t";
    if (local) {
        storeRoom(3, regions, {});
    } else {
        cachePicture("files/room3.jpg");
        m_service->onRequest([](const FakeMakerService::Request &request, FakeMakerService::Reply &reply) {
            if (request.command() != QLatin1String("load_area"))
                return false;
            reply.body = R"({"vx_room":{"id":3,"select_area":"0,0;1,0;1,1;t","file_url":"files/room3.jpg"},"vx_room_area":[]})";
            reply.held = true;
            return true;
        });
    }
    FakeMakerService::Reply save = FakeMakerService::json(R"({"flag":"yes"})");
    // Keeps postAreas waiting until the callback below releases the answer.
    save.held = true;
    m_service->onCommand("save_room_area", save);

    EditLogic logic;
    logic.setLocalMode(local);
    QSignalSpy done(&logic, &EditLogic::setupDone);
    logic.load("3");
    if (!local)
        QVERIFY(m_service->waitForHeld(1));
    // Stays at -1 if the callback never runs, so the later comparison with 0 also proves that it
    // did.
    int filledDuringSave = -1;
    // Runs once the save request is held, thus while postAreas is still inside its wait.
    m_service->whenHeld("cmd=save_room_area", this, [this, local, &done, &filledDuringSave] {
        if (local) {
            // started after the load's own turn and due later: by now that turn has come
            bool passed = false;
            QTimer::singleShot(800, Qt::PreciseTimer, this, [&passed] { passed = true; });
            QTest::qWaitFor([&passed] { return passed; }, 20000);
        } else {
            // Returns after the client has handled the load's answer, so the count is taken when
            // the load could have filled the areas.
            m_service->releaseAndWaitHandled("cmd=load_area", VNetwork::getInstance("defalut"));
        }
        // Must be read before the release below, after which the load is free to finish.
        filledDuringSave = done.count();
        m_service->release("cmd=save_room_area");
    });
    const QVariantList areas{QVariantMap{{"area", "0,0;0.5,0;0.5,0.5;t"}, {"bounding", ""}, {"name", "门"}}};
    QString said;
    QVERIFY(logic.postAreas(areas, QString(), &said));
    QCOMPARE(filledDuringSave, 0);
    // The postponed load completes once the event loop runs again. Unlike wait() on the spy, this
    // also passes if the signal came before postAreas returned.
    QTRY_COMPARE(done.count(), 1);
    // The loaded region, not the smaller triangle that was posted, is what remains in the editor.
    QCOMPARE(logic.regionText(), regions);
}

VOMIX_TEST_MAIN(TestEditLogic)
#include "tst_editlogic.moc"

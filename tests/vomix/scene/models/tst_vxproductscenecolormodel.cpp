/*
 * Drives the colour list model of a product against a fake HTTP service and a local database. load
 * either sends load_color_setting to the service or, with no_network on, reads the colour tables
 * before it returns; both ways end in sorted rows, and each load replaces the rows of the one
 * before. The tests hold and release replies to fix the order of events, then read rows, roles,
 * icons and cache files. Service, settings, database and download manager are shared, so cleanup
 * drains the downloads and init clears what the last test left.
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
#include "vsetting.h"
#include "vxproductscenecolormodel.h"

#include <QFile>
#include <QScopeGuard>
#include <QSqlQuery>

using Fendal::VDataBase;
using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::FakeMakerService;
using VomixTest::centreOf;
using VomixTest::iconImage;
using VomixTest::itemTexts;

// The colour list of a product: server and local rows, their order and
// roles, label names, and the pictures fetched for a colour click.
class TestVXProductSceneColorModel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void serverRowsInNaturalOrderWithEveryRole();
    void newestLoadDecides_data();
    void newestLoadDecides();
    void localLoadOutranksAnOlderServerLoad();
    void failedReplyLeavesTheModelEmpty_data();
    void failedReplyLeavesTheModelEmpty();
    void localRowsWithLabelNames();
    void localProductWithoutColourGivesNoRow_data();
    void localProductWithoutColourGivesNoRow();
    void emptyThumbnailIsFetchedAgainCachedPicturesAreNot();

private:
    static void exec(const QString &statement);
    // Needs m_service, so it may be used only once initTestCase has created the service.
    QString picUrl(const QString &name) const { return m_service->url("/pics/" + name); }
    QByteArray record(int colorId, const QString &name) const;

    FakeMakerService *m_service = nullptr;
};

void TestVXProductSceneColorModel::initTestCase()
{
    QThreadPool::globalInstance()->setMaxThreadCount(40);
    m_service = new FakeMakerService(this);
    // Expected back as the cookie PHPSESSID=sess-colours in the server test.
    VSetting().setValue("session_id", "sess-colours");
    VNetwork::getInstance("defalut")->setServerUrl(m_service->url("/api/index.php?"));
    // Chosen before the schema runs, so that tables and rows are created under this name.
    VDataBase::getInstance()->setName("colourlist");
    LocalSchema::run(VDataBase::getInstance()->getDataBase());
    exec("INSERT INTO label(id,name) VALUES(1,'Matte')");
    exec("INSERT INTO label(id,name) VALUES(2,'Warm')");
    // Only this colour has prices and a unit; the rows below leave those columns unset.
    exec("INSERT INTO color(id,name,thumb_url,file_url,price,retail_price,unit)"
         " VALUES(12,'Red 10','ct12','cf12',3.5,4,1)");
    // With 'Red 10', '' and 'blue' this checks natural order: bytes would put "Red 10" before "Red
    // 9" and "blue" last, while the model must give "", "blue", "Red 9", "Red 10".
    exec("INSERT INTO color(id,name,thumb_url,file_url) VALUES(3,'Red 9','ct3','cf3')");
    exec("INSERT INTO color(id,name,thumb_url,file_url) VALUES(7,'','ct7','cf7')");
    exec("INSERT INTO color(id,name,thumb_url,file_url) VALUES(8,'blue','ct8','cf8')");
    // Links product 50 to colour 12. The setting's own id, 101, is what role 257 gives offline.
    // Product 50 gets four colours, product 51 only colour 8, and product 52 none.
    exec("INSERT INTO color_setting(id,pid,color_id,thumb_url,file_url) VALUES(101,50,12,'st12','sf12')");
    exec("INSERT INTO color_setting(id,pid,color_id,thumb_url,file_url) VALUES(102,50,3,'st3','sf3')");
    exec("INSERT INTO color_setting(id,pid,color_id,thumb_url,file_url) VALUES(103,50,7,'st7','sf7')");
    exec("INSERT INTO color_setting(id,pid,color_id,thumb_url,file_url) VALUES(104,50,8,'st8','sf8')");
    exec("INSERT INTO color_setting(id,pid,color_id,thumb_url,file_url) VALUES(105,51,8,'st8','sf8')");
    // the first row of a colour names its labels
    exec("INSERT INTO color_info(label_id,color_id) VALUES('1,2',12)");
    // A second row for colour 12: if it counted, the names would be "Matte" instead of
    // "Matte,Warm".
    exec("INSERT INTO color_info(label_id,color_id) VALUES('1',12)");
    exec("INSERT INTO color_info(label_id,color_id) VALUES('0',3)");
}

// Releasing is part of the polled expression, so replies that become held while waiting are let go
// too. A picture left held would keep the count above 0 until the wait times out.
void TestVXProductSceneColorModel::cleanup()
{
    // no download may outlive the test program's application object
    QTRY_COMPARE((m_service->releaseAll(), DownloadManager::getInstance()->runningCount()), 0);
}

void TestVXProductSceneColorModel::init()
{
    // Replies can be cleared at once, because cleanup of the test before has already waited for
    // the downloads.
    m_service->clearReplies();
    m_service->clearRequests();
    // Offline tests do not switch this back themselves.
    VSetting().setValue("no_network", false);
    QDir(PhotoManager::tempFolder()).removeRecursively();
}

void TestVXProductSceneColorModel::exec(const QString &statement)
{
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    // A failure ends only this helper; the caller runs on, with the test marked as failed.
    QVERIFY2(query.exec(statement), qPrintable(statement));
}

// Builds one record of the server's list. Numbers are sent partly as strings: color_id "12" and
// is_binding "1" must come back as the ints 12 and 1. productId is the colour id plus 100, so
// colour 12 has 112 and the two ids cannot be confused.
QByteArray TestVXProductSceneColorModel::record(int colorId, const QString &name) const
{
    const QJsonObject object{{"color_id", QString::number(colorId)}, {"name", name},
                             {"productId", colorId + 100}, {"is_binding", "1"},
                             {"color_thumb_url", picUrl(QString("ct%1").arg(colorId))},
                             {"color_file_url", picUrl(QString("cf%1").arg(colorId))},
                             {"color_setting_thumb", picUrl(QString("st%1").arg(colorId))},
                             {"color_setting_file", picUrl(QString("sf%1").arg(colorId))},
                             {"label_name", "Matte"}, {"price", "3.5"}, {"retail_price", "4"},
                             {"unit", "1"}};
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

void TestVXProductSceneColorModel::serverRowsInNaturalOrderWithEveryRole()
{
    m_service->onPath("/pics/", FakeMakerService::text(VomixTest::encodedPicture(20, 20, Qt::blue)));
    // The records are sent as 12, 7, 3, which is not the expected row order, so the sorting is
    // really put to the test.
    m_service->onCommand("load_color_setting", FakeMakerService::json(
            "[" + record(12, "Red 10") + "," + record(7, "") + "," + record(3, "Red 9") + "]"));
    VXProductSceneColorModel model;
    model.load("50");
    QTRY_COMPARE(model.rowCount(), 3);
    // The list command is the first entry in the log, since the picture urls become known only
    // with its reply.
    QCOMPARE(m_service->requests().first().rawTarget,
             QByteArray("/api/index.php?&cmd=load_color_setting&pid=50"));
    QCOMPARE(m_service->requests().first().cookie(), QByteArray("PHPSESSID=sess-colours"));

    QCOMPARE(itemTexts(model), (QStringList{"", "Red 9", "Red 10"}));
    const QStandardItem *red = model.item(2);
    QCOMPARE(red->data(256), QVariant(12));
    QCOMPARE(red->data(257), QVariant(112));
    QCOMPARE(red->data(258), QVariant(1));
    // Thumbnail and file of the colour have a url role followed by a cache path role. Of the
    // setting's pictures only the file has a cache path, at 265; its thumbnail has just the url at
    // 263.
    const QList<QPair<int, QString>> texts = {
        {259, picUrl("ct12")}, {260, PhotoManager::cachePathForUrl(picUrl("ct12"))},
        {261, picUrl("cf12")}, {262, PhotoManager::cachePathForUrl(picUrl("cf12"))},
        {263, picUrl("st12")}, {264, picUrl("sf12")},
        {265, PhotoManager::cachePathForUrl(picUrl("sf12"))}, {266, "Matte"}, {267, "3.5"},
        {268, "4"}, {269, "1"}};
    for (const auto &role : texts)
        QCOMPARE(red->data(role.first), QVariant(role.second));
    // both pictures of a colour click land in the cache
    QTRY_VERIFY(QFile::exists(PhotoManager::cachePathForUrl(picUrl("cf12"))));
    // Files are polled for, as the downloads go on after the rows are in.
    QTRY_VERIFY(QFile::exists(PhotoManager::cachePathForUrl(picUrl("sf12"))));
}

void TestVXProductSceneColorModel::newestLoadDecides_data()
{
    QTest::addColumn<bool>("newestFirst");
    QTest::newRow("newest answers first") << true;
    QTest::newRow("newest answers last") << false;
}

// The page switches from product 50 to 51 before either answer is in:
// whatever order the answers come in, the colours of 51 stay, and the late
// answer of 50 fills nothing.
void TestVXProductSceneColorModel::newestLoadDecides()
{
    QFETCH(bool, newestFirst);
    const QByteArray red = "[" + record(12, "Red 10") + "]";
    const QByteArray blue = "[" + record(8, "blue") + "]";
    // The bodies are copied into the handler, which the service keeps beyond this test's locals.
    // Only pid 50 gets the red list; any other pid gets the blue one.
    m_service->onRequest([red, blue](const FakeMakerService::Request &request, FakeMakerService::Reply &reply) {
        if (request.command() != "load_color_setting")
            return false;
        reply = FakeMakerService::json(request.queryValue("pid") == "50" ? red : blue);
        reply.held = true;
        return true;
    });
    VXProductSceneColorModel model;
    model.load("50");
    model.load("51");
    // Once both requests are held, the test alone decides which answer goes out first.
    QVERIFY(m_service->waitForHeld(2));
    QVERIFY(m_service->releaseAndWaitHandled(newestFirst ? "pid=51" : "pid=50", VNetwork::getInstance("defalut")));
    // With pid=50 answered first the list must still be empty: that answer has been handled and
    // dropped.
    QCOMPARE(itemTexts(model), newestFirst ? QStringList{"blue"} : QStringList());
    QVERIFY(m_service->releaseAndWaitHandled(newestFirst ? "pid=50" : "pid=51", VNetwork::getInstance("defalut")));
    QCOMPARE(itemTexts(model), QStringList{"blue"});
    QCOMPARE(model.item(0)->data(VXProductSceneColorModel::ColorIdRole), QVariant(8));
}

// Offline, the colours come from the local tables at once: a server answer
// asked for before that fills nothing.
void TestVXProductSceneColorModel::localLoadOutranksAnOlderServerLoad()
{
    // The answer is held so that it is still open when the offline load takes over.
    FakeMakerService::Reply held = FakeMakerService::json("[" + record(12, "Red 10") + "]");
    held.held = true;
    m_service->onCommand("load_color_setting", held);
    VXProductSceneColorModel model;
    model.load("50");
    // The request has to reach the service before no_network is turned on, so that there is an
    // older server load to outrank.
    QVERIFY(m_service->waitForHeld(1));
    VSetting().setValue("no_network", true);
    model.load("51");
    // Checked without waiting, since an offline load is complete when load returns.
    QCOMPARE(itemTexts(model), QStringList{"blue"});
    // Waits until the old answer has been handled; otherwise the unchanged list below would prove
    // nothing.
    QVERIFY(m_service->releaseAndWaitHandled("load_color_setting", VNetwork::getInstance("defalut")));
    QCOMPARE(itemTexts(model), QStringList{"blue"});
}

void TestVXProductSceneColorModel::failedReplyLeavesTheModelEmpty_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("hang");
    QTest::addColumn<QString>("reason");
    QTest::newRow("not json") << 200 << QByteArray("<html>") << false << "服务器出错";
    // An object with a msg field gives that text as the reason, here "busy", in place of a general
    // one.
    QTest::newRow("object") << 200 << QByteArray("{\"msg\":\"busy\"}") << false << "busy";
    // The body would be a valid list, so the 500 alone must turn the load into a failure.
    QTest::newRow("server error") << 500 << QByteArray("[{\"color_id\":1,\"name\":\"x\"}]") << false
                                  << "服务器出错（500）";
    QTest::newRow("no answer in time") << 200 << QByteArray("[]") << true << "请求超时";
}

// A failed read empties the list and says why, for the page to tell.
void TestVXProductSceneColorModel::failedReplyLeavesTheModelEmpty()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, hang);
    QFETCH(QString, reason);
    // Product 50 loads well first, so there is a row that the failing load of 51 has to remove.
    m_service->onCommand("load_color_setting", FakeMakerService::json("[" + record(12, "Red") + "]"));
    VXProductSceneColorModel model;
    QSignalSpy failed(&model, &VXProductSceneColorModel::loadFailed);
    model.load("50");
    QTRY_COMPARE(model.rowCount(), 1);
    FakeMakerService::Reply reply = FakeMakerService::json(body, status);
    if (hang)
        reply.action = FakeMakerService::Reply::Hang;
    m_service->onCommand("load_color_setting", reply);
    // only the silent server meets the short clock: an answer never races it
    if (hang)
        VNetwork::setCommandTimeout(500);
    // The command timeout is static, so it is restored on every way out of the test, failed checks
    // included.
    const auto restore = qScopeGuard([] { VNetwork::setCommandTimeout(30000); });
    // Created after the good load, so it records only resets of the failing one.
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    model.load("51");
    // wait counts only a reset emitted after it was called; the 15 seconds give the 500 ms timeout
    // plenty of room.
    QVERIFY(reset.wait(15000));
    // Lets pending events run, so that loadFailed is counted even if it comes after the reset.
    QCoreApplication::processEvents();
    QCOMPARE(model.rowCount(), 0);
    // The spy covers both loads, so 1 means that the good load reported nothing.
    QCOMPARE(failed.count(), 1);
    QCOMPARE(failed.first().first().toString(), reason);
}

void TestVXProductSceneColorModel::localRowsWithLabelNames()
{
    VSetting().setValue("no_network", true);
    VXProductSceneColorModel model;
    model.load("50");
    QCOMPARE(itemTexts(model), (QStringList{"", "blue", "Red 9", "Red 10"}));
    // Picture requests have no command and pass; a list command would fail the test.
    for (const FakeMakerService::Request &request : m_service->requests())
        QVERIFY2(request.command().isEmpty(), qPrintable(request.command()));
    const QStandardItem *red = model.item(3);
    QCOMPARE(red->data(256), QVariant(12));
    // 101 is the id of the color_setting row, whereas the server test has productId in this role.
    QCOMPARE(red->data(257), QVariant(101));
    // The local rows carry no binding value, and the role is then 0.
    QCOMPARE(red->data(258), QVariant(0));
    // Local urls are handed on as stored, without a server address put in front.
    QCOMPARE(red->data(261), QVariant(QString("cf12")));
    QCOMPARE(red->data(264), QVariant(QString("sf12")));
    QCOMPARE(red->data(266), QVariant(QString("Matte,Warm")));
    QCOMPARE(red->data(267), QVariant(QString("3.5")));
    // label "0" and no label row both give no names
    QCOMPARE(model.item(2)->data(266), QVariant(QString()));
    // Row 1 is "blue", colour 8, which has no color_info row.
    QCOMPARE(model.item(1)->data(266), QVariant(QString()));
    QCOMPARE(model.item(1)->data(258), QVariant(0));
}

void TestVXProductSceneColorModel::localProductWithoutColourGivesNoRow_data()
{
    QTest::addColumn<QString>("pid");
    QTest::newRow("no settings") << "52";
    QTest::newRow("no colour at all") << "";
    // The text must match nothing: neither is its leading 50 taken as the product, nor does its
    // condition select the other settings.
    QTest::newRow("statement text") << "50 OR 1=1";
}

void TestVXProductSceneColorModel::localProductWithoutColourGivesNoRow()
{
    QFETCH(QString, pid);
    VSetting().setValue("no_network", true);
    VXProductSceneColorModel model;
    // Puts one row in place, so that the count of 0 below shows the old row was removed.
    model.load("51");
    QCOMPARE(itemTexts(model), QStringList{"blue"});
    // a new product replaces the rows, also with none
    model.load(pid);
    QCOMPARE(model.rowCount(), 0);
}

void TestVXProductSceneColorModel::emptyThumbnailIsFetchedAgainCachedPicturesAreNot()
{
    // Held, so that the placeholder can be seen before the green thumbnail replaces it.
    FakeMakerService::Reply picture = FakeMakerService::text(VomixTest::encodedPicture(40, 40, Qt::green));
    picture.held = true;
    m_service->onPath("/pics/", picture);
    // an empty thumbnail, and colour and setting pictures cached (one empty)
    for (const QString &name : {QString("ct12"), QString("cf12"), QString("sf12")}) {
        QFile file(PhotoManager::cachePathForUrl(picUrl(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Only sf12 gets content; ct12 and cf12 stay as files of zero bytes.
        if (name == "sf12")
            file.write(VomixTest::encodedPicture(10, 10, Qt::red));
    }
    m_service->onCommand("load_color_setting", FakeMakerService::json("[" + record(12, "Red") + "]"));
    VXProductSceneColorModel model;
    model.load("50");
    QTRY_COMPARE(model.rowCount(), 1);
    QCOMPARE(iconImage(model.item(0)->icon()), iconImage(placeholderIcon()));
    // One held request is enough here, as the thumbnail is the only picture expected to be
    // fetched.
    QVERIFY(m_service->waitForHeld(1));
    m_service->releaseAll();
    QTRY_COMPARE(centreOf(model.item(0)->icon()), QColor(Qt::green));
    // The log is read only after the downloads have ended, so an unwanted one still running would
    // not go unseen.
    QTRY_COMPARE(DownloadManager::getInstance()->runningCount(), 0);
    QStringList fetched;
    for (const FakeMakerService::Request &request : m_service->requests()) {
        if (request.path.startsWith("/pics/"))
            fetched << request.path.mid(6);
    }
    // An empty thumbnail file counts as missing, but for the pictures of a colour click it is
    // enough that the file exists: the empty cf12 is not fetched again. The setting's thumbnail
    // st12 is not cached and is not asked for either.
    QCOMPARE(fetched, QStringList{"ct12"});
}

// The moc file is included after the class because the Q_OBJECT class lives in this .cpp file and
// not in a header.
VOMIX_TEST_MAIN(TestVXProductSceneColorModel)
#include "tst_vxproductscenecolormodel.moc"

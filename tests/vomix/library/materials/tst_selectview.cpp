/*
 * Runs a SelectView against a fake service and a local database. A case programs the replies,
 * calls loadData with a category id and then compares the item texts and roles of colourModel, the
 * requests the service saw and the pictures in the cache. In server mode the list arrives later,
 * so the checks poll for it; in local mode it is there when loadData returns. The service, the
 * database and the command timeout outlive a case, so init and cleanup reset what one case could
 * pass on to the next.
 */
#include "testmain.h"

#include "fakemakerservice.h"
#include "localschema.h"
#include "photomanager.h"
#include "selectview.h"
#include "testpictures.h"
#include "vdatabase.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QStandardItemModel>

using Fendal::VDataBase;
using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::FakeMakerService;
using VomixTest::itemTexts;

// The colours of one colour category, from the server (fetching missing
// thumbnails) or from the local table.
class TestSelectView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void serverColoursFetchOnlyMissingThumbnails();
    void laterLoadReplacesTheList();
    void stalledThumbnailEndsAfterTheCommandTimeout();
    void localColoursOfTheCategory();

private:
    FakeMakerService *m_service = nullptr;
};

void TestSelectView::initTestCase()
{
    m_service = new FakeMakerService(this);
    VSetting().setValue("session_id", "sess-colours");
    VNetwork::getInstance("defalut")->setServerUrl(m_service->url("/defalut/index.php?"));
    VDataBase::getInstance()->setName("selectview");
    LocalSchema::run(VDataBase::getInstance()->getDataBase());
}

void TestSelectView::init()
{
    m_service->clearReplies();
    m_service->clearRequests();
    // A thumbnail left in the cache by an earlier case would count as present, and the request
    // expected for it would not be sent.
    QDir(PhotoManager::tempFolder()).removeRecursively();
}

void TestSelectView::cleanup()
{
    // The timeout is set for the whole class, not for one object, so the 2000 ms of the stalled
    // case would otherwise hold for the cases after it.
    VNetwork::setCommandTimeout(30000);
}

void TestSelectView::serverColoursFetchOnlyMissingThumbnails()
{
    // Of the four colours only red leads to a download: blue has two quote characters for a URL,
    // white an empty one, and black is already cached.
    m_service->onCommand("load_colors", FakeMakerService::json(
        R"([{"id":"3","name":"红","thumb_url":"t/red.png"},{"id":"4","name":"蓝","thumb_url":"''"},)"
        R"({"id":"5","name":"白","thumb_url":""},{"id":"6","name":"黑","thumb_url":"t/black.png"}])"));
    FakeMakerService::Reply picture = FakeMakerService::text(VomixTest::encodedPicture(8, 8, Qt::red));
    picture.contentType = "image/png";
    m_service->onPath("/defalut/t/", picture);
    // black is in the picture cache already
    QFile cached(PhotoManager::cachePathForUrl("t/black.png"));
    QVERIFY(cached.open(QIODevice::WriteOnly));
    cached.write(VomixTest::encodedPicture(8, 8, Qt::black));
    cached.close();

    SelectView view;
    view.loadData("12");
    QTRY_COMPARE(itemTexts(*view.colourModel()), (QStringList{"红", "蓝", "白", "黑"}));
    QCOMPARE(view.colourModel()->item(0)->data(SelectView::IdRole), QVariant(3));
    QCOMPARE(view.colourModel()->item(3)->data(SelectView::IdRole), QVariant(6));
    QStringList asked;
    // A picture download has no command, so its path is listed instead; the list then shows the
    // order as well as the number of requests.
    for (const FakeMakerService::Request &request : m_service->requests())
        asked << (request.command().isEmpty() ? request.path : request.command());
    QCOMPARE(asked, (QStringList{"load_colors", "/defalut/t/red.png"}));
    QCOMPARE(m_service->requests().first().queryValue("cid"), QString("12"));
    QVERIFY(!QPixmap(PhotoManager::cachePathForUrl("t/red.png")).isNull());
}

void TestSelectView::laterLoadReplacesTheList()
{
    FakeMakerService::Reply first = FakeMakerService::json(R"([{"id":"1","name":"旧","thumb_url":""}])");
    first.held = true;
    // Returning false passes a request on to the onCommand reply, so only category 1 is held back.
    m_service->onRequest([first](const FakeMakerService::Request &request, FakeMakerService::Reply &reply) {
        if (request.queryValue("cid") != "1")
            return false;
        reply = first;
        return true;
    });
    m_service->onCommand("load_colors", FakeMakerService::json(R"([{"id":"2","name":"新","thumb_url":""}])"));
    SelectView view;
    view.loadData("1");
    QVERIFY(m_service->waitForHeld(1));
    view.loadData("2");
    QTRY_COMPARE(itemTexts(*view.colourModel()), QStringList{"新"});
    // the first category's answer comes late and is not shown
    QVERIFY(m_service->releaseAndWaitHandled("cid=1", VNetwork::getInstance("defalut")));
    QCOMPARE(itemTexts(*view.colourModel()), QStringList{"新"});
    view.loadData("2");
    QTRY_COMPARE(itemTexts(*view.colourModel()), QStringList{"新"});
}

void TestSelectView::stalledThumbnailEndsAfterTheCommandTimeout()
{
    VNetwork::setCommandTimeout(2000);
    m_service->onCommand("load_colors",
                         FakeMakerService::json(R"([{"id":"3","name":"红","thumb_url":"t/slow.png"}])"));
    // a trickle of four bytes every 100 ms never stalls, and would take 100 s
    FakeMakerService::Reply slow = FakeMakerService::text(QByteArray(4000, 'x'));
    slow.action = FakeMakerService::Reply::Slow;
    slow.delayMs = 100;
    m_service->onPath("/defalut/t/", slow);

    QElapsedTimer clock;
    clock.start();
    SelectView view;
    view.loadData("12");
    // The colour is listed even though its picture never arrives. The 30 s bound lies well above
    // the 2 s timeout and well below the 100 s of the full download.
    QTRY_COMPARE_WITH_TIMEOUT(view.colourModel()->rowCount(), 1, 30000);
    QVERIFY2(clock.elapsed() < 30000, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(QPixmap(PhotoManager::cachePathForUrl("t/slow.png")).isNull());
}

void TestSelectView::localColoursOfTheCategory()
{
    QSqlQuery query = VDataBase::getInstance()->getQuery();
    QVERIFY(query.exec("DELETE FROM color"));
    // Colour 2 belongs to category 13 and must stay out. Leaving it out also puts id 3 at row 1,
    // so the role check below cannot pass on a row number.
    QVERIFY(query.exec("INSERT INTO color(id, cid, name) VALUES(1, 12, '红'), (2, 13, '绿'), (3, 12, '蓝')"));
    SelectView view;
    view.setLocalColours(true);
    // the category is a value, never part of the statement
    view.loadData("12 OR 1=1");
    QCOMPARE(view.colourModel()->rowCount(), 0);
    view.loadData("12");
    QCOMPARE(itemTexts(*view.colourModel()), (QStringList{"红", "蓝"}));
    QCOMPARE(view.colourModel()->item(1)->data(SelectView::IdRole), QVariant(3));
    QCOMPARE(view.colourModel()->item(1)->toolTip(), QString("蓝"));
    // After a full round trip, a request sent by mistake would have reached the service and been
    // counted.
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("defalut")));
    QCOMPARE(m_service->requestCount(), 0);
}

VOMIX_TEST_MAIN(TestSelectView)
#include "tst_selectview.moc"

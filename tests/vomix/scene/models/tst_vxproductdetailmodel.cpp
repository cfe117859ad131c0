/*
 * Loads product details from a fake server and checks how the model answers each outcome. load()
 * posts a command with the product id; a reply with records fills the rows and raises
 * loadProductDetail, while an empty list, a failed read or a request that cannot be sent raises
 * loadProductDetailFinished instead. A failed read also raises loadFailed with the reason.
 * Thumbnails follow as separate downloads into the PhotoManager cache, so icons may change after
 * the signal. The tests share the server, and replies, requests and cached pictures are cleared
 * before each one.
 */
#include "testmain.h"

#include "downloadmanager.h"
#include "fakemakerservice.h"
#include "photomanager.h"
#include "testpictures.h"
#include "vnetwork.h"
#include "vomixconstants.h"
#include "vsetting.h"
#include "vxproductdetailmodel.h"

#include <QFile>
#include <QScopeGuard>

using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::FakeMakerService;
using VomixTest::centreOf;
using VomixTest::iconImage;
using VomixTest::itemTexts;

// The detail entries of a product: the request, the rows of a reply and the
// one signal that follows every reply.
class TestVXProductDetailModel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void threeRecordsGiveThreeRowsAndOneSignal();
    void replyWithoutDetails_data();
    void replyWithoutDetails();
    void nothingSentEndsAtOnce();
    void onlyTheNewestLoadFills_data();
    void onlyTheNewestLoadFills();
    void emptyThumbnailIsFetchedAgainAndReplacesPlaceholder();

private:
    QString picUrl(const QString &name) const { return m_service->url("/pics/" + name); }
    QByteArray details(const QStringList &names) const;

    FakeMakerService *m_service = nullptr;
};

void TestVXProductDetailModel::initTestCase()
{
    QThreadPool::globalInstance()->setMaxThreadCount(40);
    m_service = new FakeMakerService(this);
    VSetting().setValue("session_id", "sess-details");
    VNetwork::getInstance("product")->setServerUrl(m_service->url("/product/index.php?"));
}

// QTRY_COMPARE evaluates its expression anew at each poll, so releaseAll() also frees replies that
// came to be held since the last one, until no download is running.
void TestVXProductDetailModel::cleanup()
{
    // no download may outlive the test program's application object
    QTRY_COMPARE((m_service->releaseAll(), DownloadManager::getInstance()->runningCount()), 0);
}

void TestVXProductDetailModel::init()
{
    m_service->clearReplies();
    m_service->clearRequests();
    // The same picture addresses recur, since details() starts at id 5 each time; a thumbnail
    // cached by an earlier test could otherwise stand in for the download.
    QDir(PhotoManager::tempFolder()).removeRecursively();
}

// Numbers the records from 5: for "Size 10", "Back", "Size 2" the ids are 5, 6 and 7, and "Back"
// points to df6 and dt6.
QByteArray TestVXProductDetailModel::details(const QStringList &names) const
{
    QJsonArray list;
    int id = 5;
    for (const QString &name : names) {
        list.append(QJsonObject{{"id", id}, {"name", name}, {"file_url", picUrl(QString("df%1").arg(id))},
                                {"thumb_url", picUrl(QString("dt%1").arg(id))}});
        ++id;
    }
    return QJsonDocument(list).toJson(QJsonDocument::Compact);
}

void TestVXProductDetailModel::threeRecordsGiveThreeRowsAndOneSignal()
{
    m_service->onPath("/pics/", FakeMakerService::text(VomixTest::encodedPicture(20, 20, Qt::blue)));
    m_service->onCommand("load_product_detail", FakeMakerService::json(details({"Size 10", "Back", "Size 2"})));
    VXProductDetailModel model;
    QSignalSpy shown(&model, &VXProductDetailModel::loadProductDetail);
    QSignalSpy none(&model, &VXProductDetailModel::loadProductDetailFinished);
    QStringList namesAtSignal;
    // Copies the names while the signal is being delivered. Read only after wait(), the model
    // could not show whether the rows were there first. The names are in neither alphabetical nor
    // numeric order, so any sorting would show.
    connect(&model, &VXProductDetailModel::loadProductDetail, this, [&] { namesAtSignal = itemTexts(model); });
    model.load("77");
    QVERIFY(shown.wait());

    // The command is the first request, because the thumbnail addresses are known only from its
    // reply.
    const FakeMakerService::Request request = m_service->requests().first();
    QCOMPARE(request.method, QByteArray("POST"));
    QCOMPARE(request.rawTarget, QByteArray("/product/index.php?&cmd=load_product_detail"));
    QCOMPARE(request.cookie(), QByteArray("PHPSESSID=sess-details"));
    QCOMPARE(request.formValue("data"), QString("{ \"pid\" : \"77\" }"));

    // reply order, in place when the signal comes
    QCOMPARE(namesAtSignal, (QStringList{"Size 10", "Back", "Size 2"}));
    QCOMPARE(itemTexts(model), namesAtSignal);
    QCOMPARE(shown.size(), 1);
    QCOMPARE(none.size(), 0);
    const QStandardItem *item = model.item(1);
    // The roles run from Qt::UserRole + 1 (257): id, picture URL, its cache path, thumbnail URL,
    // its cache path. The id is a number in the reply but a string here.
    QCOMPARE(item->data(257), QVariant(QString("6")));
    QCOMPARE(item->data(258), QVariant(picUrl("df6")));
    QCOMPARE(item->data(259), QVariant(PhotoManager::cachePathForUrl(picUrl("df6"))));
    QCOMPARE(item->data(260), QVariant(picUrl("dt6")));
    QCOMPARE(item->data(261), QVariant(PhotoManager::cachePathForUrl(picUrl("dt6"))));
    QTRY_COMPARE(centreOf(item->icon()), QColor(Qt::blue));
    // the detail picture itself waits for a click
    QTRY_COMPARE(DownloadManager::getInstance()->runningCount(), 0);
    for (const FakeMakerService::Request &sent : m_service->requests())
        QVERIFY(!sent.path.contains("/df"));
}

void TestVXProductDetailModel::replyWithoutDetails_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("hang");
    // none for a product that has no details
    QTest::addColumn<QString>("reason");
    QTest::newRow("empty list") << 200 << QByteArray("[]") << false << QString();
    QTest::newRow("not json") << 200 << QByteArray("no") << false << "服务器拒绝了请求";
    // The body holds a usable record, so zero rows show that status 500 decides, whatever the body
    // says.
    QTest::newRow("server error") << 500 << QByteArray("[{\"id\":1,\"name\":\"x\"}]") << false
                                  << "服务器出错（500）";
    QTest::newRow("no answer in time") << 200 << QByteArray("[]") << true << "请求超时";
}

void TestVXProductDetailModel::replyWithoutDetails()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, hang);
    QFETCH(QString, reason);
    // A first load puts one row in, so the row count of 0 after the second load shows that the old
    // row was removed.
    m_service->onCommand("load_product_detail", FakeMakerService::json(details({"Front"})));
    VXProductDetailModel model;
    QSignalSpy shown(&model, &VXProductDetailModel::loadProductDetail);
    QSignalSpy none(&model, &VXProductDetailModel::loadProductDetailFinished);
    QSignalSpy failed(&model, &VXProductDetailModel::loadFailed);
    model.load("1");
    QVERIFY(shown.wait());

    FakeMakerService::Reply reply = FakeMakerService::json(body, status);
    if (hang)
        reply.action = FakeMakerService::Reply::Hang;
    m_service->onCommand("load_product_detail", reply);
    // only the silent server meets the short clock: an answer never races it
    if (hang)
        VNetwork::setCommandTimeout(500);
    // Restores the timeout on every way out, including the early return of a failed check; later
    // tests share the setting.
    const auto restore = qScopeGuard([] { VNetwork::setCommandTimeout(30000); });
    model.load("2");
    QVERIFY(none.wait(15000));
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(shown.size(), 1);
    QCOMPARE(none.size(), 1);
    // a failed read says why, for the page to tell; no details is no failure
    QCOMPARE(failed.size(), reason.isEmpty() ? 0 : 1);
    if (!reason.isEmpty())
        QCOMPARE(failed.first().first().toString(), reason);
}

void TestVXProductDetailModel::nothingSentEndsAtOnce()
{
    m_service->onCommand("load_product_detail", FakeMakerService::json(details({"Front"})));
    VXProductDetailModel model;
    QSignalSpy shown(&model, &VXProductDetailModel::loadProductDetail);
    model.load("1");
    QVERIFY(shown.wait());

    // without a session nothing can be asked: the rows stay
    VSetting().setValue("session_id", "");
    VNetwork::getInstance("product");
    QSignalSpy none(&model, &VXProductDetailModel::loadProductDetailFinished);
    model.load("2");
    // Put back before the checks, since a failed check returns at once and would leave the later
    // tests without a session.
    VSetting().setValue("session_id", "sess-details");
    VNetwork::getInstance("product");
    // Read without waiting: load() itself raises the signal when nothing is sent.
    QCOMPARE(none.size(), 1);
    QCOMPARE(itemTexts(model), QStringList{"Front"});
    // Thumbnail requests are recorded too, so count by command; the one found belongs to the first
    // load.
    int commands = 0;
    for (const FakeMakerService::Request &request : m_service->requests())
        commands += request.command() == "load_product_detail";
    QCOMPARE(commands, 1);
}

void TestVXProductDetailModel::onlyTheNewestLoadFills_data()
{
    QTest::addColumn<bool>("staleFirst");
    QTest::newRow("stale answer first") << true;
    QTest::newRow("stale answer last") << false;
}

void TestVXProductDetailModel::onlyTheNewestLoadFills()
{
    QFETCH(bool, staleFirst);
    const QByteArray first = details({"First"});
    const QByteArray second = details({"Second", "Third"});
    // Both replies are held so that the test can choose their order. The quotes in "1" make the
    // match cover the whole id.
    m_service->onRequest([first, second](const FakeMakerService::Request &request, FakeMakerService::Reply &reply) {
        if (request.command() != "load_product_detail")
            return false;
        reply = FakeMakerService::json(request.formValue("data").contains("\"1\"") ? first : second);
        reply.held = true;
        return true;
    });
    VXProductDetailModel model;
    QSignalSpy shown(&model, &VXProductDetailModel::loadProductDetail);
    QSignalSpy empty(&model, &VXProductDetailModel::loadProductDetailFinished);
    model.load("1");
    model.load("2");
    QVERIFY(m_service->waitForHeld(2));
    QNetworkAccessManager *manager = VNetwork::getInstance("product");
    // The two loads may reach the server in either order, so a reply is looked up by its id. After
    // one release only the other is held, at index 0. Waiting until the manager has handled the
    // reply gives the counts that follow a meaning even when nothing should have changed.
    const auto releaseFor = [&](const char *pid) {
        const QList<FakeMakerService::Request> held = m_service->heldRequests();
        const int at = held.at(0).formValue("data").contains(QLatin1String(pid)) ? 0 : 1;
        return m_service->releaseAt(at) && FakeMakerService::waitForHandledReply(manager);
    };
    if (staleFirst) {
        QVERIFY(releaseFor("\"1\""));
        QCOMPARE(shown.size(), 0);
        QCOMPARE(model.rowCount(), 0);
        QVERIFY(releaseFor("\"2\""));
    } else {
        // The newer answer fills the model first; the older one must then add neither rows nor a
        // signal.
        QVERIFY(releaseFor("\"2\""));
        QCOMPARE(shown.size(), 1);
        QVERIFY(releaseFor("\"1\""));
    }
    QCOMPARE(shown.size(), 1);
    QCOMPARE(empty.size(), 0);
    QCOMPARE(itemTexts(model), (QStringList{"Second", "Third"}));
}

void TestVXProductDetailModel::emptyThumbnailIsFetchedAgainAndReplacesPlaceholder()
{
    FakeMakerService::Reply picture = FakeMakerService::text(VomixTest::encodedPicture(40, 40, Qt::green));
    picture.held = true;
    m_service->onPath("/pics/", picture);
    // details() gives its first record id 5, hence dt5. The empty file lies where the finished
    // thumbnail would be, and the held reply leaves time to see the placeholder.
    const QString thumb = PhotoManager::cachePathForUrl(picUrl("dt5"));
    QFile empty(thumb);
    QVERIFY(empty.open(QIODevice::WriteOnly));
    empty.close();
    m_service->onCommand("load_product_detail", FakeMakerService::json(details({"Front"})));
    VXProductDetailModel model;
    QSignalSpy shown(&model, &VXProductDetailModel::loadProductDetail);
    model.load("1");
    QVERIFY(shown.wait());
    QVERIFY(!QFile::exists(thumb));
    QCOMPARE(iconImage(model.item(0)->icon()), iconImage(placeholderIcon()));
    QVERIFY(m_service->waitForHeld(1));
    m_service->releaseAll();
    QTRY_COMPARE(centreOf(model.item(0)->icon()), QColor(Qt::green));
}

VOMIX_TEST_MAIN(TestVXProductDetailModel)
#include "tst_vxproductdetailmodel.moc"

/*
 * Checks the request objects behind the library and dealer dialogs without opening a window: the
 * endpoint, command and values of each call, and the way its answer returns. Some calls wait and
 * return the reply text, so the request can be examined straight after them. Others report through
 * a signal, so a spy is connected before the reply can arrive. The endpoints of our own service
 * lead to m_service and "tmp" leads to m_other. init() clears both services, so each test sets up
 * the replies it needs.
 */
#include "testmain.h"

#include "addcustomerdlgutil.h"
#include "fakemakerservice.h"
#include "librarymanageutil.h"
#include "mycustomerdlgutil.h"
#include "myworksimportdlgutil.h"

#include "vnetwork.h"
#include "vsetting.h"

#include <QNetworkReply>
#include <functional>

using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::FakeMakerService;

// Makes the function type known to the meta-type system, which a test data column needs. This lets
// each data row carry the call it is about.
Q_DECLARE_METATYPE(std::function<QString(LibraryManageUtil &)>)

using Operation = std::function<QString(LibraryManageUtil &)>;

// The library administration and dealer-dialog request objects: what each
// sends where, and how the replies come back.
class TestLibraryManageUtil : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void synchronousCommands_data();
    void synchronousCommands();
    void otherServerGetsNoSession();
    void otherServerWaitHoldsOtherAnswers();
    void publishPostsTheBody();
    void notDeleteIsSentUnwatched();
    void importSendsTheCodes();
    void dealerDialogRepliesComeBack();
    void loadWithoutReplyOnlyFinishes();

private:
    FakeMakerService *m_service = nullptr;
    FakeMakerService *m_other = nullptr;
};

void TestLibraryManageUtil::initTestCase()
{
    m_service = new FakeMakerService(this);
    m_other = new FakeMakerService(this);
    VSetting settings;
    settings.setValue("session_id", "sess-lib");
    settings.setValue("id", "77");
    for (const char *name : {"defalut", "album-dolmu", "app-dolmu"})
        VNetwork::getInstance(QLatin1String(name))
                ->setServerUrl(m_service->url(QLatin1Char('/') + QLatin1String(name) + QLatin1Char('?')));
    // This address already has a query with a route in it, so further parameters are added behind
    // it. Tests set its replies by route and not by command.
    VNetwork::getInstance("tmp")->setServerUrl(m_other->url("/other/?r=appVomix2Data/index"));
    VNetwork::setCommandTimeout(30000);
}

void TestLibraryManageUtil::init()
{
    m_service->clearReplies();
    m_service->clearRequests();
    m_other->clearReplies();
    m_other->clearRequests();
}

// Each row names a call, the endpoint path, the command and the values expected there. Many values
// contain "&", "+", "#" or "%", which would be cut off or changed if they were put into the query
// unescaped.
void TestLibraryManageUtil::synchronousCommands_data()
{
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QVariantMap>("values");

    QTest::newRow("active") << Operation([](LibraryManageUtil &u) { return u.doActive("5"); }) << "/defalut"
                            << "set_active" << QVariantMap{{"id", "5"}};
    QTest::newRow("inactive") << Operation([](LibraryManageUtil &u) { return u.doInactive("6"); }) << "/defalut"
                              << "set_inactive" << QVariantMap{{"id", "6"}};
    QTest::newRow("add") << Operation([](LibraryManageUtil &u) { return u.doAdd("图库&A+B"); }) << "/defalut"
                         << "add_library" << QVariantMap{{"name", "图库&A+B"}};
    // The album calls are given names alone; the factory id comes from the "id" setting, 77.
    QTest::newRow("add album twin") << Operation([](LibraryManageUtil &u) { return u.doAddAlbumLibrary("图库#1"); })
                                    << "/album-dolmu"
                                    << "add_library" << QVariantMap{{"name", "图库#1"}, {"factroyId", "77"}};
    QTest::newRow("delete") << Operation([](LibraryManageUtil &u) { return u.doDelete("9", "02:fc", " 旧 & 错 "); })
                            << "/defalut"
                            << "delete_library" << QVariantMap{{"id", "9"}, {"mac", "02:fc"}, {"reason", " 旧 & 错 "}};
    QTest::newRow("delete album twin") << Operation([](LibraryManageUtil &u) { return u.doDeleteAlbumLibrary("a%b"); })
                                       << "/album-dolmu"
                                       << "delete_library" << QVariantMap{{"name", "a%b"}, {"factroyId", "77"}};
    QTest::newRow("rename") << Operation([](LibraryManageUtil &u) { return u.doRename("新&名", "4"); }) << "/defalut"
                            << "rename_library" << QVariantMap{{"name", "新&名"}, {"id", "4"}};
    QTest::newRow("rename album twin")
            << Operation([](LibraryManageUtil &u) { return u.doRenameAlbumLibrary("旧", "新&"); }) << "/album-dolmu"
            << "rename_library" << QVariantMap{{"oldName", "旧"}, {"newName", "新&"}, {"factroyId", "77"}};
    // The number passed in is sent as text, 0 as "0" and 1 as "1".
    QTest::newRow("shop off") << Operation([](LibraryManageUtil &u) { return u.doVshopLib("3", 0); }) << "/defalut"
                              << "update_vshop" << QVariantMap{{"lid", "3"}, {"isvshop", "0"}};
    QTest::newRow("shop on") << Operation([](LibraryManageUtil &u) { return u.doVshopLib("3", 1); }) << "/defalut"
                             << "update_vshop" << QVariantMap{{"lid", "3"}, {"isvshop", "1"}};
    QTest::newRow("password") << Operation([](LibraryManageUtil &u) { return u.setPassWord("ab&c+1"); }) << "/defalut"
                              << "set_library_password" << QVariantMap{{"password", "ab&c+1"}};
    QTest::newRow("server url") << Operation([](LibraryManageUtil &u) { return u.getServerUrl("138&00"); })
                                << "/app-dolmu"
                                << "get_server_url" << QVariantMap{{"phone", "138&00"}};
}

void TestLibraryManageUtil::synchronousCommands()
{
    QFETCH(Operation, operation);
    QFETCH(QString, path);
    QFETCH(QString, command);
    QFETCH(QVariantMap, values);

    // The reply contains a character outside ASCII, so the comparison also shows that the text is
    // decoded correctly.
    m_service->onCommand(command, FakeMakerService::text("answer 答"));
    LibraryManageUtil util;
    QCOMPARE(operation(util), QString("answer 答"));
    // The call has returned the reply, so its request is already recorded and no waiting is
    // needed.
    QCOMPARE(m_service->requestCount(), 1);
    const FakeMakerService::Request request = m_service->lastRequest();
    QCOMPARE(request.method, QByteArray("GET"));
    QCOMPARE(request.path, path);
    QCOMPARE(request.command(), command);
    QCOMPARE(request.cookie(), QByteArray("PHPSESSID=sess-lib"));
    // Only the values listed in the row are compared; further parameters in the request would not
    // fail the test.
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        QCOMPARE(request.queryValue(it.key()), it.value().toString());
}

void TestLibraryManageUtil::otherServerGetsNoSession()
{
    m_other->onRoute("appVomix2Data/index", FakeMakerService::yes());
    LibraryManageUtil util;
    // one "/" is appended, also after one that is there already
    QCOMPARE(util.getAllData("http://ours.example/"), QString("yes"));
    QCOMPARE(m_other->requestCount(), 1);
    const FakeMakerService::Request request = m_other->lastRequest();
    QCOMPARE(request.path, QString("/other/"));
    QCOMPARE(request.command(), QString("get_data"));
    QCOMPARE(request.queryValue("type"), QString("all"));
    QCOMPARE(request.queryValue("local_server"), QString("http://ours.example//"));
    // The same setting that gives our own service its PHPSESSID cookie must have no effect on
    // requests to another server.
    QVERIFY(request.cookie().isEmpty());
    QCOMPARE(m_service->requestCount(), 0);

    // a server that keeps silent gives the empty text after the time-out
    m_other->clearReplies();
    FakeMakerService::Reply silent;
    silent.action = FakeMakerService::Reply::Hang;
    m_other->onRoute("appVomix2Data/index", silent);
    // The time-out applies to all endpoints. It is shortened for this one call and put back before
    // the check, so that a failing check cannot leave the short value to later tests.
    VNetwork::setCommandTimeout(300);
    const QString late = util.getAllData("http://ours.example");
    VNetwork::setCommandTimeout(30000);
    QVERIFY(late.isEmpty());
}

// While the other server is asked, the library list that comes in meanwhile
// waits: it is handed on once the wait is over.
void TestLibraryManageUtil::otherServerWaitHoldsOtherAnswers()
{
    FakeMakerService::Reply list = FakeMakerService::json("[]");
    // Held back so that the list is still outstanding when the other server is asked.
    list.held = true;
    m_service->onCommand("load_library", list);
    FakeMakerService::Reply taken = FakeMakerService::yes();
    taken.held = true;
    m_other->onRoute("appVomix2Data/index", taken);
    LibraryManageUtil util;
    QSignalSpy loaded(&util, &LibraryManageUtil::sLoadDataDone);
    QVERIFY(util.loadLibraries());
    QVERIFY(m_service->waitForHeld(1));

    bool listArrived = false;
    // Stays at -1 if the callback does not run, which keeps that case apart from the expected 0.
    int loadedDuringWait = -1;
    // Runs while getAllData() is still waiting. It lets the list arrive, notes how many signals
    // have come out, and then releases get_data; without that last step the wait would end in a
    // time-out.
    m_other->whenHeld("get_data", &util, [&] {
        listArrived = m_service->releaseAndWaitHandled("load_library", VNetwork::getInstance("defalut"));
        loadedDuringWait = loaded.count();
        m_other->release("get_data");
    });
    QCOMPARE(util.getAllData("http://ours.example"), QString("yes"));
    QVERIFY(listArrived);
    QCOMPARE(loadedDuringWait, 0);
    // The signal held back follows from the event loop after getAllData() has returned, hence the
    // polling.
    QTRY_COMPARE(loaded.count(), 1);
}

void TestLibraryManageUtil::publishPostsTheBody()
{
    FakeMakerService::Reply held = FakeMakerService::yes();
    held.held = true;
    m_service->onCommand("release_library", held);
    LibraryManageUtil util;
    QSignalSpy published(&util, &LibraryManageUtil::sPublishDone);
    // The body is handed over already encoded and has to arrive byte for byte. Here it is the
    // field "data" with {"fid":"77"} in it.
    QVERIFY(util.doPublish("data=%7B%22fid%22%3A%2277%22%7D"));
    QVERIFY(m_service->waitForHeld(1));
    const FakeMakerService::Request request = m_service->heldRequests().first();
    QCOMPARE(request.method, QByteArray("POST"));
    QCOMPARE(request.path, QString("/defalut"));
    QCOMPARE(request.command(), QString("release_library"));
    QCOMPARE(request.cookie(), QByteArray("PHPSESSID=sess-lib"));
    QCOMPARE(request.body, QByteArray("data=%7B%22fid%22%3A%2277%22%7D"));
    // The signal must wait for the reply; having sent the request is not enough.
    QVERIFY(published.isEmpty());
    m_service->releaseAll();
    QVERIFY(published.wait());
    QCOMPARE(published.first().first().toString(), QString("yes"));
}

void TestLibraryManageUtil::notDeleteIsSentUnwatched()
{
    m_service->onCommand("set_not_delete", FakeMakerService::yes());
    LibraryManageUtil util;
    util.setNotDelete("77");
    // The call offers neither a result nor a signal, so its effect can be seen at the service
    // alone.
    QVERIFY(m_service->waitForRequests(1));
    const FakeMakerService::Request request = m_service->lastRequest();
    QCOMPARE(request.method, QByteArray("GET"));
    QCOMPARE(request.path, QString("/app-dolmu"));
    QCOMPARE(request.command(), QString("set_not_delete"));
    QCOMPARE(request.queryValue("fid"), QString("77"));
    QCOMPARE(request.cookie(), QByteArray("PHPSESSID=sess-lib"));
}

void TestLibraryManageUtil::importSendsTheCodes()
{
    m_service->onCommand("import_library", FakeMakerService::text("no&why"));
    MyWorksImportDlgUtil util;
    QSignalSpy saved(&util, &MyWorksImportDlgUtil::sSaveDone);
    QVERIFY(util.doSave("1,3,5"));
    QVERIFY(saved.wait());
    // The reply is passed on as it came, with its "&" intact, so a refusal reaches the receiver of
    // the signal in full.
    QCOMPARE(saved.first().first().toString(), QString("no&why"));
    const FakeMakerService::Request request = m_service->lastRequest();
    QCOMPARE(request.path, QString("/defalut"));
    QCOMPARE(request.command(), QString("import_library"));
    QCOMPARE(request.queryValue("string"), QString("1,3,5"));
    QCOMPARE(request.cookie(), QByteArray("PHPSESSID=sess-lib"));
}

// The replies are requested directly from the endpoint and handed to the watch methods, which turn
// each into the signal of its own kind. No request is built by these objects here.
void TestLibraryManageUtil::dealerDialogRepliesComeBack()
{
    m_service->onCommand("save", FakeMakerService::text("saved 好"));
    m_service->onCommand("load", FakeMakerService::json("[1]"));
    m_service->onCommand("del", FakeMakerService::text("deleted"));
    m_service->onCommand("answer", FakeMakerService::text("answered"));
    VNetwork *endpoint = VNetwork::getInstance("defalut");

    AddCustomerDlgUtil add;
    QSignalSpy saved(&add, &AddCustomerDlgUtil::sSaveDone);
    // Watching starts after sending but is still in time, because the end of a reply is reported
    // through the event loop, which runs in the wait below.
    add.watchSave(endpoint->getData("&cmd=save"));
    QVERIFY(saved.wait());
    QCOMPARE(saved.first().first().toString(), QString("saved 好"));

    MyCustomerDlgUtil mine;
    QSignalSpy loaded(&mine, &MyCustomerDlgUtil::sLoadDataDone);
    QSignalSpy finished(&mine, &MyCustomerDlgUtil::sLoadFinished);
    QSignalSpy deleted(&mine, &MyCustomerDlgUtil::sDeleteDone);
    QSignalSpy replied(&mine, &MyCustomerDlgUtil::sReplyFinished);
    mine.watchLoad(endpoint->getData("&cmd=load"));
    QVERIFY(finished.wait());
    // The data signal comes before sLoadFinished, so it has been counted by the time the wait for
    // the latter ends.
    QCOMPARE(loaded.count(), 1);
    QCOMPARE(loaded.first().first().toString(), QString("[1]"));
    mine.watchDelete(endpoint->getData("&cmd=del"));
    QVERIFY(deleted.wait());
    QCOMPARE(deleted.first().first().toString(), QString("deleted"));
    mine.watchReply(endpoint->getData("&cmd=answer"));
    QVERIFY(replied.wait());
    QCOMPARE(replied.first().first().toString(), QString("answered"));
    // Deleting and replying do not count as loading, so the count is still the 1 from above.
    QCOMPARE(finished.count(), 1);
    // After all these replies no wait cursor may be left on the application.
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

// A missing reply still has to end the loading, so that whoever waits for sLoadFinished is not
// left hanging. No data is reported, which keeps this case apart from an empty list.
void TestLibraryManageUtil::loadWithoutReplyOnlyFinishes()
{
    MyCustomerDlgUtil mine;
    QSignalSpy loaded(&mine, &MyCustomerDlgUtil::sLoadDataDone);
    QSignalSpy finished(&mine, &MyCustomerDlgUtil::sLoadFinished);
    mine.loadDataDone(nullptr);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(loaded.count(), 0);
}

VOMIX_TEST_MAIN(TestLibraryManageUtil)
#include "tst_librarymanageutil.moc"

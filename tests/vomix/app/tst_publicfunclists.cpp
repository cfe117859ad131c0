/*
 * Runs PublicFunc against a fake web service and a local database, and checks the lists it ends up
 * holding and the requests it sends. Most tests set a canned reply, start a load, wait for its
 * signal or retry a comparison, then read the lists back; the rest write settings or table rows
 * and call the local lookups directly. PublicFunc is one shared instance and its lists are not
 * reset between tests, so a test can depend on what an earlier one left. Qt Test runs the slots in
 * the order they are declared, which makes that order part of the setup.
 */
#include "accountstatus.h"
#include "fakemakerservice.h"
#include "publicfunc.h"
#include "testmain.h"
#include "vdatabase.h"
#include "vnetwork.h"
#include "vpaths.h"
#include "vjson.h"
#include "vsetting.h"

#include <QScopeGuard>
#include <QSignalSpy>
#include <QSqlQuery>

using VomixTest::FakeMakerService;

// The shared lists of PublicFunc: grade, dealer, album and library requests
// against the fake service, the dealer list edits and the local lookups.
class TestPublicFuncLists : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void gradeReplies_data();
    void gradeReplies();
    void secondGradeRequestAnswersAtOnce();
    void olderGradeAnswerFillsNothing();
    void olderDealerListFillsNothing();
    void allClientsAndDetails();
    void albumsAndLibrariesFromServer();
    void tvShowsOnlyGrow();
    void clientEdits();
    void clientsFollowBrandRenames_data();
    void clientsFollowBrandRenames();
    void localLibraries();
    void localLookups();

private:
    static void exec(const QString &sql);
    FakeMakerService m_service;
    Fendal::VSetting m_settings;
};

// QVERIFY2 returns from this helper only. After a failing statement the test is marked as failed,
// but the calling test function still runs on to its next line.
void TestPublicFuncLists::exec(const QString &sql)
{
    QSqlQuery query(Fendal::VDataBase::getInstance()->getDataBase());
    QVERIFY2(query.exec(sql), qPrintable(sql));
}

void TestPublicFuncLists::initTestCase()
{
    // These values come back in the requests: session_id as the PHPSESSID cookie, id as the id
    // parameter of the dealer list request.
    m_settings.setValue(QStringLiteral("session_id"), QStringLiteral("pf1"));
    m_settings.setValue(QStringLiteral("id"), QStringLiteral("77"));
    m_settings.setValue(QStringLiteral("folder_name"), QStringLiteral("13800000005"));
    // Each network instance gets its own path on the one service, so a test can tell from the path
    // which instance sent a request: "client" ends up at /client and "friend-dolmu" at
    // /friend-dolmu.
    for (const char *name : {"client", "friend-dolmu", "album", "defalut"})
        Fendal::VNetwork::getInstance(QLatin1String(name))
                ->setServerUrl(m_service.url(QLatin1Char('/') + QLatin1String(name) + QLatin1Char('?')));
    Fendal::VNetwork::setCommandTimeout(30000); // answered requests never come near it, however busy the machine
    Fendal::VDataBase::getInstance()->setName(QStringLiteral("13800000005"));
}

void TestPublicFuncLists::init()
{
    // Runs before each test and each data row, so request counts start from zero. It resets the
    // service only; the lists inside PublicFunc stay as they were.
    m_service.clearReplies();
    m_service.clearRequests();
}

void TestPublicFuncLists::gradeReplies_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("createsDefault");
    QTest::addColumn<QStringList>("grades");
    // A readable but empty list is the one row where a default grade gets created. The service
    // answers the add request with the plain text 12, and that text becomes the id of the new
    // grade.
    QTest::newRow("empty list") << 200 << QByteArray("[]") << true << QStringList{"12"};
    // Same body as the row before, so only the status differs: an empty list that comes with an
    // error must not create a grade. The row before left grade 12 behind, so the empty result also
    // shows that a failed reload drops the old grades.
    QTest::newRow("server error") << 500 << QByteArray("[]") << false << QStringList();
    QTest::newRow("no json") << 200 << QByteArray("<html>") << false << QStringList();
    QTest::newRow("two grades") << 200 << QByteArray(R"([{"id":3,"name":"A"},{"id":4,"name":"B"}])") << false
                                << QStringList{"3", "4"};
}

void TestPublicFuncLists::gradeReplies()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, createsDefault);
    QFETCH(QStringList, grades);
    // Both replies are set for every row. The request count further down shows whether the add
    // command was really sent.
    m_service.onCommand(QStringLiteral("load_all_client_grade"), FakeMakerService::json(body, status));
    m_service.onCommand(QStringLiteral("add_client_grade"), FakeMakerService::text("12"));
    PublicFunc *func = PublicFunc::getInstance();
    QSignalSpy done(func, &PublicFunc::sLoadGradesOk);
    func->loadAllGrade(true);
    QVERIFY(done.wait(10000));
    // Retried rather than compared once, because the default grade needs a second round trip after
    // the empty list has arrived.
    QTRY_COMPARE(func->allGrades().keys(), grades);

    const QList<FakeMakerService::Request> requests = m_service.requests();
    // Two requests when the default grade is created, the list and then the add; otherwise the
    // list alone, so a failed load is not sent again.
    QCOMPARE(requests.size(), createsDefault ? 2 : 1);
    QCOMPARE(requests.first().path, QStringLiteral("/client"));
    QCOMPARE(requests.first().cookie(), QByteArray("PHPSESSID=pf1"));
    if (createsDefault) {
        QCOMPARE(requests.at(1).command(), QStringLiteral("add_client_grade"));
        QCOMPARE(requests.at(1).queryValue("name"), QStringLiteral("默认等级"));
        // The new grade is entered with the id from the reply and the name that was sent, without
        // loading the list again.
        QCOMPARE(func->allGrades().value("12").toMap(),
                 (QVariantMap{{"id", "12"}, {"name", QStringLiteral("默认等级")}}));
        QCOMPARE(func->gradeName("12"), QStringLiteral("默认等级"));
    }
}

void TestPublicFuncLists::secondGradeRequestAnswersAtOnce()
{
    // Depends on gradeReplies having requested the grades. The spy is read straight after the call
    // with no event loop in between, so the signal has to be emitted inside loadAllGrade itself.
    PublicFunc *func = PublicFunc::getInstance();
    QSignalSpy done(func, &PublicFunc::sLoadGradesOk);
    func->loadAllGrade(false); // requested before: no request, answered in the call
    QCOMPARE(done.count(), 1);
    QCOMPARE(m_service.requestCount(), 0);
}

void TestPublicFuncLists::olderGradeAnswerFillsNothing()
{
    // The held reply keeps the first answer back at the service while a second request overtakes
    // it. Grade 5 occurs only in this old answer, so it would show at once if the late answer were
    // used.
    FakeMakerService::Reply older = FakeMakerService::json(R"([{"id":5,"name":"C"}])");
    older.held = true;
    m_service.onCommand(QStringLiteral("load_all_client_grade"), older);
    PublicFunc *func = PublicFunc::getInstance();
    QSignalSpy done(func, &PublicFunc::sLoadGradesOk);
    func->loadAllGrade(true);
    // The first request must have reached the service before the reply is replaced below, or it
    // could pick up the newer answer and nothing would arrive late.
    QVERIFY(m_service.waitForHeld(1));

    // a forced reload, answered at once with the grades as they are now
    m_service.onCommand(QStringLiteral("load_all_client_grade"),
                        FakeMakerService::json(R"([{"id":3,"name":"A"},{"id":4,"name":"B"}])"));
    func->loadAllGrade(true);
    QVERIFY(done.wait(10000));
    QCOMPARE(func->allGrades().keys(), (QStringList{"3", "4"}));

    // Waits until the client instance has dealt with the late answer. Without that wait the checks
    // below could pass simply because the answer had not arrived yet.
    QVERIFY(m_service.releaseAndWaitHandled(QStringLiteral("load_all_client_grade"),
                                            Fendal::VNetwork::getInstance(QStringLiteral("client"))));
    // Still one signal: the late answer is neither stored nor announced. Grades 3 and 4 stay
    // behind, and allClientsAndDetails needs grade 3 to be named A.
    QCOMPARE(done.count(), 1);
    QCOMPARE(func->allGrades().keys(), (QStringList{"3", "4"}));
}

// The dealer list is asked for again after every dealer save: the answer
// of the save before, come late, leaves the newer list in place.
void TestPublicFuncLists::olderDealerListFillsNothing()
{
    // The totals tell the answers apart: 1 is the old list, 2 the newer one.
    FakeMakerService::Reply older = FakeMakerService::json(R"({"total":1,"clients":[{"id":1}]})");
    older.held = true;
    m_service.onCommand(QStringLiteral("load_all_client"), older);
    PublicFunc *func = PublicFunc::getInstance();
    QSignalSpy done(func, &PublicFunc::sLoadAllClientOk);
    func->loadAllClient();
    QVERIFY(m_service.waitForHeld(1));

    m_service.onCommand(QStringLiteral("load_all_client"),
                        FakeMakerService::json(R"({"total":2,"clients":[{"id":1},{"id":2}]})"));
    func->loadAllClient();
    QVERIFY(done.wait(10000));
    QCOMPARE(PublicFunc::allClients().value("total").toInt(), 2);

    // Dealer lists travel through the friend-dolmu instance, so this is the instance to wait for,
    // not client as with the grades.
    QVERIFY(m_service.releaseAndWaitHandled(QStringLiteral("load_all_client"),
                                            Fendal::VNetwork::getInstance(QStringLiteral("friend-dolmu"))));
    QCOMPARE(done.count(), 1);
    QCOMPARE(PublicFunc::allClients().value("total").toInt(), 2);
    QVERIFY(PublicFunc::isAllClientLoaded());
}

void TestPublicFuncLists::allClientsAndDetails()
{
    m_service.onCommand(QStringLiteral("load_all_client"),
                        FakeMakerService::json(R"({"clients":[{"id":1,"albums":"a"}],"total":1})"));
    m_service.onCommand(QStringLiteral("load_all_client_info"),
                        FakeMakerService::json(R"([{"client_id":5,"door_url":"d5","grade_id":3}])"));
    PublicFunc *func = PublicFunc::getInstance();
    QSignalSpy clients(func, &PublicFunc::sLoadAllClientOk);
    func->loadAllClient();
    // The test before ended with the flag set, so this shows that starting a load clears it until
    // the new answer is in.
    QVERIFY(!PublicFunc::isAllClientLoaded());
    QVERIFY(clients.wait(10000));
    QVERIFY(PublicFunc::isAllClientLoaded());
    QCOMPARE(PublicFunc::allClients().value("total").toInt(), 1);
    QVERIFY(PublicFunc::allClientText().contains("clients"));
    QCOMPARE(m_service.lastRequest().queryValue("id"), QStringLiteral("77"));
    QCOMPARE(m_service.lastRequest().path, QStringLiteral("/friend-dolmu"));

    QSignalSpy info(func, &PublicFunc::sLoadClientInfoOk);
    func->loadClientInfo(true);
    QVERIFY(info.wait(10000));
    QCOMPARE(func->clientDoorUrl("5"), QStringLiteral("d5"));
    // The dealer details carry only grade_id 3. The name A is looked up in the grades that
    // olderGradeAnswerFillsNothing left loaded.
    QCOMPARE(func->clientGradeName("5"), QStringLiteral("A"));
    // A dealer without details gives an empty string.
    QCOMPARE(func->clientDoorUrl("6"), QString());
}

void TestPublicFuncLists::albumsAndLibrariesFromServer()
{
    m_service.onCommand(QStringLiteral("load_album_cover"), FakeMakerService::json(R"([{"id":2,"name":"spring"}])"));
    m_service.onCommand(QStringLiteral("load_library"),
                        FakeMakerService::json(R"([{"id":9,"name":"sofas"},{"id":8,"name":"beds"}])"));
    // A leftover entry that the server does not list. It has to be gone after the load, which
    // shows that the answer replaces the covers instead of adding to them.
    PublicFunc::insertAlbumCover("old", "gone");
    PublicFunc *func = PublicFunc::getInstance();
    func->loadAlbum();
    func->loadLibrary();
    // The two loads are separate requests with no fixed order between their answers, so each
    // result is retried on its own.
    QTRY_COMPARE(PublicFunc::albumCovers(), (QMap<QString, QString>{{"2", "spring"}}));
    QTRY_COMPARE(PublicFunc::libraryNames().size(), 2);
    // The list of names keeps the order of the server, sofas (9) before beds (8), while the map
    // below is sorted by its keys.
    QCOMPARE(PublicFunc::libraryNames().first().toMap().value("name").toString(), QStringLiteral("sofas"));
    QCOMPARE(PublicFunc::libraries(), (QMap<QString, QString>{{"9", "sofas"}, {"8", "beds"}}));
    PublicFunc::removeAlbumCover("2");
    QVERIFY(PublicFunc::albumCovers().isEmpty());
}

void TestPublicFuncLists::tvShowsOnlyGrow()
{
    // Nothing waits after the loads: the replies are cleared straight after each call and the
    // result is compared straight after the last. So loadTvShows has to be finished when it
    // returns. The second answer lists only show 2 and the third is an error, yet show 1 and show
    // 2 must both remain.
    m_service.onCommand(QStringLiteral("get_all_td_shows"), FakeMakerService::json(R"([{"id":1,"name":"one"}])"));
    PublicFunc::getInstance()->loadTvShows();
    m_service.clearReplies();
    m_service.onCommand(QStringLiteral("get_all_td_shows"), FakeMakerService::json(R"([{"id":2,"name":"two"}])"));
    PublicFunc::getInstance()->loadTvShows();
    m_service.clearReplies();
    m_service.onCommand(QStringLiteral("get_all_td_shows"), FakeMakerService::text("oops", 500));
    PublicFunc::getInstance()->loadTvShows();
    QCOMPARE(PublicFunc::tvShows(), (QMap<QString, QString>{{"1", "one"}, {"2", "two"}}));
}

void TestPublicFuncLists::clientEdits()
{
    // The first dealer has empty entries and a repeated library, the second has neither key, so
    // the edits also meet untidy and absent values.
    PublicFunc::setAllClients({{"clients", QVariantList{QVariantMap{{"albums", ",a,,b,"}, {"libs", "x,z,x"}},
                                                        QVariantMap{{"id", 2}}}},
                               {"total", 2}});
    PublicFunc::addAlbumToClients("a");
    PublicFunc::renameLibraryInClients("x", "y");
    PublicFunc::addLibraryToClients("z");
    const QVariantList clients = PublicFunc::allClients().value("clients").toList();
    // Adding takes out an entry of the same name and the empty ones, then appends: ",a,,b,"
    // becomes "b,a".
    QCOMPARE(clients.at(0).toMap().value("albums").toString(), QStringLiteral("b,a"));
    // Renaming x turns "x,z,x" into "y,z,y", and adding z moves it to the end: "y,y,z". The
    // repeated y is not merged.
    QCOMPARE(clients.at(0).toMap().value("libs").toString(), QStringLiteral("y,y,z"));
    QCOMPARE(clients.at(1).toMap().value("albums").toString(), QStringLiteral("a"));
    QCOMPARE(PublicFunc::allClients().value("total").toInt(), 2);

    PublicFunc::renameAlbumInClients("b", "c");
    PublicFunc::removeAlbumFromClients("a");
    const QVariantMap first = PublicFunc::allClients().value("clients").toList().at(0).toMap();
    // The rename made "b,a" into "c,a" and the removal leaves "c".
    QCOMPARE(first.value("albums").toString(), QStringLiteral("c"));
    const QVariantMap second = PublicFunc::allClients().value("clients").toList().at(1).toMap();
    // Removing the last album leaves an empty text under the key; the key itself stays.
    QVERIFY(second.contains("albums"));
    QCOMPARE(second.value("albums").toString(), QString());
}

void TestPublicFuncLists::clientsFollowBrandRenames_data()
{
    // The list can come in from an answer of the service or through setAllClients, and the text
    // has to follow later edits either way.
    QTest::addColumn<bool>("loaded");
    QTest::newRow("list from the service") << true;
    QTest::newRow("list set by a screen") << false;
}

// The text the goods upload reads its dealers from says what the list says:
// a brand renamed in 品牌管理 moves its dealers in both at once, and so does
// a library given to the dealers.
void TestPublicFuncLists::clientsFollowBrandRenames()
{
    QFETCH(bool, loaded);
    // The second brand begins with the name of the first, so replacing part of a text would change
    // it too; only a whole name may match. The third dealer has no libraries yet.
    const QByteArray json = R"({"total":3,"clients":[{"id":1,"brand":"旧牌","libs":"x","store_id":"41"},)"
                            R"({"id":2,"brand":"旧牌二","libs":"x"},{"id":3,"brand":"旧牌","libs":""}]})";
    if (loaded) {
        m_service.onCommand(QStringLiteral("load_all_client"), FakeMakerService::json(json));
        PublicFunc *func = PublicFunc::getInstance();
        QSignalSpy done(func, &PublicFunc::sLoadAllClientOk);
        func->loadAllClient();
        QVERIFY(done.wait(30000));
    } else {
        bool ok = false;
        PublicFunc::setAllClients(parse(QString::fromUtf8(json), ok).toMap());
        QVERIFY(ok);
    }
    AccountStatus *account = AccountStatus::instance();
    const QStringList brands = account->m_brands;
    const QString defaultBrand = account->m_defaultBrand;
    // A failing QCOMPARE returns from the test at once. The guard puts the brands of the shared
    // account back on that path as well.
    const auto restore = qScopeGuard([&] {
        account->m_brands = brands;
        account->m_defaultBrand = defaultBrand;
    });
    // The rename is made on the account, not on PublicFunc. Nothing waits afterwards, so the
    // dealers must have been changed by the time the call returns.
    account->renameBrand(QStringLiteral("旧牌"), QStringLiteral("新牌"));
    PublicFunc::addLibraryToClients(QStringLiteral("y"));

    const auto brandsOf = [](const QVariantMap &all) {
        QStringList names;
        for (const QVariant &client : all.value(QStringLiteral("clients")).toList())
            names << client.toMap().value(QStringLiteral("brand")).toString();
        return names;
    };
    const QStringList expected{"新牌", "旧牌二", "新牌"};
    QCOMPARE(brandsOf(PublicFunc::allClients()), expected);
    bool ok = false;
    // Parsing the text again compares it by content, so key order and spacing do not matter.
    const QVariantMap fromText = parse(PublicFunc::allClientText(), ok).toMap();
    QVERIFY(ok);
    QCOMPARE(brandsOf(fromText), expected);
    QCOMPARE(fromText.value(QStringLiteral("total")).toInt(), 3);
    const QVariantMap first = fromText.value(QStringLiteral("clients")).toList().value(0).toMap();
    // "x" with y added gives "x,y". The store_id and the total, which neither edit touches, must
    // survive the rewriting of the text.
    QCOMPARE(first.value(QStringLiteral("libs")).toString(), QStringLiteral("x,y"));
    QCOMPARE(first.value(QStringLiteral("store_id")).toString(), QStringLiteral("41"));
}

void TestPublicFuncLists::localLibraries()
{
    exec("CREATE TABLE IF NOT EXISTS library(id integer primary key, name text, priority int, is_open int)");
    exec("CREATE TABLE IF NOT EXISTS bom(id integer primary key, name text)");
    exec("CREATE TABLE IF NOT EXISTS color_setting(id integer primary key, pid text, color_id text, file_url text)");
    exec("INSERT INTO library VALUES(1, 'sofas', 2, 0)");
    exec("INSERT INTO library VALUES(2, 'beds', 1, 0)");
    // The doubled quotes store the name x') OR ('1'='1, which has to be matched as plain text like
    // any other name.
    exec("INSERT INTO library VALUES(3, 'x'') OR (''1''=''1', 0, 0)");
    PublicFunc *func = PublicFunc::getInstance();

    // A dealer without assigned libraries gets none, not the whole table.
    m_settings.setValue(QStringLiteral("user_type"), 1); // a dealer
    m_settings.setValue(QStringLiteral("libs"), QString());
    func->loadLibraries();
    QVERIFY(PublicFunc::libraries().isEmpty());
    QVERIFY(PublicFunc::libraryNames().isEmpty());

    // The empty entry between the two commas is skipped. The values come out in the order of the
    // ids 1, 2, 3, not in the order of the setting.
    m_settings.setValue(QStringLiteral("libs"), QStringLiteral("sofas,,beds,x') OR ('1'='1"));
    func->loadLibraries();
    QCOMPARE(PublicFunc::libraries().values(), (QStringList{"sofas", "beds", "x') OR ('1'='1"}));
    // The second name fits no row. If it were pasted into the statement its OR part would match
    // every row, so getting sofas alone shows that names are compared as values.
    m_settings.setValue(QStringLiteral("libs"), QStringLiteral("sofas,nope') OR ('1'='1"));
    func->loadLibraries();
    QCOMPARE(PublicFunc::libraries().values(), QStringList{"sofas"});

    m_settings.setValue(QStringLiteral("user_type"), 0); // a factory sees all, by priority
    func->loadLibraries();
    // Lowest priority number first: 0 is the quoted name, 1 beds, 2 sofas. The dealer's libs
    // setting is still filled but no longer limits the result.
    QCOMPARE(PublicFunc::libraryNames().first().toMap(),
             (QVariantMap{{"id", "3"}, {"name", "x') OR ('1'='1"}, {"is_open", 0}, {"priority", 0}}));
    QCOMPARE(PublicFunc::libraryNames().last().toMap().value("name").toString(), QStringLiteral("sofas"));
}

void TestPublicFuncLists::localLookups()
{
    exec("CREATE TABLE IF NOT EXISTS album_cover(id integer primary key, name text, uid text)");
    exec("CREATE TABLE IF NOT EXISTS label(id integer primary key, name text, type int)");
    exec("CREATE TABLE IF NOT EXISTS product(id integer primary key, thumb_url text, file_url text)");
    exec("CREATE TABLE IF NOT EXISTS client_info(client_id int, grade_id int)");
    // The three owners differ: uid 0, the account set below (42) and another one (43).
    exec("INSERT INTO album_cover VALUES(1, 'factory', '0')");
    exec("INSERT INTO album_cover VALUES(2, 'mine', '42')");
    exec("INSERT INTO album_cover VALUES(3, 'other', '43')");
    exec("INSERT INTO label VALUES(1, 'red', 2)");
    exec("INSERT INTO label VALUES(2, 'big', 3)");
    exec("INSERT INTO product VALUES(5, 't5', 'f5')");
    exec("INSERT INTO client_info VALUES(8, 3)");
    AccountStatus::instance()->m_userId = QStringLiteral("42");

    // Keeps the covers with uid 0 and those of the current account, so the one of 43 is left out.
    // The load after it takes all three rows.
    QCOMPARE(PublicFunc::getFactoryAlbumMap(), (QMap<QString, QString>{{"1", "factory"}, {"2", "mine"}}));
    PublicFunc::getInstance()->loadAlbumCoverFromLocal();
    QCOMPARE(PublicFunc::albumCovers().size(), 3);
    QCOMPARE(PublicFunc::labelsOfType("2"), (QVariantList{QVariantMap{{"id", "1"}, {"name", "red"}}}));
    // The type is compared as one value, so this text matches no label instead of turning into a
    // condition.
    QCOMPARE(PublicFunc::labelsOfType("2 OR 1=1").size(), 0);
    QCOMPARE(PublicFunc::productPictureUrls("5"), (QVariantMap{{"thumb_url", "t5"}, {"file_url", "f5"}}));
    QCOMPARE(PublicFunc::productPictureUrls("6"), QVariantMap());

    // Selects the row of dealer 8, whose grade is 3. The first read has to come before the update,
    // since the later call must still give that first value.
    m_settings.setValue(QStringLiteral("client_id"), QStringLiteral("8"));
    QCOMPARE(PublicFunc::getInstance()->clientGradeId(), QStringLiteral("3"));
    exec("UPDATE client_info SET grade_id = 4");
    QCOMPARE(PublicFunc::getInstance()->clientGradeId(), QStringLiteral("3")); // read once
}

VOMIX_TEST_MAIN(TestPublicFuncLists)
#include "tst_publicfunclists.moc"

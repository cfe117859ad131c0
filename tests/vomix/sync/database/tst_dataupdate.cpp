/*
 * Loads data sets into real local databases through DataUpdate and checks what is stored, which
 * signals come in which order, and that a refused, failed, interrupted or killed load leaves the
 * earlier library as it was. Most tests fill a named database with the fixture, run a second load
 * through runLoadWith() on a worker thread, and compare rows by SQL. A set goes in either parsed
 * or as reply text, and several tests run both ways. Settings, the user database and the handed
 * hash are shared between tests, so init() resets the account values and tests plant marker values
 * before a load.
 */
#include "testmain.h"

#include "dataupdate.h"
#include "everytabledataset.h"
#include "loadstep.h"
#include "localschema.h"
#include "passwordhash.h"
#include "samplelibrary.h"
#include "vdatabase.h"
#include "vjson.h"
#include "vsetting.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>

#include <functional>

using Fendal::VDataBase;
using Fendal::VSetting;

namespace {

// What one load showed to the outside. The lists and the counter are filled by queued slots on the
// test thread, while loadThread is written on the worker; it is read only after that thread has
// been waited for.
struct LoadRun
{
    QList<int> progress;
    QStringList events; // in the order the test thread received them
    QList<int> rates;
    QThread *loadThread = nullptr;
    // Counted apart from events, so an interruption does not shift the positions that the order
    // checks look at.
    int breakDowns = 0;
};

using Hook = std::function<void(DataUpdate *, int)>;

// When this variable is set, the process is the child of killDuringLoadKeepsLibrary(), and its
// value is the home directory the child has to use.
const char *kChildEnv = "VOMIX_DATAUPDATE_KILL_HOME";

QVariantMap readFixture(const QString &path)
{
    QFile file(path);
    // An unreadable file gives an empty map, as does text whose top level is no object;
    // initTestCase() stops on an empty map, so the tests do not run on a missing fixture.
    if (!file.open(QIODevice::ReadOnly))
        return QVariantMap();
    bool ok = false;
    return parse(QString::fromUtf8(file.readAll()), ok).toMap();
}

// A data set with `count` products whose rows need far more room than the fixture.
QVariantMap bigDataSet(const QVariantMap &base, int count)
{
    QVariantMap data = base;
    QVariantList products;
    for (int i = 0; i < count; ++i) {
        QVariantMap p;
        // Numbered from 1000 and named differently from the fixture's products, so a load that was
        // wrongly kept shows up in productNames().
        p["id"] = 1000 + i;
        p["cid"] = 5;
        // With the note below, each row carries more than 500 characters. 3000 rows make over 1.5
        // million characters, which cannot fit into the pages a fixture-sized database already
        // has.
        p["name"] = QString("new product %1 ").arg(i) + QString(200, QChar('x'));
        p["price"] = i;
        p["sale_price"] = i;
        p["view_times"] = 0;
        p["buy_times"] = 0;
        p["change_count"] = 0;
        p["is_by_area"] = 0;
        p["unit"] = 1;
        p["note"] = QString(300, QChar('n'));
        products << p;
    }
    // Only the product list is replaced; the setting and phone objects come from the base, so the
    // set still passes as complete.
    data["product"] = products;
    return data;
}

} // namespace

// The full data load on its worker thread and the wood-order reload.
class TestDataUpdate : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void stepsMatchSchema();
    void fullLoadOnWorkerThread();
    void noPasswordInClear();
    void accountRowTakesOnlyTheHandedHash();
    void refusedDataSetKeepsLibrary_data();
    void refusedDataSetKeepsLibrary();
    void failureInTheMiddleKeepsLibrary();
    void interruptKeepsLibrary();
    void killDuringLoadKeepsLibrary();
    void replyLoadWritesTheSameDatabase_data();
    void replyLoadWritesTheSameDatabase();
    void productWithoutANumberIsKept();
    void rowTheDatabaseRefusesInAStepIsLeftOutAlone_data();
    void rowTheDatabaseRefusesInAStepIsLeftOutAlone();
    void keysPastSixtyFourBitsAreRefused();
    void orderFormatListFeedsEachTableItsOwnRows();
    void refusedReplyKeepsLibrary_data();
    void refusedReplyKeepsLibrary();
    void woodReload();
    void woodReloadAllEmpty();
    void woodReloadIncompleteReply_data();
    void woodReloadIncompleteReply();

private:
    LoadRun runLoad(const QVariantMap &data, const Hook &hook = Hook());
    LoadRun runReplyLoad(const QByteArray &reply, const Hook &hook = Hook());
    LoadRun runLoadWith(const std::function<void(DataUpdate *)> &give, const Hook &hook);
    void loadFixtureInto(const QString &database);
    static QVariantList rows(const QString &sql);
    static QVariantList table(std::initializer_list<QVariantList> rows);
    static QVariant scalar(const QString &sql);
    static QStringList productNames();
    static QStringList fixtureProducts();
    static void runChildLoad();

    QVariantMap m_fixture;
    QString m_secretHash;  // of "secret-pw", as the sign-in hands it
    QString m_handedHash;  // what the next load is given
};

void TestDataUpdate::initTestCase()
{
    // The kill test starts this same program again. The check comes first because the child must
    // go straight into its load and run none of the tests.
    if (!qEnvironmentVariableIsEmpty(kChildEnv))
        runChildLoad(); // never returns: the parent kills this process
    m_fixture = readFixture(QFINDTESTDATA("dataset.json"));
    QVERIFY(!m_fixture.isEmpty());
    // Made once for the whole run. Hashes are salted, so a second hash of the same password would
    // differ as text and could not be compared with the stored one.
    m_secretHash = PasswordHash::make("secret-pw");
}

void TestDataUpdate::init()
{
    VSetting s;
    s.setValue("telephone", "13800000000");
    // Some tests clear or replace the handed hash; without this line the next test would load with
    // theirs.
    m_handedHash = m_secretHash;
    s.setValue("nickname", "Nick");
    s.setValue("factory_uid", "77");
    s.setValue("user_type", "1");
    s.setValue("client_id", "9");
}

LoadRun TestDataUpdate::runLoad(const QVariantMap &data, const Hook &hook)
{
    return runLoadWith([&data](DataUpdate *update) { update->setData(data); }, hook);
}

LoadRun TestDataUpdate::runReplyLoad(const QByteArray &reply, const Hook &hook)
{
    return runLoadWith([&reply](DataUpdate *update) { update->setReply(reply); }, hook);
}

// The body shared by both ways of loading; give hands the data over before the thread starts. The
// function returns when the load has sent 100, or after 120 seconds, in which case "100" is
// missing from events and the callers' checks fail.
LoadRun TestDataUpdate::runLoadWith(const std::function<void(DataUpdate *)> &give, const Hook &hook)
{
    LoadRun run;
    auto *update = new DataUpdate;
    QThread thread;
    // The object is moved before the start: started is emitted in the new thread, where the object
    // now lives, so doUpdate() runs there and not on the test thread.
    update->moveToThread(&thread);
    connect(&thread, &QThread::started, update, &DataUpdate::doUpdate);
    give(update);
    update->setAccountPasswordHash(m_handedHash);

    QObject receiver; // lives here: its slots run queued on this thread
    connect(update, &DataUpdate::sReady, &receiver, [&run](int p) {
        run.progress << p;
        run.events << QString::number(p);
    });
    connect(update, &DataUpdate::sInitData, &receiver, [&run](const QList<int> &rates) {
        run.rates = rates;
        run.events << "init";
    });
    connect(update, &DataUpdate::sDataBaseDone, &receiver, [&run] { run.events << "done"; });
    connect(update, &DataUpdate::sLoadFailed, &receiver, [&run] { run.events << "failed"; });
    connect(update, &DataUpdate::sBreakDown, &receiver, [&run] { ++run.breakDowns; });
    // A direct connection runs this inside the emit, on the worker, while the load stands still at
    // that percentage. Hooks depend on it: they can interrupt the load or change its database
    // connection at an exact point, which a queued slot could not do.
    connect(update, &DataUpdate::sReady, update, [&run, update, hook](int p) {
        run.loadThread = QThread::currentThread();
        if (hook)
            hook(update, p);
    }, Qt::DirectConnection);

    thread.start();
    QElapsedTimer timer;
    timer.start();
    // The receiver's slots run only while this thread handles events, so a plain wait would leave
    // the lists empty. The load sends 100 last, which makes it the mark to wait for.
    while (!run.events.contains("100") && timer.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // The order matters: the worker's event loop is ended and waited for, signals still queued for
    // this thread are delivered, and only then is the object deleted, when no thread can be
    // running its code.
    thread.quit();
    thread.wait();
    QCoreApplication::processEvents();
    delete update;
    return run;
}

void TestDataUpdate::loadFixtureInto(const QString &database)
{
    // An old file of that name would keep rows from an earlier run of a data-driven test. The file
    // goes before setName() selects the database. The load also creates what it needs, as no
    // schema call comes first here.
    QFile::remove(VomixTest::TestEnvironment::dataDir() + "/" + database + ".db3");
    VDataBase::getInstance()->setName(database);
    const LoadRun run = runLoad(m_fixture);
    // As in any helper, a failed check here returns to the caller, which is marked failed but goes
    // on.
    QVERIFY(run.events.contains("done"));
    QVERIFY(!run.events.contains("failed"));
}

QVariantList TestDataUpdate::rows(const QString &sql)
{
    QVariantList out;
    QSqlQuery q = VDataBase::getInstance()->getQuery();
    // A failed query gives a warning and an empty list, so a comparison with expected rows fails
    // and the log says why.
    if (!q.exec(sql)) {
        qWarning() << sql << q.lastError().text();
        return out;
    }
    while (q.next()) {
        QVariantList row;
        for (int i = 0; i < q.record().count(); ++i)
            row << q.value(i);
        // Wrapped in a QVariant because streaming one QVariantList into another appends its cells
        // one by one, and the rows would melt into a single flat list.
        out << QVariant(row);
    }
    return out;
}

// Written out as QVariantList({ QVariantList{...} }), a table of one row is
// the row itself to one compiler and a list holding the row to another.
QVariantList TestDataUpdate::table(std::initializer_list<QVariantList> rows)
{
    QVariantList out;
    for (const QVariantList &row : rows)
        out << QVariant(row);
    return out;
}

QVariant TestDataUpdate::scalar(const QString &sql)
{
    const QVariantList all = rows(sql);
    // No row or a failed query gives an invalid QVariant, which toInt() turns into 0. A check that
    // expects 0 therefore does not tell an empty table from a failed query; the warning from
    // rows() does.
    return all.isEmpty() ? QVariant() : all.first().toList().value(0);
}

QStringList TestDataUpdate::productNames()
{
    QStringList names;
    // Sorted by id, since fixtureProducts() is compared as an ordered list and SQL promises no
    // order of its own.
    for (const QVariant &row : rows("SELECT name FROM product ORDER BY id"))
        names << row.toList().value(0).toString();
    return names;
}

// The fixture's products that a load keeps: all but the one without a
// whole id; the later of two rows with one id wins.
QStringList TestDataUpdate::fixtureProducts()
{
    return { "衣柜 'A\"", "no price", "'); DROP TABLE product; --", "second" };
}

void TestDataUpdate::stepsMatchSchema()
{
    QList<int> progress;
    for (const LoadStep &step : LoadStep::all()) {
        // A step with progress 0 reports nothing and so has no place in the sequence.
        if (step.progress)
            progress << step.progress;
        // A step without columns has no rows to map onto a table, so there is nothing to compare
        // with the schema.
        if (step.columns.isEmpty())
            continue;
        QVERIFY2(LocalSchema::hasTable(step.table), qPrintable(step.table));
        QCOMPARE(step.columns.first().name, QString("id"));
        for (const LoadStep::Column &column : step.columns)
            QVERIFY2(LocalSchema::hasColumn(step.table, column.name), qPrintable(step.table + "." + column.name));
    }
    QList<int> sequence = DataUpdate::progressSequence();
    // One leading 2, one closing 100 and 35 values between them. Those 35 must equal the steps'
    // own numbers in step order, so adding a reporting step means changing this count and the list
    // in fullLoadOnWorkerThread().
    QCOMPARE(sequence.size(), 37);
    QCOMPARE(sequence.takeFirst(), 2);
    QCOMPARE(sequence.takeLast(), 100);
    QCOMPARE(progress, sequence);
}

void TestDataUpdate::fullLoadOnWorkerThread()
{
    VDataBase::getInstance()->closeUserDataBase(); // a removed file stays open otherwise
    QFile::remove(VDataBase::userDataBasePath());
    {
        // The rates are read from this table, so it is made by hand with a different number in
        // each column. The braces end the query before the load runs.
        QSqlQuery q(VDataBase::getInstance()->getUserDataBase());
        QVERIFY(q.exec("CREATE TABLE user_info(phone varchar(20) primary key, tvRate int, albumRate int, "
                       "companyRate int, videoRate int, musicRate int, collectRate int, caseRate int, "
                       "bomRate int, colorRate int, productRate int, roomRate int)"));
        QVERIFY(q.exec("INSERT INTO user_info VALUES('13800000000', 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11)"));
    }
    QFile::remove(VomixTest::TestEnvironment::dataDir() + "/full.db3");
    VDataBase::getInstance()->setName("full");
    // The schema is needed before the load here, because a row must already stand in
    // product_attribute to show that this table is not emptied.
    DataUpdate().createSchema();
    QVERIFY(VDataBase::getInstance()->getQuery().exec(
            "INSERT INTO product_attribute(id, pid, height) VALUES(999, 1, 'kept')"));
    // A value the fixture does not give, so that finding "wood" afterwards proves the load wrote
    // the setting.
    VSetting().setValue("order_type", "old");

    // This also demands the message: QTest fails a test whose ignored message does not come. The
    // text names the refused row by its id, x1, and its name.
    QTest::ignoreMessage(QtWarningMsg, "DataUpdate: product: 1 row(s) refused: x1 \"bad id\"");
    const LoadRun run = runLoad(m_fixture);

    // progress, the rates and the end signals, in order
    const QList<int> expected { 2,  2,  5,  8,  10, 13, 16, 18, 21, 24, 27, 29, 32, 37, 40, 43, 45, 48, 51,
                                54, 56, 59, 62, 64, 67, 70, 72, 75, 78, 81, 83, 86, 89, 91, 94, 97, 100 };
    QCOMPARE(run.progress, expected);
    // The stored rates are sent after the first 2 and before the second one.
    QCOMPARE(run.events.mid(0, 2), QStringList({ "2", "init" }));
    // The database is reported done before the last percentage, so whoever waits for 100 has
    // already been given the end signal.
    QCOMPARE(run.events.mid(run.events.size() - 3), QStringList({ "97", "done", "100" }));
    QVERIFY(!run.events.contains("failed"));
    // Only the addresses are compared; the QThread behind loadThread ended with runLoadWith().
    QVERIFY(run.loadThread && run.loadThread != QThread::currentThread());
    // The row holds 1 to 11 from tvRate to roomRate, and the signal lists them the other way
    // round, roomRate's 11 first and tvRate's 1 last.
    QCOMPARE(run.rates, QList<int>({ 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1 }));

    // the account's row
    {
        QSqlQuery q(VDataBase::getInstance()->getUserDataBase());
        QVERIFY(q.exec("SELECT phone, password, name, user_type, db_name, factory_uid, label_display FROM user"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QString("13800000000"));
        QVERIFY(PasswordHash::verify(q.value(1).toString(), "secret-pw"));
        QCOMPARE(q.value(2).toString(), QString("Nick"));
        QCOMPARE(q.value(3).toInt(), 1);
        // The name comes from the account's phone number with "db" before it, not from the
        // database this test has open, which is called full.
        QCOMPARE(q.value(4).toString(), QString("db13800000000"));
        QCOMPARE(q.value(5).toInt(), 77);
        QCOMPARE(q.value(6).toInt(), 0); // empty label_display counts as 0 here
        QVERIFY(!q.next());
    }

    // the mirrored settings
    VSetting s;
    // The setting keeps the empty text as it came, although the account's row above holds 0 for
    // the same field.
    QCOMPARE(s.value("label_display").toString(), QString());
    QCOMPARE(s.value("generate_color").toString(), QString("1"));
    QCOMPARE(s.value("factory_qq").toString(), QString("88888"));
    QCOMPARE(s.value("client_upload").toString(), QString("1"));
    QCOMPARE(s.value("picture_handle").toString(), QString("0"));
    QCOMPARE(s.value("set_price_each_client").toString(), QString("1"));
    QVERIFY(PasswordHash::verify(s.value("price_password").toString(), "second-price"));
    // Of the two watermarks in the fixture the setting holds number 2; its 55 and 3 below are the
    // same values the watermark table has for that row.
    QCOMPARE(s.value("watermark").toMap().value("id").toInt(), 2);
    QCOMPARE(s.value("watermark").toMap().value("content").toString(), QString("二"));
    // one set of types with the settings page: texts, but two integers
    const QVariantMap mark = s.value("watermark").toMap();
    for (const char *key : { "type", "using", "font_size", "content" })
        QVERIFY2(mark.value(key).userType() == QMetaType::QString, key);
    QCOMPARE(mark.value("type").toString(), QString("2"));
    QCOMPARE(mark.value("using").toString(), QString("0"));
    for (const char *key : { "transparent", "located" })
        QVERIFY2(mark.value(key).userType() == QMetaType::Int, key);
    QCOMPARE(mark.value("transparent").toInt(), 55);
    QCOMPARE(mark.value("located").toInt(), 3);
    QCOMPARE(s.value("order_type").toString(), QString("wood"));

    // library priorities: 3 and 1 stay, ids 4 and 7 follow in id order
    QCOMPARE(rows("SELECT id, priority FROM library ORDER BY id"),
             table({ { 1, 3 }, { 2, 1 }, { 4, 3 },
                            { 7, 4 } }));
    // system_setting written in its column order
    QCOMPARE(rows("SELECT * FROM system_setting"),
             table({ { 1, "welcome.mp3", "", 1, "88888", 1, 0, 1, 1, 0, 1, "3", 1 } }));

    // products: a bad id rejected and named; no price kept; quotes stored as given; the later duplicate wins
    QCOMPARE(productNames(), fixtureProducts());
    // IS NULL yields 1 when true: product 101 stays without a price, not with 0, and its sale
    // price of 1 is still stored.
    QCOMPARE(rows("SELECT price IS NULL, sale_price FROM product WHERE id = 101"), table({ { 1, 1 } }));
    QCOMPARE(rows("SELECT pro_state, is_trial, check_note IS NULL, retail_price, settop_time, mark, price "
                  "FROM product WHERE id = 100"),
             table({ { "1", 0, 1, 1500.5, "2025-05-05 10:00:00", "m1", 1200 } }));
    QCOMPARE(scalar("SELECT sale_price FROM product WHERE id = 102").toDouble(), -1.5);

    QCOMPARE(rows("SELECT price, unit FROM color WHERE id = 200"), table({ { 0, 0 } }));
    // a sale price that is no amount ("abc", "1,200元", "") is kept as none
    QCOMPARE(rows("SELECT id, cid, client_id, COALESCE(sale_price, 'none') FROM color_sale_price ORDER BY id"),
             table({ { 1, 100, 9, "none" }, { 2, 101, 9, 12.35 }, { 3, 102, 9, 2345678.5 }, { 4, 103, 9, 10000000.01 },
                     { 5, 104, 9, "none" }, { 6, 105, 9, "none" }, { 7, 106, 9, -12.36 }, { 8, 107, 9, 0.01 } }));
    QCOMPARE(rows("SELECT flag, vmirror FROM room WHERE id = 11"), table({ { 0, 1 } }));
    QCOMPARE(rows("SELECT lid, flag FROM room_catelog WHERE id = 21"), table({ { 1, 0 } }));
    QCOMPARE(scalar("SELECT gridWidth FROM product_area WHERE id = 300").toInt(), 0);
    QCOMPARE(scalar("SELECT uid FROM album_cover WHERE id = 40").toInt(), 0);
    QCOMPARE(rows("SELECT priority, f_id FROM collect_catelog"), table({ { 0, 0 } }));
    QCOMPARE(rows("SELECT name, fid FROM cases WHERE id = 50"), table({ { "案例", 2 } }));
    QCOMPARE(scalar("SELECT script_id FROM order_format WHERE id = 80").toInt(), 3);
    QCOMPARE(rows("SELECT * FROM new_format"),
             table({ { 80, 4, "格式", 1, "m", 1, 6, "高" } }));
    QCOMPARE(rows("SELECT id, transparent, located FROM watermark ORDER BY id"),
             table({ { 1, 30, 0 }, { 2, 55, 3 } }));
    QCOMPARE(scalar("SELECT COUNT(*) FROM color_price").toInt(), 1);
    // kept table: the earlier row stays beside the new one
    QCOMPARE(rows("SELECT id, height FROM product_attribute ORDER BY id"),
             table({ { 70, "2000" }, { 999, "kept" } }));
}

void TestDataUpdate::noPasswordInClear()
{
    loadFixtureInto("clear");
    const QStringList secrets { "secret-pw", "second-price", "first-price" };
    // Reads every cell of each table listed in sqlite_master and returns the name of the first
    // table that contains a secret, or an empty string. Failing to list the tables returns a text,
    // so it cannot pass for a search without finds.
    auto scan = [&secrets](QSqlDatabase db) {
        QSqlQuery tables(db);
        if (!tables.exec("SELECT name FROM sqlite_master WHERE type = 'table'"))
            return QString("cannot list tables");
        while (tables.next()) {
            QSqlQuery q(db);
            q.exec(QString("SELECT * FROM \"%1\"").arg(tables.value(0).toString()));
            while (q.next()) {
                for (int i = 0; i < q.record().count(); ++i) {
                    for (const QString &secret : secrets) {
                        if (q.value(i).toString().contains(secret))
                            return tables.value(0).toString();
                    }
                }
            }
        }
        return QString();
    };
    // Both files count: the library holds the price settings and the user database the account's
    // row with its password column.
    QCOMPARE(scan(VDataBase::getInstance()->getDataBase()), QString());
    QCOMPARE(scan(VDataBase::getInstance()->getUserDataBase()), QString());
    VSetting s;
    for (const char *key : { "label_display", "generate_color", "factory_qq", "client_upload", "picture_handle",
                             "set_price_each_client", "price_password", "watermark", "order_type" }) {
        for (const QString &secret : secrets)
            QVERIFY2(!s.value(key).toString().contains(secret), key);
    }
}

// The account is remembered with the hash the sign-in handed over, never
// from a password left in the settings.
void TestDataUpdate::accountRowTakesOnlyTheHandedHash()
{
    VDataBase::getInstance()->closeUserDataBase(); // a removed file stays open otherwise
    QFile::remove(VDataBase::userDataBasePath());
    // A leftover that the load must not pick up. If it were hashed as a fallback, the first load
    // below would create an account row.
    VSetting().setValue("pwd", "left-by-an-old-version");
    auto accountRows = [] {
        QSqlQuery q(VDataBase::getInstance()->getUserDataBase());
        QStringList found;
        if (q.exec("SELECT phone, password FROM user"))
            while (q.next())
                found << q.value(0).toString() + "|" + q.value(1).toString();
        return found;
    };

    // Without a handed hash the load still succeeds, but no account row is written; the expected
    // list is empty, not a row with an empty password.
    m_handedHash.clear();
    loadFixtureInto("nohash");
    QCOMPARE(productNames(), fixtureProducts()); // the load itself went through
    QCOMPARE(accountRows(), QStringList());

    m_handedHash = PasswordHash::make("typed-pw");
    loadFixtureInto("hashed");
    // stored as handed: no second hash over the first
    QCOMPARE(accountRows(), QStringList("13800000000|" + m_handedHash));
    VSetting().remove("pwd");
}

void TestDataUpdate::refusedDataSetKeepsLibrary_data()
{
    QTest::addColumn<QVariantMap>("data");
    QTest::newRow("failed reply") << QVariantMap();
    QVariantMap noSetting = m_fixture;
    noSetting.remove("setting");
    QTest::newRow("no setting object") << noSetting;
    QVariantMap noName = m_fixture;
    // The phone object has to give the number the account's database is named after; left empty,
    // the set is refused though all its tables are there.
    noName["phone"] = QVariantMap();
    QTest::newRow("no database name") << noName;
    QVariantMap listsOnly;
    listsOnly["product"] = m_fixture.value("product");
    QTest::newRow("second reply only") << listsOnly;
}

void TestDataUpdate::refusedDataSetKeepsLibrary()
{
    QFETCH(QVariantMap, data);
    loadFixtureInto("refused");
    QSqlDatabase users = VDataBase::getInstance()->getUserDataBase();
    // Called on the spot, so the query is gone before the load starts. The text is kept as stored
    // because a new hash of the same password would not compare equal.
    const QString storedHash = [&users] {
        QSqlQuery q(users);
        q.exec("SELECT password FROM user WHERE phone = '13800000000'");
        return q.next() ? q.value(0).toString() : QString();
    }();
    VSetting().setValue("order_type", "sentinel");
    // A different hash is handed over on purpose: if the refused load wrote the account's row all
    // the same, the stored text would no longer match storedHash.
    m_handedHash = PasswordHash::make("changed");

    const LoadRun run = runLoad(data);

    QVERIFY(run.events.contains("failed"));
    // The done signal comes after a failure too, so it means the end of the load and not its
    // success; listeners have to look at the failed signal, which arrives first.
    QVERIFY(run.events.indexOf("failed") < run.events.indexOf("done"));
    // The full run of percentages is sent even for a refused set, so a progress bar reaches 100
    // and the wait in runLoadWith() ends.
    QCOMPARE(run.progress, DataUpdate::progressSequence());
    QCOMPARE(productNames(), fixtureProducts());
    QCOMPARE(scalar("SELECT COUNT(*) FROM library").toInt(), 4);
    QCOMPARE(VSetting().value("order_type").toString(), QString("sentinel"));
    QSqlQuery q(users);
    QVERIFY(q.exec("SELECT password, db_name FROM user WHERE phone = '13800000000'"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), storedHash);
    QCOMPARE(q.value(1).toString(), QString("db13800000000"));
}

void TestDataUpdate::failureInTheMiddleKeepsLibrary()
{
    loadFixtureInto("middle");
    VSetting().setValue("order_type", "sentinel");
    // The size of the fixture's library in pages. Used below as the upper limit, it leaves the
    // file no room to grow.
    const qlonglong pages = scalar("PRAGMA page_count").toLongLong();
    QVERIFY(pages > 0);

    // the disk "fills up" once the old rows are gone and the new ones go in
    const LoadRun run = runLoad(bigDataSet(m_fixture, 3000), [pages](DataUpdate *, int percent) {
        if (percent == 8) {
            // The limit holds for one connection, and the hook runs on the worker, so this hits
            // the connection that writes the load. The queries after the load use the test
            // thread's connection and are not bound by it.
            QSqlQuery q(VDataBase::getInstance()->getDataBase()); // this worker's connection
            q.exec(QString("PRAGMA max_page_count = %1").arg(pages));
        }
    });

    QVERIFY(run.events.contains("failed"));
    QCOMPARE(run.progress, DataUpdate::progressSequence());
    QCOMPARE(productNames(), fixtureProducts());
    QCOMPARE(scalar("SELECT COUNT(*) FROM library").toInt(), 4);
    // A table other than the one that ran out of room: the load is undone as a whole, not table by
    // table.
    QCOMPARE(scalar("SELECT COUNT(*) FROM room").toInt(), 1);
    QCOMPARE(VSetting().value("order_type").toString(), QString("sentinel"));
    // Rolling back after a full disk must also leave a sound file, not only the right rows.
    QCOMPARE(scalar("PRAGMA integrity_check").toString(), QString("ok"));
}

void TestDataUpdate::interruptKeepsLibrary()
{
    loadFixtureInto("interrupt");
    VSetting().setValue("order_type", "sentinel");
    // Fifty rows are enough here: the load is stopped by the call at 8 percent and not by their
    // size, and their names would betray a load that was kept.
    QVariantMap next = bigDataSet(m_fixture, 50);

    const LoadRun run = runLoad(next, [](DataUpdate *update, int percent) {
        if (percent == 8)
            update->doInterrupt(); // as log-off does, from another thread in real use
    });

    // An interruption has its own signal, sent once, and is not reported as a failure. The end
    // signals and all percentages still follow, so listeners waiting for the end are released.
    QCOMPARE(run.breakDowns, 1);
    QVERIFY(!run.events.contains("failed"));
    QCOMPARE(run.events.mid(run.events.size() - 2), QStringList({ "done", "100" }));
    QCOMPARE(run.progress, DataUpdate::progressSequence());
    QCOMPARE(productNames(), fixtureProducts());
    QCOMPARE(scalar("SELECT COUNT(*) FROM library").toInt(), 4);
    QCOMPARE(VSetting().value("order_type").toString(), QString("sentinel"));
}

// The child: loads a big data set and is killed half-way by the parent.
void TestDataUpdate::runChildLoad()
{
    // Set before the database is first used, so that the child opens the parent's killed.db3 and
    // not one in a home of its own.
    qputenv("VOMIX_HOME", qgetenv(kChildEnv));
    QTextStream out(stdout);
    // Printed for the parent, which has to remove this directory: a killed process runs no
    // destructors and no clean-up.
    out << "ROOT " << VomixTest::TestEnvironment::root() << "\n";
    out.flush();
    VDataBase::getInstance()->setName("killed");
    const QVariantMap data = bigDataSet(readFixture(QFINDTESTDATA("dataset.json")), 3000);
    auto *update = new DataUpdate;
    auto *thread = new QThread;
    update->moveToThread(thread);
    bool ok = false;
    update->setReply(serialize(data, ok)); // read a table at a time
    connect(thread, &QThread::started, update, &DataUpdate::doUpdate);
    connect(update, &DataUpdate::sReady, update, [](int percent) {
        // Sleeping inside the direct slot holds the load in the middle of its work, with its
        // transaction open, for as long as the parent needs. The flush is needed as well, since
        // output to a pipe is buffered and would otherwise not arrive.
        if (percent == 48) {
            fputs("MIDWAY\n", stdout);
            fflush(stdout);
            for (;;)
                QThread::sleep(1); // parked until the test kills this process
        }
    }, Qt::DirectConnection);
    thread->start();
    thread->wait();
    ::exit(3); // only reached when the load never got half-way
}

void TestDataUpdate::killDuringLoadKeepsLibrary()
{
    loadFixtureInto("killed");
    // SQLite keeps the old pages in this file beside the database while a write transaction is
    // open. If it is there, the child is killed with work half done.
    const QString journal = VomixTest::TestEnvironment::dataDir() + "/killed.db3-journal";

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kChildEnv, VomixTest::TestEnvironment::dataDir());
    child.setProcessEnvironment(env);
    // Keeps the child's warnings, written to standard error, from mixing with the two marker
    // lines.
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.start(QCoreApplication::applicationFilePath(), QStringList());
    QVERIFY(child.waitForStarted());
    QByteArray output;
    QElapsedTimer timer;
    timer.start();
    // Reads in slices of up to 200 ms and gives up after 60 seconds or as soon as the child ends,
    // so a child that fails early does not hold up the test.
    while (!output.contains("MIDWAY") && timer.elapsed() < 60000 && child.state() == QProcess::Running) {
        child.waitForReadyRead(200);
        output += child.readAllStandardOutput();
    }
    QVERIFY2(output.contains("MIDWAY"), output.constData());
    QVERIFY(QFile::exists(journal)); // the load's transaction is open
    // No rollback runs in the child. What undoes its work is the journal it leaves behind, which
    // SQLite plays back when the parent next reads the database.
    child.kill();
    QVERIFY(child.waitForFinished());
    const int rootAt = output.indexOf("ROOT ");
    // The path lies between "ROOT ", five characters, and the line end. For "ROOT /x" the marker
    // is at 0 and the line end at 7, so 7 - 0 - 5 = 2 characters are taken.
    const QString childRoot = QString::fromLocal8Bit(output.mid(rootAt + 5, output.indexOf('\n', rootAt) - rootAt - 5));
    // The directory is removed with everything in it, so it must carry the mark of a test
    // directory; a garbled line then deletes nothing.
    if (rootAt >= 0 && childRoot.contains("vomix-test-"))
        QDir(childRoot).removeRecursively(); // the killed child could not clean up

    QCOMPARE(productNames(), fixtureProducts());
    QCOMPARE(scalar("SELECT COUNT(*) FROM library").toInt(), 4);
    QCOMPARE(scalar("PRAGMA integrity_check").toString(), QString("ok"));
}

void TestDataUpdate::replyLoadWritesTheSameDatabase_data()
{
    QTest::addColumn<QByteArray>("reply");
    bool ok = false;
    QTest::newRow("fixture") << serialize(m_fixture, ok);
    QTest::newRow("every table") << serialize(everyTableDataSet(m_fixture), ok);
    // the sample library as the two load replies make it
    const QVariantMap sample = SampleLibrary::build();
    QVariantMap first = sample.value("first").toMap();
    const QVariantMap second = sample.value("second").toMap();
    // The second reply's lists are laid over the first reply, and a key found in both ends with
    // the second one's list.
    for (auto it = second.cbegin(); it != second.cend(); ++it)
        first.insert(it.key(), it.value().toList());
    first["phone"] = QVariantMap { { "phone", "13800000000" } };
    QTest::newRow("sample library") << serialize(first, ok);

    // Rows written by hand in the forms a server sends: numbers in text with
    // signs, zeros, points and exponents, numbers past 64 bits, escapes,
    // text that is no valid UTF-8, a byte-order mark, a surrogate, repeated
    // keys (the last one counts), nulls, truth values and nested values.
    const QByteArray base = R"("cid":1,"price":1,"sale_price":2,"view_times":3,"buy_times":4,"change_count":5,)"
                            R"("is_by_area":0,"unit":1)";
    // Each entry is set behind base in its row, so a key it names stands there twice and the later
    // value counts: the first row's cid is "007" and not 1.
    const QList<QByteArray> overrides {
        R"("id":1,"cid":"007","name":"整木 plain","price":"12.5","sale_price":-3,"base_price":120)",
        R"("id":2,"view_times":"+4","buy_times":"1e2","change_count":"-0","is_by_area":"0.0")",
        R"("id":3,"unit":"9223372036854775807","note":"","rids":null,"is_trial":"","checked":7)",
        R"("id":"4","name":"esc \"q\" \u4e2d \ud83d\ude00 \ud800 lone","note":"tab	and
newline")",
        "\"id\":5,\"note\":\"BOM\xef\xbb\xbf in\",\"rids\":\"bad \xff utf8\",\"mark\":\"sur \xed\xa0\x80 x\"",
        "\"id\":6,\"note\":\"non-character \xef\xbf\xbf and \xf0\x9f\x98\x80 four bytes\",\"mark\":\"\xc0\xaf overlong\"",
        R"("id":7.0,"name":"point in the key")",
        R"("id":"8.0","name":"key in text with a point")",
        R"("id":"9.5","name":"rejected: no whole key")",
        R"("id":10,"cid":"x","name":"rejected: no number")",
        R"("id":11,"cid":99999999999999999999,"price":9999999999999999999,"sale_price":-9223372036854775808)",
        R"("id":12,"name":true,"note":false,"rids":1.5,"file_url":-0,"thumb_url":007)",
        R"("id":13,"name":"dup","name":null,"note":"first","note":"second")",
        R"("id":14,"price":"123456789012345678901234567890","sale_price":"-1234567890123456789")",
        R"("i\u0064":15,"name":"escaped key")",
        R"("id":16,"extra":{"nested":[1,{"a":2}]},"name":"nested member")",
        R"("id":17,"price":1e300,"sale_price":"1e400")",
        R"("id":18,"price":" 5","name":"rejected: blank in a number")",
        R"("id":19,"name":"\u0000nul","note":"20000000000000000000")",
        R"("id":-20,"price":"-.5","sale_price":"5.","checked":"9223372036854775808")",
        R"("id":"0021","price":1E3,"sale_price":"1E-3","is_trial":0)",
    };
    QByteArray products = "[";
    for (const QByteArray &row : overrides)
        products += "{" + base + "," + row + "},";
    // Follows the comma left by the loop. The list also has to survive entries that are no rows, a
    // bare number and a text, and it ends with a second row for id 1.
    products += R"(5,"not a row",{"id":1,)" + base + R"(,"name":"replaces the first"}])";
    const QVariantMap head { { "setting", m_fixture.value("setting") }, { "phone", m_fixture.value("phone") } };
    QByteArray reply = serialize(head, ok);
    reply.chop(1); // the closing brace
    reply += R"(,"product":)" + products;
    reply += R"(,"library":[{"id":1,"name":"a","priority":""},{"id":2,"priority":null},{"id":3,"priority":"5"},)"
             R"({"id":4,"priority":0},{"id":5,"priority":"x"}])";
    reply += R"(,"color":[{"id":1,"cid":1,"from_type":0,"price":""},{"id":2,"cid":1,"from_type":0,"price":null},)"
             R"({"id":3,"cid":1,"from_type":0,"price":"abc"},{"id":4,"cid":1,"from_type":0,"unit":"2.50"}]})";
    QTest::newRow("forms read from the bytes") << reply;
}

// Written from the reply text, a table at a time, the database file is the
// one the parsed data set gives, byte for byte, and so are the settings.
void TestDataUpdate::replyLoadWritesTheSameDatabase()
{
    QFETCH(QByteArray, reply);
    bool ok = false;
    // Checked first, because a refused reply would leave both passes without new data and the
    // comparison without meaning.
    QVERIFY(DataUpdate::isComplete(parse(QString::fromUtf8(reply), ok).toMap()));
    QVERIFY(ok);

    const QStringList settingKeys { "label_display", "generate_color", "factory_qq", "client_upload",
                                    "picture_handle", "set_price_each_client", "watermark", "order_type" };
    QByteArray files[2];
    QVariantList settings[2];
    QString priceHash[2];
    QList<int> progress[2];
    for (int pass = 0; pass < 2; ++pass) {
        const QString name = pass == 0 ? "parsed" : "streamed";
        const QString path = VomixTest::TestEnvironment::dataDir() + "/" + name + ".db3";
        // Both settings are put back before each pass; otherwise the second load could seem to
        // write values that the first one had left.
        VSetting().setValue("order_type", "old");
        VSetting().remove("watermark");
        QFile::remove(path);
        VDataBase::getInstance()->setName(name);
        const LoadRun run = pass == 0 ? runLoad(parse(QString::fromUtf8(reply), ok).toMap()) : runReplyLoad(reply);
        QVERIFY(run.events.contains("done"));
        QVERIFY(!run.events.contains("failed"));
        progress[pass] = run.progress;
        // The file is read as raw bytes next, so the connection is closed first and nothing of the
        // load is left in its hands.
        VDataBase::getInstance()->closeDataBase();
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        files[pass] = file.readAll();
        const VSetting s;
        for (const QString &key : settingKeys)
            settings[pass] << s.value(key);
        // Kept out of the settings list, which is compared for equality: two loads give two
        // different hashes of one password.
        priceHash[pass] = s.value("price_password").toString();
    }
    QCOMPARE(progress[1], DataUpdate::progressSequence());
    QCOMPARE(progress[1], progress[0]);
    QCOMPARE(settings[1], settings[0]);
    // the hash is salted anew; the password behind it is the same
    if (QByteArray(QTest::currentDataTag()) == "every table") {
        QVERIFY(PasswordHash::verify(priceHash[0], "pw4"));
        QVERIFY(PasswordHash::verify(priceHash[1], "pw4"));
        QCOMPARE(settings[1].at(settingKeys.indexOf("order_type")).toString(), QString("type4"));
    }
    // Keeps two nearly empty files from passing as an equal pair.
    QVERIFY(files[0].size() > 4096);
    QVERIFY2(files[1] == files[0], "the two loads wrote different database files");
}

// A product whose row lacks one number is in the local library after the
// load, that number stored as no value, from the parsed set and from the
// reply's text alike; a row refused for another reason is named in the log.
void TestDataUpdate::productWithoutANumberIsKept()
{
    // Seven fields in three forms make 21 products, each lacking one number. The others hold their
    // index plus 2, from price with 2 to unit with 8, so a value stored in the wrong column is
    // noticed.
    const QStringList fields { "price", "sale_price", "view_times", "buy_times", "change_count", "is_by_area", "unit" };
    // the member as the reply has it; empty: left out
    const QList<QPair<QString, QByteArray>> forms { { "empty", R"("")" }, { "missing", "" }, { "null", "null" } };
    QByteArray products;
    QStringList names;
    for (const QString &field : fields) {
        for (const auto &form : forms) {
            const QString name = field + ' ' + form.first;
            names << name;
            // The id is the count of names so far, 1 to 21, which makes the order by id the same
            // as the order of the names list.
            QByteArray product = "{\"id\":" + QByteArray::number(names.size()) + ",\"cid\":5,\"name\":\"" + name.toUtf8() + '"';
            for (int i = 0; i < fields.size(); ++i) {
                if (fields.at(i) != field)
                    product += ",\"" + fields.at(i).toUtf8() + "\":" + QByteArray::number(i + 2);
                else if (!form.second.isEmpty())
                    product += ",\"" + field.toUtf8() + "\":" + form.second;
            }
            products += product + "},";
        }
    }
    // Its cid is no number, and that does refuse the row, unlike the fields above. It stands last
    // with id 99, beyond the 21 kept rows.
    products += R"({"id":99,"cid":"x","name":"Bad cid","price":1})";
    bool ok = false;
    const QVariantMap head { { "setting", m_fixture.value("setting") }, { "phone", m_fixture.value("phone") } };
    QByteArray reply = serialize(head, ok);
    reply.chop(1);
    reply += R"(,"product":[)" + products + "]}";
    const QVariantMap parsed = parse(QString::fromUtf8(reply), ok).toMap();
    QVERIFY(ok);

    for (int pass = 0; pass < 2; ++pass) {
        const QString database = pass == 0 ? "keptparsed" : "keptstreamed";
        QFile::remove(VomixTest::TestEnvironment::dataDir() + "/" + database + ".db3");
        VDataBase::getInstance()->setName(database);
        // Set anew in each pass, since one call covers one message and both ways of loading must
        // report the row in the same words.
        QTest::ignoreMessage(QtWarningMsg, "DataUpdate: product: 1 row(s) refused: 99 \"Bad cid\"");
        const LoadRun run = pass == 0 ? runLoad(parsed) : runReplyLoad(reply);
        QVERIFY(run.events.contains("done"));
        QVERIFY(!run.events.contains("failed"));
        QCOMPARE(productNames(), names);
        QSqlQuery q = VDataBase::getInstance()->getQuery();
        QVERIFY(q.exec("SELECT name, " + fields.join(',') + " FROM product ORDER BY id"));
        while (q.next()) {
            const QString name = q.value(0).toString();
            for (int i = 0; i < fields.size(); ++i) {
                const QVariant value = q.value(i + 1);
                // The name starts with the field it lacks. The match is from the start of the
                // text, so "sale_price null" is not taken for a row without price.
                if (name.startsWith(fields.at(i) + ' '))
                    QVERIFY2(value.isNull(), qPrintable(database + ": " + name + " holds " + value.toString()));
                else
                    QVERIFY2(value.toLongLong() == i + 2, qPrintable(database + ": " + name + ", " + fields.at(i)));
            }
        }
        VDataBase::getInstance()->closeDataBase();
    }
}

namespace {

// At file level because a Qt message handler is a plain function and cannot capture a list. Filled
// during a load and read once the worker has ended.
QStringList g_warnings;
QtMessageHandler g_previousHandler = nullptr;

void keepWarning(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtWarningMsg && text.startsWith("DataUpdate:"))
        g_warnings << text;
    // Passed on to the handler that was there before, so messages still reach the test's own log.
    g_previousHandler(type, context, text);
}

} // namespace

// The list "order_format" carries the fields of the formula scripts' order
// forms and the formats of the order composer, as the sample's second load
// does: each table takes its own rows, nothing is reported refused, and
// only a row that really cannot be stored is named in the log.
void TestDataUpdate::orderFormatListFeedsEachTableItsOwnRows()
{
    const QVariantMap sample = SampleLibrary::build();
    QVariantMap data = sample.value("first").toMap();
    const QVariantMap second = sample.value("second").toMap();
    for (auto it = second.cbegin(); it != second.cend(); ++it)
        data.insert(it.key(), it.value().toList());
    data["phone"] = QVariantMap { { "phone", "13800000000" } };
    QVariantList formats = data.value("order_format").toList();
    int fields = 0;
    int composerFormats = 0;
    for (const QVariant &row : formats) {
        // A bool adds 0 or 1. Rows with a script_id are counted for order_format and rows with a
        // name for new_format, the rule the two tables are checked against.
        fields += row.toMap().contains("script_id");
        composerFormats += row.toMap().contains("name");
    }
    // With either kind missing from the sample, the counts below would prove nothing about the
    // split.
    QVERIFY(fields > 0 && composerFormats > 0);

    for (bool broken : { false, true }) {
        QVariantMap set = data;
        if (broken) {
            QVariantList rows = formats;
            // Belongs to order_format by its script_id but cannot be stored there, as that is no
            // number. Having no name, it is no composer format either, so both counts stay the
            // same as without it.
            rows << QVariantMap { { "id", 990 }, { "script_id", "no number" }, { "label", "坏" } };
            set["order_format"] = rows;
        }
        bool ok = false;
        const QByteArray reply = serialize(set, ok);
        QVERIFY(ok);
        for (int pass = 0; pass < 2; ++pass) {
            const QString database = QString("formats%1%2").arg(broken).arg(pass);
            QFile::remove(VomixTest::TestEnvironment::dataDir() + "/" + database + ".db3");
            VDataBase::getInstance()->setName(database);
            g_warnings.clear();
            g_previousHandler = qInstallMessageHandler(keepWarning);
            const LoadRun run = pass == 0 ? runLoad(set) : runReplyLoad(reply);
            qInstallMessageHandler(g_previousHandler);
            QVERIFY(run.events.contains("done"));
            const QStringList refusals = g_warnings.filter("refused");
            if (broken)
                QCOMPARE(refusals, QStringList { "DataUpdate: order_format: 1 row(s) refused: 990" });
            else
                QVERIFY2(refusals.isEmpty(), qPrintable(refusals.join('\n')));
            QCOMPARE(scalar("SELECT COUNT(*) FROM order_format").toInt(), fields);
            QCOMPARE(scalar("SELECT COUNT(*) FROM new_format").toInt(), composerFormats);
            QCOMPARE(scalar("SELECT COUNT(*) FROM new_format WHERE name IS NULL OR name = ''").toInt(), 0);
            VDataBase::getInstance()->closeDataBase();
        }
    }
}

void TestDataUpdate::rowTheDatabaseRefusesInAStepIsLeftOutAlone_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("refusedId");
    QTest::newRow("setting") << "system_setting" << 1;
    QTest::newRow("watermark") << "watermark" << 2;
    QTest::newRow("order setting") << "order_setting" << 2;
    QTest::newRow("colour sale price") << "color_sale_price" << 3;
}

// The database refuses one row of a step that writes its rows through
// Qt's driver (a constraint, here a trigger): that row is left out and
// named, and the load goes on and keeps the rest.
void TestDataUpdate::rowTheDatabaseRefusesInAStepIsLeftOutAlone()
{
    QFETCH(QString, table);
    QFETCH(int, refusedId);
    const QString database = "refusedrow_" + table;
    QFile::remove(VomixTest::TestEnvironment::dataDir() + "/" + database + ".db3");
    // The first load fills the database. The second one below calls runLoad() directly, because
    // loadFixtureInto() would delete the file and the trigger with it.
    loadFixtureInto(database);
    const auto ids = [&table] {
        QStringList out;
        for (const QVariant &row : rows("SELECT id FROM " + table + " ORDER BY id"))
            out << row.toList().value(0).toString();
        return out;
    };
    QStringList kept = ids();
    // Exactly one must go, which also proves that the fixture has the row; otherwise the trigger
    // would have nothing to refuse.
    QVERIFY(kept.removeAll(QString::number(refusedId)) == 1);
    QSqlQuery q = VDataBase::getInstance()->getQuery();
    // RAISE(ABORT) undoes only the insert at hand and leaves the transaction open, so the load is
    // able to carry on with the next row.
    QVERIFY2(q.exec(QString("CREATE TRIGGER refuse_one BEFORE INSERT ON %1 WHEN NEW.id = %2 "
                            "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                            .arg(table)
                            .arg(refusedId)),
             qPrintable(q.lastError().text()));
    QVERIFY(q.exec("UPDATE product SET name = 'old' WHERE id = 100"));
    // a table whose rows a load keeps would still hold the row from before
    QVERIFY(q.exec(QString("DELETE FROM %1 WHERE id = %2").arg(table).arg(refusedId)));
    // Ends the statement, so that this connection does not stand in the way of the worker's
    // writes.
    q.finish();

    // The id may stand anywhere in the list of refused rows but must be a whole entry: for 2, the
    // list "1, 2" matches and "12" does not. The count is left open, as the fixture may have other
    // refused rows.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QString("^DataUpdate: %1: \\d+ row\\(s\\) refused: (.*, )?%2( |,|$)")
                                                                  .arg(table)
                                                                  .arg(refusedId)));
    const LoadRun run = runLoad(m_fixture);
    QVERIFY(run.events.contains("done"));
    QVERIFY(!run.events.contains("failed"));
    // the load was kept: the product renamed before it has its name again
    QCOMPARE(productNames(), fixtureProducts());
    QCOMPARE(ids(), kept);
    VDataBase::getInstance()->closeDataBase();
}

// An id past what 64 bits hold, as text, as a number or as a real number,
// is no whole key: the row is refused, from the parsed set and from the
// reply's text alike, and nothing wraps into another id.
void TestDataUpdate::keysPastSixtyFourBitsAreRefused()
{
    const QByteArray base = R"("cid":1,"price":1)";
    // The largest 64-bit number as text and the smallest as a number are the two that fit. The
    // other six lie outside, some by just one, and would turn into another id if they wrapped or
    // were cut to the limit.
    const QList<QByteArray> ids{
        R"("9223372036854775807")", R"("9223372036854775808")", "9223372036854775808", "18446744073709551615",
        "9.3e18",                   "-9.3e18",                  R"("-9223372036854775809")", "-9223372036854775808",
    };
    QByteArray products = "[";
    for (int i = 0; i < ids.size(); ++i)
        products += "{" + base + ",\"id\":" + ids.at(i) + ",\"name\":\"p" + QByteArray::number(i) + "\"},";
    products.chop(1);
    products += "]";
    bool ok = false;
    const QVariantMap head { { "setting", m_fixture.value("setting") }, { "phone", m_fixture.value("phone") } };
    QByteArray reply = serialize(head, ok);
    reply.chop(1);
    reply += R"(,"product":)" + products + "}";
    const QVariantMap parsed = parse(QString::fromUtf8(reply), ok).toMap();
    QVERIFY(ok);

    for (int pass = 0; pass < 2; ++pass) {
        const QString database = pass == 0 ? "widekeysparsed" : "widekeysstreamed";
        QFile::remove(VomixTest::TestEnvironment::dataDir() + "/" + database + ".db3");
        VDataBase::getInstance()->setName(database);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("DataUpdate: product: 6 row\\(s\\) refused: "));
        const LoadRun run = pass == 0 ? runLoad(parsed) : runReplyLoad(reply);
        QVERIFY(run.events.contains("done"));
        QVERIFY(!run.events.contains("failed"));
        // Sorted by id the smallest comes first, so p7, the last in the list, stands before p0.
        QCOMPARE(rows("SELECT id, name FROM product ORDER BY id"),
                 table({ { qlonglong(std::numeric_limits<qint64>::min()), "p7" },
                         { qlonglong(std::numeric_limits<qint64>::max()), "p0" } }));
        VDataBase::getInstance()->closeDataBase();
    }
}

void TestDataUpdate::refusedReplyKeepsLibrary_data()
{
    QTest::addColumn<QByteArray>("reply");
    bool ok = false;
    const QByteArray whole = serialize(m_fixture, ok);
    // Losing its last 40 bytes leaves the outer object open. The tables before the cut can be
    // read, yet none of them may be written.
    QTest::newRow("cut short") << whole.left(whole.size() - 40);
    QTest::newRow("no phone") << QByteArray(R"({"setting":{"id":1},"product":[{"id":5,"cid":1,"name":"n"}]})");
    QTest::newRow("not an object") << QByteArray("[]");
    QTest::newRow("empty") << QByteArray();
    // read on the load's worker thread, as at sign-in
    const QByteArray products = "\"product\" : [ {";
    // The search text includes the spaces serialize() puts around its marks. The check below stops
    // the test if that layout changes, since the insertion would then go to the wrong place.
    const int at = whole.indexOf(products);
    QVERIFY(at > 0);
    // The nested member goes in right after the first product's opening brace, with a comma behind
    // it. A reader that calls itself for each level would need 20000 calls deep on the worker's
    // stack; the reply has to be refused instead.
    QTest::newRow("a product member nested 20000 lists deep")
            << QByteArray(whole).insert(at + products.size(),
                                        " \"extra\" : " + QByteArray(20000, '[') + QByteArray(20000, ']') + ",");
}

// A reply the whole-text reader would refuse writes nothing: the stored
// library stays and the load says it failed.
void TestDataUpdate::refusedReplyKeepsLibrary()
{
    QFETCH(QByteArray, reply);
    loadFixtureInto("refusedreply");
    const LoadRun run = runReplyLoad(reply);
    QVERIFY(run.events.contains("failed"));
    QCOMPARE(productNames(), fixtureProducts());
}

void TestDataUpdate::woodReload()
{
    loadFixtureInto("wood");
    QVariantMap reply;
    // The second row has no priority and is left out, so one row is expected. The wood tables are
    // stricter here than product, where a missing number is stored as none.
    reply["order_format_wood"] = QVariantList {
        QVariantMap { { "id", 1 }, { "cid", 2 }, { "script_id", 3 }, { "label", "L" }, { "priority", 1 } },
        QVariantMap { { "id", 2 }, { "cid", 2 }, { "script_id", 3 }, { "label", "no priority" } },
    };
    reply["script_var_wood"] = QVariantList { QVariantMap { { "id", 5 }, { "cid", "2" }, { "name", "H" } } };
    reply["script_var_item_wood"] = QVariantList { QVariantMap { { "id", 6 }, { "formula", "a'b" } } };
    reply["script_money_wood"] = QVariantList { QVariantMap { { "id", 7 }, { "price", "10" } } };
    reply["script_area_wood"] = QVariantList { QVariantMap { { "id", 8 }, { "area", "2" } } };

    DataUpdate update;
    update.setData(reply);
    // Run twice with the same reply: the reload replaces the rows, so the second pass must find
    // the same ones and neither duplicates nor a clash of ids.
    for (int pass = 0; pass < 2; ++pass) {
        // Called directly on the test thread; the reload answers with its return value and needs
        // no worker or signals.
        QVERIFY(update.doReloadOrderData());
        QCOMPARE(rows("SELECT id, label FROM order_format_wood"), table({ { 1, "L" } }));
        QCOMPARE(rows("SELECT id, name FROM script_var_wood"), table({ { 5, "H" } }));
        QCOMPARE(rows("SELECT id, formula FROM script_var_item_wood"), table({ { 6, "a'b" } }));
        QCOMPARE(scalar("SELECT COUNT(*) FROM script_money_wood").toInt(), 1);
        QCOMPARE(scalar("SELECT COUNT(*) FROM script_area_wood").toInt(), 1);
        // nothing else is touched
        QCOMPARE(scalar("SELECT COUNT(*) FROM order_format").toInt(), 1);
        QCOMPARE(scalar("SELECT COUNT(*) FROM company_information_other").toInt(), 1);
    }
}

void TestDataUpdate::woodReloadAllEmpty()
{
    loadFixtureInto("woodempty");
    QVariantMap reply;
    // All five lists are there but empty, which is a complete reply: the wood tables are emptied
    // and the call succeeds.
    for (const char *key : { "order_format_wood", "script_area_wood", "script_money_wood", "script_var_wood",
                             "script_var_item_wood" })
        reply[key] = QVariantList();
    DataUpdate update;
    update.setData(reply);
    QVERIFY(update.doReloadOrderData());
    QCOMPARE(scalar("SELECT COUNT(*) FROM order_format_wood").toInt(), 0);
    QCOMPARE(scalar("SELECT COUNT(*) FROM script_var_wood").toInt(), 0);
    // The list of a similar name belongs to the full load and must keep its row.
    QCOMPARE(scalar("SELECT COUNT(*) FROM order_format").toInt(), 1);
}

void TestDataUpdate::woodReloadIncompleteReply_data()
{
    QTest::addColumn<QVariantMap>("reply");
    QTest::newRow("failed reply") << QVariantMap();
    QVariantMap partial;
    // Four of the five lists. They are empty, so writing them before noticing the gap would wipe
    // rows that the test expects to find.
    for (const char *key : { "order_format_wood", "script_area_wood", "script_money_wood", "script_var_wood" })
        partial[key] = QVariantList();
    QTest::newRow("one list missing") << partial;
    // Now all five names are present, but the last holds an object; the kind of the value is
    // checked, not just the key.
    partial["script_var_item_wood"] = QVariantMap();
    QTest::newRow("one entry not a list") << partial;
}

void TestDataUpdate::woodReloadIncompleteReply()
{
    QFETCH(QVariantMap, reply);
    loadFixtureInto("woodkept");
    DataUpdate update;
    update.setData(reply);
    // One bad entry refuses the whole reply, and both tables checked below keep the fixture's row.
    QVERIFY(!update.doReloadOrderData());
    QCOMPARE(scalar("SELECT COUNT(*) FROM order_format_wood").toInt(), 1);
    QCOMPARE(scalar("SELECT COUNT(*) FROM script_var_wood").toInt(), 1);
}

VOMIX_TEST_MAIN(TestDataUpdate)
#include "tst_dataupdate.moc"

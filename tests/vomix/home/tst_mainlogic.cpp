/*
 * Drives MainLogic, the object behind a signed-in session, against a fake HTTP service and checks
 * what reaches the data database, the settings, the picture cache and the dialogs. Before a test
 * runs, init() makes a new service, points the network endpoints at it and selects a fresh data
 * database. The test then programs replies, creates a MainLogic over a recording widget or the
 * real offline dialog, and waits for its signals. Construction alone already sends requests, so
 * settings and replies have to be in place before it. Settings, signed-in password, thread pool
 * and picture cache are shared by the whole process, so values left by one test can reach the next
 * unless they are reset.
 */
#include "mainlogic.h"

#include "accountsdatabase.h"
#include "accountstatus.h"
#include "bomlogic.h"
#include "confirmanswerer.h"
#include "dataupdate.h"
#include "dialoganswerer.h"
#include "everytabledataset.h"
#include "editionconfig.h"
#include "fakemakerservice.h"
#include "mainlogicutil.h"
#include "offlinedlg.h"
#include "photomanager.h"
#include "replyset.h"
#include "samplelibrary.h"
#include "testmain.h"

#include "testpictures.h"
#include "threadjoin.h"
#include "vdatabase.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vpaths.h"
#include "vsetting.h"
#include "vxlog.h"
#include "warndlg.h"

#include <QDirIterator>
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPointer>
#include <QProgressBar>
#include <QSemaphore>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QThreadPool>

#include <memory>

using Fendal::VDataBase;
using Fendal::VSetting;
using VomixTest::DialogAnswerer;
using VomixTest::FakeMakerService;

// Lets a Reply travel inside a QVariant, which the columns of failedLoadKeepsLibrary_data() and
// their QFETCH need. The macro specialises a Qt template and so has to stand outside the anonymous
// namespace.
Q_DECLARE_METATYPE(FakeMakerService::Reply)

namespace {

// Keys under which the VNetwork instances are looked up, so the spelling matters, "defalut"
// included. init() points each of them at the fake service, and the repair test points each at a
// closed port. An endpoint missing from this list would keep the server address it had before.
const char *kEndpoints[] = { "defalut", "friend-dolmu", "album", "app-dolmu", "data-dolmu", "client", "main-dolmu",
                             "product" };

// Returns an empty map when the data file cannot be opened or its content does not convert to a
// map. initTestCase() turns that into a failure, and QtTest then runs none of the test functions.
QVariantMap readFixture()
{
    // QFINDTESTDATA resolves the relative path from the source and build locations too, so the
    // test does not depend on the directory it is started from.
    QFile file(QFINDTESTDATA("../sync/database/dataset.json"));
    if (!file.open(QIODevice::ReadOnly))
        return QVariantMap();
    bool ok = false;
    return parse(QString::fromUtf8(file.readAll()), ok).toMap();
}

QByteArray toJson(const QVariant &value)
{
    bool ok = false;
    return serialize(value, ok);
}

// Every member of a data set, read whole.
QVariantMap wholeSet(const ReplySet &set)
{
    // Turns the set into a plain map so that QCOMPARE can hold it against a QVariantMap such as
    // m_fixture.
    QVariantMap out;
    for (const QString &key : set.keys())
        out.insert(key, set.value(key));
    return out;
}

// Every table of the data database as SQL literals, rows in their stored
// order: a value stored as text, integer or real reads differently here.
QStringList databaseDump()
{
    QStringList out;
    QSqlQuery query = VDataBase::getInstance()->getQuery();
    QStringList tables;
    if (query.exec("SELECT name, sql FROM sqlite_master WHERE type = 'table' ORDER BY name")) {
        // The table names are collected first because the same query object is used again below;
        // calling exec() on it inside this loop would throw away the result being walked.
        while (query.next()) {
            tables << query.value(0).toString();
            out << query.value(1).toString();
        }
    }
    for (const QString &table : qAsConst(tables)) {
        QStringList columns;
        // SQLite's quote() keeps the storage type visible and turns NULL into the word NULL. A row
        // holding integer 1, text 1 and NULL reads 1,'1',NULL; without quote() both ones would
        // look alike and the single NULL would make the whole joined row NULL.
        if (query.exec(QString("PRAGMA table_info(\"%1\")").arg(table)))
            while (query.next())
                columns << QString("quote(\"%1\")").arg(query.value(1).toString());
        // A failing SELECT leaves its error text in the dump, so two dumps differ if just one of
        // them hit the error. The loop below then gets no row and the next table follows.
        if (!query.exec(QString("SELECT %1 FROM \"%2\" ORDER BY rowid").arg(columns.join("||','||"), table)))
            out << table + ": " + query.lastError().text();
        while (query.next())
            out << table + ": " + query.value(0).toString();
    }
    return out;
}

// The seed changes the red part alone, wrapped to stay below 256: seed 3 gives 120, seed 9 gives
// 360 % 256 = 104.
QByteArray pngBytes(int seed)
{
    return VomixTest::encodedPicture(8, 8, QColor::fromRgb(seed * 40 % 256, 90, 30));
}

// Every line written through Qt while a test listens.
QMutex &capturedMutex()
{
    // A function-local static is built on first use and its construction is thread-safe, which
    // matters because captureLine() runs on whichever thread happens to log.
    static QMutex mutex;
    return mutex;
}

QStringList &capturedLines()
{
    // Filled by captureLine() from several threads, so hold capturedMutex() while the handler may
    // still be running.
    static QStringList lines;
    return lines;
}

QtMessageHandler &capturedPrevious()
{
    // Holds the handler that captureLine() passes its lines on to. It is null until the installing
    // call has returned, and another thread may log in that short gap, hence the null check in
    // captureLine().
    static QtMessageHandler previous = nullptr;
    return previous;
}

// Message handler that keeps a copy of the text and then passes the message on, so the normal
// output of the test run is not lost while it listens.
void captureLine(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    {
        // The lock covers the append alone. Holding it across the previous handler as well would
        // make other logging threads wait for that handler's output.
        QMutexLocker lock(&capturedMutex());
        capturedLines() << text;
    }
    if (capturedPrevious())
        capturedPrevious()(type, context, text);
}

// Gives the first column of the first row, or an invalid QVariant both when the SQL fails and when
// there is no row. colourCount() turns that into 0, so a missing table counts like an empty one.
QVariant scalar(const QString &sql)
{
    QSqlQuery query = VDataBase::getInstance()->getQuery();
    if (!query.exec(sql) || !query.next())
        return QVariant();
    return query.value(0);
}

} // namespace

// Stands in for the offline dialog: records what the main logic reports.
class OffLineRecorder : public QWidget
{
    Q_OBJECT

public:
    // Holds the latest list only, while ready and the int lists further down keep one entry per
    // call in order of arrival.
    QList<int> rates;
    QList<int> ready;
    // The set from the latest setDataCounts() call. Tests compare it with MainLogic::data() to see
    // that the dialog was shown the same set as the session holds.
    ReplySet counts;
    int countCalls = 0;
    // Tests compare this list and all as a whole, so a repeated or intermediate report fails them
    // as well as a wrong value.
    QList<int> taskValues;
    QList<int> all;
    QList<int> company;
    QList<int> video;
    QList<int> music;
    QList<int> tv;

signals:
    // The offline dialog's request for another load. Tests emit it themselves where a user would
    // press the button.
    void tryToUpdate();

public slots:
    void setAllRate(QList<int> values) { rates = values; }
    void setReady(int value) { ready << value; }
    void setDataCounts(ReplySet data)
    {
        counts = data;
        ++countCalls;
    }
    void setDownTaskValue(int value) { taskValues << value; }
    void setAll(int value) { all << value; }
    void setVideo(int value) { video << value; }
    void setCompany(int value) { company << value; }
    void setMusic(int value) { music << value; }
    void setTV(int value) { tv << value; }
};

// For each test function, and again for each of its data rows, QtTest calls init(), the function
// and then cleanup(). A slot whose name ends in _data fills the rows that its namesake reads with
// QFETCH. The private members that are not slots are helpers QtTest does not call.
class TestMainLogic : public QObject
{
    Q_OBJECT

private:
    // Made in init() and deleted in cleanup(). The MainLogic objects are locals of the test
    // functions, so they are gone before the service is.
    FakeMakerService *m_service = nullptr;
    // Parsed once and shared by the tests. Change a copy, never this map, or later tests would see
    // the change.
    QVariantMap m_fixture;
    // Also the first half of the stored library_version: this phone and the service's answer "v7"
    // make "13800000000v7". Tests preset that value when the version check at construction is to
    // find nothing new.
    const QString m_phone = QStringLiteral("13800000000");
    // Counts the databases handed out. init() raises it before use, so "library" plus the current
    // value is the name of the database the running test works on.
    int m_databases = 0;

    // The first reply carries the data set without its colours, which the
    // second reply brings.
    void programLoad(const QVariantMap &data)
    {
        QVariantMap first = data;
        first.remove("color");
        QVariantMap second;
        // Colours are all the second reply carries, so colours found in the database prove that it
        // was read and merged too.
        second["color"] = data.value("color");
        m_service->onCommand("load_all_sql_first", FakeMakerService::json(toJson(first)));
        m_service->onCommand("load_all_sql_second", FakeMakerService::json(toJson(second)));
    }

    // Answers the requests a session sends besides the load itself. clearReplies() drops these
    // answers with the others, so call this again after it.
    void programSession()
    {
        m_service->onCommand("get_library_version", FakeMakerService::text("v7"));
        m_service->onCommand("load_all_client", FakeMakerService::json("{}"));
    }

    // Counts what has reached the service since the last clearRequests(). A request may still be
    // on its way, so a count of zero proves something only after an event that would have come
    // later than that request, such as a completed roundTrip().
    int commandCount(const QString &command) const
    {
        int count = 0;
        for (const auto &request : m_service->requests())
            count += request.command() == command ? 1 : 0;
        return count;
    }

    // Gives an empty list when the query fails as well as when the table is empty, so a database
    // that no load has filled compares equal to QStringList().
    static QStringList productNames()
    {
        QStringList names;
        QSqlQuery query = VDataBase::getInstance()->getQuery();
        if (query.exec("SELECT name FROM product ORDER BY id"))
            while (query.next())
                names << query.value(0).toString();
        return names;
    }

    // The products of the fixture that the writer keeps.
    static QStringList libraryProducts() { return { "衣柜 'A\"", "no price", "'); DROP TABLE product; --", "second" }; }
    static int colourCount() { return scalar("SELECT count(*) FROM color").toInt(); }

    // Stores how far each kind of download has come, in percent. The library value fills six
    // columns: album, case, bom, colour, product and room; video and collect stay 0. For example
    // setRates(0, 100, 100, 100) marks company, music and TV as complete and leaves the library
    // pictures to be fetched.
    void setRates(int library, int company, int music, int tv)
    {
        QSqlDatabase users = VDataBase::getInstance()->getUserDataBase();
        // init() drops user_info, so the table has to be made again before the REPLACE can
        // succeed.
        AccountsDataBase::createUserInfoTable(users);
        QSqlQuery query(users);
        query.prepare("REPLACE INTO user_info(phone,tvRate,albumRate,companyRate,videoRate,musicRate,"
                      "collectRate,caseRate,bomRate,colorRate,productRate,roomRate) "
                      "VALUES (?,?,?,?,?,?,?,?,?,?,?,?)");
        // The values are bound by position and must keep the order of the twelve columns named in
        // the statement above.
        for (const QVariant &value : QVariantList { m_phone, tv, library, company, 0, music, 0, library, library,
                                                    library, library, library })
            query.addBindValue(value);
        // In a helper a failing QVERIFY2 leaves only the helper. The test is marked as failed, but
        // its remaining lines still run.
        QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
    }

    // A session whose written data set plans the one library picture
    // `picture`; only the library pictures are left to fetch.
    std::unique_ptr<MainLogic> pictureSession(OffLineRecorder *dialog, const QString &picture)
    {
        // Matches what the programmed service answers, so the check started by the constructor
        // does not ask for a load of its own.
        VSetting().setValue("library_version", "13800000000v7");
        setRates(0, 100, 100, 100);
        QVariantMap data;
        // The phone entry is required: without it the picture plan stays empty, as picturePlan()
        // checks.
        data["phone"] = QVariantMap { { "phone", m_phone } };
        data["product"] = QVariantList { QVariantMap { { "thumb_url", picture }, { "file_url", "" } } };
        std::unique_ptr<MainLogic> logic(new MainLogic(dialog, QString()));
        QSignalSpy written(logic.get(), &MainLogic::sDataBaseDone);
        // Hands the set to the writer directly, so no load request is sent and no load reply has
        // to be programmed.
        logic->setupSql(ReplySet(toJson(data)));
        // QVERIFY contains a plain return and cannot be used in a function that returns a value. A
        // missed write is therefore only logged here, and the calling test fails on its own
        // checks.
        if (!written.wait(20000))
            qWarning("the data set was not written");
        return logic;
    }

    // A session whose full load has been written.
    std::unique_ptr<MainLogic> loadedSession(OffLineRecorder *dialog)
    {
        std::unique_ptr<MainLogic> logic(new MainLogic(dialog, QString()));
        QSignalSpy done(logic.get(), &MainLogic::sDataBaseDone);
        logic->loadAllData();
        // The signal may have been recorded already when loadAllData() returns. Waiting for
        // another one would then use up the full 20 seconds.
        if (!done.count())
            done.wait(20000);
        return logic;
    }

private slots:
    void initTestCase()
    {
        m_fixture = readFixture();
        QVERIFY(!m_fixture.isEmpty());
        // Registered under its written name so that signals and queued calls can carry a
        // QList<int> as a QVariant argument.
        qRegisterMetaType<QList<int>>("QList<int>");
        Fendal::VNetwork::setCommandTimeout(30000); // answered requests never come near it, however busy the machine
    }

    void init()
    {
        // Comes first because the private address and the endpoint URLs set below contain this
        // service's port.
        m_service = new FakeMakerService;
        VSetting s;
        s.setValue("session_id", "sess-main");
        s.setValue("telephone", m_phone);
        // the signed-in password lives in memory only
        s.setValue("password", QString());
        AccountStatus::instance()->setUserPassword("pw");
        s.setValue("nickname", "Nick");
        s.setValue("user_type", "1");
        s.setValue("libs", "木门,衣柜");
        s.setValue("isOffLine", false);
        s.setValue("private_ip", QString("127.0.0.1:%1").arg(m_service->port()));
        s.setValue("folder_name", "acme");
        // With no stored version the check counts as a first sign-in. Tests that want a quiet
        // start store the current version before they create the logic.
        s.remove("library_version");
        s.remove("no_network");
        for (const char *name : kEndpoints)
            Fendal::VNetwork::getInstance(name)->setServerUrl(m_service->url("/api/index.php?"));
        // Has to be done before a test creates its MainLogic, whose first requests are these.
        programSession();
        // every test starts from a data database of its own
        VDataBase::getInstance()->setName(QString("library%1").arg(++m_databases));
        // Rates left by an earlier setRates() could mark sources as complete and make a picture
        // run skip them.
        QSqlQuery(VDataBase::getInstance()->getUserDataBase()).exec("DROP TABLE IF EXISTS user_info");
        QDir(PhotoManager::tempFolder()).removeRecursively();
        // The version the rows of versionOffer_data() are measured against; its row "same" repeats
        // this string.
        EditionConfig::instance()->m_version = "3.2.1";
    }

    // Runs after the locals of the test are destroyed. A loader that outlives MainLogic can still
    // have a request open at this point, so tests that start one hold its last reply and see it
    // handled before they return.
    void cleanup()
    {
        delete m_service;
        m_service = nullptr;
    }

    // The dealer's library version decides whether the full load runs.
    void libraryVersionCheck_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("answer"); // -1 no dialog, 0 declined, 1 accepted
        QTest::addColumn<bool>("loadFails");
        QTest::addColumn<bool>("loads");
        // What the setting has to hold in the end. It moves to the answered version only in the
        // rows where the question was accepted and the load brought a library.
        QTest::addColumn<QString>("storedAfter");

        QTest::newRow("first sign-in") << QString() << 1 << false << true << "13800000000v7";
        // 取消 leaves the library to the next sign-in, which asks again
        QTest::newRow("first sign-in declined") << QString() << 0 << false << false << QString();
        QTest::newRow("same version") << "13800000000v7" << -1 << false << false << "13800000000v7";
        QTest::newRow("new version taken") << "13800000000v6" << 1 << false << true << "13800000000v7";
        QTest::newRow("new version declined") << "13800000000v6" << 0 << false << false << "13800000000v6";
        // A failed load still counts as a load: the writer's sDataBaseDone comes, but no version
        // is stored, so the next sign-in can ask again.
        QTest::newRow("first sign-in, load fails") << QString() << 1 << true << true << QString();
    }

    void libraryVersionCheck()
    {
        QFETCH(QString, stored);
        QFETCH(int, answer);
        QFETCH(bool, loadFails);
        QFETCH(bool, loads);
        QFETCH(QString, storedAfter);

        if (!stored.isEmpty())
            VSetting().setValue("library_version", stored);
        if (loadFails) {
            m_service->onCommand("load_all_sql_first", FakeMakerService::text("server error", 500));
            m_service->onCommand("load_all_sql_second", FakeMakerService::text("", 500));
        } else {
            programLoad(m_fixture);
        }
        // The answer is planned before the logic exists, because the dialog can come up as soon as
        // the test starts to wait for the service.
        DialogAnswerer answerer;
        if (answer == 1)
            answerer.acceptNext();
        else if (answer == 0)
            answerer.rejectNext();

        // Declared before the logic so that it is destroyed after it; the logic is given a pointer
        // to this widget.
        OffLineRecorder dialog;
        auto logic = std::make_unique<MainLogic>(&dialog, QString());
        QSignalSpy done(logic.get(), &MainLogic::sDataBaseDone);
        QSignalSpy ready(logic.get(), &MainLogic::sReady);
        QSignalSpy updateLibrary(logic.get(), &MainLogic::sUpdateLibrary);
        QSignalSpy baseData(logic.get(), &MainLogic::sUpdateBaseDate);
        // connected after the logic's own handler, so it reports the reply handled
        QSignalSpy versionHandled(logic->util(), &MainLogicUtil::sCheckLibDone);

        // Nothing has called a load yet, so this request comes from the constructor alone.
        QVERIFY(m_service->waitForRequests(1));
        if (loads) {
            QVERIFY(done.wait(20000));
            // The progress reports need not all have arrived with sDataBaseDone, so the closing
            // 100 is awaited before the list is compared.
            QTRY_VERIFY(!ready.isEmpty() && ready.last().at(0).toInt() == 100);
            QList<int> progress;
            for (const auto &call : ready)
                progress << call.at(0).toInt();
            // Compares the whole sequence, so a step that is missing, repeated or out of order
            // fails. The dialog's own record has to show the same steps.
            QCOMPARE(progress, DataUpdate::progressSequence());
            QCOMPARE(dialog.ready, progress);
            QCOMPARE(done.count(), 1);
            QCOMPARE(baseData.count(), 1);
            QVERIFY(!logic->isLoading());
        } else {
            // The answer may have been handled while waitForRequests() was waiting. In that case
            // the spy already has its entry and another wait() would run into its limit.
            QVERIFY(!versionHandled.isEmpty() || versionHandled.wait(10000));
            QCOMPARE(commandCount("get_library_version"), 1);
            QVERIFY(!logic->isLoading());
            QCOMPARE(done.count(), 0);
        }
        // Zero means the planned answer was used up by a dialog. In the row without a dialog none
        // was planned, so zero holds there from the start.
        QCOMPARE(answerer.pending(), 0);
        if (answer >= 0) {
            const QStringList texts = answerer.lastSeen().texts;
            // The question depends on whether a version was stored: none gives the first sign-in
            // text, an older one the text about new library content.
            QVERIFY2(texts.contains(stored.isEmpty() ? "首次登陆需要下载资源" : "厂家图库有更新内容，是否更新？"),
                     qPrintable(texts.join('|')));
        }
        QCOMPARE(commandCount("load_all_sql_first"), loads ? 1 : 0);
        QCOMPARE(VSetting().value("library_version").toString(), storedAfter);
        // sUpdateLibrary reports a library that was newly written. The failing load emits
        // sDataBaseDone like the others but must not emit this.
        QCOMPARE(updateLibrary.count(), loads && !loadFails ? 1 : 0);
        QCOMPARE(productNames(), loads && !loadFails ? libraryProducts() : QStringList());
        if (loads) {
            for (const auto &request : m_service->requests()) {
                if (request.command() == "load_all_sql_first") {
                    // The libs setting and the session_id from init() have to reach the service,
                    // as the query value and the cookie of the load.
                    QCOMPARE(request.queryValue("lib"), QString("木门,衣柜"));
                    QCOMPARE(request.cookie(), QByteArray("PHPSESSID=sess-main"));
                }
            }
        }
        // the global loader asks for the dealers from its own thread
        QTRY_VERIFY(commandCount("load_all_client") >= 1);
    }

    // An answer that comes before the session's window shows waits for it:
    // the notice then lies over that window, not as a window of its own.
    void firstSignInNoticeWaitsForItsWindow()
    {
        programLoad(m_fixture);
        QWidget window;
        window.resize(800, 600);
        // The three values start out as the opposite of what is checked below, so a callback that
        // never ran fails the test too.
        QWidget *parent = nullptr;
        bool isWindow = true;
        bool shownWindow = false;
        DialogAnswerer answerer;
        // Looks at the dialog while it is still up, then declines with a real click on its button
        // instead of closing it from code.
        answerer.answerNext([&](QWidget *dialog) {
            parent = dialog->parentWidget();
            isWindow = dialog->isWindow();
            shownWindow = window.isVisible();
            QTest::mouseClick(dialog->findChild<QWidget *>("btnNo"), Qt::LeftButton);
        });
        OffLineRecorder dialog;
        auto logic = std::make_unique<MainLogic>(&dialog, QString());
        // Given before the test first waits, so the version reply cannot be handled while the
        // logic has no window. The window itself stays hidden until later.
        logic->setDialogWindow(&window);
        QSignalSpy versionHandled(logic->util(), &MainLogicUtil::sCheckLibDone);
        QVERIFY(versionHandled.wait(10000));
        // a marker queued after the answer: nothing was asked yet
        bool marker = false;
        QMetaObject::invokeMethod(this, [&marker] { marker = true; }, Qt::QueuedConnection);
        QTRY_VERIFY(marker);
        // The answer is still unused although the version reply has been handled, so the question
        // is being held back.
        QCOMPARE(answerer.pending(), 1);
        // Showing the window is the only thing that changes here, and it alone has to bring up the
        // question.
        window.show();
        QTRY_COMPARE(answerer.pending(), 0);
        QVERIFY(answerer.lastSeen().texts.contains("首次登陆需要下载资源"));
        QCOMPARE(parent, &window);
        QVERIFY(!isWindow);
        QVERIFY(shownWindow);
    }

    // The first sign-in's notice lies over the window of the session, above
    // it, and its 取消 starts no download.
    void firstSignInNoticeLiesOverItsWindow()
    {
        programLoad(m_fixture);
        QWidget window;
        window.resize(800, 600);
        window.show();
        // The stacking check below asks for the child at the window's centre, which needs a window
        // that is really on screen.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QWidget *parent = nullptr;
        bool isWindow = true;
        bool onTop = false;
        DialogAnswerer answerer;
        answerer.answerNext([&](QWidget *dialog) {
            parent = dialog->parentWidget();
            isWindow = dialog->isWindow();
            // childAt() returns the innermost visible child at that point. That can be a label or
            // button inside the notice, so an ancestor of the widget found counts as a hit too.
            QWidget *atCentre = window.childAt(window.rect().center());
            onTop = atCentre && (atCentre == dialog || dialog->isAncestorOf(atCentre));
            QTest::mouseClick(dialog->findChild<QWidget *>("btnNo"), Qt::LeftButton);
        });

        OffLineRecorder dialog;
        auto logic = std::make_unique<MainLogic>(&dialog, QString());
        // The window is already visible here, unlike in the test before, so the notice may come as
        // soon as the version reply is handled.
        logic->setDialogWindow(&window);
        QSignalSpy versionHandled(logic->util(), &MainLogicUtil::sCheckLibDone);
        QVERIFY(versionHandled.wait(10000));
        QCOMPARE(answerer.pending(), 0);
        QVERIFY(answerer.lastSeen().texts.contains("首次登陆需要下载资源"));
        QCOMPARE(parent, &window);
        QVERIFY(!isWindow);
        QVERIFY(onTop);
        // a request sent after the answer would come before this one's reply
        QVERIFY(m_service->roundTrip(Fendal::VNetwork::getInstance("defalut")));
        QCOMPARE(commandCount("load_all_sql_first"), 0);
        QVERIFY(!logic->isLoading());
        QVERIFY(VSetting().value("library_version").toString().isEmpty());
    }

    // The version check answered only after the sign-in's own load has been
    // written: its load finds the library written already, and the library
    // pictures it was asked for are still fetched.
    void libraryCheckAnsweredAfterTheWrite()
    {
        programLoad(m_fixture);
        FakeMakerService::Reply version = FakeMakerService::text("v7");
        // A held reply leaves the request open until the test releases it, which fixes the order:
        // first the load and its write, then the version answer.
        version.held = true;
        m_service->onCommand("get_library_version", version);
        DialogAnswerer answerer;
        answerer.acceptNext();

        OffLineRecorder dialog;
        auto logic = std::make_unique<MainLogic>(&dialog, QString());
        QSignalSpy done(logic.get(), &MainLogic::sDataBaseDone);
        QSignalSpy updateLibrary(logic.get(), &MainLogic::sUpdateLibrary);
        QVERIFY(m_service->waitForHeld(1));
        logic->loadAllData();
        QVERIFY(done.wait(20000));
        QTRY_VERIFY(!logic->isLoading());
        // The load at sign-in was not asked for by the version check, so it does not announce a
        // library update.
        QCOMPARE(updateLibrary.count(), 0);

        // No version is stored yet, so the late answer brings up the first sign-in question. The
        // accepted question runs a second load, and this time sUpdateLibrary has to follow even
        // though the session's set is written already.
        QVERIFY(m_service->releaseAt(0));
        QTRY_COMPARE(updateLibrary.count(), 1);
        QCOMPARE(answerer.pending(), 0);
        QVERIFY(answerer.lastSeen().texts.contains("首次登陆需要下载资源"));
        // One load came from the direct call above, the other from the accepted question.
        QCOMPARE(commandCount("load_all_sql_first"), 2);
        QCOMPARE(VSetting().value("library_version").toString(), QString("13800000000v7"));
        QVERIFY(!logic->isLoading());
        QCOMPARE(productNames(), libraryProducts());
        // the global loader asks for the dealers from its own thread
        QTRY_VERIFY(commandCount("load_all_client") >= 1);
    }

    // The writer runs on a thread of its own and the data set of the two
    // replies is what lands in the database.
    void fullLoadOnWriterThread()
    {
        QVariantMap second;
        second["color"] = m_fixture.value("color");
        // A member of the second reply that is no list. The session's set must hold an empty list
        // in its place, which is checked below.
        second["odd"] = QVariantMap { { "not", "a list" } };
        QVariantMap first = m_fixture;
        first.remove("color");
        m_service->onCommand("load_all_sql_first", FakeMakerService::json(toJson(first)));
        m_service->onCommand("load_all_sql_second", FakeMakerService::json(toJson(second)));
        VSetting().setValue("library_version", "13800000000v7");

        OffLineRecorder dialog;
        MainLogic logic(&dialog, QString());
        QSignalSpy done(&logic, &MainLogic::sDataBaseDone);
        logic.loadAllData();
        // Both replies are merged by the time loadAllData() returns, so the set can be read
        // without waiting. Only the write to the database is still to come.
        QCOMPARE(logic.data().value("odd"), QVariant(QVariantList()));
        QCOMPARE(logic.data().value("color"), m_fixture.value("color"));
        QCOMPARE(dialog.counts, logic.data());
        QVERIFY(done.wait(20000));
        QVERIFY(logic.writerThread());
        // The write must not run on the thread that serves the windows. Even after the write is
        // done, the thread stays up, as the next check shows.
        QVERIFY(logic.writerThread() != QThread::currentThread());
        QVERIFY(logic.writerThread()->isRunning());
        QCOMPARE(productNames(), libraryProducts());
        QVERIFY(colourCount() > 0); // the colours came with the second reply
        // One value for each of the eleven rate columns that setRates() lists.
        QCOMPARE(dialog.rates.size(), 11);
    }

    // A load that fails or brings nothing leaves the written library and
    // the session's data set as they were.
    void failedLoadKeepsLibrary_data()
    {
        QTest::addColumn<FakeMakerService::Reply>("first");
        QTest::addColumn<FakeMakerService::Reply>("second");

        QTest::newRow("first command fails") << FakeMakerService::text("error", 500) << FakeMakerService::json("{}");
        // Here the first reply is good and lacks only the colours, which are what the second was
        // to bring. Taking half of the load would empty the colours, so it has to be refused as a
        // whole.
        QVariantMap withoutColours = m_fixture;
        withoutColours.remove("color");
        QTest::newRow("second command fails")
                << FakeMakerService::json(toJson(withoutColours)) << FakeMakerService::text("<html>oops", 502);
        // Both replies are well-formed JSON but empty. Success on the wire is therefore not enough
        // for a set to be taken.
        QTest::newRow("empty objects") << FakeMakerService::json("{}") << FakeMakerService::json("{}");
        FakeMakerService::Reply dropped;
        dropped.action = FakeMakerService::Reply::Drop;
        QTest::newRow("connection dropped") << dropped << dropped;
    }

    void failedLoadKeepsLibrary()
    {
        QFETCH(FakeMakerService::Reply, first);
        QFETCH(FakeMakerService::Reply, second);
        VSetting().setValue("library_version", "13800000000v7");
        programLoad(m_fixture);
        const QStringList products = libraryProducts();
        OffLineRecorder dialog;
        int colours = 0;
        {
            // The first session lives in this block only. The second one below finds nothing but
            // what is stored in the database and the settings.
            auto logic = loadedSession(&dialog);
            QCOMPARE(productNames(), products);
            colours = colourCount();
            QVERIFY(colours > 0);
            const ReplySet before = logic->data();

            // a later load in the same session
            m_service->clearReplies();
            programSession();
            m_service->onCommand("load_all_sql_first", first);
            m_service->onCommand("load_all_sql_second", second);
            logic->loadAllData();
            // The refused replies must leave no trace in the session's set, and the dialog must
            // still show the counts of the good one.
            QCOMPARE(logic->data(), before);
            QCOMPARE(dialog.counts, before);
            // Writes the set the session holds once more. If a bad reply had damaged that set, the
            // products or colours read back afterwards would differ.
            logic->updateSql();
            QSignalSpy done(logic.get(), &MainLogic::sDataBaseDone);
            QVERIFY(done.wait(20000));
            QCOMPARE(productNames(), products);
            QCOMPARE(colourCount(), colours);
        }

        // the next sign-in whose load fails
        {
            auto logic = std::make_unique<MainLogic>(&dialog, QString());
            QSignalSpy done(logic.get(), &MainLogic::sDataBaseDone);
            QSignalSpy updateLibrary(logic.get(), &MainLogic::sUpdateLibrary);
            logic->loadAllData();
            // The signal comes even though the load failed, so code waiting for it is not left
            // hanging.
            QVERIFY(done.wait(20000));
            QCOMPARE(productNames(), products);
            QCOMPARE(colourCount(), colours);
            QCOMPARE(updateLibrary.count(), 0);
            // This session never received a set of its own; the products and colours just checked
            // come from the earlier session's write.
            QVERIFY(logic->data().isEmpty());
        }
    }

    // A refused first load of the session never reaches the writer; the
    // offline dialog's retry with a complete set is written at once, once.
    void retryAfterARefusedFirstLoadIsWritten()
    {
        VSetting().setValue("library_version", "13800000000v7");
        // The writer stores order_type from the data set, so the value serves as a trace: as long
        // as it reads "before", nothing was written.
        VSetting().setValue("order_type", "before");
        QVariantMap incomplete = m_fixture;
        // Dropping one required member is enough to have the set refused, although both commands
        // succeed.
        incomplete.remove("setting");
        programLoad(incomplete);
        OffLineRecorder dialog;
        MainLogic logic(&dialog, QString());
        QSignalSpy done(&logic, &MainLogic::sDataBaseDone);
        logic.loadAllData();
        // A refused load ends with sDataBaseDone as well. The check for two signals further down
        // counts this one.
        QVERIFY(done.wait(20000));
        QCOMPARE(productNames(), QStringList());
        QCOMPARE(VSetting().value("order_type").toString(), QString("before"));
        QVERIFY(!logic.isLoading());

        m_service->clearReplies();
        programSession();
        programLoad(m_fixture);
        // Plays the retry button of the offline dialog. By now the service offers the complete
        // set.
        emit dialog.tryToUpdate();
        QTRY_COMPARE_WITH_TIMEOUT(done.count(), 2, 20000);
        QCOMPARE(commandCount("load_all_sql_first"), 2);
        QCOMPARE(productNames(), libraryProducts());
        QVERIFY(colourCount() > 0);
        // programLoad() split the colours off into the second reply, so equality with the fixture
        // shows that the two parts were joined again without loss.
        QCOMPARE(wholeSet(logic.data()), m_fixture);

        // no second write follows: whatever the writer still had queued has
        // run once a marker behind it has
        VSetting().setValue("order_type", "after the write");
        // The marker lives on the writer's thread, so its queued call runs after the work posted
        // there earlier. It then posts back to this thread, behind the signals the writer had
        // queued here. When markerSeen is true, both queues have been worked through up to that
        // point.
        auto *marker = new QObject;
        marker->moveToThread(const_cast<QThread *>(logic.writerThread()));
        bool markerSeen = false;
        QMetaObject::invokeMethod(marker, [this, marker, &markerSeen] {
            // Deleted through its own thread's event loop, since the object no longer belongs to
            // the test's thread.
            marker->deleteLater();
            QMetaObject::invokeMethod(this, [&markerSeen] { markerSeen = true; }, Qt::QueuedConnection);
        }, Qt::QueuedConnection);
        QTRY_VERIFY(markerSeen);
        QCOMPARE(done.count(), 2);
        // A second write would have replaced this value with the one from the data set.
        QCOMPARE(VSetting().value("order_type").toString(), QString("after the write"));
    }

    // With the real offline dialog the totals and the progress reach it.
    void realOfflineDialogFollowsTheLoad()
    {
        VSetting().setValue("library_version", "13800000000v7");
        programLoad(m_fixture);
        OffLineDlg dialog;
        auto logic = std::make_unique<MainLogic>(&dialog, QString());
        QSignalSpy done(logic.get(), &MainLogic::sDataBaseDone);
        logic->loadAllData();
        QVERIFY(done.wait(20000));
        // QTRY_VERIFY evaluates its expression again on each try, so the lambda looks at the bars
        // afresh every time. One bar at 100 is enough.
        QTRY_VERIFY([&] {
            for (QProgressBar *bar : dialog.findChildren<QProgressBar *>())
                if (bar->value() == 100)
                    return true;
            return false;
        }());
    }

    // 一键修复 loads the account's library again from the service and writes
    // it into a new database, then fetches its pictures; without the
    // service, or with a load that brings no whole set, it says so and
    // nothing local changes.
    void repairLoadsTheLibraryAgain_data()
    {
        // The peer value picks the branch in the test: "up" has to succeed, while "refused", "load
        // fails" and "busy" each have to end with a notice of their own. An empty folder means
        // that the folder name equals the database name.
        QTest::addColumn<QString>("peer");
        QTest::addColumn<QString>("folder");
        QTest::newRow("service up") << "up" << QString();
        QTest::newRow("service refuses") << "refused" << QString();
        QTest::newRow("load fails") << "load fails" << QString();
        // pressed while the library's pictures are still being fetched
        QTest::newRow("download under way") << "busy" << QString();
        // a name that would reach outside the data folder deletes nothing there
        QTest::newRow("hostile folder name") << "up" << "../victim";
    }

    void repairLoadsTheLibraryAgain()
    {
        QFETCH(QString, peer);
        QFETCH(QString, folder);
        VSetting settings;
        settings.setValue("library_version", "13800000000v7");
        // The same name that init() gave the current database, which lets the test look for its
        // file later.
        const QString dbName = QString("library%1").arg(m_databases);
        settings.setValue("folder_name", folder.isEmpty() ? dbName : folder);
        // The path that "../victim" with the database suffix would lead to from the data folder. A
        // file is put there to see that the repair leaves it alone.
        const QString outside = QDir(Fendal::VPaths::dataDir()).absoluteFilePath("../victim.db3");
        if (!folder.isEmpty()) {
            QFile victim(outside);
            QVERIFY(victim.open(QIODevice::WriteOnly));
        }
        programLoad(m_fixture);
        FakeMakerService::Reply picture = FakeMakerService::text(pngBytes(3));
        // In the busy row the pictures stay unanswered, so the run started below is still going
        // when the button is pressed.
        picture.held = peer == "busy";
        m_service->onPath("/vx_", picture);
        OffLineDlg dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto logic = std::make_unique<MainLogic>(&dialog, QString());
        {
            QSignalSpy written(logic.get(), &MainLogic::sDataBaseDone);
            logic->loadAllData();
            // Handles both orders: the signal may have come during loadAllData() or may still be
            // due.
            QVERIFY(written.count() || written.wait(20000));
        }
        const QStringList before = productNames();
        QVERIFY(!before.isEmpty());
        // as the main window does: a library written anew gets its pictures
        connect(logic.get(), &MainLogic::sUpdateLibrary, logic.get(), &MainLogic::downloadLibraryPictures);
        // These spies and the connection above are made after the first write, so they see only
        // what the repair, or the run of the busy row, sets off.
        QSignalSpy loadDone(logic.get(), &MainLogic::sLoadDone);
        QSignalSpy downloadFailed(logic.get(), &MainLogic::sLibraryDownloadFailed);

        // the service's library has changed since
        QVariantMap changed = m_fixture;
        // QVariant hands out copies, so a change deep in the set has to be put back level by
        // level: the map into the list, then the list into the set.
        QVariantList products = changed.value("product").toList();
        QVariantMap first = products.first().toMap();
        first["name"] = QStringLiteral("修复后");
        products[0] = first;
        changed["product"] = products;
        // From here on the request counts belong to the repair alone.
        m_service->clearRequests();
        if (peer == "refused") {
            for (const char *name : kEndpoints)
                Fendal::VNetwork::getInstance(name)->setServerUrl(
                        QString("http://127.0.0.1:%1/api/index.php?").arg(FakeMakerService::closedPort()));
        } else if (peer == "load fails") {
            // Only the first command is replaced; the second still answers with its colours. One
            // failing half has to be enough to stop the repair.
            m_service->onCommand("load_all_sql_first", FakeMakerService::text("error", 500));
        } else if (peer == "busy") {
            // Started directly so that a picture run is under way. Waiting for a held request
            // makes sure it has reached the service before the click.
            QVERIFY(logic->downloadLibraryPictures());
            QVERIFY(m_service->waitForHeld(1));
        } else {
            programLoad(changed);
        }

        auto *repair = dialog.findChild<QWidget *>("btnRight");
        DialogAnswerer answerer;
        answerer.acceptNext(); // the question: 确定
        QStringList said;
        // A second answer for the notice that the failing rows must show. In the rows that succeed
        // it has to stay unused, which is why pending() is expected to be 1 there.
        answerer.answerNext([&said](QWidget *w) {
            said = DialogAnswerer::labelTexts(w);
            static_cast<QDialog *>(w)->accept();
        });
        QTest::mouseClick(repair, Qt::LeftButton);
        // The question is answered while the click is being handled, so it can be checked straight
        // after it.
        QVERIFY(answerer.seen().size() >= 1);
        QVERIFY(answerer.seen().first().texts.join('|').contains(QStringLiteral("删除本地数据库")));
        if (peer == "up") {
            QVERIFY(loadDone.count() || loadDone.wait(60000));
            QCOMPARE(downloadFailed.count(), 0);
            // Exactly one version request and one of each load command: the repair asks afresh and
            // does not repeat itself.
            QCOMPARE(commandCount("get_library_version"), 1);
            QCOMPARE(commandCount("load_all_sql_first"), 1);
            QCOMPARE(commandCount("load_all_sql_second"), 1);
            QCOMPARE(dialog.findChild<QProgressBar *>("readyBar")->value(), 100);
            QCOMPARE(dialog.findChild<QProgressBar *>("productBar")->value(), 100);
            // The new name exists only in the changed set, so finding it proves that the database
            // was written from the service's present answer.
            QVERIFY(productNames().contains(QStringLiteral("修复后")));
            // recorded: the next sign-in and 开始下载 know the library is there
            QCOMPARE(settings.value("library_version").toString(), QString("13800000000v7"));
            // The button may be released a little after sLoadDone, so this is awaited.
            QTRY_VERIFY(repair->isEnabled());
            // the end was said by whoever shows the library ready, not here
            QCOMPARE(answerer.pending(), 1);
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(answerer.pending(), 0, 30000);
            const QString text = said.join('|');
            QVERIFY2(text.contains(QStringLiteral("一键修复未完成")), qPrintable(text));
            const QString reason = peer == "refused" ? QStringLiteral("需要连接服务器")
                    : peer == "busy"                 ? QStringLiteral("图库正在更新")
                                                     : QStringLiteral("未能从服务器读取");
            QVERIFY2(text.contains(reason), qPrintable(text));
            // In the refused row the service is never reached, and in the busy row the repair
            // gives up before it asks. Only the failing load sends the command, and sends it once.
            QCOMPARE(commandCount("load_all_sql_first"), peer == "load fails" ? 1 : 0);
            if (peer == "busy") {
                QCOMPARE(commandCount("get_library_version"), 0);
                // The held picture has to be answered before the service is deleted. How that run
                // ends does not matter here, so either ending is accepted.
                m_service->releaseAll();
                QVERIFY(loadDone.count() || downloadFailed.count() || loadDone.wait(60000));
            }
            // nothing changed
            QCOMPARE(settings.value("library_version").toString(), QString("13800000000v7"));
            QCOMPARE(productNames(), before);
            QVERIFY(QFile::exists(Fendal::VPaths::dataDir() + "/" + dbName + ".db3"));
            QVERIFY(repair->isEnabled());
            // The busy row is left out because the picture run started before the click may itself
            // end with sLoadDone.
            if (peer != "busy")
                QCOMPARE(loadDone.count(), 0);
        }
        if (!folder.isEmpty()) {
            // The file outside the data folder must have survived. It is removed afterwards so
            // that nothing is left behind for later runs.
            QVERIFY(QFile::exists(outside));
            QFile::remove(outside);
        }
    }

    void factoryAccountSendsSettings()
    {
        VSetting s;
        // init() signs in as type "1", the dealer. Type "0" is the factory, which sends its
        // settings instead of asking for the library version.
        s.setValue("user_type", "0");
        // The name and the address contain characters that divide a query string. Sent unescaped,
        // "A&B 工厂" would arrive as "A", so the comparison below also checks the escaping.
        s.setValue("nickname", "A&B 工厂");
        s.setValue("url", "http://f.example/x?y=1");
        m_service->onCommand("update_setting", FakeMakerService::yes());
        // the factory's loader also asks for the library-manager program
        m_service->onCommand("load_product_version", FakeMakerService::text("2.1"));
        FakeMakerService::Reply size = FakeMakerService::text("9000000");
        size.held = true; // answered below, before this service goes
        m_service->onCommand("get_file_size", size);
        OffLineRecorder dialog;
        MainLogic logic(&dialog, QString());
        QTRY_COMPARE(commandCount("update_setting"), 1);
        // Picks the settings request out of the others, because the loader's requests may arrive
        // before or after it.
        FakeMakerService::Request sent;
        for (const auto &request : m_service->requests())
            if (request.command() == "update_setting")
                sent = request;
        QCOMPARE(sent.queryValue("name"), QString("A&B 工厂"));
        QCOMPARE(sent.queryValue("phone"), m_phone);
        QCOMPARE(sent.queryValue("password"), QString("pw"));
        QCOMPARE(sent.queryValue("user_type"), QString("0"));
        QCOMPARE(sent.queryValue("url"), QString("http://f.example/x?y=1"));
        // Once this later exchange is complete, a version request sent at construction would have
        // been recorded, so the zero that follows means something.
        QVERIFY(m_service->roundTrip(Fendal::VNetwork::getInstance("defalut")));
        QCOMPARE(commandCount("get_library_version"), 0);
        QCOMPARE(commandCount("update_setting"), 1);
        // the library-manager program is asked for by a loader that outlives
        // the logic: its last answer is handled while the service is here
        QVERIFY(m_service->waitForHeld(1));
        QVERIFY(m_service->releaseAndWaitHandled("cmd=get_file_size", Fendal::VNetwork::getInstance("product")));
    }

    // An online factory runs no library loader: its written library's
    // materials still reach the material catalogue that the composition and
    // matching windows lay them in from.
    void factoryLoadFillsTheMaterialCatalogue()
    {
        VSetting().setValue("user_type", "0");
        m_service->onCommand("update_setting", FakeMakerService::yes());
        m_service->onCommand("load_product_version", FakeMakerService::text("2.1"));
        FakeMakerService::Reply size = FakeMakerService::text("9000000");
        size.held = true; // answered below, before this service goes
        m_service->onCommand("get_file_size", size);
        const QVariantMap sample = SampleLibrary::build();
        QVariantMap first = sample.value("first").toMap();
        first["phone"] = QVariantMap { { "phone", m_phone } };
        m_service->onCommand("load_all_sql_first", FakeMakerService::json(toJson(first)));
        m_service->onCommand("load_all_sql_second", FakeMakerService::json(toJson(sample.value("second"))));
        // Expected catalogue, id to name, taken from the materials of the first reply.
        QMap<QString, QString> names;
        for (const QVariant &bom : first.value("bom").toList())
            names.insert(bom.toMap().value("id").toString(), bom.toMap().value("name").toString());
        // Guards against a sample with too few materials, with which the comparison below would
        // prove little.
        QVERIFY(names.size() > 1);
        // nothing left from an earlier session
        BomLogic::setBomMap(QVariantMap());
        // Both maps are static in BomLogic and outlive a session, so old entries could otherwise
        // make the test pass without a load.
        BomLogic::setBomNames(QMap<QString, QString>());

        OffLineRecorder dialog;
        MainLogic logic(&dialog, QString());
        QSignalSpy done(&logic, &MainLogic::sDataBaseDone);
        logic.loadAllData();
        QVERIFY(done.count() > 0 || done.wait(20000));
        // The catalogue need not be filled at the moment sDataBaseDone arrives, so the comparison
        // is repeated until it holds.
        QTRY_COMPARE_WITH_TIMEOUT(BomLogic::bomNames(), names, 20000);
        QCOMPARE(BomLogic::bomMap().keys(), names.keys());
        // the library-manager program's last answer is handled while the service is here
        QVERIFY(m_service->waitForHeld(1));
        QVERIFY(m_service->releaseAndWaitHandled("cmd=get_file_size", Fendal::VNetwork::getInstance("product")));
    }

    // The factory's settings carry the password the user signed in with,
    // whatever an older version left in the settings, and no log line
    // holds it.
    void updateSettingSendsTheSignedInPassword()
    {
        // Quote, percent sign, ampersand, equals sign and a Chinese character: each of them would
        // change on the way if the value were not escaped properly.
        const QString password = QStringLiteral("Qz7'x%5中&K=");
        VSetting s;
        s.setValue("user_type", "0");
        // A telltale value. If it turned up in the request or in a log, the password would have
        // been taken from the settings.
        s.setValue("password", "left-by-an-old-version");
        AccountStatus::instance()->setUserPassword(password);
        m_service->onCommand("update_setting", FakeMakerService::yes());
        m_service->onCommand("load_product_version", FakeMakerService::text("2.1"));
        FakeMakerService::Reply size = FakeMakerService::text("9000000");
        size.held = true; // answered below, before this service goes
        m_service->onCommand("get_file_size", size);
        // the program's log files, and every line written through Qt
        Fendal::VXLog::InitLogSystem(qPrintable(QCoreApplication::applicationFilePath()));
        // Cleared before the handler is installed, while no other thread can be adding lines.
        capturedLines().clear();
        capturedPrevious() = qInstallMessageHandler(captureLine);
        {
            // The logic ends with this block, so the log also covers what is written while it
            // shuts down.
            OffLineRecorder dialog;
            MainLogic logic(&dialog, QString());
            QTRY_COMPARE(commandCount("update_setting"), 1);
        }
        // the loader outlives the logic: its last answer is handled while
        // this service is here, not by the next test's
        QVERIFY(m_service->waitForHeld(1));
        QVERIFY(m_service->releaseAndWaitHandled("cmd=get_file_size", Fendal::VNetwork::getInstance("product")));
        // The earlier handler is put back before the lines are read, so messages from here on are
        // no longer captured.
        qInstallMessageHandler(capturedPrevious());
        for (const auto &request : m_service->requests())
            if (request.command() == "update_setting")
                QCOMPARE(request.queryValue("password"), password);

        QString logged;
        QDirIterator logs(Fendal::VXLog::logFolder(qPrintable(QCoreApplication::applicationFilePath())),
                          QDir::Files);
        while (logs.hasNext()) {
            QFile file(logs.next());
            if (file.open(QIODevice::ReadOnly))
                logged += QString::fromUtf8(file.readAll());
        }
        {
            // Still locked, because another thread may have entered captureLine() just before the
            // handler was taken out.
            QMutexLocker lock(&capturedMutex());
            logged += capturedLines().join('\n');
        }
        // Shows that the collected text really contains the request. Without this check the
        // searches below would also pass on an empty log.
        QVERIFY2(logged.contains("cmd=update_setting"), "the request is logged");
        // Looks for the password as typed, in its percent-encoded form, and for its first five
        // characters, which would also show up if the value had been cut at a special character.
        for (const QString &form : { password, QString::fromLatin1(QUrl::toPercentEncoding(password)),
                                     QStringLiteral("Qz7'x") })
            QVERIFY2(!logged.contains(form), qPrintable(form));
        QVERIFY(!logged.contains("left-by-an-old-version"));
    }

    void dealerTakesFactoryAddress()
    {
        VSetting().setValue("url", "old");
        VSetting().setValue("library_version", "13800000000v7");
        const QByteArray account = R"({"friends":[{"server_url":"http://a"},{"server_url":"http://b"},)"
                                   R"({"server_url":""},{"server_url":"http://c"}]})";
        OffLineRecorder dialog;
        MainLogic logic(&dialog, QString::fromUtf8(account));
        // Read straight after construction: the address comes from the account text passed in,
        // with no request to wait for.
        QCOMPARE(VSetting().value("url").toString(), QString("http://b"));
    }

    // A load does not start a second one; an explicit load always runs.
    void reloadWhileLoading()
    {
        VSetting().setValue("library_version", "13800000000v7");
        programLoad(m_fixture);
        OffLineRecorder dialog;
        auto logic = std::make_unique<MainLogic>(&dialog, QString());
        QSignalSpy done(logic.get(), &MainLogic::sDataBaseDone);
        logic->loadAllData();
        // the set is being written: an update asked meanwhile starts nothing
        QVERIFY(logic->isLoading());
        emit dialog.tryToUpdate();
        // Can be checked at once, because a load that does run has sent its commands by the time
        // the emit returns, as the count of 2 further down shows.
        QCOMPARE(commandCount("load_all_sql_first"), 1);
        QVERIFY(done.wait(20000));
        QVERIFY(!logic->isLoading());

        // The first write is over, so the same signal now does start a load.
        emit dialog.tryToUpdate();
        QCOMPARE(commandCount("load_all_sql_first"), 2);
        // the writer keeps the session's set and does not run again; the
        // load is over all the same, so the next update runs too
        QVERIFY(!logic->isLoading());
        emit dialog.tryToUpdate();
        QCOMPARE(commandCount("load_all_sql_first"), 3);
        // The explicit call, as opposed to the dialog's signal, needs no idle state and adds one
        // more load.
        logic->loadAllData();
        QCOMPARE(commandCount("load_all_sql_first"), 4);
        // Four loads but a single sDataBaseDone: the later ones brought the session nothing new to
        // write.
        QCOMPARE(done.count(), 1);
    }

    void versionOffer_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("offered");
        QTest::addColumn<bool>("error");
        QTest::newRow("same") << QByteArray(R"({"version":"3.2.1","note":"n"})") << false << false;
        QTest::newRow("newer") << QByteArray(R"({"version":"3.3.0","note":"fixes"})") << true << false;
        // An older version is offered as well, so what counts is that the version differs from the
        // installed one, not that it is higher.
        QTest::newRow("older also") << QByteArray(R"({"version":"1.0","note":""})") << true << false;
        QTest::newRow("no json") << QByteArray("<html>") << false << true;
        // Valid JSON that is no object must be reported as an error just like text that is no JSON
        // at all.
        QTest::newRow("a list") << QByteArray("[1]") << false << true;
    }

    void versionOffer()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, offered);
        QFETCH(bool, error);
        VSetting().setValue("library_version", "13800000000v7");
        m_service->onCommand("get_version", FakeMakerService::json(reply));
        DialogAnswerer answerer;
        // A planned rejection closes the error box or declines the upgrade, so no download starts.
        // In the row "same" nothing is planned and no dialog may appear.
        if (error || offered)
            answerer.rejectNext();
        OffLineRecorder dialog;
        MainLogic logic(&dialog, QString());
        QSignalSpy versionHandled(logic.util(), &MainLogicUtil::sCheckUpgradeDone);
        logic.checkUpgrade();
        QTRY_COMPARE(commandCount("get_version"), 1);
        if (error) {
            QTRY_COMPARE(answerer.pending(), 0);
            QVERIFY(answerer.lastSeen().texts.contains("登录出错"));
        } else if (offered) {
            QTRY_COMPARE(answerer.pending(), 0);
            QCOMPARE(answerer.lastSeen().className, QString("UpgradeDlg"));
            bool ok = false;
            // The expected version is read from the reply itself, so each row checks the dialog
            // against its own number.
            const QString version = parse(QString::fromUtf8(reply), ok).toMap().value("version").toString();
            QVERIFY2(answerer.lastSeen().texts.join('|').contains(version),
                     qPrintable(answerer.lastSeen().texts.join('|')));
        } else {
            // any dialog would have been shown before the handler returned
            QVERIFY(!versionHandled.isEmpty() || versionHandled.wait(10000));
            QCOMPARE(answerer.seen().size(), 0);
        }
    }

    void noVersionCheckWithoutNetwork()
    {
        VSetting().setValue("library_version", "13800000000v7");
        // Stored before the check is asked for. init() removes the key again for the next test.
        VSetting().setValue("no_network", true);
        OffLineRecorder dialog;
        MainLogic logic(&dialog, QString());
        logic.checkUpgrade();
        // Gives a wrongly sent version request time to arrive before the count is checked.
        QVERIFY(m_service->roundTrip(Fendal::VNetwork::getInstance("defalut")));
        QCOMPARE(commandCount("get_version"), 0);
    }

    // The new version's download: one after another has ended downloads
    // again, and one still running ends with the session.
    void newVersionDownloads()
    {
        VSetting().setValue("library_version", "13800000000v7");
        // Points the host of the installer files at the fake service, which answers below
        // /update/.
        VSetting().setValue("oss_picture_host", m_service->baseUrl());
        m_service->onPath("/update/", FakeMakerService::text("installer"));
        OffLineRecorder dialog;
        std::unique_ptr<MainLogic> logic(new MainLogic(&dialog, QString()));
        const auto downloads = [this] {
            QStringList paths;
            for (const FakeMakerService::Request &request : m_service->requests()) {
                if (request.path.startsWith("/update/"))
                    paths << request.path;
            }
            return paths;
        };

        for (const char *version : {"3.3.0", "3.3.1"}) {
            logic->startNewVersionDownload(version);
            // A QPointer becomes null when the thread object is deleted, so the wait below can
            // treat "deleted" and "finished" alike without touching freed memory.
            const QPointer<QThread> thread = logic->newVersionThread();
            QVERIFY(thread);
            // the transfer hands its reply over on this thread; an ended
            // thread may be gone by then
            QTRY_VERIFY_WITH_TIMEOUT(!thread || thread->isFinished(), 20000);
            // what the thread's end sets off has run
            QCoreApplication::processEvents();
            // processEvents() can leave deleteLater() requests waiting, so they are carried out
            // here explicitly. The next download then starts with the old thread really gone.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        // One request per version: the first download, once ended, did not block the second.
        QCOMPARE(downloads().size(), 2);
        QVERIFY(downloads().at(1).contains("3.3.1"));

        FakeMakerService::Reply held = FakeMakerService::text("installer");
        // Keeps the transfer open so that the thread is certainly still running when the session
        // ends.
        held.held = true;
        m_service->onPath("/update/", held);
        logic->startNewVersionDownload("3.3.2");
        QVERIFY(m_service->waitForHeld(1));
        const QPointer<QThread> running = logic->newVersionThread();
        QVERIFY(running && running->isRunning());
        logic.reset();
        // ended with the session, within its bound, and gone with it
        QVERIFY(!running);
    }

    void errorMessages_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("closed") << 2 << "远程服务器已关闭!";
        QTest::newRow("time-out") << 4 << "网络超时!";
        QTest::newRow("unknown") << 99 << "未知错误!";
        // An empty text marks a code for which no box may appear.
        QTest::newRow("other") << 3 << QString();
    }

    void errorMessages()
    {
        QFETCH(int, code);
        QFETCH(QString, text);
        VSetting().setValue("library_version", "13800000000v7");
        OffLineRecorder dialog;
        MainLogic logic(&dialog, QString());
        DialogAnswerer answerer;
        answerer.acceptNext();
        // Called from the event loop because the box may keep the call from returning until it is
        // answered. The test function can then go on to wait for that answer.
        QTimer::singleShot(0, &logic, [&] { logic.showErrorMessage(code); });
        if (text.isEmpty()) {
            // queued after the call: a box it opened would still be up
            bool marker = false;
            QWidget *modal = nullptr;
            // Queued behind the first timer. If the call opened a box, this runs inside that box's
            // own event loop and finds it as the active modal widget; if not, it finds none.
            QTimer::singleShot(0, &logic, [&] {
                marker = true;
                modal = QApplication::activeModalWidget();
            });
            QTRY_VERIFY(marker);
            QVERIFY(!modal);
            // The acceptance planned above was not needed, so no box was shown.
            QCOMPARE(answerer.pending(), 1);
        } else {
            QTRY_COMPARE(answerer.pending(), 0);
            QVERIFY2(answerer.lastSeen().texts.contains(text), qPrintable(answerer.lastSeen().texts.join('|')));
        }
    }

    // Five sources finish a run: the library pictures, company, music, TV
    // and the grid data; skipped sources count at once.
    void nothingToFetchFinishesAtOnce_data()
    {
        QTest::addColumn<int>("rate");
        QTest::newRow("every rate complete") << 100;
        // Rate 0 with no data set loaded: the sources are not complete, but there is nothing
        // planned for them to fetch, so the run must end just the same.
        QTest::newRow("nothing loaded") << 0;
    }

    void nothingToFetchFinishesAtOnce()
    {
        QFETCH(int, rate);
        VSetting().setValue("library_version", "13800000000v7");
        setRates(rate, rate, rate, rate);
        OffLineRecorder dialog;
        MainLogic logic(&dialog, QString());
        QSignalSpy loadDone(&logic, &MainLogic::sLoadDone);
        // Starts the request record afresh for the run.
        m_service->clearRequests();
        logic.downloadLibraryPictures();
        QTRY_COMPARE(loadDone.count(), 1);
        QCOMPARE(dialog.taskValues, QList<int> { 100 });
        QCOMPARE(dialog.all, QList<int> { 100 });
        // The counter is back at 0 once the run is over. If it kept its value, the next run would
        // start with sources already counted as finished.
        QCOMPARE(logic.finishedSources(), 0);
        // a run that ended may be started again, and ends again
        QVERIFY(logic.downloadLibraryPictures());
        QTRY_COMPARE(loadDone.count(), 2);
        QCOMPARE(dialog.taskValues, (QList<int> { 100, 100 }));
        QCOMPARE(logic.finishedSources(), 0);
    }

    // The service refuses the pictures: the run ends as failed, never as a
    // library ready for use, and a later start fetches them.
    void failedPictureRunIsSaidAndRunsAgain()
    {
        FakeMakerService::Reply refused = FakeMakerService::text(QByteArray());
        refused.action = FakeMakerService::Reply::Drop;
        // The path holds "acme", the folder_name that init() stores.
        m_service->onPath("/vx_acme/", refused);
        OffLineRecorder dialog;
        auto logic = pictureSession(&dialog, "again/p.png");
        QSignalSpy loadDone(logic.get(), &MainLogic::sLoadDone);
        QSignalSpy failed(logic.get(), &MainLogic::sLibraryDownloadFailed);
        // Returns true when a run was started; the refusal checked next shows the other result.
        QVERIFY(logic->downloadLibraryPictures());
        // one run at a time
        QVERIFY(!logic->downloadLibraryPictures());
        QVERIFY(failed.wait(20000));
        // The signal's argument is 1 here, and the session plans exactly one picture.
        QCOMPARE(failed.first().first().toInt(), 1);
        QCOMPARE(loadDone.count(), 0);
        QVERIFY(dialog.all.isEmpty());
        // A file that is missing or cannot be decoded gives a null QImage, so this one check
        // covers both.
        QVERIFY(QImage(PhotoManager::cachePathForUrl("again/p.png")).isNull());

        // the service is back
        m_service->onPath("/vx_acme/", FakeMakerService::text(pngBytes(3)));
        QVERIFY(logic->downloadLibraryPictures());
        QVERIFY(loadDone.wait(20000));
        // Still the single failure of the first run; the second added none.
        QCOMPARE(failed.count(), 1);
        QCOMPARE(dialog.all, QList<int> { 100 });
        QVERIFY(!QImage(PhotoManager::cachePathForUrl("again/p.png")).isNull());
    }

    // A package read into the cache: the bars show what of the plan is on
    // disk now, not a full library.
    void importedPicturesFillTheirBars()
    {
        VSetting().setValue("library_version", "13800000000v7");
        QVariantMap data;
        data["phone"] = QVariantMap { { "phone", m_phone } };
        data["product"] = QVariantList { QVariantMap { { "thumb_url", "imp/a.png" }, { "file_url", "imp/b.png" } } };
        data["room"] = QVariantList { QVariantMap { { "thumb_url", "imp/r.png" }, { "file_url", "" } } };
        // The cache is shared by the tests, and a file already there would make the first
        // measurement count it.
        for (const char *url : { "imp/a.png", "imp/b.png", "imp/r.png" })
            QFile::remove(PhotoManager::cachePathForUrl(url));
        OffLineDlg dlg;
        MainLogic logic(&dlg, QString());
        QSignalSpy written(&logic, &MainLogic::sDataBaseDone);
        // Written straight from a prepared set, so no request for pictures is involved; the bars
        // depend on the plan and the files on disk alone.
        logic.setupSql(ReplySet(toJson(data)));
        QVERIFY(written.wait(20000));
        auto bar = [&dlg](const char *name) { return dlg.findChild<QProgressBar *>(name)->value(); };
        // nothing new on disk: nothing fills
        logic.measureCachedPictures();
        QCOMPARE(bar("productBar"), 0);
        QCOMPARE(bar("roomBar"), 0);
        QFile a(PhotoManager::cachePathForUrl("imp/a.png"));
        QVERIFY(a.open(QIODevice::WriteOnly));
        a.write(pngBytes(2));
        a.close();
        logic.measureCachedPictures();
        // One of the two product pictures is on disk, so the bar shows 1 of 2, which is 50. The
        // single room picture is still missing and its bar stays at 0.
        QCOMPARE(bar("productBar"), 50);
        QCOMPARE(bar("roomBar"), 0);
        QCOMPARE(bar("albumBar"), 0);
    }

    // A load cut short keeps the library and says so once it has ended,
    // not as the version check's failure.
    void cutLoadIsSaidAsSuch_data()
    {
        // The action is passed as an int and cast back in the test, so the enum needs no metatype
        // of its own.
        QTest::addColumn<int>("action");
        QTest::addColumn<bool>("loadedBefore");
        QTest::newRow("connection dropped") << int(FakeMakerService::Reply::Drop) << true;
        QTest::newRow("reply cut") << int(FakeMakerService::Reply::Cut) << true;
        // a first sign-in has no earlier library to go on with
        QTest::newRow("nothing loaded before") << int(FakeMakerService::Reply::Drop) << false;
    }

    void cutLoadIsSaidAsSuch()
    {
        QFETCH(int, action);
        QFETCH(bool, loadedBefore);
        VSetting().setValue("library_version", loadedBefore ? "13800000000v7" : "");
        // the library check asks nothing here: the load is the one at sign-in
        if (!loadedBefore)
            m_service->onCommand("get_library_version", FakeMakerService::text(QByteArray()));
        FakeMakerService::Reply cut = FakeMakerService::json("{\"setting\":{\"a\":1},\"phone\":{\"phone\":\"x\"}}");
        cut.action = FakeMakerService::Reply::Action(action);
        // The first ten bytes of this body read {"setting", so a reply cut there is no complete
        // JSON.
        cut.cutAfter = 10;
        m_service->onCommand("load_all_sql_first", cut);
        m_service->onCommand("load_all_sql_second", FakeMakerService::json("{}"));
        QWidget window;
        // Shown before the load so that the notice has a visible window to lie over.
        window.show();
        OffLineRecorder dialog;
        MainLogic logic(&dialog, QString());
        logic.setDialogWindow(&window);
        QSignalSpy done(&logic, &MainLogic::sDataBaseDone);
        logic.loadAllData();
        QVERIFY(done.count() > 0 || done.wait(20000));
        WarnDlg *notice = nullptr;
        // The notice is looked up again on each try, and the assignment inside the expression
        // keeps the pointer for the checks that follow.
        QTRY_VERIFY((notice = window.findChild<WarnDlg *>("loadFailureNotice")) && notice->isVisible());
        const QString said = DialogAnswerer::labelTexts(notice).join('|');
        // Compares with the flag in both directions: the sentence about using the last library
        // must be there when one exists and must be absent when none does.
        QVERIFY2(said.contains("正在使用上次下载的图库") == loadedBefore, qPrintable(said));
        QVERIFY2(said.contains(loadedBefore ? "图库未能更新" : "图库未能下载"), qPrintable(said));
        // Closed before the answerer is created, so a planned answer could only be used by a
        // further dialog.
        notice->accept();
        // the version check that got no answer adds no "登录出错"
        DialogAnswerer answerer;
        answerer.acceptNext();
        // Plays the empty version answer by a direct call. The acceptance stays pending, which
        // shows that no second message came up.
        logic.parseVersion(QString());
        QCOMPARE(answerer.pending(), 1);
    }

    // The program's own load (both commands, the main logic and its writer)
    // stores what the parsed data set of the two replies stores.
    void programLoadWritesTheParsedSetsDatabase_data()
    {
        QTest::addColumn<QVariantMap>("first");
        QTest::addColumn<QVariantMap>("second");
        const QVariantMap sample = SampleLibrary::build();
        QVariantMap first = sample.value("first").toMap();
        first["phone"] = QVariantMap { { "phone", m_phone } };
        QTest::newRow("sample library") << first << sample.value("second").toMap();
        QVariantMap every = everyTableDataSet(m_fixture);
        QVariantMap second;
        // take() moves each member out of the first reply, so every key arrives in exactly one of
        // the two.
        for (const char *key : { "color", "product_price", "order_setting" })
            second[key] = every.take(key);
        second["label"] = QVariantMap { { "id", 1 } }; // no list: read as an empty one
        QTest::newRow("every table") << every << second;
    }

    void programLoadWritesTheParsedSetsDatabase()
    {
        QFETCH(QVariantMap, first);
        QFETCH(QVariantMap, second);
        VSetting().setValue("library_version", "13800000000v7");
        VSetting().setValue("client_id", "9");
        // the data set as the load assembled it from the parsed replies
        bool ok = false;
        QVariantMap parsed = parse(QString::fromUtf8(toJson(first)), ok).toMap();
        const QVariantMap parsedSecond = parse(QString::fromUtf8(toJson(second)), ok).toMap();
        // Repeats the merge rule of the load: members of the second reply win, and those that are
        // no list become empty lists. The label object {"id": 1} thus ends up as [].
        for (auto it = parsedSecond.cbegin(); it != parsedSecond.cend(); ++it)
            parsed.insert(it.key(), it.value().userType() == QMetaType::QVariantList ? it.value() : QVariantList());
        QVERIFY(DataUpdate::isComplete(parsed));

        // Settings compared besides the tables, because the writer stores some of the data set
        // there.
        const QStringList settingKeys { "label_display", "generate_color", "factory_qq", "client_upload",
                                        "picture_handle", "set_price_each_client", "watermark", "order_type" };
        QStringList dumps[2];
        QVariantList settings[2];
        // Pass 0 runs the writer alone on the parsed set, pass 1 the whole session from the
        // replies. The first serves as the reference for the second.
        for (int pass = 0; pass < 2; ++pass) {
            // Both passes start from the same settings. Otherwise pass 1 would find the values of
            // pass 0, and a setting it failed to write would go unnoticed.
            VSetting().setValue("order_type", "old");
            VSetting().remove("watermark");
            // Each pass gets a database of its own, so no row of the reference can show up in the
            // other dump.
            VDataBase::getInstance()->setName(QString("library%1_%2").arg(m_databases).arg(pass));
            if (pass == 0) {
                DataUpdate update;
                QThread thread;
                update.setData(parsed);
                // Moving the object makes the started signal run doUpdate() on the new thread
                // instead of this one. The data is set before that, while this thread still owns
                // the object.
                update.moveToThread(&thread);
                connect(&thread, &QThread::started, &update, &DataUpdate::doUpdate);
                QSignalSpy done(&update, &DataUpdate::sDataBaseDone);
                QSignalSpy failed(&update, &DataUpdate::sLoadFailed);
                thread.start();
                const bool finished = done.count() > 0 || done.wait(20000);
                thread.quit();
                // The thread is ended before the first check that can leave the function, because
                // destroying a QThread that is still running aborts the program.
                thread.wait();
                QVERIFY(finished);
                QCOMPARE(failed.count(), 0);
            } else {
                m_service->onCommand("load_all_sql_first", FakeMakerService::json(toJson(first)));
                m_service->onCommand("load_all_sql_second", FakeMakerService::json(toJson(second)));
                OffLineRecorder dialog;
                MainLogic logic(&dialog, QString());
                QSignalSpy done(&logic, &MainLogic::sDataBaseDone);
                QSignalSpy updateLibrary(&logic, &MainLogic::sUpdateLibrary);
                logic.loadAllData();
                QVERIFY(done.wait(20000));
                QCOMPARE(wholeSet(logic.data()), parsed);
                QCOMPARE(dialog.counts.count("product"), parsed.value("product").toList().size());
            }
            dumps[pass] = databaseDump();
            const VSetting s;
            for (const QString &key : settingKeys)
                settings[pass] << s.value(key);
        }
        // Makes sure there is something to compare; two empty dumps would be equal as well.
        QVERIFY(dumps[0].size() > 40);
        QCOMPARE(dumps[1], dumps[0]);
        QCOMPARE(settings[1], settings[0]);
    }

    void picturePlan()
    {
        QVariantMap data;
        data["phone"] = QVariantMap { { "phone", "db1" } };
        data["product"] = QVariantList { QVariantMap { { "thumb_url", "p_t" }, { "file_url", "p" } } };
        data["room"] = QVariantList { QVariantMap { { "thumb_url", "shared" }, { "file_url", "r" } } };
        // The address "shared" appears under room and under bom, and the plan must name the later
        // one. The empty file_url is planned too, under the empty key.
        data["bom"] = QVariantList { QVariantMap { { "thumb_url", "shared" }, { "file_url", "" } } };
        // is_binding comes once as a number and once as text, and both forms must be understood.
        // The bound row is left out, so "b" is missing from the plan, while "bound" gets in
        // through the colour below.
        data["color_setting"] = QVariantList { QVariantMap { { "thumb_url", "bound" }, { "file_url", "b" }, { "is_binding", 1 } },
                                               QVariantMap { { "thumb_url", "free" }, { "file_url", "f" }, { "is_binding", "0" } } };
        data["color"] = QVariantList { QVariantMap { { "thumb_url", "bound" }, { "file_url", "c" } } };
        data["album"] = QVariantList { QVariantMap { { "thumb_url", "a_t" }, { "file_url", "a" } } };
        data["case_photo"] = QVariantList { QVariantMap { { "thumb_url", "cp" }, { "file_url", "cp2" } } };
        VSetting().setValue("library_version", "13800000000v7");
        OffLineRecorder dialog;
        MainLogic logic(&dialog, QString());
        logic.setupSql(ReplySet(toJson(data)));
        // The plan is built from the set in memory, so it can be checked before the writer has
        // finished.
        logic.buildPicturePlan();
        // Address to kind: 0 product, 1 room, 2 bom, 3 colours, 4 album, 5 case photos. Each
        // address has one entry, and for "shared" kind 2 has replaced kind 1.
        QMap<QString, int> expected { { "p_t", 0 }, { "p", 0 }, { "shared", 2 }, { "r", 1 }, { "", 2 },
                                      { "free", 3 }, { "f", 3 }, { "bound", 3 }, { "c", 3 },
                                      { "a_t", 4 }, { "a", 4 }, { "cp", 5 }, { "cp2", 5 } };
        QCOMPARE(logic.picturePlan(), expected);

        QSignalSpy done(&logic, &MainLogic::sDataBaseDone);
        // The write started by setupSql() is still running, and it is left to finish before the
        // second logic starts one on the same database.
        QVERIFY(done.wait(20000));

        // without the account's phone nothing is planned
        data["phone"] = QVariantMap { { "url", "x" } };
        MainLogic other(&dialog, QString());
        other.setupSql(ReplySet(toJson(data)));
        other.buildPicturePlan();
        QVERIFY(other.picturePlan().isEmpty());
        QSignalSpy otherDone(&other, &MainLogic::sDataBaseDone);
        QVERIFY(otherDone.wait(20000));
    }

    // The pool is busy with other work: the picture run queues behind it
    // instead of holding the window until it is through.
    void pictureRunStartsWithoutWaitingForThePool()
    {
        m_service->onPath("/vx_acme/", FakeMakerService::text(pngBytes(5)));
        OffLineRecorder dialog;
        auto logic = pictureSession(&dialog, "busy/p.png");
        // Shared with the pool's job, so the semaphore stays alive for the job even if the test
        // returns early on a failed check.
        auto otherWork = std::make_shared<QSemaphore>();
        // Takes up a pool thread until the semaphore is released, but for 20 seconds at most, so a
        // failed test cannot block the pool for good.
        QThreadPool::globalInstance()->start([otherWork] { otherWork->tryAcquire(1, 20000); });

        QElapsedTimer clock;
        clock.start();
        logic->downloadLibraryPictures();
        const qint64 waited = clock.elapsed();
        // The limit is well below the 20 seconds the other job can hold its thread, so a start
        // that waited for the pool would exceed it.
        QVERIFY2(waited < 5000, qPrintable(QString::number(waited)));
        // fetched while the other work still holds its thread
        QTRY_VERIFY_WITH_TIMEOUT(!QImage(PhotoManager::cachePathForUrl("busy/p.png")).isNull(), 15000);
        otherWork->release();
        // Leaves the pool empty for the next test.
        QVERIFY(QThreadPool::globalInstance()->waitForDone(20000));
    }

    // A sign-off while a picture run waits for its server: the window goes
    // on after a short while; the run finishes on its own, reports to
    // nobody, and the task goes with it.
    void pictureRunStillFetchingIsLetGoAtSignOff()
    {
        FakeMakerService::Reply held = FakeMakerService::text(pngBytes(6));
        held.held = true;
        m_service->onPath("/vx_acme/", held);
        OffLineRecorder dialog;
        auto logic = pictureSession(&dialog, "held/p.png");
        logic->downloadLibraryPictures();
        QVERIFY(m_service->waitForHeld(1));
        // A weak pointer watches the task without keeping it alive, so its expiry shows that the
        // last real owner has let go.
        const std::weak_ptr<DownloadTask> task = logic->pictureTask();
        QVERIFY(!task.expired());

        QElapsedTimer clock;
        clock.start();
        // Destroys the session while its picture request is still open at the service.
        logic.reset();
        const qint64 waited = clock.elapsed();
        // the worker threads' bound, then the pool's
        QVERIFY2(waited < 2 * ThreadJoin::DefaultBoundMs + 3000, qPrintable(QString::number(waited)));
        // The task outlives the session, since the worker that is still fetching needs it.
        QVERIFY(!task.expired());

        // The reply is replaced by one that is not held, so a further request for the picture
        // would be answered at once instead of waiting again.
        m_service->onPath("/vx_acme/", FakeMakerService::text(pngBytes(6)));
        QCOMPARE(m_service->releaseAll(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(task.expired(), 20000);
        // The run let go at sign-off still stores its picture, so the next session finds it in the
        // cache.
        QVERIFY(!QImage(PhotoManager::cachePathForUrl("held/p.png")).isNull());
    }

    // A whole run after the library load: the pictures land in the cache and
    // completion waits for the slowest source.
    void libraryPicturesLandInCache()
    {
        VSetting().setValue("library_version", "13800000000v7");
        // Sets a known starting value, because an earlier run may have left the process-wide pool
        // with a higher limit.
        QThreadPool::globalInstance()->setMaxThreadCount(MainLogic::BasePoolLimit);
        QVariantMap data = m_fixture;
        FakeMakerService::Reply slow = FakeMakerService::text(pngBytes(9));
        slow.held = true; // until the other sources are done
        m_service->onPath("/slow/company.png", slow);
        // The company picture comes from a path of its own, so that this source alone can be held
        // back while the others finish.
        data["company_photo"] = QVariantList { QVariantMap { { "type", 0 }, { "id", 5 },
                                                             { "file_url", m_service->url("/slow/company.png") } } };
        QVariantMap account = data.value("phone").toMap();
        account["url"] = m_service->url("/files");
        data["phone"] = account;
        programLoad(data);
        m_service->onPath("/vx_acme/", FakeMakerService::text(pngBytes(1)));

        OffLineRecorder dialog;
        auto logic = loadedSession(&dialog);
        QSignalSpy loadDone(logic.get(), &MainLogic::sLoadDone);
        logic->downloadLibraryPictures();
        QCOMPARE(QThreadPool::globalInstance()->maxThreadCount(), 2 * MainLogic::BasePoolLimit);
        // Four of the five sources are through; the company picture is the one still open, so
        // completion may not be announced yet.
        QTRY_COMPARE_WITH_TIMEOUT(logic->finishedSources(), 4, 20000);
        QVERIFY(m_service->waitForHeld(1));
        QCOMPARE(loadDone.count(), 0);
        // Replaced before the release, so that a repeated request would not be held again.
        m_service->onPath("/slow/company.png", FakeMakerService::text(pngBytes(9)));
        QVERIFY(m_service->release("/slow/company.png"));
        QVERIFY(loadDone.wait(20000));
        QCOMPARE(dialog.all, QList<int> { 100 });
        QCOMPARE(dialog.company.last(), 100);

        const QMap<QString, int> plan = logic->picturePlan();
        QVERIFY(plan.size() > 4);
        for (auto it = plan.cbegin(); it != plan.cend(); ++it) {
            // These keys come from empty address fields in the data and have no picture file to
            // look for.
            if (it.key().isEmpty() || it.key() == "''")
                continue;
            QVERIFY2(!QImage(PhotoManager::cachePathForUrl(it.key())).isNull(), qPrintable(it.key()));
        }
        QVERIFY(!QImage(PhotoManager::cachePathForUrl(m_service->url("/slow/company.png"))).isNull());

        // the next session's run sets the same limit again
        logic.reset();
        auto next = loadedSession(&dialog);
        QSignalSpy nextDone(next.get(), &MainLogic::sLoadDone);
        next->downloadLibraryPictures();
        // Twice the base again and not four times: the limit is worked out from the constant, not
        // from the value the pool had when the run began.
        QCOMPARE(QThreadPool::globalInstance()->maxThreadCount(), 2 * MainLogic::BasePoolLimit);
        QVERIFY(nextDone.wait(20000));
    }
};

// Supplies the program's entry point for this test class. The Q_OBJECT classes are defined in a
// source file and not a header, so their generated meta-object code is included right after this.
VOMIX_TEST_MAIN(TestMainLogic)
#include "tst_mainlogic.moc"

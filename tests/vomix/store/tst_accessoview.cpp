/*
 * Drives the accessories view and its request object against a fake service, a fake object store
 * and a local database that are set up once and shared by the tests. A typical test scripts the
 * service's reply, loads a catalogue, acts on the view, then compares three places: the rows in
 * the view, the accesso table and the requests the service recorded. Answers arrive through the
 * event loop, so results are awaited with QTRY macros, and replies can be held to look at the
 * state in between. Table rows outlive the test that wrote them, which makes the order of the
 * tests and their choice of catalogue ids matter.
 */
#include "testmain.h"

#include "accessoutil.h"
#include "accessoview.h"
#include "chooserlisting.h"
#include "fakemakerservice.h"
#include "fakeobjectstore.h"
#include "localschema.h"
#include "menuentries.h"
#include "popupanswerer.h"
#include "testenvironment.h"
#include "testpictures.h"
#include "uploadthread.h"
#include "warnanswerer.h"
#include "dialoganswerer.h"
#include "renamedlg.h"
#include "systembuffer.h"

#include "vdatabase.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vsetting.h"
#include "vxlog.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QScopeGuard>
#include <QFile>
#include <QLineEdit>
#include <QSortFilterProxyModel>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTemporaryDir>

using Fendal::VDataBase;
using Fendal::VNetwork;
using VomixTest::FakeMakerService;
using VomixTest::FakeObjectStore;
using VomixTest::WarnAnswerer;

// The accessories view and the writes of its request object: loads of a
// catalogue branch, adding pictures, deleting, and what reaches the table.
class TestAccessoView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    // Qt Test runs the slots in the order declared here. branchLoadsAndFilters counts four
    // pictures under catalogue 3 and would count seven if it ran after
    // addedPicturesGetTheirOwnIds, which saves three more into catalogue 6. New tests are best
    // given catalogue ids that no other test uses, as with 50, 60, 62, 70 and 77.
    void branchLoadsAndFilters();
    void addedPicturesGetTheirOwnIds();
    void oddSaveAnswerIsAFailure();
    void deleteWaitsForTheServer();
    void localWritesKeepValuesIntact();
    void renameAndMoveFollowTheServer();
    void offlineChangesSendNothing();
    void secondChangeWhileAnsweringSendsNothing_data();
    void secondChangeWhileAnsweringSendsNothing();
    void serverLoadIsKeptInTheBuffer();
    void choosersListThePictures_data();
    void choosersListThePictures();

private:
    static QString pictureFile(const QString &name, const QColor &colour);
    static QStringList tableNames(int cid);
    static QVariantMap dataOf(const FakeMakerService::Request &request);

    // Both fakes are made once in initTestCase. init clears the service's replies and recorded
    // requests before each test, but objects in the store stay from one test to the next.
    FakeMakerService *m_service = nullptr;
    FakeObjectStore *m_store = nullptr;
};

void TestAccessoView::initTestCase()
{
    // Static, so that the bytes behind the pointer handed to the log system stay alive for the
    // whole run.
    static const QByteArray program = QFile::encodeName(VomixTest::TestEnvironment::dataDir() + "/vomix");
    Fendal::VXLog::InitLogSystem(program.constData());
    m_service = new FakeMakerService(this);
    m_store = new FakeObjectStore;
    Fendal::VSetting settings;
    settings.setValue("session_id", "sess-accesso");
    settings.setValue("folder_name", "acme");
    // Both storage addresses lead to the fake store, so uploads end up where keys() can list them.
    // The folder name set above comes back in the uploaded urls as "acme/accesso/".
    settings.setValue("oss_picture_host", m_store->baseUrl());
    settings.setValue("oss_endpoint", m_store->baseUrl());
    // Each named network instance gets a path of its own on the one fake service. The address ends
    // in "?" so that query text such as "&cmd=load_accesso&cid=3" can follow it.
    for (const char *name : {"product", "defalut", "library"})
        VNetwork::getInstance(QLatin1String(name))->setServerUrl(m_service->url(QStringLiteral("/%1?").arg(name)));
    // Has to outlast the answers that tests hold back on purpose, or a held command could give up
    // before its release.
    VNetwork::setCommandTimeout(30000);
    VDataBase::getInstance()->setName("accessoview");
    QSqlDatabase db = VDataBase::getInstance()->getDataBase();
    LocalSchema::run(db);
    QSqlQuery query(db);
    // The last column is the parent: 3 holds 5 and 6, and 5 holds 9, so the branch of 3 is 3, 5, 6
    // and 9. Catalogue 40 is a root of its own, kept apart for the delete test.
    QVERIFY2(query.exec("INSERT INTO accesso_catelog (id, lid, name, priority, f_id) VALUES"
                        " (3, 1, 'Top', 1, 0), (5, 1, 'A', 1, 3), (6, 1, 'B', 2, 3), (9, 1, 'A1', 1, 5),"
                        " (40, 1, 'Del', 3, 0)"),
             qPrintable(query.lastError().text()));
    // Pictures 1 to 4 are spread over the four catalogues of branch 3, one in each. Pictures 5 to
    // 10 sit in 40, so that row n of that catalogue is expected to be id n + 5.
    QVERIFY2(query.exec("INSERT INTO accesso (id, name, cid, thumb_url, file_url) VALUES"
                        " (1, 'Lamp', 3, '', ''), (2, 'lamp post', 9, '', ''), (3, 'Knob', 6, '', ''),"
                        " (4, 'Desk light shade', 5, '', ''), (5, 'Other', 40, '', ''), (6, 'Rail', 40, '', ''),"
                        " (7, 'Hook', 40, '', ''), (8, 'Pin', 40, '', ''), (9, 'Cap', 40, '', ''),"
                        " (10, 'Nut', 40, '', '')"),
             qPrintable(query.lastError().text()));
}

// Starts each test, and each data row, with request counts at zero and no scripted replies. A
// command for which a test sets nothing is answered with yes.
void TestAccessoView::init()
{
    m_service->clearReplies();
    m_service->clearRequests();
    m_service->setDefaultReply(FakeMakerService::yes());
}

// The upload thread is shared by the whole process, so a task left over here could send its
// request into the next test. Cancelling comes first, so that the wait does not have to sit
// through the queue.
void TestAccessoView::cleanup()
{
    UploadThread::getInstance()->cancelAll();
    UploadThread::getInstance()->wait();
}

// Writes a 60 by 40 picture into the test's data folder and returns its path. The base of the file
// name matters to callers: "red.png" is expected to be saved as an accessory called "red".
QString TestAccessoView::pictureFile(const QString &name, const QColor &colour)
{
    const QString path = VomixTest::TestEnvironment::dataDir() + QLatin1Char('/') + name;
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(VomixTest::encodedPicture(60, 40, colour));
    return path;
}

// Reads the table directly, past the view, to prove what was really written. It matches the one
// catalogue without its children, and sorts by id so that whole lists can be compared. A query
// that fails gives an empty list.
QStringList TestAccessoView::tableNames(int cid)
{
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    query.prepare("SELECT name FROM accesso WHERE cid = ? ORDER BY id");
    query.addBindValue(cid);
    query.exec();
    QStringList names;
    while (query.next())
        names << query.value(0).toString();
    return names;
}

// Commands that change something carry their values as JSON in the form field "data". The parse
// flag is not passed on: a field that is missing reads as an empty string and shows up in the
// caller's comparison.
QVariantMap TestAccessoView::dataOf(const FakeMakerService::Request &request)
{
    bool ok = false;
    return parse(request.formValue("data"), ok).toMap();
}

void TestAccessoView::branchLoadsAndFilters()
{
    AccessoView view;
    QSignalSpy shown(&view, &AccessoView::viewNumber);
    view.loadData("3");
    QTRY_COMPARE(shown.count(), 1);
    // Loading 3 takes in the catalogues below it as well: Lamp from 3, "Desk light shade" from 5,
    // Knob from 6 and "lamp post" from 9.
    QCOMPARE(shown.last().first().toInt(), 4);
    QStringList texts;
    for (int row = 0; row < view.itemModel()->rowCount(); ++row)
        texts << view.itemModel()->item(row)->text();
    // Sorted because the order of loading is not what is tested here. The sort is case sensitive,
    // so "Lamp" comes before "lamp post". Long names are cut to twelve characters plus dots: "Desk
    // light shade" becomes "Desk light s...", while a name of exactly twelve stays whole.
    texts.sort();
    QCOMPARE(texts, (QStringList{"Desk light s...", "Knob", "Lamp", "lamp post"}));
    QCOMPARE(AccessoView::shortName("twelve chars"), QString("twelve chars"));

    view.filter("lamp");
    // Filtering reports its count at once, so no wait is needed. Case is ignored: "lamp" finds
    // both "Lamp" and "lamp post".
    QCOMPARE(shown.last().first().toInt(), 2);
    QCOMPARE(view.proxyModel()->rowCount(), 2);

    // two loads in a row fill the list once
    view.filter(QString());
    view.loadData("9");
    view.loadData("3");
    // Three signals came before: the first load, the filter and its removal. The two loads may
    // therefore add just one, the fourth. The four rows checked below show that the later load
    // won, since catalogue 9 alone would give one row.
    QTRY_COMPARE(shown.count(), 4);
    // the first load's late answer would come before this marker
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("product")));
    QCOMPARE(shown.count(), 4);
    QCOMPARE(view.itemModel()->rowCount(), 4);
}

void TestAccessoView::addedPicturesGetTheirOwnIds()
{
    // each save gets a fresh id from its name; the answers are held
    m_service->onRequest([](const FakeMakerService::Request &request, FakeMakerService::Reply &reply) {
        // Returning false passes any other command on, so the later change_accesso_pic still gets
        // the default yes.
        if (request.command() != "save_accesso")
            return false;
        bool ok = false;
        const QString name = parse(request.formValue("data"), ok).toMap().value("name").toString();
        reply = FakeMakerService::text(name == "red" ? "71" : name == "green" ? "72" : "73");
        // Holding the answers keeps the three saves open at the same time, which lets the test
        // pick the order in which they are answered.
        reply.held = true;
        return true;
    });
    AccessoView view;
    QSignalSpy shown(&view, &AccessoView::viewNumber);
    view.loadData("6");
    QTRY_COMPARE(shown.count(), 1);
    view.addPictures({pictureFile("red.png", Qt::red), pictureFile("green.png", Qt::green),
                      pictureFile("blue.png", Qt::blue)});
    // The pictures appear before any answer: Knob stays in row 0 and the new ones take rows 1 to
    // 3. Until its save is answered a row carries the id -1.
    QCOMPARE(view.itemModel()->rowCount(), 4);
    for (int row = 1; row < 4; ++row)
        QCOMPARE(view.itemModel()->item(row)->data(AccessoView::IdRole).toString(), QString("-1"));
    QVERIFY(m_service->waitForHeld(3));
    QCOMPARE(dataOf(m_service->heldRequests().at(0)).value("cid").toString(), QString("6"));

    // answered last first: each id lands in its own row
    for (int position = 2; position >= 0; --position)
        QVERIFY(m_service->releaseAt(position));
    QTRY_COMPARE(view.pendingSaves(), 0);
    // The first answer to arrive is 73, for blue. Matching answers to rows by arrival would put 73
    // into row 1, where red's 71 belongs.
    QCOMPARE(view.itemModel()->item(1)->data(AccessoView::IdRole).toString(), QString("71"));
    QCOMPARE(view.itemModel()->item(2)->data(AccessoView::IdRole).toString(), QString("72"));
    QCOMPARE(view.itemModel()->item(3)->data(AccessoView::IdRole).toString(), QString("73"));
    QCOMPARE(tableNames(6), (QStringList{"Knob", "red", "green", "blue"}));

    // The picture goes up after the save, since change_accesso_pic has to name the id the save
    // returned. It sends id and url in the query string, not in the data field, hence queryValue
    // below.
    QTRY_COMPARE_WITH_TIMEOUT(m_service->requestCount("change_accesso_pic"), 3, 30000);
    QStringList told;
    // Taken once the three reports have arrived, so each url reported must end in the key of an
    // object the store already has.
    const QStringList keys = m_store->keys();
    for (const FakeMakerService::Request &request : m_service->requests()) {
        if (request.command() != "change_accesso_pic")
            continue;
        told << request.queryValue("id");
        const QString url = request.queryValue("url");
        QVERIFY(url.contains("acme/accesso/"));
        QVERIFY(std::any_of(keys.cbegin(), keys.cend(), [&url](const QString &key) { return url.endsWith(key); }));
    }
    // Uploads need not finish in the order the pictures were added, so the ids are sorted before
    // they are compared.
    told.sort();
    QCOMPARE(told, (QStringList{"71", "72", "73"}));
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    // Nothing is awaited here: the urls must be in the local row by the time the reports have
    // arrived. The thumbnail address is built from the file's own address, so it starts with that
    // and the fixed suffix.
    QVERIFY(query.exec("SELECT file_url, thumb_url FROM accesso WHERE id = 72") && query.next());
    QVERIFY(query.value(0).toString().contains("acme/accesso/"));
    QVERIFY(query.value(1).toString().startsWith(query.value(0).toString() + "@600h_1l"));
}

void TestAccessoView::oddSaveAnswerIsAFailure()
{
    m_service->onCommand("save_accesso", FakeMakerService::text("abc"));
    AccessoView view;
    QSignalSpy shown(&view, &AccessoView::viewNumber);
    view.loadData("9");
    QTRY_COMPARE(shown.count(), 1);
    // Made before the step that warns, so that it is in place to answer the message box when it
    // opens.
    WarnAnswerer answers;
    view.addPictures({pictureFile("odd.png", Qt::yellow)});
    QTRY_COMPARE(answers.messages, QStringList{"保存出错"});
    QCOMPARE(view.pendingSaves(), 0);
    // After the failed save the new row stays in the view, still with -1, but nothing reaches the
    // table. No upload is queued either, as there is no id to upload the picture for.
    QCOMPARE(view.itemModel()->item(1)->data(AccessoView::IdRole).toString(), QString("-1"));
    QCOMPARE(tableNames(9), QStringList{"lamp post"});
    QCOMPARE(UploadThread::getInstance()->taskCount(), 0);
}

void TestAccessoView::deleteWaitsForTheServer()
{
    AccessoView view;
    QSignalSpy shown(&view, &AccessoView::viewNumber);
    view.loadData("40");
    QTRY_COMPARE(shown.count(), 1);
    QCOMPARE(view.itemModel()->rowCount(), 6);
    // Row 5 is picked before row 2 on purpose. They are ids 10 and 7, and the request is expected
    // to list them as "10,7", in the order of selection and not of rows.
    view.selectionModel()->select(view.model()->index(5, 0), QItemSelectionModel::Select);
    view.selectionModel()->select(view.model()->index(2, 0), QItemSelectionModel::Select);

    m_service->onCommand("del_accesso", FakeMakerService::text("busy"));
    WarnAnswerer answers;
    view.deletePic();
    QTRY_COMPARE(answers.messages.size(), 2);
    // The first message is the question before the delete, the second the report that it failed.
    // Any answer but yes must leave the view and the table as they were and send no
    // run_del_record.
    QCOMPARE(answers.messages, (QStringList{"删除后，该操作将无法恢复，确认？", "删除出错"}));
    QCOMPARE(dataOf(m_service->lastRequest("del_accesso")).value("ids").toString(), QString("10,7"));
    QCOMPARE(view.itemModel()->rowCount(), 6);
    QCOMPARE(tableNames(40).size(), 6);
    QCOMPARE(m_service->requestCount("run_del_record"), 0);

    m_service->onCommand("del_accesso", FakeMakerService::yes());
    // the view is off until the refused delete's answer has been handled
    QTRY_VERIFY(view.isEnabled());
    // The rows are not selected again: the refused delete must have left the selection alone, so
    // the same two go this time.
    view.deletePic();
    QTRY_COMPARE(view.itemModel()->rowCount(), 4);
    QCOMPARE(shown.last().first().toInt(), 4);
    QCOMPARE(tableNames(40), (QStringList{"Other", "Rail", "Pin", "Cap"}));
    // The record of the delete follows after the server's yes. It gives the names in the same
    // order as the ids, "Nut;Hook" for 10 and 7.
    QTRY_COMPARE(m_service->requestCount("run_del_record"), 1);
    const QVariantMap record = dataOf(m_service->lastRequest("run_del_record"));
    QCOMPARE(record.value("type").toString(), QString("2"));
    QCOMPARE(record.value("name").toString(), QString("Nut;Hook"));
}

void TestAccessoView::localWritesKeepValuesIntact()
{
    AccessoUtil util;
    QVERIFY(util.insertAccesso({{"id", "90"}, {"name", "O'Neil's \"hook\""}, {"cid", "77"}}));
    // Quotes and statement text inside a value must reach the table as plain characters. The later
    // reads of accesso would come back empty if the text had been run and had dropped the table.
    QVERIFY(util.updateAccessoPic({{"id", "90"}, {"thumb_url", "a'b"}, {"file_url", "c'); DROP TABLE accesso;--"}}));
    QVERIFY(util.renameAccessoLocal(90, "Bob's"));
    QCOMPARE(tableNames(77), QStringList{"Bob's"});
    QVERIFY(util.moveAccessoLocal("90", "78"));
    QCOMPARE(tableNames(78), QStringList{"Bob's"});
    // The ids come as text, so text that is not a list of numbers must be turned down whole. Taken
    // into the condition as it stands, it would match each row of the table.
    QVERIFY(!util.deleteAccessoLocal("0) OR (1=1"));
    QCOMPARE(tableNames(78), QStringList{"Bob's"});
    QVERIFY(util.deleteAccessoLocal("90"));
    QVERIFY(tableNames(78).isEmpty());
    // Rows of another catalogue are still there, so the deletes took no more than id 90.
    QCOMPARE(tableNames(40).isEmpty(), false);

    QSignalSpy catalogues(&util, &AccessoUtil::sAccessoCata);
    util.doCataOff();
    QCOMPARE(catalogues.count(), 1);
    QStringList order;
    for (const QVariant &catalogue : catalogues.first().first().toList())
        order << catalogue.toMap().value("priority").toString();
    // The priorities are compared as text, which works while they have one digit: a "10" would
    // sort before "2". The five entries are the catalogues inserted in initTestCase.
    QVERIFY(std::is_sorted(order.cbegin(), order.cend()));
    QCOMPARE(order.size(), 5);
}

void TestAccessoView::renameAndMoveFollowTheServer()
{
    QSqlQuery insert(VDataBase::getInstance()->getDataBase());
    QVERIFY(insert.exec("INSERT INTO accesso (id, name, cid, thumb_url, file_url) VALUES"
                        " (50, 'Bolt', 50, '', ''), (51, 'Screw', 50, '', '')"));
    AccessoView view;
    // Maps catalogue ids to the names the move menu shows. The move below gets its target through
    // this map, from the name "There" to the id 51.
    view.setCatalogueNames({{"50", "Here"}, {"51", "There"}});
    QSignalSpy shown(&view, &AccessoView::viewNumber);
    view.loadData("50");
    QTRY_COMPARE(shown.count(), 1);
    view.setCurrentIndex(view.model()->index(0, 0));

    VomixTest::DialogAnswerer answers;
    // Queued before rename is called, because the dialog keeps rename from returning until it is
    // closed.
    answers.answerNext([](QWidget *w) {
        auto *dialog = static_cast<RenameDlg *>(w);
        dialog->setText("Bolt's long new name");
        dialog->agree();
    });
    view.rename();
    QCOMPARE(answers.pending(), 0);
    // No wait is needed: when rename returns, the request has been sent and both the item and the
    // table carry the new name. The item's text is shortened for display, so NameRole has to keep
    // the full name.
    const QVariantMap sent = dataOf(m_service->lastRequest("rename_accesso"));
    QCOMPARE(sent.value("id").toString(), QString("50"));
    QCOMPARE(sent.value("resetName").toString(), QString("Bolt's long new name"));
    QCOMPARE(view.itemModel()->item(0)->text(), QString("Bolt's long ..."));
    QCOMPARE(view.itemModel()->item(0)->data(AccessoView::NameRole).toString(), QString("Bolt's long new name"));
    QCOMPARE(tableNames(50), (QStringList{"Bolt's long new name", "Screw"}));

    // a refused move keeps the row and its catalogue; "yes" moves both
    view.setCurrentIndex(view.model()->index(1, 0));
    // Plays the part of the menu entry. Its text is the one place where the target of the move is
    // named.
    QAction there("There");
    connect(&there, &QAction::triggered, &view, &AccessoView::moveCatelog);
    m_service->onCommand("change_accesso_catelog", FakeMakerService::text("locked"));
    WarnAnswerer warnings;
    there.trigger();
    QTRY_COMPARE(warnings.messages, QStringList{"移动出错:locked"});
    QCOMPARE(view.itemModel()->rowCount(), 2);
    QCOMPARE(tableNames(50).size(), 2);
    m_service->onCommand("change_accesso_catelog", FakeMakerService::yes());
    // The view is disabled while a move waits for its answer and ignores a second one, so
    // triggering before it is enabled again would send nothing.
    QTRY_VERIFY(view.isEnabled());
    there.trigger();
    // Catalogue 51 does not lie under 50, so the moved picture leaves this view.
    QTRY_COMPARE(view.itemModel()->rowCount(), 1);
    QCOMPARE(tableNames(51), QStringList{"Screw"});
    QCOMPARE(dataOf(m_service->lastRequest("change_accesso_catelog")).value("resetCid").toString(), QString("51"));
}

// Signed in offline, the changes of the menu are greyed and say that they
// need the service, 移动到 offers no catalogue, and a move asked for anyway
// sends nothing; 刷新 reads the kept rows as before.
void TestAccessoView::offlineChangesSendNothing()
{
    QSqlQuery insert(VDataBase::getInstance()->getDataBase());
    QVERIFY(insert.exec("INSERT INTO accesso (id, name, cid, thumb_url, file_url) VALUES"
                        " (170, 'Latch', 70, '', ''), (171, 'Hinge', 70, '', '')"));
    AccessoView view;
    view.setCatalogueNames({{"70", "Here"}, {"71", "There"}});
    view.resize(600, 400);
    QSignalSpy shown(&view, &AccessoView::viewNumber);
    view.loadData("70");
    QTRY_COMPARE(shown.count(), 1);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.setCurrentIndex(view.model()->index(0, 0));
    Fendal::VSetting().setValue("no_network", true);
    // A failing check returns from the function at once. The guard still puts the setting back, so
    // that the tests after this one do not run offline.
    auto restore = qScopeGuard([] { Fendal::VSetting().setValue("no_network", false); });
    m_service->clearRequests();

    QMap<QString, bool> offered;
    // Has to exist before the event is sent, because the menu runs inside sendEvent. That is also
    // why the menu can be counted right after it.
    VomixTest::PopupAnswerer menus(VomixTest::noteEntries(&offered));
    const QPoint at = view.visualRect(view.model()->index(0, 0)).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, view.viewport()->mapToGlobal(at));
    QApplication::sendEvent(view.viewport(), &event);
    QCOMPARE(menus.menusSeen(), 1);
    // Presence is checked apart from the greying: value() gives false for an entry that is not
    // there, so a missing entry would otherwise pass as greyed. The checks below that give true as
    // the default fail on a missing entry for the same reason.
    for (const char *change : {"添加图片", "重命名", "更换图片", "删除"}) {
        QVERIFY2(offered.contains(change), change);
        QVERIFY2(!offered.value(change), change);
    }
    QCOMPARE(VomixTest::submenuEntries(offered, "移动到"), QStringList{"离线模式下无法移动，请连接服务器后再试"});
    QVERIFY(!offered.value("移动到/离线模式下无法移动，请连接服务器后再试", true));
    QVERIFY(offered.contains("离线模式下无法修改，请连接服务器后再试"));
    QVERIFY(!offered.value("离线模式下无法修改，请连接服务器后再试", true));
    QVERIFY(offered.value("刷新"));

    QAction there("There");
    connect(&there, &QAction::triggered, &view, &AccessoView::moveCatelog);
    // Goes past the greyed menu straight to the slot, which must refuse by itself.
    there.trigger();
    // A command sent by mistake would reach the service before this round trip ends, so the zero
    // below is not just a count taken too early.
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("product")));
    QCOMPARE(m_service->requestCount("change_accesso_catelog"), 0);
    QCOMPARE(view.itemModel()->rowCount(), 2);
    QCOMPARE(tableNames(70), (QStringList{"Latch", "Hinge"}));
    QVERIFY(view.isEnabled());
}

void TestAccessoView::secondChangeWhileAnsweringSendsNothing_data()
{
    QTest::addColumn<bool>("move");
    QTest::newRow("delete") << false;
    QTest::newRow("move") << true;
}

// A delete or move keeps its row until the answer: the same row pressed
// again meanwhile must not be sent again.
void TestAccessoView::secondChangeWhileAnsweringSendsNothing()
{
    QFETCH(bool, move);
    // Each case has its own catalogue, as rows stay in the table between data rows. The number
    // also serves as the first picture's id: 62 inserts pictures 62 and 63, both in catalogue 62.
    const int cid = move ? 62 : 60;
    QSqlQuery insert(VDataBase::getInstance()->getDataBase());
    QVERIFY(insert.exec(QStringLiteral("INSERT INTO accesso (id, name, cid, thumb_url, file_url) VALUES"
                                       " (%1, 'Left', %1, '', ''), (%2, 'Right', %1, '', '')")
                                .arg(cid)
                                .arg(cid + 1)));
    const QString command = move ? QStringLiteral("change_accesso_catelog") : QStringLiteral("del_accesso");
    FakeMakerService::Reply held = FakeMakerService::yes();
    held.held = true;
    m_service->onCommand(command, held);
    AccessoView view;
    view.setCatalogueNames({{"62", "Here"}, {"63", "There"}});
    QSignalSpy shown(&view, &AccessoView::viewNumber);
    view.loadData(QString::number(cid));
    QTRY_COMPARE(shown.count(), 1);
    QCOMPARE(view.itemModel()->rowCount(), 2);
    // One press has to suit both cases: the tests above move the current row and delete the
    // selected ones, so row 0 is made both.
    view.setCurrentIndex(view.model()->index(0, 0));
    view.selectionModel()->select(view.model()->index(0, 0), QItemSelectionModel::ClearAndSelect);
    QAction there("There");
    connect(&there, &QAction::triggered, &view, &AccessoView::moveCatelog);
    WarnAnswerer answers;
    const auto press = [&] {
        if (move)
            there.trigger();
        else
            view.deletePic();
    };
    press();
    QVERIFY(m_service->waitForHeld(1));
    QVERIFY(!view.isEnabled());
    // The slots are called directly and not by mouse, so a disabled widget alone would not stop
    // them. The view itself has to turn the second call away.
    press();
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("product")));
    QCOMPARE(m_service->requestCount(command), 1);
    // the delete asked its question once
    QCOMPARE(answers.messages.size(), move ? 0 : 1);
    QCOMPARE(view.itemModel()->rowCount(), 2);

    // Just now does the server agree: the row goes, the view is enabled again, and the second
    // press must not turn up late as another request.
    QVERIFY(m_service->release(command));
    QTRY_COMPARE(view.itemModel()->rowCount(), 1);
    QTRY_VERIFY(view.isEnabled());
    QCOMPARE(m_service->requestCount(command), 1);
}

void TestAccessoView::serverLoadIsKeptInTheBuffer()
{
    const QByteArray list = R"([{"id":"1","name":"Lamp"},{"id":"2","name":"Knob"}])";
    m_service->onCommand("load_accesso", FakeMakerService::json(list));
    AccessoUtil util;
    // The catalogue id and the buffer switch are set before the load is watched, since the answer
    // is filed under that id. The buffer must hold the server's text byte for byte.
    util.setCatalogueId("3");
    util.setStoreInBuffer(true);
    QSignalSpy loaded(&util, &AccessoUtil::sAccessoData);
    util.watchAccessoLoad(VNetwork::getInstance("product")->getData("&cmd=load_accesso&cid=3"));
    QTRY_COMPARE(loaded.count(), 1);
    QCOMPARE(loaded.first().first().toList().size(), 2);
    QCOMPARE(SystemBuffer::instance()->text("3", "accesso").toString(), QString::fromUtf8(list));

    // An answer that cannot be read still gives one signal, with an empty list, so whoever waits
    // for the catalogues is not left waiting.
    m_service->onCommand("load_accesso_catelog", FakeMakerService::text("broken"));
    QSignalSpy catalogues(&util, &AccessoUtil::sAccessoCata);
    util.watchCataLoad(VNetwork::getInstance("product")->getData("&cmd=load_accesso_catelog"));
    QTRY_COMPARE(catalogues.count(), 1);
    QVERIFY(catalogues.first().first().toList().isEmpty());
}

// The picture choosers, as the user sees them in Qt's own chooser: a
// folder with pictures and other files lists the pictures only.
void TestAccessoView::choosersListThePictures_data()
{
    // Holds the name of the method that opens the chooser. Adding accepts jpg and png, replacing
    // accepts jpg alone, so b.png must be missing from the second list.
    QTest::addColumn<QString>("chooser");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("expectedFilter");
    QTest::newRow("add from the computer") << "addFromComp" << QStringList{"a.jpg", "b.png"} << "格式 (*.jpg *.png)";
    QTest::newRow("replace a picture") << "changePic" << QStringList{"a.jpg"} << "格式 (*.jpg)";
}

void TestAccessoView::choosersListThePictures()
{
    QFETCH(QString, chooser);
    QFETCH(QStringList, expected);
    QFETCH(QString, expectedFilter);
    QTemporaryDir folder;
    // The three files hold the same picture bytes, c.txt included, so it is the file name and not
    // the content that keeps c.txt out of the list.
    for (const char *name : {"a.jpg", "b.png", "c.txt"}) {
        QFile file(folder.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(VomixTest::encodedPicture(8, 8, Qt::red));
    }
    AccessoView view;
    QSignalSpy shown(&view, &AccessoView::viewNumber);
    view.loadData("6");
    QTRY_COMPARE(shown.count(), 1);
    // Replacing needs a picture to replace, so the first row is made current. Adding does not
    // depend on it.
    view.setCurrentIndex(view.model()->index(0, 0));

    QStringList listed;
    QString filter;
    VomixTest::DialogAnswerer answerer;
    answerer.answerNext([&](QWidget *dialog) {
        VomixTest::noteListingAndCancel(dialog, folder.path(), expected, &filter, &listed);
    });
    // Called by name because the data row picks the method. If the name no longer exists, no
    // chooser opens and the queued answer is still pending on the next line.
    QMetaObject::invokeMethod(&view, chooser.toLatin1().constData());
    QCOMPARE(answerer.pending(), 0);
    QCOMPARE(listed, expected);
    QCOMPARE(filter, expectedFilter);
    // nothing was chosen: nothing was sent
    QCOMPARE(m_service->requestCount("save_accesso"), 0);
}

VOMIX_TEST_MAIN(TestAccessoView)
#include "tst_accessoview.moc"

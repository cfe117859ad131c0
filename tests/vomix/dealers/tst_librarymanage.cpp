/*
 * Drives a LibraryManage window with simulated clicks and checks what each action leaves behind:
 * the requests sent, the table cells and the library and client data shared through PublicFunc.
 * init() resets replies, requests and clients before each test; load() then fills the table and
 * forgets its own request, so counting starts at zero. Dialogs open during the click, so their
 * answers are queued beforehand in a DialogAnswerer and must all be used up afterwards. Later
 * notices are gathered by a ConfirmAnswerer.
 */
#include "testmain.h"

#include "clientpassworddlg.h"
#include "confirmanswerer.h"
#include "dialoganswerer.h"
#include "fakemakerservice.h"
#include "librarymanage.h"
#include "libraryrecord.h"
#include "publicfunc.h"
#include "renamedlg.h"
#include "testenvironment.h"
#include "testlog.h"

#include "vjson.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QNetworkInterface>
#include <QPushButton>
#include <QTableWidget>

#include <atomic>
#include <memory>

using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::ConfirmAnswerer;
using VomixTest::DialogAnswerer;
using VomixTest::FakeMakerService;

// The picture-library manager against the fake service: the table, the
// row actions, creating, publishing, the library password and sending all
// data to another factory account.
class TestLibraryManage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void tableListsLibraries();
    void enableDisableAndShop();
    void failedEnableChangesNothing();
    void renameReachesEveryDealer();
    void deleteSendsReasonAndMachineId();
    void create_data();
    void create();
    void publishPostsTheBody();
    void passwordReachesServiceNotLog();
    void sendDataToAnotherAccount();
    void sendDataRefusesOtherAddresses_data();
    void sendDataRefusesOtherAddresses();
    void deletionRecordsOpen();
    void olderListAnsweredLateFillsNothing_data();
    void olderListAnsweredLateFillsNothing();

private:
    void load(LibraryManage &manager);
    void clickCell(LibraryManage &manager, int row, int column);
    static DialogAnswerer::Answer typeInto(const QString &text);
    static QColor colour(LibraryManage &manager, int row, int column);
    int sent(const QString &command) const;

    // Answers for all four endpoints set up in initTestCase(); the path of a request tells which
    // of them was used.
    FakeMakerService *m_service = nullptr;
    // Plays the server of the other factory account. The manager learns its address from the
    // get_server_url reply.
    FakeMakerService *m_other = nullptr;
};

namespace {

// is_open counts in reverse: 0 is enabled and 1 is disabled, while isvshop is 1 for on. Row 0 is
// enabled with the shop on, row 1 disabled with it off, row 2 enabled with it off, which gives the
// tests a row for each state they click on.
const QByteArray libraries = R"([
 {"id":"1","name":"客厅","is_open":0,"isvshop":1},
 {"id":"2","name":"卧室","is_open":1,"isvshop":0},
 {"id":"3","name":"厨房","is_open":0,"isvshop":0}
])";

// A row past the end gives an empty map, so a missing library shows up as a failed comparison
// instead of an access out of range.
QVariantMap library(int row)
{
    return PublicFunc::libraryNames().value(row).toMap();
}

// Takes the comma-separated library names of each client in list order. With the data from init()
// the result is "客厅,卧室" and "客厅".
QStringList dealerLibs()
{
    QStringList libs;
    for (const QVariant &client : PublicFunc::allClients().value("clients").toList())
        libs << client.toMap().value("libs").toString();
    return libs;
}

} // namespace

void TestLibraryManage::initTestCase()
{
    // Static, so that the pointer given to the log system stays valid after this method has
    // returned.
    static const QByteArray program = QFile::encodeName(VomixTest::TestEnvironment::dataDir() + "/vomix");
    Fendal::VXLog::InitLogSystem(program.constData());
    m_service = new FakeMakerService(this);
    m_other = new FakeMakerService(this);
    VSetting settings;
    settings.setValue("session_id", "sess-libm");
    // The two ids differ so that a mix-up fails a comparison: 77 is expected in the album requests
    // and in set_not_delete, 88 in the published body.
    settings.setValue("id", "77");
    settings.setValue("factory_id", "88");
    settings.setValue("factory_name", "北岸");
    settings.setValue("url", "http://ours.example");
    settings.setValue("price_password", QString());
    // Each endpoint gets its own name as the path, for example "/album-dolmu?", although all of
    // them lead to the same service.
    for (const char *name : {"defalut", "album-dolmu", "app-dolmu", "library"})
        VNetwork::getInstance(QLatin1String(name))
                ->setServerUrl(m_service->url(QLatin1Char('/') + QLatin1String(name) + QLatin1Char('?')));
    // A long limit keeps the replies that a test holds back from running into the time-out.
    VNetwork::setCommandTimeout(30000);
}

void TestLibraryManage::init()
{
    m_service->clearReplies();
    m_service->clearRequests();
    m_other->clearReplies();
    m_other->clearRequests();
    m_service->onCommand("load_library", FakeMakerService::json(libraries));
    // Commands without a reply of their own are answered with yes, so a test sets up just the
    // answers that matter to it.
    m_service->setDefaultReply(FakeMakerService::yes());
    // Renaming and creating rewrite the libs texts, and this data outlives a single test, so it is
    // rebuilt each time.
    PublicFunc::setAllClients(QVariantMap{
            {"client_count", 10},
            {"clients", QVariantList{QVariantMap{{"id", "c1"}, {"libs", "客厅,卧室"}},
                                     QVariantMap{{"id", "c2"}, {"libs", "客厅"}}}}});
}

// Waits for the three rows of the default list, so it does not suit a test that sets up another
// one. Clearing the requests here is what lets the tests compare exact counts.
void TestLibraryManage::load(LibraryManage &manager)
{
    manager.loadLibraries();
    QTRY_COMPARE(manager.table()->rowCount(), 3);
    m_service->clearRequests();
}

// The cell rectangle is in viewport coordinates, so the click goes to the viewport and not to the
// table itself. A cell without an item gives an invalid rectangle and is caught by the check. A
// failed check leaves this helper but not the test that called it.
void TestLibraryManage::clickCell(LibraryManage &manager, int row, int column)
{
    QTableWidget *table = manager.table();
    const QRect cell = table->visualItemRect(table->item(row, column));
    QVERIFY(cell.isValid());
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
}

// The same input dialog asks for a new name, a deletion reason, a library name and a phone number,
// so one answer serves them all. The text is captured by value because the answer runs later, when
// the dialog is open.
DialogAnswerer::Answer TestLibraryManage::typeInto(const QString &text)
{
    return [text](QWidget *dialog) {
        auto *input = qobject_cast<RenameDlg *>(dialog);
        QVERIFY(input);
        input->setText(text);
        input->agree();
    };
}

QColor TestLibraryManage::colour(LibraryManage &manager, int row, int column)
{
    return manager.table()->item(row, column)->foreground().color();
}

// Counts over all endpoints together: an accepted rename adds two, one for the library service and
// one for its album twin.
int TestLibraryManage::sent(const QString &command) const
{
    int count = 0;
    for (const FakeMakerService::Request &request : m_service->requests()) {
        if (request.command() == command)
            ++count;
    }
    return count;
}

void TestLibraryManage::tableListsLibraries()
{
    LibraryManage manager;
    manager.show();
    load(manager);
    QTableWidget *table = manager.table();
    QCOMPARE(table->columnCount(), 6);
    QCOMPARE(table->item(1, 0)->text(), QString("卧室"));
    // The id is kept as user data on the name cell, so it stays available although no column shows
    // it.
    QCOMPARE(table->item(1, 0)->data(Qt::UserRole).toString(), QString("2"));
    QCOMPARE(table->item(0, 1)->text(), QString("重命名"));
    QVERIFY(table->item(0, 1)->font().underline());
    // enabled library: "启用" grey, "禁用" blue; disabled one the other way
    QCOMPARE(colour(manager, 0, 2), QColor(102, 102, 102));
    QCOMPARE(colour(manager, 0, 3), QColor(Qt::blue));
    QCOMPARE(colour(manager, 1, 2), QColor(Qt::blue));
    QCOMPARE(colour(manager, 1, 3), QColor(102, 102, 102));
    // The shop column follows isvshop: row 0 has 1 and reads "已启用" in blue, row 2 has 0 and reads
    // "已禁用" in grey.
    QCOMPARE(table->item(0, 5)->text(), QString("已启用"));
    QCOMPARE(colour(manager, 0, 5), QColor(Qt::blue));
    QCOMPARE(table->item(2, 5)->text(), QString("已禁用"));
    QCOMPARE(colour(manager, 2, 5), QColor(102, 102, 102));
    QCOMPARE(table->item(2, 4)->textAlignment(), int(Qt::AlignCenter));
    // Loading also fills the shared data: libraryNames() keeps the full entries in row order,
    // libraries() maps an id to its name.
    QCOMPARE(library(2).value("name").toString(), QString("厨房"));
    QCOMPARE(PublicFunc::libraries().value("2"), QString("卧室"));
}

// Works through the state columns in turn, each step building on the rows the previous one left.
// Column 2 enables, column 3 disables and column 5 toggles the shop; each change that goes through
// ends in a message box that needs an accept.
void TestLibraryManage::enableDisableAndShop()
{
    LibraryManage manager;
    manager.show();
    load(manager);
    QSignalSpy fresh(&manager, &LibraryManage::sFresh);
    DialogAnswerer answers;

    // the grey "启用" of an enabled library does nothing
    clickCell(manager, 0, 2);
    QCOMPARE(m_service->requestCount(), 0);

    answers.acceptNext();
    clickCell(manager, 1, 2);
    QCOMPARE(answers.pending(), 0);
    QVERIFY(answers.lastSeen().texts.contains("启用成功！"));
    QCOMPARE(m_service->lastRequest().command(), QString("set_active"));
    QCOMPARE(m_service->lastRequest().queryValue("id"), QString("2"));
    QCOMPARE(colour(manager, 1, 2), QColor(102, 102, 102));
    QCOMPARE(colour(manager, 1, 3), QColor(Qt::blue));
    // Enabling turns the shared is_open from 1 to 0, in step with the swapped colours of the two
    // cells.
    QCOMPARE(library(1).value("is_open").toInt(), 0);
    QCOMPARE(fresh.count(), 1);

    answers.acceptNext();
    clickCell(manager, 0, 3);
    QCOMPARE(answers.pending(), 0);
    QVERIFY(answers.lastSeen().texts.contains("禁用成功！"));
    QCOMPARE(m_service->lastRequest().command(), QString("set_inactive"));
    QCOMPARE(m_service->lastRequest().queryValue("id"), QString("1"));
    QCOMPARE(colour(manager, 0, 2), QColor(Qt::blue));
    QCOMPARE(colour(manager, 0, 3), QColor(102, 102, 102));
    QCOMPARE(library(0).value("is_open").toInt(), 1);
    QCOMPARE(fresh.count(), 2);

    // the grey "已禁用" of the shop column switches the shop on
    answers.acceptNext();
    clickCell(manager, 2, 5);
    QCOMPARE(answers.pending(), 0);
    QCOMPARE(m_service->lastRequest().command(), QString("update_vshop"));
    QCOMPARE(m_service->lastRequest().queryValue("lid"), QString("3"));
    // The request carries the state wanted, not the present one: row 2 starts at 0 and sends "1",
    // and the next click sends "0".
    QCOMPARE(m_service->lastRequest().queryValue("isvshop"), QString("1"));
    QCOMPARE(manager.table()->item(2, 5)->text(), QString("已启用"));
    QCOMPARE(colour(manager, 2, 5), QColor(Qt::blue));
    answers.acceptNext();
    clickCell(manager, 2, 5);
    QCOMPARE(answers.pending(), 0);
    QCOMPARE(m_service->lastRequest().queryValue("isvshop"), QString("0"));
    QCOMPARE(manager.table()->item(2, 5)->text(), QString("已禁用"));
    // Still 2 from enabling and disabling: switching the shop does not emit sFresh.
    QCOMPARE(fresh.count(), 2);
}

// A refusal must leave the colours, the shared data and the signal count as they were before the
// click.
void TestLibraryManage::failedEnableChangesNothing()
{
    LibraryManage manager;
    manager.show();
    load(manager);
    // Overrides the default yes for this one command. The text "locked" counts as a refusal and is
    // shown to the user behind "启用失败:".
    m_service->onCommand("set_active", FakeMakerService::text("locked"));
    QSignalSpy fresh(&manager, &LibraryManage::sFresh);
    DialogAnswerer answers;
    answers.answerNext([](QWidget *dialog) {
        // This check has to come before the static_cast, which would be undefined for another kind
        // of dialog. When it fails, it returns from the lambda and the cast is not reached.
        QVERIFY(qobject_cast<QMessageBox *>(dialog));
        static_cast<QMessageBox *>(dialog)->accept();
    });
    clickCell(manager, 1, 2);
    QCOMPARE(answers.pending(), 0);
    QVERIFY(answers.lastSeen().texts.contains("启用失败:locked"));
    QCOMPARE(colour(manager, 1, 2), QColor(Qt::blue));
    QCOMPARE(library(1).value("is_open").toInt(), 1);
    QVERIFY(fresh.isEmpty());
}

// A rename has to reach four places: the library service, the album service, the table and the
// library names stored with each client. The second half shows that a refusal by the library
// service stops all of them.
void TestLibraryManage::renameReachesEveryDealer()
{
    LibraryManage manager;
    manager.show();
    load(manager);
    QSignalSpy fresh(&manager, &LibraryManage::sFresh);
    DialogAnswerer answers;
    answers.answerNext([](QWidget *dialog) {
        auto *input = qobject_cast<RenameDlg *>(dialog);
        QVERIFY(input);
        // The dialog opens with the current name filled in.
        QCOMPARE(input->text(), QString("客厅"));
        // The "&" would split the query if it were sent unescaped, and "name" would arrive as "大"
        // alone.
        input->setText("大&厅");
        input->agree();
    });
    clickCell(manager, 0, 1);
    QCOMPARE(answers.pending(), 0);
    // The click waits for the library service, whose yes lets the album request go out. That
    // second request may arrive after the click has returned, hence the polling.
    QTRY_COMPARE(m_service->requestCount(), 2);
    const QList<FakeMakerService::Request> requests = m_service->requests();
    QCOMPARE(requests.at(0).path, QString("/defalut"));
    QCOMPARE(requests.at(0).command(), QString("rename_library"));
    QCOMPARE(requests.at(0).queryValue("name"), QString("大&厅"));
    QCOMPARE(requests.at(0).queryValue("id"), QString("1"));
    QCOMPARE(requests.at(1).path, QString("/album-dolmu"));
    // The album service is told the old and new names along with the factory id, where the library
    // service gets the library id.
    QCOMPARE(requests.at(1).command(), QString("rename_library"));
    QCOMPARE(requests.at(1).queryValue("oldName"), QString("客厅"));
    QCOMPARE(requests.at(1).queryValue("newName"), QString("大&厅"));
    QCOMPARE(requests.at(1).queryValue("factroyId"), QString("77"));
    QCOMPARE(manager.table()->item(0, 0)->text(), QString("大&厅"));
    // Only the matching name in the comma-separated text changes: "客厅,卧室" becomes "大&厅,卧室" and
    // "客厅" becomes "大&厅".
    QCOMPARE(dealerLibs(), QStringList({"大&厅,卧室", "大&厅"}));
    QCOMPARE(PublicFunc::libraries().value("1"), QString("大&厅"));
    QCOMPARE(library(0).value("name").toString(), QString("大&厅"));
    QCOMPARE(fresh.count(), 1);

    // a refused rename keeps everything
    m_service->onCommand("rename_library", FakeMakerService::text("no"));
    // Answers are used in the order they are queued: the name dialog takes the first, the error
    // box takes the second.
    answers.answerNext(typeInto("书房"));
    answers.acceptNext();
    clickCell(manager, 0, 1);
    QCOMPARE(answers.pending(), 0);
    QVERIFY(answers.lastSeen().texts.contains("保存出错！"));
    // the refused one went to the library service only, no album twin
    QCOMPARE(sent("rename_library"), 3);
    // Two of the three requests belong to the accepted rename above, so the refused one added a
    // single request, and that is the last.
    QCOMPARE(m_service->lastRequest().path, QString("/defalut"));
    QCOMPARE(manager.table()->item(0, 0)->text(), QString("大&厅"));
    QCOMPARE(dealerLibs(), QStringList({"大&厅,卧室", "大&厅"}));
}

// The reason is asked for first, and nothing is sent until it has some content. An accepted
// deletion then goes to both services and drops the library from the table and from the shared
// data.
void TestLibraryManage::deleteSendsReasonAndMachineId()
{
    LibraryManage manager;
    manager.show();
    load(manager);
    QSignalSpy fresh(&manager, &LibraryManage::sFresh);
    DialogAnswerer answers;

    // Three spaces count as an empty reason. The second answer closes the warning, and no request
    // may have left by then.
    answers.answerNext(typeInto("   "));
    answers.acceptNext();
    clickCell(manager, 1, 4);
    QCOMPARE(answers.pending(), 0);
    QVERIFY(answers.lastSeen().texts.contains("删除原因不能为空！"));
    QCOMPARE(m_service->requestCount(), 0);

    // The outer spaces are there on purpose: blanks matter for the emptiness check, but the reason
    // is sent exactly as typed.
    answers.answerNext(typeInto(" 重复 & 张三 "));
    clickCell(manager, 1, 4);
    QCOMPARE(answers.pending(), 0);
    QTRY_COMPARE(m_service->requestCount(), 2);
    const QList<FakeMakerService::Request> requests = m_service->requests();
    QCOMPARE(requests.at(0).path, QString("/defalut"));
    QCOMPARE(requests.at(0).command(), QString("delete_library"));
    QCOMPARE(requests.at(0).queryValue("id"), QString("2"));
    QCOMPARE(requests.at(0).queryValue("reason"), QString(" 重复 & 张三 "));
    // the machine id is a real card's address, not the loopback's
    const QString mac = requests.at(0).queryValue("mac");
    bool ofCard = false;
    for (const QNetworkInterface &card : QNetworkInterface::allInterfaces()) {
        if (!card.flags().testFlag(QNetworkInterface::IsLoopBack) && card.hardwareAddress() == mac)
            ofCard = true;
    }
    QVERIFY2(ofCard, qPrintable(mac));
    QCOMPARE(requests.at(1).path, QString("/album-dolmu"));
    QCOMPARE(requests.at(1).command(), QString("delete_library"));
    // The album service deletes by name and factory id, so the name has to be taken from the row
    // before the row is removed.
    QCOMPARE(requests.at(1).queryValue("name"), QString("卧室"));
    QCOMPARE(requests.at(1).queryValue("factroyId"), QString("77"));
    QCOMPARE(manager.table()->rowCount(), 2);
    // "厨房" moves up from row 2 to row 1 in the table and in the shared list alike, so row numbers
    // still mean the same library in both.
    QCOMPARE(manager.table()->item(1, 0)->text(), QString("厨房"));
    QCOMPARE(library(1).value("name").toString(), QString("厨房"));
    QCOMPARE(PublicFunc::libraryNames().size(), 2);
    QVERIFY(!PublicFunc::libraries().contains("2"));
    QCOMPARE(fresh.count(), 1);
}

// The service answers add_library with the id of the new library as plain text, such as 31. The
// other rows are answers that hold no usable id and have to count as failures, "0" and an empty
// reply included.
void TestLibraryManage::create_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("made");
    QTest::newRow("id") << QByteArray("31") << true;
    QTest::newRow("no") << QByteArray("no") << false;
    QTest::newRow("empty") << QByteArray("") << false;
    QTest::newRow("zero") << QByteArray("0") << false;
    QTest::newRow("error page") << QByteArray("<html>error</html>") << false;
}

void TestLibraryManage::create()
{
    QFETCH(QByteArray, answer);
    QFETCH(bool, made);
    LibraryManage manager;
    manager.show();
    load(manager);
    m_service->onCommand("add_library", FakeMakerService::text(answer));
    QSignalSpy fresh(&manager, &LibraryManage::sFresh);
    DialogAnswerer answers;
    answers.answerNext(typeInto("图库A"));
    // Only a failure brings up a second dialog. Queued for a success as well, this answer would
    // stay unused and the pending count would not be 0.
    if (!made)
        answers.acceptNext();
    QTest::mouseClick(manager.findChild<QPushButton *>("btnAdd"), Qt::LeftButton);
    QCOMPARE(answers.pending(), 0);
    const FakeMakerService::Request first = m_service->requests().first();
    QCOMPARE(first.path, QString("/defalut"));
    QCOMPARE(first.queryValue("name"), QString("图库A"));
    if (!made) {
        QVERIFY(answers.lastSeen().texts.contains("创建出错！"));
        // Without an id from the library service the album service is not asked at all, so one
        // request is the total.
        QCOMPARE(m_service->requestCount(), 1);
        QCOMPARE(manager.table()->rowCount(), 3);
        QCOMPARE(PublicFunc::libraryNames().size(), 3);
        QCOMPARE(dealerLibs(), QStringList({"客厅,卧室", "客厅"}));
        QVERIFY(fresh.isEmpty());
        return;
    }
    QTRY_COMPARE(m_service->requestCount(), 2);
    const FakeMakerService::Request album = m_service->lastRequest();
    QCOMPARE(album.path, QString("/album-dolmu"));
    QCOMPARE(album.command(), QString("add_library"));
    QCOMPARE(album.queryValue("name"), QString("图库A"));
    QCOMPARE(album.queryValue("factroyId"), QString("77"));
    // The new library is appended behind the three loaded ones, so its row and its place in the
    // shared list are both 3.
    QCOMPARE(manager.table()->rowCount(), 4);
    QCOMPARE(manager.table()->item(3, 0)->text(), QString("图库A"));
    QCOMPARE(manager.table()->item(3, 0)->data(Qt::UserRole).toString(), QString("31"));
    // A new library starts disabled: is_open is 1, so "启用" is blue and can be clicked while "禁用"
    // is grey.
    QCOMPARE(colour(manager, 3, 2), QColor(Qt::blue));
    QCOMPARE(colour(manager, 3, 3), QColor(102, 102, 102));
    QCOMPARE(manager.table()->item(3, 5), nullptr);
    QCOMPARE(library(3).value("id").toString(), QString("31"));
    QCOMPARE(library(3).value("is_open").toInt(), 1);
    QCOMPARE(PublicFunc::libraries().value("31"), QString("图库A"));
    // The new name is added to every client's text: "客厅,卧室" becomes "客厅,卧室,图库A".
    QCOMPARE(dealerLibs(), QStringList({"客厅,卧室,图库A", "客厅,图库A"}));
    QCOMPARE(fresh.count(), 1);
}

void TestLibraryManage::publishPostsTheBody()
{
    LibraryManage manager;
    manager.show();
    load(manager);
    FakeMakerService::Reply held = FakeMakerService::yes();
    // Holding the reply back keeps the publishing under way, so the button and the request can be
    // checked before the answer comes.
    held.held = true;
    m_service->onCommand("release_library", held);
    QSignalSpy fresh(&manager, &LibraryManage::sFresh);
    DialogAnswerer answers;
    answers.acceptNext();
    auto *publish = manager.findChild<QPushButton *>("btnPublish");
    QTest::mouseClick(publish, Qt::LeftButton);
    QCOMPARE(answers.pending(), 0);
    QVERIFY(answers.lastSeen().texts.contains("图库发布后将更新经销商的图库且不能撤销，是否确认发布？"));
    QVERIFY(m_service->waitForHeld(1));
    // a second press while the answer is on its way asks and sends nothing
    QVERIFY(!publish->isEnabled());
    {
        // This answerer is meant to stay unused: its accept still pending at the end proves that
        // the second press opened no question.
        DialogAnswerer again;
        again.acceptNext();
        QTest::mouseClick(publish, Qt::LeftButton);
        // A full exchange on the same endpoint gives a wrongly sent second request time to arrive,
        // so the count below is meaningful.
        QVERIFY(m_service->roundTrip(VNetwork::getInstance("defalut")));
        QCOMPARE(again.pending(), 1);
        QCOMPARE(sent("release_library"), 1);
    }
    const FakeMakerService::Request request = m_service->heldRequests().first();
    QCOMPARE(request.method, QByteArray("POST"));
    QCOMPARE(request.path, QString("/defalut"));
    QCOMPARE(request.command(), QString("release_library"));
    bool ok = false;
    // The form field holds JSON. Its fid is the factory_id setting, 88, and its text is the
    // factory name "北岸" followed by the fixed wording.
    const QVariantMap body = parse(request.formValue("data"), ok).toMap();
    QVERIFY(ok);
    QCOMPARE(body, QVariantMap({{"fid", "88"}, {"text", "北岸的图册有更新"}}));

    // The success notice appears once the reply is released, so its answerer has to exist before
    // that.
    ConfirmAnswerer confirms;
    m_service->releaseAll();
    QTRY_COMPARE(fresh.count(), 1);
    QCOMPARE(confirms.questions, QStringList({"提示|发布成功！"}));
    QTRY_VERIFY(publish->isEnabled());
}

void TestLibraryManage::passwordReachesServiceNotLog()
{
    LibraryManage manager;
    manager.show();
    load(manager);
    DialogAnswerer answers;
    answers.answerNext([](QWidget *dialog) {
        auto *password = qobject_cast<ClientPasswordDlg *>(dialog);
        QVERIFY(password);
        // Both fields get the same text, and saving then closes the dialog and sends one request.
        password->findChild<QLineEdit *>("letOne")->setText("Pw7Secret");
        password->findChild<QLineEdit *>("letTwo")->setText("Pw7Secret");
        QTest::mouseClick(password->findChild<QPushButton *>("btnSave"), Qt::LeftButton);
    });
    QTest::mouseClick(manager.findChild<QPushButton *>("btnPassword"), Qt::LeftButton);
    QCOMPARE(answers.pending(), 0);
    QCOMPARE(m_service->requestCount(), 1);
    QCOMPARE(m_service->lastRequest().command(), QString("set_library_password"));
    QCOMPARE(m_service->lastRequest().queryValue("password"), QString("Pw7Secret"));
    const QString log = VomixTest::logText();
    // Finding the command proves that the request was logged. Without this check the next one
    // would also pass on an empty log.
    QVERIFY(log.contains("set_library_password"));
    QVERIFY(!log.contains("Pw7Secret"));
}

// Sending goes through several steps: ask our service for the receiver's address by phone number,
// confirm the overwriting, ask the other server to fetch the data, then report to our service that
// the data must stay.
void TestLibraryManage::sendDataToAnotherAccount()
{
    LibraryManage manager;
    manager.show();
    load(manager);
    // The reply ends in a line break, which has to be stripped. Otherwise it would end up inside
    // the address built from it, "/vx" plus "/?r=appVomix2Data/index".
    m_service->onCommand("get_server_url", FakeMakerService::text(m_other->url("/vx").toUtf8() + "\r\n"));
    m_other->onRoute("appVomix2Data/index", FakeMakerService::yes());
    DialogAnswerer answers;
    answers.answerNext(typeInto("138&00"));
    answers.acceptNext();
    ConfirmAnswerer confirms;
    QTest::mouseClick(manager.findChild<QPushButton *>("btnSend"), Qt::LeftButton);
    QCOMPARE(answers.pending(), 0);
    QVERIFY(answers.lastSeen().texts.contains("将数据发送到指定账号后，对方账号内的原来的数据将清空，是否确认发送？"));
    QCOMPARE(m_service->requests().first().command(), QString("get_server_url"));
    QCOMPARE(m_service->requests().first().path, QString("/app-dolmu"));
    QCOMPARE(m_service->requests().first().queryValue("phone"), QString("138&00"));
    QCOMPARE(VNetwork::getInstance("tmp")->getServerUrl(), m_other->url("/vx/?r=appVomix2Data/index"));

    QCOMPARE(m_other->requestCount(), 1);
    const FakeMakerService::Request data = m_other->lastRequest();
    QCOMPARE(data.path, QString("/vx/"));
    QCOMPARE(data.command(), QString("get_data"));
    QCOMPARE(data.queryValue("type"), QString("all"));
    QCOMPARE(data.queryValue("local_server"), QString("http://ours.example/"));
    // The session id belongs to our own service and must not reach another account's server.
    QVERIFY(data.cookie().isEmpty());
    QTRY_COMPARE(confirms.questions, QStringList({"提示|发送成功！"}));
    // set_not_delete is sent after the success and nobody waits for its reply, so its arrival has
    // to be polled for.
    QTRY_COMPARE(sent("set_not_delete"), 1);
    QCOMPARE(m_service->lastRequest("set_not_delete").path, QString("/app-dolmu"));
    QCOMPARE(m_service->lastRequest("set_not_delete").queryValue("fid"), QString("77"));
}

// None of these answers is a web address: a local file, a host without a scheme, an error message
// and nothing at all. Each one has to end the sending.
void TestLibraryManage::sendDataRefusesOtherAddresses_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::newRow("file") << QByteArray("file:///etc/passwd");
    QTest::newRow("no scheme") << QByteArray("127.0.0.1:8080");
    QTest::newRow("error text") << QByteArray("账号不存在");
    QTest::newRow("empty") << QByteArray("");
}

void TestLibraryManage::sendDataRefusesOtherAddresses()
{
    QFETCH(QByteArray, answer);
    LibraryManage manager;
    manager.show();
    load(manager);
    // A recognisable address is put in first, since an earlier test may have changed this shared
    // endpoint. Finding it unchanged at the end proves that the bad answer was not taken over.
    VNetwork::getInstance("tmp")->setServerUrl(m_other->url("/before?"));
    m_service->onCommand("get_server_url", FakeMakerService::text(answer));
    DialogAnswerer answers;
    answers.answerNext(typeInto("13800"));
    ConfirmAnswerer confirms;
    QTest::mouseClick(manager.findChild<QPushButton *>("btnSend"), Qt::LeftButton);
    QCOMPARE(answers.pending(), 0);
    QTRY_COMPARE(confirms.questions.size(), 1);
    QVERIFY(confirms.questions.first().startsWith("提示|发送失败:"));
    // The address lookup is the only request: neither the data request nor set_not_delete may
    // follow a refused address.
    QCOMPARE(m_service->requestCount(), 1);
    QCOMPARE(m_other->requestCount(), 0);
    QCOMPARE(VNetwork::getInstance("tmp")->getServerUrl(), m_other->url("/before?"));
}

void TestLibraryManage::deletionRecordsOpen()
{
    QWidget owner;
    // The owner on the stack deletes the manager. The records window gets the same parent, so it
    // is a sibling of the manager and not its child.
    auto *manager = new LibraryManage(&owner);
    m_service->onCommand("load_library_record",
                         FakeMakerService::json(R"([{"library_name":"客厅","type":"0","reason":"旧"}])"));
    QTest::mouseClick(manager->findChild<QPushButton *>("btnRecord"), Qt::LeftButton);
    LibraryRecord *records = manager->recordWindow();
    QVERIFY(records);
    QCOMPARE(records->parentWidget(), &owner);
    QTRY_COMPARE(records->table()->rowCount(), 1);
    QCOMPARE(records->table()->item(0, 1)->text(), QString("图库"));
    QCOMPARE(m_service->lastRequest("load_library_record").path, QString("/library"));

    // opened again: the same window, loaded again
    m_service->clearReplies();
    // The reply is now an empty list, so the row count falling from 1 to 0 shows that the window
    // was really loaded again.
    m_service->onCommand("load_library_record", FakeMakerService::json("[]"));
    QTest::mouseClick(manager->findChild<QPushButton *>("btnRecord"), Qt::LeftButton);
    QCOMPARE(manager->recordWindow(), records);
    QTRY_COMPARE(records->table()->rowCount(), 0);
}

// The table and the records window are filled again on each ask: a list
// answered after a newer one leaves the newer one shown.
void TestLibraryManage::olderListAnsweredLateFillsNothing_data()
{
    QTest::addColumn<bool>("records");
    QTest::newRow("libraries") << false;
    QTest::newRow("deletion records") << true;
}

void TestLibraryManage::olderListAnsweredLateFillsNothing()
{
    QFETCH(bool, records);
    const QString command = records ? QStringLiteral("load_library_record") : QStringLiteral("load_library");
    const QByteArray older = records
            ? QByteArray(R"([{"library_name":"旧","type":"0"},{"library_name":"旧2","type":"0"}])")
            : libraries;
    const QByteArray newer = records ? QByteArray(R"([{"library_name":"新","type":"0"}])")
                                     : QByteArray(R"([{"id":"9","name":"新","is_open":0,"isvshop":0}])");
    // asked on the service's thread
    auto asked = std::make_shared<std::atomic<int>>(0);
    // The first matching request gets the older list and is held, later ones get the newer list at
    // once. Returning false leaves other commands to the replies set up elsewhere. The counter is
    // atomic and shared because the test reads it from its own thread.
    m_service->onRequest([asked, command, older, newer](const FakeMakerService::Request &request,
                                                        FakeMakerService::Reply &reply) {
        if (request.command() != command)
            return false;
        const bool first = ++*asked == 1;
        reply = FakeMakerService::json(first ? older : newer);
        reply.held = first;
        return true;
    });
    QWidget owner;
    auto *manager = new LibraryManage(&owner);
    const auto ask = [&] {
        if (records)
            QTest::mouseClick(manager->findChild<QPushButton *>("btnRecord"), Qt::LeftButton);
        else
            manager->loadLibraries();
    };
    // The table is looked up at each call because the records window is reached through the
    // manager once the button has been pressed.
    const auto table = [&]() -> QTableWidget * {
        return records ? manager->recordWindow()->table() : manager->table();
    };
    ask();
    // The first request must have arrived before the second is sent, or the two could swap their
    // replies.
    QVERIFY(m_service->waitForHeld(1));
    ask();
    // The newer list has one row and the older ones have two or three, so the row count tells them
    // apart.
    QTRY_COMPARE(table()->rowCount(), 1);
    // Returns once the late reply has been dealt with. Checking sooner would pass before the old
    // list had a chance to overwrite the table.
    QVERIFY(m_service->releaseAndWaitHandled(command, VNetwork::getInstance(records ? "library" : "defalut")));
    QCOMPARE(table()->rowCount(), 1);
    QCOMPARE(table()->item(0, 0)->text(), QString("新"));
    QCOMPARE(asked->load(), 2);
}

VOMIX_TEST_MAIN(TestLibraryManage)
#include "tst_librarymanage.moc"

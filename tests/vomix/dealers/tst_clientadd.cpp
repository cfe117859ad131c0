/*
 * Drives the dealer form, alone and inside the dealer screen, against a fake command service and a
 * fake object store. A save runs as a chain: the dealer itself, its price coefficient, its
 * showrooms and its grade, then a local grade row and the signal to the list. Tests script the
 * reply to a command, act through real clicks and keys, and read the service's request log to see
 * what was sent and in which order. Replies can be held, which freezes the form between two steps.
 * Settings, database, grades and command channels are process-wide and set up once, while replies,
 * requests and edition switches are reset around each test.
 */
#include "testmain.h"

#include "button.h"
#include "choosecitywidget.h"
#include "clientadd.h"
#include "clientmanagewidget.h"
#include "deployment.h"
#include "comboitems.h"
#include "dialoganswerer.h"
#include "editionconfig.h"
#include "fakemakerservice.h"
#include "fakeobjectstore.h"
#include "lightwindow.h"
#include "localschema.h"
#include "publicfunc.h"
#include "screenchecks.h"
#include "testenvironment.h"
#include "testlog.h"
#include "testpictures.h"
#include "uploadthread.h"

#include "vdatabase.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTableWidget>

#include <atomic>
#include <memory>

using Fendal::VDataBase;
using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::DialogAnswerer;
using VomixTest::FakeMakerService;
using VomixTest::FakeObjectStore;

// Lets a scripted reply be a column of a data table, so that rows can differ in how the service
// answers.
Q_DECLARE_METATYPE(VomixTest::FakeMakerService::Reply)

// The dealer form: the account check, the save and what follows it, the
// cost-price password and the door picture.
class TestClientAdd : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void existingAccountIsReported();
    void newDealerSaveChain();
    void refusedSaveKeepsForm();
    void albumsOfOneNameAreToldApart();
    void editedDealersShowroomsFollowTheSave_data();
    void editedDealersShowroomsFollowTheSave();
    void refusedCoefficientOrGradeKeepsForm_data();
    void refusedCoefficientOrGradeKeepsForm();
    void costPasswordShownOnlyOnRequest();
    void costPasswordCaptionGoesWithItsText();
    void doorPictureUploadsThenNotifies();
    void gradeGivesNewDealerItsLists();
    void secondPressSendsNothing();
    void saveButtonComesBack_data();
    void saveButtonComesBack();
    void editionRows_data();
    void editionRows();
    void areaOfTheContacts_data();
    void areaOfTheContacts();
    void permissionButtonOpensTheDialog();
    void dealerFoldersGivenByKeys();
    void newDealerGetsFoldersOnceSaved();
    void rowsFollowEachOtherAtTheFormsSize();
    void newDealerStartsWithoutTheLastOnesCity();
    void keysStartInTheName_data();
    void keysStartInTheName();

private:
    ClientAdd *makeForm(const QByteArray &users = "[]");
    // a new dealer's form, filled enough to be saved
    ClientAdd *makeNewDealerForm();
    QList<FakeMakerService::Request> requestsFor(const QString &command) const;
    int indexOf(const QString &command) const;
    // The dealer screen over the service's dealers, in the edition with
    // cloud folder permissions; the service keeps the folders each dealer
    // was given.
    ClientManageWidget *makeDealerScreen(const QByteArray &dealers);
    // Opens the form of the dealer listed as `name`, as its 修改 cell does.
    static ClientAdd *openDealer(ClientManageWidget *screen, const QString &name);
    // The permission targets sent, raw.
    QStringList permissionSaves() const;

    FakeMakerService *m_service = nullptr;
    FakeObjectStore *m_store = nullptr;
    // the dealer screen's service holds the folder saves while this is on
    std::shared_ptr<std::atomic<bool>> m_holdPermissionSaves = std::make_shared<std::atomic<bool>>(false);
};

void TestClientAdd::initTestCase()
{
    // Static, so the bytes behind the pointer handed to the log system stay valid for the whole
    // run.
    static const QByteArray program = QFile::encodeName(VomixTest::TestEnvironment::dataDir() + "/vomix");
    Fendal::VXLog::InitLogSystem(program.constData());
    m_service = new FakeMakerService(this);
    m_store = new FakeObjectStore;
    VSetting settings;
    settings.setValue("session_id", "sess-form");
    // These are the brands the form offers; a dealer whose brand is not among them is shown as
    // unassigned.
    settings.setValue("brand", "北岸,南山");
    // Sent as f_id with each dealer saved.
    settings.setValue("id", "77");
    settings.setValue("folder_name", "acme");
    settings.setValue("oss_picture_host", m_store->baseUrl());
    settings.setValue("oss_endpoint", m_store->baseUrl());
    // Each channel gets its own name as the path on the one service, so a request's path tells
    // which channel carried it, such as /friend-dolmu or /client.
    for (const char *name : {"friend-dolmu", "client", "price", "app-dolmu", "defalut"})
        VNetwork::getInstance(QLatin1String(name))
                ->setServerUrl(m_service->url(QLatin1Char('/') + QLatin1String(name) + QLatin1Char('?')));
    VNetwork::setCommandTimeout(30000);
    VDataBase::getInstance()->setName("form");
    // The form reads and writes its grade rows in this database, so the tables must exist before
    // the first form is made.
    LocalSchema::run(VDataBase::getInstance()->getDataBase());
    // Two grades are enough to tell them apart: a new dealer is saved with id 1 unless another is
    // chosen, so tests pick 2 when they need a change.
    PublicFunc::getInstance()->setAllGrades({{"1", QVariantMap{{"id", "1"}, {"name", "金牌"}}},
                                             {"2", QVariantMap{{"id", "2"}, {"name", "银牌"}}}});
}

void TestClientAdd::init()
{
    m_service->clearReplies();
    m_service->clearRequests();
    m_service->onCommand("get_client3d_show", FakeMakerService::text(""));
    m_service->onCommand("load_all_city", FakeMakerService::json("{}"));
    m_service->onCommand("load_all_client", FakeMakerService::json(R"({"client_count":"5","clients":[]})"));
    // Commands a test does not script succeed, so it only has to name the ones whose answer
    // matters. A reply set later for the same command replaces the one given here.
    m_service->setDefaultReply(FakeMakerService::yes());
}

void TestClientAdd::cleanup()
{
    // The switches live in a process-wide object. Left on, they would show the showroom and
    // permission rows to the next test's form.
    for (int position : {13, 20})
        EditionConfig::instance()->setFlag(position, false);
    UploadThread::getInstance()->cancelAll();
    // Cancelling alone is not enough: an upload still ending could send its notice to the service
    // during the next test and be counted there.
    UploadThread::getInstance()->wait();
}

// Returns a form whose account list has already arrived; the caller owns it. Making the form sends
// load_all_user, whose reply is held until the request is seen at the service, then released and
// waited for. Without this, the check for existing accounts would race with the typing in the
// tests. A failure is only logged, since the Qt Test checks cannot be used in a function that
// returns a value.
ClientAdd *TestClientAdd::makeForm(const QByteArray &users)
{
    FakeMakerService::Reply held = FakeMakerService::json(users);
    held.held = true;
    m_service->onCommand("load_all_user", held);
    auto *form = new ClientAdd;
    if (!m_service->waitForHeld(1)
        || !m_service->releaseAndWaitHandled("load_all_user", VNetwork::getInstance("app-dolmu")))
        qWarning("the account list did not arrive");
    // Three libraries go in but only two boxes come out: 窗户设计 is not offered, which the save test
    // confirms by counting them.
    form->setLibraries({{"1", "A"}, {"2", "B"}, {"3", "窗户设计"}});
    return form;
}

ClientAdd *TestClientAdd::makeNewDealerForm()
{
    ClientAdd *form = makeForm();
    // Tests use 0 for a dealer being added and 1 for one being edited. It is set before
    // prepareAdd(), as in the other tests that set both.
    form->modifying = 0;
    form->prepareAdd();
    form->findChild<QLineEdit *>("letTelephone")->setText("13800000021");
    form->findChild<QLineEdit *>("letPassword")->setText("secret1");
    form->show();
    return form;
}

// Gives the requests in the order they reached the service. Callers take value(0) where nothing
// may have been sent: an empty list then yields an empty request, and the comparison fails instead
// of crashing.
QList<FakeMakerService::Request> TestClientAdd::requestsFor(const QString &command) const
{
    QList<FakeMakerService::Request> found;
    for (const FakeMakerService::Request &request : m_service->requests()) {
        if (request.command() == command)
            found << request;
    }
    return found;
}

// Gives the place of the first such request in the log, or -1 if there is none. A later step that
// was never sent is therefore never greater than the step before it, and the order check fails.
int TestClientAdd::indexOf(const QString &command) const
{
    const QList<FakeMakerService::Request> all = m_service->requests();
    for (int i = 0; i < all.size(); ++i) {
        if (all.at(i).command() == command)
            return i;
    }
    return -1;
}

void TestClientAdd::existingAccountIsReported()
{
    QScopedPointer<ClientAdd> form(makeForm(R"([{"telephone":"13800000001"},{"telephone":"13800000002"}])"));
    form->prepareAdd();
    form->show();
    auto *phone = form->findChild<QLineEdit *>("letTelephone");
    auto *warning = form->findChild<QLabel *>("lblPhone");
    auto *save = form->findChild<Button *>("btnSave");
    // Typed key by key, as the check runs on each change of the text; the number is only taken
    // once its last digit is in.
    QTest::keyClicks(phone, "13800000001");
    QVERIFY(warning->isVisible());
    QCOMPARE(warning->text(), QString("账户已存在!"));
    QVERIFY(!save->isEnabled());
    // One digit less makes 1380000000, which is in nobody's account, so the warning goes and
    // saving is possible again.
    QTest::keyClick(phone, Qt::Key_Backspace);
    QVERIFY(!warning->isVisible());
    QVERIFY(save->isEnabled());

    // a dealer's own account is no warning
    m_service->onCommand("load_price_password", FakeMakerService::text(""));
    m_service->onCommand("client_coefficient", FakeMakerService::json("[]"));
    // The second listed number is this dealer's own, so it must not count as taken. The other
    // number still does, also after the field was cleared and typed anew.
    form->setClient({{"id", "9"}, {"phone", "13800000002"}});
    QVERIFY(!warning->isVisible());
    phone->clear();
    QTest::keyClicks(phone, "13800000001");
    QVERIFY(warning->isVisible());
    phone->setText("13800000002");
    QVERIFY(!warning->isVisible());
    QVERIFY(save->isEnabled());
}

void TestClientAdd::newDealerSaveChain()
{
    // A reply that is a number is the saved dealer's id; each later step of the chain has to carry
    // it in place of the -1 first sent.
    m_service->onCommand("add_new_client", FakeMakerService::text("57"));
    QScopedPointer<ClientAdd> form(makeForm());
    form->setAlbums({{"1", "春"}, {"2", "夏"}});
    form->modifying = 0;
    form->prepareAdd();
    form->setBrand("南山");
    form->set3dShows({{"3", "展厅A"}, {"8", "展厅B"}});
    QCOMPARE(form->libraryBoxes().size(), 2);
    // Showrooms start unticked and albums ticked. Ticking the first showroom therefore sends "3"
    // alone, and unticking 夏 leaves only 春, sent as "1".
    form->showBoxes().at(0)->setChecked(true);
    form->albumBoxes().at(1)->setChecked(false);
    // The ampersand, plus and hash would each change the meaning of a query if they were sent
    // unescaped, in the name as well as in the password.
    form->findChild<QLineEdit *>("letName")->setText("A&B 店");
    form->findChild<QLineEdit *>("letTelephone")->setText("13800000009");
    form->findChild<QLineEdit *>("letPassword")->setText("pa&ss+word#1");
    form->show();

    // another screen listening to the shared list keeps its connection
    int otherListener = 0;
    QObject other;
    // The receiver is a local object, so this connection ends with the test and later reloads of
    // the dealer list do not touch the counter.
    connect(PublicFunc::getInstance(), &PublicFunc::sLoadAllClientOk, &other, [&otherListener] { ++otherListener; });
    QSignalSpy added(form.data(), &ClientAdd::clientAdded);
    QSignalSpy reloaded(form.data(), &ClientAdd::sReload);
    QTest::mouseClick(form->findChild<Button *>("btnSave"), Qt::LeftButton);
    QTRY_COMPARE(added.count(), 1);

    const FakeMakerService::Request save = requestsFor("add_new_client").value(0);
    // Compares the raw bytes, because the decoded value alone would not show that the ampersand
    // went out as %26.
    QVERIFY(QString::fromLatin1(save.rawTarget).contains("&cmd=add_new_client&id=-1&name=A%26B"));
    QCOMPARE(save.queryValue("name"), QString("A&B 店"));
    QCOMPARE(save.queryValue("password"), QString("pa&ss+word#1"));
    QCOMPARE(save.queryValue("brand"), QString("南山"));
    QCOMPARE(save.queryValue("libs"), QString("A,B"));
    QCOMPARE(save.queryValue("albums"), QString("1")); // 春, by id
    QCOMPARE(save.queryValue("f_id"), QString("77"));

    // the showrooms follow the reply, with the new id
    const QList<FakeMakerService::Request> shows = requestsFor("set_client3d_show");
    QCOMPARE(shows.size(), 1);
    QCOMPARE(shows.first().queryValue("id"), QString("57"));
    QCOMPARE(shows.first().queryValue("3dShows"), QString("3"));
    QVERIFY(indexOf("set_client3d_show") > indexOf("add_new_client"));
    QCOMPARE(requestsFor("do_client_coefficient").value(0).queryValue("cid"), QString("57"));
    // No test step enters a coefficient, so this is the value a new dealer's form starts with.
    QCOMPARE(requestsFor("do_client_coefficient").value(0).queryValue("coefficient"), QString("1.5"));
    QCOMPARE(requestsFor("update_client_grade").value(0).queryValue("client_id"), QString("57"));
    QCOMPARE(requestsFor("update_client_grade").value(0).queryValue("grade_id"), QString("1"));

    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    // The table keeps rows from other tests in the same run, so only the newest one belongs to
    // this save.
    QVERIFY(query.exec("select grade_id, library, album from client_grade_info order by id desc limit 1"));
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toString(), QString("1"));
    QCOMPARE(query.value(1).toString(), QString("A,B"));
    QCOMPARE(query.value(2).toString(), QString("1")); // 春, by id

    // The signal carries a complete list entry: besides the new id, the form fills in that the
    // dealer is active and has never logged in.
    const QVariantMap dealer = added.first().first().toMap();
    QCOMPARE(dealer.value("id").toString(), QString("57"));
    QCOMPARE(dealer.value("is_start").toString(), QString("1"));
    QCOMPARE(dealer.value("login_times").toString(), QString("0"));
    QVERIFY(!form->isVisible());

    // The reload of the shared dealer list comes after the signal for the new dealer and has to be
    // waited for separately.
    QTRY_COMPARE(reloaded.count(), 1);
    QCOMPARE(otherListener, 1);

    const QString log = VomixTest::logText();
    // Shows first that the command was logged at all; otherwise the missing password below would
    // prove nothing. The password is then looked for both as typed and as escaped.
    QVERIFY(log.contains("add_new_client"));
    QVERIFY(!log.contains("pa&ss"));
    QVERIFY(!log.contains("pa%26ss"));
}

void TestClientAdd::refusedSaveKeepsForm()
{
    // A reply that is not an id is taken as the server's reason and shown to the user behind a
    // fixed prefix.
    m_service->onCommand("add_new_client", FakeMakerService::text("账号重复"));
    QScopedPointer<ClientAdd> form(makeForm());
    form->prepareAdd();
    form->findChild<QLineEdit *>("letTelephone")->setText("13800000011");
    form->findChild<QLineEdit *>("letPassword")->setText("secret1");
    form->show();
    DialogAnswerer answers;
    // Must be ready before the click, because the error dialog blocks until something closes it.
    answers.acceptNext();
    QSignalSpy added(form.data(), &ClientAdd::clientAdded);
    QTest::mouseClick(form->findChild<Button *>("btnSave"), Qt::LeftButton);
    QTRY_COMPARE(answers.pending(), 0);
    QVERIFY(answers.lastSeen().texts.contains("保存出错：账号重复"));
    QVERIFY(form->isVisible());
    QCOMPARE(added.count(), 0);
    // A refused dealer has no id, so the coefficient and the showrooms must not be sent.
    QVERIFY(requestsFor("do_client_coefficient").isEmpty());
    QVERIFY(requestsFor("set_client3d_show").isEmpty());
    // the account tried is taken from now on
    form->findChild<QLineEdit *>("letTelephone")->clear();
    // The field was emptied first, since setting the text it already holds is no change and would
    // not run the check again.
    form->findChild<QLineEdit *>("letTelephone")->setText("13800000011");
    QVERIFY(form->findChild<QLabel *>("lblPhone")->isVisible());
}

// Two albums of one name: the one ticked is the one given, and the one
// ticked again when the dealer is opened next.
void TestClientAdd::albumsOfOneNameAreToldApart()
{
    m_service->onCommand("load_price_password", FakeMakerService::text(""));
    m_service->onCommand("client_coefficient", FakeMakerService::json("[]"));
    m_service->onCommand("add_new_client", FakeMakerService::text("9"));
    QScopedPointer<ClientAdd> form(makeForm());
    // Albums 11 and 12 share the name abc, so a list stored by name could not tell which of the
    // two was ticked.
    form->setAlbums({{"11", "abc"}, {"12", "abc"}, {"13", "秋"}});
    form->modifying = 1;
    // The empty album list unticks each box, so the one ticked next is the only one sent.
    form->setClient({{"id", "9"}, {"name", "东门店"}, {"phone", "13800000009"}, {"password", "pw123456"},
                     {"albums", ""}});
    form->albumBoxes().at(1)->setChecked(true);
    form->show();
    // The signal carries a dealer object, and the spy can only record argument types known to the
    // meta-type system.
    qRegisterMetaType<VXClient>();
    QSignalSpy saved(form.data(), &ClientAdd::infoSaved);
    QTest::mouseClick(form->findChild<Button *>("btnSave"), Qt::LeftButton);
    QTRY_COMPARE(saved.count(), 1);
    const QString given = requestsFor("add_new_client").value(0).queryValue("albums");
    QCOMPARE(given, QString("12"));

    // Feeds the value just sent back into the form, as when the dealer is opened again; "12" must
    // tick the second box and leave its namesake alone.
    form->setClient({{"id", "9"}, {"name", "东门店"}, {"phone", "13800000009"}, {"albums", given}});
    QVERIFY(!form->albumBoxes().at(0)->isChecked());
    QVERIFY(form->albumBoxes().at(1)->isChecked());
    QVERIFY(!form->albumBoxes().at(2)->isChecked());
    // a list written by name before still reads
    form->setClient({{"id", "9"}, {"name", "东门店"}, {"phone", "13800000009"}, {"albums", "秋"}});
    QVERIFY(form->albumBoxes().at(2)->isChecked());
    QVERIFY(!form->albumBoxes().at(1)->isChecked());
}

// An edited dealer's showrooms go only with a save the service took.
void TestClientAdd::editedDealersShowroomsFollowTheSave_data()
{
    QTest::addColumn<FakeMakerService::Reply>("reply");
    QTest::addColumn<bool>("saved");
    QTest::newRow("refused") << FakeMakerService::text("no") << false;
    // The connection is closed without an answer, so the form gets no text from the server to
    // show.
    FakeMakerService::Reply dropped;
    dropped.action = FakeMakerService::Reply::Drop;
    QTest::newRow("connection dropped") << dropped << false;
    QTest::newRow("saved") << FakeMakerService::text("9") << true;
}

void TestClientAdd::editedDealersShowroomsFollowTheSave()
{
    QFETCH(FakeMakerService::Reply, reply);
    QFETCH(bool, saved);
    m_service->onCommand("load_price_password", FakeMakerService::text(""));
    m_service->onCommand("client_coefficient", FakeMakerService::json("[]"));
    // The service says this dealer has showroom 3, so its box is ticked when the list arrives and
    // "3" is what a successful save sends.
    m_service->onCommand("get_client3d_show", FakeMakerService::text("3"));
    // A copy is held while the original stays as it is, since the unheld one is needed again for a
    // repeated request.
    FakeMakerService::Reply held = reply;
    held.held = true;
    m_service->onCommand("add_new_client", held);
    QScopedPointer<ClientAdd> form(makeForm());
    form->modifying = 1;
    form->setClient({{"id", "9"}, {"name", "东门店"}, {"phone", "13800000009"}, {"password", "pw123456"}});
    form->set3dShows({{"3", "展厅A"}, {"8", "展厅B"}});
    form->show();
    DialogAnswerer answers;
    // Prepared for all rows, though only the failing ones open a dialog; the successful row does
    // not look at it.
    answers.acceptNext();
    qRegisterMetaType<VXClient>();
    QSignalSpy infoSaved(form.data(), &ClientAdd::infoSaved);
    QTest::mouseClick(form->findChild<Button *>("btnSave"), Qt::LeftButton);
    QVERIFY(m_service->waitForHeld(1));
    // nothing beside the save while it is out
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("app-dolmu")));
    // The round trip before this has passed through the same channel, so a showroom request sent
    // too early would be in the log by now.
    QVERIFY(requestsFor("set_client3d_show").isEmpty());
    // the network layer sends a request dropped on a kept connection once
    // more: that one gets the same answer at once, not the hold
    m_service->onCommand("add_new_client", reply);
    m_service->releaseAll();
    if (saved) {
        QTRY_COMPARE(infoSaved.count(), 1);
        const QList<FakeMakerService::Request> shows = requestsFor("set_client3d_show");
        QCOMPARE(shows.size(), 1);
        QCOMPARE(shows.first().queryValue("id"), QString("9"));
        QCOMPARE(shows.first().queryValue("3dShows"), QString("3"));
        QVERIFY(indexOf("set_client3d_show") > indexOf("add_new_client"));
    } else {
        // A dropped request may first be repeated by the network layer, so the error can take
        // longer than the usual wait.
        QTRY_COMPARE_WITH_TIMEOUT(answers.pending(), 0, 30000);
        QVERIFY(answers.lastSeen().texts.join('|').contains(QStringLiteral("保存出错：")));
        // Gives a wrongly sent showroom request the time to arrive before its absence is taken as
        // proof.
        QVERIFY(m_service->roundTrip(VNetwork::getInstance("app-dolmu")));
        QVERIFY(requestsFor("set_client3d_show").isEmpty());
        QCOMPARE(infoSaved.count(), 0);
    }
}

void TestClientAdd::refusedCoefficientOrGradeKeepsForm_data()
{
    QTest::addColumn<QString>("refused");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("shown");
    QTest::newRow("coefficient refused") << "do_client_coefficient" << QByteArray("no") << "保存报价系数出错：服务器拒绝了请求";
    QTest::newRow("grade refused") << "update_client_grade" << QByteArray("no") << "保存等级出错：服务器拒绝了请求";
    // An empty answer counts as no answer at all, so the text shown speaks of the network and not
    // of a refusal.
    QTest::newRow("grade unanswered") << "update_client_grade" << QByteArray() << "保存等级出错：网络错误或请求超时";
    QTest::newRow("showrooms refused") << "set_client3d_show" << QByteArray("no") << "保存3D展厅出错：服务器拒绝了请求";
    QTest::newRow("showrooms unanswered") << "set_client3d_show" << QByteArray() << "保存3D展厅出错：网络错误或请求超时";
}

// The dealer is saved, but its coefficient, showrooms or grade are not: the form says
// so and stays open; pressed again it saves the same dealer under its id.
void TestClientAdd::refusedCoefficientOrGradeKeepsForm()
{
    QFETCH(QString, refused);
    QFETCH(QByteArray, answer);
    QFETCH(QString, shown);
    m_service->onCommand("add_new_client", FakeMakerService::text("57"));
    // Only this one step fails. The others keep the default yes, so the chain stops exactly where
    // the row says.
    m_service->onCommand(refused, FakeMakerService::text(answer));
    QSqlQuery count(VDataBase::getInstance()->getDataBase());
    QVERIFY(count.exec("select count(*) from client_grade_info") && count.next());
    // Counted beforehand because other tests leave rows in the same table; what matters is that
    // the failed save adds none.
    const int gradeRows = count.value(0).toInt();
    QScopedPointer<ClientAdd> form(makeNewDealerForm());
    QSignalSpy added(form.data(), &ClientAdd::clientAdded);
    DialogAnswerer answers;
    answers.acceptNext();
    QTest::mouseClick(form->findChild<Button *>("btnSave"), Qt::LeftButton);
    QTRY_COMPARE(answers.pending(), 0);
    QVERIFY2(answers.lastSeen().texts.contains(shown), qPrintable(answers.lastSeen().texts.join('|')));
    QVERIFY(form->isVisible());
    QCOMPARE(added.count(), 0);
    // The dealer itself was saved, so the form takes over its id at once. Without that, a second
    // press would send -1 again and create the dealer twice.
    QCOMPARE(form->clientId(), QString("57"));
    // nothing after the refusal went out or was stored
    if (refused != "update_client_grade")
        QVERIFY(requestsFor("update_client_grade").isEmpty());
    // The local grade row is written last, after the server took the grade, so a refusal at any of
    // the three steps leaves the table as it was.
    QVERIFY(count.exec("select count(*) from client_grade_info") && count.next());
    QCOMPARE(count.value(0).toInt(), gradeRows);
    QTRY_VERIFY(form->findChild<Button *>("btnSave")->isEnabled());

    m_service->onCommand(refused, FakeMakerService::yes());
    QTest::mouseClick(form->findChild<Button *>("btnSave"), Qt::LeftButton);
    QTRY_COMPARE(added.count(), 1);
    QVERIFY(!form->isVisible());
    const QList<FakeMakerService::Request> saves = requestsFor("add_new_client");
    // One save per press, the second under id 57, so the service sees a change to the same dealer.
    QCOMPARE(saves.size(), 2);
    QCOMPARE(saves.at(1).queryValue("id"), QString("57"));
    QCOMPARE(added.first().first().toMap().value("id").toString(), QString("57"));
    QCOMPARE(requestsFor("update_client_grade").last().queryValue("client_id"), QString("57"));
}

void TestClientAdd::costPasswordShownOnlyOnRequest()
{
    m_service->onCommand("load_price_password", FakeMakerService::text("Cost7788"));
    // Dealer 9 has two entries behind one of dealer 4. The form skips the foreign 9 and takes its
    // first own entry, 2.1, not the later 3.
    m_service->onCommand("client_coefficient",
                         FakeMakerService::json(R"([{"client_id":"4","coefficient":"9"},{"client_id":"9","coefficient":"2.1"},)"
                                                R"({"client_id":"9","coefficient":"3"}])"));
    QScopedPointer<ClientAdd> form(makeForm());
    // 西域 is not among the brands in the settings, so the box falls back to 未分配品牌. The grade is
    // given by name and the library B ticks only the second box.
    form->setClient({{"id", "9"}, {"name", "张三"}, {"phone", "13800000009"}, {"password", "pw123456"},
                     {"brand", "西域"}, {"grade", "银牌"}, {"libs", "B"}});
    form->show();
    auto *label = form->findChild<QLabel *>("lbPricePsd");
    auto *showPass = form->findChild<QCheckBox *>("cbShowPass");
    // The hidden state shows some other text in place of the password, so both the missing secret
    // and a non-empty label are checked.
    QVERIFY(!label->text().contains("Cost7788"));
    QVERIFY(!label->text().isEmpty());
    QCOMPARE(form->findChild<QLineEdit *>("letPassword")->echoMode(), QLineEdit::Password);
    // One box uncovers two things: the cost-price password in the label and the login password in
    // its field. The second click hides the cost-price password again.
    QTest::mouseClick(showPass, Qt::LeftButton);
    QCOMPARE(label->text(), QString(" 成本价密码为:Cost7788"));
    QCOMPARE(form->findChild<QLineEdit *>("letPassword")->echoMode(), QLineEdit::Normal);
    QTest::mouseClick(showPass, Qt::LeftButton);
    QVERIFY(!label->text().contains("Cost7788"));

    QCOMPARE(form->findChild<QLineEdit *>("priceRatio")->text(), QString("2.1"));
    QCOMPARE(form->findChild<QComboBox *>("cbBrand")->currentText(), QString("未分配品牌"));
    QCOMPARE(form->findChild<QComboBox *>("cbGrade")->currentText(), QString("银牌"));
    QVERIFY(!form->libraryBoxes().at(0)->isChecked());
    QVERIFY(form->libraryBoxes().at(1)->isChecked());
    // The password was loaded from the service and shown on screen, and still must not have
    // reached the log in between.
    QVERIFY(!VomixTest::logText().contains("Cost7788"));

    // an empty answer: nothing set
    m_service->onCommand("load_price_password", FakeMakerService::text(""));
    form->setClient({{"id", "10"}, {"phone", "13800000010"}});
    QCOMPARE(label->text(), QString(" 经销商还未设置成本价密码"));
}

// A new dealer has no cost-price password: the form shows neither its text
// nor a caption with nothing beside it; an edited dealer shows both.
void TestClientAdd::costPasswordCaptionGoesWithItsText()
{
    m_service->onCommand("load_price_password", FakeMakerService::text("Cost7788"));
    QScopedPointer<ClientAdd> form(makeForm());
    // Counts captions by their text, as more than one label could carry it. Visibility is asked
    // relative to the form, so the answer does not depend on the form itself being shown.
    const auto shownCaptions = [&form] {
        int shown = 0;
        for (QLabel *label : form->findChildren<QLabel *>()) {
            if (label->text().trimmed() == QStringLiteral("成本价密码") && label->isVisibleTo(form.data()))
                ++shown;
        }
        return shown;
    };
    auto *text = form->findChild<QLabel *>("lbPricePsd");
    form->prepareAdd();
    form->show();
    QVERIFY(!text->isVisibleTo(form.data()));
    QCOMPARE(shownCaptions(), 0);
    // the coefficient beside it stays
    QVERIFY(form->findChild<QLineEdit *>("priceRatio")->isVisibleTo(form.data()));

    // The same form is reused from new to edited and back, because the dealer screen keeps one
    // form and a caption switched off once must be able to return.
    form->modifying = 1;
    form->setClient({{"id", "9"}, {"name", "东门店"}, {"phone", "13800000009"}});
    QVERIFY(text->isVisibleTo(form.data()));
    QCOMPARE(shownCaptions(), 1);

    // Going back to a new dealer must also take away the password text loaded for dealer 9.
    form->modifying = 0;
    form->prepareAdd();
    QVERIFY(!text->isVisibleTo(form.data()));
    QCOMPARE(shownCaptions(), 0);
}

void TestClientAdd::doorPictureUploadsThenNotifies()
{
    m_service->onCommand("load_price_password", FakeMakerService::text(""));
    m_service->onCommand("client_coefficient", FakeMakerService::json("[]"));
    m_service->onCommand("add_new_client", FakeMakerService::text("9"));
    QScopedPointer<ClientAdd> form(makeForm());
    form->modifying = 1;
    // The form hands this row back with infoSaved, which lets the list update the line the dealer
    // was opened from.
    form->row = 3;
    form->setClient({{"id", "9"}, {"phone", "13800000009"}, {"password", "pw123456"}});
    form->show();

    const QString picked = VomixTest::TestEnvironment::dataDir() + "/door.png";
    QFile file(picked);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // A real encoded picture, because the form has to read the chosen file as an image before it
    // can be uploaded.
    file.write(VomixTest::encodedPicture(400, 200, Qt::blue));
    file.close();
    DialogAnswerer answers;
    // Set before doAddDoorPic(), which opens the file dialog and waits in it.
    answers.chooseFileNext(picked);
    form->doAddDoorPic();
    QCOMPARE(answers.pending(), 0);
    // The caption changes as soon as a picture is chosen, before anything has been saved or
    // uploaded.
    QCOMPARE(form->findChild<Button *>("btnAddDoorPic")->text(), QString("修改"));

    QSignalSpy saved(form.data(), &ClientAdd::infoSaved);
    QTest::mouseClick(form->findChild<Button *>("btnSave"), Qt::LeftButton);
    QTRY_COMPARE(saved.count(), 1);
    // The save reports back on its own; the picture is still on its way through the upload queue,
    // so it is waited for separately below.
    QCOMPARE(saved.first().first().toInt(), 3);
    // the queue uploads the picture, then tells the server where it lies
    QTRY_COMPARE_WITH_TIMEOUT(requestsFor("save_door_top_url").size(), 1, 30000);
    QCOMPARE(m_store->keys().size(), 1);
    const QString key = m_store->keys().first();
    // The first part of the key is the folder_name from the settings, so the pictures of different
    // companies lie apart.
    QVERIFY(key.startsWith("acme/client/"));
    const FakeMakerService::Request notify = requestsFor("save_door_top_url").first();
    QCOMPARE(notify.path, QString("/client"));
    QCOMPARE(notify.queryValue("id"), QString("9"));
    QCOMPARE(notify.queryValue("table"), QString("client_info"));
    // The address sent must point to the object that was stored. Comparing its end with the key
    // leaves the host out of it.
    QVERIFY(notify.queryValue("url").endsWith(key));
}

// A new dealer takes the libraries and albums last saved for its grade; a
// dealer that exists keeps its own.
void TestClientAdd::gradeGivesNewDealerItsLists()
{
    QSqlQuery insert(VDataBase::getInstance()->getDataBase());
    // The newest row for grade 2 names library B and album 夏; the album is stored by name here,
    // which the form accepts as well as an id.
    QVERIFY(insert.exec("insert into client_grade_info values (NULL, 2, 'B', '夏')"));
    QScopedPointer<ClientAdd> form(makeForm());
    form->setAlbums({{"1", "春"}, {"2", "夏"}});
    form->prepareAdd();
    for (QCheckBox *box : form->libraryBoxes() + form->albumBoxes())
        QVERIFY(box->isChecked());
    auto *gradeBox = form->findChild<QComboBox *>("cbGrade");
    // Entries are looked up by grade id, so the test does not depend on their order in the box.
    gradeBox->setCurrentIndex(gradeBox->findData("2"));
    QVERIFY(!form->libraryBoxes().at(0)->isChecked());
    QVERIFY(form->libraryBoxes().at(1)->isChecked());
    QVERIFY(!form->albumBoxes().at(0)->isChecked());
    QVERIFY(form->albumBoxes().at(1)->isChecked());

    // a grade id is a value, never a part of the statement
    const QVariantMap grades = PublicFunc::getInstance()->allGrades();
    QVariantMap odd = grades;
    // Joined into the statement as text, this id would make the condition true for each row and
    // bring back some dealer's lists. Passed as a value it equals no stored grade, so no box may
    // be ticked.
    odd.insert("0 or 1=1", QVariantMap{{"id", "0 or 1=1"}, {"name", "坏"}});
    PublicFunc::getInstance()->setAllGrades(odd);
    form->prepareAdd();
    // The box was filled by prepareAdd(), so the shared grades can be put back at once, before a
    // failing check could leave the odd one to later tests.
    PublicFunc::getInstance()->setAllGrades(grades);
    // Going through grade 2 first ticks B and 夏 again, so the empty result after the odd grade is
    // a real change.
    gradeBox->setCurrentIndex(gradeBox->findData("2"));
    gradeBox->setCurrentIndex(gradeBox->findData("0 or 1=1"));
    for (QCheckBox *box : form->libraryBoxes() + form->albumBoxes())
        QVERIFY(!box->isChecked());

    m_service->onCommand("load_price_password", FakeMakerService::text(""));
    m_service->onCommand("client_coefficient", FakeMakerService::json("[]"));
    form->setClient({{"id", "9"}, {"phone", "13800000009"}, {"libs", "A"}, {"albums", "春"}, {"grade", "金牌"}});
    // Grade 2 would bring library B, but this dealer exists already, so its own A stays ticked and
    // B stays off.
    gradeBox->setCurrentIndex(gradeBox->findData("2"));
    QVERIFY(form->libraryBoxes().at(0)->isChecked());
    QVERIFY(!form->libraryBoxes().at(1)->isChecked());
}

// A double click and presses while the answer is out save the dealer once.
void TestClientAdd::secondPressSendsNothing()
{
    FakeMakerService::Reply held = FakeMakerService::text("58");
    // Holding the answer keeps the first save open, so the further presses surely fall into it.
    held.held = true;
    m_service->onCommand("add_new_client", held);
    QScopedPointer<ClientAdd> form(makeNewDealerForm());
    auto *save = form->findChild<Button *>("btnSave");
    QSignalSpy added(form.data(), &ClientAdd::clientAdded);

    // what a double click delivers: press, release, double click, release
    QTest::mousePress(save, Qt::LeftButton);
    QTest::mouseRelease(save, Qt::LeftButton);
    QTest::mouseDClick(save, Qt::LeftButton);
    QTest::mouseRelease(save, Qt::LeftButton);
    QVERIFY(m_service->waitForHeld(1));
    QTest::mouseClick(save, Qt::LeftButton);
    // Called directly, this goes around the disabled button: the guard against a second save has
    // to be in doSave() too.
    form->doSave();
    // Uses the channel the save goes through, so a second request would have reached the service
    // before the count is taken.
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("friend-dolmu")));
    QCOMPARE(requestsFor("add_new_client").size(), 1);
    QVERIFY(!save->isEnabled());

    // Exactly one reply was waiting, which again shows that only one save had been sent.
    QVERIFY(m_service->releaseAll() == 1);
    QTRY_COMPARE(added.count(), 1);
    QTRY_VERIFY(save->isEnabled());
    QCOMPARE(requestsFor("add_new_client").size(), 1);
    QCOMPARE(requestsFor("do_client_coefficient").size(), 1);
}

void TestClientAdd::saveButtonComesBack_data()
{
    QTest::addColumn<FakeMakerService::Reply>("reply");
    QTest::addColumn<int>("timeout");
    QTest::addColumn<QString>("shown");

    QTest::newRow("refused") << FakeMakerService::text("账号重复") << 30000 << "保存出错：账号重复";
    // The service never answers here, so only the short limit of 300 ms in the next column ends
    // the save.
    FakeMakerService::Reply silent;
    silent.action = FakeMakerService::Reply::Hang;
    QTest::newRow("no answer in time") << silent << 300 << "保存出错：网络错误或请求超时";
    FakeMakerService::Reply dropped;
    dropped.action = FakeMakerService::Reply::Drop;
    QTest::newRow("connection dropped") << dropped << 30000 << "保存出错：网络错误或请求超时";
}

// However the save ends, the button is off until then and works again after.
void TestClientAdd::saveButtonComesBack()
{
    QFETCH(FakeMakerService::Reply, reply);
    QFETCH(int, timeout);
    QFETCH(QString, shown);
    m_service->onCommand("add_new_client", reply);
    QScopedPointer<ClientAdd> form(makeNewDealerForm());
    auto *save = form->findChild<Button *>("btnSave");
    // Changed only after the form is made, so loading the account list during the setup still has
    // the full time.
    VNetwork::setCommandTimeout(timeout);

    bool offWhileOut = false;
    DialogAnswerer answers;
    // Runs while the error dialog is open and notes the state of the button at that moment, when
    // the save has not yet been wound up.
    answers.answerNext([&offWhileOut, save](QWidget *dialog) {
        offWhileOut = !save->isEnabled();
        static_cast<QDialog *>(dialog)->accept();
    });
    QTest::mouseClick(save, Qt::LeftButton);
    QTRY_COMPARE(answers.pending(), 0);
    QVERIFY(offWhileOut);
    QVERIFY(answers.lastSeen().texts.contains(shown));
    QTRY_VERIFY(save->isEnabled());
    // The limit applies to all channels, and the second save below must not run into the short
    // one.
    VNetwork::setCommandTimeout(30000);

    // (the network layer itself sends a dropped request once more)
    const int tried = requestsFor("add_new_client").size();
    m_service->onCommand("add_new_client", FakeMakerService::text("59"));
    QSignalSpy added(form.data(), &ClientAdd::clientAdded);
    QTest::mouseClick(save, Qt::LeftButton);
    QTRY_COMPARE(added.count(), 1);
    // Compared with the number of requests before the press, as a dropped save may already stand
    // in the log twice; one press then adds exactly one.
    QCOMPARE(requestsFor("add_new_client").size(), tried + 1);
}

void TestClientAdd::editionRows_data()
{
    QTest::addColumn<bool>("showrooms");   // edition switch 13
    QTest::addColumn<bool>("permissions"); // edition switch 20
    QTest::newRow("neither") << false << false;
    QTest::newRow("3D showrooms") << true << false;
    QTest::newRow("folder permissions") << false << true;
    QTest::newRow("both") << true << true;
}

// The showroom rows and the permission row follow the edition the form is
// made in; the area row is left to the management window.
void TestClientAdd::editionRows()
{
    QFETCH(bool, showrooms);
    QFETCH(bool, permissions);
    // Set before the form is made, because the form reads the switches while it builds its rows.
    EditionConfig::instance()->setFlag(13, showrooms);
    EditionConfig::instance()->setFlag(20, permissions);
    QScopedPointer<ClientAdd> form(makeForm());
    form->prepareAdd();
    form->set3dShows({{"3", "展厅A"}});
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.data()));
    QCOMPARE(form->findChild<QWidget *>("t_d_Title")->isVisible(), showrooms);
    QCOMPARE(form->findChild<QWidget *>("t_d_widget")->isVisible(), showrooms);
    QCOMPARE(form->showBoxes().first()->isVisible(), showrooms);
    QCOMPARE(form->findChild<QWidget *>("widget_permission")->isVisible(), permissions);
    QCOMPARE(form->findChild<QPushButton *>("btn_assignPermission")->isVisible(), permissions);
    // widget_7 is the area row. It is visible in each edition until hideContacts() takes it away.
    QVERIFY(form->findChild<QWidget *>("widget_7")->isVisible());
    form->hideContacts();
    QVERIFY(!form->findChild<QWidget *>("widget_7")->isVisible());
}

void TestClientAdd::areaOfTheContacts_data()
{
    QTest::addColumn<QString>("areaId");
    QTest::addColumn<QString>("shown");
    QTest::newRow("a listed area") << "2" << "华东";
    // No contact has the id 99, so the box stays empty, and the save sends an empty area instead
    // of the old id.
    QTest::newRow("an area no longer listed") << "99" << "";
    QTest::newRow("no area") << "" << "";
}

// The area box lists the contacts in the order of their ids as text, opens
// on the dealer's area and saves the area chosen.
void TestClientAdd::areaOfTheContacts()
{
    QFETCH(QString, areaId);
    QFETCH(QString, shown);
    m_service->onCommand("load_price_password", FakeMakerService::text(""));
    m_service->onCommand("client_coefficient", FakeMakerService::json(R"([{"client_id":"9","coefficient":"2.1"}])"));
    m_service->onCommand("add_new_client", FakeMakerService::text("9"));
    QScopedPointer<ClientAdd> form(makeForm());
    // Sorted as text, "10" comes before "2" and "7" because its first character is smaller, which
    // puts 华南 first.
    form->setContacts({{"2", QVariantMap{{"area", "华东"}, {"qq", "1001"}}},
                       {"10", QVariantMap{{"area", "华南"}, {"qq", "1002"}}},
                       {"7", QVariantMap{{"area", "华北"}, {"qq", "1003"}}}});
    auto *areas = form->findChild<QComboBox *>("cbArea");
    const QStringList texts = VomixTest::comboTexts(areas);
    const QStringList ids = VomixTest::comboData(areas);
    QCOMPARE(texts, QStringList({"华南", "华东", "华北"}));
    QCOMPARE(ids, QStringList({"10", "2", "7"}));

    form->modifying = 1;
    form->row = 2;
    form->setClient({{"id", "9"}, {"name", "东门店"}, {"phone", "13800000009"}, {"password", "pw123456"},
                     {"city", "杭州"}, {"city_remark", "北仑"}, {"brand", "南山"}, {"address", "中山路1号"},
                     {"contact_phone", "0574-1234"}, {"libs", "B"}, {"albums", ""}, {"area_id", areaId}});
    form->show();
    QCOMPARE(areas->currentText(), shown);
    // Without a listed area the box has no current entry at all, so it must not fall back to the
    // first contact.
    QCOMPARE(areas->currentIndex() >= 0, !shown.isEmpty());
    const QString sentArea = shown.isEmpty() ? QString() : areaId;

    qRegisterMetaType<VXClient>();
    QSignalSpy saved(form.data(), &ClientAdd::infoSaved);
    QTest::mouseClick(form->findChild<Button *>("btnSave"), Qt::LeftButton);
    QTRY_COMPARE(saved.count(), 1);
    QCOMPARE(saved.first().at(0).toInt(), 2);
    // The signal to the list carries the same area as the request, so the screen and the server do
    // not drift apart.
    QCOMPARE(saved.first().at(1).value<VXClient>().m_areaId, sentArea);

    const QList<FakeMakerService::Request> saves = requestsFor("add_new_client");
    QCOMPARE(saves.size(), 1);
    QCOMPARE(saves.first().path, QString("/friend-dolmu"));
    QList<QPair<QString, QString>> sent;
    // The query begins with an ampersand, which leaves an empty first item that is dropped here.
    for (const auto &item : saves.first().query.queryItems(QUrl::FullyDecoded)) {
        if (!item.first.isEmpty())
            sent << item;
    }
    // Compares all fields and their order in one go, so a field added, lost or moved is noticed.
    // The f_id of 77 comes from the settings, not from the dealer.
    const QList<QPair<QString, QString>> expected = {
            {"cmd", "add_new_client"}, {"id", "9"},          {"name", "东门店"},
            {"phone", "13800000009"},  {"password", "pw123456"}, {"city", "杭州"},
            {"city_remark", "北仑"},   {"f_id", "77"},       {"brand", "南山"},
            {"address", "中山路1号"},  {"contact_phone", "0574-1234"}, {"libs", "B"},
            {"albums", ""},            {"area_id", sentArea}};
    QCOMPARE(sent, expected);
}

// The dealer's cloud folders are given in their own dialog, for the
// dealer's user id.
void TestClientAdd::permissionButtonOpensTheDialog()
{
    EditionConfig::instance()->setFlag(20, true);
    // The folders given to a dealer are asked from this host, while the list of all folders goes
    // through the cloud channel set next.
    VSetting().setValue(QLatin1String(Deployment::ApiHostKey), QStringLiteral("127.0.0.1:%1").arg(m_service->port()));
    VNetwork::getInstance("cloud")->setServerUrl(m_service->url("/DO_DO_Dazi/1.0.1/shareCase/"));
    m_service->onPath("/DO_DO_Dazi/1.0.1/shareCase/getAllRootCatelog",
                      FakeMakerService::json(R"({"status":"1","msg":"yes","data":[{"id":"4","name":"样板"},{"id":"5","name":"合同"}]})"));
    m_service->onPath("/VX_Common/manageCase/getUserCatelog/",
                      FakeMakerService::json(R"({"status":"1","msg":"yes","data":[{"id":"5"}]})"));
    QScopedPointer<ClientAdd> form(makeForm());
    // The dealer's id 31 and its uid u55 differ, so the address requested shows which of them the
    // dialog uses.
    form->setClient({{"id", "31"}, {"uid", "u55"}, {"phone", "13800000031"}, {"name", "东店"}});
    form->show();
    auto *button = form->findChild<QPushButton *>("btn_assignPermission");
    QVERIFY(button->isVisible());
    QVERIFY(button->isEnabled());
    QString shown;
    QStringList ticked;
    DialogAnswerer answers;
    // Runs while the click below is still waiting in the dialog, so the locals captured by
    // reference are alive and are read only after it closed.
    answers.answerNext([&](QWidget *w) {
        auto *table = w->findChild<QTableWidget *>();
        // The folders and the ticks come from two requests, so the table is ready only once both
        // rows are there and the second one is ticked.
        QTest::qWaitFor([table] {
            return table && table->rowCount() == 2
                   && qobject_cast<QCheckBox *>(table->cellWidget(1, 0))->isChecked();
        });
        shown = QString::fromLatin1(w->metaObject()->className()) + QLatin1Char('|') + w->windowTitle()
                + (w->parentWidget() == form->window() ? "|over the form" : "|on its own");
        for (int row = 0; table && row < table->rowCount(); ++row) {
            if (qobject_cast<QCheckBox *>(table->cellWidget(row, 0))->isChecked())
                ticked << table->item(row, 1)->text();
        }
        static_cast<QDialog *>(w)->reject();
    });
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(shown, QStringLiteral("VXCloudPermissionDlg|分配权限|over the form"));
    QCOMPARE(ticked, QStringList{"合同"});
    bool asked = false;
    for (const FakeMakerService::Request &request : m_service->requests())
        asked = asked || request.rawTarget == "/VX_Common/manageCase/getUserCatelog/u55";
    // The address is compared whole, so the question has to be asked for u55 and in exactly this
    // form.
    QVERIFY(asked);
}


namespace {

const QString kPermissionPath = QStringLiteral("/VX_Common/manageCase/");

// The uids follow the ids, so an expected address such as setUserCatelog/u31 can be read straight
// from the dealer's entry.
const QByteArray kDealersWithUids = R"({"client_count":"10","clients":[
 {"id":"31","uid":"u31","name":"东店","phone":"13800000031","city":"杭州","brand":"北岸","is_start":"1","libs":"A","albums":"","login_times":"1"},
 {"id":"32","uid":"u32","name":"西店","phone":"13800000032","city":"杭州","brand":"南山","is_start":"1","libs":"","albums":"","login_times":"1"}]})";

// Gives the tick box of a row, or null without a table or when the cell holds no box, so it can be
// used while the dialog is still loading.
QCheckBox *folderBox(QTableWidget *table, int row)
{
    return table ? qobject_cast<QCheckBox *>(table->cellWidget(row, 0)) : nullptr;
}

// Lists the ticked folders from top to bottom: the box is in column 0, the name in column 1. A
// missing table gives an empty list, which the waits below rely on.
QStringList tickedFolders(QTableWidget *table)
{
    QStringList names;
    for (int row = 0; table && row < table->rowCount(); ++row) {
        if (QCheckBox *box = folderBox(table, row); box && box->isChecked())
            names << table->item(row, 1)->text();
    }
    return names;
}

} // namespace

// Returns a shown dealer screen with its rows filled; the caller owns it. The order counts: the
// replies are set first, then the dealer list is loaded and waited for, and only then is the
// screen made over it. As in makeForm(), a failure is only logged.
ClientManageWidget *TestClientAdd::makeDealerScreen(const QByteArray &dealers)
{
    EditionConfig::instance()->setFlag(20, true);
    VSetting().setValue(QLatin1String(Deployment::ApiHostKey), QStringLiteral("127.0.0.1:%1").arg(m_service->port()));
    VNetwork::getInstance("cloud")->setServerUrl(m_service->url("/DO_DO_Dazi/1.0.1/shareCase/"));
    m_service->onCommand("load_all_client", FakeMakerService::json(dealers));
    m_service->onCommand("load_all_user", FakeMakerService::json("[]"));
    m_service->onCommand("load_price_password", FakeMakerService::text(""));
    m_service->onCommand("client_coefficient", FakeMakerService::json("[]"));
    m_service->onPath("/DO_DO_Dazi/1.0.1/shareCase/getAllRootCatelog",
                      FakeMakerService::json(R"({"status":"1","msg":"yes","data":[{"id":"4","name":"样板"},)"
                                             R"({"id":"5","name":"合同"},{"id":"6","name":"培训"}]})"));
    // what each dealer was given, as the service keeps it; 东店 has 合同
    auto given = std::make_shared<QMap<QString, QString>>();
    given->insert("u31", "5");
    // Answers with the folders kept for the dealer whose uid ends the path. Returning false passes
    // the request on to the other replies. Both handlers share the map through a shared pointer,
    // so it outlives this function.
    m_service->onRequest([given](const FakeMakerService::Request &request, FakeMakerService::Reply &reply) {
        if (!request.path.startsWith(kPermissionPath + "getUserCatelog/"))
            return false;
        const QString uid = request.path.mid((kPermissionPath + "getUserCatelog/").size());
        QStringList listed;
        // A stored "4,5" becomes two entries with the ids 4 and 5; a dealer without folders gets
        // an empty list and still a status of 1.
        for (const QString &id : given->value(uid).split(',', Qt::SkipEmptyParts))
            listed << QStringLiteral("{\"id\":\"%1\"}").arg(id);
        reply = FakeMakerService::json(uid.isEmpty() ? QByteArray(R"({"status":"0","msg":"no","data":[]})")
                                                     : R"({"status":"1","msg":"yes","data":[)"
                                                               + listed.join(',').toUtf8() + "]}");
        return true;
    });
    m_holdPermissionSaves->store(false);
    m_service->onRequest([given, hold = m_holdPermissionSaves](const FakeMakerService::Request &request,
                                                               FakeMakerService::Reply &reply) {
        if (!request.path.startsWith(kPermissionPath + "setUserCatelog/"))
            return false;
        // For u31/4,5 the rest of the path splits into the dealer and its whole new folder list,
        // which replaces the old one. Without a dealer nothing is kept and the status is 0.
        const QStringList parts = request.path.mid((kPermissionPath + "setUserCatelog/").size()).split('/');
        const bool known = parts.size() == 2 && !parts.first().isEmpty();
        if (known)
            given->insert(parts.first(), parts.last());
        reply = FakeMakerService::json(known ? QByteArray(R"({"status":"1","msg":"yes","data":[]})")
                                             : QByteArray(R"({"status":"0","msg":"no","data":[]})"));
        // Only the answer waits; the folders have already been recorded. The switch is read for
        // each request, so a test can turn the hold on while the dialog is open.
        reply.held = hold->load();
        return true;
    });
    // Listens before the load is started, so an early answer is not missed.
    QSignalSpy loaded(PublicFunc::getInstance(), &PublicFunc::sLoadAllClientOk);
    PublicFunc::getInstance()->loadAllClient();
    if (!loaded.wait(10000))
        qWarning("the dealer list did not arrive");
    auto *screen = new ClientManageWidget;
    screen->resize(1280, 720);
    screen->show();
    screen->initBrandButtons();
    if (!QTest::qWaitFor([screen] { return screen->table()->rowCount() > 0; }, 10000))
        qWarning("the dealer screen lists nobody");
    return screen;
}

// Returns the visible form, or null if no row has that name or the click did not open it, so
// callers can check or retry the result directly.
ClientAdd *TestClientAdd::openDealer(ClientManageWidget *screen, const QString &name)
{
    QTableWidget *table = screen->table();
    for (int row = 0; row < table->rowCount(); ++row) {
        if (table->item(row, ClientManageWidget::ColName)->text() != name)
            continue;
        QTableWidgetItem *modify = table->item(row, ClientManageWidget::ColModify);
        // The cell must lie in the visible part of the table, or the click at its centre would
        // miss the viewport.
        table->scrollToItem(modify);
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualItemRect(modify).center());
        return screen->clientForm() && screen->clientForm()->isVisible() ? screen->clientForm() : nullptr;
    }
    return nullptr;
}

// Takes the raw targets, so a comparison also covers how the folder list is written, comma
// included.
QStringList TestClientAdd::permissionSaves() const
{
    QStringList saves;
    for (const FakeMakerService::Request &request : m_service->requests()) {
        if (request.path.startsWith(kPermissionPath + "setUserCatelog"))
            saves << QString::fromUtf8(request.rawTarget);
    }
    return saves;
}

// A dealer's cloud folders, given as a user gives them: the dealer's form
// from its 修改 cell, 分配, the folders listed over the window with the
// dealer's own ticked, the keys on the first box, Space ticks it, Return
// saves once. The dealer form keeps what it shows, and after the dealer is
// saved and opened again the folders given are still the dealer's.
void TestClientAdd::dealerFoldersGivenByKeys()
{
    QScopedPointer<ClientManageWidget> screen(makeDealerScreen(kDealersWithUids));
    ClientAdd *form = openDealer(screen.data(), "东店");
    QVERIFY(form);
    auto *assign = form->findChild<QPushButton *>("btn_assignPermission");
    QVERIFY(assign->isVisible());
    QVERIFY(assign->isEnabled());
    // Not saved yet: if the dialog made the form load the dealer again, this address would be
    // lost.
    form->findChild<QLineEdit *>("letAddress")->setText("中山路2号");

    // The callback collects its findings instead of checking at once, because a failed check would
    // leave only the callback, with the dialog still open and the test waiting in it.
    QStringList faults;
    QStringList listed;
    QStringList shownTicked;
    QStringList afterSpace;
    int sentWhileHeld = -1;
    int result = -1;
    DialogAnswerer answers;
    answers.answerNext([&](QWidget *w) {
        auto *dialog = static_cast<QDialog *>(w);
        connect(dialog, &QDialog::finished, form, [&result](int r) { result = r; });
        if (QString::fromLatin1(w->metaObject()->className()) != "VXCloudPermissionDlg")
            faults << QStringLiteral("not the permission dialog");
        // The dialog is laid over the form as a child widget and not as a window, so its geometry
        // is in the window's own coordinates and can be compared with its rectangle.
        if (w->isWindow() || w->parentWidget() != form->window()
            || !form->window()->rect().contains(w->geometry()))
            faults << QStringLiteral("not laid inside the form's window");
        auto *table = w->findChild<QTableWidget *>();
        // Waiting for the three rows alone is not enough, as the dealer's own ticks come with a
        // second answer.
        QTest::qWaitFor([&] { return table && table->rowCount() == 3 && !tickedFolders(table).isEmpty(); }, 10000);
        for (int row = 0; table && row < table->rowCount(); ++row)
            listed << table->item(row, 1)->text();
        shownTicked = tickedFolders(table);
        faults << VomixTest::ScreenChecks::cutTexts(w) << VomixTest::ScreenChecks::unreadableTexts(w);
        QTest::qWaitFor([&] { return QApplication::focusWidget() == folderBox(table, 0); }, 5000);
        // Without the keys on the first box Space and Return would go elsewhere, so the dialog is
        // closed here and the reason reported.
        if (QApplication::focusWidget() != folderBox(table, 0)) {
            faults << QStringLiteral("the keys are not on the first box but on %1")
                              .arg(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : "nothing");
            dialog->reject();
            return;
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        afterSpace = tickedFolders(table);
        // Turned on just before Return, so the loading of the folders was not affected and the
        // save is the first request to be held.
        m_holdPermissionSaves->store(true);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        if (!m_service->waitForHeld(1)) {
            dialog->reject();
            return;
        }
        // a second Return while the first is on its way sends nothing
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // The second Return would have sent its request on this channel, so after the round trip
        // the count is final.
        m_service->roundTrip(VNetwork::getInstance("cloudPermission"));
        sentWhileHeld = permissionSaves().size();
        m_service->releaseAll();
        QTest::qWaitFor([dialog] { return !dialog->isVisible(); }, 10000);
    });
    // The click returns only when the dialog has closed, so the results can be checked right away.
    QTest::mouseClick(assign, Qt::LeftButton);
    QCOMPARE(answers.pending(), 0);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    QCOMPARE(listed, (QStringList{"样板", "合同", "培训"}));
    QCOMPARE(shownTicked, QStringList{"合同"});
    QCOMPARE(afterSpace, (QStringList{"样板", "合同"}));
    QCOMPARE(sentWhileHeld, 1);
    QCOMPARE(result, int(QDialog::Accepted));
    // Folder 4 was added by Space and 5 was there before, so the whole set "4,5" is sent, once, to
    // u31.
    QCOMPARE(permissionSaves(), QStringList{kPermissionPath + "setUserCatelog/u31/4,5"});
    // the dealer form is as it was left
    QVERIFY(form->isVisible());
    QCOMPARE(form->findChild<QLineEdit *>("letName")->text(), QString("东店"));
    QCOMPARE(form->findChild<QLineEdit *>("letAddress")->text(), QString("中山路2号"));

    // the dealer saved and opened again: the folders are still 东店's
    form->findChild<QLineEdit *>("letPassword")->setText("pw-31");
    m_service->onCommand("add_new_client", FakeMakerService::text("31"));
    QTest::mouseClick(form->findChild<Button *>("btnSave"), Qt::LeftButton);
    QTRY_VERIFY(!form->isVisible());
    QCOMPARE(requestsFor("add_new_client").size(), 1);
    QCOMPARE(requestsFor("add_new_client").first().queryValue("id"), QString("31"));
    QCOMPARE(requestsFor("add_new_client").first().queryValue("address"), QString("中山路2号"));
    // The screen shows the same form again, which is why the button found at the start can still
    // be used.
    QVERIFY(openDealer(screen.data(), "东店"));
    // Empties the log, so the question for the folders found below must come from this second
    // opening.
    m_service->clearRequests();
    QStringList again;
    answers.answerNext([&](QWidget *w) {
        auto *table = w->findChild<QTableWidget *>();
        QTest::qWaitFor([&] { return table && table->rowCount() == 3 && tickedFolders(table).size() == 2; }, 10000);
        again = tickedFolders(table);
        // Escape leaves the dialog without a save, as the empty list at the end confirms.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w, Qt::Key_Escape);
    });
    QTest::mouseClick(assign, Qt::LeftButton);
    QCOMPARE(answers.pending(), 0);
    QCOMPARE(again, (QStringList{"样板", "合同"}));
    bool asked = false;
    for (const FakeMakerService::Request &request : m_service->requests())
        asked = asked || request.rawTarget == (kPermissionPath + "getUserCatelog/u31").toUtf8();
    QVERIFY(asked);
    QVERIFY(permissionSaves().isEmpty());
}

// A dealer being added has no account yet to give folders to: 分配 waits
// for the save, after which the dealer's form gives them to its account.
void TestClientAdd::newDealerGetsFoldersOnceSaved()
{
    QScopedPointer<ClientManageWidget> screen(makeDealerScreen(kDealersWithUids));
    QTest::mouseClick(screen->addButton(), Qt::LeftButton);
    ClientAdd *form = screen->clientForm();
    QVERIFY(form && form->isVisible());
    auto *assign = form->findChild<QPushButton *>("btn_assignPermission");
    QVERIFY(assign->isVisible());
    QVERIFY(!assign->isEnabled());
    {
        DialogAnswerer none;
        // Ready to close a dialog if one opens by mistake. That it is still waiting after the
        // click shows that none did, and without it a wrong dialog would block the test.
        none.rejectNext();
        QTest::mouseClick(assign, Qt::LeftButton);
        QVERIFY(m_service->roundTrip(VNetwork::getInstance("app-dolmu")));
        QCOMPARE(none.pending(), 1);
    }
    QVERIFY(permissionSaves().isEmpty());

    // saved: the service lists it with its account
    form->findChild<QLineEdit *>("letName")->setText("北店");
    form->findChild<QLineEdit *>("letTelephone")->setText("13800000033");
    form->findChild<QLineEdit *>("letPassword")->setText("pw-33");
    m_service->onCommand("add_new_client", FakeMakerService::text("33"));
    // The closing "]}" occurs only once, at the very end of the list, so replacing it adds the new
    // dealer as the last entry. A copy is changed, as the list itself is constant.
    m_service->onCommand("load_all_client", FakeMakerService::json(QByteArray(kDealersWithUids).replace(
            "]}", R"(,{"id":"33","uid":"u33","name":"北店","phone":"13800000033","city":"","brand":"","is_start":"1","libs":"","albums":"","login_times":"0"}]})")));
    // Made before the click, as the list may be reloaded before the form has closed. The check
    // below accepts a reload that has already happened.
    QSignalSpy reloaded(PublicFunc::getInstance(), &PublicFunc::sLoadAllClientOk);
    QTest::mouseClick(form->findChild<Button *>("btnSave"), Qt::LeftButton);
    QTRY_VERIFY(!form->isVisible());
    QVERIFY(reloaded.count() > 0 || reloaded.wait(10000));
    // Retried, because the row for the new dealer appears only once the screen has taken in the
    // reloaded list.
    QTRY_VERIFY(openDealer(screen.data(), "北店"));
    QVERIFY(assign->isEnabled());
    m_service->clearRequests();
    DialogAnswerer answers;
    answers.answerNext([&](QWidget *w) {
        auto *table = w->findChild<QTableWidget *>();
        // This dealer has no folders yet, so there is no tick to wait for; the table being enabled
        // is the sign that loading is over.
        QTest::qWaitFor([&] { return table && table->rowCount() == 3 && table->isEnabled(); }, 10000);
        QTest::qWaitFor([&] { return QApplication::focusWidget() == folderBox(table, 0); }, 5000);
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w, Qt::Key_Space);
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w, Qt::Key_Return);
        QTest::qWaitFor([w] { return !w->isVisible(); }, 10000);
    });
    QTest::mouseClick(assign, Qt::LeftButton);
    QTRY_COMPARE(answers.pending(), 0);
    // Space ticked only the first folder, 样板 with the id 4, and the save goes to the uid the
    // reloaded list gave the dealer.
    QCOMPARE(permissionSaves(), QStringList{kPermissionPath + "setUserCatelog/u33/4"});
}

// At the size it opens with, the form's rows follow each other: the room
// left over lies above the buttons, not in a gap under the contact rows.
void TestClientAdd::rowsFollowEachOtherAtTheFormsSize()
{
    QScopedPointer<ClientAdd> form(makeForm());
    form->prepareAdd();
    form->hideContacts();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.data()));
    // The title's parent is its row, and the parent of that is the area holding all rows;
    // positions are compared in its coordinates.
    QWidget *libraryTitle = form->findChild<QCheckBox *>("checkBox_lib")->parentWidget();
    QWidget *content = libraryTitle->parentWidget();
    int lastRowBottom = -1;
    for (const char *name : {"letName", "cityChoose", "widget_7", "letContactPhone", "letAddress", "letNote"}) {
        QWidget *field = form->findChild<QWidget *>(name);
        QVERIFY2(field, name);
        // widget_7 is a row itself, while the other names are fields within one. Hidden rows are
        // left out, so the area row removed by hideContacts() does not count.
        QWidget *row = field->objectName() == QLatin1String("widget_7") ? field : field->parentWidget();
        if (row->isVisible())
            lastRowBottom = qMax(lastRowBottom, row->mapTo(content, QPoint(0, row->height())).y());
    }
    QVERIFY(lastRowBottom > 0);
    // each row of the right column lies beside a row of the left: none
    // leaves a gap under 城市
    QList<int> leftTops;
    for (const char *name : {"letName", "cityChoose", "widget_7"}) {
        QWidget *field = form->findChild<QWidget *>(name);
        QWidget *row = field->objectName() == QLatin1String("widget_7") ? field : field->parentWidget();
        if (row->isVisible())
            leftTops << row->mapTo(content, QPoint()).y();
    }
    for (const char *name : {"letContactPhone", "letAddress", "letNote"}) {
        QWidget *row = form->findChild<QWidget *>(name)->parentWidget();
        if (row->isVisible())
            QVERIFY2(leftTops.contains(row->mapTo(content, QPoint()).y()), name);
    }
    const int gap = libraryTitle->mapTo(content, QPoint()).y() - lastRowBottom;
    // Twice the layout's spacing is allowed as a normal distance; anything larger is a gap. The
    // measured gap is printed on failure.
    QVERIFY2(gap <= 2 * content->layout()->spacing(), qPrintable(QString::number(gap)));
    QWidget *save = form->findChild<QWidget *>("btnSave");
    QVERIFY(save->isVisible());
    // If the lower right corner of the button lies within the form, the rows have not pushed it
    // out at the opening size.
    QVERIFY(form->rect().contains(save->mapTo(form.data(), save->rect().bottomRight())));
}

// A new dealer made after one was edited starts with no city: the edited
// dealer's province and city would otherwise be saved with the new one.
void TestClientAdd::newDealerStartsWithoutTheLastOnesCity()
{
    QScopedPointer<ClientAdd> form(makeForm());
    form->modifying = 1;
    form->setClient({{"id", "9"}, {"name", "东门店"}, {"phone", "13800000009"}, {"city", "杭州"},
                     {"city_remark", "北仑"}, {"address", "中山路1号"}});
    auto *city = form->findChild<ChooseCityWidget *>("cityChoose");
    // Makes sure the edited dealer's city really arrived; otherwise the empty one below would
    // prove nothing.
    QCOMPARE(city->city(), QString("杭州"));
    form->modifying = 0;
    form->prepareAdd();
    QCOMPARE(city->city(), QString());
    QCOMPARE(city->cityBox()->currentText(), QString());
    QCOMPARE(city->lineEdit()->text(), QString());
    // Gives 0 when there are provinces and -1 when the box is empty, so the check holds with and
    // without a loaded city list.
    QCOMPARE(city->provinceBox()->currentIndex(), qMin(0, city->provinceBox()->count() - 1));
}

void TestClientAdd::keysStartInTheName_data()
{
    QTest::addColumn<bool>("reopened"); // shown again after the keys were left in 地址
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("saves");
    QTest::newRow("Return saves once") << false << int(Qt::Key_Return) << 1;
    QTest::newRow("Enter saves once") << false << int(Qt::Key_Enter) << 1;
    QTest::newRow("Escape closes") << false << int(Qt::Key_Escape) << 0;
    QTest::newRow("reopened, Return") << true << int(Qt::Key_Return) << 1;
}

// Each opening puts the keys in 客户, not on the area holding the rows;
// Return there is 确认 (a second one while it is sent sends nothing),
// Escape is 取消.
void TestClientAdd::keysStartInTheName()
{
    QFETCH(bool, reopened);
    QFETCH(int, key);
    QFETCH(int, saves);
    // Held so that a second key press can fall into the open save; with Escape nothing is sent and
    // the reply is not used.
    FakeMakerService::Reply held = FakeMakerService::text("58");
    held.held = true;
    m_service->onCommand("add_new_client", held);
    // a panel of its window, as in the dealer screen
    VomixTest::LightWindow window;
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // The keys start on another widget, so finding them in 客户 later is the form's own doing.
    window.button()->setFocus();
    QScopedPointer<ClientAdd> form(makeForm());
    // Giving a widget a new parent hides it, so the form must be shown after this and not before.
    form->setParent(&window);
    form->modifying = 0;
    form->prepareAdd();
    form->findChild<QLineEdit *>("letTelephone")->setText("13800000021");
    form->findChild<QLineEdit *>("letPassword")->setText("secret1");
    form->show();
    auto *name = form->findChild<QLineEdit *>("letName");
    if (reopened) {
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(name));
        // Leaves the keys in another field and then outside the form, so the second showing has to
        // bring them back by itself.
        form->findChild<QLineEdit *>("letAddress")->setFocus();
        form->hide();
        window.button()->setFocus();
        form->show();
    }
    // Polled, as the focus may move only after the form's show event has been handled.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(name));
    QTest::keyClicks(name, "North");
    QTest::keyClick(name, Qt::Key(key));
    if (saves > 0) {
        QVERIFY(m_service->waitForHeld(1));
        // The button is off while the save is out, but Return in the field is another way to save
        // and must be guarded as well.
        QTest::keyClick(name, Qt::Key(key));
        QVERIFY(m_service->roundTrip(VNetwork::getInstance("friend-dolmu")));
        QCOMPARE(requestsFor("add_new_client").size(), 1);
        QVERIFY(m_service->releaseAll() == 1);
        QTRY_VERIFY(form->findChild<Button *>("btnSave")->isEnabled());
    }
    // saved, the form closes, as after 确认; Escape closes it unsaved
    QTRY_VERIFY(!form->isVisible());
    // Waits on the save channel before the last count, so for Escape the 0 means that nothing was
    // sent, not that it had yet to arrive.
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("friend-dolmu")));
    QCOMPARE(requestsFor("add_new_client").size(), saves);
}

VOMIX_TEST_MAIN(TestClientAdd)
#include "tst_clientadd.moc"

/*
 * Drives the account form against a fake maker service in its own-account, new-dealer and designer
 * modes. init stores the same account before each run; a case builds the form with makeForm, sets
 * it up, edits fields found by object name and presses OK. It then compares the received requests,
 * the settings, the signed-in password and the password store. Replies can be held back to look at
 * the form in the middle of a save, and a DialogAnswerer armed beforehand closes the messages. A
 * factory's save runs in order: the account, the QQ number to the dealers, the factory's own
 * number.
 */
#include "testmain.h"

#include "accountstatus.h"
#include "button.h"
#include "clienteditdlg.h"
#include "clientpassworddlg.h"
#include "dialoganswerer.h"
#include "fakemakerservice.h"
#include "memorypasswordstore.h"
#include "publicfunc.h"
#include "screenchecks.h"
#include "testlog.h"
#include "vnetwork.h"
#include "vsetting.h"
#include "vxlog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::DialogAnswerer;
using VomixTest::FakeMakerService;

// The account form: the own account filled from the stored account, its
// save with the QQ number spread to the dealers, where the password goes,
// and the dealer and designer modes.
class TestClientEditDlg : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void ownAccountFromTheStoredAccount();
    void fieldsThatCannotChangeRead_data();
    void fieldsThatCannotChangeRead();
    void saveSendsSpreadsAndStores_data();
    void saveSendsSpreadsAndStores();
    void dealerSavesOnlyItsOwnRecord();
    void secondSaveWhileHeldSendsNothing();
    void refusedSaveKeepsTheAccount_data();
    void refusedSaveKeepsTheAccount();
    void saveTellsOneOutcome_data();
    void saveTellsOneOutcome();
    void pressDuringTheQqStepSendsNothing();
    void incompleteFormSendsNothing_data();
    void incompleteFormSendsNothing();
    void replacesOnlyItsOwnListConnection();
    void takenTelephoneIsMarked();
    void ownPasswordThroughItsDialog();
    void newDealerPassword_data();
    void newDealerPassword();
    void newDealerIsGradedFirst_data();
    void newDealerIsGradedFirst();
    void designerMode();

private:
    QList<FakeMakerService::Request> requestsFor(const QString &command) const;
    // The caller owns the form. users is the JSON list of accounts whose telephones count as
    // taken; by default it is empty.
    ClientEditDlg *makeForm(const QByteArray &users = "[]");
    static void storeAccount();
    static Button *okButton(ClientEditDlg &form) { return form.findChild<Button *>("btnOk"); }

    FakeMakerService *m_service = nullptr;
    // Stands in as the login password store while the cases run; cleanupTestCase has to unhook it
    // before this member is destroyed.
    VomixTest::MemoryPasswordStore m_store;
};

void TestClientEditDlg::initTestCase()
{
    // static keeps the bytes alive after this function returns, so the pointer given to the log
    // stays valid for the rest of the run.
    static const QByteArray program = QFile::encodeName(VomixTest::TestEnvironment::dataDir() + "/vomix");
    Fendal::VXLog::InitLogSystem(program.constData());
    LoginPasswordStore::setInstance(&m_store);
    m_service = new FakeMakerService(this);
    VSetting().setValue("session_id", "sess-account");
    // Each network object gets its own path, such as /setting? or /client?. The path of a received
    // request thus tells which object sent it, and the cases compare it.
    for (const char *name : {"setting", "app-dolmu", "friend-dolmu", "client", "defalut"})
        VNetwork::getInstance(QLatin1String(name))
                ->setServerUrl(m_service->url(QLatin1Char('/') + QLatin1String(name) + QLatin1Char('?')));
    // Some cases hold replies back on purpose; with a short timeout a held request would end as a
    // network error instead.
    VNetwork::setCommandTimeout(30000);
}

void TestClientEditDlg::cleanupTestCase()
{
    LoginPasswordStore::setInstance(nullptr);
}

void TestClientEditDlg::init()
{
    // Clearing comes first, since the lines below set new replies. A command without a reply of
    // its own gets the yes of setDefaultReply, so a case names just the commands that should
    // answer otherwise.
    m_service->clearReplies();
    m_service->clearRequests();
    m_service->onCommand("get_factory_q_q", FakeMakerService::text("10086"));
    m_service->onCommand("load_all_city", FakeMakerService::json("{}"));
    m_service->onCommand("load_all_client", FakeMakerService::json(R"({"client_count":"0","clients":[]})"));
    m_service->setDefaultReply(FakeMakerService::yes());
    m_store.passwords.clear();
    PublicFunc::setAllClients(QVariantMap{{"clients", QVariantList()}});
    storeAccount();
}

void TestClientEditDlg::storeAccount()
{
    VSetting settings;
    // The space in the uid checks the encoding of the query: the service has to read back the same
    // text.
    settings.setValue("uid", "u 7");
    settings.setValue("id", "77");
    settings.setValue("nickname", "北岸家居");
    settings.setValue("factory_name", "北岸家居");
    settings.setValue("city", "杭州");
    settings.setValue("address", "样品路 1 号");
    settings.setValue("user_type", 0);
    settings.setValue("telephone", "13800000005");
    settings.setValue("contact_phone", "0571-8888");
    // Left over from an earlier run, new_client_password would replace the built-in value that
    // newDealerPassword expects. The password key is removed so that the field can be filled from
    // AccountStatus alone and a password written by a save would be noticed.
    settings.remove("password");
    settings.remove("new_client_password");
    AccountStatus::instance()->setUserPassword("Pw123456");
}

// Gives the matching requests in the order the service lists them. Callers take value(0), which is
// a default-made request when there is none, so a missing request shows as a failed comparison and
// not as a crash.
QList<FakeMakerService::Request> TestClientEditDlg::requestsFor(const QString &command) const
{
    QList<FakeMakerService::Request> found;
    for (const FakeMakerService::Request &request : m_service->requests()) {
        if (request.command() == command)
            found << request;
    }
    return found;
}

// The list of taken telephones has arrived and been read when this returns.
ClientEditDlg *TestClientEditDlg::makeForm(const QByteArray &users)
{
    // The reply has to be set before the form is made, because the form asks for the list without
    // being told to. Holding it lets waitForHeld see the request, and the release then waits until
    // app-dolmu has handled the answer.
    FakeMakerService::Reply held = FakeMakerService::json(users);
    held.held = true;
    m_service->onCommand("load_all_user", held);
    auto *form = new ClientEditDlg;
    // A case may have prepared another held reply by now, but no save has been started, so the one
    // held request is the account list. A failure is just a warning, and the case goes on with the
    // form it has.
    if (!m_service->waitForHeld(1)
        || !m_service->releaseAndWaitHandled("load_all_user", VNetwork::getInstance("app-dolmu")))
        qWarning("the account list did not arrive");
    return form;
}

void TestClientEditDlg::ownAccountFromTheStoredAccount()
{
    QScopedPointer<ClientEditDlg> form(makeForm());
    // No setMode call comes before this, so a new form has to start in own-account mode. The QQ
    // number is compared below without waiting, which means its answer has to be in when loadData
    // returns.
    form->loadData();
    form->show();
    QCOMPARE(form->mode(), int(ClientEditDlg::OwnAccount));
    QCOMPARE(form->findChild<QLineEdit *>("letName")->text(), QString("北岸家居"));
    // the address is its own value, not the city
    QCOMPARE(form->findChild<QLineEdit *>("letAddress")->text(), QString("样品路 1 号"));
    QCOMPARE(form->findChild<QLineEdit *>("letContactPhone")->text(), QString("0571-8888"));
    QCOMPARE(form->findChild<QLineEdit *>("letQQ")->text(), QString("10086"));
    QCOMPARE(requestsFor("get_factory_q_q").value(0).path, QString("/setting"));

    auto *phone = form->findChild<QLineEdit *>("letPhone");
    auto *password = form->findChild<QLineEdit *>("letPassword");
    QCOMPARE(phone->text(), QString("13800000005"));
    QVERIFY(!phone->isEnabled());
    // the password comes from the signed-in account, not from the settings
    QCOMPARE(password->text(), QString("Pw123456"));
    QVERIFY(!password->isEnabled());
    QCOMPARE(password->echoMode(), QLineEdit::Password);
    QCOMPARE(form->findChild<Button *>("btnReset")->text(), QString("修改密码"));
    for (const char *hidden : {"lblCity", "cityChoose", "lblBrand", "cbxBrand", "lblClientGrade", "cbxClientGrade"})
        QVERIFY2(!form->findChild<QWidget *>(hidden)->isVisible(), hidden);
    QVERIFY(form->findChild<QWidget *>("letQQ")->isVisible());

    // the eye shows the password and hides it again
    auto *eye = form->findChild<QCheckBox *>("ckbPassVisible");
    eye->click();
    QCOMPARE(password->echoMode(), QLineEdit::Normal);
    eye->click();
    QCOMPARE(password->echoMode(), QLineEdit::Password);
}

void TestClientEditDlg::fieldsThatCannotChangeRead_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QLineEdit::EchoMode>("echo");
    QTest::newRow("account") << "letPhone" << QLineEdit::Normal;
    QTest::newRow("password") << "letPassword" << QLineEdit::Password;
}

// The own account's number and password cannot be changed here, yet they
// read: the faded default stood out 1.9:1 from its field.
void TestClientEditDlg::fieldsThatCannotChangeRead()
{
    QFETCH(QString, field);
    QFETCH(QLineEdit::EchoMode, echo);
    QScopedPointer<ClientEditDlg> form(makeForm());
    form->loadData();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.data()));
    auto *edit = form->findChild<QLineEdit *>(field);
    QVERIFY(edit && !edit->isEnabled());
    QCOMPARE(edit->echoMode(), echo);
    // Three pixels are cut from each side to leave the field's border out, so the ratio is that of
    // the text to its background.
    const QRect inside = edit->rect().adjusted(3, 3, -3, -3);
    const double ratio = VomixTest::ScreenChecks::inkContrast(edit->grab(inside).toImage());
    QVERIFY2(ratio >= 4.5, qPrintable(QStringLiteral("%1:1").arg(ratio, 0, 'f', 2)));
    const QStringList faults = VomixTest::ScreenChecks::unreadableTexts(form.data());
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
}

// remembered says whether the password store already holds this telephone, dealers whether there
// is a list to spread the number to. The last row expects the spreading request to be left out
// altogether.
void TestClientEditDlg::saveSendsSpreadsAndStores_data()
{
    QTest::addColumn<bool>("remembered");
    QTest::addColumn<bool>("dealers");
    QTest::newRow("password remembered") << true << true;
    QTest::newRow("password not remembered") << false << true;
    QTest::newRow("no dealers to spread to") << false << false;
}

void TestClientEditDlg::saveSendsSpreadsAndStores()
{
    QFETCH(bool, remembered);
    QFETCH(bool, dealers);
    // A save may renew an entry that is there but must not make one: without this write the store
    // has to stay without the telephone.
    if (remembered)
        m_store.write("13800000005", "Pw123456");
    // The dealer with an empty id has to be skipped, so 4, empty and 9 are sent as 4,9.
    if (dealers)
        PublicFunc::setAllClients(QVariantMap{
                {"clients", QVariantList{QVariantMap{{"id", "4"}}, QVariantMap{{"id", ""}}, QVariantMap{{"id", "9"}}}}});
    FakeMakerService::Reply held = FakeMakerService::yes();
    // The held answer stops the save after its first request, so the checks below can see that
    // nothing further has happened yet.
    held.held = true;
    m_service->onCommand("update_factory_info", held);
    QScopedPointer<ClientEditDlg> form(makeForm());
    form->loadData();
    form->show();
    // The characters &, + and # have a meaning in a URL. Sent unencoded they would cut the value
    // or change it, so the service has to read back exactly this text.
    form->findChild<QLineEdit *>("letName")->setText("北岸 & 家居+1");
    form->findChild<QLineEdit *>("letAddress")->setText("西湖区 #3");
    form->findChild<QLineEdit *>("letContactPhone")->setText("0571-9999");
    form->findChild<QLineEdit *>("letQQ")->setText("778&899");
    form->setPassword("New#pw&1");
    QSignalSpy changed(form.data(), &ClientEditDlg::sChangeName);
    QSignalSpy reloaded(PublicFunc::getInstance(), &PublicFunc::sLoadAllClientOk);

    DialogAnswerer answers;
    answers.acceptNext();
    QTest::mouseClick(okButton(*form), Qt::LeftButton);
    // the QQ number waits for the account's answer
    QVERIFY(m_service->waitForHeld(1));
    // The factory's own number would go out through this network object. The round trip gives a
    // request sent too early time to arrive before its absence is checked.
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("setting")));
    QVERIFY(requestsFor("set_factory_q_q").isEmpty());
    QVERIFY(requestsFor("set_factory_qq_to_all_client").isEmpty());
    QCOMPARE(answers.seen().size(), 0);
    QCOMPARE(changed.count(), 0);
    QVERIFY(m_service->release("update_factory_info"));
    QTRY_COMPARE(changed.count(), 1);
    // the saved account has the dealer list read again (its answer must not
    // land in the next case)
    QTRY_COMPARE(reloaded.count(), 1);
    QCOMPARE(changed.first().first().toString(), QString("北岸 & 家居+1"));
    QTRY_COMPARE(answers.pending(), 0);
    QCOMPARE(answers.seen().size(), 1);
    QVERIFY(answers.seen().value(0).texts.contains("资料保存成功"));
    // the answer took the wait cursor back
    QTRY_VERIFY(!QGuiApplication::overrideCursor());

    const FakeMakerService::Request save = requestsFor("update_factory_info").value(0);
    QCOMPARE(save.path, QString("/friend-dolmu"));
    QCOMPARE(save.cookie(), QByteArray("PHPSESSID=sess-account"));
    QCOMPARE(save.queryValue("uid"), QString("u 7"));
    QCOMPARE(save.queryValue("name"), QString("北岸 & 家居+1"));
    QCOMPARE(save.queryValue("phone"), QString("13800000005"));
    QCOMPARE(save.queryValue("password"), QString("New#pw&1"));
    QCOMPARE(save.queryValue("contact_phone"), QString("0571-9999"));
    QCOMPARE(save.queryValue("address"), QString("西湖区 #3"));

    if (dealers) {
        const FakeMakerService::Request spread = requestsFor("set_factory_qq_to_all_client").value(0);
        QCOMPARE(spread.path, QString("/friend-dolmu"));
        QCOMPARE(spread.queryValue("ids"), QString("4,9"));
        QCOMPARE(spread.queryValue("qq"), QString("778&899"));
    } else {
        QVERIFY(requestsFor("set_factory_qq_to_all_client").isEmpty());
    }
    const FakeMakerService::Request own = requestsFor("set_factory_q_q").value(0);
    QCOMPARE(own.path, QString("/setting"));
    QCOMPARE(own.queryValue("qq"), QString("778&899"));

    VSetting settings;
    QCOMPARE(settings.text("nickname"), QString("北岸 & 家居+1"));
    QCOMPARE(settings.text("factory_name"), QString("北岸 & 家居+1"));
    QCOMPARE(settings.text("address"), QString("西湖区 #3"));
    // The city field is hidden in this mode, so the stored city has to survive the save and still
    // be sent with it.
    QCOMPARE(settings.text("city"), QString("杭州"));
    QCOMPARE(save.queryValue("city"), QString("杭州"));
    QCOMPARE(settings.text("contact_phone"), QString("0571-9999"));
    QCOMPARE(settings.text("telephone"), QString("13800000005"));
    // After a save the new password is kept in AccountStatus, and in the password store if it was
    // remembered there; the settings must not hold it.
    QVERIFY(!settings.value("password").isValid());
    QCOMPARE(AccountStatus::instance()->userPassword(), QString("New#pw&1"));
    if (remembered)
        QCOMPARE(m_store.read("13800000005"), QString("New#pw&1"));
    else
        QVERIFY(!m_store.passwords.contains("13800000005"));

    const QString log = VomixTest::logText();
    // Finding the command first shows that the log text was really read. The password is then
    // looked for as typed and percent-encoded, where # becomes %23, because a logged URL would
    // contain the second form.
    QVERIFY(log.contains("update_factory_info"));
    QVERIFY(!log.contains("New#pw"));
    QVERIFY(!log.contains("New%23pw"));
}

// The save is on its way: a second press sends nothing, and its answer
// files what was sent, not what the form was changed to meanwhile.
// The QQ number is the factory's: a dealer's form neither reads nor sends it,
// and its untouched address goes back as it was stored.
void TestClientEditDlg::dealerSavesOnlyItsOwnRecord()
{
    // user_type 1 turns the own account into a dealer's. The list holds a dealer all the same, so
    // a number spread by mistake would have somewhere to go and be seen.
    VSetting().setValue("user_type", 1);
    PublicFunc::setAllClients(QVariantMap{{"clients", QVariantList{QVariantMap{{"id", "21"}}}}});
    QScopedPointer<ClientEditDlg> form(makeForm());
    form->loadData();
    form->show();
    QVERIFY(!form->findChild<QWidget *>("letQQ")->isVisible());
    QVERIFY(!form->findChild<QWidget *>("lblQQ")->isVisible());
    DialogAnswerer answers;
    answers.acceptNext();
    // Nothing was edited before the press, so address and city have to come out exactly as stored,
    // each in its own parameter.
    QTest::mouseClick(okButton(*form), Qt::LeftButton);
    QTRY_COMPARE(answers.pending(), 0);
    QVERIFY(answers.seen().value(0).texts.contains("资料保存成功"));
    const FakeMakerService::Request save = requestsFor("update_factory_info").value(0);
    QCOMPARE(save.queryValue("uid"), QString("u 7"));
    QCOMPARE(save.queryValue("address"), QString("样品路 1 号"));
    QCOMPARE(save.queryValue("city"), QString("杭州"));
    for (const char *factorys : {"get_factory_q_q", "set_factory_q_q", "set_factory_qq_to_all_client"})
        QVERIFY2(requestsFor(QLatin1String(factorys)).isEmpty(), factorys);
    VSetting settings;
    QCOMPARE(settings.text("address"), QString("样品路 1 号"));
    QCOMPARE(settings.text("city"), QString("杭州"));
}

// The first request is held at the service while name, address and password are changed. After the
// release the name signal, the settings, the signed-in password and the password store have to
// carry the values of the first press, so the save must not read the fields again when its answer
// comes.
void TestClientEditDlg::secondSaveWhileHeldSendsNothing()
{
    m_store.write("13800000005", "Pw123456");
    FakeMakerService::Reply held = FakeMakerService::yes();
    held.held = true;
    m_service->onCommand("update_factory_info", held);
    QScopedPointer<ClientEditDlg> form(makeForm());
    form->loadData();
    form->show();
    auto *name = form->findChild<QLineEdit *>("letName");
    auto *address = form->findChild<QLineEdit *>("letAddress");
    name->setText("第一次");
    address->setText("西湖区");
    form->setPassword("First#1");
    QSignalSpy changed(form.data(), &ClientEditDlg::sChangeName);
    QSignalSpy reloaded(PublicFunc::getInstance(), &PublicFunc::sLoadAllClientOk);

    DialogAnswerer answers;
    answers.acceptNext();
    answers.acceptNext(); // room for a second success, which must not come
    QTest::mouseClick(okButton(*form), Qt::LeftButton);
    QVERIFY(m_service->waitForHeld(1));
    QVERIFY(!okButton(*form)->isEnabled());
    name->setText("第二次");
    address->setText("滨江区");
    form->setPassword("Second#2");
    QTest::mouseClick(okButton(*form), Qt::LeftButton);
    // A click on a disabled button does nothing by itself; the direct call checks that doSave
    // refuses a second run on its own.
    form->doSave();
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("friend-dolmu")));
    QCOMPARE(requestsFor("update_factory_info").size(), 1);
    QVERIFY(requestsFor("set_factory_q_q").isEmpty());

    QVERIFY(m_service->release("update_factory_info"));
    QTRY_COMPARE(changed.count(), 1);
    // The button comes back at the end of the whole save, which is why the QQ request can be
    // counted right after it.
    QTRY_VERIFY(okButton(*form)->isEnabled());
    QCOMPARE(requestsFor("set_factory_q_q").size(), 1);
    // Two answers were armed and one is left, so exactly one message was shown.
    QTRY_COMPARE(answers.pending(), 1);
    // the dealer list read again lands in this case
    QTRY_COMPARE(reloaded.count(), 1);
    QCOMPARE(changed.first().first().toString(), QString("第一次"));
    VSetting settings;
    QCOMPARE(settings.text("nickname"), QString("第一次"));
    QCOMPARE(settings.text("address"), QString("西湖区"));
    QCOMPARE(settings.text("city"), QString("杭州"));
    QCOMPARE(AccountStatus::instance()->userPassword(), QString("First#1"));
    QCOMPARE(m_store.read("13800000005"), QString("First#1"));
    QCOMPARE(name->text(), QString("第二次"));
}

void TestClientEditDlg::refusedSaveKeepsTheAccount_data()
{
    QTest::addColumn<bool>("dealers");
    QTest::newRow("no dealers") << false;
    QTest::newRow("number spread to the dealers") << true;
}

void TestClientEditDlg::refusedSaveKeepsTheAccount()
{
    QFETCH(bool, dealers);
    if (dealers)
        PublicFunc::setAllClients(QVariantMap{{"clients", QVariantList{QVariantMap{{"id", "4"}}}}});
    m_store.write("13800000005", "Pw123456");
    // A reply other than yes refuses the save, and its text is shown after a fixed prefix: this
    // one gives 保存出错：账号已停用.
    m_service->onCommand("update_factory_info", FakeMakerService::text("账号已停用"));
    QScopedPointer<ClientEditDlg> form(makeForm());
    form->loadData();
    form->show();
    form->findChild<QLineEdit *>("letName")->setText("南山");
    form->setPassword("Other999");
    QSignalSpy changed(form.data(), &ClientEditDlg::sChangeName);

    // room for a second message, which must not come
    DialogAnswerer answers;
    answers.acceptNext();
    answers.acceptNext();
    QTest::mouseClick(okButton(*form), Qt::LeftButton);
    QTRY_COMPARE(answers.pending(), 1);
    QCOMPARE(answers.seen().size(), 1);
    QVERIFY(answers.seen().value(0).texts.contains("保存出错：账号已停用"));
    QCOMPARE(changed.count(), 0);
    // a refused account ends the save: the QQ number waits for the next one
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("setting")));
    QVERIFY(requestsFor("set_factory_qq_to_all_client").isEmpty());
    QVERIFY(requestsFor("set_factory_q_q").isEmpty());
    QCOMPARE(VSetting().text("nickname"), QString("北岸家居"));
    QCOMPARE(AccountStatus::instance()->userPassword(), QString("Pw123456"));
    QCOMPARE(m_store.read("13800000005"), QString("Pw123456"));
    // The typed name stays in the form for another try while the settings keep the old one.
    QCOMPARE(form->findChild<QLineEdit *>("letName")->text(), QString("南山"));
    // the refusal gives the button back
    QTRY_VERIFY(okButton(*form)->isEnabled());
}

void TestClientEditDlg::saveTellsOneOutcome_data()
{
    QTest::addColumn<QString>("failing");
    QTest::addColumn<bool>("dropped");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("sent");
    // Listed in the order of sending, so mid(0, 2) is the account and the dealers' step. The sent
    // column names what reaches the service, including the request that fails: a failure at one
    // step keeps the later ones from going out.
    const QStringList all{"update_factory_info", "set_factory_qq_to_all_client", "set_factory_q_q"};
    QTest::newRow("all kept") << "" << false << "资料保存成功" << all;
    // A bare no carries no reason and is shown as 服务器拒绝了请求, unlike the text in
    // refusedSaveKeepsTheAccount. A dropped connection is shown as 网络错误或请求超时.
    QTest::newRow("account refused") << "update_factory_info" << false << "保存出错：服务器拒绝了请求"
                                     << QStringList{"update_factory_info"};
    QTest::newRow("spread refused") << "set_factory_qq_to_all_client" << false << "保存出错：服务器拒绝了请求"
                                    << QStringList(all.mid(0, 2));
    QTest::newRow("own qq refused") << "set_factory_q_q" << false << "保存出错：服务器拒绝了请求" << all;
    QTest::newRow("account unreachable") << "update_factory_info" << true << "保存出错：网络错误或请求超时"
                                         << QStringList{"update_factory_info"};
    QTest::newRow("spread unreachable") << "set_factory_qq_to_all_client" << true
                                        << "保存出错：网络错误或请求超时" << QStringList(all.mid(0, 2));
}

// However many requests a save takes, one message tells how it went, over
// the form's window, in the program's own dialog.
void TestClientEditDlg::saveTellsOneOutcome()
{
    QFETCH(QString, failing);
    QFETCH(bool, dropped);
    QFETCH(QString, message);
    QFETCH(QStringList, sent);
    // One dealer is needed, or the spreading step would be skipped and could not fail.
    PublicFunc::setAllClients(QVariantMap{{"clients", QVariantList{QVariantMap{{"id", "4"}}}}});
    if (!failing.isEmpty()) {
        FakeMakerService::Reply refusal = FakeMakerService::text("no");
        if (dropped)
            refusal.action = FakeMakerService::Reply::Drop;
        m_service->onCommand(failing, refusal);
    }
    QScopedPointer<ClientEditDlg> form(makeForm());
    form->loadData();
    form->show();
    form->findChild<QLineEdit *>("letQQ")->setText("5566");

    DialogAnswerer answers;
    answers.acceptNext();
    answers.acceptNext(); // room for a second message, which must not come
    QTest::mouseClick(okButton(*form), Qt::LeftButton);
    QTRY_COMPARE(answers.pending(), 1);
    QTRY_VERIFY(okButton(*form)->isEnabled());
    // The save sends through both of these network objects. After a round trip on each, the second
    // look at pending catches a message that came late.
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("setting")));
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("friend-dolmu")));
    QCOMPARE(answers.pending(), 1);
    QCOMPARE(answers.seen().size(), 1);
    const DialogAnswerer::Seen shown = answers.seen().first();
    // The class name is compared too, so a plain QMessageBox with the same text would not pass.
    QCOMPARE(shown.className, QString("ConfirmDlg"));
    QVERIFY2(shown.texts.contains(message), qPrintable(shown.texts.join('|')));
    // a dropped connection may be tried again by the network layer: what counts is what was sent at all
    for (const char *command : {"update_factory_info", "set_factory_qq_to_all_client", "set_factory_q_q"})
        QVERIFY2(requestsFor(command).isEmpty() != sent.contains(QLatin1String(command)), command);
}

// The account is kept and the QQ number is on its way: the save is not over,
// so a second press sends nothing and no message comes before its answer.
void TestClientEditDlg::pressDuringTheQqStepSendsNothing()
{
    FakeMakerService::Reply held = FakeMakerService::yes();
    held.held = true;
    // The factory's own number is the last step, and there are no dealers here, so a held request
    // means that the account has already been accepted.
    m_service->onCommand("set_factory_q_q", held);
    QScopedPointer<ClientEditDlg> form(makeForm());
    form->loadData();
    form->show();
    DialogAnswerer answers;
    answers.acceptNext();
    answers.acceptNext(); // room for a second message, which must not come
    QTest::mouseClick(okButton(*form), Qt::LeftButton);
    QVERIFY(m_service->waitForHeld(1));
    QVERIFY(!okButton(*form)->isEnabled());
    QTest::mouseClick(okButton(*form), Qt::LeftButton);
    form->doSave();
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("friend-dolmu")));
    QCOMPARE(requestsFor("update_factory_info").size(), 1);
    QCOMPARE(answers.seen().size(), 0);

    QVERIFY(m_service->release("set_factory_q_q"));
    QTRY_COMPARE(answers.pending(), 1);
    QVERIFY(answers.seen().value(0).texts.contains("资料保存成功"));
    QTRY_VERIFY(okButton(*form)->isEnabled());
    QCOMPARE(requestsFor("set_factory_q_q").size(), 1);
}

void TestClientEditDlg::incompleteFormSendsNothing_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("telephone");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty password") << "" << "13800000005" << "密码不能为空";
    // A telephone made of two spaces has to count as missing, so a check for an empty text is not
    // enough.
    QTest::newRow("blank account") << "Pw123456" << "  " << "请输入正确的账号！";
}

void TestClientEditDlg::incompleteFormSendsNothing()
{
    QFETCH(QString, password);
    QFETCH(QString, telephone);
    QFETCH(QString, message);
    VSetting().setValue("telephone", telephone);
    AccountStatus::instance()->setUserPassword(password);
    QScopedPointer<ClientEditDlg> form(makeForm());
    form->loadData();
    form->show();

    DialogAnswerer answers;
    answers.acceptNext();
    QTest::mouseClick(okButton(*form), Qt::LeftButton);
    // Compared without waiting: the message has to come inside the click, which means the form is
    // checked before a request is made.
    QCOMPARE(answers.pending(), 0);
    QVERIFY(answers.seen().value(0).texts.contains(message));
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("friend-dolmu")));
    for (const char *command : {"update_factory_info", "set_factory_qq_to_all_client", "set_factory_q_q"})
        QVERIFY2(requestsFor(command).isEmpty(), command);
}

void TestClientEditDlg::replacesOnlyItsOwnListConnection()
{
    PublicFunc *lists = PublicFunc::getInstance();
    // Declared before other and so destroyed after it: the lambda writes to this counter by
    // reference, and its connection ends with other.
    int othersHeard = 0;
    QObject other;
    connect(lists, &PublicFunc::sLoadAllClientOk, &other, [&othersHeard] { ++othersHeard; });

    QScopedPointer<ClientEditDlg> form(makeForm());
    form->loadData();
    QSignalSpy changed(form.data(), &ClientEditDlg::sChangeName);
    QSignalSpy reload(form.data(), &ClientEditDlg::sReload);
    QSignalSpy loaded(lists, &PublicFunc::sLoadAllClientOk);
    DialogAnswerer answers;
    // After each save the form listens for the dealer list being read again. If the connections
    // piled up, the first save would give one sReload and the second two, 3 together instead of 2.
    for (int save = 1; save <= 2; ++save) {
        answers.acceptNext();
        QTest::mouseClick(okButton(*form), Qt::LeftButton);
        QTRY_COMPARE(changed.count(), save);
        QTRY_COMPARE(answers.pending(), 0);
        QVERIFY(answers.lastSeen().texts.contains("资料保存成功"));
    }
    // both saves reloaded the dealers, and each reload reached the form once
    QTRY_COMPARE(loaded.count(), 2);
    QCOMPARE(reload.count(), 2);
    // Disconnecting the signal from its listeners altogether would also avoid the pile, but then
    // this outside listener would stop counting.
    QCOMPARE(othersHeard, 2);

    othersHeard = 0;
    reload.clear();
    // Sends the signal by hand, without a save: one sReload means that one connection of the form
    // is left.
    emit lists->sLoadAllClientOk();
    QCOMPARE(othersHeard, 1);
    QCOMPARE(reload.count(), 1);
}

void TestClientEditDlg::takenTelephoneIsMarked()
{
    QScopedPointer<ClientEditDlg> form(makeForm(R"([{"telephone":"13900000001"},{"telephone":"13900000002"}])"));
    form->setMode(ClientEditDlg::NewClient);
    form->show();
    auto *phone = form->findChild<QLineEdit *>("letPhone");
    auto *taken = form->findChild<QLabel *>("lblPhone");
    QVERIFY(phone->isEnabled());
    QTest::keyClicks(phone, "13900000002");
    QVERIFY(taken->isVisible());
    QCOMPARE(taken->text(), QString("账户已存在!"));
    // The whole number is compared at each change. The second number of the list was marked; one
    // more digit makes it a number that is not taken, so the mark and its text have to go.
    QTest::keyClick(phone, Qt::Key_5);
    QVERIFY(!taken->isVisible());
    QVERIFY(taken->text().isEmpty());
}

void TestClientEditDlg::ownPasswordThroughItsDialog()
{
    QScopedPointer<ClientEditDlg> form(makeForm());
    form->loadData();
    form->show();
    // The dialog is a window of its own, so it is looked for among the top-level widgets. Hidden
    // ones are left out, since a dialog may exist without having been opened.
    const auto shownDialogs = [] {
        QList<ClientPasswordDlg *> shown;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *dialog = qobject_cast<ClientPasswordDlg *>(w); dialog && dialog->isVisible())
                shown << dialog;
        }
        return shown;
    };
    QVERIFY(shownDialogs().isEmpty());
    QTest::mouseClick(form->findChild<Button *>("btnReset"), Qt::LeftButton);
    const QList<ClientPasswordDlg *> dialogs = shownDialogs();
    QCOMPARE(dialogs.size(), 1);
    // Sends the dialog's result signal directly, which leaves typing in the dialog out of this
    // case.
    emit dialogs.first()->sPassword("Abc12345");
    QCOMPARE(form->findChild<QLineEdit *>("letPassword")->text(), QString("Abc12345"));
    // nothing is saved before the form is
    QCOMPARE(AccountStatus::instance()->userPassword(), QString("Pw123456"));
    // A QPointer becomes null when its object is deleted, so the wait below ends once closing the
    // dialog has also freed it. The plain pointer in dialogs must not be used after that.
    QPointer<ClientPasswordDlg> closed = dialogs.first();
    closed->close();
    QTRY_VERIFY(!closed);
}

void TestClientEditDlg::newDealerPassword_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("expected");
    // An invalid QVariant stands for a setting that was never written; the test then leaves the
    // key out.
    QTest::newRow("built-in") << QVariant() << "805317";
    QTest::newRow("from the settings") << QVariant("k9k9k9") << "k9k9k9";
}

void TestClientEditDlg::newDealerPassword()
{
    QFETCH(QVariant, stored);
    QFETCH(QString, expected);
    if (stored.isValid())
        VSetting().setValue("new_client_password", stored);
    QScopedPointer<ClientEditDlg> form(makeForm());
    form->setMode(ClientEditDlg::NewClient);
    form->show();
    // For the own account this button opens the password dialog; for a new dealer it fills in the
    // preset password at once.
    QTest::mouseClick(form->findChild<Button *>("btnReset"), Qt::LeftButton);
    QCOMPARE(form->findChild<QLineEdit *>("letPassword")->text(), expected);
}

void TestClientEditDlg::newDealerIsGradedFirst_data()
{
    QTest::addColumn<QByteArray>("gradeAnswer");
    QTest::addColumn<bool>("created");
    QTest::newRow("grade accepted") << QByteArray("yes") << true;
    QTest::newRow("grade refused") << QByteArray("no") << false;
}

void TestClientEditDlg::newDealerIsGradedFirst()
{
    QFETCH(QByteArray, gradeAnswer);
    QFETCH(bool, created);
    // The grade goes to /client and has to be accepted before add_client goes to /friend-dolmu. An
    // answer of no ends the save with its message, and no account is requested.
    m_service->onCommand("update_client_grade", FakeMakerService::text(gradeAnswer));
    QScopedPointer<ClientEditDlg> form(makeForm());
    form->setMode(ClientEditDlg::NewClient);
    form->setTargetAccountId("31");
    form->setBrands({"北岸", "南山"});
    // Index 1, chosen below, shows 金牌, but the request carries its id 5. A brand has no id here,
    // so its text 南山 is sent.
    form->setGrades({{"2", "银牌"}, {"5", "金牌"}});
    form->show();
    form->findChild<QComboBox *>("cbxBrand")->setCurrentIndex(1);
    form->findChild<QComboBox *>("cbxClientGrade")->setCurrentIndex(1);
    form->findChild<QLineEdit *>("letName")->setText("东门店");
    form->findChild<QLineEdit *>("letPhone")->setText("13900000003");
    QTest::mouseClick(form->findChild<Button *>("btnReset"), Qt::LeftButton);
    QSignalSpy changed(form.data(), &ClientEditDlg::sChangeName);

    DialogAnswerer answers;
    answers.acceptNext();
    QTest::mouseClick(okButton(*form), Qt::LeftButton);
    const FakeMakerService::Request grade = requestsFor("update_client_grade").value(0);
    QCOMPARE(grade.path, QString("/client"));
    QCOMPARE(grade.queryValue("client_id"), QString("31"));
    QCOMPARE(grade.queryValue("grade_id"), QString("5"));
    if (!created) {
        QCOMPARE(answers.pending(), 0);
        QVERIFY(answers.seen().value(0).texts.contains("保存出错：服务器拒绝了请求"));
        QVERIFY(m_service->roundTrip(VNetwork::getInstance("friend-dolmu")));
        QVERIFY(requestsFor("add_client").isEmpty());
        return;
    }
    QTRY_COMPARE(changed.count(), 1);
    QTRY_COMPARE(answers.pending(), 0);
    QVERIFY(answers.lastSeen().texts.contains("资料保存成功"));
    const FakeMakerService::Request add = requestsFor("add_client").value(0);
    QCOMPARE(add.path, QString("/friend-dolmu"));
    QCOMPARE(add.queryValue("id"), QString("31"));
    QCOMPARE(add.queryValue("name"), QString("东门店"));
    QCOMPARE(add.queryValue("phone"), QString("13900000003"));
    QCOMPARE(add.queryValue("password"), QString("805317"));
    // f_id is the stored id of the signed-in account, 77, while id is the target account 31.
    QCOMPARE(add.queryValue("f_id"), QString("77"));
    QCOMPARE(add.queryValue("brand"), QString("南山"));
    // a dealer account is not the signed-in one
    QCOMPARE(VSetting().text("nickname"), QString("北岸家居"));
    QCOMPARE(AccountStatus::instance()->userPassword(), QString("Pw123456"));
}

void TestClientEditDlg::designerMode()
{
    QScopedPointer<ClientEditDlg> form(makeForm());
    form->setMode(ClientEditDlg::Designer);
    // The designer is named by setUid and not by the stored uid, and the save has a command of its
    // own. The factory's command has to stay unused and the stored nickname unchanged.
    form->setUid("d 12");
    form->show();
    form->findChild<QLineEdit *>("letName")->setText("设计 A&B");
    form->findChild<QLineEdit *>("letPhone")->setText("13900000004");
    form->setPassword("Design01");
    QSignalSpy changed(form.data(), &ClientEditDlg::sChangeName);
    DialogAnswerer answers;
    answers.acceptNext();
    QTest::mouseClick(okButton(*form), Qt::LeftButton);
    QTRY_COMPARE(changed.count(), 1);
    QTRY_COMPARE(answers.pending(), 0);
    QVERIFY(answers.lastSeen().texts.contains("资料保存成功"));
    const FakeMakerService::Request save = requestsFor("update_designer_info").value(0);
    QCOMPARE(save.path, QString("/friend-dolmu"));
    QCOMPARE(save.queryValue("uid"), QString("d 12"));
    QCOMPARE(save.queryValue("name"), QString("设计 A&B"));
    QCOMPARE(save.queryValue("password"), QString("Design01"));
    QVERIFY(requestsFor("update_factory_info").isEmpty());
    QCOMPARE(VSetting().text("nickname"), QString("北岸家居"));
}

VOMIX_TEST_MAIN(TestClientEditDlg)
#include "tst_clienteditdlg.moc"

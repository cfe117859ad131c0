/*
 * Walks through a store's life as a dealer sees it: registration in the edit form, the card going
 * online and offline, and the list that builds the cards. The tests press the real buttons, then
 * compare the requests seen by a fake service, the pictures in a fake object store and the state
 * the widgets show. Message boxes and file choosers block the click that opens them, so the
 * answerer objects have to be in place before the click. Settings, network instances, libraries
 * and the upload thread are global to the process; initTestCase() sets up their common values and
 * cleanup() stops uploads between tests.
 */
#include "testmain.h"

#include "button.h"
#include "chooserlisting.h"
#include "dialoganswerer.h"
#include "fakemakerservice.h"
#include "fakeobjectstore.h"
#include "photomanager.h"
#include "publicfunc.h"
#include "storedisplaywdt.h"
#include "storeeditdlg.h"
#include "storemanagewdt.h"
#include "testenvironment.h"
#include "testlog.h"
#include "testpictures.h"
#include "uploadthread.h"
#include "warnanswerer.h"
#include "warndlg.h"

#include "vjson.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QDesktopServices>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>

using Fendal::VNetwork;
using VomixTest::DialogAnswerer;
using VomixTest::FakeMakerService;
using VomixTest::FakeObjectStore;
using VomixTest::WarnAnswerer;

// Catches the pages the card opens in the browser.
class OpenedUrls : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> urls;

public slots:
    // QDesktopServices calls this by the name "open" with a single QUrl, so it has to stay a slot
    // with that name and signature.
    void open(const QUrl &url) { urls << url; }
};

// Member store registration, the dealer's store card and the store list.
class TestStorePages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void noControlAsksFirst();
    void registrationSendsMemberAndQueuesPicture();
    void refusalShownBeforeClosing_data();
    void refusalShownBeforeClosing();
    void secondConfirmWhileWaitingSendsNothing();
    void keysOpenInTheNameAndReturnConfirms();
    void phoneSplitsAtDash_data();
    void phoneSplitsAtDash();
    void placeholderCardGoesOnline();
    void editDialogIsAWindowOverTheCardsWindow_data();
    void editDialogIsAWindowOverTheCardsWindow();
    void closingAsksThenSendsNoControl();
    void cardShowsTheAnsweredState_data();
    void cardShowsTheAnsweredState();
    void storePageOpensInBrowser();
    void listBuildsOneCardPerStore();
    void pictureChooserListsThePictures();

private:
    static QVariantMap dataOf(const FakeMakerService::Request &request);

    FakeMakerService *m_service = nullptr;
    FakeObjectStore *m_store = nullptr;
};

void TestStorePages::initTestCase()
{
    // Static, so the pointer handed to the log system stays valid for the rest of the run.
    static const QByteArray program = QFile::encodeName(VomixTest::TestEnvironment::dataDir() + "/vomix");
    Fendal::VXLog::InitLogSystem(program.constData());
    m_service = new FakeMakerService(this);
    m_store = new FakeObjectStore;
    Fendal::VSetting settings;
    settings.setValue("session_id", "sess-store");
    // These two values come back in the checks: acme as factory_phone and as the start of the
    // stored picture's address, and 6 as fid in a state change.
    settings.setValue("folder_name", "acme");
    settings.setValue("factory_id", "6");
    settings.setValue("oss_picture_host", m_store->baseUrl());
    settings.setValue("oss_endpoint", m_store->baseUrl());
    // One service stands behind all three instances, and the path tells them apart. A test can so
    // check that a command used the right one, as placeholderCardGoesOnline() does with
    // /friend-dolmu.
    for (const char *name : {"store", "defalut", "friend-dolmu"})
        VNetwork::getInstance(QLatin1String(name))->setServerUrl(m_service->url(QStringLiteral("/%1?").arg(name)));
    VNetwork::setCommandTimeout(30000);
    // The ids given here are the lids 1,2,3 expected later from a card whose own libs text is
    // empty.
    PublicFunc::setLibraries({{"1", "门"}, {"2", "窗"}, {"3", "柜"}});
}

void TestStorePages::init()
{
    m_service->clearReplies();
    m_service->clearRequests();
    // Gives the form an empty list of cities, in place of the default reply, which is an answer to
    // a command and no such list.
    m_service->onCommand("load_all_city", FakeMakerService::json("{}"));
    m_service->setDefaultReply(FakeMakerService::json(R"({"flag":"yes","relationship":"yes"})"));
}

void TestStorePages::cleanup()
{
    // Cancelled first and waited for second, so that uploads queued by one test neither delay the
    // next for long nor send requests into its counts.
    UploadThread::getInstance()->cancelAll();
    UploadThread::getInstance()->wait();
}

// The service receives these commands' details as JSON in the form field "data", so single values
// can be compared without depending on the order of the keys.
QVariantMap TestStorePages::dataOf(const FakeMakerService::Request &request)
{
    bool ok = false;
    return parse(request.formValue("data"), ok).toMap();
}

void TestStorePages::noControlAsksFirst()
{
    StoreEditDlg dialog;
    dialog.reset();
    dialog.setHasControl(false);
    dialog.show();
    DialogAnswerer answers;
    // The answer is prepared before the click, because the question is answered while mouseClick()
    // is still running; pending() is read right after it without a wait.
    answers.answerNext([](QWidget *w) { static_cast<WarnDlg *>(w)->disagree(); });
    QTest::mouseClick(dialog.findChild<Button *>("btnConfirm"), Qt::LeftButton);
    QCOMPARE(answers.pending(), 0);
    QVERIFY(answers.lastSeen().texts.contains("该会员已存在店铺，是否上架到该店铺？"));
    // Both instances are checked, so a request that slipped out in spite of the refusal would have
    // arrived before the count is taken.
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("friend-dolmu")));
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("store")));
    QCOMPARE(m_service->requestCount("add_member"), 0);
    // Declining the question must bring the user back to the form, with the input still there, and
    // not close it.
    QVERIFY(dialog.isVisible());
}

void TestStorePages::registrationSendsMemberAndQueuesPicture()
{
    m_service->onCommand("add_member", FakeMakerService::json(R"({"flag":"yes","store_id":"55","name":"张三"})"));
    // the upload queue takes a plain "yes" for a stored picture
    m_service->onCommand("add_member_photo", FakeMakerService::yes());
    StoreEditDlg dialog;
    dialog.reset();
    dialog.setMemberName("张三");
    // 暂无 is the text a card shows for a store without a name. It must not be registered as one:
    // the name sent is expected to be the member's, 张三.
    dialog.setStoreName("暂无");
    dialog.setPhone("13800000055");
    // An unusual value, so that the search through the whole log at the end cannot hit it by
    // chance.
    dialog.setPassword("Sekr3t-pass");
    dialog.setBrand("北岸");
    dialog.setHasControl(true);
    const QString picture = VomixTest::TestEnvironment::dataDir() + "/front.png";
    QFile file(picture);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(VomixTest::encodedPicture(220, 110, Qt::darkCyan));
    // Closed before the path is given to the form, so the whole picture is on disk when it is
    // read.
    file.close();
    dialog.setPicturePath(picture);
    dialog.show();
    // The spy must exist before the click, as the signal it waits for is the sign that the
    // registration was accepted.
    QSignalSpy stored(&dialog, &StoreEditDlg::sStoreInfo);
    QTest::mouseClick(dialog.findChild<Button *>("btnConfirm"), Qt::LeftButton);
    QTRY_COMPARE(stored.count(), 1);
    QVERIFY(!dialog.isVisible());
    const QVariantMap sent = dataOf(m_service->lastRequest("add_member"));
    QCOMPARE(sent.value("name").toString(), QString("张三"));
    QCOMPARE(sent.value("password").toString(), QString("Sekr3t-pass"));
    QCOMPARE(sent.value("brands").toString(), QString("北岸"));
    QCOMPARE(sent.value("factory_phone").toString(), QString("acme"));
    // The member is sent the service's own base address, without a path or command.
    QCOMPARE(sent.value("url").toString(), m_service->url(""));
    // The id comes from the service's answer, not from the form. The city is in the map too,
    // although the answer has none, so the signal carries form data and answer together.
    QCOMPARE(stored.first().first().toMap().value("store_id").toString(), QString("55"));
    QVERIFY(stored.first().first().toMap().contains("city"));

    // The picture goes up on the upload thread after the form has closed, first to the object
    // store and then as a notice to the service, so this wait is given up to 30 seconds.
    QTRY_COMPARE_WITH_TIMEOUT(m_service->requestCount("add_member_photo"), 1, 30000);
    const FakeMakerService::Request told = m_service->lastRequest("add_member_photo");
    // The picture is filed under the new store's id, which is known just after add_member has been
    // answered. That is why the upload cannot be queued any earlier.
    QCOMPARE(told.queryValue("id"), QString("55"));
    QVERIFY(told.queryValue("url").contains("acme/store/"));
    QVERIFY(!m_store->keys().isEmpty());
    // A local thumbnail has to remain under the new id, so that it can be found without a
    // download.
    QFile kept(PhotoManager::findLocalThumb("55", "store"));
    QVERIFY(kept.exists());
    // The password is part of the request, and must still appear nowhere in the log text.
    QVERIFY(!VomixTest::logText().contains("Sekr3t-pass"));
}

// The msg "factory" selects the brand message; an answer without a msg gets the general one.
void TestStorePages::refusalShownBeforeClosing_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("message");
    QTest::newRow("factory") << QByteArray(R"({"flag":"no","msg":"factory"})") << "注册失败:品牌信息添加失败";
    QTest::newRow("other") << QByteArray(R"({"flag":"no"})") << "注册失败:点铺信息添加失败";
}

void TestStorePages::refusalShownBeforeClosing()
{
    QFETCH(QByteArray, answer);
    QFETCH(QString, message);
    m_service->onCommand("add_member", FakeMakerService::json(answer));
    StoreEditDlg dialog;
    dialog.reset();
    dialog.setHasControl(true);
    dialog.show();
    QSignalSpy stored(&dialog, &StoreEditDlg::sStoreInfo);
    DialogAnswerer answers;
    bool openWhileShown = false;
    answers.answerNext([&](QWidget *w) {
        // Read while the message is open. The form has to be visible behind it at that moment and
        // may close after the message has been agreed to.
        openWhileShown = dialog.isVisible();
        static_cast<WarnDlg *>(w)->agree();
    });
    QTest::mouseClick(dialog.findChild<Button *>("btnConfirm"), Qt::LeftButton);
    QTRY_COMPARE(answers.pending(), 0);
    QVERIFY(answers.lastSeen().texts.contains(message));
    QVERIFY(openWhileShown);
    QTRY_VERIFY(!dialog.isVisible());
    // A refused registration closes the form but must not announce a store.
    QCOMPARE(stored.count(), 0);
}

void TestStorePages::secondConfirmWhileWaitingSendsNothing()
{
    FakeMakerService::Reply held = FakeMakerService::json(R"({"flag":"yes","store_id":"56"})");
    held.held = true;
    m_service->onCommand("add_member", held);
    StoreEditDlg dialog;
    dialog.reset();
    dialog.setHasControl(true);
    dialog.show();
    QSignalSpy stored(&dialog, &StoreEditDlg::sStoreInfo);
    auto *confirm = dialog.findChild<Button *>("btnConfirm");
    QTest::mouseClick(confirm, Qt::LeftButton);
    // The second click comes after the service has the first request, so it falls in the time
    // between sending and answer.
    QVERIFY(m_service->waitForHeld(1));
    QTest::mouseClick(confirm, Qt::LeftButton);
    QVERIFY(m_service->release("add_member"));
    QTRY_COMPARE(stored.count(), 1);
    QCOMPARE(m_service->requestCount("add_member"), 1);
    // The button must come back after the answer, or a form that is used again could not be
    // confirmed.
    QTRY_VERIFY(confirm->isEnabled());
}

// The form opens with the keys in the store's name, not on the picture's
// 上传; Return there confirms as 确定 does, once while the answer is awaited.
void TestStorePages::keysOpenInTheNameAndReturnConfirms()
{
    FakeMakerService::Reply held = FakeMakerService::json(R"({"flag":"yes","store_id":"56"})");
    held.held = true;
    m_service->onCommand("add_member", held);
    StoreEditDlg dialog;
    dialog.reset();
    dialog.setHasControl(true);
    QSignalSpy stored(&dialog, &StoreEditDlg::sStoreInfo);
    dialog.show();
    // A widget can hold the application's keyboard focus just while its window is active, so
    // activation is awaited before the focus is checked.
    QTRY_VERIFY(dialog.isActiveWindow());
    auto *name = dialog.findChild<QLineEdit *>("lnStoreName");
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(name));
    QTest::keyClicks(name, "North");
    QTest::keyClick(name, Qt::Key_Return);
    QVERIFY(m_service->waitForHeld(1));
    // Return reaches the form without passing through the button, so a disabled button would not
    // be enough to stop this second confirm.
    QTest::keyClick(name, Qt::Key_Return);
    QVERIFY(m_service->release("add_member"));
    QTRY_COMPARE(stored.count(), 1);
    QCOMPARE(m_service->requestCount("add_member"), 1);
    // The typed store name is sent as it is, unlike 暂无, which gives way to the member's name.
    QCOMPARE(dataOf(m_service->lastRequest("add_member")).value("name").toString(), QString("North"));
}

// The dash divides area code and number, as in 0571-123. Text without a dash, the empty one
// included, shows 0 in both fields.
void TestStorePages::phoneSplitsAtDash_data()
{
    QTest::addColumn<QString>("phone");
    QTest::addColumn<QString>("area");
    QTest::addColumn<QString>("number");
    QTest::newRow("dash") << "0571-123" << "0571" << "123";
    QTest::newRow("no dash") << "88886666" << "0" << "0";
    QTest::newRow("empty") << "" << "0" << "0";
}

void TestStorePages::phoneSplitsAtDash()
{
    QFETCH(QString, phone);
    QFETCH(QString, area);
    QFETCH(QString, number);
    StoreEditDlg dialog;
    dialog.showPhone(phone);
    QCOMPARE(dialog.findChild<QLineEdit *>("lnPrePhone")->text(), area);
    QCOMPARE(dialog.findChild<QLineEdit *>("lnPhone")->text(), number);
}

void TestStorePages::placeholderCardGoesOnline()
{
    m_service->onCommand("add_member", FakeMakerService::json(R"({"flag":"yes","store_id":"55"})"));
    m_service->onCommand("change_client_store", FakeMakerService::yes());
    StoreDisplayWdt card;
    // A store_id of 0 marks a customer who has no store yet. Opening the card must therefore
    // register one first, and the later requests carry the id from that answer, 55, and not the 0.
    card.loadStore({{"store_id", "0"}, {"has_control", "0"}, {"client_id", "9"}, {"libs", ""},
                    {"member_name", "李四"}, {"store_state", "0"}});
    // The record says has_control 0, but a card without a store counts as controlled. Confirming
    // its form then asks nothing, which the empty message list at the end confirms.
    QVERIFY(card.hasControl());
    QCOMPARE(card.findChild<QLabel *>("lbImage")->pixmap()->toImage(),
             QPixmap(":/images/picture.jpg").toImage());
    QCOMPARE(card.findChild<QLabel *>("lbStoreName")->text(), QString("暂无"));
    card.show();
    QTest::mouseClick(card.findChild<Button *>("btnOpen"), Qt::LeftButton);
    QVERIFY(card.editDialog() && card.editDialog()->isVisible());
    WarnAnswerer warnings;
    QTest::mouseClick(card.editDialog()->findChild<Button *>("btnConfirm"), Qt::LeftButton);
    // One confirm leads to four commands: add_member, then goods put on sale, the goods' state and
    // the store's state. Each is awaited by itself, so the test does not depend on the order of
    // the last three.
    QTRY_COMPARE(m_service->requestCount("add_goods_to_store"), 1);
    QTRY_COMPARE(m_service->requestCount("modify_all_goods"), 1);
    QTRY_COMPARE(m_service->requestCount("change_client_store"), 1);
    QCOMPARE(dataOf(m_service->lastRequest("add_member")).value("name").toString(), QString("李四"));
    const FakeMakerService::Request onSale = m_service->lastRequest("add_goods_to_store");
    // The record's libs is empty, so the goods of all libraries set in initTestCase() are put on
    // sale.
    QCOMPARE(onSale.queryValue("lids"), QString("1,2,3"));
    QCOMPARE(onSale.queryValue("storeId"), QString("55"));
    QCOMPARE(onSale.queryValue("clientId"), QString("9"));
    QCOMPARE(m_service->lastRequest("modify_all_goods").queryValue("state"), QString("1"));
    const FakeMakerService::Request state = m_service->lastRequest("change_client_store");
    QCOMPARE(state.path, QString("/friend-dolmu"));
    const QVariantMap sent = dataOf(state);
    QCOMPARE(sent.value("state").toString(), QString("1"));
    QCOMPARE(sent.value("store_id").toString(), QString("55"));
    QCOMPARE(sent.value("fid").toString(), QString("6"));
    QCOMPARE(sent.value("has_control").toInt(), 1);
    // The card turns online after the state change has been answered, hence the wait here, while
    // the button's text and the page button are compared directly because they must change along
    // with it.
    QTRY_VERIFY(card.isOnline());
    QCOMPARE(card.findChild<Button *>("btnOpen")->text(), QString("下线"));
    QVERIFY(card.findChild<Button *>("btnOpenUrl")->isEnabled());
    // Leaves time for late failure messages before the list of warnings is expected to be empty.
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("friend-dolmu")));
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("store")));
    QVERIFY(warnings.messages.isEmpty());
}

// The store form is a window of its own kept above the window that shows
// the card, at its own size; it goes with the card or with that window, once.
void TestStorePages::editDialogIsAWindowOverTheCardsWindow_data()
{
    QTest::addColumn<bool>("windowGoes");
    QTest::newRow("window closed") << true;
    QTest::newRow("card closed") << false;
}

void TestStorePages::editDialogIsAWindowOverTheCardsWindow()
{
    QFETCH(bool, windowGoes);
    // Made with new, because the test deletes host and card itself, at chosen moments and in both
    // orders.
    auto *host = new QWidget;
    host->resize(900, 600);
    auto *card = new StoreDisplayWdt(host);
    card->loadStore({{"store_id", "0"}, {"has_control", "0"}, {"client_id", "9"}, {"libs", ""},
                     {"member_name", "李四"}, {"store_state", "0"}});
    host->show();
    QTest::mouseClick(card->findChild<Button *>("btnOpen"), Qt::LeftButton);
    // A QPointer turns null when the dialog is destroyed, which lets the test see the deletion
    // without touching freed memory.
    QPointer<StoreEditDlg> dialog = card->editDialog();
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    QVERIFY(dialog->isWindow());
    // isWindow() and a parent together are what is wanted: a window of its own that still belongs
    // to the card's window, and so stays above it and is not left behind.
    QVERIFY(dialog->parentWidget());
    QCOMPARE(dialog->parentWidget()->window(), host);
    // The form's own size, and not the 900 by 600 of its host.
    QCOMPARE(dialog->size(), QSize(600, 220));
    if (!windowGoes) {
        delete card;
        // from the event loop, so that a message inside it ends first
        QTRY_VERIFY(dialog.isNull());
    }
    // In the first row this must take card and form away at once, with no event loop in between.
    // In the second the form has already gone, and deleting the host must not delete it again.
    delete host;
    QVERIFY(dialog.isNull());
}

void TestStorePages::closingAsksThenSendsNoControl()
{
    StoreDisplayWdt card;
    card.loadStore({{"store_id", "55"}, {"has_control", "1"}, {"client_id", "9"}, {"store_state", "1"},
                    {"libs", "窗"}, {"url", "''"}});
    QVERIFY(card.isOnline());
    card.show();
    {
        DialogAnswerer declined;
        declined.answerNext([](QWidget *w) { static_cast<WarnDlg *>(w)->disagree(); });
        QTest::mouseClick(card.findChild<Button *>("btnOpen"), Qt::LeftButton);
        QCOMPARE(declined.pending(), 0);
    }
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("friend-dolmu")));
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("store")));
    // Neither of the two closing commands may leave after a refusal, so their sum has to be 0.
    QCOMPARE(m_service->requestCount("change_client_store") + m_service->requestCount("modify_all_goods"), 0);
    QVERIFY(card.isOnline());

    // An answer other than "yes" counts as a refusal, and its text is shown to the user behind the
    // failure message.
    m_service->onCommand("change_client_store", FakeMakerService::text("busy"));
    WarnAnswerer answers;
    QTest::mouseClick(card.findChild<Button *>("btnOpen"), Qt::LeftButton);
    QTRY_COMPARE(m_service->requestCount("modify_all_goods"), 1);
    // Two messages: the question before sending, answered with yes, and the failure after the
    // answer. Their order is checked through the indexes.
    QTRY_COMPARE(answers.messages.size(), 2);
    QCOMPARE(answers.messages.at(0), QString("该操作将下架该经销商所有为您代理的产品\n是否继续？"));
    QCOMPARE(answers.messages.at(1), QString("店铺关闭失败：busy"));
    const QVariantMap sent = dataOf(m_service->lastRequest("change_client_store"));
    // Closing gives up the control as well: has_control and state both go out as 0, where going
    // online sends 1 for both.
    QCOMPARE(sent.value("has_control").toInt(), 0);
    QCOMPARE(sent.value("state").toString(), QString("0"));
    QCOMPARE(m_service->lastRequest("modify_all_goods").queryValue("clientId"), QString("9"));
    // the service kept the store open: so does the card
    QVERIFY(card.isOnline());
    QCOMPARE(card.findChild<Button *>("btnOpen")->text(), QString("下线"));
    QVERIFY(card.findChild<Button *>("btnOpenUrl")->isEnabled());
    // The button has to work again after a failed closing, so that the user can retry.
    QTRY_VERIFY(card.findChild<Button *>("btnOpen")->isEnabled());
}

// Covers both directions with both outcomes. "yes" flips the state the card had before the press;
// any other text leaves it as it was.
void TestStorePages::cardShowsTheAnsweredState_data()
{
    QTest::addColumn<bool>("online"); // before the press
    QTest::addColumn<QByteArray>("answer");
    QTest::newRow("taken down") << true << QByteArray("yes");
    QTest::newRow("taking down refused") << true << QByteArray("busy");
    QTest::newRow("put online") << false << QByteArray("yes");
    QTest::newRow("putting online refused") << false << QByteArray("busy");
}

// 上线 or 下线 is on its way: the button is off, a second press asks and
// sends nothing, and the card keeps its state until the service answers;
// then it shows what the service has.
void TestStorePages::cardShowsTheAnsweredState()
{
    QFETCH(bool, online);
    QFETCH(QByteArray, answer);
    // Used by the offline rows alone, where the way online leads through the form and its
    // add_member command.
    m_service->onCommand("add_member", FakeMakerService::json(R"({"flag":"yes","store_id":"55"})"));
    FakeMakerService::Reply held = FakeMakerService::text(answer);
    held.held = true;
    m_service->onCommand("change_client_store", held);
    StoreDisplayWdt card;
    card.loadStore({{"store_id", "55"}, {"has_control", "1"}, {"client_id", "9"},
                    {"store_state", online ? "1" : "0"}, {"libs", ""}, {"url", "''"}});
    card.show();
    QVERIFY(QTest::qWaitForWindowExposed(&card));
    auto *button = card.findChild<Button *>("btnOpen");
    auto *page = card.findChild<Button *>("btnOpenUrl");
    const QString before = button->text();
    WarnAnswerer answers;
    QTest::mouseClick(button, Qt::LeftButton);
    // An online card asks a question, which the answerer accepts. An offline one opens its form
    // instead, and the confirm there starts the change.
    if (!online) {
        QVERIFY(card.editDialog() && card.editDialog()->isVisible());
        QTest::mouseClick(card.editDialog()->findChild<Button *>("btnConfirm"), Qt::LeftButton);
    }
    QVERIFY(m_service->waitForHeld(1));
    const int asked = answers.messages.size();
    // Taking down has asked once by now and putting online has asked nothing. The number is kept,
    // so that later checks can tell whether a further message appeared.
    QCOMPARE(asked, online ? 1 : 0);
    QVERIFY(!button->isEnabled());
    QCOMPARE(card.isOnline(), online);
    QCOMPARE(button->text(), before);
    // The page button follows the state last confirmed by the service, not the one just requested.
    QCOMPARE(page->isEnabled(), online);

    QTest::mouseClick(button, Qt::LeftButton);
    // The click above lands on a disabled button and does nothing. This direct call goes round the
    // button, so the card's own guard has to stop it.
    card.doOpen(); // as a key press would
    if (!online)
        QVERIFY(!card.editDialog()->isVisible());
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("friend-dolmu")));
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("store")));
    QCOMPARE(m_service->requestCount("change_client_store"), 1);
    // The goods' state went out with the first press and is not held. A count of 1 shows that the
    // second press did not repeat it either.
    QCOMPARE(m_service->requestCount("modify_all_goods"), 1);
    QCOMPARE(answers.messages.size(), asked);
    QCOMPARE(card.isOnline(), online);

    QVERIFY(m_service->release("change_client_store"));
    QTRY_VERIFY(button->isEnabled());
    // Worked out for the four rows: online with yes gives false, online with busy true, offline
    // with yes true, offline with busy false.
    const bool now = answer == "yes" ? !online : online;
    QCOMPARE(card.isOnline(), now);
    QCOMPARE(button->text(), now ? QString("下线") : QString("上线"));
    QCOMPARE(page->isEnabled(), now);
    if (answer == "yes")
        QCOMPARE(answers.messages.size(), asked);
    else
        QCOMPARE(answers.messages.last(), QString("店铺关闭失败：busy"));
}

void TestStorePages::storePageOpensInBrowser()
{
    Fendal::VSetting().setValue("zoram_shop_url", "http://shop.test/");
    // Declared before the handler is set, since the handler needs a living object for as long as
    // it is registered.
    OpenedUrls opened;
    QDesktopServices::setUrlHandler("http", &opened, "open");
    StoreDisplayWdt card;
    card.loadStore({{"store_id", "55"}, {"store_state", "1"}, {"url", ""}});
    card.show();
    QTest::mouseClick(card.findChild<Button *>("btnOpenUrl"), Qt::LeftButton);
    // Handler and setting are taken back before the comparison, because a failing QCOMPARE returns
    // from the function at once and would leave them in place for the tests that follow.
    QDesktopServices::unsetUrlHandler("http");
    Fendal::VSetting().remove("zoram_shop_url");
    QCOMPARE(opened.urls, QList<QUrl>{QUrl("http://shop.test/store/index/id/55")});
}

void TestStorePages::listBuildsOneCardPerStore()
{
    StoreManageWdt list;
    // Unreadable text and an empty object both give no cards, and must leave the list fit for a
    // later good answer.
    list.loadDataDone("not json");
    list.loadDataDone("{}");
    QCOMPARE(list.cards().size(), 0);
    // The answer is an object with one store per key. The cards follow the keys' order and not
    // that of the text: "b" is written first, yet card 0 is 甲 from "a".
    list.loadDataDone(R"({"b":{"store_id":"0","member_name":"乙"},"a":{"store_id":"0","member_name":"甲"}})");
    const QList<StoreDisplayWdt *> cards = list.cards();
    QCOMPARE(cards.size(), 2);
    QCOMPARE(cards.at(0)->findChild<QLabel *>("lbCustomer")->text(), QString("甲"));
}

// The store picture's chooser, as the user sees it in Qt's own chooser: a
// folder with pictures and other files lists the pictures only.
void TestStorePages::pictureChooserListsThePictures()
{
    QTemporaryDir folder;
    for (const char *name : {"a.jpg", "b.png", "c.bmp", "d.txt"}) {
        QFile file(folder.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // All four files get the same picture bytes, d.txt too. It can therefore be kept out by
        // its name alone, not by its content.
        file.write(VomixTest::encodedPicture(8, 8, Qt::red));
    }
    StoreEditDlg dialog;
    dialog.reset();
    const QStringList expected{"a.jpg", "b.png", "c.bmp"};
    QStringList listed;
    QString filter;
    DialogAnswerer answerer;
    answerer.answerNext([&](QWidget *chooser) {
        VomixTest::noteListingAndCancel(chooser, folder.path(), expected, &filter, &listed);
    });
    // Called by its name through the meta-object. The call returns after the chooser has been
    // dealt with, so the answerer is set up before it and the results can be compared directly
    // after it.
    QMetaObject::invokeMethod(&dialog, "uploadImage");
    QCOMPARE(answerer.pending(), 0);
    // The chooser's list is compared in order as well, and the expected names are already sorted.
    QCOMPARE(listed, expected);
    QCOMPARE(filter, QString("格式 (*.jpg *.bmp *.png)"));
}

VOMIX_TEST_MAIN(TestStorePages)
#include "tst_storepages.moc"

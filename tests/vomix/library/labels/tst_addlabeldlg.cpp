/*
 * Checks a label dialog against a fake HTTP service and a local database, following an action from
 * the click or key, through its request, to the buttons, signals and link rows after the answer.
 * The service and database are set up once; tables, replies and recorded requests are reset before
 * each test. Tests that talk to the service first run a helper that fills both label lists and
 * then forgets the requests, so their counts start at zero. A reply can be held back, so a test
 * can look at the state between request and answer or swap two answers.
 */
#include "testmain.h"

#include "addlabeldlg.h"
#include "addlabeldlgutil.h"
#include "button.h"
#include "dialoganswerer.h"
#include "fakemakerservice.h"
#include "labelflow.h"
#include "lightwindow.h"
#include "localschema.h"
#include "vdatabase.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QApplication>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>

using Fendal::VDataBase;
using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::DialogAnswerer;
using VomixTest::FakeMakerService;

// The style labels of library items: binding and unbinding with the
// server's answer, the local links written after it, new labels, and the
// rows the buttons are laid out in.
class TestAddLabelDlg : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void bindWritesLinksAfterTheAnswer_data();
    void bindWritesLinksAfterTheAnswer();
    void unbindKeepsTheButtonOnRefusal_data();
    void unbindKeepsTheButtonOnRefusal();
    void newLabelIsAddedThenBound();
    void existingNameSendsNothing();
    void longLabelStandsAloneInItsRow();
    void productLinkRowGetsDefaults();
    void bindAndUnbindAnsweredInEitherOrder_data();
    void bindAndUnbindAnsweredInEitherOrder();
    void newLabelAnsweredAfterTheDialogWasRefilled();
    void keysStartInTheNewLabel_data();
    void keysStartInTheNewLabel();

private:
    static void exec(const QString &statement);
    static QString linksOf(const QString &table, const QString &column, int item);
    static QStringList texts(const QList<Button *> &buttons);
    // A dialog of kind 4 for materials 12 and 15, with 现代 bound.
    void openForMaterials(AddLabelDlg &dialog);
    bool nothingMoreSent(int count);

    // Null until initTestCase() creates it; the test object is its parent and deletes it. The
    // tests share it, so init() wipes what the last one left.
    FakeMakerService *m_service = nullptr;
};

// The "label" network instance is pointed at the fake service before a dialog is made. The
// database gets its name before the schema runs on it, and the schema has to be there before
// init(), which deletes from three tables.
void TestAddLabelDlg::initTestCase()
{
    m_service = new FakeMakerService(this);
    VSetting().setValue("session_id", "sess-labels");
    VNetwork::getInstance("label")->setServerUrl(m_service->url("/label/index.php?"));
    VDataBase::getInstance()->setName("addlabel");
    LocalSchema::run(VDataBase::getInstance()->getDataBase());
}

// Runs before each test function and each data row, so no row sees links, labels or replies left
// by another. Material 12 starts with one link row and 15 with none, so a bind has to change an
// existing row as well as make a new one.
void TestAddLabelDlg::init()
{
    m_service->clearReplies();
    m_service->clearRequests();
    exec("DELETE FROM label");
    exec("DELETE FROM bom_info");
    exec("DELETE FROM product_info");
    // the same name in another kind must not be taken
    exec("INSERT INTO label(id, name, type) VALUES(1, '现代', 4), (2, '欧式', 4), (3, '欧式', 2)");
    exec("INSERT INTO bom_info(bom_id, label_id) VALUES(12, '1')");
}

void TestAddLabelDlg::exec(const QString &statement)
{
    QSqlQuery query = VDataBase::getInstance()->getQuery();
    QVERIFY2(query.exec(statement), qPrintable(statement + ": " + query.lastError().text()));
}

// Gives the stored label ids of one item as text. Several rows are joined with '|', so a duplicate
// link row would show as 1|1,2 rather than 1,2. With no row group_concat gives NULL, which becomes
// the none marker; a row holding an empty list gives an empty string, so the tests can tell "no
// link row" from "all unbound".
QString TestAddLabelDlg::linksOf(const QString &table, const QString &column, int item)
{
    QSqlQuery query = VDataBase::getInstance()->getQuery();
    query.prepare(QStringLiteral("SELECT group_concat(label_id, '|') FROM %1 WHERE %2 = ?").arg(table, column));
    query.addBindValue(item);
    if (!query.exec() || !query.next() || query.value(0).isNull())
        return QStringLiteral("<none>");
    return query.value(0).toString();
}

QStringList TestAddLabelDlg::texts(const QList<Button *> &buttons)
{
    QStringList list;
    for (Button *button : buttons)
        list << button->text();
    return list;
}

// Replies are registered before setType() and setIds(), as those calls set off the loads. The
// request for the bound labels carries id 12, the first of the two items. The recorded requests
// are dropped at the end, so a test counts only its own.
void TestAddLabelDlg::openForMaterials(AddLabelDlg &dialog)
{
    m_service->onCommand("load_all_label", FakeMakerService::json(R"([{"id":"1","name":"现代"},{"id":"2","name":"欧式"}])"));
    m_service->onCommand("load_label_relate", FakeMakerService::json(R"([{"id":"1","name":"现代"}])"));
    dialog.setType("4");
    QTRY_COMPARE(dialog.lowerButtons().size(), 2);
    dialog.setIds({"12", "15"});
    QTRY_COMPARE(texts(dialog.upperButtons()), QStringList{"现代"});
    QCOMPARE(m_service->lastRequest().queryValue("id"), QString("12"));
    QCOMPARE(m_service->lastRequest().queryValue("type"), QString("4"));
    m_service->clearRequests();
}

// The round trip goes through the same network instance as the dialog's requests, giving one sent
// just before the chance to arrive before the count is taken. The trip itself is not counted: a
// test that expects no request passes 0.
bool TestAddLabelDlg::nothingMoreSent(int count)
{
    return m_service->roundTrip(VNetwork::getInstance("label")) && m_service->requestCount() == count;
}

// An accepted bind is answered with an id, here 5, and a refused one with no. The empty reply is
// turned into HTTP status 500 by the test, so a failed request has to end like a refusal.
void TestAddLabelDlg::bindWritesLinksAfterTheAnswer_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("bound");
    QTest::newRow("accepted") << QByteArray("5") << true;
    QTest::newRow("refused") << QByteArray("no") << false;
    QTest::newRow("failed") << QByteArray() << false;
}

// The reply is held to check the state between click and answer: the lower button is already off,
// which stops a second click, while the link rows are untouched.
void TestAddLabelDlg::bindWritesLinksAfterTheAnswer()
{
    QFETCH(QByteArray, reply);
    QFETCH(bool, bound);
    AddLabelDlg dialog;
    dialog.show();
    openForMaterials(dialog);
    Button *modern = dialog.lowerButtons().at(0);
    Button *european = dialog.lowerButtons().at(1);
    // a bound label cannot be bound again
    QVERIFY(!modern->isEnabled());
    QSignalSpy added(&dialog, &AddLabelDlg::sAddOne);

    FakeMakerService::Reply held = reply.isEmpty() ? FakeMakerService::text("", 500) : FakeMakerService::text(reply);
    held.held = true;
    m_service->onCommand("update_label_relate", held);
    QTest::mouseClick(european, Qt::LeftButton);
    QVERIFY(m_service->waitForHeld(1));
    const FakeMakerService::Request sent = m_service->heldRequests().first();
    QCOMPARE(sent.path, QString("/label/index.php"));
    QCOMPARE(sent.queryValue("type"), QString("4"));
    QCOMPARE(sent.queryValue("ids"), QString("12,15"));
    // The request carries the whole list as it will be after the change, not just the added label,
    // and covers both items at once.
    QCOMPARE(sent.queryValue("name"), QString("现代,欧式"));
    QVERIFY(!european->isEnabled());
    // nothing local before the answer
    QCOMPARE(linksOf("bom_info", "bom_id", 12), QString("1"));
    QCOMPARE(linksOf("bom_info", "bom_id", 15), QString("<none>"));

    QVERIFY(m_service->releaseAndWaitHandled("update_label_relate", VNetwork::getInstance("label")));
    if (bound) {
        QCOMPARE(texts(dialog.upperButtons()), (QStringList{"现代", "欧式"}));
        QCOMPARE(dialog.boundNames(), (QStringList{"现代", "欧式"}));
        QCOMPARE(dialog.upperFlow()->rowOf(dialog.upperButtons().at(1)), 0);
        QVERIFY(!european->isEnabled());
        QCOMPARE(added.count(), 1);
        QCOMPARE(added.at(0).at(0).toString(), QString("欧式"));
        // Two ids meet here: the answer's 5 is kept in the dialog's item labels, while the link
        // rows get the local label id, 2. Links of 1,3 would mean that the label of the same name
        // in kind 2 was taken.
        QCOMPARE(dialog.itemLabels().last().toMap().value("id").toString(), QString("5"));
        QCOMPARE(linksOf("bom_info", "bom_id", 12), QString("1,2"));
        QCOMPARE(linksOf("bom_info", "bom_id", 15), QString("1,2"));
        return;
    }
    QCOMPARE(texts(dialog.upperButtons()), QStringList{"现代"});
    QCOMPARE(dialog.boundNames(), QStringList{"现代"});
    QVERIFY(european->isEnabled());
    QCOMPARE(added.count(), 0);
    QVERIFY(nothingMoreSent(1));
    QCOMPARE(linksOf("bom_info", "bom_id", 12), QString("1"));
    QCOMPARE(linksOf("bom_info", "bom_id", 15), QString("<none>"));
}

void TestAddLabelDlg::unbindKeepsTheButtonOnRefusal_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::newRow("accepted") << QByteArray("yes");
    QTest::newRow("refused") << QByteArray("no");
}

// Unbinding goes through the upper button's own delete mark. On success the link rows are not
// deleted but hold an empty list, and material 15, which had no row, gets one too; that is why the
// checks expect an empty string and not the none marker.
void TestAddLabelDlg::unbindKeepsTheButtonOnRefusal()
{
    QFETCH(QByteArray, reply);
    const bool accepted = reply == "yes";
    AddLabelDlg dialog;
    dialog.show();
    openForMaterials(dialog);
    QSignalSpy removed(&dialog, &AddLabelDlg::sDeleteOne);
    FakeMakerService::Reply held = FakeMakerService::text(reply);
    held.held = true;
    m_service->onCommand("update_label_relate", held);

    Button *upper = dialog.upperButtons().first();
    QTest::mouseClick(upper->deleteButton(), Qt::LeftButton);
    QVERIFY(m_service->waitForHeld(1));
    // unbinding the only label sends an empty name list
    QCOMPARE(m_service->heldRequests().first().queryValue("name"), QString());
    // A null and an empty QString compare equal, so the check above cannot show that the parameter
    // was sent at all; the raw target does.
    QVERIFY(m_service->heldRequests().first().rawTarget.endsWith("&name="));
    QVERIFY(m_service->releaseAndWaitHandled("update_label_relate", VNetwork::getInstance("label")));
    if (accepted) {
        QCOMPARE(removed.count(), 1);
        QVERIFY(dialog.upperButtons().isEmpty());
        QVERIFY(dialog.boundNames().isEmpty());
        QVERIFY(dialog.lowerButtons().first()->isEnabled());
        QCOMPARE(linksOf("bom_info", "bom_id", 12), QString(""));
        QCOMPARE(linksOf("bom_info", "bom_id", 15), QString(""));
        return;
    }
    QCOMPARE(removed.count(), 0);
    QCOMPARE(dialog.upperButtons(), QList<Button *>{upper});
    QCOMPARE(dialog.boundNames(), QStringList{"现代"});
    QCOMPARE(linksOf("bom_info", "bom_id", 12), QString("1"));
    QCOMPARE(linksOf("bom_info", "bom_id", 15), QString("<none>"));
    // still bound, and its mark still answers
    QTest::mouseClick(upper->deleteButton(), Qt::LeftButton);
    QVERIFY(m_service->waitForHeld(1));
    QCOMPARE(m_service->requestCount(), 2);
    m_service->releaseAll();
}

// Return sends add_label, and its answer, the new label's id 8, sets off the bind. The two answers
// differ, 8 and 6, to show which ended up where: the link becomes 1,8, not 1,6.
void TestAddLabelDlg::newLabelIsAddedThenBound()
{
    AddLabelDlg dialog;
    dialog.show();
    openForMaterials(dialog);
    QSignalSpy made(&dialog, &AddLabelDlg::sNewOne);
    QSignalSpy bound(&dialog, &AddLabelDlg::sAddOne);
    m_service->onCommand("add_label", FakeMakerService::text("8"));
    m_service->onCommand("update_label_relate", FakeMakerService::text("6"));

    auto *input = dialog.findChild<QLineEdit *>("lnAdd");
    // The ampersand separates query parameters, so it has to be encoded in the URL; otherwise the
    // name would be cut off after 北欧.
    input->setText("北欧 & 简约");
    QTest::keyClick(input, Qt::Key_Return);
    QVERIFY(m_service->waitForRequests(2));
    const FakeMakerService::Request add = m_service->requests().at(0);
    QCOMPARE(add.command(), QString("add_label"));
    QCOMPARE(add.queryValue("name"), QString("北欧 & 简约"));
    QCOMPARE(add.queryValue("type"), QString("4"));
    QCOMPARE(made.count(), 1);
    QCOMPARE(made.at(0).at(1).toString(), QString("8"));
    const FakeMakerService::Request bind = m_service->requests().at(1);
    QCOMPARE(bind.queryValue("name"), QString("现代,北欧 & 简约"));
    QTRY_COMPARE(bound.count(), 1);
    QCOMPARE(texts(dialog.upperButtons()), (QStringList{"现代", "北欧 & 简约"}));
    QVERIFY(input->text().isEmpty());
    // the new label is known locally, so its link is written too
    QCOMPARE(linksOf("bom_info", "bom_id", 15), QString("1,8"));
}

// The typed label exists but is not bound to the items, and the dialog still neither adds nor
// binds it. The answerer is armed before the key press because the message appears during it.
void TestAddLabelDlg::existingNameSendsNothing()
{
    AddLabelDlg dialog;
    dialog.show();
    openForMaterials(dialog);
    DialogAnswerer answerer;
    answerer.acceptNext();
    auto *input = dialog.findChild<QLineEdit *>("lnAdd");
    input->setText("欧式");
    QTest::keyClick(input, Qt::Key_Return);
    QCOMPARE(answerer.pending(), 0);
    QVERIFY(answerer.lastSeen().texts.contains("已经存在该风格！"));
    QVERIFY(nothingMoreSent(0));
    QCOMPARE(dialog.lowerButtons().size(), 2);
}

// Fills the lower area directly, without the service. The width grows with the text: 17 characters
// at 24 pixels make 408, two make 48, and the four Latin letters of Loft also come to 48. The rows
// come out as 0, 1, 2, 2: labels keep their order, so 田园 does not move up into the gap in row 0.
void TestAddLabelDlg::longLabelStandsAloneInItsRow()
{
    AddLabelDlg dialog;
    const QString longName = QString::fromUtf8("一二三四五六七八九十一二三四五六七");
    QCOMPARE(longName.size(), 17);
    dialog.fillLabels({QVariantMap{{"id", "1"}, {"name", "古典"}}, QVariantMap{{"id", "2"}, {"name", longName}},
                       QVariantMap{{"id", "3"}, {"name", "田园"}}, QVariantMap{{"id", "4"}, {"name", "Loft"}}},
                      false);
    const QList<Button *> buttons = dialog.lowerButtons();
    QCOMPARE(buttons.at(1)->width(), 408);
    QCOMPARE(buttons.at(1)->height(), 25);
    QCOMPARE(buttons.at(0)->width(), 48);
    QCOMPARE(buttons.at(3)->width(), 48);
    LabelFlow *flow = dialog.lowerFlow();
    QCOMPARE(flow->rowOf(buttons.at(0)), 0);
    QCOMPARE(flow->rowOf(buttons.at(1)), 1);
    QCOMPARE(flow->rowOf(buttons.at(2)), 2);
    QCOMPARE(flow->rowOf(buttons.at(3)), 2);
    QCOMPARE(flow->rowCount(), 3);
}

// Calls the saving function directly for product 31, which has no row after init(). The new row
// has to get 0 as default_cid and 15 as percent, and the call succeeds even though the name finds
// no label.
void TestAddLabelDlg::productLinkRowGetsDefaults()
{
    QVERIFY(AddLabelDlgUtil::saveLabelRelate("0", {"31"}, "现代"));
    QSqlQuery query = VDataBase::getInstance()->getQuery();
    QVERIFY(query.exec("SELECT label_id, default_cid, percent FROM product_info WHERE pid = 31"));
    QVERIFY(query.next());
    // 现代 is a material label: no product label of that name
    QCOMPARE(query.value(0).toString(), QString(""));
    QCOMPARE(query.value(1).toInt(), 0);
    QCOMPARE(query.value(2).toInt(), 15);
    // kind 1 has no link table
    QVERIFY(!AddLabelDlgUtil::saveLabelRelate("1", {"31"}, "现代"));
}

void TestAddLabelDlg::bindAndUnbindAnsweredInEitherOrder_data()
{
    QTest::addColumn<bool>("unbindFirst");
    QTest::addColumn<bool>("unbindAnsweredFirst");
    QTest::newRow("unbind, bind; answered so") << true << true;
    QTest::newRow("unbind, bind; bind answered first") << true << false;
    QTest::newRow("bind, unbind; answered so") << false << false;
    QTest::newRow("bind, unbind; unbind answered first") << false << true;
}

// 现代 is unbound and 欧式 bound, each waiting for its answer while the
// other is sent. Each answer changes its own label's buttons.
void TestAddLabelDlg::bindAndUnbindAnsweredInEitherOrder()
{
    QFETCH(bool, unbindFirst);
    QFETCH(bool, unbindAnsweredFirst);
    AddLabelDlg dialog;
    dialog.show();
    openForMaterials(dialog);
    QSignalSpy added(&dialog, &AddLabelDlg::sAddOne);
    QSignalSpy removed(&dialog, &AddLabelDlg::sDeleteOne);
    FakeMakerService::Reply held = FakeMakerService::text("yes");
    held.held = true;
    m_service->onCommand("update_label_relate", held);

    QPointer<Button> modernUpper = dialog.upperButtons().first();
    QPointer<Button> modern = dialog.lowerButtons().at(0);
    QPointer<Button> european = dialog.lowerButtons().at(1);
    const auto unbind = [&] { QTest::mouseClick(modernUpper->deleteButton(), Qt::LeftButton); };
    const auto bind = [&] { QTest::mouseClick(european, Qt::LeftButton); };
    if (unbindFirst)
        unbind();
    else
        bind();
    QVERIFY(m_service->waitForHeld(1));
    if (unbindFirst)
        bind();
    else
        unbind();
    QVERIFY(m_service->waitForHeld(2));
    const QList<FakeMakerService::Request> sent = m_service->heldRequests();
    // Position of the unbind among the held requests, which are listed in the order they came. For
    // bind first and unbind answered first, unbindAt is 1 and so is firstAnswer; for unbind first
    // and bind answered first, they are 0 and 1.
    const int unbindAt = unbindFirst ? 0 : 1;
    // each list holds the other label's change still on its way
    QCOMPARE(sent.at(unbindAt).queryValue("name"), unbindFirst ? QString() : QString("欧式"));
    QCOMPARE(sent.at(1 - unbindAt).queryValue("name"), unbindFirst ? QString("欧式") : QString("现代,欧式"));

    QNetworkAccessManager *manager = VNetwork::getInstance("label");
    const int firstAnswer = unbindAnsweredFirst ? unbindAt : 1 - unbindAt;
    // Both held requests carry the same command, so they are released by position. The released
    // one leaves the list, so the other is then at 0 whichever went first.
    QVERIFY(m_service->releaseAt(firstAnswer));
    QVERIFY(FakeMakerService::waitForHandledReply(manager));
    QCOMPARE(added.count(), unbindAnsweredFirst ? 0 : 1);
    QCOMPARE(removed.count(), unbindAnsweredFirst ? 1 : 0);
    QVERIFY(m_service->releaseAt(0));
    QVERIFY(FakeMakerService::waitForHandledReply(manager));

    QCOMPARE(added.count(), 1);
    QCOMPARE(added.at(0), (QVariantList{"欧式", QStringList{"12", "15"}}));
    QCOMPARE(removed.count(), 1);
    QCOMPARE(removed.at(0), (QVariantList{"现代", QStringList{"12", "15"}}));
    // the local links are the list sent last, whichever answer came last
    QCOMPARE(linksOf("bom_info", "bom_id", 12), QString("2"));
    QCOMPARE(linksOf("bom_info", "bom_id", 15), QString("2"));
    QTRY_VERIFY(modernUpper.isNull());
    QCOMPARE(texts(dialog.upperButtons()), QStringList{"欧式"});
    // A child widget created after its parent was shown stays hidden until it is shown itself, so
    // the new button's visibility is checked.
    QVERIFY(!dialog.upperButtons().first()->isHidden());
    QCOMPARE(dialog.upperButtons().first()->id(), QString("2"));
    QCOMPARE(dialog.boundNames(), QStringList{"欧式"});
    QCOMPARE(dialog.lowerButtons(), (QList<Button *>{modern, european}));
    QVERIFY(modern->isEnabled());
    QVERIFY(!european->isEnabled());
    // the lower labels answer clicks again
    m_service->onCommand("update_label_relate", FakeMakerService::text("yes"));
    QTest::mouseClick(modern, Qt::LeftButton);
    QTRY_COMPARE(added.count(), 2);
    QCOMPARE(texts(dialog.upperButtons()), (QStringList{"欧式", "现代"}));
}

// The dialog is cleared and filled again (opened for other items) while a
// new label waits for its id: the answer touches none of the new buttons.
void TestAddLabelDlg::newLabelAnsweredAfterTheDialogWasRefilled()
{
    AddLabelDlg dialog;
    dialog.show();
    openForMaterials(dialog);
    QSignalSpy made(&dialog, &AddLabelDlg::sNewOne);
    FakeMakerService::Reply held = FakeMakerService::text("8");
    held.held = true;
    m_service->onCommand("add_label", held);
    m_service->onCommand("update_label_relate", FakeMakerService::text("yes"));

    auto *input = dialog.findChild<QLineEdit *>("lnAdd");
    input->setText("田园");
    QTest::keyClick(input, Qt::Key_Return);
    QVERIFY(m_service->waitForHeld(1));
    // a second press while the first is on its way sends nothing
    QTest::keyClick(input, Qt::Key_Return);
    QVERIFY(!dialog.findChild<Button *>("btnAdd")->isEnabled());

    dialog.clearLabels();
    dialog.fillLabels({QVariantMap{{"id", "1"}, {"name", "现代"}}, QVariantMap{{"id", "2"}, {"name", "欧式"}}},
                      false);
    QVERIFY(m_service->releaseAndWaitHandled("add_label", VNetwork::getInstance("label")));
    // The label does exist on the server now, so its signal still goes out with the id, though the
    // refilled buttons stay as they are and nothing is bound.
    QCOMPARE(made.count(), 1);
    QCOMPARE(made.at(0), (QVariantList{"田园", "8"}));
    QCOMPARE(texts(dialog.lowerButtons()), (QStringList{"现代", "欧式"}));
    QCOMPARE(dialog.lowerButtons().at(0)->id(), QString("1"));
    QCOMPARE(dialog.lowerButtons().at(1)->id(), QString("2"));
    QVERIFY(dialog.upperButtons().isEmpty());
    QVERIFY(nothingMoreSent(1));
    QCOMPARE(m_service->requestCount("add_label"), 1);
    QTRY_VERIFY(dialog.findChild<Button *>("btnAdd")->isEnabled());
}

void TestAddLabelDlg::keysStartInTheNewLabel_data()
{
    QTest::addColumn<bool>("inside"); // a panel of its window, or a window of its own
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("sent");
    QTest::addColumn<bool>("open");
    QTest::newRow("in its window, Return adds") << true << int(Qt::Key_Return) << 1 << true;
    QTest::newRow("in its window, Escape closes") << true << int(Qt::Key_Escape) << 0 << false;
    QTest::newRow("as a window, Return adds") << false << int(Qt::Key_Return) << 1 << true;
    QTest::newRow("as a window, Escape closes") << false << int(Qt::Key_Escape) << 0 << false;
}

// The dialog opens with the keys in the field for a new label, not on the
// area of the labels; Return there adds it, Escape closes the dialog.
void TestAddLabelDlg::keysStartInTheNewLabel()
{
    QFETCH(bool, inside);
    QFETCH(int, key);
    QFETCH(int, sent);
    QFETCH(bool, open);
    VomixTest::LightWindow window;
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // Another widget gets the focus first, so the dialog has to take it over and cannot pass just
    // because nothing else had it.
    window.button()->setFocus();
    AddLabelDlg dialog(inside ? &window : nullptr);
    dialog.show();
    openForMaterials(dialog);
    QTRY_VERIFY(dialog.isActiveWindow());
    auto *input = dialog.findChild<QLineEdit *>("lnAdd");
    // Checked after the labels are loaded, so filling the button areas must not move the focus
    // away.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(input));
    m_service->onCommand("add_label", FakeMakerService::text("8"));
    m_service->onCommand("update_label_relate", FakeMakerService::text("6"));
    QTest::keyClicks(input, "Nordic");
    QTest::keyClick(input, Qt::Key(key));
    if (sent)
        QVERIFY(m_service->waitForRequests(1));
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("label")));
    QCOMPARE(m_service->requestCount("add_label"), sent);
    QCOMPARE(dialog.isVisible(), open);
}

VOMIX_TEST_MAIN(TestAddLabelDlg)
#include "tst_addlabeldlg.moc"

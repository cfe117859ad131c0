/*
 * Checks a label manager window against a fake HTTP service: a click or key sends a request, and
 * the answer decides which buttons, names and signals remain. The labels are passed in at
 * construction, so no database is involved and a test's own requests are the only ones counted. A
 * new label's button is shown while its id is still awaited, and a deletion rebuilds the buttons.
 * Held replies let two requests overlap, to show that an answer still reaches its own label after
 * such a rebuild.
 */
#include "testmain.h"

#include "button.h"
#include "dialoganswerer.h"
#include "fakemakerservice.h"
#include "labelflow.h"
#include "labelmanage.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QSignalSpy>

using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::DialogAnswerer;
using VomixTest::FakeMakerService;

// The label manager: adding and deleting labels with the server's answers,
// the rows rebuilt after a deletion, and choosing a label.
class TestLabelManage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void add_data();
    void add();
    void existingNameSendsNothing();
    void remove_data();
    void remove();
    void clickChoosesAndCloses();
    void addAnsweredAfterARebuild();
    void deletesAnsweredInEitherOrder_data();
    void deletesAnsweredInEitherOrder();

private:
    static QVariantList labels(const QStringList &names);
    static QStringList texts(const QList<Button *> &buttons);

    FakeMakerService *m_service = nullptr;
};

// Runs once. The manager window sends through the "label" network instance, so that is pointed at
// the fake service before a window is made; the service is a child of the test object and is
// deleted with it.
void TestLabelManage::initTestCase()
{
    m_service = new FakeMakerService(this);
    VSetting().setValue("session_id", "sess-manage");
    VNetwork::getInstance("label")->setServerUrl(m_service->url("/label/index.php?"));
}

void TestLabelManage::init()
{
    m_service->clearReplies();
    m_service->clearRequests();
}

// Ids follow the position, starting at 1: for three names the middle label has id "2" and the last
// "3". The tests rely on this when they check which id was sent.
QVariantList TestLabelManage::labels(const QStringList &names)
{
    QVariantList list;
    for (int i = 0; i < names.size(); ++i)
        list << QVariantMap{{"id", QString::number(i + 1)}, {"name", names.at(i)}};
    return list;
}

QStringList TestLabelManage::texts(const QList<Button *> &buttons)
{
    QStringList list;
    for (Button *button : buttons)
        list << button->text();
    return list;
}

// An accepted add is answered with the new label's id, which its button must then carry; no stands
// for a refusal.
void TestLabelManage::add_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("accepted") << QByteArray("9") << QStringList{"现代", "欧式", "田园"};
    QTest::newRow("refused") << QByteArray("no") << QStringList{"现代", "欧式"};
}

void TestLabelManage::add()
{
    QFETCH(QByteArray, reply);
    QFETCH(QStringList, shown);
    LabelManage manager("4", labels({"现代", "欧式"}));
    manager.show();
    QSignalSpy made(&manager, &LabelManage::sNewOne);
    m_service->onCommand("add_label", FakeMakerService::text(reply));

    auto *input = manager.findChild<QLineEdit *>("lnAdd");
    input->setText("田园");
    QTest::mouseClick(manager.findChild<Button *>("btnAdd"), Qt::LeftButton);
    QVERIFY(m_service->waitForRequests(1));
    QCOMPARE(m_service->lastRequest().command(), QString("add_label"));
    QCOMPARE(m_service->lastRequest().queryValue("name"), QString("田园"));
    QCOMPARE(m_service->lastRequest().queryValue("type"), QString("4"));
    // Two expected names mean the refusal. The new button can be up before the answer, so the list
    // is polled until it is gone again; the typed text stays in the field.
    if (shown.size() == 2) {
        QTRY_COMPARE(texts(manager.buttons()), shown);
        QCOMPARE(made.count(), 0);
        QCOMPARE(input->text(), QString("田园"));
        return;
    }
    QTRY_COMPARE(made.count(), 1);
    QCOMPARE(texts(manager.buttons()), shown);
    QCOMPARE(made.at(0).at(1).toString(), QString("9"));
    QCOMPARE(manager.buttons().last()->id(), QString("9"));
    QCOMPARE(manager.flow()->rowOf(manager.buttons().last()), 0);
    QCOMPARE(manager.names(), shown);
    QVERIFY(input->text().isEmpty());
}

// The message appears during the click, so the answerer is armed beforehand. The round trip gives
// a request sent by mistake time to arrive before the count of zero is taken.
void TestLabelManage::existingNameSendsNothing()
{
    LabelManage manager("4", labels({"现代"}));
    DialogAnswerer answerer;
    answerer.acceptNext();
    manager.findChild<QLineEdit *>("lnAdd")->setText("现代");
    QTest::mouseClick(manager.findChild<Button *>("btnAdd"), Qt::LeftButton);
    QCOMPARE(answerer.pending(), 0);
    QVERIFY(answerer.lastSeen().texts.contains("已经存在该风格！"));
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("label")));
    QCOMPARE(m_service->requestCount(), 0);
    QCOMPARE(manager.buttons().size(), 1);
}

void TestLabelManage::remove_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::newRow("accepted") << QByteArray("yes");
    QTest::newRow("refused") << QByteArray("no");
}

// The labels are wide so that a deletion moves one between rows: a and b take 384 of 388 pixels
// and c starts row 1. With b gone, c has to come up to row 0.
void TestLabelManage::remove()
{
    QFETCH(QByteArray, reply);
    const bool accepted = reply == "yes";
    // eight characters, 192 pixels each: two fill a row of 388
    const QString a = "甲甲甲甲甲甲甲甲", b = "乙乙乙乙乙乙乙乙", c = "丙丙丙丙丙丙丙丙";
    LabelManage manager("2", labels({a, b, c}));
    manager.show();
    QCOMPARE(manager.flow()->rowOf(manager.buttons().at(2)), 1);
    QSignalSpy removed(&manager, &LabelManage::sRemoveOne);
    FakeMakerService::Reply held = FakeMakerService::text(reply);
    held.held = true;
    m_service->onCommand("delete_label", held);

    Button *middle = manager.buttons().at(1);
    QTest::mouseClick(middle->deleteButton(), Qt::LeftButton);
    QVERIFY(m_service->waitForHeld(1));
    QCOMPARE(m_service->lastRequest().command(), QString("delete_label"));
    QCOMPARE(m_service->lastRequest().queryValue("id"), QString("2"));
    QCOMPARE(m_service->lastRequest().queryValue("type"), QString("2"));
    QVERIFY(m_service->releaseAndWaitHandled("delete_label", VNetwork::getInstance("label")));
    if (accepted) {
        QCOMPARE(removed.count(), 1);
        QCOMPARE(removed.at(0).at(0).toString(), b);
        QCOMPARE(texts(manager.buttons()), (QStringList{a, c}));
        // rebuilt: the third closes the gap
        QCOMPARE(manager.flow()->rowOf(manager.buttons().at(1)), 0);
        QCOMPARE(manager.labels().size(), 2);
        return;
    }
    QCOMPARE(removed.count(), 0);
    QCOMPARE(texts(manager.buttons()), (QStringList{a, b, c}));
    // the mark still answers
    QTest::mouseClick(middle->deleteButton(), Qt::LeftButton);
    QVERIFY(m_service->waitForHeld(1));
    QCOMPARE(m_service->requestCount(), 2);
    m_service->releaseAll();
}

// Choosing is local: the signal gives the name and then the id, and the window is hidden by the
// time the click returns, with no answer to wait for.
void TestLabelManage::clickChoosesAndCloses()
{
    LabelManage manager("0", labels({"现代", "欧式"}));
    manager.show();
    QSignalSpy chosen(&manager, &LabelManage::sLabelClick);
    QTest::mouseClick(manager.buttons().at(1), Qt::LeftButton);
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(chosen.at(0).at(0).toString(), QString("欧式"));
    QCOMPARE(chosen.at(0).at(1).toString(), QString("2"));
    QVERIFY(!manager.isVisible());
}

// A deletion's answer rebuilds the buttons while an add waits for its id.
void TestLabelManage::addAnsweredAfterARebuild()
{
    LabelManage manager("4", labels({"现代", "欧式"}));
    manager.show();
    QSignalSpy made(&manager, &LabelManage::sNewOne);
    FakeMakerService::Reply held = FakeMakerService::text("9");
    held.held = true;
    m_service->onCommand("add_label", held);
    m_service->onCommand("delete_label", FakeMakerService::text("yes"));

    auto *input = manager.findChild<QLineEdit *>("lnAdd");
    auto *add = manager.findChild<Button *>("btnAdd");
    input->setText("田园");
    QTest::mouseClick(add, Qt::LeftButton);
    QVERIFY(m_service->waitForHeld(1));
    // a second press while the first is on its way sends nothing
    QVERIFY(!add->isEnabled());
    QTest::keyClick(input, Qt::Key_Return);

    QSignalSpy removed(&manager, &LabelManage::sRemoveOne);
    QTest::mouseClick(manager.buttons().at(0)->deleteButton(), Qt::LeftButton);
    QTRY_COMPARE(removed.count(), 1);
    // The rebuild has to keep the label that still has no id, next to the one that is left.
    QCOMPARE(texts(manager.buttons()), (QStringList{"欧式", "田园"}));

    QVERIFY(m_service->releaseAndWaitHandled("add_label", VNetwork::getInstance("label")));
    QCOMPARE(made.count(), 1);
    QCOMPARE(made.at(0), (QVariantList{"田园", "9"}));
    QCOMPARE(texts(manager.buttons()), (QStringList{"欧式", "田园"}));
    // Id 9 has to land on the button made by the rebuild, not on the one that was there when the
    // add was sent, and the stored labels must get it too.
    QCOMPARE(manager.buttons().at(0)->id(), QString("2"));
    QCOMPARE(manager.buttons().at(1)->id(), QString("9"));
    QCOMPARE(manager.names(), (QStringList{"欧式", "田园"}));
    QCOMPARE(manager.labels().size(), 2);
    QCOMPARE(manager.labels().at(1).toMap().value("id").toString(), QString("9"));
    QCOMPARE(m_service->requestCount("add_label"), 1);
    QTRY_VERIFY(add->isEnabled());
}

void TestLabelManage::deletesAnsweredInEitherOrder_data()
{
    QTest::addColumn<int>("firstAnswer");
    QTest::newRow("in the order asked") << 0;
    QTest::newRow("the other order") << 1;
}

// Two labels are deleted, each answer waiting while the other is asked.
void TestLabelManage::deletesAnsweredInEitherOrder()
{
    QFETCH(int, firstAnswer);
    LabelManage manager("4", labels({"现代", "欧式", "田园"}));
    manager.show();
    QSignalSpy removed(&manager, &LabelManage::sRemoveOne);
    FakeMakerService::Reply held = FakeMakerService::text("yes");
    held.held = true;
    m_service->onCommand("delete_label", held);

    QTest::mouseClick(manager.buttons().at(0)->deleteButton(), Qt::LeftButton);
    QVERIFY(m_service->waitForHeld(1));
    // The first deletion is unanswered, so all three buttons are still there and 田园 is at index 2.
    QTest::mouseClick(manager.buttons().at(2)->deleteButton(), Qt::LeftButton);
    QVERIFY(m_service->waitForHeld(2));
    QCOMPARE(m_service->heldRequests().at(0).queryValue("id"), QString("1"));
    QCOMPARE(m_service->heldRequests().at(1).queryValue("id"), QString("3"));

    QNetworkAccessManager *manager_ = VNetwork::getInstance("label");
    // With firstAnswer 1 the request for id 3 is released first and the signal names 田园. The
    // request for id 1 is then the only one held, at index 0, and its label has to be found among
    // buttons that were rebuilt.
    QVERIFY(m_service->releaseAt(firstAnswer));
    QVERIFY(FakeMakerService::waitForHandledReply(manager_));
    QCOMPARE(removed.count(), 1);
    QCOMPARE(removed.at(0).at(0).toString(), firstAnswer == 0 ? QString("现代") : QString("田园"));
    QVERIFY(m_service->releaseAt(0));
    QVERIFY(FakeMakerService::waitForHandledReply(manager_));
    QCOMPARE(removed.count(), 2);
    QCOMPARE(texts(manager.buttons()), QStringList{"欧式"});
    QCOMPARE(manager.buttons().first()->id(), QString("2"));
    QCOMPARE(manager.labels().size(), 1);
}

VOMIX_TEST_MAIN(TestLabelManage)
#include "tst_labelmanage.moc"

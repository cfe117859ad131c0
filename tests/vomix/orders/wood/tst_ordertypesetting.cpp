/*
 * Checks the form that switches the order type between "alum" and "wood", using a fake server and
 * a restarter that only records its calls. Saving a changed type sends update_order_type; after a
 * "yes" the setting is stored, a message is shown and the restarter is called. With another
 * answer, or none, the setting stays as it was. The setting has to be written before a form is
 * created, because the checkbox starts from it.
 */
#include "testmain.h"

#include "button.h"
#include "fakemakerservice.h"
#include "ordertypesetting.h"
#include "vnetwork.h"
#include "vsetting.h"
#include "warnanswerer.h"

#include <QCheckBox>

using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::FakeMakerService;
using VomixTest::WarnAnswerer;

// The order type switch: nothing for the type already set, the server
// first, the setting after its "yes", then the program starts again.
class TestOrderTypeSetting : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void savingTheCurrentTypeSendsNothing();
    void acceptedChangeStoresTheTypeAndRestarts();
    void refusedChangeKeepsTheOldType_data();
    void refusedChangeKeepsTheOldType();

private:
    void showForm(OrderTypeSetting &form);

    FakeMakerService m_service;
    // Program and arguments of each restart asked for, in order; emptied before each test.
    QList<QPair<QString, QStringList>> m_starts;
};

void TestOrderTypeSetting::initTestCase()
{
    VSetting().setValue(QStringLiteral("session_id"), QStringLiteral("ordertype"));
    VSetting().setValue(QStringLiteral("id"), QStringLiteral("9"));
    VNetwork::getInstance(QStringLiteral("order_wood"))->setServerUrl(m_service.url(QStringLiteral("/order_wood?")));
    // The restarter is static and its lambda captures this object, so cleanupTestCase() has to
    // replace it before the object goes away.
    OrderTypeSetting::setRestarter([this](const QString &program, const QStringList &arguments) {
        m_starts << qMakePair(program, arguments);
    });
}

void TestOrderTypeSetting::cleanupTestCase()
{
    OrderTypeSetting::setRestarter(OrderTypeSetting::Restarter());
}

void TestOrderTypeSetting::init()
{
    m_service.clearReplies();
    m_service.clearRequests();
    m_starts.clear();
    VSetting().setValue(QStringLiteral("order_type"), QStringLiteral("alum"));
}

void TestOrderTypeSetting::showForm(OrderTypeSetting &form)
{
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
}

void TestOrderTypeSetting::savingTheCurrentTypeSendsNothing()
{
    OrderTypeSetting form;
    showForm(form);
    QVERIFY(!form.woodCheck()->isChecked());
    QTest::mouseClick(form.saveButton(), Qt::LeftButton);
    QVERIFY(!form.isVisible());
    // Lets a request that was sent by mistake arrive before the count is taken.
    QVERIFY(m_service.roundTrip(VNetwork::getInstance(QStringLiteral("order_wood"))));
    QCOMPARE(m_service.requestCount(), 0);
    QVERIFY(m_starts.isEmpty());
}

void TestOrderTypeSetting::acceptedChangeStoresTheTypeAndRestarts()
{
    FakeMakerService::Reply yes = FakeMakerService::yes();
    yes.held = true;
    m_service.onCommand(QStringLiteral("update_order_type"), yes);
    QString typeWhileWaiting;
    // The checks after the save click don't wait, so the reply has to be handled within that
    // click. The release must therefore come from this callback, which first notes the setting
    // while the answer is still outstanding.
    m_service.whenHeld(QStringLiteral("update_order_type"), this, [this, &typeWhileWaiting] {
        typeWhileWaiting = VSetting().text(QStringLiteral("order_type"));
        m_service.releaseAll();
    });
    OrderTypeSetting form;
    showForm(form);
    QTest::mouseClick(form.woodCheck(), Qt::LeftButton);
    WarnAnswerer answerer;
    QTest::mouseClick(form.saveButton(), Qt::LeftButton);
    QCOMPARE(typeWhileWaiting, QStringLiteral("alum"));
    QCOMPARE(m_service.lastRequest().rawTarget, QByteArray("/order_wood?&cmd=update_order_type&cid=9&value=wood"));
    QCOMPARE(answerer.messages, QStringList({ QStringLiteral("订单版本修改成功，程序将重新启动！") }));
    QCOMPARE(VSetting().text(QStringLiteral("order_type")), QStringLiteral("wood"));
    QCOMPARE(m_starts.size(), 1);
    QCOMPARE(m_starts.first().first, QCoreApplication::applicationFilePath());
    // The first argument is the program's own name, which is already passed as the program, so it
    // is left out here.
    QCOMPARE(m_starts.first().second, QCoreApplication::arguments().mid(1));
}

// The server's text is appended to the message. A dropped request has no text, so the message ends
// after the exclamation mark.
void TestOrderTypeSetting::refusedChangeKeepsTheOldType_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("message");
    QTest::newRow("refused") << QByteArray("no") << QStringLiteral("保存出错！no");
    QTest::newRow("failed request") << QByteArray() << QStringLiteral("保存出错！");
}

void TestOrderTypeSetting::refusedChangeKeepsTheOldType()
{
    QFETCH(QByteArray, reply);
    QFETCH(QString, message);
    FakeMakerService::Reply answer = FakeMakerService::text(reply);
    if (reply.isEmpty())
        answer.action = FakeMakerService::Reply::Drop;
    m_service.onCommand(QStringLiteral("update_order_type"), answer);
    // Replaces the "alum" from init(), so this test switches the other way: clearing the box has
    // to send "alum".
    VSetting().setValue(QStringLiteral("order_type"), QStringLiteral("wood"));
    OrderTypeSetting form;
    showForm(form);
    QVERIFY(form.woodCheck()->isChecked());
    QTest::mouseClick(form.woodCheck(), Qt::LeftButton);
    WarnAnswerer answerer;
    QTest::mouseClick(form.saveButton(), Qt::LeftButton);
    QCOMPARE(answerer.messages, QStringList({ message }));
    QCOMPARE(m_service.lastRequest().queryValue(QStringLiteral("value")), QStringLiteral("alum"));
    QCOMPARE(VSetting().text(QStringLiteral("order_type")), QStringLiteral("wood"));
    QVERIFY(m_starts.isEmpty());
    // The form stays open with its button enabled, so the user can try again.
    QVERIFY(form.isVisible());
    QVERIFY(form.saveButton()->isEnabled());
}

VOMIX_TEST_MAIN(TestOrderTypeSetting)
#include "tst_ordertypesetting.moc"

/*
 * Drives a HasOrderWidget through its three timers and its two buttons, with a fake service
 * standing behind the "order" network. Running out by itself, being followed and being dismissed
 * are told apart by what each leaves behind: no request, a signal with the text, or one recorded
 * command. The session and the server address are set once, while replies and the request log
 * start empty for each test.
 */
#include "testmain.h"

#include "button.h"
#include "fakemakerservice.h"
#include "hasorderwidget.h"
#include "testenvironment.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QDesktopWidget>
#include <QSignalSpy>
#include <QTimer>

using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::FakeMakerService;

// The new-order notice: its slide, stay and fade on short test ticks, and
// following or dismissing it.
class TestHasOrderWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void slidesStaysFadesAndCloses();
    void followingHandsOnTheText();
    void dismissingMarksTheGroupSeen_data();
    void dismissingMarksTheGroupSeen();

private:
    FakeMakerService m_service;
};

void TestHasOrderWidget::initTestCase()
{
    VSetting().setValue(QStringLiteral("session_id"), QStringLiteral("notice1"));
    VNetwork::getInstance(QStringLiteral("order"))->setServerUrl(m_service.url(QStringLiteral("/order?")));
}

void TestHasOrderWidget::init()
{
    // Replies and logged requests outlive a data row, so without this a row could be answered or
    // judged by what the row before it left.
    m_service.clearReplies();
    m_service.clearRequests();
    VNetwork::setCommandTimeout(30000);
}

void TestHasOrderWidget::slidesStaysFadesAndCloses()
{
    HasOrderWidget notice;
    notice.setTickIntervals(1, 10, 5);
    // a second notice slides, stays and fades exactly like the first
    for (int round = 0; round < 2; ++round) {
        // New spies in each round start counting at zero, and they exist before show() so that the
        // first tick is counted too.
        QSignalSpy moves(notice.moveTimer(), &QTimer::timeout);
        QSignalSpy stays(notice.stayTimer(), &QTimer::timeout);
        QSignalSpy fades(notice.fadeTimer(), &QTimer::timeout);
        notice.show(QStringLiteral("新订单 NL-%1").arg(round), QStringLiteral("41"));
        QVERIFY(notice.isVisible());
        QVERIFY(notice.y() > notice.restingTop());
        QTRY_VERIFY(notice.stayTimer()->isActive());
        QCOMPARE(notice.y(), notice.restingTop());
        // One tick moves the notice one pixel up from the lower screen edge: with a desktop 800
        // high and a resting top of 600, 200 ticks are expected.
        QCOMPARE(moves.count(), QApplication::desktop()->geometry().height() - notice.restingTop());
        QTRY_VERIFY_WITH_TIMEOUT(!notice.isVisible(), 20000);
        QCOMPARE(stays.count(), 9);
        QCOMPARE(fades.count(), 11);
        QVERIFY(!notice.moveTimer()->isActive() && !notice.stayTimer()->isActive() && !notice.fadeTimer()->isActive());
    }
    // Two notices that ran out unattended have sent nothing; only a dismissal reports to the
    // service.
    QCOMPARE(m_service.requestCount(), 0);
}

void TestHasOrderWidget::followingHandsOnTheText()
{
    HasOrderWidget notice;
    QSignalSpy followed(&notice, &HasOrderWidget::sCheckOrderStatus);
    notice.show(QStringLiteral("东城门窗 新订单"), QStringLiteral("41"));
    QTest::mouseClick(notice.findChild<Button *>(QStringLiteral("btnCheck")), Qt::LeftButton);
    QCOMPARE(followed.count(), 1);
    QCOMPARE(followed.first().first().toString(), QStringLiteral("东城门窗 新订单"));
    QVERIFY(!notice.isVisible());
    // The click comes during the slide, so closing has to stop the running move timer as well as
    // hide the notice.
    QVERIFY(!notice.moveTimer()->isActive());
}

void TestHasOrderWidget::dismissingMarksTheGroupSeen_data()
{
    QTest::addColumn<int>("userType");
    QTest::addColumn<bool>("answered");
    QTest::addColumn<QString>("type");
    QTest::newRow("factory") << 0 << true << QStringLiteral("1");
    QTest::newRow("dealer") << 1 << true << QStringLiteral("2");
    // The reply is dropped here, and the notice must still close and the request must still have
    // gone out.
    QTest::newRow("dealer, no answer") << 1 << false << QStringLiteral("2");
}

void TestHasOrderWidget::dismissingMarksTheGroupSeen()
{
    QFETCH(int, userType);
    QFETCH(bool, answered);
    QFETCH(QString, type);
    VSetting().setValue(QStringLiteral("user_type"), userType);
    FakeMakerService::Reply reply = FakeMakerService::yes();
    if (!answered)
        reply.action = FakeMakerService::Reply::Drop;
    m_service.onCommand(QStringLiteral("set_group_update"), reply);
    HasOrderWidget notice;
    // The ampersand also separates query fields, so the id has to be encoded; sent raw, gid would
    // arrive as "41" alone.
    notice.show(QStringLiteral("新订单"), QStringLiteral("41&7"));
    QTest::mouseClick(notice.findChild<Button *>(QStringLiteral("btnIgnore")), Qt::LeftButton);
    QVERIFY(!notice.isVisible());
    const FakeMakerService::Request request = m_service.lastRequest(QStringLiteral("set_group_update"));
    QCOMPARE(request.queryValue("gid"), QStringLiteral("41&7"));
    QCOMPARE(request.queryValue("type"), type);
}

VOMIX_TEST_MAIN(TestHasOrderWidget)
#include "tst_hasorderwidget.moc"

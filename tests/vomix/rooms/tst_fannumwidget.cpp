/*
 * Drives the door-leaf panel through key presses and mouse clicks on child widgets found by object
 * name, then checks the signals it emits and the request it sends when saving. One fake HTTP
 * service serves the whole run, and the network instance "room" is pointed at it. Its replies and
 * recorded requests are cleared before every test, so a test that needs an answer registers it
 * before saving. Failed saves show up as dialogs: a DialogAnswerer is told beforehand to accept
 * the next one, and the test waits until nothing is pending before reading its texts.
 */
#include "testmain.h"

#include "dialoganswerer.h"
#include "fakemakerservice.h"
#include "fannumwidget.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSignalSpy>

using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::DialogAnswerer;
using VomixTest::FakeMakerService;

// The reply travels through QVariant as a column of the failed save table, which addColumn() and
// QFETCH allow only for declared metatypes.
Q_DECLARE_METATYPE(VomixTest::FakeMakerService::Reply)

// The door-leaf panel of a room area: patterns per leaf count and saving.
class TestFanNumWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void patternsFollowTheCount_data();
    void patternsFollowTheCount();
    void severalRowsKeepPatternsHidden();
    void gridSwitchSendsNoOverlap();
    void savePostsTheArea();
    void refusalIsShown();
    void failedSaveIsShown_data();
    void failedSaveIsShown();
    void saveWithoutASessionIsShown();

private:
    static QComboBox *box(FanNumWidget &w, const char *name) { return w.findChild<QComboBox *>(name); }
    static QCheckBox *check(FanNumWidget &w, const char *name) { return w.findChild<QCheckBox *>(name); }
    static void choose(QComboBox *combo, int index);

    // Created in initTestCase() as a child of the test object, so it outlives the panels, which
    // are local to their tests.
    FakeMakerService *m_service = nullptr;
};

void TestFanNumWidget::initTestCase()
{
    m_service = new FakeMakerService(this);
    // Saving needs a session id: without one no request goes out, as saveWithoutASessionIsShown()
    // checks. The value comes back in the request's cookie.
    VSetting().setValue("session_id", "sess-fan");
    VNetwork::getInstance("room")->setServerUrl(m_service->url("/room/index.php?"));
}

// Runs before each test and each data row, so no reply set for one row answers the next. The room
// id stored here is expected back as "rid" in the saved data.
void TestFanNumWidget::init()
{
    m_service->clearReplies();
    m_service->clearRequests();
    VSetting().setValue("room_id", "23");
}

// Steps with arrow keys instead of setCurrentIndex(), so the box reacts as it does to a user.
// Going from 0 to 2 passes through 1, so callers look at the last recorded signal. The index must
// exist in the box, because the loops end only on reaching it, and an index already current
// presses no key.
void TestFanNumWidget::choose(QComboBox *combo, int index)
{
    combo->setFocus();
    while (combo->currentIndex() < index)
        QTest::keyClick(combo, Qt::Key_Down);
    while (combo->currentIndex() > index)
        QTest::keyClick(combo, Qt::Key_Up);
}

// The count index is the leaf count less one, so index 4 means five leaves. The second column is
// the number of entries expected in the pattern box, where 0 also means that the box is hidden.
void TestFanNumWidget::patternsFollowTheCount_data()
{
    QTest::addColumn<int>("countIndex");
    QTest::addColumn<int>("patterns");
    QTest::newRow("one leaf") << 0 << 0;
    QTest::newRow("two leaves") << 1 << 2;
    QTest::newRow("three leaves") << 2 << 8;
    QTest::newRow("five leaves") << 4 << 2;
    QTest::newRow("six leaves") << 5 << 0;
}

void TestFanNumWidget::patternsFollowTheCount()
{
    QFETCH(int, countIndex);
    QFETCH(int, patterns);
    FanNumWidget panel;
    panel.show();
    QSignalSpy counts(&panel, &FanNumWidget::hNumberChange);
    QSignalSpy repeats(&panel, &FanNumWidget::repeatChange);
    choose(box(panel, "cbxCount"), countIndex);
    // At index 0 no key is pressed and the spy may be empty, so last() must not be read.
    if (countIndex > 0)
        QCOMPARE(counts.last().first().toInt(), countIndex);
    QComboBox *pattern = box(panel, "cbxRepeat");
    QCOMPARE(pattern->count(), patterns);
    QCOMPARE(pattern->isVisible(), patterns > 0);
    if (patterns == 0) {
        // also at index 0, where no key was pressed
        panel.addRepeat(countIndex);
        // -1 means no pattern. The same value is posted as "overlap" when the grid is on.
        QCOMPARE(repeats.last().first().toInt(), -1);
    } else {
        // Patterns are offered as pictures alone, so an entry has an icon and no text.
        QVERIFY(pattern->itemText(0).isEmpty());
        QVERIFY(!pattern->itemIcon(0).isNull());
    }
}

// Filling the pattern box and showing it are separate: with index 1 chosen in cbxVCount,
// addRepeat(2) still adds the eight patterns of three leaves, but the box stays hidden.
void TestFanNumWidget::severalRowsKeepPatternsHidden()
{
    FanNumWidget panel;
    panel.show();
    QSignalSpy rows(&panel, &FanNumWidget::vNumberChange);
    choose(box(panel, "cbxVCount"), 1);
    QCOMPARE(rows.last().first().toInt(), 1);
    panel.addRepeat(2);
    QCOMPARE(box(panel, "cbxRepeat")->count(), 8);
    QVERIFY(!box(panel, "cbxRepeat")->isVisible());
}

void TestFanNumWidget::gridSwitchSendsNoOverlap()
{
    FanNumWidget panel;
    panel.show();
    choose(box(panel, "cbxCount"), 2);
    // Attached after the leaf count is chosen, so signals from the key presses cannot stand in for
    // the one repeatHide() must send.
    QSignalSpy repeats(&panel, &FanNumWidget::repeatChange);
    QSignalSpy group(&panel, &FanNumWidget::sByGroup);
    panel.repeatHide();
    QCOMPARE(repeats.last().first().toInt(), -1);
    QVERIFY(!box(panel, "cbxRepeat")->isVisible());

    QCheckBox *grid = check(panel, "ckbGroup");
    // A check box takes clicks on its indicator and label, not across its whole width, so the
    // click goes near the left edge at half height.
    QTest::mouseClick(grid, Qt::LeftButton, Qt::NoModifier, QPoint(8, grid->height() / 2));
    QCOMPARE(group.last().first().toInt(), int(Qt::Checked));
    QCOMPARE(repeats.last().first().toInt(), -1);
    QTest::mouseClick(grid, Qt::LeftButton, Qt::NoModifier, QPoint(8, grid->height() / 2));
    // unticked: the leaf count index goes out, not a pattern
    QCOMPARE(repeats.last().first().toInt(), 2);
    QCOMPARE(box(panel, "cbxRepeat")->count(), 8);
}

void TestFanNumWidget::savePostsTheArea()
{
    m_service->onCommand("save_door_count", FakeMakerService::json(R"({"flag":"yes"})"));
    FanNumWidget panel;
    panel.setSelectArea("0.1,0.1;0.9,0.1;0.9,0.9t");
    panel.show();
    choose(box(panel, "cbxCount"), 3);
    choose(box(panel, "cbxRepeat"), 1);
    choose(box(panel, "cbxHStype"), 2);
    choose(box(panel, "cbxVStyle"), 1);
    QCheckBox *flip = check(panel, "ckbVertical");
    QTest::mouseClick(flip, Qt::LeftButton, Qt::NoModifier, QPoint(8, flip->height() / 2));
    QCheckBox *grid = check(panel, "ckbGroup");
    QTest::mouseClick(grid, Qt::LeftButton, Qt::NoModifier, QPoint(8, grid->height() / 2));
    QTest::mouseClick(panel.findChild<QPushButton *>("btnSave"), Qt::LeftButton);
    // The panel closes within the click, before the answer is waited for.
    QVERIFY(!panel.isVisible());

    QVERIFY(m_service->waitForRequests(1));
    const FakeMakerService::Request post = m_service->lastRequest();
    QCOMPARE(post.method, QByteArray("POST"));
    QCOMPARE(post.path, QStringLiteral("/room/index.php"));
    QCOMPARE(post.command(), QStringLiteral("save_door_count"));
    QVERIFY(post.cookie().contains("sess-fan"));
    bool ok = false;
    const QVariantMap sent = parse(post.formValue("data"), ok).toMap();
    QVERIFY(ok);
    QCOMPARE(sent.value("select_area").toString(), QStringLiteral("0.1,0.1;0.9,0.1;0.9,0.9t"));
    // Index 3 in the count box goes out as 4 leaves, and as a number rather than a string.
    QCOMPARE(sent.value("count").toInt(), 4);
    QVERIFY(sent.value("count").type() != QVariant::String);
    QCOMPARE(sent.value("overlap").toString(), QStringLiteral("-1")); // grid on, whatever the box showed
    QCOMPARE(sent.value("turn_over").toString(), QStringLiteral("0"));
    QCOMPARE(sent.value("vmirror").toString(), QStringLiteral("1"));
    QCOMPARE(sent.value("vcount").toInt(), 1);
    QCOMPARE(sent.value("hstype").toString(), QStringLiteral("2"));
    QCOMPARE(sent.value("vstype").toString(), QStringLiteral("1"));
    QCOMPARE(sent.value("rid").toString(), QStringLiteral("23"));
}

// The reply is held at the service until the panel has been destroyed, so the dialog must not
// depend on the panel still existing. The answerer is armed before releaseAll(), and the server's
// reason follows the fixed prefix.
void TestFanNumWidget::refusalIsShown()
{
    FakeMakerService::Reply refusal = FakeMakerService::json(R"({"flag":"no","msg":"房间不存在"})");
    refusal.held = true;
    m_service->onCommand("save_door_count", refusal);
    DialogAnswerer answerer;
    {
        // the panel is gone before the answer
        FanNumWidget panel;
        panel.show();
        panel.save();
    }
    QVERIFY(m_service->waitForHeld(1));
    answerer.acceptNext();
    m_service->releaseAll();
    QTRY_COMPARE(answerer.pending(), 0);
    QCOMPARE(answerer.lastSeen().className, QStringLiteral("WarnDlg"));
    QVERIFY2(answerer.lastSeen().texts.contains(QStringLiteral("保存失败：房间不存在")),
             qPrintable(answerer.lastSeen().texts.join('/')));
}

// The message is compared with whole dialog texts, not parts of them. The "no flag" row therefore
// also proves that its "ok" is not appended as a reason.
void TestFanNumWidget::failedSaveIsShown_data()
{
    QTest::addColumn<FakeMakerService::Reply>("reply");
    QTest::addColumn<QString>("message");
    FakeMakerService::Reply dropped;
    dropped.action = FakeMakerService::Reply::Drop;
    QTest::newRow("connection dropped") << dropped << "保存失败";
    QTest::newRow("server error") << FakeMakerService::text("Internal error", 500) << "保存失败";
    QTest::newRow("not json") << FakeMakerService::text("error 500") << "保存失败";
    QTest::newRow("no flag") << FakeMakerService::json(R"({"msg":"ok"})") << "保存失败";
    QTest::newRow("refused without a reason") << FakeMakerService::json(R"({"flag":"no"})") << "保存失败";
}

void TestFanNumWidget::failedSaveIsShown()
{
    QFETCH(FakeMakerService::Reply, reply);
    QFETCH(QString, message);
    m_service->onCommand("save_door_count", reply);
    DialogAnswerer answerer;
    answerer.acceptNext();
    FanNumWidget panel;
    panel.show();
    panel.save();
    QTRY_COMPARE(answerer.pending(), 0);
    QCOMPARE(answerer.lastSeen().className, QStringLiteral("WarnDlg"));
    QVERIFY2(answerer.lastSeen().texts.contains(message), qPrintable(answerer.lastSeen().texts.join('/')));
}

void TestFanNumWidget::saveWithoutASessionIsShown()
{
    VSetting().remove("session_id");
    DialogAnswerer answerer;
    answerer.acceptNext();
    FanNumWidget panel;
    panel.show();
    panel.save();
    // Restored before the checks, because a failing check leaves the function at once and later
    // tests would then run without a session.
    VSetting().setValue("session_id", "sess-fan");
    QTRY_COMPARE(answerer.pending(), 0);
    QCOMPARE(m_service->requestCount(), 0);
    QVERIFY2(answerer.lastSeen().texts.contains(QStringLiteral("保存失败")),
             qPrintable(answerer.lastSeen().texts.join('/')));
}

VOMIX_TEST_MAIN(TestFanNumWidget)
#include "tst_fannumwidget.moc"

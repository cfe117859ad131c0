/*
 * Drives the share dialog from loading the catalogues to the reply of the service. Most tests go
 * through openLoaded, which loads two libraries and shows the dialog, then tick boxes, clear the
 * recorded requests, set a reply for the share command and press btnSave. The question that
 * follows is answered by an answerer created before the press, and the test then checks what the
 * service received and whether the dialog, the button and the wait cursor came back. The service,
 * the settings and the network objects are shared by the tests, so init() and cleanup() put them
 * back around each one.
 */
#include "testmain.h"

#include "confirmanswerer.h"
#include "dialoganswerer.h"
#include "fakemakerservice.h"
#include "focusmark.h"
#include "focusring.h"
#include "screenchecks.h"
#include "sharetemplet.h"
#include "sharewidget.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QScopeGuard>

using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::DialogAnswerer;
using VomixTest::FakeMakerService;

// Sharing a part of an order format with product catalogues against the
// fake maker service: the catalogue rows, the ticks, the questions and the
// command sent.
class TestShareWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void cataloguesMakeRowsOfTen();
    void selectAllTicksOneLibrary();
    void selectAllTakesTheKeys();
    void sendsTheTickedCatalogues_data();
    void sendsTheTickedCatalogues();
    void noTickAsksForOneAndSendsNothing();
    void declinedSendsNothing();
    void refusalKeepsTheDialogOpen();
    void secondPressSendsNothing();
    void saveComesBackWhenTheSendEnds_data();
    void saveComesBackWhenTheSendEnds();
    void titles();
    void unreadableCatalogueReplyLeavesNoRows();

    void cleanup();

private:
    // Its checks return only from the helper when they fail, so callers have to test
    // QTest::currentTestFailed() before going on.
    void openLoaded(ShareWidget &dialog);
    static QByteArray catalogues();
    static void tick(ShareWidget &dialog, int library, const QString &cid);
    // Covers everything recorded since the last clearRequests(), so the caller clears the
    // catalogue load first.
    bool nothingSent(const QString &endpoint);

    FakeMakerService m_service;
    // The command timeout found at the start, which cleanup() restores after a test has shortened
    // it.
    int m_defaultTimeout = 0;
};

void TestShareWidget::initTestCase()
{
    // The session id is sent as a cookie; sendsTheTickedCatalogues expects it back as
    // PHPSESSID=share1.
    VSetting().setValue(QStringLiteral("session_id"), QStringLiteral("share1"));
    // The two network objects get different paths on the same fake service, so the path of a
    // request tells which of them sent it.
    VNetwork::getInstance(QStringLiteral("order"))->setServerUrl(m_service.url(QStringLiteral("/order?")));
    VNetwork::getInstance(QStringLiteral("order_wood"))->setServerUrl(m_service.url(QStringLiteral("/wood?")));
    m_defaultTimeout = VNetwork::commandTimeout();
}

void TestShareWidget::cleanup()
{
    // A held request would otherwise stay open and could be answered during the next test. The
    // wait for zero open requests keeps the tests apart.
    m_service.releaseAll();
    QTRY_COMPARE(m_service.openRequests(), 0);
    VNetwork::setCommandTimeout(m_defaultTimeout);
}

void TestShareWidget::init()
{
    m_service.clearReplies();
    m_service.clearRequests();
    m_service.onCommand(QStringLiteral("load_all_product_catelog"), FakeMakerService::json(catalogues()));
    // One data row sets order_type to wood; left in place, it would send later shares to the wood
    // service.
    VSetting().remove(QStringLiteral("order_type"));
    // This id appears as cid=9 in the wood request, and the plain order request goes without it.
    VSetting().setValue(QStringLiteral("id"), QStringLiteral("9"));
}

// Library one has 23 catalogues with the ids 1 to 23, library two the ids 40 and 41.
QByteArray TestShareWidget::catalogues()
{
    QStringList first;
    // arg() replaces both places of %1, so number 7 gives the name 目录7 and the cid "7".
    for (int i = 1; i <= 23; ++i)
        first << QStringLiteral("{\"name\":\"目录%1\",\"cid\":\"%1\"}").arg(i);
    const QString json = QStringLiteral("[{\"lib_name\":\"门\",\"catlog\":[%1]},"
                                        "{\"lib_name\":\"柜\",\"catlog\":[{\"name\":\"衣柜\",\"cid\":\"40\"},"
                                        "{\"name\":\"书柜\",\"cid\":\"41\"}]}]")
                             .arg(first.join(QLatin1Char(',')));
    return json.toUtf8();
}

void TestShareWidget::openLoaded(ShareWidget &dialog)
{
    dialog.loadCatalogs();
    // Checked before the event loop runs, so the wait cursor has to be set inside loadCatalogs().
    // overrideCursor() is null when none is set, hence the fallback to the arrow.
    QCOMPARE(QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : Qt::ArrowCursor,
             Qt::WaitCursor);
    // The rows appear once the reply is handled; by then the wait cursor must be gone too.
    QTRY_COMPARE(dialog.rows().size(), 2);
    QVERIFY(!QApplication::overrideCursor());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(m_service.requests().size(), 1);
    QCOMPARE(m_service.requests().first().path, QStringLiteral("/order"));
    QCOMPARE(m_service.requests().first().command(), QStringLiteral("load_all_product_catelog"));
}

void TestShareWidget::tick(ShareWidget &dialog, int library, const QString &cid)
{
    for (QCheckBox *box : dialog.rows().at(library)->boxes()) {
        // The box carries its catalogue id in whatsThis, while its text is the name shown to the
        // user.
        if (box->whatsThis() == cid) {
            // The click goes near the left edge, on the tick mark. A box stretched by the grid can
            // be wider than its clickable part, so its centre might miss.
            QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(5, box->height() / 2));
            QVERIFY(box->isChecked());
            return;
        }
    }
    QFAIL(qPrintable(QStringLiteral("no catalogue ") + cid));
}

bool TestShareWidget::nothingSent(const QString &endpoint)
{
    // anything sent before the marker has arrived by the time it is answered
    if (!m_service.roundTrip(VNetwork::getInstance(endpoint)))
        return false;
    return m_service.requestCount() == 0;
}

void TestShareWidget::cataloguesMakeRowsOfTen()
{
    ShareWidget dialog;
    openLoaded(dialog);
    if (QTest::currentTestFailed())
        return;
    ShareTemplet *doors = dialog.rows().first();
    QCOMPARE(doors->findChild<QLabel *>(QStringLiteral("lb_name"))->text(), QStringLiteral("门"));
    QCOMPARE(doors->boxes().size(), 23);
    QVector<int> perRow(3);
    for (int i = 0; i < doors->boxes().size(); ++i) {
        int row = -1, column = -1, rowSpan = 0, columnSpan = 0;
        // Asks the grid for the real cell of each box. The box at index 22 must be in row 2,
        // column 2.
        doors->boxLayout()->getItemPosition(doors->boxLayout()->indexOf(doors->boxes().at(i)), &row, &column,
                                            &rowSpan, &columnSpan);
        QCOMPARE(row, i / 10);
        QCOMPARE(column, i % 10);
        // The row was compared with i / 10 just above, and a mismatch has already returned, so the
        // index stays within the three counters.
        ++perRow[row];
    }
    QCOMPARE(perRow, QVector<int>({ 10, 10, 3 }));
    QCOMPARE(doors->boxes().at(22)->text(), QStringLiteral("目录23"));
    QCOMPARE(dialog.rows().at(1)->boxes().size(), 2);
}

void TestShareWidget::selectAllTicksOneLibrary()
{
    ShareWidget dialog;
    openLoaded(dialog);
    if (QTest::currentTestFailed())
        return;
    QCheckBox *all = dialog.rows().first()->selectAllBox();
    QTest::mouseClick(all, Qt::LeftButton, Qt::NoModifier, QPoint(5, all->height() / 2));
    QCOMPARE(dialog.rows().first()->checkedCatalogueIds().size(), 23);
    QVERIFY(dialog.rows().at(1)->checkedCatalogueIds().isEmpty());
    // A second click on the same box clears the whole library again.
    QTest::mouseClick(all, Qt::LeftButton, Qt::NoModifier, QPoint(5, all->height() / 2));
    QVERIFY(dialog.rows().first()->checkedCatalogueIds().isEmpty());
}

// Each library's 全选 is reached by Tab before its catalogues, ticks and
// unticks them all by Space, and Tab goes on to its first catalogue; every
// stop of the dialog shows where the keys are.
void TestShareWidget::selectAllTakesTheKeys()
{
    FocusRing::install();
    // A failed check returns early, so the ring is removed by a scope guard and does not stay on
    // for later tests.
    const auto off = qScopeGuard([] { FocusRing::uninstall(); });
    ShareWidget dialog;
    openLoaded(dialog);
    if (QTest::currentTestFailed())
        return;
    dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    ShareTemplet *doors = dialog.rows().first();
    QCheckBox *all = doors->selectAllBox();
    // Before the dialog has a focus widget, the first Tab goes to the dialog itself.
    QWidget *from = QApplication::focusWidget() ? QApplication::focusWidget() : &dialog;
    QStringList passed;
    // The limit of 80 presses ends the loop if the box cannot be reached by Tab; the comparison
    // after the loop then fails.
    for (int press = 0; press < 80 && QApplication::focusWidget() != all; ++press) {
        QTest::keyClick(from, Qt::Key_Tab);
        from = QApplication::focusWidget();
        QVERIFY(from);
        // Collects the catalogues of this library that Tab reached too early, so the failure
        // message can name them. The cast below is valid because only a real box of the list
        // passes this test.
        if (doors->boxes().contains(qobject_cast<QCheckBox *>(from)))
            passed << static_cast<QCheckBox *>(from)->text();
    }
    QCOMPARE(QApplication::focusWidget(), all);
    QVERIFY2(passed.isEmpty(), qPrintable("reached after " + passed.join(", ")));

    QTest::keyClick(all, Qt::Key_Space);
    QCOMPARE(doors->checkedCatalogueIds().size(), 23);
    QTest::keyClick(all, Qt::Key_Space);
    QVERIFY(doors->checkedCatalogueIds().isEmpty());
    QTest::keyClick(all, Qt::Key_Tab);
    QTRY_COMPARE(QApplication::focusWidget(), doors->boxes().first());

    const QStringList faults = VomixTest::ScreenChecks::focusMarkMissing(&dialog, FocusMark::accent());
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join("\n")));
}

void TestShareWidget::sendsTheTickedCatalogues_data()
{
    QTest::addColumn<QString>("orderType");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("target");
    // The ids are listed in the order of the boxes, not of the ticks: 15 is ticked before 12, yet
    // 12 comes first. The ids of both libraries go into one list.
    QTest::newRow("order") << "" << "/order"
                           << QByteArray("/order?&cmd=share_order_format_setting&type=3&script_id=7&cids=12,15,40");
    QTest::newRow("wood") << "wood" << "/wood"
                          << QByteArray("/wood?&cmd=share_order_format_setting&type=3&script_id=7&cids=12,15,40&cid=9");
}

void TestShareWidget::sendsTheTickedCatalogues()
{
    QFETCH(QString, orderType);
    QFETCH(QString, path);
    QFETCH(QByteArray, target);
    ShareWidget dialog;
    openLoaded(dialog);
    if (QTest::currentTestFailed())
        return;
    // Written after loading, since openLoaded expects the catalogue request at /order. The wood
    // row therefore also shows that the setting is read when the share is sent.
    if (!orderType.isEmpty())
        VSetting().setValue(QStringLiteral("order_type"), orderType);
    dialog.setShareType(QStringLiteral("3"), QStringLiteral("7"));
    tick(dialog, 0, QStringLiteral("15"));
    tick(dialog, 0, QStringLiteral("12"));
    tick(dialog, 1, QStringLiteral("40"));
    m_service.clearRequests();
    m_service.onCommand(QStringLiteral("share_order_format_setting"), FakeMakerService::yes());

    DialogAnswerer answerer;
    // The answer has to be queued before the press, because the question is opened and answered
    // while mouseClick is still running.
    answerer.acceptNext();
    QTest::mouseClick(dialog.findChild<QWidget *>(QStringLiteral("btnSave")), Qt::LeftButton);
    QCOMPARE(answerer.seen().size(), 1);
    QVERIFY(answerer.seen().first().texts.contains(QStringLiteral("共享将覆盖原来设置!")));
    QVERIFY(answerer.seen().first().texts.contains(QStringLiteral("提示：")));
    QVERIFY(m_service.waitForRequests(1));
    const FakeMakerService::Request request = m_service.requests().first();
    QCOMPARE(request.path, path);
    QCOMPARE(request.cookie(), QByteArray("PHPSESSID=share1"));
    // Comparing the raw target pins the order of the parameters and the commas, which must go out
    // unescaped.
    QCOMPARE(request.rawTarget, target);
    QCOMPARE(request.queryValue(QStringLiteral("cids")), QStringLiteral("12,15,40"));
    // "yes": the dialog closes and the wait cursor goes
    QTRY_VERIFY(!dialog.isVisible());
    QVERIFY(!QApplication::overrideCursor());
}

void TestShareWidget::noTickAsksForOneAndSendsNothing()
{
    ShareWidget dialog;
    openLoaded(dialog);
    if (QTest::currentTestFailed())
        return;
    m_service.clearRequests();
    DialogAnswerer answerer;
    answerer.acceptNext();
    QTest::mouseClick(dialog.findChild<QWidget *>(QStringLiteral("btnSave")), Qt::LeftButton);
    QCOMPARE(answerer.seen().size(), 1);
    QVERIFY(answerer.seen().first().texts.contains(QStringLiteral("请选择目录！")));
    // The message alone proves little, so the service is asked too: without a tick no share
    // command may go out.
    QVERIFY(nothingSent(QStringLiteral("order")));
    QVERIFY(dialog.isVisible());
}

void TestShareWidget::declinedSendsNothing()
{
    ShareWidget dialog;
    openLoaded(dialog);
    if (QTest::currentTestFailed())
        return;
    tick(dialog, 1, QStringLiteral("41"));
    m_service.clearRequests();
    DialogAnswerer answerer;
    // Answering no has to end the save before the wait cursor is set or a request leaves.
    answerer.rejectNext();
    QTest::mouseClick(dialog.findChild<QWidget *>(QStringLiteral("btnSave")), Qt::LeftButton);
    QCOMPARE(answerer.seen().size(), 1);
    QVERIFY(nothingSent(QStringLiteral("order")));
    QVERIFY(!QApplication::overrideCursor());
}

void TestShareWidget::refusalKeepsTheDialogOpen()
{
    ShareWidget dialog;
    openLoaded(dialog);
    if (QTest::currentTestFailed())
        return;
    dialog.setShareType(QStringLiteral("1"), QStringLiteral("7"));
    tick(dialog, 0, QStringLiteral("3"));
    m_service.clearRequests();
    // Any text other than "yes" counts as a refusal, and the dialog shows it after 保存出错:.
    m_service.onCommand(QStringLiteral("share_order_format_setting"), FakeMakerService::text("没有权限"));
    // the refusal shows inside the dialog, not as a window of its own:
    // an answerer that looks for question cards anywhere
    VomixTest::ConfirmAnswerer answerer;
    QTest::mouseClick(dialog.findChild<QWidget *>(QStringLiteral("btnSave")), Qt::LeftButton);
    // Each entry is the title, a bar and the text. The first is the overwrite question, the second
    // the refusal, which has an empty title.
    QTRY_COMPARE(answerer.questions.size(), 2);
    QCOMPARE(answerer.questions.at(0), QStringLiteral("提示：|共享将覆盖原来设置!"));
    QCOMPARE(answerer.questions.at(1), QStringLiteral("|保存出错:没有权限"));
    QVERIFY(dialog.isVisible());
    // The ticks survive a refusal, so the user can try again without choosing anew.
    QCOMPARE(dialog.rows().first()->checkedCatalogueIds(), QStringList({ "3" }));
    QVERIFY(!QApplication::overrideCursor());
    QCOMPARE(m_service.requests().first().queryValue(QStringLiteral("type")), QStringLiteral("1"));
}

// While the share is on its way, "保存" is off and a press asks nothing and
// sends nothing.
void TestShareWidget::secondPressSendsNothing()
{
    ShareWidget dialog;
    openLoaded(dialog);
    if (QTest::currentTestFailed())
        return;
    tick(dialog, 0, QStringLiteral("3"));
    m_service.clearRequests();
    FakeMakerService::Reply held = FakeMakerService::yes();
    // A held reply keeps the share unfinished for as long as the test needs it, so the presses
    // below fall inside that time.
    held.held = true;
    m_service.onCommand(QStringLiteral("share_order_format_setting"), held);
    auto *save = dialog.findChild<QWidget *>(QStringLiteral("btnSave"));

    DialogAnswerer answerer;
    answerer.acceptNext();
    answerer.acceptNext(); // for a second question, which must not come
    QTest::mouseClick(save, Qt::LeftButton);
    QVERIFY(m_service.waitForHeld(1));
    QVERIFY(!save->isEnabled());
    QTest::mouseClick(save, Qt::LeftButton);
    QTest::mouseDClick(save, Qt::LeftButton);
    // Gives a second share time to arrive before the count is taken.
    QVERIFY(m_service.roundTrip(VNetwork::getInstance(QStringLiteral("order"))));
    QCOMPARE(m_service.requestCount(QStringLiteral("share_order_format_setting")), 1);
    QCOMPARE(answerer.seen().size(), 1);

    QVERIFY(m_service.releaseAt(0));
    QTRY_VERIFY(!dialog.isVisible());
    // The button is on again even though the dialog has closed, so the same dialog object can be
    // used for another share.
    QVERIFY(save->isEnabled());
}

// However the share ends short of "yes", the dialog stays and "保存" is on again.
void TestShareWidget::saveComesBackWhenTheSendEnds_data()
{
    QTest::addColumn<int>("action");
    QTest::addColumn<QString>("told");
    // Only the refusal has a reason to show. A dropped connection and a timeout leave the text
    // after the colon empty.
    QTest::newRow("refused") << int(FakeMakerService::Reply::Answer) << QStringLiteral("|保存出错:没有权限");
    QTest::newRow("dropped") << int(FakeMakerService::Reply::Drop) << QStringLiteral("|保存出错:");
    QTest::newRow("timed out") << int(FakeMakerService::Reply::Hang) << QStringLiteral("|保存出错:");
}

void TestShareWidget::saveComesBackWhenTheSendEnds()
{
    QFETCH(int, action);
    QFETCH(QString, told);
    ShareWidget dialog;
    openLoaded(dialog);
    if (QTest::currentTestFailed())
        return;
    tick(dialog, 0, QStringLiteral("3"));
    FakeMakerService::Reply reply = FakeMakerService::text("没有权限");
    // The text is the same for the three rows, but it only reaches the dialog when the action is
    // Answer.
    reply.action = FakeMakerService::Reply::Action(action);
    m_service.onCommand(QStringLiteral("share_order_format_setting"), reply);
    auto *save = dialog.findChild<QWidget *>(QStringLiteral("btnSave"));

    // a short clock only for the service that never answers: an answer,
    // however slow the machine, is waited for
    if (reply.action == FakeMakerService::Reply::Hang)
        VNetwork::setCommandTimeout(300);
    VomixTest::ConfirmAnswerer answerer;
    QTest::mouseClick(save, Qt::LeftButton);
    QVERIFY(!save->isEnabled());
    QTRY_COMPARE(answerer.questions.size(), 2);
    QCOMPARE(answerer.questions.at(1), told);
    QTRY_VERIFY(save->isEnabled());
    QVERIFY(dialog.isVisible());
    QVERIFY(!QApplication::overrideCursor());
}

void TestShareWidget::titles()
{
    ShareWidget dialog;
    QVERIFY(dialog.title().contains(QStringLiteral("共享下单格式")));
    // Paired by position with the titles below; "0" gets the general title that a new dialog has.
    const QStringList types { "1", "2", "3", "8", "0" };
    const QStringList titles { QStringLiteral("共享变量区"), QStringLiteral("共享成品尺寸区"), QStringLiteral("共享报价区"),
                               QStringLiteral("共享产品属性"), QStringLiteral("共享下单格式") };
    for (int i = 0; i < types.size(); ++i) {
        dialog.setShareType(types.at(i), QStringLiteral("5"));
        QVERIFY2(dialog.title().contains(titles.at(i)), qPrintable(dialog.title()));
    }
    dialog.setShareType(QStringLiteral("3"), QStringLiteral("5"));
    // A type without a title of its own keeps the title shown before, here that of type 3, while
    // the type and the script id are still taken over. Type 3 is set first because the loop ended
    // on the general title.
    dialog.setShareType(QStringLiteral("6"), QStringLiteral("9"));
    QVERIFY(dialog.title().contains(QStringLiteral("共享报价区")));
    QCOMPARE(dialog.shareType(), QStringLiteral("6"));
    QCOMPARE(dialog.scriptId(), QStringLiteral("9"));
}

void TestShareWidget::unreadableCatalogueReplyLeavesNoRows()
{
    ShareWidget dialog;
    openLoaded(dialog);
    if (QTest::currentTestFailed())
        return;
    // Replaces the reply from init() only after the first load, so there are rows for the second
    // load to remove.
    m_service.onCommand(QStringLiteral("load_all_product_catelog"), FakeMakerService::text("<html>oops"));
    QPointer<ShareTemplet> first = dialog.rows().first();
    dialog.loadCatalogs();
    // The old row widgets must be destroyed, not just dropped from rows().
    QTRY_VERIFY(first.isNull());
    QVERIFY(dialog.rows().isEmpty());
    QVERIFY(!QApplication::overrideCursor());
}

VOMIX_TEST_MAIN(TestShareWidget)
#include "tst_sharewidget.moc"

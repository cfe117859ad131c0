/*
 * Drives the permission dialog against a local fake service and checks both what it shows and what
 * it sends. A load runs in two steps: the folder list comes through the "cloud" network manager,
 * then the user's own folders through "cloudPermission", and the second answer sets the ticks and
 * frees the save button. Tests hold a reply to look at the dialog between two steps, then release
 * it and wait until it has been handled. Where nothing may be sent, a round trip through the same
 * manager comes before the count.
 */
#include "testmain.h"

#include "deployment.h"
#include "fakemakerservice.h"
#include "vxcloudpermissiondlg.h"

#include "vnetwork.h"
#include "vsetting.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTableWidget>

#include <atomic>
#include <memory>

using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::FakeMakerService;

namespace {

const QString kCloud = QStringLiteral("/DO_DO_Dazi/1.0.1/shareCase/");
// The two prefixes belong to two network managers. managerOf() tells them apart by kCloud, so a
// route under another prefix counts as a permission route.
const QString kPermission = QStringLiteral("/VX_Common/manageCase/");

// Both parts are pasted in unescaped: msg must hold no quotes and data must already be JSON. The
// status is "1" even in the refusals below, so msg alone tells success, "yes", from failure.
QByteArray envelope(const QByteArray &msg, const QByteArray &data)
{
    return "{\"status\":\"1\",\"msg\":\"" + msg + "\",\"data\":" + data + "}";
}

// The second id is a number and the others are strings, so the dialog has to cope with both forms.
// Row order is 1, 2, 3.
const QByteArray kRoots = "[{\"id\":\"1\",\"name\":\"样板间\"},{\"id\":2,\"name\":\"合同\"},{\"id\":\"3\",\"name\":\"培训\"}]";

} // namespace

// Which top-level cloud folders a dealer may see: the list, its ticks and
// the save.
class TestVXCloudPermissionDlg : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        VSetting().setValue(QStringLiteral("session_id"), QStringLiteral("cp1"));
        // The port is known only once the fake service listens, so the host is written here at run
        // time, before a dialog is built.
        VSetting().setValue(QLatin1String(Deployment::ApiHostKey), QStringLiteral("127.0.0.1:%1").arg(m_service.port()));
        VNetwork::getInstance(QStringLiteral("cloud"))->setServerUrl(m_service.url(kCloud));
    }

    void init()
    {
        // The service is shared by all tests. Clearing it here keeps one test's held replies and
        // request counts out of the next.
        m_service.clearReplies();
        m_service.clearRequests();
        m_service.onPath(kCloud + "getAllRootCatelog", FakeMakerService::json(envelope("yes", kRoots)));
        // The route ends in a slash and the user's id follows it, so it is matched as a prefix.
        // Folder 9 is not in the root list and must neither add a row nor upset the other ticks.
        m_service.onPath(kPermission + "getUserCatelog/",
                         FakeMakerService::json(envelope("yes", "[{\"id\":\"3\"},{\"id\":\"9\"},{\"id\":2}]")));
    }

    void listsFoldersAndTicksPermitted()
    {
        // Takes the place of the reply set in init(). While it is held, the dialog stays between
        // the two loads and its half-loaded state can be checked.
        hold(kPermission + "getUserCatelog/", envelope("yes", "[{\"id\":\"3\"},{\"id\":\"9\"},{\"id\":2}]"));
        VXCloudPermissionDlg dialog(QStringLiteral("u 7"));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("分配权限"));
        QTableWidget *table = dialog.table();
        QCOMPARE(table->horizontalHeaderItem(0)->text(), QStringLiteral("允许"));
        QCOMPARE(table->horizontalHeaderItem(1)->text(), QStringLiteral("目录"));
        dialog.loadRootDirs();
        auto *state = dialog.findChild<QLabel *>(QStringLiteral("label_state"));
        QVERIFY(state);
        QCOMPARE(state->text(), QStringLiteral("正在加载…"));
        // the user's folders are asked once the folders are in
        QVERIFY(m_service.waitForHeld(1));
        QCOMPARE(table->rowCount(), 3);
        // The rows are there but the ticks are not known yet, so saving must still be shut off.
        QVERIFY(!yesButton(dialog)->isEnabled());
        QVERIFY(m_service.releaseAndWaitHandled(QStringLiteral("getUserCatelog"), permission()));
        // Rows 1, 2, 3 against the permitted 3, 9, 2: row 0 has no match, rows 1 and 2 have one.
        QCOMPARE(ticked(dialog), (QList<bool>{ false, true, true }));
        QVERIFY(yesButton(dialog)->isEnabled());
        QVERIFY(table->isEnabled());
        QCOMPARE(state->text(), QString());
        QCOMPARE(table->item(0, 1)->text(), QStringLiteral("样板间"));
        // The id that came as the number 2 is kept as text, the form the save puts in its address.
        QCOMPARE(table->item(1, 1)->data(Qt::UserRole).toString(), QStringLiteral("2"));
        const QList<FakeMakerService::Request> requests = m_service.requests();
        QCOMPARE(requests.size(), 2);
        QCOMPARE(requests.at(0).path, kCloud + "getAllRootCatelog");
        // The raw target shows the bytes as sent: the space in "u 7" has to arrive as %20.
        QCOMPARE(requests.at(1).rawTarget, (kPermission + "getUserCatelog/u%207").toUtf8());
    }

    // The save replaces the user's folders with the ticked ones: until the
    // user's current folders are in, a tick or a press would revoke the
    // others without a word.
    void nothingIsTickedOrSavedBeforeBothListsAreIn()
    {
        hold(kPermission + "getUserCatelog/", envelope("yes", "[{\"id\":\"3\"},{\"id\":2}]"));
        VXCloudPermissionDlg dialog(QStringLiteral("88"));
        showAndLoad(dialog);
        QVERIFY(m_service.waitForHeld(1));
        QCOMPARE(dialog.table()->rowCount(), 3);
        // Row 0 is not among the user's folders and row 2 is, so one click tries to grant and the
        // other to revoke.
        clickBox(dialog, 0);
        clickBox(dialog, 2);
        QTest::mouseClick(yesButton(dialog), Qt::LeftButton);
        // Requests are sent asynchronously, so an empty list of saves proves something only after
        // a later exchange on the same manager has come back.
        QVERIFY(m_service.roundTrip(permission()));
        QCOMPARE(saves().size(), 0);
        QVERIFY(m_service.releaseAndWaitHandled(QStringLiteral("getUserCatelog"), permission()));
        QCOMPARE(ticked(dialog), (QList<bool>{ false, true, true }));
        m_service.onPath(kPermission + "setUserCatelog/", FakeMakerService::json(envelope("yes", "[]")));
        QSignalSpy accepted(&dialog, &QDialog::accepted);
        QTest::mouseClick(yesButton(dialog), Qt::LeftButton);
        QVERIFY(accepted.wait());
        // The ids follow the table's rows, not the order of the answer, which named 3 before 2.
        QCOMPARE(saves(), QStringList{ kPermission + "setUserCatelog/88/2,3" });
    }

    void aFailedLoadSaysSoAndSendsNothing_data()
    {
        // The route says which reply to replace, and held is the part of the address by which that
        // reply is released. An empty logged text means that no debug message is awaited.
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("held");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("logged");
        QTest::addColumn<QString>("shown");
        QTest::newRow("folders refused") << kCloud + "getAllRootCatelog" << "getAllRootCatelog" << envelope("未登录", "[]")
                                         << "[VXCloudPermissionDlg::loadDirFinished] 未登录" << "目录加载失败：未登录";
        QTest::newRow("folders not json") << kCloud + "getAllRootCatelog" << "getAllRootCatelog" << QByteArray("<html>500</html>") << ""
                                          << "目录加载失败";
        QTest::newRow("user's folders refused") << kPermission + "getUserCatelog/" << "getUserCatelog"
                                                << envelope("无权限", "[]")
                                                << "[VXCloudPermissionDlg::loadDataFinished] 无权限"
                                                << "目录加载失败：无权限";
        QTest::newRow("user's folders not json") << kPermission + "getUserCatelog/" << "getUserCatelog"
                                                 << QByteArray() << ""
                                                 << "目录加载失败";
    }

    void aFailedLoadSaysSoAndSendsNothing()
    {
        QFETCH(QString, route);
        QFETCH(QString, held);
        QFETCH(QByteArray, body);
        QFETCH(QString, logged);
        QFETCH(QString, shown);
        hold(route, body);
        VXCloudPermissionDlg dialog(QStringLiteral("88"));
        showAndLoad(dialog);
        QVERIFY(m_service.waitForHeld(1));
        if (!logged.isEmpty())
            QTest::ignoreMessage(QtDebugMsg, logged.toUtf8().constData());
        QVERIFY(m_service.releaseAndWaitHandled(held, managerOf(route)));
        auto *state = dialog.findChild<QLabel *>(QStringLiteral("label_state"));
        QVERIFY(state);
        QCOMPARE(state->text(), shown);
        QVERIFY(!yesButton(dialog)->isEnabled());
        // A failed folder list leaves no rows, and clickBox() needs an existing one. When only the
        // user's folders fail, the rows are there and a click on them must not lead to a save
        // either.
        if (dialog.table()->rowCount() > 0)
            clickBox(dialog, 0);
        QTest::mouseClick(yesButton(dialog), Qt::LeftButton);
        QVERIFY(m_service.roundTrip(permission()));
        QCOMPARE(saves().size(), 0);
        QVERIFY(dialog.isVisible());
    }

    // The answer of a load the dialog asked again after fills nothing: the
    // user's ticks on the newer list stay as the user left them.
    void anOlderLoadTicksNothing()
    {
        // The handler is kept by the service and copies the pointer, so the counter stays valid
        // for as long as the handler does.
        auto asked = std::make_shared<std::atomic<int>>(0);
        m_service.onRequest([asked](const FakeMakerService::Request &request, FakeMakerService::Reply &reply) {
            if (!request.path.startsWith(kPermission + "getUserCatelog/"))
                return false;
            // the first load's answer would tick the first two folders
            reply = FakeMakerService::json(++*asked == 1 ? envelope("yes", "[{\"id\":\"1\"},{\"id\":2}]")
                                                         : envelope("yes", "[{\"id\":\"3\"}]"));
            reply.held = true;
            return true;
        });
        VXCloudPermissionDlg dialog(QStringLiteral("88"));
        showAndLoad(dialog);
        QVERIFY(m_service.waitForHeld(1));
        dialog.loadRootDirs();
        QVERIFY(m_service.waitForHeld(2));
        // Held replies are indexed in order of arrival, so 1 is the newer load. Answering it first
        // makes the older answer the late one.
        QVERIFY(m_service.releaseAt(1));
        QVERIFY(FakeMakerService::waitForHandledReply(permission(), QStringLiteral("getUserCatelog")));
        QCOMPARE(ticked(dialog), (QList<bool>{ false, false, true }));
        // With the newer answer's only tick taken away, the late answer would show itself:
        // applied, it would give true, true, false.
        clickBox(dialog, 2);
        QCOMPARE(ticked(dialog), (QList<bool>{ false, false, false }));
        QVERIFY(m_service.releaseAt(0));
        // Without this wait the next comparison could run before the late answer reached the
        // dialog, and would pass whatever the dialog did with it.
        QVERIFY(FakeMakerService::waitForHandledReply(permission(), QStringLiteral("getUserCatelog")));
        QCOMPARE(ticked(dialog), (QList<bool>{ false, false, false }));
        QVERIFY(yesButton(dialog)->isEnabled());
    }

    void savesTheTickedFolders_data()
    {
        QTest::addColumn<QList<int>>("untick");
        QTest::addColumn<QString>("target");
        QTest::newRow("as loaded") << QList<int>() << "setUserCatelog/88/2,3";
        // Rows 1 and 2 are the two that load ticked. Unticking both still sends a save, with an
        // empty id list after the last slash.
        QTest::newRow("none ticked") << QList<int>{ 1, 2 } << "setUserCatelog/88/";
    }

    void savesTheTickedFolders()
    {
        QFETCH(QList<int>, untick);
        QFETCH(QString, target);
        // Only the save is held. The loads use the direct replies of init(), so the one held
        // request awaited below is the save.
        hold(kPermission + "setUserCatelog/", envelope("yes", "[]"));
        VXCloudPermissionDlg dialog(QStringLiteral("88"));
        showAndLoad(dialog);
        QVERIFY(FakeMakerService::waitForHandledReply(permission(), QStringLiteral("getUserCatelog")));
        QCOMPARE(ticked(dialog), (QList<bool>{ false, true, true }));
        for (int row : untick)
            clickBox(dialog, row);
        QSignalSpy accepted(&dialog, &QDialog::accepted);
        QTest::mouseClick(yesButton(dialog), Qt::LeftButton);
        QVERIFY(m_service.waitForHeld(1));
        // a second press while the first is on its way sends nothing
        QTest::mouseClick(yesButton(dialog), Qt::LeftButton);
        // The dialog may not close on the press itself, only once the service has agreed.
        QCOMPARE(accepted.count(), 0);
        QVERIFY(m_service.releaseAndWaitHandled(QStringLiteral("setUserCatelog"), permission()));
        QCOMPARE(accepted.count(), 1);
        QCOMPARE(saves(), QStringList{ kPermission + target });
    }

    // While the lists load the keys can only be on 取消; once they are in,
    // the keys go to the list and Return saves, once.
    void returnSavesOnceTheListIsIn()
    {
        hold(kPermission + "setUserCatelog/", envelope("yes", "[]"));
        VXCloudPermissionDlg dialog(QStringLiteral("88"));
        showAndLoad(dialog);
        // Key focus needs an active window, and the window system activates it some time after
        // show().
        QTRY_VERIFY(dialog.isActiveWindow());
        QVERIFY(FakeMakerService::waitForHandledReply(permission(), QStringLiteral("getUserCatelog")));
        // on the list or one of its boxes
        const auto inTheList = [&dialog] {
            // The focus widget is null while no window of the application has the focus.
            QWidget *focus = QApplication::focusWidget();
            return focus && (focus == dialog.table() || dialog.table()->isAncestorOf(focus));
        };
        QTRY_VERIFY(inTheList());
        QSignalSpy accepted(&dialog, &QDialog::accepted);
        // The key goes to the widget that has the focus, as a real one would, so the list or its
        // box must let Return through to the dialog.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(m_service.waitForHeld(1));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(m_service.releaseAndWaitHandled(QStringLiteral("setUserCatelog"), permission()));
        QCOMPARE(accepted.count(), 1);
        QCOMPARE(saves(), QStringList{ kPermission + "setUserCatelog/88/2,3" });
    }

    void refusedSaveStaysOpen_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("logged");
        QTest::newRow("refused") << envelope("权限不足", "[]") << "[VXCloudPermissionDlg::assignPermissionFinished] 权限不足";
        QTest::newRow("not json") << QByteArray("<html>500</html>") << "";
    }

    void refusedSaveStaysOpen()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, logged);
        hold(kPermission + "setUserCatelog/", body);
        VXCloudPermissionDlg dialog(QStringLiteral("88"));
        showAndLoad(dialog);
        QVERIFY(FakeMakerService::waitForHandledReply(permission(), QStringLiteral("getUserCatelog")));
        QCOMPARE(ticked(dialog), (QList<bool>{ false, true, true }));
        // finished is emitted for accept and reject alike, so the spy catches the dialog closing
        // either way.
        QSignalSpy finished(&dialog, &QDialog::finished);
        auto *yes = yesButton(dialog);
        QTest::mouseClick(yes, Qt::LeftButton);
        QVERIFY(m_service.waitForHeld(1));
        if (!logged.isEmpty())
            QTest::ignoreMessage(QtDebugMsg, logged.toUtf8().constData());
        QVERIFY(m_service.releaseAndWaitHandled(QStringLiteral("setUserCatelog"), permission()));
        QCOMPARE(finished.count(), 0);
        QVERIFY(dialog.isVisible());
        // The button works again after a refusal, so the user can retry without loading anew.
        QVERIFY(yes->isEnabled());
    }

    void refusedFolderListAsksNoPermissions()
    {
        FakeMakerService::Reply reply = FakeMakerService::json(envelope("未登录", "[]"));
        reply.held = true;
        m_service.onPath(kCloud + "getAllRootCatelog", reply);
        VXCloudPermissionDlg dialog(QStringLiteral("88"));
        dialog.loadRootDirs();
        QVERIFY(m_service.waitForHeld(1));
        QTest::ignoreMessage(QtDebugMsg, "[VXCloudPermissionDlg::loadDirFinished] 未登录");
        QVERIFY(m_service.releaseAndWaitHandled(QStringLiteral("getAllRootCatelog"), VNetwork::getInstance("cloud")));
        QCOMPARE(dialog.table()->rowCount(), 0);
        // Gives a request for the user's folders time to arrive if the dialog sent one. The round
        // trip itself is not counted, so the one request left is the folder list.
        QVERIFY(m_service.roundTrip(permission()));
        QCOMPARE(m_service.requests().size(), 1);
    }

    void cancelRejects()
    {
        VXCloudPermissionDlg dialog(QStringLiteral("88"));
        QSignalSpy rejected(&dialog, &QDialog::rejected);
        QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("btn_cancel")), Qt::LeftButton);
        QCOMPARE(rejected.count(), 1);
        // Building the dialog sends nothing: loading starts with loadRootDirs(), which this test
        // leaves out.
        QCOMPARE(m_service.requestCount(), 0);
    }

private:
    static VNetwork *permission() { return VNetwork::getInstance(QStringLiteral("cloudPermission")); }

    static VNetwork *managerOf(const QString &route)
    {
        return route.startsWith(kCloud) ? VNetwork::getInstance(QStringLiteral("cloud")) : permission();
    }

    // The reply stays with the service until a test releases it. Tests that use this must release
    // or the dialog goes on waiting.
    void hold(const QString &route, const QByteArray &body)
    {
        FakeMakerService::Reply reply = FakeMakerService::json(body);
        reply.held = true;
        m_service.onPath(route, reply);
    }

    static void showAndLoad(VXCloudPermissionDlg &dialog)
    {
        // The window is exposed before the load starts, so that later clicks and keys meet a
        // dialog that is laid out.
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.loadRootDirs();
    }

    static QPushButton *yesButton(VXCloudPermissionDlg &dialog)
    {
        return dialog.findChild<QPushButton *>(QStringLiteral("btn_yes"));
    }

    // Null when the row does not exist, so callers look at the row count first.
    static QCheckBox *box(VXCloudPermissionDlg &dialog, int row)
    {
        return qobject_cast<QCheckBox *>(dialog.table()->cellWidget(row, 0));
    }

    // A click on the box's own square, wherever the table has laid it out.
    static void clickBox(VXCloudPermissionDlg &dialog, int row)
    {
        QCheckBox *target = box(dialog, row);
        QStyleOptionButton option;
        option.initFrom(target);
        // A check box in a table cell can be wider than its square, and the centre of the cell may
        // miss the part that takes the click. The style is asked for the square's place.
        const QRect square = target->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, target);
        QTest::mouseClick(target, Qt::LeftButton, {}, square.center());
    }

    static QList<bool> ticked(VXCloudPermissionDlg &dialog)
    {
        QList<bool> out;
        for (int row = 0; row < dialog.table()->rowCount(); ++row)
            out << box(dialog, row)->isChecked();
        return out;
    }

    // The saves sent, as their targets.
    QStringList saves() const
    {
        QStringList out;
        for (const FakeMakerService::Request &request : m_service.requests()) {
            // Raw targets keep the escaping and the closing slash, both of which the comparisons
            // rely on.
            if (request.path.contains(QLatin1String("setUserCatelog")))
                out << QString::fromUtf8(request.rawTarget);
        }
        return out;
    }

    FakeMakerService m_service;
};

VOMIX_TEST_MAIN(TestVXCloudPermissionDlg)
#include "tst_vxcloudpermissiondlg.moc"

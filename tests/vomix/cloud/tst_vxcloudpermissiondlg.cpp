#include "testmain.h"

#include "deployment.h"
#include "fakemakerservice.h"
#include "vxcloudpermissiondlg.h"

#include "vnetwork.h"
#include "vsetting.h"

#include <QCheckBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>

using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::FakeMakerService;

namespace {

const QString kCloud = QStringLiteral("/DO_DO_Dazi/1.0.1/shareCase/");
const QString kPermission = QStringLiteral("/VX_Common/manageCase/");

QByteArray envelope(const QByteArray &msg, const QByteArray &data)
{
    return "{\"status\":\"1\",\"msg\":\"" + msg + "\",\"data\":" + data + "}";
}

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
        VSetting().setValue(QLatin1String(Deployment::ApiHostKey), QStringLiteral("127.0.0.1:%1").arg(m_service.port()));
        VNetwork::getInstance(QStringLiteral("cloud"))->setServerUrl(m_service.url(kCloud));
    }

    void init()
    {
        m_service.clearReplies();
        m_service.clearRequests();
        m_service.onPath(kCloud + "getAllRootCatelog", FakeMakerService::json(envelope("yes", kRoots)));
        m_service.onPath(kPermission + "getUserCatelog/",
                         FakeMakerService::json(envelope("yes", "[{\"id\":\"3\"},{\"id\":\"9\"},{\"id\":2}]")));
    }

    void listsFoldersAndTicksPermitted()
    {
        VXCloudPermissionDlg dialog(QStringLiteral("u 7"));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("分配权限"));
        QTableWidget *table = dialog.table();
        QCOMPARE(table->horizontalHeaderItem(0)->text(), QStringLiteral("允许"));
        QCOMPARE(table->horizontalHeaderItem(1)->text(), QStringLiteral("目录"));
        dialog.loadRootDirs();
        QTRY_COMPARE(table->rowCount(), 3);
        QTRY_COMPARE(ticked(dialog), (QList<bool>{ false, true, true }));
        QCOMPARE(table->item(0, 1)->text(), QStringLiteral("样板间"));
        QCOMPARE(table->item(1, 1)->data(Qt::UserRole).toString(), QStringLiteral("2"));
        const QList<FakeMakerService::Request> requests = m_service.requests();
        QCOMPARE(requests.size(), 2);
        QCOMPARE(requests.at(0).path, kCloud + "getAllRootCatelog");
        QCOMPARE(requests.at(1).rawTarget, (kPermission + "getUserCatelog/u%207").toUtf8());
    }

    void savesTheTickedFolders_data()
    {
        QTest::addColumn<QList<int>>("untick");
        QTest::addColumn<QString>("target");
        QTest::newRow("as loaded") << QList<int>() << "setUserCatelog/88/2,3";
        QTest::newRow("none ticked") << QList<int>{ 1, 2 } << "setUserCatelog/88/";
    }

    void savesTheTickedFolders()
    {
        QFETCH(QList<int>, untick);
        QFETCH(QString, target);
        FakeMakerService::Reply held = FakeMakerService::json(envelope("yes", "[]"));
        held.held = true;
        m_service.onPath(kPermission + "setUserCatelog/", held);
        VXCloudPermissionDlg dialog(QStringLiteral("88"));
        dialog.loadRootDirs();
        QTRY_COMPARE(ticked(dialog), (QList<bool>{ false, true, true }));
        for (int row : untick)
            QTest::mouseClick(box(dialog, row), Qt::LeftButton, {}, QPoint(5, 5));
        QSignalSpy accepted(&dialog, &QDialog::accepted);
        auto *yes = dialog.findChild<QPushButton *>(QStringLiteral("btn_yes"));
        QTest::mouseClick(yes, Qt::LeftButton);
        QVERIFY(m_service.waitForHeld(1));
        // a second press while the first is on its way sends nothing
        QTest::mouseClick(yes, Qt::LeftButton);
        QCOMPARE(accepted.count(), 0);
        QVERIFY(m_service.releaseAndWaitHandled(QStringLiteral("setUserCatelog"), VNetwork::getInstance("cloudPermission")));
        QCOMPARE(accepted.count(), 1);
        int saves = 0;
        for (const FakeMakerService::Request &request : m_service.requests()) {
            if (request.path.contains(QLatin1String("setUserCatelog"))) {
                ++saves;
                QCOMPARE(QString::fromUtf8(request.rawTarget), kPermission + target);
            }
        }
        QCOMPARE(saves, 1);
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
        FakeMakerService::Reply reply = FakeMakerService::json(body);
        reply.held = true;
        m_service.onPath(kPermission + "setUserCatelog/", reply);
        VXCloudPermissionDlg dialog(QStringLiteral("88"));
        dialog.show();
        dialog.loadRootDirs();
        QTRY_COMPARE(ticked(dialog), (QList<bool>{ false, true, true }));
        QSignalSpy finished(&dialog, &QDialog::finished);
        auto *yes = dialog.findChild<QPushButton *>(QStringLiteral("btn_yes"));
        QTest::mouseClick(yes, Qt::LeftButton);
        QVERIFY(m_service.waitForHeld(1));
        if (!logged.isEmpty())
            QTest::ignoreMessage(QtDebugMsg, logged.toUtf8().constData());
        QVERIFY(m_service.releaseAndWaitHandled(QStringLiteral("setUserCatelog"), VNetwork::getInstance("cloudPermission")));
        QCOMPARE(finished.count(), 0);
        QVERIFY(dialog.isVisible());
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
        QVERIFY(m_service.roundTrip(VNetwork::getInstance("cloudPermission")));
        QCOMPARE(m_service.requests().size(), 1);
    }

    void cancelRejects()
    {
        VXCloudPermissionDlg dialog(QStringLiteral("88"));
        QSignalSpy rejected(&dialog, &QDialog::rejected);
        QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("btn_cancel")), Qt::LeftButton);
        QCOMPARE(rejected.count(), 1);
        QCOMPARE(m_service.requestCount(), 0);
    }

private:
    static QCheckBox *box(VXCloudPermissionDlg &dialog, int row)
    {
        return qobject_cast<QCheckBox *>(dialog.table()->cellWidget(row, 0));
    }

    static QList<bool> ticked(VXCloudPermissionDlg &dialog)
    {
        QList<bool> out;
        for (int row = 0; row < dialog.table()->rowCount(); ++row)
            out << box(dialog, row)->isChecked();
        return out;
    }

    FakeMakerService m_service;
};

VOMIX_TEST_MAIN(TestVXCloudPermissionDlg)
#include "tst_vxcloudpermissiondlg.moc"

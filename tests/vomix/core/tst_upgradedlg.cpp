/*
 * Drives the upgrade dialog against a local fake service that plays the download host. The dialog
 * builds its address from the stored host setting, downloads the installer into the upgrade folder
 * and starts it. The installers served are small shell scripts that write a marker file, so a test
 * can tell from the disk whether a program ran. The service is shared by the whole class, and its
 * replies, its request log and the upgrade folder are emptied before each test.
 */
#include "button.h"
#include "dialoganswerer.h"
#include "editionconfig.h"
#include "fakemakerservice.h"
#include "testmain.h"
#include "upgradedlg.h"
#include "vpaths.h"
#include "vsetting.h"
#include "warndlg.h"

#include <QLabel>
#include <QProgressBar>
#include <QTextBrowser>

using VomixTest::DialogAnswerer;
using VomixTest::FakeMakerService;

class TestUpgradeDlg : public QObject
{
    Q_OBJECT

private:
    FakeMakerService m_service;

    static QString marker(const QString &name)
    {
        return Fendal::VPaths::dataDir() + QStringLiteral("/") + name;
    }

    // A setup program that leaves a marker file behind when it runs.
    static QByteArray installer(const QString &markerPath)
    {
        // The path is turned into the bytes the file system uses, and the single quotes keep the
        // shell from splitting it at spaces.
        return "#!/bin/sh\necho started > '" + QFile::encodeName(markerPath) + "'\n";
    }

    static QProgressBar *progress(UpgradeDlg &dlg)
    {
        return dlg.findChild<QProgressBar *>(QStringLiteral("progressBar"));
    }

private slots:
    void initTestCase()
    {
        EditionConfig::instance()->m_upgradeName = QStringLiteral("setup");
        // The installer address starts with this setting, so each download in this class goes to
        // the fake service unless a test changes it.
        Fendal::VSetting().setValue(QStringLiteral("oss_picture_host"), m_service.baseUrl());
    }

    void init()
    {
        m_service.clearReplies();
        m_service.clearRequests();
        // Tests count the files in this folder, so an installer left by an earlier test would
        // spoil their result.
        QDir(UpgradeDlg::upgradeFolder()).removeRecursively();
    }

    void showsVersionAndNotes()
    {
        UpgradeDlg dlg;
        dlg.setVersion(QStringLiteral("3.2.1"));
        dlg.setNotes(QStringLiteral("修复若干问题"));
        QCOMPARE(dlg.findChild<QLabel *>(QStringLiteral("lbVersion"))->text(), QStringLiteral(" 软件版本：3.2.1"));
        QCOMPARE(dlg.findChild<QTextBrowser *>(QStringLiteral("lbContent"))->toPlainText(),
                 QStringLiteral("修复若干问题"));
        QCOMPARE(dlg.size(), QSize(400, 300));
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Vomix"));
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        // The content widget stays hidden and the upgrade button visible as long as no upgrade has
        // been started.
        QVERIFY(!dlg.findChild<QWidget *>(QStringLiteral("content"))->isVisible());
        QVERIFY(dlg.findChild<Button *>(QStringLiteral("btnUpgrade"))->isVisible());
        QCOMPARE(UpgradeDlg::installerFileName(QStringLiteral("3.2.1")), QStringLiteral("setup3.2.1.exe"));
        QCOMPARE(UpgradeDlg::installerUrl(QStringLiteral("3.2.1")),
                 m_service.baseUrl() + QStringLiteral("/update/setup3.2.1.exe"));
        QCOMPARE(UpgradeDlg::upgradeFolder(), Fendal::VPaths::dataDir() + QStringLiteral("/upgrade"));
    }

    void wholeInstallerIsStarted()
    {
        const QString started = marker(QStringLiteral("started-full"));
        // A marker left by an earlier run would pass the last check without any program having
        // been started.
        QFile::remove(started);
        const QByteArray body = installer(started);
        m_service.onPath(QStringLiteral("/update/setup3.2.1.exe"), FakeMakerService::text(body));

        UpgradeDlg dlg;
        dlg.setVersion(QStringLiteral("3.2.1"));
        // exec() blocks, so the click is queued first and delivered once the dialog's own event
        // loop runs.
        QTimer::singleShot(0, &dlg, [&dlg] {
            QTest::mouseClick(dlg.findChild<Button *>(QStringLiteral("btnUpgrade")), Qt::LeftButton);
        });
        QCOMPARE(dlg.exec(), int(QDialog::Accepted));

        QCOMPARE(m_service.requestCount(), 1);
        QCOMPARE(m_service.lastRequest().path, QStringLiteral("/update/setup3.2.1.exe"));
        QFile saved(UpgradeDlg::upgradeFolder() + QStringLiteral("/setup3.2.1.exe"));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), body);
        // Both ends of the bar are in bytes here: a body this small needs no scaling, so maximum
        // and value equal its size.
        QCOMPARE(progress(dlg)->maximum(), body.size());
        QCOMPARE(progress(dlg)->value(), body.size());
        // The installer is a process of its own and may write its marker after exec() has
        // returned, hence the polling.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(started), 10000);
    }

    void incompleteInstallerIsNeverStarted_data()
    {
        // The short failure code picks the reply and also ends the marker names, so the rows do
        // not see each other's files.
        QTest::addColumn<QString>("failure");
        QTest::newRow("cut short") << "cut";
        QTest::newRow("not found") << "404";
        QTest::newRow("connection dropped") << "drop";
        QTest::newRow("server down") << "closed";
    }

    void incompleteInstallerIsNeverStarted()
    {
        QFETCH(QString, failure);
        const QString started = marker(QStringLiteral("started-") + failure);
        QFile::remove(started);
        // the whole script is long; the cut ends inside its comment, so a
        // started partial file would still leave the marker
        QByteArray body = installer(started) + "#" + QByteArray(200000, 'x') + "\n";
        FakeMakerService::Reply reply = FakeMakerService::text(body);
        if (failure == QLatin1String("cut")) {
            reply.action = FakeMakerService::Reply::Cut;
            reply.cutAfter = 100000;
        } else if (failure == QLatin1String("404")) {
            reply = FakeMakerService::text("not here", 404);
        } else if (failure == QLatin1String("drop")) {
            reply.action = FakeMakerService::Reply::Drop;
        }
        m_service.onPath(QStringLiteral("/update/"), reply);
        if (failure == QLatin1String("closed"))
            Fendal::VSetting().setValue(QStringLiteral("oss_picture_host"),
                                        QStringLiteral("http://127.0.0.1:%1").arg(FakeMakerService::closedPort()));

        UpgradeDlg dlg;
        dlg.setVersion(QStringLiteral("4.0"));
        DialogAnswerer answerer;
        // Set up before the upgrade starts, because the warning opens while doUpgrade() is still
        // running and has to be answered from there.
        answerer.acceptNext();
        dlg.doUpgrade();
        // Put back before the first check: a failing check leaves the function at once and would
        // hand the closed port to the tests that follow.
        Fendal::VSetting().setValue(QStringLiteral("oss_picture_host"), m_service.baseUrl());

        QCOMPARE(dlg.result(), int(QDialog::Rejected));
        QCOMPARE(answerer.pending(), 0);
        QCOMPARE(answerer.lastSeen().className, QStringLiteral("WarnDlg"));
        QVERIFY(answerer.lastSeen().texts.join(QLatin1Char('|')).contains(QStringLiteral("下载失败")));
        // A failed download leaves no file behind, not even the 100000 bytes that arrive in the
        // "cut short" row.
        QCOMPARE(QDir(UpgradeDlg::upgradeFolder()).entryList(QDir::Files), QStringList());
        // a started program would have left its marker by the time a
        // second, whole installer has run to its end
        const QString witness = marker(QStringLiteral("witness-") + failure);
        m_service.clearReplies();
        m_service.onPath(QStringLiteral("/update/"), FakeMakerService::text(installer(witness)));
        UpgradeDlg second;
        second.setVersion(QStringLiteral("4.1"));
        second.doUpgrade();
        QCOMPARE(second.result(), int(QDialog::Accepted));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(witness), 10000);
        QVERIFY(!QFile::exists(started));
    }

    void versionTextStaysAFileName()
    {
        // Registered for the folder rather than for one file name, so the reply does not depend on
        // how the odd version text ends up in the address.
        m_service.onPath(QStringLiteral("/update/"), FakeMakerService::text("#!/bin/sh\n"));
        UpgradeDlg dlg;
        dlg.setVersion(QStringLiteral("../../x"));
        dlg.doUpgrade();
        // The folder was emptied before the test and only its own files are listed, so a count of
        // one means the installer was saved directly in it.
        QCOMPARE(QDir(UpgradeDlg::upgradeFolder()).entryList(QDir::Files).size(), 1);
        QVERIFY(!QFile::exists(Fendal::VPaths::dataDir() + QStringLiteral("/x.exe")));
    }

    void keys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<int>("requests");
        QTest::newRow("escape") << int(Qt::Key_Escape) << true << 0;
        QTest::newRow("letter") << int(Qt::Key_A) << false << 0;
        QTest::newRow("return") << int(Qt::Key_Return) << true << 1;
        QTest::newRow("enter") << int(Qt::Key_Enter) << true << 1;
    }

    void keys()
    {
        QFETCH(int, key);
        QFETCH(bool, closes);
        QFETCH(int, requests);
        m_service.onPath(QStringLiteral("/update/"), FakeMakerService::text("#!/bin/sh\n"));
        UpgradeDlg dlg;
        dlg.setVersion(QStringLiteral("5.0"));
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        // The checks follow without waiting, so for Return and Enter the whole download has to end
        // before the key press returns.
        QTest::keyClick(&dlg, Qt::Key(key));
        QCOMPARE(!dlg.isVisible(), closes);
        QCOMPARE(m_service.requestCount(), requests);
        if (key == Qt::Key_Escape)
            QCOMPARE(dlg.result(), int(QDialog::Rejected));
        if (requests)
            QCOMPARE(dlg.result(), int(QDialog::Accepted));
    }

    void returnDuringTheDownloadStartsNoSecondOne()
    {
        // A harmless script with a comment line, held by the service so that the download stays
        // open for as long as the test needs.
        FakeMakerService::Reply held = FakeMakerService::text("#!/bin/sh\n" + QByteArray(30, '#') + "\n");
        held.held = true; // until Return has been pressed
        m_service.onPath(QStringLiteral("/update/"), held);
        UpgradeDlg dlg;
        dlg.setVersion(QStringLiteral("6.0"));
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        bool downloading = false;
        // Runs inside the event loop that doUpgrade() waits in. The request must have reached the
        // service before Return is pressed, or the key would not fall into the download; the
        // release afterwards lets doUpgrade() finish. The outcome is kept in a variable because a
        // check in here would leave only the lambda.
        QTimer::singleShot(0, &dlg, [&] {
            downloading = m_service.waitForHeld(1);
            QTest::keyClick(&dlg, Qt::Key_Return);
            m_service.releaseAll();
        });
        dlg.doUpgrade();
        QVERIFY(downloading);
        QCOMPARE(m_service.requestCount(), 1);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
    }

    void progressBarRange_data()
    {
        QTest::addColumn<qlonglong>("received");
        QTest::addColumn<qlonglong>("total");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("value");
        QTest::newRow("half") << 50LL << 100LL << 100 << 50;
        // Without a usable total the bar gets a maximum of 0; the -1 for the value is a filler
        // that the test does not compare.
        QTest::newRow("no size") << 300LL << -1LL << 0 << -1;
        QTest::newRow("zero") << 0LL << 0LL << 0 << -1;
        // 5 GiB is 5368709120 bytes, beyond the 2147483647 an int can hold. Divided by 1024, the
        // maximum becomes 5242880 and the half received 2621440.
        const qlonglong big = 5LL * 1024 * 1024 * 1024;
        // shown in KiB steps
        QTest::newRow("beyond int") << big / 2 << big << int(big / 1024) << int(big / 2 / 1024);
    }

    void progressBarRange()
    {
        QFETCH(qlonglong, received);
        QFETCH(qlonglong, total);
        QFETCH(int, maximum);
        QFETCH(int, value);
        UpgradeDlg dlg;
        dlg.updateProgress(received, total, nullptr);
        QCOMPARE(progress(dlg)->maximum(), maximum);
        if (maximum == 0) {
            QCOMPARE(progress(dlg)->minimum(), 0); // a busy bar
        } else {
            QCOMPARE(progress(dlg)->value(), value);
        }
    }

    void mainWindowCloseRejects()
    {
        UpgradeDlg dlg;
        // Queued so that the dialog is already inside exec() when the main window's close reaches
        // it; called earlier, it would have no running loop to end.
        QTimer::singleShot(0, &dlg, &UpgradeDlg::doMainWindowClose);
        QCOMPARE(dlg.exec(), int(QDialog::Rejected));
        QCOMPARE(m_service.requestCount(), 0);
    }
};

VOMIX_TEST_MAIN(TestUpgradeDlg)
#include "tst_upgradedlg.moc"

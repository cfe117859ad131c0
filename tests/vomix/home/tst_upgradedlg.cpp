/*
 * Runs the upgrade dialog against a local update server and checks which downloaded setup programs
 * get started. The dialog takes the download host from a setting, which the tests point at one of
 * two HTTPS relays, at the plain service or at a closed port. The relays decrypt and pass requests
 * on to the fake service, which answers in full, cut short, late or not at all. The setup programs
 * are shell scripts that leave a marker file, so the disk shows whether one has run.
 */
#include "button.h"
#include "dialoganswerer.h"
#include "editionconfig.h"
#include "fakemakerservice.h"
#include "objectstoresettings.h"
#include "testmain.h"
#include "upgradedlg.h"
#include "vpaths.h"
#include "vsetting.h"
#include "warndlg.h"

#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTextBrowser>

#include <memory>

using VomixTest::DialogAnswerer;
using VomixTest::FakeMakerService;

namespace {

// A certificate for 127.0.0.1 and its key, made for this test run.
struct TestCertificate
{
    QSslCertificate certificate;
    QSslKey key;

    // Has openssl write both files to a temporary folder and reads them into memory, since the
    // folder is deleted on return. On failure both members stay null, which initTestCase checks.
    static TestCertificate make()
    {
        TestCertificate made;
        QTemporaryDir dir;
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"),
                      { "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                        "-days", "2", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1",
                        "-keyout", dir.filePath("key.pem"), "-out", dir.filePath("cert.pem") });
        if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0) {
            qWarning() << "openssl:" << openssl.readAllStandardError();
            return made;
        }
        QFile cert(dir.filePath("cert.pem"));
        QFile key(dir.filePath("key.pem"));
        if (cert.open(QIODevice::ReadOnly) && key.open(QIODevice::ReadOnly)) {
            made.certificate = QSslCertificate(cert.readAll(), QSsl::Pem);
            made.key = QSslKey(key.readAll(), QSsl::Ec, QSsl::Pem);
        }
        return made;
    }
};

// HTTPS on 127.0.0.1 in front of the plain fake service: every connection
// is decrypted and passed on to the service, and its answer (cut short or
// dropped as the service was told) goes back encrypted.
class TlsRelay : public QTcpServer
{
public:
    TlsRelay(const TestCertificate &identity, quint16 servicePort)
        : m_identity(identity), m_servicePort(servicePort)
    {
        // No port is given, so the system picks a free one; baseUrl() is valid only while this
        // listening lasts.
        listen(QHostAddress::LocalHost);
    }

    QString baseUrl() const { return QStringLiteral("https://127.0.0.1:%1").arg(serverPort()); }

protected:
    // Called by QTcpServer for each new connection and overridden to wrap it in an SSL socket. The
    // plain socket is a child of the encrypted one, so deleting that one after its disconnect
    // frees the pair.
    void incomingConnection(qintptr descriptor) override
    {
        auto *secure = new QSslSocket(this);
        if (!secure->setSocketDescriptor(descriptor)) {
            delete secure;
            return;
        }
        secure->setLocalCertificate(m_identity.certificate);
        secure->setPrivateKey(m_identity.key);
        secure->setPeerVerifyMode(QSslSocket::VerifyNone);

        auto *plain = new QTcpSocket(secure);
        // Holds decrypted bytes that come in before the connection to the service is up; they are
        // written first once it is, so the request keeps its order. Both lambdas share it, and it
        // lives as long as they do.
        auto pending = std::make_shared<QByteArray>();
        connect(secure, &QSslSocket::readyRead, plain, [secure, plain, pending] {
            const QByteArray bytes = secure->readAll();
            if (plain->state() == QAbstractSocket::ConnectedState)
                plain->write(bytes);
            else
                pending->append(bytes);
        });
        connect(plain, &QTcpSocket::connected, plain, [plain, pending] {
            plain->write(*pending);
            pending->clear();
        });
        connect(plain, &QTcpSocket::readyRead, secure, [secure, plain] { secure->write(plain->readAll()); });
        // When the service closes, what is left is passed on before the client's side is closed
        // too. disconnectFromHost still sends written data, so a cut answer reaches the client cut
        // at the same place.
        connect(plain, &QTcpSocket::disconnected, secure, [secure, plain] {
            secure->write(plain->readAll());
            secure->disconnectFromHost();
        });
        connect(secure, &QSslSocket::disconnected, secure, &QObject::deleteLater);
        connect(secure, qOverload<const QList<QSslError> &>(&QSslSocket::sslErrors), secure,
                [secure] { secure->abort(); });
        // Both steps go on in the background, so the handlers above have to be connected first,
        // and the certificate and key set.
        plain->connectToHost(QHostAddress::LocalHost, m_servicePort);
        secure->startServerEncryption();
    }

private:
    TestCertificate m_identity;
    quint16 m_servicePort;
};

} // namespace

class TestUpgradeDlg : public QObject
{
    Q_OBJECT

private:
    // Declared before the relays, so it is destroyed after them and outlives the connections they
    // hold to it.
    FakeMakerService m_service;
    std::unique_ptr<TlsRelay> m_https;     // its certificate is trusted here
    std::unique_ptr<TlsRelay> m_stranger;  // a certificate nobody trusts

    void useHost(const QString &host)
    {
        Fendal::VSetting().setValue(QStringLiteral("oss_picture_host"), host);
    }

    static bool hasMessage(const DialogAnswerer &answerer, const QString &text)
    {
        return answerer.lastSeen().className == QLatin1String("WarnDlg")
                && answerer.lastSeen().texts.join(QLatin1Char('|')).contains(text);
    }

    // Markers lie beside the upgrade folder, not in it, so init() does not delete them; the tests
    // remove an old marker themselves before they rely on it.
    static QString marker(const QString &name)
    {
        return Fendal::VPaths::dataDir() + QStringLiteral("/") + name;
    }

    // A setup program that leaves a marker file behind when it runs.
    static QByteArray installer(const QString &markerPath)
    {
        // The file is named .exe but starts with a shell line, so a Unix system can run it. The
        // quotes keep a path with spaces in one piece.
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
        QVERIFY(QSslSocket::supportsSsl());
        const TestCertificate trusted = TestCertificate::make();
        const TestCertificate stranger = TestCertificate::make();
        QVERIFY(!trusted.certificate.isNull() && !trusted.key.isNull());
        QVERIFY(!stranger.certificate.isNull() && !stranger.key.isNull());
        // this test's own trusted list: the system's and the first certificate
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        // Trust in this one certificate is the difference between the two relays. The default
        // configuration applies to connections made afterwards, so it has to be set before the
        // first download.
        config.addCaCertificate(trusted.certificate);
        QSslConfiguration::setDefaultConfiguration(config);
        m_https.reset(new TlsRelay(trusted, m_service.port()));
        m_stranger.reset(new TlsRelay(stranger, m_service.port()));
        QVERIFY(m_https->isListening() && m_stranger->isListening());
    }

    // Runs before each data row as well. Emptying the upgrade folder lets the tests count the
    // files in it, and the host is set back because some tests change it.
    void init()
    {
        m_service.clearReplies();
        m_service.clearRequests();
        QDir(UpgradeDlg::upgradeFolder()).removeRecursively();
        useHost(m_https->baseUrl());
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
        QVERIFY(!dlg.findChild<QWidget *>(QStringLiteral("content"))->isVisible());
        QVERIFY(dlg.findChild<Button *>(QStringLiteral("btnUpgrade"))->isVisible());
        QCOMPARE(UpgradeDlg::installerFileName(QStringLiteral("3.2.1")), QStringLiteral("setup3.2.1.exe"));
        QCOMPARE(UpgradeDlg::installerUrl(QStringLiteral("3.2.1")),
                 m_https->baseUrl() + QStringLiteral("/update/setup3.2.1.exe"));
        QCOMPARE(UpgradeDlg::upgradeFolder(), Fendal::VPaths::dataDir() + QStringLiteral("/upgrade"));
    }

    // Without a host of its own the program asks the built-in picture host,
    // over HTTPS.
    void builtInHostIsAskedOverHttps()
    {
        Fendal::VSetting().remove(QStringLiteral("oss_picture_host"));
        const QUrl builtIn(ObjectStoreSettings::pictureHostUrl());
        const QUrl installer(UpgradeDlg::installerUrl(QStringLiteral("3.2.1")));
        QCOMPARE(installer.scheme(), QStringLiteral("https"));
        QCOMPARE(installer.host(), builtIn.host());
        // A path that is part of the built-in host address is kept in front of /update/ and not
        // dropped.
        QCOMPARE(installer.path(), builtIn.path() + QStringLiteral("/update/setup3.2.1.exe"));
    }

    void wholeInstallerIsStarted()
    {
        const QString started = marker(QStringLiteral("started-full"));
        QFile::remove(started);
        const QByteArray body = installer(started);
        m_service.onPath(QStringLiteral("/update/setup3.2.1.exe"), FakeMakerService::text(body));

        UpgradeDlg dlg;
        dlg.setVersion(QStringLiteral("3.2.1"));
        // exec() does not return until the dialog closes, so the click is queued here and runs
        // inside the dialog's own event loop.
        QTimer::singleShot(0, &dlg, [&dlg] {
            QTest::mouseClick(dlg.findChild<Button *>(QStringLiteral("btnUpgrade")), Qt::LeftButton);
        });
        QCOMPARE(dlg.exec(), int(QDialog::Accepted));

        QCOMPARE(m_service.requestCount(), 1);
        QCOMPARE(m_service.lastRequest().path, QStringLiteral("/update/setup3.2.1.exe"));
        QFile saved(UpgradeDlg::upgradeFolder() + QStringLiteral("/setup3.2.1.exe"));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), body);
        QCOMPARE(progress(dlg)->maximum(), body.size());
        QCOMPARE(progress(dlg)->value(), body.size());
        // The setup program is a process of its own and may still be running when exec() returns,
        // so the marker is polled for.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(started), 10000);
    }

    // An installer that cannot be verified is never run: one that would come
    // over plain HTTP is not even fetched; one from a server whose
    // certificate is not trusted gets no further than the handshake.
    void unverifiableInstallerIsNeverStarted_data()
    {
        QTest::addColumn<QString>("source");
        QTest::newRow("plain HTTP") << "http";
        QTest::newRow("untrusted certificate") << "stranger";
    }

    void unverifiableInstallerIsNeverStarted()
    {
        QFETCH(QString, source);
        const QString started = marker(QStringLiteral("started-") + source);
        QFile::remove(started);
        m_service.onPath(QStringLiteral("/update/"), FakeMakerService::text(installer(started)));
        // The first case goes straight to the service without encryption, the second through the
        // relay whose certificate was not added. In both the service has a working installer
        // ready, so the refusal is not for want of a file.
        useHost(source == QLatin1String("http") ? m_service.baseUrl() : m_stranger->baseUrl());

        UpgradeDlg dlg;
        dlg.setVersion(QStringLiteral("7.0"));
        DialogAnswerer answerer;
        answerer.acceptNext();
        dlg.doUpgrade();

        // Rejected is also the result of a dialog that has done nothing yet, so the warning
        // checked below is what proves the refusal.
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
        QCOMPARE(answerer.pending(), 0);
        QVERIFY2(hasMessage(answerer, QStringLiteral("升级文件无法校验")),
                 qPrintable(answerer.lastSeen().texts.join(QLatin1Char('|'))));
        // The relay connects to the service as soon as a client arrives, but it has nothing to
        // pass on until the handshake is done, so no request is counted.
        QCOMPARE(m_service.requestCount(), 0);
        QCOMPARE(QDir(UpgradeDlg::upgradeFolder()).entryList(QDir::Files), QStringList());
        // The dialog itself was not shown, so isVisible() would be false here; isVisibleTo asks
        // whether the button would appear with it.
        QVERIFY(dlg.findChild<Button *>(QStringLiteral("btnUpgrade"))->isVisibleTo(&dlg));

        // a whole installer over HTTPS runs to its end and leaves its marker;
        // by then a started refused one would have left its own
        const QString witness = marker(QStringLiteral("witness-") + source);
        m_service.clearReplies();
        m_service.onPath(QStringLiteral("/update/"), FakeMakerService::text(installer(witness)));
        useHost(m_https->baseUrl());
        UpgradeDlg second;
        second.setVersion(QStringLiteral("7.1"));
        second.doUpgrade();
        QCOMPARE(second.result(), int(QDialog::Accepted));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(witness), 10000);
        QVERIFY(!QFile::exists(started));
    }

    void incompleteInstallerIsNeverStarted_data()
    {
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
            // The script is a little over 200000 bytes long, and its commands come before the long
            // comment, so the first 100000 bytes are a script that could run.
            reply.action = FakeMakerService::Reply::Cut;
            reply.cutAfter = 100000;
        } else if (failure == QLatin1String("404")) {
            reply = FakeMakerService::text("not here", 404);
        } else if (failure == QLatin1String("drop")) {
            reply.action = FakeMakerService::Reply::Drop;
        }
        m_service.onPath(QStringLiteral("/update/"), reply);
        if (failure == QLatin1String("closed"))
            useHost(QStringLiteral("https://127.0.0.1:%1").arg(FakeMakerService::closedPort()));

        UpgradeDlg dlg;
        dlg.setVersion(QStringLiteral("4.0"));
        DialogAnswerer answerer;
        answerer.acceptNext();
        dlg.doUpgrade();
        // The "server down" case has pointed the setting at a closed port, and the second
        // installer below needs the working relay.
        useHost(m_https->baseUrl());

        QCOMPARE(dlg.result(), int(QDialog::Rejected));
        QCOMPARE(answerer.pending(), 0);
        QCOMPARE(answerer.lastSeen().className, QStringLiteral("WarnDlg"));
        QVERIFY(answerer.lastSeen().texts.join(QLatin1Char('|')).contains(QStringLiteral("下载失败")));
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

    // The version becomes part of a file name. One with slashes and dots must still give exactly
    // one file directly in the upgrade folder, and none beside it. No dialog answer is queued,
    // since the download itself is to succeed.
    void versionTextStaysAFileName()
    {
        m_service.onPath(QStringLiteral("/update/"), FakeMakerService::text("#!/bin/sh\n"));
        UpgradeDlg dlg;
        dlg.setVersion(QStringLiteral("../../x"));
        dlg.doUpgrade();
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
        // Return and Enter act like the upgrade button. The checks follow without waiting, so the
        // download has to be finished when the key press returns. A letter leaves the dialog open,
        // so its result is not compared.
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
        FakeMakerService::Reply held = FakeMakerService::text("#!/bin/sh\n" + QByteArray(30, '#') + "\n");
        held.held = true; // until Return has been pressed
        m_service.onPath(QStringLiteral("/update/"), held);
        UpgradeDlg dlg;
        dlg.setVersion(QStringLiteral("6.0"));
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        bool downloading = false;
        // Fires inside the event loop in which doUpgrade waits for the download. Return is pressed
        // once the service has the request, and the answer is released after that; without the
        // release doUpgrade would go on waiting. The flag shows that the press really fell into
        // the download, as a count of 1 alone would not.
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
        // Qt reports an unknown size as -1. With no usable size the range becomes 0 to 0, which Qt
        // draws as a busy bar, and the value column is not compared.
        QTest::newRow("no size") << 300LL << -1LL << 0 << -1;
        QTest::newRow("zero") << 0LL << 0LL << 0 << -1;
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
        // Queued so that it runs once exec() has started its loop; closing this way must not set
        // off a download.
        QTimer::singleShot(0, &dlg, &UpgradeDlg::doMainWindowClose);
        QCOMPARE(dlg.exec(), int(QDialog::Rejected));
        QCOMPARE(m_service.requestCount(), 0);
    }
};

VOMIX_TEST_MAIN(TestUpgradeDlg)
#include "tst_upgradedlg.moc"

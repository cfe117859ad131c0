#include "dialoganswerer.h"
#include "dlgabout.h"
#include "editionconfig.h"
#include "fakemakerservice.h"
#include "testmain.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QLabel>

using VomixTest::DialogAnswerer;
using VomixTest::FakeMakerService;

// The about dialog asks the server about the running version while it is
// built and shows the answer with its "\n" sequences as line breaks.
class TestDlgAbout : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void versionText_data();
    void versionText();
    void requestCarriesVersion();
    void noVersionConfigured();
    void silentServerLeavesTextEmpty();
    void okCloses();

private:
    static QString versionLabel(const DlgAbout &dialog);

    FakeMakerService *m_service = nullptr;
};

QString TestDlgAbout::versionLabel(const DlgAbout &dialog)
{
    return dialog.findChild<QLabel *>("lblVersion")->text();
}

void TestDlgAbout::initTestCase()
{
    m_service = new FakeMakerService(this);
    Fendal::VNetwork::getInstance("app-dolmu")->setServerUrl(m_service->url("/app/index.php?"));
    Fendal::VSetting().setValue("session_id", "s3ss10n");
}

void TestDlgAbout::init()
{
    Fendal::VNetwork::setCommandTimeout(30000);
    m_service->clearReplies();
    m_service->clearRequests();
    EditionConfig::instance()->m_name = "V";
    EditionConfig::instance()->m_version = "2.1.0";
}

void TestDlgAbout::versionText_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("shown");
    QTest::newRow("two lines") << QByteArray("版本 2.1.0\\n修复问题") << "版本 2.1.0\n修复问题";
    QTest::newRow("no sequence") << QByteArray("最新版本") << "最新版本";
    QTest::newRow("ends with it") << QByteArray("a\\nb\\n") << "a\nb\n";
    QTest::newRow("empty parts kept") << QByteArray("\\n\\nx") << "\n\nx";
    QTest::newRow("lone backslash") << QByteArray("c:\\temp") << "c:\\temp";
}

void TestDlgAbout::versionText()
{
    QFETCH(QByteArray, reply);
    QFETCH(QString, shown);
    m_service->onCommand("get_vomix_version_info", FakeMakerService::text(reply));
    DlgAbout dialog;
    QCOMPARE(versionLabel(dialog), shown);
    QCOMPARE(dialog.findChild<QLabel *>("lbTitle")->text(), QString("V:2.1.0"));
    QCOMPARE(dialog.windowTitle(), QString("关于"));
}

void TestDlgAbout::requestCarriesVersion()
{
    m_service->onCommand("get_vomix_version_info", FakeMakerService::text("ok"));
    DlgAbout dialog;
    QCOMPARE(m_service->requestCount(), 1);
    const FakeMakerService::Request request = m_service->lastRequest();
    QCOMPARE(request.method, QByteArray("GET"));
    QCOMPARE(request.rawTarget, QByteArray("/app/index.php?&cmd=get_vomix_version_info&version=2.1.0"));
    QVERIFY(request.cookie().contains("PHPSESSID=s3ss10n"));
}

void TestDlgAbout::noVersionConfigured()
{
    EditionConfig::instance()->m_version.clear();
    m_service->onCommand("get_vomix_version_info", FakeMakerService::text("ok"));
    DlgAbout dialog;
    QVERIFY(m_service->lastRequest().rawTarget.endsWith("&version="));
    QCOMPARE(dialog.findChild<QLabel *>("lbTitle")->text(), QString("V:"));
}

void TestDlgAbout::silentServerLeavesTextEmpty()
{
    Fendal::VNetwork::setCommandTimeout(300);
    FakeMakerService::Reply hang;
    hang.action = FakeMakerService::Reply::Hang;
    m_service->onCommand("get_vomix_version_info", hang);
    DlgAbout dialog;
    QCOMPARE(versionLabel(dialog), QString());
    QCOMPARE(dialog.findChild<QLabel *>("lbTitle")->text(), QString("V:2.1.0"));
}

void TestDlgAbout::okCloses()
{
    m_service->onCommand("get_vomix_version_info", FakeMakerService::text("ok"));
    DlgAbout dialog;
    DialogAnswerer answerer;
    answerer.clickNext("确定");
    QCOMPARE(dialog.exec(), 1);
    QCOMPARE(answerer.pending(), 0);
}

VOMIX_TEST_MAIN(TestDlgAbout)
#include "tst_dlgabout.moc"

/*
 * Clicks the buttons of HelpDlg, or calls its slots, and compares the addresses it opens. A
 * handler for the http scheme sends QDesktopServices calls to openedUrl(), which collects them in
 * m_opened, so no browser starts. Settings are written before the dialog is made, and init()
 * empties the list and the factory id before each test.
 */
#include "helpdlg.h"
#include "testmain.h"
#include "vsetting.h"

#include <QDesktopServices>
#include <QPushButton>

using Fendal::VSetting;

// The help window's four addresses, caught at the desktop's URL handler.
class TestHelpDlg : public QObject
{
    Q_OBJECT

public slots:
    // Called by name through the meta-object system, so it has to stay a slot with this signature.
    void openedUrl(const QUrl &url) { m_opened << url; }

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void buttonsOpenPages_data();
    void buttonsOpenPages();
    void factoryWithoutUid();
    void addressesFromSettings();

private:
    QList<QUrl> m_opened;
};

void TestHelpDlg::initTestCase()
{
    QDesktopServices::setUrlHandler("http", this, "openedUrl");
}

void TestHelpDlg::cleanupTestCase()
{
    // The handler points at this object and must not outlast it.
    QDesktopServices::unsetUrlHandler("http");
}

void TestHelpDlg::init()
{
    m_opened.clear();
    VSetting().remove("factory_uid");
}

void TestHelpDlg::buttonsOpenPages_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("url");
    QTest::newRow("factory") << "btnFactory" << "http://www.vomix.example/factory?id=f77";
    // The account number from the settings becomes the uin parameter: "123" here, "456" for the
    // second chat.
    QTest::newRow("first chat") << "btnFirstQ" << "http://wpa.qq.com/msgrd?v=3&uin=123&site=qq&menu=yes";
    QTest::newRow("second chat") << "btnSecondQ" << "http://wpa.qq.com/msgrd?v=3&uin=456&site=qq&menu=yes";
    QTest::newRow("forum") << "btnForum" << "http://bbs.vomix.example/";
}

void TestHelpDlg::buttonsOpenPages()
{
    QFETCH(QString, button);
    QFETCH(QString, url);
    VSetting().setValue("factory_uid", "f77");
    VSetting().setValue("help_first_account", "123");
    VSetting().setValue("help_second_account", "456");
    HelpDlg dlg;
    dlg.show();
    QTest::mouseClick(dlg.findChild<QPushButton *>(button), Qt::LeftButton);
    QCOMPARE(m_opened.size(), 1);
    QCOMPARE(m_opened.first().toString(), url);
}

void TestHelpDlg::factoryWithoutUid()
{
    HelpDlg dlg;
    dlg.openUrl();
    QCOMPARE(m_opened.size(), 1);
    // A missing id still gives a complete address, with nothing after "id=".
    QCOMPARE(m_opened.first().toString(), QStringLiteral("http://www.vomix.example/factory?id="));
}

void TestHelpDlg::addressesFromSettings()
{
    VSetting().setValue("help_factory_page", "http://other.example/p");
    VSetting().setValue("help_chat_host", "http://chat.example");
    VSetting().setValue("help_forum_url", "http://forum.example/");
    VSetting().setValue("help_first_account", "9");
    VSetting().setValue("factory_uid", "1");
    HelpDlg dlg;
    dlg.openUrl();
    dlg.openFirstQ();
    dlg.openForum();
    QCOMPARE(m_opened.value(0).toString(), QStringLiteral("http://other.example/p?id=1"));
    QCOMPARE(m_opened.value(1).toString(), QStringLiteral("http://chat.example/msgrd?v=3&uin=9&site=qq&menu=yes"));
    QCOMPARE(m_opened.value(2).toString(), QStringLiteral("http://forum.example/"));
    // Settings outlast the test, and these three would replace the default addresses that the
    // other tests expect.
    for (const char *key : {"help_factory_page", "help_chat_host", "help_forum_url"})
        VSetting().remove(key);
}

VOMIX_TEST_MAIN(TestHelpDlg)
#include "tst_helpdlg.moc"

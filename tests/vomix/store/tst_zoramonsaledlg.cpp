#include "testmain.h"

#include "button.h"
#include "titlebar.h"
#include "vsetting.h"
#include "zoramonsaledlg.h"

#include <QDesktopServices>
#include <QSignalSpy>
#include <QUrl>

using Fendal::VSetting;

// Receives what the notice hands to the desktop's browser.
class UrlCatcher : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> urls;

public slots:
    void open(const QUrl &url) { urls << url; }
};

// The on-sale notice: the shop page it opens, from the stored shop address
// or the built-in one, and closing without opening anything.
class TestZoramOnSaleDlg : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void opensTheProductPageAndCloses_data();
    void opensTheProductPageAndCloses();
    void closingThroughTheTitleBarOpensNothing();

private:
    UrlCatcher m_catcher;
};

void TestZoramOnSaleDlg::initTestCase()
{
    QDesktopServices::setUrlHandler("http", &m_catcher, "open");
    QDesktopServices::setUrlHandler("https", &m_catcher, "open");
}

void TestZoramOnSaleDlg::cleanupTestCase()
{
    QDesktopServices::unsetUrlHandler("http");
    QDesktopServices::unsetUrlHandler("https");
}

void TestZoramOnSaleDlg::init()
{
    m_catcher.urls.clear();
    VSetting().remove("zoram_shop_url");
}

void TestZoramOnSaleDlg::opensTheProductPageAndCloses_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("opened");
    QTest::newRow("stored address") << "https://shop.example.test" << "42"
                                    << "https://shop.example.test/product/index/id/42";
    QTest::newRow("trailing slash") << "https://shop.example.test/" << "42"
                                    << "https://shop.example.test/product/index/id/42";
    QTest::newRow("built-in address") << "" << "42" << ZoramOnSaleDlg::defaultShopUrl() + "/product/index/id/42";
    QTest::newRow("empty id") << "https://shop.example.test" << ""
                              << "https://shop.example.test/product/index/id/";
    // an id read from a reply stays inside its path segment
    QTest::newRow("odd id") << "https://shop.example.test" << "4/../2?x"
                            << "https://shop.example.test/product/index/id/4%2F..%2F2%3Fx";
}

void TestZoramOnSaleDlg::opensTheProductPageAndCloses()
{
    QFETCH(QString, setting);
    QFETCH(QString, id);
    QFETCH(QString, opened);
    if (!setting.isEmpty())
        VSetting().setValue("zoram_shop_url", setting);

    ZoramOnSaleDlg notice;
    notice.setProductId(id);
    notice.show();
    QVERIFY(QTest::qWaitForWindowExposed(&notice));
    QCOMPARE(notice.size(), QSize(250, 120));
    auto *open = notice.findChild<Button *>("btnOpen");
    QCOMPARE(open->text(), QString("去看看>>"));
    QTest::mouseClick(open, Qt::LeftButton, {}, open->rect().center());
    QCOMPARE(m_catcher.urls.size(), 1);
    QCOMPARE(m_catcher.urls.first().toString(QUrl::FullyEncoded), opened);
    QVERIFY(!notice.isVisible());
}

void TestZoramOnSaleDlg::closingThroughTheTitleBarOpensNothing()
{
    ZoramOnSaleDlg notice;
    notice.setProductId("42");
    notice.show();
    QVERIFY(QTest::qWaitForWindowExposed(&notice));
    auto *title = notice.findChild<TitleBar *>("title");
    QVERIFY(title);
    QSignalSpy closing(title, &TitleBar::sCloseParent);
    auto *close = title->findChild<Button *>("btnClose");
    QTest::mouseClick(close, Qt::LeftButton, {}, close->rect().center());
    QCOMPARE(closing.count(), 1);
    QVERIFY(!notice.isVisible());
    QVERIFY(m_catcher.urls.isEmpty());
}

VOMIX_TEST_MAIN(TestZoramOnSaleDlg)
#include "tst_zoramonsaledlg.moc"

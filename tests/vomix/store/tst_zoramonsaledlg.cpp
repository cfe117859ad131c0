/*
 * Shows the on-sale notice as a real window, drives it with synthetic mouse and key events, and
 * checks which address leaves it. Both web schemes are routed to one UrlCatcher for the whole run,
 * so an opened page becomes an entry in its list. That list and the stored shop address are shared
 * state, which init() resets before each test function and data row. The last test runs the notice
 * modally over a parent window and acts on it from a callback set up before exec().
 */
#include "testmain.h"

#include "button.h"
#include "dialoganswerer.h"
#include "titlebar.h"
#include "vsetting.h"
#include "zoramonsaledlg.h"

#include <QDesktopServices>
#include <QLineEdit>
#include <QPushButton>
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
    // QDesktopServices invokes this by name through the meta-object system, so it has to stay a
    // slot taking one QUrl; renaming it means changing the strings in initTestCase().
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
    void noticeOverItsWindowHoldsIt();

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
    // The handlers are registered for the whole process and point at m_catcher, a member that dies
    // with the test object.
    QDesktopServices::unsetUrlHandler("http");
    QDesktopServices::unsetUrlHandler("https");
}

void TestZoramOnSaleDlg::init()
{
    m_catcher.urls.clear();
    // The built-in address row writes no setting and relies on the key being absent here.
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
    // FullyEncoded keeps the escapes in the text, so for the odd id each slash must show as %2F
    // and the question mark as %3F.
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

// Given its window the notice lies in the middle of it and holds it: the
// keyboard stays with the notice whatever Tab or a click behind does,
// nothing reaches the window behind, and Escape closes it without opening
// the shop.
void TestZoramOnSaleDlg::noticeOverItsWindowHoldsIt()
{
    QWidget window;
    window.setGeometry(200, 100, 800, 600);
    auto *behind = new QLineEdit(&window);
    auto *other = new QPushButton("其他", &window);
    // Far from the middle, where a notice of 250 by 120 covers about x 275 to 524 and y 240 to
    // 359, so a click here is not simply caught by the notice lying on top.
    other->setGeometry(700, 550, 90, 40);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    behind->setFocus();
    QSignalSpy clicked(other, &QPushButton::clicked);

    ZoramOnSaleDlg notice(&window);
    notice.setProductId("42");
    // A child widget, not a top-level window: its geometry is in the parent's coordinates, hence
    // the comparison of centres below with window.rect().
    QVERIFY(!notice.isWindow());
    VomixTest::DialogAnswerer answerer;
    // Checks inside an answer are only recorded, so a failure cannot leave
    // the notice open.
    QStringList seen;
    QRect placed;
    answerer.answerNext([&](QWidget *w) {
        placed = w->geometry();
        auto inside = [w] {
            QWidget *focus = QApplication::focusWidget();
            return focus && (focus == w || w->isAncestorOf(focus));
        };
        if (!QTest::qWaitFor(inside, 30000))
            seen << "never focused";
        QTest::mouseClick(behind, Qt::LeftButton);
        QTest::mouseClick(other, Qt::LeftButton);
        for (int i = 0; i < 2; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            seen << (inside() ? QString("inside") : QString("outside"));
        }
        // Were the focus behind, the x would land in the line edit, whose text must be empty at
        // the end.
        QTest::keyClicks(QApplication::focusWidget(), "x");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        // done(-1) ends exec() with a code other than Rejected, so a failed Escape fails the test
        // instead of hanging it.
        if (w->isVisible()) {
            seen << "Escape did not close";
            static_cast<QDialog *>(w)->done(-1);
        }
    });
    QCOMPARE(notice.exec(), int(QDialog::Rejected));
    QCOMPARE(seen, QStringList({ "inside", "inside" }));
    QCOMPARE(placed.center(), window.rect().center());
    QCOMPARE(clicked.count(), 0);
    QVERIFY(behind->text().isEmpty());
    QVERIFY(m_catcher.urls.isEmpty());
    // closed, the window takes clicks again
    QTest::mouseClick(other, Qt::LeftButton);
    QCOMPARE(clicked.count(), 1);
}

VOMIX_TEST_MAIN(TestZoramOnSaleDlg)
#include "tst_zoramonsaledlg.moc"

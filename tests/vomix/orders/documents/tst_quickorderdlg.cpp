/*
 * Opens the quick order sheet on a small local price database and checks its rows in the quotation
 * and the cost view, the password question between them, and what the copy button does.
 * initTestCase fills the tables once for client 5 of grade 2, and the tests only read them. init
 * restores the settings, the service's reply and the caught links before each test. Links are
 * caught by a URL handler, so no browser starts.
 */
#include "testmain.h"

#include "fakemakerservice.h"
#include "localschema.h"
#include "passwordhash.h"
#include "quickorderdlg.h"
#include "renamedlg.h"
#include "vdatabase.h"
#include "vnetwork.h"
#include "vsetting.h"
#include "warnanswerer.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QUrl>

using Fendal::VDataBase;
using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::FakeMakerService;
using VomixTest::WarnAnswerer;

// Takes what the program hands to the desktop's URL handler.
class UrlCatcher : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> urls;

public slots:
    // Qt calls this by its name, given as "open" to setUrlHandler, so it has to remain a slot
    // taking a single QUrl.
    void open(const QUrl &url) { urls << url; }
};

// The quick order sheet: sale and cost prices from the local tables, the
// cost view behind the hashed price password, the picture on the clipboard
// and the chat link to the factory.
class TestQuickOrderDlg : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void quotationPrices_data();
    void quotationPrices();
    void costViewBehindThePassword_data();
    void costViewBehindThePassword();
    void switchesLeaveOneSetOfLabels();
    void pictureToTheClipboardAndChat();
    void emptyQqOpensNothing();

private:
    static void exec(const QString &sql, const QVariantList &values);
    static QStringList sheetTexts(const QuickOrderDlg &dialog);
    static QVariantMap areas();
    // Answers the password question drawn inside `host` with `password`, or cancels.
    void answerPassword(QTimer &timer, QWidget &host, const QString &password, bool accept);

    FakeMakerService m_service;
    // Registered with QDesktopServices by pointer, so it must exist until cleanupTestCase removes
    // the handlers.
    UrlCatcher m_urls;
};

void TestQuickOrderDlg::initTestCase()
{
    VSetting().setValue(QStringLiteral("session_id"), QStringLiteral("quick1"));
    VNetwork::getInstance(QStringLiteral("friend-dolmu"))->setServerUrl(m_service.url(QStringLiteral("/friend?")));
    VDataBase::getInstance()->setName(QStringLiteral("quickorder"));
    LocalSchema::run(VDataBase::getInstance()->getDataBase());
    // Selects whose prices apply: the client_info row below gives client 5 the grade 2.
    VSetting().setValue(QStringLiteral("client_id"), QStringLiteral("5"));
    exec(QStringLiteral("insert into client_info (client_id, grade_id) values (5, 2)"), {});
    // Both products have the same general sale price, so any figure other than 1200 must come from
    // one of the more specific tables.
    exec(QStringLiteral("insert into product (id, name, sale_price, unit) values (?, ?, ?, ?)"), { 1, "平开门", 1200, 1 });
    exec(QStringLiteral("insert into product (id, name, sale_price, unit) values (?, ?, ?, ?)"), { 2, "推拉门", 1200, 1 });
    exec(QStringLiteral("insert into client_product_price (client_id, pid, price) values (?, ?, ?)"), { 5, 2, "1000" });
    // Another client's price for product 1. It must never show: client 5 still gets 1200.
    exec(QStringLiteral("insert into client_product_price (client_id, pid, price) values (?, ?, ?)"), { 6, 1, "700" });
    // The cost view takes product 1's 800 from here, by the client's grade.
    exec(QStringLiteral("insert into product_price (pid, grade_id, price) values (?, ?, ?)"), { 1, 2, "800" });
    // Unit 2 is shown as 元/平方 and unit 1 as 元/套.
    exec(QStringLiteral("insert into bom (id, name, unit, price) values (?, ?, ?, ?)"), { 11, "灰镜", 2, "80" });
    exec(QStringLiteral("insert into bom (id, name, unit, price) values (?, ?, ?, ?)"), { 12, "白橡", 1, "300" });
    // For the quotation client 5's own 350 wins over the general 300. Item 11 has no such row and
    // keeps its 80.
    exec(QStringLiteral("insert into bom_sale_price (client_id, bid, sale_price) values (?, ?, ?)"), { 5, 12, "350" });
    // Only item 11 gets a grade price, so item 12 costs 0 in the cost view.
    exec(QStringLiteral("insert into bom_price_grade (bid, grade_id, price) values (?, ?, ?)"), { 11, 2, "60" });
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &m_urls, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &m_urls, "open");
}

void TestQuickOrderDlg::cleanupTestCase()
{
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
}

void TestQuickOrderDlg::init()
{
    m_service.clearReplies();
    m_service.clearRequests();
    // Differs from the stored factory_qq on purpose, so that the chat test can tell which of the
    // two numbers went into the link.
    m_service.onCommand(QStringLiteral("get_factory_qq_with_client"), FakeMakerService::text("10001"));
    // Without a stored password the cost view opens unasked; tests that want the question set one
    // themselves.
    VSetting().remove(QStringLiteral("price_password"));
    // The & would start a new query parameter if it went into the link unencoded.
    VSetting().setValue(QStringLiteral("factory_qq"), QStringLiteral("12345&x"));
    m_urls.urls.clear();
}

// Binds the values in the order of the question marks. A failing QVERIFY leaves only this helper,
// but the test is still marked as failed.
void TestQuickOrderDlg::exec(const QString &sql, const QVariantList &values)
{
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    QVERIFY(query.prepare(sql));
    for (const QVariant &value : values)
        query.addBindValue(value);
    QVERIFY2(query.exec(), qPrintable(sql));
}

// Turns the grid into one string for each row, its label texts joined by a bar. Rows without
// labels are skipped, while a label with empty text still counts as a cell: the colour row reads
// 色卡：|白色| with a bar at the end.
QStringList TestQuickOrderDlg::sheetTexts(const QuickOrderDlg &dialog)
{
    QStringList texts;
    QGridLayout *grid = dialog.sheet();
    for (int row = 0; row < grid->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < 3; ++column) {
            QLayoutItem *item = grid->itemAtPosition(row, column);
            if (auto *label = item ? qobject_cast<QLabel *>(item->widget()) : nullptr)
                cells << label->text();
        }
        if (!cells.isEmpty())
            texts << cells.join(QLatin1Char('|'));
    }
    return texts;
}

QVariantMap TestQuickOrderDlg::areas()
{
    // QVariantMap sorts by key, so the sheet lists 上门板, 把手, 门框 and not the order written here. 把手
    // has no id, hence no price to find, and shows 0元/平方.
    return { { "上门板", QVariantMap { { "id", "11" }, { "name", "灰镜" } } },
             { "门框", QVariantMap { { "id", "12" }, { "name", "白橡" } } },
             { "把手", QVariantMap { { "name", "无编号" } } } };
}

// Starts a timer that looks for the question every 10 ms and answers it from within the event
// loop, since the click that raises it may not return before the answer. The timer and the host
// are captured by reference and must outlive the question.
void TestQuickOrderDlg::answerPassword(QTimer &timer, QWidget &host, const QString &password, bool accept)
{
    timer.setInterval(10);
    connect(&timer, &QTimer::timeout, this, [&timer, &host, password, accept] {
        auto *ask = host.findChild<RenameDlg *>();
        // A question that is not there yet, or not visible, is left for the next tick.
        if (!ask || !ask->isVisible())
            return;
        // Stopped before answering, so that one call gives one answer.
        timer.stop();
        // Filled in even when cancelling, so the "cancelled" row shows that a correct password
        // alone opens nothing.
        ask->findChild<QLineEdit *>()->setText(password);
        if (accept)
            ask->agree();
        else
            ask->disagree();
    });
    timer.start();
}

void TestQuickOrderDlg::quotationPrices_data()
{
    QTest::addColumn<QString>("product");
    QTest::addColumn<QString>("price");
    // Client 5 has no price of its own for product 1, so the general 1200 applies.
    QTest::newRow("sale price") << "1" << "1200元/套";
    QTest::newRow("dealer price") << "2" << "1000元/套";
    // Without a product row both price and unit fall back, to 0 and 平方.
    QTest::newRow("no such product") << "99" << "0元/平方";
    QTest::newRow("id widening glued SQL") << "1 or 1=1" << "0元/平方";
}

void TestQuickOrderDlg::quotationPrices()
{
    QFETCH(QString, product);
    QFETCH(QString, price);
    QuickOrderDlg dialog(product);
    dialog.showQuotation(QStringLiteral("平开门"), QStringLiteral("白色"), areas());
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("lblTitle"))->text(), QStringLiteral("报价明细"));
    // areas in the order of their names
    QCOMPARE(sheetTexts(dialog), QStringList({ "产品：|平开门|" + price, "色卡：|白色|", "上门板：|灰镜|80元/平方",
                                               "把手：|无编号|0元/平方", "门框：|白橡|350元/套" }));
    // A second call replaces the first sheet: without areas only the product and colour rows
    // remain.
    dialog.showQuotation(QStringLiteral("平开门"), QStringLiteral("白色"), QVariantMap());
    QCOMPARE(sheetTexts(dialog).size(), 2);
}

void TestQuickOrderDlg::costViewBehindThePassword_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accept");
    QTest::addColumn<bool>("opens");
    const QString hash = PasswordHash::make(QStringLiteral("pw1234"), 1000);
    // No question comes up here, so accept being false has no effect and the view opens.
    QTest::newRow("no password") << QString() << QString() << false << true;
    QTest::newRow("right") << hash << "pw1234" << true << true;
    QTest::newRow("wrong") << hash << "pw9999" << true << false;
    QTest::newRow("cancelled") << hash << "pw1234" << false << false;
    // the hash itself typed in is no password
    QTest::newRow("the hash typed") << hash << hash << true << false;
}

void TestQuickOrderDlg::costViewBehindThePassword()
{
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    QFETCH(bool, accept);
    QFETCH(bool, opens);
    if (!stored.isEmpty())
        VSetting().setValue(QStringLiteral("price_password"), stored);
    QWidget host;
    host.resize(600, 500);
    // The question is drawn inside the host and answered only while visible, which requires the
    // host to be shown.
    host.show();
    QuickOrderDlg dialog(QStringLiteral("1"), &host);
    dialog.showQuotation(QStringLiteral("平开门"), QStringLiteral("白色"), areas());
    // Kept so that a refused switch can be compared with the sheet as it was before the click.
    const QStringList quotation = sheetTexts(dialog);
    QTimer timer;
    // Must be started before the click. With no stored password nothing is asked and the timer
    // stays idle.
    if (!stored.isEmpty())
        answerPassword(timer, host, typed, accept);
    WarnAnswerer warnings;
    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("btnSwitch")), Qt::LeftButton);
    QCOMPARE(dialog.showingCost(), opens);
    if (opens) {
        QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("lblTitle"))->text(), QStringLiteral("成本明细"));
        // 800 and 60 are the grade 2 prices. 白橡 has none and reads 0, but keeps its own unit 套.
        QCOMPARE(sheetTexts(dialog), QStringList({ "产品：|平开门|800元/套", "色卡：|白色|", "上门板：|灰镜|60元/平方",
                                                   "把手：|无编号|0元/平方", "门框：|白橡|0元/套" }));
    } else {
        QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("lblTitle"))->text(), QStringLiteral("报价明细"));
        QCOMPARE(sheetTexts(dialog), quotation);
    }
    // Only a password that was confirmed and is wrong brings the warning; cancelling stays silent.
    QCOMPARE(warnings.messages, accept && !opens ? QStringList({ "密码错误" }) : QStringList());
}

void TestQuickOrderDlg::switchesLeaveOneSetOfLabels()
{
    QuickOrderDlg dialog(QStringLiteral("1"));
    dialog.showQuotation(QStringLiteral("平开门"), QStringLiteral("白色"), areas());
    // init removed the password, so the slot switches at once, with no question to answer.
    dialog.doClicked();
    QVERIFY(dialog.showingCost());
    dialog.doClicked();
    QVERIFY(!dialog.showingCost());
    QCOMPARE(dialog.sheet()->count(), 5 * 3);
    int labels = 0;
    // Looks at the child labels as well, since a label taken out of the grid but not deleted would
    // escape the layout's count. Five rows of three make 15, the title left aside.
    for (QLabel *label : dialog.findChildren<QLabel *>())
        labels += label->objectName() != QLatin1String("lblTitle");
    QCOMPARE(labels, 5 * 3);
}

void TestQuickOrderDlg::pictureToTheClipboardAndChat()
{
    QuickOrderDlg dialog(QStringLiteral("1"));
    dialog.showQuotation(QStringLiteral("平开门"), QStringLiteral("白色"), areas());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Waits for the reply, so that both the fetched and the stored number are known before the
    // click.
    QTRY_COMPARE(dialog.factoryQq(), QStringLiteral("10001"));
    // Emptied first, so that the picture checked below can only come from this click.
    QGuiApplication::clipboard()->clear();
    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("btnCopy")), Qt::LeftButton);
    QCOMPARE(QGuiApplication::clipboard()->image().size(), dialog.size());
    QCOMPARE(m_urls.urls.size(), 1);
    const QUrl url = m_urls.urls.first();
    QCOMPARE(url.path(), QStringLiteral("/msgrd"));
    // the stored number, not the one the reply brought
    QCOMPARE(QUrlQuery(url).queryItemValue(QStringLiteral("uin"), QUrl::FullyDecoded), QStringLiteral("12345&x"));
    QVERIFY(!dialog.isVisible());
    // The dialog is hidden by now, which makes isVisible false for its children too. isVisibleTo
    // tells whether the buttons would show along with the dialog, that is, whether they are hidden
    // in their own right.
    QVERIFY(dialog.findChild<QWidget *>(QStringLiteral("widget_buttons"))->isVisibleTo(&dialog));
}

void TestQuickOrderDlg::emptyQqOpensNothing()
{
    // Replaces the reply set by init, and does so before the dialog is created and can ask for it.
    m_service.onCommand(QStringLiteral("get_factory_qq_with_client"), FakeMakerService::text(""));
    WarnAnswerer warnings;
    QuickOrderDlg dialog(QStringLiteral("1"));
    dialog.showQuotation(QStringLiteral("平开门"), QStringLiteral("白色"), areas());
    dialog.show();
    QTRY_COMPARE(warnings.messages, QStringList({ "厂家QQ号为空，请联系厂家，设置QQ号！" }));
    // init stored a number in the settings, yet after an empty reply the copy still warns, opens
    // no link and leaves the dialog open.
    dialog.copyToClipboard();
    QCOMPARE(warnings.messages.last(), QStringLiteral("厂家QQ号未设置！"));
    QVERIFY(m_urls.urls.isEmpty());
    QVERIFY(dialog.isVisible());
    QVERIFY(!QGuiApplication::clipboard()->image().isNull());
}

VOMIX_TEST_MAIN(TestQuickOrderDlg)
#include "tst_quickorderdlg.moc"

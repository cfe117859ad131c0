/*
 * Tests the payments screen against a fake HTTP service: what the list shows, what the search
 * finds, and how a click on the status cell changes a payment. The load() helper shows the widget,
 * requests the list and waits for its three rows. A status change runs from the click through a
 * question and a pass_payment request to the cell and the kept list. The last test reverses the
 * order of two replies to show that an outdated one is dropped.
 */
#include "testmain.h"

#include "confirmanswerer.h"
#include "factorypaymentwidget.h"
#include "fakemakerservice.h"
#include "searchbox.h"
#include "testenvironment.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QTableWidget>

using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::ConfirmAnswerer;
using VomixTest::FakeMakerService;

namespace {

// One payment for each status value 0, 1 and 2. The third also has a pay_time that is no date.
const QByteArray kPayments = R"([
 {"id":"12","customer_name":"东城门窗","bank_name":"工商银行","money":"1500","pay_time":"2017-05-12 10:20:30","status":"0","note":""},
 {"id":"13","customer_name":"西山家居","bank_name":"农业银行","money":"800","pay_time":"2017-05-14 09:00:00","status":"1","note":"未开票"},
 {"id":"14","customer_name":"南湖装饰","bank_name":"建设银行","money":"300","pay_time":"17","status":"2","note":""}])";

// Reads one column from top to bottom; each row needs an item there.
QStringList column(QTableWidget *table, int at)
{
    QStringList texts;
    for (int row = 0; row < table->rowCount(); ++row)
        texts << table->item(row, at)->text();
    return texts;
}

} // namespace

// "收款中心": the payments list, its search and the check mark.
class TestFactoryPaymentWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void listsThePayments();
    void searchFindsByFieldsAndStatusWords_data();
    void searchFindsByFieldsAndStatusWords();
    void checkingAPaymentAsksAndMarksIt_data();
    void checkingAPaymentAsksAndMarksIt();
    void lateListOfAnEarlierLoadFillsNothing();

private:
    void load(FactoryPaymentWidget &widget);

    FakeMakerService m_service;
};

void TestFactoryPaymentWidget::initTestCase()
{
    VSetting().setValue(QStringLiteral("session_id"), QStringLiteral("payment1"));
    VNetwork::getInstance(QStringLiteral("order"))->setServerUrl(m_service.url(QStringLiteral("/order?")));
}

// Gives each test the standard list again, since a test may have registered another reply for the
// same command.
void TestFactoryPaymentWidget::init()
{
    m_service.clearReplies();
    m_service.clearRequests();
    VNetwork::setCommandTimeout(30000);
    m_service.onCommand(QStringLiteral("load_all_factory_payment"), FakeMakerService::json(kPayments));
}

void TestFactoryPaymentWidget::load(FactoryPaymentWidget &widget)
{
    // the question is a frame over the screen
    widget.show();
    widget.loadPayments();
    QTRY_COMPARE(widget.table()->rowCount(), 3);
}

void TestFactoryPaymentWidget::listsThePayments()
{
    FactoryPaymentWidget widget;
    load(widget);
    QTableWidget *table = widget.table();
    QCOMPARE(column(table, 0), (QStringList { "东城门窗", "西山家居", "南湖装饰" }));
    // Amounts appear here just as they were sent, without an added decimal.
    QCOMPARE(column(table, 2), (QStringList { "1500", "800", "300" }));
    // The pay_time 17 is too short for a date and leaves the cell empty.
    QCOMPARE(column(table, 3), (QStringList { "17-05-12", "17-05-14", "" }));
    // Status 2 shows the same word as status 1.
    QCOMPARE(column(table, 4), (QStringList { "未核对", "已核对", "已核对" }));
    QCOMPARE(table->item(1, 4)->foreground().color(), QColor(Qt::red));
    // The whole record is kept in the item of column 0, where the payment's id can be read back
    // from a row.
    QCOMPARE(table->item(0, 0)->data(FactoryPaymentWidget::RecordRole).toMap().value("id").toString(),
             QStringLiteral("12"));
}

void TestFactoryPaymentWidget::searchFindsByFieldsAndStatusWords_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QStringList>("dealers");
    QTest::newRow("empty") << QString() << QStringList { "东城门窗", "西山家居", "南湖装饰" };
    // The first dealer is found through its status word 未核对, the second through its note 未开票.
    QTest::newRow("unchecked word, or a note") << QStringLiteral("未") << QStringList { "东城门窗", "西山家居" };
    // Finds the payments with status 0 and 1. The one with status 2 is not found by this word,
    // although its cell shows it.
    QTest::newRow("both words") << QStringLiteral("核对") << QStringList { "东城门窗", "西山家居" };
    QTest::newRow("bank") << QStringLiteral("建设") << QStringList { "南湖装饰" };
    QTest::newRow("no amount") << QStringLiteral("1500") << QStringList {};
}

void TestFactoryPaymentWidget::searchFindsByFieldsAndStatusWords()
{
    QFETCH(QString, key);
    QFETCH(QStringList, dealers);
    FactoryPaymentWidget widget;
    load(widget);
    // The x finds nothing, so the key that follows is a change even when it is empty.
    widget.searchBox()->setText(QStringLiteral("x"));
    widget.searchBox()->setText(key);
    QCOMPARE(column(widget.table(), 0), dealers);
}

// Each row gives the clicked row, the answer, the service's reply, the questions expected as
// title|text, the end of the request and the status shown afterwards. An empty sent text means
// that no request may go out.
void TestFactoryPaymentWidget::checkingAPaymentAsksAndMarksIt_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QStringList>("questions");
    QTest::addColumn<QString>("sent");
    QTest::addColumn<QString>("shown");
    QTest::newRow("check") << 0 << true << QByteArray("yes")
                           << QStringList { QStringLiteral("提示|东城门窗: 1500  元  审核通过?") }
                           << QStringLiteral("id=12&status=1") << QStringLiteral("已核对");
    // Clicking a checked payment asks the opposite question and sends status 0, so the same cell
    // switches both ways.
    QTest::newRow("take back") << 1 << true << QByteArray("yes")
                               << QStringList { QStringLiteral("提示|西山家居: 800  元  撤销审核?") }
                               << QStringLiteral("id=13&status=0") << QStringLiteral("未核对");
    QTest::newRow("answered no") << 0 << false << QByteArray("yes")
                                 << QStringList { QStringLiteral("提示|东城门窗: 1500  元  审核通过?") } << QString()
                                 << QStringLiteral("未核对");
    // A refusal brings a second message with the service's reply at its end, and the cell keeps
    // its old status.
    QTest::newRow("refused") << 0 << true << QByteArray("no")
                             << QStringList { QStringLiteral("提示|东城门窗: 1500  元  审核通过?"),
                                              QStringLiteral("提示|操作失败no") }
                             << QStringLiteral("id=12&status=1") << QStringLiteral("未核对");
}

void TestFactoryPaymentWidget::checkingAPaymentAsksAndMarksIt()
{
    QFETCH(int, row);
    QFETCH(bool, yes);
    QFETCH(QByteArray, reply);
    QFETCH(QStringList, questions);
    QFETCH(QString, sent);
    QFETCH(QString, shown);
    FactoryPaymentWidget widget;
    load(widget);
    m_service.onCommand(QStringLiteral("pass_payment"), FakeMakerService::text(reply));
    // clicks on other cells do nothing
    widget.table()->cellClicked(row, 2);
    {
        // The answerer has to exist before the click, because the questions are answered while the
        // click is being handled. The refusal message is compared right after it, so the reply has
        // been dealt with by then.
        ConfirmAnswerer answers(yes);
        widget.table()->cellClicked(row, 4);
        QCOMPARE(answers.questions, questions);
    }
    QCOMPARE(m_service.requestCount(QStringLiteral("pass_payment")), sent.isEmpty() ? 0 : 1);
    // Compares the end of the raw target, so id and status have to come last and in this order.
    if (!sent.isEmpty())
        QVERIFY(m_service.lastRequest(QStringLiteral("pass_payment")).rawTarget.endsWith(sent.toUtf8()));
    QCOMPARE(widget.table()->item(row, 4)->text(), shown);
    // the kept list follows, so a search shows the new status
    widget.searchBox()->setText(QStringLiteral("x"));
    widget.searchBox()->setText(QString());
    QCOMPARE(widget.table()->item(row, 4)->text(), shown);
}

// Starts two loads and lets the first one be answered last. The empty list of the second has to
// stay.
void TestFactoryPaymentWidget::lateListOfAnEarlierLoadFillsNothing()
{
    FactoryPaymentWidget widget;
    FakeMakerService::Reply held = FakeMakerService::json(kPayments);
    held.held = true;
    m_service.onCommand(QStringLiteral("load_all_factory_payment"), held);
    widget.loadPayments();
    // The first request must be held before the reply is changed, or it could be answered with the
    // empty list too.
    QVERIFY(m_service.waitForHeld(1));
    m_service.onCommand(QStringLiteral("load_all_factory_payment"), FakeMakerService::json("[]"));
    widget.loadPayments();
    // Lets the second load finish before the held reply with three payments is released.
    QVERIFY(m_service.roundTrip(VNetwork::getInstance(QStringLiteral("order"))));
    QVERIFY(m_service.releaseAndWaitHandled(QStringLiteral("load_all_factory_payment"),
                                            VNetwork::getInstance(QStringLiteral("order"))));
    // Both the table and the kept list are checked, as a later search would refill the table from
    // the list.
    QCOMPARE(widget.table()->rowCount(), 0);
    QVERIFY(widget.payments().isEmpty());
}

VOMIX_TEST_MAIN(TestFactoryPaymentWidget)
#include "tst_factorypaymentwidget.moc"

/*
 * Drives the order-group detail page the way a user does, with a fake HTTP service in place of the
 * server and a local database holding the formats and their options. init() puts a fresh page into
 * a shown window for each test; a test scripts the get_order reply, calls loadData() and then
 * clicks in the table. Results are read from three places: the table's item model, the page's
 * signals and the requests the service has recorded. Order matters throughout: replies have to be
 * scripted before loadData(), and a SignalLog or spy counts only what is emitted after it was
 * made. The service and the database rows are shared by all tests, while the page and the cached
 * pictures are not.
 */
#include "testmain.h"

#include "fakemakerservice.h"
#include "localschema.h"
#include "ordercommonheaderview.h"
#include "orderplacedetailtableview.h"
#include "orderplacedetailwgt.h"
#include "orderplaceformatdetaildialog.h"
#include "photomanager.h"
#include "testpictures.h"
#include "vdatabase.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTextEdit>
#include <QVBoxLayout>

using Fendal::VDataBase;
using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::FakeMakerService;

namespace {

// columns: 0 check, 1 picture, 2 颜色, 3 宽度, 4 offer, 5 details, 6 operation
enum { Check = 0, Picture, Colour, Width, Offer, Details, Operation };

// Runs one statement on the database that VDataBase currently holds. Failure comes back only as
// false, so callers wrap the call in QVERIFY to stop at a bad statement.
bool exec(const QString &sql)
{
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    return query.exec(sql);
}

// Builds one line of a get_order reply. The formats 1 and 2 fill table columns, while 20 and 21
// are further formats that appear only in the detail dialog. Format 1 is listed twice on purpose
// of the checks below: the passed colour comes first and has to be the one shown, not the later
// 白色. The price is a QVariant so that a test can send text as well as a number.
QVariantMap orderLine(int id, int status, const QString &colour = "红色", const QVariant &price = 0.0)
{
    return QVariantMap{{"id", id},
                       {"file_url", QString("l/%1.png").arg(id)},
                       {"price", price},
                       {"status", status},
                       {"rules", "备注:急;a:b"},
                       {"attr", QVariantList{QVariantMap{{"fid", "21"}, {"value", "弧线"}},
                                             QVariantMap{{"fid", "1"}, {"value", colour}},
                                             QVariantMap{{"fid", "2"}, {"value", "800"}},
                                             QVariantMap{{"fid", "20"}, {"value", "A1"}},
                                             QVariantMap{{"fid", "1"}, {"value", "白色"}}}}};
}

// Gives the body of a reply. In FakeMakerService::json(json(...)) the inner call is this function
// and the outer one turns the bytes into a reply of the service.
QByteArray json(const QVariantList &lines)
{
    bool ok = true;
    return serialize(lines, ok);
}

// Every signal of the page by name, in the order they came.
class SignalLog : public QObject
{
public:
    // Finds the signals through the meta object, so a signal added to the page is recorded without
    // a change here. Recording starts with the construction; what the page emitted before is not
    // in the log.
    explicit SignalLog(OrderPlaceDetailWgt *page)
    {
        // the page's own signals and those of the detail page it is
        const QMetaObject *meta = page->metaObject();
        // Method indexes run from the base class to the derived one, so starting at QWidget's
        // method count skips what QObject and QWidget declare themselves.
        for (int i = QWidget::staticMetaObject.methodCount(); i < meta->methodCount(); ++i) {
            const QMetaMethod method = meta->method(i);
            // Signals with parameters, such as productClicked, are left out; tests that need their
            // arguments use a spy of their own.
            if (method.methodType() != QMetaMethod::Signal || method.parameterCount() != 0)
                continue;
            const QString name = QString::fromLatin1(method.name());
            // The SIGNAL() macro puts the digit 2 before a signature to mark a signal. QSignalSpy
            // expects that form, so it is added by hand to the signature found at run time.
            auto *spy = new QSignalSpy(page, QByteArray("2") + method.methodSignature());
            m_spies.insert(name, spy);
        }
    }
    // The spies have no parent, so the log owns them and has to delete them.
    ~SignalLog() override { qDeleteAll(m_spies.values()); }

    // names of the signals seen since the last call, those seen counted
    QStringList take()
    {
        // A name is added once for each emission, so a signal that came twice stands in the list
        // twice. The list is sorted by name: it tells how often a signal came, not which came
        // first, and expected lists have to be sorted too.
        QStringList names;
        for (auto it = m_spies.begin(); it != m_spies.end(); ++it) {
            for (int i = 0; i < it.value()->size(); ++i)
                names << it.key();
            // Emptying the spy makes the next call report only what comes after this one.
            it.value()->clear();
        }
        names.sort();
        return names;
    }

private:
    // Keyed by the signal's bare name, without its signature.
    QMap<QString, QSignalSpy *> m_spies;
};

// Sends a plain click before the double click, because an item view accepts a double click only on
// the cell that was pressed last. The position is in the widget's own coordinates, which for a
// table means those of its viewport.
void doubleClick(QWidget *widget, const QPoint &pos)
{
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, pos);
    QTest::mouseDClick(widget, Qt::LeftButton, Qt::NoModifier, pos);
}

} // namespace

// The order-group detail page: loading a group, the button choice by the
// checked lines, quoting, the detail dialog and the pictures.
class TestOrderPlaceDetailWgt : public QObject
{
    Q_OBJECT

private slots:
    // Runs once for all tests. The session id stored here is the one loadingAGroup() expects back
    // in the PHPSESSID cookie. The schema has to be in place before the rows can be inserted.
    void initTestCase()
    {
        m_service = new FakeMakerService(this);
        VSetting().setValue("session_id", "s54");
        VNetwork::getInstance("defalut")->setServerUrl(m_service->url("/index.php?"));
        VDataBase::getInstance()->setName("groupdetail");
        LocalSchema::run(VDataBase::getInstance()->getDataBase());
        // The ids of the two further formats run against their priorities: 21 has priority 2 and
        // 20 has priority 5. A dialog that sorted by id would therefore list them the wrong way
        // round.
        QVERIFY(exec("INSERT INTO new_format (id, tid, name, priority, is_default) VALUES "
                     "(1, 0, '颜色', 1, 1), (2, 0, '宽度', 2, 1), (20, 1, '门套', 5, 0), (21, 1, '线条', 2, 0)"));
        // Options 11 and 13 share one picture and 12 has none. The doubled quote is SQL's escape,
        // so the stored text is 蓝'色 with a single quote.
        QVERIFY(exec("INSERT INTO new_order_format_detail (id, fid, text, image, priority) VALUES "
                     "(11, 1, '红色', 'opt/red.png', 1), (12, 1, '白色', '', 2), (13, 1, '蓝''色', 'opt/red.png', 3)"));
    }

    // Gives each test user type 0, called the factory in the test rows, along with an empty
    // request list and a new page. Tests that need another user type or reply set it after this.
    void init()
    {
        VSetting().setValue("user_type", 0);
        m_service->clearReplies();
        m_service->clearRequests();
        // Requests without a reply of their own get a blue picture, so line pictures load without
        // being scripted and can be told from the red option pictures.
        m_service->setDefaultReply(FakeMakerService::text(VomixTest::encodedPicture(8, 8, Qt::blue)));
        m_service->onCommand("set_order_status", FakeMakerService::yes());
        // A picture left over from an earlier test would be found in the folder at once, and the
        // change from URL to local file could not be observed.
        QDir(PhotoManager::tempFolder()).removeRecursively();
        m_window = new QWidget;
        m_window->resize(1400, 900);
        // The page sits two widgets below the window, so a dialog whose parent is m_window can be
        // told from one that merely took the page's direct parent.
        auto *outer = new QVBoxLayout(m_window);
        auto *middle = new QWidget(m_window);
        outer->addWidget(middle);
        auto *middleLayout = new QVBoxLayout(middle);
        auto *inner = new QWidget(middle);
        middleLayout->addWidget(inner);
        auto *innerLayout = new QVBoxLayout(inner);
        m_page = new OrderPlaceDetailWgt(inner);
        innerLayout->addWidget(m_page);
        m_window->show();
        // The tests click at positions taken from visualRect(), which needs a table that is shown
        // and laid out.
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
    }

    // Deleting the window deletes the page and any dialog that is its child. Waiting until the
    // service has no open request keeps a late reply from reaching the next test.
    void cleanup()
    {
        delete m_window;
        m_window = nullptr;
        m_page = nullptr;
        m_service->releaseAll();
        QTRY_COMPARE(m_service->openRequests(), 0);
    }

    // The group status picks the button set: 0 and 1 give the quote buttons, 2 and 3 the reminder
    // button, and 4 and -1 neither. showBtnBatchOpera stands twice in each set since it is
    // expected twice, the second time from the check-state handling.
    void loadingAGroup_data()
    {
        QTest::addColumn<int>("userType");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("statusRequests");
        QTest::addColumn<QStringList>("signalNames");
        const QStringList quote{"hideBtnQuoteCancel", "hideBtnQuoteConfirm", "hideBtnReminderKnot",
                                "showBtnBatchOpera", "showBtnBatchOpera", "showBtnQuote"};
        const QStringList reminder{"hideBtnQuote", "hideBtnQuoteCancel", "hideBtnQuoteConfirm",
                                   "showBtnBatchOpera", "showBtnBatchOpera", "showBtnReminderKnot"};
        const QStringList neither{"hideBtnQuoteCancel", "hideBtnQuoteConfirm", "showBtnBatchOpera",
                                  "showBtnBatchOpera"};
        // the check-state handling adds its three hides and one show
        const QStringList checks{"hideBtnBatchDeliver", "hideBtnBatchOpera", "hideBtnBatchProduct"};
        // Adds the three hides and sorts the result, because SignalLog::take() returns sorted
        // names. For a quoting group that makes 6 + 3 = 9 names.
        const auto with = [&checks](QStringList names) {
            names << checks;
            names.sort();
            return names;
        };
        // The only row that expects a set_order_status request: user type 0 opening a group with
        // status 0. The next two rows each change one of these two values and expect none.
        QTest::newRow("factory, new") << 0 << 0 << 1 << with(quote);
        QTest::newRow("dealer, new") << 1 << 0 << 0 << with(quote);
        QTest::newRow("factory, opened") << 0 << 1 << 0 << with(quote);
        QTest::newRow("factory, quoted") << 0 << 2 << 0 << with(reminder);
        QTest::newRow("factory, 3") << 0 << 3 << 0 << with(reminder);
        QTest::newRow("factory, 4") << 0 << 4 << 0 << with(neither);
        QTest::newRow("factory, -1") << 0 << -1 << 0 << with(neither);
    }

    // Checks one load from both ends: the page's state and signals, then the requests the service
    // received.
    void loadingAGroup()
    {
        QFETCH(int, userType);
        QFETCH(int, status);
        QFETCH(int, statusRequests);
        QFETCH(QStringList, signalNames);
        VSetting().setValue("user_type", userType);
        m_service->onCommand("get_order", FakeMakerService::json(json({orderLine(101, 0), orderLine(102, 1)})));
        SignalLog log(m_page);
        QSignalSpy success(m_page, &OrderPlaceDetailWgt::setOrderStatusSuccess);
        m_page->loadData(5, status);
        QCOMPARE(m_page->groupId(), 5);
        QCOMPARE(m_page->groupStatus(), status);
        // Read without waiting, so loadData() has to have its reply and have filled the table by
        // the time it returns.
        QCOMPARE(m_page->tableView()->itemModel()->rowCount(), 2);
        // The status request, unlike get_order, is answered after loadData() has returned. Only
        // the row that expects it waits, as the wait would otherwise run into its timeout.
        if (statusRequests)
            QVERIFY(success.wait());
        // One more exchange over the same network object gives a request that should not have been
        // sent the chance to show up before the requests are counted.
        QVERIFY(m_service->roundTrip(VNetwork::getInstance("defalut")));
        QCOMPARE(log.take(), signalNames);

        int getOrder = 0;
        QList<FakeMakerService::Request> statuses;
        for (const FakeMakerService::Request &request : m_service->requests()) {
            if (request.command() == "get_order") {
                ++getOrder;
                QCOMPARE(request.queryValue("gid"), QString("5"));
                QCOMPARE(request.cookie(), QByteArray("PHPSESSID=s54"));
            } else if (request.command() == "set_order_status") {
                statuses << request;
            }
        }
        // Exactly one fetch per load; a page that loaded its lines twice would fail here even
        // though its table looked right.
        QCOMPARE(getOrder, 1);
        QCOMPARE(statuses.size(), statusRequests);
        if (statusRequests) {
            bool ok = false;
            // The body names the group, not a line: id 5 is the value given to loadData(), and
            // status 1 is the new status sent to the server.
            QCOMPARE(parse(QString::fromUtf8(statuses.first().body), ok).toMap(),
                     (QVariantMap{{"id", 5}, {"status", 1}}));
            QCOMPARE(success.first().first().toBool(), true);
            // The page keeps the status it was loaded with, even though the server has just
            // accepted status 1.
            QCOMPARE(m_page->groupStatus(), 0);
        }
    }

    // A reply that is not JSON counts as a group without lines. The sums and lists must then be
    // empty, and isHaveItemNoOffer() must be false because there is no line that could lack an
    // offer.
    void aBrokenReplyLeavesTheTableEmpty()
    {
        m_service->onCommand("get_order", FakeMakerService::text("<html>"));
        m_page->loadData(5, 1);
        QCOMPARE(m_page->tableView()->itemModel()->rowCount(), 0);
        QCOMPARE(m_page->isHaveItemNoOffer(), false);
        QCOMPARE(m_page->totalItemOffer(), Q_INT64_C(0));
        QVERIFY(m_page->allOrderIds().isEmpty());
        QVERIFY(m_page->allOrderPrices().isEmpty());
    }

    // The rows index the five lines of the test below, whose statuses are 0, 0, 1, 1 and 2. Only a
    // choice made up entirely of status 0 or entirely of status 1 gets its own button; nothing
    // checked, a mixture or status 2 falls back to showBtnBatchOpera.
    void checkedLinesChooseTheButton_data()
    {
        QTest::addColumn<QList<int>>("rows");
        QTest::addColumn<QString>("shown");
        QTest::newRow("none") << QList<int>{} << "showBtnBatchOpera";
        QTest::newRow("0 and 0") << QList<int>{0, 1} << "showBtnBatchProduct";
        QTest::newRow("1 and 1") << QList<int>{2, 3} << "showBtnBatchDeliver";
        QTest::newRow("0 and 1") << QList<int>{0, 2} << "showBtnBatchOpera";
        QTest::newRow("delivered") << QList<int>{4} << "showBtnBatchOpera";
    }

    // Checks lines by clicking their boxes and then asks the page directly for its choice of
    // button.
    void checkedLinesChooseTheButton()
    {
        QFETCH(QList<int>, rows);
        QFETCH(QString, shown);
        m_service->onCommand("get_order", FakeMakerService::json(json({orderLine(101, 0), orderLine(102, 0),
                                                                        orderLine(103, 1), orderLine(104, 1),
                                                                        orderLine(105, 2)})));
        m_page->loadData(7, 2);
        OrderPlaceDetailTableView *table = m_page->tableView();
        QStringList ids;
        for (int row : rows) {
            QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                              table->visualRect(table->itemModel()->index(row, Check)).center());
            // Line ids start at 101, so the line in row 2 has id 103.
            ids << QString::number(101 + row);
        }
        // Made after the clicks, which may emit the same signals. The list compared below thus
        // holds only what the one direct call emits.
        SignalLog log(m_page);
        m_page->dynamicShowBtnOperaAndProductAndDeliver();
        // The three hides come first in the sorted list whatever is shown, since "hide" sorts
        // before "show".
        QCOMPARE(log.take(), (QStringList{"hideBtnBatchDeliver", "hideBtnBatchOpera", "hideBtnBatchProduct", shown}));
        QCOMPARE(m_page->selectedOrderIds(), ids);
        for (int row : rows)
            QCOMPARE(table->itemModel()->index(row, Check).data(Qt::DecorationRole).toString(),
                     QString(":/images/order_tableview_checked.png"));
    }

    // The header box is on only while every line is checked. With two lines the clicks go none,
    // one, both, one, so it is off, on and off again, and each click emits checkStateChanged once.
    void theHeaderBoxFollowsTheChecks()
    {
        m_service->onCommand("get_order", FakeMakerService::json(json({orderLine(101, 0), orderLine(102, 0)})));
        m_page->loadData(7, 2);
        OrderPlaceDetailTableView *table = m_page->tableView();
        const auto click = [table](int row) {
            QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                              table->visualRect(table->itemModel()->index(row, Check)).center());
        };
        QSignalSpy changed(table, &OrderCommonTableView::checkStateChanged);
        click(0);
        QVERIFY(!table->headerView()->isChecked());
        click(1);
        QVERIFY(table->headerView()->isChecked());
        click(0);
        QVERIFY(!table->headerView()->isChecked());
        QCOMPARE(changed.size(), 3);
        QCOMPARE(m_page->selectedOrderIds(), QStringList{"102"});
    }

    // Takes the offer column through its states: 未报价 while no quoting is asked for, 点击报价 and
    // editable after changePriceClickOffer(), then back again through changePriceNooffer().
    void quotingTheLines()
    {
        m_service->onCommand("get_order", FakeMakerService::json(json({orderLine(101, 0), orderLine(102, 0),
                                                                        orderLine(103, 0)})));
        m_page->loadData(5, 1);
        OrderPlaceDetailTableView *table = m_page->tableView();
        QStandardItemModel *model = table->itemModel();
        QCOMPARE(model->index(0, Offer).data().toString(), QString("未报价"));
        QCOMPARE(m_page->allOrderIds(), (QStringList{"101", "102", "103"}));
        // an offer that is not asked for does not edit
        doubleClick(table->viewport(), table->visualRect(model->index(0, Offer)).center());
        // indexWidget() also returns an open editor, so null proves that the double click started
        // no editing.
        QVERIFY(!table->indexWidget(model->index(0, Offer)));

        m_page->changePriceClickOffer();
        QCOMPARE(model->index(2, Offer).data().toString(), QString("点击报价"));
        QVERIFY(m_page->isHaveItemNoOffer());
        // A line without an offer still takes its place in the list as "0", which keeps the prices
        // in step with allOrderIds().
        QCOMPARE(m_page->allOrderPrices(), (QStringList{"0", "0", "0"}));

        // Types an offer into a cell as a user would. The QTest macros leave only this lambda when
        // they fail, so the rest of the test still runs, though it is marked as failed.
        const auto enter = [table, model](int row, const QString &text) {
            doubleClick(table->viewport(), table->visualRect(model->index(row, Offer)).center());
            QLineEdit *edit = nullptr;
            // The editor of the row before may still be a child of the viewport until it is
            // deleted, hence the check that the one found is visible.
            QTRY_VERIFY((edit = table->viewport()->findChild<QLineEdit *>()) && edit->isVisible());
            QCOMPARE(edit->text(), QString());
            QTest::keyClicks(edit, text);
            QTest::keyClick(edit, Qt::Key_Return);
            // Return closes the editor through the event loop, so the model is read only once the
            // cell has no editor left.
            QTRY_VERIFY(!table->indexWidget(model->index(row, Offer)));
        };
        enter(0, "1200.5");
        // Confirming an empty editor must leave the line unquoted rather than store a price of
        // nothing.
        enter(1, "");
        enter(2, "2500000.5");
        QCOMPARE(model->index(0, Offer).data().toString(), QString("1200.5"));
        QCOMPARE(model->index(1, Offer).data().toString(), QString("点击报价"));
        QVERIFY(m_page->isHaveItemNoOffer());
        // every digit, in plain notation
        QCOMPARE(m_page->allOrderPrices(), (QStringList{"1200.5", "0", "2500000.5"}));
        // The total counts hundredths: 1200.5 gives 120050 and 2500000.5 gives 250000050, together
        // 250120100. The unquoted line adds 0.
        QCOMPARE(m_page->totalItemOffer(), Q_INT64_C(250120100));

        m_page->changePriceNooffer();
        // The text returns even on the line that was given 1200.5 before.
        QCOMPARE(model->index(0, Offer).data().toString(), QString("未报价"));
    }

    // Totals are in hundredths, so 99.95 becomes 9995. The larger prices need more than six
    // significant digits, 10000000.01 needing ten, and any rounding on the way would show in
    // either the text or the total.
    void quotedGroupsShowThePrice_data()
    {
        QTest::addColumn<double>("price");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<qint64>("total");
        QTest::newRow("99.5") << 99.5 << "99.5" << Q_INT64_C(9950);
        QTest::newRow("99.95") << 99.95 << "99.95" << Q_INT64_C(9995);
        QTest::newRow("2,345,678.50") << 2345678.5 << "2345678.5" << Q_INT64_C(234567850);
        QTest::newRow("10,000,000.01") << 10000000.01 << "10000000.01" << Q_INT64_C(1000000001);
    }

    // Loads one line with status 3, where the offer cell shows the stored price, then loads it
    // again with another status.
    void quotedGroupsShowThePrice()
    {
        QFETCH(double, price);
        QFETCH(QString, shown);
        QFETCH(qint64, total);
        m_service->onCommand("get_order", FakeMakerService::json(json({orderLine(101, 0, "红色", price)})));
        m_page->loadData(5, 3);
        // as the cell draws it: a double would be drawn with six digits
        const QModelIndex offer = m_page->tableView()->itemModel()->index(0, Offer);
        QCOMPARE(QStyledItemDelegate().displayText(offer.data(), QLocale()), shown);
        QCOMPARE(m_page->totalItemOffer(), total);
        QCOMPARE(m_page->allOrderPrices(), QStringList{shown});
        QVERIFY(!m_page->isHaveItemNoOffer());
        // With status 4 the offer cell stays empty, although the reply still carries the price.
        m_page->loadData(5, 4);
        QCOMPARE(m_page->tableView()->itemModel()->index(0, Offer).data().toString(), QString());
    }

    // A stored price that is no amount shows none, and the group's total
    // takes only the prices that are amounts.
    void aPriceThatIsNoAmountShowsNone_data()
    {
        // The other line of the group always costs 10.5, which is 1050 hundredths. A price that is
        // no amount leaves that as the total, while 99.5 brings it to 9950 + 1050 = 11000.
        QTest::addColumn<QVariant>("price");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<qint64>("total");
        QTest::newRow("1,200元") << QVariant("1,200元") << QString() << Q_INT64_C(1050);
        QTest::newRow("empty") << QVariant("") << QString() << Q_INT64_C(1050);
        QTest::newRow("abc") << QVariant("abc") << QString() << Q_INT64_C(1050);
        QTest::newRow("an amount") << QVariant("99.5") << QString("99.5") << Q_INT64_C(11000);
    }

    // The bad price must cost neither the line itself nor its neighbour: both rows stay, and the
    // second still shows 10.5. The tested price is sent as text, the other one as a number.
    void aPriceThatIsNoAmountShowsNone()
    {
        QFETCH(QVariant, price);
        QFETCH(QString, shown);
        QFETCH(qint64, total);
        m_service->onCommand("get_order", FakeMakerService::json(json({orderLine(101, 0, "红色", price),
                                                                         orderLine(102, 0, "白色", 10.5)})));
        m_page->loadData(5, 3);
        QStandardItemModel *model = m_page->tableView()->itemModel();
        QCOMPARE(model->rowCount(), 2);
        QCOMPARE(QStyledItemDelegate().displayText(model->index(0, Offer).data(), QLocale()), shown);
        QCOMPARE(model->index(1, Offer).data().toString(), QString("10.5"));
        QCOMPARE(m_page->totalItemOffer(), total);
    }

    // A click on the details cell opens the dialog without blocking, as the test goes on while it
    // is visible. It shows only formats 20 and 21, since 1 and 2 have columns of their own, and
    // puts the line's rules into the text box.
    void theDetailColumnOpensTheFurtherFormats()
    {
        m_service->onCommand("get_order", FakeMakerService::json(json({orderLine(101, 0)})));
        m_page->loadData(5, 2);
        OrderPlaceDetailTableView *table = m_page->tableView();
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                          table->visualRect(table->itemModel()->index(0, Details)).center());
        OrderPlaceFormatDetailDialog *dialog = m_window->findChild<OrderPlaceFormatDetailDialog *>();
        QVERIFY(dialog);
        QCOMPARE(dialog->parentWidget(), m_window);
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->values(), (QVariantMap{{"20", "A1"}, {"21", "弧线"}}));
        QStringList names;
        for (QLabel *label : dialog->nameLabels())
            names << label->text();
        // Priority 2 comes before priority 5, although the ids run the other way.
        QCOMPARE(names, (QStringList{"线条", "门套"}));
        QCOMPARE(dialog->title(), QString("详细信息"));
        QCOMPARE(dialog->extraBox()->toPlainText(), QString("备注:急;a:b"));
        dialog->close();
    }

    // The last two values are the line id expected with productClicked and deliverClicked, where 0
    // means that the signal must not come. User type 1 sees the state of a line but is offered no
    // action.
    void theOperationColumn_data()
    {
        QTest::addColumn<int>("userType");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("produced");
        QTest::addColumn<int>("delivered");
        QTest::newRow("factory 0") << 0 << 0 << "" << "生产" << 101 << 0;
        QTest::newRow("factory 1") << 0 << 1 << "已生产" << "发货" << 0 << 101;
        QTest::newRow("factory 2") << 0 << 2 << "已发货" << "" << 0 << 0;
        QTest::newRow("dealer 0") << 1 << 0 << "" << "" << 0 << 0;
        QTest::newRow("dealer 1") << 1 << 1 << "已生产" << "" << 0 << 0;
    }

    // The cell keeps its two texts under separate roles, the state in UserRole + 1 and the action
    // in UserRole + 2. A click on it emits the signal that belongs to the action, or none where
    // the action is empty.
    void theOperationColumn()
    {
        QFETCH(int, userType);
        QFETCH(int, status);
        QFETCH(QString, state);
        QFETCH(QString, action);
        QFETCH(int, produced);
        QFETCH(int, delivered);
        VSetting().setValue("user_type", userType);
        m_service->onCommand("get_order", FakeMakerService::json(json({orderLine(101, status)})));
        m_page->loadData(5, 2);
        OrderPlaceDetailTableView *table = m_page->tableView();
        const QModelIndex cell = table->itemModel()->index(0, Operation);
        QCOMPARE(cell.data(Qt::UserRole + 1).toString(), state);
        QCOMPARE(cell.data(Qt::UserRole + 2).toString(), action);
        QSignalSpy product(m_page, &OrderPlaceDetailWgt::productClicked);
        QSignalSpy deliver(m_page, &OrderPlaceDetailWgt::deliverClicked);
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, table->visualRect(cell).center());
        QCOMPARE(product.isEmpty() ? 0 : product.first().first().toInt(), produced);
        QCOMPARE(deliver.isEmpty() ? 0 : deliver.first().first().toInt(), delivered);
    }

    // Every cell of an option picture shows it once the thread has it,
    // also an option whose text holds a quote.
    void optionPicturesReplaceTheirUrls()
    {
        m_service->onPath("/opt/", FakeMakerService::text(VomixTest::encodedPicture(30, 30, Qt::red)));
        m_service->onCommand("get_order", FakeMakerService::json(json({orderLine(101, 0), orderLine(102, 0, "蓝'色"),
                                                                        orderLine(103, 0, "白色")})));
        m_page->loadData(5, 2);
        OrderPlaceDetailTableView *table = m_page->tableView();
        QStandardItemModel *model = table->itemModel();
        // Straight after loading the cells still hold the option's URL. The local path replaces it
        // later, which is why the same cells are polled further down.
        QCOMPARE(model->index(0, Colour).data(Qt::DecorationRole).toString(), QString("opt/red.png"));
        QCOMPARE(model->index(1, Colour).data(Qt::DecorationRole).toString(), QString("opt/red.png"));
        QVERIFY(model->index(2, Colour).data(Qt::DecorationRole).toString().isEmpty());
        const QString local = PhotoManager::cachePathForUrl("opt/red.png");
        QTRY_COMPARE(model->index(0, Colour).data(Qt::DecorationRole).toString(), local);
        QTRY_COMPARE(model->index(1, Colour).data(Qt::DecorationRole).toString(), local);
        // Line pictures go the same way as option pictures, so this cell also ends up with a local
        // path.
        QTRY_COMPARE(model->index(2, Picture).data(Qt::DecorationRole).toString(),
                     PhotoManager::cachePathForUrl("l/103.png"));

        const QImage image = table->viewport()->grab().toImage();
        for (int row = 0; row < 2; ++row) {
            const QRect cell = table->visualRect(model->index(row, Colour));
            // Looks at the drawn table, not just the model: 25 pixels below the cell's top lies
            // inside the red picture, while 5 pixels below it is still outside.
            QCOMPARE(image.pixelColor(cell.center().x(), cell.top() + 25), QColor(Qt::red));
            QVERIFY(image.pixelColor(cell.center().x(), cell.top() + 5) != QColor(Qt::red));
        }
        // The option without a picture is the counter-check that the red comes from the picture
        // and not from the cell itself.
        const QRect plain = table->visualRect(model->index(2, Colour));
        QVERIFY(image.pixelColor(plain.center().x(), plain.top() + 25) != QColor(Qt::red));
        QCOMPARE(model->index(1, Colour).data().toString(), QString("蓝'色"));
    }

private:
    // Made once in initTestCase() and owned by the test object, so it outlives every page.
    FakeMakerService *m_service = nullptr;
    QWidget *m_window = nullptr;
    // Owned by m_window through its parent widgets; cleanup() only resets the pointer.
    OrderPlaceDetailWgt *m_page = nullptr;
};

// The test class is declared with Q_OBJECT in a source file, so its moc output has to be included
// here, after the class.
VOMIX_TEST_MAIN(TestOrderPlaceDetailWgt)
#include "tst_orderplacedetailwgt.moc"

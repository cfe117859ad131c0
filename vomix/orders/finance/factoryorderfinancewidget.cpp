/*
 * Builds a full-screen page that asks the server for one dealer's order groups in a date range and
 * shows them in a table with three sums above it. The opener first passes the dealer map and the
 * range and then calls loadOrders(), because the request reads its dates from the date edit and
 * each row takes address and phone from the map. sendLoad() empties the page and sends the
 * request, and loadDataDone() stores the answer in m_rows and fills the table. doSearch() later
 * filters m_rows without asking the server again. Both ways go through addOrderRow() and
 * FinanceTotals, so the sums cover the rows on display.
 */
#include "factoryorderfinancewidget.h"

#include "button.h"
#include "financetotals.h"
#include "factoryscreenhead.h"
#include "money.h"
#include "payprocessdlg.h"
#include "plaintext.h"
#include "searchbox.h"
#include "titlebar.h"
#include "vcommand.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vreply.h"
#include "xdateedit.h"

#include <QApplication>
#include <QDesktopWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QNetworkReply>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The item is created without an owner; the table takes it over in setItem(), so it must not be
// deleted by hand.
QTableWidgetItem *financeItem(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignCenter);
    QFont font = item->font();
    font.setPointSize(10);
    item->setFont(font);
    return item;
}

// Starts at "0" so that the head shows a sum before the first answer. An empty style leaves the
// label with its inherited colour.
QLabel *financeTotalLabel(const char *name, const QString &style, QWidget *parent)
{
    auto *label = new QLabel(QStringLiteral("0"), parent);
    label->setObjectName(QLatin1String(name));
    if (!style.isEmpty())
        label->setStyleSheet(style);
    return label;
}

} // namespace

FactoryOrderFinanceWidget::FactoryOrderFinanceWidget(QWidget *parent)
    : QWidget(parent)
{
    setAutoFillBackground(true);
    // primaryScreen() is null when no screen is connected; the window then keeps its default
    // geometry.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_title = new TitleBar(this);
    m_title->setObjectName(QStringLiteral("widget"));
    outer->addWidget(m_title);

    const FactoryScreenHead screenHead = makeFactoryScreenHead(this, QStringLiteral("财务中心--"));
    QWidget *titleWidget = screenHead.strip;
    QHBoxLayout *head = screenHead.row;
    m_btnBack = screenHead.back;
    m_lbCustomerName = new QLabel(titleWidget);
    m_lbCustomerName->setObjectName(QStringLiteral("lbCustomerName"));
    m_lbCustomerName->setStyleSheet(QStringLiteral("color: rgb(255, 0, 0);"));
    head->addWidget(m_lbCustomerName);
    head->addStretch();
    outer->addWidget(titleWidget);

    auto *search = new QWidget(this);
    search->setObjectName(QStringLiteral("widget_search"));
    search->setMinimumHeight(30);
    auto *bar = new QHBoxLayout(search);
    bar->setSpacing(6);
    bar->addSpacing(20);
    auto *totals = new QWidget(search);
    totals->setObjectName(QStringLiteral("widgetUserMoney"));
    auto *totalRow = new QHBoxLayout(totals);
    totalRow->setSpacing(20);
    m_lblTotalMoney = financeTotalLabel("lblTotalMoney", QString(), totals);
    m_lblPay = financeTotalLabel("lblPay", QStringLiteral("color: rgb(0, 170, 0);"), totals);
    m_lblUnPay = financeTotalLabel("lblUnPay", QStringLiteral("color: rgb(255, 0, 0);"), totals);
    // Ties each caption to the label that showTotals() fills, so the loop below can lay out the
    // three pairs alike.
    const QList<QPair<QString, QLabel *>> pairs = { { QStringLiteral("总收人："), m_lblTotalMoney },
                                                    { QStringLiteral("已收："), m_lblPay },
                                                    { QStringLiteral("未收："), m_lblUnPay } };
    for (const auto &pair : pairs) {
        auto *caption = new QLabel(pair.first, totals);
        caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto *one = new QHBoxLayout;
        one->setSpacing(0);
        one->addWidget(caption);
        one->addWidget(pair.second);
        totalRow->addLayout(one);
    }
    bar->addWidget(totals);
    bar->addStretch();
    m_searchBox = new SearchBox(search);
    m_searchBox->setObjectName(QStringLiteral("lineEdit_search"));
    bar->addWidget(m_searchBox);
    // One loop makes both buttons. The date edit is added right after the search button, which
    // puts it between search and refresh in the bar.
    for (const QString &caption : { QStringLiteral("搜索"), QStringLiteral("刷新") }) {
        auto *button = new Button(search);
        button->setObjectName(caption == QStringLiteral("搜索") ? QStringLiteral("btnSearch")
                                                                : QStringLiteral("btnRefresh"));
        button->setFixedSize(60, 35);
        button->setText(caption);
        button->setAlignment(Qt::AlignCenter);
        button->setTextColor(QStringLiteral("blue"));
        button->setHoverUnderline();
        bar->addWidget(button);
        if (caption == QStringLiteral("搜索")) {
            m_dateEdit = new XDateEdit(search);
            m_dateEdit->setObjectName(QStringLiteral("SearchWidget"));
            bar->addWidget(m_dateEdit);
        }
    }
    bar->addSpacing(20);
    outer->addWidget(search);

    m_table = new QTableWidget(0, 9, this);
    m_table->setObjectName(QStringLiteral("tableWidget"));
    m_table->setFrameShape(QFrame::NoFrame);
    m_table->setHorizontalHeaderLabels({ QStringLiteral("经销商"), QStringLiteral("地址"), QStringLiteral("电话"),
                                         QStringLiteral("合同号"), QStringLiteral("订单时间"),
                                         QStringLiteral("应收金额"), QStringLiteral("已收金额"),
                                         QStringLiteral("未收金额"), QStringLiteral("备注") });
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Integer division leaves a remainder, and the last column takes it: at a width of 1920 the
    // first eight columns get 213 each, 1704 in all, and the note column gets 216.
    const int desktop = QApplication::desktop()->geometry().width();
    for (int column = 0; column < 8; ++column)
        m_table->setColumnWidth(column, desktop / 9);
    m_table->setColumnWidth(8, qMax(0, desktop - 8 * (desktop / 9)));
    outer->addWidget(m_table);

    connect(m_btnBack, &Button::clicked, this, &QWidget::close);
    // m_dateEdit and m_searchBox are created further up in this constructor, so the connections
    // have to come after that.
    connect(m_dateEdit, &XDateEdit::sDateChanged, this, &FactoryOrderFinanceWidget::loadOrderBySelectDate);
    connect(m_searchBox, &SearchBox::sSearchText, this, &FactoryOrderFinanceWidget::doSearch);
}

// Has to run before loadOrders(), which looks up the dealer's name here, and before rows are
// added, since they take address and phone from this map. Rows already in the table are not
// redrawn.
void FactoryOrderFinanceWidget::setClients(const QVariantMap &clients)
{
    m_clients = clients;
}

// Sets the range that the next sendLoad() reads back from the date edit, so it belongs before
// loadOrders(). No request goes out from here.
void FactoryOrderFinanceWidget::setDateRange(const QDate &from, const QDate &to)
{
    // showing the opener's range is no change of this screen's range
    disconnect(m_dateEdit, &XDateEdit::sDateChanged, this, &FactoryOrderFinanceWidget::loadOrderBySelectDate);
    m_dateEdit->setDates(from, to);
    // The disconnect above removed the connection, so connecting once more leaves exactly one. A
    // second one would send two requests for each change of date.
    connect(m_dateEdit, &XDateEdit::sDateChanged, this, &FactoryOrderFinanceWidget::loadOrderBySelectDate);
}

// Remembers the dealer so that a later change of date asks for the same one. An id that is not in
// the dealer map gives an empty name, but the request is still sent.
void FactoryOrderFinanceWidget::loadOrders(const QString &customerId)
{
    m_customerId = customerId;
    PlainText::show(m_lbCustomerName, m_clients.value(customerId).toMap().value(QStringLiteral("name")).toString());
    sendLoad();
}

// The arguments go unused because sendLoad() reads both dates from the date edit itself.
void FactoryOrderFinanceWidget::loadOrderBySelectDate(const QDate &, const QDate &)
{
    sendLoad();
}

// Sends the request for the current dealer and range. Rows and table are emptied first, so a
// search made while waiting finds nothing of the former list.
void FactoryOrderFinanceWidget::sendLoad()
{
    m_table->setRowCount(0);
    m_rows.clear();
    // Each load gets its own serial, taken before the request is sent. If the user changes the
    // range twice in quick succession, the first answer no longer holds the latest serial when it
    // arrives and is dropped, so it cannot add its rows to those of the second.
    const quint64 serial = m_loads.begin();
    QNetworkReply *reply = Fendal::VNetwork::getInstance(QStringLiteral("order"))
                               ->getData(Fendal::VCommand(QStringLiteral("load_factory_order_group_finance"))
                                             .add(QStringLiteral("from"), m_dateEdit->startDateText())
                                             .add(QStringLiteral("to"), m_dateEdit->endDateText())
                                             .add(QStringLiteral("customer_id"), m_customerId));
    // Without a reply object there is nothing to wait for, and the table stays empty. The serial
    // has already moved on, so an answer to an earlier request is dropped as well.
    if (!reply)
        return;
    m_wait.startFor(reply);
    Fendal::VNetwork::limitWait(reply);
    // The lambda captures the serial by value, because m_loads may have moved on by the time the
    // reply ends.
    Fendal::VReply::onFinished(reply, this, [this, serial](QNetworkReply *ended) {
        if (m_loads.isLatest(serial))
            loadDataDone(ended);
    });
}

// Relies on sendLoad() having emptied the table, as the rows are appended without clearing it
// here.
void FactoryOrderFinanceWidget::loadDataDone(QNetworkReply *reply)
{
    bool ok = false;
    const QVariant value = parse(QString::fromUtf8(reply->readAll()), ok);
    // Text that cannot be parsed, or a value other than a list, ends here with m_rows still empty,
    // so a later search finds nothing either.
    if (!ok || value.type() != QVariant::List)
        return;
    m_rows = value.toList();
    FinanceTotals totals;
    // Sums and rows are built from the same map in one pass, so they cannot drift apart.
    for (const QVariant &row : qAsConst(m_rows)) {
        const QVariantMap map = row.toMap();
        totals.add(map.value(QStringLiteral("money")), map.value(QStringLiteral("pay_money")));
        addOrderRow(map);
    }
    showTotals(totals.money(), totals.paid(), totals.left());
}

// Takes the amounts in cents and writes them to the three labels. It is called after a load and
// after a search, each time with sums counted from zero.
void FactoryOrderFinanceWidget::showTotals(qint64 money, qint64 paid, qint64 left)
{
    m_lblTotalMoney->setText(PayProcessDlg::exactText(money));
    m_lblPay->setText(PayProcessDlg::exactText(paid));
    m_lblUnPay->setText(PayProcessDlg::exactText(left));
}

// Appends one order group. The reply's row holds only the dealer's id and name, while address and
// phone come from the dealer map; an id missing there leaves these two cells blank.
void FactoryOrderFinanceWidget::addOrderRow(const QVariantMap &row)
{
    const QVariantMap client = m_clients.value(row.value(QStringLiteral("customer_id")).toString()).toMap();
    const int at = m_table->rowCount();
    m_table->insertRow(at);
    auto text = [&](const char *key) { return row.value(QLatin1String(key)).toString(); };
    // Both amounts are optional: a value that is no amount gives an empty cell instead of a 0 that
    // would look like a real figure.
    const OrderAmount::Units money = OrderAmount::extra(row.value(QStringLiteral("money")));
    const OrderAmount::Units paid = OrderAmount::extra(row.value(QStringLiteral("pay_money")));
    m_table->setItem(at, 0, financeItem(text("customer_name")));
    m_table->setItem(at, 1, financeItem(client.value(QStringLiteral("address")).toString()));
    m_table->setItem(at, 2, financeItem(client.value(QStringLiteral("contact_phone")).toString()));
    m_table->setItem(at, 3, financeItem(text("group_code")));
    // Drops the century and the time of day: "2024-05-17 10:20:30" becomes "24-05-17". A text of
    // two characters or fewer gives an empty cell.
    m_table->setItem(at, 4, financeItem(text("create_time").mid(2, 8)));
    m_table->setItem(at, 5, financeItem(FinanceTotals::text(money)));
    QTableWidgetItem *paidItem = financeItem(FinanceTotals::text(paid));
    paidItem->setForeground(QColor(0, 170, 0));
    m_table->setItem(at, 6, paidItem);
    // The difference is formatted like the other two amounts, so it also stays empty when there is
    // no value. With 1000.00 owed and 300.00 paid the cell holds the 700.00 left.
    QTableWidgetItem *left = financeItem(FinanceTotals::text(OrderAmount::minus(money, paid)));
    left->setForeground(Qt::red);
    m_table->setItem(at, 7, left);
    m_table->setItem(at, 8, financeItem(text("note")));
}

// Rebuilds the table from m_rows with the rows that contain the key, and recounts the sums over
// those rows only. m_rows itself stays untouched, so a shorter key brings rows back. An empty key
// is contained in every text and therefore shows the whole list.
void FactoryOrderFinanceWidget::doSearch()
{
    const QString key = m_searchBox->text();
    m_table->setRowCount(0);
    FinanceTotals totals;
    for (const QVariant &value : qAsConst(m_rows)) {
        const QVariantMap row = value.toMap();
        const QVariantMap client = m_clients.value(row.value(QStringLiteral("customer_id")).toString()).toMap();
        // Compares the data as received, not the cells: "2024" finds an order of "2024-05-17"
        // although its cell reads "24-05-17", and money is matched in the reply's own spelling.
        // Received and outstanding amounts are not searched.
        const QString fields[] = { row.value(QStringLiteral("customer_name")).toString(),
                                   client.value(QStringLiteral("address")).toString(),
                                   client.value(QStringLiteral("contact_phone")).toString(),
                                   row.value(QStringLiteral("create_time")).toString(),
                                   row.value(QStringLiteral("note")).toString(),
                                   row.value(QStringLiteral("money")).toString(),
                                   row.value(QStringLiteral("group_code")).toString() };
        // A row is skipped when none of its fields contains the key. The comparison is
        // case-sensitive.
        if (std::none_of(std::begin(fields), std::end(fields), [&](const QString &f) { return f.contains(key); }))
            continue;
        totals.add(row.value(QStringLiteral("money")), row.value(QStringLiteral("pay_money")));
        addOrderRow(row);
    }
    showTotals(totals.money(), totals.paid(), totals.left());
}

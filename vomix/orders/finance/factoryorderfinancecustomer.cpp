/*
 * Lists what each dealer owes and has paid within a date range, with sums above the table.
 * loadData asks the server for the rows, loadDataDone keeps them in m_rows and draws them, and
 * doSearch redraws a selection from m_rows without a new request. Rows carry only a customer_id;
 * name, address and phone are looked up in m_clients, so the dealer list should be in before rows
 * are drawn. The constructor fetches that list but not the rows. Clicking a name opens the
 * dealer's orders for the same range.
 */
#include "factoryorderfinancecustomer.h"

#include "button.h"
#include "financetotals.h"
#include "factoryorderfinancewidget.h"
#include "factoryscreenhead.h"
#include "money.h"
#include "payprocessdlg.h"
#include "publicfunc.h"
#include "searchbox.h"
#include "titlebar.h"
#include "vcommand.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vreply.h"
#include "xdateedit.h"

#include <QApplication>
#include <QDateTime>
#include <QDesktopWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QNetworkReply>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

QTableWidgetItem *financeCustomerItem(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignCenter);
    return item;
}

} // namespace

FactoryOrderFinanceCustomer::FactoryOrderFinanceCustomer(QWidget *parent)
    : QWidget(parent)
{
    setAutoFillBackground(true);
    // primaryScreen() is null when no screen is attached; the widget then keeps its default
    // geometry.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_title = new TitleBar(this);
    m_title->setObjectName(QStringLiteral("widget"));
    outer->addWidget(m_title);

    const FactoryScreenHead screenHead = makeFactoryScreenHead(this, QStringLiteral("财务中心"));
    QWidget *titleWidget = screenHead.strip;
    QHBoxLayout *head = screenHead.row;
    m_btnBack = screenHead.back;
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
    // Builds one caption and value pair and returns the value label for showTotals to fill. It
    // captures locals by reference, so it must not outlive the constructor. An empty style keeps
    // the normal text colour.
    auto total = [&](const char *name, const QString &caption, const QString &style) {
        auto *value = new QLabel(QStringLiteral("0"), totals);
        value->setObjectName(QLatin1String(name));
        if (!style.isEmpty())
            value->setStyleSheet(style);
        auto *words = new QLabel(caption, totals);
        words->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto *one = new QHBoxLayout;
        one->setSpacing(0);
        one->addWidget(words);
        one->addWidget(value);
        totalRow->addLayout(one);
        return value;
    };
    m_lblTotalMoney = total("lblTotalMoney", QStringLiteral("总收人："), QString());
    m_lblPay = total("lblPay", QStringLiteral("已收："), QStringLiteral("color: rgb(0, 170, 0);"));
    m_lblUnPay = total("lblUnPay", QStringLiteral("未收："), QStringLiteral("color: rgb(255, 0, 0);"));
    bar->addWidget(totals);
    bar->addStretch();
    m_searchBox = new SearchBox(search);
    m_searchBox->setObjectName(QStringLiteral("lineEdit_search"));
    bar->addWidget(m_searchBox);
    auto *btnSearch = new Button(search);
    btnSearch->setObjectName(QStringLiteral("btnSearch"));
    btnSearch->setFixedSize(60, 35);
    btnSearch->setText(QStringLiteral("搜索"));
    btnSearch->setAlignment(Qt::AlignCenter);
    btnSearch->setTextColor(QStringLiteral("blue"));
    btnSearch->setHoverUnderline();
    bar->addWidget(btnSearch);
    m_dateEdit = new XDateEdit(search);
    m_dateEdit->setObjectName(QStringLiteral("SearchWidget"));
    bar->addWidget(m_dateEdit);
    bar->addSpacing(20);
    outer->addWidget(search);

    m_table = new QTableWidget(0, 6, this);
    m_table->setObjectName(QStringLiteral("tableWidget"));
    m_table->setFrameShape(QFrame::NoFrame);
    m_table->setHorizontalHeaderLabels({ QStringLiteral("经销商"), QStringLiteral("地址"), QStringLiteral("电话"),
                                         QStringLiteral("应收金额"), QStringLiteral("已收金额"),
                                         QStringLiteral("未收金额") });
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    const int desktop = QApplication::desktop()->geometry().width();
    for (int column = 0; column < 5; ++column)
        m_table->setColumnWidth(column, desktop / 6);
    // The last column takes what integer division leaves over: at 1366 pixels five columns get 227
    // each and this one 231.
    m_table->setColumnWidth(5, qMax(0, desktop - 5 * (desktop / 6)));
    outer->addWidget(m_table);

    const QDate today = QDate::currentDate();
    // Set before the signal is connected, so the starting range, first of January to today, does
    // not set off a load.
    m_dateEdit->setDates(QDate(today.year(), 1, 1), today);
    connect(m_dateEdit, &XDateEdit::sDateChanged, this, &FactoryOrderFinanceCustomer::loadOrderBySelectDate);
    connect(m_btnBack, &Button::clicked, this, &QWidget::close);
    connect(m_table, &QTableWidget::cellClicked, this, &FactoryOrderFinanceCustomer::doClicked);
    connect(m_searchBox, &SearchBox::sSearchText, this, &FactoryOrderFinanceCustomer::doSearch);
    loadCustomers();
}

void FactoryOrderFinanceCustomer::loadCustomers()
{
    // the program keeps one dealer list; ask for it only when nobody has
    PublicFunc *lists = PublicFunc::getInstance();
    // Connected before loadAllClient() so that the signal cannot be missed, and also when the list
    // is already there, so a later reload refreshes m_clients. UniqueConnection keeps repeated
    // calls from running the slot several times per signal.
    connect(lists, &PublicFunc::sLoadAllClientOk, this, &FactoryOrderFinanceCustomer::loadCustomerDone,
            Qt::UniqueConnection);
    if (PublicFunc::isAllClientLoaded())
        loadCustomerDone();
    else
        lists->loadAllClient();
}

void FactoryOrderFinanceCustomer::loadCustomerDone()
{
    const QVariant clients = PublicFunc::allClients().value(QStringLiteral("clients"));
    // Without a list in the reply the dealers already held are kept.
    if (clients.type() != QVariant::List)
        return;
    m_clients.clear();
    for (const QVariant &client : clients.toList()) {
        const QVariantMap map = client.toMap();
        // Keyed by the id as text, so a numeric 7 and a "7" meet in the same entry, as the lookup
        // by customer_id needs. If an id comes twice, the later entry wins.
        m_clients.insert(map.value(QStringLiteral("id")).toString(), map);
    }
}

// The dates passed in are not used, since loadData reads the range from the date edit.
void FactoryOrderFinanceCustomer::loadOrderBySelectDate(const QDate &, const QDate &)
{
    loadData();
}

void FactoryOrderFinanceCustomer::loadData()
{
    // Emptied at once, so rows of the old range are not shown or searched while the new ones are
    // on their way.
    m_table->setRowCount(0);
    m_rows.clear();
    // Numbers this load. If the range changes twice quickly, the first answer finds that its
    // serial is no longer the latest and is dropped, whichever order the two arrive in.
    const quint64 serial = m_loads.begin();
    QNetworkReply *reply = Fendal::VNetwork::getInstance(QStringLiteral("order"))
                               ->getData(Fendal::VCommand(QStringLiteral("load_factory_order_group_finance_customer"))
                                             .add(QStringLiteral("from"), m_dateEdit->startDateText())
                                             .add(QStringLiteral("to"), m_dateEdit->endDateText()));
    if (!reply)
        return;
    m_wait.startFor(reply);
    Fendal::VNetwork::limitWait(reply);
    Fendal::VReply::onFinished(reply, this, [this, serial](QNetworkReply *ended) {
        if (m_loads.isLatest(serial))
            loadDataDone(ended);
    });
}

void FactoryOrderFinanceCustomer::loadDataDone(QNetworkReply *reply)
{
    const QString text = QString::fromUtf8(reply->readAll());
    m_table->setRowCount(0);
    m_rows.clear();
    bool ok = false;
    const QVariant value = parse(text, ok);
    if (!ok || value.type() != QVariant::List)
        return;
    // All rows are kept, whatever is displayed later, because doSearch filters from this list.
    m_rows = value.toList();
    FinanceTotals totals;
    // qAsConst stops the loop from detaching the shared list, which would copy it.
    for (const QVariant &row : qAsConst(m_rows)) {
        const QVariantMap map = row.toMap();
        totals.add(map.value(QStringLiteral("all_money")), map.value(QStringLiteral("all_pay_money")));
        addCustomerRow(map);
    }
    showTotals(totals.money(), totals.paid(), totals.left());
}

// Takes integer units and turns them into text only here, so the sums are never built from rounded
// or formatted strings.
void FactoryOrderFinanceCustomer::showTotals(qint64 money, qint64 paid, qint64 left)
{
    m_lblTotalMoney->setText(PayProcessDlg::exactText(money));
    m_lblPay->setText(PayProcessDlg::exactText(paid));
    m_lblUnPay->setText(PayProcessDlg::exactText(left));
}

void FactoryOrderFinanceCustomer::addCustomerRow(const QVariantMap &row)
{
    // An id that is not in m_clients gives an empty map: the row still appears with its amounts,
    // but name, address and phone stay blank.
    const QVariantMap client = m_clients.value(row.value(QStringLiteral("customer_id")).toString()).toMap();
    // The count before the insertion is the index of the new last row.
    const int at = m_table->rowCount();
    m_table->insertRow(at);
    QTableWidgetItem *name = financeCustomerItem(client.value(QStringLiteral("name")).toString());
    // Blue and underlined like a link, because this is the one column doClicked reacts to.
    name->setForeground(Qt::blue);
    QFont font = name->font();
    font.setUnderline(true);
    font.setPointSize(10);
    name->setFont(font);
    // The full row travels with its name cell. After a search the table's row numbers no longer
    // match m_rows: if only the fifth entry is left, it sits in table row 0.
    name->setData(Qt::UserRole, row);
    m_table->setItem(at, 0, name);
    m_table->setItem(at, 1, financeCustomerItem(client.value(QStringLiteral("address")).toString()));
    m_table->setItem(at, 2, financeCustomerItem(client.value(QStringLiteral("contact_phone")).toString()));
    const OrderAmount::Units money = OrderAmount::extra(row.value(QStringLiteral("all_money")));
    const OrderAmount::Units paid = OrderAmount::extra(row.value(QStringLiteral("all_pay_money")));
    m_table->setItem(at, 3, financeCustomerItem(FinanceTotals::text(money)));
    QTableWidgetItem *paidItem = financeCustomerItem(FinanceTotals::text(paid));
    paidItem->setForeground(QColor(0, 170, 0));
    m_table->setItem(at, 4, paidItem);
    // Subtracted in units before formatting, so 1200 owed and 500 paid show 700 left.
    QTableWidgetItem *left = financeCustomerItem(FinanceTotals::text(OrderAmount::minus(money, paid)));
    left->setForeground(Qt::red);
    m_table->setItem(at, 5, left);
}

void FactoryOrderFinanceCustomer::doSearch()
{
    // An empty key is contained in every text, so searching with an empty box brings all rows
    // back.
    const QString key = m_searchBox->text();
    m_table->setRowCount(0);
    FinanceTotals totals;
    for (const QVariant &value : qAsConst(m_rows)) {
        const QVariantMap row = value.toMap();
        const QVariantMap client = m_clients.value(row.value(QStringLiteral("customer_id")).toString()).toMap();
        // A row is skipped only if none of the three fields contains the key. The match is
        // case-sensitive and may lie anywhere in the text.
        if (!client.value(QStringLiteral("name")).toString().contains(key)
            && !client.value(QStringLiteral("address")).toString().contains(key)
            && !client.value(QStringLiteral("contact_phone")).toString().contains(key))
            continue;
        // Adds up matching rows only, so the sums above the table follow the search.
        totals.add(row.value(QStringLiteral("all_money")), row.value(QStringLiteral("all_pay_money")));
        addCustomerRow(row);
    }
    showTotals(totals.money(), totals.paid(), totals.left());
}

void FactoryOrderFinanceCustomer::doClicked(int row, int column)
{
    // Past this test the name cell exists, since addCustomerRow sets column 0 for each row it
    // inserts.
    if (column != 0 || row < 0 || row >= m_table->rowCount())
        return;
    // Created at the first click and reused afterwards; setClients is called only at that moment.
    if (!m_orders) {
        m_orders = new FactoryOrderFinanceWidget(this);
        m_orders->setClients(m_clients);
    }
    // The range is handed over before loadOrders, so that the orders are asked for under the dates
    // chosen here.
    m_orders->setDateRange(m_dateEdit->startDate(), m_dateEdit->endDate());
    // Reads the row stored by addCustomerRow, which holds good for a filtered table too.
    const QVariantMap total = m_table->item(row, 0)->data(Qt::UserRole).toMap();
    m_orders->loadOrders(total.value(QStringLiteral("customer_id")).toString());
    m_orders->show();
    // The window may already be open behind this one from an earlier click, and show() alone would
    // not bring it forward.
    m_orders->raise();
}

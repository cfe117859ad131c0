/*
 * Shows orders in a table with what the customer owes and has paid next to the same figures for
 * the factory, and six sums below. fillList() parses the list, keeps it in m_orders and adds the
 * rows; doSearch() rebuilds the table from m_orders. Both let addRow() count into a fresh Sums and
 * pass it to setSums() at the end, so the sums follow the rows on display. The three view buttons
 * hide one side's columns and sums or show both. Dialogs for the password and the payments are
 * opened from here too.
 */
#include "orderfinance.h"

#include "button.h"
#include "clientpassworddlg.h"
#include "money.h"
#include "orderpassword.h"
#include "paymentwidget.h"
#include "payprocessdlg.h"
#include "searchbox.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vsetting.h"
#include "warndlg.h"

#include <QApplication>
#include <QDesktopWidget>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QNetworkReply>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Has to equal the number of header labels and of cells that addRow() builds.
const int kColumns = 15;

// Returns what stands before the first space: "2024-05-17 08:30:00" gives "2024-05-17". Text
// without a space comes back whole, and a missing value gives an empty text.
QString datePart(const QVariant &value)
{
    return value.toString().section(QLatin1Char(' '), 0, 0);
}

// An amount of the list in cents. A missing or empty amount is none (0);
// text that is no amount ("1,200元") is unknown: false, so that its cell
// shows nothing rather than a 0 that the sums would take as true.
bool amountOf(const QVariantMap &order, const char *key, qint64 *cents)
{
    const QVariant value = order.value(QLatin1String(key));
    if (value.isNull() || value.toString().trimmed().isEmpty()) {
        *cents = 0;
        return true;
    }
    // Floating-point values are converted directly instead of being turned into text and parsed,
    // and they always count as known.
    if (value.userType() == QMetaType::Double || value.userType() == QMetaType::Float) {
        *cents = Money::fromVariant(value);
        return true;
    }
    return Money::parse(value.toString(), cents);
}

// One amount cell of a row: its cents, or nothing known.
struct Cell
{
    bool known = false;
    qint64 cents = 0;

    // A difference is known only if both sides are. If one is unknown the cents still hold some
    // number, so known has to be tested before they are used, as text() and the summing in
    // addRow() do.
    Cell operator-(const Cell &other) const { return { known && other.known, cents - other.cents }; }
    QString text() const { return known ? PayProcessDlg::exactText(cents) : QString(); }
};

Cell cellOf(const QVariantMap &order, const char *key)
{
    Cell cell;
    // After a failed parse known is false, and the value in cents must not be used.
    cell.known = amountOf(order, key, &cell.cents);
    return cell;
}

} // namespace

OrderFinance::OrderFinance(QWidget *parent)
    : QWidget(parent)
    , m_searchBox(new SearchBox(this))
    , m_table(new QTableWidget(0, kColumns, this))
    , m_btnUser(new Button(this))
    , m_btnFactor(new Button(this))
    , m_btnAll(new Button(this))
    , m_userSums(new QWidget(this))
    , m_factorySums(new QWidget(this))
{
    m_searchBox->setObjectName(QStringLiteral("searchBox"));
    m_table->setObjectName(QStringLiteral("table"));
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->hide();
    m_table->setHorizontalHeaderLabels(
        { QStringLiteral("客户"), QStringLiteral("地址"), QStringLiteral("电话"), QStringLiteral("订单号"),
          QStringLiteral("下单日期"), QStringLiteral("测量日期"), QStringLiteral("安装日期"), QStringLiteral("订单金额"),
          QStringLiteral("已付"), QStringLiteral("未付"), QStringLiteral("厂家金额"), QStringLiteral("已付厂家"),
          QStringLiteral("未付厂家"), QStringLiteral("差额"), QStringLiteral("备注") });

    const struct {
        Button *button;
        const char *name;
        const char *text;
    } views[] = { { m_btnUser, "btnUser", "客户" }, { m_btnFactor, "btnFactor", "厂家" }, { m_btnAll, "btnAll", "全部" } };
    auto *top = new QHBoxLayout;
    top->addWidget(m_searchBox);
    top->addStretch();
    for (const auto &view : views) {
        view.button->setObjectName(QLatin1String(view.name));
        view.button->setText(QString::fromUtf8(view.text));
        view.button->setMinimumSize(60, 28);
        top->addWidget(view.button);
    }

    // The order is fixed by addRow(): the first three belong to the customer's side, the last
    // three to the factory's, and caption i stands beside the sum with index i.
    const char *const captions[] = { "订单合计：", "已付：", "未付：", "厂家合计：", "已付厂家：", "未付厂家：" };
    auto *userRow = new QHBoxLayout(m_userSums);
    auto *factoryRow = new QHBoxLayout(m_factorySums);
    for (int i = 0; i < 6; ++i) {
        // Each half gets its own parent widget, so setView() can hide a caption and its sum
        // together with one call.
        QWidget *group = i < 3 ? m_userSums : m_factorySums;
        QHBoxLayout *row = i < 3 ? userRow : factoryRow;
        row->addWidget(new QLabel(QString::fromUtf8(captions[i]), group));
        m_sumLabels[i] = new QLabel(PayProcessDlg::exactText(0), group);
        m_sumLabels[i]->setObjectName(QStringLiteral("sum%1").arg(i));
        row->addWidget(m_sumLabels[i]);
    }
    auto *sums = new QHBoxLayout;
    sums->addWidget(m_userSums);
    sums->addWidget(m_factorySums);
    sums->addStretch();

    auto *column = new QVBoxLayout(this);
    column->addLayout(top);
    column->addWidget(m_table);
    column->addLayout(sums);

    connect(m_searchBox, &SearchBox::sSearchText, this, &OrderFinance::doSearch);
    connect(m_btnUser, &Button::clicked, this, &OrderFinance::showUser);
    connect(m_btnFactor, &Button::clicked, this, &OrderFinance::showFactor);
    connect(m_btnAll, &Button::clicked, this, &OrderFinance::showAll);
    resizeColumns();
}

// A null reply leaves the list as it is, unlike an unreadable answer, which fillList() turns into
// an empty table.
void OrderFinance::loadDataDone(QNetworkReply *reply)
{
    if (reply)
        fillList(QString::fromUtf8(reply->readAll()));
}

// Replaces the whole list. Everything old is cleared before parsing, so a failed parse cannot
// leave rows of the former list behind.
void OrderFinance::fillList(const QString &json)
{
    m_table->setRowCount(0);
    m_orders.clear();
    // an unreadable list shows no rows, so it shows no sums either
    setSums(Sums());
    bool ok = false;
    const QVariant value = parse(json, ok);
    if (!ok)
        return;
    Sums sums;
    // A parsed value that is no list gives an empty QVariantList here, hence no rows and sums of
    // 0.
    const QVariantList list = value.toList();
    for (const QVariant &item : list) {
        const QVariantMap order = item.toMap();
        addRow(order, sums);
        m_orders << order;
    }
    setSums(sums);
}

// Filters by name, address, phone and order number, case-sensitively. An empty text matches every
// order. m_orders is only read, so the next search starts from the full list again.
void OrderFinance::doSearch()
{
    const QString text = m_searchBox->text();
    m_table->setRowCount(0);
    Sums sums;
    for (const QVariant &item : qAsConst(m_orders)) {
        const QVariantMap order = item.toMap();
        bool match = false;
        for (const char *key : { "buyer_name", "buyer_addr", "buyer_phone", "group_code" })
            match = match || order.value(QLatin1String(key)).toString().contains(text);
        if (!match)
            continue;
        addRow(order, sums);
    }
    setSums(sums);
}

// Appends one order to the table and adds its amounts to the caller's sums. The caller passes a
// fresh Sums for each rebuild and shows it only after the last row.
void OrderFinance::addRow(const QVariantMap &order, Sums &sums)
{
    const Cell money = cellOf(order, "money");
    const Cell pay = cellOf(order, "pay_money");
    const Cell factory = cellOf(order, "c_money");
    const Cell factoryPay = cellOf(order, "c_pay_money");
    // every amount and difference exactly, cents and all: the sums under the
    // list add up the very amounts the rows show
    const Cell summed[6] = { money, pay, money - pay, factory, factoryPay, factory - factoryPay };
    // Has to follow the order of the header labels. The last amount, the customer's price less the
    // factory's, gets a cell but no sum below the table.
    const QStringList cells { order.value(QStringLiteral("buyer_name")).toString(),
                              order.value(QStringLiteral("buyer_addr")).toString(),
                              order.value(QStringLiteral("buyer_phone")).toString(),
                              order.value(QStringLiteral("group_code")).toString(),
                              datePart(order.value(QStringLiteral("create_time"))),
                              datePart(order.value(QStringLiteral("measure_time"))),
                              datePart(order.value(QStringLiteral("install_time"))),
                              summed[0].text(),
                              summed[1].text(),
                              summed[2].text(),
                              summed[3].text(),
                              summed[4].text(),
                              summed[5].text(),
                              (money - factory).text(),
                              order.value(QStringLiteral("note")).toString() };
    const int row = m_table->rowCount();
    m_table->insertRow(row);
    for (int column = 0; column < cells.size(); ++column) {
        auto *item = new QTableWidgetItem(cells.at(column));
        item->setTextAlignment(Qt::AlignCenter);
        QFont font = item->font();
        font.setPointSize(10);
        item->setFont(font);
        m_table->setItem(row, column, item);
    }
    // Unknown amounts are left out of the sums, just as their cells stay empty.
    for (int i = 0; i < 6; ++i) {
        if (summed[i].known)
            sums.cents[i] += summed[i].cents;
    }
}

void OrderFinance::setSums(const Sums &sums)
{
    for (int i = 0; i < 6; ++i)
        m_sumLabels[i]->setText(PayProcessDlg::exactText(sums.cents[i]));
}

// Returns the six sums as displayed, in the order of their captions.
QStringList OrderFinance::sumTexts() const
{
    QStringList texts;
    for (const QLabel *label : m_sumLabels)
        texts << label->text();
    return texts;
}

// Switches the view. Only "factor" hides the customer's side and only "user" hides the factory's,
// so "all" shows both. The mode is stored first because resizeColumns() reads it at the end.
void OrderFinance::setView(const QString &mode, Button *checked)
{
    m_mode = mode;
    for (Button *button : { m_btnUser, m_btnFactor, m_btnAll })
        button->setChecked(button == checked);
    const bool user = mode != QLatin1String("factor");
    const bool factory = mode != QLatin1String("user");
    // Columns 7 to 9 hold the customer's amounts and 10 to 12 the factory's; a column added before
    // them would shift both ranges.
    for (int column = 7; column <= 9; ++column)
        m_table->setColumnHidden(column, !user);
    for (int column = 10; column <= 12; ++column)
        m_table->setColumnHidden(column, !factory);
    m_userSums->setVisible(user);
    m_factorySums->setVisible(factory);
    resizeColumns();
}

void OrderFinance::showUser()
{
    setView(QStringLiteral("user"), m_btnUser);
}

void OrderFinance::showFactor()
{
    setView(QStringLiteral("factor"), m_btnFactor);
}

void OrderFinance::showAll()
{
    setView(QStringLiteral("all"), m_btnAll);
}

void OrderFinance::resizeColumns()
{
    const int n = m_table->columnCount();
    const int w = QApplication::desktop()->width();
    const bool oneSide = m_mode == QLatin1String("user") || m_mode == QLatin1String("factor");
    // A view of one side hides three columns, so the width is shared among 12 instead of 15: at
    // 1920 that is 160 per column rather than 128.
    const int s = oneSide ? n - 3 : n;
    for (int column = 0; column <= n - 2; ++column)
        m_table->setColumnWidth(column, w / s);
    m_table->setColumnWidth(11, w - (w / s) * (s - 1));
}

void OrderFinance::setPassword()
{
    ClientPasswordDlg dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Only "yes" means that the password was set; any other answer brings up the warning. Success
    // closes without a message.
    if (OrderPassword::set(dialog.password()) != QLatin1String("yes")) {
        WarnDlg warn(this);
        warn.setText(QStringLiteral("设置密码错误！"));
        warn.exec();
    }
}

// The payments window is made on first use and kept for later calls. Its list is loaded anew each
// time, so reopening it does not rely on the old one.
void OrderFinance::showPayment()
{
    if (!m_paymentCentre)
        m_paymentCentre = new PaymentWidget(this);
    m_paymentCentre->loadPayments();
    m_paymentCentre->show();
}

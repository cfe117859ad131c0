/*
 * Lists the payments reported by dealers and lets the user mark one as checked or take the mark
 * back with a click on its status cell. loadPayments() fetches the list into m_payments, from
 * which doSearch() later rebuilds the table without a new request. Each row carries its full
 * record in its first item, and doCellClicked() takes the payment's id from there. After the
 * server agrees, the click handler updates both m_payments and the table, since otherwise the next
 * search would bring back the old status.
 */
#include "factorypaymentwidget.h"

#include "button.h"
#include "confirmdlg.h"
#include "factoryscreenhead.h"
#include "searchbox.h"
#include "titlebar.h"
#include "vcommand.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vreply.h"

#include <QApplication>
#include <QDesktopWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QNetworkReply>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// These texts are more than display: doCellClicked() compares the status cell with the first one
// to tell which way to switch, and doSearch() matches the key against both. Cells must therefore
// be filled from these constants.
const QString kPaymentUnchecked = QStringLiteral("未核对");
const QString kPaymentChecked = QStringLiteral("已核对");

QTableWidgetItem *paymentItem(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignCenter);
    QFont font = item->font();
    font.setPointSize(10);
    item->setFont(font);
    return item;
}

} // namespace

FactoryPaymentWidget::FactoryPaymentWidget(QWidget *parent)
    : QWidget(parent)
{
    setAutoFillBackground(true);
    if (QScreen *screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_title = new TitleBar(this);
    m_title->setObjectName(QStringLiteral("widget"));
    outer->addWidget(m_title);

    const FactoryScreenHead screenHead = makeFactoryScreenHead(this, QStringLiteral("收款中心"));
    QWidget *titleWidget = screenHead.strip;
    QHBoxLayout *head = screenHead.row;
    m_btnBack = screenHead.back;
    head->addStretch();
    outer->addWidget(titleWidget);

    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(0, 2, 0, 2);
    bar->addStretch();
    m_searchBox = new SearchBox(this);
    m_searchBox->setObjectName(QStringLiteral("searchBox"));
    bar->addWidget(m_searchBox);
    outer->addLayout(bar);

    m_table = new QTableWidget(0, 6, this);
    m_table->setObjectName(QStringLiteral("tableWidget"));
    m_table->setHorizontalHeaderLabels({ QStringLiteral("经销商"), QStringLiteral("银行"), QStringLiteral("金额"),
                                         QStringLiteral("付款时间"), QStringLiteral("状态"), QStringLiteral("备注") });
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    const int width = QApplication::desktop()->geometry().width() / 6;
    for (int column = 0; column < 6; ++column)
        m_table->setColumnWidth(column, width);
    outer->addWidget(m_table);

    connect(m_btnBack, &Button::clicked, this, &QWidget::close);
    // The search box and the cell clicks are wired here, while loadPayments() is left to the
    // caller.
    connect(m_searchBox, &SearchBox::sSearchText, this, &FactoryPaymentWidget::doSearch);
    connect(m_table, &QTableWidget::cellClicked, this, &FactoryPaymentWidget::doCellClicked);
}

// Empties list and table before asking, so no row of the old list can be clicked while the new one
// is under way.
void FactoryPaymentWidget::loadPayments()
{
    m_payments.clear();
    m_table->setRowCount(0);
    // Lets the lambda below tell whether its answer still belongs to the newest load; an overtaken
    // one is ignored.
    const quint64 serial = m_loads.begin();
    QNetworkReply *reply = Fendal::VNetwork::getInstance(QStringLiteral("order"))
                               ->getData(Fendal::VCommand(QStringLiteral("load_all_factory_payment")));
    if (!reply)
        return;
    m_wait.startFor(reply);
    Fendal::VNetwork::limitWait(reply);
    Fendal::VReply::onFinished(reply, this, [this, serial](QNetworkReply *ended) {
        if (m_loads.isLatest(serial))
            loadAllPaymentDone(ended);
    });
}

// Anything but a parsed list counts as an empty one, which leaves the table without rows.
void FactoryPaymentWidget::loadAllPaymentDone(QNetworkReply *reply)
{
    bool ok = false;
    const QVariant value = parse(QString::fromUtf8(reply->readAll()), ok);
    m_payments = ok && value.type() == QVariant::List ? value.toList() : QVariantList();
    m_table->setRowCount(0);
    for (const QVariant &payment : qAsConst(m_payments))
        addPaymentRow(payment.toMap());
}

// Appends one payment; used for a fresh list and for search hits alike, so both kinds of row can
// be clicked.
void FactoryPaymentWidget::addPaymentRow(const QVariantMap &payment)
{
    const int row = m_table->rowCount();
    m_table->insertRow(row);
    auto text = [&](const char *key) { return payment.value(QLatin1String(key)).toString(); };
    QTableWidgetItem *first = paymentItem(text("customer_name"));
    // The record travels with the row because a search changes the row numbers: row 0 of the table
    // need not be entry 0 of m_payments.
    first->setData(RecordRole, payment);
    m_table->setItem(row, 0, first);
    m_table->setItem(row, 1, paymentItem(text("bank_name")));
    m_table->setItem(row, 2, paymentItem(text("money")));
    // Keeps the date without century and time: "2024-05-17 10:20:30" becomes "24-05-17".
    m_table->setItem(row, 3, paymentItem(text("pay_time").mid(2, 8)));
    // Only the text "0" counts as unchecked. Any other status, a missing one included, is shown as
    // checked and in red.
    const bool unchecked = text("status") == QLatin1String("0");
    QTableWidgetItem *status = paymentItem(unchecked ? kPaymentUnchecked : kPaymentChecked);
    if (!unchecked)
        status->setForeground(Qt::red);
    m_table->setItem(row, 4, status);
    m_table->setItem(row, 5, paymentItem(text("note")));
}

// An empty key matches every payment, because every text contains the empty one. The key is
// compared with the status words too: "未" finds the unchecked payments, while "核对" finds checked
// and unchecked ones.
void FactoryPaymentWidget::doSearch()
{
    const QString key = m_searchBox->text();
    m_table->setRowCount(0);
    for (const QVariant &value : qAsConst(m_payments)) {
        const QVariantMap payment = value.toMap();
        const QString status = payment.value(QStringLiteral("status")).toString();
        const bool hit = payment.value(QStringLiteral("customer_name")).toString().contains(key)
            || payment.value(QStringLiteral("bank_name")).toString().contains(key)
            || payment.value(QStringLiteral("note")).toString().contains(key)
            || (status == QLatin1String("0") && kPaymentUnchecked.contains(key))
            || (status == QLatin1String("1") && kPaymentChecked.contains(key));
        if (hit)
            addPaymentRow(payment);
    }
}

// Asks the user, sends the new status to the server and, on success, brings list and table up to
// date. Clicks outside the status column do nothing.
void FactoryPaymentWidget::doCellClicked(int row, int column)
{
    if (column != 4 || row < 0 || row >= m_table->rowCount())
        return;
    // Copies the record before the dialog opens. The items may be deleted while the question is
    // up, so nothing after it may rely on the row number or on these items.
    const QVariantMap payment = m_table->item(row, 0)->data(RecordRole).toMap();
    // The cell's text decides the direction: an unchecked payment is to be approved, a checked one
    // is to lose its mark.
    const bool verify = m_table->item(row, 4)->text() == kPaymentUnchecked;
    {
        ConfirmDlg question(this);
        question.setTitle(QStringLiteral("提示"));
        // Names dealer and amount so that the user can tell the payment, for example "A: 500  元
        // 审核通过?".
        question.setText(m_table->item(row, 0)->text() + QStringLiteral(": ") + m_table->item(row, 2)->text()
                         + QStringLiteral("  元  ")
                         + (verify ? QStringLiteral("审核通过?") : QStringLiteral("撤销审核?")));
        // Any result other than 1 leaves everything as it was, and no command is sent.
        if (question.exec() != 1)
            return;
    }
    const QString id = payment.value(QStringLiteral("id")).toString();
    const QString status = verify ? QStringLiteral("1") : QStringLiteral("0");
    QString reply;
    {
        // The inner block ends the wait cursor as soon as the command has returned, before a
        // failure message can open.
        WaitCursor wait;
        reply = Fendal::VNetwork::getInstance(QStringLiteral("order"))
                    ->runCmd(Fendal::VCommand(QStringLiteral("pass_payment"))
                                 .add(QStringLiteral("id"), id)
                                 .add(QStringLiteral("status"), status));
    }
    // "yes" is the only answer taken as success. Any other text is appended to the message, and
    // list and table keep the old status.
    if (reply != QLatin1String("yes")) {
        ConfirmDlg failure(this);
        failure.setTitle(QStringLiteral("提示"));
        failure.setText(QStringLiteral("操作失败") + reply);
        failure.hideCancelButton();
        failure.exec();
        return;
    }
    QVariantMap changed = payment;
    changed.insert(QStringLiteral("status"), status);
    // Searches by id, since the list may have been replaced while the question was open. If the
    // payment is no longer in it, nothing is changed here.
    for (int i = 0; i < m_payments.size(); ++i) {
        if (m_payments.at(i).toMap().value(QStringLiteral("id")).toString() == id) {
            m_payments[i] = changed;
            break;
        }
    }
    // the question let answers in: find the payment's row again by its id
    for (int at = 0; at < m_table->rowCount(); ++at) {
        QTableWidgetItem *first = m_table->item(at, 0);
        if (first->data(RecordRole).toMap().value(QStringLiteral("id")).toString() != id)
            continue;
        // Record, text and colour change together. The new text makes the next click offer the
        // opposite step, and black undoes the red of a checked payment.
        first->setData(RecordRole, changed);
        QTableWidgetItem *cell = m_table->item(at, 4);
        cell->setText(verify ? kPaymentChecked : kPaymentUnchecked);
        cell->setForeground(verify ? QBrush(Qt::red) : QBrush(Qt::black));
    }
}

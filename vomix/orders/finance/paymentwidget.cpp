/*
 * Shows payments in an eight-column table and keeps the full list in m_payments, from which a
 * search rebuilds the rows. loadPayments asks the order service, loadAllPaymentDone parses the
 * answer, and addRow makes a row for each payment. The first cell of a row carries the whole
 * payment map, and a click on the edit or delete column works from that copy. Added and edited
 * payments come back as signals of one dialog; the slots change list and table together, because
 * the next search draws from the list alone.
 */
#include "paymentwidget.h"

#include "addpaymentdlg.h"
#include "button.h"
#include "confirmdlg.h"
#include "searchbox.h"
#include "sendguard.h"
#include "titlebar.h"
#include "vcommand.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vreply.h"
#include "vsetting.h"
#include "warndlg.h"

#include <QApplication>
#include <QDesktopWidget>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkReply>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Role of the first cell under which fillRow stores the payment map; doCellClicked and
// rowOfPayment read it back.
const int PaymentRole = Qt::UserRole + 1;
// These texts are more than labels: doCellClicked compares the status cell with Checked to refuse
// changes, and the search matches its key against both. They are UTF-8 bytes, so each use goes
// through QString::fromUtf8.
const char *const Unchecked = "厂家未核对";
const char *const Checked = "厂家已核对";

QTableWidgetItem *paymentCell(const QString &text, const QColor &colour = QColor())
{
    auto *item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignCenter);
    QFont font = item->font();
    font.setPointSize(10);
    item->setFont(font);
    // A default QColor is invalid, so a cell made without a colour keeps the table's own text
    // colour.
    if (colour.isValid())
        item->setForeground(colour);
    return item;
}

void paymentNotice(const QString &text)
{
    WarnDlg dialog(ModalDialog::windowInUse());
    dialog.setTitle(QStringLiteral("提示"));
    dialog.setText(text);
    dialog.exec();
}

} // namespace

PaymentWidget::PaymentWidget(QWidget *parent)
    : QWidget(parent)
    , m_btnBack(new Button(this))
    , m_btnAdd(new Button(this))
    , m_searchBox(new SearchBox(this))
    , m_table(new QTableWidget(this))
{
    setObjectName(QStringLiteral("PaymentWidget"));
    setWindowTitle(QStringLiteral("Form"));
    resize(966, 387);
    setAutoFillBackground(true);
    // Qt::Window makes this a window of its own even when it has a parent; without it the form
    // would be drawn inside the parent.
    setWindowFlags(windowFlags() | Qt::Window);

    auto *title = new TitleBar(this);
    title->setObjectName(QStringLiteral("widget"));
    auto *strip = new QWidget(this);
    strip->setObjectName(QStringLiteral("titleWidget"));
    strip->setFixedHeight(42);
    strip->setStyleSheet(QStringLiteral("QWidget#titleWidget{background-image: url(:/images/head.png)};"));
    m_btnBack->setObjectName(QStringLiteral("btnBack"));
    m_btnBack->setFixedSize(40, 40);
    m_btnBack->setImages(QStringLiteral(":images/retreat_exit.png"), QStringLiteral(":images/retreat_enter.png"),
                         QStringLiteral(":images/retreat_press.png"));
    auto *label = new QLabel(QStringLiteral("<p><span style=\" color:#ffffff;\">付款中心</span></p>"), strip);
    label->setObjectName(QStringLiteral("label"));
    auto *stripLayout = new QHBoxLayout(strip);
    stripLayout->setContentsMargins(0, 0, 0, 0);
    // The strip does not exist yet in the initialiser list, so the button starts as a child of the
    // form and moves over here.
    m_btnBack->setParent(strip);
    stripLayout->addWidget(m_btnBack);
    stripLayout->addWidget(label);
    stripLayout->addStretch();

    m_btnAdd->setObjectName(QStringLiteral("btnAdd"));
    m_btnAdd->setMinimumSize(65, 30);
    m_btnAdd->setAutoFillBackground(true);
    m_btnAdd->setImages(QStringLiteral(":/images/add_to.png"), QStringLiteral(":/images/add_to_press.png"),
                        QStringLiteral(":/images/add_to_press.png"));
    m_searchBox->setObjectName(QStringLiteral("searchBox"));
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 2, 0, 2);
    row->addWidget(m_btnAdd);
    row->addStretch();
    row->addWidget(m_searchBox);

    m_table->setObjectName(QStringLiteral("tableWidget"));
    m_table->setColumnCount(8);
    m_table->setHorizontalHeaderLabels({ QStringLiteral("厂名"), QStringLiteral("银行"), QStringLiteral("金额"),
                                         QStringLiteral("付款时间"), QStringLiteral("状态"), QStringLiteral("备注"),
                                         QStringLiteral("修改"), QStringLiteral("删除") });
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);

    auto *column = new QVBoxLayout;
    column->setObjectName(QStringLiteral("verticalLayout"));
    column->addWidget(title);
    column->addWidget(strip);
    column->addLayout(row);
    column->addWidget(m_table);
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addLayout(column, 0, 0);

    // Replaces the size set above with the screen area left free by task bars; without a primary
    // screen the first size stays.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
    resizeColumns();

    connect(m_btnBack, &Button::clicked, this, &QWidget::close);
    connect(m_btnAdd, &Button::clicked, this, &PaymentWidget::showAddPayment);
    connect(m_table, &QTableWidget::cellClicked, this, &PaymentWidget::doCellClicked);
    // textChanged also fires when code sets the text, so the table follows the search field
    // however it is filled.
    connect(m_searchBox->lineEdit(), &QLineEdit::textChanged, this, &PaymentWidget::doSearchByKey);
}

// Gives the last two columns 100 pixels each and shares the rest of the desktop width equally.
// With a width of 1920 and 8 columns, the first six get (1920 - 200) / 6 = 286 pixels; the integer
// division leaves 4 pixels over.
void PaymentWidget::resizeColumns()
{
    const int w = QApplication::desktop()->width();
    const int n = m_table->columnCount();
    for (int column = 0; column <= n - 3; ++column)
        m_table->setColumnWidth(column, (w - 200) / (n - 2));
    m_table->setColumnWidth(n - 2, 100);
    m_table->setColumnWidth(n - 1, 100);
}

void PaymentWidget::loadPayments()
{
    m_payments.clear();
    const QString command = Fendal::VCommand(QStringLiteral("load_all_payment"))
                                .add(QStringLiteral("cid"), Fendal::VSetting().value(QStringLiteral("id")).toString());
    // The number is taken before the request goes out and travels with it in the lambda, so the
    // answer can be matched to its load.
    const quint64 serial = m_loads.begin();
    QNetworkReply *reply = Fendal::VNetwork::getInstance(QStringLiteral("order"))->getData(command);
    // Without a reply there is nothing to wait for or connect to, so the rows already shown stay.
    if (!reply)
        return;
    m_wait.startFor(reply);
    Fendal::VReply::onFinished(reply, this, [this, serial](QNetworkReply *ended) { loadAllPaymentDone(ended, serial); });
}

void PaymentWidget::loadAllPaymentDone(QNetworkReply *reply, quint64 serial)
{
    // An answer that is not from the latest load is dropped before it touches the table, so a slow
    // early reply cannot replace newer rows.
    if (!m_loads.isLatest(serial))
        return;
    m_table->setRowCount(0);
    bool ok = false;
    const QVariant value = parse(QString::fromUtf8(reply->readAll()), ok);
    // An answer that does not parse counts as an empty list; the table then stays empty and no
    // message appears.
    m_payments = ok ? value.toList() : QVariantList();
    for (const QVariant &item : qAsConst(m_payments))
        addRow(item.toMap());
}

// Fills only the cells that come from editable data. Columns 4, 6 and 7 belong to addRow, so an
// edited row keeps its status and its action cells.
void PaymentWidget::fillRow(int row, const QVariantMap &payment)
{
    auto *first = paymentCell(payment.value(QStringLiteral("factory_name")).toString());
    first->setData(PaymentRole, payment);
    m_table->setItem(row, 0, first);
    m_table->setItem(row, 1, paymentCell(payment.value(QStringLiteral("bank_name")).toString()));
    m_table->setItem(row, 2, paymentCell(payment.value(QStringLiteral("money")).toString()));
    // Skips the first two characters and takes eight: "2024-05-17 10:30" is shown as "24-05-17".
    // The stored map keeps the full text.
    m_table->setItem(row, 3, paymentCell(payment.value(QStringLiteral("pay_time")).toString().mid(2, 8)));
    m_table->setItem(row, 5, paymentCell(payment.value(QStringLiteral("note")).toString()));
}

void PaymentWidget::addRow(const QVariantMap &payment)
{
    const int row = m_table->rowCount();
    m_table->insertRow(row);
    fillRow(row, payment);
    // Only status "0" counts as unchecked here; any other value gets the red checked text, which
    // blocks edit and delete in doCellClicked.
    const bool unchecked = payment.value(QStringLiteral("status")).toString() == QLatin1String("0");
    m_table->setItem(row, 4, unchecked ? paymentCell(QString::fromUtf8(Unchecked))
                                       : paymentCell(QString::fromUtf8(Checked), Qt::red));
    m_table->setItem(row, 6, paymentCell(QStringLiteral("修改"), Qt::blue));
    m_table->setItem(row, 7, paymentCell(QStringLiteral("删除"), Qt::blue));
}

// Rebuilds the table from m_payments with the rows that contain the key in one of five fields or
// in their status text. Matching is case-sensitive and runs on the stored values, so a full
// pay_time matches although the cell shows it shortened. An empty key is contained in every string
// and brings all rows back.
void PaymentWidget::doSearchByKey()
{
    const QString key = m_searchBox->lineEdit()->text();
    m_table->setRowCount(0);
    for (const QVariant &item : qAsConst(m_payments)) {
        const QVariantMap payment = item.toMap();
        bool hit = false;
        for (const char *field : { "factory_name", "bank_name", "money", "pay_time", "note" }) {
            if (payment.value(QLatin1String(field)).toString().contains(key)) {
                hit = true;
                break;
            }
        }
        const QString status = payment.value(QStringLiteral("status")).toString();
        // The status is stored as a digit but shown as words, so the key is tested against the
        // words: "未核对" finds payments with status "0", while "厂家" fits both texts.
        if (!hit)
            hit = (status == QLatin1String("0") && QString::fromUtf8(Unchecked).contains(key))
                  || (status == QLatin1String("1") && QString::fromUtf8(Checked).contains(key));
        if (hit)
            addRow(payment);
    }
}

// Creates the dialog at first use and connects it just once; connecting again on each call would
// make every added payment arrive several times.
void PaymentWidget::makeDialog()
{
    if (m_dialog)
        return;
    m_dialog = new AddPaymentDlg(this);
    connect(m_dialog, &AddPaymentDlg::sAddok, this, &PaymentWidget::doAddPayment);
    connect(m_dialog, &AddPaymentDlg::sEditOk, this, &PaymentWidget::doEditPayment);
}

void PaymentWidget::doCellClicked(int row, int column)
{
    if (column != 6 && column != 7)
        return;
    QTableWidgetItem *state = m_table->item(row, 4);
    QTableWidgetItem *first = m_table->item(row, 0);
    if (!state || !first)
        return;
    // The decision rests on the text of the status cell, not on the status field in the payment
    // map.
    const bool checked = state->text() == QString::fromUtf8(Checked);
    // A copy, taken before any dialog opens: rebuilding the table deletes its items, so `first`
    // must not be used after the question.
    const QVariantMap payment = first->data(PaymentRole).toMap();
    if (column == 6) {
        if (checked) {
            paymentNotice(QStringLiteral("厂家已核对,不能修改！"));
            return;
        }
        makeDialog();
        m_dialog->setMode(1);
        m_dialog->setPayment(payment);
        // show() returns at once, so the result of an edit arrives later through sEditOk and
        // doEditPayment.
        m_dialog->show();
        return;
    }
    if (checked) {
        paymentNotice(QStringLiteral("厂家已核对,不能删除！"));
        return;
    }
    ConfirmDlg confirm(this);
    confirm.setText(QStringLiteral("是否删除付款记录？"));
    if (confirm.exec() != 1)
        return;
    const QString id = payment.value(QStringLiteral("id")).toString();
    QString reply;
    {
        // The inner block ends the guard and the wait cursor before a failure notice can open. If
        // the guard is refused, nothing is sent.
        SendGuard::Scope guard(m_table);
        if (!guard)
            return;
        WaitCursor wait;
        reply = Fendal::VNetwork::getInstance(QStringLiteral("order"))
                    ->runCmd(Fendal::VCommand(QStringLiteral("del_payment")).add(QStringLiteral("id"), id));
    }
    if (reply != QLatin1String("yes")) {
        paymentNotice(QStringLiteral("删除失败：") + reply);
        return;
    }
    // the rows may have moved while the question was open: remove by id
    const int shown = rowOfPayment(id);
    // A search may have hidden the payment, which gives -1; it still has to leave m_payments, or
    // the next search would show it again.
    if (shown >= 0)
        m_table->removeRow(shown);
    // Compares whole maps, not ids, and removes the first equal one.
    m_payments.removeOne(payment);
}

// Searches only the rows now shown, so -1 means not in the table, not that the payment is gone
// from m_payments.
int PaymentWidget::rowOfPayment(const QString &id) const
{
    for (int row = 0; row < m_table->rowCount(); ++row) {
        const QTableWidgetItem *first = m_table->item(row, 0);
        if (first && first->data(PaymentRole).toMap().value(QStringLiteral("id")).toString() == id)
            return row;
    }
    return -1;
}

void PaymentWidget::showAddPayment()
{
    makeDialog();
    m_dialog->setMode(0);
    m_dialog->exec();
}

void PaymentWidget::doAddPayment(const QVariantMap &payment)
{
    // The list needs the payment too, since a search clears the table and fills it from
    // m_payments.
    m_payments.append(payment);
    addRow(payment);
}

void PaymentWidget::doEditPayment(const QVariantMap &payment)
{
    // the edit comes back to the payment of its id, wherever a search or a
    // delete has moved it meanwhile
    const QString id = payment.value(QStringLiteral("id")).toString();
    // The non-const reference lets the assignment below replace the entry inside m_payments; a
    // copy would leave the list unchanged.
    for (QVariant &item : m_payments) {
        if (item.toMap().value(QStringLiteral("id")).toString() == id) {
            item = payment;
            break;
        }
    }
    const int row = rowOfPayment(id);
    // A payment hidden by the search has no row to refresh; the list already holds the new values
    // for the next rebuild.
    if (row < 0)
        return;
    fillRow(row, payment);
}

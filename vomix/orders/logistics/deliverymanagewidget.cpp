/*
 * Shows the delivery companies in a table and keeps it in step with m_companies, the full list in
 * memory. A load fills both, a search rebuilds only the rows from the list, and an accepted add,
 * edit or delete updates both without a new load. Column 0 of a row carries the whole record under
 * RecordRole, which editing, deleting and rowOfId read back. Because a search can hide companies,
 * a row number is no index into m_companies; the two are matched by id or by record.
 */
#include "deliverymanagewidget.h"

#include "adddeliverycompanydialog.h"
#include "button.h"
#include "confirmdlg.h"
#include "factoryscreenhead.h"
#include "searchbox.h"
#include "titlebar.h"
#include "vcommand.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vreply.h"
#include "vsetting.h"
#include "warndlg.h"

#include <QApplication>
#include <QDesktopWidget>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QNetworkReply>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The order is that of table columns 0 to 3. Filling a row, updating it after an edit and
// searching use this array, so a changed order must also change the header labels, and a changed
// length the loops that run to 4.
const char *const kDeliveryCompanyKeys[] = { "name", "linkman", "phone", "note" };

// Makes a centred 10-point cell that has no owner yet; setItem hands it to the table.
QTableWidgetItem *deliveryCompanyItem(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignCenter);
    QFont font = item->font();
    font.setPointSize(10);
    item->setFont(font);
    return item;
}

} // namespace

DeliveryManageWidget::DeliveryManageWidget(QWidget *parent)
    : QWidget(parent)
{
    resize(760, 406);
    setAutoFillBackground(true);
    if (QScreen *screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_title = new TitleBar(this);
    m_title->setObjectName(QStringLiteral("widget"));
    outer->addWidget(m_title);

    const FactoryScreenHead screenHead = makeFactoryScreenHead(this, QStringLiteral("物流管理"));
    QWidget *titleWidget = screenHead.strip;
    QHBoxLayout *head = screenHead.row;
    m_btnBack = screenHead.back;
    head->addStretch();
    outer->addWidget(titleWidget);

    auto *bar = new QHBoxLayout;
    bar->addSpacing(10);
    m_btnAdd = new Button(this);
    m_btnAdd->setObjectName(QStringLiteral("btnAdd"));
    m_btnAdd->setFixedSize(65, 30);
    m_btnAdd->setImages(QStringLiteral(":/images/add_to.png"), QStringLiteral(":/images/add_to_press.png"),
                        QStringLiteral(":/images/add_to_press.png"));
    bar->addWidget(m_btnAdd);
    bar->addStretch();
    m_searchBox = new SearchBox(this);
    m_searchBox->setObjectName(QStringLiteral("searchBox"));
    bar->addWidget(m_searchBox);
    outer->addLayout(bar);

    m_table = new QTableWidget(0, 6, this);
    m_table->setObjectName(QStringLiteral("tableWidget"));
    m_table->setHorizontalHeaderLabels({ QStringLiteral("物流公司"), QStringLiteral("联系人"), QStringLiteral("电话"),
                                         QStringLiteral("备注"), QString(), QString() });
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The 200 pixels set aside are the two 100-pixel link columns. On a desktop 1920 wide each
    // text column gets (1920 - 200) / 4 = 430; qMax stops the width from going negative on one
    // narrower than 200.
    const int quarter = qMax(0, QApplication::desktop()->geometry().width() - 200) / 4;
    for (int column = 0; column < 4; ++column)
        m_table->setColumnWidth(column, quarter);
    m_table->setColumnWidth(4, 100);
    m_table->setColumnWidth(5, 100);
    outer->addWidget(m_table);

    connect(m_btnAdd, &Button::clicked, this, &DeliveryManageWidget::showAddDeliveryDlg);
    connect(m_table, &QTableWidget::cellClicked, this, &DeliveryManageWidget::doCellClicked);
    connect(m_btnBack, &Button::clicked, this, &QWidget::close);
    connect(m_searchBox, &SearchBox::sSearchText, this, &DeliveryManageWidget::doSearchByKey);
}

void DeliveryManageWidget::markReload()
{
    Fendal::VSetting().setValue(QStringLiteral("reload_delivery_company"), true);
}

// Empties list and table at once, so old companies do not stay on screen while the request runs or
// when none could be started.
void DeliveryManageWidget::loadCompanies()
{
    m_companies.clear();
    m_table->setRowCount(0);
    // Taken before the null check, so an answer still on its way from an earlier call no longer
    // counts as the latest, even if this request does not start.
    const quint64 serial = m_loads.begin();
    QNetworkReply *reply = Fendal::VNetwork::getInstance(QStringLiteral("order"))
                               ->getData(Fendal::VCommand(QStringLiteral("load_delivery_company")));
    if (!reply)
        return;
    m_wait.startFor(reply);
    Fendal::VNetwork::limitWait(reply);
    // With two loads under way, only the answer whose serial is the latest fills the table; the
    // earlier one is dropped.
    Fendal::VReply::onFinished(reply, this, [this, serial](QNetworkReply *ended) {
        if (m_loads.isLatest(serial))
            loadAllDeliveryDone(ended);
    });
}

void DeliveryManageWidget::loadAllDeliveryDone(QNetworkReply *reply)
{
    bool ok = false;
    const QVariant value = parse(QString::fromUtf8(reply->readAll()), ok);
    // A reply that is no JSON, or JSON other than a list, leaves an empty list rather than the
    // former one.
    m_companies = ok && value.type() == QVariant::List ? value.toList() : QVariantList();
    // Cleared again because a company added while the load was running has already put in a row;
    // without this, the rows would no longer match the list that has just replaced m_companies.
    m_table->setRowCount(0);
    for (const QVariant &company : qAsConst(m_companies))
        addCompanyRow(company.toMap());
}

// Appends a row only; the caller keeps m_companies. It fills all six columns, and the other
// methods rely on that when they use item(row, 0) without a null check.
void DeliveryManageWidget::addCompanyRow(const QVariantMap &company)
{
    const int row = m_table->rowCount();
    m_table->insertRow(row);
    for (int column = 0; column < 4; ++column)
        m_table->setItem(row, column,
                         deliveryCompanyItem(company.value(QLatin1String(kDeliveryCompanyKeys[column])).toString()));
    // The record rides on the first cell, so it moves and disappears with its row and keeps fields
    // that have no column, such as the id.
    m_table->item(row, 0)->setData(RecordRole, company);
    for (int column : { 4, 5 }) {
        QTableWidgetItem *item = deliveryCompanyItem(column == 4 ? QStringLiteral("修改") : QStringLiteral("删除"));
        item->setForeground(Qt::blue);
        m_table->setItem(row, column, item);
    }
}

// Creates the dialog at first use and then keeps it. The connections are made here and not at each
// opening, since a repeated connection would add or edit the same company twice per signal.
void DeliveryManageWidget::makeDialog()
{
    if (m_dialog)
        return;
    m_dialog = new AddDeliveryCompanyDialog(this);
    connect(m_dialog, &AddDeliveryCompanyDialog::sAddok, this, &DeliveryManageWidget::doAddDeliveryCompany);
    connect(m_dialog, &AddDeliveryCompanyDialog::sEditOk, this, &DeliveryManageWidget::doEditPaymentDeliveryCompany);
}

void DeliveryManageWidget::showAddDeliveryDlg()
{
    makeDialog();
    m_dialog->setMode(false);
    m_dialog->show();
}

// Column 4 opens the record for editing and column 5 deletes it; a click on a text column does
// nothing.
void DeliveryManageWidget::doCellClicked(int row, int column)
{
    if (row < 0 || row >= m_table->rowCount())
        return;
    if (column == 4) {
        makeDialog();
        m_dialog->setMode(true);
        // Read from the row and not from m_companies.at(row), because after a search row 0 may
        // show, say, the fifth company of the list.
        m_dialog->setCompany(m_table->item(row, 0)->data(RecordRole).toMap());
        m_dialog->show();
    } else if (column == 5) {
        deleteCompany(row);
    }
}

// Asks, sends the delete, and touches the table and the list only after the server has answered
// "yes". Any other answer is shown to the user and leaves both as they were.
void DeliveryManageWidget::deleteCompany(int row)
{
    {
        // The inner block ends the question's life before the request begins.
        ConfirmDlg question(window());
        question.setTitle(QStringLiteral("提示"));
        question.setText(QStringLiteral("是否删除？"));
        if (question.exec() != 1)
            return;
    }
    // the question let answers in: the row may have moved
    QTableWidgetItem *first = m_table->item(row, 0);
    if (!first)
        return;
    // A copy, so the id and the record remain usable after the row itself has gone.
    const QVariantMap company = first->data(RecordRole).toMap();
    const QString id = company.value(QStringLiteral("id")).toString();
    QString reply;
    {
        // Its block closes before the warning below, so the wait cursor covers the request alone.
        WaitCursor wait;
        reply = Fendal::VNetwork::getInstance(QStringLiteral("order"))
                    ->runCmd(Fendal::VCommand(QStringLiteral("del_delivery_company")).add(QStringLiteral("id"), id));
    }
    if (reply != QLatin1String("yes")) {
        WarnDlg dialog(window());
        dialog.setTitle(QStringLiteral("提示"));
        dialog.setText(QStringLiteral("删除失败：") + reply);
        dialog.exec();
        return;
    }
    markReload();
    // Looked up afresh by id instead of reusing the row argument; -1 means the company is not
    // shown now, and then there is no row to remove.
    const int at = rowOfId(id);
    if (at >= 0)
        m_table->removeRow(at);
    // Compares whole records, not ids, so it finds the entry only while the list holds the same
    // field values as the row did.
    const int kept = m_companies.indexOf(company);
    if (kept >= 0)
        m_companies.removeAt(kept);
}

// Scans the visible rows only and returns -1 for a company that the current search hides.
int DeliveryManageWidget::rowOfId(const QString &id) const
{
    for (int row = 0; row < m_table->rowCount(); ++row) {
        if (m_table->item(row, 0)->data(RecordRole).toMap().value(QStringLiteral("id")).toString() == id)
            return row;
    }
    return -1;
}

// The new row goes to the end whether or not it matches the current search text; the next search
// sorts that out, since the company is in m_companies too.
void DeliveryManageWidget::doAddDeliveryCompany(const QVariantMap &company)
{
    markReload();
    m_companies.append(company);
    addCompanyRow(company);
}

void DeliveryManageWidget::doEditPaymentDeliveryCompany(const QVariantMap &company)
{
    markReload();
    // found by id: a search since the click may have moved the row
    const QString id = company.value(QStringLiteral("id")).toString();
    for (int i = 0; i < m_companies.size(); ++i) {
        if (m_companies.at(i).toMap().value(QStringLiteral("id")).toString() == id) {
            m_companies[i] = company;
            break;
        }
    }
    // A company hidden by a search has no row, yet its list entry is already updated by now, so
    // the next search shows the new values.
    const int row = rowOfId(id);
    if (row < 0)
        return;
    // The stored record must change along with the texts, or the next click on edit would open the
    // old values.
    m_table->item(row, 0)->setData(RecordRole, company);
    for (int column = 0; column < 4; ++column)
        m_table->item(row, column)->setText(company.value(QLatin1String(kDeliveryCompanyKeys[column])).toString());
}

// Works on the list in memory without asking the server. The match is a case-sensitive substring
// in one of the four text fields: "55" finds a phone of "0755".
void DeliveryManageWidget::doSearchByKey()
{
    const QString key = m_searchBox->text();
    m_table->setRowCount(0);
    for (const QVariant &value : qAsConst(m_companies)) {
        const QVariantMap company = value.toMap();
        for (const char *field : kDeliveryCompanyKeys) {
            if (company.value(QLatin1String(field)).toString().contains(key)) {
                addCompanyRow(company);
                // One matching field is enough; going on would add the company a second time if
                // another field matched as well.
                break;
            }
        }
    }
}

/*
 * Edits a table of extra charges and keeps the sum of their money column in cents. A cell edit
 * fires cellChanged, on which calcMoney() rewrites the money of that row and updateTotal() adds
 * the column up again. Rows loaded from the server come in through appendRow() with that signal
 * cut, so their stored money survives. save() copies the table into m_lines, then either just
 * closes, when no group was asked for, or posts the lines and closes once the server answers
 * "yes".
 */
#include "addothermoneydialog.h"

#include "money.h"
#include "sendguard.h"
#include "titlebar.h"
#include "vcommand.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vreply.h"
#include "warndlg.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QNetworkReply>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

AddOtherMoneyDialog::AddOtherMoneyDialog(QWidget *parent)
    : QDialog(parent)
    , m_title(new TitleBar(this))
    , m_view(new QTableWidget(this))
    , m_tbAdd(new QToolButton(this))
    , m_tbDel(new QToolButton(this))
    , m_lTotal(new QLabel(QStringLiteral("合计："), this))
    , m_pbSave(new QPushButton(QIcon(QStringLiteral(":/images/ok.png")), QStringLiteral("保存(&S)"), this))
{
    setWindowTitle(QStringLiteral("Dialog"));
    resize(478, 342);
    setAutoFillBackground(true);
    setWindowFlags(Qt::FramelessWindowHint);

    m_title->setObjectName(QStringLiteral("title"));
    m_title->setTitle(QStringLiteral("其他金额"));
    m_title->setDialogMode(1);
    m_title->hideHelpButton();

    m_view->setObjectName(QStringLiteral("view"));
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setDropIndicatorShown(false);
    m_view->setColumnCount(4);
    m_view->setHorizontalHeaderLabels(
        { QStringLiteral("名称"), QStringLiteral("单价"), QStringLiteral("数量"), QStringLiteral("金额") });
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->verticalHeader()->hide();

    m_tbAdd->setObjectName(QStringLiteral("tbAdd"));
    m_tbAdd->setIcon(QIcon(QStringLiteral(":/images/add_s.png")));
    m_tbAdd->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_tbAdd->setText(QStringLiteral("添加"));
    m_tbDel->setObjectName(QStringLiteral("tbDel"));
    m_tbDel->setIcon(QIcon(QStringLiteral(":/images/del_row.png")));
    m_tbDel->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_tbDel->setText(QStringLiteral("删除"));
    m_lTotal->setObjectName(QStringLiteral("lTotal"));
    m_pbSave->setObjectName(QStringLiteral("pbSave"));

    auto *row = new QHBoxLayout;
    row->setSpacing(0);
    row->addWidget(m_tbAdd);
    row->addWidget(m_tbDel);
    row->addWidget(m_lTotal);
    row->addStretch();
    row->addWidget(m_pbSave);

    auto *column = new QVBoxLayout;
    column->setSpacing(0);
    column->addWidget(m_title);
    column->addWidget(m_view);
    column->addLayout(row);
    auto *grid = new QGridLayout(this);
    grid->setSpacing(0);
    grid->setContentsMargins(3, 0, 3, 10);
    grid->addLayout(column, 0, 0);

    connect(m_tbAdd, &QToolButton::clicked, this, &AddOtherMoneyDialog::addRow);
    connect(m_tbDel, &QToolButton::clicked, this, &AddOtherMoneyDialog::delRow);
    connect(m_pbSave, &QPushButton::clicked, this, &AddOtherMoneyDialog::save);
    connectCells();
}

void AddOtherMoneyDialog::connectCells()
{
    // appendRow() cuts and restores this connection for each row. Qt::UniqueConnection keeps
    // calcMoney() from being attached twice, which would run it twice per edit.
    connect(m_view, &QTableWidget::cellChanged, this, &AddOtherMoneyDialog::calcMoney, Qt::UniqueConnection);
}

// Uses the width at the moment of the call, so it has to run again after a resize. The division
// drops the remainder: 478 pixels give four columns of 119 and leave 2 over.
void AddOtherMoneyDialog::resizeColumns()
{
    const int quarter = width() / 4;
    for (int column = 0; column < 4; ++column)
        m_view->setColumnWidth(column, quarter);
}

QString AddOtherMoneyDialog::totalText() const
{
    return Money::shortText(m_total);
}

void AddOtherMoneyDialog::clearLines()
{
    // Goes from the last row up, so a removal never shifts a row that is still to be removed.
    for (int row = m_view->rowCount() - 1; row >= 0; --row)
        m_view->removeRow(row);
    m_lines.clear();
}

void AddOtherMoneyDialog::appendRow(const QString &name, const QString &price, const QString &quantity,
                                    const QString &money)
{
    // loaded money stays as stored: no recomputation while the row is made
    disconnect(m_view, &QTableWidget::cellChanged, this, &AddOtherMoneyDialog::calcMoney);
    const int row = m_view->rowCount();
    m_view->insertRow(row);
    const QStringList texts { name, price, quantity, money };
    for (int column = 0; column < texts.size(); ++column) {
        auto *item = new QTableWidgetItem(texts.at(column));
        item->setTextAlignment(Qt::AlignCenter);
        m_view->setItem(row, column, item);
    }
    connectCells();
}

QString AddOtherMoneyDialog::cellData(int row, int column)
{
    QTableWidgetItem *item = m_view->item(row, column);
    // A row made by addRow() has no items yet, so a missing one is created here and reads as
    // empty. While the signal is connected, setItem() fires cellChanged itself and so runs
    // calcMoney() inside this call.
    if (!item) {
        item = new QTableWidgetItem;
        item->setTextAlignment(Qt::AlignCenter);
        m_view->setItem(row, column, item);
        return QString();
    }
    return item->data(Qt::DisplayRole).toString();
}

void AddOtherMoneyDialog::setCellData(int row, int column, const QVariant &value)
{
    QTableWidgetItem *item = m_view->item(row, column);
    if (!item) {
        item = new QTableWidgetItem;
        m_view->setItem(row, column, item);
    }
    item->setData(Qt::DisplayRole, value);
    item->setTextAlignment(Qt::AlignCenter);
}

void AddOtherMoneyDialog::addRow()
{
    m_view->insertRow(m_view->rowCount());
}

void AddOtherMoneyDialog::delRow()
{
    QList<int> rows;
    const QModelIndexList selected = m_view->selectionModel()->selectedRows();
    for (const QModelIndex &index : selected)
        rows << index.row();
    if (rows.isEmpty()) {
        WarnDlg warn(window());
        warn.setText(QStringLiteral("请选择行!"));
        warn.exec();
        return;
    }
    // Highest row first: with rows 1 and 3 selected, removing row 1 first would turn row 3 into
    // row 2, and the second removal would hit the wrong line.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    for (int row : qAsConst(rows))
        m_view->removeRow(row);
    // Removing a row does not fire cellChanged, so the total needs its own update.
    updateTotal();
}

// Works in millionths until the last step. Price "1.005" becomes 1005000 units, times "3" gives
// 3015000, and the rescale yields 302 cents; rounding the price to 1.01 first would give 303.
qint64 AddOtherMoneyDialog::roundedMoney(const QString &price, const QString &quantity)
{
    // the price may carry more places than cents: the product is rounded once
    const int places = 6;
    qint64 units = 0;
    if (!Money::parse(price, &units, places))
        return 0;
    qint64 product = 0;
    if (!Money::timesText(units, quantity.trimmed(), &product, places))
        return 0;
    return Money::rescale(product, places, Money::Cents);
}

void AddOtherMoneyDialog::calcMoney(int row, int column)
{
    // Writing the money cell fires cellChanged again with column 3, which only refreshes the
    // total, so the recursion ends there. For the same reason money typed by hand stands until
    // another cell of its row, the name included, is edited.
    if (column != 3) {
        setCellData(row, 3, Money::shortText(roundedMoney(cellData(row, 1), cellData(row, 2))));
    }
    updateTotal();
}

// Adds up the money cells instead of multiplying price by quantity again, so amounts loaded or
// typed by hand count as they stand.
void AddOtherMoneyDialog::updateTotal()
{
    qint64 sum = 0;
    for (int row = 0; row < m_view->rowCount(); ++row)
        sum += Money::units(cellData(row, 3));
    m_total = sum;
    m_lTotal->setText(QStringLiteral("合计:%1 元").arg(Money::shortText(m_total)));
}

// From here on save() posts to this group instead of only closing. The old rows go at once, before
// the answer arrives.
void AddOtherMoneyDialog::loadOrderGroupOtherMoney(const QString &groupId)
{
    m_groupId = groupId;
    m_hasGroup = true;
    clearLines();
    const QString command =
        Fendal::VCommand(QStringLiteral("load_order_group_other_money")).add(QStringLiteral("gid"), groupId);
    const quint64 serial = m_loads.begin();
    QNetworkReply *reply = Fendal::VNetwork::getInstance(QStringLiteral("order"))->getData(command);
    if (!reply)
        return;
    m_wait.startFor(reply);
    Fendal::VReply::onFinished(reply, this, [this, serial](QNetworkReply *ended) {
        loadOrderGroupOtherMoneyDone(ended, serial);
    });
}

void AddOtherMoneyDialog::loadOrderGroupOtherMoneyDone(QNetworkReply *reply, quint64 serial)
{
    // the lines of a group asked for before belong to none of these rows
    if (!m_loads.isLatest(serial))
        return;
    bool ok = false;
    const QVariant value = parse(QString::fromUtf8(reply->readAll()), ok);
    if (!ok)
        return;
    const QVariantList list = value.toList();
    for (const QVariant &item : list) {
        const QVariantMap map = item.toMap();
        appendRow(map.value(QStringLiteral("name")).toString(), map.value(QStringLiteral("price")).toString(),
                  map.value(QStringLiteral("quantity")).toString(), map.value(QStringLiteral("money")).toString());
    }
    // appendRow() kept calcMoney() from running, so the total is added up once here, after the
    // last row.
    updateTotal();
}

void AddOtherMoneyDialog::save()
{
    if (SendGuard::isSending(m_pbSave))
        return;
    // Rebuilt from the table on each save. The row number goes along as the priority, "0" for the
    // first row.
    m_lines.clear();
    for (int row = 0; row < m_view->rowCount(); ++row) {
        QVariantMap line;
        line.insert(QStringLiteral("name"), cellData(row, 0));
        line.insert(QStringLiteral("price"), cellData(row, 1));
        line.insert(QStringLiteral("quantity"), cellData(row, 2));
        line.insert(QStringLiteral("money"), cellData(row, 3));
        line.insert(QStringLiteral("priority"), QString::number(row));
        m_lines << line;
    }
    // Without a group nothing is sent: the lines stay in m_lines, where the owner reads them
    // through moneyList().
    if (!m_hasGroup) {
        close();
        return;
    }
    bool ok = false;
    QByteArray body = Fendal::VCommand::formData(serialize(m_lines, ok));
    const QString command =
        Fendal::VCommand(QStringLiteral("update_order_group_other_money")).add(QStringLiteral("gid"), m_groupId);
    // Pairs with endWith() below, which is reached even when postData() gives no reply.
    if (!SendGuard::begin(m_pbSave))
        return;
    QNetworkReply *reply = Fendal::VNetwork::getInstance(QStringLiteral("order"))->postData(command, body);
    if (reply) {
        m_wait.startFor(reply);
        Fendal::VNetwork::limitWait(reply);
        Fendal::VReply::onFinished(reply, this, &AddOtherMoneyDialog::saveDone);
    }
    SendGuard::endWith(m_pbSave, reply);
}

// Only the exact text "yes" counts as saved. Any other text, an empty one included, is shown in
// the warning and leaves the dialog open with its rows.
void AddOtherMoneyDialog::saveDone(QNetworkReply *reply)
{
    const QString text = QString::fromUtf8(reply->readAll());
    if (text == QLatin1String("yes")) {
        close();
        return;
    }
    WarnDlg warn(window());
    warn.setText(QStringLiteral("保存出错:") + text);
    warn.exec();
}

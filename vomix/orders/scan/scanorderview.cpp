/*
 * Keeps the scanned orders of one load twice: as entries in a private list and as table rows that
 * carry a copy of the record in column 0. An order flagged as first is priced by the script, and
 * its price posted, before its row appears. Searching rebuilds the rows from the list without
 * asking the server again. A key given to each entry ties a row to its order, because row numbers
 * change with searches and deletes. A changed record has to reach both copies, or the next search
 * brings the old values back.
 */
#include "scanorderview.h"

#include "plaintext.h"
#include "scanordermodel.h"
#include "scanorderviewutil.h"
#include "script.h"
#include "vcommand.h"
#include "vjson.h"
#include "warndlg.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QScreen>

#include <algorithm>

namespace {

// Column 0 holds two hidden values: the record under Qt::UserRole and the entry key under this
// role.
const int kKeyRole = Qt::UserRole + 1;

// the attribute labels of columns 3 to 7
const char *const kAttributeColumns[] = { "总宽", "总高", "扇数", "型材颜色", "单价" };

QString orderText(const QVariantMap &order, const QString &key)
{
    return order.value(key).toString();
}

} // namespace

ScanOrderView::ScanOrderView(QWidget *parent)
    : QTableView(parent)
    , m_model(new ScanOrderModel(this))
    , m_util(new ScanOrderViewUtil(this))
{
    setModel(m_model);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    m_script = new Script(this);
    m_model->setColumnCount(ColumnCount);
    m_model->setHorizontalHeaderLabels(headerTexts());

    int width = 0;
    if (QScreen *screen = QGuiApplication::primaryScreen())
        width = screen->virtualGeometry().width();
    // Integer division drops a remainder, which the last column takes up: at a width of 1366
    // eleven columns get 113 each and the last gets 1366 - 1243 = 123.
    const int each = width / ColumnCount;
    for (int column = 0; column < ColumnCount - 1; ++column)
        setColumnWidth(column, each);
    setColumnWidth(ColumnCount - 1, width - (ColumnCount - 1) * each);

    connect(m_util, &ScanOrderViewUtil::sDoSaveDone, this, &ScanOrderView::doSaveDone);
}

ScanOrderView::~ScanOrderView() = default;

QStringList ScanOrderView::headerTexts()
{
    return { tr("手机号"), tr("客户名称"), tr("产品名称"), tr("总宽"), tr("总高"), tr("扇数"),
             tr("型材颜色"), tr("单价"), tr("面积"), tr("金额"), tr("下单时间"), QString() };
}

void ScanOrderView::fillOrders(const QString &replyText)
{
    // Only the list is emptied here, while showEntry appends rows; a caller that wants to replace
    // the table has to call clearRows first.
    m_entries.clear();
    bool ok = false;
    const QVariantMap reply = parse(replyText, ok).toMap();
    const QVariantList orders = ok ? reply.value(QStringLiteral("orders")).toList() : QVariantList();
    const QVariantMap attrs = ok ? reply.value(QStringLiteral("attrs")).toMap() : QVariantMap();
    for (const QVariant &item : orders) {
        const QVariantMap order = item.toMap();
        // "attrs" maps an order's id to its list of attributes; an order without an entry there
        // simply gets none.
        appendOrder(order, attrs.value(orderText(order, QStringLiteral("id"))).toList());
    }
}

void ScanOrderView::appendOrder(const QVariantMap &order, const QVariantList &attrs)
{
    Entry entry;
    // Counting starts at 1 and goes on across loads, so a key is not reused after a reload. A cell
    // without a key reads as 0, which matches no entry.
    entry.key = ++m_nextKey;
    // Taken before the attributes are merged in, since searchOrders must be able to tell the
    // order's own fields from them.
    entry.ownKeys = order.keys();
    entry.record = order;
    for (const QVariant &item : attrs) {
        const QVariantMap attr = item.toMap();
        // Attributes become plain fields of the record, so the formula script and the columns can
        // look them up by label. One whose label equals an existing key replaces that value.
        entry.record.insert(orderText(attr, QStringLiteral("label")), orderText(attr, QStringLiteral("value")));
    }
    if (orderText(entry.record, QStringLiteral("isFirst")) == QLatin1String("1")) {
        priceOrder(entry.record);
        // a price its formula could not work out is never saved, at 0 or at all
        if (orderText(entry.record, failureKey()).isEmpty())
            saveOrderMoney(orderText(entry.record, QStringLiteral("id")), orderText(entry.record, QStringLiteral("money")),
                           orderText(entry.record, QStringLiteral("area")));
    }
    m_entries << entry;
    showEntry(entry);
}

void ScanOrderView::priceOrder(QVariantMap &order)
{
    // One script object prices order after order; values left from the previous one must not enter
    // this formula.
    m_script->clearValues();
    for (auto it = order.cbegin(); it != order.cend(); ++it)
        m_script->setValue(it.key(), it.value().toString());
    m_script->load(orderText(order, QStringLiteral("pid")));
    m_script->calculateArea();
    m_script->calculateMoney();
    setPrice(order, m_script->totalMoneyText(), m_script->areaText(), m_script->failureText());
}

const QString &ScanOrderView::failureKey()
{
    static const QString key = QStringLiteral("formula_failure");
    return key;
}

void ScanOrderView::setPrice(QVariantMap &order, const QString &money, const QString &area, const QString &failure)
{
    order.insert(QStringLiteral("area"), area);
    // The area is stored even when the formula failed, but the money is blanked, so that an old or
    // partial amount cannot pass for a price.
    order.insert(QStringLiteral("money"), failure.isEmpty() ? money : QString());
    // A later success has to remove the old reason, as its mere presence makes showMoney, the
    // first save and printing treat the order as unpriced.
    if (failure.isEmpty())
        order.remove(failureKey());
    else
        order.insert(failureKey(), failure);
}

void ScanOrderView::showMoney(int row, const QVariantMap &order)
{
    QStandardItem *item = m_model->item(row, 9);
    const QString failure = orderText(order, failureKey());
    // no amount where the formula failed: the cell says so and why
    item->setText(failure.isEmpty() ? orderText(order, QStringLiteral("money")) : tr("无法计算"));
    item->setToolTip(PlainText::toolTip(failure));
}

void ScanOrderView::showEntry(const Entry &entry)
{
    const int row = m_model->rowCount();
    QList<QStandardItem *> items;
    for (int column = 0; column < ColumnCount; ++column)
        items << new QStandardItem;
    // The items must be in the model before the lines below, which reach them through item(row,
    // column).
    m_model->appendRow(items);
    const QVariantMap &order = entry.record;
    m_model->item(row, 0)->setText(orderText(order, QStringLiteral("telephone")));
    m_model->item(row, 1)->setText(orderText(order, QStringLiteral("name")));
    m_model->item(row, 2)->setText(orderText(order, QStringLiteral("pName")));
    // Skips the century and keeps the eight characters of the short date: "2024-05-17 10:20:00" is
    // shown as "24-05-17".
    m_model->item(row, 10)->setText(orderText(order, QStringLiteral("create_time")).mid(2, 8));
    m_model->item(row, 11)->setText(tr("详情"));
    m_model->item(row, 0)->setData(entry.key, kKeyRole);
    fillRow(row, order);
}

// columns 3 to 9 and the stored record
void ScanOrderView::fillRow(int row, const QVariantMap &order)
{
    // The labels stand in column order, so the loop fills columns 3 to 7; reordering them means
    // reordering headerTexts too.
    int column = 3;
    for (const char *label : kAttributeColumns)
        m_model->item(row, column++)->setText(orderText(order, tr(label)));
    m_model->item(row, 8)->setText(orderText(order, QStringLiteral("area")));
    showMoney(row, order);
    // orderAt, and with it editing, printing and recalculating, reads this copy and not the cell
    // texts, so it is renewed with the cells.
    m_model->item(row, 0)->setData(order, Qt::UserRole);
}

void ScanOrderView::searchOrders(const QString &key)
{
    clearRows();
    for (const Entry &entry : qAsConst(m_entries)) {
        // only the order's own values, not its attributes
        const bool found = std::any_of(entry.ownKeys.cbegin(), entry.ownKeys.cend(), [&](const QString &name) {
            // The match is case-sensitive and may lie anywhere in a value. An empty search text is
            // contained in every string, so clearing the search shows the orders again.
            return orderText(entry.record, name).contains(key);
        });
        if (found)
            showEntry(entry);
    }
}

void ScanOrderView::clearRows()
{
    for (int row = m_model->rowCount() - 1; row >= 0; --row)
        m_model->removeRow(row);
}

void ScanOrderView::clearOrders()
{
    clearRows();
    m_entries.clear();
}

int ScanOrderView::currentRow() const
{
    const QModelIndex index = currentIndex();
    return index.isValid() ? index.row() : -1;
}

QVariantMap ScanOrderView::orderAt(int row) const
{
    // A row outside the table gives an invalid index and thus an empty record.
    return m_model->index(row, 0).data(Qt::UserRole).toMap();
}

QList<int> ScanOrderView::selectedRows() const
{
    QList<int> rows;
    const QModelIndexList indexes = selectionModel()->selectedIndexes();
    for (const QModelIndex &index : indexes) {
        // The selection lists cells, not rows: two fully selected rows yield 24 indexes, which
        // this reduces to two row numbers.
        if (!rows.contains(index.row()))
            rows << index.row();
    }
    return rows;
}

QVariantList ScanOrderView::selectedOrders() const
{
    QVariantList orders;
    for (int row : selectedRows())
        orders << orderAt(row);
    return orders;
}

quint64 ScanOrderView::entryKeyAt(int row) const
{
    return m_model->index(row, 0).data(kKeyRole).toULongLong();
}

int ScanOrderView::entryIndex(quint64 key) const
{
    for (int i = 0; i < m_entries.size(); ++i) {
        if (m_entries.at(i).key == key)
            return i;
    }
    return -1;
}

void ScanOrderView::deleteSelected()
{
    QList<int> rows = selectedRows();
    std::sort(rows.begin(), rows.end());
    QStringList ids;
    QList<quint64> keys;
    // Ids and keys are collected before the request, while the row numbers still fit: the ids go
    // to the server, the keys find the local copies afterwards.
    for (int row : qAsConst(rows)) {
        ids << orderText(orderAt(row), QStringLiteral("id"));
        keys << entryKeyAt(row);
    }
    const QString reply = m_util->deleteOrders(ids);
    // Any answer but "yes", the empty text of a time-out included, leaves rows and entries as they
    // are.
    if (reply != QLatin1String("yes")) {
        WarnDlg dialog(window());
        dialog.setTitle(tr("提示"));
        dialog.setText(tr("删除出错:") + reply);
        dialog.exec();
        return;
    }
    // by the orders themselves: the rows may have moved while the dialog ran
    for (quint64 key : qAsConst(keys)) {
        // The entry may be gone already after a reload; then no row carries its key either, and
        // both steps do nothing.
        const int index = entryIndex(key);
        if (index >= 0)
            m_entries.removeAt(index);
        for (int row = m_model->rowCount() - 1; row >= 0; --row) {
            if (entryKeyAt(row) == key)
                m_model->removeRow(row);
        }
    }
}

void ScanOrderView::setRowAreaMoney(const QString &money, const QString &area, int row, const QString &failure)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    QVariantMap order = orderAt(row);
    // Works on the row's copy of the record, then writes the result to the row and to the entry,
    // so the price survives a search.
    setPrice(order, money, area, failure);
    m_model->item(row, 8)->setText(area);
    showMoney(row, order);
    m_model->item(row, 0)->setData(order, Qt::UserRole);
    const int index = entryIndex(entryKeyAt(row));
    if (index >= 0)
        m_entries[index].record = order;
}

void ScanOrderView::updateRow(int row, const QVariantMap &order)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    fillRow(row, order);
    const int index = entryIndex(entryKeyAt(row));
    if (index >= 0)
        m_entries[index].record = order;
}

void ScanOrderView::updateOrder(const QVariantMap &order)
{
    const QString id = orderText(order, QStringLiteral("id"));
    // Entries and rows are walked separately, because a search may have left a loaded order
    // without a row. It then shows the new values when it is next found.
    for (Entry &entry : m_entries) {
        if (orderText(entry.record, QStringLiteral("id")) == id)
            entry.record = order;
    }
    for (int row = 0; row < m_model->rowCount(); ++row) {
        // orderAt still returns the row's old record here, so the id is compared before fillRow
        // overwrites it.
        if (orderText(orderAt(row), QStringLiteral("id")) == id)
            fillRow(row, order);
    }
}

void ScanOrderView::saveOrderMoney(const QString &id, const QString &money, const QString &area)
{
    // unguarded: no control sends it (a first fill prices the order), and it
    // sets the order's amount to this value however often it goes
    const QVariantMap record { { QStringLiteral("money"), money }, { QStringLiteral("area"), area },
                               { QStringLiteral("id"), id } };
    bool ok = false;
    m_util->saveOrderMoney(id, Fendal::VCommand::formData(serialize(record, ok)));
}

void ScanOrderView::doSaveDone(const QString &id, const QString &text)
{
    // An empty text counts as a failure too. The flag is needed because exec() runs its own event
    // loop, in which answers to other saves still come in and would open further dialogs.
    if (text == QLatin1String("yes") || m_warningShown)
        return;
    // one notice at a time, however many saves fail together
    m_warningShown = true;
    WarnDlg dialog(window());
    dialog.setTitle(tr("提示"));
    dialog.setText(tr("保存订单%1的金额出错:").arg(id) + text);
    dialog.hideCancelButton();
    dialog.exec();
    m_warningShown = false;
}

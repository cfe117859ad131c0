/*
 * Shows order groups as table rows and turns mouse presses into checks and signals. The row maps
 * in m_dataList are the source for checks, selected ids and signal contents, while the model holds
 * just what is displayed. showRowCheck changes both together, so a check should go through it to
 * keep them in step. fillRows fixes the column order on which the mouse handlers and the delegate
 * rely.
 */
#include "orderplacemaintableview.h"

#include "ordercommonheaderview.h"
#include "orderplacemaindelegate.h"

#include <QMouseEvent>
#include <QStandardItemModel>

namespace {

const char kPlaceChecked[] = ":/images/order_tableview_checked.png";
const char kPlaceUnchecked[] = ":/images/order_tableview_unchecked.png";

// Gives a path as text and not a pixmap, because OrderPlaceMainDelegate loads the picture from the
// decoration role itself.
QString placeCheckPicture(bool checked)
{
    return QLatin1String(checked ? kPlaceChecked : kPlaceUnchecked);
}

void stylePlaceItem(QStandardItem *item, const QColor &colour)
{
    item->setTextAlignment(Qt::AlignCenter);
    QFont font(QStringLiteral("微软雅黑"));
    font.setPointSize(11);
    item->setFont(font);
    item->setForeground(QBrush(colour));
}

} // namespace

OrderPlaceMainTableView::OrderPlaceMainTableView(QWidget *parent)
    : OrderCommonTableView(parent)
{
    // A view does not take ownership of its delegate; the parent given here is what deletes it.
    setItemDelegate(new OrderPlaceMainDelegate(this));
}

// Safe defaults carry the lookup: a row outside the list or a group without "checked" yields an
// invalid value, which reads as false.
bool OrderPlaceMainTableView::isRowChecked(int row) const
{
    return m_dataList.value(row).toMap().value(QStringLiteral("group")).toMap().value(QStringLiteral("checked")).toBool();
}

// Changes the stored data alone and not the picture; showRowCheck does both. Rows outside the list
// are ignored.
void OrderPlaceMainTableView::setRowChecked(int row, bool checked)
{
    if (row < 0 || row >= m_dataList.size())
        return;
    // The nested maps are copies, so the changed group must go back into its row map and the row
    // map back into the list, or the check would be lost.
    QVariantMap map = m_dataList.at(row).toMap();
    QVariantMap group = map.value(QStringLiteral("group")).toMap();
    group.insert(QStringLiteral("checked"), checked);
    map.insert(QStringLiteral("group"), group);
    m_dataList[row] = map;
}

// Stops at the first unchecked row. An empty list has none and therefore counts as all checked.
bool OrderPlaceMainTableView::isAllChecked() const
{
    for (int row = 0; row < m_dataList.size(); ++row) {
        if (!isRowChecked(row))
            return false;
    }
    return true;
}

// Collects the group ids of the checked rows in row order, as text, from m_dataList and not from
// the model.
QStringList OrderPlaceMainTableView::selectPrimaryKeys()
{
    QStringList ids;
    for (int row = 0; row < m_dataList.size(); ++row) {
        if (isRowChecked(row))
            ids << m_dataList.at(row).toMap().value(QStringLiteral("group")).toMap().value(QStringLiteral("id")).toString();
    }
    return ids;
}

QString OrderPlaceMainTableView::creationTimeText(const QString &createTime)
{
    // Needs a blank after at least one character and a colon somewhere; "2017-05-04" alone has
    // neither and comes back unchanged.
    const int blank = createTime.indexOf(QLatin1Char(' '));
    if (blank <= 0 || createTime.indexOf(QLatin1Char(':')) <= 0)
        return createTime;
    // the time stays as written: "09: 30: 00" would read as three numbers
    return createTime.left(blank) + QLatin1Char('\n') + createTime.mid(blank + 1).trimmed();
}

// Counts the orders by status and joins the counts that are above zero in the fixed order 1, 2, 3.
// Statuses 2, 2 and 5 give "已发货2", since 5 falls to the default and is not counted.
QString OrderPlaceMainTableView::ordersSummary(const QVariantList &orders)
{
    int produced = 0;
    int delivered = 0;
    int received = 0;
    for (const QVariant &order : orders) {
        switch (order.toMap().value(QStringLiteral("status")).toInt()) {
        case 1: ++produced; break;
        case 2: ++delivered; break;
        case 3: ++received; break;
        default: break;
        }
    }
    QString summary;
    const auto append = [&summary](const QString &part) {
        summary = summary.isEmpty() ? part : QStringLiteral("%1, %2").arg(summary, part);
    };
    if (produced > 0)
        append(tr("已生产%1").arg(produced));
    if (delivered > 0)
        append(tr("已发货%1").arg(delivered));
    if (received > 0)
        append(tr("已收获%1").arg(received));
    return summary;
}

// Appends one model row per entry of m_dataList in the same order, so a model row number is also
// an index into the list. The mouse handlers use it that way.
void OrderPlaceMainTableView::fillRows()
{
    for (const QVariant &rowData : qAsConst(m_dataList)) {
        const QVariantMap row = rowData.toMap();
        const QVariantMap group = row.value(QStringLiteral("group")).toMap();
        const QVariantList orders = row.value(QStringLiteral("orders")).toList();
        const int status = group.value(QStringLiteral("status")).toInt();

        auto *check = new QStandardItem;
        check->setData(placeCheckPicture(false), Qt::DecorationRole);
        check->setData(false, Qt::UserRole + 1);
        auto *code = new QStandardItem(group.value(QStringLiteral("order_code")).toString());
        auto *customer = new QStandardItem(group.value(QStringLiteral("customer")).toString());
        auto *created = new QStandardItem(creationTimeText(group.value(QStringLiteral("create_time")).toString()));

        QString amount;
        QString statusText;
        bool isNew = false;
        // The price is shown from status 2 on; 0 and 1 say that there is no quote yet. A missing
        // status converts to 0 and so reads as unopened, and a value outside 0 to 3 leaves both
        // texts empty.
        switch (status) {
        case 0:
            amount = tr("未报价");
            statusText = tr("厂家未查阅");
            isNew = true;
            break;
        case 1:
            amount = tr("未报价");
            statusText = tr("厂家已查阅");
            break;
        case 2:
            amount = group.value(QStringLiteral("price")).toString();
            statusText = tr("厂家已报价");
            break;
        case 3:
            amount = group.value(QStringLiteral("price")).toString();
            statusText = tr("厂家提醒支付余额");
            break;
        default: break;
        }
        // The delegate reads this flag to draw the new tag, so the role must be the same in both
        // places.
        code->setData(isNew, Qt::UserRole + 1);
        auto *price = new QStandardItem(amount);
        const QString summary = ordersSummary(orders);
        // The orders' counts go on a second line: status 2 with two produced orders reads "厂家已报价"
        // over "已生产2".
        if (!summary.isEmpty())
            statusText = QStringLiteral("%1\n%2").arg(statusText, summary);
        auto *state = new QStandardItem(statusText);
        auto *progress = new QStandardItem(tr("[查看进度]"));

        for (QStandardItem *item : {code, customer, created, price, state})
            stylePlaceItem(item, QColor(56, 56, 56));
        stylePlaceItem(progress, QColor(14, 128, 254));
        // The model takes ownership of the items. Column 0 has to stay the check and column 6 the
        // progress link, as mousePressEvent tests for these numbers.
        m_model->appendRow({check, code, customer, created, price, state, progress});
    }
}

// Updates the data first and then the item's picture and flag. Without an item in the model the
// picture step is skipped.
void OrderPlaceMainTableView::showRowCheck(int row, bool checked)
{
    setRowChecked(row, checked);
    QStandardItem *item = m_model->item(row, 0);
    if (!item)
        return;
    item->setData(placeCheckPicture(checked), Qt::DecorationRole);
    item->setData(checked, Qt::UserRole + 1);
}

void OrderPlaceMainTableView::mousePressEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->pos());
    if (event->button() == Qt::LeftButton && index.isValid()) {
        // Set before any signal goes out, so a slot on progressClicked can already ask pressedRow.
        m_pressedRow = index.row();
        if (index.column() == 0) {
            // The row is switched and the header box brought in line before checkStateChanged, so
            // a listener that calls selectPrimaryKeys gets the new selection.
            showRowCheck(index.row(), !isRowChecked(index.row()));
            m_header->setChecked(isAllChecked());
            emit checkStateChanged();
        } else if (index.column() == 6) {
            emit progressClicked(m_dataList.value(index.row()).toMap().value(QStringLiteral("orders")).toList());
        }
    }
    OrderCommonTableView::mousePressEvent(event);
}

void OrderPlaceMainTableView::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->pos());
    // Columns 0 and 6 are left out because a single press already acts on them.
    if (index.isValid() && index.column() >= 1 && index.column() <= 5) {
        const QVariantMap group = m_dataList.value(index.row()).toMap().value(QStringLiteral("group")).toMap();
        emit orderDetailClicked(QVariantMap{{QStringLiteral("groupId"), group.value(QStringLiteral("id")).toInt()},
                                            {QStringLiteral("groupMap"), group}});
    }
    OrderCommonTableView::mouseDoubleClickEvent(event);
}

// Gives each row the same state and signals once at the end, not once per row.
void OrderPlaceMainTableView::onChecked(bool checked)
{
    for (int row = 0; row < m_model->rowCount(); ++row)
        showRowCheck(row, checked);
    emit checkStateChanged();
}

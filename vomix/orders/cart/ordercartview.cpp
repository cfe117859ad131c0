/*
 * Lists the cart's lines with a check box each and lets a click check, edit or delete one. Row n
 * of the model and entry n of m_orders describe the same line, so whatever adds or removes a row
 * has to do it in both. Editing opens one of two forms, which hand the record back to updateOrder;
 * there the row is found again by cart_no, since rows may have moved meanwhile. After a click or
 * an edit, signals tell the owner that sums or the number of lines changed.
 */
#include "ordercartview.h"

#include "confirmdlg.h"
#include "orderadd.h"
#include "orderaddwood.h"
#include "ordercartmodel.h"
#include "orderdata.h"
#include "vsetting.h"
#include "warndlg.h"

#include <QApplication>
#include <QDesktopWidget>
#include <QHeaderView>
#include <QStandardItem>

OrderCartView::OrderCartView(QWidget *parent)
    : QTableView(parent)
    , m_model(new OrderCartModel(this))
{
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setModel(m_model);
    verticalHeader()->hide();
    m_model->setHorizontalHeaderLabels({ QStringLiteral("商品"), QStringLiteral("产品编号"), QStringLiteral("型材颜色"),
                                         QStringLiteral("安装位置"), QStringLiteral("单价"), QStringLiteral("备注"),
                                         QStringLiteral("修改"), QStringLiteral("删除") });
    setIconSize(QSize(150, 150));
    setShowGrid(false);
    resizeColumns();
    connect(this, &QAbstractItemView::clicked, this, &OrderCartView::doClick);
}

// The 650 is the sum of the fixed columns, 250 + 200 + 100 + 100; the four between share the rest.
// A width of 1210 gives (1210 - 650) / 4 = 140 each.
void OrderCartView::resizeColumns()
{
    const int rest = (width() - 650) / 4;
    setColumnWidth(0, 250);
    setColumnWidth(1, 200);
    for (int column = 2; column <= 5; ++column)
        setColumnWidth(column, rest);
    setColumnWidth(6, 100);
    setColumnWidth(7, 100);
}

void OrderCartView::addOrder(OrderData *line)
{
    m_orders << line;
    // Stamped into the caller's own record, which is how an edited line finds its row again.
    line->cart_no = m_nextNumber++;

    auto *product = new QStandardItem(QIcon(line->picture), QString());
    // Enabled but not user-checkable: doClick toggles the box itself, and a delegate toggling it
    // too would undo a click on the box.
    product->setFlags(Qt::ItemIsEnabled);
    product->setCheckState(Qt::Checked);
    QList<QStandardItem *> items { product,
                                   new QStandardItem(line->product_name),
                                   new QStandardItem(line->color),
                                   new QStandardItem(line->position),
                                   new QStandardItem(QStringLiteral("￥") + line->price),
                                   new QStandardItem(line->user_note),
                                   new QStandardItem(QStringLiteral("修改")),
                                   new QStandardItem(QStringLiteral("删除")) };
    m_model->appendRow(items);
    setRowHeight(m_model->rowCount() - 1, 200);
}

bool OrderCartView::isChecked(int row) const
{
    // item() gives null for a row outside the model, which counts as unchecked.
    const QStandardItem *item = m_model->item(row, 0);
    return item && item->checkState() == Qt::Checked;
}

// Sends no sUpdateMoney, so the caller refreshes any sums itself.
void OrderCartView::setAllChecked(bool checked)
{
    for (int row = 0; row < m_model->rowCount(); ++row)
        m_model->item(row, 0)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void OrderCartView::doClick(const QModelIndex &index)
{
    const int row = index.row();
    switch (index.column()) {
    case 0: {
        QStandardItem *item = m_model->item(row, 0);
        item->setCheckState(item->checkState() == Qt::Unchecked ? Qt::Checked : Qt::Unchecked);
        emit sUpdateMoney();
        break;
    }
    case 6: {
        if (row < 0 || row >= m_orders.size())
            return;
        OrderData *line = m_orders.at(row);
        if (Fendal::VSetting().text(QStringLiteral("order_type")) == QLatin1String("wood")) {
            emit sEditWoodOrder(line);
            editWoodLine(line);
            return;
        }
        // Built on the first edit and reused, so the connection is made once and a saved edit
        // reaches updateOrder once.
        if (!m_editForm) {
            m_editForm = new OrderAdd(parentWidget());
            const QRect desktop = QApplication::desktop()->geometry();
            m_editForm->move((desktop.width() - m_editForm->width()) / 2,
                             (desktop.height() - m_editForm->height()) / 2 - 55);
            connect(m_editForm, qOverload<OrderData *>(&OrderAdd::sUpdataOrder), this,
                    qOverload<OrderData *>(&OrderCartView::updateOrder));
        }
        m_editForm->setOrderData(line);
        m_editForm->loadAllColors();
        m_editForm->show();
        break;
    }
    case 7: {
        ConfirmDlg confirm(parentWidget());
        confirm.setText(QStringLiteral("是否删除订单？"));
        if (confirm.exec() != 1)
            return;
        // List and model lose the same index; if only one did, the later rows would no longer
        // match their records.
        if (row >= 0 && row < m_orders.size())
            m_orders.removeAt(row);
        m_model->removeRow(row);
        emit sUpdateOrderNumber();
        break;
    }
    default:
        break;
    }
}

void OrderCartView::editWoodLine(OrderData *line)
{
    if (!m_woodEditForm) {
        m_woodEditForm = new OrderAddWood(parentWidget());
        const QRect desktop = QApplication::desktop()->geometry();
        m_woodEditForm->move((desktop.width() - m_woodEditForm->width()) / 2,
                             (desktop.height() - m_woodEditForm->height()) / 2);
        connect(m_woodEditForm, &OrderAddWood::sEditOrderOk, this,
                qOverload<OrderData *, double>(&OrderCartView::updateOrder));
        m_woodEditForm->setEditMode(true);
    }
    m_woodEditForm->setButtonsHidden(false);
    m_woodEditForm->setOrderData(line);
    m_woodEditForm->show();
    m_woodEditForm->fitColumns();
}

void OrderCartView::doDoubleClicked(const QModelIndex &)
{
}

int OrderCartView::rowOfNumber(int cartNo) const
{
    for (int row = m_orders.size() - 1; row >= 0; --row) {
        if (m_orders.at(row)->cart_no == cartNo)
            return row;
    }
    return -1;
}

void OrderCartView::updateOrder(OrderData *line)
{
    // the line's own row, whichever row is current
    const int row = rowOfNumber(line->cart_no);
    // The line may have been deleted while its form was still open; the edit is then dropped.
    if (row < 0)
        return;
    // The form may hand back another record with the same cart_no, so the pointer is replaced as
    // well as the texts.
    m_orders[row] = line;
    m_model->item(row, 2)->setText(line->color);
    m_model->item(row, 3)->setText(line->position);
    m_model->item(row, 4)->setText(QStringLiteral("￥") + line->price);
    m_model->item(row, 5)->setText(line->user_note);
    emit sUpdateMoney();
}

void OrderCartView::updateOrder(OrderData *line, double)
{
    updateOrder(line);
}

// In row order, and as pointers to the same records the cart holds, not copies.
QList<OrderData *> OrderCartView::selectedOrders() const
{
    QList<OrderData *> lines;
    for (int row = 0; row < m_orders.size(); ++row) {
        if (isChecked(row))
            lines << m_orders.at(row);
    }
    return lines;
}

void OrderCartView::deleteSelected()
{
    // Collected from the bottom up, so each removal leaves the rows still to go where they were:
    // with rows 1 and 3 checked the list is 3, 1, and taking out 3 doesn't move 1.
    QList<int> rows;
    for (int row = m_model->rowCount() - 1; row >= 0; --row) {
        if (isChecked(row))
            rows << row;
    }
    if (rows.isEmpty()) {
        WarnDlg warn(parentWidget());
        warn.setText(QStringLiteral("未选中订单"));
        warn.exec();
        return;
    }
    ConfirmDlg confirm(parentWidget());
    confirm.setText(QStringLiteral("是否删除订单？"));
    if (confirm.exec() != 1)
        return;
    for (int row : qAsConst(rows)) {
        if (row < m_orders.size())
            m_orders.removeAt(row);
        m_model->removeRow(row);
    }
}

// Matches by cart_no rather than by pointer, asks nothing and ignores lines no longer in the cart.
// The records are read here, so they must still exist.
void OrderCartView::removeOrders(const QList<OrderData *> &lines)
{
    QSet<int> numbers;
    for (const OrderData *line : lines)
        numbers.insert(line->cart_no);
    for (int row = m_orders.size() - 1; row >= 0; --row) {
        if (numbers.contains(m_orders.at(row)->cart_no)) {
            m_orders.removeAt(row);
            m_model->removeRow(row);
        }
    }
}

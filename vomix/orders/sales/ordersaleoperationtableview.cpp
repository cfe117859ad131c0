/*
 * Shows the line maps of m_dataList as rows of editor widgets and writes each edit back into its
 * map. fillRows() builds the model rows and then sets the editors on them. An editor's change
 * signal reaches one of the slots here, which looks up the row the editor stands in now and stores
 * the value through setLineValue(). Price and amount changes also announce that the total has
 * changed.
 */
#include "ordersaleoperationtableview.h"

#include "ordercellamountwgt.h"
#include "ordercellpricewgt.h"
#include "ordercellremarkwgt.h"
#include "ordercellrulewgt.h"
#include "ordersaleoperationdelegate.h"

#include <QMouseEvent>
#include <QStandardItemModel>

OrderSaleOperationTableView::OrderSaleOperationTableView(QWidget *parent)
    : OrderCartOperationTableView(nullptr, parent)
{
    // setItemDelegate() takes no ownership, so the delegate gets the view as its parent.
    setItemDelegate(new OrderSaleOperationDelegate(this));
}

// Appends without clearing, so m_model has to come here without rows: row n of the model must be
// entry n of m_dataList.
void OrderSaleOperationTableView::fillRows()
{
    for (const QVariant &entry : m_dataList) {
        const QVariantMap line = entry.toMap();
        auto *product = new QStandardItem;
        product->setData(line.value(QStringLiteral("file_url")).toString(), Qt::UserRole + 2);
        product->setData(line.value(QStringLiteral("name")).toString(), Qt::UserRole + 3);
        QList<QStandardItem *> items{product};
        // Empty items for the four editor columns, so that the delete item appended after them
        // lands in DeleteColumn.
        for (int column = RuleColumn; column <= RemarkColumn; ++column)
            items << new QStandardItem;
        auto *remove = new QStandardItem;
        remove->setData(QIcon(QStringLiteral(":/images/delOption.png")), Qt::DecorationRole);
        items << remove;
        m_model->appendRow(items);
    }

    // A second pass, because setIndexWidget() and visualRect() need an index that is already in
    // the model.
    for (int row = 0; row < m_dataList.size(); ++row) {
        const QVariantMap line = m_dataList.at(row).toMap();

        auto *rule = new OrderCellRuleWgt(this);
        rule->setRowColumn(row, RuleColumn);
        // The cell is measured as it is now, so the column widths must be set before the rows are
        // filled.
        const QRect ruleCell = visualRect(m_model->index(row, RuleColumn));
        rule->setCellSize(ruleCell.width(), ruleCell.height());
        rule->setRuleContent(line.value(QStringLiteral("rules")).toString());
        rule->setLocation(line.value(QStringLiteral("location")).toString());
        setIndexWidget(m_model->index(row, RuleColumn), rule);

        auto *price = new OrderCellPriceWgt(this);
        price->setRowColumn(row, PriceColumn);
        price->setOriginalPrice(line.value(QStringLiteral("original_price")).toString());
        price->setUnit(line.value(QStringLiteral("unit")).toInt());
        price->setVipPrice(line.value(QStringLiteral("vip_price")).toString());
        price->setOtherPrice(line.value(QStringLiteral("other_price")).toString());
        setIndexWidget(m_model->index(row, PriceColumn), price);

        auto *amount = new OrderCellAmountWgt(20, this);
        amount->setRowColumn(row, AmountColumn);
        amount->setAmount(line.value(QStringLiteral("amount")).toString());
        setIndexWidget(m_model->index(row, AmountColumn), amount);

        auto *remark = new OrderCellRemarkWgt(this);
        remark->setRowColumn(row, RemarkColumn);
        remark->setPlaceholderText(tr("选填,可填写您的新要求"));
        remark->setText(line.value(QStringLiteral("ps")).toString());
        setIndexWidget(m_model->index(row, RemarkColumn), remark);

        // connected after the first values went in, which are no edits
        connect(rule, &OrderCellRuleWgt::locationChanged, this, &OrderSaleOperationTableView::onLocationChanged);
        connect(price, &OrderCellPriceWgt::vipPriceChanged, this, &OrderSaleOperationTableView::onVipPriceChanged);
        connect(price, &OrderCellPriceWgt::otherPriceChanged, this,
                &OrderSaleOperationTableView::onOtherPriceChanged);
        connect(amount, &OrderCellAmountWgt::amountChanged, this, &OrderSaleOperationTableView::onAmountChanged);
        connect(remark, &OrderCellRemarkWgt::remarkChanged, this, &OrderSaleOperationTableView::onRemarkChanged);
    }
    // One signal for the whole fill: the editors were not connected while their first values went
    // in. It is sent for an empty list too.
    emit totalPriceChanged();
}

// Compares widget pointers instead of using the row given to setRowColumn(), which goes stale:
// after row 0 is removed, the editor made for row 3 is found in row 2. An editor that is in no row
// gives -1.
int OrderSaleOperationTableView::rowOfEditor(QObject *editor, int column) const
{
    for (int row = 0; row < m_model->rowCount(); ++row)
        if (indexWidget(m_model->index(row, column)) == editor)
            return row;
    return -1;
}

void OrderSaleOperationTableView::setLineValue(int row, const QString &key, const QVariant &value)
{
    // Also catches the -1 of rowOfEditor(), so an edit from an unknown editor is dropped.
    if (row < 0 || row >= m_dataList.size())
        return;
    // toMap() returns a copy, so the changed line has to be put back into the list.
    QVariantMap line = m_dataList.at(row).toMap();
    line.insert(key, value);
    m_dataList[row] = line;
}

void OrderSaleOperationTableView::onLocationChanged(int, int column, QString location)
{
    // sender() is the editor only while its signal is being delivered, so these slots have to be
    // reached through the connections made in fillRows().
    setLineValue(rowOfEditor(sender(), column), QStringLiteral("location"), location);
}

void OrderSaleOperationTableView::onVipPriceChanged(int, int column, QString vipPrice)
{
    setLineValue(rowOfEditor(sender(), column), QStringLiteral("vip_price"), vipPrice);
    emit totalPriceChanged();
}

void OrderSaleOperationTableView::onOtherPriceChanged(int, int column, QString otherPrice)
{
    setLineValue(rowOfEditor(sender(), column), QStringLiteral("other_price"), otherPrice);
    emit totalPriceChanged();
}

void OrderSaleOperationTableView::onAmountChanged(int, int column, int amount)
{
    // Kept as text, the form fillRows() reads, and stored before the signals go out so that their
    // receivers find the new amount in the line.
    setLineValue(rowOfEditor(sender(), column), QStringLiteral("amount"), QString::number(amount));
    emit totalPriceChanged();
    emit amountChanged();
}

void OrderSaleOperationTableView::onRemarkChanged(int, int column, QString remark)
{
    setLineValue(rowOfEditor(sender(), column), QStringLiteral("ps"), remark);
}

void OrderSaleOperationTableView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        const QModelIndex index = indexAt(event->pos());
        // Position and rectangle are both in viewport coordinates. A press on the mark ends here
        // and does not reach the base; one beside the mark, though in the same cell, is handled
        // like any other press.
        if (index.isValid() && index.column() == DeleteColumn
            && OrderSaleOperationDelegate::deleteRect(visualRect(index)).contains(event->pos())) {
            emit deletePressed(index.row());
            return;
        }
    }
    OrderCartOperationTableView::mousePressEvent(event);
}

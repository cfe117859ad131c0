/*
 * Fills the table of measuring orders with display text and offers a state filter from a menu.
 * Each order map becomes one row of nine items, with zero times and state numbers turned into
 * readable text. The menu does not filter anything here: each choice only emits stateChanged with
 * the wanted state numbers, and the listener has to supply the matching rows.
 */
#include "ordermeasuremaintableview.h"

#include "ordercommonheaderview.h"
#include "ordersalemaintableview.h"
#include "tooltiptext.h"

#include <QMenu>
#include <QStandardItemModel>

namespace {

// Only this exact zero time becomes dashes; any other text, an empty one included, passes through
// unchanged.
QString timeOrDash(const QString &time)
{
    return time == QLatin1String("0000-00-00 00:00:00") ? QStringLiteral("--") : time;
}

bool isTypedText(int column)
{
    return OrderMeasureMainTableView::textColumns().contains(column);
}

} // namespace

OrderMeasureMainTableView::OrderMeasureMainTableView(QWidget *parent)
    : OrderCommonTableView(parent)
{
    // The header takes column numbers as text, here "6".
    m_header->setIconTextIndex({QString::number(StateColumn)});
    m_menu = new QMenu(m_header);
    // The menu position worked out in onCustomContextMenuRequested relies on this width.
    m_menu->setFixedWidth(100);
    m_menu->setStyleSheet(QStringLiteral(
            "QMenu{background-color: rgb(245, 245, 245); color: rgb(83, 83, 83);"
            " font-family: \"Microsoft YaHei\"; font-size: 10pt;}"
            "QMenu::item{padding: 10px;}"
            "QMenu::item:selected{background-color: rgb(255, 68, 0); color: white;}"));
    QAction *all = m_menu->addAction(tr("全部"));
    m_menu->addSeparator();
    QAction *notMeasured = m_menu->addAction(tr("未测量"));
    m_menu->addSeparator();
    QAction *measured = m_menu->addAction(tr("已测量"));
    connect(m_header, &QWidget::customContextMenuRequested, this,
            &OrderMeasureMainTableView::onCustomContextMenuRequested);
    connect(all, &QAction::triggered, this, &OrderMeasureMainTableView::onAllTriggered);
    connect(notMeasured, &QAction::triggered, this, &OrderMeasureMainTableView::onNotTriggered);
    connect(measured, &QAction::triggered, this, &OrderMeasureMainTableView::onHaveTriggered);
}

void OrderMeasureMainTableView::fillRows()
{
    const QFont font(tr("微软雅黑"), 11);
    for (const QVariant &entry : m_dataList) {
        const QVariantMap order = entry.toMap();
        // State 1 means not measured; any other value is shown as measured.
        const bool notMeasured = order.value(QStringLiteral("measure_state")).toInt() == 1;
        // The order of this list is the column order. StateColumn and textColumns() are positions
        // in it, so a column inserted before them means changing both.
        const QStringList texts{
                order.value(QStringLiteral("name")).toString(),
                order.value(QStringLiteral("address")).toString(),
                order.value(QStringLiteral("create_time")).toString(),
                OrderSaleMainTableView::money(OrderSaleMainTableView::orderTotal(order)),
                timeOrDash(order.value(QStringLiteral("measure_time")).toString()),
                order.value(QStringLiteral("measure_user")).toString(),
                notMeasured ? tr("未测量") : tr("已测量"),
                timeOrDash(order.value(QStringLiteral("grouporder_time")).toString()),
                order.value(QStringLiteral("ps")).toString()};
        QList<QStandardItem *> row;
        for (int column = 0; column < texts.size(); ++column) {
            auto *item = new QStandardItem(texts.at(column));
            item->setTextAlignment(Qt::AlignCenter);
            item->setFont(font);
            // Orange marks just the state cell of a measured order; all other cells stay grey.
            item->setForeground(column == StateColumn && !notMeasured ? QColor(255, 68, 0) : QColor(83, 83, 83));
            // what a customer or a fitter typed can outgrow its cell
            if (isTypedText(column) && !texts.at(column).isEmpty())
                item->setToolTip(ToolTipText::of(texts.at(column)));
            row << item;
        }
        m_model->appendRow(row);
    }
}

void OrderMeasureMainTableView::onCustomContextMenuRequested(QPoint pos)
{
    // A position over no cell gives an invalid index with row and column -1, and no menu opens.
    const QModelIndex index = indexAt(pos);
    if (index.row() < 0 || index.column() < 0 || !index.model() || index.column() != StateColumn)
        return;
    const QRect cell = visualRect(index);
    // Centres the 100-pixel menu on the cell. QRect::right() is left plus width minus 1, hence 99:
    // for a cell 140 wide at 600, (739 - 600 - 99) / 2 + 600 gives 620, leaving 20 pixels on each
    // side.
    const QPoint at((cell.right() - cell.left() - 99) / 2 + cell.left(), cell.top() + 45);
    // Blocks until the menu closes; a chosen action has emitted stateChanged by then.
    m_menu->exec(mapToGlobal(at));
}

// Both states joined by a comma, using the same numbers as measure_state in fillRows.
void OrderMeasureMainTableView::onAllTriggered(bool)
{
    emit stateChanged(QStringLiteral("1,2"));
}

void OrderMeasureMainTableView::onNotTriggered(bool)
{
    emit stateChanged(QStringLiteral("1"));
}

void OrderMeasureMainTableView::onHaveTriggered(bool)
{
    emit stateChanged(QStringLiteral("2"));
}

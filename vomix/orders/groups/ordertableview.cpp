#include "ordertableview.h"

#include "ordertablemodel.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPixmap>

OrderTableView::OrderTableView(QWidget *parent)
    : QTableView(parent),
      m_model(new OrderTableModel(this))
{
    setModel(m_model);
    verticalHeader()->hide();
}

void OrderTableView::initTable(const QStringList &labels, int iconWidth, int iconHeight, bool readOnly)
{
    setIconSize(QSize(iconWidth, iconHeight));
    if (readOnly)
        setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_rowHeight = iconHeight;
    m_model->setHorizontalHeaderLabels(labels);
}

void OrderTableView::addHeaderColumn(const QString &label)
{
    m_model->setHorizontalHeaderItem(m_model->columnCount(), new QStandardItem(label));
}

int OrderTableView::appendRow()
{
    const int row = m_model->rowCount();
    m_model->insertRow(row);
    setRowHeight(row, m_rowHeight);
    return row;
}

bool OrderTableView::removeRow(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return false;
    return m_model->removeRow(row);
}

void OrderTableView::removeRows(int start, int count)
{
    if (count < 0)
        count = m_model->rowCount() - start;
    m_model->removeRows(start, count);
}

void OrderTableView::removeAllRows()
{
    m_model->removeRows(0, m_model->rowCount());
}

void OrderTableView::clearTable()
{
    removeAllRows();
    m_model->clear();
}

int OrderTableView::rowCount() const
{
    return m_model->rowCount();
}

int OrderTableView::columnCount() const
{
    return m_model->columnCount();
}

bool OrderTableView::inRange(int row, int column) const
{
    return row >= 0 && row < m_model->rowCount() && column >= 0 && column < m_model->columnCount();
}

QStandardItem *OrderTableView::cellItem(int row, int column)
{
    QStandardItem *item = m_model->item(row, column);
    if (!item) {
        item = new QStandardItem;
        m_model->setItem(row, column, item);
    }
    return item;
}

QVariant OrderTableView::cellData(int row, int column) const
{
    if (!inRange(row, column))
        return false;
    const QStandardItem *item = m_model->item(row, column);
    return item ? item->data(Qt::UserRole) : QVariant();
}

QString OrderTableView::cellText(int row, int column) const
{
    if (!inRange(row, column))
        return QString();
    const QStandardItem *item = m_model->item(row, column);
    return item ? item->text() : QString();
}

bool OrderTableView::setCellData(int row, int column, const QVariant &value)
{
    if (!inRange(row, column))
        return false;
    cellItem(row, column)->setData(value, Qt::UserRole);
    return true;
}

bool OrderTableView::setCellText(int row, int column, const QString &text)
{
    if (!inRange(row, column))
        return false;
    cellItem(row, column)->setText(text);
    return true;
}

bool OrderTableView::setCellFlags(int row, int column, Qt::ItemFlags flags)
{
    if (!inRange(row, column))
        return false;
    cellItem(row, column)->setFlags(flags);
    return true;
}

bool OrderTableView::setCellForeground(int row, int column, const QColor &color)
{
    if (!inRange(row, column))
        return false;
    QStandardItem *item = m_model->item(row, column);
    if (!item)
        return false;
    item->setForeground(QBrush(color));
    return true;
}

void OrderTableView::clearRowData(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    for (int column = 0; column < m_model->columnCount(); ++column)
        cellItem(row, column)->setData(QVariant(), Qt::UserRole);
}

bool OrderTableView::setCellPixmap(int row, int column, const QPixmap &pixmap, const QString &caption)
{
    if (!inRange(row, column))
        return false;
    auto *container = new QWidget;
    container->setStyleSheet(QStringLiteral("background-color: transparent;"));
    auto *layout = new QHBoxLayout(container);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setAlignment(Qt::AlignCenter);

    auto *picture = new QLabel(container);
    picture->setPixmap(pixmap.isNull() ? pixmap : pixmap.scaledToHeight(70, Qt::FastTransformation));
    picture->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    picture->setStyleSheet(QStringLiteral("background-color: transparent;"));
    picture->setScaledContents(false);
    layout->addWidget(picture);
    if (!caption.isEmpty())
        layout->addWidget(new QLabel(caption, container));

    const QModelIndex index = m_model->index(row, column);
    setIndexWidget(index, container);
    m_model->setData(index, caption, CaptionRole);
    return true;
}

bool OrderTableView::setCellWidgets(int row, int column, const QList<QWidget *> &widgets)
{
    if (!inRange(row, column))
        return false;
    auto *container = new QWidget;
    container->setStyleSheet(QStringLiteral("background-color: transparent;"));
    auto *layout = new QHBoxLayout(container);
    for (QWidget *widget : widgets)
        layout->addWidget(widget);
    setIndexWidget(m_model->index(row, column), container);
    return true;
}

void OrderTableView::contextMenuEvent(QContextMenuEvent *event)
{
    const QModelIndex index = indexAt(event->pos());
    if (index.isValid())
        emit sContextMenu(index.row(), index.column(), event->globalPos());
    else
        emit sContextMenu(-1, -1, event->globalPos());
}

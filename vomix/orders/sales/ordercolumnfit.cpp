#include "ordercolumnfit.h"

#include <QAbstractItemModel>
#include <QEvent>
#include <QHeaderView>
#include <QScopedValueRollback>
#include <QTableView>

OrderColumnFit::OrderColumnFit(QTableView *table, const QList<int> &textColumns)
    : QObject(table)
    , m_table(table)
    , m_textColumns(textColumns)
{
    m_viewport = m_table->viewport();
    m_viewport->installEventFilter(this);
    if (QAbstractItemModel *model = m_table->model()) {
        // queued: the rows are laid out by then
        for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
            connect(model, signal, this, &OrderColumnFit::fit, Qt::QueuedConnection);
        connect(model, &QAbstractItemModel::modelReset, this, &OrderColumnFit::fit, Qt::QueuedConnection);
        connect(model, &QAbstractItemModel::dataChanged, this, &OrderColumnFit::fit, Qt::QueuedConnection);
        connect(model, &QAbstractItemModel::headerDataChanged, this, &OrderColumnFit::fit, Qt::QueuedConnection);
    }
}

void OrderColumnFit::setLeast(int column, int width)
{
    m_least.insert(column, width);
    fit();
}

void OrderColumnFit::fit()
{
    QAbstractItemModel *model = m_table->model();
    if (!model || m_fitting)
        return;
    // a width set here can bring a scroll bar in or out and so resize the
    // viewport: that fit is this one
    QScopedValueRollback<bool> fitting(m_fitting, true);
    QHeaderView *header = m_table->horizontalHeader();
    auto *view = static_cast<QAbstractItemView *>(m_table);
    const int count = model->columnCount();
    QVector<int> widths(count, 0);
    QList<int> sharing;
    int used = 0;
    for (int column = 0; column < count; ++column) {
        if (m_table->isColumnHidden(column))
            continue;
        const int least = qMax(header->sectionSizeHint(column), m_least.value(column));
        if (m_textColumns.contains(column)) {
            widths[column] = qMax(least, TextLeast);
            sharing << column;
            continue;
        }
        // a little air either side, so a time never touches its grid lines
        widths[column] = qMax(least, view->sizeHintForColumn(column) + Air);
        used += widths.at(column);
    }
    int room = m_table->viewport()->width() - used;
    // the text columns share the rest alike, each at least its floor
    for (int i = 0; i < sharing.size(); ++i) {
        const int column = sharing.at(i);
        const int share = room / (sharing.size() - i);
        widths[column] = qMax(widths.at(column), share);
        room -= widths.at(column);
    }
    for (int column = 0; column < count; ++column) {
        if (!m_table->isColumnHidden(column))
            m_table->setColumnWidth(column, widths.at(column));
    }
}

bool OrderColumnFit::eventFilter(QObject *watched, QEvent *event)
{
    // by the viewport kept, not asked of the table: its events still come
    // while the table is being taken down
    if (watched == m_viewport && event->type() == QEvent::Resize)
        fit();
    return QObject::eventFilter(watched, event);
}

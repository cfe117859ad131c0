/*
 * Shows order lines in a table where cell 0 of each row carries a raw pointer to the row's record,
 * and answers a double click with a picture or a details dialog. addRow makes record and row
 * together, and the click handler reads the pointer back with rowRecord. The widget owns the
 * records; the dialogs are its children, made on first use.
 */
#include "dlgorderex.h"

#include "dlgorderimage.h"
#include "dlgordermore.h"
#include "orderpictures.h"
#include "ordertableview.h"

#include <QModelIndex>
#include <QVBoxLayout>

DlgOrderEx::DlgOrderEx(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("DlgOrderEx"));
    auto *layout = new QVBoxLayout(this);
    m_table = new OrderTableView(this);
    m_table->setObjectName(QStringLiteral("tableView"));
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->initTable({QString(), tr("产品图片"), tr("更多...")}, 200, 150, true);
    layout->addWidget(m_table);
    connect(m_table, &QAbstractItemView::doubleClicked, this, &DlgOrderEx::doRowDoubleClicked);
}

DlgOrderEx::~DlgOrderEx()
{
    // the rows point to the records
    m_table->clearTable();
    qDeleteAll(m_records);
}

int DlgOrderEx::addRow(const QString &details, const QString &picturePath)
{
    auto *record = new Record{details, picturePath};
    m_records.append(record);
    const int row = m_table->appendRow();
    // The click handler casts this pointer back to Record, so nothing else may be stored in cell
    // 0.
    m_table->setCellData(row, 0, QVariant::fromValue(static_cast<void *>(record)));
    // Only a row with details gets the hint; the same test later decides whether the dialog is
    // shown.
    if (!details.isEmpty())
        m_table->setCellText(row, m_table->columnCount() - 1, tr("双击显示详情"));
    return row;
}

void DlgOrderEx::doRowDoubleClicked(const QModelIndex &index)
{
    // An invalid index has row -1.
    if (index.row() < 0)
        return;
    const Record *record = rowRecord<Record>(m_table, index.row());
    if (!record)
        return;

    if (index.column() == PictureColumn) {
        if (!m_imageDialog)
            m_imageDialog = new DlgOrderImage(this);
        m_imageDialog->setImage(orderPictureFile(record->picturePath));
        m_imageDialog->show();
    } else if (index.column() == m_table->columnCount() - 1) {
        if (!m_moreDialog)
            m_moreDialog = new DlgOrderMore(this);
        // shown as it is: nothing here gives the dialog rows
        if (!record->details.isEmpty())
            m_moreDialog->show();
    }
}

void DlgOrderEx::doClickTotal()
{
}

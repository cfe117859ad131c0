/*
 * Keeps upload rows in a standard item model of its own and changes them by uuid. Each value is
 * stored under a role, and VXUploadViewDelegate reads those roles to paint the row. An update for
 * an unknown uuid is dropped.
 */
#include "vxuploadview.h"

#include "objectstoreclient.h"
#include "tooltiptext.h"
#include "vxuploadviewdelegate.h"

#include <QStandardItemModel>

VXUploadView::VXUploadView(QWidget *parent)
    : QListView(parent)
    , m_model(new QStandardItemModel(this))
{
    setModel(m_model);
    setItemDelegate(new VXUploadViewDelegate(this));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
}

void VXUploadView::addRow(const QString &name, const QString &uuid, const QString &message, int percent,
                          bool ok)
{
    auto *item = new QStandardItem;
    item->setData(uuid, UuidRole);
    item->setData(name, NameRole);
    item->setData(ok, OkRole);
    item->setData(message, MessageRole);
    item->setData(percent, PercentRole);
    m_model->appendRow(item);
}

// Searches from the top, so the first row with the uuid wins. The item stays the model's.
QStandardItem *VXUploadView::rowOf(const QString &uuid) const
{
    for (int row = 0; row < m_model->rowCount(); ++row) {
        QStandardItem *item = m_model->item(row);
        if (item->data(UuidRole).toString() == uuid)
            return item;
    }
    return nullptr;
}

void VXUploadView::setProgress(qlonglong finished, qlonglong total, const QString &uuid)
{
    QStandardItem *item = rowOf(uuid);
    if (!item || total <= 0)
        return;
    // Multiplied before dividing, or whole numbers would give 0 until the end. The result is cut
    // down: 999999 of 1000000 gives 99, so 100 is reached only when everything is sent.
    item->setData(int(finished * 100 / total), PercentRole);
}

void VXUploadView::setState(const QString &uuid, const ObjectStoreStatus &status)
{
    QStandardItem *item = rowOf(uuid);
    if (!item)
        return;
    item->setData(status.errorMessage, MessageRole);
    item->setData(status.errorCode, ErrorCodeRole);
    // Only codes 200 to 299 count as success: 204 / 100 is 2, 403 / 100 is 4. The tooltip below is
    // worded from these roles, so they are set first.
    item->setData(status.code > 0 && status.code / 100 == 2, OkRole);
    // the state column is narrow: a cut state is read whole in its tooltip
    // the store's words as they are, never read as markup
    item->setToolTip(ToolTipText::of(VXUploadViewDelegate::stateText(item->index())));
}

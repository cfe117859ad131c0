/*
 * Adds the fixed look of the scanned-order table on top of the standard item model: alignment,
 * link colour and underline are computed on request, and everything else comes from the items.
 */
#include "scanordermodel.h"

#include <QBrush>
#include <QFont>

ScanOrderModel::ScanOrderModel(QObject *parent)
    : QStandardItemModel(parent)
{
}

QVariant ScanOrderModel::data(const QModelIndex &index, int role) const
{
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignHCenter | Qt::AlignVCenter);
    if (index.column() == DetailColumn) {
        if (role == Qt::ForegroundRole)
            return QBrush(Qt::blue);
        if (role == Qt::FontRole) {
            QFont font;
            font.setUnderline(true);
            return font;
        }
    }
    return QStandardItemModel::data(index, role);
}

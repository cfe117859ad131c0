/*
 * A plain standard item model; construction only passes the parent on.
 */
#include "detailaddmodel.h"

DetailAddModel::DetailAddModel(QObject *parent)
    : QStandardItemModel(parent)
{
}

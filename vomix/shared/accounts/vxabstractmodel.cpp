/*
 * Passes the parent to QStandardItemModel; a non-null parent deletes this model.
 */
#include "vxabstractmodel.h"

VXAbstractModel::VXAbstractModel(QObject *parent)
    : QStandardItemModel(parent) {}

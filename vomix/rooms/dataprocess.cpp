/*
 * Hands the base loader the product view its owner has at construction.
 */
#include "dataprocess.h"

#include "leftwidget.h"

DataProcess::DataProcess(LeftWidget *owner)
    : DataProcesser(owner->productView(), owner)
    , m_owner(owner)
{
}

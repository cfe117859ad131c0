/*
 * Renders the item, if there is one, and then signals the end either way.
 */
#include "productchange.h"

#include "productitem.h"

ProductChange::ProductChange(ProductItem *item)
    : QObject(nullptr), m_item(item)
{
}

void ProductChange::propertyChange()
{
    if (m_item)
        m_item->renderPicture();
    emit sChangeOver();
}

/*
 * Links nodes both ways: the child list owns downwards, while the parent pointer only looks
 * upwards and is set by the constructor, so appendChild must be given a child built with this node
 * as its parent.
 */
#include "lineedittreeitem.h"

LineEditTreeItem::LineEditTreeItem(const QList<QVariant> &data, LineEditTreeItem *parent)
    : m_itemData(data)
    , m_parentItem(parent)
{
}

LineEditTreeItem::~LineEditTreeItem()
{
    qDeleteAll(m_childItems);
}

void LineEditTreeItem::appendChild(LineEditTreeItem *child)
{
    m_childItems.append(child);
}

LineEditTreeItem *LineEditTreeItem::child(int row) const
{
    return m_childItems.value(row, nullptr);
}

int LineEditTreeItem::childCount() const
{
    return m_childItems.size();
}

int LineEditTreeItem::columnCount() const
{
    return m_itemData.size();
}

QVariant LineEditTreeItem::data(int column) const
{
    return m_itemData.value(column);
}

int LineEditTreeItem::row() const
{
    // A linear search in the parent's list; a root answers 0.
    if (m_parentItem)
        return m_parentItem->m_childItems.indexOf(const_cast<LineEditTreeItem *>(this));
    return 0;
}

LineEditTreeItem *LineEditTreeItem::parentItem() const
{
    return m_parentItem;
}

#ifndef LINEEDITTREEITEM_H
#define LINEEDITTREEITEM_H

#include <QList>
#include <QVariant>

// One node of an option tree: its column values and its children, which it owns.
class LineEditTreeItem
{
public:
    explicit LineEditTreeItem(const QList<QVariant> &data, LineEditTreeItem *parent = nullptr);
    ~LineEditTreeItem();

    LineEditTreeItem(const LineEditTreeItem &) = delete;
    LineEditTreeItem &operator=(const LineEditTreeItem &) = delete;

    void appendChild(LineEditTreeItem *child);
    LineEditTreeItem *child(int row) const;
    int childCount() const;
    int columnCount() const;
    QVariant data(int column) const;
    int row() const;
    LineEditTreeItem *parentItem() const;

private:
    QList<LineEditTreeItem *> m_childItems;
    QList<QVariant> m_itemData;
    LineEditTreeItem *m_parentItem;
};

#endif // LINEEDITTREEITEM_H

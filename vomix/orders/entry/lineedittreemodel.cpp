/*
 * Turns an indented outline into a tree of LineEditTreeItem nodes and serves it to Qt views. The
 * constructor parses the text; after that a valid index carries a pointer to its node, and itemAt
 * turns it back into that node, with the invalid index standing for the hidden root. Lookups,
 * counts and cell data go through itemAt, so the nodes must live as long as the indexes pointing
 * at them.
 */
#include "lineedittreemodel.h"

#include "lineedittreeitem.h"

LineEditTreemodel::LineEditTreemodel(const QString &data, QObject *parent)
    : QAbstractItemModel(parent)
    , m_rootItem(new LineEditTreeItem({ QString() }))
{
    setupModelData(data.split(QLatin1Char('\n')));
}

LineEditTreemodel::~LineEditTreemodel()
{
    delete m_rootItem;
}

void LineEditTreemodel::setupModelData(const QStringList &lines)
{
    beginResetModel();
    // The two lists grow and shrink together. The bottom pair is the root at depth 0, which stays
    // because no line has a depth below 0.
    QList<LineEditTreeItem *> parents { m_rootItem };
    QList<int> depths { 0 };
    for (const QString &line : lines) {
        int depth = 0;
        while (depth < line.size() && line.at(depth) == QLatin1Char(' '))
            ++depth;
        const QString text = line.mid(depth).trimmed();
        if (text.isEmpty())
            continue;
        QList<QVariant> columns;
        // A run of tabs counts as one separator, so a column cannot be left blank.
        const QStringList parts = text.split(QLatin1Char('\t'), Qt::SkipEmptyParts);
        for (const QString &part : parts)
            columns << part;

        if (depth > depths.last()) {
            // a deeper line hangs under the last item, when there is one
            LineEditTreeItem *top = parents.last();
            if (top->childCount() > 0) {
                parents << top->child(top->childCount() - 1);
                depths << depth;
            }
        } else {
            // A depth between two open levels falls to the shallower one: with 0 and 4 open, a
            // line at 2 pops the 4 and is added at level 0.
            while (depth < depths.last() && !parents.isEmpty()) {
                parents.pop_back();
                depths.pop_back();
            }
        }
        parents.last()->appendChild(new LineEditTreeItem(columns, parents.last()));
    }
    endResetModel();
}

LineEditTreeItem *LineEditTreemodel::itemAt(const QModelIndex &index) const
{
    return index.isValid() ? static_cast<LineEditTreeItem *>(index.internalPointer()) : m_rootItem;
}

QModelIndex LineEditTreemodel::index(int row, int column, const QModelIndex &parent) const
{
    if (!hasIndex(row, column, parent))
        return QModelIndex();
    LineEditTreeItem *child = itemAt(parent)->child(row);
    return child ? createIndex(row, column, child) : QModelIndex();
}

QModelIndex LineEditTreemodel::parent(const QModelIndex &index) const
{
    if (!index.isValid())
        return QModelIndex();
    LineEditTreeItem *parentItem = itemAt(index)->parentItem();
    if (!parentItem || parentItem == m_rootItem)
        return QModelIndex();
    // Parents are indexed at column 0, the only column rowCount gives children.
    return createIndex(parentItem->row(), 0, parentItem);
}

int LineEditTreemodel::rowCount(const QModelIndex &parent) const
{
    // The invalid index of the root has column -1 and passes this test.
    if (parent.column() > 0)
        return 0;
    return itemAt(parent)->childCount();
}

int LineEditTreemodel::columnCount(const QModelIndex &parent) const
{
    return itemAt(parent)->columnCount();
}

QVariant LineEditTreemodel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole)
        return QVariant();
    return itemAt(index)->data(index.column());
}

QVariant LineEditTreemodel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return m_rootItem->data(section);
    return QVariant();
}

Qt::ItemFlags LineEditTreemodel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return QAbstractItemModel::flags(index);
}

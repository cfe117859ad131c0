#ifndef VXTVVIEWLIST_H
#define VXTVVIEWLIST_H

#include <QList>
#include <QSharedPointer>
#include <QVariantList>

class TVItem;

// The entries of one load, shared by every carousel view: each holds the
// list until it takes the next one.
class VXTVViewList
{
public:
    // Rows of "0" become pictures, rows of "3" videos, in row order; any
    // other type is dropped.
    static QSharedPointer<VXTVViewList> fromRows(const QVariantList &rows);

    QList<QSharedPointer<TVItem>> images;
    QList<QSharedPointer<TVItem>> videos;
};

using TVViewListPtr = QSharedPointer<VXTVViewList>;

#endif // VXTVVIEWLIST_H

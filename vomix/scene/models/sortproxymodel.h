#ifndef SORTPROXYMODEL_H
#define SORTPROXYMODEL_H

#include <QSortFilterProxyModel>

// The proxy between the product list and its model. It sorts and filters as
// its base does; the sort type is only kept for the list to hand over.
class SortProxyModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit SortProxyModel(QObject *parent = nullptr);

    void setSortType(int type) { m_sortType = type; }
    int sortType() const { return m_sortType; }

private:
    int m_sortType = 0;
};

#endif // SORTPROXYMODEL_H

#ifndef ALBUMCOVERPROXYMODEL_H
#define ALBUMCOVERPROXYMODEL_H

#include <QSortFilterProxyModel>

// Shows one owner's albums at a time: the account's own (with the
// factory's shared ones) or those of the dealer chosen, then filters them
// by the search text.
class albumCoverProxyModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit albumCoverProxyModel(QObject *parent = nullptr);

    int shownOwner() const { return m_shownOwner; }
    int accountOwner() const { return m_accountOwner; }
    // Takes effect with the next filtering.
    void setShownOwner(int owner) { m_shownOwner = owner; }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    int m_shownOwner = 0;
    int m_accountOwner = 0;
};

#endif // ALBUMCOVERPROXYMODEL_H

/*
 * Filters the cover cards by owner first and by the search text second; both owners start as the
 * signed-in account, read once at construction.
 */
#include "albumcoverproxymodel.h"

#include "accountstatus.h"
#include "albumcovermodel.h"
#include "vsetting.h"

albumCoverProxyModel::albumCoverProxyModel(QObject *parent)
    : QSortFilterProxyModel(parent)
{
    m_accountOwner = AccountStatus::instance()->retUid().toInt();
    m_shownOwner = m_accountOwner;
}

bool albumCoverProxyModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    const QModelIndex index = sourceModel()->index(sourceRow, 0, sourceParent);
    const QString owner = index.data(AlbumCoverModel::OwnerRole).toString();
    bool accepted;
    if (m_shownOwner == m_accountOwner) {
        // A card with no owner, such as the new-album card, passes here, and so does the uid kept
        // in the settings.
        accepted = owner.isEmpty() || owner == QLatin1String("0") || owner.toInt() == m_accountOwner
                   || Fendal::VSetting().value(QStringLiteral("uid")).toString().toInt() == owner.toInt();
    } else {
        accepted = owner.toInt() == m_shownOwner;
    }
    return accepted && QSortFilterProxyModel::filterAcceptsRow(sourceRow, sourceParent);
}

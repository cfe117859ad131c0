/*
 * Lets a user row through when brand, group and search text all match. Brand and group are
 * compared with the record stored in column 0, the text with what the cells show.
 */
#include "vxusersortfiltermodel.h"

#include "vxclient.h"
#include "vxusermodel.h"

#include <QCoreApplication>
#include <QRegularExpression>

VXUserSortFilterModel::VXUserSortFilterModel(QObject *parent)
    : QSortFilterProxyModel(parent) {}

void VXUserSortFilterModel::setGroup(const VXUserGroup &group) {
  this->group = group;
}

bool VXUserSortFilterModel::filterAcceptsRow(
    int sourceRow, const QModelIndex &sourceParent) const {
  const QAbstractItemModel *source = sourceModel();
  const VXClient user = source->index(sourceRow, 0, sourceParent)
                            .data(VXUserModel::UserRole)
                            .value<VXClient>();
  // The "all brands" entry is recognised by its translated text, so `brand` must hold the wording
  // of this same translation context.
  const bool brandPasses = brand == QCoreApplication::translate(
                                        "VXUserControlContainer", "全部品牌") ||
                           brand == user.m_brand;
  const bool groupPasses =
      group.isAllGroup() || group.m_id == user.m_group.m_id;
  if (!brandPasses || !groupPasses)
    return false;
  // The search looks at name, account, brand, libraries and albums only.
  const QRegularExpression expression = filterRegularExpression();
  // City and the columns from state onwards are left out. An empty pattern matches any text, so
  // without a search only brand and group decide.
  for (int column : {0, 1, 3, 4, 5}) {
    const QString text =
        source->index(sourceRow, column, sourceParent).data().toString();
    if (text.contains(expression))
      return true;
  }
  return false;
}

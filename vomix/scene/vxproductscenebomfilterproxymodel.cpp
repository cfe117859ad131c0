/*
 * Narrows the rows to a chosen colour in two steps. A click stores the colour, reads the bound
 * colour lists into a hash and refilters; the row check then looks each row's id up in that hash.
 * When rows are checked at another time, for instance after the source model changed, the same
 * check asks the database per row, so the hash counts only while one click is handled. Source rows
 * carry their id in Qt::UserRole and their name in Qt::DisplayRole.
 */
#include "vxproductscenebomfilterproxymodel.h"

#include "vdatabase.h"
#include "vxproductscenemodel.h"

#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>

namespace {

// A BOM id as the bound lists spell it; empty for no plain number.
QString plainId(const QString &bomId)
{
    bool number = false;
    const qlonglong id = bomId.trimmed().toLongLong(&number);
    return number ? QString::number(id) : QString();
}

} // namespace

VXProductSceneBomFilterProxyModel::VXProductSceneBomFilterProxyModel(QObject *parent)
    : QSortFilterProxyModel(parent)
{
}

void VXProductSceneBomFilterProxyModel::colorClicked(QModelIndex index)
{
    m_chosenColorId = index.data(Qt::UserRole).toString();
    m_chosenColorName = index.data(Qt::DisplayRole).toString();

    // One read of bom_relationship serves the whole pass instead of one
    // query per row; it gives what bomColorIds gives for each id.
    m_passColorIds.clear();
    // If the query fails, m_inPass stays false and the rows fall back to one lookup each.
    if (!m_chosenColorName.isEmpty()) {
        QSqlQuery query = Fendal::VDataBase::getInstance()->getQuery();
        if (query.exec(QStringLiteral("SELECT bids, color_id_ex FROM `bom_relationship`"))) {
            while (query.next()) {
                const QString colours = query.value(1).toString();
                if (colours.isEmpty())
                    continue;
                const QStringList ids = query.value(0).toString().split(QLatin1Char(','));
                // An id repeated within one row counts once: "5,5,7" adds the colours once to 5
                // and once to 7.
                const QSet<QString> distinct(ids.cbegin(), ids.cend());
                for (const QString &id : distinct) {
                    if (!id.isEmpty())
                        m_passColorIds[id].append(colours);
                }
            }
            m_inPass = true;
        }
    }
    setFilterRole(Qt::UserRole);
    // Setting the pattern refilters the rows already mapped before it returns, so the hash must be
    // filled earlier and cleared only afterwards. The empty pattern lets the base class accept
    // every row.
    setFilterFixedString(QString());
    m_inPass = false;
    m_passColorIds.clear();
}

QStringList VXProductSceneBomFilterProxyModel::colorIdsOf(const QString &bomId) const
{
    if (!m_inPass)
        return VXProductSceneModel::bomColorIds(bomId);
    const QString id = plainId(bomId);
    return id.isEmpty() ? QStringList() : m_passColorIds.value(id);
}

bool VXProductSceneBomFilterProxyModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    if (m_chosenColorName.isEmpty())
        return QSortFilterProxyModel::filterAcceptsRow(sourceRow, sourceParent);

    const QModelIndex index = sourceModel()->index(sourceRow, 0, sourceParent);
    const QString bomId = index.data(Qt::UserRole).toString();
    const QString bomName = index.data(Qt::DisplayRole).toString();

    const QStringList bound = colorIdsOf(bomId);
    for (const QString &colours : bound) {
        if (colours.split(QLatin1Char(',')).contains(m_chosenColorId))
            return QSortFilterProxyModel::filterAcceptsRow(sourceRow, sourceParent);
    }

    // the part after the first two hyphens names the BOM's colour
    static const QRegularExpression colourSuffix(QStringLiteral("--(.+)$"));
    // "Oak--Red" yields "Red", which must equal the chosen name exactly.
    const QRegularExpressionMatch match = colourSuffix.match(bomName);
    if (match.hasMatch() && match.captured(1) == m_chosenColorName)
        return QSortFilterProxyModel::filterAcceptsRow(sourceRow, sourceParent);
    // A BOM with neither a binding nor a colour suffix is neutral and stays visible for every
    // colour.
    if (bound.isEmpty() && !match.hasMatch())
        return QSortFilterProxyModel::filterAcceptsRow(sourceRow, sourceParent);
    return false;
}

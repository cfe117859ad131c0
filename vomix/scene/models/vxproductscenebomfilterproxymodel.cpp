/*
 * Filters a list of BOMs by a clicked colour, using the colour bindings in the database and the
 * colour suffix of the BOM's name. colorClicked() reads the bindings into a map, has the base
 * class filter again while filterAcceptsRow() looks rows up there, and then drops the map. Rows
 * filtered at other times get their bindings through bomColorIds(). While the chosen colour has no
 * name, the base class alone decides.
 */
#include "vxproductscenebomfilterproxymodel.h"

#include "vdatabase.h"
#include "vxproductscenemodel.h"

#include <QRegularExpression>
#include <QSqlQuery>

namespace {

// The part of a BOM name after its first "--" (at least one character), as
// the pattern "--(.+)$" finds it; null when there is none.
QString colourSuffix(const QString &name)
{
    // In the pattern "." stops at a line break and "$" matches only at the end, which a plain
    // search would not reproduce: "Oak--Red\nX" has no suffix, while "Oak--Red\n" gives "Red".
    if (name.contains(QLatin1Char('\n'))) {
        static const QRegularExpression pattern(QStringLiteral("--(.+)$"));
        const QRegularExpressionMatch match = pattern.match(name);
        return match.hasMatch() ? match.captured(1) : QString();
    }
    // The first "--" counts: "Oak--Red--Matt" gives "Red--Matt", and "Oak--" gives null because
    // nothing follows.
    const int hyphens = name.indexOf(QLatin1String("--"));
    if (hyphens < 0 || hyphens + 2 >= name.size())
        return QString();
    return name.mid(hyphens + 2);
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

    // Without a colour name filterAcceptsRow() does not look at bindings, so the read is saved.
    if (!m_chosenColorName.isEmpty())
        readBindings();
    // The bindings must be read before these calls, because they make the base filter the rows
    // again. The empty string lets the base accept every row, which leaves the choice to the tests
    // in filterAcceptsRow().
    setFilterRole(Qt::UserRole);
    setFilterFixedString(QString());
    m_inPass = false;
    m_passBindings.clear();
}

void VXProductSceneBomFilterProxyModel::readBindings()
{
    // One read of bom_relationship serves the whole pass instead of one
    // query per row, with the answer bomColorIds would give for each id.
    m_passBindings.clear();
    QSqlQuery query = Fendal::VDataBase::getInstance()->getQuery();
    // If the read fails, m_inPass stays false and the rows of this pass are looked up one by one.
    if (!query.exec(QStringLiteral("SELECT bids, color_id_ex FROM `bom_relationship`")))
        return;
    while (query.next()) {
        const QString colours = query.value(1).toString();
        if (colours.isEmpty())
            continue;
        const Binding binding = colours.split(QLatin1Char(',')).contains(m_chosenColorId)
                ? BoundToChosen : BoundElsewhere;
        const QStringList ids = query.value(0).toString().split(QLatin1Char(','), Qt::SkipEmptyParts);
        for (const QString &text : ids) {
            bool number = false;
            const qlonglong id = text.toLongLong(&number);
            // the lists are matched as text: "07" binds no BOM 7
            if (!number || QString::number(id) != text)
                continue;
            Binding &known = m_passBindings[id];
            // Relies on the order of the enum: a BOM listed in several rows keeps its strongest
            // binding, whichever row comes first. A new id starts as Unbound, the zero value.
            known = qMax(known, binding);
        }
    }
    m_inPass = true;
}

VXProductSceneBomFilterProxyModel::Binding VXProductSceneBomFilterProxyModel::bindingOf(const QString &bomId) const
{
    if (m_inPass) {
        bool number = false;
        const qlonglong id = bomId.trimmed().toLongLong(&number);
        // An id missing from the map, or text that is no number, counts as Unbound.
        return number ? m_passBindings.value(id, Unbound) : Unbound;
    }
    const QStringList bound = VXProductSceneModel::bomColorIds(bomId);
    if (bound.isEmpty())
        return Unbound;
    for (const QString &colours : bound) {
        if (colours.split(QLatin1Char(',')).contains(m_chosenColorId))
            return BoundToChosen;
    }
    return BoundElsewhere;
}

bool VXProductSceneBomFilterProxyModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    if (m_chosenColorName.isEmpty())
        return QSortFilterProxyModel::filterAcceptsRow(sourceRow, sourceParent);

    const QModelIndex index = sourceModel()->index(sourceRow, 0, sourceParent);
    const Binding binding = bindingOf(index.data(Qt::UserRole).toString());
    if (binding == BoundToChosen)
        return QSortFilterProxyModel::filterAcceptsRow(sourceRow, sourceParent);

    // the part after the first two hyphens names the BOM's colour
    const QString suffix = colourSuffix(index.data(Qt::DisplayRole).toString());
    // A matching name outweighs the bindings: "Oak--Red" stays for "Red" even if it is bound to
    // other colours only.
    if (!suffix.isNull() && suffix == m_chosenColorName)
        return QSortFilterProxyModel::filterAcceptsRow(sourceRow, sourceParent);
    // A BOM that neither a binding nor its name ties to a colour goes with every colour. With
    // "Red" chosen, an unbound "Oak" stays, while an unbound "Oak--Blue" and an "Oak" bound
    // elsewhere are dropped.
    if (binding == Unbound && suffix.isNull())
        return QSortFilterProxyModel::filterAcceptsRow(sourceRow, sourceParent);
    return false;
}

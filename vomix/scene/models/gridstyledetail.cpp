/*
 * Gathers what an order view needs to draw a grid style: the style's record, the materials of its
 * bars and the material of its glass. applyGridStyleToView() collects the three and passes them to
 * the view in one call. The style record comes through the product scene's cache, while bars and
 * glass are queried from the database on each call.
 */
#include "gridstyledetail.h"

#include "bomlogic.h"
#include "orderview.h"
#include "vdatabase.h"
#include "vxproductscenemodel.h"

#include <QSqlQuery>
#include <QStringList>

QVariantMap loadGridStylesDetail(const QString &styleId)
{
    // One cache for the whole program: the product scene's.
    return VXProductSceneModel::getGridStyle(styleId);
}

QList<int> gridBarBomIds(const QString &productId, const QString &bindBomId, const QString &colourId)
{
    QSqlQuery query = Fendal::VDataBase::getInstance()->getQuery();
    QString groupKey;
    query.prepare(QStringLiteral("select grid_bom_id from product where id = ?"));
    query.addBindValue(productId);
    if (query.exec() && query.next())
        groupKey = query.value(0).toString();
    // Ends the first statement before the same query object is prepared again; groupKey already
    // holds its own copy of the value.
    query.finish();
    // Also reached when the product has no row or the query failed, so bindBomId stands in for all
    // of these.
    if (groupKey.isEmpty())
        groupKey = bindBomId;
    // Both go into LIKE patterns: only plain numbers may, or "%" and "_"
    // would match other ids.
    const auto plainNumber = [](const QString &text) {
        // toLongLong() alone would also take "+7" or " 7", which are not the text of an id. Empty
        // text fails here too, so having neither group key nor bindBomId ends in an empty list.
        bool ok = false;
        text.toLongLong(&ok);
        return ok && !text.contains(QLatin1Char('+')) && !text.contains(QLatin1Char(' '));
    };
    QList<int> result;
    if (!plainNumber(groupKey))
        return result;

    QString sql = QStringLiteral("select bids from bom_relationship where group_name = "
                                 "(select group_name from bom_relationship where bids like ?)");
    const bool byColour = !colourId.isEmpty() && colourId != QLatin1String("0");
    if (byColour && !plainNumber(colourId))
        return result;
    if (byColour)
        sql += QStringLiteral(" and ( color_id = ? or color_id_ex like ? or color_id_ex like ?)");
    query.prepare(sql);
    // The commas on both sides keep ids apart: key 12 is found in ",12,15," but not in ",112,".
    // Values are bound by position, so the key comes before the three colour values.
    query.addBindValue(QStringLiteral("%,") + groupKey + QStringLiteral(",%"));
    if (byColour) {
        query.addBindValue(colourId);
        // In color_id_ex, colour 5 is found as ",5," inside the list or, with the next pattern, as
        // ",5" at its end.
        query.addBindValue(QStringLiteral("%,") + colourId + QStringLiteral(",%"));
        query.addBindValue(QStringLiteral("%,") + colourId);
    }
    if (!query.exec())
        return result;
    while (query.next()) {
        const QStringList ids = query.value(0).toString().split(QLatin1Char(','), Qt::SkipEmptyParts);
        if (ids.isEmpty())
            continue;
        // A set is taken whole or not at all: if one of its ids is missing from the catalogue, the
        // next row is tried.
        bool known = true;
        for (const QString &id : ids)
            known = known && BomLogic::containsBom(id);
        if (!known)
            continue;
        for (const QString &id : ids) {
            const int value = id.toInt();
            // Drops repeated ids and keeps the order of the list; text that is no number converts
            // to 0 and is left out.
            if (value > 0 && !result.contains(value))
                result << value;
        }
        break;
    }
    // a part in no set of bars is drawn in its own material, as the product
    // page draws it: without one the bars in the room had nothing to show
    if (result.isEmpty() && BomLogic::containsBom(groupKey))
        result << groupKey.toInt();
    return result;
}

int gridGlassBomId(const QString &styleId, int chosenBomId)
{
    if (styleId.isEmpty())
        return 0;
    QSqlQuery query = Fendal::VDataBase::getInstance()->getQuery();
    // The chosen material counts only if its own row carries the style; otherwise the search below
    // decides.
    if (chosenBomId > 0) {
        query.prepare(QStringLiteral("select id from bom where id = ? and style_id = ?"));
        query.addBindValue(chosenBomId);
        query.addBindValue(styleId);
        if (query.exec() && query.next())
            return chosenBomId;
    }
    // Ordering by id makes the fallback the lowest matching id, not whichever row the database
    // returns first.
    query.prepare(QStringLiteral("select id from bom where style_id = ? order by id limit 1"));
    query.addBindValue(styleId);
    if (query.exec() && query.next())
        return query.value(0).toInt();
    return 0;
}

void applyGridStyleToView(OrderView *view, const QString &attribute, const QString &styleId,
                          const QString &productId, const QString &bindBomId, const QString &colourId,
                          int glassBomId)
{
    if (!view)
        return;
    const QList<int> ids = gridBarBomIds(productId, bindBomId, colourId);
    view->changeGridStyle(attribute, loadGridStylesDetail(styleId), ids, gridGlassBomId(styleId, glassBomId));
}

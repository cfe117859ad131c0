/*
 * Answers operation codes 0 to 40: it reads product lists, prices, labels and counts from the
 * local database, sends edits to the server and mirrors them in the local tables. The handlers
 * take their input from the base object's parameter fields, whose meaning changes from one
 * operation to the next. Where one handler edits both sides, the command goes first and local rows
 * change only after the reply "yes". Some handlers open queries of their own, others use the
 * member query that request releases on return.
 */
#include "productviewutil.h"

#include "localstatement.h"
#include "money.h"
#include "vcommand.h"
#include "vdatabase.h"
#include "vsetting.h"

#include <QDebug>
#include <QSqlRecord>
#include <QStringList>
#include <QVector>
#include <QVariantList>

#include <algorithm>
#include <limits>
#include <vector>

namespace Gebron {

using Fendal::VCommand;

namespace {

// Callers nest these queries: loadData, for one, looks up label names while it still steps through
// another result. That works only as long as each call gives a result of its own.
QSqlQuery newQuery()
{
    return Fendal::VDataBase::getInstance()->getQuery();
}

// The row's columns under the given keys, in the order of the statement.
QVariantMap rowMap(const QSqlQuery &query, const QStringList &keys)
{
    QVariantMap map;
    for (const QString &key : keys)
        map.insert(key, query.value(key));
    return map;
}

// Reads from the current position to the end, so the query must have just been executed; no rows
// give an empty list.
QVariantList rowMaps(QSqlQuery &query, const QStringList &keys)
{
    QVariantList list;
    while (query.next())
        list.append(rowMap(query, keys));
    return list;
}

// The match is exact and case-sensitive, so an empty reply or an error text counts as a refusal.
bool isYes(const QString &reply)
{
    return reply == QLatin1String("yes");
}

// Divides by ten until one digit is left: 305, 30, 3 gives 3, and 0 gives 1. Negative numbers are
// not counted correctly and must be kept out by the caller.
int decimalDigits(qint64 value)
{
    int digits = 1;
    for (; value >= 10; value /= 10)
        ++digits;
    return digits;
}

// For numbers from 0 to INT_MAX: a before b exactly when the decimal text of
// a sorts before that of b, without writing either. The shorter one is
// scaled to the other's length; equal after scaling, it is a prefix.
bool decimalTextLess(qint64 a, qint64 b)
{
    // Powers of ten, indexed by the difference in length. INT_MAX has ten digits, so the index is
    // at most 9 and a scaled number stays below 10^10, well inside qint64.
    static const qint64 scale[] = {1,      10,      100,      1000,      10000,
                                   100000, 1000000, 10000000, 100000000, 1000000000};
    const int da = decimalDigits(a);
    const int db = decimalDigits(b);
    if (da == db)
        return a < b;
    // A tie goes to the shorter number, as it is a prefix: 12 against 120 compares 120 <= 120 and
    // sorts first, while 12 against 115 compares 120 <= 115 and does not. With the lengths swapped
    // the test below is strict, so that both orders of a pair agree.
    if (da < db)
        return a * scale[db - da] <= b;
    return a < b * scale[da - db];
}

} // namespace

ProductViewUtil::ProductViewUtil() = default;
ProductViewUtil::ProductViewUtil(const ProductViewUtil &other) = default;
ProductViewUtil &ProductViewUtil::operator=(const ProductViewUtil &other) = default;
ProductViewUtil::~ProductViewUtil() = default;

QVariant ProductViewUtil::request(int code)
{
    // Lives until the handler's result has been built, and then finishes the member query for the
    // handlers that read through it.
    const StatementRelease release(query);
    switch (code) {
    case 0: return loadData();
    case 1: return loadDataOffline();
    case 2: return reloadPhoto();
    case 3: return copyBatchInfo();
    case 4: return changeCatelog();
    case 5: return saveProduct();
    case 6: return delProduct();
    case 7: return renameProduct();
    case 8: return search();
    case 9: return addSetProduct();
    case 10: return bindRooms();
    case 11: return loadByLabel();
    case 12: return moveToOthers();
    case 13: return loadAllColor();
    case 14: return loadNarethData();
    case 15: return saveProductColor();
    case 16: return getFactoryInfo();
    case 17: return updateLocalDatabaseForChangeFace();
    case 18: return updateLocalDatabaseForMoveCatalog();
    case 19: return updateLocalDatabaseForCropProduct();
    case 20: return updateLocalDatabaseForCropColorAdd();
    case 21: return updateLocalDatabaseForDelPic();
    case 22: return updateLocalDatabaseForRename();
    case 23: return updateLocalDatabaseForAddOtherColor();
    case 24: return updateLocalDatabaseForBind();
    case 25: return updateLocalDatabaseColorPath();
    case 26: return updateLocalDatabaseColorCount();
    case 27: return flushLocaleDB();
    case 28: return loadSystemSet();
    case 29: return loadProductFromLocalDatabase();
    case 30: return getPraiseCount();
    case 31: return getCommentCount();
    case 32: return getProductLabelInfo();
    case 33: return getProductRelationShipInfo();
    case 34: return getClientPrice();
    case 35: return getLabelNames();
    case 36: return doSearch();
    case 37: return searchProductFromLocalDatabase();
    case 38: return offLineByStyle();
    case 39: return uploadProduct();
    case 40: return updateColorURLOffline();
    default: return QVariant();
    }
}

// ---------------------------------------------------------------- loading

QString ProductViewUtil::getOfflineProductFamilyIds(QString ids)
{
    // The list starts empty for each call and is shared by the whole recursion. The result holds
    // the given ids followed by their descendants: if 5 has the children 7 and 8, and 7 has the
    // child 9, "5" gives "5,7,8,9".
    QStringList seen;
    return familyIds(ids, seen);
}

// Level by level down the catalogue tree. A catalogue already listed is not
// followed again, so a loop in the parent links ends instead of recursing.
QString ProductViewUtil::familyIds(const QString &ids, QStringList &seen)
{
    if (ids.isEmpty())
        return ids;
    // The whole level is marked before its children are read, so a child that points back into
    // this level or one above is dropped. Trimming makes " 7" equal to the id text that comes from
    // the table.
    for (const QString &part : ids.split(QLatin1Char(',')))
        if (!seen.contains(part.trimmed()))
            seen.append(part.trimmed());

    QSqlQuery q = newQuery();
    LocalStatement st(q);
    QStringList children;
    if (st.exec(QStringLiteral("select id from product_catelog where f_id in(") + st.numbers(ids) + QStringLiteral(")"))) {
        while (q.next()) {
            const QString child = q.value(QStringLiteral("id")).toString();
            if (!seen.contains(child))
                children.append(child);
        }
    }
    if (children.isEmpty())
        return ids;
    // Each level costs one statement for all its catalogues, and the recursion goes as deep as the
    // tree.
    return ids + QLatin1Char(',') + familyIds(children.join(QLatin1Char(',')), seen);
}

QVariantMap ProductViewUtil::relationshipOf(const QString &productId)
{
    QVariantMap map;
    QSqlQuery q = newQuery();
    LocalStatement st(q);
    // The pattern needs a comma on both sides of the id, so ",3,12," is found for 12 but not for 1
    // or 2. Only the first matching row is used; without one the map stays empty.
    if (st.exec(QStringLiteral("SELECT pids, group_name FROM product_relationship WHERE pids LIKE ")
                + st.text(QStringLiteral("%,") + productId + QStringLiteral(",%")))
        && q.next()) {
        map.insert(QStringLiteral("pids"), q.value(QStringLiteral("pids")));
        map.insert(QStringLiteral("group_name"), q.value(QStringLiteral("group_name")));
    }
    return map;
}

QVariant ProductViewUtil::loadData()
{
    // The catalogues come from id, including their descendants, or else from url; id wins when
    // both are set. The product rows are read next, followed by comment counts, praise counts and
    // label names, each kept in a map of its own under the product id as text.
    QString catalogues;
    if (!id.isEmpty()) {
        catalogues = getOfflineProductFamilyIds(id);
    } else if (!url.isEmpty()) {
        // Catalogues found through url are taken as they are, without their descendants.
        QSqlQuery q = newQuery();
        LocalStatement st(q);
        const QString sql = QStringLiteral("select id from product_catelog where lid in (") + st.text(url)
                + QStringLiteral(") or share_ids like ") + st.text(QStringLiteral("%") + url + QStringLiteral(",%"))
                + QStringLiteral(" or share_ids like ") + st.text(QStringLiteral("%,") + url + QStringLiteral("%"))
                + QStringLiteral(" or share_ids like ") + st.text(QStringLiteral("%") + url + QStringLiteral("%"))
                + QStringLiteral(" or share_ids like ") + st.text(QStringLiteral("%,") + url + QStringLiteral(",%"));
        QStringList ids;
        if (st.exec(sql))
            while (q.next())
                ids.append(q.value(QStringLiteral("id")).toString());
        catalogues = ids.join(QLatin1Char(','));
    }
    // The map returned here has none of the usual four keys, so a reader must cope with their
    // absence.
    if (catalogues.isEmpty())
        return QVariantMap();

    // This list and the one below run in parallel: the value selected at position i is stored
    // under key i, so a new column has to go to the same place in both. The id must stay first,
    // because the row loop reads it as column 0.
    static const QStringList columns = {
        QStringLiteral("p.id"), QStringLiteral("p.name"), QStringLiteral("p.change_count"),
        QStringLiteral("p.ccContent"), QStringLiteral("p.un_bind_colors"), QStringLiteral("p.thumb_url"),
        QStringLiteral("p.file_url"), QStringLiteral("p.view_times"), QStringLiteral("p.buy_times"),
        QStringLiteral("p.collect_times"), QStringLiteral("p.price"), QStringLiteral("p.base_price"),
        QStringLiteral("p.unit"), QStringLiteral("p.note"), QStringLiteral("p.mark"),
        QStringLiteral("info.default_cid"), QStringLiteral("trial_end_time"), QStringLiteral("is_trial"),
        QStringLiteral("p.retail_price"), QStringLiteral("c.name as catelog_name"), QStringLiteral("p.settop_time")
    };
    static const QStringList keys = {
        QStringLiteral("id"), QStringLiteral("name"), QStringLiteral("change_count"),
        QStringLiteral("ccContent"), QStringLiteral("un_bind_colors"), QStringLiteral("thumb_url"),
        QStringLiteral("file_url"), QStringLiteral("view_times"), QStringLiteral("buy_times"),
        QStringLiteral("collect_times"), QStringLiteral("price"), QStringLiteral("base_price"),
        QStringLiteral("unit"), QStringLiteral("note"), QStringLiteral("mark"),
        QStringLiteral("default_cid"), QStringLiteral("trial_end_time"), QStringLiteral("is_trial"),
        QStringLiteral("retail_price"), QStringLiteral("catelog_name"), QStringLiteral("settop_time")
    };

    QVariantList products;
    QVariantMap comments;
    QVariantMap praises;
    QVariantMap labels;
    QStringList productIds;

    // Every group read once: a catalogue of thousands of products would
    // otherwise scan the table once per product. A product belongs to the
    // first group (in table order) whose id list holds it between commas.
    QHash<QString, QVariantMap> groups;
    {
        QSqlQuery gq = newQuery();
        LocalStatement gst(gq);
        if (gst.exec(QStringLiteral("SELECT pids, group_name FROM product_relationship"))) {
            while (gq.next()) {
                const QString pids = gq.value(0).toString();
                const QStringList parts = pids.split(QLatin1Char(','));
                // The first and last parts lie outside the outer commas and are left out: ",3,12,"
                // splits into "", "3", "12", "" and yields 3 and 12. This agrees with the pattern
                // used in relationshipOf.
                for (int i = 1; i + 1 < parts.size(); ++i) {
                    if (parts.at(i).isEmpty() || groups.contains(parts.at(i)))
                        continue;
                    groups.insert(parts.at(i), QVariantMap{{QStringLiteral("pids"), gq.value(0)},
                                                           {QStringLiteral("group_name"), gq.value(1)}});
                }
            }
        }
    }

    QSqlQuery q = newQuery();
    // read once front to back: the result keeps one row instead of growing
    // a copy of every row it has passed
    q.setForwardOnly(true);
    LocalStatement st(q);
    QString condition = QStringLiteral("WHERE p.cid IN (") + st.numbers(catalogues) + QStringLiteral(")");
    const QString filter = strOther.toString();
    if (!filter.isEmpty())
        condition += QStringLiteral(" and p.name like ") + st.text(QStringLiteral("%") + filter + QStringLiteral("%"));
    // The left joins keep products that have no info row or catalogue. Several info rows for one
    // product would repeat it in the list, which is why equal ids are skipped when the zeros are
    // filled in. The condition holds marks only, so the filter's own text never reaches arg.
    const QString sql = QStringLiteral("SELECT %1, c.name AS catelog_name FROM product p LEFT JOIN product_info  info "
                                       "ON info.pid = p.id LEFT JOIN product_catelog c ON p.cid = c.id  %2  ORDER BY p.id")
            .arg(columns.join(QLatin1Char(',')), condition);
    // Every record has the same keys: a copy of one map holding them all is
    // filled in key order, so no record searches its keys while it is built.
    static const QVariantMap blank = [] {
        QVariantMap map;
        for (const QString &key : keys)
            map.insert(key, QVariant());
        return map;
    }();
    // A map iterates in sorted key order, not in the order of the list. The first key is
    // "base_price", which stands at index 11 in keys, so the first entry here is 11.
    static const QVector<int> columnOfKey = [] {
        QVector<int> columns;
        for (auto it = blank.cbegin(); it != blank.cend(); ++it)
            columns.append(keys.indexOf(it.key()));
        return columns;
    }();
    // ids read as plain numbers sort as text by their values
    std::vector<qint64> idNumbers;
    // Stays true while every id has come as an integer from 0 to INT_MAX, the range
    // decimalTextLess can handle. The first other id turns it off for good; from then on idNumbers
    // stops growing and no longer matches productIds.
    bool plainIds = true;
    if (st.exec(sql)) {
        while (q.next()) {
            QVariantMap product = blank;
            int position = 0;
            // The non-const begin() detaches the copy, so writing the values leaves blank
            // untouched.
            for (auto it = product.begin(); it != product.end(); ++it)
                it.value() = q.value(columnOfKey.at(position++));
            const QVariant idValue = q.value(0);
            const QString productId = idValue.toString();
            productIds.append(productId);
            if (plainIds) {
                // The column type matters as well as the value: a text id "007" has the value 7,
                // but sorts as text in a different place.
                const int type = idValue.userType();
                const qint64 number = idValue.toLongLong();
                plainIds = (type == QMetaType::LongLong || type == QMetaType::Int) && number >= 0
                        && number <= std::numeric_limits<int>::max();
                idNumbers.push_back(number);
            }
            const QVariantMap group = groups.value(productId);
            // Only grouped products get these two keys; in the other records they are absent, not
            // empty.
            if (!group.isEmpty()) {
                product.insert(QStringLiteral("relate"), group.value(QStringLiteral("pids")));
                product.insert(QStringLiteral("group_name"), group.value(QStringLiteral("group_name")));
            }
            products.append(product);
        }
    }

    {
        // The zeros go in in key order, each at the map's end without a
        // search; the praises start as the same map and part from it only
        // at their first count.
        const QVariant zero = QStringLiteral("0");
        if (plainIds) {
            // Positions are sorted instead of ids, so that productIds can still supply the key
            // text. The map orders its keys as text, so 9, 10 and 100 have to go in as "10",
            // "100", "9" for the end to be the right place each time.
            std::vector<int> order(size_t(productIds.size()));
            for (int i = 0; i < productIds.size(); ++i)
                order[size_t(i)] = i;
            std::sort(order.begin(), order.end(), [&idNumbers](int a, int b) {
                return decimalTextLess(idNumbers[size_t(a)], idNumbers[size_t(b)]);
            });
            for (size_t k = 0; k < order.size(); ++k)
                if (k == 0 || idNumbers[size_t(order[k])] != idNumbers[size_t(order[k - 1])])
                    comments.insert(comments.cend(), productIds.at(order[k]), zero);
        } else {
            QStringList ids = productIds;
            std::sort(ids.begin(), ids.end());
            // Sorting has put equal ids side by side, so comparing with the neighbour is enough to
            // skip repeats.
            for (int i = 0; i < ids.size(); ++i)
                if (i == 0 || ids.at(i) != ids.at(i - 1))
                    comments.insert(comments.cend(), ids.at(i), zero);
        }
        praises = comments;
    }
    // The listed products are named by the condition that listed them, not
    // by their ids: a list of thousands of ids costs seconds per statement.
    auto listedIds = [&catalogues, &filter](LocalStatement &statement) {
        // Marks belong to the statement they were made on, so the text is built anew for each one.
        // The condition has to stay the same as in the product query above, or the counts would
        // cover other products than the list.
        QString sql = QStringLiteral("SELECT p.id FROM product p WHERE p.cid IN (") + statement.numbers(catalogues)
                + QStringLiteral(")");
        if (!filter.isEmpty())
            sql += QStringLiteral(" and p.name like ") + statement.text(QStringLiteral("%") + filter + QStringLiteral("%"));
        return sql;
    };
    {
        QSqlQuery cq = newQuery();
        LocalStatement cst(cq);
        const QString list = listedIds(cst);
        // Each helper call makes a mark for one place in the text, so name is bound twice. If name
        // is no number, exec refuses the statement and the comment counts all stay "0".
        const QString user = cst.number(name);
        const QString user2 = cst.number(name);
        if (cst.exec(QStringLiteral("SELECT type_id, COUNT(id) AS count FROM comment WHERE type = 0 AND type_id IN (")
                     + list + QStringLiteral(") AND (fromUid = ") + user + QStringLiteral(" OR toUid = ") + user2
                     + QStringLiteral(") GROUP BY type_id"))) {
            // Replaces the zero of a product that has comments; counts are kept as text, like the
            // zeros.
            while (cq.next())
                comments.insert(cq.value(0).toString(), cq.value(1).toString());
        }
    }
    {
        // Praises are counted over all users, whereas the comments above are limited to those from
        // or to the user in name.
        QSqlQuery pq = newQuery();
        LocalStatement pst(pq);
        if (pst.exec(QStringLiteral("SELECT type_id, COUNT(id) AS count FROM praise WHERE type = 0 AND type_id IN (")
                     + listedIds(pst) + QStringLiteral(") GROUP BY type_id"))) {
            while (pq.next())
                praises.insert(pq.value(0).toString(), pq.value(1).toString());
        }
    }
    {
        QSqlQuery lq = newQuery();
        LocalStatement lst(lq);
        if (lst.exec(QStringLiteral("SELECT label_id, pid FROM product_info WHERE pid IN (") + listedIds(lst)
                     + QStringLiteral(")"))) {
            while (lq.next()) {
                const QString labelIds = lq.value(QStringLiteral("label_id")).toString();
                // Such a product gets no entry in labels, and neither does one whose ids match no
                // label row.
                if (labelIds == QLatin1String("0"))
                    continue;
                // The outer result is still being read, so the names need a query of their own.
                QSqlQuery nq = newQuery();
                LocalStatement nst(nq);
                QStringList names;
                if (nst.exec(QStringLiteral("SELECT name FROM label WHERE id IN (") + nst.numbers(labelIds) + QStringLiteral(")")))
                    while (nq.next())
                        names.append(nq.value(0).toString());
                if (!names.isEmpty())
                    labels.insert(lq.value(QStringLiteral("pid")).toString(), names.join(QLatin1Char(',')));
            }
        }
    }

    // The comment and praise maps hold an entry for each listed product, the label map only for
    // products with label names.
    QVariantMap result;
    result.insert(QStringLiteral("product"), products);
    result.insert(QStringLiteral("comment"), comments);
    result.insert(QStringLiteral("praise"), praises);
    result.insert(QStringLiteral("label"), labels);
    return result;
}

QVariant ProductViewUtil::doSearch()
{
    // An empty id sends loadData down its url branch, with strOther as the name filter. It stays
    // empty for later requests until set again.
    id.clear();
    return loadData();
}

QVariant ProductViewUtil::loadProductFromLocalDatabase()
{
    // Here id names the catalogues, searched with their descendants, priority the client whose own
    // products may be shown, and name the client whose special prices are looked up.
    const QString catalogues = getOfflineProductFamilyIds(id);
    // Text that is no number gives 0, which matches no client of 1 or more, so only products
    // without such a client remain.
    const int owner = priority.toInt();
    QVariantList list;
    QSqlQuery q = newQuery();
    LocalStatement st(q);
    if (!st.exec(QStringLiteral("select *  from product where cid in(") + st.numbers(catalogues) + QStringLiteral(")")))
        return list;
    static const QStringList keys = {
        QStringLiteral("name"), QStringLiteral("change_count"), QStringLiteral("view_times"),
        QStringLiteral("buy_times"), QStringLiteral("note"), QStringLiteral("unit"), QStringLiteral("thumb_url"),
        QStringLiteral("file_url"), QStringLiteral("mark"), QStringLiteral("ccContent")
    };
    while (q.next()) {
        const int client = q.value(QStringLiteral("client_id")).toInt();
        if (client >= 1 && client != owner)
            continue; // another dealer's product
        QVariantMap product = rowMap(q, keys);
        const QString productId = q.value(QStringLiteral("id")).toString();
        product.insert(QStringLiteral("id"), productId);
        // The product's own price goes under rawPrice. The key price appears only when name is set
        // and that client has a price row, so a reader must be ready for it to be missing.
        product.insert(QStringLiteral("rawPrice"), q.value(QStringLiteral("price")));
        if (!name.isEmpty()) {
            QSqlQuery pq = newQuery();
            LocalStatement pst(pq);
            if (pst.exec(QStringLiteral("select price from client_product_price where pid=") + pst.number(productId)
                         + QStringLiteral(" and client_id=") + pst.number(name))
                && pq.next())
                product.insert(QStringLiteral("price"), pq.value(QStringLiteral("price")));
        }
        list.append(product);
    }
    return list;
}

QVariant ProductViewUtil::searchProductFromLocalDatabase()
{
    QStringList catalogues;
    {
        QSqlQuery q = newQuery();
        LocalStatement st(q);
        // The id is matched as the whole list, its start, its end or a member in the middle: 12 is
        // found in "12", "12,4", "3,12" and "3,12,4", but not in "112". An id that is no number
        // finds no catalogue, and the search then ends with an empty list.
        const QString sql = QStringLiteral("SELECT id FROM product_catelog WHERE lid = ") + st.number(id)
                + QStringLiteral(" OR share_ids = ") + st.number(id)
                + QStringLiteral(" OR share_ids LIKE ") + st.text(id + QStringLiteral(",%"))
                + QStringLiteral(" OR share_ids LIKE ") + st.text(QStringLiteral("%,") + id)
                + QStringLiteral(" OR share_ids LIKE ") + st.text(QStringLiteral("%,") + id + QStringLiteral(",%"))
                + QStringLiteral("  ORDER BY lid,priority ");
        if (st.exec(sql))
            while (q.next())
                catalogues.append(q.value(QStringLiteral("id")).toString());
    }
    QSqlQuery q = newQuery();
    LocalStatement st(q);
    // An empty name turns the pattern into "%%", which lets through all products of these
    // catalogues that have a name.
    const QString sql = QStringLiteral("select id,name, change_count, view_times, buy_times, price, note,unit,thumb_url,file_url "
                                       "from product where cid in(")
            + st.numbers(catalogues.join(QLatin1Char(','))) + QStringLiteral(") and name like ")
            + st.text(QStringLiteral("%") + name + QStringLiteral("%"));
    if (!st.exec(sql))
        return QVariantList();
    return rowMaps(q, { QStringLiteral("id"), QStringLiteral("name"), QStringLiteral("change_count"),
                        QStringLiteral("view_times"), QStringLiteral("buy_times"), QStringLiteral("price"),
                        QStringLiteral("note"), QStringLiteral("unit"), QStringLiteral("thumb_url"),
                        QStringLiteral("file_url") });
}

// The products whose label list holds the label: label_id is a comma-joined
// list of label ids, so the id is matched as one whole member of it.
QVariant ProductViewUtil::offLineByStyle()
{
    QSqlQuery q = newQuery();
    LocalStatement st(q);
    // The test on p.name also drops info rows whose product no longer exists, since the left join
    // leaves their product columns null.
    const QString sql = QStringLiteral("SELECT pid, p.name, p.change_count, p.view_times, p.buy_times,p.sale_price,p.note,"
                                       "p.unit,p.thumb_url,p.file_url FROM product_info AS info LEFT JOIN product AS p "
                                       "ON info.pid = p.id WHERE (info.label_id = ")
            + st.text(id) + QStringLiteral(" OR info.label_id LIKE ") + st.text(id + QStringLiteral(",%"))
            + QStringLiteral(" OR info.label_id LIKE ") + st.text(QStringLiteral("%,") + id)
            + QStringLiteral(" OR info.label_id LIKE ") + st.text(QStringLiteral("%,") + id + QStringLiteral(",%"))
            + QStringLiteral(") AND p.name IS NOT NULL");
    // The empty id is tested first, so the statement is not run with patterns that have shrunk to
    // ",%" and "%,".
    if (id.isEmpty() || !st.exec(sql))
        return QVariantList();
    return rowMaps(q, { QStringLiteral("pid"), QStringLiteral("name"), QStringLiteral("change_count"),
                        QStringLiteral("view_times"), QStringLiteral("buy_times"), QStringLiteral("sale_price"),
                        QStringLiteral("note"), QStringLiteral("unit"), QStringLiteral("thumb_url"),
                        QStringLiteral("file_url") });
}

QVariant ProductViewUtil::loadDataOffline()
{
    // The reply is text, not a record: id, name, price and file_url joined by "&", with "#"
    // between rows. A reader that splits on these signs depends on the order of the fields.
    LocalStatement st(query);
    QString text;
    // price is selected too: the record carries it
    if (st.exec(QStringLiteral("select id,name,price,thumb_url,file_url,mark from product where id=") + st.number(id))) {
        while (query.next()) {
            text += QStringList({ query.value(QStringLiteral("id")).toString(),
                                  query.value(QStringLiteral("name")).toString(),
                                  Money::decimalText(query.value(QStringLiteral("price"))),
                                  query.value(QStringLiteral("file_url")).toString() }).join(QLatin1Char('&'))
                    + QLatin1Char('#');
        }
    }
    // Drops the "#" after the last row; with no row the text is empty and stays so.
    text.chop(1);
    return text;
}

QVariant ProductViewUtil::loadAllColor()
{
    return runCommand(QString::fromLatin1(DefaultEndpoint), VCommand(QStringLiteral("load_all_color")).add(QStringLiteral("name"), name));
}

QVariant ProductViewUtil::loadNarethData()
{
    return runCommand(QStringLiteral("nareth"), VCommand(QStringLiteral("load_product_nareth")).add(QStringLiteral("uid"), id));
}

QVariant ProductViewUtil::search()
{
    return QVariant();
}

QVariant ProductViewUtil::loadByLabel()
{
    return QVariant();
}

// ------------------------------------------------------------ server edits

QVariant ProductViewUtil::reloadPhoto()
{
    return runCommand(QString::fromLatin1(DefaultEndpoint), VCommand(QStringLiteral("reload_photo")).add(QStringLiteral("ids"), id));
}

QVariant ProductViewUtil::copyBatchInfo()
{
    return runCommand(QString::fromLatin1(DefaultEndpoint), VCommand(QStringLiteral("copy_batch_info"))
                      .add(QStringLiteral("src"), strOther.toString()).add(QStringLiteral("dst"), id));
}

QVariant ProductViewUtil::changeCatelog()
{
    // The local update reads the same id and strOther again, so both sides move the same products
    // to the same catalogue.
    const QString reply = runCommand(QString::fromLatin1(DefaultEndpoint), VCommand(QStringLiteral("change_product_catelog"))
                                     .add(QStringLiteral("ids"), id).add(QStringLiteral("resetCid"), strOther.toString()));
    // the local copy follows the server only once it has moved them
    if (!isYes(reply))
        return false;
    return updateLocalDatabaseForMoveCatalog().toBool();
}

QVariant ProductViewUtil::saveProduct()
{
    return runCommand(QString::fromLatin1(DefaultEndpoint), VCommand(QStringLiteral("save_product"))
                      .add(QStringLiteral("cid"), id).add(QStringLiteral("name"), name)
                      .add(QStringLiteral("id"), QStringLiteral("-1")).add(QStringLiteral("cname"), strOther.toString()));
}

// The local rows go only when the server has deleted the products: a refused
// delete must leave the local copy as it is.
QVariant ProductViewUtil::delProduct()
{
    // The server gets its ids from the list in strOther, while the local delete reads the
    // comma-joined text in id. The caller has to set both to the same products.
    const QString reply = runCommand(QString::fromLatin1(DefaultEndpoint), VCommand(QStringLiteral("del_product"))
                                     .add(QStringLiteral("ids"), strOther.toStringList().join(QLatin1Char(','))));
    if (!isYes(reply))
        return false;
    return updateLocalDatabaseForDelPic().toBool();
}

QVariant ProductViewUtil::renameProduct()
{
    // Callers write "+" as "%2B"; the command encodes it again on the wire.
    QString plain = name;
    plain.replace(QLatin1String("%2B"), QLatin1String("+"));
    const QString reply = runCommand(QString::fromLatin1(DefaultEndpoint), VCommand(QStringLiteral("rename_products"))
                                     .add(QStringLiteral("id"), id).add(QStringLiteral("resetName"), plain));
    // a refused rename leaves the local name as the server still has it
    if (!isYes(reply))
        return false;
    // The local update starts from name again and replaces "%2B" itself, because it can also be
    // requested alone under code 22. For "A%2BB" both sides get "A+B".
    return updateLocalDatabaseForRename().toBool();
}

QVariant ProductViewUtil::addSetProduct()
{
    return runCommand(QString::fromLatin1(DefaultEndpoint), VCommand(QStringLiteral("add_set_product"))
                      .add(QStringLiteral("name"), name).add(QStringLiteral("cname"), strOther.toString())
                      .add(QStringLiteral("pid"), id));
}

QVariant ProductViewUtil::bindRooms()
{
    // In this operation id holds the rooms and name the products, here and in the local update.
    const QString reply = runCommand(QString::fromLatin1(DefaultEndpoint), VCommand(QStringLiteral("update_bind_rooms"))
                                     .add(QStringLiteral("rids"), id).add(QStringLiteral("ids"), name));
    // the local rooms follow the server only once it has taken them
    if (!isYes(reply))
        return false;
    return updateLocalDatabaseForBind().toBool();
}

QVariant ProductViewUtil::moveToOthers()
{
    return runCommand(QStringLiteral("tmp"), VCommand(QStringLiteral("move_products_to_other"))
                      .add(QStringLiteral("pid"), id).add(QStringLiteral("send_id"), name)
                      .add(QStringLiteral("get_id"), strOther.toString()));
}

QVariant ProductViewUtil::saveProductColor()
{
    return runCommand(QString::fromLatin1(DefaultEndpoint), VCommand(QStringLiteral("save_product_color"))
                      .add(QStringLiteral("productId"), id).add(QStringLiteral("rawId"), strOther.toString()));
}

QVariant ProductViewUtil::uploadProduct()
{
    // This is the command of saveProduct with the fields used differently: cname comes from url
    // here, because strOther carries generateColor.
    return runCommand(QString::fromLatin1(DefaultEndpoint), VCommand(QStringLiteral("save_product"))
                      .add(QStringLiteral("cid"), id).add(QStringLiteral("name"), name)
                      .add(QStringLiteral("id"), QStringLiteral("-1")).add(QStringLiteral("cname"), url)
                      .add(QStringLiteral("generateColor"), strOther.toString()));
}

// -------------------------------------------------------- the local mirror

QVariant ProductViewUtil::updateLocalDatabaseForChangeFace()
{
    QSqlQuery q = newQuery();
    LocalStatement st(q);
    // In this operation name carries the file_url and url the thumb_url. An update that matches no
    // row still counts as success.
    return st.exec(QStringLiteral("UPDATE product SET file_url=") + st.text(name) + QStringLiteral(",thumb_url=")
                   + st.text(url) + QStringLiteral(" WHERE id=") + st.text(id));
}

QVariant ProductViewUtil::updateLocalDatabaseForMoveCatalog()
{
    QSqlQuery q = newQuery();
    LocalStatement st(q);
    const QString catalogue = st.number(strOther.toInt());
    // One malformed member in the id list makes exec refuse the whole statement, so none of the
    // products is moved.
    return st.exec(QStringLiteral("Update product SET cid=%1 WHERE id IN (%2)").arg(catalogue, st.numbers(id)));
}

QVariant ProductViewUtil::updateLocalDatabaseForCropProduct()
{
    // strOther is a map whose product entry holds the new product's id, or "no" when there is
    // nothing to store. A missing entry gives empty text, which is no number, so exec refuses the
    // insert and the result is false as well.
    const QVariantMap record = strOther.toMap();
    const QString product = record.value(QStringLiteral("product")).toString();
    if (product == QLatin1String("no"))
        return false;
    // A colour in the record is not stored here: only the product row is
    // wanted, and the colour table it named does not exist.
    QSqlQuery q = newQuery();
    LocalStatement st(q);
    const QString sql = QStringLiteral("insert into product(id,cid,thumb_url,file_url,name) values(") + st.number(product)
            + QLatin1Char(',') + st.number(id) + QLatin1Char(',') + st.text(url) + QLatin1Char(',') + st.text(url)
            + QLatin1Char(',') + st.text(name) + QLatin1Char(')');
    return st.exec(sql);
}

QVariant ProductViewUtil::updateLocalDatabaseForCropColorAdd()
{
    QSqlQuery q = newQuery();
    LocalStatement st(q);
    // Copies the first colour row, by lowest id, of the product in url to a new row with the id in
    // id for the product in name. A source product without colours gives false and nothing is
    // inserted.
    if (!st.exec(QStringLiteral("select color_id,thumb_url, file_url from color_setting where pid=") + st.number(url)
                 + QStringLiteral(" order by id limit 0,1"))
        || !q.next())
        return false;
    const QVariant colorId = q.value(QStringLiteral("color_id"));
    const QVariant thumb = q.value(QStringLiteral("thumb_url"));
    const QVariant file = q.value(QStringLiteral("file_url"));
    QSqlQuery iq = newQuery();
    LocalStatement ist(iq);
    const QString sql = QStringLiteral("insert into color_setting(id,pid,color_id,thumb_url,file_url) values(")
            + ist.number(id) + QLatin1Char(',') + ist.number(name) + QLatin1Char(',') + ist.number(colorId)
            + QLatin1Char(',') + ist.text(thumb) + QLatin1Char(',') + ist.text(file) + QLatin1Char(')');
    return ist.exec(sql);
}

// All five tables or none: a failure part way leaves every row in place.
QVariant ProductViewUtil::updateLocalDatabaseForDelPic()
{
    static const char *const statements[] = {
        "DELETE FROM product WHERE id IN (",
        "DELETE FROM product_info WHERE pid IN (",
        "DELETE FROM product_area WHERE pid IN (",
        "DELETE FROM color_setting WHERE pid IN (",
        "DELETE FROM client_product_price WHERE pid IN ("
    };
    QSqlQuery q = newQuery();
    // The early return in the loop leaves this uncommitted, and its destructor then takes back the
    // deletes already made. The query comes first because the transaction opens only when both use
    // the same driver.
    LocalTransaction transaction(q);
    for (const char *statement : statements) {
        LocalStatement st(q);
        // The ids become new marks for each table, as exec drops the bound values after each run.
        if (!st.exec(QString::fromLatin1(statement) + st.numbers(id) + QLatin1Char(')')))
            return false;
    }
    return transaction.commit();
}

QVariant ProductViewUtil::updateLocalDatabaseForRename()
{
    QString plain = name;
    plain.replace(QLatin1String("%2B"), QLatin1String("+"));
    QSqlQuery q = newQuery();
    LocalStatement st(q);
    return st.exec(QStringLiteral("UPDATE product SET name=") + st.text(plain) + QStringLiteral(" WHERE id=") + st.text(id));
}

QVariant ProductViewUtil::updateLocalDatabaseForAddOtherColor()
{
    // url must hold exactly two paths: "t.png;f.png" stores t.png as thumb_url and f.png as
    // file_url. Empty parts are dropped before counting. Any other number gives a null string, not
    // false, and nothing is inserted.
    const QStringList pictures = url.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (pictures.size() != 2)
        return QString();
    LocalStatement st(query);
    const QString sql = QStringLiteral("INSERT INTO color_setting(pid,id,color_id,thumb_url,file_url) values(")
            + st.number(strOther) + QLatin1Char(',') + st.number(id) + QLatin1Char(',') + st.number(priority)
            + QLatin1Char(',') + st.text(pictures.at(0)) + QLatin1Char(',') + st.text(pictures.at(1)) + QLatin1Char(')');
    return st.exec(sql);
}

QVariant ProductViewUtil::updateLocalDatabaseForBind()
{
    QSqlQuery q = newQuery();
    LocalStatement st(q);
    // The room list in id is stored as one text, while the product list in name is split into
    // single numbers.
    return st.exec(QStringLiteral("UPDATE product SET rids = ") + st.text(id) + QStringLiteral(" WHERE id IN (")
                   + st.numbers(name) + QLatin1Char(')'));
}

QVariant ProductViewUtil::updateLocalDatabaseColorPath()
{
    QSqlQuery q = newQuery();
    LocalStatement st(q);
    // Here url is the file_url and strOther the thumb_url; in updateLocalDatabaseForChangeFace url
    // is the thumb_url.
    return st.exec(QStringLiteral("update color set file_url = ") + st.text(url) + QStringLiteral(",thumb_url=")
                   + st.text(strOther.toString()) + QStringLiteral(" where id = ") + st.number(id));
}

QVariant ProductViewUtil::updateLocalDatabaseColorCount()
{
    QSqlQuery q = newQuery();
    LocalStatement st(q);
    const QString count = st.number(strOther.toInt());
    return st.exec(QStringLiteral("update product set change_count = %1 where id =%2").arg(count, st.number(id)));
}

QVariant ProductViewUtil::flushLocaleDB()
{
    // The record holds five fields. With id 57, "4,31,9,Oak,Woods" adds product 57 named Oak to
    // catalogue 4 and colour 31, also named Oak, to colour catalogue 9, which is created first if
    // none is called Woods. Names must not contain a comma, since it would shift the fields;
    // fields after the fifth are ignored.
    const QStringList fields = strOther.toString().split(QLatin1Char(','));
    if (fields.size() < 5)
        return false; // not a record of this operation
    const QString catalogue = fields.at(0);
    const QString colorId = fields.at(1);
    const QString colorCatalogue = fields.at(2);
    const QString productName = fields.at(3);
    const QString colorCatalogueName = fields.at(4);

    {
        QSqlQuery q = newQuery();
        LocalStatement st(q);
        const QString sql = QStringLiteral("INSERT INTO product (id, cid, name) VALUES(") + st.number(id) + QLatin1Char(',')
                + st.number(catalogue) + QLatin1Char(',') + st.text(productName) + QLatin1Char(')');
        // A failed insert is only logged, and the steps after it still run.
        if (!st.exec(sql))
            qDebug() << "insert into product error: " << sql;
    }
    bool catalogueExists = false;
    {
        QSqlQuery q = newQuery();
        LocalStatement st(q);
        const QString sql = QStringLiteral("SELECT id FROM color_catelog WHERE name = ") + st.text(colorCatalogueName);
        // A failed lookup counts as not found, so adding the catalogue is still tried.
        if (!st.exec(sql))
            qDebug() << "select color_catelog error: " << sql;
        else
            catalogueExists = q.next();
    }
    if (!catalogueExists) {
        // The new catalogue goes behind the highest priority: 6 gives 7. On an empty table MAX
        // yields one row with a null, which reads as empty text and leaves the value at 1.
        int newPriority = 1;
        QSqlQuery q = newQuery();
        LocalStatement st(q);
        const QString sql = QStringLiteral("SELECT MAX(priority) as priority FROM color_catelog");
        if (!st.exec(sql)) {
            qDebug() << "select priority color_catelog error: " << sql;
        } else if (q.next() && !q.value(QStringLiteral("priority")).toString().isEmpty()) {
            newPriority = q.value(QStringLiteral("priority")).toInt() + 1;
        }
        QSqlQuery iq = newQuery();
        LocalStatement ist(iq);
        const QString insert = QStringLiteral("INSERT INTO color_catelog(id, lid, name, priority, f_id) VALUES(")
                + ist.number(colorCatalogue) + QStringLiteral(",0,") + ist.text(colorCatalogueName) + QLatin1Char(',')
                + ist.number(newPriority) + QStringLiteral(",0)");
        if (!ist.exec(insert))
            qDebug() << "insert into color catelog error: " << insert;
        Fendal::VSetting().setColorCatelogFresh();
    }
    {
        QSqlQuery q = newQuery();
        LocalStatement st(q);
        const QString sql = QStringLiteral("INSERT INTO color (id,cid, name,from_type,price,unit) VALUES(") + st.number(colorId)
                + QLatin1Char(',') + st.number(colorCatalogue) + QLatin1Char(',') + st.text(productName)
                + QStringLiteral(",0,0,0)");
        if (!st.exec(sql))
            qDebug() << "insert into color error: " << sql;
    }
    // True means that the record had enough fields, not that each row was stored.
    return true;
}

QVariant ProductViewUtil::updateColorURLOffline()
{
    // Both fields are pairs, checked before anything is written. With id "31;9" and url
    // "t.png;f.png", colour 31 goes into catalogue 9 with t.png as thumb_url and f.png as
    // file_url.
    const QStringList pictures = url.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (pictures.size() != 2)
        return false;
    const QStringList ids = id.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (ids.size() != 2)
        return false;
    LocalStatement st(query);
    const QString sql = QStringLiteral("INSERT INTO color(id,cid,name,file_url,thumb_url,from_type,price,unit) values(")
            + st.number(ids.at(0)) + QLatin1Char(',') + st.number(ids.at(1)) + QLatin1Char(',') + st.text(name)
            + QLatin1Char(',') + st.text(pictures.at(1)) + QLatin1Char(',') + st.text(pictures.at(0))
            + QStringLiteral(",0,0.0,0)");
    return st.exec(sql);
}

// ------------------------------------------------------- side information

QVariant ProductViewUtil::getFactoryInfo()
{
    return runCommand(QStringLiteral("app-dolmu"), VCommand(QStringLiteral("getFactoryInfoByPhone")).add(QStringLiteral("phone"), name));
}

QVariant ProductViewUtil::loadSystemSet()
{
    QVariantList list;
    QSqlQuery q = newQuery();
    LocalStatement st(q);
    if (!st.exec(QStringLiteral("SELECT * FROM system_setting")))
        return list;
    while (q.next()) {
        QVariantMap map;
        map.insert(QStringLiteral("show_content"), q.value(QStringLiteral("show_content")).toBool());
        map.insert(QStringLiteral("show_frameview"), q.value(QStringLiteral("show_frameview")).toBool());
        map.insert(QStringLiteral("is_product_bind"), q.value(QStringLiteral("is_product_bind")).toBool());
        list.append(map);
    }
    return list;
}

QVariant ProductViewUtil::getPraiseCount()
{
    QSqlQuery q = newQuery();
    LocalStatement st(q);
    // COUNT gives a row even when nothing matches, so the "0" at the end stands for a statement
    // that failed or was refused. A caller cannot tell that from a true zero.
    if (st.exec(QStringLiteral("SELECT COUNT(id) AS count FROM praise WHERE type = 0 AND type_id = ") + st.number(id))
        && q.next())
        return q.value(QStringLiteral("count")).toString();
    return QStringLiteral("0");
}

QVariant ProductViewUtil::getCommentCount()
{
    QSqlQuery q = newQuery();
    LocalStatement st(q);
    // The condition is the one loadData uses for its comment counts; the two have to change
    // together to show the same number.
    const QString sql = QStringLiteral("SELECT COUNT(id) AS count FROM comment WHERE type = 0 AND type_id = ") + st.number(id)
            + QStringLiteral(" AND (fromUid = ") + st.number(name) + QStringLiteral(" OR toUid = ") + st.number(name)
            + QLatin1Char(')');
    if (st.exec(sql) && q.next())
        return q.value(QStringLiteral("count")).toString();
    return QStringLiteral("0");
}

QVariant ProductViewUtil::getProductLabelInfo()
{
    QVariantMap map;
    QSqlQuery q = newQuery();
    LocalStatement st(q);
    if (st.exec(QStringLiteral("SELECT label_id,default_cid FROM product_info WHERE pid = ") + st.number(id)) && q.next()) {
        map.insert(QStringLiteral("label_id"), q.value(QStringLiteral("label_id")));
        map.insert(QStringLiteral("default_cid"), q.value(QStringLiteral("default_cid")));
    }
    return map;
}

QVariant ProductViewUtil::getProductRelationShipInfo()
{
    return relationshipOf(id);
}

QVariant ProductViewUtil::getClientPrice()
{
    {
        // Three prices are tried in turn, with id as the client and name as the product: the
        // client's own price, the product's retail price, and the price in strOther times the
        // client's coefficient.
        QSqlQuery q = newQuery();
        LocalStatement st(q);
        if (st.exec(QStringLiteral("select id, price from client_product_price where client_id=") + st.number(id)
                    + QStringLiteral(" and pid=") + st.number(name))
            && q.next() && q.value(QStringLiteral("id")).toLongLong() > 0) {
            // a price that is no amount is no price, never 0
            bool ok = false;
            // Once a client row is found it decides the answer: an unreadable price gives a null
            // string and the later prices are not tried.
            const qint64 price = Money::fromVariant(q.value(QStringLiteral("price")), Money::Cents, &ok);
            return ok ? Money::shortText(price) : QString();
        }
    }
    {
        QSqlQuery q = newQuery();
        LocalStatement st(q);
        if (st.exec(QStringLiteral("SELECT retail_price FROM product WHERE id = %1").arg(st.number(name))) && q.next()) {
            const qint64 retail = Money::fromVariant(q.value(QStringLiteral("retail_price")));
            // A retail price of 0 counts as not set, and the search goes on to the coefficient.
            if (retail != 0)
                return Money::shortText(retail);
        }
    }
    if (strOther.toString().isEmpty())
        return QString(); // no price of its own: nothing for a coefficient to act on
    QSqlQuery q = newQuery();
    LocalStatement st(q);
    if (st.exec(QStringLiteral("select coefficient from client_coefficient where client_id = ") + st.number(id)) && q.next()) {
        // the dealer's price times the coefficient, rounded once to the cent;
        // a price or coefficient that is no number gives no price, never 0
        qint64 price = 0;
        // The order matters: parse has to fill price before timesText multiplies it and writes the
        // product back. A price of 20 with the coefficient 0.85 gives 17. If either step fails,
        // the half-done value is not returned.
        if (!Money::parse(strOther.toString(), &price)
            || !Money::timesText(price, Money::decimalText(q.value(QStringLiteral("coefficient"))), &price))
            return QString();
        return Money::shortText(price);
    }
    return QString();
}

QVariant ProductViewUtil::getLabelNames()
{
    QStringList names;
    QSqlQuery q = newQuery();
    LocalStatement st(q);
    // The names come in the order the database returns the rows, which need not be that of the
    // ids, and ids without a label are left out. The result cannot be matched to the id list by
    // position.
    if (st.exec(QStringLiteral("SELECT name FROM label WHERE id IN(") + st.numbers(id) + QLatin1Char(')')))
        while (q.next())
            names.append(q.value(QStringLiteral("name")).toString());
    return names.join(QLatin1Char(','));
}

} // namespace Gebron

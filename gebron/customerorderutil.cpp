/*
 * Carries out one operation on a product, picked by number in request, using inherited fields that
 * must be set beforehand: id, strOther, url and body. Some operations just hand a server answer
 * back, some work on the local tables, and saveProArea and updateLocaleDB turn a parsed answer
 * into rows inside a transaction. SQL is put together from pieces a LocalStatement makes out of
 * the values and is run by that same object. Results come back as a QVariant, so the caller has to
 * know what its code yields: a list, a text, "yes" or "no", or an invalid value.
 */
#include "customerorderutil.h"

#include "localstatement.h"
#include "productareas.h"
#include "vcommand.h"
#include "vdatabase.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QNetworkReply>
#include <QStringList>

namespace Gebron {

using Fendal::VCommand;

namespace {

// A missing key gives an empty string, not an error, and the writers below rely on that when they
// test an id for being empty. A number comes back as its digits, so 12 becomes "12".
QString field(const QVariantMap &map, const char *key)
{
    return map.value(QString::fromLatin1(key)).toString();
}

} // namespace

// The class declares no fields of its own, so construction, copying and destruction are those of
// the base.
CustomerOrderUtil::CustomerOrderUtil() = default;
CustomerOrderUtil::CustomerOrderUtil(const CustomerOrderUtil &other) = default;
CustomerOrderUtil &CustomerOrderUtil::operator=(const CustomerOrderUtil &other) = default;
CustomerOrderUtil::~CustomerOrderUtil() = default;

QVariant CustomerOrderUtil::request(int code)
{
    // Declared ahead of the switch so that it goes out of scope after the chosen operation has
    // built its result, whichever case returns.
    const StatementRelease release(query);
    switch (code) {
    case 100: return loadProArea();
    case 101: return saveProArea();
    case 102: return updateProChangeCount();
    case 103: return addProFrame();
    case 104: return loadCurrentLabel();
    case 105: return saveDefaultBid();
    case 106: return saveDefaultNewBid();
    case 107: return changeProductThumb();
    case 108: return createNewProduct();
    case 109: return updateRoomIds();
    case 110: return loadAreaOffline();
    case 111: return loadRoomIds();
    case 112: return loadCurrentLabelOffline();
    case 113: return updateLocaleDB();
    // An unknown code gives an invalid QVariant, which updateRoomIds and a failed updateLocaleDB
    // return as well.
    default: return QVariant();
    }
}

// Posts the inherited body along with the command and returns the server's answer as text. Without
// a network object for the endpoint the result is a null string.
QString CustomerOrderUtil::post(const QString &endpoint, const QString &command)
{
    Fendal::VNetwork *network = Fendal::VNetwork::getInstance(endpoint);
    if (!network)
        return QString();
    // The call gets a copy, so body stays as the caller set it.
    QByteArray sent = body;
    return network->getPostResult(command, sent);
}

QVariant CustomerOrderUtil::loadProArea()
{
    return loadProductAreas(id);
}

// Sends the body to the server and then makes the local areas of this product match the list that
// comes back. An answer that does not parse gives "no" before any local row is touched.
QVariant CustomerOrderUtil::saveProArea()
{
    const QString reply = post(QString::fromLatin1(DefaultEndpoint),
                               VCommand(QStringLiteral("save_product_area")).add(QStringLiteral("pid"), id));
    bool ok = false;
    const QVariantList areas = ::parse(reply, ok).toList();
    if (!ok)
        return QStringLiteral("no");

    // Works on a query of its own, not on the inherited one; the transaction and every statement
    // below must use this same q.
    QSqlQuery q = Fendal::VDataBase::getInstance()->getQuery();
    LocalTransaction transaction(q);
    QString ids;
    for (const QVariant &item : areas) {
        const QVariantMap area = item.toMap();
        const QString areaId = field(area, "id");
        const QString defaultBid = field(area, "defalut_bid");
        LocalStatement st(q);
        // The columns and the values further down are matched by position, so a new column needs
        // its value at the same place. A replaced row is written anew: a column not named here
        // takes the table's default instead of keeping its old value, and that goes for
        // default_bid when the answer brings none.
        QString sql = QStringLiteral("replace into product_area(id,pid,name,ellipse,gridWidth,rotate,type,bids,priority,"
                                     "horizontal,vertical,select_area");
        if (!defaultBid.isEmpty())
            sql += QStringLiteral(",default_bid");
        sql += QStringLiteral(") values(") + st.number(areaId) + QLatin1Char(',') + st.number(id) + QLatin1Char(',')
                + st.text(field(area, "name")) + QLatin1Char(',') + st.number(field(area, "ellipse")) + QLatin1Char(',')
                + st.number(field(area, "gridWidth")) + QLatin1Char(',') + st.number(field(area, "rotate"))
                + QLatin1Char(',') + st.number(field(area, "type")) + QLatin1Char(',') + st.text(field(area, "bids"))
                + QLatin1Char(',') + st.number(field(area, "priority")) + QLatin1Char(',')
                + st.number(field(area, "horizontal")) + QLatin1Char(',') + st.number(field(area, "vertical"))
                + QLatin1Char(',') + st.text(field(area, "select_area"));
        if (!defaultBid.isEmpty())
            sql += QLatin1Char(',') + st.number(defaultBid);
        sql += QLatin1Char(')');
        st.exec(sql); // a row the table refuses is skipped, the others still go in
        if (!ids.isEmpty())
            ids += QLatin1Char(',');
        // The id is noted whether or not the row went in, so an older local row for a refused area
        // is spared by the delete below.
        ids += areaId;
    }
    LocalStatement st(q);
    // Removes the areas the server no longer lists. For product 12 with areas 7 and 9 in the
    // answer, this deletes the rows with pid 12 whose id is neither 7 nor 9. An empty list adds no
    // id condition, so all areas of the product go.
    QString sql = QStringLiteral("delete from product_area where pid=") + st.number(id);
    if (!ids.isEmpty())
        sql += QStringLiteral(" and id not in(") + st.numbers(ids) + QLatin1Char(')');
    st.exec(sql);
    transaction.commit();
    return QStringLiteral("yes");
}

// What strOther holds depends on the code: colors here, bids in addProFrame and room ids in
// updateRoomIds.
QVariant CustomerOrderUtil::updateProChangeCount()
{
    return runCommand(QString::fromLatin1(DefaultEndpoint), VCommand(QStringLiteral("update_product_change_count"))
                      .add(QStringLiteral("pid"), id).add(QStringLiteral("colors"), strOther.toString()));
}

QVariant CustomerOrderUtil::addProFrame()
{
    return runCommand(QString::fromLatin1(DefaultEndpoint), VCommand(QStringLiteral("add_pro_frame"))
                      .add(QStringLiteral("bids"), strOther.toString()).add(QStringLiteral("pid"), id));
}

QVariant CustomerOrderUtil::loadCurrentLabel()
{
    return runCommand(QStringLiteral("label"), VCommand(QStringLiteral("load_current_label"))
                      .add(QStringLiteral("ids"), id).add(QStringLiteral("type"), QStringLiteral("2")));
}

// Neither id nor strOther is sent here, so whatever the server has to know must already be in
// body.
QVariant CustomerOrderUtil::saveDefaultBid()
{
    return post(QString::fromLatin1(DefaultEndpoint), VCommand(QStringLiteral("save_default_bid")));
}

QVariant CustomerOrderUtil::saveDefaultNewBid()
{
    return post(QStringLiteral("product"), VCommand(QStringLiteral("save_default_new_bid")));
}

QVariant CustomerOrderUtil::changeProductThumb()
{
    return QVariant();
}

QVariant CustomerOrderUtil::createNewProduct()
{
    return post(QStringLiteral("product"), VCommand(QStringLiteral("create_new_product")));
}

// Stores the rooms locally first and then tells the server without waiting for it. The caller gets
// an invalid QVariant however either step went.
QVariant CustomerOrderUtil::updateRoomIds()
{
    const QString rooms = strOther.toString();
    LocalStatement st(query);
    st.exec(QStringLiteral("UPDATE product SET rids=") + st.text(rooms) + QStringLiteral(" WHERE id=") + st.number(id));

    // With isHide set the change stays in the local table and no request goes out.
    if (!Fendal::VSetting().value(QStringLiteral("isHide")).toBool()) {
        Fendal::VNetwork *network = Fendal::VNetwork::getInstance(QString::fromLatin1(DefaultEndpoint));
        QNetworkReply *reply = network
                ? network->getData(VCommand(QStringLiteral("update_room_ids")).add(QStringLiteral("id"), id)
                                   .add(QStringLiteral("rids"), rooms), false, false)
                : nullptr;
        // nobody reads the answer; the reply only has to go away
        if (reply)
            QObject::connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
    }
    return QVariant();
}

QVariant CustomerOrderUtil::loadAreaOffline()
{
    return loadProductAreasOffline(query, id);
}

// Gives "no" when the statement fails or the product has no local row. A product that is there but
// has no rooms gives an empty string instead, so the two cases can be told apart.
QVariant CustomerOrderUtil::loadRoomIds()
{
    LocalStatement st(query);
    if (st.exec(QStringLiteral("select rids from product where id=") + st.number(id)) && query.next())
        return query.value(0).toString();
    return QStringLiteral("no");
}

// Finds label names in two steps, from colors to label ids and from those to names. The id field
// goes through numbers into an IN list, so it is read as color ids here, not as a product id.
QVariant CustomerOrderUtil::loadCurrentLabelOffline()
{
    QVariantList names;
    QString labelIds;
    {
        // The inner block ends this statement before the next one is begun on the same query.
        LocalStatement st(query);
        if (st.exec(QStringLiteral("SELECT label_id FROM color_info WHERE color_id IN (") + st.numbers(id) + QLatin1Char(')')))
            while (query.next())
                labelIds += query.value(QStringLiteral("label_id")).toString() + QLatin1Char(',');
    }
    // Drops the trailing comma, so labels 3 and 8 turn "3,8," into "3,8". This has to come before
    // the empty test: a single row without a label leaves just ",", which becomes empty here and
    // ends the search.
    labelIds.chop(1);
    if (labelIds.isEmpty())
        return names;
    LocalStatement st(query);
    // A label shared by several colors is named once, since repeated ids in an IN list match the
    // row a single time. The names come in the database's order, not in that of the ids.
    if (st.exec(QStringLiteral("SELECT name FROM label WHERE id IN (") + st.numbers(labelIds) + QLatin1Char(')')))
        while (query.next())
            names.append(query.value(QStringLiteral("name")));
    return names;
}

// -------------------------------------------------------- record refresh

QVariant CustomerOrderUtil::updateLocaleDB()
{
    // The network call and the parsing are done before the transaction begins, so it is not held
    // open while the server answers.
    const QString reply = runCommand(QStringLiteral("product"), VCommand(QStringLiteral("load_new_product_info"))
                                     .add(QStringLiteral("id"), id));
    bool ok = false;
    const QVariantMap record = ::parse(reply, ok).toMap();
    if (!ok)
        return QVariant();

    // A part absent from the answer becomes an empty map or list. Its writer then has nothing to
    // do and returns true, so the other parts are still stored.
    QVariantMap product = record.value(QStringLiteral("product")).toMap();
    QVariantMap info = record.value(QStringLiteral("product_info")).toMap();
    QVariantList areas = record.value(QStringLiteral("product_area")).toList();
    QVariantList settings = record.value(QStringLiteral("color_setting")).toList();

    // The four tables change together: a writer that fails leaves the old
    // record whole instead of half of the new one.
    LocalTransaction transaction(query);
    // The chain stops at the first false, so after a failed writer neither the later writers nor
    // the commit run.
    if (writeProduct(product) && writeProductInfo(info) && writeProductArea(areas) && writeColorSetting(settings)
        && transaction.commit())
        return QStringLiteral("yes");
    return QVariant();
}

// Returns true without writing when the record has no product id; false is kept for a statement
// that failed.
bool CustomerOrderUtil::writeProduct(QVariantMap &product)
{
    const QString productId = field(product, "id");
    if (productId.isEmpty())
        return true;
    LocalStatement st(query);
    // The order must follow the column list below, entry by entry. Note that thumb_url is filled
    // from the inherited url, not from the record.
    const QStringList values = {
        st.number(productId), st.number(field(product, "cid")), st.text(field(product, "name")),
        st.number(field(product, "view_times")), st.number(field(product, "buy_times")),
        st.number(field(product, "change_count")), st.number(field(product, "price")),
        st.number(field(product, "sale_price")), st.text(field(product, "note")), st.text(field(product, "rids")),
        st.number(field(product, "is_by_area")), st.number(field(product, "unit")), st.text(field(product, "file_url")),
        st.text(url), st.text(field(product, "un_bind_colors")), st.text(field(product, "collect_times")),
        st.text(field(product, "base_price")), st.text(field(product, "grid_bom_id"))
    };
    return st.exec(QStringLiteral("replace into product (id, cid, name, view_times, buy_times,change_count, price, "
                                  "sale_price, note, rids, is_by_area,unit,file_url,thumb_url, un_bind_colors, "
                                  "collect_times, base_price, grid_bom_id) values (")
                   + values.join(QLatin1Char(',')) + QLatin1Char(')'));
}

bool CustomerOrderUtil::writeProductInfo(QVariantMap &info)
{
    const QString infoId = field(info, "id");
    if (infoId.isEmpty())
        return true;
    LocalStatement st(query);
    // All five values are passed as text, the ids included, unlike the numeric ids of the product
    // row.
    const QStringList values = {
        st.text(infoId), st.text(field(info, "pid")), st.text(field(info, "percent")),
        st.text(field(info, "label_id")), st.text(field(info, "default_cid"))
    };
    return st.exec(QStringLiteral("replace into product_info (id, pid, percent, label_id, default_cid) values(")
                   + values.join(QLatin1Char(',')) + QLatin1Char(')'));
}

// Adds or replaces areas but deletes none, so a local area the record leaves out stays, whereas
// saveProArea removes it.
bool CustomerOrderUtil::writeProductArea(QVariantList &areas)
{
    for (const QVariant &item : qAsConst(areas)) {
        const QVariantMap area = item.toMap();
        const QString areaId = field(area, "id");
        if (areaId.isEmpty())
            return true;
        LocalStatement st(query);
        const QStringList values = {
            st.number(areaId), st.number(field(area, "pid")), st.text(field(area, "name")),
            st.text(field(area, "select_area")), st.text(field(area, "bids")), st.number(field(area, "type")),
            st.number(field(area, "ellipse")), st.number(field(area, "horizontal")),
            st.number(field(area, "vertical")), st.number(field(area, "is_main")),
            st.number(field(area, "is_by_area")), st.number(field(area, "rotate")),
            st.number(field(area, "priority")), st.text(field(area, "default_bid"))
        };
        // One refused row fails the whole refresh, while saveProArea skips such a row and carries
        // on.
        if (!st.exec(QStringLiteral("replace into product_area (id, pid, name, select_area, bids, type,ellipse, "
                                    "horizontal, vertical, is_main, is_by_area, rotate, priority,default_bid) values (")
                     + values.join(QLatin1Char(',')) + QLatin1Char(')')))
            return false;
    }
    return true;
}

bool CustomerOrderUtil::writeColorSetting(QVariantList &settings)
{
    for (const QVariant &item : qAsConst(settings)) {
        const QVariantMap setting = item.toMap();
        const QString settingId = field(setting, "id");
        if (settingId.isEmpty())
            return true;
        // Bound settings are passed over and the loop goes on. A missing or non-numeric is_binding
        // reads as 0, so that setting is stored.
        if (setting.value(QStringLiteral("is_binding")).toInt() != 0)
            continue;
        LocalStatement st(query);
        const QString sql = QStringLiteral("replace into color_setting (id, pid, color_id, thumb_url,file_url) values (")
                + st.number(settingId) + QLatin1Char(',') + st.number(field(setting, "pid")) + QLatin1Char(',')
                + st.number(field(setting, "color_id")) + QLatin1Char(',') + st.text(field(setting, "thumb_url"))
                + QLatin1Char(',') + st.text(field(setting, "file_url")) + QLatin1Char(')');
        // As with the areas, a single failure is reported upwards and keeps updateLocaleDB from
        // committing.
        if (!st.exec(sql))
            return false;
    }
    return true;
}

} // namespace Gebron

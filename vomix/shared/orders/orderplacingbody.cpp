/*
 * Builds the nested map that an order request carries: a line becomes an "order" map paired with
 * its "attr" list, and body() puts the lines and the order's own fields under one "data" key.
 * cartLine and savedLine translate the key names of their source and both end in lineEntry, where
 * the fields common to them are written. Nothing is sent or kept here; body() and accountCid()
 * read the account and the settings at the time of the call.
 */
#include "orderplacingbody.h"

#include "accountstatus.h"
#include "vsetting.h"

namespace OrderPlacingBody {

namespace {

// `order` arrives by value with the keys peculiar to its source, so the inserts below leave the
// caller's map alone and replace a key of the same name.
QVariantMap lineEntry(QVariantMap order, const QVariant &name, const QVariant &otherPrice, const QString &count,
                      const QString &ps, int tid, const QVariantList &attributes)
{
    order.insert(QStringLiteral("count"), count);
    order.insert(QStringLiteral("other_price"), otherPrice);
    order.insert(QStringLiteral("name"), name);
    order.insert(QStringLiteral("ps"), ps);
    order.insert(QStringLiteral("tid"), tid);
    return QVariantMap{{QStringLiteral("order"), order}, {QStringLiteral("attr"), attributes}};
}

} // namespace

QVariantMap attribute(const QString &value, int fid, int detailId)
{
    QVariantMap attr{{QStringLiteral("value"), value}, {QStringLiteral("fid"), fid}};
    // Zero counts as an id; a negative one leaves the key out, so attribute("x", 3, -1) holds just
    // "value" and "fid".
    if (detailId >= 0)
        attr.insert(QStringLiteral("detail_id"), detailId);
    return attr;
}

QVariantMap cartLine(const QVariantMap &cart, const QString &count, const QString &ps, int tid,
                     const QString &fileUrl, const QVariantList &attributes)
{
    // The cart spells its keys differently from the request: "commodityID" is read and
    // "commodity_id" written, and "money_all" becomes "price".
    const QVariantMap order{{QStringLiteral("commodity_id"), cart.value(QStringLiteral("commodityID")).toString()},
                            {QStringLiteral("commodity_type"), cart.value(QStringLiteral("commodityType")).toString()},
                            {QStringLiteral("fileUrl"), fileUrl},
                            {QStringLiteral("price"), cart.value(QStringLiteral("money_all"))}};
    return lineEntry(order, cart.value(QStringLiteral("name")), cart.value(QStringLiteral("other_price")), count, ps,
                     tid, attributes);
}

QVariantMap savedLine(const QVariantMap &line, const QString &count, const QString &ps, int tid,
                      const QVariantList &attributes)
{
    // A kept line sends its price as "offer_price", where cartLine writes "price"; "file_url" is
    // read but "fileUrl" is written.
    const QVariantMap order{{QStringLiteral("commodity_id"), line.value(QStringLiteral("commodity_id")).toString()},
                            {QStringLiteral("commodity_type"), line.value(QStringLiteral("commodity_type")).toString()},
                            {QStringLiteral("fileUrl"), line.value(QStringLiteral("file_url")).toString()},
                            {QStringLiteral("offer_price"), line.value(QStringLiteral("offer_price"))}};
    return lineEntry(order, line.value(QStringLiteral("name")), line.value(QStringLiteral("other_price")), count, ps,
                     tid, attributes);
}

QVariantMap savedLine(const QVariantMap &line, const QVariantList &attributes)
{
    return savedLine(line, line.value(QStringLiteral("count")).toString(), line.value(QStringLiteral("ps")).toString(),
                     line.value(QStringLiteral("tid")).toInt(), attributes);
}

QVariantList savedAttributes(const QVariantMap &detailEntry)
{
    QVariantList attributes;
    for (const QVariant &value : detailEntry.value(QStringLiteral("attrs")).toList()) {
        const QVariantMap attr = value.toMap();
        attributes << attribute(attr.value(QStringLiteral("value")).toString(),
                                attr.value(QStringLiteral("fid")).toInt(),
                                attr.value(QStringLiteral("detail_id")).toInt());
    }
    return attributes;
}

QVariantMap body(const QVariantMap &group, const QVariantList &lines, int state)
{
    QVariantMap data;
    data.insert(QStringLiteral("cid"), accountCid());
    data.insert(QStringLiteral("customer"), Fendal::VSetting().value(QStringLiteral("nickname")));
    // A field that `group` lacks is still sent, as an invalid QVariant, so the body has the same
    // keys for any order.
    for (const char *key : {"name", "tel", "address", "ps", "measure_time", "down_payment", "end_time", "create_time",
                            "total_price", "special_requirements"})
        data.insert(QLatin1String(key), group.value(QLatin1String(key)));
    data.insert(QStringLiteral("state"), state);
    // Tested with contains() so that a new order has no "gid" key at all, rather than an empty
    // one.
    if (group.contains(QStringLiteral("gid")))
        data.insert(QStringLiteral("gid"), group.value(QStringLiteral("gid")));
    data.insert(QStringLiteral("order"), lines);
    return QVariantMap{{QStringLiteral("data"), data}};
}

QString accountCid()
{
    // Without an account the id is an empty string, and body() still builds the rest.
    const AccountStatus *account = AccountStatus::instance();
    if (!account)
        return QString();
    return Fendal::VSetting().isFactory() ? account->factoryId() : account->clientId();
}

} // namespace OrderPlacingBody

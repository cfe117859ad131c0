#ifndef ORDERPLACINGBODY_H
#define ORDERPLACINGBODY_H

#include <QString>
#include <QVariantList>
#include <QVariantMap>

// The body of "addOrder" / "editOrder": one builder for every screen that
// saves or places an order, so that the factory gets the same fields of each
// line whichever screen sent it.
namespace OrderPlacingBody {

// One attribute of a line; "detail_id" only for an option that was chosen.
QVariantMap attribute(const QString &value, int fid, int detailId);

// A line taken from the cart: the cart's own keys ("commodityID",
// "commodityType", "money_all", "other_price", "name") with what the form
// holds for it.
QVariantMap cartLine(const QVariantMap &cart, const QString &count, const QString &ps, int tid,
                     const QString &fileUrl, const QVariantList &attributes);

// A line of an order the server keeps (the keys of its list and detail:
// "commodity_id", "commodity_type", "file_url", "offer_price", …) with what
// the form holds for it.
QVariantMap savedLine(const QVariantMap &line, const QString &count, const QString &ps, int tid,
                      const QVariantList &attributes);
// The same line sent as it is kept.
QVariantMap savedLine(const QVariantMap &line, const QVariantList &attributes);

// The attributes of one entry of "getOrderGroupDetail"'s "data".
QVariantList savedAttributes(const QVariantMap &detailEntry);

// The whole body: the order's own fields taken from `group` (under the keys
// the server lists them with; "gid" only for an order already stored), the
// account's "cid" and "customer", `state` (0 placed, 4 saved) and the lines.
QVariantMap body(const QVariantMap &group, const QVariantList &lines, int state);

// The "cid" of the account's order requests: the factory id of a factory
// account, else the client id.
QString accountCid();

} // namespace OrderPlacingBody

#endif // ORDERPLACINGBODY_H

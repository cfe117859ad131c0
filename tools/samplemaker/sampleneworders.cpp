/*
 * Answers order requests from record lists held in m_records. Path-style routes are taken apart
 * and answered at once in newOrderAnswer, while the addKept methods fill m_commands with lambdas
 * that run later, one per request, and so capture what they need by value. Methods whose names end
 * in Locked rely on the caller holding m_mutex, which keeps a run of lookups and writes together.
 * A dealer's local order and the factory's copy are separate records tied by "factory_gid". A
 * factory line is itself kept twice, in its group's "orders" and as an "orderLines" record, and
 * changeOrderLinesLocked writes both so that lists and detail agree.
 */
#include "sampleservice.h"

#include "money.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutexLocker>
#include <QSet>
#include <QUrl>
#include <QVector>

#include <algorithm>
#include <numeric>
#include <cmath>

// The path-style order service ("/order/<route>"): a dealer's local orders,
// made by the checkout, listed and searched by the local orders page, and
// placed with the factory (state 0), where they join the factory's order
// groups; a group's detail, of a local order or of a factory group.

namespace {

using Reply = SampleService::Reply;

// Ends in a slash, so what follows the marker starts directly with the route's name and
// orderSegments gives that name as segment 0.
const QString kOrderRoutes = QStringLiteral("/DO_DO_Dazi/1.0.1/order/");

// Takes a map or a list: QJsonDocument::fromVariant makes a null document of a bare string or
// number, and the reply would then carry no JSON value.
Reply orderJson(const QVariant &value)
{
    return VomixTest::FakeMakerService::json(QJsonDocument::fromVariant(value).toJson(QJsonDocument::Compact));
}

// The status goes out as the string "1" or "0", not as a number or a boolean. Callers pass an
// empty QVariant as data on failure, which becomes JSON null.
Reply orderEnvelope(bool done, const QString &msg, const QVariant &data)
{
    return orderJson(QVariantMap { { QStringLiteral("status"), done ? QStringLiteral("1") : QStringLiteral("0") },
                                   { QStringLiteral("msg"), msg },
                                   { QStringLiteral("data"), data } });
}

// The route after the service's path, each segment decoded.
QStringList orderSegments(const VomixTest::FakeMakerService::Request &request)
{
    // Works on the raw target because the split must come before the decoding: in
    // "searchOrder/7/A%2FB" the escaped slash belongs to the key, so the segments are
    // "searchOrder", "7" and "A/B". Decoding first would give four.
    QByteArray target = request.rawTarget;
    // The query is cut off before the split, or it would stick to the last segment. An escaped
    // question mark inside a segment is still "%3F" here and is left alone.
    const int query = target.indexOf('?');
    if (query >= 0)
        target.truncate(query);
    const QByteArray marker = kOrderRoutes.toUtf8();
    const int at = target.indexOf(marker);
    QStringList segments;
    // Without the marker the whole target is split from its start. A target that begins with a
    // slash then has an empty segment 0, which matches no route name in newOrderAnswer.
    for (const QByteArray &segment : target.mid(at < 0 ? 0 : at + marker.size()).split('/'))
        segments << QUrl::fromPercentEncoding(segment);
    return segments;
}

// Local time to the second, in the layout factoryGroupsLocked tries first when it reads a group's
// time back. A change of the layout here has to be made there as well.
QString orderNow()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

// A missing field reads as an empty string and so holds no text but the empty one. An empty text
// would match every map, which is why the callers deal with an empty key before they come here.
bool holdsText(const QVariantMap &map, const char *key, const QString &text)
{
    return map.value(QLatin1String(key)).toString().contains(text, Qt::CaseInsensitive);
}

// The end time of a step not done yet.
const char kStepPending[] = "0000-00-00 00:00:00";

// A line made: every step of it done, those still open now.
QVariantList stepsDone(const QVariantList &steps, const QString &now)
{
    QVariantList done;
    for (const QVariant &item : steps) {
        QVariantMap step = item.toMap();
        // Steps that already have an end time keep it. begin_production stamps the open steps, and
        // a later begin_deliver finds none of them pending and so leaves the production times as
        // they were.
        if (step.value(QStringLiteral("end_time")).toString() == QLatin1String(kStepPending))
            step.insert(QStringLiteral("end_time"), now);
        // The step is a copy taken out of the variant, so it has to be added to the new list; the
        // list passed in stays unchanged.
        done << step;
    }
    return done;
}

// A factory group's line carries the factory's quote once the factory
// quoted it, or when its group was quoted as a whole before any line was
// quoted on its own (the sample's own groups).
bool lineQuoted(const QVariantMap &line, int groupStatus)
{
    // The two tests serve two cases. In a group at status 0 or 1 a line counts as quoted by its
    // own flag, which provide_price sets; from status 2 on each line counts, flag or no flag. Both
    // orderGroupLines and provide_price decide by this, so the detail and the group's total treat
    // a line alike.
    return line.value(QStringLiteral("quoted")).toBool() || groupStatus >= 2;
}

// The account a kept local order without a cid belongs to (an earlier run
// kept them so): the one account whose name it was placed under, as the
// checkout sends the account's name as "customer", or else the account of
// the sample's own local order (the factory's 赵先生).
QString ownerOfUnowned(const QVariantMap &order, const QVariantList &accounts, const QVariantList &sampleOrders)
{
    const QString customer = order.value(QStringLiteral("customer")).toString().trimmed();
    // Collects distinct account ids, so an account listed twice still counts as one. An order with
    // an empty customer name collects none and goes on to the fallback.
    QStringList named;
    for (const QVariant &item : accounts) {
        const QVariantMap login = item.toMap().value(QStringLiteral("login")).toMap();
        const QString id = login.value(QStringLiteral("id")).toString();
        if (!customer.isEmpty() && !id.isEmpty() && login.value(QStringLiteral("name")).toString().trimmed() == customer
            && !named.contains(id))
            named << id;
    }
    // Two different accounts of the same name leave the owner open, so the name decides just when
    // it leads to a single id.
    if (named.size() == 1)
        return named.first();
    // The first sample order that has a cid is remembered in case the preferred name does not turn
    // up in the list. A preferred order without a cid is passed over like the others.
    QString fallback;
    for (const QVariant &item : sampleOrders) {
        const QVariantMap own = item.toMap();
        const QString cid = own.value(QStringLiteral("cid")).toString();
        if (cid.isEmpty())
            continue;
        if (own.value(QStringLiteral("name")).toString() == QStringLiteral("赵先生"))
            return cid;
        if (fallback.isEmpty())
            fallback = cid;
    }
    // May be empty, when no sample order has a cid. addKeptOrderCommands checks for that and
    // leaves the order as it is.
    return fallback;
}

} // namespace

// Gives a new line its production steps: the first is done at `placedAt`, the others carry the
// pending time that stepsDone looks for. Both use kStepPending, since a step with some other
// placeholder would count as done and keep it as its end time.
QVariantList SampleService::placedSteps(const QString &placedAt)
{
    QVariantList steps;
    // The list is still empty while the first step's map is built, and that is how the first step
    // alone gets the placing time. The names are UTF-8 literals and therefore go through fromUtf8.
    for (const char *name : { "下单", "开料", "封边", "包装" })
        steps << QVariantMap { { QStringLiteral("step"), QString::fromUtf8(name) },
                               { QStringLiteral("end_time"), steps.isEmpty() ? placedAt : QString::fromLatin1(kStepPending) } };
    return steps;
}

// Gives one more than the highest id among both the factory groups and the local orders: with
// groups up to 12 and local orders up to 15 it gives 16, and with no rows 1. The two lists share
// one run of numbers because orderGroupLines looks an id up in the local orders first, where an
// equal id would hide the factory's group. Nothing is reserved, so the caller has to keep m_mutex
// until the row with this id is stored.
int SampleService::nextOrderIdLocked() const
{
    int last = 0;
    // The group's id is read from the inner "group" map, while a local order has its id at the top
    // level. An id that is not a number reads as 0 and does not raise the result.
    for (const QVariant &item : m_records.rows(QStringLiteral("orderGroups")))
        last = qMax(last, item.toMap().value(QStringLiteral("group")).toMap().value(QStringLiteral("id")).toInt());
    for (const QVariant &item : m_records.rows(QStringLiteral("localOrders")))
        last = qMax(last, item.toMap().value(QStringLiteral("id")).toInt());
    return last + 1;
}

QVariantList SampleService::factoryGroupsLocked() const
{
    // listed newest placed first, as {group, orders}: by the time the group
    // was placed, read as a time (the sample's own and a run's groups are
    // kept in no such order), the later made first among equal times
    QVariantList groups;
    // Runs parallel to `groups`: each pass prepends to both, so the same index means the same
    // group in either list.
    QList<QDateTime> placed;
    for (const QVariant &item : m_records.rows(QStringLiteral("orderGroups"))) {
        QVariantMap entry = item.toMap();
        // The outer id is there for finding the record; readers of the listing take the id inside
        // "group", which stays.
        entry.remove(QStringLiteral("id"));
        // Prepending turns the kept order round. The stable sort below keeps that reversed order
        // among equal times, which puts the later made group first.
        groups.prepend(entry);
        const QString time = entry.value(QStringLiteral("group")).toMap().value(QStringLiteral("create_time")).toString().trimmed();
        // The layout written by orderNow is tried first and ISO second. A time that fits neither
        // stays invalid and is sorted to the end.
        QDateTime at = QDateTime::fromString(time, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        if (!at.isValid())
            at = QDateTime::fromString(time, Qt::ISODate);
        placed.prepend(at); // one not read as a time goes last
    }
    // Indexes are sorted rather than the groups, so that `placed` still lines up with them during
    // the comparisons.
    QVector<int> order(groups.size());
    std::iota(order.begin(), order.end(), 0);
    // Two unreadable times compare as equal, which keeps the ordering consistent as the sort
    // requires. Example: kept as A at 10:00, B unreadable, C at 10:00, the lists hold C, B, A, and
    // the result is C, A, B.
    std::stable_sort(order.begin(), order.end(), [&placed](int a, int b) {
        const QDateTime &first = placed.at(a);
        const QDateTime &second = placed.at(b);
        return first.isValid() && (!second.isValid() || first > second);
    });
    QVariantList listed;
    for (int at : qAsConst(order))
        listed << groups.at(at);
    return listed;
}

// Searches the group's own fields first and then the names of its lines, ignoring case. One hit is
// enough, and the rest is not looked at.
bool SampleService::orderGroupMatches(const QVariantMap &entry, const QString &keyword)
{
    // A keyword that is empty or just spaces matches each group, so a list without a search shows
    // them all. searchOrder in newOrderAnswer does the opposite and finds nothing for an empty
    // key.
    if (keyword.trimmed().isEmpty())
        return true;
    const QString key = keyword.trimmed();
    const QVariantMap group = entry.value(QStringLiteral("group")).toMap();
    for (const char *field : { "order_code", "customer", "name", "tel", "address" })
        if (holdsText(group, field, key))
            return true;
    // These are the short lines kept within the group. They carry the name, so the "orderLines"
    // records are not needed for a search.
    for (const QVariant &line : entry.value(QStringLiteral("orders")).toList())
        if (holdsText(line.toMap(), "name", key))
            return true;
    return false;
}

// Takes m_mutex itself, unlike the Locked methods, and hands back copies that stay valid after the
// lock is gone. The matches keep the newest first order of factoryGroupsLocked.
QVariantList SampleService::orderGroupsMatching(const QString &keyword) const
{
    QVariantList found;
    QMutexLocker lock(&m_mutex);
    for (const QVariant &item : factoryGroupsLocked())
        if (orderGroupMatches(item.toMap(), keyword))
            found << item;
    return found;
}

// Makes the factory's copy of a local order and returns the new group's id, which the caller keeps
// as "factory_gid". It stores one "orderLines" record per line and then the group with a short row
// per line. From then on the copy stands on its own: quotes and status changes go to the factory's
// records and not to the local order.
QString SampleService::placeWithFactoryLocked(const QVariantMap &order)
{
    // The local order must already be stored under its own id, or the group would be given the
    // same number. newOrderAnswer puts an added order first for this reason.
    const int id = nextOrderIdLocked();
    const QString gid = QString::number(id);
    const QDateTime now = QDateTime::currentDateTime();
    QVariantMap group;
    // Each value is stored as a string, so a field the order lacks becomes an empty string instead
    // of a null.
    for (const char *key : { "customer", "name", "tel", "address", "measure_time", "down_payment", "ps",
                             "special_requirements", "end_time" })
        group.insert(QLatin1String(key), order.value(QLatin1String(key)).toString());
    group.insert(QStringLiteral("id"), gid);
    // The last three digits of the id, padded with zeros, end the code: id 7 gives 007 and id 1042
    // gives 042. Ids that are 1000 apart can thus share a code on one day, so groups are looked up
    // by id and not by this code.
    group.insert(QStringLiteral("order_code"),
                 QStringLiteral("DD%1%2").arg(now.toString(QStringLiteral("yyyyMMdd"))).arg(id % 1000, 3, 10, QLatin1Char('0')));
    // the day the dealer took the order, as its own list shows it
    const QString taken = order.value(QStringLiteral("create_time")).toString().trimmed();
    group.insert(QStringLiteral("create_time"), taken.isEmpty() ? orderNow() : taken);
    group.insert(QStringLiteral("price"), QString()); // not quoted yet
    // Status 0 together with the empty price marks the group as unquoted; lineQuoted counts lines
    // as quoted without their own flag from 2 on.
    group.insert(QStringLiteral("status"), 0);
    group.insert(QStringLiteral("sign_file"), QString());

    QVariantList lines;
    int n = 0;
    for (const QVariant &item : order.value(QStringLiteral("orders")).toList()) {
        QVariantMap line = item.toMap();
        const QString lineId = gid + QString::number(++n);
        // the factory's own number of the line, which the progress page shows
        const QString number = QStringLiteral("F-") + lineId;
        // The short row for the group's own list. It leaves the price out; the full record below
        // holds it together with count and attributes, and orderGroupLines joins the two by id.
        lines << QVariantMap { { QStringLiteral("id"), lineId }, { QStringLiteral("gid"), gid },
                               { QStringLiteral("name"), line.value(QStringLiteral("name")) },
                               { QStringLiteral("status"), 0 }, { QStringLiteral("oss_oid"), number },
                               { QStringLiteral("oss_status"), QString() },
                               { QStringLiteral("logistics_info"), QString() } };
        // what the detail and the progress page read of the line
        line.insert(QStringLiteral("id"), lineId);
        line.insert(QStringLiteral("gid"), gid);
        line.insert(QStringLiteral("status"), 0);
        line.insert(QStringLiteral("oss_oid"), number);
        // The steps start afresh with the time of placing, although the group's "create_time" may
        // be the earlier day on which the dealer took the order.
        line.insert(QStringLiteral("oss"), placedSteps(orderNow()));
        // The record still has the dealer's "price" and no "quoted" flag. orderGroupLines relies
        // on the missing flag to show that price as an offer and not as the factory's quote.
        m_records.put(QStringLiteral("orderLines"), line);
    }
    // The id stands twice, outside for finding the record and inside "group" for the readers,
    // since factoryGroupsLocked drops the outer one.
    m_records.put(QStringLiteral("orderGroups"), QVariantMap { { QStringLiteral("id"), gid }, { QStringLiteral("group"), group },
                                                               { QStringLiteral("orders"), lines } });
    return gid;
}

// A line as the checkout and the local orders page read it, with its
// attributes named after their formats.
QVariantMap SampleService::detailLine(const QVariantMap &line) const
{
    // Starts from a copy of the whole line, so fields not handled below pass through unchanged.
    QVariantMap detail = line;
    // The formats and options come from the sample library and not from the kept records. They are
    // put into maps by id first, so that each attribute is named by a lookup rather than a walk
    // through the lists.
    const QVariantMap second = m_library.secondLoad();
    QHash<QString, QVariantMap> formats;
    for (const QVariant &item : second.value(QStringLiteral("order_format")).toList())
        formats.insert(item.toMap().value(QStringLiteral("id")).toString(), item.toMap());
    QHash<QString, QString> options;
    for (const QVariant &item : second.value(QStringLiteral("new_order_format_detail")).toList())
        options.insert(item.toMap().value(QStringLiteral("id")).toString(), item.toMap().value(QStringLiteral("text")).toString());
    QVariantList attrs;
    for (const QVariant &item : line.value(QStringLiteral("attr")).toList()) {
        QVariantMap attr = item.toMap();
        // An unknown format id gives an empty map. The attribute then still gets a "format" entry,
        // with a null name, so a reader finds the same shape in either case.
        const QVariantMap format = formats.value(attr.value(QStringLiteral("fid")).toString());
        attr.insert(QStringLiteral("format"), QVariantMap { { QStringLiteral("name"), format.value(QStringLiteral("name")) } });
        const QString option = attr.value(QStringLiteral("detail_id")).toString();
        // The option's text is added when the library knows the option. Otherwise the attribute
        // goes out with whatever "detail" it already had, or without one.
        if (options.contains(option))
            attr.insert(QStringLiteral("detail"), QVariantMap { { QStringLiteral("id"), option },
                                                               { QStringLiteral("text"), options.value(option) } });
        attrs << attr;
    }
    // Lines are kept with "attr" but read as "attrs". The old key is taken away so that the detail
    // does not carry both the bare and the named list.
    detail.remove(QStringLiteral("attr"));
    detail.insert(QStringLiteral("attrs"), attrs);
    // The title is matched by the line's "tid". Without a match no "format_title" is added, so a
    // reader has to allow for its absence.
    for (const QVariant &item : second.value(QStringLiteral("order_title")).toList())
        if (item.toMap().value(QStringLiteral("id")).toString() == line.value(QStringLiteral("tid")).toString())
            detail.insert(QStringLiteral("format_title"), QVariantMap { { QStringLiteral("name"), item.toMap().value(QStringLiteral("name")) } });
    return detail;
}

// The lines of a local order or of a factory group; false when neither has the id.
bool SampleService::orderGroupLines(const QString &id, QVariantList &lines) const
{
    // The lock covers the whole lookup, so a group's short rows and its line records are read from
    // the same state. Callers come here without holding it, as getOrderGroupDetail does.
    QMutexLocker lock(&m_mutex);
    for (const QVariant &item : m_records.rows(QStringLiteral("localOrders"))) {
        const QVariantMap order = item.toMap();
        // Ids are compared as strings, since a local order keeps its id as a number while the
        // request brings text.
        if (order.value(QStringLiteral("id")).toString() != id)
            continue;
        for (const QVariant &line : order.value(QStringLiteral("orders")).toList())
            lines << detailLine(line.toMap());
        // An order found with no lines left is still found: the answer is true with an empty list,
        // which the caller must not take for an unknown id.
        return true;
    }
    // Read once ahead of the loops, as each line of the group searches these records.
    const QVariantList records = m_records.rows(QStringLiteral("orderLines"));
    for (const QVariant &item : factoryGroupsLocked()) {
        const QVariantMap entry = item.toMap();
        if (entry.value(QStringLiteral("group")).toMap().value(QStringLiteral("id")).toString() != id)
            continue;
        const int groupStatus = entry.value(QStringLiteral("group")).toMap().value(QStringLiteral("status")).toInt();
        for (const QVariant &value : entry.value(QStringLiteral("orders")).toList()) {
            QVariantMap line = value.toMap();
            // Inserting a map overwrites equal keys, so where both the short row and the record
            // have a field, the record's value is shown. A line without a record keeps just the
            // fields of its short row.
            for (const QVariant &record : records)
                if (record.toMap().value(QStringLiteral("id")).toString() == line.value(QStringLiteral("id")).toString())
                    line.insert(record.toMap()); // the record fills in count, price and attributes
            if (!line.contains(QStringLiteral("count")))
                line.insert(QStringLiteral("count"), 1);
            // a line the factory has not quoted has no quote: its "price" as
            // placed is the dealer's own, which stays as "offer_price"
            if (!lineQuoted(line, groupStatus)) {
                // An offer price already kept with the line wins; lines made by localOrderFrom
                // have one from the start.
                if (!line.contains(QStringLiteral("offer_price")))
                    line.insert(QStringLiteral("offer_price"), line.value(QStringLiteral("price")));
                line.insert(QStringLiteral("price"), QString());
            }
            lines << detailLine(line);
        }
        return true;
    }
    return false;
}

// A local order from the order body the checkout and the local orders page
// send ({"data": {..., "order": [{"order": line, "attr": [...]}]}}); empty
// with `why` when it makes no order.
QVariantMap SampleService::localOrderFrom(const QVariantMap &data, const QString &id, QString &why)
{
    // The checks return before anything is stored, and the method touches no records at all, so a
    // refused body leaves the lists as they were. The caller tells a refusal by the empty map and
    // sends `why` as the message.
    if (data.value(QStringLiteral("name")).toString().trimmed().isEmpty()
        || data.value(QStringLiteral("tel")).toString().trimmed().isEmpty()) {
        why = QStringLiteral("客户或电话为空");
        return QVariantMap();
    }
    const QVariantList sent = data.value(QStringLiteral("order")).toList();
    if (sent.isEmpty()) {
        why = QStringLiteral("订单为空");
        return QVariantMap();
    }
    QVariantMap order;
    // Just these fields are taken over from the body. "order_no" and "factory_gid" are not among
    // them, so newOrderAnswer has to put them back, or an edit would lose them.
    for (const char *key : { "cid", "customer", "name", "tel", "address", "ps", "measure_time", "down_payment",
                             "end_time", "create_time", "total_price", "special_requirements", "state" })
        order.insert(QLatin1String(key), data.value(QLatin1String(key)));
    // Kept as a number, as the answer's "gid" is, although `id` arrives as text. The text must be
    // numeric, since anything else would become 0.
    order.insert(QStringLiteral("id"), id.toInt());
    QVariantList lines;
    int n = 0;
    for (const QVariant &item : sent) {
        const QVariantMap entry = item.toMap();
        const QVariantMap placed = entry.value(QStringLiteral("order")).toMap();
        // A missing count, or one that is not a number, reads as 0 and is refused as well. One bad
        // line refuses the whole order, so no part of it is kept.
        if (placed.value(QStringLiteral("count")).toInt() < 1) {
            why = QStringLiteral("数量有误");
            return QVariantMap();
        }
        QVariantMap line;
        for (const char *key : { "commodity_id", "commodity_type", "count", "other_price", "ps", "tid", "name" })
            line.insert(QLatin1String(key), placed.value(QLatin1String(key)));
        // the cart sends the line's money as "price", an order edited as
        // "offer_price" too: both are the dealer's price of the line
        const QVariant price = placed.contains(QStringLiteral("price")) ? placed.value(QStringLiteral("price"))
                                                                         : placed.value(QStringLiteral("offer_price"));
        // Either price stands in for the other. A line with just "price" 300 gets 300 in both
        // fields, one with just "offer_price" 280 gets 280 in both, and a line that sends both
        // keeps each as sent.
        line.insert(QStringLiteral("price"), price);
        line.insert(QStringLiteral("offer_price"), placed.value(QStringLiteral("offer_price"), price));
        // The body calls this field "fileUrl" while the kept line calls it "file_url", so it
        // cannot go through the loop that copies equal names.
        line.insert(QStringLiteral("file_url"), placed.value(QStringLiteral("fileUrl")));
        line.insert(QStringLiteral("id"), id.toInt() * 100 + ++n);
        line.insert(QStringLiteral("gid"), id.toInt());
        line.insert(QStringLiteral("status"), 0);
        // The attributes come beside the line in the body, not inside it. They are kept bare here,
        // and detailLine adds their names on reading.
        line.insert(QStringLiteral("attr"), entry.value(QStringLiteral("attr")).toList());
        lines << line;
    }
    order.insert(QStringLiteral("orders"), lines);
    return order;
}

// Returns true when the route was recognised and `reply` is filled, a refusal included. False
// means another route, with `reply` untouched, so the caller can go on to answer it elsewhere.
bool SampleService::newOrderAnswer(const Request &request, Reply &reply)
{
    const QStringList segments = orderSegments(request);
    const QString name = segments.value(0);
    // A body that is missing or is no JSON object gives an empty map here, with no error. Routes
    // that work from their path segments are not affected, and an order made from it is refused
    // for its empty name.
    const QVariantMap data = QJsonDocument::fromJson(request.body).object().value(QStringLiteral("data")).toObject().toVariantMap();
    // the list as the local orders page shows it: the newest first, and
    // only the orders of the account named in the route (each account's
    // local orders are its own)
    const auto shown = [](const QVariantList &orders, const QString &cid) {
        // An empty cid lists nothing, even where kept orders have no cid themselves. Prepending
        // turns the kept order round, which brings the newest to the top.
        QVariantList rows;
        for (const QVariant &item : orders)
            if (!cid.isEmpty() && item.toMap().value(QStringLiteral("cid")).toString() == cid)
                rows.prepend(item);
        return rows;
    };
    if (name == QLatin1String("getLocalOrderList")) {
        // getLocalOrderList/<cid>/<page from 1>/<count>
        const QVariantList rows = shown(m_records.rows(QStringLiteral("localOrders")), segments.value(1).trimmed());
        const QVariantMap page { { QStringLiteral("pageno"), segments.value(2) },
                                 { QStringLiteral("pagesize"), segments.value(3) } };
        // The total is counted before the page is cut, so the page can work out how many pages
        // there are. With 23 orders and 10 to a page, page 3 shows 3 rows and the total is still
        // 23.
        reply = orderJson(QVariantMap { { QStringLiteral("data"),
                                          QVariantMap { { QStringLiteral("total_count"), rows.size() },
                                                        { QStringLiteral("order"), onePage(rows, page) } } } });
        return true;
    }
    if (name == QLatin1String("searchOrder")) {
        // searchOrder/<cid>/<key>: the orders whose customer, phone or address hold the key
        const QString key = segments.value(2).trimmed();
        QVariantList found;
        for (const QVariant &item : shown(m_records.rows(QStringLiteral("localOrders")), segments.value(1).trimmed())) {
            const QVariantMap order = item.toMap();
            // An empty key finds nothing rather than the full list. "name" is the customer's name
            // here; the names of the lines are not searched, unlike in orderGroupMatches.
            if (!key.isEmpty()
                && (holdsText(order, "name", key) || holdsText(order, "tel", key) || holdsText(order, "address", key)))
                found << order;
        }
        reply = orderJson(QVariantMap { { QStringLiteral("data"), QVariantMap { { QStringLiteral("order"), found } } } });
        return true;
    }
    if (name == QLatin1String("getOrderGroupDetail")) {
        QVariantList lines;
        // The id may name a local order or a factory group. orderGroupLines takes the lock itself,
        // so none is taken in this route.
        if (!orderGroupLines(segments.value(1), lines))
            reply = orderEnvelope(false, QStringLiteral("订单不存在"), QVariant());
        else
            reply = orderEnvelope(true, QStringLiteral("yes"), lines);
        return true;
    }
    if (name == QLatin1String("addOrder") || name == QLatin1String("editOrder")) {
        const bool adding = name == QLatin1String("addOrder");
        // Held from the first lookup to the last put. Otherwise two adds could be given the same
        // id, or a repeated order number could slip in between the check and the store.
        QMutexLocker lock(&m_mutex);
        const QString localOrders = QStringLiteral("localOrders");
        // Stays empty when adding, so the later reads of `before` give empty values and need no
        // case of their own.
        const QVariantMap before = adding ? QVariantMap()
                                          : m_records.find(localOrders, data.value(QStringLiteral("gid")).toString());
        // an account changes only its own orders
        if (!adding && (before.isEmpty() || data.value(QStringLiteral("gid")).toString().isEmpty()
                        || before.value(QStringLiteral("cid")).toString() != data.value(QStringLiteral("cid")).toString())) {
            reply = orderEnvelope(false, QStringLiteral("订单不存在"), QVariant());
            return true;
        }
        // the factory has a placed order as it was placed: a change to it
        // would leave the two sides apart
        if (!adding && !before.value(QStringLiteral("factory_gid")).toString().isEmpty()) {
            reply = orderEnvelope(false, QStringLiteral("订单已下单，不能修改"), QVariant());
            return true;
        }
        // an order sent again under its number (its first answer was lost)
        // is the order already kept
        const QString number = data.value(QStringLiteral("order_no")).toString().trimmed();
        // The repeated add is answered with the kept order's id, as the first one was, and its
        // body is not read any further. No second order and no second factory group come of it. An
        // order without a number cannot be recognised this way and is added each time.
        if (adding && !number.isEmpty()) {
            for (const QVariant &item : m_records.rows(localOrders)) {
                const QVariantMap kept = item.toMap();
                if (kept.value(QStringLiteral("order_no")).toString() == number) {
                    reply = orderEnvelope(true, QStringLiteral("yes"),
                                          QVariantMap { { QStringLiteral("gid"), kept.value(QStringLiteral("id")).toInt() } });
                    return true;
                }
            }
        }
        // An edit goes on under the id it had, while an add takes the next free one. That number
        // is not reserved until the put below.
        const QString id = adding ? QString::number(nextOrderIdLocked()) : before.value(QStringLiteral("id")).toString();
        QString why;
        // Built before anything is written, so a refused body leaves the kept order and the
        // factory's groups as they were.
        QVariantMap order = localOrderFrom(data, id, why);
        if (order.isEmpty()) {
            reply = orderEnvelope(false, why, QVariant());
            return true;
        }
        // The order number is put back by hand because localOrderFrom does not copy it. On an edit
        // the number already kept stays, whatever the body sends, so that the check for a repeated
        // add goes on working.
        if (adding && !number.isEmpty())
            order.insert(QStringLiteral("order_no"), number);
        else if (!adding && before.contains(QStringLiteral("order_no")))
            order.insert(QStringLiteral("order_no"), before.value(QStringLiteral("order_no")));
        // held first, so the factory's group takes an id of its own
        if (adding)
            m_records.put(localOrders, order);
        // an order goes to the factory once, when it is first placed (state 0)
        QString factoryGroup = before.value(QStringLiteral("factory_gid")).toString();
        // Example: with 15 the highest id, an add in state 0 is stored as 16 and its factory group
        // becomes 17. In another state the order is kept unplaced, and a later edit that sends
        // state 0 places it. A state that is missing or no number reads as 0 too.
        if (factoryGroup.isEmpty() && order.value(QStringLiteral("state")).toInt() == 0)
            factoryGroup = placeWithFactoryLocked(order);
        // This field is the mark that the order was placed: editOrder refuses an order once it is
        // filled.
        if (!factoryGroup.isEmpty())
            order.insert(QStringLiteral("factory_gid"), factoryGroup);
        // For an added order this is the second put under the same id, now with "factory_gid". For
        // an edited one it is the first, and it puts the newly built order in the place of the
        // old.
        m_records.put(localOrders, order);
        reply = orderEnvelope(true, QStringLiteral("yes"), QVariantMap { { QStringLiteral("gid"), id.toInt() } });
        return true;
    }
    if (name == QLatin1String("deleteOrder")) {
        // The route's segment is the id of a line and not of an order, such as 702 for the second
        // line of order 7.
        const QString lineId = segments.value(1);
        // Picks the orders that have the line, so that the number of changed rows tells whether
        // the line was there. Without it each order would count as changed and the answer would be
        // yes for an unknown line.
        const auto holdsLine = [&lineId](const QVariantMap &order) {
            for (const QVariant &line : order.value(QStringLiteral("orders")).toList())
                if (line.toMap().value(QStringLiteral("id")).toString() == lineId)
                    return true;
            return false;
        };
        QMutexLocker lock(&m_mutex);
        const int changed = lineId.isEmpty() ? 0
                : m_records.change(QStringLiteral("localOrders"), holdsLine, [&lineId](QVariantMap &order) {
                      QVariantList lines = order.value(QStringLiteral("orders")).toList();
                      // Goes from the end to the start, because removing an entry moves the later
                      // ones down and a forward loop would skip the next.
                      for (int i = lines.size() - 1; i >= 0; --i)
                          if (lines.at(i).toMap().value(QStringLiteral("id")).toString() == lineId)
                              lines.removeAt(i);
                      // The order stays even when its last line is gone, then with an empty list.
                      // The factory's copy of a placed order is not touched.
                      order.insert(QStringLiteral("orders"), lines);
                  });
        reply = changed > 0 ? orderEnvelope(true, QStringLiteral("yes"), QVariantList())
                            : orderEnvelope(false, QStringLiteral("订单不存在"), QVariant());
        return true;
    }
    // Removes whole local orders, given as ids with commas between them. The answer is yes whether
    // or not an id was found, so asking again for a deletion already made does no harm. Factory
    // groups made from these orders stay.
    if (name == QLatin1String("deleteOrderGroups")) {
        const QStringList ids = segments.value(1).split(QLatin1Char(','), Qt::SkipEmptyParts);
        QMutexLocker lock(&m_mutex);
        if (!ids.isEmpty())
            m_records.remove(QStringLiteral("localOrders"), SampleRecords::whereIn(ids));
        reply = orderEnvelope(true, QStringLiteral("yes"), QVariantList());
        return true;
    }
    // The name fits none of the routes above, and `reply` has not been written.
    return false;
}

namespace {

Reply orderText(const QString &text)
{
    return VomixTest::FakeMakerService::text(text.toUtf8());
}

// The form field `key`, or the query's when the form has none.
QString orderField(const VomixTest::FakeMakerService::Request &request, const char *key)
{
    const QString value = request.formValue(QLatin1String(key));
    // An empty form field counts as a missing one, so a command sent with its values in the query
    // works the same way.
    return value.isEmpty() ? request.queryValue(QLatin1String(key)) : value;
}

// Splits a list with commas into trimmed ids: "7, 8," gives "7" and "8". Empty parts are dropped
// before the trimming, so a part made of spaces remains as an empty id, and the callers' checks
// for known ids have to deal with it.
QStringList orderIds(const QString &text)
{
    QStringList ids;
    for (const QString &id : text.split(QLatin1Char(','), Qt::SkipEmptyParts))
        ids << id.trimmed();
    return ids;
}

} // namespace

// Merges `values` into the named lines, in both places where a line is kept, and leaves their
// other fields alone. False means that no id was given or that one is unknown, and then nothing
// was written. The ids may belong to different groups, so a caller that means a single group has
// to check that first, as provide_price does.
bool SampleService::changeOrderLinesLocked(const QStringList &ids, const QVariantMap &values)
{
    if (ids.isEmpty())
        return false;
    // every id a line of a factory group, or nothing changes
    QSet<QString> known;
    // The known ids are gathered from the groups and not from the records, since a line may be
    // listed in its group without an "orderLines" record.
    for (const QVariant &item : m_records.rows(QStringLiteral("orderGroups")))
        for (const QVariant &line : item.toMap().value(QStringLiteral("orders")).toList())
            known.insert(line.toMap().value(QStringLiteral("id")).toString());
    for (const QString &id : ids)
        if (!known.contains(id))
            return false;
    const QSet<QString> changing(ids.cbegin(), ids.cend());
    // the group's own list of lines, which the lists read, and the line's
    // record, which the detail and the progress page read
    const auto holdsOne = [&changing](const QVariantMap &entry) {
        // Limits the change to groups that hold at least one of the lines; the others are not
        // rewritten.
        for (const QVariant &line : entry.value(QStringLiteral("orders")).toList())
            if (changing.contains(line.toMap().value(QStringLiteral("id")).toString()))
                return true;
        return false;
    };
    m_records.change(QStringLiteral("orderGroups"), holdsOne,
                     [&changing, &values](QVariantMap &entry) {
                         QVariantList lines = entry.value(QStringLiteral("orders")).toList();
                         // `item` is a reference into the copied list, but toMap gives another
                         // copy. The line therefore has to be written back to `item`, and the list
                         // back to `entry`, or the change would be lost.
                         for (QVariant &item : lines) {
                             QVariantMap line = item.toMap();
                             if (!changing.contains(line.value(QStringLiteral("id")).toString()))
                                 continue;
                             for (auto it = values.cbegin(); it != values.cend(); ++it)
                                 line.insert(it.key(), it.value());
                             item = line;
                         }
                         entry.insert(QStringLiteral("orders"), lines);
                     });
    // A line without a record is changed in its group alone. The result is still true, because the
    // group's list has already proved the ids.
    m_records.change(QStringLiteral("orderLines"), SampleRecords::whereIn(ids), [&values](QVariantMap &line) {
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            line.insert(it.key(), it.value());
    });
    return true;
}

// What the factory does to a group, kept as the lists, the detail and the
// progress page of both sides read it: the quote on the lines and the
// group, the group's status, production and delivery of lines, a group
// deleted.
void SampleService::addKeptOrderCommands()
{
    const QString groups = QStringLiteral("orderGroups");
    {
        // local orders an earlier run kept without their account would be
        // listed to none: each is given its own, and kept so
        const QVariantList accounts = m_records.rows(QStringLiteral("accounts"));
        // These are the sample's own orders from the library, not the kept rows of the same name,
        // which are the ones being repaired.
        const QVariantList sampleOrders = m_library.part(QStringLiteral("localOrders")).toList();
        m_records.change(QStringLiteral("localOrders"),
                         [](const QVariantMap &order) { return order.value(QStringLiteral("cid")).toString().trimmed().isEmpty(); },
                         [&accounts, &sampleOrders](QVariantMap &order) {
                             const QString owner = ownerOfUnowned(order, accounts, sampleOrders);
                             // With no owner found, the order stays without a cid rather than
                             // being given an empty one, and is looked at again the next time the
                             // commands are set up.
                             if (!owner.isEmpty())
                                 order.insert(QStringLiteral("cid"), owner);
                         });
    }
    // "ids" and "price" are lists of the same length: each line's quote
    m_commands.insert(QStringLiteral("provide_price"), [this, groups](const Request &request) {
        const QString gid = request.queryValue(QStringLiteral("gid"));
        const QStringList ids = orderIds(orderField(request, "ids"));
        // Empty parts are kept here, unlike in orderIds, so each price holds its place. The price
        // at position 0 belongs to the first id, and "100,250" for "161,162" quotes 161 at 100 and
        // 162 at 250.
        const QStringList prices = orderField(request, "price").split(QLatin1Char(','));
        if (ids.isEmpty() || ids.size() != prices.size())
            return orderText(QStringLiteral("no"));
        // All prices are read before the lock is taken and before any line is written, so one bad
        // or negative price refuses the whole request. An id given twice keeps its last price.
        QHash<QString, qint64> quotes;
        for (int i = 0; i < ids.size(); ++i) {
            qint64 cents = 0;
            if (!Money::parse(prices.at(i).trimmed(), &cents) || cents < 0)
                return orderText(QStringLiteral("no"));
            quotes.insert(ids.at(i), cents);
        }
        QMutexLocker lock(&m_mutex);
        // A copy of the group as it is before the quotes. Its lines give the ids that may be
        // quoted, and its "group" map is written back at the end.
        const QVariantMap entry = m_records.find(groups, gid);
        QSet<QString> own;
        for (const QVariant &line : entry.value(QStringLiteral("orders")).toList())
            own.insert(line.toMap().value(QStringLiteral("id")).toString());
        if (gid.isEmpty() || entry.isEmpty())
            return orderText(QStringLiteral("no"));
        // Lines of another group are refused here, since changeOrderLinesLocked would accept them.
        // With this check passed for each id, the calls below do not fail half way.
        for (const QString &id : ids)
            if (!own.contains(id))
                return orderText(QStringLiteral("no"));
        // One call for each line, because the values of a call apply to all its ids and each line
        // has its own price.
        for (auto it = quotes.cbegin(); it != quotes.cend(); ++it)
            changeOrderLinesLocked({ it.key() }, { { QStringLiteral("price"), Money::shortText(it.value()) },
                                                   { QStringLiteral("quoted"), true } });
        QVariantMap group = entry.value(QStringLiteral("group")).toMap();
        // The status from before this request. It decides below whether lines without a flag count
        // as quoted through their group.
        const int status = group.value(QStringLiteral("status")).toInt();
        // the group is quoted once every line is: until then it stays
        // 未报价 with no amount, rather than a sum of quotes and the
        // dealer's own prices
        qint64 total = 0;
        bool whole = true;
        // The group is looked up again because `entry` still holds the lines from before the
        // quotes, where the ones just quoted would have no flag.
        for (const QVariant &item : m_records.find(groups, gid).value(QStringLiteral("orders")).toList()) {
            const QVariantMap line = item.toMap();
            if (!lineQuoted(line, status)) {
                whole = false;
                continue;
            }
            // The record's price is preferred; a line that has no record, or a record without a
            // price, is counted with the price in its group's list.
            const QVariantMap record = m_records.find(QStringLiteral("orderLines"), line.value(QStringLiteral("id")).toString());
            total = Money::plus(total, Money::fromVariant(record.contains(QStringLiteral("price")) ? record.value(QStringLiteral("price"))
                                                                                                  : line.value(QStringLiteral("price"))));
        }
        // The larger of the two values is taken, so quoting again updates the amount but does not
        // bring a group at 3 back to 2.
        if (whole) {
            group.insert(QStringLiteral("price"), Money::shortText(total));
            group.insert(QStringLiteral("status"), std::max(status, 2)); // 厂家已报价
        } else {
            group.insert(QStringLiteral("status"), std::max(status, 1)); // 厂家已查阅
        }
        // Just the "group" field is set. Storing the whole of `entry` would put the old lines back
        // over the quotes written above.
        m_records.set(groups, gid, { { QStringLiteral("group"), group } });
        return orderText(QStringLiteral("yes"));
    });
    // the body is the bare JSON object {"id": n, "status": s}
    m_commands.insert(QStringLiteral("set_order_status"), [this, groups](const Request &request) {
        QJsonDocument body = QJsonDocument::fromJson(request.body);
        // When the body is not the bare object, the form field "data" is tried. If that is no
        // object either, the mark is empty and the missing status is refused below.
        if (!body.isObject())
            body = QJsonDocument::fromJson(request.formValue(QStringLiteral("data")).toUtf8());
        const QVariantMap mark = body.object().toVariantMap();
        const QString gid = mark.value(QStringLiteral("id")).toString();
        bool ok = false;
        // Read as a floating number so that a fraction can be told from a whole one: 1.0 is taken
        // as 1, while 1.5 is refused instead of being cut down to 1. The range is 0 to 3.
        const double status = mark.value(QStringLiteral("status")).toDouble(&ok);
        if (!ok || status != std::floor(status) || status < 0 || status > 3)
            return orderText(QStringLiteral("no"));
        QMutexLocker lock(&m_mutex);
        const QVariantMap entry = m_records.find(groups, gid);
        if (gid.isEmpty() || entry.isEmpty())
            return orderText(QStringLiteral("no"));
        QVariantMap group = entry.value(QStringLiteral("group")).toMap();
        // reading a group marks it seen; it never takes back a quote
        if (group.value(QStringLiteral("status")).toInt() < int(status))
            group.insert(QStringLiteral("status"), int(status));
        m_records.set(groups, gid, { { QStringLiteral("group"), group } });
        return orderText(QStringLiteral("yes"));
    });
    // Makes the handler for one line status, which the two commands below share. The inner lambda
    // copies `status`, because it runs long after this call has returned.
    const auto lineStep = [this](int status) {
        return [this, status](const Request &request) {
            const QStringList ids = orderIds(orderField(request, "ids"));
            // One lock spans both changes, so no reader that takes it sees a line with its new
            // status but its steps still open.
            QMutexLocker lock(&m_mutex);
            if (!changeOrderLinesLocked(ids, { { QStringLiteral("status"), status } }))
                return orderText(QStringLiteral("no"));
            // a line made has gone through every step the progress page shows
            const QString now = orderNow();
            // The steps are kept in the records alone and not in the group's short rows, so this
            // needs a change of its own. One `now` serves all the lines, which gives the steps
            // closed by one request the same time.
            m_records.change(QStringLiteral("orderLines"), SampleRecords::whereIn(ids), [&now](QVariantMap &line) {
                line.insert(QStringLiteral("oss"), stepsDone(line.value(QStringLiteral("oss")).toList(), now));
            });
            return orderText(QStringLiteral("yes"));
        };
    };
    // Status 1 stands for production and 2 for delivery. Both close the steps still open, so a
    // line delivered without a production call is also shown as fully made.
    m_commands.insert(QStringLiteral("begin_production"), lineStep(1));
    m_commands.insert(QStringLiteral("begin_deliver"), lineStep(2));
    m_commands.insert(QStringLiteral("update_logistics"), [this](const Request &request) {
        QMutexLocker lock(&m_mutex);
        // An empty text is stored as well and so clears what was there. It goes to the group's row
        // and to the record, like any other value of a line.
        return orderText(changeOrderLinesLocked(orderIds(orderField(request, "ids")),
                                                { { QStringLiteral("logistics_info"), orderField(request, "logistics") } })
                                 ? QStringLiteral("yes") : QStringLiteral("no"));
    });
    // the factory's groups and the older order module's groups share the command
    m_commands.insert(QStringLiteral("delete_order_group"), [this, groups](const Request &request) {
        const QStringList ids = orderIds(request.queryValue(QStringLiteral("idStr")));
        if (ids.isEmpty())
            return orderText(QStringLiteral("no"));
        QMutexLocker lock(&m_mutex);
        // Both removals are run and their counts added, since the ids may belong to either list.
        // Ids that are not found are passed over, and the answer is yes when at least one group
        // went.
        const int gone = m_records.remove(groups, SampleRecords::whereIn(ids))
                + m_records.remove(QStringLiteral("olderOrderGroups"), SampleRecords::whereIn(ids));
        if (gone == 0)
            return orderText(QStringLiteral("no"));
        // The records are matched by their "gid", the group they belong to, and not by their own
        // id; left behind, they would belong to no group. The dealer's local order keeps its
        // "factory_gid" and so still counts as placed.
        m_records.remove(QStringLiteral("orderLines"), SampleRecords::whereIn(ids, QStringLiteral("gid")));
        return orderText(QStringLiteral("yes"));
    });
}

namespace {

// The form's "data=" JSON object.
QVariantMap orderForm(const VomixTest::FakeMakerService::Request &request)
{
    // A missing field, broken JSON or a JSON list gives an empty map. The commands then refuse
    // because an id, a name or the whole row is empty, so they need no separate test of the JSON.
    return QJsonDocument::fromJson(request.formValue(QStringLiteral("data")).toUtf8()).object().toVariantMap();
}

// A dealer's order group is named by its own id or by the factory's copy
// ("gid"), as each screen has it.
SampleRecords::Match clientGroupNamed(const QString &value)
{
    return [value](const QVariantMap &group) {
        // The test for an empty value matters because save_orders makes groups with an empty
        // "gid". A request without an id would otherwise match all of those at once. The value is
        // captured as a copy, since the match is used after this call has returned.
        return !value.isEmpty()
                && (group.value(QStringLiteral("id")).toString() == value
                    || group.value(QStringLiteral("gid")).toString() == value);
    };
}

QString yesOrNo(bool done)
{
    return done ? QStringLiteral("yes") : QStringLiteral("no");
}

} // namespace

// The dealer's order groups of the older order documents, their people and
// the payments: what the detail, the quotation and the lists read back.
void SampleService::addKeptDealerOrderCommands()
{
    const QString groups = QStringLiteral("clientOrderGroups");
    // Merges the values into the group named by either id and tells whether a group was found. The
    // commands below pass that on as yes or no, so an unknown group needs no check of its own.
    const auto setOnGroup = [this, groups](const QString &named, const QVariantMap &values) {
        return m_records.change(groups, clientGroupNamed(named), [&values](QVariantMap &group) {
                   for (auto it = values.cbegin(); it != values.cend(); ++it)
                       group.insert(it.key(), it.value());
               }) > 0;
    };
    // The statuses a group may be given by name. Just membership is tested: the command can move a
    // group to any of them, forward or back. Being static, the list is used in the lambda without
    // being captured.
    static const QStringList ladder { QStringLiteral("未量尺寸"), QStringLiteral("已定货"), QStringLiteral("已回传"),
                                      QStringLiteral("已确认"), QStringLiteral("已开始生产"), QStringLiteral("已发货"),
                                      QStringLiteral("已到货"), QStringLiteral("已安装") };
    m_commands.insert(QStringLiteral("update_order_group_status"), [setOnGroup](const Request &request) {
        const QString status = request.queryValue(QStringLiteral("status"));
        if (!ladder.contains(status))
            return orderText(QStringLiteral("no"));
        QVariantMap values { { QStringLiteral("status"), status } };
        // Being ordered and being sent go together, as in send_orders, and back_order_group clears
        // the mark again. The other statuses leave it as it is.
        if (status == QStringLiteral("已定货"))
            values.insert(QStringLiteral("is_send"), 1);
        return orderText(yesOrNo(setOnGroup(request.queryValue(QStringLiteral("gid")), values)));
    });
    // one step back from the status the withdrawal was asked at
    m_commands.insert(QStringLiteral("back_order_group"), [this, groups, setOnGroup](const Request &request) {
        const QVariantMap sent = orderForm(request);
        const QString id = sent.value(QStringLiteral("id")).toString();
        // The group's present status is needed first, as the table below depends on it. If an id
        // fits more than one group, the first one's status decides.
        const QVariantList found = m_records.rowsWhere(groups, clientGroupNamed(id));
        if (found.isEmpty())
            return orderText(QStringLiteral("no"));
        const QString status = found.first().toMap().value(QStringLiteral("status")).toString();
        // The table and not the ladder says where a withdrawal leads: from 已到货 it goes to 已定货,
        // past the stages of the factory between them. A status with no entry here, such as 已发货,
        // cannot be withdrawn.
        static const QHash<QString, QString> back { { QStringLiteral("已定货"), QStringLiteral("未量尺寸") },
                                                   { QStringLiteral("已到货"), QStringLiteral("已定货") },
                                                   { QStringLiteral("已安装"), QStringLiteral("已到货") } };
        if (!back.contains(status))
            return orderText(QStringLiteral("no"));
        QVariantMap values { { QStringLiteral("status"), back.value(status) } };
        // Back before the ordering, the group no longer counts as sent, which undoes the mark set
        // together with 已定货.
        if (back.value(status) == QStringLiteral("未量尺寸"))
            values.insert(QStringLiteral("is_send"), 0);
        return orderText(yesOrNo(setOnGroup(id, values)));
    });
    m_commands.insert(QStringLiteral("update_date_client"), [setOnGroup](const Request &request) {
        const QString column = request.queryValue(QStringLiteral("column"));
        // The request's column becomes the name of the field that is written. Without this check a
        // request could overwrite some other field of the group, such as its status or id.
        if (column != QLatin1String("measure_time") && column != QLatin1String("install_time"))
            return orderText(QStringLiteral("no"));
        return orderText(yesOrNo(setOnGroup(request.queryValue(QStringLiteral("gid")),
                                            { { column, request.queryValue(QStringLiteral("value")) } })));
    });
    // Three commands with one body. The second name is both the query parameter and the field of
    // the group, and a request without it stores an empty text.
    for (const auto &edit : { std::make_pair("edit_order_group_address", "address"),
                              std::make_pair("edit_order_group_note", "note"),
                              std::make_pair("edit_order_group_phone", "phone") }) {
        const QString key = QLatin1String(edit.second);
        m_commands.insert(QLatin1String(edit.first), [setOnGroup, key](const Request &request) {
            return orderText(yesOrNo(setOnGroup(request.queryValue(QStringLiteral("id")),
                                                { { key, request.queryValue(key) } })));
        });
    }
    // "type" 0 the measurer, 1 the installer
    m_commands.insert(QStringLiteral("update_order_group_personnel"), [setOnGroup](const Request &request) {
        const QString type = request.queryValue(QStringLiteral("type"));
        if (type != QLatin1String("0") && type != QLatin1String("1"))
            return orderText(QStringLiteral("no"));
        // The prefix picks the pair of fields: type 0 writes "measure_name" and "measure_id", type
        // 1 "install_name" and "install_id". The request's "id" is that of the person here, and
        // the group comes as "gid".
        const QString prefix = type == QLatin1String("0") ? QStringLiteral("measure_") : QStringLiteral("install_");
        return orderText(yesOrNo(setOnGroup(request.queryValue(QStringLiteral("gid")),
                                            { { prefix + QStringLiteral("name"), request.queryValue(QStringLiteral("name")) },
                                              { prefix + QStringLiteral("id"), request.queryValue(QStringLiteral("id")) } })));
    });
    // sent to the factory: ordered, under the code the dealer numbered
    m_commands.insert(QStringLiteral("send_orders"), [setOnGroup](const Request &request) {
        // Just the check is made on the trimmed code; the code is stored as it was sent.
        const QString code = request.queryValue(QStringLiteral("group_code"));
        if (code.trimmed().isEmpty())
            return orderText(QStringLiteral("no"));
        return orderText(yesOrNo(setOnGroup(request.queryValue(QStringLiteral("id")),
                                            { { QStringLiteral("status"), QStringLiteral("已定货") },
                                              { QStringLiteral("is_send"), 1 },
                                              { QStringLiteral("group_code"), code } })));
    });
    // Each pass makes a new `status`, which the lambda copies, so the two commands do not share
    // the last value of the loop.
    for (const auto &step : { std::make_pair("has_confirm", "已确认"), std::make_pair("do_take_delivery", "已到货") }) {
        const QString status = QString::fromUtf8(step.second);
        m_commands.insert(QLatin1String(step.first), [setOnGroup, status](const Request &request) {
            return orderText(yesOrNo(setOnGroup(request.queryValue(QStringLiteral("gid")),
                                                { { QStringLiteral("status"), status } })));
        });
    }
    m_commands.insert(QStringLiteral("save_pay_note"), [setOnGroup](const Request &request) {
        return orderText(yesOrNo(setOnGroup(request.queryValue(QStringLiteral("id")),
                                            { { QStringLiteral("pay_note"), request.queryValue(QStringLiteral("pay_note")) } })));
    });
    // what the dealer has paid of a group, an amount
    m_commands.insert(QStringLiteral("update_pay_client"), [setOnGroup](const Request &request) {
        // The amount is parsed and written out again through Money, so the kept text has one form
        // however it was typed. An amount that cannot be read, or is negative, changes nothing.
        qint64 paid = 0;
        if (!Money::parse(request.queryValue(QStringLiteral("pay")), &paid) || paid < 0)
            return orderText(QStringLiteral("no"));
        return orderText(yesOrNo(setOnGroup(request.queryValue(QStringLiteral("gid")),
                                            { { QStringLiteral("pay_money"), Money::shortText(paid) } })));
    });

    // the dealer's measurers and installers, and the payments to the
    // factory: made with a fresh id, edited, deleted
    for (const auto &kind : { std::make_pair("personnel", "personnel"), std::make_pair("payments", "payment") }) {
        // The list and the word in the command names differ for payments: the list is "payments",
        // the commands are "save_payment", "edit_payment" and "del_payment". Adding breaks the
        // pattern, hence the separate name.
        const QString list = QLatin1String(kind.first);
        const QString noun = QLatin1String(kind.second);
        const QString addName = noun == QLatin1String("personnel") ? QStringLiteral("add_personnel")
                                                                   : QStringLiteral("save_payment");
        m_commands.insert(addName, [this, list](const Request &request) {
            QVariantMap row = orderForm(request);
            if (row.isEmpty())
                return orderText(QStringLiteral("no"));
            // An id sent along is dropped, so an add makes a row of its own instead of naming one
            // that exists.
            row.remove(QStringLiteral("id"));
            if (!row.contains(QStringLiteral("create_time")))
                row.insert(QStringLiteral("create_time"), orderNow());
            // The answer is the result of the add, the new row's id, and not "yes"; a caller takes
            // it from here to edit or delete the row later.
            return orderText(m_records.add(list, row));
        });
        m_commands.insert(QStringLiteral("edit_") + noun, [this, list](const Request &request) {
            QVariantMap row = orderForm(request);
            // take removes the id from the row while reading it, so the remaining fields are just
            // the ones to be changed.
            const QString id = row.take(QStringLiteral("id")).toString();
            return orderText(yesOrNo(!id.isEmpty() && m_records.set(list, id, row)));
        });
        m_commands.insert(QStringLiteral("del_") + noun, [this, list](const Request &request) {
            const QString id = request.queryValue(QStringLiteral("id"));
            return orderText(yesOrNo(!id.isEmpty() && m_records.remove(list, SampleRecords::where(id)) > 0));
        });
    }
    // the older cart's order: a new group of the dealer, not yet sent, with
    // its lines, under the customer the sending form names
    m_commands.insert(QStringLiteral("save_orders"), [this, groups](const Request &request) {
        const QVariantMap sent = orderForm(request);
        // The form sends an object with the group's fields under "group", the lines under "orders"
        // and further amounts under "group_other_money".
        const QVariantMap form = sent.value(QStringLiteral("group")).toMap();
        const QVariantList lines = sent.value(QStringLiteral("orders")).toList();
        const QString customer = form.value(QStringLiteral("name")).toString().trimmed();
        // Checked before the group is added, because the add and the later set are separate steps
        // and a group without lines would otherwise be left behind.
        if (lines.isEmpty() || customer.isEmpty())
            return orderText(QStringLiteral("no"));
        // Turns the form's ISO date into the layout of the other kept times. A date that is
        // missing or cannot be read becomes an empty text, and the order is still taken.
        const auto timeOf = [&form](const char *key) {
            const QDateTime time = QDateTime::fromString(form.value(QLatin1String(key)).toString(), Qt::ISODate);
            return time.isValid() ? time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) : QString();
        };
        QVariantMap group { { QStringLiteral("gid"), QString() }, { QStringLiteral("group_code"), QString() },
                            { QStringLiteral("customer_name"), customer },
                            { QStringLiteral("phone"), form.value(QStringLiteral("phone")).toString() },
                            { QStringLiteral("address"), form.value(QStringLiteral("address")).toString() },
                            { QStringLiteral("note"), form.value(QStringLiteral("note")).toString() },
                            { QStringLiteral("create_time"), orderNow() },
                            { QStringLiteral("measure_time"), timeOf("measureDate") },
                            { QStringLiteral("install_time"), timeOf("installDate") },
                            { QStringLiteral("is_send"), 0 }, { QStringLiteral("status"), QStringLiteral("未量尺寸") },
                            { QStringLiteral("step"), 0 },
                            { QStringLiteral("money"), form.value(QStringLiteral("money")).toString() },
                            { QStringLiteral("pay_money"), form.value(QStringLiteral("pay_money")).toString() },
                            { QStringLiteral("other_money"), form.value(QStringLiteral("other_money")).toString() },
                            { QStringLiteral("delivery_time"), QString() }, { QStringLiteral("finish_time"), QString() },
                            { QStringLiteral("pay_note"), QString() }, { QStringLiteral("delivery_company"), QString() },
                            { QStringLiteral("delivery_phone"), QString() }, { QStringLiteral("delivery_number"), QString() },
                            { QStringLiteral("delivery_note"), QString() },
                            { QStringLiteral("other_moneys"), sent.value(QStringLiteral("group_other_money")).toList() },
                            { QStringLiteral("price_photos"), QVariantList() } };
        qint64 money = 0;
        qint64 paid = 0;
        const QString paidText = form.value(QStringLiteral("pay_money")).toString();
        // The open amount is worked out when the total can be read and the paid amount is empty or
        // can be read: 1200 with 200.5 paid leaves 999.5, and with nothing paid 1200. In the other
        // cases the group has no "unpaid_money" at all, rather than a wrong figure.
        if (Money::parse(form.value(QStringLiteral("money")).toString(), &money, Money::Thousandths)
            && (paidText.isEmpty() || Money::parse(paidText, &paid, Money::Thousandths)))
            group.insert(QStringLiteral("unpaid_money"), Money::shortText(money - paid, Money::Thousandths));
        // The group is added without its lines, since their ids are built from the id this call
        // returns. The set after the loop completes it.
        const QString id = m_records.add(groups, group);
        // the lines numbered after their group, as the sample's are; their
        // pictures stay with the program
        QVariantList kept;
        QVariantMap attrs;
        int number = 0;
        for (const QVariant &item : lines) {
            QVariantMap line = item.toMap();
            line.remove(QStringLiteral("photo"));
            const QString lineId = id + QString::number(++number);
            line.insert(QStringLiteral("id"), lineId.toLongLong());
            line.insert(QStringLiteral("group_id"), id.toLongLong());
            // The attributes are moved out of the line and kept beside the lines in one map under
            // the line's id. A line without attributes has no entry there.
            const QVariantList lineAttrs = line.take(QStringLiteral("attrs")).toList();
            if (!lineAttrs.isEmpty())
                attrs.insert(lineId, lineAttrs);
            kept << line;
        }
        m_records.set(groups, id, { { QStringLiteral("orders"), kept }, { QStringLiteral("attrs"), attrs } });
        return orderText(QStringLiteral("yes"));
    });
    m_commands.insert(QStringLiteral("load_personnel_select"), [this](const Request &) {
        return orderJson(m_records.rows(QStringLiteral("personnel")));
    });
    m_commands.insert(QStringLiteral("load_all_payment"), [this](const Request &) {
        return orderJson(m_records.rows(QStringLiteral("payments")));
    });
}

// The scanned orders: a priced order's money and area, an order edited on
// its form (its note and attributes too), orders deleted.
void SampleService::addKeptScanOrderCommands()
{
    const QString orders = QStringLiteral("scanOrders");
    const QString attrs = QStringLiteral("scanOrderAttrs");
    // Writes money and area together, so one that is missing from the request is stored as empty.
    // edit_scan_order below differs in this and leaves such a field alone.
    m_commands.insert(QStringLiteral("update_order_money"), [this, orders](const Request &request) {
        const QVariantMap sent = orderForm(request);
        const QString id = sent.value(QStringLiteral("id")).toString();
        return orderText(yesOrNo(!id.isEmpty()
                                 && m_records.set(orders, id, { { QStringLiteral("money"), sent.value(QStringLiteral("money")).toString() },
                                                                { QStringLiteral("area"), sent.value(QStringLiteral("area")).toString() } })));
    });
    m_commands.insert(QStringLiteral("edit_scan_order"), [this, orders, attrs](const Request &request) {
        const QVariantMap sent = orderForm(request);
        const QString id = sent.value(QStringLiteral("id")).toString();
        QVariantMap values;
        for (const char *key : { "note", "money", "area" }) {
            // Just the fields sent are changed: a form that sends the note alone keeps the money
            // and the area.
            if (sent.contains(QLatin1String(key)))
                values.insert(QLatin1String(key), sent.value(QLatin1String(key)).toString());
        }
        // The order and its attributes are in two lists, and the lock keeps the two writes
        // together.
        QMutexLocker lock(&m_mutex);
        if (id.isEmpty() || !m_records.set(orders, id, values))
            return orderText(QStringLiteral("no"));
        // Sending an empty list clears the attributes, while leaving the key out keeps them. Each
        // item is cut down to its label and value.
        if (sent.contains(QStringLiteral("attrs"))) {
            QVariantList items;
            for (const QVariant &item : sent.value(QStringLiteral("attrs")).toList())
                items << QVariantMap { { QStringLiteral("label"), item.toMap().value(QStringLiteral("label")).toString() },
                                       { QStringLiteral("value"), item.toMap().value(QStringLiteral("value")).toString() } };
            // The record has the order's id as its own. An order therefore has one attribute
            // record at most, and delete_scan_orders can remove it with the same ids.
            m_records.put(attrs, QVariantMap { { QStringLiteral("id"), id }, { QStringLiteral("items"), items } });
        }
        return orderText(QStringLiteral("yes"));
    });
    m_commands.insert(QStringLiteral("delete_scan_orders"), [this, orders, attrs](const Request &request) {
        const QStringList ids = orderIds(request.queryValue(QStringLiteral("ids")));
        QMutexLocker lock(&m_mutex);
        // The orders go first and decide the answer, which is yes when at least one was found.
        // Their attributes follow under the same lock.
        if (ids.isEmpty() || m_records.remove(orders, SampleRecords::whereIn(ids)) == 0)
            return orderText(QStringLiteral("no"));
        m_records.remove(attrs, SampleRecords::whereIn(ids));
        return orderText(QStringLiteral("yes"));
    });
}

// The factory's order manager: the release, production and delivery of its
// groups, their dates, payments, money rows, the read mark, the quotation
// sent, withdrawn and its pictures.
void SampleService::addKeptFactoryGroupCommands()
{
    const QString groups = QStringLiteral("factoryOrderGroups");
    // Unlike setOnGroup for the dealer's side, this takes a list of ids and matches the group's
    // own id alone. It is captured by value in the commands, since they run after this method has
    // returned.
    const auto setOn = [this, groups](const QStringList &ids, const QVariantMap &values) {
        // every group known, or nothing changes
        if (ids.isEmpty())
            return false;
        // An empty id is refused here too, which covers the commands below that pass a query value
        // on without testing it.
        for (const QString &id : ids)
            if (id.isEmpty() || m_records.find(groups, id).isEmpty())
                return false;
        m_records.change(groups, SampleRecords::whereIn(ids), [&values](QVariantMap &group) {
            for (auto it = values.cbegin(); it != values.cend(); ++it)
                group.insert(it.key(), it.value());
        });
        return true;
    };
    // Makes a handler that writes fixed values to all the groups named in "ids". A request without
    // ids and one with an unknown id get different answers, so the screen can tell them apart.
    const auto batch = [setOn](const QVariantMap &values) {
        return [setOn, values](const Request &request) {
            const QStringList ids = orderIds(request.queryValue(QStringLiteral("ids")));
            if (ids.isEmpty())
                return orderText(QStringLiteral("no group"));
            return orderText(setOn(ids, values) ? QStringLiteral("yes") : QStringLiteral("no such group"));
        };
    };
    // Release and its withdrawal are the same field set to 1 and 0. The four commands differ just
    // in these values and do not look at the group's present status.
    m_commands.insert(QStringLiteral("pass_order_groups"), batch({ { QStringLiteral("finance_pass"), 1 } }));
    m_commands.insert(QStringLiteral("back_pass_order_groups"), batch({ { QStringLiteral("finance_pass"), 0 } }));
    m_commands.insert(QStringLiteral("produce_order_groups"), batch({ { QStringLiteral("status"), QStringLiteral("已开始生产") } }));
    m_commands.insert(QStringLiteral("send_order_groups"), batch({ { QStringLiteral("status"), QStringLiteral("已发货") } }));
    const auto answer = [](bool done) { return orderText(done ? QStringLiteral("yes") : QStringLiteral("no such group")); };
    m_commands.insert(QStringLiteral("set_factory_order_group_delivery"), [setOn, answer](const Request &request) {
        const QVariantMap sent = orderForm(request);
        QVariantMap values;
        for (const char *key : { "delivery_company", "delivery_number", "delivery_phone", "delivery_note", "delivery_time" }) {
            // Fields that were not sent stay as they were. With none sent, the answer is still yes
            // for a known group, although nothing is different afterwards.
            if (sent.contains(QLatin1String(key)))
                values.insert(QLatin1String(key), sent.value(QLatin1String(key)).toString());
        }
        return answer(setOn({ sent.value(QStringLiteral("id")).toString() }, values));
    });
    m_commands.insert(QStringLiteral("update_date_factory"), [setOn, answer](const Request &request) {
        const QString column = request.queryValue(QStringLiteral("column"));
        // As in update_date_client, the column turns into a field name and is held to a fixed
        // pair. These are the factory's dates, where the dealer's command has those of measuring
        // and installing.
        if (column != QLatin1String("delivery_time") && column != QLatin1String("finish_time"))
            return orderText(QStringLiteral("bad column"));
        return answer(setOn({ request.queryValue(QStringLiteral("gid")) }, { { column, request.queryValue(QStringLiteral("value")) } }));
    });
    m_commands.insert(QStringLiteral("update_pay_factory"), [setOn, answer](const Request &request) {
        qint64 paid = 0;
        if (!Money::parse(request.queryValue(QStringLiteral("pay")), &paid) || paid < 0)
            return orderText(QStringLiteral("no"));
        return answer(setOn({ request.queryValue(QStringLiteral("gid")) }, { { QStringLiteral("pay_money"), Money::shortText(paid) } }));
    });
    // the read mark of the side that looked ("type" the other side's)
    m_commands.insert(QStringLiteral("set_group_update"), [setOn, answer](const Request &request) {
        // Only the group's mark is cleared, and "type" is not read: there is one mark, whichever
        // side looked.
        return answer(setOn({ request.queryValue(QStringLiteral("gid")) }, { { QStringLiteral("update_type"), 0 } }));
    });
    // a line's money rows, the list "data="
    m_commands.insert(QStringLiteral("update_client_order_money"), [this, groups, answer](const Request &request) {
        const QString gid = request.queryValue(QStringLiteral("group_id"));
        const QString line = request.queryValue(QStringLiteral("order_id"));
        // Data that is missing or is no JSON list gives an empty list, which then clears the rows
        // of that line.
        const QVariantList rows = QJsonDocument::fromJson(request.formValue(QStringLiteral("data")).toUtf8()).toVariant().toList();
        if (gid.isEmpty() || m_records.find(groups, gid).isEmpty())
            return answer(false);
        if (line.isEmpty())
            return orderText(QStringLiteral("no"));
        m_records.change(groups, SampleRecords::where(gid), [&line, &rows](QVariantMap &group) {
            // The rows are kept in a map by line id within the group. The request replaces the
            // rows of its own line in full and leaves those of the other lines alone.
            QVariantMap moneys = group.value(QStringLiteral("moneys")).toMap();
            moneys.insert(line, rows);
            group.insert(QStringLiteral("moneys"), moneys);
        });
        return orderText(QStringLiteral("yes"));
    });
    // the quotation sent to the dealer, and taken back
    m_commands.insert(QStringLiteral("confirm_order"), [setOn, answer](const Request &request) {
        return answer(setOn({ request.queryValue(QStringLiteral("id")) }, { { QStringLiteral("status"), QStringLiteral("已回传") } }));
    });
    m_commands.insert(QStringLiteral("back_recall_price"), [this, groups, setOn, answer](const Request &request) {
        // The id comes from the "data" form here, while confirm_order takes it from the query.
        const QString id = orderForm(request).value(QStringLiteral("group_id")).toString();
        const QVariantMap group = id.isEmpty() ? QVariantMap() : m_records.find(groups, id);
        if (group.isEmpty())
            return answer(false);
        // a quotation in production, or later, stays
        const QString status = group.value(QStringLiteral("status")).toString();
        // Allowed from 已回传, 已确认 and 已定货. For the last of these the group keeps its status and the
        // answer is still yes, so a repeated withdrawal does no harm.
        if (status != QStringLiteral("已回传") && status != QStringLiteral("已确认") && status != QStringLiteral("已定货"))
            return orderText(QStringLiteral("no"));
        return answer(setOn({ id }, { { QStringLiteral("status"), QStringLiteral("已定货") } }));
    });
    // a picture record per quotation picture, its address once stored
    m_records.hold(QStringLiteral("pricePhotoIds"), QVariantList(), 8801);
    // Pictures of a group and those without one take their ids from the same counter,
    // "pricePhotoIds". An id therefore names one picture across both places, and
    // change_order_price_photo can look in one after the other.
    m_records.hold(QStringLiteral("callBacks"), QVariantList());
    m_commands.insert(QStringLiteral("save_order_price_photo"), [this, groups](const Request &request) {
        const QString gid = request.queryValue(QStringLiteral("oid"));
        // A refusal is a small JSON object here, while success is the bare id as text, so a caller
        // can tell the two apart without a status.
        if (gid.isEmpty() || m_records.find(groups, gid).isEmpty())
            return orderText(QStringLiteral(R"({"result":"no"})"));
        const qint64 id = m_records.nextId(QStringLiteral("pricePhotoIds"));
        m_records.change(groups, SampleRecords::where(gid), [id](QVariantMap &group) {
            QVariantList photos = group.value(QStringLiteral("price_photos")).toList();
            // The picture gets its record and id before its file has an address.
            // change_order_price_photo fills in "file_url" once that is known, and until then an
            // empty one means a picture not stored yet.
            photos << QVariantMap { { QStringLiteral("id"), id }, { QStringLiteral("file_url"), QString() } };
            group.insert(QStringLiteral("price_photos"), photos);
        });
        return orderText(QString::number(id));
    });
    m_commands.insert(QStringLiteral("change_order_price_photo"), [this, groups](const Request &request) {
        const QString id = request.queryValue(QStringLiteral("id"));
        const QString url = request.queryValue(QStringLiteral("url"));
        // The pictures without a group are tried first, as they are records of their own and can
        // be set by id.
        bool done = !id.isEmpty() && !url.isEmpty()
                && m_records.set(QStringLiteral("callBacks"), id, { { QStringLiteral("file_url"), url } });
        if (!done && !id.isEmpty() && !url.isEmpty()) {
            // The request does not name the group, so all groups are searched for the picture. The
            // captures by reference are sound because `done`, `id` and `url` outlive the call, and
            // `done` brings the result out of the lambda.
            m_records.change(groups, [](const QVariantMap &) { return true; }, [&](QVariantMap &group) {
                QVariantList photos = group.value(QStringLiteral("price_photos")).toList();
                for (QVariant &item : photos) {
                    QVariantMap photo = item.toMap();
                    if (photo.value(QStringLiteral("id")).toString() != id)
                        continue;
                    photo.insert(QStringLiteral("file_url"), url);
                    // `photo` is a copy, so it is put back into the list, and the list back into
                    // the group below.
                    item = photo;
                    done = true;
                }
                group.insert(QStringLiteral("price_photos"), photos);
            });
        }
        return orderText(done ? QStringLiteral("yes") : QStringLiteral("no such photo"));
    });
    // the delivery companies: made, edited, deleted
    const QString companies = QStringLiteral("deliveryCompanies");
    m_commands.insert(QStringLiteral("load_delivery_company"), [this, companies](const Request &) {
        return orderJson(m_records.rows(companies));
    });
    // Takes over the known fields that were sent and nothing else. The id is not among them, so an
    // add cannot choose its own and an edit cannot change it.
    const auto companyFields = [](const QVariantMap &sent) {
        QVariantMap fields;
        for (const char *key : { "name", "phone", "note", "qq", "weixin" }) {
            if (sent.contains(QLatin1String(key)))
                fields.insert(QLatin1String(key), sent.value(QLatin1String(key)).toString());
        }
        return fields;
    };
    m_commands.insert(QStringLiteral("add_delivery_company"), [this, companies, companyFields](const Request &request) {
        const QVariantMap fields = companyFields(orderForm(request));
        // A company needs a name to be added, and one made of spaces counts as none. On success
        // the answer is the new id.
        if (fields.value(QStringLiteral("name")).toString().trimmed().isEmpty())
            return orderText(QStringLiteral("no name"));
        return orderText(m_records.add(companies, fields));
    });
    m_commands.insert(QStringLiteral("edit_delivery_company"), [this, companies, companyFields](const Request &request) {
        const QVariantMap sent = orderForm(request);
        const QString id = sent.value(QStringLiteral("id")).toString();
        // With an empty id the set is not attempted, and the answer is the same as for an unknown
        // company.
        return orderText(!id.isEmpty() && m_records.set(companies, id, companyFields(sent)) ? QStringLiteral("yes")
                                                                                         : QStringLiteral("no such company"));
    });
    m_commands.insert(QStringLiteral("del_delivery_company"), [this, companies](const Request &request) {
        const QString id = request.queryValue(QStringLiteral("id"));
        return orderText(!id.isEmpty() && m_records.remove(companies, SampleRecords::where(id)) > 0 ? QStringLiteral("yes")
                                                                                                   : QStringLiteral("no such company"));
    });

    // a dealer's logistics pictures: a new one from the computer, one deleted
    const QString logistics = QStringLiteral("logistics");
    m_commands.insert(QStringLiteral("save_logistic"), [this, logistics](const Request &request) {
        const QString cid = request.queryValue(QStringLiteral("cid"));
        const QString url = request.queryValue(QStringLiteral("url"));
        // A cid that is missing or no number reads as 0 and is refused along with negative ones. A
        // picture without an address is refused too, since it is stored before this call.
        if (cid.toInt() < 1 || url.isEmpty())
            return orderText(QStringLiteral("no"));
        // There is no separate small picture, so the same address serves for both. The time is the
        // one the request sends, not the time of the call.
        return orderText(m_records.add(logistics, { { QStringLiteral("cid"), cid },
                                                    { QStringLiteral("name"), request.queryValue(QStringLiteral("name")) },
                                                    { QStringLiteral("file_url"), url },
                                                    { QStringLiteral("thumb_url"), url },
                                                    { QStringLiteral("create_time"), request.queryValue(QStringLiteral("time")) } }));
    });
    m_commands.insert(QStringLiteral("delete_logistic"), [this, logistics](const Request &request) {
        const QString id = request.queryValue(QStringLiteral("id"));
        return orderText(!id.isEmpty() && m_records.remove(logistics, SampleRecords::where(id)) > 0 ? QStringLiteral("yes")
                                                                                                   : QStringLiteral("no such picture"));
    });

    // a quotation without a group: a picture record of the dealer's own
    m_commands.insert(QStringLiteral("add_call_back"), [this](const Request &request) {
        if (request.queryValue(QStringLiteral("cid")).toInt() < 1)
            return orderText(QStringLiteral("no"));
        // Drawn from the counter that save_order_price_photo uses, which keeps the ids of the two
        // kinds apart. The record is then put under this id instead of being added with one from
        // its own list.
        const qint64 id = m_records.nextId(QStringLiteral("pricePhotoIds"));
        m_records.put(QStringLiteral("callBacks"), { { QStringLiteral("id"), id },
                                                     { QStringLiteral("cid"), request.queryValue(QStringLiteral("cid")) },
                                                     { QStringLiteral("cName"), request.queryValue(QStringLiteral("cName")) },
                                                     { QStringLiteral("address"), request.queryValue(QStringLiteral("address")) },
                                                     { QStringLiteral("file_url"), QString() } });
        // The caller needs this id to send the picture's address afterwards with
        // change_order_price_photo.
        return orderText(QString::number(id));
    });
}

#include "sampleservice.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutexLocker>
#include <QUrl>

// The path-style order service ("/order/<route>"): a dealer's local orders,
// made by the checkout, listed and searched by the local orders page, and
// placed with the factory (state 0), where they join the factory's order
// groups; a group's detail, of a local order or of a factory group.

namespace {

using Reply = SampleService::Reply;

const QString kOrderRoutes = QStringLiteral("/DO_DO_Dazi/1.0.1/order/");

Reply orderJson(const QVariant &value)
{
    return VomixTest::FakeMakerService::json(QJsonDocument::fromVariant(value).toJson(QJsonDocument::Compact));
}

Reply orderEnvelope(bool done, const QString &msg, const QVariant &data)
{
    return orderJson(QVariantMap { { QStringLiteral("status"), done ? QStringLiteral("1") : QStringLiteral("0") },
                                   { QStringLiteral("msg"), msg },
                                   { QStringLiteral("data"), data } });
}

// The route after the service's path, each segment decoded.
QStringList orderSegments(const VomixTest::FakeMakerService::Request &request)
{
    QByteArray target = request.rawTarget;
    const int query = target.indexOf('?');
    if (query >= 0)
        target.truncate(query);
    const QByteArray marker = kOrderRoutes.toUtf8();
    const int at = target.indexOf(marker);
    QStringList segments;
    for (const QByteArray &segment : target.mid(at < 0 ? 0 : at + marker.size()).split('/'))
        segments << QUrl::fromPercentEncoding(segment);
    return segments;
}

QString orderNow()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

bool holdsText(const QVariantMap &map, const char *key, const QString &text)
{
    return map.value(QLatin1String(key)).toString().contains(text, Qt::CaseInsensitive);
}

} // namespace

int SampleService::nextOrderIdLocked() const
{
    int last = 0;
    for (const QVariant &item : m_orderGroups)
        last = qMax(last, item.toMap().value(QStringLiteral("group")).toMap().value(QStringLiteral("id")).toInt());
    for (const QVariant &item : m_localOrders)
        last = qMax(last, item.toMap().value(QStringLiteral("id")).toInt());
    return last + 1;
}

bool SampleService::orderGroupMatches(const QVariantMap &entry, const QString &keyword)
{
    if (keyword.trimmed().isEmpty())
        return true;
    const QString key = keyword.trimmed();
    const QVariantMap group = entry.value(QStringLiteral("group")).toMap();
    for (const char *field : { "order_code", "customer", "name", "tel", "address" })
        if (holdsText(group, field, key))
            return true;
    for (const QVariant &line : entry.value(QStringLiteral("orders")).toList())
        if (holdsText(line.toMap(), "name", key))
            return true;
    return false;
}

QVariantList SampleService::orderGroupsMatching(const QString &keyword) const
{
    QVariantList found;
    QMutexLocker lock(&m_mutex);
    for (const QVariant &item : m_orderGroups)
        if (orderGroupMatches(item.toMap(), keyword))
            found << item;
    return found;
}

QString SampleService::placeWithFactoryLocked(const QVariantMap &order)
{
    const int id = nextOrderIdLocked();
    const QString gid = QString::number(id);
    const QDateTime now = QDateTime::currentDateTime();
    QVariantMap group;
    for (const char *key : { "customer", "name", "tel", "address", "measure_time", "down_payment", "ps",
                             "special_requirements", "end_time" })
        group.insert(QLatin1String(key), order.value(QLatin1String(key)).toString());
    group.insert(QStringLiteral("id"), gid);
    group.insert(QStringLiteral("order_code"),
                 QStringLiteral("DD%1%2").arg(now.toString(QStringLiteral("yyyyMMdd"))).arg(id % 1000, 3, 10, QLatin1Char('0')));
    group.insert(QStringLiteral("create_time"), orderNow());
    group.insert(QStringLiteral("price"), QString()); // not quoted yet
    group.insert(QStringLiteral("status"), 0);
    group.insert(QStringLiteral("sign_file"), QString());

    QVariantList lines;
    int n = 0;
    for (const QVariant &item : order.value(QStringLiteral("orders")).toList()) {
        QVariantMap line = item.toMap();
        const QString lineId = gid + QString::number(++n);
        lines << QVariantMap { { QStringLiteral("id"), lineId }, { QStringLiteral("gid"), gid },
                               { QStringLiteral("name"), line.value(QStringLiteral("name")) },
                               { QStringLiteral("status"), 0 }, { QStringLiteral("oss_oid"), QString() },
                               { QStringLiteral("oss_status"), QString() },
                               { QStringLiteral("logistics_info"), QString() } };
        // what the detail and the progress page read of the line
        line.insert(QStringLiteral("id"), lineId);
        line.insert(QStringLiteral("gid"), gid);
        line.insert(QStringLiteral("status"), 0);
        line.insert(QStringLiteral("oss"), QVariantList());
        m_orderRecords << line;
    }
    m_orderGroups.prepend(QVariantMap { { QStringLiteral("group"), group }, { QStringLiteral("orders"), lines } });
    return gid;
}

// A line as the checkout and the local orders page read it, with its
// attributes named after their formats.
QVariantMap SampleService::detailLine(const QVariantMap &line) const
{
    QVariantMap detail = line;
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
        const QVariantMap format = formats.value(attr.value(QStringLiteral("fid")).toString());
        attr.insert(QStringLiteral("format"), QVariantMap { { QStringLiteral("name"), format.value(QStringLiteral("name")) } });
        const QString option = attr.value(QStringLiteral("detail_id")).toString();
        if (options.contains(option))
            attr.insert(QStringLiteral("detail"), QVariantMap { { QStringLiteral("id"), option },
                                                               { QStringLiteral("text"), options.value(option) } });
        attrs << attr;
    }
    detail.remove(QStringLiteral("attr"));
    detail.insert(QStringLiteral("attrs"), attrs);
    for (const QVariant &item : second.value(QStringLiteral("order_title")).toList())
        if (item.toMap().value(QStringLiteral("id")).toString() == line.value(QStringLiteral("tid")).toString())
            detail.insert(QStringLiteral("format_title"), QVariantMap { { QStringLiteral("name"), item.toMap().value(QStringLiteral("name")) } });
    return detail;
}

// The lines of a local order or of a factory group; false when neither has the id.
bool SampleService::orderGroupLines(const QString &id, QVariantList &lines) const
{
    QMutexLocker lock(&m_mutex);
    for (const QVariant &item : m_localOrders) {
        const QVariantMap order = item.toMap();
        if (order.value(QStringLiteral("id")).toString() != id)
            continue;
        for (const QVariant &line : order.value(QStringLiteral("orders")).toList())
            lines << detailLine(line.toMap());
        return true;
    }
    for (const QVariant &item : m_orderGroups) {
        const QVariantMap entry = item.toMap();
        if (entry.value(QStringLiteral("group")).toMap().value(QStringLiteral("id")).toString() != id)
            continue;
        for (const QVariant &value : entry.value(QStringLiteral("orders")).toList()) {
            QVariantMap line = value.toMap();
            for (const QVariant &record : m_orderRecords)
                if (record.toMap().value(QStringLiteral("id")).toString() == line.value(QStringLiteral("id")).toString())
                    line.insert(record.toMap()); // the record fills in count, price and attributes
            if (!line.contains(QStringLiteral("count")))
                line.insert(QStringLiteral("count"), 1);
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
    for (const char *key : { "cid", "customer", "name", "tel", "address", "ps", "measure_time", "down_payment",
                             "end_time", "create_time", "total_price", "special_requirements", "state" })
        order.insert(QLatin1String(key), data.value(QLatin1String(key)));
    order.insert(QStringLiteral("id"), id.toInt());
    QVariantList lines;
    int n = 0;
    for (const QVariant &item : sent) {
        const QVariantMap entry = item.toMap();
        const QVariantMap placed = entry.value(QStringLiteral("order")).toMap();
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
        line.insert(QStringLiteral("price"), price);
        line.insert(QStringLiteral("offer_price"), placed.value(QStringLiteral("offer_price"), price));
        line.insert(QStringLiteral("file_url"), placed.value(QStringLiteral("fileUrl")));
        line.insert(QStringLiteral("id"), id.toInt() * 100 + ++n);
        line.insert(QStringLiteral("gid"), id.toInt());
        line.insert(QStringLiteral("status"), 0);
        line.insert(QStringLiteral("attr"), entry.value(QStringLiteral("attr")).toList());
        lines << line;
    }
    order.insert(QStringLiteral("orders"), lines);
    return order;
}

bool SampleService::newOrderAnswer(const Request &request, Reply &reply)
{
    const QStringList segments = orderSegments(request);
    const QString name = segments.value(0);
    const QVariantMap data = QJsonDocument::fromJson(request.body).object().value(QStringLiteral("data")).toObject().toVariantMap();
    // the list as the local orders page shows it: the newest first
    const auto shown = [](const QVariantList &orders) {
        QVariantList rows;
        for (const QVariant &item : orders)
            rows.prepend(item);
        return rows;
    };
    if (name == QLatin1String("getLocalOrderList")) {
        // getLocalOrderList/<cid>/<page from 1>/<count>
        const int page = qMax(1, segments.value(2).toInt());
        const int count = segments.value(3).toInt();
        QMutexLocker lock(&m_mutex);
        const QVariantList rows = shown(m_localOrders);
        reply = orderJson(QVariantMap { { QStringLiteral("data"),
                                          QVariantMap { { QStringLiteral("total_count"), rows.size() },
                                                        { QStringLiteral("order"),
                                                          count > 0 ? rows.mid((page - 1) * count, count) : rows } } } });
        return true;
    }
    if (name == QLatin1String("searchOrder")) {
        // searchOrder/<cid>/<key>: the orders whose customer, phone or address hold the key
        const QString key = segments.value(2).trimmed();
        QVariantList found;
        QMutexLocker lock(&m_mutex);
        for (const QVariant &item : shown(m_localOrders)) {
            const QVariantMap order = item.toMap();
            if (!key.isEmpty()
                && (holdsText(order, "name", key) || holdsText(order, "tel", key) || holdsText(order, "address", key)))
                found << order;
        }
        reply = orderJson(QVariantMap { { QStringLiteral("data"), QVariantMap { { QStringLiteral("order"), found } } } });
        return true;
    }
    if (name == QLatin1String("getOrderGroupDetail")) {
        QVariantList lines;
        if (!orderGroupLines(segments.value(1), lines))
            reply = orderEnvelope(false, QStringLiteral("订单不存在"), QVariant());
        else
            reply = orderEnvelope(true, QStringLiteral("yes"), lines);
        return true;
    }
    if (name == QLatin1String("addOrder") || name == QLatin1String("editOrder")) {
        const bool adding = name == QLatin1String("addOrder");
        QMutexLocker lock(&m_mutex);
        int at = -1;
        if (!adding) {
            for (int i = 0; i < m_localOrders.size() && at < 0; ++i)
                if (m_localOrders.at(i).toMap().value(QStringLiteral("id")).toString()
                    == data.value(QStringLiteral("gid")).toString())
                    at = i;
            if (at < 0) {
                reply = orderEnvelope(false, QStringLiteral("订单不存在"), QVariant());
                return true;
            }
        }
        const QString id = adding ? QString::number(nextOrderIdLocked())
                                  : m_localOrders.at(at).toMap().value(QStringLiteral("id")).toString();
        QString why;
        QVariantMap order = localOrderFrom(data, id, why);
        if (order.isEmpty()) {
            reply = orderEnvelope(false, why, QVariant());
            return true;
        }
        const QVariantMap before = adding ? QVariantMap() : m_localOrders.at(at).toMap();
        // held first, so the factory's group takes an id of its own
        if (adding) {
            m_localOrders << order;
            at = m_localOrders.size() - 1;
        }
        // an order goes to the factory once, when it is first placed (state 0)
        QString factoryGroup = before.value(QStringLiteral("factory_gid")).toString();
        if (factoryGroup.isEmpty() && order.value(QStringLiteral("state")).toInt() == 0)
            factoryGroup = placeWithFactoryLocked(order);
        if (!factoryGroup.isEmpty())
            order.insert(QStringLiteral("factory_gid"), factoryGroup);
        m_localOrders[at] = order;
        reply = orderEnvelope(true, QStringLiteral("yes"), QVariantMap { { QStringLiteral("gid"), id.toInt() } });
        return true;
    }
    if (name == QLatin1String("deleteOrder")) {
        const QString lineId = segments.value(1);
        QMutexLocker lock(&m_mutex);
        for (QVariant &item : m_localOrders) {
            QVariantMap order = item.toMap();
            QVariantList lines = order.value(QStringLiteral("orders")).toList();
            for (int i = 0; i < lines.size(); ++i) {
                if (lines.at(i).toMap().value(QStringLiteral("id")).toString() != lineId)
                    continue;
                lines.removeAt(i);
                order.insert(QStringLiteral("orders"), lines);
                item = order;
                reply = orderEnvelope(true, QStringLiteral("yes"), QVariantList());
                return true;
            }
        }
        reply = orderEnvelope(false, QStringLiteral("订单不存在"), QVariant());
        return true;
    }
    if (name == QLatin1String("deleteOrderGroups")) {
        const QStringList ids = segments.value(1).split(QLatin1Char(','), Qt::SkipEmptyParts);
        QMutexLocker lock(&m_mutex);
        QVariantList kept;
        for (const QVariant &item : qAsConst(m_localOrders))
            if (!ids.contains(item.toMap().value(QStringLiteral("id")).toString()))
                kept << item;
        m_localOrders = kept;
        reply = orderEnvelope(true, QStringLiteral("yes"), QVariantList());
        return true;
    }
    return false;
}

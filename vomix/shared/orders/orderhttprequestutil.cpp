/*
 * Sends order commands to several network endpoints and reports the answers as signals carrying an
 * action id and the reply text. The request methods build a path and a body and hand them to
 * send(), which notes the id either in a map keyed by the reply or in one shared current id;
 * onFinished() looks it up again when the reply ends. The calls do not wait for the answer. A
 * request that could not be sent gives no signal, except in doRequestAddOrder().
 */
#include "orderhttprequestutil.h"

#include "loadserial.h"
#include "replyfailure.h"

#include "vcommand.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vreply.h"

#include <QNetworkReply>
#include <QPointer>

using Fendal::VCommand;
using Fendal::VNetwork;
using Fendal::VReply;

// These ids are not sent to the server. They come back in doRequestDone and doRequestEnded to say
// which kind of request an answer belongs to, so a new constant needs a text no other one has.
const char *const OrderHttpRequestUtil::ACTION_ADD_CONSUMER_ORDER = "1";
const char *const OrderHttpRequestUtil::ACTION_GET_CONSUMER_ORDER = "2";
const char *const OrderHttpRequestUtil::ACTION_GET_CONSUMER_ORDER_COUNT = "3";
const char *const OrderHttpRequestUtil::ACTION_ARRANGE_MEASURE = "4";
const char *const OrderHttpRequestUtil::ACTION_UPDATE_CONSUMER_ORDER = "5";
const char *const OrderHttpRequestUtil::ACTION_GET_CONSUMER_MEASURE_ORDER_WITH_STATE = "6";
const char *const OrderHttpRequestUtil::ACTION_GET_CONSUMER_MEASURE_ORDER_COUNT_WITH_STATE = "7";
const char *const OrderHttpRequestUtil::ACTION_UPDATE_CONSUMER_MEASURE_ORDERS = "8";
const char *const OrderHttpRequestUtil::ACTION_LOAD_ORDER_GROUP = "9";
const char *const OrderHttpRequestUtil::ACTION_LOAD_ORDER_GROUP_COUNT = "10";
const char *const OrderHttpRequestUtil::ACTION_GET_ORDER = "11";
const char *const OrderHttpRequestUtil::ACTION_ADD_ORDER = "12";
const char *const OrderHttpRequestUtil::ACTION_BEGIN_PRODUCTION = "13";
const char *const OrderHttpRequestUtil::ACTION_BEGIN_DELIVER = "14";
const char *const OrderHttpRequestUtil::ACTION_UPDATE_LOGISTICE = "15";
const char *const OrderHttpRequestUtil::ACTION_PROVIDE_PRICE = "16";
const char *const OrderHttpRequestUtil::ACTION_DELETE_ORDER_GROUP = "17";
const char *const OrderHttpRequestUtil::ACTION_SET_ORDER_STATUS = "18";
const char *const OrderHttpRequestUtil::ACTION_REPLACE_ORDER_MEASURE_FORMAT = "19";
const char *const OrderHttpRequestUtil::ACTION_GET_NEW_LOCAL_ORDER_LIST = "20";
const char *const OrderHttpRequestUtil::ACTION_GET_NEW_ORDER_GROUP_DETAIL = "21";
const char *const OrderHttpRequestUtil::ACTION_DELETENEWORDER_GRPUP = "22";
const char *const OrderHttpRequestUtil::ACTION_DELETE_NEW_ORDER = "23";
const char *const OrderHttpRequestUtil::ACTION_ADD_NEW_ORDER = "24";
const char *const OrderHttpRequestUtil::ACTION_EDIT_NEW_ORDER = "25";
const char *const OrderHttpRequestUtil::ACTION_SEARCH_NEW_ORDER = "26";

namespace {

const char kConsumerOrder[] = "consumerorder";
const char kOrder[] = "order";
const char kNewOrder[] = "newOrder";

QByteArray json(const QVariant &data)
{
    bool ok = true;
    return serialize(data, ok);
}

// One "key=value" of a form body, readable by a form decoder.
QByteArray field(const char *key, const QString &value)
{
    return QByteArray(key) + '=' + VCommand::encodeFormValue(value.toUtf8());
}

QString segment(const QString &text)
{
    return VCommand::encodePathSegment(text);
}

} // namespace

OrderHttpRequestUtil::OrderHttpRequestUtil(QObject *parent)
    : QObject(parent)
{
}

// Makes an object for a single request: the first answer schedules its deletion. The serial is
// taken here, not when the request is sent, so calling forLoad() again already outdates the
// earlier object. `loads` is captured by reference and must live as long as an answer can arrive;
// `owner` is both parent and connection context, so the handler does not run once the owner is
// gone.
OrderHttpRequestUtil *OrderHttpRequestUtil::forLoad(
        QObject *owner, LoadSerial &loads,
        std::function<void(const QString &action, const QString &content)> handler)
{
    const quint64 serial = loads.begin();
    auto *request = new OrderHttpRequestUtil(owner);
    connect(request, &OrderHttpRequestUtil::doRequestDone, owner,
            [request, serial, &loads, handler](QString action, QString content) {
                // Done before the serial is checked, so that an outdated answer frees its object
                // too. It has to be deleteLater(): the object is still emitting, and onFinished()
                // goes on to use it after this signal.
                request->deleteLater();
                if (loads.isLatest(serial))
                    handler(action, content);
            });
    return request;
}

// Returns null when nothing was sent. `id` is stored in m_currentId before the endpoint is looked
// up, so a Current request replaces the previous id even if it then fails to go out; a map entry
// is made only for a reply that exists.
QNetworkReply *OrderHttpRequestUtil::send(const char *id, Tie tie, Method method, const char *endpoint,
                                          const QString &path, QByteArray body)
{
    if (tie & Current)
        m_currentId = QLatin1String(id);
    VNetwork *network = VNetwork::getInstance(QLatin1String(endpoint));
    if (!network)
        return nullptr;
    QNetworkReply *reply = nullptr;
    switch (method) {
    case Get: reply = network->getData(path, false, false); break;
    case PostForm: reply = network->postData(path, body); break;
    case PostJson: reply = network->postJson(path, body); break;
    }
    if (!reply)
        return nullptr; // signed out: nothing went out, nothing will come back
    // a service that takes the request and never answers must not keep the
    // page waiting: the aborted reply comes back as a failure, with no text
    VNetwork::limitWait(reply);
    // The address is kept as a number because it serves only as a map key. The handler may be
    // given a null reply, and the entry must still be found then.
    const quintptr key = quintptr(reply);
    if (tie & Mapped)
        m_replyIds.insert(key, QLatin1String(id));
    VReply::onFinished(reply, this, [this, key](QNetworkReply *ended) { onFinished(ended, key); });
    return reply;
}

void OrderHttpRequestUtil::onFinished(QNetworkReply *reply, quintptr key)
{
    // Taken out before the null check, so an ended reply leaves no entry behind that a later reply
    // at the same address could pick up. A reply without an entry gets the id of the latest
    // Current request.
    QString id = m_replyIds.take(key);
    if (id.isEmpty())
        id = m_currentId;
    if (!reply)
        return;
    // The body can be read only once, so both signals share this copy. It is passed on after an
    // error as well; only doRequestEnded tells the two cases apart, by a `failure` that is empty
    // on success.
    const QString data = QString::fromUtf8(reply->readAll());
    const QString failure =
            reply->error() != QNetworkReply::NoError ? ReplyFailure::reason(reply, QString()) : QString();
    // a receiver of the first may let this object go
    const QPointer<OrderHttpRequestUtil> alive(this);
    emit doRequestDone(id, data);
    if (alive)
        emit doRequestEnded(id, data, failure);
}

// Tied by Current alone, so the answer is reported under whatever m_currentId holds when it
// arrives. An object should therefore have one such request under way at a time. `data` is
// serialised as it is, with no check of its members.
void OrderHttpRequestUtil::consumerOrder(const char *id, const char *command, const QVariant &data)
{
    send(id, Current, PostForm, kConsumerOrder, VCommand(QLatin1String(command)), VCommand::formData(json(data)));
}

void OrderHttpRequestUtil::doRequestAddConsumerOrder(QVariant data)
{
    consumerOrder(ACTION_ADD_CONSUMER_ORDER, "add_consumer_order", data);
}

void OrderHttpRequestUtil::doRequestGetConsumerOrder(QVariant data)
{
    consumerOrder(ACTION_GET_CONSUMER_ORDER, "get_consumer_order", data);
}

void OrderHttpRequestUtil::doRequestGetConsumerOrderCount(QVariant data)
{
    consumerOrder(ACTION_GET_CONSUMER_ORDER_COUNT, "get_consumer_order_count", data);
}

void OrderHttpRequestUtil::doRequestArrangeMeasure(QVariant data)
{
    consumerOrder(ACTION_ARRANGE_MEASURE, "arrange_measure", data);
}

void OrderHttpRequestUtil::doRequestUpdateConsumerOrder(QVariant data)
{
    consumerOrder(ACTION_UPDATE_CONSUMER_ORDER, "update_consumer_order", data);
}

void OrderHttpRequestUtil::doRequestGetConsumerMeasureOrderWithState(QVariant data)
{
    consumerOrder(ACTION_GET_CONSUMER_MEASURE_ORDER_WITH_STATE, "get_consumer_measure_order_with_state", data);
}

void OrderHttpRequestUtil::doRequestGetConsumerMeasureOrderCountWithState(QVariant data)
{
    consumerOrder(ACTION_GET_CONSUMER_MEASURE_ORDER_COUNT_WITH_STATE, "get_consumer_measure_order_count_with_state",
                  data);
}

void OrderHttpRequestUtil::doRequestUpdateConsumerMeasureOrders(QVariant data)
{
    consumerOrder(ACTION_UPDATE_CONSUMER_MEASURE_ORDERS, "update_consumer_measure_orders", data);
}

void OrderHttpRequestUtil::doRequestLoadOrderGroup(QVariant data)
{
    consumerOrder(ACTION_LOAD_ORDER_GROUP, "load_new_order_group", data);
}

void OrderHttpRequestUtil::doRequestLoadOrderGroupCount(QVariant data)
{
    consumerOrder(ACTION_LOAD_ORDER_GROUP_COUNT, "load_order_group_count", data);
}

void OrderHttpRequestUtil::doRequestGetOrder(QString gid)
{
    // Mapped keeps the action id right with other requests under way, but the signals do not carry
    // the gid: answers to two of these calls differ only in their text.
    send(ACTION_GET_ORDER, Mapped, Get, "app-dolmu", VCommand(QStringLiteral("get_order")).add(QStringLiteral("gid"), gid));
}

// `paramStr` must already be encoded and start with its first key, since the '&' is added here.
// When nothing can be sent, doRequestDone comes with an empty text before this method returns, so
// receivers must be connected beforehand; doRequestEnded does not follow.
void OrderHttpRequestUtil::doRequestAddOrder(QString paramStr, QVariant data)
{
    // the caller's parameters are a ready command fragment
    QNetworkReply *reply = send(ACTION_ADD_ORDER, Mapped, PostForm, kOrder,
                                VCommand(QStringLiteral("add_order")).addRaw(QLatin1Char('&') + paramStr),
                                json(data));
    // a placing that goes nowhere must end too, so that it can be placed again
    if (!reply)
        emit doRequestDone(QLatin1String(ACTION_ADD_ORDER), QString());
}

void OrderHttpRequestUtil::doRequestBeginProduction(QString idStr)
{
    send(ACTION_BEGIN_PRODUCTION, Mapped, PostForm, kOrder, VCommand(QStringLiteral("begin_production")),
         field("ids", idStr));
}

void OrderHttpRequestUtil::doRequestBeginDeliver(QString idStr)
{
    send(ACTION_BEGIN_DELIVER, Mapped, PostForm, kOrder, VCommand(QStringLiteral("begin_deliver")),
         field("ids", idStr));
}

void OrderHttpRequestUtil::doRequestUpdateLogistics(QString idStr, QString material)
{
    // Each value is encoded by field() before the joining '&' is added, so an '&' inside
    // `material` cannot start a new field. "3" and "box" give ids=3&logistics=box.
    send(ACTION_UPDATE_LOGISTICE, Both, PostForm, kOrder, VCommand(QStringLiteral("update_logistics")),
         field("ids", idStr) + '&' + field("logistics", material));
}

void OrderHttpRequestUtil::doRequestProvidePrice(int gid, QString idStr, QString price)
{
    send(ACTION_PROVIDE_PRICE, Both, PostForm, kOrder,
         VCommand(QStringLiteral("provide_price")).add(QStringLiteral("gid"), gid),
         field("ids", idStr) + '&' + field("price", price));
}

void OrderHttpRequestUtil::doRequestDeleteOrderGroup(QStringList idList)
{
    // The ids travel as one parameter, joined by commas.
    send(ACTION_DELETE_ORDER_GROUP, Both, Get, kOrder,
         VCommand(QStringLiteral("delete_order_group")).add(QStringLiteral("idStr"), idList.join(QLatin1Char(','))));
}

void OrderHttpRequestUtil::doRequestSetOrderStatus(int groupId, int status)
{
    const QVariantMap body{{QStringLiteral("id"), groupId}, {QStringLiteral("status"), status}};
    send(ACTION_SET_ORDER_STATUS, Both, PostForm, "defalut", VCommand(QStringLiteral("set_order_status")), json(body));
}

void OrderHttpRequestUtil::doRequestReplaceOrderMeasureFormat(QVariant data)
{
    consumerOrder(ACTION_REPLACE_ORDER_MEASURE_FORMAT, "replace_order_measure_format", data);
}

void OrderHttpRequestUtil::doRequestGetNewLocalOrderList(size_t pageIndex, size_t count, int cid)
{
    // The path puts the customer first, unlike the parameters: page 2, count 20 and cid 5 give
    // getLocalOrderList/5/2/20.
    send(ACTION_GET_NEW_LOCAL_ORDER_LIST, Mapped, Get, kNewOrder,
         QStringLiteral("getLocalOrderList/%1/%2/%3").arg(cid).arg(quint64(pageIndex)).arg(quint64(count)));
}

void OrderHttpRequestUtil::doRequestGetNewOrderGroupDetail(size_t groupID)
{
    send(ACTION_GET_NEW_ORDER_GROUP_DETAIL, Mapped, Get, kNewOrder,
         QStringLiteral("getOrderGroupDetail/%1").arg(quint64(groupID)));
}

void OrderHttpRequestUtil::doRequestGetFacturerLocalOrderList(size_t pageIndex, size_t count)
{
    send(ACTION_GET_NEW_ORDER_GROUP_DETAIL, Mapped, Get, kNewOrder,
         QStringLiteral("getFactoryOrderList/%1/%2").arg(quint64(pageIndex)).arg(quint64(count)));
}

void OrderHttpRequestUtil::doRequestDeleteNewOrderGroup(QStringList groupIDs)
{
    QStringList segments;
    // Encoded one by one before joining, so the commas between them remain separators: "7" and "9"
    // give deleteOrderGroups/7,9.
    for (const QString &id : groupIDs)
        segments << segment(id);
    send(ACTION_DELETENEWORDER_GRPUP, Mapped, Get, kNewOrder,
         QStringLiteral("deleteOrderGroups/") + segments.join(QLatin1Char(',')));
}

void OrderHttpRequestUtil::doRequestDeleteNewOrder(size_t ID)
{
    send(ACTION_DELETE_NEW_ORDER, Both, Get, kNewOrder, QStringLiteral("deleteOrder/%1").arg(quint64(ID)));
}

void OrderHttpRequestUtil::doRequestAddNewOrder(QVariant data)
{
    send(ACTION_ADD_NEW_ORDER, Mapped, PostJson, kNewOrder, QStringLiteral("addOrder"), json(data));
}

void OrderHttpRequestUtil::doRequestEditNewOrder(QVariant data)
{
    // The path names no order, so `data` itself has to say which one is edited.
    send(ACTION_EDIT_NEW_ORDER, Mapped, PostJson, kNewOrder, QStringLiteral("editOrder"), json(data));
}

void OrderHttpRequestUtil::doRequestSearchNewOrder(int cid, QString key)
{
    // The search text is free input inside a path, so it is encoded as one segment; a '/' in it
    // would otherwise split the path.
    send(ACTION_SEARCH_NEW_ORDER, Mapped, Get, kNewOrder,
         QStringLiteral("searchOrder/") + QString::number(cid) + QLatin1Char('/') + segment(key));
}

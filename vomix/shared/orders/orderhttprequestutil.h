#ifndef ORDERHTTPREQUESTUTIL_H
#define ORDERHTTPREQUESTUTIL_H

#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstddef>
#include <functional>

class LoadSerial;

class QNetworkReply;

// The order centre's requests, one slot each. Every finished reply comes
// back through doRequestDone with the id of its request; the layer neither
// judges the text nor shows anything. A page owns one object and dispatches
// on the id. A request still unanswered after the command time-out
// (VNetwork::commandTimeout) is given up and comes back with no text, as a
// failed one does.
class OrderHttpRequestUtil : public QObject
{
    Q_OBJECT

public:
    static const char *const ACTION_ADD_CONSUMER_ORDER;
    static const char *const ACTION_GET_CONSUMER_ORDER;
    static const char *const ACTION_GET_CONSUMER_ORDER_COUNT;
    static const char *const ACTION_ARRANGE_MEASURE;
    static const char *const ACTION_UPDATE_CONSUMER_ORDER;
    static const char *const ACTION_GET_CONSUMER_MEASURE_ORDER_WITH_STATE;
    static const char *const ACTION_GET_CONSUMER_MEASURE_ORDER_COUNT_WITH_STATE;
    static const char *const ACTION_UPDATE_CONSUMER_MEASURE_ORDERS;
    static const char *const ACTION_LOAD_ORDER_GROUP;
    static const char *const ACTION_LOAD_ORDER_GROUP_COUNT;
    static const char *const ACTION_GET_ORDER;
    static const char *const ACTION_ADD_ORDER;
    static const char *const ACTION_BEGIN_PRODUCTION;
    static const char *const ACTION_BEGIN_DELIVER;
    static const char *const ACTION_UPDATE_LOGISTICE;
    static const char *const ACTION_PROVIDE_PRICE;
    static const char *const ACTION_DELETE_ORDER_GROUP;
    static const char *const ACTION_SET_ORDER_STATUS;
    static const char *const ACTION_REPLACE_ORDER_MEASURE_FORMAT;
    static const char *const ACTION_GET_NEW_LOCAL_ORDER_LIST;
    static const char *const ACTION_GET_NEW_ORDER_GROUP_DETAIL;
    static const char *const ACTION_DELETENEWORDER_GRPUP;
    static const char *const ACTION_DELETE_NEW_ORDER;
    static const char *const ACTION_ADD_NEW_ORDER;
    static const char *const ACTION_EDIT_NEW_ORDER;
    static const char *const ACTION_SEARCH_NEW_ORDER;

    explicit OrderHttpRequestUtil(QObject *parent = nullptr);

    // A request object for one load of `loads`, owned by `owner`: its answer
    // reaches `handler` only while that load is the newest of its kind (a
    // shared object would hand every answer the id of the last request), and
    // the object goes once answered.
    static OrderHttpRequestUtil *forLoad(QObject *owner, LoadSerial &loads,
                                         std::function<void(const QString &action, const QString &content)> handler);

    QString currentRequestId() const { return m_currentId; }
    int outstandingMapped() const { return m_replyIds.size(); }

public slots:
    void doRequestAddConsumerOrder(QVariant data);
    void doRequestGetConsumerOrder(QVariant data);
    void doRequestGetConsumerOrderCount(QVariant data);
    void doRequestArrangeMeasure(QVariant data);
    void doRequestUpdateConsumerOrder(QVariant data);
    void doRequestGetConsumerMeasureOrderWithState(QVariant data);
    void doRequestGetConsumerMeasureOrderCountWithState(QVariant data);
    void doRequestUpdateConsumerMeasureOrders(QVariant data);
    void doRequestLoadOrderGroup(QVariant data);
    void doRequestLoadOrderGroupCount(QVariant data);
    void doRequestGetOrder(QString gid);
    void doRequestAddOrder(QString paramStr, QVariant data);
    void doRequestBeginProduction(QString idStr);
    void doRequestBeginDeliver(QString idStr);
    void doRequestUpdateLogistics(QString idStr, QString material);
    void doRequestProvidePrice(int gid, QString idStr, QString price);
    void doRequestDeleteOrderGroup(QStringList idList);
    void doRequestSetOrderStatus(int groupId, int status);
    void doRequestReplaceOrderMeasureFormat(QVariant data);
    void doRequestGetNewLocalOrderList(size_t pageIndex, size_t count, int cid);
    void doRequestGetNewOrderGroupDetail(size_t groupID);
    void doRequestGetFacturerLocalOrderList(size_t pageIndex, size_t count);
    void doRequestDeleteNewOrderGroup(QStringList groupIDs);
    void doRequestDeleteNewOrder(size_t ID);
    void doRequestAddNewOrder(QVariant data);
    void doRequestEditNewOrder(QVariant data);
    void doRequestSearchNewOrder(int cid, QString key);

signals:
    void doRequestDone(QString id, QString data);
    // Follows doRequestDone with why the request brought no answer: the
    // program's words for a refused, cut or timed-out connection or an
    // error status; empty when an answer came (its text is the caller's to
    // judge).
    void doRequestEnded(QString id, QString data, QString failure);

private:
    enum Tie { Current = 1, Mapped = 2, Both = Current | Mapped };
    enum Method { Get, PostForm, PostJson };

    void consumerOrder(const char *id, const char *command, const QVariant &data);
    QNetworkReply *send(const char *id, Tie tie, Method method, const char *endpoint, const QString &path,
                        QByteArray body = QByteArray());
    void onFinished(QNetworkReply *reply, quintptr key);

    QString m_currentId;
    QMap<quintptr, QString> m_replyIds;
};

#endif // ORDERHTTPREQUESTUTIL_H

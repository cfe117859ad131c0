/*
 * Keeps a customer order group in step with the server: replies are copied into its text fields,
 * and sending it to the factory updates the status locally once the server agrees. Sending first
 * asks for the day's count, builds the group code from it and then issues the command. The status
 * texts double as program state, so the ladder, the withdrawal rules and the send must spell them
 * identically. Screens can hold a weak pointer that notices when the record is destroyed.
 */
#include "clientordergroup.h"

#include "money.h"
#include "vcommand.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vsetting.h"

namespace {

// An amount of a reply as its exact text. A JSON number with a point comes
// as a double: it is written out plainly, never through the double's own
// text. Text stays as the server sent it.
QString amountText(const QVariant &value)
{
    if (value.userType() != QMetaType::Double && value.userType() != QMetaType::Float)
        return value.toString();
    return Money::heldText(value);
}

} // namespace

QStringList ClientOrderGroup::statusLadder()
{
    return { QStringLiteral("未量尺寸"), QStringLiteral("已定货"),     QStringLiteral("已回传"),
             QStringLiteral("已确认"),   QStringLiteral("已开始生产"), QStringLiteral("已发货"),
             QStringLiteral("已到货"),   QStringLiteral("已安装") };
}

bool ClientOrderGroup::isOrdered(const QString &status)
{
    // An unknown or empty status gives index -1 and "未量尺寸" gives 0, so both count as not ordered;
    // "已定货" at index 1 is the first that does.
    return statusLadder().indexOf(status) >= 1;
}

QString ClientOrderGroup::withdrawnStatus(const QString &status)
{
    // The way back is not always the neighbouring rung of the ladder: "已到货" returns to "已定货", past
    // the four statuses between them.
    if (status == QStringLiteral("已定货"))
        return QStringLiteral("未量尺寸");
    if (status == QStringLiteral("已到货"))
        return QStringLiteral("已定货");
    if (status == QStringLiteral("已安装"))
        return QStringLiteral("已到货");
    return status;
}

void ClientOrderGroup::readMap(const QVariantMap &map)
{
    // Each row pairs a server key with a pointer to the member it fills, so a further text field
    // needs just one more row.
    const struct
    {
        const char *key;
        QString ClientOrderGroup::*field;
    } texts[] = {
        { "contract_no", &ClientOrderGroup::contractNo },
        { "address", &ClientOrderGroup::address },
        { "customer_name", &ClientOrderGroup::customerName },
        { "phone", &ClientOrderGroup::phone },
        { "create_time", &ClientOrderGroup::createTime },
        { "measure_time", &ClientOrderGroup::measureTime },
        { "install_time", &ClientOrderGroup::installTime },
        { "measure_name", &ClientOrderGroup::measurerName },
        { "install_name", &ClientOrderGroup::installerName },
        { "measure_id", &ClientOrderGroup::measurerId },
        { "install_id", &ClientOrderGroup::installerId },
        { "is_send", &ClientOrderGroup::isSend },
        { "status", &ClientOrderGroup::status },
        { "step", &ClientOrderGroup::progressStep },
        { "note", &ClientOrderGroup::note },
        { "id", &ClientOrderGroup::id },
        { "gid", &ClientOrderGroup::gid },
        { "delivery_company", &ClientOrderGroup::deliveryCompany },
        { "delivery_phone", &ClientOrderGroup::deliveryPhone },
        { "delivery_number", &ClientOrderGroup::deliveryNumber },
        { "delivery_note", &ClientOrderGroup::deliveryNote },
    };
    // The test is for the key, not for its value: a key that is present but null empties the
    // field, while a missing one leaves it alone.
    for (const auto &text : texts) {
        const QString key = QString::fromLatin1(text.key);
        if (map.contains(key))
            this->*text.field = map.value(key).toString();
    }
    const struct
    {
        const char *key;
        QString ClientOrderGroup::*field;
    } amounts[] = {
        { "money", &ClientOrderGroup::money },
        { "pay_money", &ClientOrderGroup::payMoney },
        { "unpaid_money", &ClientOrderGroup::balance },
        { "other_money", &ClientOrderGroup::otherMoney },
    };
    // Amounts have their own table because they go through amountText(), which keeps a plain
    // toString() away from doubles.
    for (const auto &amount : amounts) {
        const QString key = QString::fromLatin1(amount.key);
        if (map.contains(key))
            this->*amount.field = amountText(map.value(key));
    }
    if (map.contains(QStringLiteral("history")))
        progressList = map.value(QStringLiteral("history")).toList();
    if (map.contains(QStringLiteral("price_photos")))
        pricePhotos = map.value(QStringLiteral("price_photos")).toList();
}

bool ClientOrderGroup::readDetail(const QString &json, Detail *detail)
{
    bool ok = false;
    const QVariant value = parse(json, ok);
    if (!ok || value.type() != QVariant::Map)
        return false;
    const QVariantMap map = value.toMap();
    // Unlike in readMap(), a reply without this key empties the pictures. They are stored even
    // when the caller passes no `detail`.
    pricePhotos = map.value(QStringLiteral("price_photos")).toList();
    if (detail) {
        detail->orders = map.value(QStringLiteral("orders")).toList();
        detail->attrs = map.value(QStringLiteral("attrs")).toMap();
        detail->attrsUser = map.value(QStringLiteral("attrs_user")).toMap();
        detail->moneys = map.value(QStringLiteral("moneys")).toMap();
    }
    return true;
}

QString ClientOrderGroup::groupCode(const QString &nickname, const QDate &day, int countToday)
{
    // The count covers groups already sent, so the new one takes the next number: nickname "shop"
    // on 5 March 2024 with 4 sent gives "shop-240305-5".
    return nickname + QLatin1Char('-') + day.toString(QStringLiteral("yyMMdd")) + QLatin1Char('-')
           + QString::number(countToday + 1);
}

int ClientOrderGroup::todaysCount(const QString &dealerId, const QDate &day)
{
    // The same date goes in as both ends of the range, which limits the count to a single day.
    const QString date = day.toString(QStringLiteral("yyyy-MM-dd"));
    const QString command = Fendal::VCommand(QStringLiteral("client_order_count"))
                                .add(QStringLiteral("cid"), dealerId)
                                .add(QStringLiteral("from"), date)
                                .add(QStringLiteral("to"), date);
    const QString reply = Fendal::VNetwork::getInstance(QStringLiteral("order"))->runCmd(command, false);
    bool ok = false;
    const int count = reply.trimmed().toInt(&ok);
    // an empty, timed-out or garbled answer starts the day's numbering
    return ok && count > 0 ? count : 0;
}

QString ClientOrderGroup::sendToFactory()
{
    const Fendal::VSetting settings;
    // The date is taken once and used for both the count and the code, so a send around midnight
    // cannot number one day's group by another day's count.
    const QDate today = QDate::currentDate();
    const QString code = groupCode(settings.text(QStringLiteral("nickname")), today,
                                   todaysCount(settings.text(QStringLiteral("id")), today));
    const QString command = Fendal::VCommand(QStringLiteral("send_orders"))
                                .add(QStringLiteral("id"), id)
                                .add(QStringLiteral("group_code"), code);
    const QString reply = Fendal::VNetwork::getInstance(QStringLiteral("order"))->runCmd(command, false);
    // The match is exact. Any other answer, an empty one included, skips the update and reaches
    // the caller as it came, so the caller can tell what happened.
    if (reply == QLatin1String("yes")) {
        status = QStringLiteral("已定货");
        isSend = QStringLiteral("1");
    }
    return reply;
}

// The shared pointer made here ends with the call, which leaves m_life.token holding the count. A
// lock taken from the result keeps that token alive but not the record, so it must not be held
// while the record may be destroyed.
std::weak_ptr<ClientOrderGroup> ClientOrderGroup::watch()
{
    // shares the token's count, so it empties with the record and owns nothing
    return std::shared_ptr<ClientOrderGroup>(m_life.token, this);
}

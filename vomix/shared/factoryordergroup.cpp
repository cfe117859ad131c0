/*
 * Fills an order group from a key-value map and turns its raw values into display text. Amounts
 * are held as whole thousandths, so the balance is subtracted exactly and rounded to a tenth only
 * at the end. Status words are swapped during the read, so the stored status is already display
 * text.
 */
#include "factoryordergroup.h"

#include "money.h"

#include <QCoreApplication>

namespace {

// Raw amounts are kept to this many places before the one-decimal text is
// made, so a difference is rounded only once.
constexpr int kRawPlaces = Money::Thousandths;

// The amount as sent, to the last place kept, with at least one decimal
// ("1200.0", "1234567.85"); screens round it once where they show a tenth.
QString exactText(const QVariant &value)
{
    // 1200 becomes 1200000 units, a multiple of 100, so it is reduced to 12000 tenths and shown as
    // "1200.0"; 1234567.85 leaves a remainder of 50 and keeps its further decimals.
    const qint64 units = Money::fromVariant(value, kRawPlaces);
    return units % 100 == 0 ? Money::toText(units / 100, 1) : Money::toText(units, kRawPlaces, true);
}

} // namespace

FactoryOrderGroup::FactoryOrderGroup() = default;

FactoryOrderGroup::~FactoryOrderGroup() = default;

QString FactoryOrderGroup::factoryStatus(const QString &serverStatus)
{
    if (serverStatus == QStringLiteral("已定货"))
        return QCoreApplication::translate("FactoryOrderGroup", "新订单");
    if (serverStatus == QStringLiteral("已回传"))
        return QCoreApplication::translate("FactoryOrderGroup", "未签字");
    if (serverStatus == QStringLiteral("已确认"))
        return QCoreApplication::translate("FactoryOrderGroup", "已签字");
    if (serverStatus == QStringLiteral("已开始生产"))
        return QCoreApplication::translate("FactoryOrderGroup", "正在生产");
    // A status outside the four above passes through unchanged, and an empty one stays empty.
    return serverStatus;
}

QString FactoryOrderGroup::leftMoneyText(const QString &money, const QString &payMoney)
{
    // Rounding each amount first could shift the result: 1.04 less 0.96 leaves 80 thousandths,
    // shown as 0.1, while 1.0 less 1.0 would show 0.0. A payment above the amount makes the
    // difference negative; it is not held at zero.
    const qint64 left = Money::units(money, kRawPlaces) - Money::units(payMoney, kRawPlaces);
    return Money::toText(Money::rescale(left, kRawPlaces, 1), 1);
}

void FactoryOrderGroup::read(QVariantMap map)
{
    const struct
    {
        const char *key;
        QString FactoryOrderGroup::*field;
    } texts[] = {
        { "id", &FactoryOrderGroup::id },
        { "customer_id", &FactoryOrderGroup::customer_id },
        { "customer_name", &FactoryOrderGroup::customer_name },
        { "buyer_name", &FactoryOrderGroup::buyer_name },
        { "buyer_addr", &FactoryOrderGroup::buyer_addr },
        { "buyer_phone", &FactoryOrderGroup::buyer_phone },
        { "create_time", &FactoryOrderGroup::create_time },
        { "group_code", &FactoryOrderGroup::group_code },
        { "delivery_company", &FactoryOrderGroup::delivery_company },
        { "delivery_phone", &FactoryOrderGroup::delivery_phone },
        { "delivery_number", &FactoryOrderGroup::delivery_number },
        { "delivery_note", &FactoryOrderGroup::delivery_note },
        { "delivery_time", &FactoryOrderGroup::delivery_time },
        { "update_type", &FactoryOrderGroup::update_type },
        { "note", &FactoryOrderGroup::note },
        { "finance_pass", &FactoryOrderGroup::finance_pass },
        { "finish_time", &FactoryOrderGroup::finish_time },
    };
    // A key missing from the map gives an empty string, so a second read leaves no text from the
    // first.
    for (const auto &text : texts)
        this->*text.field = map.value(QString::fromLatin1(text.key)).toString();

    const QVariant rawMoney = map.value(QStringLiteral("money"));
    const QVariant rawPay = map.value(QStringLiteral("pay_money"));
    money = exactText(rawMoney);
    pay_money = exactText(rawPay);
    // Works from the raw values rather than the two texts just made, with the same steps as
    // leftMoneyText().
    const qint64 left = Money::fromVariant(rawMoney, kRawPlaces) - Money::fromVariant(rawPay, kRawPlaces);
    left_money = Money::toText(Money::rescale(left, kRawPlaces, 1), 1);

    status = factoryStatus(map.value(QStringLiteral("status")).toString());
}

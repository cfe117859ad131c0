#include "factoryordergroup.h"

#include "money.h"
#include "orderamount.h"

#include <QCoreApplication>
#include <QVector>

#include <algorithm>

namespace {

// Raw amounts are kept to this many places before the one-decimal text is
// made, so a difference is rounded only once.
constexpr int kRawPlaces = Money::Thousandths;

// A difference of raw amounts as a one-decimal text, rounded once; none
// when either is none.
QString leftText(const OrderAmount::Units &money, const OrderAmount::Units &paid)
{
    const OrderAmount::Units left = OrderAmount::minus(money, paid);
    return left ? Money::toText(Money::rescale(*left, kRawPlaces, 1), 1) : QString();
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
    return serverStatus;
}

QString FactoryOrderGroup::leftMoneyText(const QString &money, const QString &payMoney)
{
    // the record's texts: none is the empty text, never 0
    return leftText(OrderAmount::price(money, kRawPlaces), OrderAmount::price(payMoney, kRawPlaces));
}

void FactoryOrderGroup::read(QVariantMap map)
{
    // A list of thousands of groups reads each one here: the map is walked
    // once beside the names in the same order, rather than searched for each.
    struct Field
    {
        QString key;
        QString FactoryOrderGroup::*text;
    };
    static const QVector<Field> fields = [] {
        QVector<Field> sorted = {
            { QStringLiteral("id"), &FactoryOrderGroup::id },
            { QStringLiteral("customer_id"), &FactoryOrderGroup::customer_id },
            { QStringLiteral("customer_name"), &FactoryOrderGroup::customer_name },
            { QStringLiteral("buyer_name"), &FactoryOrderGroup::buyer_name },
            { QStringLiteral("buyer_addr"), &FactoryOrderGroup::buyer_addr },
            { QStringLiteral("buyer_phone"), &FactoryOrderGroup::buyer_phone },
            { QStringLiteral("create_time"), &FactoryOrderGroup::create_time },
            { QStringLiteral("group_code"), &FactoryOrderGroup::group_code },
            { QStringLiteral("delivery_company"), &FactoryOrderGroup::delivery_company },
            { QStringLiteral("delivery_phone"), &FactoryOrderGroup::delivery_phone },
            { QStringLiteral("delivery_number"), &FactoryOrderGroup::delivery_number },
            { QStringLiteral("delivery_note"), &FactoryOrderGroup::delivery_note },
            { QStringLiteral("delivery_time"), &FactoryOrderGroup::delivery_time },
            { QStringLiteral("update_type"), &FactoryOrderGroup::update_type },
            { QStringLiteral("note"), &FactoryOrderGroup::note },
            { QStringLiteral("finance_pass"), &FactoryOrderGroup::finance_pass },
            { QStringLiteral("finish_time"), &FactoryOrderGroup::finish_time },
            // read below, not as texts
            { QStringLiteral("money"), nullptr },
            { QStringLiteral("pay_money"), nullptr },
            { QStringLiteral("status"), nullptr },
        };
        std::sort(sorted.begin(), sorted.end(), [](const Field &a, const Field &b) { return a.key < b.key; });
        return sorted;
    }();

    QVariant rawMoney;
    QVariant rawPay;
    QVariant rawStatus;
    auto field = fields.cbegin();
    auto member = map.cbegin();
    for (; field != fields.cend(); ++field) {
        while (member != map.cend() && member.key() < field->key)
            ++member;
        const bool found = member != map.cend() && member.key() == field->key;
        const QVariant value = found ? member.value() : QVariant();
        if (field->text)
            this->*field->text = value.toString();
        else if (field->key == QLatin1String("money"))
            rawMoney = value;
        else if (field->key == QLatin1String("pay_money"))
            rawPay = value;
        else
            rawStatus = value;
    }

    // as sent, to the last place kept; screens round once where they show a
    // tenth. Left out, an amount is 0.0; text that is no amount is none (the
    // empty text), and so is what is left to pay from it.
    const OrderAmount::Units moneyUnits = OrderAmount::extra(rawMoney, kRawPlaces);
    const OrderAmount::Units payUnits = OrderAmount::extra(rawPay, kRawPlaces);
    money = moneyUnits ? Money::heldText(rawMoney) : QString();
    pay_money = payUnits ? Money::heldText(rawPay) : QString();
    left_money = leftText(moneyUnits, payUnits);

    status = factoryStatus(rawStatus.toString());
}

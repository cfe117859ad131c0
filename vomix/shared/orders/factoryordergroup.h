#ifndef FACTORYORDERGROUP_H
#define FACTORYORDERGROUP_H

#include <QString>
#include <QVariantList>
#include <QVariantMap>

// One order group as the factory's screens see it. The manager owns it; the
// cell, the detail dialog and the delivery form hold it by pointer and write
// their changes back in place, so every screen sees the same group.
class FactoryOrderGroup
{
public:
    FactoryOrderGroup();
    ~FactoryOrderGroup();

    // Fills every field but price_photos from one element of the group list.
    // `money` and `pay_money` keep their exact amounts (at least one decimal,
    // "1234567.85"), `left_money` is their difference rounded once to a
    // tenth. One left out reads 0.0; one that is no amount is empty, and so
    // is `left_money`. The server's statuses become the
    // factory's words ("新订单", "未签字", "已签字", "正在生产").
    void read(QVariantMap map);

    // The factory's word for a status the server sends; others unchanged.
    static QString factoryStatus(const QString &serverStatus);
    // `money` less `pay_money`, as a one-decimal text; empty when either is
    // no amount.
    static QString leftMoneyText(const QString &money, const QString &payMoney);

    QString id;
    QString customer_id;
    QString customer_name;
    QString buyer_name;
    QString buyer_addr;
    QString buyer_phone;
    QString create_time;
    QString status;
    QString group_code;
    QString money;
    QString pay_money;
    QString left_money;
    QString delivery_company;
    QString delivery_phone;
    QString delivery_number;
    QString delivery_note;
    QString delivery_time;
    QString update_type; // "1": new or changed for the factory
    QString note;
    QString finance_pass; // "0" not released, "1" released
    QString finish_time;
    QVariantList price_photos; // maps of "id", "file_url", filled by the detail
};

#endif // FACTORYORDERGROUP_H

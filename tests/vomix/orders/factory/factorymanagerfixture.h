/*
 * Builds order groups for tests: one function fills a complete record, the other turns a list of
 * such records into the bytes of a server answer. Both are inline, so several test sources can
 * include the header without clashing at link time.
 */
#ifndef FACTORYMANAGERFIXTURE_H
#define FACTORYMANAGERFIXTURE_H

#include "vjson.h"

#include <QByteArray>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

// Order groups as "load_factory_order_group" lists them.
namespace FactoryManagerFixture {

inline QVariantMap group(const QString &id, const QString &code, const QString &serverStatus,
                         const QString &money = QStringLiteral("1000"), const QString &pass = QStringLiteral("0"))
{
    // Amounts and flags are strings like the rest. The id also goes into the address, so groups
    // can be told apart: id 3 gives 河畔路3号. Nothing is paid and no delivery is set.
    return { { QStringLiteral("id"), id },
             { QStringLiteral("customer_id"), QStringLiteral("7") },
             { QStringLiteral("customer_name"), QStringLiteral("东城门窗") },
             { QStringLiteral("group_code"), code },
             { QStringLiteral("buyer_addr"), QStringLiteral("河畔路%1号").arg(id) },
             { QStringLiteral("money"), money },
             { QStringLiteral("pay_money"), QStringLiteral("0") },
             { QStringLiteral("status"), serverStatus },
             { QStringLiteral("finance_pass"), pass },
             { QStringLiteral("create_time"), QStringLiteral("2017-05-23 14:20:05") },
             { QStringLiteral("delivery_company"), QString() },
             { QStringLiteral("delivery_time"), QString() },
             { QStringLiteral("update_type"), QStringLiteral("0") } };
}

inline QByteArray list(const QVariantList &groups)
{
    bool ok = false;
    return serialize(groups, ok);
}

} // namespace FactoryManagerFixture

#endif // FACTORYMANAGERFIXTURE_H

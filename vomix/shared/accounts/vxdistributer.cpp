/*
 * Turns a dealer record into typed fields and those into the cell texts of a table row. The row
 * texts and the column titles are two separate lists matched only by position, so a column added
 * or moved in one must be changed in the other.
 */
#include "vxdistributer.h"

#include <QObject>

// A missing key leaves its text empty or its flag false, so an incomplete record still builds.
VXDistributer::VXDistributer(const QVariantMap &map)
    : brand(map.value(QStringLiteral("brand")).toString())
    , id(map.value(QStringLiteral("id")).toString())
    , name(map.value(QStringLiteral("name")).toString())
    , phone(map.value(QStringLiteral("phone")).toString())
    , city(map.value(QStringLiteral("city")).toString())
    , is_start(map.value(QStringLiteral("is_start")).toString())
    , libs(map.value(QStringLiteral("libs")).toString())
    , lib_right(map.value(QStringLiteral("lib_right")).toString())
    , albums(map.value(QStringLiteral("albums")).toString())
    , login_times(map.value(QStringLiteral("login_times")).toString())
    , is_online(map.value(QStringLiteral("is_online")).toString())
    , edit_product_price(map.value(QStringLiteral("edit_product_price")).toBool())
    , grade(map.value(QStringLiteral("grade")).toString())
    , door_url(map.value(QStringLiteral("door_url")).toString())
{
}

QStringList VXDistributer::rowTexts() const
{
    // Only the exact text "1" shows as enabled; an empty or missing is_start shows as disabled.
    return {name,
            id,
            city,
            libs,
            albums,
            is_start == QLatin1String("1") ? QObject::tr("启用") : QObject::tr("禁用"),
            edit_product_price ? QObject::tr("是") : QObject::tr("否"),
            login_times};
}

QStringList distributerColumnTitles()
{
    return {QObject::tr("客户"),   QObject::tr("账号"),     QObject::tr("城市"),
            QObject::tr("图库"),   QObject::tr("画册"),     QObject::tr("状态"),
            QObject::tr("修改价格"), QObject::tr("登录次数"), QObject::tr("操作")};
}

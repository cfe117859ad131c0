/*
 * Moves the product switches between the local table system_setting and a map of integers, and
 * clears the dealers' prices on the server and then locally. Loading and saving use different
 * keys: loadSystemSetting() answers by column name, saveSystemSetting() expects the names of its
 * placeholders. The methods share no state.
 */
#include "productsettingutil.h"

#include "vdatabase.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QDebug>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace {
// A switch added here is only loaded; to be saved it also needs a place in the UPDATE and in the
// list of keys below.
const char *const kColumns[] = {"is_product_bind", "show_frameview", "show_content", "client_upload",
                                "picture_handle", "set_price_each_client", "show_wechat_mall"};
} // namespace

ProductSettingUtil::ProductSettingUtil(QObject *parent)
    : QObject(parent)
{
}

QVariantMap ProductSettingUtil::loadSystemSetting() const
{
    QVariantMap values;
    QSqlQuery query = Fendal::VDataBase::getInstance()->getQuery();
    const bool found = query.exec(QStringLiteral("SELECT * FROM system_setting WHERE id=1")) && query.next();
    for (const char *column : kColumns) {
        const QString name = QLatin1String(column);
        values.insert(name, found ? query.value(name).toInt() : 0);
    }
    return values;
}

bool ProductSettingUtil::saveSystemSetting(const QVariantMap &values) const
{
    // the table holds the one settings row: no condition
    QSqlQuery query = Fendal::VDataBase::getInstance()->getQuery();
    query.prepare(QStringLiteral("UPDATE system_setting SET show_frameview=:state, show_content=:checkState, "
                                 "is_product_bind=:groupState, client_upload=:client_upload, "
                                 "picture_handle=:picture_handle, set_price_each_client=:set_price_each_client, "
                                 "show_wechat_mall=:show_wechat_mall"));
    // A key missing from `values` is saved as 0, so callers pass the full set. The keys "state",
    // "checkState" and "groupState" fill show_frameview, show_content and is_product_bind, so a
    // map from loadSystemSetting() handed back unchanged would switch those three off.
    for (const char *key : {"state", "checkState", "groupState", "client_upload", "picture_handle",
                            "set_price_each_client", "show_wechat_mall"})
        query.bindValue(QLatin1Char(':') + QLatin1String(key), values.value(QLatin1String(key)).toInt());
    const bool ok = query.exec();
    if (!ok)
        qWarning() << "[ProductSettingUtil] system_setting not saved:" << query.lastError().text();
    Fendal::VSetting().setValue(QStringLiteral("picture_handle_refresh"), QStringLiteral("1"));
    return ok;
}

QString ProductSettingUtil::resetClientPrices() const
{
    const QString reply = Fendal::VNetwork::getInstance(QStringLiteral("price"))
                                  ->runCmd(QStringLiteral("&cmd=delete_client_price"), false);
    if (reply != QLatin1String("yesyesyes"))
        return reply;
    // only prices the server has dropped too are dropped here
    QSqlDatabase db = Fendal::VDataBase::getInstance()->getDataBase();
    db.transaction();
    QSqlQuery query(db);
    bool ok = true;
    // exec() stands before `&& ok`, so the other tables are still tried after a failure, and one
    // failure is enough to bring on the rollback.
    for (const char *table : {"client_bom_price", "client_color_price", "client_product_price"})
        ok = query.exec(QStringLiteral("DELETE from ") + QLatin1String(table)) && ok;
    if (ok)
        db.commit();
    else
        db.rollback();
    return reply;
}

/*
 * Builds the material catalogue from the local tables and emits it as a JSON list, one object per
 * material. Each entry point differs only in the condition it passes to readLocalCatalog, which
 * joins materials with their properties, adds colour and group from a second query and then emits
 * sLoadCatalogDone. Slots connected directly have finished by the time the call returns.
 */
#include "bomlogicutil.h"

#include "vdatabase.h"
#include "vjson.h"

#include <QDebug>
#include <QNetworkReply>
#include <QSqlQuery>
#include <QVariantList>
#include <QVariantMap>

BomLogicUtil::BomLogicUtil(QObject *parent)
    : QObject(parent)
{
}

void BomLogicUtil::loadCatalog()
{
    // Both roads read the local tables. The online one used to wait 500 ms on
    // a timer, which never fired when the loading thread's loop had already
    // quit, so the catalogue stayed empty: read at once instead.
    readLocalCatalog(QString());
}

void BomLogicUtil::doOffLine()
{
    readLocalCatalog(QString());
}

void BomLogicUtil::doOffLineByCid()
{
    readLocalCatalog(QStringLiteral(" WHERE cid=") + cid);
}

void BomLogicUtil::readLocalCatalog(const QString &condition)
{
    QSqlDatabase db = Fendal::VDataBase::getInstance()->getDataBase();
    QSqlQuery query(db);
    // The LEFT JOIN keeps materials that have no bom_property row; their numbers are NULL and
    // become 0 through toInt below.
    query.exec(QStringLiteral(
                       "SELECT bom.id,name,thumb_url,file_url,is_under,is_replace,hdensity_value,vdensity_value,"
                       "up_value, down_value,left_value,right_value, hFirst, vFirst,hSecond, vSecond, hThird, "
                       "vThird, hFourth,vFourth FROM bom LEFT JOIN bom_property ON bom.id = bom_property.bid")
               + condition);

    // The order must match the SELECT above, where these columns start at index 4: is_under is
    // value(4) and vFourth, the sixteenth, is value(19). A column added to one has to be added to
    // the other.
    static const char *const numbers[] = {"is_under", "is_replace", "hdensity_value", "vdensity_value",
                                          "up_value", "down_value", "left_value", "right_value",
                                          "hFirst", "vFirst", "hSecond", "vSecond",
                                          "hThird", "vThird", "hFourth", "vFourth"};
    // Prepared once and bound anew for each material. The color_id it returns is the text of
    // color_id_ex, while the colour name is joined through color_id.
    QSqlQuery relation(db);
    relation.prepare(QStringLiteral(
            "SELECT bids, color_id_ex as color_id, group_name, color.name FROM bom_relationship AS bom "
            "LEFT JOIN color ON bom.color_id = color.id WHERE bids LIKE ?"));

    QVariantList list;
    while (query.next()) {
        QVariantMap record;
        const QString id = query.value(0).toString();
        record.insert(QStringLiteral("id"), id);
        record.insert(QStringLiteral("name"), query.value(1).toString());
        record.insert(QStringLiteral("thumb_url"), query.value(2).toString());
        record.insert(QStringLiteral("file_url"), query.value(3).toString());
        for (int i = 0; i < 16; ++i)
            record.insert(QLatin1String(numbers[i]), query.value(4 + i).toInt());

        // Declared inside the loop so that a material without a relationship row gets empty texts,
        // not those of the material before it.
        QString bids, colorId, groupName, colorName;
        // The commas keep ids whole: "%,12,%" matches ",5,12," but not ",112,". This relies on
        // bids having a comma at both ends.
        relation.bindValue(0, QStringLiteral("%,") + id + QStringLiteral(",%"));
        if (relation.exec()) {
            // When several rows match, the last one read wins.
            while (relation.next()) {
                bids = relation.value(0).toString();
                colorId = relation.value(1).toString();
                groupName = relation.value(2).toString();
                colorName = relation.value(3).toString();
            }
        }
        record.insert(QStringLiteral("bids"), bids);
        record.insert(QStringLiteral("color_id"), colorId);
        record.insert(QStringLiteral("group_name"), groupName);
        record.insert(QStringLiteral("color_name"), colorName);
        list.append(record);
    }

    bool ok = false;
    const QString text = QString::fromUtf8(serialize(list, ok));
    qDebug() << QStringLiteral("素材加载完成信号触发");
    emit sLoadCatalogDone(text);
}

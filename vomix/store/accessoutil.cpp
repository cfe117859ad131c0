#include "accessoutil.h"

#include "cataloguebranch.h"
#include "vdatabase.h"

#include <QSqlQuery>
#include <QStringList>
#include <QVariantMap>

using Fendal::VDataBase;

namespace {
QList<int> accessoIds(const QString &text)
{
    QList<int> ids;
    for (const QString &part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int id = part.trimmed().toInt(&ok);
        if (ok && !ids.contains(id))
            ids.append(id);
    }
    return ids;
}

QString accessoMarks(int count)
{
    QStringList marks;
    for (int i = 0; i < count; ++i)
        marks.append(QStringLiteral("?"));
    return marks.join(QLatin1Char(','));
}
} // namespace

AccessoUtil::AccessoUtil(QObject *parent)
    : QObject(parent)
{
}

QString AccessoUtil::appendChildCatelogs(const QString &ids)
{
    return CatalogueBranch::idText(QStringLiteral("accesso_catelog"), accessoIds(ids));
}

QVariantList AccessoUtil::loadAccessories(const QString &cid)
{
    QVariantList accessories;
    const QList<int> catalogues = accessoIds(appendChildCatelogs(cid));
    if (catalogues.isEmpty())
        return accessories;
    QSqlQuery query = VDataBase::getInstance()->getQuery();
    query.prepare(QStringLiteral("SELECT id, name, thumb_url, file_url FROM accesso WHERE cid IN (%1)")
                      .arg(accessoMarks(catalogues.size())));
    for (int id : catalogues)
        query.addBindValue(id);
    if (!query.exec())
        return accessories;
    while (query.next()) {
        QVariantMap accessory;
        accessory.insert(QStringLiteral("id"), query.value(0).toString());
        accessory.insert(QStringLiteral("name"), query.value(1).toString());
        accessory.insert(QStringLiteral("thumb_url"), query.value(2).toString());
        accessory.insert(QStringLiteral("file_url"), query.value(3).toString());
        accessories.append(accessory);
    }
    return accessories;
}

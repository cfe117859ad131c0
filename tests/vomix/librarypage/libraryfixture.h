#ifndef LIBRARYFIXTURE_H
#define LIBRARYFIXTURE_H

#include "productitemdata.h"
#include "productview.h"
#include "publicfunc.h"
#include "sortproxymodel.h"
#include "vdatabase.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <algorithm>

// The library the library-page tests list: libraries 3 (Oak) and 7 (Pine);
// catalogues 12 and 13 (under 12) in 3, 20 in 7; one product in each.
namespace LibraryFixture {

inline void exec(const QString &statement)
{
    QSqlQuery query(Fendal::VDataBase::getInstance()->getDataBase());
    QVERIFY2(query.exec(statement), qPrintable(query.lastError().text()));
}

inline void addProduct(int id, int cid, const QString &name)
{
    QSqlQuery q(Fendal::VDataBase::getInstance()->getDataBase());
    q.prepare("INSERT INTO product (id, cid, name, price, change_count, view_times, buy_times, thumb_url, file_url,"
              " is_trial, mark) VALUES (?,?,?,?,?,?,?,?,?,?,?)");
    for (const QVariant &value : QVariantList{id, cid, name, "10", 1, id, id, QStringLiteral("thumbs/%1.png").arg(id),
                                              QStringLiteral("files/%1.png").arg(id), 0, QString()})
        q.addBindValue(value);
    QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
}

// Empties the tables the pages read, then lays the library down again.
inline void fill()
{
    for (const char *table : {"product", "product_info", "product_catelog", "room", "room_catelog", "label"})
        exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
    PublicFunc::setLibraryNames({QVariantMap{{"id", 3}, {"name", "Oak"}}, QVariantMap{{"id", 7}, {"name", "Pine"}}});
    exec("INSERT INTO product_catelog (id, lid, share_ids, name, priority, f_id, sort_type) VALUES"
         " (12, 3, '', 'Doors', 1, 0, 0), (13, 3, '', 'Glass doors', 1, 12, 0), (20, 7, '', 'Floors', 1, 0, 0)");
    addProduct(1, 12, "Oak door");
    addProduct(2, 13, "Oak glass door");
    addProduct(3, 20, "Oak floor");
}

// The ids the list shows, in id order.
inline QList<int> productIds(ProductView *view)
{
    QList<int> ids;
    for (int row = 0; row < view->proxy()->rowCount(); ++row)
        ids.append(view->proxy()->index(row, 0).data(ProductRole::Id).toInt());
    std::sort(ids.begin(), ids.end());
    return ids;
}

} // namespace LibraryFixture

#endif // LIBRARYFIXTURE_H

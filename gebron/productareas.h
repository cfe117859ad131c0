#ifndef GEBRON_PRODUCTAREAS_H
#define GEBRON_PRODUCTAREAS_H

#include <QSqlQuery>
#include <QString>
#include <QVariantList>

namespace Gebron {

// The areas of a product, shared by the customer-order and matching
// request objects: from the server as its reply text, or from the local
// table as area records.
QString loadProductAreas(const QString &productId);
QVariantList loadProductAreasOffline(QSqlQuery &query, const QString &productId);

} // namespace Gebron

#endif // GEBRON_PRODUCTAREAS_H

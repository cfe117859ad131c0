#ifndef GRIDSTYLEDETAIL_H
#define GRIDSTYLEDETAIL_H

#include <QList>
#include <QString>
#include <QVariantMap>

class OrderView;

// The grid style with this id, from the process-wide style cache or, once,
// from the server; empty when there is none (then it is asked for again).
QVariantMap loadGridStylesDetail(const QString &styleId);

// The bar materials of a grid style for a product in a colour: the first
// material set of the product's grid-bar group (its grid_bom_id, else
// `bindBomId`) whose materials are all in the catalogue, filtered by the
// colour unless it is empty or "0".
QList<int> gridBarBomIds(const QString &productId, const QString &bindBomId, const QString &colourId);

// Draws the named area group of the view with the style and its bar
// materials; a style that cannot be had takes the group's bars away.
void applyGridStyleToView(OrderView *view, const QString &attribute, const QString &styleId,
                          const QString &productId, const QString &bindBomId, const QString &colourId);

#endif // GRIDSTYLEDETAIL_H

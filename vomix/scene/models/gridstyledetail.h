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

// The material that carries a grid style: the glass drawn under its bars.
// `chosenBomId` when it is one that carries the style, else the first that
// does; 0 when none does.
int gridGlassBomId(const QString &styleId, int chosenBomId = 0);

// Draws the named area group of the view with the style: its glass (the
// material chosen, or the one that carries the style) and its bars over it
// in their materials; a style that cannot be had takes the group's bars away.
void applyGridStyleToView(OrderView *view, const QString &attribute, const QString &styleId,
                          const QString &productId, const QString &bindBomId, const QString &colourId,
                          int glassBomId = 0);

#endif // GRIDSTYLEDETAIL_H

#ifndef CATALOGUEBRANCH_H
#define CATALOGUEBRANCH_H

#include <QList>
#include <QString>

// The catalogue tables (products, rooms, accessories) link each row to its
// parent through f_id.
namespace CatalogueBranch {

// `start` and every catalogue below it in `table`, each once, parents
// before children, as "3,5,6,9". A loop of f_id links ends the walk.
// `table` is one of the program's own table names, never outside text.
QString idText(const QString &table, const QList<int> &start);

} // namespace CatalogueBranch

#endif // CATALOGUEBRANCH_H

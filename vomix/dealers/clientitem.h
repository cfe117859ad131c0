#ifndef CLIENTITEM_H
#define CLIENTITEM_H

#include "tipcell.h"

// A dealer-name cell that sorts by the pinyin key its owner stores under
// SortKeyRole, so a sorted column follows the spoken order, not the code points;
// its tip shows the whole name.
class ClientItem : public TipCell
{
public:
    static constexpr int SortKeyRole = Qt::UserRole + 33;

    ClientItem(const QString &text, int type = 0);

    bool operator<(const QTableWidgetItem &other) const override;
};

#endif // CLIENTITEM_H

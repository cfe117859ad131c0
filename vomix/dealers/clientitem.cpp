/*
 * Orders dealer cells by their stored sort key instead of their text.
 */
#include "clientitem.h"

ClientItem::ClientItem(const QString &text, int type)
    : TipCell(text, type)
{
}

bool ClientItem::operator<(const QTableWidgetItem &other) const
{
    return data(SortKeyRole).toString() < other.data(SortKeyRole).toString();
}

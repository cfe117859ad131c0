/*
 * Answers a table's tooltip request from the cell's current text unless a tooltip was set on the
 * cell, which then wins.
 */
#include "tipcell.h"

#include "tooltiptext.h"

TipCell::TipCell(const QString &text, int type)
    : QTableWidgetItem(text, type)
{
}

QVariant TipCell::data(int role) const
{
    if (role == Qt::ToolTipRole) {
        const QVariant own = QTableWidgetItem::data(role);
        // shown as typed, markup and all
        return own.isValid() ? own : QVariant(ToolTipText::of(text()));
    }
    return QTableWidgetItem::data(role);
}

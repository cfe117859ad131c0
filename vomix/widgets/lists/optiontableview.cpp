/*
 * Empty handlers keep QTableView's own focus reactions from running.
 */
#include "optiontableview.h"

OptionTableView::OptionTableView(QWidget *parent)
    : QTableView(parent)
{
}

void OptionTableView::focusInEvent(QFocusEvent *)
{
}

void OptionTableView::focusOutEvent(QFocusEvent *)
{
}

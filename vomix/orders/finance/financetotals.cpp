/*
 * Adds up amounts row by row and turns single amounts into text.
 */
#include "financetotals.h"

#include "payprocessdlg.h"

#include <QVariant>

void FinanceTotals::add(const QVariant &money, const QVariant &paid)
{
    const OrderAmount::Units owed = OrderAmount::extra(money);
    const OrderAmount::Units got = OrderAmount::extra(paid);
    m_money += owed.value_or(0);
    m_paid += got.value_or(0);
    // Summed per row, so a row without a known difference adds nothing here.
    m_left += OrderAmount::minus(owed, got).value_or(0);
}

QString FinanceTotals::text(const OrderAmount::Units &cents)
{
    return cents ? PayProcessDlg::exactText(*cents) : QString();
}

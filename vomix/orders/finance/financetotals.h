#ifndef FINANCETOTALS_H
#define FINANCETOTALS_H

#include "orderamount.h"

#include <QString>

class QVariant;

// The sums under a finance list: of what is owed, what is paid and what is
// left, each the sum of the amounts its column shows. An amount left out is
// 0; one that is no amount shows none and adds nothing.
class FinanceTotals
{
public:
    // Adds one row's amounts as the reply holds them.
    void add(const QVariant &money, const QVariant &paid);

    qint64 money() const { return m_money; }
    qint64 paid() const { return m_paid; }
    qint64 left() const { return m_left; }

    // A cell's text: every cent, or empty for none.
    static QString text(const OrderAmount::Units &cents);

private:
    qint64 m_money = 0;
    qint64 m_paid = 0;
    qint64 m_left = 0;
};

#endif // FINANCETOTALS_H

#ifndef ORDERTABLESETUP_H
#define ORDERTABLESETUP_H

#include <QList>
#include <QStringList>
#include <QVariantList>

class OrderCommonTableView;

// The look the customer order pages give their tables: centred header
// texts, fixed widths for the first columns and the last one stretching,
// rows 100 high, the shared style sheet, neither editing nor selection.
class OrderTableSetup
{
public:
    static QVariantList headerItems(const QStringList &captions);
    static void apply(OrderCommonTableView *table, const QVariantList &headers, const QList<int> &widths);
};

#endif // ORDERTABLESETUP_H

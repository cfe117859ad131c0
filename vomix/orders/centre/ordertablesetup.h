#ifndef ORDERTABLESETUP_H
#define ORDERTABLESETUP_H

#include <QList>
#include <QStringList>
#include <QVariantList>

class OrderCommonTableView;
class PaginationTool;

// The look the customer order pages give their tables: centred header
// texts, fixed widths for the first columns and the last one stretching,
// rows 100 high, the shared style sheet, neither editing nor selection.
class OrderTableSetup
{
public:
    static QVariantList headerItems(const QStringList &captions);
    static void apply(OrderCommonTableView *table, const QVariantList &headers, const QList<int> &widths);
    // The pages share one pager look; a new count goes back to page one
    // without loading it, the caller shows the first page itself.
    static void setPagerCount(PaginationTool *pager, int total, int perPage);
};

#endif // ORDERTABLESETUP_H

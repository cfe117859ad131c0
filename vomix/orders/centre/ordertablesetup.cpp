/*
 * Applies one shared setup to the order pages' tables and pagers, and keeps no state of its own. A
 * page turns its captions into header items, passes them to apply() with its column widths, and
 * sets the pager once it knows how many records there are.
 */
#include "ordertablesetup.h"

#include "ordercommontableview.h"
#include "paginationtool.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QVariantMap>

// Each caption becomes a map with its text and centred alignment, in the order given, so a
// caption's place in the list is its column.
QVariantList OrderTableSetup::headerItems(const QStringList &captions)
{
    QVariantList headers;
    for (const QString &caption : captions)
        headers << QVariantMap{{QStringLiteral("display"), caption},
                               {QStringLiteral("textalignment"), QStringLiteral("center")}};
    return headers;
}

void OrderTableSetup::apply(OrderCommonTableView *table, const QVariantList &headers, const QList<int> &widths)
{
    table->setHeaderItems(headers);
    // Widths go by position: {120, 80} sets columns 0 and 1 and leaves the others alone. The
    // headers are set first because Qt drops a width for a column the header does not have.
    for (int column = 0; column < widths.size(); ++column)
        table->setColumnWidth(column, widths.at(column));
    // Stretching overrides a width given above for the last column.
    table->horizontalHeader()->setStretchLastSection(true);
    table->verticalHeader()->setDefaultSectionSize(100);
    table->setStyleSheet(table->commonStyleSheet());
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::NoSelection);
}

void OrderTableSetup::setPagerCount(PaginationTool *pager, int total, int perPage)
{
    // Each call sends the whole set of options, not just the new count.
    pager->setOptions(QVariantMap{{QStringLiteral("total_count"), total},
                                  {QStringLiteral("per_page_count"), perPage},
                                  {QStringLiteral("display_item_count"), 5},
                                  {QStringLiteral("current_page"), 1},
                                  {QStringLiteral("edge_item_count"), 2},
                                  {QStringLiteral("prev_text"), QCoreApplication::translate("OrderTableSetup", " < 上一页   ")},
                                  {QStringLiteral("next_text"), QCoreApplication::translate("OrderTableSetup", "   下一页 > ")},
                                  {QStringLiteral("ellipse_text"), QStringLiteral("...")},
                                  {QStringLiteral("show_prev_always"), true},
                                  {QStringLiteral("show_next_always"), true},
                                  {QStringLiteral("load_first_page"), false}});
}

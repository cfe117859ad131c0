/*
 * Wraps captions into header maps and gives a table its shared look. The list from headerItems is
 * meant for apply.
 */
#include "ordertablesetup.h"

#include "ordercommontableview.h"

#include <QHeaderView>
#include <QVariantMap>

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
    // Headers come before widths, because a header view ignores a width for a section it does not
    // have.
    table->setHeaderItems(headers);
    for (int column = 0; column < widths.size(); ++column)
        table->setColumnWidth(column, widths.at(column));
    // The stretch overrides a width given for the last column.
    table->horizontalHeader()->setStretchLastSection(true);
    table->verticalHeader()->setDefaultSectionSize(100);
    table->setStyleSheet(table->commonStyleSheet());
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::NoSelection);
}

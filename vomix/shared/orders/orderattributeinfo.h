#ifndef ORDERATTRIBUTEINFO_H
#define ORDERATTRIBUTEINFO_H

#include "orderoptioninfo.h"

#include <QList>
#include <QString>

// One attribute of an order format; no options means free text.
struct OrderAttributeInfo
{
    QString name;
    QString value;
    int id = 0;
    QList<OrderOptionInfo> options;

    // The selected option, else the first; null without options.
    const OrderOptionInfo *shownOption() const;
    // The first option with this text, or null.
    const OrderOptionInfo *optionWithText(const QString &text) const;
};

#endif // ORDERATTRIBUTEINFO_H

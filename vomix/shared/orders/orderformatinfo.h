#ifndef ORDERFORMATINFO_H
#define ORDERFORMATINFO_H

#include "orderattributeinfo.h"

#include <QList>
#include <QString>

// One order format: the default format's attributes followed by its own.
struct OrderFormatInfo
{
    QString name;
    QList<OrderAttributeInfo> attributes;
    int id = 0;
};

#endif // ORDERFORMATINFO_H

#ifndef ORDERFORMATLOADER_H
#define ORDERFORMATLOADER_H

#include "orderformatinfo.h"

#include <QList>
#include <QString>

// The order formats of the account as the order line cards offer them:
// every format of "load_formats" (in the order of its keys as text) with
// the attributes of "load_default_order_format" in front of its own fields.
class OrderFormatLoader
{
public:
    // Asks the endpoint "order" for both lists, waiting at most the command
    // time-out for each. When "load_formats" brings no formats that can be
    // read, `failure` (if given) says why; it is empty otherwise.
    static QList<OrderFormatInfo> load(QString *failure = nullptr);
    // The formats from the two reply texts; an empty or broken first text
    // gives none.
    static QList<OrderFormatInfo> fromReplies(const QString &formatsReply, const QString &defaultsReply);
};

#endif // ORDERFORMATLOADER_H

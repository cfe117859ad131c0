/*
 * Hands its parent to QObject, which then owns this object.
 */
#include "adwidgetutil.h"

#include <QNetworkReply>

AdWidgetUtil::AdWidgetUtil(QObject *parent)
    : QObject(parent)
{
}


/*
 * Passes label replies on as UTF-8 text in a signal, ignoring null replies, and relays the offline
 * notice.
 */
#include "materialwidgetutil.h"

#include <QNetworkReply>

MaterialWidgetUtil::MaterialWidgetUtil(QObject *parent)
    : QObject(parent)
{
}

void MaterialWidgetUtil::loadLabelDone(QNetworkReply *reply)
{
    if (!reply)
        return;
    emit sLoadLabelDone(QString::fromUtf8(reply->readAll()));
}

void MaterialWidgetUtil::labelOffline()
{
    emit sLabelOffline();
}

/*
 * Passes label events on as signals: a reply's body as UTF-8 text, the off-line case without data.
 */
#include "colorwidgetutil.h"

#include <QNetworkReply>

ColorWidgetUtil::ColorWidgetUtil(QObject *parent)
    : QObject(parent)
{
}

void ColorWidgetUtil::labelOffline()
{
    emit sLabelOffline();
}

void ColorWidgetUtil::loadLabelDone(QNetworkReply *reply)
{
    if (!reply)
        return;
    emit sLoadLabelDone(QString::fromUtf8(reply->readAll()));
}

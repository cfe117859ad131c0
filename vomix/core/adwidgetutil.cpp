#include "adwidgetutil.h"

#include <QNetworkReply>

AdWidgetUtil::AdWidgetUtil(QObject *parent)
    : QObject(parent)
{
}

void AdWidgetUtil::loadAllNewsDone()
{
    auto *reply = qobject_cast<QNetworkReply *>(sender());
    if (!reply)
        return;
    const QString text = QString::fromUtf8(reply->readAll());
    emit sAllNewsContent(text);
    reply->deleteLater();
}

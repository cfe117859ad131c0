#include "adwidgetutil.h"

#include <QCursor>
#include <QGuiApplication>
#include <QNetworkReply>

AdWidgetUtil::AdWidgetUtil(QObject *parent)
    : QObject(parent)
{
}

void AdWidgetUtil::loadAllNewsDone()
{
    QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
    auto *reply = qobject_cast<QNetworkReply *>(sender());
    if (!reply)
        return;
    const QString text = QString::fromUtf8(reply->readAll());
    emit sAllNewsContent(text);
    reply->deleteLater();
}

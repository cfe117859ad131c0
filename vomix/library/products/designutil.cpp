/*
 * Decodes finished material replies as UTF-8 and passes the text on by signal.
 */
#include "designutil.h"

#include <QNetworkReply>

DesignUtil::DesignUtil(QObject *parent)
    : QObject(parent)
{
}

void DesignUtil::loadDone(QNetworkReply *reply)
{
    if (!reply)
        return;
    emit sLoadMaterial(QString::fromUtf8(reply->readAll()));
    // Unlike in addMaterialDone(), the reply does not travel with the signal, so it is released
    // here.
    reply->deleteLater();
}

void DesignUtil::addMaterialDone(QNetworkReply *reply)
{
    if (reply)
        emit sAddMaterial(QString::fromUtf8(reply->readAll()), reply);
}

/*
 * Turns the replies handed to its slots into signals carrying their text, and takes over deleting
 * them.
 */
#include "productwidgetutil.h"

#include <QNetworkReply>

namespace {
QString takeText(QNetworkReply *reply)
{
    // A null reply still leads to a signal, with an empty text.
    if (!reply)
        return QString();
    const QString text = QString::fromUtf8(reply->readAll());
    reply->deleteLater();
    return text;
}
} // namespace

ProductWidgetUtil::ProductWidgetUtil(QObject *parent)
    : QObject(parent)
{
}

void ProductWidgetUtil::loadNarethNewStyleCountDone(QNetworkReply *reply)
{
    emit sLoadNarethNewStyleCountDone(takeText(reply));
}

void ProductWidgetUtil::loadLabelDone(QNetworkReply *reply)
{
    emit sLoadLabelDone(takeText(reply));
}

void ProductWidgetUtil::labelOffline()
{
    emit sLabelOffline();
}

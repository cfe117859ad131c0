/*
 * Passes each reply's text on as a signal and afterwards schedules the reply for deletion, so
 * directly connected receivers run while it still exists. A null reply emits nothing.
 */
#include "uploadnarethutil.h"

#include <QGuiApplication>
#include <QNetworkReply>

namespace {

QString bodyOf(QNetworkReply *reply)
{
    return QString::fromUtf8(reply->readAll());
}

} // namespace

UploadNarethUtil::UploadNarethUtil(QObject *parent)
    : QObject(parent)
{
}

void UploadNarethUtil::loadAllCatelogDone(QNetworkReply *reply)
{
    // No early return here, unlike in the other handlers: the cursor step below must run for a
    // null reply too.
    if (reply) {
        emit sLoadAllCatelogDone(bodyOf(reply));
        reply->deleteLater();
    }
    // the wait cursor of the load ends here in every case
    if (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
}

void UploadNarethUtil::loadCatelogDone(QNetworkReply *reply)
{
    if (!reply)
        return;
    emit sLoadCatelogDone(bodyOf(reply));
    reply->deleteLater();
}

void UploadNarethUtil::doUploadDone(QNetworkReply *reply)
{
    if (!reply)
        return;
    // bodyOf() has already read the reply to its end, so receivers must take the body from the
    // text argument.
    emit sDoUploadDone(reply, bodyOf(reply));
    reply->deleteLater();
}

void UploadNarethUtil::loadAllStyleDone(QNetworkReply *reply)
{
    if (!reply)
        return;
    emit sLoadAllStyleDone(bodyOf(reply));
    reply->deleteLater();
}

void UploadNarethUtil::doUploadPhotoDone(QNetworkReply *reply)
{
    if (!reply)
        return;
    emit sDoUploadPhotoDone(reply, bodyOf(reply));
    reply->deleteLater();
}

#include "logisticsutil.h"

#include "httpfile.h"
#include "photomanager.h"
#include "picturefetcher.h"
#include "vcommand.h"
#include "vnetwork.h"
#include "vreply.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QNetworkReply>
#include <QTimer>

LogisticsUtil::LogisticsUtil(QWidget *parent)
    : QWidget(parent)
{
    hide();
}

QString LogisticsUtil::deleteLogistic(const QString &id)
{
    return Fendal::VNetwork::getInstance(QStringLiteral("logistics"))
        ->runCmd(Fendal::VCommand(QStringLiteral("delete_logistic")).add(QStringLiteral("id"), id));
}

void LogisticsUtil::loadData(const QString &command)
{
    QNetworkReply *reply = Fendal::VNetwork::getInstance(QStringLiteral("logistics"))->getData(command);
    if (!reply)
        return;
    // only the newest list fills the screen
    const quint64 serial = m_loads.begin();
    m_wait.startFor(reply);
    Fendal::VNetwork::limitWait(reply);
    Fendal::VReply::onFinished(reply, this, [this, serial](QNetworkReply *ended) {
        if (m_loads.isLatest(serial))
            emit sLoadDataDone(QString::fromUtf8(ended->readAll()));
    });
}

void LogisticsUtil::save(const QString &command)
{
    // unguarded: the phone pictures it files left the inbox with the press
    // that took them, so a second press files other pictures
    QNetworkReply *reply = Fendal::VNetwork::getInstance(QStringLiteral("logistics"))->getData(command);
    if (!reply)
        return;
    m_wait.startFor(reply);
    Fendal::VNetwork::limitWait(reply);
    Fendal::VReply::onFinished(reply, this,
                               [this](QNetworkReply *ended) { emit sSaveDone(QString::fromUtf8(ended->readAll())); });
}

QString LogisticsUtil::phoneCommand(const QStringList &thumbs, const QStringList &files, const QString &cid)
{
    return Fendal::VCommand(QStringLiteral("save_logistics_photo"))
        .add(QStringLiteral("url"), Fendal::VNetwork::getInstance(QStringLiteral("defalut"))->getServerRootPath())
        .add(QStringLiteral("thumbs"), thumbs.join(QLatin1Char(',')))
        .add(QStringLiteral("files"), files.join(QLatin1Char(',')))
        .add(QStringLiteral("time"), QDateTime::currentDateTime().toString(QStringLiteral("yy-MM-dd hh:mm:ss")))
        .add(QStringLiteral("cid"), cid);
}

QString LogisticsUtil::serverAddress(const QString &url)
{
    return Fendal::VNetwork::getInstance(QStringLiteral("logistics"))->getServerRootPath() + QLatin1Char('/') + url;
}

void LogisticsUtil::fetch(const QString &url, const QString &path, bool showProgress)
{
    // the stored pictures keep their suffix; a decoded copy has none
    if (url.isEmpty() || url == QLatin1String("''") || QFileInfo(path).suffix().isEmpty())
        return;
    QDir().mkpath(QFileInfo(path).path());
    HttpFile file(showProgress);
    // HttpFile restarts its clock on every piece of the body; this bounds the
    // whole wait
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &file, &HttpFile::breakDown);
    deadline.start(Fendal::VNetwork::commandTimeout());
    file.downloadToFile(serverAddress(url), path, QString());
    deadline.stop();
    // kept as every stored photo is kept, so the local paths read it back
    if (PictureFetcher::holdsPicture(path))
        PhotoManager::encodePhotoFileAsBase64(path);
}

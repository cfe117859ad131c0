#include "publicphotologic.h"

#include <QMutex>
#include <QNetworkReply>
#include <QVariantList>

#include "vjson.h"
#include "vnetwork.h"
#include "vreply.h"

namespace {

// Readers take a copy under the lock and the writer swaps in a finished map,
// so a download thread sees either the old or the new map, never a mix.
QMutex &mapMutex()
{
    static QMutex mutex;
    return mutex;
}

QMap<QString, QString> &photoMap()
{
    static QMap<QString, QString> map;
    return map;
}

PublicPhotoLogic *s_instance = nullptr;

} // namespace

PublicPhotoLogic::PublicPhotoLogic(QObject *parent)
    : QObject(parent)
{
}

PublicPhotoLogic *PublicPhotoLogic::instance()
{
    if (!s_instance)
        s_instance = new PublicPhotoLogic;
    return s_instance;
}

QMap<QString, QString> PublicPhotoLogic::publicPhotoMap()
{
    QMutexLocker lock(&mapMutex());
    return photoMap();
}

QNetworkReply *PublicPhotoLogic::loadData()
{
    QNetworkReply *reply = Fendal::VNetwork::getInstance(QStringLiteral("app-dolmu"))
                               ->getData(QStringLiteral("&cmd=load_public_photo_map"));
    // no reply without a session: nothing was sent
    Fendal::VReply::onFinished(reply, this, &PublicPhotoLogic::loadDataDone);
    return reply;
}

void PublicPhotoLogic::loadDataDone(QNetworkReply *reply)
{
    // A failed request gives text that does not parse: the map ends empty.
    const QString text = QString::fromUtf8(reply->readAll());
    QMap<QString, QString> next;
    bool ok = false;
    const QVariant value = parse(text, ok);
    if (ok) {
        const QVariantList items = value.toList();
        for (const QVariant &item : items) {
            const QVariantMap entry = item.toMap();
            next.insert(entry.value(QStringLiteral("public_url")).toString(),
                        entry.value(QStringLiteral("network_url")).toString());
        }
    }
    {
        QMutexLocker lock(&mapMutex());
        photoMap().swap(next);
    }
}

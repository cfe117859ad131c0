/*
 * Sends the main window's small requests and passes the answers on. A request either hands its
 * reply to a handler, which emits a signal or stores a setting, or lets the reply delete itself
 * unread; loadProductById alone waits and returns the text. The static functions build addresses
 * and contact details from settings, each with a built-in fallback.
 */
#include "mainwindowutil.h"

#include "httpfile.h"
#include "photomanager.h"
#include "vcommand.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vreply.h"
#include "vsetting.h"

#include <QImage>
#include <QNetworkReply>
#include <QUrlQuery>

const char *const MainWindowUtil::SiteHostKey = "site_host";
const char *const MainWindowUtil::SupporterHostKey = "service_supporter_host";
const char *const MainWindowUtil::QqChatHostKey = "qq_chat_host";
const char *const MainWindowUtil::SupportQqKey = "support_qq";
const char *const MainWindowUtil::ServicePhonesKey = "service_phones";

namespace {

// The value is trimmed first, so a setting that is missing, empty or only blanks gives the
// built-in text.
QString configured(const char *key, const char *builtIn)
{
    const QString v = Fendal::VSetting().value(QLatin1String(key)).toString().trimmed();
    return v.isEmpty() ? QString::fromUtf8(builtIn) : v;
}

// A host setting may carry its scheme; a bare host is reached over http.
QString withScheme(const QString &host)
{
    return host.contains(QLatin1String("://")) ? host : QStringLiteral("http://") + host;
}

} // namespace

MainWindowUtil::MainWindowUtil(QWidget *parent)
    : QWidget(parent)
{
}

// The path is appended as it stands, so it has to bring its own leading slash.
QString MainWindowUtil::siteUrl(const QString &path)
{
    return withScheme(configured(SiteHostKey, "www.vomix.example.com")) + path;
}

QString MainWindowUtil::supporterUrl()
{
    return withScheme(configured(SupporterHostKey, "service.vomix.example.com"))
            + QStringLiteral("/mabrel/public/user/getVomixServiceSupporter");
}

QString MainWindowUtil::qqChatUrl(const QString &qq)
{
    // The number is percent-encoded so that it stays one query value: "1&b" becomes "1%261" only
    // in its separator, as "1%26b". The arg call applies to the path literal alone, so a percent
    // sign in the host setting is left as it is.
    return withScheme(configured(QqChatHostKey, "wpa.qq.example.com"))
            + QStringLiteral("/msgrd?v=3&uin=%1&site=qq&menu=yes")
                      .arg(QString::fromLatin1(QUrl::toPercentEncoding(qq)));
}

QString MainWindowUtil::supportQq()
{
    return configured(SupportQqKey, "10000");
}

QString MainWindowUtil::servicePhones()
{
    return configured(ServicePhonesKey, "400-000-0000");
}

void MainWindowUtil::setUserOffline(const QString &uid)
{
    // The reply is not read; it goes with the network object. Sent as the
    // window goes, with no button to press twice: no send guard.
    QNetworkReply *reply = Fendal::VNetwork::getInstance(QStringLiteral("main-dolmu"))
            ->getData(QStringLiteral("?r=user/is_offline&uid=") + Fendal::VCommand::encodeValue(uid), false, false);
    // Nobody else takes the reply over, so it deletes itself when finished; a null reply has
    // nothing to connect.
    if (reply)
        connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
}

void MainWindowUtil::checkNewVersion()
{
    const QString uid = Fendal::VSetting().value(QStringLiteral("uid")).toString();
    const QString cmd = Fendal::VCommand(QStringLiteral("get_all_version")).add(QStringLiteral("type"), 0)
                                .add(QStringLiteral("uid"), uid);
    QNetworkReply *reply = Fendal::VNetwork::getInstance(QStringLiteral("app-dolmu"))->getData(cmd, false, false);
    // The answer arrives later in isNewVersion, which passes the text on unparsed; whoever
    // receives sisNewVersion has to interpret it.
    Fendal::VReply::onFinished(reply, this, &MainWindowUtil::isNewVersion);
}

void MainWindowUtil::loadMicro()
{
    const QString cmd = Fendal::VCommand(QStringLiteral("load_card_photo")).add(QStringLiteral("type"), 0);
    QNetworkReply *reply = Fendal::VNetwork::getInstance(QStringLiteral("card"))->getData(cmd, false, false);
    Fendal::VReply::onFinished(reply, this, &MainWindowUtil::loadMicroDone);
}

QString MainWindowUtil::loadProductById(const QString &id)
{
    const QString cmd = Fendal::VCommand(QStringLiteral("load_product_by_id")).add(QStringLiteral("id"), id);
    return Fendal::VNetwork::getInstance(QStringLiteral("defalut"))->runCmd(cmd, false);
}

void MainWindowUtil::updateUnreadComment()
{
    // marks the comments read, as often as it comes: no button, no send guard
    QNetworkReply *reply = Fendal::VNetwork::getInstance(QStringLiteral("comment"))
            ->getData(Fendal::VCommand(QStringLiteral("update_unread_comment")), false, false);
    if (reply)
        connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
}

void MainWindowUtil::isNewVersion(QNetworkReply *reply)
{
    if (!reply)
        return;
    emit sisNewVersion(QString::fromUtf8(reply->readAll()));
}

void MainWindowUtil::loadGoldCoinDone(QNetworkReply *reply)
{
    if (!reply)
        return;
    emit sloadGoldCoinDone(QString::fromUtf8(reply->readAll()));
}

void MainWindowUtil::loadOrderSettingDone(QNetworkReply *reply)
{
    if (!reply)
        return;
    const QString text = QString::fromUtf8(reply->readAll());
    Fendal::VSetting settings;
    // The default is written before the answer is looked at, so an unreadable list or one without
    // an order_type entry leaves "alum". If several entries carry that name, the last one stays.
    settings.setValue(QStringLiteral("order_type"), QStringLiteral("alum"));
    bool ok = false;
    const QVariant parsed = ::parse(text, ok);
    if (ok) {
        const QVariantList list = parsed.toList();
        for (const QVariant &element : list) {
            const QVariantMap map = element.toMap();
            if (map.value(QStringLiteral("name")).toString() == QLatin1String("order_type"))
                settings.setValue(QStringLiteral("order_type"), map.value(QStringLiteral("value")).toString());
        }
    }
}

// Uses only the first entry of the list. Its picture is taken from the local cache when possible
// and otherwise fetched from the card server; an empty or unreadable list changes nothing.
void MainWindowUtil::loadMicroDone(QNetworkReply *reply)
{
    if (!reply)
        return;
    const QString text = QString::fromUtf8(reply->readAll());
    bool ok = false;
    const QVariantList list = ::parse(text, ok).toList();
    if (!list.isEmpty()) {
        const QVariantMap first = list.first().toMap();
        const QString fileUrl = first.value(QStringLiteral("file_url")).toString();
        const QString id = first.value(QStringLiteral("id")).toString();
        QString local = PhotoManager::cachePathForUrl(fileUrl);
        const QString remote = Fendal::VNetwork::getInstance(QStringLiteral("card"))->getServerRootPath()
                + QLatin1Char('/') + fileUrl;
        // The cached file is decoded rather than just looked for, so a damaged or cut-off copy is
        // downloaded again.
        if (QImage(local).isNull()) {
            HttpFile file;
            file.downloadToFile(remote, local, QString());
            local = PhotoManager::cachePathForUrl(fileUrl);
        }
        QPixmap picture;
        // The id is stored and the signal sent only once the picture has loaded, so after a failed
        // download the micro setting still names the earlier card.
        if (picture.load(local)) {
            Fendal::VSetting().setValue(QStringLiteral("micro"), id);
            emit sloadMicroDone(picture);
        }
    }
}

/*
 * Turns a transfer error into a short phrase for the user, looked up in the translation context
 * "NetworkWords" at each call, so the words follow the translators installed at that moment.
 */
#include "networkwords.h"

#include <QCoreApplication>

namespace Fendal {

QString NetworkWords::forError(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
        // nothing listens at the address: the service itself refused nothing
        return QCoreApplication::translate("NetworkWords", "连接被拒绝");
    case QNetworkReply::HostNotFoundError:
        return QCoreApplication::translate("NetworkWords", "找不到服务器");
    case QNetworkReply::TimeoutError:
        return QCoreApplication::translate("NetworkWords", "请求超时");
    case QNetworkReply::RemoteHostClosedError:
        return QCoreApplication::translate("NetworkWords", "连接中断");
    // NoError lands here too, so an empty result does not by itself mean failure.
    default:
        return QString();
    }
}

QString NetworkWords::refused()
{
    return QCoreApplication::translate("NetworkWords", "服务器拒绝了请求");
}

} // namespace Fendal

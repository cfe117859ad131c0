#include "placingfailure.h"

#include <QCoreApplication>
#include <QNetworkReply>

namespace PlacingFailure {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("PlacingFailure", text);
}

} // namespace

QString reason(QNetworkReply *reply)
{
    switch (reply->error()) {
    case QNetworkReply::OperationCanceledError:
    case QNetworkReply::TimeoutError:
        return tr("服务器没有回答");
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
        return tr("无法连接服务器");
    default:
        break;
    }
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    return status > 0 ? tr("服务器出错（%1）").arg(status) : tr("网络出错");
}

} // namespace PlacingFailure

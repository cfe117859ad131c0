#include "replyfailure.h"

#include <QCoreApplication>

namespace ReplyFailure {

QString reason(const QString &reply)
{
    const QString text = reply.trimmed();
    // a failed or timed-out request leaves no text at all
    if (text.isEmpty())
        return QCoreApplication::translate("ReplyFailure", "网络错误或请求超时");
    // the web server's page, not an answer of the service: its markup tells the user nothing
    if (text.startsWith(QLatin1Char('<')))
        return QCoreApplication::translate("ReplyFailure", "服务器出错");
    return text.left(80);
}

QString reason(QNetworkReply::NetworkError error, int status)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
        return QCoreApplication::translate("ReplyFailure", "连接被拒绝");
    case QNetworkReply::HostNotFoundError:
        return QCoreApplication::translate("ReplyFailure", "找不到服务器");
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError: // our own time limit
        return QCoreApplication::translate("ReplyFailure", "请求超时");
    case QNetworkReply::RemoteHostClosedError:
        return QCoreApplication::translate("ReplyFailure", "连接中断");
    default:
        break;
    }
    // an answer came, only not the one asked for: its status tells which
    if (status > 0 && (status < 200 || status > 299))
        return QCoreApplication::translate("ReplyFailure", "服务器出错") + QStringLiteral("（%1）").arg(status);
    return reason(QString());
}

QString reason(const QNetworkReply *reply, const QString &body)
{
    if (reply->error() != QNetworkReply::NoError)
        return reason(reply->error(), reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt());
    return reason(body);
}

} // namespace ReplyFailure

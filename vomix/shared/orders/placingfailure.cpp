#include "placingfailure.h"

#include "networkwords.h"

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
    // a refusal, a time-out or a cut reads as it does everywhere else; the
    // send's own time limit ends it as cancelled, a time-out all the same
    const QNetworkReply::NetworkError error = reply->error();
    const QString words = Fendal::NetworkWords::forError(
            error == QNetworkReply::OperationCanceledError ? QNetworkReply::TimeoutError : error);
    if (!words.isEmpty())
        return words;
    switch (error) {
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

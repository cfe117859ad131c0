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

} // namespace ReplyFailure

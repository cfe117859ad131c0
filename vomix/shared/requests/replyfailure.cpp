#include "replyfailure.h"

#include "networkwords.h"
#include "vnetwork.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QtDebug>

namespace ReplyFailure {

namespace {

QString refused(const QString &text)
{
    qWarning().noquote() << "the service refused with no words for the user:" << text.left(400);
    return Fendal::NetworkWords::refused();
}

// A bare flag, number or error code ("no", "-1", "E1002"): an answer for
// the program, not words for the user.
bool isCode(const QString &text)
{
    static const QRegularExpression code(QStringLiteral("^[A-Za-z_.:+\\-]*\\d[A-Za-z0-9_.:+\\-]*$"));
    static const QStringList flags = {
        QStringLiteral("yes"),   QStringLiteral("no"),     QStringLiteral("ok"),      QStringLiteral("true"),
        QStringLiteral("false"), QStringLiteral("null"),   QStringLiteral("error"),   QStringLiteral("fail"),
        QStringLiteral("failed"), QStringLiteral("success"), QStringLiteral("undefined"),
    };
    return code.match(text).hasMatch() || flags.contains(text.toLower());
}

// A trace or an interpreter's error report.
bool isStack(const QString &text)
{
    static const QRegularExpression stack(
            QStringLiteral("Traceback \\(most recent call last\\)|Stack trace:|Fatal error|Uncaught |"
                           "(^|\\n)\\s*#\\d+ |(^|\\n)\\s+at \\S+\\(| on line \\d+|\\w+(Exception|Error): "));
    return stack.match(text).hasMatch();
}

// The user's words of a JSON answer, empty when it carries none.
QString jsonMessage(const QJsonDocument &document)
{
    if (!document.isObject())
        return QString();
    const QJsonObject object = document.object();
    for (const char *key : {"msg", "message", "errmsg", "error"}) {
        const QString words = object.value(QLatin1String(key)).toString().trimmed();
        if (!words.isEmpty() && !isCode(words) && !isStack(words))
            return words;
    }
    return QString();
}

} // namespace

QString reason(const QString &reply)
{
    const QString text = reply.trimmed();
    // a failed or timed-out request leaves no text at all
    if (text.isEmpty())
        return QCoreApplication::translate("ReplyFailure", "网络错误或请求超时");
    // the web server's page, not an answer of the service: its markup tells the user nothing
    if (text.startsWith(QLatin1Char('<')))
        return QCoreApplication::translate("ReplyFailure", "服务器出错");
    if (text.startsWith(QLatin1Char('{')) || text.startsWith(QLatin1Char('['))) {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
        const QString words = error.error == QJsonParseError::NoError ? jsonMessage(document) : QString();
        return words.isEmpty() ? refused(text) : words.left(80);
    }
    if (isCode(text) || isStack(text))
        return refused(text);
    return text.left(80);
}

QString reason(QNetworkReply::NetworkError error, int status)
{
    // OperationCanceledError here is the caller's own time limit
    const QString words = Fendal::NetworkWords::forError(
            error == QNetworkReply::OperationCanceledError ? QNetworkReply::TimeoutError : error);
    if (!words.isEmpty())
        return words;
    // an answer came, only not the one asked for: its status tells which
    if (status > 0 && (status < 200 || status > 299))
        return QCoreApplication::translate("ReplyFailure", "服务器出错") + QStringLiteral("（%1）").arg(status);
    return reason(QString());
}

QString reason(const QNetworkReply *reply, const QString &body)
{
    if (cancelled(reply))
        return QString();
    if (reply->error() != QNetworkReply::NoError)
        return reason(reply->error(), reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt());
    return reason(body);
}

bool cancelled(const QNetworkReply *reply)
{
    return reply && reply->error() == QNetworkReply::OperationCanceledError
            && !Fendal::VNetwork::timedOut(reply);
}

QString mayStillBeMade(const QString &failure, const QString &place)
{
    return QCoreApplication::translate("ReplyFailure", "%1。服务器恢复后仍可能完成此操作，届时%2将重新读取。")
            .arg(failure, place);
}

} // namespace ReplyFailure

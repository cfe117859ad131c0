/*
 * Canned replies that let a test start a session against the fake service: one function registers
 * answers on it by command name, the other only reads its base URL and builds a body for the
 * caller to hand out.
 */
#include "sessionreplies.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace VomixTest {

void answerSessionStart(FakeMakerService &service, const QString &programVersion)
{
    service.onCommand(QStringLiteral("load_product_version"), FakeMakerService::text("2.1"));
    service.onCommand(QStringLiteral("get_file_size"), FakeMakerService::text("9000000"));
    service.onCommand(QStringLiteral("get_library_version"), FakeMakerService::text(""));
    const QJsonObject version{ { QStringLiteral("version"), programVersion }, { QStringLiteral("note"), QString() } };
    service.onCommand(QStringLiteral("get_version"),
                      FakeMakerService::json(QJsonDocument(version).toJson(QJsonDocument::Compact)));
}

QByteArray signInAnswer(const FakeMakerService &service)
{
    // Numbers are JSON strings here too: QJsonValue::toInt() on "501" gives its default, not 501,
    // so a reader has to go through toString() first.
    const QJsonObject data{
        { "id", "21" }, { "PHPSESSID", "sess-abc" }, { "uid", "501" }, { "type", "0" }, { "retuid", "9" },
        { "host", service.baseUrl() + "/" }, { "name", QStringLiteral("木作工厂") }, { "telephone", "13800000000" },
        { "vomix_version", "5" }, { "client_count", "0" }, { "login_times", "3" },
    };
    return QJsonDocument(QJsonObject{ { "status", "0" }, { "msg", "yes" }, { "data", data } })
            .toJson(QJsonDocument::Compact);
}

} // namespace VomixTest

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

} // namespace VomixTest

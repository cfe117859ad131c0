/*
 * Encodes request maps as form bodies by way of JSON and tests reply strings; only isYes() trims
 * blanks and ignores case first.
 */
#include "casereplies.h"

#include "vcommand.h"
#include "vjson.h"

namespace CaseReplies {

QByteArray formBody(const QVariantMap &map)
{
    bool ok = false;
    return Fendal::VCommand::formData(::serialize(map, ok));
}

bool isYes(const QString &content)
{
    return content.trimmed().toUpper() == QLatin1String("YES");
}

bool namesPicture(const QString &url)
{
    return !url.isEmpty() && url != QLatin1String("''");
}

} // namespace CaseReplies

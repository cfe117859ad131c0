/*
 * Checks ids before local queries and turns their rows into JSON text.
 */
#include "localrows.h"

#include "vjson.h"

namespace Lissar {

bool isNumericId(const QString &text)
{
    bool ok = false;
    // Decimals and exponents pass too, such as "1.5" or "1e3".
    text.trimmed().toDouble(&ok);
    return ok;
}

QString jsonText(const QVariant &value)
{
    bool ok = false;
    return QString::fromUtf8(::serialize(value, ok));
}

} // namespace Lissar

/*
 * Builds command text by appending pairs to one string, and encodes values, path segments and form
 * bodies with the set of special characters each place needs. Values are encoded as they are
 * appended, while keys and raw fragments go in untouched, so those must already be well formed.
 */
#include "vcommand.h"

#include <cstring>

namespace Fendal {

namespace {

QString encodeChars(const QString &text, const char *special)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        // Without the range check the cast would cut U+0126 down to 0x26 and take it for "&".
        if (c.unicode() < 0x80 && std::strchr(special, char(c.unicode()))) {
            out.append(QLatin1Char('%'));
            out.append(QString::number(c.unicode(), 16).toUpper().rightJustified(2, QLatin1Char('0')));
        } else {
            out.append(c);
        }
    }
    return out;
}

} // namespace

VCommand::VCommand(const QString &name)
    : m_text(QStringLiteral("&cmd=") + encodeValue(name))
{
}

VCommand &VCommand::add(const QString &key, const QVariant &value)
{
    m_text += QLatin1Char('&') + key + QLatin1Char('=') + encodeValue(value.toString());
    return *this;
}

VCommand &VCommand::addRaw(const QString &fragment)
{
    m_text += fragment;
    return *this;
}

QString VCommand::encodeValue(const QString &value)
{
    // "=" is harmless after the first one of a pair; "#" would cut the URL.
    return encodeChars(value, "%&+#");
}

QString VCommand::encodePathSegment(const QString &segment)
{
    return encodeChars(segment, "%/?#");
}

// Works on bytes: in UTF-8 the parts of a multi-byte character are all 0x80 or above, so none
// matches a case here.
QByteArray VCommand::encodeFormValue(const QByteArray &value)
{
    QByteArray out;
    out.reserve(value.size());
    for (const char c : value) {
        switch (c) {
        case '%': out.append("%25"); break;
        case '&': out.append("%26"); break;
        case '+': out.append("%2B"); break;
        default: out.append(c); break;
        }
    }
    return out;
}

QByteArray VCommand::formData(const QByteArray &json)
{
    return QByteArrayLiteral("data=") + encodeFormValue(json);
}

} // namespace Fendal

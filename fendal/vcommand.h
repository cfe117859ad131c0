#ifndef VCOMMAND_H
#define VCOMMAND_H

#include "fendal_global.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

namespace Fendal {

// Builds a command text "&cmd=<name>&key=value..." for VNetwork. Values are
// percent-encoded where a form decoder would otherwise misread them ("%",
// "&", "+", "#"), so plain values look exactly as before on the wire.
class FENDAL_EXPORT VCommand
{
public:
    explicit VCommand(const QString &name);

    VCommand &add(const QString &key, const QVariant &value);
    // Appends text that is already a well-formed command fragment.
    VCommand &addRaw(const QString &fragment);

    QString toString() const { return m_text; }
    operator QString() const { return m_text; }

    // A value for "&key=value" in a command text.
    static QString encodeValue(const QString &value);
    // One segment of a path-style route ("login/<user>/<password>/...").
    static QString encodePathSegment(const QString &segment);
    // The form body "data=" + the JSON text, readable by a form decoder.
    static QByteArray formData(const QByteArray &json);
    // A JSON text made safe to stand as a form field value.
    static QByteArray encodeFormValue(const QByteArray &value);

private:
    QString m_text;
};

} // namespace Fendal

#endif // VCOMMAND_H

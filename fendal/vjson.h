#ifndef VJSON_H
#define VJSON_H

#include "fendal_global.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

// JSON text to and from variant values. Both keep the exact reading and
// writing rules the server side relies on, so they are not Qt's JSON classes.
// Exported under their plain names so every program binds them the same way.
extern "C" {

// Reads the first JSON value of `json`; text after it is ignored.
// `success` is set true on entry and cleared on malformed input.
FENDAL_EXPORT QVariant parse(const QString &json, bool &success);

// Writes `data` as UTF-8 JSON text; a value that cannot be written clears
// `success` and gives a null byte array.
FENDAL_EXPORT QByteArray serialize(const QVariant &data, bool &success);

}

namespace VJson {
// Lists and objects nested deeper than this are refused, by this reader and
// by every reader of a reply that walks one without it: a reply nested
// thousands deep is no data of ours, and reading it would take a stack
// without end.
constexpr int MaxDepth = 512;

// The value of a number's text as the reader gives it: digits that fit 64
// bits as an integer (signed where they start with "-"), a text with a dot
// or out of that range as the double nearest it, an exponent without a dot
// as an integer where it is a whole one below 2^53. False for a text that
// is no number ("1-2", "3e"), or one past the range of a double; the reader
// refuses those.
FENDAL_EXPORT bool readNumber(const QString &text, QVariant &value);
}

// As parse(); when it fails, `error` (if given) tells why.
FENDAL_EXPORT QVariant parse(const QString &json, bool &success, QString *error);

#endif // VJSON_H

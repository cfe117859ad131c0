#ifndef LISSAR_LOCALROWS_H
#define LISSAR_LOCALROWS_H

#include <QString>
#include <QVariant>

namespace Lissar {

// An id that the album tables compare as a number. Anything else would have
// broken the statement it was written into, so such a statement is not run.
bool isNumericId(const QString &text);

// JSON text of a list or map of rows, decoded as UTF-8.
QString jsonText(const QVariant &value);

} // namespace Lissar

#endif // LISSAR_LOCALROWS_H

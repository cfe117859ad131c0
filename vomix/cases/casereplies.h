#ifndef CASEREPLIES_H
#define CASEREPLIES_H

#include <QByteArray>
#include <QString>
#include <QVariantMap>

// The forms the case service's requests and answers take.
namespace CaseReplies {

// "data=" and the JSON text of `map`, readable by a form decoder.
QByteArray formBody(const QVariantMap &map);
// The service's success answer: "yes" in any letter case.
bool isYes(const QString &content);
// A picture address names a picture unless it is empty or "''".
bool namesPicture(const QString &url);

} // namespace CaseReplies

#endif // CASEREPLIES_H

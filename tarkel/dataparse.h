#ifndef DATAPARSE_H
#define DATAPARSE_H

#include "tarkel_global.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace Tarkel {

class ErrorInfo;

// JSON text to variants and back, and comma-separated files to lists of
// fields. Everything is static; the slots let scripts call it too.
class TARKEL_EXPORT DataParse : public QObject
{
    Q_OBJECT

public:
    explicit DataParse(QObject *parent = nullptr);

public slots:
    // A map or a list; an invalid variant when the text is no JSON object
    // or array (the reason goes into `error` when one is given).
    static QVariant jsonToVariant(const QString &text, Tarkel::ErrorInfo *error);
    static QVariant jsonToVariant(const QString &text);
    // Compact JSON, empty when the value makes no JSON document.
    static QString variantToJson(const QVariant &value);
    // The fields of one line; always at least one.
    static QStringList csvLineToVariant(const QString &line);
    // A list holding one QStringList per line.
    static QVariant csvFileToVariant(const QString &path, Tarkel::ErrorInfo *error);
    static QVariant csvFileToVariant(const QString &path);

private:
    static QVariant jsonArrayToVariant(const QJsonArray &array);
    static QVariant jsonObjToVariant(const QJsonObject &object);
};

} // namespace Tarkel

#endif // DATAPARSE_H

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

// JSON text to variants and back, and comma-separated text and files to
// lists of fields and back. Everything is static; the slots let scripts call
// it too.
class TARKEL_EXPORT DataParse : public QObject
{
    Q_OBJECT

public:
    explicit DataParse(QObject *parent = nullptr);

public slots:
    // A map or a list; an invalid variant when the text is no JSON object
    // or array (the reason goes into `error` when one is given). Numbers
    // come as doubles, null as an invalid variant.
    static QVariant jsonToVariant(const QString &text, Tarkel::ErrorInfo *error);
    static QVariant jsonToVariant(const QString &text);
    // Compact JSON, empty when the value makes no JSON document.
    static QString variantToJson(const QVariant &value);
    // CSV as the common format has it: a field holding a comma, a quote or
    // a line break is quoted, a quote inside it doubled; a quote inside an
    // unquoted field is an ordinary character. What the writers below give
    // reads back the same.
    //
    // The fields of one record's text; always at least one. A line break
    // in it belongs to the field it stands in.
    static QStringList csvLineToVariant(const QString &line);
    // A list holding one QStringList per record: a quoted field may run
    // over several lines. Lines end with CR LF, LF or CR.
    static QVariant csvTextToVariant(const QString &text);
    // The records of a UTF-8 file, as csvTextToVariant() reads them.
    static QVariant csvFileToVariant(const QString &path, Tarkel::ErrorInfo *error);
    static QVariant csvFileToVariant(const QString &path);
    // One record's text, without a line break after it.
    static QString variantToCsvLine(const QStringList &fields);
    // A list of records (each a list of fields) into a UTF-8 file, each
    // record ended by CR LF; false, with the file as it was, on failure.
    static bool variantToCsvFile(const QVariant &records, const QString &path, Tarkel::ErrorInfo *error);
    static bool variantToCsvFile(const QVariant &records, const QString &path);

private:
    // Records of `text`; with `oneRecord` a line break is part of a field.
    static QList<QStringList> csvRecords(const QString &text, bool oneRecord);
    static QVariant jsonArrayToVariant(const QJsonArray &array);
    static QVariant jsonObjToVariant(const QJsonObject &object);
};

} // namespace Tarkel

#endif // DATAPARSE_H

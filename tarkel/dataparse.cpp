/*
 * Turns JSON text into nested variants and back, and comma-separated text into lists of fields and
 * back. Parsed JSON goes down a pair of functions that call each other for nested objects and
 * arrays, with scalars converted at the leaves. The CSV readers end in one character-by-character
 * scanner, csvRecords(), whose flag decides whether a line break ends a record. The CSV writers
 * share one quoting rule, which that scanner undoes.
 */
#include "dataparse.h"

#include "errorinfo.h"
#include "translator.h"

#include <QDebug>
#include <QFile>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextStream>

namespace Tarkel {

namespace {

// Qt 5.15 hands whole numbers over as qlonglong; JSON numbers are doubles.
QVariant scalarToVariant(const QJsonValue &value)
{
    // null is no value: an invalid variant, as a missing one
    if (value.isNull() || value.isUndefined())
        return QVariant();
    if (value.isDouble())
        return value.toDouble();
    return value.toVariant();
}

void reportCsvError(ErrorInfo *error, const char *text)
{
    if (!error)
        return;
    error->setErrorInfo(Translator::gInstance()->ttr(QString::fromLatin1(text)));
    error->setErrorSource(QStringLiteral("DataParse"));
    error->setErrorType(QStringLiteral("CSV"));
}

// A field as the common format writes it: quoted when it holds a comma, a
// quote or a line break, its quotes doubled.
QString csvField(const QString &field)
{
    // A lone CR is in the set too, because the reader ends a record at it.
    static const QRegularExpression special(QStringLiteral("[,\"\r\n]"));
    if (!field.contains(special))
        return field;
    QString quoted = field;
    // The inner quotes are doubled before the outer ones are added, else those would be doubled as
    // well: a"b,c is written as "a""b,c".
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace

DataParse::DataParse(QObject *parent)
    : QObject(parent)
{
}

QVariant DataParse::jsonToVariant(const QString &text, ErrorInfo *error)
{
    QJsonParseError parseError;
    // The parser works on the UTF-8 bytes, so the offset it reports counts bytes and not
    // characters of `text`.
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        // With an error record nothing is logged; without one the reason and the whole input go to
        // the debug output.
        if (error) {
            error->setErrorInfo(parseError.errorString());
            error->setErrorType(QStringLiteral("Json"));
        } else {
            qDebug().noquote() << QStringLiteral("jsonToVariant error:offset:%1:msg:%2")
                                          .arg(parseError.offset)
                                          .arg(parseError.errorString());
            qDebug().noquote() << text;
        }
        return QVariant();
    }
    if (document.isNull() || document.isEmpty())
        return QVariant();
    if (document.isArray())
        return jsonArrayToVariant(document.array());
    if (document.isObject())
        return jsonObjToVariant(document.object());
    return QVariant();
}

QVariant DataParse::jsonToVariant(const QString &text)
{
    return jsonToVariant(text, nullptr);
}

// A null element stays in the list as an invalid variant, so the positions after it do not shift.
QVariant DataParse::jsonArrayToVariant(const QJsonArray &array)
{
    QVariantList list;
    list.reserve(array.size());
    for (const QJsonValue &value : array) {
        if (value.isObject())
            list.append(jsonObjToVariant(value.toObject()));
        else if (value.isArray())
            list.append(jsonArrayToVariant(value.toArray()));
        else
            list.append(scalarToVariant(value));
    }
    return list;
}

// A key whose value is null stays in the map with an invalid variant, so contains() still tells it
// from an absent key.
QVariant DataParse::jsonObjToVariant(const QJsonObject &object)
{
    QVariantMap map;
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        const QJsonValue value = it.value();
        if (value.isObject())
            map.insert(it.key(), jsonObjToVariant(value.toObject()));
        else if (value.isArray())
            map.insert(it.key(), jsonArrayToVariant(value.toArray()));
        else
            map.insert(it.key(), scalarToVariant(value));
    }
    return map;
}

// Qt makes documents from maps and lists; a bare number or string makes none and gives an empty
// string.
QString DataParse::variantToJson(const QVariant &value)
{
    const QJsonDocument document = QJsonDocument::fromVariant(value);
    if (document.isNull() || document.isEmpty())
        return QString();
    return QString::fromUtf8(document.toJson(QJsonDocument::Compact));
}

// The text a,b gives two fields; an empty line gives one empty field.
QStringList DataParse::csvLineToVariant(const QString &line)
{
    // a line break inside quotes belongs to the field, so the line is read
    // whole as one record
    QList<QStringList> records = csvRecords(line, true);
    return records.isEmpty() ? QStringList(QString()) : records.first();
}

QVariant DataParse::csvTextToVariant(const QString &text)
{
    QVariantList records;
    for (const QStringList &fields : csvRecords(text, false))
        records.append(QVariant(fields));
    return records;
}

// A failure gives an empty list, which an empty file gives as well, so a caller needs `error` to
// tell them apart.
QVariant DataParse::csvFileToVariant(const QString &path, ErrorInfo *error)
{
    QFile file(path);
    if (!file.exists()) {
        reportCsvError(error, "CSV File Not Exists!");
        return QVariantList();
    }
    // not in text mode: a line break inside a quoted field stays as it was
    if (!file.open(QIODevice::ReadOnly)) {
        reportCsvError(error, "CSV File Open Error!");
        return QVariantList();
    }
    QTextStream stream(&file);
    // Without this Qt 5 would decode with the codec of the system's locale.
    stream.setCodec("UTF-8");
    return csvTextToVariant(stream.readAll());
}

QVariant DataParse::csvFileToVariant(const QString &path)
{
    return csvFileToVariant(path, nullptr);
}

QString DataParse::variantToCsvLine(const QStringList &fields)
{
    QStringList written;
    written.reserve(fields.size());
    for (const QString &field : fields)
        written.append(csvField(field));
    return written.join(QLatin1Char(','));
}

bool DataParse::variantToCsvFile(const QVariant &records, const QString &path, ErrorInfo *error)
{
    // QSaveFile writes to a temporary file and puts it in place at commit(); returning earlier
    // leaves the old file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        reportCsvError(error, "CSV File Open Error!");
        return false;
    }
    QTextStream stream(&file);
    stream.setCodec("UTF-8");
    for (const QVariant &record : records.toList())
        stream << variantToCsvLine(record.toStringList()) << "\r\n";
    // The stream has a buffer of its own. Text still in it would miss the commit, and a failure to
    // write it would miss the status check.
    stream.flush();
    if (stream.status() != QTextStream::Ok || !file.commit()) {
        reportCsvError(error, "CSV File Write Error!");
        return false;
    }
    return true;
}

bool DataParse::variantToCsvFile(const QVariant &records, const QString &path)
{
    return variantToCsvFile(records, path, nullptr);
}

// Goes through the text once, gathering characters into a field, fields into a record and records
// into the result. For x,"a""b" the comma closes x, the next quote opens a quoted field, the
// doubled quote adds one quote character and the last one closes the quoting, which gives the
// fields x and a"b.
QList<QStringList> DataParse::csvRecords(const QString &text, bool oneRecord)
{
    QList<QStringList> records;
    QStringList fields;
    QString field;
    bool quoted = false;     // inside a quoted field
    bool fieldStart = true;  // nothing of this field read yet
    bool recordOpen = false; // something of this record read
    const int size = text.size();
    for (int i = 0; i < size; ++i) {
        const QChar ch = text.at(i);
        if (quoted) {
            if (ch != QLatin1Char('"')) {
                field.append(ch);
            } else if (i + 1 < size && text.at(i + 1) == QLatin1Char('"')) {
                field.append(ch);
                ++i;
            } else {
                // Characters after the closing quote still join the field: "a"b reads as ab.
                quoted = false;
            }
            // Commas and line breaks inside quotes must not reach the tests below.
            continue;
        }
        if (ch == QLatin1Char('"') && fieldStart) {
            quoted = true;
            fieldStart = false;
            // The record counts as open though the field may stay empty, so a last line of just ""
            // is not lost.
            recordOpen = true;
        } else if (ch == QLatin1Char(',')) {
            fields.append(field);
            field.clear();
            // The field after the comma exists even when the text ends here: a, gives a and an
            // empty field.
            fieldStart = true;
            recordOpen = true;
        } else if (!oneRecord && (ch == QLatin1Char('\n') || ch == QLatin1Char('\r'))) {
            // CR LF is one break; taken as two it would put an empty record between the lines.
            if (ch == QLatin1Char('\r') && i + 1 < size && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            // An empty line is not skipped: it gives a record of one empty field.
            fields.append(field);
            records.append(fields);
            fields.clear();
            field.clear();
            fieldStart = true;
            // A line break at the very end therefore adds no further record.
            recordOpen = false;
        } else {
            // a quote that does not open the field is an ordinary character
            field.append(ch);
            fieldStart = false;
            recordOpen = true;
        }
    }
    // the last record needs no line break after it; an open quote ends here
    if (recordOpen || oneRecord) {
        fields.append(field);
        records.append(fields);
    }
    return records;
}

} // namespace Tarkel

#include "dataparse.h"

#include "errorinfo.h"
#include "translator.h"

#include <QDebug>
#include <QFile>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>
#include <QTextStream>

namespace Tarkel {

namespace {

// Qt 5.15 hands whole numbers over as qlonglong; JSON numbers are doubles.
QVariant scalarToVariant(const QJsonValue &value)
{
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

} // namespace

DataParse::DataParse(QObject *parent)
    : QObject(parent)
{
}

QVariant DataParse::jsonToVariant(const QString &text, ErrorInfo *error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &parseError);
    if (parseError.error != QJsonParseError::NoError) {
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

QString DataParse::variantToJson(const QVariant &value)
{
    const QJsonDocument document = QJsonDocument::fromVariant(value);
    if (document.isNull() || document.isEmpty())
        return QString();
    return QString::fromUtf8(document.toJson(QJsonDocument::Compact));
}

QStringList DataParse::csvLineToVariant(const QString &line)
{
    QStringList fields;
    QString field;
    int quoteRun = 0;
    // quotes seen in this field: odd means a quoted part is still open
    int quoteCount = 0;
    for (const QChar ch : line) {
        if (ch == QLatin1Char('"')) {
            ++quoteRun;
            ++quoteCount;
            if (quoteRun == 4) {
                field.append(QLatin1Char('"'));
                quoteRun = 0;
                quoteCount -= 4;
            }
        } else if (ch == QLatin1Char(',')) {
            quoteRun = 0;
            if (quoteCount % 2 == 0) {
                fields.append(field);
                field.clear();
                quoteCount = 0;
            } else {
                field.append(ch);
            }
        } else {
            quoteRun = 0;
            field.append(ch);
        }
    }
    fields.append(field);
    return fields;
}

QVariant DataParse::csvFileToVariant(const QString &path, ErrorInfo *error)
{
    QVariantList lines;
    QFile file(path);
    if (!file.exists()) {
        reportCsvError(error, "CSV File Not Exists!");
        return lines;
    }
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        reportCsvError(error, "CSV File Open Error!");
        return lines;
    }
    QTextStream stream(&file);
    while (!stream.atEnd())
        lines.append(QVariant(csvLineToVariant(stream.readLine())));
    file.close();
    return lines;
}

QVariant DataParse::csvFileToVariant(const QString &path)
{
    return csvFileToVariant(path, nullptr);
}

} // namespace Tarkel

#ifndef XLSXSHEET_H
#define XLSXSHEET_H

// Reads back a workbook that an export wrote: an .xlsx is a zip of XML
// parts. Header only, so the support library needs no QuaZip; a test that
// includes it links QuaZip::QuaZip.

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

#include <quazipfile.h>

namespace VomixTest {

// One part of the zip, empty when it is missing.
inline QByteArray zipEntry(const QString &zip, const QString &entry)
{
    QuaZipFile file(zip, entry);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// Text cells of the first sheet by reference ("E2"), shared strings
// resolved.
inline QMap<QString, QString> sheetCells(const QString &zip)
{
    QStringList strings;
    QXmlStreamReader shared(zipEntry(zip, QStringLiteral("xl/sharedStrings.xml")));
    while (!shared.atEnd()) {
        shared.readNext();
        if (shared.isStartElement() && shared.name() == QLatin1String("t"))
            strings << shared.readElementText();
    }
    QMap<QString, QString> cells;
    QXmlStreamReader sheet(zipEntry(zip, QStringLiteral("xl/worksheets/sheet1.xml")));
    QString ref;
    bool sharedString = false;
    while (!sheet.atEnd()) {
        sheet.readNext();
        if (sheet.isStartElement() && sheet.name() == QLatin1String("c")) {
            ref = sheet.attributes().value(QLatin1String("r")).toString();
            sharedString = sheet.attributes().value(QLatin1String("t")) == QLatin1String("s");
        } else if (sheet.isStartElement() && sheet.name() == QLatin1String("v")) {
            const QString value = sheet.readElementText();
            cells.insert(ref, sharedString ? strings.value(value.toInt()) : value);
        }
    }
    return cells;
}

} // namespace VomixTest

#endif // XLSXSHEET_H

/*
 * Holds one line of an order and lays it out for a table row, the details dialog and the export.
 * read fills the record from the server's map, with the attributes keyed by field id. addToTable
 * shows the attributes chosen as columns; fillMoreDialog and exportAttributes take the remaining
 * ones that have a known name, followed by the pairs of other_info. In all three a detail text
 * takes the place of the plain value.
 */
#include "corderline.h"

#include "dlgordermore.h"
#include "orderpictures.h"
#include "ordertableview.h"

#include <QPixmap>
#include <QSet>
#include <QStringList>
#include <QVariantList>

namespace {

const char *const AttributeKeys[] = {"value", "detail_text", "detail_image"};

// The name and value pairs of other_info between `separator`s; a part
// without ":" is no pair. Empty pieces count, so ":x" is a pair with an
// empty name.
QList<QPair<QString, QString>> otherInfoPairs(const QString &text, QChar separator)
{
    // With ";" as separator, "a:1;;b" gives one pair, a and 1: the empty part is skipped and "b"
    // has no colon. "a:" still makes a pair, with an empty value.
    QList<QPair<QString, QString>> pairs;
    const QStringList parts = text.split(separator, Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        const QStringList pieces = part.split(QLatin1Char(':'));
        if (pieces.size() >= 2)
            pairs.append({pieces.at(0), pieces.at(1)});
    }
    return pairs;
}

} // namespace

void COrderLine::read(const QVariantMap &map)
{
    id = map.value(QStringLiteral("id")).toInt();
    gid = map.value(QStringLiteral("gid")).toInt();
    other_info = map.value(QStringLiteral("other_info")).toString();
    thumb_url = map.value(QStringLiteral("thumb_url")).toString();
    file_url = map.value(QStringLiteral("file_url")).toString();
    name = map.value(QStringLiteral("name")).toString();
    color = map.value(QStringLiteral("color")).toString();
    style = map.value(QStringLiteral("style")).toString();
    width = map.value(QStringLiteral("width")).toInt();
    height = map.value(QStringLiteral("height")).toInt();
    count = map.value(QStringLiteral("count")).toInt();
    thick = map.value(QStringLiteral("thick")).toInt();

    attr.clear();
    const QVariantList attributes = map.value(QStringLiteral("attr")).toList();
    for (const QVariant &element : attributes) {
        const QVariantMap source = element.toMap();
        QVariantMap kept;
        // All three keys go in even when the server left one out; that one then reads as an empty
        // string.
        for (const char *key : AttributeKeys)
            kept.insert(QLatin1String(key), source.value(QLatin1String(key)));
        // A repeated fid replaces the earlier entry, and an element without one lands under 0.
        attr.insert(source.value(QStringLiteral("fid")).toInt(), kept);
    }
}

COrderLine::Attribute COrderLine::attribute(int fieldId) const
{
    // An id the line lacks gives an empty map and so three empty strings, which lets addToTable
    // ask for any shown field.
    const QVariantMap values = attr.value(fieldId);
    return {values.value(QStringLiteral("value")).toString(),
            values.value(QStringLiteral("detail_text")).toString(),
            values.value(QStringLiteral("detail_image")).toString()};
}

void COrderLine::addToTable(OrderTableView *table, const QMap<int, QString> &shownFields)
{
    const int row = table->appendRow();
    table->setCellText(row, 0, QString());
    table->setCellData(row, 0, QVariant::fromValue(static_cast<void *>(this)));

    QImage small;
    if (!thumb_url.isEmpty())
        small = joinOrderPictures({orderPictureFile(thumb_url)});
    table->setCellPixmap(row, 1, QPixmap::fromImage(small), QString());

    // The map is walked in ascending id, the order in which DlgOrder builds its headers; both must
    // keep it or values end up under the wrong names. The column advances for a field without a
    // value too. With three shown fields they fill columns 2 to 4, and column is 5 after the loop,
    // which is where the hint goes.
    int column = 2;
    for (auto it = shownFields.constBegin(); it != shownFields.constEnd(); ++it, ++column) {
        const Attribute value = attribute(it.key());
        if (value.detailText.isEmpty()) {
            table->setCellText(row, column, value.value);
        } else if (!value.detailImage.isEmpty()) {
            const QImage picture = orderPicture(orderPictureFile(value.detailImage));
            table->setCellPixmap(row, column, QPixmap::fromImage(picture), value.detailText);
        } else {
            table->setCellText(row, column, value.detailText);
        }
    }
    if (hasDetails())
        table->setCellText(row, column, tr("双击显示详情"));
}

QString COrderLine::pictureFile() const
{
    return orderPictureFile(file_url);
}

bool COrderLine::fillMoreDialog(DlgOrderMore *dialog, const QMap<int, QString> &fieldNames,
                                const QList<int> &shownFields) const
{
    if (!hasDetails())
        return false;
    dialog->clearRows();

    // Names already given by an attribute; a pair of other_info with the same name is dropped
    // below, so the attribute wins.
    QSet<QString> listed;
    for (auto it = attr.constBegin(); it != attr.constEnd(); ++it) {
        // Fields with a column of their own are already in the table, and a field without a known
        // name couldn't be labelled.
        if (shownFields.contains(it.key()) || !fieldNames.contains(it.key()))
            continue;
        const QString fieldName = fieldNames.value(it.key());
        listed.insert(fieldName);
        const Attribute value = attribute(it.key());
        if (value.detailText.isEmpty()) {
            dialog->addRow(fieldName, value.value, QPixmap());
        } else if (!value.detailImage.isEmpty()) {
            const QImage picture = orderPicture(orderPictureFile(value.detailImage));
            dialog->addRow(fieldName, value.detailText, QPixmap::fromImage(picture));
        } else {
            dialog->addRow(fieldName, value.detailText, QPixmap());
        }
    }

    const auto pairs = otherInfoPairs(other_info, QLatin1Char(';'));
    for (const auto &pair : pairs) {
        if (!listed.contains(pair.first))
            dialog->addRow(pair.first, pair.second, QPixmap());
    }
    return true;
}

QMap<QString, QString> COrderLine::exportAttributes(const QMap<int, QString> &fieldNames,
                                                    const QList<int> &shownFields) const
{
    // Keyed by name, so the details come out sorted by name, and two attributes sharing a name
    // leave one entry, that of the higher id.
    QMap<QString, QString> details;
    if (!hasDetails())
        return details;

    QSet<QString> listed;
    for (auto it = attr.constBegin(); it != attr.constEnd(); ++it) {
        if (shownFields.contains(it.key()) || !fieldNames.contains(it.key()))
            continue;
        const QString fieldName = fieldNames.value(it.key());
        listed.insert(fieldName);
        const Attribute value = attribute(it.key());
        details.insert(fieldName, value.detailText.isEmpty() ? value.value : value.detailText);
    }

    const auto pairs = otherInfoPairs(other_info, QLatin1Char(','));
    for (const auto &pair : pairs) {
        if (!listed.contains(pair.first))
            details.insert(pair.first, pair.second);
    }
    return details;
}

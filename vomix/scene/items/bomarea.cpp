/*
 * Turns one record of a product's area list into typed values; a missing key reads as empty text
 * or 0.
 */
#include "bomarea.h"

#include "outlinetext.h"

#include <QStringList>

BomArea::BomArea(const QVariantMap &record)
{
    name = record.value(QStringLiteral("name")).toString();
    area = polygonFromString(record.value(QStringLiteral("select_area")).toString());
    // Empty parts stay: they read as 0, as the area editor wrote them.
    const QStringList parts = record.value(QStringLiteral("bids")).toString().split(QLatin1Char(','));
    // Splitting an empty text still gives one part, so a missing "bids" yields a list holding a
    // single 0, not an empty list.
    for (const QString &part : parts)
        bids << part.toInt(nullptr, 10);
    defaultBid = record.value(QStringLiteral("default_bid")).toString().toInt(nullptr, 10);
    priority = record.value(QStringLiteral("priority")).toInt();
}

QPolygonF BomArea::polygonFromString(const QString &text)
{
    return QPolygonF(OutlineText::readAllPoints(text).toVector());
}

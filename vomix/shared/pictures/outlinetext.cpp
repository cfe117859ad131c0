/*
 * Writes polygons as text and reads them back, with "x,y;" for a point and "t" after each polygon:
 * (0.5, 0.25), (1, 0) becomes "0.5,0.25;1,0;t" in the shorter format. The writers return an empty
 * string rather than text with a non-finite number in it. The readers cut the text up with
 * splitPolygons and readPoints, skip the points they cannot read and clear the optional wellFormed
 * flag for them.
 */
#include "outlinetext.h"

#include <QtNumeric>

namespace OutlineText {

namespace {

const QChar kPolygonEnd = QLatin1Char('t');
const QChar kPointEnd = QLatin1Char(';');
const QChar kSeparator = QLatin1Char(',');

// Reads "x,y"; false for anything but two decimal numbers.
bool readPair(const QString &pair, QPointF *point)
{
    const QStringList fields = pair.split(kSeparator);
    // Decimal commas make too many fields: "0,5,0,25" is refused.
    if (fields.size() != 2)
        return false;
    bool okX = false;
    bool okY = false;
    const double x = fields.at(0).trimmed().toDouble(&okX);
    const double y = fields.at(1).trimmed().toDouble(&okY);
    // "nan" and "inf" read as numbers, but name no place on a picture
    if (!okX || !okY || !qIsFinite(x) || !qIsFinite(y))
        return false;
    *point = QPointF(x, y);
    return true;
}

bool finite(const Polygon &points)
{
    for (const QPointF &p : points) {
        if (!qIsFinite(p.x()) || !qIsFinite(p.y()))
            return false;
    }
    return true;
}

} // namespace

QString number(double value, Format format)
{
    if (!qIsFinite(value))
        return QString();
    // -0 would be written "-0"; the edge of the picture is plain 0
    if (value == 0.0)
        value = 0.0;
    if (format == Fixed)
        return QString::asprintf("%f", value);
    // Four significant digits: 0.123456 becomes "0.1235".
    return QString::number(value, 'g', 4);
}

QString pointsText(const Polygon &fractions, Format format)
{
    if (!finite(fractions))
        return QString();
    QString text;
    for (const QPointF &p : fractions) {
        text += number(p.x(), format);
        text += kSeparator;
        text += number(p.y(), format);
        text += kPointEnd;
    }
    return text;
}

QString polygonText(const Polygon &fractions, Format format)
{
    // Checked here as well, because the empty text from pointsText would otherwise turn into a
    // lone "t".
    if (!finite(fractions))
        return QString();
    return pointsText(fractions, format) + kPolygonEnd;
}

QString polygonText(const Polygon &points, const QPointF &origin, const QSizeF &size, Format format)
{
    // no picture, no fractions of it
    if (!qIsFinite(size.width()) || !qIsFinite(size.height()) || size.width() <= 0 || size.height() <= 0
        || !qIsFinite(origin.x()) || !qIsFinite(origin.y()))
        return QString();
    Polygon fractions;
    fractions.reserve(points.size());
    // In a picture at (50, 50) that measures 200 by 100, the point (150, 100) becomes (0.5, 0.5).
    for (const QPointF &p : points)
        fractions << QPointF((p.x() - origin.x()) / size.width(), (p.y() - origin.y()) / size.height());
    return polygonText(fractions, format);
}

QString polygonsText(const QList<Polygon> &fractions, Format format)
{
    QString text;
    for (const Polygon &polygon : fractions) {
        // One bad polygon empties the whole text, so the caller does not get a list with a polygon
        // silently left out.
        if (!finite(polygon))
            return QString();
        text += polygonText(polygon, format);
    }
    return text;
}

QStringList splitPolygons(const QString &text)
{
    // The last polygon is found even without its "t", and a polygon without points, written as a
    // lone "t", disappears.
    return text.split(kPolygonEnd, Qt::SkipEmptyParts);
}

// The flag is only ever cleared here, so a fault in one polygon survives the parts read after it;
// readPolygons and readAllPoints set it to true first.
Polygon readPoints(const QString &part, bool *wellFormed)
{
    Polygon points;
    for (const QString &pair : part.split(kPointEnd)) {
        // The ";" after the last point leaves an empty piece, which is no error.
        if (pair.trimmed().isEmpty())
            continue;
        QPointF point;
        if (readPair(pair, &point))
            points << point;
        else if (wellFormed)
            *wellFormed = false;
    }
    return points;
}

QList<Polygon> readPolygons(const QString &text, bool *wellFormed)
{
    if (wellFormed)
        *wellFormed = true;
    QList<Polygon> polygons;
    for (const QString &part : splitPolygons(text)) {
        const Polygon points = readPoints(part, wellFormed);
        if (!points.isEmpty())
            polygons << points;
    }
    return polygons;
}

QList<Polygon> readPolygons(const QString &text, const QPointF &origin, const QSizeF &size, bool *wellFormed)
{
    QList<Polygon> polygons = readPolygons(text, wellFormed);
    for (Polygon &polygon : polygons) {
        // Undoes the division in polygonText, given the same origin and size.
        for (QPointF &p : polygon)
            p = QPointF(origin.x() + p.x() * size.width(), origin.y() + p.y() * size.height());
    }
    return polygons;
}

Polygon readAllPoints(const QString &text, bool *wellFormed)
{
    if (wellFormed)
        *wellFormed = true;
    Polygon points;
    for (const QString &part : splitPolygons(text))
        points += readPoints(part, wellFormed);
    return points;
}

QString terminated(const QString &text)
{
    // Empty text becomes "t", which reads back as no polygon.
    return text.endsWith(kPolygonEnd) ? text : text + kPolygonEnd;
}

} // namespace OutlineText

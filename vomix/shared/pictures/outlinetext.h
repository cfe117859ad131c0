#ifndef OUTLINETEXT_H
#define OUTLINETEXT_H

#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QStringList>

// The text in which every outline of the program is stored: each point as
// "x,y;" (fractions of the picture's width and height), each polygon ended
// by "t", several polygons one after another. Example, the upper-left
// quarter of a picture: "0,0;0.5,0;0.5,0.5;0,0.5;t".
//
// Readers are tolerant: any decimal text is taken (plain or with an
// exponent), a pair that is not exactly two finite numbers is skipped, and
// no text makes them fail. Where a caller must refuse damaged text, it asks for
// `wellFormed`.
namespace OutlineText {

enum Format {
    Compact, // at most 4 significant digits, exponent below 1e-4: "0.2468", "5e-05"
    Fixed    // six decimals, "%f": "0.246810"
};

using Polygon = QList<QPointF>;

// --- writing ---------------------------------------------------------------
//
// No text with "nan" or "inf" is ever written: a value, polygon or set of
// polygons with a point that is not a finite number gives an empty text, and
// so does a polygon of picture points measured against a picture without a
// size (none was loaded). A caller that must not store an empty outline
// checks for it.

QString number(double value, Format format);

// "x,y;x,y;" of points that already are fractions, without the "t".
QString pointsText(const Polygon &fractions, Format format);

// One polygon with its "t".
QString polygonText(const Polygon &fractions, Format format);

// One polygon of picture points: each point is measured from `origin` and
// divided by `size` (the picture's top-left and size). Nothing is clamped:
// a point left of the picture gives a negative x.
QString polygonText(const Polygon &points, const QPointF &origin, const QSizeF &size, Format format);

// Several polygons, each with its "t".
QString polygonsText(const QList<Polygon> &fractions, Format format);

// --- reading ---------------------------------------------------------------

// The polygon parts of a text, each without its "t"; empty parts dropped.
QStringList splitPolygons(const QString &text);

// The points of one polygon part (text without "t"). Empty pairs are
// skipped silently; malformed ones are skipped and clear `wellFormed`.
Polygon readPoints(const QString &part, bool *wellFormed = nullptr);

// Every polygon of a text, in fractions. A polygon part without any
// readable point gives no entry.
QList<Polygon> readPolygons(const QString &text, bool *wellFormed = nullptr);

// Every polygon mapped onto a picture: point = origin + fraction * size.
QList<Polygon> readPolygons(const QString &text, const QPointF &origin, const QSizeF &size,
                            bool *wellFormed = nullptr);

// All points of a text as one list, the "t"s ignored.
Polygon readAllPoints(const QString &text, bool *wellFormed = nullptr);

// The text with a final "t" added unless it already ends with one.
QString terminated(const QString &text);

} // namespace OutlineText

#endif // OUTLINETEXT_H

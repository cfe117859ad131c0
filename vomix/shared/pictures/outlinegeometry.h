#ifndef OUTLINEGEOMETRY_H
#define OUTLINEGEOMETRY_H

#include <QImage>
#include <QList>
#include <QPointF>

// Picture geometry of the scene items: holes cut along outlines, pictures
// warped into quadrilaterals, and hand-drawn outlines reduced to corners.

// The area inside the outline becomes transparent white. With `polygon`
// false, points 0 and 2 are opposite corners of an ellipse's bounding box.
// The picture comes back as ARGB32; it passes uncut with fewer than three
// points, and without the OpenCV plugin (OutlineEngine).
QImage maskImageByOutline(const QImage &image, const QList<QPointF> &outline, bool polygon);

// The picture mapped into the quadrilateral of `points` (or, without
// `usePoints` or with other than four points, their bounding rectangle).
QImage warpImageToQuad(const QImage &image, const QList<QPointF> &points, bool usePoints);

// Degrees counter-clockwise from the positive x axis, in [0, 360).
double lineAngle(const QPointF &p1, const QPointF &p2);

// Where line a1-a2 meets line b1-b2; (-2000, -2000) for parallel lines.
QPointF lineIntersection(const QPointF &a1, const QPointF &a2, const QPointF &b1, const QPointF &b2);

QList<QPointF> convexHull(const QList<QPointF> &points);

// Index of the largest length below `limit` (first of equals), else the last index.
int indexOfNextShorter(const QList<double> &lengths, double limit);

// Four corners as top-left, top-right, bottom-right, bottom-left.
QList<QPointF> sortPointsByY(const QList<QPointF> &points);

// The four corners of an outline of three points or more.
QList<QPointF> orderOutlinePoints(const QList<QPointF> &outline);

#endif // OUTLINEGEOMETRY_H

#ifndef OUTLINEDETECTOR_H
#define OUTLINEDETECTOR_H

#include <QImage>
#include <QList>
#include <QPointF>

// Proposes the outlines of flat rectangular products (doors, panels) in a
// photograph: long edge runs bound regions, region corners group into
// rectangles, and each rectangle is snapped to the photograph's own corners.
// The work is OpenCV's, in the plugin behind OutlineEngine; without the
// plugin nothing is proposed and the outlines are drawn by hand.

// Photograph corners found near the rectangles of the last run (for the
// crop editor's diagnostics).
extern QList<QPointF> lastCornerCandidates;

// Four-point outlines (clockwise from the top-left) in picture coordinates.
QList<QList<QPointF>> detectProductOutlines(QImage image);

#endif // OUTLINEDETECTOR_H

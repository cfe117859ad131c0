#ifndef OUTLINEDETECTOR_H
#define OUTLINEDETECTOR_H

#include <QImage>
#include <QList>
#include <QPointF>

#include <opencv2/core.hpp>

// Proposes the outlines of flat rectangular products (doors, panels) in a
// photograph: long edge runs bound regions, region corners group into
// rectangles, and each rectangle is snapped to the photograph's own corners.

// Photograph corners found near the rectangles of the last run (for the
// crop editor's diagnostics).
extern QList<QPointF> lastCornerCandidates;

// A deep copy of the picture as 8-bit blue, green, red, alpha (CV_8UC4).
cv::Mat imageToMat(const QImage &image);

// Canny thresholds from the gradient histogram of a grey picture.
void adaptiveCannyThresholds(cv::Mat grey, double *low, double *high, int aperture);

// Merges rectangles that lie within `eps` of each other into their average
// and keeps the groups of more than `groupThreshold` members, dropping a
// group that lies inside a stronger one; the grouping OpenCV's object
// detection module offers, kept here so the program does not load that
// module and the neural-network libraries it brings for one function.
void groupSimilarRects(std::vector<cv::Rect> &rects, int groupThreshold, double eps);

// Four-point outlines (clockwise from the top-left) in picture coordinates.
QList<QList<QPointF>> detectProductOutlines(QImage image);

#endif // OUTLINEDETECTOR_H

#ifndef CVOUTLINE_H
#define CVOUTLINE_H

#include "outlineengine.h"

#include <QImage>
#include <QList>
#include <QPointF>

#include <opencv2/core.hpp>

#include <vector>

// The outline reader's OpenCV work: only the plugin and the tests of these
// steps see OpenCV's types.

// A deep copy of the picture as 8-bit blue, green, red, alpha (CV_8UC4).
cv::Mat imageToMat(const QImage &image);

// A deep copy: 3 channels as RGB888, 4 channels as ARGB32; else null.
QImage matToImage(const cv::Mat &mat);

// Canny thresholds from the gradient histogram of a grey picture.
void adaptiveCannyThresholds(cv::Mat grey, double *low, double *high, int aperture);

// Merges rectangles that lie within `eps` of each other into their average
// and keeps the groups of more than `groupThreshold` members, dropping a
// group that lies inside a stronger one; the grouping OpenCV's object
// detection module offers, kept here so the program does not load that
// module and the neural-network libraries it brings for one function.
void groupSimilarRects(std::vector<cv::Rect> &rects, int groupThreshold, double eps);

// The outlines of flat rectangular products (see outlinedetector.h) and the
// photograph corners found near them.
OutlineEngine::Detection detectOutlines(const QImage &image);

// The area inside the outline becomes transparent white. With `polygon`
// false, points 0 and 2 are opposite corners of an ellipse's bounding box.
QImage maskImageByOutline(cv::Mat image, const QList<QPointF> &outline, bool polygon);

#endif // CVOUTLINE_H

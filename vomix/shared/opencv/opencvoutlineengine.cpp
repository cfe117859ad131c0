/*
 * Adapts the engine interface to the free OpenCV functions.
 */
#include "opencvoutlineengine.h"

#include "cvoutline.h"

OutlineEngine::Detection OpenCvOutlineEngine::detectProductOutlines(const QImage &image) const
{
    return detectOutlines(image);
}

QImage OpenCvOutlineEngine::maskImageByOutline(const QImage &image, const QList<QPointF> &outline,
                                               bool polygon) const
{
    // The leading :: is needed because the member of the same name hides the free function.
    return ::maskImageByOutline(imageToMat(image), outline, polygon);
}

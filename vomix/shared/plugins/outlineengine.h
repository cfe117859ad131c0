#ifndef OUTLINEENGINE_H
#define OUTLINEENGINE_H

#include <QImage>
#include <QList>
#include <QPointF>
#include <QtPlugin>

// The outline work that needs OpenCV, in the plugin "opencv" (see
// opencv/), so that a start does not map OpenCV's libraries. The outline
// reader's functions (outlinedetector.h, outlinegeometry.h) call it.
class OutlineEngine
{
public:
    struct Detection
    {
        QList<QList<QPointF>> outlines;
        // false when the run ended before it looked for corners
        bool cornersSearched = false;
        QList<QPointF> cornerCandidates;
    };

    virtual ~OutlineEngine() = default;

    virtual Detection detectProductOutlines(const QImage &image) const = 0;
    virtual QImage maskImageByOutline(const QImage &image, const QList<QPointF> &outline, bool polygon) const = 0;

    // The plugin's engine, loaded with the first call; null without it.
    static OutlineEngine *instance(QString *error = nullptr);
};

#define OutlineEngine_iid "vomix.OutlineEngine/1.0"
Q_DECLARE_INTERFACE(OutlineEngine, OutlineEngine_iid)

#endif // OUTLINEENGINE_H

/*
 * Hands detection to the engine and keeps the corner candidates of the latest run that searched
 * for corners; other runs leave them unchanged.
 */
#include "outlinedetector.h"

#include "outlineengine.h"

QList<QPointF> lastCornerCandidates;

QList<QList<QPointF>> detectProductOutlines(QImage image)
{
    const OutlineEngine *engine = OutlineEngine::instance();
    if (!engine)
        return {};
    const OutlineEngine::Detection found = engine->detectProductOutlines(image);
    if (found.cornersSearched)
        lastCornerCandidates = found.cornerCandidates;
    return found.outlines;
}

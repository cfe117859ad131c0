/*
 * Declares a Qt plugin class that offers outline detection and masking through the OutlineEngine
 * interface, so a host can use it without knowing the class itself.
 */
#ifndef OPENCVOUTLINEENGINE_H
#define OPENCVOUTLINEENGINE_H

#include "outlineengine.h"

#include <QObject>

// The root object of the plugin "opencv".
class OpenCvOutlineEngine : public QObject, public OutlineEngine
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID OutlineEngine_iid)
    Q_INTERFACES(OutlineEngine)

public:
    Detection detectProductOutlines(const QImage &image) const override;
    QImage maskImageByOutline(const QImage &image, const QList<QPointF> &outline, bool polygon) const override;
};

#endif // OPENCVOUTLINEENGINE_H

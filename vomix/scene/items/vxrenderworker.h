#ifndef VXRENDERWORKER_H
#define VXRENDERWORKER_H

#include "bom.h"
#include "vxbomitem.h"

#include <QImage>
#include <QObject>
#include <QPixmap>
#include <QPolygonF>
#include <QRectF>

// The material-area render as a worker object: it renders from its own
// inputs in the thread that invokes render() and reports by signal.
class VXRenderWorker : public QObject
{
    Q_OBJECT

public:
    explicit VXRenderWorker(QObject *parent = nullptr);

    // The inputs of the next render() (image, outline, product picture...);
    // the item that fills them keeps nothing of its own in the worker.
    void setArguments(const VXBomItem::BomRenderArg &arg);

signals:
    void renderFinished(QImage image);
    void renderError();

public slots:
    // Kept for its callers' signature; takes nothing over.
    void render(QPixmap image, Bom bom, bool horizontal, bool vertical, int rotate, int type, int index,
                QString color, QString gridBomId, QString area, QPolygonF polygon, QRectF productRect,
                QPixmap productImage);
    void render();
    void renderRoomArea();

private:
    QImage m_image;
    bool m_horizontal = false;
    bool m_vertical = false;
    int m_rotate = 0;
    int m_type = 0;
    int m_index = 0;
    QString m_color;
    QString m_gridBomId;
    Bom m_bom;
    QString m_area;
    QPolygonF m_polygon;
    QImage m_productImage;
    QRectF m_productRect;
};

#endif // VXRENDERWORKER_H

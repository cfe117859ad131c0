/*
 * Keeps one set of render inputs and turns them into an area picture on demand. setArguments() has
 * to come first: it copies the inputs into members, and render() packs them into a fresh argument
 * for VXBomItem::renderPicture(), so a repeated render() uses the same inputs again. The picture
 * is made before render() returns, and a null input image leads to renderError() instead.
 */
#include "vxrenderworker.h"

VXRenderWorker::VXRenderWorker(QObject *parent)
    : QObject(parent)
{
    // The static makes the registration run once for all workers; queued connections need it to
    // carry a Bom.
    static const int registered = qRegisterMetaType<Bom>();
    Q_UNUSED(registered)
}

void VXRenderWorker::setArguments(const VXBomItem::BomRenderArg &arg)
{
    m_image = arg.image;
    m_horizontal = arg.horizontal;
    m_vertical = arg.vertical;
    m_rotate = arg.rotate;
    m_type = arg.type;
    m_index = arg.index;
    m_color = arg.color;
    m_gridBomId = arg.gridBomId;
    m_bom = arg.bom;
    m_area = arg.area;
    m_polygon = arg.polygon;
    m_productImage = arg.productImage;
    m_productRect = arg.productRect;
}

void VXRenderWorker::render(QPixmap, Bom, bool, bool, int, int, int, QString, QString, QString, QPolygonF,
                            QRectF, QPixmap)
{
}

void VXRenderWorker::render()
{
    if (m_image.isNull()) {
        emit renderError();
        return;
    }
    VXBomItem::BomRenderArg arg;
    arg.bom = m_bom;
    arg.horizontal = m_horizontal;
    arg.vertical = m_vertical;
    arg.rotate = m_rotate;
    arg.type = m_type;
    arg.index = m_index;
    arg.color = m_color;
    arg.gridBomId = m_gridBomId;
    arg.area = m_area;
    arg.polygon = m_polygon;
    arg.productRect = m_productRect;
    arg.productImage = m_productImage;
    // The worker follows its plain outline in fill mode 5, not a grown one.
    emit renderFinished(VXBomItem::renderPicture(m_image, arg, false));
}

void VXRenderWorker::renderRoomArea()
{
}

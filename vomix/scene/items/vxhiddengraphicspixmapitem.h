#ifndef VXHIDDENGRAPHICSPIXMAPITEM_H
#define VXHIDDENGRAPHICSPIXMAPITEM_H

#include "vxgraphicspixmapitem.h"

#include <QImage>

// A description picture that stays a small red point until it is clicked:
// it shows the picture while it holds the focus.
class VXHiddenGraphicsPixmapItem : public VXGraphicsPixmapItem
{
public:
    VXHiddenGraphicsPixmapItem();

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    void setOriginalPixmap(const QPixmap &pixmap) override;
    void setItemScale(double scale) override;
    double itemScale() const override { return m_storedScale; }
    virtual bool isScalable() const { return m_mode == 1 && isMovable(); }

    void resetPixmap();
    int mode() const { return m_mode; }

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    int m_mode = 0;
    double m_storedScale = 1.0;
    QPixmap m_description;
    QImage m_marker;
};

#endif // VXHIDDENGRAPHICSPIXMAPITEM_H

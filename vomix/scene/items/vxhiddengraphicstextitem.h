#ifndef VXHIDDENGRAPHICSTEXTITEM_H
#define VXHIDDENGRAPHICSTEXTITEM_H

#include "vxgraphicstextitem.h"

#include <QPixmap>

// A description text shown as a small red point until it holds the focus.
class VXHiddenGraphicsTextItem : public VXGraphicsTextItem
{
public:
    VXHiddenGraphicsTextItem();

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    void resetPixmap();
    int mode() const { return m_mode; }

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    QPixmap m_marker;
    int m_mode = 0;
};

#endif // VXHIDDENGRAPHICSTEXTITEM_H

#ifndef VXGRAPHICSPIXMAPITEM_H
#define VXGRAPHICSPIXMAPITEM_H

#include <QGraphicsPixmapItem>
#include <QString>

// A description picture laid over a product picture. While it may be moved
// it carries a dashed frame, so the user sees what can be dragged.
class VXGraphicsPixmapItem : public QGraphicsPixmapItem
{
public:
    enum { Type = QGraphicsItem::UserType + 5 };

    VXGraphicsPixmapItem();

    int type() const override { return Type; }
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    virtual bool isMovable() const { return m_movable; }
    virtual void setOriginalPixmap(const QPixmap &pixmap);
    virtual void setItemScale(double scale);
    virtual double itemScale() const;

    void setMovable(bool movable);
    void setFileUrl(const QString &url) { m_fileUrl = url; }
    QString fileUrl() const { return m_fileUrl; }

    // Shared with the text items: the frame follows the exposed rectangle.
    static void paintFrame(QPainter *painter, const QRectF &exposed);
    static QRect frameRect(const QRectF &exposed);

private:
    bool m_movable = false;
    QString m_fileUrl;
};

#endif // VXGRAPHICSPIXMAPITEM_H

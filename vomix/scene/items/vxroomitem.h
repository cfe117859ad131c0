#ifndef VXROOMITEM_H
#define VXROOMITEM_H

#include <QGraphicsPixmapItem>
#include <QObject>
#include <QVariantList>

class VXRoomAreaItem;

// The room picture of the product scene's room mode. Its children are the
// room's areas: masks first, so they stay above the doors, then openings.
class VXRoomItem : public QObject, public QGraphicsPixmapItem
{
    Q_OBJECT

public:
    enum { Type = QGraphicsItem::UserType + 2 };

    explicit VXRoomItem(QGraphicsItem *parent = nullptr);

    int type() const override { return Type; }

    // One id or a comma-separated list of ids.
    void setRoomId(const QString &ids) { m_roomId = ids; }
    QString roomId() const { return m_roomId; }

    void reload();
    void rebuildAreas(const QVariantList &areas);
    void renderAreas();
    QList<VXRoomAreaItem *> areaItems() const;
    void composedPixmap();
    QPixmap composedPicture() const { return m_composedPicture; }

    static QVariantList orderAreas(QVariantList areas);
    // The numbers of an id text; anything else in it is dropped.
    static QList<int> roomIds(const QString &ids);

signals:
    void renderFinished();

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;

private:
    static QVariantMap attachInnerPolygon(const QVariantMap &mask, QVariantList &masks);
    void checkRenderFinished();

    QString m_roomId;
    QPixmap m_composedPicture;
};

#endif // VXROOMITEM_H

#ifndef VXROOMAREAITEM_H
#define VXROOMAREAITEM_H

#include <QGraphicsPixmapItem>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QPolygonF>
#include <QVariantMap>

template <typename T>
class QFutureWatcher;

// Area outline text ("x,y;x,y;...t", fractions of the picture) to points.
QPolygonF polygonFromString(const QString &text);

// One area of a room picture: an opening that takes the product picture as
// door leaves warped into its perspective, or a mask cut from the room
// picture that stays in front of the doors. Renders on the global pool.
class VXRoomAreaItem : public QObject, public QGraphicsPixmapItem
{
    Q_OBJECT

public:
    enum { Type = QGraphicsItem::UserType + 3 };

    // Everything a render reads. Pictures travel as images: pixmaps belong
    // to the GUI thread.
    struct RoomAreaRenderArg
    {
        QImage texture;
        QImage background;
        QList<QPointF> selectArea;
        QList<QPointF> innerPolygon;
        QList<QPointF> bounding;
        int areaType = 0;
        int doorCount = 0;
        int doorVCount = 0;
        int overlap = 0;
        int vmirror = 0;
        int turnOver = 0;
        int doorHsType = 0;
        int doorVsType = 0;
    };

    explicit VXRoomAreaItem(QGraphicsItem *parent = nullptr);
    ~VXRoomAreaItem() override;

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    int type() const override { return Type; }

    void setAreaData(const QVariantMap &area, const QPixmap &texture, int width, int height);
    void render(const QPixmap &texture);

    void setDoorCount(int value);
    void setDoorVCount(int value);
    void setOverlap(int value);
    void setTurnOver(int value);
    void setVMirror(int value);
    void setDoorHsType(int value);
    void setDoorVsType(int value);

    int doorCount() const { return m_doorCount; }
    int doorVCount() const { return m_doorVCount; }
    int overlap() const { return m_overlap; }
    int turnOver() const { return m_turnOver; }
    int vmirror() const { return m_vmirror; }
    int doorHsType() const { return m_doorHsType; }
    int doorVsType() const { return m_doorVsType; }
    int areaType() const { return m_areaType; }
    QString areaId() const { return m_areaId; }
    bool isRendering() const { return m_rendering; }
    // Outline in room-picture pixels, as the album export reads it.
    QList<QPointF> selectPoints() const { return m_selectPoints; }
    QList<QPointF> boundPoints() const { return m_boundPoints; }
    QList<QPointF> innerPoints() const { return m_innerPoints; }

    // The render itself: reads nothing but its argument.
    static QImage doRender(RoomAreaRenderArg arg);
    static QImage normalRender(RoomAreaRenderArg arg);
    static QImage maskRender(RoomAreaRenderArg arg);
    static QImage warpToArea(QImage image, const RoomAreaRenderArg &arg);

    static void sortPointsAroundCentre(QList<QPointF> &points);

    int productId = 0;
    QPixmap texture;

signals:
    void clicked(int productId);
    void renderFinished();

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;

private:
    void renderDone();
    void drawSelectedOutline(QPainter *painter);

    int m_doorCount = 0;
    int m_doorVCount = 0;
    int m_overlap = 0;
    int m_turnOver = 0;
    int m_vmirror = 0;
    int m_doorHsType = 0;
    int m_doorVsType = 0;
    int m_areaType = 0;
    QString m_areaId;
    bool m_rendering = false;
    QList<QPointF> m_selectPoints;
    QList<QPointF> m_boundPoints;
    QList<QPointF> m_innerPoints;
    QFutureWatcher<QImage> *m_watcher = nullptr;
};

#endif // VXROOMAREAITEM_H

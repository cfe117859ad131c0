#ifndef CROPSCENE_H
#define CROPSCENE_H

#include <QGraphicsScene>
#include <QImage>
#include <QPainterPath>
#include <QPointF>

class CropItem;

// The mouse and key logic of the crop editor. A drag on the photo draws the
// one frame; a press on a corner drags that corner, a press inside moves the
// frame; arrow keys nudge by a pixel while the button is held; Shift frees a
// corner from its neighbours; Return asks to save.
class CropScene : public QGraphicsScene
{
    Q_OBJECT

public:
    explicit CropScene(QObject *parent = nullptr);

    // The picture cut-outs are taken from; drops the current frame.
    void setSourceImage(const QImage &image);
    QImage sourceImage() const { return m_source; }

    void setViewScale(float scale);
    float viewScale() const { return m_viewScale; }

    CropItem *cropItem() const { return m_item; }
    // Takes the frame out of the scene and forgets it.
    void removeCropItem();

    // The part of the source picture inside the frame, rectified to a plain
    // rectangle as wide and high as the frame's extent. Null without a frame.
    QImage cutOut() const;

    bool isMovingFrame() const { return m_moving; }
    bool isDraggingCorner() const { return m_draggingCorner; }

signals:
    void sChangePath(const QPainterPath &path);
    void sNewItem();
    void sSave();

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    void nudge(const QPointF &delta);
    void framesChanged();

    float m_viewScale = 1.0f;
    bool m_moving = false;
    bool m_draggingCorner = false;
    bool m_shiftHeld = false;
    QPointF m_lastPos;
    CropItem *m_item = nullptr;
    QImage m_source;
};

#endif // CROPSCENE_H

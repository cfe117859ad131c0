#ifndef CROPPIXMAPITEM_H
#define CROPPIXMAPITEM_H

#include <QGraphicsObject>
#include <QList>
#include <QPainterPath>
#include <QPixmap>

// The photo under the crop frame. Areas already cut out are whited out;
// while a frame is being drawn everything outside it is darkened.
class CropPixmapItem : public QGraphicsObject
{
    Q_OBJECT

public:
    explicit CropPixmapItem(QGraphicsItem *parent = nullptr);

    // A new photo: no cut areas, no frame.
    void setPicture(const QPixmap &photo);
    QPixmap picture() const { return m_photo; }

    // Forgets the frame being drawn.
    void clearCutPath();
    // The frame becomes a cut area.
    void keepCutPath();

    QList<QPainterPath> cutPaths() const { return m_cutPaths; }
    QPainterPath currentPath() const { return m_path; }
    bool hasCurrentPath() const { return m_active; }

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

public slots:
    void changePath(const QPainterPath &path);

private:
    QPixmap m_photo;
    QList<QPainterPath> m_cutPaths;
    QPainterPath m_path;
    bool m_active = false;
};

#endif // CROPPIXMAPITEM_H

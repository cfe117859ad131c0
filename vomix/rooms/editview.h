#ifndef EDITVIEW_H
#define EDITVIEW_H

#include <QGraphicsView>
#include <QList>
#include <QPointF>
#include <QStringList>
#include <QVariantList>

class EditScene;
class LineItem;
class QGraphicsPixmapItem;
class Rect;

// The area editor's view: the room picture fitted to the window, zoomed by
// the wheel in short animations or by two fingers, panned by one finger. It
// switches the scene's tools, passes the scene's editing signals on, and
// writes the drawn areas as outline texts.
class EditView : public QGraphicsView
{
    Q_OBJECT

public:
    explicit EditView(QWidget *parent = nullptr);
    ~EditView() override;

    void setImage(const QImage &image);
    QGraphicsPixmapItem *pixmapItem() const { return m_picture; }
    EditScene *scene() const { return m_scene; }
    bool isDrawing() const;

    void setRectangleTool(bool on);
    void setPolygonTool(bool on);
    void setQuadrangleTool(bool on);
    void setShelterTool(bool on);
    void setModifyTool(bool on);

    void setAreas(const QList<QList<QPointF>> &regions, const QStringList &names,
                  const QList<QList<QPointF>> &shelters, const QList<QList<QPointF>> &frames);

    // One map per region ("area", "bounding" when it has a frame, "name").
    QVariantList regionsForSave() const;
    QString shelterText() const;
    QString frameText() const;

    double fitScale() const { return m_fitScale; }
    float wheelZoom() const { return m_wheelZoom; }
    float touchScale() const { return m_touchScale; }
    float pendingSteps() const { return m_pendingSteps; }

signals:
    void saddPoly(QList<QPointF> points);
    void saddShelt(QList<QPointF> points);
    void saddRect(Rect *rect);
    void saddLine(LineItem *line);
    void sdeleteLine();
    void sdeleteRect(Rect *rect);
    void sredo();
    void sundo();

public slots:
    void scalingTime(qreal value);
    void animFinished();

protected:
    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    void setTool(int mode, bool on);
    QString outlineOf(const QList<QPointF> &points) const;

    EditScene *m_scene = nullptr;
    QGraphicsPixmapItem *m_picture = nullptr;
    // the wheel's steps and the fingers' scale are kept apart: each zoom
    // method starts from its own value
    float m_pendingSteps = 0;
    float m_touchScale = 1;
    float m_wheelZoom = 1;
    double m_fitScale = 1;
    double m_rotation = 0;
    QPointF m_lastTouchPoint;
};

#endif // EDITVIEW_H

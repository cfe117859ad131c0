#ifndef CROPVIEW_H
#define CROPVIEW_H

#include <QGraphicsView>
#include <QImage>
#include <QPainterPath>

class CropPixmapItem;
class CropScene;

// Shows the photo of the crop editor fitted to the view, zooms with the
// wheel, and while the photo downloads paints how far it has come.
class CropView : public QGraphicsView
{
    Q_OBJECT

public:
    explicit CropView(QWidget *parent = nullptr);

    // Loads the picture file and fits it; an unreadable file changes nothing.
    void showPicture(const QString &path);
    // The frame's area rectified to a plain rectangle; null without a frame.
    QImage cutOut() const;
    // The frame's area stays whited out on the photo and the frame goes.
    void keepCutArea();
    // The frame goes, the photo is left as it was.
    void clearCutArea();

    void setProgress(float progress) { m_progress = progress; }
    float progress() const { return m_progress; }
    double zoomFactor() const { return m_viewScale; }

    CropScene *cropScene() const { return m_scene; }
    CropPixmapItem *pixmapItem() const { return m_pixmapItem; }

signals:
    void sNewItem();
    void sSave();

public slots:
    // Runs the outline detector over the photo and, when there is no frame
    // yet, proposes one on the largest outline not already cut out.
    void addCropItem();
    void changePath(const QPainterPath &path);

protected:
    void wheelEvent(QWheelEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void applyZoom();

    CropScene *m_scene = nullptr;
    CropPixmapItem *m_pixmapItem = nullptr;
    double m_fitScale = 1.0;
    double m_viewScale = 1.0;
    float m_progress = 0.0f;
    QPainterPath m_path;
    bool m_hasPath = false;
};

#endif // CROPVIEW_H

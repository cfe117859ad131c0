#ifndef ALBUMVIEW_H
#define ALBUMVIEW_H

#include <QGraphicsView>
#include <QList>
#include <QPointF>

class AlbumDespItem;
class AlbumItem;
class AlbumScene;
class QGraphicsPixmapItem;
class QTimeLine;

// The picture of the album viewer with its hot areas and descriptions:
// fits each picture into the view, zooms smoothly, pans and pinches by
// touch, shows the download progress over the picture, and turns the
// items into the texts the album stores and back.
class AlbumView : public QGraphicsView
{
    Q_OBJECT

public:
    explicit AlbumView(QWidget *parent = nullptr);
    ~AlbumView() override;

    void setPicture(const QString &path);
    void clearItems();
    bool hasPicture() const;
    void setPageInfo(const QString &path, int pictureId);
    void setDownloadProgress(float progress);
    void setReadOnly();
    void setAreaEditMode(bool on);
    void setDespEditMode(bool on);
    QList<AlbumItem *> areaItems() const;
    QList<AlbumDespItem *> despItems() const;
    void addAreas(const QString &outlineText, const QString &productIds);
    void addDesp(const QString &positionText, const QString &html, const QString &font, const QString &color);
    QString areaOutlineText(const AlbumItem *item) const;
    QString despPositionText(const AlbumDespItem *item) const;

    AlbumScene *albumScene() const { return m_scene; }
    QGraphicsPixmapItem *pictureItem() const { return m_pictureItem; }
    double fitScale() const { return m_fitScale; }
    // The zoom, relative to the fitted picture, that the running steps end at.
    double targetScale() const { return m_targetScale; }
    float relativeScale() const { return m_relativeScale; }
    // Each wheel notch or button step multiplies the zoom by this, and a
    // step back divides by it: steps up and as many down come back.
    static constexpr double StepFactor = 1.12;
    static constexpr double MinScale = 0.2;
    static constexpr double MaxScale = 3.0;
    float downloadProgress() const { return m_downloadProgress; }

signals:
    void sLeft();
    void sRight();
    void sDespItemChanged();
    void sAddLabel();
    // A hot area's product to show; the product page lies above this area.
    void productWanted(QString id);

public slots:
    void setLarger();
    void setSmaller();
    void showProduct(QString id);
    void scalingTime(qreal value);
    void animFinished();

protected:
    void paintEvent(QPaintEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    void zoomBy(int steps);
    void setRelativeScale(double relative);
    QPointF pictureOrigin() const;
    QSizeF pictureSize() const;

    QGraphicsPixmapItem *m_pictureItem = nullptr;
    AlbumScene *m_scene = nullptr;
    QPointF m_lastTouchPos;
    double m_fitScale = 1;
    // the pinch zoom's base, the picture's scale when the fingers went down
    double m_pinchBase = 1;
    double m_zoomStart = 1;
    double m_targetScale = 1;
    float m_relativeScale = 1;
    QTimeLine *m_zoomLine = nullptr;
    float m_downloadProgress = 0;
};

#endif // ALBUMVIEW_H

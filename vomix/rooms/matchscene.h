/*
 * Holds a set of areas that a window loads, fills, edits and clears together. The areas are scene
 * items owned by the scene and listed again in m_areas in the order they were added. Their signals
 * are sent on as the scene's own, so a window can connect once and not to each area.
 */
#ifndef MATCHSCENE_H
#define MATCHSCENE_H

#include "productinfo.h"

#include <QGraphicsScene>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QStringList>
#include <QVariantMap>

class PolygonItem;

// The room's material areas in the matching window. An operation on areas
// acts on the first selected area, or on every area when none is selected.
class MatchScene : public QGraphicsScene
{
    Q_OBJECT

public:
    explicit MatchScene(QObject *parent = nullptr);

    PolygonItem *addPolygonItem(const QList<QPointF> &points, const QString &outlineText);
    void loadAreas(const QList<QList<QPointF>> &outlines, const QStringList &names, const QStringList &outlineTexts,
                   const QList<QList<QPointF>> &boundings);
    // Deletes the areas, so pointers got from areas() or addPolygonItem() are invalid afterwards;
    // loadAreas() does this too.
    void clearAreas();
    void clearImages();
    void clearBom();
    void setBom(const QString &outlines, const QStringList &names);
    void setLayerImages(const QList<QImage> &images);
    void setPercent(int percent);
    void setTexture(const QString &exteriorKey, const QString &exteriorUrl);
    // Unlike the operations that use targets(), this one and editAreas() work from the whole
    // selection, not just its first area.
    void fillProduct(const QImage &picture, const ProductInfo &product);
    void applyAreaData(const QVariantMap &rows);
    void editAreas();
    QVariantMap defaultMap() const;

    QList<PolygonItem *> areas() const { return m_areas; }
    // Searches the scene's items, while areas() returns the kept list.
    QList<PolygonItem *> polygonItems() const;
    PolygonItem *selectedPolygonItem() const;
    QList<PolygonItem *> selectedPolygonItems() const;

    void setViewScale(float scale);
    float viewScale() const { return m_viewScale; }
    void setWatermarkVisible(bool visible);
    // Read by fillProduct() when nothing is selected, to spread a product's group over the areas.
    void setProductBind(bool bind) { m_productBind = bind; }
    bool productBind() const { return m_productBind; }
    // Handed to areas as they are added; those already there keep what they were given.
    void setNoSave(bool noSave) { m_noSave = noSave; }

signals:
    void sClearBom();
    void sPolygonItemClicked(PolygonItem *item, QPointF scenePos);
    void sPolygonItemSelected(PolygonItem *item);
    void sContextMenuHintHidden();
    void sSetDefault();

public slots:
    // Meant as the target of an area's signal, since it takes the area from sender().
    void setPolySelect();

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;

private:
    QList<PolygonItem *> targets() const;
    QStringList productGroup(const QString &productId) const;

    QList<PolygonItem *> m_areas;
    float m_viewScale = 1.0f;
    bool m_productBind = false;
    bool m_noSave = false;
};

#endif // MATCHSCENE_H

#ifndef DRAWGROUP_H
#define DRAWGROUP_H

#include "drawbase.h"

#include <QList>
#include <QRect>
#include <QRectF>
#include <QSharedPointer>
#include <QVariant>
#include <QVariantList>

class GridDraw;
class QPainter;

// An ordered list of items, each held once with one reference. In the
// canvas list the order is the paint order; in the selection the first
// item is the one the others are aligned to.
class DrawGroup : public DrawBase
{
public:
    DrawGroup() = default;
    ~DrawGroup() override;

    void restoreState(const QVariant &state) override;
    void recordInverse(const QVariant &state) override;

    virtual void clear();
    virtual void add(GridDraw *item);
    virtual bool remove(GridDraw *item);
    virtual bool replace(GridDraw *oldItem, GridDraw *newItem);

    QList<GridDraw *> items() const { return m_items; }
    int size() const { return m_items.size(); }
    bool contains(GridDraw *item) const { return m_items.contains(item); }
    int indexOf(GridDraw *item) const { return m_items.indexOf(item); }
    GridDraw *first() const { return m_items.isEmpty() ? nullptr : m_items.first(); }
    void makeFirst(GridDraw *item);
    void addList(const QList<GridDraw *> &items);
    bool removeList(const QList<GridDraw *> &items);
    void recordItems(const QList<GridDraw *> &items);

    // paint order
    void moveToTop(const QList<GridDraw *> &items);
    void moveToBottom(const QList<GridDraw *> &items);
    void moveUp(const QList<GridDraw *> &items);
    void moveDown(const QList<GridDraw *> &items);

    // editing commands over the items in list order
    bool alignLeft();
    bool alignRight();
    bool alignTop();
    bool alignBottom();
    bool sameHorSpace();
    bool sameVerSpace();
    void mirrorHor(const QRectF &rect);
    void mirrorVer(const QRectF &rect);
    QList<GridDraw *> copyHor(const QRectF &rect) const;
    void nudgeUp(const QSize &size);
    void nudgeDown(const QSize &size);
    void nudgeLeft(const QSize &size);
    void nudgeRight(const QSize &size);
    void rotate(int degrees, int canvasWidth, int canvasHeight);
    void setWidth(int width, int canvasWidth, int canvasHeight);
    void setLineEnd(int end1, int end2);
    void setSetsIndex(int index);
    void applyProperties(const QVariantMap &map);
    void setGroupsLocked(bool locked);
    void collectActions(QList<int> &codes);
    void paintItems(QPainter *painter, const QRect &canvas, bool useSaved);
    void paintSelection(QPainter *painter, const QRect &canvas);
    QRectF groupFrameAt(const QPointF &point) const;
    QRectF groupFrameHit(const QRect &canvas, const QPoint &point) const;
    void toGridList(QVariantList &out) const;
    void dumpVerGrids() const;

    // The items of a recorded list state, kept alive by the state.
    static QList<GridDraw *> itemsOfState(const QVariant &state);

protected:
    // The items without recording: what the overrides build on.
    void clearItems();
    void addItem(GridDraw *item);
    bool removeItem(GridDraw *item);
    bool replaceItem(GridDraw *oldItem, GridDraw *newItem);

private:
    bool sameSpace(bool horizontal);

    QList<GridDraw *> m_items;
};

#endif // DRAWGROUP_H

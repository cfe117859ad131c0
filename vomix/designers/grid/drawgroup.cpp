/*
 * Keeps an ordered list of reference-counted items and runs list edits, paint-order moves and
 * editing commands over it. The protected functions such as addItem() and removeItem() change only
 * the list and the reference counts. addList(), removeList() and the paint-order moves also put
 * the former list into the pending undo record, if there is one. Such a record keeps its items
 * alive, so an item that has left the list can come back. The editing commands pass the work on to
 * the items, which do their own recording.
 */
#include "drawgroup.h"

#include "changelist.h"
#include "griddraw.h"
#include "griddrawgroup.h"

#include <QDebug>
#include <QMultiMap>
#include <QPainter>

#include <algorithm>

namespace {

// A recorded list: holds one reference on each item for as long as any
// copy of the state lives, and gives it back once.
class HeldItems
{
public:
    // Takes one reference per list entry, which the destructor gives back. An item removed from
    // the group therefore survives as long as a recorded state names it.
    explicit HeldItems(const QList<GridDraw *> &items)
        : m_items(items)
    {
        for (GridDraw *item : m_items)
            item->addRef();
    }
    ~HeldItems()
    {
        for (GridDraw *item : m_items)
            item->release();
    }
    // A copy would release references it never took. States share one HeldItems through the shared
    // pointer instead.
    HeldItems(const HeldItems &) = delete;
    HeldItems &operator=(const HeldItems &) = delete;

    QList<GridDraw *> items() const { return m_items; }

private:
    QList<GridDraw *> m_items;
};

using HeldItemList = QSharedPointer<HeldItems>;

} // namespace

// QVariant can carry the shared pointer only once its type is declared here; recordItems() stores
// it and itemsOfState() reads it back.
Q_DECLARE_METATYPE(HeldItemList)

DrawGroup::~DrawGroup()
{
    clearItems();
}

// A plain group ignores a state that is played back. Its list returns only in a class that
// overrides this function, as DrawViewer does.
void DrawGroup::restoreState(const QVariant &)
{
}

void DrawGroup::recordInverse(const QVariant &)
{
}

QList<GridDraw *> DrawGroup::itemsOfState(const QVariant &state)
{
    // A variant of another type gives a null pointer and so an empty list. The returned list holds
    // no references of its own, so the items stay valid only while the state or another holder
    // lives.
    const HeldItemList held = state.value<HeldItemList>();
    return held ? held->items() : QList<GridDraw *>();
}

// ---- the list ---------------------------------------------------------------

void DrawGroup::clearItems()
{
    // The member is emptied before the first release, so code run by an item's destructor cannot
    // find a dangling pointer in the list.
    const QList<GridDraw *> items = m_items;
    m_items.clear();
    for (GridDraw *item : items)
        item->release();
}

void DrawGroup::addItem(GridDraw *item)
{
    // Refusing null and duplicates keeps the rule of one entry and one reference per item, on
    // which removeItem() relies.
    if (!item || m_items.contains(item))
        return;
    m_items.append(item);
    item->addRef();
}

bool DrawGroup::removeItem(GridDraw *item)
{
    const int index = m_items.indexOf(item);
    if (index < 0)
        return false;
    m_items.removeAt(index);
    // This may have been the last reference, so the caller must not use the item afterwards unless
    // it holds one itself.
    item->release();
    return true;
}

bool DrawGroup::replaceItem(GridDraw *oldItem, GridDraw *newItem)
{
    const int index = m_items.indexOf(oldItem);
    if (index < 0 || !newItem || m_items.contains(newItem))
        return false;
    // The new item takes over the old one's position and thereby its place in the paint order. A
    // replacement that is already listed, the old item itself included, was refused above, since
    // it would appear twice.
    newItem->addRef();
    m_items[index] = newItem;
    oldItem->release();
    return true;
}

void DrawGroup::clear()
{
    clearItems();
}

void DrawGroup::add(GridDraw *item)
{
    addItem(item);
}

bool DrawGroup::remove(GridDraw *item)
{
    return removeItem(item);
}

bool DrawGroup::replace(GridDraw *oldItem, GridDraw *newItem)
{
    return replaceItem(oldItem, newItem);
}

void DrawGroup::makeFirst(GridDraw *item)
{
    const int index = m_items.indexOf(item);
    // Index 0 needs no move and -1 means the item is not listed. The others keep their relative
    // order, and nothing is recorded.
    if (index > 0)
        m_items.move(index, 0);
}

void DrawGroup::addList(const QList<GridDraw *> &items)
{
    // The former list is copied first and recorded after the additions, which is early enough
    // because adding releases nothing.
    const QList<GridDraw *> before = m_items;
    for (GridDraw *item : items)
        addItem(item);
    recordItems(before);
}

bool DrawGroup::removeList(const QList<GridDraw *> &items)
{
    // Looking first keeps a step without effect out of the history: if none of the items is
    // listed, nothing is recorded and the result is false.
    bool any = false;
    for (GridDraw *item : items)
        any = any || m_items.contains(item);
    if (!any)
        return false;
    // The record holds the items before the list lets them go.
    recordItems(m_items);
    for (GridDraw *item : items)
        removeItem(item);
    return true;
}

void DrawGroup::recordItems(const QList<GridDraw *> &items)
{
    // Outside an edit there is no pending record and this does nothing. appendChange() also takes
    // a reference on the group, so whoever owns the group must hold one too; starting from a count
    // of 0, the release of the record would delete it.
    ChangeList *record = pendingUndoRecord();
    if (record)
        appendChange(record, this, QVariant::fromValue(HeldItemList::create(items)));
}

// ---- paint order ------------------------------------------------------------

void DrawGroup::moveToTop(const QList<GridDraw *> &items)
{
    // Items are appended in the order given, so the last one ends on top: A B C D with A and C
    // given becomes B D A C. An item that is not listed is skipped, because removeOne() fails for
    // it.
    recordItems(m_items);
    for (GridDraw *item : items) {
        if (m_items.removeOne(item))
            m_items.append(item);
    }
}

void DrawGroup::moveToBottom(const QList<GridDraw *> &items)
{
    recordItems(m_items);
    // Going backwards keeps the given order at the front: A B C D with B and D given becomes B D A
    // C.
    for (int i = items.size() - 1; i >= 0; --i) {
        if (m_items.removeOne(items.at(i)))
            m_items.prepend(items.at(i));
    }
}

void DrawGroup::moveUp(const QList<GridDraw *> &items)
{
    recordItems(m_items);
    // Expects the items in list order and starts with the topmost, so that a block moves as one:
    // in A B C D with B and C given, C passes D first, then B does, giving A D B C. An item whose
    // upper neighbour is also selected stays put, which stops a block at the top from swapping
    // within itself.
    for (int k = items.size() - 1; k >= 0; --k) {
        const int i = m_items.indexOf(items.at(k));
        if (i < 0 || i == m_items.size() - 1 || items.contains(m_items.at(i + 1)))
            continue;
        m_items.swapItemsAt(i, i + 1);
    }
}

void DrawGroup::moveDown(const QList<GridDraw *> &items)
{
    recordItems(m_items);
    // The mirror image of moveUp(), starting with the lowest item so that each one frees the place
    // for the next. The test for i <= 0 covers both an unlisted item and one already at the
    // bottom.
    for (GridDraw *s : items) {
        const int i = m_items.indexOf(s);
        if (i <= 0 || items.contains(m_items.at(i - 1)))
            continue;
        m_items.swapItemsAt(i, i - 1);
    }
}

// ---- editing commands -------------------------------------------------------

bool DrawGroup::alignLeft()
{
    if (m_items.size() < 2)
        return false;
    // The first item is the anchor and does not move; the others shift by the difference of the
    // edges. With the anchor's left edge at 0.10, an item at 0.25 moves by -0.15.
    const QRectF r0 = m_items.first()->boundingRect();
    for (int i = 1; i < m_items.size(); ++i)
        m_items.at(i)->translate(r0.left() - m_items.at(i)->boundingRect().left(), 0);
    return true;
}

bool DrawGroup::alignRight()
{
    if (m_items.size() < 2)
        return false;
    const QRectF r0 = m_items.first()->boundingRect();
    for (int i = 1; i < m_items.size(); ++i) {
        const QRectF r = m_items.at(i)->boundingRect();
        // Right edges are compared as left plus width, so items of different widths line up
        // without being resized.
        m_items.at(i)->translate((r0.left() + r0.width()) - (r.left() + r.width()), 0);
    }
    return true;
}

bool DrawGroup::alignTop()
{
    if (m_items.size() < 2)
        return false;
    const QRectF r0 = m_items.first()->boundingRect();
    for (int i = 1; i < m_items.size(); ++i)
        m_items.at(i)->translate(0, r0.top() - m_items.at(i)->boundingRect().top());
    return true;
}

bool DrawGroup::alignBottom()
{
    if (m_items.size() < 2)
        return false;
    const QRectF r0 = m_items.first()->boundingRect();
    for (int i = 1; i < m_items.size(); ++i) {
        const QRectF r = m_items.at(i)->boundingRect();
        m_items.at(i)->translate(0, (r0.top() + r0.height()) - (r.top() + r.height()));
    }
    return true;
}

bool DrawGroup::sameSpace(bool horizontal)
{
    // The outermost edges stay where they are and the free space is shared between neighbours,
    // which takes at least three items. Widths 0.1, 0.2 and 0.1 across 0 to 1 leave a gap of (1 -
    // 0.4) / 2 = 0.3, so the items start at 0, 0.4 and 0.9.
    const int n = m_items.size();
    if (n < 3)
        return false;
    auto start = [horizontal](const QRectF &r) { return horizontal ? r.left() : r.top(); };
    auto extent = [horizontal](const QRectF &r) { return horizontal ? r.width() : r.height(); };
    double min = 2147483647.0;
    double max = -2147483647.0;
    double sum = 0;
    QMultiMap<qint64, GridDraw *> byKey;
    QList<qint64> keys;
    for (GridDraw *item : qAsConst(m_items)) {
        const QRectF r = item->boundingRect();
        min = std::min(min, start(r));
        max = std::max(max, start(r) + extent(r));
        sum += extent(r);
        // Start positions become whole millionths so that they can serve as sort keys; items
        // starting at nearly the same place share a key.
        const qint64 key = qint64(start(r) * 1000000.0);
        byKey.insert(key, item);
        if (!keys.contains(key))
            keys << key;
    }
    // The gap is negative when the items need more room than the span offers; they then overlap
    // evenly.
    const double gap = ((max - min) - sum) / (n - 1);
    std::sort(keys.begin(), keys.end());
    double pos = min;
    for (qint64 key : qAsConst(keys)) {
        // values() gives the later inserted first
        for (GridDraw *item : byKey.values(key)) {
            const QRectF r = item->boundingRect();
            if (horizontal)
                item->translate(pos - start(r), 0);
            else
                item->translate(0, pos - start(r));
            // The extent was measured before the move, which is fine because translating does not
            // change it.
            pos += extent(r) + gap;
        }
    }
    return true;
}

bool DrawGroup::sameHorSpace()
{
    return sameSpace(true);
}

bool DrawGroup::sameVerSpace()
{
    return sameSpace(false);
}

void DrawGroup::mirrorHor(const QRectF &rect)
{
    // Code 7 is the group frame. It stays in place while the items lying in the given rectangle
    // are mirrored.
    for (GridDraw *item : qAsConst(m_items)) {
        if (item->typeEx() != 7 && item->liesIn(rect))
            item->mirrorHorizontal(rect);
    }
}

void DrawGroup::mirrorVer(const QRectF &rect)
{
    for (GridDraw *item : qAsConst(m_items)) {
        if (item->typeEx() != 7 && item->liesIn(rect))
            item->mirrorVertical(rect);
    }
}

QList<GridDraw *> DrawGroup::copyHor(const QRectF &rect) const
{
    QList<GridDraw *> copies;
    for (GridDraw *item : m_items) {
        if (item->typeEx() == 7)
            continue;
        // The copies are new objects that no list holds yet; the caller has to add them somewhere.
        // Unlike mirrorHor(), this does not ask whether an item lies in the rectangle.
        GridDraw *copy = createItem(item->typeEx());
        if (!copy)
            continue;
        copy->fromMap(item->snapshotMap());
        copy->mirrorHorizontal(rect);
        copies << copy;
    }
    return copies;
}

void DrawGroup::nudgeUp(const QSize &size)
{
    // Handle 1 means the whole item, which GridDraw moves by one pixel of the given canvas size.
    for (GridDraw *item : qAsConst(m_items))
        item->nudgeUp(1, size);
}

void DrawGroup::nudgeDown(const QSize &size)
{
    for (GridDraw *item : qAsConst(m_items))
        item->nudgeDown(1, size);
}

void DrawGroup::nudgeLeft(const QSize &size)
{
    for (GridDraw *item : qAsConst(m_items))
        item->nudgeLeft(1, size);
}

void DrawGroup::nudgeRight(const QSize &size)
{
    for (GridDraw *item : qAsConst(m_items))
        item->nudgeRight(1, size);
}

void DrawGroup::rotate(int degrees, int canvasWidth, int canvasHeight)
{
    for (GridDraw *item : qAsConst(m_items))
        item->rotate(degrees, canvasWidth, canvasHeight);
}

void DrawGroup::setWidth(int width, int canvasWidth, int canvasHeight)
{
    for (GridDraw *item : qAsConst(m_items))
        item->setWidth(width, canvasWidth, canvasHeight);
}

void DrawGroup::setLineEnd(int end1, int end2)
{
    for (GridDraw *item : qAsConst(m_items))
        item->setLineEnds(end1, end2);
}

void DrawGroup::setSetsIndex(int index)
{
    for (GridDraw *item : qAsConst(m_items))
        item->setSetsIndex(index);
}

void DrawGroup::applyProperties(const QVariantMap &map)
{
    for (GridDraw *item : qAsConst(m_items))
        item->applyProperties(map);
}

void DrawGroup::setGroupsLocked(bool locked)
{
    for (GridDraw *item : qAsConst(m_items))
        item->setLocked(locked);
}

void DrawGroup::collectActions(QList<int> &codes)
{
    for (GridDraw *item : qAsConst(m_items))
        item->groupMenuCommands(codes);
}

void DrawGroup::paintItems(QPainter *painter, const QRect &canvas, bool useSaved)
{
    for (GridDraw *item : qAsConst(m_items))
        item->paint(painter, canvas, useSaved);
}

void DrawGroup::paintSelection(QPainter *painter, const QRect &canvas)
{
    // Only the item at index 0 gets the flag, because it is the one the align commands measure
    // from.
    for (int i = 0; i < m_items.size(); ++i)
        m_items.at(i)->paintHandles(painter, canvas, i == 0);
}

QRectF DrawGroup::groupFrameAt(const QPointF &point) const
{
    // With overlapping frames the earliest in the list wins. A rectangle of zero size means that
    // no frame contains the point.
    for (GridDraw *item : m_items) {
        if (item->typeEx() == 7 && item->boundingRect().contains(point))
            return item->boundingRect();
    }
    return QRectF(0, 0, 0, 0);
}

QRectF DrawGroup::groupFrameHit(const QRect &canvas, const QPoint &point) const
{
    for (GridDraw *item : m_items) {
        if (item->typeEx() != 7)
            continue;
        auto *frame = dynamic_cast<GridDrawGroup *>(item);
        if (!frame)
            continue;
        const bool locked = frame->isLocked();
        // The frame is unlocked just for the hit test. Its former state is put back before the
        // result is looked at, so both ways out leave the frame as it was.
        frame->setLocked(false);
        const int hit = frame->hitTest(canvas, point);
        frame->setLocked(locked);
        if (hit > 0)
            return frame->boundingRect();
    }
    return QRectF(0, 0, 0, 0);
}

void DrawGroup::toGridList(QVariantList &out) const
{
    QList<GridDraw *> frames;
    for (GridDraw *item : m_items) {
        if (item->typeEx() == 7)
            frames << item;
    }
    // Frames with the same left edge are all written, in list order: a
    // style must not lose a group.
    std::stable_sort(frames.begin(), frames.end(), [](GridDraw *a, GridDraw *b) {
        return a->boundingRect().left() < b->boundingRect().left();
    });
    // Frames are numbered from left to right and each is followed by the items lying in it, tied
    // together by the same groupIndex. Frames at 0.5 and 0.1 get the indexes 1 and 0. An item
    // lying in two frames is written once for each, and one lying in no frame is not written.
    for (int d = 0; d < frames.size(); ++d) {
        GridDraw *frame = frames.at(d);
        const QRectF r = frame->boundingRect();
        QVariantMap frameMap = frame->snapshotMap();
        frameMap.insert(QStringLiteral("groupIndex"), d);
        out << frameMap;
        for (GridDraw *item : m_items) {
            if (item->typeEx() == 7 || !item->liesIn(r))
                continue;
            // A member is described relative to its frame, while the frame's own map above keeps
            // its unconverted points.
            QVariantMap map = item->toMap(r);
            map.insert(QStringLiteral("groupIndex"), d);
            out << map;
        }
    }
}

void DrawGroup::dumpVerGrids() const
{
    for (GridDraw *item : m_items) {
        if (item->typeEx() == 9)
            qDebug() << "vertical bar" << item->boundingRect();
    }
}

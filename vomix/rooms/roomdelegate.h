#ifndef ROOMDELEGATE_H
#define ROOMDELEGATE_H

#include <QPersistentModelIndex>
#include <QStyledItemDelegate>

class HtmlDelegate;
class RoomView;

// Paints a room as a card of the product library: the thumbnail, the short
// name and the shadow frame that thickens under the mouse.
class RoomDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit RoomDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    void setHoverIndex(const QModelIndex &index) { m_hoverIndex = index; }
    QModelIndex hoverIndex() const { return m_hoverIndex; }

    static constexpr int NameBandTop = 290;
    static constexpr int NameBandHeight = 30;

public slots:
    void setRoomView(RoomView *view);

private:
    RoomView *m_view = nullptr;
    // the product cards' painter lends its shadow pieces
    HtmlDelegate *m_cards = nullptr;
    QPersistentModelIndex m_hoverIndex;
};

#endif // ROOMDELEGATE_H

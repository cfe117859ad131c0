#ifndef ROOMDELEGATE_H
#define ROOMDELEGATE_H

#include <QColor>
#include <QPersistentModelIndex>
#include <QStyledItemDelegate>

class QPixmap;
class RoomView;

// Paints a room as a card of the product library: the thumbnail, the short
// name, a thin frame that thickens under the mouse and, for the chosen
// card, the product cards' grey tint; nothing is drawn outside the card.
class RoomDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit RoomDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    void setHoverIndex(const QModelIndex &index) { m_hoverIndex = index; }
    QModelIndex hoverIndex() const { return m_hoverIndex; }

    // A card is as high as its picture, at the picture's own shape within
    // the card's width, and the name band under it; a room whose picture is
    // not at hand yet keeps a box of the full picture height.
    static QSize pictureSize(const QPixmap &picture, int cardWidth);
    static int cardHeight(const QPixmap &picture, int cardWidth);

    static constexpr int NameBandHeight = 30;
    static constexpr int BottomMargin = 10;
    static constexpr int HoverFrameWidth = 3;
    static constexpr QRgb FrameColour = 0xffe0e0e0;
    static constexpr QRgb HoverFrameColour = 0xffb4b4b4;
    static constexpr QRgb ChosenColour = 0xfff4f4f4;

public slots:
    void setRoomView(RoomView *view);

private:
    RoomView *m_view = nullptr;
    QPersistentModelIndex m_hoverIndex;
};

#endif // ROOMDELEGATE_H

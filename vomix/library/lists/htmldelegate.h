#ifndef HTMLDELEGATE_H
#define HTMLDELEGATE_H

#include <QHash>
#include <QPersistentModelIndex>
#include <QPixmap>
#include <QStyledItemDelegate>

class QListView;

// Paints a product as a card: picture, name, price with unit, colour count,
// label chips, mark ribbon, pinned square, trial badge and a soft shadow
// that widens under the pointer. Reads only the item's roles, so the room
// library's cards can share it.
class HtmlDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit HtmlDelegate(QListView *view);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    void setHoverIndex(const QModelIndex &index) { m_hoverIndex = index; }
    QModelIndex hoverIndex() const { return m_hoverIndex; }

    // The column width the grid allows for a view of that size.
    static int columnWidth(int viewWidth, int scrollBarWidth, int spacing);
    // The column width for the cards of `view` as it lays them out.
    static int columnWidth(const QListView *view);
    // Draws the shadow around `r` from the pictures of `state` ("normal" or
    // "highlight") with the given width.
    void drawShadow(QPainter *painter, const QRect &r, const QString &state, int width) const;
    // The price with two decimals; a product without a price shows none.
    static QString priceText(const QString &price);
    // The labels on the two chips, the right one first.
    static QStringList chipLabels(const QString &labels);
    static QString colourText(const QModelIndex &index);
    static QString unitText(int unit);

    static constexpr int MinCardWidth = 250;
    static constexpr int CardHeight = 390;
    static constexpr int StartColumns = 5;
    static constexpr int PictureHeight = 260;
    static constexpr int RowHeight = 30;
    static constexpr int ChipWidth = 80;
    static constexpr int ChipHeight = 20;
    static constexpr int TopMargin = 20;
    static constexpr int BottomMargin = 15;
    static constexpr int LeftMargin = 20;
    static constexpr int RightMargin = 20;

private:
    void drawMark(QPainter *painter, const QRect &r, const QString &text, const QColor &colour) const;

    QListView *m_view;
    QPersistentModelIndex m_hoverIndex;
    QHash<QString, QPixmap> m_shadowPixmaps;
};

#endif // HTMLDELEGATE_H

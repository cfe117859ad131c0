#ifndef FITTEDTHUMBDELEGATE_H
#define FITTEDTHUMBDELEGATE_H

#include "listviewdelegate.h"

class QPixmap;

// Draws a list item's picture whole at its own shape and in its own colours,
// never tinted by the selection; a chosen item is marked by a frame round
// its picture instead.
class FittedThumbDelegate : public ListViewDelegate
{
    Q_OBJECT

public:
    enum Source {
        // the kept thumbnail file at its own shape (the icon made from it is
        // letterboxed to a square), the icon while it is not kept
        KeptThumbnail,
        // the icon as the list set it: a list that shows a picture just
        // uploaded in place of its thumbnail
        ItemIcon
    };
    enum CellSize {
        // every cell at the library lists' one size
        ListCell,
        // the cell the style gives the item, for lists outside the library
        StyleCell
    };

    explicit FittedThumbDelegate(Source source, QObject *parent = nullptr);
    FittedThumbDelegate(Source source, CellSize size, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // Draw an item the style lays out (`option` already initialised from
    // it) with its picture whole in its decoration's place, for delegates
    // that paint a card round the item. The first takes the icon's picture
    // at the size the style would draw it; the second fits `picture` to the
    // decoration's box. An item without a picture is drawn as the style
    // draws it.
    static void drawItem(QPainter *painter, const QStyleOptionViewItem &option);
    static void drawItem(QPainter *painter, const QStyleOptionViewItem &option, const QPixmap &picture);

private:
    Source m_source;
    CellSize m_size = ListCell;
};

#endif // FITTEDTHUMBDELEGATE_H

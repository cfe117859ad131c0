#ifndef PHOTOTILEDELEGATE_H
#define PHOTOTILEDELEGATE_H

#include <QStyledItemDelegate>

// Paints a photo tile with the picture in its own colours: a selected tile
// gets a frame in the highlight colour instead of the style's tint, which
// would shift the photo's colours in front of a customer.
class PhotoTileDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit PhotoTileDelegate(QObject *parent = nullptr);

    // Width of the selection frame, drawn inside the tile's edge.
    static constexpr int FrameWidth = 3;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

#endif // PHOTOTILEDELEGATE_H

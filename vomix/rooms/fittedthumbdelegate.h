#ifndef FITTEDTHUMBDELEGATE_H
#define FITTEDTHUMBDELEGATE_H

#include "listviewdelegate.h"

// Draws a list item's picture in its own colours, never tinted by the
// selection; a chosen item is marked by a frame round its picture instead.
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

    explicit FittedThumbDelegate(Source source, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    Source m_source;
};

#endif // FITTEDTHUMBDELEGATE_H

#ifndef ORDERCELLVIEW_H
#define ORDERCELLVIEW_H

// What one cell of an OrderTableView shows: its text, or the picture of a
// picture cell with the caption beside it.

#include "ordertableview.h"

#include <QColor>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QString>
#include <QStringList>

namespace VomixTest {

struct OrderCellView
{
    QString text;
    bool pictureCell = false; // the cell holds a picture cell's widget
    QSize pictureSize;        // of the shown picture, invalid for none
    QColor centre;            // the shown picture's middle
    QString captionLabel;     // the label beside the picture
    QString caption;          // what the model keeps for exports

    // The text of a text cell; "[WxH #colour caption]" for a picture cell,
    // without size and colour when it shows no picture.
    QString summary() const
    {
        if (!pictureCell)
            return text;
        QStringList parts;
        if (pictureSize.isValid())
            parts << QStringLiteral("%1x%2").arg(pictureSize.width()).arg(pictureSize.height()) << centre.name();
        if (!captionLabel.isEmpty())
            parts << captionLabel;
        return QLatin1Char('[') + parts.join(QLatin1Char(' ')) + QLatin1Char(']');
    }
};

inline OrderCellView orderCell(const OrderTableView &table, int row, int column)
{
    OrderCellView view;
    const QModelIndex index = table.model()->index(row, column);
    view.text = table.cellText(row, column);
    view.caption = table.model()->data(index, OrderTableView::CaptionRole).toString();
    QWidget *cell = table.indexWidget(index);
    if (!cell || !cell->layout())
        return view;
    view.pictureCell = true;
    auto *shown = qobject_cast<QLabel *>(cell->layout()->itemAt(0)->widget());
    if (shown && shown->pixmap() && !shown->pixmap()->isNull()) {
        view.pictureSize = shown->pixmap()->size();
        const QImage image = shown->pixmap()->toImage();
        view.centre = image.pixelColor(image.width() / 2, image.height() / 2);
    }
    if (cell->layout()->count() > 1) {
        if (auto *label = qobject_cast<QLabel *>(cell->layout()->itemAt(1)->widget()))
            view.captionLabel = label->text();
    }
    return view;
}

} // namespace VomixTest

#endif // ORDERCELLVIEW_H

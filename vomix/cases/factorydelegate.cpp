/*
 * Draws one gallery cell from the roles of its model index. paint() lays the grey ground, white
 * card and shadow first, then picks one branch by KindRole for the picture and captions, and last
 * adds the edit-mode button and mark. Positions are written in cell coordinates and shifted by the
 * cell's top left corner. The edit flag drives both sizeHint() and paint(), so changing it also
 * changes the height the view has to lay out. Photo pixmaps come from the view's cache, while
 * folder covers come from the model.
 */
#include "factorydelegate.h"

#include "caseloadview.h"
#include "factorycaseview.h"
#include "tickmark.h"

#include <QFontMetrics>
#include <QIcon>
#include <QPainter>

namespace {

QFont cellFont()
{
    QFont font(QStringLiteral("微软雅黑"));
    font.setPointSize(10);
    font.setWeight(QFont::Normal);
    return font;
}

// Paired by index with the strips in paint(): top, bottom, left, right, then the corners left top,
// right top, left bottom, right bottom. Reorder both together.
const char *const kShadows[] = { "item_top_shadow_normal.png", "item_bottom_shadow_normal.png",
                                 "item_left_shadow_normal.png", "item_right_shadow_normal.png",
                                 "item_leftTop_shadow_normal.png", "item_rightTop_shadow_normal.png",
                                 "item_leftBottom_shadow_normal.png", "item_rightBottom_shadow_normal.png" };

} // namespace

FactoryDelegate::FactoryDelegate(FactoryCaseView *view)
    : QStyledItemDelegate(view)
    , m_view(view)
{
}

// Edit mode adds 60 pixels below the card for the rename button, which fills y 360 to 394. Cells
// that get no button are given the taller size too, so the grid stays even.
QSize FactoryDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    Q_UNUSED(option)
    Q_UNUSED(index)
    return m_edit ? QSize(350, 410) : QSize(350, 350);
}

void FactoryDelegate::drawCentredText(QPainter *painter, const QRect &box, const QString &text) const
{
    // Measured with the painter's current font, so the font must be set before the call.
    const QFontMetrics metrics(painter->font());
    const int width = metrics.horizontalAdvance(text);
    const int height = metrics.height();
    // A text 24 wide and 16 high in a 60 x 20 box starts 18 to the right and 2 down. A text wider
    // than the box gets a negative offset and sticks out on both sides.
    const QRect textBox(box.left() + (box.width() - width) / 2, box.top() + (box.height() - height) / 2, width,
                        height);
    painter->drawText(textBox, Qt::AlignLeft | Qt::AlignTop, text);
}

void FactoryDelegate::drawMark(QPainter *painter, const QRect &box, bool marked)
{
    // The 2-pixel pen is centred on the outline, so an inset of 1 keeps the whole ring inside the
    // box.
    const QRectF round = QRectF(box).adjusted(1, 1, -1, -1);
    if (!marked) {
        // a white round with a dark ring reads on light and dark pictures
        painter->setPen(QPen(QColor(83, 83, 83), 2));
        painter->setBrush(QColor(255, 255, 255, 220));
        painter->drawEllipse(round);
        return;
    }
    TickMark::draw(painter, box, markColour());
}

void FactoryDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QPoint o = option.rect.topLeft();
    // The view paints its cells with the same painter, so pen, brush, font and hints must be put
    // back at the end.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setFont(cellFont());

    painter->setPen(Qt::NoPen);
    painter->setBrush(QColor(240, 240, 240));
    painter->drawRect(QRect(o, QSize(350, 350)));
    // Both corners are inclusive: 29 to 348 makes a card 320 pixels wide, and right() + 1 is the
    // first pixel outside it.
    const QRect card(o + QPoint(29, 29), o + QPoint(348, 348));
    painter->setBrush(Qt::white);
    painter->drawRect(card);
    // the shadow: strips along the four sides and the four corners
    const QRect strips[] = {
        QRect(card.left(), card.top() - 3, card.width(), 3), QRect(card.left(), card.bottom() + 1, card.width(), 3),
        QRect(card.left() - 3, card.top(), 3, card.height()), QRect(card.right() + 1, card.top(), 3, card.height()),
        QRect(card.left() - 3, card.top() - 3, 3, 3), QRect(card.right() + 1, card.top() - 3, 3, 3),
        QRect(card.left() - 3, card.bottom() + 1, 3, 3), QRect(card.right() + 1, card.bottom() + 1, 3, 3)
    };
    for (int i = 0; i < 8; ++i)
        painter->drawPixmap(strips[i], QPixmap(QStringLiteral(":/images/") + QLatin1String(kShadows[i])));

    const QString kind = index.data(CaseLoadView::KindRole).toString();
    const QColor dark(83, 83, 83);
    // the city and date stay quieter than the name yet readable on the white card
    const QColor light(112, 112, 112);
    const QColor privateColour = FactoryDelegate::privateColour();
    const QColor publicColour = FactoryDelegate::publicColour();
    const QRect picture = pictureRect().translated(o);
    // Centres the pixmap at its own size, without scaling or clipping. A cover 235 high in the
    // 215-high rectangle is shifted by -10 and covers y 30 to 264, still on the card. A null
    // pixmap leaves the card white.
    auto drawPicture = [&](const QPixmap &pixmap) {
        if (pixmap.isNull())
            return;
        const QSize size = pixmap.size();
        painter->drawPixmap(QPoint(picture.left() + (picture.width() - size.width()) / 2,
                                   picture.top() + (picture.height() - size.height()) / 2),
                            pixmap);
    };
    // The point is the left end of the text's baseline, not its top corner as in
    // drawCentredText().
    auto drawAt = [&](const QPoint &point, const QColor &colour, const QString &text) {
        painter->setPen(QPen(colour, 1));
        painter->drawText(o + point, text);
    };
    auto drawBadge = [&](const QRect &box, const QColor &fill, const QString &text) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(fill);
        painter->drawRect(box.translated(o));
        painter->setPen(QPen(Qt::white, 1));
        drawCentredText(painter, box.translated(o), text);
    };

    if (kind == QLatin1String("FOLD")) {
        drawPicture(index.data(CaseLoadView::PixmapRole).value<QPixmap>());
        // Drawn after the cover, which would otherwise hide it: the badge ends at x 339 and y 264,
        // the bottom right corner of a full-size cover.
        drawBadge(QRect(280, 245, 60, 20), QColor(0, 0, 0, 150),
                  tr("%1张").arg(index.data(CaseLoadView::ImageCountRole).toInt()));
        drawAt(QPoint(40, 320), dark, index.data(CaseLoadView::NameRole).toString());
        drawAt(QPoint(40, 340), light, index.data(CaseLoadView::CityRole).toString());
        drawAt(QPoint(260, 340), light, index.data(CaseLoadView::TimeRole).toString());
    } else if (kind == QLatin1String("CASE") || (kind.isEmpty() && index.data(CaseLoadView::CaseMapRole).isValid())) {
        // cells of a search carry only their icon
        const QVariant fitted = index.data(CaseLoadView::PixmapRole);
        // Only a missing role falls back to the icon; a stored but null pixmap is valid and draws
        // nothing.
        drawPicture(fitted.isValid() ? fitted.value<QPixmap>()
                                     : index.data(Qt::DecorationRole).value<QIcon>().pixmap(picture.size()));
        drawAt(QPoint(40, 300), dark, index.data(CaseLoadView::AddressRole).toString());
        // A missing or non-numeric value reads as 0, so the cell shows as public.
        const bool hidden = index.data(CaseLoadView::HideRole).toInt() > 0;
        drawBadge(QRect(280, 300, 60, 20), hidden ? privateColour : publicColour,
                  hidden ? tr("私有") : tr("公开"));
        drawAt(QPoint(40, 340), light, index.data(CaseLoadView::CityRole).toString());
        // Keeps what stands before the first space, the date of a "date time" text; without a
        // space the whole text is shown.
        drawAt(QPoint(220, 340), light, index.data(CaseLoadView::CreateTimeRole).toString().section(QLatin1Char(' '), 0, 0));
    } else if (index.data(CaseLoadView::IdRole).toInt() == -10000) {
        // Tested before IMAGE, so a cell with this id shows its icon without captions even if its
        // kind is IMAGE.
        drawPicture(index.data(Qt::DecorationRole).value<QIcon>().pixmap(picture.size()));
    } else if (kind == QLatin1String("IMAGE")) {
        // A file not in the cache yields a null pixmap, which drawPicture skips.
        drawPicture(m_view->pixmapCache().value(index.data(CaseLoadView::LocalFileRole).toString()));
        const QString name = index.data(CaseLoadView::NameRole).toString();
        // A name of 25 characters stays on one line; one of 26 is split into 20 and 6. The second
        // line is not shortened.
        if (name.size() >= 26) {
            drawAt(QPoint(40, 280), dark, name.left(20));
            drawAt(QPoint(40, 298), dark, name.mid(20));
        } else {
            drawAt(QPoint(40, 280), dark, name);
        }
        drawAt(QPoint(40, 320), dark, tr("来自 ") + index.data(CaseLoadView::ClientNameRole).toString());
        const bool hidden = index.data(CaseLoadView::HideRole).toInt() > 0;
        drawBadge(QRect(280, 300, 60, 20), hidden ? privateColour : publicColour,
                  hidden ? tr("私有") : tr("公开"));
        drawAt(QPoint(40, 340), light, index.data(CaseLoadView::CityRole).toString());
        drawAt(QPoint(260, 340), light, index.data(CaseLoadView::TimeRole).toString());
    }

    // shared cases are not renamed here. A cell that may be marked keeps its
    // picture and captions as they are: a round in the picture's corner
    // says it can be marked, a tick in it and a frame round the card that
    // it is.
    if (m_edit && (kind == QLatin1String("FOLD") || kind == QLatin1String("IMAGE"))
        && CaseLoadView::mayChange(index.data(CaseLoadView::ClientIdRole).toInt())) {
        const QRect button = renameRect().translated(o);
        painter->setPen(QPen(publicColour, 1));
        painter->setBrush(publicColour);
        painter->drawRect(button);
        painter->setPen(QPen(Qt::white, 2));
        drawCentredText(painter, button, tr("重命名"));
        const bool marked = m_view->isMarked(index);
        if (marked) {
            QPen frame(markColour(), 3);
            frame.setJoinStyle(Qt::MiterJoin);
            painter->setPen(frame);
            // The brush still holds the button's blue and would fill the card over picture and
            // captions.
            painter->setBrush(Qt::NoBrush);
            // Half of the 3-pixel pen falls on each side of the line, so the 1.5 inset keeps the
            // frame within the card.
            painter->drawRect(QRectF(card).adjusted(1.5, 1.5, -1.5, -1.5));
        }
        drawMark(painter, markRect().translated(o), marked);
    }
    painter->restore();
}

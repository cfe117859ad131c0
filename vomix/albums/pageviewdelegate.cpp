/*
 * Draws the album's page cards and lets a card be moved by typing a page number. A card stands for
 * two pages, with a caption split at a dash; the editor offers the first part, and the number
 * typed is turned into a card position for the view's movePage. The model is only read here, and
 * the edit mode and picked ids come from the view.
 */
#include "pageviewdelegate.h"

#include "albumchangepagemodel.h"
#include "albumchangepageview.h"

#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QRegularExpressionValidator>

PageViewDelegate::PageViewDelegate(AlbumChangePageView *view) : QStyledItemDelegate(view), m_view(view)
{
}

void PageViewDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QRect r = option.rect;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(Qt::NoPen);
    painter->setBrush(Qt::white);
    painter->drawRoundedRect(r, 3, 3, Qt::RelativeSize);

    const QPixmap picture = index.data(AlbumChangePageModel::PictureRole).value<QPixmap>();
    if (!picture.isNull()) {
        const QPixmap fitted =
                picture.scaled(PictureWidth, PictureHeight, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        // Centred in the picture box and aligned to its top: a picture 40 pixels narrower than
        // PictureWidth starts 20 further right.
        painter->drawPixmap(r.left() + Margin + PictureWidth / 2 - fitted.width() / 2, r.top() + Margin, fitted);
    }

    painter->drawPixmap(QRect(r.left(), r.top() - 3, r.width() - 6, 3),
                        QPixmap(QStringLiteral(":/images/item_top_shadow_normal.png")));
    painter->drawPixmap(QRect(r.left(), r.bottom(), r.width() - 6, 3),
                        QPixmap(QStringLiteral(":/images/item_bottom_shadow_normal.png")));
    painter->drawPixmap(QRect(r.left() - 3, r.top(), 3, r.height() - 6),
                        QPixmap(QStringLiteral(":/images/item_left_shadow_normal.png")));
    painter->drawPixmap(QRect(r.right(), r.top(), 3, r.height() - 6),
                        QPixmap(QStringLiteral(":/images/item_right_shadow_normal.png")));

    painter->setPen(Qt::black);
    // QRect::bottom() is the last row inside, hence the + 1: with a bottom of 199 and a height of
    // 30 the caption fills rows 170 to 199.
    painter->drawText(QRect(r.left(), r.bottom() - CaptionHeight + 1, r.width(), CaptionHeight), Qt::AlignCenter,
                      index.data(Qt::DisplayRole).toString());

    if (m_view->isEditMode()) {
        painter->setPen(QColor(0, 0, 0, 150));
        painter->setBrush(QColor(0, 0, 0, 150));
        painter->drawRect(r);
    }
    // Painted after the dimming, so the mark stays bright in edit mode.
    if (m_view->pickedIds().contains(index.data(AlbumChangePageModel::IdRole).toString())) {
        const QRect mark(r.center().x() - 32, r.center().y() - 32, 64, 64);
        painter->drawPixmap(mark, QPixmap(QStringLiteral(":/images/hook_orange.png")));
    }
    painter->restore();
}

QSize PageViewDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    return QSize(CardWidth, CardHeight);
}

QWidget *PageViewDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const
{
    auto *editor = new QLineEdit(parent);
    // Ten digits can exceed an int; toInt then gives 0, which setModelData treats as no page.
    editor->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,10}")), editor));
    return editor;
}

void PageViewDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    const QStringList pages = index.data(Qt::DisplayRole).toString().split(QLatin1Char('-'));
    // Without exactly two parts the editor's text is left alone.
    if (pages.size() == 2)
        static_cast<QLineEdit *>(editor)->setText(pages.first());
}

void PageViewDelegate::setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const
{
    const int from = index.data(AlbumChangePageModel::PositionRole).toInt();
    // Pages 5 and 6 both give card 3: (5 - 1) / 2 + 1 and (6 - 1) / 2 + 1 in whole numbers. The
    // view does the move, so the model argument goes unused.
    const int page = static_cast<QLineEdit *>(editor)->text().toInt();
    // 0 or nothing typed is no page: position 0, which movePage ignores
    m_view->movePage(from, page >= 1 ? (page - 1) / 2 + 1 : 0);
}

void PageViewDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                            const QModelIndex &) const
{
    // The field sits in the caption strip, 150 pixels in from either side.
    const QRect r = option.rect;
    editor->setGeometry(
            QRect(QPoint(r.left() + 150, r.bottom() - CaptionHeight), QPoint(r.right() - 150, r.bottom() - 1)));
}

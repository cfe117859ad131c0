#include "fittedthumbdelegate.h"

#include "listroles.h"
#include "picturebox.h"

#include <QApplication>
#include <QFileInfo>
#include <QPainter>
#include <QPixmapCache>

namespace {

const QString CacheKeyPrefix = QStringLiteral("fittedthumb:");

// The kept thumbnail itself, read once and held in the pixmap cache.
QPixmap keptThumbnail(const QString &path)
{
    if (path.isEmpty())
        return QPixmap();
    const QFileInfo file(path);
    if (!file.isFile() || file.size() <= 0)
        return QPixmap();
    // a file written again under the same name is read again
    const QString key = CacheKeyPrefix + path + QLatin1Char(':')
                        + QString::number(file.lastModified().toMSecsSinceEpoch());
    QPixmap picture;
    if (!QPixmapCache::find(key, &picture)) {
        picture.load(path);
        if (!picture.isNull())
            QPixmapCache::insert(key, picture);
    }
    return picture;
}

} // namespace

FittedThumbDelegate::FittedThumbDelegate(Source source, QObject *parent)
    : ListViewDelegate(parent), m_source(source)
{
}

FittedThumbDelegate::FittedThumbDelegate(Source source, CellSize size, QObject *parent)
    : ListViewDelegate(parent), m_source(source), m_size(size)
{
}

QSize FittedThumbDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (m_size == StyleCell)
        return QStyledItemDelegate::sizeHint(option, index);
    return ListViewDelegate::sizeHint(option, index);
}

void FittedThumbDelegate::drawItem(QPainter *painter, const QStyleOptionViewItem &option)
{
    drawItem(painter, option, QPixmap());
}

void FittedThumbDelegate::drawItem(QPainter *painter, const QStyleOptionViewItem &option, const QPixmap &kept)
{
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    QStyleOptionViewItem opt = option;
    const QRect box = style->subElementRect(QStyle::SE_ItemViewItemDecoration, &opt, widget);
    QRect target;
    QPixmap picture = kept;
    if (option.features & QStyleOptionViewItem::HasDecoration) {
        if (!picture.isNull()) {
            target = PictureBox::fitted(picture.size(), box);
        } else if (!option.icon.isNull()) {
            // as large as the style draws the icon: a small one is not blown up
            picture = option.icon.pixmap(box.size());
            if (!picture.isNull()) {
                const QSize size = picture.size() / picture.devicePixelRatioF();
                target = QRect(box.x() + (box.width() - size.width()) / 2,
                               box.y() + (box.height() - size.height()) / 2, size.width(), size.height());
            }
        }
    }
    if (target.isEmpty()) {
        style->drawControl(QStyle::CE_ItemViewItem, &option, painter, widget);
        return;
    }
    const bool chosen = opt.state & QStyle::State_Selected;

    // The style lays the text out as before, with the picture's place kept
    // empty; the selection shows as the frame, not as a tint.
    opt.icon = QIcon();
    opt.state &= ~QStyle::State_Selected;
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawPixmap(target, picture);
    if (chosen) {
        QPen pen(opt.palette.color(QPalette::Highlight), 3);
        pen.setJoinStyle(Qt::MiterJoin);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(QRectF(target).adjusted(1.5, 1.5, -1.5, -1.5));
    }
    painter->restore();
}

void FittedThumbDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    if (!(opt.features & QStyleOptionViewItem::HasDecoration) || opt.icon.isNull()) {
        ListViewDelegate::paint(painter, option, index);
        return;
    }
    // the kept thumbnail fills the box as the icon made from it did; the
    // icon otherwise
    const QPixmap kept = m_source == KeptThumbnail ? keptThumbnail(index.data(ListRole::CacheFile).toString())
                                                   : QPixmap();
    drawItem(painter, opt, kept);
}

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

void FittedThumbDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    if (!(opt.features & QStyleOptionViewItem::HasDecoration) || opt.icon.isNull()) {
        ListViewDelegate::paint(painter, option, index);
        return;
    }
    const QWidget *widget = opt.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    const QRect box = style->subElementRect(QStyle::SE_ItemViewItemDecoration, &opt, widget);
    const bool chosen = opt.state & QStyle::State_Selected;
    const QIcon icon = opt.icon;

    // The style lays the text out as before, with the picture's place kept
    // empty; the selection shows as the frame, not as a tint.
    opt.icon = QIcon();
    opt.state &= ~QStyle::State_Selected;
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

    QPixmap picture;
    if (m_source == KeptThumbnail)
        picture = keptThumbnail(index.data(ListRole::CacheFile).toString());
    if (picture.isNull()) {
        const QList<QSize> sizes = icon.availableSizes();
        picture = icon.pixmap(sizes.isEmpty() ? box.size() : sizes.constFirst());
    }
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    PictureBox::drawFitted(painter, box, picture);
    if (chosen) {
        const QRect drawn = PictureBox::fitted(picture.size(), box);
        QPen pen(opt.palette.color(QPalette::Highlight), 3);
        pen.setJoinStyle(Qt::MiterJoin);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(QRectF(drawn).adjusted(1.5, 1.5, -1.5, -1.5));
    }
    painter->restore();
}

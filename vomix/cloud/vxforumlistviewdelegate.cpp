#include "vxforumlistviewdelegate.h"

#include "vxpostitem.h"
#include "vxpostmodel.h"

#include <QDateTime>
#include <QPainter>

VXForumListViewDelegate::VXForumListViewDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
    , m_starSelected(QStringLiteral(":/images/rate_selected.png"))
    , m_starUnselected(QStringLiteral(":/images/rate_unselected.png"))
    , m_background(QStringLiteral(":/images/post_bg_normal.png"))
    , m_backgroundHover(QStringLiteral(":/images/post_bg_hover.png"))
    , m_selected(QStringLiteral(":/images/album/delSel.png"))
{
}

QSize VXForumListViewDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    return QSize(340, 450);
}

void VXForumListViewDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                    const QModelIndex &index) const
{
    const QRect r = option.rect;
    const int left = r.left();
    const int top = r.top();
    const int right = r.right();
    const int bottom = r.bottom();
    const VXPost post = VXPostModel::postFromIndex(index);
    const QColor grey(102, 102, 102);

    painter->drawPixmap(r, (option.state & QStyle::State_MouseOver) ? m_backgroundHover : m_background);

    painter->save();
    const QPixmap cover = index.data(VXPostItem::CoverRole).value<QPixmap>();
    if (!cover.isNull())
        painter->drawPixmap(QRect(left + 10, top + 10, r.width() - 20, 200), cover);
    painter->restore();

    painter->save();
    const QRect badge(QPoint(right - 70, top + 190), QPoint(right - 11, top + 209));
    painter->setPen(Qt::NoPen);
    painter->setBrush(QColor(0, 0, 0, 150));
    painter->drawRect(badge);
    painter->setPen(Qt::white);
    painter->drawText(badge, Qt::AlignCenter, QString::number(post.fileUrls.size()));
    painter->restore();

    painter->save();
    painter->drawText(QRect(QPoint(left + 25, top + 220), QPoint(right - 25, top + 239)), 0, post.title);
    painter->restore();

    painter->save();
    painter->setPen(grey);
    QFont small = painter->font();
    small.setPointSize(10);
    painter->setFont(small);
    const QRect originBox(QPoint(left + 25, top + 240), QPoint(right - 25, top + 259));
    painter->drawText(originBox, 0, tr("来自%1  %2").arg(post.address, post.name));
    painter->restore();

    painter->save();
    painter->setPen(grey);
    painter->setFont(small);
    const QDateTime time = QDateTime::fromString(post.time, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    painter->drawText(originBox, Qt::AlignRight, time.isValid() ? time.toString(QStringLiteral("yyyy-MM-dd")) : QString());
    painter->restore();

    painter->save();
    painter->setPen(grey);
    const QRect contentBox(QPoint(left + 25, top + 270), QPoint(right - 25, top + 309));
    painter->setClipRect(contentBox);
    painter->drawText(contentBox, Qt::AlignJustify | Qt::TextWordWrap, post.content);
    painter->restore();

    painter->save();
    painter->setPen(QColor(222, 222, 222));
    painter->drawLine(left + 10, top + 340, right - 10, top + 340);
    const int score = post.comment().score.toInt();
    for (int i = 0; i < 5; ++i)
        painter->drawPixmap(QRect(left + 25 + 30 * i, top + 365, 20, 20), i < score ? m_starSelected : m_starUnselected);
    QString comment = post.comment().text;
    if (comment.size() > 10)
        comment = comment.left(10) + QStringLiteral("...");
    painter->setPen(QColor(131, 131, 131));
    painter->drawText(QRect(QPoint(left + 25, top + 395), QPoint(right - 25, bottom - 21)),
                      Qt::AlignJustify | Qt::TextWordWrap, comment);
    painter->restore();

    if (option.state & QStyle::State_Selected) {
        painter->save();
        painter->drawPixmap(QRect(int(left + r.width() / 2 - 32), int(top + r.height() / 2 - 32.5), 64, 65), m_selected);
        painter->restore();
    }
}

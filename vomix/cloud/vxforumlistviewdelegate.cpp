#include "vxforumlistviewdelegate.h"

#include "vxpostitem.h"
#include "vxpostmodel.h"

#include "picturebox.h"

#include <QDateTime>
#include <QPainter>
#include <QTextLayout>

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
    // dark enough to read on the card's grey foot, also under the pointer
    const QColor grey(85, 85, 85);

    painter->drawPixmap(r, (option.state & QStyle::State_MouseOver) ? m_backgroundHover : m_background);

    painter->save();
    const QPixmap cover = index.data(VXPostItem::CoverRole).value<QPixmap>();
    const QRect coverBox(left + 10, top + 10, r.width() - 20, 200);
    // fitted, not filled: a cover often carries its caption along an edge,
    // and cutting the overhang would cut it
    PictureBox::drawFitted(painter, coverBox, cover);
    painter->restore();

    painter->save();
    // the count sits in the corner of the cover as drawn, which is narrower
    // than its box when the cover is not as wide as the card
    const QRect shownCover = cover.isNull() ? coverBox : PictureBox::fitted(cover.size(), coverBox);
    QRect badge(0, 0, 60, 20);
    badge.moveBottomRight(shownCover.bottomRight());
    badge &= shownCover;
    painter->setPen(Qt::NoPen);
    painter->setBrush(QColor(0, 0, 0, 150));
    painter->drawRect(badge);
    painter->setPen(Qt::white);
    painter->drawText(badge, Qt::AlignCenter, QString::number(post.fileUrls.size()));
    painter->restore();

    // each line is as high as its font, so no line is cut at the bottom
    const int textWidth = r.width() - 50;
    const QFontMetrics titleMetrics(painter->font());
    const QRect titleBox(left + 25, top + 218, textWidth, titleMetrics.height());
    painter->save();
    painter->drawText(titleBox, Qt::AlignLeft | Qt::AlignVCenter,
                      titleMetrics.elidedText(post.title, Qt::ElideRight, textWidth));
    painter->restore();

    painter->save();
    painter->setPen(grey);
    QFont small = painter->font();
    small.setPointSize(10);
    painter->setFont(small);
    const QRect originBox(left + 25, titleBox.bottom() + 3, textWidth, QFontMetrics(small).height());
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
    const int contentTop = originBox.bottom() + 8;
    drawLines(painter, QRect(left + 25, contentTop, textWidth, top + 336 - contentTop), post.content);
    painter->restore();

    painter->save();
    painter->setPen(QColor(222, 222, 222));
    painter->drawLine(left + 10, top + 340, right - 10, top + 340);
    const int score = post.comment().score.toInt();
    for (int i = 0; i < 5; ++i)
        painter->drawPixmap(QRect(left + 25 + 30 * i, top + 365, 20, 20), i < score ? m_starSelected : m_starUnselected);
    painter->setPen(grey);
    drawLines(painter, QRect(QPoint(left + 25, top + 395), QPoint(right - 25, bottom - 21)),
              post.comment().text);
    painter->restore();

    // the tick sits in the cover's corner and a frame marks the card, so the
    // title and the author stay readable
    if (option.state & QStyle::State_Selected) {
        painter->save();
        painter->setPen(QPen(QColor(0, 120, 215), 3));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(r.adjusted(1, 1, -2, -2));
        painter->drawPixmap(QRect(coverBox.right() - 64 - 6, coverBox.top() + 6, 64, 65), m_selected);
        painter->restore();
    }
}

void VXForumListViewDelegate::drawLines(QPainter *painter, const QRect &box, const QString &text)
{
    // as many whole lines as the box holds; the last one that has more after
    // it ends in an ellipsis
    const QFontMetrics metrics(painter->font());
    const int lineCount = qMax(1, box.height() / metrics.lineSpacing());
    QString flowing = text;
    flowing.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(flowing, painter->font());
    QTextOption wrap;
    wrap.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(wrap);
    layout.beginLayout();
    QStringList lines;
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(box.width());
        lines << flowing.mid(line.textStart(), line.textLength());
    }
    layout.endLayout();
    const bool more = lines.size() > lineCount;
    if (more) {
        QString last = lines.mid(lineCount - 1).join(QString()).simplified();
        lines = lines.mid(0, lineCount - 1);
        lines << metrics.elidedText(last, Qt::ElideRight, box.width());
    }
    int y = box.top();
    for (const QString &line : qAsConst(lines)) {
        painter->drawText(QRect(box.left(), y, box.width(), metrics.height()), Qt::AlignLeft | Qt::AlignTop,
                          line.trimmed());
        y += metrics.lineSpacing();
    }
}

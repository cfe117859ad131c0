#ifndef VXFORUMLISTVIEWDELEGATE_H
#define VXFORUMLISTVIEWDELEGATE_H

#include <QPixmap>
#include <QStyledItemDelegate>

// Paints a forum post as a 340 x 450 tile: cover, picture count, title,
// origin, date, text, stars and comment.
class VXForumListViewDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit VXForumListViewDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    static void drawLines(QPainter *painter, const QRect &box, const QString &text);

    QPixmap m_starSelected;
    QPixmap m_starUnselected;
    QPixmap m_background;
    QPixmap m_backgroundHover;
    QPixmap m_selected;
};

#endif // VXFORUMLISTVIEWDELEGATE_H

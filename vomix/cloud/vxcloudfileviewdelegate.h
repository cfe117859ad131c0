#ifndef VXCLOUDFILEVIEWDELEGATE_H
#define VXCLOUDFILEVIEWDELEGATE_H

#include <QPixmap>
#include <QStyledItemDelegate>

class QListView;

// Paints a cloud file as a 368 x 358 tile: background, thumbnail by kind,
// name, time, download state and, when selected, the check mark.
class VXCloudFileViewDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit VXCloudFileViewDelegate(QListView *view);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    QPixmap m_background;
    QPixmap m_backgroundHover;
    QPixmap m_office;
    QPixmap m_image;
    QPixmap m_video;
    QPixmap m_other;
    QPixmap m_selected;
};

#endif // VXCLOUDFILEVIEWDELEGATE_H

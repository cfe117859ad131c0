#ifndef VXCOMPANYINTROIMAGEDELEGATE_H
#define VXCOMPANYINTROIMAGEDELEGATE_H

#include <QPixmap>
#include <QStyledItemDelegate>

// Paints an introduction picture's thumbnail in a thin frame, with the
// hook over it while the picture is marked for removal.
class VXCompanyIntroImageDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit VXCompanyIntroImageDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    QPixmap m_hook;
};

#endif // VXCOMPANYINTROIMAGEDELEGATE_H

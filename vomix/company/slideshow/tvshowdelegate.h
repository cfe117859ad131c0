#ifndef TVSHOWDELEGATE_H
#define TVSHOWDELEGATE_H

#include <QStyledItemDelegate>

// Draws the slideshow's list entries as their icons and frames the one on
// show, known by its id.
class TVShowDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit TVShowDelegate(QObject *parent = nullptr);

    void setCurrentId(const QString &id) { m_id = id; }
    QString currentId() const { return m_id; }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    QString m_id;
};

#endif // TVSHOWDELEGATE_H

#ifndef ALBUMDELEGATE_H
#define ALBUMDELEGATE_H

#include <QMap>
#include <QPixmap>
#include <QStyledItemDelegate>

// Paints the cards of the album cover grid and sizes them from the grid's
// width: as many columns as fit (six at most) while a card stays 200
// pixels wide.
class AlbumDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit AlbumDelegate(QWidget *grid);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    QSize itemSizeForColumns(int columns) const;

    static constexpr int MinimumWidth = 200;
    static constexpr int CardHeight = 268;
    static constexpr int StartColumns = 6;

private:
    void loadShadowPixmaps();
    void paintShadow(QPainter *painter, const QRect &r) const;
    void paintCover(QPainter *painter, const QRect &r, const QPixmap &picture) const;
    void paintName(QPainter *painter, const QRect &r, const QString &name) const;
    void paintMark(QPainter *painter, const QRect &r, const QString &words, const QColor &colour) const;
    void paintSelection(QPainter *painter, const QRect &r) const;
    void paintNewAlbum(QPainter *painter, const QRect &r) const;

    QMap<QString, QPixmap> m_shadows;
    QPixmap m_selection;
};

#endif // ALBUMDELEGATE_H

#ifndef ALBUMCOVERMODEL_H
#define ALBUMCOVERMODEL_H

#include <QList>
#include <QModelIndex>
#include <QPersistentModelIndex>
#include <QPixmap>
#include <QStandardItemModel>
#include <QStringList>

// The albums of the cover grid, one row each: id, name, owner, mark and the
// cover picture. The writes that change the list on the server live here,
// beside the rows they change.
class AlbumCoverModel : public QStandardItemModel
{
    Q_OBJECT

public:
    enum Role {
        IdRole = Qt::UserRole, // 256
        CoverRole = Qt::UserRole + 100,
        NameRole,
        OwnerRole,
        MarkRole
    };
    // The id of the card that makes a new album.
    static const char NewAlbumId[];
    static constexpr int IconSide = 200;

    explicit AlbumCoverModel(QObject *parent = nullptr);

    QStandardItem *addCover(const QString &id, const QString &name, const QString &uid, const QString &thumbUrl,
                            const QString &fileUrl, const QString &mark);

    // The cover as the card shows it: no side over 200, centred on a
    // transparent 200 x 200 square.
    static QPixmap framedCover(const QPixmap &picture);
    QPixmap defaultCover() const { return m_defaultCover; }

    // Deletes the albums on the server and, once it agreed, on the dealers'
    // service and here. The new-album card is never sent.
    bool removeAlbums(const QModelIndexList &indexes);
    bool setAlbumCoverMark(const QModelIndexList &indexes, const QString &mark);
    // Sends the order of the rows as the albums' priority.
    bool changeAlbumCoverPriority();

    static bool isAlbumId(const QString &id);
    // The row of the album, -1 when it is gone.
    int rowOfId(const QString &id) const;
    // The names of the albums listed, trimmed, but that of `exceptId`.
    QStringList albumNames(const QString &exceptId = QString()) const;

private:
    static QList<QPersistentModelIndex> albumIndexes(const QModelIndexList &indexes);

    QPixmap m_newAlbumPicture;
    QPixmap m_defaultCover;
};

#endif // ALBUMCOVERMODEL_H

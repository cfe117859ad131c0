#ifndef ALBUMCHANGEPAGEMODEL_H
#define ALBUMCHANGEPAGEMODEL_H

#include <QStandardItemModel>

// The cards of the batch page change: one item per album picture.
class AlbumChangePageModel : public QStandardItemModel
{
    Q_OBJECT

public:
    enum Role {
        IdRole = Qt::UserRole,
        PriorityRole = Qt::UserRole + 2,
        PositionRole = Qt::UserRole + 3,
        ThumbUrlRole = Qt::UserRole + 10,
        FileUrlRole = Qt::UserRole + 20,
        PictureRole = Qt::UserRole + 1000
    };

    explicit AlbumChangePageModel(QObject *parent = nullptr);

    // "2p-1" + "-" + "2p", the pages of the spread at position p
    static QString spreadText(int position);

public slots:
    void addPhoto(int id, const QString &text, const QString &thumbUrl, const QString &fileUrl);
};

#endif // ALBUMCHANGEPAGEMODEL_H

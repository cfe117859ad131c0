#ifndef ROOMMODEL_H
#define ROOMMODEL_H

#include <QList>
#include <QStandardItemModel>

class ThreadPoolDownFileItem;
class ThreadPoolEngine;

// The rooms of the room view: items for the rooms shown, the rest of a load
// kept pending for the next page. The thumbnails of the cards built and not
// yet cached come in on 8 worker threads and fill the items.
class RoomModel : public QStandardItemModel
{
    Q_OBJECT

public:
    enum Role {
        IdRole = Qt::UserRole,
        LabelsRole = Qt::UserRole + 10,
        ShortNameRole = Qt::UserRole + 20,
        ThumbUrlRole = Qt::UserRole + 30,
        PictureUrlRole = Qt::UserRole + 40,
        PixmapRole = Qt::UserRole + 2000
    };

    struct PendingRoom
    {
        int id = 0;
        QString name;
        QString shortName;
        QString thumbUrl;
        QString fileUrl;
        QString labels;
        QString catalogueName;
    };

    explicit RoomModel(QObject *parent = nullptr);
    ~RoomModel() override;

    QStandardItem *createItem(int id, const QString &name, const QString &thumbUrl, const QString &fileUrl,
                              bool marked, QStandardItem *item);
    void appendPending(int id, const QString &name, const QString &thumbUrl, const QString &fileUrl,
                       const QString &labels, const QString &catalogueName);
    // Builds up to `count` pending rooms; true when none is left.
    bool showPending(int count, QList<QStandardItem *> &shown);
    void clearRooms();
    int pendingCount() const { return m_pending.size(); }
    // Thumbnail fetches asked for and not yet ended.
    int queuedThumbnails() const { return m_tokens.size(); }

    static QString shortName(const QString &name);

public slots:
    QStandardItem *addRoom(int id, const QString &name, const QString &thumbUrl, const QString &fileUrl);
    void updateModel(QObject *task);

private:
    void queueThumbnail(const QString &thumbUrl);

    QList<PendingRoom *> m_pending;
    ThreadPoolDownFileItem *m_executor = nullptr;
    ThreadPoolEngine *m_engine = nullptr;
    QList<QObject *> m_tokens;
};

#endif // ROOMMODEL_H

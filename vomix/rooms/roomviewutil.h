#ifndef ROOMVIEWUTIL_H
#define ROOMVIEWUTIL_H

#include <QObject>
#include <QVariantList>

// The room view's local queries on the account database, chiefly `room`.
// Every id list and text is bound, never glued into a statement.
class RoomViewUtil : public QObject
{
    Q_OBJECT

public:
    explicit RoomViewUtil(QObject *parent = nullptr);

    // Rooms of a catalogue and all its sub-catalogues, their names holding
    // `text` when it is not empty.
    QVariantList loadRooms(int cid, const QString &text);
    // The same for a comma list of catalogue ids.
    QVariantList loadRooms(const QString &cids, const QString &text);
    // The given catalogue ids followed by all their descendants, level by
    // level; a loop of parent links is walked once.
    static QString collectCatalogueIds(const QString &ids);
    bool deleteRooms(const QString &ids);
    bool insertRoom(const QString &id, const QString &cid, const QString &name, const QString &url);
    bool moveRooms(const QString &ids, int cid);

    // Whole numbers of a comma list; anything else is dropped.
    static QList<int> idList(const QString &ids);
    static QString placeholders(int count);
};

#endif // ROOMVIEWUTIL_H

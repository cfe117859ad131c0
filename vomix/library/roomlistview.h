#ifndef ROOMLISTVIEW_H
#define ROOMLISTVIEW_H

#include "listview.h"

class QSqlQuery;
struct RoomInfo;

// The room pictures of a catalogue or of a set of room ids, paged through
// the more item, with previous and next for the opened room.
class RoomListView : public ListView
{
    Q_OBJECT

public:
    explicit RoomListView(QWidget *parent = nullptr);
    ~RoomListView() override;

    void loadRoomsByCid(const QString &cid);
    void loadRoomsByIds(const QString &ids);
    void showPendingItems(bool all) override;

    // 3 both neighbours, 1 only the previous, 0 only the next, 2 none.
    int positionFlag(const QModelIndex &index) const;
    const RoomInfo *info() const { return m_info; }

signals:
    void sRoomClicked(RoomInfo *info, int flag);

public slots:
    void doRoomByCidOff();
    void doRoomOffLine();
    void leftClick();
    void rightClick();
    void setRoomWithId(QString ids, QString names, QVariantMap rooms);
    void showRoom();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void clearRooms();
    void parseRooms(const QString &text);
    void fillRooms(QVariantList list);
    QStandardItem *addRoomItem(const QVariantMap &map);
    void addLocalRooms(QSqlQuery &query, bool withCatalogue);
    void fillInfo(const QModelIndex &index);

    RoomInfo *m_info = nullptr;
    bool m_byIds = false;
};

#endif // ROOMLISTVIEW_H

#ifndef ROOMLISTVIEW_H
#define ROOMLISTVIEW_H

#include "listview.h"

#include <QPointer>

class QSqlQuery;
class RoomAddDlg;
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
    RoomAddDlg *roomPicker() const;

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

public:
    // the matching window hands its room list over as it gets it
    void clearRooms();
    void parseRooms(const QString &text);
    void fillRooms(QVariantList list);

private:
    // a list load of either kind has come back; loads by id list manage
    void roomsArrived(const QString &text);
    void startLoad(int serial, void (RoomListView::*offLine)(), const QString &command);
    // A room's item, complete but not yet in the model: rooms are appended
    // a page at a time, one insertion for the views.
    QStandardItem *makeRoomItem(const QVariantMap &map, const QString &catalogue = QString());
    void addRooms(const QVariantList &maps, const QString &catalogue = QString());
    void addLocalRooms(QSqlQuery &query);
    void fillInfo(const QModelIndex &index);
    // The add item's room picker, with the rooms held so far pre-selected.
    void openRoomPicker();

    void addLocalPage(int limit);

    RoomInfo *m_info = nullptr;
    QPointer<RoomAddDlg> m_roomPicker;
    bool m_byIds = false;
    // A catalogue read off line is paged from the table itself: the rows
    // already shown, -1 when the pending rooms are kept as maps instead.
    int m_localShown = -1;
    bool m_localMore = false; // rows beyond those shown
};

#endif // ROOMLISTVIEW_H

#ifndef LISTVIEW_H
#define LISTVIEW_H

#include "loadserial.h"
#include "picturerequest.h"
#include "waitcursor.h"

#include <QList>
#include <QListView>
#include <QMap>
#include <QModelIndex>
#include <QPointer>
#include <QSize>
#include <QVariant>

#include <functional>

class ListModel;
class ListViewDelegate;
class QAction;
class QMenu;
class QNetworkReply;
class QSortFilterProxyModel;
class QStandardItem;
class ThreadPoolDownFileItem;
class ThreadPoolEngine;
class WaitDlg;

// Base of the library's item lists (products, rooms, materials, colours,
// cases): an icon list over a ListModel seen through a filter, with an add
// item and a more item, paging by PageSize records, thumbnails fetched on a
// worker pool, a manage mode with its context actions, and the kept id and
// name lists of what is shown.
class ListView : public QListView
{
    Q_OBJECT

public:
    explicit ListView(QWidget *parent = nullptr);
    ~ListView() override;

    static constexpr int PageSize = 30;

    virtual void clearItems();
    virtual void showPendingItems(bool all);
    virtual void removeMoreItem();
    virtual void deleteSelectedItems();

    void setManageMode(bool on);
    void setEditable(bool on);
    void setOffline(bool on) { m_offline = on; }
    void setClickDisabled(bool on) { m_clickDisabled = on; }
    void setShareMenuEnabled(bool on);
    void setItemMap(const QMap<QString, QString> &targets) { m_shareTargets = targets; }
    void setShareTarget(const QString &pid, const QString &name);
    void selectRow(int row);
    int loadedCount() const { return m_loadedCount; }
    QVariantList itemList() const { return m_roomMaps; }
    QString itemIdText() const;
    QString currentItemId() const;
    QVariantMap itemPictureMap(const QString &id) const;
    void refillFromItemList(const QString &key);
    void setMoreItemShown(bool on);
    void placeAddItem();
    void startPictureLoads();
    void updateProductUrl(const QString &url);
    static void sortMapsByKey(QVariantList &list, const QString &key);

    ListModel *listModel() const { return m_model; }
    QSortFilterProxyModel *proxy() const { return m_proxy; }
    QStandardItem *addItem() const { return m_addItem; }
    QStandardItem *moreItem() const { return m_moreItem; }
    bool isManageMode() const { return m_manage; }
    int currentId() const { return m_currentId; }
    QModelIndex clickedIndex() const { return m_clickedIndex; }
    QList<QStandardItem *> items() const { return m_items; }
    int pictureRequestCount() const { return m_pictureRequests.size(); }
    QString roomIdText() const { return m_roomIdText; }
    QString nameText() const { return m_nameText; }
    QString idText() const { return m_idText; }
    QString loadKey() const { return m_loadKey; }
    QAction *deleteAction() const { return m_deleteAction; }
    QAction *clearAction() const { return m_clearAction; }
    QMenu *shareMenu() const { return m_shareMenu; }
    // The model index of the first shown item with this id.
    QModelIndex indexOfId(int id) const;

signals:
    void sWallclicked(QString id, QString catalogue, QString name);
    void sFloorclicked(QString id, QString catalogue, QString name);
    void sStopMtw();
    void sLoadBomDone(bool done);
    void sLoadBomDone();
    void sProLoadFinished();
    void sResetOrder();
    void sWallLoadFinished();
    void sFloorLoadFinished();
    void sOpenPs();
    void sAddRoom(QString ids);
    void sAddBom(QString ids);
    void sCaseClicked(int id, int flag);
    void sUpdateColor(QList<int> colourIds);
    void sAdd();

public slots:
    void filter(QString text);
    void deleteBom();
    void shareBom();
    void clearAll();
    void showAll();
    void filterLabel();
    void updateItem(QObject *done);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

    // The model row of a proxy index under the cursor.
    QModelIndex sourceIndexAt(const QPoint &pos) const;
    QStandardItem *itemAt(const QModelIndex &sourceIndex) const;
    void showWaitWidget();
    void hideWaitWidget();
    // Queues a thumbnail unless its cache file has content; true when cached.
    bool queuePictureUnlessCached(QStandardItem *item, int id, int kind, const QString &url);
    void clearPictureRequests();
    // Hands the text of `reply` to `handle` here once it ends; nothing runs
    // when the view goes first. A null reply (no session) is ignored.
    void whenText(QNetworkReply *reply, std::function<void(const QString &)> handle);
    // A load that empties the list and fills it when its answer (or its
    // off-line timer) comes: it takes a serial number, and only the newest
    // load's answer fills, so two loads within the answer time do not show
    // the records twice.
    quint64 beginLoad() { return m_loads.begin(); }
    bool isLatestLoad(quint64 serial) const { return m_loads.isLatest(serial); }
    // whenText for the answer of the load with this serial number: dropped
    // when a newer load has begun.
    void whenLoadText(quint64 serial, QNetworkReply *reply, std::function<void(const QString &)> handle);
    // Deletes every item, shown or filtered out, and empties the model.
    void deleteEveryItem();
    // Takes every row out of the model; the record items stay in `m_items`,
    // placeholders are deleted.
    void takeShownItems();
    void forgetAddItem() { m_addItem = nullptr; }
    void forgetMoreItem() { m_moreItem = nullptr; }

    ListModel *m_model = nullptr;
    QSortFilterProxyModel *m_proxy = nullptr;
    WaitDlg *m_waitWidget = nullptr;
    QStandardItem *m_addItem = nullptr;
    QStandardItem *m_moreItem = nullptr;
    ListViewDelegate *m_delegate = nullptr;
    QAction *m_deleteAction = nullptr;
    QMenu *m_shareMenu = nullptr;
    QAction *m_openPsAction = nullptr;
    QAction *m_clearAction = nullptr;
    QList<QAction *> m_shareActions;
    QModelIndex m_clickedIndex;
    QSize m_itemSize = QSize(-1, -1);
    QString m_loadKey;
    QList<int> m_itemIds;
    QVariantList m_pending;
    QVariantList m_roomMaps;
    bool m_manage = false;
    bool m_offline = false;
    bool m_clickDisabled = false;
    bool m_shareEnabled = false;
    int m_currentId = 0;
    int m_selectRow = 0;
    int m_loadedCount = 0;
    QList<QStandardItem *> m_items;
    QList<PictureRequest *> m_pictureRequests;
    QMap<QString, QString> m_shareTargets;
    QString m_idText;
    QString m_roomIdText;
    QString m_nameText;
    QString m_pictureRoot;
    QString m_sharePid;
    QString m_shareName;
    WaitCursor m_shareCursor{WaitCursor::Later};
    QPointer<ThreadPoolEngine> m_pictureEngine;
    QPointer<ThreadPoolDownFileItem> m_pictureTask;
    // The colour list's rows waiting for an upload answer; emptied here.
    QMap<QString, int> m_uploadRows;
    LoadSerial m_loads;

private:
    void shareDone(QNetworkReply *reply);
};

#endif // LISTVIEW_H

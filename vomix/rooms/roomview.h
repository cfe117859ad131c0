#ifndef ROOMVIEW_H
#define ROOMVIEW_H

#include "productinfo.h"

#include <QList>
#include <QListView>
#include <QMap>
#include <QModelIndex>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QStringList>
#include <QVariantList>

class CropWidget;
class QAction;
class QNetworkReply;
class QLabel;
class QSortFilterProxyModel;
class QStandardItem;
class QTimer;
class RoomDelegate;
class RoomModel;
class RoomViewUtil;
class WaitDlg;

// The picture grid of the room library: the rooms of one catalogue as large
// cards, 15 at first and 8 more each time the list reaches its end.
class RoomView : public QListView
{
    Q_OBJECT

public:
    explicit RoomView(QWidget *page);
    ~RoomView() override;

    void setCid(const QString &text) { m_productsText = text; }
    QString productsText() const { return m_productsText; }
    void startSearch(const QString &text);
    void showTip(const QString &text, int ms);

    RoomModel *roomModel() const { return m_model; }
    QSortFilterProxyModel *proxy() const { return m_proxy; }
    RoomDelegate *roomDelegate() const { return m_delegate; }
    QLabel *tipLabel() const { return m_tip; }
    QString catalogueId() const { return m_cid; }
    // The whole loaded list as JSON text, written when first asked for.
    QString roomListText() const;
    QList<QStandardItem *> shownItems() const { return m_shown; }
    bool isOffline() const { return m_offline; }
    bool isLoaded() const { return m_loaded; }
    QWidget *page() const { return m_page; }
    void setCatalogueMap(const QMap<QString, QString> &map) { m_catalogueMap = map; }
    // The names of the rooms the last confirmed deletion took out.
    QStringList deletedNames() const { return m_deletedNames; }
    QString cropId() const { return m_cropId; }
    // Row of the last press, double click or context menu.
    int pressRow() const { return m_pressIndex.row(); }
    // The image-editor script folder and one room's folder inside it.
    static QString scriptFolder();
    static QString roomFolder(const QString &telephone, const QString &catalogueName, const QString &roomName);
    // A path as the text of a script string, between double quotes.
    static QString scriptString(const QString &path);

signals:
    void viewNumber(int count);
    void sLoadDone(bool done);
    // A room to open in the matching window: id, thumbnail and picture.
    void sOpenRoom(QString id, QString thumbUrl, QString fileUrl);
    // putToScene(): the product the matching window is to show.
    void sPutToScene(const ProductInfo &product);

public slots:
    void loadData(const QString &cid, const QString &text);
    void loadDataFromLocal();
    void refresh();
    void cropDone();
    void filter(const QString &keywords);
    void searchByStyle(const QString &style);
    void scrollBarValueChanged(int value);
    int hoverRow() const { return m_hoverRow; }
    int hoverColumn() const { return m_hoverColumn; }
    void hideTip();
    void cancelDownload() { m_downloadEnabled = false; }
    void addCompu();
    void deletePic();
    void moveCatelog();
    void deleteUpdate(const QString &name);
    void cropPic();
    void openPs();
    // The cropped room goes into the matching window as the product to match.
    void putToScene();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    // The rooms one deletion asks the server for, as they were chosen.
    struct Deletion
    {
        QStringList ids;
        QStringList names;
        QList<QPersistentModelIndex> rows;
    };

    void fill(const QVariantList &rooms);
    void openRoom();
    void deleteDone(QNetworkReply *reply, const Deletion &deletion);
    // Takes the rooms of a confirmed deletion out of the view, the local
    // table and the picture cache.
    void removeDeleted(const Deletion &deletion);
    void addOnLine(const QStringList &files);
    void addOffLine(const QStringList &files);
    // The 400-pixel high thumbnail of `image` as the cache file `path`.
    static void saveThumbnail(const QImage &image, const QString &path, const QString &suffix);
    QList<QStandardItem *> selectedRooms() const;

    QWidget *m_page = nullptr;
    RoomModel *m_model = nullptr;
    QSortFilterProxyModel *m_proxy = nullptr;
    RoomDelegate *m_delegate = nullptr;
    RoomViewUtil *m_util = nullptr;
    WaitDlg *m_wait = nullptr;
    QString m_cid = QStringLiteral("-2");
    QString m_productsText;
    QString m_searchText;
    QList<QStandardItem *> m_shown;
    // Kept as loaded: turning thousands of rooms into text would hold up
    // the first page, and only opening a room reads it.
    QVariantList m_roomList;
    mutable QString m_roomListText;
    mutable bool m_roomListWritten = true;
    QModelIndex m_pressIndex;
    QModelIndex m_hoverIndex;
    int m_hoverRow = -1;
    int m_hoverColumn = -1;
    bool m_offline = false;
    bool m_loaded = true;
    bool m_downloadEnabled = true;
    QLabel *m_tip = nullptr;
    QTimer *m_tipTimer = nullptr;
    QAction *m_refreshAction = nullptr;
    QStringList m_deletedNames;
    QMap<QString, QString> m_catalogueMap;
    QString m_cropId;
    QPointer<CropWidget> m_cropWindow;
    QString m_downloadAddress;
};

#endif // ROOMVIEW_H

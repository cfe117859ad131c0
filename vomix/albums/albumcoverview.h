#ifndef ALBUMCOVERVIEW_H
#define ALBUMCOVERVIEW_H

#include <QItemSelection>
#include <QListView>
#include <QPersistentModelIndex>

#include <memory>

class AlbumCoverModel;
class AlbumDelegate;
class AlbumUtilHolder;
class RenameDlg;
class TipLabel;
class albumCoverProxyModel;

// The grid of album covers: one card per album with its cover, name and
// mark, and the new-album card while the list may be edited. The list
// comes from the album service, or from the local table in read-only mode.
class AlbumCoverView : public QListView
{
    Q_OBJECT

public:
    explicit AlbumCoverView(QWidget *parent = nullptr);
    ~AlbumCoverView() override;

    void fillCovers(const QString &coverListText);
    void fillAllCovers(const QString &coverListText);
    void setReadOnly();
    bool isReadOnly() const { return m_readOnly; }
    QString selectedIds() const;
    void disableContextMenu() { m_contextMenuDisabled = true; }
    void addNewAlbumItem();
    // Takes the trailing new-album card out of the model, for lists that
    // only pick albums; a list without it stays as it is.
    void removeNewAlbumItem();
    void addAlbum();
    void setCoverFromPicture(const QString &localPicture);
    void setServiceCover(const QString &id, const QString &url);

    AlbumCoverModel *coverModel() const { return m_model; }
    albumCoverProxyModel *proxy() const { return m_proxy; }
    TipLabel *tipLabel() const { return m_tip; }
    // Why the last cover set from a picture was not saved, in words for the
    // user; empty after one that was.
    QString coverFailure() const { return m_coverFailure; }

    // Tobrin's album editors: the switch on and the user-group role 257.
    static bool editionGrant();

signals:
    void sShowAlbum(QString id);
    void saveCover(bool res);

public slots:
    void loadData(QString searchContent = QString());
    void loadDataWithClient();
    void updateFilterString(QString filterString = QString());
    void doSearch(QString text);
    void sortAlbumCover();
    void deleteClicked();
    void renameClicked();
    void setAlbumMark();
    void clearAlbumMark();
    void setCoverClicked();
    void exportAlbum();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void fill(const QString &coverListText, bool keepAllowedOnly);
    void syncAlbumToDealers(const QString &uid, const QString &albumId);
    void renameServiceCover(const QString &id, const QString &name);
    // Runs the name dialog until it is cancelled or takes a name that is
    // neither empty nor that of another album listed (all but `ownId`).
    bool askAlbumName(RenameDlg &dialog, const QString &ownId, QString *name);
    // The upload every way of setting a cover shares; true once the album
    // service took the new address, else `failure` says why.
    bool uploadCover(const QString &localPicture, const QString &albumId, QString *failure);
    // The selected albums' rows of the model, in selection order.
    QModelIndexList selectedAlbums() const;
    void showTip(const QString &text);
    // signed in offline: a change would go to no one
    static bool isOffline();
    // offline: says the change needs the service, and true
    bool refuseOffline();

    AlbumCoverModel *m_model = nullptr;
    albumCoverProxyModel *m_proxy = nullptr;
    std::unique_ptr<AlbumUtilHolder> m_holder;
    AlbumDelegate *m_delegate = nullptr;
    TipLabel *m_tip = nullptr;
    QString m_coverFailure;
    QPersistentModelIndex m_pressedIndex;
    QItemSelection m_selectionBeforePress;
    bool m_readOnly = false;
    bool m_busy = false;
    bool m_contextMenuDisabled = false;
};

#endif // ALBUMCOVERVIEW_H

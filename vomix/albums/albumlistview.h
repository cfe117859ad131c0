#ifndef ALBUMLISTVIEW_H
#define ALBUMLISTVIEW_H

#include <QListView>
#include <QMap>
#include <QModelIndex>
#include <QVariantList>

#include <memory>

class AlbumItemModel;
class QAction;
class TipLabel;
class QMenu;

// The thumbnail row of the album viewer's strip. A right-click on a
// thumbnail offers to move that picture into another album of the account.
class AlbumListView : public QListView
{
    Q_OBJECT

public:
    explicit AlbumListView(QWidget *parent = nullptr);
    ~AlbumListView() override;

    void setPages(const QVariantList &pages);
    void loadRange(int firstPage, int lastPage);

    AlbumItemModel *itemModel() const { return m_model; }
    QMenu *contextMenu() const { return m_contextMenu.get(); }
    QMenu *moveMenu() const { return m_moveMenu.get(); }
    QString targetAlbumId() const { return m_targetAlbumId; }
    TipLabel *tipLabel() const { return m_tipLabel; }

signals:
    void sUpdateProductList();

public slots:
    void moveAlbumTo(const QString &albumName);

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    // Signed in without the service: nothing can be asked of it.
    static bool offline();
    void loadAlbums();

    AlbumItemModel *m_model = nullptr;
    QModelIndex m_contextIndex;
    QString m_contextPictureId;
    QList<QAction *> m_moveActions;
    QMap<QString, QString> m_albumIdsByName;
    std::unique_ptr<QMenu> m_contextMenu;
    std::unique_ptr<QMenu> m_moveMenu;
    QString m_targetAlbumId;
    QAction *m_refreshAction = nullptr;
    QAction *m_offlineAction = nullptr;
    QAction *m_offlineRefreshAction = nullptr;
    TipLabel *m_tipLabel = nullptr;
};

#endif // ALBUMLISTVIEW_H

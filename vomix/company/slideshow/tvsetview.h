#ifndef TVSETVIEW_H
#define TVSETVIEW_H

#include <QList>
#include <QListView>
#include <QPersistentModelIndex>
#include <QString>
#include <QStringList>
#include <QVariantList>

class AddAlbumWidget;
class QAction;
class TipLabel;
class TVSetModel;
class TVSetViewUtil;

// The item list of the slideshow's set-up dialog. It shows the item model
// and runs every item operation: adding pictures and videos from files,
// selecting, deleting, copying a video to the mobile app and sharing one
// with every brand. The context menu of an item selects it for the show
// and, for a video, shares it.
class TVSetView : public QListView
{
    Q_OBJECT

public:
    // What a chosen file is taken for, by its suffix.
    enum FileKind { OtherFile = -1, PictureFile = 0, VideoFile = 3 };

    explicit TVSetView(QWidget *parent = nullptr);

    void loadItems(const QVariantList &items);
    void clearItems();
    void setBrand(const QString &brand);
    QString brand() const { return m_brand; }
    void setDeleteMode(bool on);
    bool isDeleteMode() const { return m_deleteMode; }
    // Loading the list fetches no missing thumbnails while offline.
    void setOffline(bool on) { m_offline = on; }
    void confirmDelete();

    TVSetModel *itemModel() const { return m_model; }
    void setCurrentItem(const QModelIndex &index) { m_current = index; }
    QAction *shareAction() const { return m_shareAction; }
    QAction *selectAction() const { return m_selectAction; }
    AddAlbumWidget *albumPicker() const { return m_albumPicker; }

    static FileKind fileKind(const QString &path);
    // The chosen files split into pictures and videos, each list grouped by
    // suffix in the order the formats are listed; other files are dropped.
    static void splitFiles(const QStringList &files, QStringList *pictures, QStringList *videos);

public slots:
    void addItem();
    void addPhoto(QStringList files);
    void addVedio(QStringList files);
    void addPhotoFromAblum();
    void deletePhotos(QList<int> &marks, QStringList &ids);
    void selectClicked();
    bool addToMobileEquipmentAction();
    void addToMobileEquipment(const QString &id, const QString &fileUrl);
    void shareVideoForAllBrand();
    void setIconDynamic();
    // The last item in sight, found by walking back from the viewport's
    // bottom-right corner; invalid when none shows.
    static QModelIndex lastInSight(const QListView *view);

signals:
    void sAddDone();
    void sDoModify();
    void sUpdate(QString brand);

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void showTip(const QString &text);
    // The server id in `reply` when it is one; empty for a refusal.
    static QString newId(const QString &reply);

    TVSetViewUtil *m_util = nullptr;
    TVSetModel *m_model = nullptr;
    AddAlbumWidget *m_albumPicker = nullptr;
    TipLabel *m_tip = nullptr;
    QAction *m_selectAction = nullptr;
    QAction *m_shareAction = nullptr;
    QPersistentModelIndex m_current;
    QString m_brand;
    bool m_offline = false;
    bool m_deleteMode = false;
};

#endif // TVSETVIEW_H

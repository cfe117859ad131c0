#ifndef CASELOADVIEW_H
#define CASELOADVIEW_H

#include <QListView>
#include <QModelIndex>
#include <QSet>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

class CaseLoadViewUtil;
class QAction;
class QSortFilterProxyModel;
class QStandardItem;
class QStandardItemModel;

// The common grid of the case galleries: a list view in icon mode over its
// own item model behind a filter proxy. It keeps the data it was given (a
// list of case maps, or {"fold", "image"} of a folder) and rebuilds its cells
// from it through loadItems(). Edit mode turns presses into marks; the marked
// folder and photo ids are what the gallery's batch operations act on. A mark
// is kept by id, never by row: a cell is marked while its id is, and new data
// keeps only the marks of cells it still shows.
class CaseLoadView : public QListView
{
    Q_OBJECT

public:
    // The item data roles of the cells.
    enum Role {
        IdRole = Qt::UserRole + 1,
        CityRole = Qt::UserRole + 2,
        AddressRole = Qt::UserRole + 3,
        CreateTimeRole = Qt::UserRole + 4,
        PidRole = Qt::UserRole + 5,
        HideRole = Qt::UserRole + 6,
        ViewTimesRole = Qt::UserRole + 7,
        CaseMapRole = Qt::UserRole + 8,
        LocalFileRole = Qt::UserRole + 10,
        UrlRole = Qt::UserRole + 11,
        NameRole = Qt::UserRole + 12,
        TimeRole = Qt::UserRole + 13,
        ImageCountRole = Qt::UserRole + 14,
        KindRole = Qt::UserRole + 15,
        ClientNameRole = Qt::UserRole + 16,
        ClientIdRole = Qt::UserRole + 17,
        PixmapRole = Qt::UserRole + 18
    };

    explicit CaseLoadView(QWidget *parent = nullptr);
    ~CaseLoadView() override;

    void clearItems();
    void addMoreItem();
    void setBufferKey(const QString &key) { m_bufferKey = key; }
    QString bufferKey() const { return m_bufferKey; }
    void updateCurrent(const QVariantMap &map);
    void removeData(const QVariantMap &map);
    void setDeleteLocal(bool on) { m_deleteLocal = on; }

    void addSelectedFold(const QString &id);
    void addSelectedImage(const QString &id);
    void clearSelectedFolds() { m_selectedFolds.clear(); }
    void clearSelectedImages() { m_selectedImages.clear(); }
    bool removeSelectedFold(const QString &id) { return m_selectedFolds.removeOne(id); }
    bool removeSelectedImage(const QString &id) { return m_selectedImages.removeOne(id); }
    QStringList selectedFolds() const { return m_selectedFolds; }
    QStringList selectedImages() const { return m_selectedImages; }
    // The cells shown whose ids are marked.
    QList<QModelIndex> selectedIndexList() const;
    bool isMarked(const QModelIndex &index) const;

    bool editMode() const { return m_editMode; }
    QVariantList keptList() const { return m_list; }
    QVariantMap keptMap() const { return m_map; }
    QStandardItemModel *itemModel() const { return m_model; }
    QSortFilterProxyModel *proxyModel() const { return m_proxy; }
    QAction *viewAction() const { return m_viewAction; }

    // Whether the signed-in account may change a cell owned by `ownerId`.
    static bool mayChange(int ownerId);

    virtual void setEditMode(bool on) = 0;
    virtual void setAutoHeight(bool on) = 0;
    // Mark or unmark the id of a cell; clearing drops every mark.
    virtual void selectIndex(const QModelIndex &index);
    virtual void unselectIndex(const QModelIndex &index);
    virtual void clearSelectedIndexes();
    virtual void setPressPos(const QPoint &pos) = 0;
    virtual void loadItems() = 0;

signals:
    void sView(QString isHide = QStringLiteral("0"));
    void sEdit(QVariantMap map);
    void sShowFull(QVariantMap map, QVariantList list);
    void sShowMore();
    void sDeleteOne(QVariantMap map);
    void sRefreesh();
    void imageClicked(int id);
    void foldClicked(int id, int level, QString levelTitle);
    void refreshed();
    void renameClicked(int id, QString name);
    void renameImgClicked(int id, QString name);
    void changeStatusClicked(int id, int isHide);

public slots:
    void setData(const QVariantList &list);
    void setData(const QVariantMap &map);
    void filter(const QString &keywords);
    void doSelect(const QString &words);
    void setLevel(int level) { m_level = level; }
    int level() const { return m_level; }
    void doView();
    void doEdit();
    void doDelete();

private slots:
    void doViewDone(const QString &content, const QVariant &tag);
    // A click on a case opens it with its list, one on the "more" cell asks for all.
    void cellClicked(const QModelIndex &index);
    void deleteDone(const QString &content, const QVariant &tag);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

    QStandardItemModel *m_model = nullptr;
    QSortFilterProxyModel *m_proxy = nullptr;
    QStandardItem *m_moreItem = nullptr;
    QVariantList m_list;
    QVariantMap m_map;
    QPoint m_pressPos;
    bool m_autoHeight = true;
    bool m_editMode = false;
    // Whether the cells come from the kept list (else from the kept map).
    bool m_showsList = false;

private:
    // Drops the marks of ids no cell shows any more.
    void keepShownMarks();

    QAction *m_viewAction = nullptr;
    CaseLoadViewUtil *m_util = nullptr;
    QSet<QString> m_deleting;
    QString m_bufferKey;
    QStringList m_selectedFolds;
    QStringList m_selectedImages;
    bool m_deleteLocal = false;
    int m_level = -1;
};

#endif // CASELOADVIEW_H

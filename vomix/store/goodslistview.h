#ifndef GOODSLISTVIEW_H
#define GOODSLISTVIEW_H

#include <QListView>
#include <QPersistentModelIndex>
#include <QVariantMap>

class OnSaleViewUtil;
class QAction;
class QMenu;
class QNetworkReply;
class QStandardItem;
class QStandardItemModel;

// What the lists of goods on sale and not on sale share: the load of one
// class of one library, the thumbnails, and the state changes and deletions
// of the selected goods. One change is on its way at a time; its answer acts
// on the goods it was sent for, whatever was loaded since.
class GoodsListView : public QListView
{
    Q_OBJECT

public:
    enum Role {
        PidRole = Qt::UserRole,
        IdRole = Qt::UserRole + 10,
        PriceRole = Qt::UserRole + 20,
        ThumbRole = Qt::UserRole + 30,
        FileRole = Qt::UserRole + 40,
        NameRole = Qt::UserRole + 60,
        RoomsRole = Qt::UserRole + 70,
        DetailRole = Qt::UserRole + 80,
        RecordRole = Qt::UserRole + 90
    };

    void setLibraryId(const QString &id) { m_libraryId = id; }
    QString libraryId() const { return m_libraryId; }
    QString classId() const { return m_classId; }
    QStandardItemModel *itemModel() const { return m_model; }
    OnSaleViewUtil *util() const { return m_util; }
    // Goods of the last change still waiting for its answer.
    int pendingCount() const { return m_pending.size(); }

public slots:
    void loadData(QString id);

signals:
    void sChangeCount(int number);
    void sLoadDone(bool flag);

protected:
    GoodsListView(bool onSale, QWidget *parent);

    virtual void showLoading(bool shown) { Q_UNUSED(shown) }
    QString thumbPathFor(const QString &id, const QString &thumbUrl) const;
    QString photoPathFor(const QString &id, const QString &fileUrl) const;
    void showGoods(const QString &content);
    // Sends the state change or deletion of the selected goods; false when
    // nothing went out.
    bool sendChange(QNetworkReply *(OnSaleViewUtil::*request)(const QString &), bool ask);
    void removePending();
    void changeStateDone(const QString &content, const QString &failText, const QString &shopFailText);
    void changeDeleteDone(const QString &content);
    void refreshImage();
    void contextMenuEvent(QContextMenuEvent *event) override;
    QAction *addMenuAction(const QString &name, const QString &text);

    QStandardItemModel *m_model = nullptr;
    OnSaleViewUtil *m_util = nullptr;
    QMenu *m_menu = nullptr;
    QString m_classId;
    QString m_libraryId;
    QList<QPersistentModelIndex> m_pending;

private:
    bool m_onSale;
};

#endif // GOODSLISTVIEW_H

#ifndef VXBASEMODEL_H
#define VXBASEMODEL_H

#include <QHash>
#include <QPersistentModelIndex>
#include <QStandardItemModel>
#include <QVariant>

class VXStandardItem;

// Base of the list models of the product page: records (variant maps) become
// rows through createItem(), pictures are fetched into the picture cache, and
// a finished download sets the icon of the item it was asked for.
class VXBaseModel : public QStandardItemModel
{
    Q_OBJECT

public:
    explicit VXBaseModel(QObject *parent = nullptr);

    virtual QStandardItem *createItem(const QVariant &record) = 0;

    void setDataList(const QVariantList &records);
    void downloadQuietly(const QString &url, const QVariant &data);
    void downloadWithIndex(const QString &url, QStandardItem *item);

    int singleLoadQuantity() const { return m_singleLoadQuantity; }

signals:
    void sDataIsEmpty();

public slots:
    void loadData();
    void setSingleLoadQuantity(int quantity);
    void clearData();
    QModelIndex findIndex(QVariant value, int role);
    void downloadFinished(QVariant data);

protected:
    // Shows the thumbnail cached at `path`. Without one (a zero-byte file
    // counts as none) fetches `url` into it and, with `placeholder`, shows
    // the placeholder icon meanwhile.
    static void showThumbnail(VXStandardItem *item, const QString &url, const QString &path, int kind,
                              bool placeholder = true);
    // Queues the picture into its cache file unless a file is there already.
    void prefetch(const QString &url, const QString &path);
    // The whole numbers of a comma-separated id list, joined by ",", ready
    // for an SQL in-list; anything else in the list is dropped.
    static QString sqlIdList(const QString &ids);

private:
    QVariantList m_pending;
    int m_singleLoadQuantity = 20;
    // Downloads carry a ticket instead of the index itself: the caller data
    // travels through pool threads, where a persistent index must not be
    // copied or dropped. A row removed meanwhile leaves its index invalid.
    QHash<qint64, QPersistentModelIndex> m_waitingItems;
};

#endif // VXBASEMODEL_H

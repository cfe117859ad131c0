#ifndef VXPRODUCTSCENEROOMMODEL_H
#define VXPRODUCTSCENEROOMMODEL_H

#include "vxbasemodel.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QVariantList>

class QNetworkReply;

// The rooms a product can be shown in, read from the local tables and
// sorted by name. Each row carries the room's areas (role 261): the first
// area, the masks drawn over the areas, then the further areas.
class VXProductSceneRoomModel : public VXBaseModel
{
    Q_OBJECT

public:
    enum Role {
        IdRole = Qt::UserRole,      // 256 room id, integer
        ThumbPathRole = Qt::UserRole + 2, // 258 cache path of the thumbnail
        FileUrlRole,                // 259 "file_url"
        FilePathRole,               // 260 cache path of the room picture
        AreaListRole,               // 261 QVariantList of area records
        CatelogIdRole,              // 262 catalogue id, text
        CatelogNameRole             // 263 catalogue name, text
        // and, as the library lists keep it, the thumbnail's cache path
        // under ListRole::CacheFile (278)
    };

    explicit VXProductSceneRoomModel(QObject *parent = nullptr);

    using VXBaseModel::loadData;
    // Fills the model with the rooms of the comma-separated id list.
    void loadData(const QString &rids);

    // The rows are built by loadData; a record alone makes an empty item.
    QStandardItem *createItem(const QVariant &record) override;

    QMap<QString, QString> catelogMap() const { return m_catelogMap; }

    // One mask record per polygon of a shelter text ("...t...t").
    static QVariantList maskRecords(const QString &shelterArea);

public slots:
    void doRoomAreaChanged(int roomId);
    // Rooms from a server reply (a JSON list of room records).
    void loadDataFinished(QNetworkReply *reply);

private:
    void appendSortedByName(QList<QStandardItem *> items);

    QMap<QString, QString> m_catelogMap;
};

#endif // VXPRODUCTSCENEROOMMODEL_H

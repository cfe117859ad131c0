#ifndef VXPRODUCTSCENEBOMMODEL_H
#define VXPRODUCTSCENEBOMMODEL_H

#include "loadserial.h"
#include "vxbasemodel.h"

#include <QMap>
#include <QString>

class QNetworkReply;

// The materials (BOMs) one area of a product can take, one row per BOM,
// sorted by name. Rows carry every field of the record under the roles
// below; the material picture is prefetched into the picture cache so the
// scene finds it when the BOM is applied.
class VXProductSceneBomModel : public VXBaseModel
{
    Q_OBJECT

public:
    enum Role {
        IdRole = Qt::UserRole,      // 256 "id"
        CatelogIdRole,              // 257 "cid"
        ThumbUrlRole,               // 258 "thumb_url"
        ThumbPathRole,              // 259 cache path of the thumbnail
        FileUrlRole,                // 260 "file_url"
        FilePathRole,               // 261 cache path of the material picture
        BidsRole,                   // 262 "bids"
        ColorIdRole,                // 263 "color_id"
        LabelNameRole,              // 264 "label_name"
        HDensityRole,               // 265 "hdensity_value"
        VDensityRole,               // 266 "vdensity_value"
        UpValueRole,                // 267 "up_value"
        DownValueRole,              // 268 "down_value"
        LeftValueRole,              // 269 "left_value"
        RightValueRole,             // 270 "right_value"
        PriceRole,                  // 271 "price"
        RetailPriceRole,            // 272 "retail_price"
        UnitRole,                   // 273 "unit"
        AreaNameRole,               // 274 the model's area name
        StyleIdRole,                // 275 "style_id"
        BindBomIdRole,              // 276 "bind_bom_id"
        IsReplaceRole,              // 277 "is_replace" as an integer
        CatelogNameRole             // 278 "catelog_name"
    };

    explicit VXProductSceneBomModel(QObject *parent = nullptr);

    using VXBaseModel::loadData;
    // Fills the model with the BOMs of the comma-separated id list; a load
    // asked before it fills nothing any more, whenever its answer comes.
    void loadData(const QString &bids, const QString &areaName);

    QStandardItem *createItem(const QVariant &record) override;

    QMap<QString, QString> catelogMap() const { return m_catelogMap; }
    QString currentBid() const { return m_currentBid; }
    void setCurrentBid(const QString &bid) { m_currentBid = bid; }
    QString areaName() const { return m_areaName; }

    // Ascending by naturalLess of "name"; a record without a name first.
    static void sortByName(QVariantList &records);

signals:
    void loadIndex(QModelIndex index);
    // The newest load brought no list of materials; `reason` says why.
    void loadFailed(const QString &reason);

public slots:
    void loadDataFinished(QNetworkReply *reply);

private:
    void loadLocalData(const QString &bids);

    QString m_areaName;
    QString m_currentBid;
    QMap<QString, QString> m_catelogMap;
    LoadSerial m_loads;
};

#endif // VXPRODUCTSCENEBOMMODEL_H

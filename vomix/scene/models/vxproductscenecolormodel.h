#ifndef VXPRODUCTSCENECOLORMODEL_H
#define VXPRODUCTSCENECOLORMODEL_H

#include "loadserial.h"
#include "vxbasemodel.h"

#include <QString>

class QNetworkReply;

// The colours a product is offered in, one row per colour setting, sorted
// by name. The colour's picture and the setting's picture are prefetched so
// a colour click finds them in the cache.
class VXProductSceneColorModel : public VXBaseModel
{
    Q_OBJECT

public:
    enum Role {
        ColorIdRole = Qt::UserRole, // 256 "color_id", integer
        ProductIdRole,              // 257 "productId" (the setting's id), integer
        IsBindingRole,              // 258 "is_binding", integer
        ColorThumbUrlRole,          // 259 "color_thumb_url"
        ColorThumbPathRole,         // 260 cache path of the colour thumbnail
        ColorFileUrlRole,           // 261 "color_file_url"
        ColorFilePathRole,          // 262 cache path of the colour picture
        SettingThumbUrlRole,        // 263 "color_setting_thumb"
        SettingFileUrlRole,         // 264 "color_setting_file"
        SettingFilePathRole,        // 265 cache path of the setting picture
        LabelNameRole,              // 266 "label_name"
        PriceRole,                  // 267 "price"
        RetailPriceRole,            // 268 "retail_price"
        UnitRole                    // 269 "unit"
    };

    explicit VXProductSceneColorModel(QObject *parent = nullptr);

    // Fills the model with the colour settings of product `pid`; a load
    // asked before it fills nothing any more, whenever its answer comes.
    void load(const QString &pid);

    QStandardItem *createItem(const QVariant &record) override;

signals:
    // The newest load brought no list of colours; `reason` says why. Never
    // sent for the local tables.
    void loadFailed(const QString &reason);

public slots:
    void loadDataFinished(QNetworkReply *reply);

private:
    void loadLocal(const QString &pid);

    LoadSerial m_loads;
};

#endif // VXPRODUCTSCENECOLORMODEL_H

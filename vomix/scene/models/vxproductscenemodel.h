#ifndef VXPRODUCTSCENEMODEL_H
#define VXPRODUCTSCENEMODEL_H

#include "bomarea.h"
#include "loadserial.h"
#include "vxproductscene.h"

#include <QImage>
#include <QList>
#include <QNetworkReply>
#include <QObject>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

class QGraphicsItem;
class QWidget;

// The product behind the product page's scene: the product picture, its
// material areas (from the server, or from product_area off line) and its
// descriptions.
//
// Also the material lookups of the product scenes and the grid-style cache. The
// caches are process-wide and shared by the GUI thread and the render
// workers, so each is read and written under its lock; a query always runs
// on the calling thread's own database connection.
class VXProductSceneModel : public QObject
{
    Q_OBJECT

public:
    explicit VXProductSceneModel(QObject *parent = nullptr);
    ~VXProductSceneModel() override;

    void setScene(VXProductScene *scene);
    VXProductScene *getScene() const { return m_scene; }
    void load(const QModelIndex &product);

    QList<BomArea> bomAreaList() const { return m_bomAreas; }
    QVariantList areaRecords() const { return m_areaList; }
    QString productId() const { return m_productId; }

    // Asks, over `over`, whether the unsaved description is dropped (放弃)
    // or kept for editing (继续编辑). Dropped, it goes back to what was
    // loaded or last saved and its editing ends. Returns whether it was
    // dropped; with no description being edited, true without asking.
    bool offerToDropDescription(QWidget *over);

    // The areas to list: occlusion areas left out, highest priority first,
    // and of equal priorities the later one first.
    QList<BomArea> sortedBomAreas() const;
    // The load result as the server sends it: {"product_area": [...], "rooms": {...}}.
    void parseAreaData(const QVariantMap &data);
    static QVariantMap loadLocal(const QString &productId);

    // --- material groups (table bom_relationship) and records
    static QVariantMap getBomGroup(int bomId);
    static QVariantMap getBomInfo(int bomId);
    static QList<int> getBomIds(int bomId);
    static QList<int> getBomIdsByColor(int bomId, int colorId);
    static QList<int> getBomIdsByColorInBids(int bomId, int colorId, const QList<int> &productBids);
    static QStringList bomColorIds(const QString &bomId);

    // --- grid styles
    // The style record ("styleId", "name", ..., "gridList"), fetched once per
    // style; empty when it cannot be had (and then asked for again next time).
    static QVariantMap getGridStyle(const QString &styleId);
    static QVariantList loadGridStyleLocal(const QString &styleId);
    // An empty id empties the whole cache.
    static void clearCache(const QString &styleId);
    // One group of a style painted for a colour; null while the style cannot
    // be painted. Runs on render workers, hence an image.
    static QImage renderGridStyle(const QString &colorId, const QSize &size, const QString &bomId,
                                  int index, const QString &fallbackBomId, const QString &styleId);
    // Lets the grid-bar model below this layer read part records and part
    // sets through the caches here and make scene items of its bars. Done
    // once, before a style is first handed to it.
    static void installGridStyleHooks();

signals:
    void roomDataReceived(QVariantMap roomMap);
    void bomDataReceived(QList<BomArea> areas);
    void loadBomFinished();
    void productImageDownloading(QString content);
    void productImageDownloadFinished();
    // The newest load's areas and rooms could not be had; `reason` says why.
    // Never sent for the local tables.
    void loadFailed(const QString &reason);
    // The service took the description as it stands.
    void descriptionSaved();

public slots:
    void saveProductDescription();
    void loadProductItem();
    void clear();
    void parseBomAreaData(const QVariantList &bomAreaList);
    QString normalizeItemPosition(QGraphicsItem *item);

private slots:
    void loadDescription();
    void downloadDescriptionImageFinished(QVariant data);
    void loadDataError(QNetworkReply::NetworkError e);
    void loadBomItem(const QVariantList &list);
    void parseRoomData(const QVariantMap &roomMap);
    void pictureDownloadFinished();

private:
    void loadDataFinished(QNetworkReply *reply);
    void loadDescriptionFinished(QNetworkReply *reply, const QString &productId);
    // Places the product's descriptions, read or kept from an online read.
    void descriptionsRead(const QVariantList &entries);
    void placeDescriptionItem(QGraphicsItem *item, const QVariantMap &entry);
    void placeDescriptionEntries(const QVariantList &entries);
    void dropDescriptionEdit();
    // The descriptions as shown now, in the form a load gives them (the
    // save's records and texts beside, when asked for).
    QVariantList shownDescriptionEntries(QVariantList *records = nullptr, QString *texts = nullptr);
    // Nothing was changed since the editing began.
    bool descriptionUnchanged();
    QGraphicsItem *makePictureItem(const QVariantMap &entry, const QString &localFile) const;
    // The window the scene is shown in, over which a message about the
    // product goes.
    QWidget *dialogParent() const;

    QList<BomArea> m_bomAreas;
    QVariantList m_areaList;
    // Persistent: the list model may change while the product is shown.
    QPersistentModelIndex m_productIndex;
    QString m_productId;
    QPointer<VXProductScene> m_scene;
    LoadSerial m_loads;
    // the description as loaded or last saved, what a drop goes back to
    QVariantList m_descriptionEntries;
    // the same as shown when the editing began, to tell an edit that changed nothing
    QVariantList m_entriesAtEditStart;
    bool m_droppingDescription = false;
    bool m_reopeningDescription = false;
};

#endif // VXPRODUCTSCENEMODEL_H

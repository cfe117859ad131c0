#ifndef VXPRODUCTSCENE_H
#define VXPRODUCTSCENE_H

#include <QGraphicsScene>
#include <QImage>
#include <QMap>
#include <QModelIndex>
#include <QPixmap>
#include <QThread>
#include <QVariantMap>

class EditDlg;
class TipLabel;
class VXBomItem;
class VXProductItem;
class VXRoomAreaItem;
class VXRoomItem;

// The scene of the product page: the product with its materials and
// descriptions (product mode), or the product laid into a room picture
// (room mode).
class VXProductScene : public QGraphicsScene
{
    Q_OBJECT

public:
    explicit VXProductScene(QObject *parent = nullptr);
    ~VXProductScene() override;

    void addCenteredItem(QGraphicsItem *item);
    void centerItem(QGraphicsItem *item);
    QMap<QString, QList<VXBomItem *>> bomItemsByName();
    void setProductVisible(bool visible);
    void setRoomVisible(bool visible);
    VXRoomItem *createRoomItem();
    // The material items of an area name, with the occlusion areas that
    // follow every material.
    QList<VXBomItem *> bomItemsForArea(const QString &name);
    // The product picture in a colour: the colour's own picture, or for a
    // door setting the texture laid into the arch and the bars.
    static QPixmap doorColourPixmap(const QString &productPictureFile, const QString &textureFile,
                                    const QString &doorSetting);
    // The picture of the room as the view shows it; null without a view.
    QImage renderRoomSnapshot();
    // The window the scene's view lies in, over which the page's messages
    // show; with no view, the window in use.
    QWidget *dialogParent() const;
    // Hot spots of an album page: per area its outline as fractions of the
    // room picture ("x,y;...t").
    static QVariantList roomHotSpots(const QList<VXRoomAreaItem *> &areas, const QString &productId,
                                     const QSizeF &pictureSize);
    int runningRenderWorkers() const { return m_runningRenderWorkers; }
    QList<VXBomItem *> pendingBomItems() const { return m_pendingBomItems; }

    int mode() const { return m_mode; }
    QModelIndex currentRoomIndex() const { return m_currentRoomIndex; }
    EditDlg *roomEditor() const { return m_roomEditor; }
    TipLabel *tipLabel() const { return m_tipLabel; }

signals:
    void contentChanged();
    void productDescriptionSave();
    // The descriptions became editable (the counterpart of the save above).
    void productDescriptionEditStarted();
    void sRoomAreaChanged(int roomId);
    void switchFullScreen();
    void roomAreaItemClicked(int productId);
    void productItemSet(QGraphicsItem *item);
    void roomItemSet(QGraphicsItem *item);
    void startRender();
    void loadWaterMarkFinished(QVariantMap map);
    void transRenderFinished();

public slots:
    VXProductItem *productItem();
    VXRoomItem *roomItem();
    bool activeProductItem(VXProductItem *activeItem);
    void updateScene();
    void bomClicked(const QModelIndex &index);
    void colorClicked(const QModelIndex &index);
    void bomRenderFinished();
    void productRenderFinished();
    void roomAreaRenderFinished();
    void roomClicked(const QModelIndex &index);
    void roomClicked(const QVariantMap &map);
    void roomClickedDownloadFinished(const QVariant &map);
    void descriptionClicked();
    QList<VXRoomAreaItem *> roomAreaItems();
    QList<VXBomItem *> bomItems();
    void enterRoomMode();
    void enterProductMode();
    bool productDescriptionEditStatus() const { return m_descriptionEditing; }
    void editRoom();
    void editSave();
    void loadWaterMark();
    QVariantMap watermarkMap() const { return m_watermark; }
    void clear();
    void showTipLabel(bool show);
    void exportRoomItemToDesktop();
    // Must be called by a QAction whose data is the album id.
    void exportRoomItemToAlbum();

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;

private slots:
    void renderFinished();

private:
    void fitViewTo(QGraphicsItem *item);
    void wireRoomAreas(VXRoomItem *room, VXProductItem *product);
    QList<QGraphicsItem *> itemsOfType(int type) const;

    bool m_descriptionEditing = false;
    int m_mode = 1;
    QModelIndex m_currentRoomIndex;
    // Counts room clicks; a room picture download carries the count it was
    // asked under, so only the newest fills the room.
    int m_roomRequest = 0;
    // A window of its own; forgotten if something else closes it for good.
    EditDlg *m_roomEditor = nullptr;
    TipLabel *m_tipLabel = nullptr;
    QVariantMap m_watermark;
    // Idle: kept for render workers, stopped and joined with the scene (a
    // pointer, so that a thread still busy then can be let go).
    QThread *m_workerThread = nullptr;
    int m_runningRenderWorkers = 0;
    QList<VXBomItem *> m_pendingBomItems;
};

#endif // VXPRODUCTSCENE_H

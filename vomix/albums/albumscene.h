/*
 * Declares the graphics scene that AlbumView puts its picture into, and keeps the hot areas, the
 * descriptions and the current one of each kind. AlbumView fills it through addArea and addDesp,
 * passes edit modes and page info down, and listens to its signals. Scene coordinates are picture
 * pixels, because AlbumView::setPicture makes the scene rectangle as large as the picture.
 */
#ifndef ALBUMSCENE_H
#define ALBUMSCENE_H

#include "albumaddpage.h"
#include "albumproductpicker.h"

#include <QGraphicsScene>
#include <QList>
#include <QPointF>
#include <QPointer>
#include <QStringList>

#include <memory>

class AlbumAddPage;
class AlbumDespEditDlg;
class AlbumDespItem;
class AlbumItem;
class AlbumUtilHolder;
class QAction;

// What lies on an album picture besides the picture: hot areas and text
// descriptions. Turns the mouse into viewing (a click on a hot area shows
// its product), hot-area editing and description editing. Changes stay in
// memory until the viewer saves them.
class AlbumScene : public QGraphicsScene
{
    Q_OBJECT

public:
    // `hint`: the widget whose parent's parent receives the product picker.
    explicit AlbumScene(QWidget *hint = nullptr);
    // Defined out of line because AlbumUtilHolder is only forward declared here, and the
    // unique_ptr in m_holder needs the full type to delete it.
    ~AlbumScene() override;

    // Installed once by the main window; scenes made before keep none.
    static void setProductPickerFactory(const AlbumProductPickerFactory &factory);

    void addDesp(const QPointF &pos, const QString &html, const QString &font, const QString &color);
    // The points are in scene coordinates; AlbumView::addAreas has already turned stored fractions
    // into them, and passes an empty id for an outline with no product.
    void addArea(const QList<QPointF> &points, const QString &productId);
    void clearItems();
    void setAreaEditMode(bool on);
    void setDespEditMode(bool on) { m_despEditMode = on; }
    void setReadOnly();
    // AlbumView::setPicture passes the fitted scale here; its zoom steps and pinches do not update
    // it.
    void setScale(float scale) { m_itemScale = scale; }
    void setPageInfo(const QString &path, int pictureId);

    bool isReadOnly() const { return m_readOnly; }
    bool areaEditMode() const { return m_areaEditMode; }
    bool despEditMode() const { return m_despEditMode; }
    float itemScale() const { return m_itemScale; }
    // The list is a copy, but its pointers lead to the scene's own items, so a change made through
    // them shows in the scene.
    QList<AlbumItem *> areaItems() const { return m_areas; }
    QList<AlbumDespItem *> despItems() const { return m_descriptions; }
    AlbumItem *currentArea() const { return m_currentArea; }
    AlbumDespItem *currentDesp() const { return m_currentDesp; }
    AlbumProductPicker *productPicker() const { return m_picker; }
    AlbumAddPage *tagDialog() const { return m_tagDialog; }
    AlbumDespEditDlg *despEditor() const { return m_despEditor; }

signals:
    void sBind();
    void sLeft();
    void sRight();
    void sDespItemChanged();
    // AlbumView passes this on as its own productWanted signal.
    void sShowProduct(QString id);

public slots:
    void doDelete();
    void doBind();
    void doEditDespTrg();
    void showProduct(QString id);
    void setSelectProduct(QStringList list);
    void doEditDespFinished(QString html, QFont font, QColor color);
    // AlbumView::sAddLabel is connected to this slot.
    void changeTag();
    void changeTagDone(QString page, QString tagIds);
    void fillProduct(ProductInfo *product);

protected:
    void contextMenuEvent(QGraphicsSceneContextMenuEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event) override;

private:
    AlbumDespItem *despAt(const QPointF &scenePos) const;
    void editDesp();

    float m_itemScale = 1;
    bool m_movingArea = false;
    bool m_draggingCorner = false;
    bool m_areaEditMode = false;
    bool m_pressed = false;
    bool m_readOnly = false;
    bool m_despEditMode = false;
    bool m_despGrabbed = false;
    QPointF m_lastPos;
    QPointF m_pressPos;
    QList<AlbumItem *> m_areas;
    AlbumItem *m_currentArea = nullptr;
    std::unique_ptr<AlbumUtilHolder> m_holder;
    // A QPointer turns null when the dialog is destroyed elsewhere, so test it before use.
    QPointer<AlbumAddPage> m_tagDialog;
    QString m_picturePath;
    int m_pictureId = 0;
    int m_tagPictureId = 0;
    AlbumDespEditDlg *m_despEditor = nullptr;
    AlbumDespItem *m_currentDesp = nullptr;
    QList<AlbumDespItem *> m_descriptions;
    QPointer<AlbumProductPicker> m_picker;
    QAction *m_deleteAction = nullptr;
    QAction *m_bindAction = nullptr;
    QAction *m_editDespAction = nullptr;
};

#endif // ALBUMSCENE_H

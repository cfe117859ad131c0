#ifndef VXPRODUCTGRAPHICSVIEW_H
#define VXPRODUCTGRAPHICSVIEW_H

#include "vxroomareaitem.h"

#include <QGraphicsView>
#include <QPointer>
#include <QTransform>
#include <QVariantMap>

class PolygonWdt;
class QAction;
class QContextMenuEvent;
class QMenu;
class QPushButton;
class VXGraphicsTextItem;
class VXProductScene;

// The view of the product page: fits the product or the room, zooms in
// steps, edits the product's descriptions, tiles a room area live and draws
// the account's watermark over the product.
class VXProductGraphicsView : public QGraphicsView
{
    Q_OBJECT

public:
    explicit VXProductGraphicsView(QWidget *parent = nullptr);
    ~VXProductGraphicsView() override;

    VXProductScene *productScene() const { return m_scene; }
    QWidget *mainWidget() const { return m_mainWidget; }
    double zoom() const { return m_zoom; }
    // Whether a click on the empty view has switched the page to its full
    // view (the bars hidden); Escape or another such click switches back.
    bool isFullView() const { return m_fullView; }
    double watermarkFontSize() const { return m_watermarkFontSize; }
    QVariantMap watermark() const { return m_watermark; }
    VXRoomAreaItem *editedArea() const { return m_editedArea; }
    PolygonWdt *tilingDialog() const { return m_tilingDialog; }
    QAction *addTextAction() const { return m_addText; }
    QAction *addImageAction() const { return m_addImage; }
    QAction *editTextAction() const { return m_editText; }
    QAction *deleteAction() const { return m_delete; }
    QAction *tilingAction() const { return m_tiling; }

    // "x,y;...;t" with the outline as fractions of the room picture.
    static QString outlineText(const QList<QPointF> &points, const QSizeF &picture);

signals:
    void sMouseWheelZoom(bool in);
    void sDescriptionZoom(bool in, QGraphicsItem *item);
    void switchFullScreen();
    // The factory menu's commands, taken by the page that owns the view.
    void coverWanted();
    void newProductWanted();

public slots:
    void initScene(VXProductScene *scene);
    void setMainWidget(QWidget *widget);
    void loadWatermark(const QVariantMap &map);
    void normalizeViewSize(const QGraphicsItem *item);
    void normalizeViewSize();
    void resetViewSize();
    void moveProductViewToCenter();
    void zoomProductView(bool in);
    void zoomButtonClicked();
    void zoomProductDescription(bool in, QGraphicsItem *item);
    bool editDescriptionMenu(const QContextMenuEvent *event);
    void editCountMenu(const QContextMenuEvent *event);
    void addTextDescription();
    void addImageDescription();
    void editDescriptionText();
    void deleteDescription();
    void editCount();
    void setHDoorCount(int index);
    void setVDoorCount(int index);
    void setOverlap(int index);
    void setHMirror(int state);
    void setVMirror(int state);
    void setHDoorType(int index);
    void setVDoorType(int index);
    void setMenuStyleSheet(QMenu &menu);
    void initActions();
    void initConnections();
    void changeRenderPixmap(const QPixmap &pixmap);

protected:
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void drawForeground(QPainter *painter, const QRectF &rect) override;

private:
    QPoint actionPoint() const;
    // A new text that comes back from its editor empty is taken away again.
    void editText(VXGraphicsTextItem *text, bool added = false);
    void showMenu(QMenu &menu);

    VXProductScene *m_scene = nullptr;
    // The page that owns the view; the factory menu shows only on a page.
    QPointer<QWidget> m_mainWidget;
    QAction *m_addText = nullptr;
    QAction *m_addImage = nullptr;
    QAction *m_delete = nullptr;
    QAction *m_editText = nullptr;
    QAction *m_tiling = nullptr;
    QTransform m_initialMatrix;
    // A rebuild of the room deletes its areas: the setters must see that.
    QPointer<VXRoomAreaItem> m_editedArea;
    PolygonWdt *m_tilingDialog = nullptr;
    int m_tilingRoomId = 0;
    bool m_fullView = false;
    double m_zoom = 1.0;
    double m_watermarkFontSize = 20.0;
    QVariantMap m_watermark;
    int m_viewWidth = 0;
    int m_viewHeight = 0;
    const QGraphicsItem *m_fitItem = nullptr;
    QPushButton *m_magnifyButton = nullptr;
    QPushButton *m_shrinkButton = nullptr;
};

#endif // VXPRODUCTGRAPHICSVIEW_H

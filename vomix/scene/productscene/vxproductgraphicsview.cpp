/*
 * Shows a product scene, fits and zooms it, paints the watermark over it and opens the menus for
 * descriptions and area tiling. The wheel and the zoom buttons both end in zoomProductView, and
 * m_zoom holds the scale last put into the transform, so code that changes one must change the
 * other. Menu actions carry the clicked point as their data, from which the slots find the place
 * or item again. The tiling dialog stays open and reports through small setters that write to
 * m_editedArea. initScene comes first: without a scene there is nothing to edit.
 */
#include "vxproductgraphicsview.h"

#include "albumdespeditdlg.h"
#include "editionconfig.h"
#include "filechooser.h"
#include "filefilter.h"
#include "photomanager.h"
#include "polygonwdt.h"
#include "publicfunc.h"
#include "uploadthread.h"
#include "vsetting.h"
#include "vxgraphicspixmapitem.h"
#include "vxgraphicstextitem.h"
#include "vxhiddengraphicspixmapitem.h"
#include "vxproductitem.h"
#include "vxproductscene.h"
#include "vxroomitem.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGraphicsPixmapItem>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineF>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTextEdit>
#include <QTextDocument>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

// Read as Latin-1 by setMenuStyleSheet, so it must keep to plain ASCII.
const char *const kMenuStyle =
    "QMenu { background-color: white; border: 1px solid gray;}QMenu::item {background-color: transparent;"
    "padding:8px 32px;margin:0px 8px;border-bottom:1px solid white;color:rgb(255,68,0);}"
    "QMenu::item:selected {background-color:rgb(120,120,120);color:white;}";

// Goes into both the picture's unique name and its upload, which have to agree on the folder.
const char *const kPictureFolder = "pictureDiscriptionInProduct";

} // namespace

VXProductGraphicsView::VXProductGraphicsView(QWidget *parent)
    : QGraphicsView(parent)
{
    // Taken before any scaling; resetViewSize returns to the offset kept here.
    m_initialMatrix = transform();
    // Only a first value: resizeEvent replaces both sizes as soon as the view gets its real one.
    m_viewWidth = width();
    m_viewHeight = height();
    initActions();
    initConnections();
    // Mouse moves are then reported with no button held down, too.
    setMouseTracking(true);

    if (EditionConfig::instance()->flag(EditionConfig::TvVersion)) {
        m_magnifyButton = new QPushButton(this);
        // The name does double duty: the style sheet selects by it, and zoomButtonClicked tells
        // the two buttons apart by it.
        m_magnifyButton->setObjectName(QStringLiteral("magnify"));
        m_magnifyButton->setFixedSize(50, 50);
        m_magnifyButton->setStyleSheet(QStringLiteral("#magnify{border-image: url(:/images/zoomMagnify.png);}"
                                                      "#magnify:hover{border-image: url(:/images/zoomMagnify_h.png);}"));
        m_shrinkButton = new QPushButton(this);
        m_shrinkButton->setObjectName(QStringLiteral("shrink"));
        m_shrinkButton->setFixedSize(50, 50);
        m_shrinkButton->setStyleSheet(QStringLiteral("#shrink{border-image: url(:/images/zoomShrink.png);}"
                                                     "#shrink:hover{border-image: url(:/images/zoomShrink_h.png);}"));
        auto *layout = new QVBoxLayout(this);
        // This stretch keeps the bar at the bottom of the view, and the one at the end of the row
        // keeps the buttons at the left.
        layout->addStretch();
        auto *bar = new QWidget(this);
        auto *row = new QHBoxLayout(bar);
        row->setSpacing(20);
        row->addWidget(m_magnifyButton);
        row->addWidget(m_shrinkButton);
        row->addStretch();
        layout->addWidget(bar);
        connect(m_magnifyButton, &QPushButton::clicked, this, &VXProductGraphicsView::zoomButtonClicked);
        connect(m_shrinkButton, &QPushButton::clicked, this, &VXProductGraphicsView::zoomButtonClicked);
    }
}

VXProductGraphicsView::~VXProductGraphicsView() = default;

// The actions belong to the view and outlive the menus, which are built anew for each click and
// only borrow them.
void VXProductGraphicsView::initActions()
{
    m_addText = new QAction(tr("添加文字描述"), this);
    m_addImage = new QAction(tr("添加图片描述"), this);
    m_editText = new QAction(tr("编辑文字"), this);
    m_delete = new QAction(tr("删除描述"), this);
    m_tiling = new QAction(tr("扇数设置"), this);
}

// Connected once for the life of the view. Connecting where the menus are built would add a
// connection with each click and run the slot several times.
void VXProductGraphicsView::initConnections()
{
    connect(this, &VXProductGraphicsView::sMouseWheelZoom, this, &VXProductGraphicsView::zoomProductView);
    connect(this, &VXProductGraphicsView::sDescriptionZoom, this, &VXProductGraphicsView::zoomProductDescription);
    connect(m_addText, &QAction::triggered, this, &VXProductGraphicsView::addTextDescription);
    connect(m_addImage, &QAction::triggered, this, &VXProductGraphicsView::addImageDescription);
    connect(m_editText, &QAction::triggered, this, &VXProductGraphicsView::editDescriptionText);
    connect(m_delete, &QAction::triggered, this, &VXProductGraphicsView::deleteDescription);
    connect(m_tiling, &QAction::triggered, this, &VXProductGraphicsView::editCount);
}

// Meant to be called once for a scene: each call connects the watermark signal again. The scene is
// also kept under its own type, as scene() returns the plain Qt class.
void VXProductGraphicsView::initScene(VXProductScene *scene)
{
    setScene(scene);
    m_scene = scene;
    connect(scene, &VXProductScene::loadWaterMarkFinished, this, &VXProductGraphicsView::loadWatermark);
}

void VXProductGraphicsView::setMainWidget(QWidget *widget)
{
    m_mainWidget = widget;
}

void VXProductGraphicsView::loadWatermark(const QVariantMap &map)
{
    m_watermark = map;
    // The drawing goes to the viewport, so an update of the view itself would not repaint the
    // watermark.
    viewport()->update();
}

void VXProductGraphicsView::changeRenderPixmap(const QPixmap &pixmap)
{
    Q_UNUSED(pixmap)
}

// Scales the view so that the whole item is visible, keeping its proportions, then centres it. It
// replaces a zoom made by the user and sets the watermark's font size to suit the new scale.
void VXProductGraphicsView::normalizeViewSize(const QGraphicsItem *item)
{
    if (!item)
        return;
    // Remembered before the size is checked, so an item that has no size yet is fitted by a later
    // resize.
    m_fitItem = item;
    // A picture fits by its own size, without the half-pixel margin that
    // a selectable pixmap item adds to its bounds.
    QRectF r = item->boundingRect();
    if (const auto *picture = dynamic_cast<const QGraphicsPixmapItem *>(item)) {
        if (!picture->pixmap().isNull())
            r = QRectF(picture->offset(), picture->pixmap().size() / picture->pixmap().devicePixelRatio());
    }
    // Nothing to fit yet (a picture still loading): the view stays as it is
    // rather than scaling by an infinite factor.
    if (r.width() <= 0 || r.height() <= 0 || m_viewWidth <= 0 || m_viewHeight <= 0)
        return;
    // The side with the larger ratio sets the scale. An item of 2000 by 1000 in a view of 1000 by
    // 800 gives 2 and 1.25, so the scale is 0.5 and the item shows as 1000 by 500.
    const double a = r.width() / m_viewWidth;
    const double b = r.height() / m_viewHeight;
    const double s = a > b ? 1 / a : 1 / b;
    setTransform(QTransform::fromScale(s, s));
    m_zoom = s;
    // The watermark is drawn in scene units and shrinks with the scale: at 0.5 the font is 40 here
    // and reads as 20 on the screen.
    m_watermarkFontSize = 20 / s;
    moveProductViewToCenter();
}

// Fits the last item again, for a view that changed its size. The pointer is only compared with
// the scene's items and not followed until it is found among them, since the item may be gone.
void VXProductGraphicsView::normalizeViewSize()
{
    // Clearing the scene deletes the item the view was fitted to.
    if (m_fitItem && (!scene() || !scene()->items().contains(const_cast<QGraphicsItem *>(m_fitItem))))
        m_fitItem = nullptr;
    if (m_fitItem)
        normalizeViewSize(m_fitItem);
}

// Back to scale 1 and the first offset. The fitted item is not forgotten, so the next resize fits
// it again.
void VXProductGraphicsView::resetViewSize()
{
    m_zoom = 1;
    m_watermarkFontSize = 20;
    setTransform(QTransform::fromTranslate(m_initialMatrix.dx(), m_initialMatrix.dy()));
}

void VXProductGraphicsView::moveProductViewToCenter()
{
    horizontalScrollBar()->setValue(horizontalScrollBar()->maximum() / 2);
    verticalScrollBar()->setValue(verticalScrollBar()->maximum() / 2);
}

// Steps are added, not multiplied: 1 goes to 1.025 and then 1.05, so a step weighs more the
// smaller the view is. The watermark's font size is left alone, which lets the mark grow and
// shrink with the picture.
void VXProductGraphicsView::zoomProductView(bool in)
{
    // A scale of 0 has no inverse: the view stays at its last step above it.
    const double next = m_zoom + (in ? 0.025 : -0.025);
    // Compared with a tiny number and not with 0, since repeated steps of 0.025 seldom sum to an
    // exact 0.
    if (next <= 1e-9)
        return;
    m_zoom = next;
    // Built anew from the offset alone. Scaling the current transform would multiply the new scale
    // with the one already in it.
    const QTransform current = transform();
    QTransform matrix = QTransform::fromTranslate(current.dx(), current.dy());
    matrix.scale(m_zoom, m_zoom);
    setTransform(matrix);
}

// Both buttons share this slot; a sender with any other name than the magnifying one zooms out.
void VXProductGraphicsView::zoomButtonClicked()
{
    zoomProductView(sender() && sender()->objectName() == QLatin1String("magnify"));
}

// Resizes one description picture and leaves the view's zoom alone. The type is checked before the
// cast, as the signal carries a plain item.
void VXProductGraphicsView::zoomProductDescription(bool in, QGraphicsItem *item)
{
    if (!item || item->type() != VXGraphicsPixmapItem::Type)
        return;
    auto *picture = static_cast<VXGraphicsPixmapItem *>(item);
    picture->setItemScale(picture->itemScale() + (in ? 0.025 : -0.025));
}

// With Ctrl alone held the turn goes to the picture under the cursor, else to the whole view. The
// base class runs first and may scroll; centring at the end puts the view back in the middle.
void VXProductGraphicsView::wheelEvent(QWheelEvent *event)
{
    QGraphicsView::wheelEvent(event);
    const bool in = event->angleDelta().y() > 0;
    if (event->modifiers() == Qt::ControlModifier) {
        QGraphicsItem *item = itemAt(event->position().toPoint());
        // A picture that is not movable is not resized either.
        if (item && item->type() == VXGraphicsPixmapItem::Type
            && static_cast<VXGraphicsPixmapItem *>(item)->isMovable())
            emit sDescriptionZoom(in, item);
        // Leaves even when no picture was hit, so a Ctrl turn does not change the view's zoom.
        return;
    }
    emit sMouseWheelZoom(in);
    moveProductViewToCenter();
}

// A left press beside all items switches the full view on or off; a press on an item is left to
// the base class and the item.
void VXProductGraphicsView::mousePressEvent(QMouseEvent *event)
{
    QGraphicsView::mousePressEvent(event);
    if (event->button() == Qt::LeftButton && !itemAt(event->pos())) {
        // The signal carries no state, so this flag is the view's only record of the full view and
        // must flip each time the signal goes out.
        m_fullView = !m_fullView;
        emit switchFullScreen();
    }
}

void VXProductGraphicsView::keyPressEvent(QKeyEvent *event)
{
    // the full view hides the way back: Escape is the way out of it
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && m_fullView) {
        m_fullView = false;
        emit switchFullScreen();
        event->accept();
        return;
    }
    QGraphicsView::keyPressEvent(event);
}

// The sizes are renewed before the refit, which divides by them. With a fitted item in the scene,
// a resize therefore drops the user's zoom.
void VXProductGraphicsView::resizeEvent(QResizeEvent *event)
{
    QGraphicsView::resizeEvent(event);
    m_viewWidth = width();
    m_viewHeight = height();
    normalizeViewSize();
}

void VXProductGraphicsView::setMenuStyleSheet(QMenu &menu)
{
    menu.setStyleSheet(QString::fromLatin1(kMenuStyle));
}

// Blocks until the menu is closed, which is why callers can keep their menu on the stack; a chosen
// action runs its slot before this returns.
void VXProductGraphicsView::showMenu(QMenu &menu)
{
    menu.exec(QCursor::pos());
}

// Tries the menus in turn: tiling for an area under the cursor, then the descriptions, then cover
// and new product. While descriptions are being edited the last one is held back.
void VXProductGraphicsView::contextMenuEvent(QContextMenuEvent *event)
{
    QGraphicsView::contextMenuEvent(event);
    editCountMenu(event);
    if (editDescriptionMenu(event))
        return;
    if (!m_mainWidget || !m_scene || m_scene->mode() != 1 || !Fendal::VSetting().isFactory())
        return;
    QMenu menu(this);
    // The two entries only emit signals; the work is left to whoever is connected to them.
    connect(menu.addAction(tr("设为封面")), &QAction::triggered, this, &VXProductGraphicsView::coverWanted);
    connect(menu.addAction(tr("生成款式")), &QAction::triggered, this, &VXProductGraphicsView::newProductWanted);
    menu.exec(event->globalPos());
}

// Opens only over an area item. Its point is stored in the action, because the cursor has moved on
// to the menu entry by the time editCount runs.
void VXProductGraphicsView::editCountMenu(const QContextMenuEvent *event)
{
    QGraphicsItem *item = itemAt(event->pos());
    if (!item || item->type() != VXRoomAreaItem::Type)
        return;
    m_tiling->setData(event->pos());
    QMenu menu(this);
    setMenuStyleSheet(menu);
    menu.addAction(m_tiling);
    showMenu(menu);
}

// Returns whether descriptions are being edited, not whether an entry was chosen, so the caller
// shows no further menu even after this one was dismissed.
bool VXProductGraphicsView::editDescriptionMenu(const QContextMenuEvent *event)
{
    if (!m_scene || !m_scene->productDescriptionEditStatus())
        return false;
    QGraphicsItem *item = itemAt(event->pos());
    QMenu menu(this);
    setMenuStyleSheet(menu);
    // Set on all four actions, shown or not, so that none keeps the point of an earlier click.
    for (QAction *action : {m_addText, m_addImage, m_editText, m_delete})
        action->setData(event->pos());
    // 0 stands for empty ground; like an item of some other type it leads to the entries that add
    // a description.
    const int type = item ? item->type() : 0;
    if (type == VXGraphicsPixmapItem::Type) {
        menu.addAction(m_delete);
    } else if (type == VXGraphicsTextItem::Type) {
        menu.addAction(m_editText);
        menu.addAction(m_delete);
    } else {
        menu.addAction(m_addText);
        menu.addAction(m_addImage);
    }
    if (!menu.actions().isEmpty())
        showMenu(menu);
    return true;
}

// Works only inside a slot that an action has triggered. Called any other way there is no sending
// action, and the result is the point 0,0.
QPoint VXProductGraphicsView::actionPoint() const
{
    auto *action = qobject_cast<QAction *>(sender());
    return action ? action->data().toPoint() : QPoint();
}

// Places a new text on the product at the clicked point and opens the editor at once. The text
// becomes a child of the product, so it moves and is deleted with it.
void VXProductGraphicsView::addTextDescription()
{
    VXProductItem *product = m_scene ? m_scene->productItem() : nullptr;
    if (!product)
        return;
    const QPoint p = actionPoint();
    auto *text = new VXGraphicsTextItem;
    text->setParentItem(product);
    // Mapped twice, from view to scene and from scene to product, because a child's position
    // counts in its parent's coordinates.
    text->setPos(product->mapFromScene(mapToScene(p)));
    text->setMovable(true);
    // the picture is shown scaled: the text reads at the program's own
    // size on the screen, whatever the picture's
    QFont font = QApplication::font();
    // The length on the screen of one unit of the product. At 0.25 a font of 12 points is set to
    // 48 and so reads as 12.
    const qreal shown = (product->sceneTransform() * viewportTransform()).map(QLineF(0, 0, 1, 0)).length();
    // A font has its size either in points or in pixels, and the other one reads -1; the second
    // branch serves a font set in pixels.
    if (shown > 0 && font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() / shown);
    else if (shown > 0 && font.pixelSize() > 0)
        font.setPixelSize(qMax(1, qRound(font.pixelSize() / shown)));
    text->setFont(font);
    // Marked as added, so that editText takes the item away again if nothing was typed.
    editText(text, true);
}

void VXProductGraphicsView::editDescriptionText()
{
    QGraphicsItem *item = itemAt(actionPoint());
    if (item && item->type() == VXGraphicsTextItem::Type)
        editText(static_cast<VXGraphicsTextItem *>(item));
}

// Edits the text in a dialog and writes content, font and colour back to the item. With `added`
// the editor starts empty, and a text left blank is deleted; an existing text that was emptied
// stays as an item.
void VXProductGraphicsView::editText(VXGraphicsTextItem *text, bool added)
{
    AlbumDespEditDlg dialog(this);
    // the editor is the album's: here it edits a product's description
    dialog.setCaption(tr("产品描述编辑"));
    dialog.setSubject(tr("产品描述"));
    // a hint, not a text to delete first
    dialog.editor()->setPlaceholderText(tr("文字描述"));
    dialog.setDescription(added ? QString() : text->toHtml(), text->font(), text->defaultTextColor());
    // the page may load another product while the editor is open
    const QPointer<VXProductGraphicsView> alive(this);
    // Possible because a text item is a QObject, which Qt's pixmap items are not. The pointer
    // turns null when the item is deleted while exec runs its event loop.
    const QPointer<QGraphicsTextItem> edited(text);
    dialog.exec();
    if (!alive || !edited)
        return;
    const QVariantMap map = dialog.description();
    const QString html = map.value(QStringLiteral("content")).toString();
    // The HTML of an empty document still holds markup, so only its plain text tells whether
    // something was typed.
    QTextDocument typed;
    typed.setHtml(html);
    if (added && typed.toPlainText().trimmed().isEmpty()) {
        delete text;
        return;
    }
    text->setHtml(html);
    text->setFont(map.value(QStringLiteral("font")).value<QFont>());
    text->setDefaultTextColor(map.value(QStringLiteral("color")).value<QColor>());
    // Comes last, as the room the text takes depends on the content and font set above.
    text->fitWithinParent();
}

void VXProductGraphicsView::deleteDescription()
{
    QGraphicsItem *item = itemAt(actionPoint());
    if (!item || !scene())
        return;
    // Taken out of the scene first, which hands the item over to the caller; that is why it is
    // deleted here.
    scene()->removeItem(item);
    delete item;
}

// Lets the user choose a picture, copies it to the cache, queues the upload and adds it to the
// product. One name ties the steps together: cache path, upload and item all use it, so the item
// does not depend on where the user's file lies.
void VXProductGraphicsView::addImageDescription()
{
    const QPoint p = actionPoint();
    QString file = FileChooser::openFile(this, tr("选择图片"), StartFolder::Pictures,
                                                FileFilter::of(tr("Images"), {QStringLiteral("*.png"), QStringLiteral("*.xpm"),
                                                                              QStringLiteral("*.jpg")}));
    if (file.isEmpty())
        return;
    const QString folder = QString::fromLatin1(kPictureFolder);
    // Made from the chosen file, before `file` may be switched to the shrunk copy.
    const QString name = PublicFunc::uniquePictureName(QStringLiteral("id"), file, folder);
    // The shrunk copy when it could be made, else the picture itself.
    QString scaled = file;
    // Works on a copy of the path, so a failed attempt leaves `file` at the user's own picture.
    if (PublicFunc::saveScaledImage(scaled))
        file = scaled;
    const QString cached = PhotoManager::cachePathForUrl(name);
    // QFile::copy does not overwrite, so an older cached file would otherwise stay in place.
    QFile::remove(cached);
    QFile::copy(file, cached);

    UploadThread *uploads = UploadThread::getInstance();
    uploads->addTask(QStringLiteral("no_request"), file, folder, QStringLiteral("id"), name, true, 0);
    uploads->startUpload();

    VXGraphicsPixmapItem *item = EditionConfig::instance()->flag(EditionConfig::Tovra)
                                     ? new VXHiddenGraphicsPixmapItem
                                     : new VXGraphicsPixmapItem;
    item->setPos(p);
    if (m_scene)
        m_scene->addItem(item);
    VXProductItem *product = m_scene ? m_scene->productItem() : nullptr;
    if (!product)
        return;
    item->setParentItem(product);
    item->setMovable(true);
    item->setOriginalPixmap(QPixmap(file));
    item->setItemScale(1.0);
    // The item keeps the shared name and not the local path, which means nothing on another
    // machine.
    item->setFileUrl(name);
}

// Writes the points as fractions of the picture, so the outline holds at any display size. In a
// picture of 2000 by 1000 the points 500,250 and 1000,250 give "0.25,0.25;0.5,0.25;t"; no points
// give just "t". Both sides of the picture must be above 0.
QString VXProductGraphicsView::outlineText(const QList<QPointF> &points, const QSizeF &picture)
{
    QString text;
    for (const QPointF &p : points) {
        text += QString::number(p.x() / picture.width(), 'g', 6) + QLatin1Char(',')
                + QString::number(p.y() / picture.height(), 'g', 6) + QLatin1Char(';');
    }
    return text + QLatin1Char('t');
}

// Opens the tiling dialog for the area that was clicked. The dialog is filled from the area, and
// its later changes come back through the setters below.
void VXProductGraphicsView::editCount()
{
    QGraphicsItem *item = itemAt(actionPoint());
    if (!item || item->type() != VXRoomAreaItem::Type)
        return;
    auto *area = static_cast<VXRoomAreaItem *>(item);
    // Set before the dialog is filled, so that a change it reports meanwhile reaches this area and
    // not the one edited before.
    m_editedArea = area;
    VXRoomItem *room = m_scene ? m_scene->roomItem() : nullptr;
    if (!room)
        return;
    qDebug() << "roomId:" << room->roomId();
    qDebug() << "areaId:" << area->areaId();

    // One dialog per room, reused: a dialog saves under the room it was made for.
    const int roomId = room->roomId().toInt();
    if (m_tilingDialog && m_tilingRoomId != roomId) {
        delete m_tilingDialog;
        m_tilingDialog = nullptr;
    }
    if (!m_tilingDialog) {
        m_tilingDialog = new PolygonWdt(roomId, this);
        m_tilingRoomId = roomId;
        connect(m_tilingDialog, &PolygonWdt::hNumberChange, this, &VXProductGraphicsView::setHDoorCount);
        connect(m_tilingDialog, &PolygonWdt::vNumberChange, this, &VXProductGraphicsView::setVDoorCount);
        connect(m_tilingDialog, &PolygonWdt::hMirror, this, &VXProductGraphicsView::setHMirror);
        connect(m_tilingDialog, &PolygonWdt::vMirror, this, &VXProductGraphicsView::setVMirror);
        connect(m_tilingDialog, &PolygonWdt::styleChange, this, &VXProductGraphicsView::setHDoorType);
        connect(m_tilingDialog, &PolygonWdt::vstyleChange, this, &VXProductGraphicsView::setVDoorType);
        connect(m_tilingDialog, &PolygonWdt::repeatChange, this, &VXProductGraphicsView::setOverlap);
    }
    // A reused dialog still holds the values of the last area, so they are replaced on each
    // opening.
    m_tilingDialog->setAreaValues(area->doorCount(), area->overlap(), area->turnOver(), area->doorVCount(),
                                  area->vmirror(), area->doorHsType(), area->doorVsType());
    m_tilingDialog->setSelectArea(outlineText(area->selectPoints(), room->pixmap().size()));
    // Returns at once; from here on the dialog's signals do the work.
    m_tilingDialog->show();
}

// The dialog counts from 0 and the area from 1: index 0 means one door, index 2 three.
void VXProductGraphicsView::setHDoorCount(int index)
{
    if (m_editedArea)
        m_editedArea->setDoorCount(index + 1);
}

// Shifted by one like the horizontal count.
void VXProductGraphicsView::setVDoorCount(int index)
{
    if (m_editedArea)
        m_editedArea->setDoorVCount(index + 1);
}

// Passed on unshifted, unlike the two counts above, because it is a choice and not a number of
// doors.
void VXProductGraphicsView::setOverlap(int index)
{
    if (m_editedArea)
        m_editedArea->setOverlap(index);
}

void VXProductGraphicsView::setHMirror(int state)
{
    if (m_editedArea)
        m_editedArea->setTurnOver(state);
}

void VXProductGraphicsView::setVMirror(int state)
{
    if (m_editedArea)
        m_editedArea->setVMirror(state);
}

void VXProductGraphicsView::setHDoorType(int index)
{
    if (m_editedArea)
        m_editedArea->setDoorHsType(index);
}

void VXProductGraphicsView::setVDoorType(int index)
{
    if (m_editedArea)
        m_editedArea->setDoorVsType(index);
}

// Runs after the items are painted, so the watermark lies on top of them. The painter works in
// scene coordinates, which is why the font size has to follow the fitted scale.
void VXProductGraphicsView::drawForeground(QPainter *painter, const QRectF &rect)
{
    QGraphicsView::drawForeground(painter, rect);
    // Also ends here before a watermark has been loaded, since a missing entry reads as false.
    if (!m_watermark.value(QStringLiteral("using")).toBool())
        return;
    VXProductItem *product = m_scene ? m_scene->productItem() : nullptr;
    painter->save();
    QFont font(m_watermark.value(QStringLiteral("font_family")).toString());
    // A point size must be above 0: fitted at a scale of 25 the size is 0.8, which int cuts to 0
    // and qMax lifts to 1.
    font.setPointSize(qMax(1, int(m_watermarkFontSize)));
    painter->setFont(font);
    QColor colour = m_watermark.value(QStringLiteral("color")).value<QColor>();
    // Turns a percentage into an alpha from 0 to 255: 50 gives 127. In spite of the key's name, a
    // higher number makes the mark more solid.
    colour.setAlpha(int(m_watermark.value(QStringLiteral("transparent")).toDouble() * 2.55));
    painter->setPen(colour);
    int alignment = Qt::AlignLeft | Qt::AlignTop;
    // 1 is the centre and 2 the bottom right; any other number, or none, leaves the mark at the
    // top left.
    switch (m_watermark.value(QStringLiteral("located")).toInt()) {
    case 1:
        alignment = Qt::AlignCenter;
        break;
    case 2:
        alignment = Qt::AlignRight | Qt::AlignBottom;
        break;
    default:
        break;
    }
    // Placed by the product's bounds in the scene and not by the window, so the mark stays with
    // the picture when the view is zoomed or scrolled.
    if (product)
        painter->drawText(product->sceneBoundingRect(), alignment, m_watermark.value(QStringLiteral("content")).toString());
    painter->restore();
}

/*
 * Runs the scene of an album picture: it shows hot areas and text descriptions, lets them be
 * edited with the mouse, and reports presses on areas. A left press decides what is held, by the
 * edit modes and the read-only flag; moves then act on m_currentArea or m_currentDesp, and the
 * release ends the drag. The menu actions, the product picker and the description editor work on
 * the same two pointers, so these have to be set before they run. Tag changes go another way, from
 * a separate dialog to a request on the album service.
 */
#include "albumscene.h"

#include "albumaddpage.h"
#include "albumbaseutil.h"
#include "albumdespeditdlg.h"
#include "albumdespitem.h"
#include "albumitem.h"
#include "albumrequest.h"
#include "albumutilholder.h"
#include "modaldialog.h"
#include "productinfo.h"
#include "vcommand.h"
#include "warndlg.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QGraphicsSceneContextMenuEvent>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>

namespace {

// A static inside a function is built on first use, so the factory can be installed whatever the
// order of static initialisation. Scenes share this one object.
AlbumProductPickerFactory &pickerFactory()
{
    static AlbumProductPickerFactory factory;
    return factory;
}

// The window the album's view lies in, over which its dialogs show.
QWidget *viewWindow(const QGraphicsScene *scene)
{
    const QList<QGraphicsView *> views = scene->views();
    return views.isEmpty() ? ModalDialog::windowInUse() : views.first()->window();
}

} // namespace

AlbumScene::AlbumScene(QWidget *hint)
    : QGraphicsScene(nullptr), m_holder(std::make_unique<AlbumUtilHolder>(1))
{
    // The picker's parent is two levels above the hint widget, or null when the hint has no such
    // ancestor.
    QWidget *pickerParent = nullptr;
    if (hint && hint->parentWidget())
        pickerParent = hint->parentWidget()->parentWidget();
    if (pickerFactory()) {
        m_picker = pickerFactory()(pickerParent);
        if (m_picker) {
            // A picker that the factory left without a parent would have no owner, so the scene
            // takes it.
            if (!m_picker->parent())
                m_picker->setParent(this);
            connect(m_picker.data(), &AlbumProductPicker::productChosen, this, &AlbumScene::fillProduct);
        }
    }
    m_deleteAction = new QAction(tr("删除"), this);
    m_bindAction = new QAction(tr("绑定产品"), this);
    m_editDespAction = new QAction(tr("更改描述"), this);
    connect(m_deleteAction, &QAction::triggered, this, &AlbumScene::doDelete);
    connect(m_bindAction, &QAction::triggered, this, &AlbumScene::doBind);
    connect(m_editDespAction, &QAction::triggered, this, &AlbumScene::doEditDespTrg);
}

AlbumScene::~AlbumScene()
{
    // Both dialogs were given a window as parent, not the scene, so the scene has to dispose of
    // them itself.
    if (m_despEditor)
        m_despEditor->deleteLater();
    if (m_tagDialog)
        m_tagDialog->deleteLater();
}

// The constructor reads the factory once, so it has to be installed before a scene is made;
// existing scenes keep the picker they have.
void AlbumScene::setProductPickerFactory(const AlbumProductPickerFactory &factory)
{
    pickerFactory() = factory;
}

void AlbumScene::setReadOnly()
{
    m_readOnly = true;
    // nothing may be dragged away either
    for (AlbumDespItem *desp : qAsConst(m_descriptions))
        desp->setFlag(QGraphicsItem::ItemIsMovable, false);
}

// changeTag() hands both values to its dialog and opens none for an id below 1.
void AlbumScene::setPageInfo(const QString &path, int pictureId)
{
    m_picturePath = path;
    m_pictureId = pictureId;
}

void AlbumScene::addDesp(const QPointF &pos, const QString &html, const QString &font, const QString &color)
{
    auto *item = new AlbumDespItem;
    QFont f;
    f.fromString(font);
    item->setFont(f);
    QColor c;
    c.setNamedColor(color);
    item->setDefaultTextColor(c);
    item->setDescriptionHtml(html);
    item->setPos(pos);
    if (m_readOnly)
        item->setFlag(QGraphicsItem::ItemIsMovable, false);
    m_descriptions.append(item);
    addItem(item);
    m_currentDesp = item;
    update();
}

void AlbumScene::addArea(const QList<QPointF> &points, const QString &productId)
{
    auto *item = new AlbumItem(points);
    item->setProductId(productId);
    item->setScale(m_itemScale);
    addItem(item);
    m_areas.append(item);
    m_currentArea = item;
    update();
}

void AlbumScene::clearItems()
{
    // a hovered area took an override cursor that its leave event will never give back
    for (AlbumItem *area : qAsConst(m_areas)) {
        if (area->isHovered())
            QGuiApplication::restoreOverrideCursor();
    }
    // An item's destructor takes it out of its scene, so no removeItem() is needed. The lists and
    // the current pointers would still hold the old addresses, so they are reset along with it.
    qDeleteAll(m_areas);
    qDeleteAll(m_descriptions);
    m_areas.clear();
    m_descriptions.clear();
    m_currentArea = nullptr;
    m_currentDesp = nullptr;
    m_despEditMode = false;
    m_despGrabbed = false;
    m_areaEditMode = false;
    update();
}

void AlbumScene::setAreaEditMode(bool on)
{
    for (AlbumItem *area : qAsConst(m_areas)) {
        area->setOutlined(on);
        // setOutlined() only stores the flag, so the repaint is asked for here.
        area->update();
    }
    m_areaEditMode = on;
    update();
}

AlbumDespItem *AlbumScene::despAt(const QPointF &scenePos) const
{
    // Where descriptions overlap, the one earliest in the list wins, whatever is drawn on top.
    for (AlbumDespItem *desp : m_descriptions) {
        if (desp->shape().contains(desp->mapFromScene(scenePos)))
            return desp;
    }
    return nullptr;
}

void AlbumScene::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QGraphicsScene::mousePressEvent(event);
        return;
    }
    m_pressed = true;
    // Cleared on each left press, so a grab left over from a context menu cannot turn into a drag.
    m_despGrabbed = false;
    const QPointF p = event->scenePos();
    m_pressPos = p;
    if (m_despEditMode) {
        if (AlbumDespItem *desp = despAt(p)) {
            m_currentDesp = desp;
            m_despGrabbed = true;
            desp->setSelected(true);
            return;
        }
        // A press on a free spot makes a description there. It becomes current and selected but
        // not grabbed, so mouseMoveEvent() does not set its position during this press.
        auto *desp = new AlbumDespItem;
        desp->setFont(QFont(tr("微软雅黑"), 40));
        desp->setDescriptionHtml(tr("新建描述"));
        m_descriptions.append(desp);
        desp->setPos(p);
        addItem(desp);
        m_currentDesp = desp;
        desp->setSelected(true);
        update();
    } else if (!m_readOnly) {
        // Outside description mode a description under the pointer wins over an area, since this
        // branch returns before the areas are tested. A miss sets m_currentDesp to null.
        m_currentDesp = despAt(p);
        if (m_currentDesp) {
            m_despGrabbed = true;
            m_currentDesp->setSelected(true);
            for (AlbumDespItem *other : qAsConst(m_descriptions)) {
                if (other != m_currentDesp)
                    other->setSelected(false);
            }
            return;
        }
    }
    if (m_areaEditMode) {
        for (AlbumItem *area : qAsConst(m_areas)) {
            m_lastPos = p;
            // Besides giving the answer, hitTest() notes the corner inside the area, and
            // moveCorner() relies on it in the moves that follow. The first area hit in list order
            // is taken.
            const AlbumItem::Hit hit = area->hitTest(p);
            if (hit == AlbumItem::Inside) {
                m_movingArea = true;
                m_currentArea = area;
                break;
            }
            if (hit == AlbumItem::Corner) {
                m_draggingCorner = true;
                m_currentArea = area;
                break;
            }
        }
    }
    // With no edit mode on, a press asks for the product to be shown. The loop has no break, so
    // overlapping areas each report theirs.
    if (!m_areaEditMode && !m_despEditMode) {
        // copied: a receiver may change the list
        const QList<AlbumItem *> areas = m_areas;
        for (AlbumItem *area : areas) {
            if (area->hitTest(p) != AlbumItem::Miss) {
                m_despGrabbed = false;
                emit sShowProduct(area->productId());
            }
        }
    }
    QGraphicsScene::mousePressEvent(event);
    QGuiApplication::restoreOverrideCursor();
}

void AlbumScene::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    if (m_pressed) {
        const QPointF p = event->scenePos();
        if (m_areaEditMode) {
            if (m_movingArea && m_currentArea) {
                // Each move adds only the step since the last one. After a press at (100,50),
                // moves to (104,50) and (110,53) shift the area by (4,0) and (6,3), together
                // (10,3).
                const QPointF d = p - m_lastPos;
                m_currentArea->translate(d.x(), d.y());
                m_lastPos = p;
            } else if (m_draggingCorner && m_currentArea) {
                m_currentArea->moveCorner(p);
            } else {
                // spans from the press, not from where the first move came in
                const QPointF start = m_pressPos;
                // Four equal points give an area of no size, whose bottom-right corner is then
                // pulled to the pointer. A press at (20,20) and a first move to (25,30) make it 5
                // wide and 10 high.
                auto *area = new AlbumItem({ start, start, start, start });
                addItem(area);
                area->setScale(m_itemScale);
                area->startCornerDrag();
                m_areas.append(area);
                m_currentArea = area;
                // Later moves of this press then resize the new area instead of making another.
                m_draggingCorner = true;
                area->moveCorner(p);
            }
            // Area mode takes precedence: without this the block below could move a description
            // along with the area.
            m_despGrabbed = false;
            update();
        }
        if (m_despGrabbed && m_currentDesp) {
            m_currentDesp->setPos(p);
            m_movingArea = false;
            m_draggingCorner = false;
            emit sDespItemChanged();
            update();
        }
    }
    QGraphicsScene::mouseMoveEvent(event);
}

void AlbumScene::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressed = false;
        if (m_areaEditMode) {
            m_movingArea = false;
            m_draggingCorner = false;
            // A newly drawn area has no product id, so letting go of it asks for one. A current
            // area that is still unbound brings up the same question on later left releases in
            // this mode.
            if (m_currentArea && m_currentArea->productId().isEmpty())
                doBind();
        }
        m_despGrabbed = false;
    }
    QGraphicsScene::mouseReleaseEvent(event);
}

void AlbumScene::mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event)
{
    if (!m_readOnly && event->button() == Qt::LeftButton) {
        // the release before a double click has let go of the grabbed
        // description: the one under the pointer is the one meant
        if (m_currentDesp && (m_despGrabbed || despAt(event->scenePos()) == m_currentDesp))
            editDesp();
        m_despGrabbed = false;
    }
    QGraphicsScene::mouseDoubleClickEvent(event);
}

void AlbumScene::contextMenuEvent(QGraphicsSceneContextMenuEvent *event)
{
    if (m_readOnly)
        return;
    QMenu menu;
    const QPointF p = event->scenePos();
    if (m_areaEditMode) {
        // The area is looked up afresh under the pointer, so binding does not act on one pressed
        // earlier. With no area there the menu stays empty and is not shown.
        m_currentArea = nullptr;
        for (AlbumItem *area : qAsConst(m_areas)) {
            if (area->hitTest(p) != AlbumItem::Miss) {
                m_currentArea = area;
                m_lastPos = p;
                menu.addAction(m_bindAction);
                menu.addAction(m_deleteAction);
                break;
            }
        }
    } else {
        m_currentDesp = nullptr;
        m_despGrabbed = false;
        if (AlbumDespItem *desp = despAt(p)) {
            m_currentDesp = desp;
            // doDelete() removes a description only while it is grabbed, so the delete entry
            // depends on this flag.
            m_despGrabbed = true;
            menu.addAction(m_editDespAction);
            menu.addAction(m_deleteAction);
        }
    }
    if (!menu.actions().isEmpty())
        menu.exec(QCursor::pos());
    QGraphicsScene::contextMenuEvent(event);
}

void AlbumScene::doDelete()
{
    if (m_currentArea) {
        m_areas.removeOne(m_currentArea);
        // removeItem() hands ownership back to the caller, so the area has to be destroyed here.
        // deleteLater() puts that off until control is back in the event loop.
        removeItem(m_currentArea);
        if (m_currentArea->isHovered())
            QGuiApplication::restoreOverrideCursor();
        m_currentArea->deleteLater();
        m_currentArea = nullptr;
        update();
    }
    if (m_despGrabbed && m_currentDesp) {
        removeItem(m_currentDesp);
        m_descriptions.removeOne(m_currentDesp);
        delete m_currentDesp;
        m_despGrabbed = false;
        m_currentDesp = nullptr;
        emit sDespItemChanged();
        update();
    }
}

void AlbumScene::doBind()
{
    // Without an installed factory there is no picker, and the call does nothing.
    if (!m_currentArea || !m_picker)
        return;
    // The choice comes back through productChosen to fillProduct(), which writes to the area that
    // is current at that time.
    m_picker->refill();
    m_picker->showPicker();
}

void AlbumScene::fillProduct(ProductInfo *product)
{
    if (m_picker)
        m_picker->closePicker();
    if (!m_currentArea || !product)
        return;
    m_currentArea->setProductId(product->id);
    m_currentArea->setName(product->name);
    update();
}

// Expects the product id first and the name second. A list of one changes the id and leaves the
// name; an empty list changes neither.
void AlbumScene::setSelectProduct(QStringList list)
{
    if (!m_currentArea)
        return;
    if (!list.isEmpty())
        m_currentArea->setProductId(list.at(0));
    if (list.size() >= 2)
        m_currentArea->setName(list.at(1));
    update();
}

void AlbumScene::doEditDespTrg()
{
    editDesp();
}

void AlbumScene::editDesp()
{
    if (!m_currentDesp)
        return;
    // The editor is made on first use and kept for later descriptions, so its contents are loaded
    // anew each time.
    if (!m_despEditor) {
        m_despEditor = new AlbumDespEditDlg(viewWindow(this));
        // its window may close before the scene goes
        connect(m_despEditor, &QObject::destroyed, this, [this] { m_despEditor = nullptr; });
        connect(m_despEditor, &AlbumDespEditDlg::doDespFinished, this, &AlbumScene::doEditDespFinished);
    }
    m_despEditor->setDescription(m_currentDesp->descriptionHtml(), m_currentDesp->font(),
                                 m_currentDesp->defaultTextColor());
    m_despEditor->exec();
    m_despGrabbed = false;
}

void AlbumScene::doEditDespFinished(QString html, QFont font, QColor color)
{
    // the editor's exec() lets events in: the item may be gone already
    if (!m_currentDesp || !m_descriptions.contains(m_currentDesp))
        return;
    m_currentDesp->setDescriptionHtml(html);
    m_currentDesp->setFont(font);
    m_currentDesp->setDefaultTextColor(color);
    emit sDespItemChanged();
}

void AlbumScene::showProduct(QString id)
{
    emit sShowProduct(id);
}

void AlbumScene::changeTag()
{
    // Each call starts with a fresh dialog. Since deleteLater() only defers the deletion, the
    // pointer is cleared by hand, and an id below 1 then ends with no dialog set.
    if (m_tagDialog)
        m_tagDialog->deleteLater();
    m_tagDialog = nullptr;
    if (m_pictureId < 1)
        return;
    // a window of its own kept above the scene's window, and gone with it
    m_tagDialog = new AlbumAddPage(viewWindow(this));
    m_tagDialog->setWindowFlags(m_tagDialog->windowFlags() | Qt::Window);
    // Copied, because setPageInfo() may switch to another picture while the dialog is open.
    m_tagPictureId = m_pictureId;
    m_tagDialog->setSelectionMode(true);
    connect(m_tagDialog.data(), &AlbumAddPage::sSave, this, &AlbumScene::changeTagDone, Qt::UniqueConnection);
    m_tagDialog->setPage(m_pictureId, m_picturePath);
    m_tagDialog->loadTagTypes();
    // it has said why it could not read the tags: there is nothing to choose from
    if (!m_tagDialog->tagsRead()) {
        m_tagDialog->deleteLater();
        m_tagDialog = nullptr;
        return;
    }
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame = m_tagDialog->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        m_tagDialog->move(frame.topLeft());
    }
    m_tagDialog->show();
}

void AlbumScene::changeTagDone(QString page, QString tagIds)
{
    Q_UNUSED(page)
    // the picture the picker was opened for, not whatever shows now
    QString failure;
    const QString reply = AlbumRequest::run(QLatin1String(Lissar::AlbumEndpoint),
                                            Fendal::VCommand(QStringLiteral("update_album_tag"))
                                                    .add(QStringLiteral("id"), QString::number(m_tagPictureId))
                                                    .add(QStringLiteral("tagids"), tagIds),
                                            &failure);
    // Success is silent. An answer other than "yes" is a refusal, and why() then takes its words
    // from the reply, as failure is empty.
    if (failure.isEmpty() && reply == QLatin1String("yes"))
        return;
    const QString text = tr("更新标签失败：%1").arg(AlbumRequest::why(failure, reply));
    // over the picker, which stays open with the picks for another try
    if (m_tagDialog && m_tagDialog->isVisible()) {
        m_tagDialog->refuseSave(text);
        return;
    }
    // Reached when the tag dialog is gone or hidden by the time the answer is in.
    WarnDlg dialog(viewWindow(this));
    dialog.setTitle(tr("提示"));
    dialog.setText(text);
    dialog.hideCancelButton();
    dialog.exec();
}

/*
 * Shows the catalogue tree and turns clicks, menu entries and actions into signals or model
 * commands. A click becomes a text of ids plus the sort type; the change slots pick their item,
 * ask for a name or a confirmation where one is needed, and then call the model. Adding, renaming,
 * moving and sharing go by the single selected index, while deleting and shifting go by the
 * current index. Moving and sharing also take a target from the action that triggered them.
 */
#include "vxcatelogview.h"

#include "catelogitem.h"
#include "catelogmodel.h"
#include "usernotice.h"
#include "vxcatelogdelegate.h"
#include "vxdialog.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMessageBox>

#include <functional>

// Q_INIT_RESOURCE cannot be used inside a namespace, so it stands in a function at global scope.
static void initCatelogViewPictures()
{
    Q_INIT_RESOURCE(catelogview);
}

VXCatelogView::VXCatelogView(QWidget *parent)
    : QTreeView(parent)
{
    // The static local registers the pictures once, with the first view built and before initStyle
    // names them in the style sheet.
    static const bool loaded = [] {
        initCatelogViewPictures();
        return true;
    }();
    Q_UNUSED(loaded)
    connect(this, &QTreeView::clicked, this, &VXCatelogView::catelogClicked);
    m_model = new CatelogModel(this);
    setModel(m_model);
    connect(m_model, &CatelogModel::catelogDataChanged, this, &VXCatelogView::modelDataChanged);
    setItemDelegate(new VXCatelogDelegate(this));
    initStyle();
}

void VXCatelogView::initStyle()
{
    setAnimated(true);
    setHeaderHidden(true);
    setFocusPolicy(Qt::NoFocus);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setRootIsDecorated(true);
    setStyleSheet(QStringLiteral(
        "QTreeView{background:white;border:none;font:13pt \"微软雅黑\";padding-left:5px;}"
        "QTreeView::item{height:40px;padding-left:10px;background:white;}"
        "QTreeView::item:hover{background:rgba(255,68,0,70);}"
        "QTreeView::item:selected{background:#f0f0f0;padding-left:10px;color:#ff4400;}"
        "QTreeView::branch:has-children:!has-siblings:closed,"
        "QTreeView::branch:closed:has-children:has-siblings{image:url(:/images/catelog_arrow_right_grey.png);}"
        "QTreeView::branch:open:has-children:!has-siblings,"
        "QTreeView::branch:open:has-children:has-siblings{image:url(:/images/catelog_arrow_down_grey.png);}"));
}

void VXCatelogView::catelogClicked(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    QString cid;
    // A library stands for its subtree: ids 4, 7 and 9 are emitted as "4,7,9". An empty subtree
    // still emits, with an empty text.
    if (index.data(CatelogItem::LibraryItemRole).toBool()) {
        QStringList ids;
        for (const QVariant &id : m_model->subtreeIds(index, CatelogItem::IdRole))
            ids.append(QString::number(id.toInt()));
        cid = ids.join(QLatin1Char(','));
    } else {
        const int id = index.data(CatelogItem::IdRole).toInt();
        // Missing data reads as 0, so an item without a usable id emits nothing.
        if (id < 1)
            return;
        cid = QString::number(id);
    }
    emit sCatelogClicked(cid, QString::number(index.data(CatelogItem::SortTypeRole).toInt()));
}

void VXCatelogView::modelDataChanged(const QModelIndex &index, int role)
{
    // Changes of other roles pass silently; for this one the warning's text is the item's own
    // display text.
    if (role != Qt::DisplayRole)
        return;
    QMessageBox::warning(this, QString(), index.data(Qt::DisplayRole).toString());
}

void VXCatelogView::reloadCatelog()
{
    m_model->reload();
}

void VXCatelogView::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu menu(this);
    menu.addAction(tr("刷新目录"), this, &VXCatelogView::reloadCatelog);
    menu.exec(event->globalPos());
}

QModelIndex VXCatelogView::selectedCatelog() const
{
    // Several selected indexes count as no selection, so callers need to test only isValid.
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    return selected.size() == 1 ? selected.first() : QModelIndex();
}

QModelIndex VXCatelogView::actionTarget() const
{
    // Outside a slot call made by a signal sender() is null, and the invalid index returned makes
    // moveCatelog and shareCatelog do nothing.
    auto *action = qobject_cast<QAction *>(sender());
    if (!action)
        return QModelIndex();
    const QVariant data = action->data();
    // A persistent index follows rows that moved since the action got it; a plain one is used as
    // stored.
    if (data.canConvert<QPersistentModelIndex>())
        return data.value<QPersistentModelIndex>();
    return data.value<QModelIndex>();
}

bool VXCatelogView::askName(const QString &initial, QString *name)
{
    VXDialog dialog(this);
    dialog.setName(initial, m_model->allNames());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    *name = dialog.name();
    return true;
}

void VXCatelogView::addCatelog()
{
    const QModelIndex at = selectedCatelog();
    QString name;
    if (at.isValid() && askName(tr("新的目录"), &name))
        m_model->addCatelog(at, name);
}

void VXCatelogView::addSubCatelog()
{
    const QModelIndex at = selectedCatelog();
    QString name;
    // The order of the tests matters: without a selection no name is asked for, and a cancelled
    // dialog shows no refusal.
    if (at.isValid() && askName(tr("新的目录"), &name) && !m_model->appendCatelog(at, name).isValid())
        showRefusal(tr("添加失败"));
}

void VXCatelogView::showRefusal(const QString &fallback)
{
    const QString refusal = m_model->lastRefusal();
    UserNotice::show(UserNotice::Warning, QString(), refusal.isEmpty() ? fallback : refusal);
}

void VXCatelogView::renameCatelog()
{
    const QModelIndex at = selectedCatelog();
    QString name;
    // a refused name is not taken: the old one stays and the refusal shows
    if (at.isValid() && askName(at.data(Qt::DisplayRole).toString(), &name) && !m_model->renameCatelog(at, name))
        showRefusal(tr("重命名失败"));
}

void VXCatelogView::deleteCatelog()
{
    const QModelIndex at = currentIndex();
    if (!at.isValid())
        return;
    VXDialog dialog(this);
    // A message puts the dialog in its question mode, where confirming accepts at once without a
    // name check.
    dialog.setMessage(tr("目录中的图片将无法找回，确定删除吗？"));
    if (dialog.exec() == QDialog::Accepted)
        m_model->removeCatelog(at);
}

void VXCatelogView::shiftCurrent(int step)
{
    const QModelIndex at = currentIndex();
    if (!at.isValid())
        return;
    // Persistent because the shift changes the model's rows and the parent is needed again
    // afterwards. For a top-level item it is invalid, which stands for the root.
    const QPersistentModelIndex parent(at.parent());
    // Row 2 with step -1 asks for row 1. The range is not tested here: row 0 moved up asks for -1,
    // and the result of shiftCatelog decides.
    const int row = at.row() + step;
    // the first row stays first and the last stays last; the moved row
    // stays the current one
    if (m_model->shiftCatelog(parent, at.row(), parent, row))
        setCurrentIndex(m_model->index(row, 0, parent));
}

void VXCatelogView::moveupCatelog()
{
    shiftCurrent(-1);
}

void VXCatelogView::movedownCatelog()
{
    shiftCurrent(1);
}

void VXCatelogView::moveCatelog()
{
    const QModelIndex at = selectedCatelog();
    const QModelIndex target = actionTarget();
    if (at.isValid() && target.isValid())
        m_model->moveCatelog(at, target);
}

void VXCatelogView::shareCatelog()
{
    const QModelIndex at = selectedCatelog();
    const QModelIndex target = actionTarget();
    if (at.isValid() && target.isValid())
        m_model->shareCatelog(at, target);
}

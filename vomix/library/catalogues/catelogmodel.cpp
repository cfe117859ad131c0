/*
 * Builds the catalogue tree from the local tables and carries edits through to it. A load creates
 * detached items, placeLoaded hangs them under their parents and freeLeftOut deletes those that
 * found no place. Moves, removals and renames first pass an exec method, which asks the server and
 * then writes the table, and the tree follows when that worked; a new catalogue is inserted first
 * and taken out again on failure. m_kind, set by the loads, decides whether additions, removals
 * and renames reach the server, and m_lastRefusal keeps the text to show after a refusal.
 */
#include "catelogmodel.h"

#include "cataloguebranch.h"
#include "catelogitem.h"
#include "catelogtable.h"
#include "modaldialog.h"
#include "publicfunc.h"
#include "replyenvelope.h"
#include "usernotice.h"
#include "vcommand.h"
#include "vdatabase.h"
#include "vjson.h"
#include "vnetwork.h"

#include <QDebug>
#include <functional>
#include <QHash>
#include <QMessageBox>
#include <QPushButton>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariantMap>

using Fendal::VCommand;
using Fendal::VDataBase;
using Fendal::VNetwork;

CatelogModel::CatelogModel(QObject *parent)
    : QStandardItemModel(parent)
{
}

// Counts the valid parents, so a top-level row has depth 0 and its children 1. In a product tree
// depth 0 therefore means a library, which appendCatelog and moveCatelog rely on. An invalid index
// gives 0 too.
int CatelogModel::depth(const QModelIndex &index)
{
    int d = 0;
    for (QModelIndex at = index.parent(); at.isValid(); at = at.parent())
        ++d;
    return d;
}

// Climbs from the item to the top of its branch, and an item counts as inside itself. It works on
// detached items as well, which placeLoaded needs before anything hangs in the model.
bool CatelogModel::isInside(const QStandardItem *item, const QStandardItem *ancestor)
{
    for (const QStandardItem *at = item; at; at = at->parent()) {
        if (at == ancestor)
            return true;
    }
    return false;
}

// Expects the children in ascending priority and returns the first row with a greater one, so
// equal priorities keep their order of arrival. With 1, 3, 3, 5 a new 3 goes to row 3; without a
// greater one it goes to the end.
int CatelogModel::insertPosition(QStandardItem *parent, int priority) const
{
    for (int row = 0; row < parent->rowCount(); ++row) {
        if (parent->child(row)->data(CatelogItem::PriorityRole).toInt() > priority)
            return row;
    }
    return parent->rowCount();
}

int CatelogModel::topInsertPosition(int priority) const
{
    return insertPosition(invisibleRootItem(), priority);
}

QStandardItem *CatelogModel::findTopItem(const QVariant &value, int role) const
{
    for (int row = 0; row < rowCount(); ++row) {
        QStandardItem *top = item(row);
        if (top->data(role) == value)
            return top;
    }
    return nullptr;
}

void CatelogModel::placeLoaded(const QList<CatelogItem *> &items, bool products)
{
    // The ids are collected before anything is placed, so a row may come before its parent. When
    // an id occurs twice, children go to the first item with it, while the second is still placed
    // by its own parent id.
    QHash<int, CatelogItem *> firstById;
    for (CatelogItem *item : items) {
        if (!firstById.contains(item->id()))
            firstById.insert(item->id(), item);
    }
    for (CatelogItem *item : items) {
        QStandardItem *receiver = nullptr;
        if (item->parentId() != 0)
            receiver = firstById.value(item->parentId());
        else if (products)
            receiver = findTopItem(item->libraryId(), CatelogItem::LibraryIdRole);
        else
            receiver = invisibleRootItem();
        // a loop of parent links would put an item inside itself
        if (!receiver || isInside(receiver, item))
            continue;
        // The receiver may itself still be detached: its children join the model with it once it
        // is placed.
        receiver->insertRow(insertPosition(receiver, item->priority()), item);
    }
}

void CatelogModel::loadProductCatelog()
{
    // Deletes every item of the previous load, so item pointers and plain indexes taken before a
    // load must not be used after it.
    clear();
    m_kind = ProductKind;

    QList<CatelogItem *> items;
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    if (query.exec(QStringLiteral("SELECT * FROM product_catelog"))) {
        while (query.next()) {
            auto *item = new CatelogItem(query.value(QStringLiteral("name")).toString());
            item->setData(query.value(QStringLiteral("f_id")).toInt(), CatelogItem::ParentIdRole);
            item->setData(query.value(QStringLiteral("lid")).toInt(), CatelogItem::LibraryIdRole);
            item->setData(query.value(QStringLiteral("id")).toInt(), CatelogItem::IdRole);
            item->setData(query.value(QStringLiteral("priority")).toInt(), CatelogItem::PriorityRole);
            item->setData(query.value(QStringLiteral("share_ids")).toString(), CatelogItem::ShareIdsRole);
            items.append(item);
        }
    }

    const QVariantList libraries = PublicFunc::libraryNames();
    for (const QVariant &entry : libraries) {
        const QVariantMap library = entry.toMap();
        const int id = library.value(QStringLiteral("id")).toInt();
        // A library with a negative id gets no row, so top-level catalogues that name it find no
        // receiver and are left out.
        if (id < 0)
            continue;
        auto *item = new CatelogItem(library.value(QStringLiteral("name")).toString());
        item->setData(id, CatelogItem::LibraryIdRole);
        item->setData(true, CatelogItem::LibraryItemRole);
        appendRow(item);
    }

    // The library rows must exist by now, since a catalogue with parent id 0 looks for its
    // receiver among them.
    placeLoaded(items, true);

    // Copies go under every library a shared subtree names; a shared
    // catalogue below a shared parent travels with its parent.
    QSet<int> sharedIds;
    for (CatelogItem *item : qAsConst(items)) {
        if (!item->data(CatelogItem::ShareIdsRole).toString().isEmpty())
            sharedIds.insert(item->id());
    }
    // Runs after the whole tree is placed, because copyCatelog copies the children an item has at
    // that moment. An item without a model was left out of the tree and gets no copies.
    for (CatelogItem *item : qAsConst(items)) {
        const QString shareIds = item->data(CatelogItem::ShareIdsRole).toString();
        if (shareIds.isEmpty() || sharedIds.contains(item->parentId()) || !item->model())
            continue;
        // Share ids of "4, x,7" give copies under libraries 4 and 7: the spaces are trimmed, and a
        // part that is no number or names no listed library is passed over.
        for (const QString &part : shareIds.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            bool ok = false;
            const int lid = part.trimmed().toInt(&ok);
            if (!ok)
                continue;
            for (int row = 0; row < rowCount(); ++row) {
                QStandardItem *top = this->item(row);
                if (top->data(CatelogItem::LibraryItemRole).toBool()
                    && top->data(CatelogItem::LibraryIdRole).toInt() == lid) {
                    copyCatelog(item, top);
                    break;
                }
            }
        }
    }

    // Has to come last, since the loops above still read every item in the list, including those
    // deleted here.
    freeLeftOut(items);
}

void CatelogModel::loadRoomCatelog()
{
    clear();
    m_kind = RoomKind;
    QList<CatelogItem *> items;
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    if (query.exec(QStringLiteral("SELECT * FROM room_catelog"))) {
        while (query.next()) {
            auto *item = new CatelogItem(query.value(QStringLiteral("name")).toString());
            item->setData(query.value(QStringLiteral("id")).toInt(), CatelogItem::IdRole);
            item->setData(query.value(QStringLiteral("f_id")).toInt(), CatelogItem::ParentIdRole);
            item->setData(query.value(QStringLiteral("priority")).toInt(), CatelogItem::PriorityRole);
            items.append(item);
        }
    }
    placeLoaded(items, false);
    freeLeftOut(items);
}

void CatelogModel::freeLeftOut(const QList<CatelogItem *> &items)
{
    // Rows whose parent or library is missing stay out of the tree, with
    // whatever was placed under them. Only the top of each left-out branch
    // is freed (it frees its children), and every one is picked before any
    // is freed: a child listed after its left-out parent is gone by then.
    QList<CatelogItem *> leftOut;
    for (CatelogItem *item : items) {
        // parent() is null for a top-level row of the model too, so model() is what tells such a
        // row from a detached one. An item with a parent but no model sits in a left-out branch
        // and goes with its top.
        if (!item->model() && !item->parent())
            leftOut.append(item);
    }
    qDeleteAll(leftOut);
}

void CatelogModel::reload()
{
    if (m_kind == ProductKind)
        loadProductCatelog();
    else if (m_kind == RoomKind)
        loadRoomCatelog();
}

QString CatelogModel::sendCommand(const QString &command)
{
    return VNetwork::getInstance(QStringLiteral("defalut"))->runCmd(command);
}

// Success is the exact reply "yes", which also clears the last refusal. Otherwise the refusal is
// the "msg" of a JSON reply, or the raw reply when there is none: {"msg":"in use"} gives "in use",
// a bare "no" gives "no". An empty reply leaves the refusal empty.
bool CatelogModel::commandSucceeded(const QString &command)
{
    const QString reply = sendCommand(command);
    if (reply == QLatin1String("yes")) {
        m_lastRefusal.clear();
        return true;
    }
    bool ok = true;
    const QVariantMap answer = parse(reply, ok).toMap();
    const QString message = ok ? answer.value(QStringLiteral("msg")).toString() : QString();
    m_lastRefusal = !message.isEmpty() ? message : reply;
    return false;
}

// A count of 3 gives "?,?,?" for an IN list. Zero gives an empty string, which execMoveCatelog
// avoids because its list holds at least the moved id.
QString CatelogModel::placeholders(int count)
{
    QStringList marks;
    for (int i = 0; i < count; ++i)
        marks.append(QStringLiteral("?"));
    return marks.join(QLatin1Char(','));
}

// Keeps the order and drops repeats and parts that are no number: "5, 7,x,5" gives 5 and 7.
QList<int> CatelogModel::idsOf(const QString &text)
{
    QList<int> ids;
    for (const QString &part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int id = part.trimmed().toInt(&ok);
        if (ok && !ids.contains(id))
            ids.append(id);
    }
    return ids;
}

// Values are bound by position, so their order and number must match the question marks in the
// statement. An error in prepare shows up as a failed exec; it is logged and returned as false,
// but does not reach m_lastRefusal.
bool CatelogModel::runLocal(const QString &statement, const QVariantList &values)
{
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    query.prepare(statement);
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec()) {
        qDebug() << "[CatelogModel::updateLocalDB]" << query.lastError().text();
        return false;
    }
    return true;
}

QString CatelogModel::descendantIdText(const QString &ids)
{
    return CatalogueBranch::idText(QStringLiteral("product_catelog"), idsOf(ids));
}

// Adds a sibling of the given row. Below the top level this is an append to its parent, with all
// that appendCatelog does; a top-level row is made in the model alone, with no id, and takes the
// priority of the last row so that the ascending order holds.
QModelIndex CatelogModel::addCatelog(const QModelIndex &at, const QString &name)
{
    if (at.parent().isValid())
        return appendCatelog(at.parent(), name);
    auto *item = new CatelogItem(name);
    const int last = rowCount() - 1;
    item->setData(last >= 0 ? this->item(last)->data(CatelogItem::PriorityRole).toInt() : 0,
                  CatelogItem::PriorityRole);
    item->setData(0, CatelogItem::ParentIdRole);
    appendRow(item);
    return item->index();
}

QModelIndex CatelogModel::appendCatelog(const QModelIndex &parent, const QString &name)
{
    QStandardItem *parentItem = itemFromIndex(parent);
    if (!parentItem)
        return QModelIndex();
    auto *item = new CatelogItem(name);
    const int children = parentItem->rowCount();
    // A last child with priority 4 gives 5, an empty parent gives 1. For a product catalogue this
    // is provisional: execAddCatelog replaces it with the priority from the server's reply.
    const int priority =
        children > 0 ? parentItem->child(children - 1)->data(CatelogItem::PriorityRole).toInt() + 1 : 1;
    item->setData(priority, CatelogItem::PriorityRole);
    if (m_kind == ProductKind) {
        // directly under a library the catalogue is a top-level one
        const bool underLibrary = depth(parent) == 0;
        item->setData(underLibrary ? 0 : parentItem->data(CatelogItem::IdRole).toInt(),
                      CatelogItem::ParentIdRole);
        item->setData(parentItem->data(CatelogItem::LibraryIdRole).toInt(), CatelogItem::LibraryIdRole);
    }
    // The item goes into the tree before the server is asked, because execAddCatelog reads the
    // name, parent and library through its index and writes the new id back to it.
    parentItem->appendRow(item);
    const QModelIndex index = item->index();
    if (m_kind == ProductKind && !execAddCatelog(index)) {
        // the server made nothing we could name: no catalogue without an id
        parentItem->removeRow(index.row());
        return QModelIndex();
    }
    return index;
}

// Expects an index already in the tree with its parent and library set. It does not go through
// commandSucceeded, since success here is a JSON object carrying the new id and priority, not the
// word "yes".
bool CatelogModel::execAddCatelog(const QModelIndex &index)
{
    if (m_kind != ProductKind || !index.isValid())
        return false;
    const int parentId = index.data(CatelogItem::ParentIdRole).toInt();
    const int libraryId = index.data(CatelogItem::LibraryIdRole).toInt();
    const QString name = index.data(Qt::DisplayRole).toString();
    const QString reply = sendCommand(VCommand(QStringLiteral("add_product_catelog"))
                                          .add(QStringLiteral("name"), name)
                                          .add(QStringLiteral("id"), -1)
                                          .add(QStringLiteral("lid"), libraryId)
                                          .add(QStringLiteral("f_id"), parentId));
    bool ok = true;
    const QVariant answer = parse(reply, ok);
    const QVariantMap object = answer.toMap();
    // only a positive whole number names the new catalogue: without one no
    // row goes into the mirror
    const int id = ok && answer.type() == QVariant::Map ? positiveId(object.value(QStringLiteral("id"))) : 0;
    if (id == 0) {
        qDebug() << "[CatelogModel::execAddCatelog] Reply Error! Detail->" << reply;
        const QString message = object.value(QStringLiteral("msg")).toString();
        m_lastRefusal = !message.isEmpty() ? message : reply;
        return false;
    }
    const int priority = object.value(QStringLiteral("priority")).toInt();
    QStandardItem *item = itemFromIndex(index);
    item->setData(priority, CatelogItem::PriorityRole);
    // the server holds the catalogue under this id, whatever the mirror says
    item->setData(id, CatelogItem::IdRole);
    CatelogTable(QStringLiteral("product")).insert(id, name, priority, parentId, QString::number(libraryId));
    return true;
}

// Depth 0 is taken as a library, anything deeper as a catalogue that becomes the new parent. The
// tree is changed last, so after a failed command or table write the branch still hangs in its old
// place. An invalid target is refused, so nothing can be moved to the top level here.
bool CatelogModel::moveCatelog(const QModelIndex &from, const QModelIndex &target)
{
    QStandardItem *fromItem = itemFromIndex(from);
    QStandardItem *targetItem = itemFromIndex(target);
    // a catalogue cannot go inside itself or its own branch
    if (!fromItem || !targetItem || isInside(targetItem, fromItem))
        return false;
    const int id = from.data(CatelogItem::IdRole).toInt();
    bool done = false;
    if (depth(target) > 0) {
        const int children = targetItem->rowCount();
        // Sends the priority of the target's last child, not one more: with a last child of 6 the
        // moved catalogue gets 6 as well, and 0 when the target has no children.
        const int priority =
            children > 0 ? targetItem->child(children - 1)->data(CatelogItem::PriorityRole).toInt() : 0;
        done = execMoveCatelog(from, id, target.data(CatelogItem::IdRole).toInt(),
                               target.data(CatelogItem::LibraryIdRole).toInt(), priority);
    } else {
        done = execMoveToLibrary(id, target.data(CatelogItem::LibraryIdRole).toInt());
    }
    if (!done)
        return false;
    // parent() returns null for a top-level item, whose row has to be taken from the invisible
    // root instead.
    QStandardItem *oldParent = fromItem->parent() ? fromItem->parent() : invisibleRootItem();
    // takeRow hands the item over with its whole branch and without deleting it. It must come
    // before the append, because Qt refuses to insert an item that still has a parent.
    const QList<QStandardItem *> row = oldParent->takeRow(from.row());
    targetItem->appendRow(row);
    return true;
}

// Works in two rounds, each a command followed by its table update: first the parent and priority
// of the catalogue itself, then the library of its whole branch. It stops at the first failure,
// and the steps before it stay done.
bool CatelogModel::execMoveCatelog(const QModelIndex &index, int id, int parentId, int libraryId, int priority)
{
    if (!commandSucceeded(VCommand(QStringLiteral("move_product_catelog_normal"))
                              .add(QStringLiteral("id"), id)
                              .add(QStringLiteral("fid"), parentId)
                              .add(QStringLiteral("priority"), priority)
                              .add(QStringLiteral("lid"), libraryId)))
        return false;
    if (!runLocal(QStringLiteral("UPDATE product_catelog SET f_id = ?, priority = ? WHERE id = ?"),
                  {parentId, priority, id}))
        return false;

    // subtreeIds leaves out the start, so the moved id is added by hand. Moving 5 with children 8
    // and 9 gives the ids 8, 9, 5.
    QVariantList ids = subtreeIds(index, CatelogItem::IdRole);
    ids.append(id);
    QStringList parts;
    for (const QVariant &value : qAsConst(ids))
        parts.append(QString::number(value.toInt()));
    if (!commandSucceeded(VCommand(QStringLiteral("change_product_catelog_lid"))
                              .add(QStringLiteral("ids"), parts.join(QLatin1Char(',')))
                              .add(QStringLiteral("lid"), libraryId)))
        return false;
    // The library id comes first, for the question mark after SET, then the ids for the IN list:
    // library 2 and the ids 8, 9, 5 bind as 2, 8, 9, 5.
    QVariantList values{libraryId};
    values += ids;
    return runLocal(QStringLiteral("UPDATE product_catelog SET lid = ? WHERE id IN (%1)").arg(placeholders(ids.size())),
                    values);
}

// Sends no parent or priority, unlike execMoveCatelog: the library is the whole destination.
bool CatelogModel::execMoveToLibrary(int id, int libraryId)
{
    if (!commandSucceeded(VCommand(QStringLiteral("move_product_catelog"))
                              .add(QStringLiteral("id"), id)
                              .add(QStringLiteral("lid"), libraryId)))
        return false;
    return CatelogTable(QStringLiteral("product")).moveBranch(id, libraryId);
}

// Changes the order in the model alone; neither the server nor the table hears of it. An invalid
// parent index stands for the top level.
bool CatelogModel::shiftCatelog(const QModelIndex &sourceParent, int sourceRow,
                                const QModelIndex &destinationParent, int destinationRow)
{
    QStandardItem *source = sourceParent.isValid() ? itemFromIndex(sourceParent) : invisibleRootItem();
    QStandardItem *destination =
        destinationParent.isValid() ? itemFromIndex(destinationParent) : invisibleRootItem();
    if (!source || !destination || sourceRow < 0 || sourceRow >= source->rowCount())
        return false;
    // a shift past either end would lose the catalogue until a reload
    const int remaining = destination->rowCount() - (source == destination ? 1 : 0);
    if (destinationRow < 0 || destinationRow > remaining)
        return false;
    // Taking out a branch that contains the destination would detach both from the model, and the
    // insert would then close the branch into a ring.
    if (isInside(destination, source->child(sourceRow)))
        return false;
    destination->insertRow(destinationRow, source->takeRow(sourceRow));
    return true;
}

// The exec step runs first because it reads the id through the index, which removeRow makes
// invalid along with the item and its children. It refuses anything but product catalogues, so a
// room catalogue stays.
bool CatelogModel::removeCatelog(const QModelIndex &index)
{
    if (!index.isValid() || !execRemoveCatelog(index))
        return false;
    return removeRow(index.row(), index.parent());
}

bool CatelogModel::execRemoveCatelog(const QModelIndex &index)
{
    if (m_kind != ProductKind)
        return false;
    const int id = index.data(CatelogItem::IdRole).toInt();
    if (!commandSucceeded(VCommand(QStringLiteral("delete_product_catelog")).add(QStringLiteral("id"), id)))
        return false;

    // the server drops the whole branch, so the mirror does too
    return CatelogTable(QStringLiteral("product")).removeBranch(id);
}

bool CatelogModel::renameCatelog(const QModelIndex &index, const QString &name)
{
    // a refusal of an earlier command says nothing of this one
    m_lastRefusal.clear();
    QStandardItem *item = itemFromIndex(index);
    if (!item || !execRenameCatelog(name, QString::number(index.data(CatelogItem::IdRole).toInt())))
        return false;
    // Sets the text on the item itself and so bypasses the model's setData: no question is asked
    // and catelogDataChanged is not emitted.
    item->setText(name);
    return true;
}

bool CatelogModel::execRenameCatelog(const QString &name, const QString &idText)
{
    if (m_kind != ProductKind)
        return false;
    if (!commandSucceeded(VCommand(QStringLiteral("rename_product_catelog"))
                              .add(QStringLiteral("id"), idText)
                              .add(QStringLiteral("name"), name)))
        return false;
    return CatelogTable(QStringLiteral("product")).rename(idText.toInt(), name);
}

// The path of an edit made in a view. A changed text has to pass the question and, for products,
// the server and the table before the model takes it; false leaves the old text standing. Other
// roles and an unchanged text go straight to the base class.
bool CatelogModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role == Qt::EditRole && value.toString() != index.data(Qt::DisplayRole).toString()) {
        // a model knows no window: the one the user renames in
        QMessageBox box(QMessageBox::Question, QString(), tr("是否重命名?"), QMessageBox::NoButton,
                        ModalDialog::windowInUse());
        QPushButton *yes = box.addButton(tr("是"), QMessageBox::AcceptRole);
        box.addButton(tr("否"), QMessageBox::RejectRole);
        box.exec();
        // Closing the box without choosing a button counts as a no as well.
        if (box.clickedButton() != yes)
            return false;
        // a room catalogue is renamed in the model alone
        if (m_kind == ProductKind
            && !execRenameCatelog(value.toString(), QString::number(index.data(CatelogItem::IdRole).toInt()))) {
            // The refusal is empty when the server agreed but the table write failed, or when its
            // reply was empty, and then the general text is shown.
            UserNotice::show(UserNotice::Warning, QString(),
                             m_lastRefusal.isEmpty() ? tr("重命名失败") : m_lastRefusal);
            return false;
        }
    }
    if (!QStandardItemModel::setData(index, value, role))
        return false;
    emit catelogDataChanged(index, role);
    return true;
}

// Adds the copy to the model alone. The check on the branch also keeps copyCatelog finite: with a
// target inside the source, it would meet its own copy among the children and copy that without
// end.
void CatelogModel::shareCatelog(const QModelIndex &source, const QModelIndex &target)
{
    QStandardItem *sourceItem = itemFromIndex(source);
    QStandardItem *targetItem = itemFromIndex(target);
    if (sourceItem && targetItem && !isInside(targetItem, sourceItem))
        copyCatelog(sourceItem, targetItem);
}

// A copy carries the same id as its original, so one id can occur several times in the tree, and
// SharedCopyRole tells them apart. Each copy is inserted by priority first and is then the target
// for the copies of its children.
void CatelogModel::copyCatelog(QStandardItem *source, QStandardItem *target)
{
    auto *copy = new CatelogItem(source->text());
    for (int role : {int(CatelogItem::ParentIdRole), int(CatelogItem::IdRole), int(CatelogItem::PriorityRole),
                     int(CatelogItem::SortTypeRole)})
        copy->setData(source->data(role), role);
    copy->setData(true, CatelogItem::SharedCopyRole);
    target->insertRow(insertPosition(target, copy->priority()), copy);
    for (int row = 0; row < source->rowCount(); ++row)
        copyCatelog(source->child(row), copy);
}

// Lists each parent before its children. Library names and shared copies are included, so a name
// can occur more than once.
QStringList CatelogModel::allNames() const
{
    QStringList names;
    std::function<void(const QStandardItem *)> walk = [&](const QStandardItem *item) {
        for (int row = 0; row < item->rowCount(); ++row) {
            names.append(item->child(row)->text());
            walk(item->child(row));
        }
    };
    walk(invisibleRootItem());
    return names;
}

// Collects the role's value from everything below the index, each parent before its children, but
// not from the index itself. An invalid index gives an empty list, and an item without the role
// adds an invalid QVariant.
QVariantList CatelogModel::subtreeIds(const QModelIndex &index, int role) const
{
    QVariantList values;
    const QStandardItem *start = itemFromIndex(index);
    if (!start)
        return values;
    std::function<void(const QStandardItem *)> walk = [&](const QStandardItem *item) {
        for (int row = 0; row < item->rowCount(); ++row) {
            values.append(item->child(row)->data(role));
            walk(item->child(row));
        }
    };
    walk(start);
    return values;
}

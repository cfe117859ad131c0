/*
 * Turns kept gallery data into cells and carries out what the user does with them. New data is
 * stored, and loadItems(), which a subclass supplies, builds the cells again; a change or removal
 * of a case edits m_list first and rebuilds in the same way. Requests to the service go through
 * m_util and carry a tag naming the case, as the current cell may be another when the answer
 * arrives. Marks live outside the model as two id lists, one for folders and one for the rest.
 */
#include "caseloadview.h"

#include "caseloadviewutil.h"
#include "casereplies.h"
#include "photomanager.h"
#include "picturefetcher.h"
#include "sendguard.h"
#include "vcommand.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vsetting.h"
#include "warndlg.h"

#include <QAction>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>

using CaseReplies::formBody;
using CaseReplies::isYes;
using CaseReplies::namesPicture;

CaseLoadView::CaseLoadView(QWidget *parent)
    : QListView(parent)
{
    m_model = new QStandardItemModel(this);
    m_util = new CaseLoadViewUtil(this);
    m_util->hide();
    connect(m_util, &CaseLoadViewUtil::sDoViewDone, this, &CaseLoadView::doViewDone);
    connect(m_util, &CaseLoadViewUtil::sDeleteDone, this, &CaseLoadView::deleteDone);
    m_viewAction = new QAction(QString(), this);
    connect(m_viewAction, &QAction::triggered, this, &CaseLoadView::doView);

    setViewMode(QListView::IconMode);
    setMovement(QListView::Static);
    setResizeMode(QListView::Adjust);
    setAlternatingRowColors(false);
    setUniformItemSizes(true);
    setWrapping(true);
    setIconSize(QSize(290, 270));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFrameShape(QFrame::NoFrame);
    setAutoFillBackground(true);
    setStyleSheet(QStringLiteral("background-color: rgb(240,240, 240);"));

    m_proxy = new QSortFilterProxyModel(this);
    m_proxy->setSourceModel(m_model);
    // Keeps the filter in force when the cells are rebuilt.
    m_proxy->setDynamicSortFilter(true);
    m_proxy->setFilterKeyColumn(-1);
    setModel(m_proxy);
    connect(this, &QAbstractItemView::clicked, this, &CaseLoadView::cellClicked);
}

CaseLoadView::~CaseLoadView() = default;

bool CaseLoadView::mayChange(int ownerId)
{
    Fendal::VSetting setting;
    if (setting.isFactory())
        return true;
    // A missing client_id reads as 0, and so does a cell without an owner; without the zero test
    // these two would match.
    const int clientId = setting.value(QStringLiteral("client_id")).toInt();
    return clientId != 0 && clientId == ownerId;
}

void CaseLoadView::clearItems()
{
    if (m_moreItem) {
        m_model->removeRow(m_moreItem->row());
        // The model deletes its items, so the pointer must not outlive the row.
        m_moreItem = nullptr;
    }
    m_model->clear();
    viewport()->update();
}

void CaseLoadView::addMoreItem()
{
    m_moreItem = new QStandardItem(QIcon(QStringLiteral(":/images/more.jpg")), QString());
    // The id by which cellClicked() knows this cell from a case.
    m_moreItem->setData(-10000, IdRole);
    m_model->appendRow(m_moreItem);
}

void CaseLoadView::setData(const QVariantList &list)
{
    clearItems();
    m_list = list;
    // Set before loadItems(), so that a subclass can tell which of the two stores to build from.
    m_showsList = true;
    loadItems();
    keepShownMarks();
}

void CaseLoadView::setData(const QVariantMap &map)
{
    clearItems();
    m_map = map;
    m_showsList = false;
    loadItems();
    keepShownMarks();
}

void CaseLoadView::filter(const QString &keywords)
{
    // Read as a pattern, not as plain words: "a.c" finds "abc" too. Rows that do not match stay in
    // m_model.
    m_proxy->setFilterRegularExpression(
            QRegularExpression(keywords, QRegularExpression::CaseInsensitiveOption));
}

// Builds the cells straight from m_list and leaves the list whole, so each search starts from all
// cases. Upper and lower case differ here, unlike in filter(), and empty words match everything.
void CaseLoadView::doSelect(const QString &words)
{
    clearItems();
    for (const QVariant &entry : qAsConst(m_list)) {
        const QVariantMap map = entry.toMap();
        const QString address = map.value(QStringLiteral("address")).toString();
        const QString createTime = map.value(QStringLiteral("create_time")).toString();
        if (!address.contains(words) && !createTime.contains(words))
            continue;
        const QString thumb = map.value(QStringLiteral("thumb_url")).toString();
        const QString local = PhotoManager::cachePathForUrl(thumb);
        if (namesPicture(thumb))
            PictureFetcher::ensureCached(thumb, local);
        auto *item = new QStandardItem(QIcon(local), createTime);
        item->setData(map.value(QStringLiteral("id")).toString(), IdRole);
        item->setData(map.value(QStringLiteral("city")).toString(), CityRole);
        item->setData(address, AddressRole);
        item->setData(createTime, CreateTimeRole);
        item->setData(map.value(QStringLiteral("pid")).toString(), PidRole);
        item->setData(map.value(QStringLiteral("hide")).toString(), HideRole);
        item->setData(map.value(QStringLiteral("view_times")).toString(), ViewTimesRole);
        // The full record goes along because updateCurrent() and removeData() find a case by
        // comparing whole maps.
        item->setData(map, CaseMapRole);
        m_model->appendRow(item);
    }
}

void CaseLoadView::cellClicked(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    if (index.data(IdRole).toInt() == -10000) {
        emit sShowMore();
        return;
    }
    const QVariantMap map = index.data(CaseMapRole).toMap();
    if (map.isEmpty())
        return;
    emit sShowFull(map, m_list);
}

void CaseLoadView::doView()
{
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return;
    // one visibility change on its way at a time: the action is off until its answer
    if (!SendGuard::begin(m_viewAction))
        return;
    // A case with hide 0 is sent "1", any other value is sent "0". The action's text already
    // offers the way back: after sending "1" it reads as visible to everyone.
    const int hide = current.data(HideRole).toInt();
    m_viewAction->setText(hide != 0 ? tr("仅自己可看") : tr("所有人可看"));
    const QString id = current.data(IdRole).toString();
    const QString sentHide = QString::number(hide == 0 ? 1 : 0);
    QVariantMap body;
    body.insert(QStringLiteral("id"), id);
    body.insert(QStringLiteral("hide"), sentHide);
    // the answer changes the case it was asked for, wherever it is by then
    QVariantMap tag;
    tag.insert(QStringLiteral("id"), id);
    tag.insert(QStringLiteral("hide"), sentHide);
    QNetworkReply *reply = m_util->doView(formBody(body), tag);
    Fendal::VNetwork::limitWait(reply);
    SendGuard::endWith(m_viewAction, reply);
}

void CaseLoadView::doViewDone(const QString &content, const QVariant &tag)
{
    if (!isYes(content)) {
        WarnDlg dialog(window());
        dialog.setTitle(tr("警告"));
        dialog.setText(tr("设置失败:") + content);
        dialog.exec();
        return;
    }
    const QVariantMap request = tag.toMap();
    const QString id = request.value(QStringLiteral("id")).toString();
    for (int at = 0; at < m_list.size(); ++at) {
        QVariantMap record = m_list.at(at).toMap();
        if (record.value(QStringLiteral("id")).toString() != id)
            continue;
        record.insert(QStringLiteral("hide"), request.value(QStringLiteral("hide")));
        // The record is changed, not just the cell, so that a later rebuild or delete works with
        // the new value.
        m_list.replace(at, record);
        clearItems();
        loadItems();
        return;
    }
    // a case no longer listed is left alone
}

void CaseLoadView::doEdit()
{
    // With no current cell the map sent is empty.
    emit sEdit(currentIndex().data(CaseMapRole).toMap());
}

void CaseLoadView::doDelete()
{
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return;
    // Copied before the question: exec() runs an event loop in which the cells can be rebuilt, and
    // the index would then be stale.
    const QString id = current.data(IdRole).toString();
    QVariantMap map = current.data(CaseMapRole).toMap();
    if (m_deleting.contains(id))
        return; // already on its way
    WarnDlg ask(window());
    ask.setTitle(tr("确认删除"));
    ask.setText(tr("删除后，该操作将无法恢复,是否确认？"));
    if (ask.exec() != 1)
        return;
    // Entered after the consent, so a refusal leaves nothing to take back.
    m_deleting.insert(id);
    QVariantMap body;
    body.insert(QStringLiteral("id"), id);
    QVariantMap tag;
    // The record as the cell holds it, for removeData() to match; the other copy is certain to
    // hold the id, which deleteDone() needs.
    tag.insert(QStringLiteral("kept"), map);
    map.insert(QStringLiteral("id"), id);
    tag.insert(QStringLiteral("deleted"), map);
    m_util->doDelete(formBody(body), tag);
}

void CaseLoadView::deleteDone(const QString &content, const QVariant &tag)
{
    const QVariantMap request = tag.toMap();
    const QVariantMap deleted = request.value(QStringLiteral("deleted")).toMap();
    const QString id = deleted.value(QStringLiteral("id")).toString();
    // Cleared whatever the answer says, so a failed delete can be tried again.
    m_deleting.remove(id);
    if (!isYes(content)) {
        // the cell stays: the case is still there
        WarnDlg dialog(window());
        dialog.setTitle(tr("删除"));
        dialog.setText(tr("删除失败:") + content);
        dialog.exec();
        return;
    }
    removeData(request.value(QStringLiteral("kept")).toMap());
    // Sent even when removeData() found nothing because the list was replaced meanwhile.
    emit sDeleteOne(deleted);
    if (m_deleteLocal)
        CaseLoadViewUtil::deleteLocalCase(id);
}

void CaseLoadView::updateCurrent(const QVariantMap &map)
{
    // The old record comes from the current cell, so this must run before another cell becomes
    // current. The rebuild resets the model and leaves no current cell.
    const QVariantMap old = currentIndex().data(CaseMapRole).toMap();
    const int at = m_list.indexOf(old);
    if (at < 0)
        return;
    m_list.replace(at, map);
    clearItems();
    loadItems();
}

void CaseLoadView::removeData(const QVariantMap &map)
{
    const int at = m_list.indexOf(map);
    if (at < 0)
        return;
    m_list.removeAt(at);
    clearItems();
    loadItems();
    keepShownMarks();
}

namespace {

bool isFoldCell(const QModelIndex &index)
{
    // A cell without a kind, such as those doSelect() builds, counts as no folder and is marked
    // among the images.
    return index.data(CaseLoadView::KindRole).toString() == QLatin1String("FOLD");
}

} // namespace

bool CaseLoadView::isMarked(const QModelIndex &index) const
{
    if (!index.isValid())
        return false;
    const QString id = index.data(IdRole).toString();
    // Folder 7 and photo 7 are different cells, hence a list for each.
    return isFoldCell(index) ? m_selectedFolds.contains(id) : m_selectedImages.contains(id);
}

QList<QModelIndex> CaseLoadView::selectedIndexList() const
{
    QList<QModelIndex> marked;
    // Walks the proxy, so a marked cell the filter hides is left out, though its id stays marked.
    for (int row = 0; row < m_proxy->rowCount(); ++row) {
        const QModelIndex index = m_proxy->index(row, 0);
        if (isMarked(index))
            marked.append(index);
    }
    return marked;
}

void CaseLoadView::selectIndex(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    const QString id = index.data(IdRole).toString();
    if (isFoldCell(index))
        addSelectedFold(id);
    else
        addSelectedImage(id);
    // Marks are unknown to the model, so no change signal repaints the cells.
    viewport()->update();
}

void CaseLoadView::unselectIndex(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    const QString id = index.data(IdRole).toString();
    if (isFoldCell(index))
        removeSelectedFold(id);
    else
        removeSelectedImage(id);
    viewport()->update();
}

void CaseLoadView::clearSelectedIndexes()
{
    m_selectedFolds.clear();
    m_selectedImages.clear();
    viewport()->update();
}

void CaseLoadView::keepShownMarks()
{
    if (m_selectedFolds.isEmpty() && m_selectedImages.isEmpty())
        return;
    QStringList folds;
    QStringList images;
    // Walks the source model, not the proxy, so a mark survives while the filter hides its cell.
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const QModelIndex index = m_model->index(row, 0);
        if (!isMarked(index))
            continue;
        const QString id = index.data(IdRole).toString();
        if (isFoldCell(index))
            folds.append(id);
        else
            images.append(id);
    }
    // in the order they were marked
    auto kept = [](const QStringList &marks, const QStringList &shown) {
        QStringList result;
        for (const QString &id : marks) {
            if (shown.contains(id))
                result.append(id);
        }
        return result;
    };
    // Marks 5, 9, 2 with cells 2 and 5 left become 5, 2.
    m_selectedFolds = kept(m_selectedFolds, folds);
    m_selectedImages = kept(m_selectedImages, images);
}

void CaseLoadView::addSelectedFold(const QString &id)
{
    // Each id is held once: removeOne() drops a single entry, and a second would keep the cell
    // marked.
    if (!m_selectedFolds.contains(id))
        m_selectedFolds.append(id);
}

void CaseLoadView::addSelectedImage(const QString &id)
{
    if (!m_selectedImages.contains(id))
        m_selectedImages.append(id);
}

void CaseLoadView::mousePressEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->pos());
    // a case card is opened by a click, never marked for the folder operations
    if (index.isValid() && m_editMode && index.data(KindRole).toString() != QLatin1String("CASE")
        && mayChange(index.data(ClientIdRole).toInt())) {
        setPressPos(event->pos());
        if (!isMarked(index))
            selectIndex(index);
        else
            unselectIndex(index);
        emit refreshed();
    }
    // The base class gets the press too, since the current cell and clicked() depend on it.
    QListView::mousePressEvent(event);
}

void CaseLoadView::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->pos());
    if (index.isValid() && !m_editMode) {
        const int id = index.data(IdRole).toInt();
        const QString kind = index.data(KindRole).toString();
        if (kind == QLatin1String("FOLD") && (m_level == 1 || m_level == 2)) {
            // Level 1 opens as 2 and level 2 as 3; at 3, or at the initial -1, folders stay shut.
            // The signal carries the raised level.
            ++m_level;
            emit foldClicked(id, m_level, index.data(NameRole).toString());
        } else if (kind == QLatin1String("IMAGE")) {
            emit imageClicked(id);
        }
    }
    QListView::mouseDoubleClickEvent(event);
}

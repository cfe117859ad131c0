/*
 * Keeps the editor's photo tiles in one item model, where UserRole + 1 holds a server photo's id
 * or the add tile's marker and UserRole + 2 a file path or picture address. Photos picked from
 * disk go into the model and into m_paths, photos of the server into the model only. Loads and
 * deletes are sent through m_util; their answers come back to loadDone and deleteDone, which match
 * them by load serial or photo id.
 */
#include "caseeditview.h"

#include "caseeditdelegate.h"
#include "caseeditviewutil.h"
#include "filechooser.h"
#include "filefilter.h"
#include "photomanager.h"
#include "picturefetcher.h"
#include "publicfunc.h"
#include "sendguard.h"
#include "vcommand.h"
#include "vjson.h"
#include "vsetting.h"
#include "warndlg.h"

#include <QFileDialog>
#include <QIcon>
#include <QMouseEvent>
#include <QStandardItemModel>

namespace {
// Sits in the role that holds a server photo's id on other tiles, so code reading that role rules
// the add tile out first.
constexpr int AddTileId = -1000;

// A file that cannot be read gives a null pixmap, and so a tile without a picture instead of an
// error.
QIcon editTileIcon(const QString &path)
{
    return QIcon(QPixmap(path));
}
} // namespace

CaseEditView::CaseEditView(QWidget *parent)
    : QListView(parent)
    , m_model(new QStandardItemModel(this))
    , m_util(new CaseEditViewUtil)
    , m_delegate(new CaseEditDelegate(this))
{
    setModel(m_model);
    setViewMode(QListView::IconMode);
    setMovement(QListView::Static);
    setResizeMode(QListView::Adjust);
    setUniformItemSizes(true);
    setWrapping(true);
    setEditTriggers(QAbstractItemView::AllEditTriggers);
    setIconSize(QSize(110, 110));
    setGridSize(QSize(150, 150));
    setItemDelegate(m_delegate);
    connect(m_delegate, &CaseEditDelegate::sDelClick, this, &CaseEditView::doDelete);
    connect(m_util, &CaseEditViewUtil::sLoadDone, this, &CaseEditView::loadDone);
    connect(m_util, &CaseEditViewUtil::sDeteleDone, this, &CaseEditView::deleteDone);
}

CaseEditView::~CaseEditView()
{
    // Created without a parent, so nothing else deletes it; the model is a child of the view and
    // goes with it.
    delete m_util;
}

void CaseEditView::clear()
{
    m_paths.clear();
    m_model->clear();
    // Clearing the model has deleted the add tile, and a pointer kept here would dangle in
    // mouseReleaseEvent.
    m_addTile = nullptr;
    // a load still under way belongs to the case shown before
    m_loads.dropAll();
}

void CaseEditView::addAddTile()
{
    auto *tile = new QStandardItem(QIcon(QStringLiteral(":/images/addPhoto.png")), QString());
    tile->setData(AddTileId, Qt::UserRole + 1);
    m_model->appendRow(tile);
    m_addTile = tile;
}

void CaseEditView::removeAddTile()
{
    clearSelection();
    if (!m_addTile)
        return;
    // The row is asked for now because photos deleted before the tile move it up. removeRow also
    // deletes the item, hence the null after it.
    m_model->removeRow(m_addTile->row());
    m_addTile = nullptr;
}

// The add tile has to be gone before this runs: a new one is appended at the end even if the
// chooser returns no file.
void CaseEditView::pickPhotos()
{
    Fendal::VSetting setting;
    const QStringList files = FileChooser::openFiles(
            this, tr("选择图片"), StartFolder::Pictures,
            FileFilter::of(tr("格式"),
                           { QStringLiteral("*.jpg"), QStringLiteral("*.bmp"), QStringLiteral("*.png") }));
    for (const QString &file : files) {
        // a refused photo stays out of the path list, or every save would stop at it
        if (!PublicFunc::getInstance()->checkPictureLoadable(file))
            continue;
        auto *tile = new QStandardItem(editTileIcon(file), QString());
        // UserRole + 1 stays unset here; the empty id is how doDelete knows a photo that is only
        // on disk.
        tile->setData(file, Qt::UserRole + 2);
        m_model->appendRow(tile);
        m_paths.append(file);
    }
    addAddTile();
}

void CaseEditView::loadCase(const QVariantMap &caseMap)
{
    // Set before the request goes out: one that cannot be sent is answered inside this call, and
    // loadDone reads m_case.
    m_case = caseMap;
    QVariantMap request;
    const QString id = caseMap.value(QStringLiteral("id")).toString();
    request.insert(QStringLiteral("id"), id);
    bool ok = false;
    const QByteArray json = ::serialize(request, ok);
    // The serial travels as the request's tag, so when two cases are opened in quick succession
    // the answer for the first is dropped.
    const quint64 serial = m_loads.begin();
    m_util->loadPhotos(Fendal::VCommand::formData(json), serial);
}

void CaseEditView::loadDone(const QString &content, const QVariant &tag)
{
    if (!m_loads.isLatest(tag.toULongLong()))
        return; // the editor was reset or shows another case
    m_model->clear();
    m_addTile = nullptr;
    const QString coverFile = PhotoManager::cachePathForUrl(m_case.value(QStringLiteral("thumb_url")).toString());
    m_model->appendRow(new QStandardItem(editTileIcon(coverFile), QString()));

    bool ok = false;
    const QVariant parsed = ::parse(content, ok);
    // An answer that does not parse leaves the case's own picture alone in the list, with no add
    // tile.
    if (!ok)
        return;
    const QVariantList photos = parsed.toList();
    for (const QVariant &entry : photos) {
        const QVariantMap photo = entry.toMap();
        const QString thumbUrl = photo.value(QStringLiteral("thumb_url")).toString();
        const QString cacheFile = PhotoManager::cachePathForUrl(thumbUrl);
        // Asked for before the tile is made, because the icon reads the cache file once and does
        // not follow later changes. An address of two quote characters counts as none.
        if (!thumbUrl.isEmpty() && thumbUrl != QLatin1String("''"))
            PictureFetcher::ensureCached(thumbUrl, cacheFile);
        auto *tile = new QStandardItem(editTileIcon(cacheFile), QString());
        tile->setData(photo.value(QStringLiteral("id")).toString(), Qt::UserRole + 1);
        tile->setData(photo.value(QStringLiteral("file_url")).toString(), Qt::UserRole + 2);
        m_model->appendRow(tile);
    }
    addAddTile();
}

void CaseEditView::doDelete()
{
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    if (selected.isEmpty())
        return;
    const QModelIndex index = selected.first();
    if (CaseEditDelegate::isAddTile(index))
        return;
    const QString id = index.data(Qt::UserRole + 1).toString();
    if (id.isEmpty()) {
        // picked from disk: nothing of it is on the server yet
        m_paths.removeOne(index.data(Qt::UserRole + 2).toString());
        // The path was read from the index before its row goes. A file picked twice has two tiles
        // and two path entries, and one of each is removed.
        m_model->removeRow(index.row());
        return;
    }
    // one delete on its way at a time: the list is off until its answer
    if (!SendGuard::begin(this))
        return;
    QVariantMap request;
    request.insert(QStringLiteral("id"), id);
    bool ok = false;
    QNetworkReply *reply = m_util->deletePhoto(Fendal::VCommand::formData(::serialize(request, ok)), id);
    SendGuard::endWith(this, reply);
}

void CaseEditView::deleteDone(const QString &content, const QVariant &tag)
{
    // Only the exact text "yes" removes the tile; the empty answer of a request that could not be
    // sent ends in the warning.
    if (content == QLatin1String("yes")) {
        // the tile of the photo asked for, wherever it is by now; one gone is left alone
        const int row = rowOfPhoto(tag.toString());
        if (row >= 0)
            m_model->removeRow(row);
        return;
    }
    WarnDlg warn(window());
    warn.setTitle(tr("删除"));
    warn.setText(tr("删除失败:") + content);
    warn.exec();
}

int CaseEditView::rowOfPhoto(const QString &id) const
{
    // Picked photos and the case's own picture have no id, so an empty one would match the first
    // of them.
    if (id.isEmpty())
        return -1;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const QModelIndex index = m_model->index(row, 0);
        if (!CaseEditDelegate::isAddTile(index) && index.data(Qt::UserRole + 1).toString() == id)
            return row;
    }
    return -1;
}

void CaseEditView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_addTile) {
        const QModelIndex index = indexAt(event->pos());
        if (index.isValid() && index.row() == m_addTile->row()) {
            // Taken out first so that the picked photos do not land behind it. The event is not
            // passed on, as the tile it hit no longer exists.
            removeAddTile();
            pickPhotos();
            return;
        }
    }
    QListView::mouseReleaseEvent(event);
}

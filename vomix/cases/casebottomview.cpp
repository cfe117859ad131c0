/*
 * Shows a case's pictures as a wrapped grid of icons. A load goes through the hidden helper,
 * either to the server or to local data, and both answers end in setPhotos, which turns each entry
 * into a tile. Tiles sit in a standard item model behind a sort/filter proxy, and a click reads
 * the id and address back out of the tile's roles. Loading does not empty the view, so clearPhotos
 * has to come before the next case.
 */
#include "casebottomview.h"

#include "casebottomviewutil.h"
#include "casereplies.h"
#include "fittedthumbdelegate.h"
#include "photomanager.h"
#include "picturefetcher.h"
#include "vcommand.h"
#include "vjson.h"

#include <QMouseEvent>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>

CaseBottomView::CaseBottomView(QWidget *parent)
    : QListView(parent)
{
    m_model = new QStandardItemModel(this);
    m_proxy = new QSortFilterProxyModel(this);
    m_proxy->setSourceModel(m_model);
    m_proxy->setDynamicSortFilter(true);
    m_proxy->setFilterKeyColumn(-1);
    setModel(m_proxy);
    // As a child widget the helper would appear together with the view, so it is hidden at once.
    m_util = new CaseBottomViewUtil(this);
    m_util->hide();
    connect(m_util, &CaseBottomViewUtil::sLoadDone, this, &CaseBottomView::loadDone);
    connect(m_util, &CaseBottomViewUtil::sCaseBottomViewData, this, &CaseBottomView::doOffline);

    setViewMode(QListView::IconMode);
    setMovement(QListView::Static);
    setResizeMode(QListView::Adjust);
    setAlternatingRowColors(false);
    setWrapping(true);
    setIconSize(QSize(70, 120));
    // A 110x140 cell leaves 40 pixels across and 20 down around the 70x120 icon.
    setGridSize(QSize(110, 140));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // each photo whole at its own shape, a chosen one framed, not tinted
    setItemDelegate(new FittedThumbDelegate(FittedThumbDelegate::ItemIcon, FittedThumbDelegate::StyleCell, this));
}

CaseBottomView::~CaseBottomView() = default;

void CaseBottomView::clearPhotos()
{
    m_loads.dropAll();
    m_photos.clear();
    m_model->clear();
}

void CaseBottomView::loadCasePhotos(const QString &caseId)
{
    m_caseId = caseId;
    // The serial is taken before the branch, so a local load also outdates a server request still
    // under way.
    const quint64 serial = m_loads.begin();
    if (m_hide) {
        m_util->loadLocalPhotos(caseId);
        return;
    }
    QVariantMap request;
    request.insert(QStringLiteral("id"), caseId);
    bool ok = false;
    m_util->loadServerPhotos(Fendal::VCommand::formData(::serialize(request, ok)), serial);
}

void CaseBottomView::loadDone(const QString &reply, const QVariant &tag)
{
    if (!m_loads.isLatest(tag.toULongLong()))
        return;
    bool ok = false;
    const QVariant parsed = ::parse(reply, ok);
    // An answer that cannot be parsed leaves the current tiles and photo list as they were.
    if (!ok)
        return;
    const QVariantList photos = parsed.toList();
    // Directly connected receivers run before setPhotos, so photos() still gives them the previous
    // list; the new one is the argument.
    emit sDetailData(photos);
    setPhotos(photos);
}

void CaseBottomView::doOffline(const QVariantList &photos)
{
    setPhotos(photos);
}

QStandardItem *CaseBottomView::makeTile(const QString &id, const QString &thumbUrl, const QString &fileUrl)
{
    const QString cacheFile = PhotoManager::cachePathForUrl(thumbUrl);
    if (CaseReplies::namesPicture(thumbUrl) && !PictureFetcher::holdsPicture(cacheFile))
        PictureFetcher::ensureCached(thumbUrl, cacheFile);
    auto *tile = new QStandardItem(QIcon(cacheFile), QString());
    tile->setData(id, IdRole);
    tile->setData(fileUrl, FileUrlRole);
    return tile;
}

// Replaces the stored list but appends the rows, which keeps a tile already placed by addCaseTile
// in front.
void CaseBottomView::setPhotos(const QVariantList &photos)
{
    m_photos = photos;
    for (const QVariant &entry : photos) {
        const QVariantMap photo = entry.toMap();
        m_model->appendRow(makeTile(photo.value(QStringLiteral("id")).toString(),
                                    photo.value(QStringLiteral("thumb_url")).toString(),
                                    photo.value(QStringLiteral("file_url")).toString()));
    }
}

// The case tile is not added to m_photos: with three photos the model has four rows, and photo 0
// is in row 1.
void CaseBottomView::addCaseTile(const QString &caseId, const QString &thumbUrl, const QString &fileUrl)
{
    m_model->insertRow(0, makeTile(caseId, thumbUrl, fileUrl));
}

void CaseBottomView::mouseReleaseEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->pos());
    if (index.isValid())
        emit sClick(index.data(IdRole).toString(), index.data(FileUrlRole).toString());
}

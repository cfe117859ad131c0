/*
 * Shows the phone pictures held on the server and lets the user zoom, delete, take or drag them.
 * loadPhotos() asks for the whole list, and fill() empties the model, fetches thumbnails the cache
 * lacks and adds the pictures in the order sent. A successful delete loads again instead of
 * patching the model. Loads are numbered through m_loads, so an answer overtaken by a newer
 * request is not shown. A selection is read as matching lists of ids, thumbnails and files: the
 * ids go into delete commands, the addresses into sImages or the drag data.
 */
#include "mobileview.h"

#include "confirmdlg.h"
#include "httpfile.h"
#include "mobilemodel.h"
#include "photomanager.h"
#include "sendguard.h"
#include "showfullview.h"
#include "vcommand.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vreply.h"
#include "vsetting.h"
#include "warndlg.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDrag>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QNetworkReply>
#include <QSortFilterProxyModel>
#include <algorithm>

using Fendal::VCommand;
using Fendal::VNetwork;
using Fendal::VSetting;

namespace {
bool worthDownloading(const QString &url)
{
    // Two quote characters alone count as no address, just like an empty text, so no request is
    // made for either.
    return !url.isEmpty() && url != QLatin1String("''");
}
} // namespace

MobileView::MobileView(QWidget *parent)
    : QListView(parent)
{
    m_model = new MobileModel(this);
    // The view deals in proxy indexes; a row has to pass through mapToSource() before it is used
    // on m_model, as deletePic() does.
    m_proxy = new QSortFilterProxyModel(this);
    m_proxy->setDynamicSortFilter(true);
    m_proxy->setFilterKeyColumn(-1);
    m_proxy->setSourceModel(m_model);
    setModel(m_proxy);

    setViewMode(QListView::IconMode);
    // The user cannot move items about in the view; dragging them out is done by mouseMoveEvent().
    setMovement(QListView::Static);
    setAlternatingRowColors(false);
    setIconSize(QSize(200, 200));
    setGridSize(QSize(210, 210));
    setEditTriggers(QAbstractItemView::NoEditTriggers);

    m_refreshAction = new QAction(tr("刷新(&F5)"), this);
    m_zoomAction = new QAction(tr("放大"), this);
    m_deleteAction = new QAction(tr("删除图片(&D)"), this);
    connect(m_deleteAction, &QAction::triggered, this, &MobileView::deletePic);
    connect(m_refreshAction, &QAction::triggered, this, &MobileView::refresh);
    connect(m_zoomAction, &QAction::triggered, this, &MobileView::zoomIn);

    loadPhotos();
}

// A load still under way takes its wait cursor with it (m_waitCursor).
MobileView::~MobileView() = default;

// A full address passes unchanged. Anything else goes below the root of the endpoint: root R and
// "a/b.jpg" give "R/a/b.jpg".
QString MobileView::absoluteUrl(const QString &endpoint, const QString &url) const
{
    if (url.startsWith(QLatin1String("http://")) || url.startsWith(QLatin1String("https://")))
        return url;
    return VNetwork::getInstance(endpoint)->getServerRootPath() + QLatin1Char('/') + url;
}

void MobileView::refresh()
{
    loadPhotos();
}

void MobileView::loadPhotos()
{
    // With two refreshes in a row, the first one's serial is no longer the latest when its answer
    // comes, so it only restores the cursor, even if it arrives last.
    const quint64 serial = m_loads.begin();
    m_waitCursor.start();
    if (VSetting().isOffLine()) {
        // The inbox is kept nowhere on this desktop, so it is empty offline.
        fill(QString());
        m_waitCursor.restore();
        return;
    }
    QNetworkReply *reply = VNetwork::getInstance(QStringLiteral("weixin"))
                               ->getData(QStringLiteral("&cmd=load_photo"), false, false);
    if (!reply) {
        m_model->clear();
        m_waitCursor.restore();
        return;
    }
    Fendal::VReply::onFinished(reply, this, [this, serial](QNetworkReply *ended) {
        // a refresh or the reload after a delete asked again meanwhile: that one fills
        if (m_loads.isLatest(serial))
            loadDataDone(ended);
        else
            m_waitCursor.restore();
    });
}

void MobileView::loadDataDone(QNetworkReply *reply)
{
    fill(QString::fromUtf8(reply->readAll()));
    m_waitCursor.restore();
}

void MobileView::fill(const QString &text)
{
    // Emptied before the new text is read, so an answer without pictures leaves an empty inbox and
    // not the previous one.
    m_model->clear();
    QVariantList photos;
    if (!VSetting().isOffLine()) {
        bool ok = true;
        photos = parse(text, ok).toList();
    }
    for (const QVariant &entry : qAsConst(photos)) {
        const QVariantMap photo = entry.toMap();
        const int id = photo.value(QStringLiteral("id")).toInt();
        const QString thumbUrl = photo.value(QStringLiteral("thumb_url")).toString();
        const QString fileUrl = photo.value(QStringLiteral("file_url")).toString();
        const QString cacheFile = PhotoManager::cachePathForUrl(thumbUrl);
        // The cached file is decoded, not just looked for: a missing or damaged one gives a null
        // image and is fetched again. This comes before addPhoto(), which takes the icon from the
        // same path.
        if (QImage(cacheFile).isNull() && worthDownloading(thumbUrl)) {
            HttpFile http;
            http.downloadToFile(absoluteUrl(QStringLiteral("weixin"), thumbUrl), cacheFile, QString());
        }
        m_model->addPhoto(id, thumbUrl, fileUrl);
    }
}

// Position n in the three lists is the same picture. Values are appended, so callers pass empty
// lists; the order is that of the selection model, not necessarily that of the view.
void MobileView::selectedPhotos(QStringList &ids, QStringList &thumbs, QStringList &files) const
{
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    for (const QModelIndex &index : selected) {
        ids << index.data(MobileModel::IdRole).toString();
        thumbs << index.data(MobileModel::ThumbRole).toString();
        files << index.data(MobileModel::FileRole).toString();
    }
}

void MobileView::zoomIn()
{
    const QModelIndex index = currentIndex();
    const QString fileUrl = index.data(MobileModel::FileRole).toString();
    const QString cacheFile = PhotoManager::cachePathForUrl(fileUrl);
    // The full picture is fetched only when it is first zoomed; later zooms find it in the cache.
    if (QImage(cacheFile).isNull() && worthDownloading(fileUrl)) {
        HttpFile http;
        http.downloadToFile(absoluteUrl(QStringLiteral("defalut"), fileUrl), cacheFile, QString());
    }
    if (!m_viewer)
        m_viewer = new ShowFullView(m_viewerParent.data());
    m_viewer->setPixmap(QPixmap(cacheFile));
    m_viewer->showFullScreen();
}

void MobileView::deletePic()
{
    // one delete of the menu's on its way at a time: the action is off until its answer
    if (!SendGuard::begin(m_deleteAction))
        return;
    ConfirmDlg confirm(window());
    confirm.setTitle(tr("确认删除"));
    confirm.setText(tr("删除后，该操作将无法恢复，确认？"));
    if (confirm.exec() != 1) {
        // No request goes out after a refusal, so no answer would ever free the action; it has to
        // be done here.
        SendGuard::end(m_deleteAction);
        return;
    }

    // The ids are read before the rows go, because removing a row also takes it out of the
    // selection.
    QStringList ids, thumbs, files;
    selectedPhotos(ids, thumbs, files);
    QList<int> rows;
    for (const QModelIndex &index : selectionModel()->selectedIndexes())
        rows << m_proxy->mapToSource(index).row();
    // Highest row first, since a removal moves the later rows up by one: of rows 1 and 3, removing
    // 3 leaves 1 in place, while removing 1 first would turn 3 into 2.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    for (int row : qAsConst(rows))
        m_model->removeRow(row);
    // a load asked before would bring the deleted pictures back
    m_loads.dropAll();
    sendDelete(ids.join(QLatin1Char(',')), m_deleteAction);
}

void MobileView::delPhoto(const QString &ids)
{
    // pictures filed for a dealer leave the inbox once per filing answer: a
    // drop is no press that could go twice. The ids are the ones that drop
    // carried: a later drag may have chosen others meanwhile.
    if (ids.isEmpty())
        return;
    sendDelete(ids, nullptr);
}

// The control is what SendGuard switched off for this delete, or null for a drop. It is freed at
// once when no request could be made, otherwise together with the reply.
void MobileView::sendDelete(const QString &ids, QObject *control)
{
    m_waitCursor.start();
    const QString cmd = VCommand(QStringLiteral("del_photo")).add(QStringLiteral("ids"), ids);
    QNetworkReply *reply = VNetwork::getInstance(QStringLiteral("weixin"))->getData(cmd, false, false);
    if (!reply) {
        SendGuard::end(control);
        WarnDlg warn(window());
        warn.setText(tr("  删除出错"));
        warn.exec();
        m_waitCursor.restore();
        return;
    }
    VNetwork::limitWait(reply);
    Fendal::VReply::onFinished(reply, this, &MobileView::deleteDone);
    SendGuard::endWith(control, reply);
}

void MobileView::deleteDone(QNetworkReply *reply)
{
    const QString text = QString::fromUtf8(reply->readAll());
    // Only the exact text "yes" is success; an error text or an empty answer leads to the warning.
    if (text == QLatin1String("yes")) {
        loadPhotos();
    } else {
        WarnDlg warn(window());
        warn.setText(tr("  删除出错"));
        warn.exec();
    }
    m_waitCursor.restore();
}

void MobileView::takeSelected()
{
    QStringList ids, thumbs, files;
    // Read before the reload, which clears the model and the selection with it; the copies are
    // what sImages carries.
    selectedPhotos(ids, thumbs, files);
    WaitCursor wait;
    const QString cmd = VCommand(QStringLiteral("del_photo")).add(QStringLiteral("ids"), ids.join(QLatin1Char(',')));
    VNetwork::getInstance(QStringLiteral("weixin"))->runCmd(cmd);
    wait.restore();
    loadPhotos();
    emit sImages(thumbs, files);
}

QList<QAction *> MobileView::menuActions(const QPoint &pos) const
{
    QList<QAction *> actions { m_refreshAction };
    if (indexAt(pos).isValid())
        actions << m_zoomAction << m_deleteAction;
    return actions;
}

void MobileView::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu menu(this);
    menu.addActions(menuActions(event->pos()));
    menu.exec(event->globalPos());
}

void MobileView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        if (!indexAt(event->pos()).isValid())
            clearSelection();
        // The mode is set before the base class handles the press, as that is where the selection
        // changes. The modifiers are compared whole, so Ctrl with Shift still selects a single
        // picture.
        setSelectionMode(event->modifiers() == Qt::ControlModifier ? QAbstractItemView::MultiSelection
                                                                   : QAbstractItemView::SingleSelection);
    }
    QListView::mousePressEvent(event);
}

void MobileView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The first press of the double click has made this picture the current one, which is what
    // zoomIn() reads.
    if (event->button() == Qt::LeftButton && indexAt(event->pos()).isValid())
        zoomIn();
    QListView::mouseDoubleClickEvent(event);
}

QString MobileView::photoIdsFormat()
{
    return QStringLiteral("application/x-vomix-inbox-ids");
}

QMimeData *MobileView::dragPayload()
{
    QStringList ids, thumbs, files;
    selectedPhotos(ids, thumbs, files);
    m_draggedIds = ids.join(QLatin1Char(','));
    auto *payload = new QMimeData;
    // Two pictures give "t1,t2;f1,f2"; MobileClientView::dropEvent() splits this at the semicolon,
    // so the order of the halves must match there.
    payload->setText(thumbs.join(QLatin1Char(',')) + QLatin1Char(';') + files.join(QLatin1Char(',')));
    payload->setData(photoIdsFormat(), m_draggedIds.toUtf8());
    // The first thumbnail stands for the whole selection under the cursor, and dropEvent() files
    // nothing unless the data holds an image.
    const QImage image = thumbs.isEmpty() ? QImage() : QImage(PhotoManager::cachePathForUrl(thumbs.first()));
    payload->setImageData(image);
    return payload;
}

void MobileView::mouseMoveEvent(QMouseEvent *event)
{
    // Hover moves (mouse tracking, synthetic moves after a layout change)
    // must not start a drag: only a move with the button held does.
    if (!(event->buttons() & Qt::LeftButton)) {
        QListView::mouseMoveEvent(event);
        return;
    }
    QMimeData *payload = dragPayload();
    const QImage image = qvariant_cast<QImage>(payload->imageData());
    auto *drag = new QDrag(this);
    // The drag owns the payload from here on, so it is not deleted in this method.
    drag->setMimeData(payload);
    if (!image.isNull())
        drag->setPixmap(QPixmap::fromImage(image.scaled(40, 40, Qt::IgnoreAspectRatio, Qt::FastTransformation)));
    drag->exec(Qt::MoveAction);
    QListView::mouseMoveEvent(event);
}

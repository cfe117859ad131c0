/*
 * Shows a product's pictures in an icon grid and reports the one that is clicked. setDetailList
 * rebuilds the view's own model, taking each picture from the local cache or, when online,
 * downloading it there first, one after another. mouseReleaseEvent turns the item under the cursor
 * into the record that sRoomClicked carries.
 */
#include "productdetailview.h"

#include "httpfile.h"
#include "photomanager.h"
#include "vnetwork.h"

#include <QAtomicInt>
#include <QDebug>
#include <QMouseEvent>
#include <QStandardItemModel>
#include <QTimer>

namespace {

// One limit for every view in the process. Relaxed access is enough, as only the number itself is
// shared.
QAtomicInt g_downloadTimeout(ProductDetailView::DefaultDownloadTimeoutMs);

// Fetches a missing picture, giving up after the time limit so that a
// silent server cannot hold the screen.
void downloadWithLimit(const QString &url, const QString &path)
{
    HttpFile file;
    // Timer and file are both local, so a download that ends early takes its timer with it.
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &file, &HttpFile::breakDown);
    limit.start(ProductDetailView::downloadTimeout());
    file.downloadToFile(url, path, QString());
}

} // namespace

ProductDetailView::ProductDetailView(QWidget *parent)
    : ListView(parent), m_detailModel(new QStandardItemModel)
{
    setModel(m_detailModel);
    setViewMode(QListView::IconMode);
    setMovement(QListView::Static);
    setResizeMode(QListView::Adjust);
    setAlternatingRowColors(false);
    setUniformItemSizes(true);
    setWrapping(true);
    setIconSize(QSize(130, 125));
}

ProductDetailView::~ProductDetailView()
{
    // A view does not own its model, so it is detached here before the model is deleted.
    setModel(nullptr);
    delete m_detailModel;
}

void ProductDetailView::setDownloadTimeout(int msecs)
{
    g_downloadTimeout.storeRelaxed(msecs);
}

int ProductDetailView::downloadTimeout()
{
    return g_downloadTimeout.loadRelaxed();
}

// Each missing picture gets its own time limit, so with the default of 30000 ms four silent
// addresses can take two minutes.
void ProductDetailView::setDetailList(const QVariantList &records)
{
    m_detailModel->clear();
    const QString root = Fendal::VNetwork::getInstance(QStringLiteral("card"))->getServerRootPath();
    const bool offline = PhotoManager::offline();
    for (const QVariant &record : records) {
        const QVariantMap map = record.toMap();
        const QString address = map.value(QStringLiteral("file_url")).toString();
        const QString name = map.value(QStringLiteral("name")).toString();
        const QString localFile = PhotoManager::cachePathForUrl(address);
        QImage picture(localFile);
        // offline only what an online session kept shows; the rest is the
        // white box, asked of no one
        if (picture.isNull() && !address.isEmpty() && address != QLatin1String("''") && !offline) {
            downloadWithLimit(root + QLatin1Char('/') + address, localFile);
            picture.load(localFile);
        }
        // Only shrinks: 260 by 100 becomes 130 by 50, while 80 by 60 keeps its size. A null
        // picture measures 0 by 0 and is left alone.
        if (picture.width() > 130 || picture.height() > 100)
            picture = picture.scaled(130, 100, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        // the picture itself, not padded with white to the box: the list
        // draws it whole at its own shape; a missing one shows the white box
        QPixmap shown;
        if (picture.isNull()) {
            shown = QPixmap(130, 100);
            shown.fill(QColor(255, 255, 255, 255));
        } else {
            shown = QPixmap::fromImage(picture);
        }
        auto *item = new QStandardItem(name);
        item->setData(shown, Qt::DecorationRole);
        item->setSizeHint(QSize(130, 100));
        item->setData(name, Qt::UserRole + 2);
        item->setData(address, Qt::UserRole + 13);
        // The width after scaling; 0 marks a missing picture.
        item->setData(picture.isNull() ? 0 : picture.width(), Qt::UserRole + 20);
        m_detailModel->appendRow(item);
    }
}

void ProductDetailView::mouseReleaseEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->pos());
    // A release on empty space reports nothing and keeps the last record.
    if (!index.isValid())
        return;
    m_info.id = index.data(Qt::UserRole).toInt();
    m_info.name = index.data(Qt::UserRole + 2).toString();
    m_info.fileUrl = index.data(Qt::UserRole + 12).toString();
    m_info.thumbUrl = index.data(Qt::UserRole + 13).toString();
    emit sRoomClicked(m_info);
    qDebug() << "emit sRoomClicked(m_info, 0);";
}

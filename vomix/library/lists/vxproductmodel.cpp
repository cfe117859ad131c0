/*
 * Holds product records until they are wanted, makes them into card items and keeps the cards'
 * pictures and marks up to date. Records enter through addProduct, wait in m_pending, and leave in
 * batches through addItems, which has createItem build and append each card. A thumbnail comes
 * from the picture cache at once, or is set later when its download ends. Cards of the local load
 * skip the waiting list and are built whole by createLocalItem. The items outlive the model's
 * rows, so reset takes them out before anything clears the model.
 */
#include "vxproductmodel.h"

#include "downloadmanager.h"
#include "imagedownloadinfo.h"
#include "imagedownloadtask.h"
#include "photomanager.h"
#include "plaintext.h"
#include "vcommand.h"
#include "vdatabase.h"
#include "vnetwork.h"
#include "vxstandarditem.h"

#include <QDebug>
#include <QFileInfo>
#include <QPixmap>
#include <QPointer>
#include <QSqlError>
#include <QSqlQuery>

VXProductModel::VXProductModel(QObject *parent)
    : QStandardItemModel(parent)
{
    setColumnCount(1);
    // The manager is shared and reports each finished download, so the slot itself has to find out
    // which rows, if any, the address concerns.
    connect(DownloadManager::getInstance(), &DownloadManager::downloadFinished, this,
            &VXProductModel::downloadFinished);
}

VXProductModel::~VXProductModel()
{
    // the items belong to the view's list, which deletes them itself
    reset();
}

void VXProductModel::addProduct(const ProductItemData &data)
{
    m_pending.push_back(data);
}

void VXProductModel::addProduct(ProductItemData &&data)
{
    // the record's strings change hands: no count up and down per string
    m_pending.push_back(std::move(data));
}

void VXProductModel::reservePending(int count)
{
    // A negative count is taken as 0, since turned into size_t it would ask for an enormous block.
    m_pending.reserve(m_pending.size() + size_t(qMax(0, count)));
}

bool VXProductModel::addItems(int count, QList<QStandardItem *> &shown)
{
    // With 20 records waiting, a call for 15 makes 15 cards and returns false; a following call
    // for 8 finds 5, makes those and returns true.
    const int n = qMin(count, pendingCount());
    for (int i = 0; i < n; ++i) {
        // a record made into its card is let go, as one taken off the list
        const ProductItemData data = std::move(m_pending[m_next++]);
        shown.append(createItem(data));
    }
    // Shown records stay in the block as moved-from shells until the last one is taken. Swapping
    // with an empty vector then gives the memory back, which clear() need not do, and m_next must
    // return to 0 with it or pendingCount would go wrong.
    if (m_next == m_pending.size()) {
        std::vector<ProductItemData>().swap(m_pending);
        m_next = 0;
    }
    return m_pending.empty();
}

QString VXProductModel::toolTipOf(const QString &name, int views, int buys, const QString &catalogue)
{
    return tr("名称:%1\n浏览次数:%2\n购买次数:%3\n所在目录:%4").arg(name).arg(views).arg(buys).arg(catalogue);
}

QString VXProductModel::localToolTipOf(const QString &name, int views, int buys)
{
    return tr("名称:") + name + QLatin1Char('\n') + tr("浏览次数:") + QString::number(views) + QLatin1Char('\n')
            + tr("购买次数:") + QString::number(buys);
}

// Builds one card and appends it as the last row. The view's text is the name over the colour
// count, and the record's fields go under their roles, where other code reads them back.
QStandardItem *VXProductModel::createItem(const ProductItemData &d)
{
    auto *item = new VXStandardItem;
    item->setText(d.name + QLatin1Char('\n') + QString::number(d.colourCount) + tr("色"));
    item->setToolTip(PlainText::toolTip(toolTipOf(d.name, d.viewCount, d.buyCount, d.catalogueName)));
    item->setData(d.id, ProductRole::Id);
    item->setData(d.name, ProductRole::Name);
    item->setData(d.shortName, ProductRole::ShortName);
    item->setData(d.price, ProductRole::Price);
    item->setData(d.basePrice, ProductRole::BasePrice);
    item->setData(d.colourCount, ProductRole::ColourCount);
    item->setData(d.note, ProductRole::Note);
    item->setData(d.viewCount, ProductRole::ViewCount);
    item->setData(d.buyCount, ProductRole::BuyCount);
    item->setData(d.thumbUrl, ProductRole::ThumbUrl);
    item->setData(d.fileUrl, ProductRole::FileUrl);
    item->setData(d.unboundColourCount, ProductRole::UnboundColourCount);
    item->setData(d.praiseCount, ProductRole::PraiseCount);
    item->setData(d.commentCount, ProductRole::CommentCount);
    item->setData(d.labelNames, ProductRole::LabelNames);
    item->setData(d.newStyleCount, ProductRole::NewStyleCount);
    item->setData(d.defaultColourId, ProductRole::DefaultColourId);
    item->setData(d.unit, ProductRole::Unit);
    item->setData(d.groupName, ProductRole::GroupName);
    item->setData(d.relatedIds, ProductRole::RelatedIds);
    item->setData(d.mark, ProductRole::Mark);
    item->setData(d.trialDays, ProductRole::TrialDays);
    item->setData(d.catalogueName, ProductRole::CatalogueName);
    item->setData(d.ccContent, ProductRole::CcContent);
    item->setData(d.pinTime, ProductRole::PinTime);
    item->setData(d.isTrial, ProductRole::IsTrial);

    // A cached picture is set right away. Otherwise the card is appended without one and a
    // download is queued, so a slow network does not hold up the list.
    const QString cacheFile = PhotoManager::cachePathForUrl(d.thumbUrl);
    if (QFileInfo::exists(cacheFile)) {
        item->setData(QPixmap(cacheFile), ProductRole::Picture);
    } else {
        auto *info = new ImageDownloadInfo;
        info->url = d.thumbUrl;
        info->localPath = cacheFile;
        info->kind = 2;
        ImageDownloadTask *task = ImageDownloadTask::create(info);
        // the item may be gone by then: a later load destroys it
        QPointer<VXStandardItem> target(item);
        // The path is captured by value because this function has long returned when the download
        // ends. With the task as context, the connection goes when the task does.
        connect(task, &ImageDownloadTask::downloadFinished, task, [target, cacheFile](QString) {
            if (target)
                target->setData(QPixmap(cacheFile), ProductRole::Picture);
        });
        DownloadManager::getInstance()->addTask(task);
    }
    appendRow(item);
    return item;
}

void VXProductModel::reset()
{
    // Waiting records are dropped first, so a later addItems cannot show products of the previous
    // load.
    std::vector<ProductItemData>().swap(m_pending);
    m_next = 0;
    // takeRow hands the items over without deleting them, whereas clear() would delete whatever is
    // still in the model. Going from the last row up spares moving the remaining ones.
    while (rowCount() > 0)
        takeRow(rowCount() - 1);
    clear();
    // clear() also sets the column count to 0, so the single column is made again.
    setColumnCount(1);
}

void VXProductModel::downloadFinished(QString url)
{
    const QString root = Fendal::VNetwork::getInstance(QStringLiteral("defalut"))->getServerRootPath();
    bool changed = false;
    for (int row = 0; row < rowCount(); ++row) {
        QStandardItem *it = item(row, 0);
        if (!it)
            continue;
        const QString thumb = it->data(ProductRole::ThumbUrl).toString();
        // The finished address may be the server root joined to the thumbnail path, or the form
        // the download task builds. A row is passed over only if neither fits. The loop does not
        // stop at a match, because several products may share one thumbnail.
        if (thumb.isEmpty()
            || (root + QLatin1Char('/') + thumb != url && ImageDownloadTask::downloadUrlFor(thumb) != url))
            continue;
        it->setData(QPixmap(PhotoManager::cachePathForUrl(thumb)), ProductRole::Picture);
        changed = true;
    }
    // The view lays the cards out again with the picture's size. A layout
    // change keeps every row where it is: a row taken out and put back would
    // lose the indexes held on it (the product page's current product).
    if (changed) {
        emit layoutAboutToBeChanged();
        emit layoutChanged();
    }
}

// Reads the cache again for rows that still have no picture. A file that is not there yet gives a
// null pixmap, so the row is simply tried again at the next call; nothing is requested here.
void VXProductModel::updateModel(QObject *unused)
{
    Q_UNUSED(unused)
    for (int row = 0; row < rowCount(); ++row) {
        QStandardItem *it = item(row, 0);
        if (it && it->data(ProductRole::Picture).value<QPixmap>().isNull())
            it->setData(QPixmap(PhotoManager::cachePathForUrl(it->data(ProductRole::ThumbUrl).toString())),
                        ProductRole::Picture);
    }
}

// Works outward in: the server must answer yes before the local table is written, and the table
// before the items. A failure on the way returns false and leaves the later stages as they were.
bool VXProductModel::setProductMark(const QModelIndexList &indexes, const QString &mark)
{
    QStringList ids;
    for (const QModelIndex &index : indexes)
        ids.append(QString::number(index.data(ProductRole::Id).toInt()));
    if (ids.isEmpty())
        return false; // nothing chosen: nothing to send
    const QString command = Fendal::VCommand(QStringLiteral("set_product_mark"))
            .add(QStringLiteral("ids"), ids.join(QLatin1Char(',')))
            .add(QStringLiteral("mark"), mark);
    const QString reply = Fendal::VNetwork::getInstance(QStringLiteral("product"))->runCmd(command, false);
    if (reply != QLatin1String("yes")) {
        qDebug() << "[ProductModel::setProductMark] " << reply;
        return false;
    }
    // One placeholder is made per id, so ids 4 and 9 give IN (?,?). The mark is bound first
    // because its placeholder stands first in the statement.
    QStringList marks;
    for (int i = 0; i < ids.size(); ++i)
        marks.append(QStringLiteral("?"));
    QSqlQuery query = Fendal::VDataBase::getInstance()->getQuery();
    query.prepare(QStringLiteral("UPDATE product SET mark = ? WHERE id IN (") + marks.join(QLatin1Char(','))
                  + QLatin1Char(')'));
    query.addBindValue(mark);
    for (const QString &id : qAsConst(ids))
        query.addBindValue(id.toInt());
    if (!query.exec()) {
        qDebug() << "[ProductModel::setProductMark] " << query.lastError().text();
        return false;
    }
    // Indexes of another model are passed over, since setData of this model may be used only with
    // its own.
    for (const QModelIndex &index : indexes)
        if (index.model() == this)
            setData(index, mark, ProductRole::Mark);
    return true;
}

// Builds a card from the columns of the local load. Unlike createItem it also sets an icon and its
// width, and it needs no download task of its own.
QStandardItem *VXProductModel::createLocalItem(int id, const QString &thumbUrl, const QString &fileUrl,
                                               const QString &name, int colourCount, int viewCount, int buyCount,
                                               int row)
{
    auto *item = new QStandardItem;
    // A stored count of 0 is shown and kept as 1, so the card never reads as having no colour.
    const int colours = colourCount == 0 ? 1 : colourCount;
    item->setText(name + QLatin1Char('\n') + QString::number(colours) + tr("色"));
    item->setToolTip(PlainText::toolTip(localToolTipOf(name, viewCount, buyCount)));
    item->setData(id, ProductRole::Id);
    item->setData(name, ProductRole::Name);
    item->setData(ProductItemData::shortNameOf(name), ProductRole::ShortName);
    item->setData(colours, ProductRole::ColourCount);
    item->setData(viewCount, ProductRole::ViewCount);
    item->setData(buyCount, ProductRole::BuyCount);
    item->setData(thumbUrl, ProductRole::ThumbUrl);
    item->setData(fileUrl, ProductRole::FileUrl);

    const QString file = PhotoManager::cachePathForUrl(thumbUrl);
    // The download has to be asked for before the file is read below. An empty address asks for
    // nothing and ends in the blank icon.
    if (!thumbUrl.isEmpty())
        PhotoManager::ensurePictureDownloaded(thumbUrl, file);
    const QPixmap picture(file);
    item->setData(picture, ProductRole::Picture);
    if (picture.isNull() || thumbUrl.isEmpty()) {
        QPixmap blank(200, 250);
        blank.fill(Qt::white);
        item->setIcon(QIcon(blank));
        item->setData(200, ProductRole::IconWidth);
    } else {
        // Pictures are brought to a height of 250 and the noted width is at least 200. A 500 by
        // 500 picture gives 250 by 250 and width 250; one of 300 by 750 becomes 100 wide but still
        // notes 200.
        const QPixmap scaled = picture.scaledToHeight(250, Qt::SmoothTransformation);
        item->setIcon(QIcon(scaled));
        item->setData(qMax(200, scaled.width()), ProductRole::IconWidth);
    }
    item->setData(280, ProductRole::LocalMarker);
    if (row != 0)
        insertRow(row, item);
    else
        appendRow(item);
    return item;
}

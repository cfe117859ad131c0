/*
 * Shows a product's colours as swatches or as the pictures the product uses for them, and sends
 * newly picked pictures to the upload queue. loadColorSetting fills the swatches, and
 * showColorToProduct draws the pictures from the settings kept then, with a question item for a
 * colour that has none. A clicked swatch is announced as a ColorInfo; a clicked picture or
 * question item leads through bindColor, queueJob and runUploads, after which uploadCtpDone or
 * uploadGivenUp settles the outcome. In the picture view row and m_colourIds position must match.
 * fillAllColors has to come first, as it supplies the names.
 */
#include "colorlistview.h"

#include "colorinfo.h"
#include "filechooser.h"
#include "filefilter.h"
#include "fittedthumbdelegate.h"
#include "listmodel.h"
#include "listroles.h"
#include "listsql.h"
#include "money.h"
#include "photomanager.h"
#include "publicfunc.h"
#include "sendguard.h"
#include "uploadthread.h"
#include "vcommand.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vsetting.h"
#include "warndlg.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QNetworkReply>
#include <QPointer>
#include <QSqlQuery>
#include <QStandardItem>

using Fendal::VCommand;
using Fendal::VNetwork;
using Fendal::VSetting;

namespace {

// One list for the whole process, built on first use and handed out by reference. Every
// ColorListView writes to the same one, so a load in one view replaces what colorMaps() returns
// for all of them.
QVariantList &sharedColourMaps()
{
    static QVariantList maps;
    return maps;
}

// The Kind role tells the two sorts of item apart: a swatch carries the colour id as its Id, a
// picture carries the setting id. The click and the context menu branch on it, so a new way of
// adding items has to set it too.
const char kColourKind[] = "color";
const char kPictureKind[] = "colorToProduct";

} // namespace

ColorListView::ColorListView(QWidget *parent)
    : ListView(parent)
{
    m_colourDeleteAction = new QAction(tr("删除(&D)"), this);
    m_replaceAction = new QAction(tr("替换此图"), this);
    connect(m_colourDeleteAction, &QAction::triggered, this, &ColorListView::deleteColor);
    connect(m_replaceAction, &QAction::triggered, this, &ColorListView::bindColor);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setStyleSheet(QStringLiteral("padding-top:20px;padding-left:25px;"));
    // a picture just picked shows in place of the swatch's thumbnail: the
    // item's icon is what is drawn
    ListViewDelegate *listDelegate = m_delegate;
    m_delegate = new FittedThumbDelegate(FittedThumbDelegate::ItemIcon, this);
    setItemDelegate(m_delegate);
    // The old delegate goes last, since the view points at it until setItemDelegate has run, and
    // the view takes no ownership of a delegate it is given.
    delete listDelegate;
}

ColorListView::~ColorListView()
{
    delete m_current;
}

// Returns a copy, so a caller can change its list without touching the shared one, and does not
// see later loads in it.
QVariantList ColorListView::colorMaps()
{
    return sharedColourMaps();
}

void ColorListView::loadColorSetting(const QString &pid)
{
    // Both ways of filling the list hide the wait widget again, including the early return for an
    // answer that does not parse.
    showWaitWidget();
    m_loadKey = pid;
    // only the newest load's answer fills the list
    const quint64 serial = beginLoad();
    if (m_offline) {
        loadOffLine(pid);
        return;
    }
    whenLoadText(serial,
                 VNetwork::getInstance(QStringLiteral("defalut"))
                         ->getData(VCommand(QStringLiteral("load_color_setting")).add(QStringLiteral("pid"), pid)),
                 [this](const QString &text) { fillColorSettings(text); });
}

void ColorListView::fillColorSettings(const QString &text)
{
    // All that belongs to the former product goes before the answer is parsed, so a bad answer
    // leaves an empty list and not the old colours. In that case sColorDone is not emitted.
    deleteEveryItem();
    clearPictureRequests();
    m_itemIds.clear();
    m_replyText = text;
    sharedColourMaps().clear();
    m_settingIds.clear();
    m_boundSettingIds.clear();
    m_colourIds.clear();
    m_pending.clear();

    bool ok = false;
    const QVariantList list = ::parse(text, ok).toList();
    if (!ok) {
        hideWaitWidget();
        return;
    }
    for (const QVariant &entry : list) {
        const QVariantMap map = entry.toMap();
        const int colourId = map.value(QStringLiteral("color_id")).toInt();
        const int settingId = map.value(QStringLiteral("productId")).toInt();
        const int binding = map.value(QStringLiteral("is_binding")).toInt();
        addColorItem(map);
        sharedColourMaps().append(QVariantMap{{QStringLiteral("id"), QString::number(colourId)},
                                              {QStringLiteral("name"), map.value(QStringLiteral("name"))},
                                              {QStringLiteral("ctpId"), QString::number(settingId)},
                                              {QStringLiteral("label"), map.value(QStringLiteral("label_name"))}});
        m_colourIds.append(colourId);
        m_settingsByColour.insert(QString::number(colourId), map);
        // is_binding decides which map gets the setting. With color_id 7 and productId 31, a 0
        // stores 31 in m_settingIds, and showColorToProduct draws a picture for colour 7. Any
        // other value stores it in m_boundSettingIds: colour 7 is then drawn as a question item,
        // and bindColor sends the new picture under id 31.
        if (binding == 0)
            m_settingIds.insert(colourId, settingId);
        else
            m_boundSettingIds.insert(colourId, settingId);
    }
    startPictureLoads();
    hideWaitWidget();
    emit sColorDone();
}

// Adds one swatch from a server record. Two ids travel with it: the colour id is the item's Id,
// while the setting id sits under Catalogue. Mark takes is_binding, and only a swatch with Mark 0
// is announced when clicked.
QStandardItem *ColorListView::addColorItem(const QVariantMap &map)
{
    const int colourId = map.value(QStringLiteral("color_id")).toInt();
    const int settingId = map.value(QStringLiteral("productId")).toInt();
    const QString thumbUrl = map.value(QStringLiteral("color_thumb_url")).toString();
    const QString settingThumb = map.value(QStringLiteral("color_setting_thumb")).toString();
    QStandardItem *item = m_model->addPhoto(colourId, map.value(QStringLiteral("name")).toString(),
                                            map.value(QStringLiteral("color_file_url")).toString(), thumbUrl, true,
                                            0, -1);
    item->setData(QLatin1String(kColourKind), ListRole::Kind);
    item->setSizeHint(m_itemSize);
    item->setData(settingId, ListRole::Catalogue);
    item->setData(map.value(QStringLiteral("label_name")).toString(), ListRole::Labels);
    item->setData(map.value(QStringLiteral("is_binding")).toInt(), ListRole::Mark);
    item->setData(settingThumb, ListRole::SettingThumbUrl);
    item->setData(map.value(QStringLiteral("color_setting_file")).toString(), ListRole::SettingFileUrl);
    item->setData(Money::decimalText(map.value(QStringLiteral("price"))), ListRole::Price);
    item->setData(map.value(QStringLiteral("unit")).toString(), ListRole::Unit);
    m_items.append(item);
    m_itemIds.append(colourId);
    // Up to two downloads are queued per swatch: the colour's own thumbnail under the colour id,
    // and the product's picture under the setting id. The request kind keeps them apart, since the
    // two ids come from different tables and may be equal. Nothing starts until the caller runs
    // startPictureLoads.
    queuePictureUnlessCached(item, colourId, PictureRequest::Colour, thumbUrl);
    if (!settingThumb.isEmpty())
        queuePictureUnlessCached(item, settingId, PictureRequest::ColourSetting, settingThumb);
    return item;
}

// Builds the same swatches from the local tables, with one query for the settings and further ones
// per setting for its colour and labels. It runs straight through, so sColorDone is emitted before
// loadColorSetting returns.
void ColorListView::loadOffLine(const QString &pid)
{
    m_settingIds.clear();
    deleteEveryItem();
    sharedColourMaps().clear();
    m_pending.clear();
    m_colourIds.clear();
    QSqlQuery settings = ListSql::run(
            QStringLiteral("select id,color_id,thumb_url,file_url from color_setting where pid = ?"), {pid});
    while (settings.next()) {
        const int colourId = settings.value(1).toInt();
        const int settingId = settings.value(0).toInt();
        const QString settingThumb = settings.value(2).toString();
        const QString settingFile = settings.value(3).toString();
        QSqlQuery colour = ListSql::run(
                QStringLiteral("select name,thumb_url,file_url,price,unit from color where id = ?"), {colourId});
        // Stays null when the colour table has no row for this setting. Then no item is added and
        // the label lookup is skipped, though the setting id is still entered in m_settingIds
        // below.
        QStandardItem *last = nullptr;
        while (colour.next()) {
            sharedColourMaps().append(QVariantMap{{QStringLiteral("id"), colourId},
                                                  {QStringLiteral("name"), colour.value(0)},
                                                  {QStringLiteral("ctpId"), settingId}});
            m_colourIds.append(colourId);
            last = m_model->addPhoto(colourId, colour.value(0).toString(), colour.value(2).toString(),
                                     colour.value(1).toString(), true, 0, -1);
            last->setData(QLatin1String(kColourKind), ListRole::Kind);
            last->setData(settingId, ListRole::Catalogue);
            // There is no is_binding column in the local query, so each swatch gets 0 and can be
            // clicked.
            last->setData(0, ListRole::Mark);
            last->setData(settingThumb, ListRole::SettingThumbUrl);
            last->setData(settingFile, ListRole::SettingFileUrl);
            last->setData(colour.value(3).toString(), ListRole::Price);
            last->setData(colour.value(4).toString(), ListRole::Unit);
            last->setFlags(last->flags() | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            last->setSizeHint(m_itemSize);
            m_items.append(last);
        }
        if (last) {
            QStringList labelIds;
            QSqlQuery labels = ListSql::run(QStringLiteral("SELECT label_id FROM color_info WHERE color_id=?"),
                                            {colourId});
            while (labels.next())
                labelIds.append(labels.value(0).toString());
            QString ids;
            // The ids become part of the SQL text instead of being bound, so they go in only in
            // the form idList returns. When it reports false the swatch gets no label names.
            if (ListSql::idList(labelIds.join(QLatin1Char(',')), &ids)) {
                QStringList names;
                QSqlQuery named = ListSql::run(
                        QStringLiteral("SELECT name FROM label WHERE id IN(") + ids + QLatin1Char(')'));
                while (named.next())
                    names.append(named.value(0).toString());
                last->setData(names.join(QLatin1Char(',')), ListRole::Labels);
            }
        }
        m_settingIds.insert(colourId, settingId);
    }
    hideWaitWidget();
    emit sColorDone();
}

void ColorListView::showPendingItems(bool all)
{
    // The count is capped at what is pending, so at(i) stays in range. mid(count) then keeps the
    // rest, and an empty rest means no more item is asked for.
    const int count = all ? m_pending.size() : qMin(int(PageSize), m_pending.size());
    for (int i = 0; i < count; ++i)
        addColorItem(m_pending.at(i).toMap());
    m_pending = m_pending.mid(count);
    if (!m_pending.isEmpty())
        setMoreItemShown(true);
    startPictureLoads();
}

void ColorListView::mouseReleaseEvent(QMouseEvent *event)
{
    // the plain handling: the more and add items mean nothing here
    QListView::mouseReleaseEvent(event);
    if (m_clickDisabled)
        return;
    m_clickedIndex = sourceIndexAt(event->pos());
    m_currentId = m_clickedIndex.data(ListRole::Id).toInt();
    if (event->button() != Qt::LeftButton || !m_clickedIndex.isValid())
        return;
    const QModelIndex index = m_clickedIndex;
    const QString kind = index.data(ListRole::Kind).toString();
    if (kind == QLatin1String(kColourKind) && index.data(ListRole::Mark).toInt() == 0) {
        // One ColorInfo is created at the first click and reused for each later one. Receivers of
        // sColclicked get a pointer into this view: the next click overwrites its fields and the
        // destructor deletes it, so they must copy what they want to keep.
        if (!m_current)
            m_current = new ColorInfo;
        m_current->id = m_currentId;
        m_current->name = index.data(ListRole::Name).toString();
        m_current->settingThumbUrl = index.data(ListRole::SettingThumbUrl).toString();
        m_current->settingFileUrl = index.data(ListRole::SettingFileUrl).toString();
        m_current->thumbUrl = index.data(ListRole::ThumbUrl).toString();
        m_current->fileUrl = index.data(ListRole::FileUrl).toString();
        m_current->price = index.data(ListRole::Price).toString();
        VSetting setting;
        // A user who is not the factory may have a price of their own. If the colour costs 20 and
        // client_color_price holds 18 for this client, 18 is announced; without such a row the 20
        // stays.
        if (!setting.isFactory()) {
            QSqlQuery query = ListSql::run(
                    QStringLiteral("select price from client_color_price where cid=? and client_id=?"),
                    {m_currentId, setting.value(QStringLiteral("id"))});
            if (query.next())
                m_current->price = query.value(0).toString();
        }
        m_current->unit = index.data(ListRole::Unit).toString();
        emit sColclicked(m_current);
    }
    // A question item is known by its id, as it is given no Kind, and a picture by its Kind. Both
    // lead to picking a file, so a click on an existing picture replaces it.
    if (m_currentId == ListItemId::Question || kind == QLatin1String(kPictureKind))
        bindColor();
}

// Does by id what a click on a swatch does, for callers without a mouse event. It announces the
// colour only if the setting's picture is already in the cache and Mark is 0. The current id and
// index move to the matching row even when nothing is announced.
void ColorListView::clickColorWithId(const QString &id)
{
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const QModelIndex index = m_model->index(row, 0);
        if (index.data(ListRole::Id).toString() != id)
            continue;
        m_currentId = index.data(ListRole::Id).toInt();
        m_clickedIndex = index;
        const QString settingFile = index.data(ListRole::SettingFileUrl).toString();
        if (!QFileInfo::exists(PhotoManager::cachePathForUrl(settingFile)) || index.data(ListRole::Mark).toInt() != 0)
            continue;
        if (!m_current)
            m_current = new ColorInfo;
        m_current->id = m_currentId;
        m_current->name = index.data(ListRole::Name).toString();
        m_current->settingThumbUrl = index.data(ListRole::SettingThumbUrl).toString();
        m_current->settingFileUrl = settingFile;
        m_current->thumbUrl = index.data(ListRole::ThumbUrl).toString();
        m_current->fileUrl = index.data(ListRole::FileUrl).toString();
        emit sColclicked(m_current);
    }
}

// Keeps names and full records by colour id for loadAllColor and showColorToProduct. Text that
// does not hold a list gives an empty loop, so both maps end up empty.
void ColorListView::fillAllColors(const QString &text)
{
    m_colourNames.clear();
    m_colourCatalogue.clear();
    bool ok = false;
    const QVariantList list = ::parse(text, ok).toList();
    for (const QVariant &entry : list) {
        const QVariantMap map = entry.toMap();
        const int id = map.value(QStringLiteral("id")).toInt();
        m_colourNames.insert(id, map.value(QStringLiteral("name")).toString());
        m_colourCatalogue.insert(QString::number(id), map);
    }
}

void ColorListView::loadAllColor(QList<int> colourIds)
{
    // m_addItem and m_moreItem point at items inside the model, so they must not outlive the
    // removal of all items.
    m_addItem = nullptr;
    m_model->removeAllItems();
    m_moreItem = nullptr;
    m_colourIds = colourIds;
    for (int id : qAsConst(colourIds)) {
        // An id missing from the catalogue yields an empty record. It still gets an item, without
        // name or picture, so rows stay in step with m_colourIds.
        const QVariantMap record = m_colourCatalogue.value(QString::number(id)).toMap();
        QStandardItem *item = m_model->addPhoto(id, record.value(QStringLiteral("name")).toString(),
                                                record.value(QStringLiteral("file_url")).toString(),
                                                record.value(QStringLiteral("thumb_url")).toString(), true, 0, -1);
        item->setData(QLatin1String(kColourKind), ListRole::Kind);
        item->setData(record.value(QStringLiteral("price")), ListRole::Price);
    }
}

// Rebuilds the view with exactly one item per colour, in the order given. bindColor and
// mutiBindColor turn a row back into a colour through m_colourIds.value(row), so skipping a colour
// here would attach pictures to the wrong one.
void ColorListView::showColorToProduct(const QList<int> &colourIds)
{
    m_addItem = nullptr;
    m_moreItem = nullptr;
    m_colourIds = colourIds;
    deleteEveryItem();
    for (int colourId : colourIds) {
        const QString name = m_colourNames.value(colourId);
        QStandardItem *item = nullptr;
        if (m_settingIds.contains(colourId)) {
            const QVariantMap setting = m_settingsByColour.value(QString::number(colourId)).toMap();
            const int settingId = setting.value(QStringLiteral("productId")).toInt();
            const QString thumb = setting.value(QStringLiteral("color_setting_thumb")).toString();
            const QString file = setting.value(QStringLiteral("color_setting_file")).toString();
            // Decoding the cached file catches a damaged picture as well as a missing one. The
            // error button put in its place keeps the setting id and the picture kind, so it can
            // still be clicked and replaced.
            if (!QImage(PhotoManager::cachePathForUrl(thumb)).isNull()) {
                item = m_model->addPhoto(settingId, QString(), file, thumb, false, 0, -1);
                item->setSizeHint(m_itemSize);
                item->setFlags(item->flags() | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            } else {
                item = m_model->addButton(settingId, QStringLiteral(":/images/ic_error.png"));
                item->setSizeHint(QSize(118, 110));
                item->setFlags(item->flags() | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            }
            item->setData(QLatin1String(kPictureKind), ListRole::Kind);
        } else {
            item = m_model->addButton(ListItemId::Question, QStringLiteral(":/images/question.png"));
            item->setSizeHint(QSize(118, 110));
        }
        // The caption is more than decoration: mutiBindColor compares it with the names of the
        // picked files.
        item->setText(name);
    }
}

void ColorListView::bindColor()
{
    // Row and id are read before the file dialog opens, because its event loop can let
    // m_clickedIndex change in the meantime.
    const int row = m_clickedIndex.row();
    const QString id = m_clickedIndex.data(ListRole::Id).toString();
    const QString filter =
        FileFilter::of(tr("格式"), {QStringLiteral("*.jpg"), QStringLiteral("*.png"), QStringLiteral("*.bmp")});
    const QString file = FileChooser::openFile(this, tr("选择图片"), StartFolder::Pictures, filter);
    if (!PublicFunc::getInstance()->checkPictureLoadable(file))
        return;
    const int colourId = m_colourIds.value(row);
    // A bound setting keeps its own id. If colour 7 has bound setting 31 the job goes out as 31,
    // whatever id the clicked item shows; otherwise the item's id is used.
    const QString jobId = m_boundSettingIds.contains(colourId) ? QString::number(m_boundSettingIds.value(colourId))
                                                               : id;
    queueJob(row, file, colourId, jobId);
    if (!m_uploading)
        runUploads();
}

void ColorListView::mutiBindColor()
{
    const QString filter =
        FileFilter::of(tr("格式"), {QStringLiteral("*.jpg"), QStringLiteral("*.png"), QStringLiteral("*.bmp")});
    const QStringList files = FileChooser::openFiles(this, tr("选择图片"), StartFolder::Pictures, filter);
    for (const QString &file : files) {
        if (!PublicFunc::getInstance()->checkPictureLoadable(file))
            continue;
        // baseName() stops at the first dot, so both Red.jpg and Red.v2.jpg match the caption Red.
        // Each row with that caption gets the picture, and a file that matches none is passed
        // over.
        const QString base = QFileInfo(file).baseName();
        for (int row = 0; row < m_model->rowCount(); ++row) {
            QStandardItem *item = m_model->item(row);
            if (item->text() != base)
                continue;
            queueJob(row, file, m_colourIds.value(row), item->data(ListRole::Id).toString());
            if (!m_uploading)
                runUploads();
        }
    }
}

void ColorListView::queueJob(int row, const QString &file, int colourId, const QString &id)
{
    QStandardItem *item = m_model->item(row);
    QVariantMap job;
    job.insert(QStringLiteral("path"), file);
    job.insert(QStringLiteral("cid"), QString::number(colourId));
    job.insert(QStringLiteral("id"), id);
    // kept beside the job: what the item showed before the picked picture
    job.insert(QStringLiteral("row"), row);
    // The icon has to be saved before setRowIcon replaces it, since uploadGivenUp puts this one
    // back.
    job.insert(QStringLiteral("oldIcon"), item ? item->icon() : QIcon());
    m_model->setRowIcon(row, QIcon(file));
    m_uploadQueue.append(job);
}

// Works through the queue one job at a time: notes the old state, writes local copies of the
// picture, then hands the file to the shared upload thread. m_uploading keeps callers from
// starting a second loop while this one runs.
void ColorListView::runUploads()
{
    while (!m_uploadQueue.isEmpty()) {
        m_uploading = true;
        QVariantMap job = m_uploadQueue.takeFirst().toMap();
        const QString path = job.value(QStringLiteral("path")).toString();
        const QString id = job.value(QStringLiteral("id")).toString();
        const QString cidText = job.value(QStringLiteral("cid")).toString();
        const int colourId = cidText.toInt();
        // row and oldIcon are taken out of the job, not just read, because the rest of it is
        // stored as the colour's setting at the end of the loop.
        const int row = job.take(QStringLiteral("row")).toInt();

        SentPicture sent;
        sent.path = path;
        // A persistent index follows its item when other rows come or go, and turns invalid if the
        // item is removed.
        sent.index = QPersistentModelIndex(m_model->index(row, 0));
        sent.oldIcon = job.take(QStringLiteral("oldIcon")).value<QIcon>();
        sent.colourId = colourId;
        // The old setting must be recorded before the insert below overwrites it. hadSetting is
        // kept apart from the id, so that undoing can tell a colour without a setting from one
        // whose id is 0.
        sent.hadSetting = m_settingIds.contains(colourId);
        sent.oldSettingId = m_settingIds.value(colourId);
        sent.oldSetting = m_settingsByColour.value(cidText);
        m_settingIds.insert(colourId, id.toInt());

        const QString objectUrl = PublicFunc::uniquePictureName(id, path, QStringLiteral("mycolor"));
        const QString command = VCommand(QStringLiteral("update_ctp"))
                                        .add(QStringLiteral("id"), id)
                                        .add(QStringLiteral("color_id"), cidText)
                                        .add(QStringLiteral("pid"), m_loadKey)
                                        .add(QStringLiteral("url"), objectUrl);
        const QString requestUrl = VNetwork::getInstance(QStringLiteral("defalut"))->getServerUrl() + command;
        const QString suffix = PublicFunc::getInstance()->pictureSizeSuffix(objectUrl);
        const QString cacheFile = PhotoManager::cachePathForUrl(objectUrl);
        const QString thumbCache = PhotoManager::cachePathForSizedUrl(objectUrl, suffix);
        const QString thumbUrl = PhotoManager::sizedPictureUrl(objectUrl, suffix);

        // the local copies first: the new picture shows before the upload ends
        if (id == QLatin1String("-20000")) {
            QFile::copy(path, cacheFile);
            QFile::copy(path, thumbCache);
        } else {
            // QFile::copy refuses to overwrite, so an earlier picture under this name has to be
            // removed first.
            QFile::remove(cacheFile);
            QFile::copy(path, cacheFile);
            const QString suffixOfFile = QFileInfo(path).suffix();
            const QString scaled = thumbCache + QLatin1Char('.') + suffixOfFile;
            // The thumbnail is 140 pixels high with its proportions kept: a picture of 1000 by 700
            // becomes 200 by 140. QImage::save picks the format by extension, so it is written
            // under a name with the picked file's suffix, then copied to the cache name.
            QImage(path).scaledToHeight(140, Qt::SmoothTransformation).save(scaled);
            QFile::remove(thumbCache);
            QFile::copy(scaled, thumbCache);
            QFile::remove(scaled);
        }

        UploadThread *queue = UploadThread::getInstance();
        // These connects run for every job. Without UniqueConnection the second picture would have
        // its answer handled twice.
        connect(queue, &UploadThread::sUploadProductOk, this, &ColorListView::uploadCtpDone, Qt::UniqueConnection);
        connect(queue, &UploadThread::sDeleteOne, this, &ColorListView::uploadGivenUp, Qt::UniqueConnection);
        // Entered before the task is handed over, so that a failure signal finds its record. The
        // key is the object URL, which is what uploadGivenUp receives.
        m_sent.insert(objectUrl, sent);
        queue->addTask(requestUrl, path, QStringLiteral("color_setting"), id, objectUrl, true);
        queue->startUpload();

        // When managing, the items stay and the answer is matched by the picked file's path, so
        // row and colour are noted under it. Otherwise the whole list is loaded again.
        if (m_manage) {
            m_uploadRows.insert(path, m_colourIds.indexOf(colourId));
            m_uploadColours.insert(path, colourId);
        } else {
            loadColorSetting(m_loadKey);
        }
        job.insert(QStringLiteral("color_setting_file"), objectUrl);
        job.insert(QStringLiteral("color_setting_thumb"), thumbUrl);
        // The job now serves as the colour's setting: showColorToProduct reads the file and
        // thumbnail URLs from it. productId is added by uploadCtpDone.
        m_settingsByColour.insert(cidText, job);
    }
    m_uploading = false;
    viewport()->update();
}

// The upload went through: the undo records for this file are dropped, and the id from the answer
// replaces the one the job was sent with, in the item and in both setting maps.
void ColorListView::uploadCtpDone(QString fileName, QString newId)
{
    for (auto it = m_sent.begin(); it != m_sent.end();) {
        if (it->path == fileName)
            it = m_sent.erase(it);
        else
            ++it;
    }
    if (m_uploadRows.contains(fileName)) {
        const int row = m_uploadRows.value(fileName);
        // indexOf gives -1 for a colour that was not listed, and the list may have become shorter
        // since, so both ends are checked.
        if (row >= 0 && row < m_model->rowCount()) {
            QStandardItem *item = m_model->item(row);
            item->setData(newId.toInt(), ListRole::Id);
            // This turns a question item into a picture item, which makes the context menu
            // available for it.
            item->setData(QLatin1String(kPictureKind), ListRole::Kind);
        }
    }
    if (m_uploadColours.contains(fileName)) {
        const int colourId = m_uploadColours.value(fileName);
        m_settingIds.insert(colourId, newId.toInt());
        QVariantMap setting = m_settingsByColour.value(QString::number(colourId)).toMap();
        setting.insert(QStringLiteral("productId"), newId);
        m_settingsByColour.insert(QString::number(colourId), setting);
    }
}

// The queue gave the upload up: the item shows its old picture again and
// the colour keeps the setting it had.
void ColorListView::uploadGivenUp(QString objectUrl)
{
    // The upload queue is shared, so it also reports uploads that this view did not send.
    if (!m_sent.contains(objectUrl))
        return;
    const SentPicture sent = m_sent.take(objectUrl);
    if (sent.index.isValid())
        if (QStandardItem *item = m_model->itemFromIndex(sent.index))
            item->setIcon(sent.oldIcon);
    // Undoes the two inserts made in runUploads. A colour that had no setting is removed again,
    // since leaving an entry in m_settingIds would make showColorToProduct treat it as having a
    // picture.
    if (sent.hadSetting)
        m_settingIds.insert(sent.colourId, sent.oldSettingId);
    else
        m_settingIds.remove(sent.colourId);
    if (sent.oldSetting.isValid())
        m_settingsByColour.insert(QString::number(sent.colourId), sent.oldSetting);
    else
        m_settingsByColour.remove(QString::number(sent.colourId));
    m_uploadRows.remove(sent.path);
    m_uploadColours.remove(sent.path);
}

void ColorListView::contextMenuEvent(QContextMenuEvent *event)
{
    if (m_offline)
        return;
    // The menu actions take no argument: deleteColor and bindColor work on the index stored here.
    m_clickedIndex = sourceIndexAt(event->pos());
    if (!m_manage || !m_clickedIndex.isValid() || m_clickedIndex.data(ListRole::Id).toInt() == ListItemId::Question
        || m_clickedIndex.data(ListRole::Kind).toString() != QLatin1String(kPictureKind))
        return;
    QMenu menu(this);
    if (!Fendal::VSetting().hasNetwork()) {
        // signed in offline both would go to no one: shown greyed, saying so
        // (the actions themselves stay as the send guard leaves them)
        for (const QAction *edit : {m_colourDeleteAction, m_replaceAction})
            menu.addAction(edit->text())->setEnabled(false);
        menu.addSeparator();
        menu.addAction(tr("离线模式下无法修改，请连接服务器后再试"))->setEnabled(false);
    } else {
        menu.addAction(m_colourDeleteAction);
        menu.addAction(m_replaceAction);
    }
    menu.exec(event->globalPos());
}

void ColorListView::deleteColor()
{
    // the request carries what it deletes: a click while the answer is on
    // its way changes the clicked item, not this deletion
    const int settingId = m_clickedIndex.data(ListRole::Id).toInt();
    // The list can be refilled before the answer arrives. The persistent index is then invalid,
    // where a plain one might point at another item.
    const QPersistentModelIndex row(m_clickedIndex);
    // one deletion at a time: the menu entry is off until the answer
    if (!SendGuard::begin(m_colourDeleteAction))
        return;
    m_currentId = settingId;
    QNetworkReply *reply = VNetwork::getInstance(QStringLiteral("defalut"))
                                   ->getData(VCommand(QStringLiteral("del_product_to_color")).add(QStringLiteral("id"), settingId));
    if (reply)
        whenText(reply, [this, settingId, row](const QString &text) { deleteDone(text, settingId, row); });
    // Called for a null reply as well, so that each successful begin is matched by an end.
    SendGuard::endWith(m_colourDeleteAction, reply);
}

void ColorListView::deleteDone(const QString &reply, int settingId, const QPersistentModelIndex &row)
{
    // Only the exact text yes counts as success. After anything else the items and maps stay as
    // they were.
    if (reply != QLatin1String("yes")) {
        WarnDlg dialog(window());
        dialog.setTitle(tr("提示"));
        dialog.setText(tr("删除出错"));
        dialog.exec();
        return;
    }
    if (row.isValid()) {
        // The pointer is taken out of m_items first, because removeRow deletes the item it points
        // at.
        m_items.removeOne(m_model->itemFromIndex(row));
        m_model->removeRow(row.row());
    }
    // Looks up the colour from the setting id. With m_settingIds holding 31 for colour 7 and 40
    // for colour 9, deleting 31 gives 7; m_colourIds goes from 7, 9 to 9, and that list is drawn
    // and announced. An id not found gives 0.
    const int colourId = m_settingIds.key(settingId, 0);
    m_settingIds.remove(colourId);
    m_colourIds.removeAll(colourId);
    // A copy, so the redraw and the signal use the same list even though showColorToProduct
    // assigns m_colourIds.
    const QList<int> remaining = m_colourIds;
    showColorToProduct(remaining);
    emit sUpdateColor(remaining);
}

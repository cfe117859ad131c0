/*
 * Shows the colour cards of one catalogue as an icon grid and carries out the actions on them.
 * loadData waits briefly, then the local records pass as JSON text to setupData, which works out
 * prices, fetches thumbnails that are not cached and builds one item per record. The view looks
 * through a filter proxy, so its indexes are mapped to the source model before use. m_built holds
 * the built items even while a label search keeps some out of the model. Renaming, moving and
 * deleting touch the local table and the cards after the server has answered "yes". Downloads and
 * dialogs let other events run in between.
 */
#include "colorview.h"

#include "addlabeldlg.h"
#include "colormodel.h"
#include "colorsettingcache.h"
#include "colorviewutil.h"
#include "confirmdlg.h"
#include "filechooser.h"
#include "filefilter.h"
#include "httpfile.h"
#include "imageeditorscript.h"
#include "librarydelcontrol.h"
#include "money.h"
#include "photomanager.h"
#include "plaintext.h"
#include "productpriceselectdlg.h"
#include "publicfunc.h"
#include "renamedlg.h"
#include "replyenvelope.h"
#include "showfullview.h"
#include "systembuffer.h"
#include "uploadthread.h"
#include "vcommand.h"
#include "vdatabase.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vsetting.h"
#include "vwait.h"
#include "waitcursor.h"
#include "warndlg.h"

#include <QSet>
#include <QContextMenuEvent>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QRegExp>
#include <QSortFilterProxyModel>
#include <QSqlQuery>
#include <QStandardItem>
#include <QTimer>

#include <algorithm>
#include <functional>

using Fendal::VCommand;
using Fendal::VDataBase;
using Fendal::VNetwork;
using Fendal::VSetting;

namespace {

constexpr int ShortNameLimit = 11;
constexpr int ThumbnailHeight = 140;

const QString Kind = QStringLiteral("color");

// Asking for the size lets formats such as JPEG and PNG answer from the header, without decoding
// the whole picture. A missing or unreadable file gives an invalid size, which counts as empty, so
// the result is false.
bool pictureLoads(const QString &path)
{
    return !QImageReader(path).size().isEmpty();
}

// A stored value made of just two quote characters means no address, the same as an empty one, so
// neither starts a download.
bool hasAddress(const QString &url)
{
    return !url.isEmpty() && url != QLatin1String("''");
}

QString serverAddress(const QString &url)
{
    return VNetwork::getInstance(QStringLiteral("defalut"))->getServerRootPath() + QLatin1Char('/') + url;
}

// A download on the GUI thread ends with the command time-out at the latest.
void download(const QString &address, const QString &path)
{
    HttpFile file;
    // The local object is the timer's context: when the download ends first and the object is
    // destroyed, the pending call is dropped with it.
    QTimer::singleShot(VNetwork::commandTimeout(), &file, &HttpFile::breakDown);
    file.downloadToFile(address, path, QString());
}

} // namespace

ColorView::ColorView(QWidget *host, QWidget *parent)
    : QListView(parent)
    , m_host(host)
{
    m_util = new ColorViewUtil(this);
    m_model = new ColorModel(this);
    m_proxy = new QSortFilterProxyModel(this);
    m_proxy->setSourceModel(m_model);
    m_proxy->setFilterKeyColumn(0);
    // The search text is compared with the display text of a card, not with the shortened name
    // kept under ShortNameRole.
    m_proxy->setFilterRole(Qt::DisplayRole);
    setModel(m_proxy);

    setViewMode(QListView::IconMode);
    setResizeMode(QListView::Adjust);
    // Icon mode by itself lets cards be dragged about; static movement holds them at their places
    // in the grid.
    setMovement(QListView::Static);
    setIconSize(QSize(160, 140));
    setGridSize(QSize(200, 200));
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // A name typed straight into the grid would change only the shown text. rename() asks the
    // server first, so editing in place stays off.
    setEditTriggers(QAbstractItemView::NoEditTriggers);

    m_loading = new QLabel(tr("正在加载..."), this);
    m_loading->setFixedSize(300, 40);
    m_loading->setAlignment(Qt::AlignCenter);
    m_loading->hide();

    connect(m_util, &ColorViewUtil::sDeleteDone, this, &ColorView::deleteDone);
    connect(m_util, &ColorViewUtil::sReloadPhotoDone, this, &ColorView::reloadPhotoDone);
    connect(m_util, &ColorViewUtil::sLoadDone, this, &ColorView::loadDone);
    // Data that arrives through the helper goes into the same builder as the local records, which
    // is why setupData takes text.
    connect(m_util, &ColorViewUtil::sLoadDataDone, this, &ColorView::setupData);
}

ColorView::~ColorView()
{
    // Cards taken out by a label search belong to no model, so the model's own destruction would
    // not free them.
    emptyModel();
    if (m_labelDlg) {
        // it may lie in this list itself, which is half gone when it goes
        disconnect(m_labelDlg, &QObject::destroyed, this, nullptr);
        // The dialog was made as a child of window(), so without this call it could live on for as
        // long as that window does.
        m_labelDlg->deleteLater();
    }
}

ShowFullView *ColorView::fullViewWindow() const
{
    return m_fullView;
}

ProductPriceSelectDlg *ColorView::priceDialog() const
{
    return m_priceDlg;
}

QString ColorView::shortName(const QString &name)
{
    // A name of exactly 11 characters stays whole; one of 12 keeps its first 11 and gets three
    // dots.
    if (name.size() > ShortNameLimit)
        return name.left(ShortNameLimit) + QStringLiteral("...");
    return name;
}

// There are three kinds of answer: "12.50" gives 1250 cents, an empty value gives 0 for no own
// price, and text such as "abc" gives NoOwnAmount, for which displayPrice shows a dealer no price.
qint64 ColorView::ownPriceOf(const QVariant &stored)
{
    bool ok = false;
    const qint64 cents = Money::fromVariant(stored, Money::Cents, &ok);
    if (ok)
        return cents;
    // nothing stored is no own price; text that is no amount is none at all
    return stored.toString().trimmed().isEmpty() ? 0 : NoOwnAmount;
}

// The first price that applies wins: the list price for the factory, then the dealer's own price,
// then the retail price, then the list price times the coefficient. With a list price of 10000
// cents, coefficient 0.8 and neither own nor retail price, a dealer gets 8000 cents.
QString ColorView::displayPrice(bool factory, qint64 ownPrice, const QVariant &retailPrice, const QVariant &price,
                                const QString &coefficient)
{
    // a price that is no amount is no price: shown as none, never as 0
    bool readable = false;
    // An unreadable list price is only noted at this point, since a dealer's own or retail price
    // can still be shown without it. The factory branch and the coefficient step check the flag
    // before using the amount.
    const qint64 listed = Money::fromVariant(price, Money::Cents, &readable);
    if (factory)
        return readable ? Money::shortText(listed) : QString();
    if (ownPrice == NoOwnAmount)
        return QString();
    if (ownPrice != 0)
        return Money::shortText(ownPrice);
    // no retail price (none set, or 0) leaves the list price; one that is
    // no amount leaves no price at all
    if (!retailPrice.toString().trimmed().isEmpty()) {
        bool retailRead = false;
        const qint64 retail = Money::fromVariant(retailPrice, Money::Cents, &retailRead);
        if (!retailRead)
            return QString();
        if (retail != 0)
            return Money::shortText(retail);
    }
    if (!readable)
        return QString();
    // a dealer the maker gave no coefficient pays the list price
    if (coefficient.trimmed().isEmpty())
        return Money::shortText(listed);
    qint64 cents = 0;
    if (!Money::timesText(listed, coefficient, &cents))
        return QString(); // a coefficient that is no number
    return Money::shortText(cents);
}

void ColorView::emptyModel()
{
    // cards a label search took out of the model are still ours to free
    for (QStandardItem *item : qAsConst(m_built)) {
        // An item that still has a model is owned by it and goes when the model is cleared;
        // deleting it here too would free it twice.
        if (!item->model())
            delete item;
    }
    clearItemModel(m_model);
    // The pointers in this list are dead once the items are freed, so it must be emptied in the
    // same step.
    m_built.clear();
}

// Gives the grandparent of the list, or null when there is none. In ColorLibrary the parent is the
// plain frame around the list, so this is the library widget; the full view and the price dialog
// become its children.
QWidget *ColorView::frameWidget() const
{
    return parentWidget() ? parentWidget()->parentWidget() : nullptr;
}

// The results are indexes of the source model, ready for itemFromIndex. They are plain indexes, so
// adding or removing rows makes them stale; code that has to wait should hold persistent ones.
QList<QModelIndex> ColorView::selectedRows() const
{
    QList<QModelIndex> rows;
    for (const QModelIndex &index : selectionModel()->selectedIndexes()) {
        const QModelIndex source = m_proxy->mapToSource(index);
        if (source.isValid())
            rows.append(source);
    }
    return rows;
}

// Without a current card the mapped index is invalid and the result is null, which callers have to
// check.
QStandardItem *ColorView::currentItem() const
{
    return m_model->itemFromIndex(m_proxy->mapToSource(currentIndex()));
}

void ColorView::loadData(const QString &cid)
{
    emptyModel();
    m_loaded = false;
    emit sLoadDone(false);
    // Half of the label's fixed size of 300 by 40 is subtracted so that it stands in the middle of
    // the list.
    m_loading->move(width() / 2 - 150, height() / 2 - 20);
    m_loading->show();
    m_cid = cid;
    m_loadParameters.insert(QStringLiteral("cid"), cid);
    // only the last of several quick loads builds the list
    const quint64 serial = m_loads.begin();
    // The half second gathers quick clicks: of three clicks within that time only the third still
    // holds the latest serial, and the two earlier timers do nothing.
    QTimer::singleShot(500, this, [this, serial] {
        // not in the middle of a wait of this screen, which holds rows
        Fendal::VWait::whenQuiet(this, [this, serial] {
            if (m_loads.isLatest(serial))
                loadDataDone();
        });
    });
}

void ColorView::loadDataDone()
{
    const QVariantList records =
        m_util->loadLocal(m_loadParameters.value(QStringLiteral("cid")).toString(), QString());
    bool ok = true;
    setupData(QString::fromUtf8(serialize(records, ok)));
}

void ColorView::setupData(const QString &content)
{
    // Each build takes a serial of its own. Waiting for a thumbnail below lets events run, and a
    // second build that starts there must make this one give up, or both would add cards to the
    // same model.
    const quint64 serial = m_loads.begin();
    emptyModel();
    emit viewNumber(0);
    // Column -1 turns the proxy's sorting off, so the cards stand in the order of the records.
    m_proxy->sort(-1);
    m_model->setSortRole(Qt::DisplayRole);
    m_names.clear();

    bool ok = true;
    const QVariant parsed = parse(content.toUtf8(), ok);
    // Text that cannot be parsed or is not a list still finishes the load: the loading label goes
    // and sLoadDone(true) is sent, with no cards in the list.
    if (!ok || parsed.type() != QVariant::List) {
        m_loading->hide();
        emit viewNumber(0);
        loadDone(true);
        return;
    }

    const VSetting settings;
    const bool factory = settings.isFactory();
    QString coefficient; // a dealer without one sees the list price
    if (!factory) {
        QSqlQuery query = VDataBase::getInstance()->getQuery();
        query.prepare(QStringLiteral("select coefficient from client_coefficient where client_id = ?"));
        query.addBindValue(settings.value(QStringLiteral("client_id")).toString());
        // A failed query or a missing row leaves the coefficient empty, which displayPrice takes
        // as the plain list price.
        if (query.exec() && query.next())
            coefficient = Money::decimalText(query.value(0));
    }

    for (const QVariant &entry : parsed.toList()) {
        const QVariantMap record = entry.toMap();
        const QString name = record.value(QStringLiteral("name")).toString();
        const int id = record.value(QStringLiteral("id")).toInt();
        const QString thumbUrl = record.value(QStringLiteral("thumb_url")).toString();
        const QString fileUrl = record.value(QStringLiteral("file_url")).toString();
        const QString labels = record.value(QStringLiteral("label_name")).toString();
        const QString unit = record.value(QStringLiteral("unit")).toString();
        m_names.append(name);
        // The price map is keyed by the id as text, so id 7 is looked up as "7"; a card without an
        // entry gets 0, meaning no own price.
        const QString price = displayPrice(factory, m_clientPrices.value(QString::number(id), 0),
                                           record.value(QStringLiteral("retail_price")),
                                           record.value(QStringLiteral("price")), coefficient);

        m_picturePath = PhotoManager::cachePathForUrl(thumbUrl);
        m_downloadUrl = serverAddress(thumbUrl);
        // The test is whether the cached file can be read, not whether it exists, so a broken file
        // is fetched again as well.
        if (!pictureLoads(m_picturePath) && hasAddress(thumbUrl)) {
            download(m_downloadUrl, m_picturePath);
            // a load started while we waited builds the list instead
            if (!m_loads.isLatest(serial))
                return;
        }

        QStandardItem *item = m_model->addMaterial(id, name, thumbUrl, fileUrl);
        // searchByStyle refills the model from this list, so a card missing here would disappear
        // at the next label search.
        m_built.append(item);
        item->setData(shortName(name), ShortNameRole);
        item->setData(labels, LabelRole);
        item->setData(thumbUrl, ThumbUrlRole);
        item->setData(fileUrl, FileUrlRole);
        item->setData(price, PriceRole);
        item->setData(unit, UnitRole);
        if (!labels.isEmpty())
            item->setToolTip(PlainText::toolTip(tr("标签2：") + labels));
    }
    emit viewNumber(m_model->rowCount());
    m_loading->hide();
    loadDone(true);
}

void ColorView::filter(const QString &keywords)
{
    // The words are used as a regular expression without regard to case, so "a.c" also finds
    // "abc". Cards that do not match are hidden by the proxy and stay in the model.
    m_proxy->setFilterRegExp(QRegExp(keywords, Qt::CaseInsensitive, QRegExp::RegExp2));
    emit viewNumber(m_proxy->rowCount());
}

// Narrows the list by moving cards in and out of the model, unlike filter(), which hides them in
// the proxy. Taking a row out does not delete its item, so each search can start again from the
// complete m_built.
void ColorView::searchByStyle(const QString &label)
{
    // the items stay ours: another label may show them again
    while (m_model->rowCount() > 0)
        m_model->takeRow(0);
    int count = 0;
    for (QStandardItem *item : qAsConst(m_built)) {
        if (item->data(LabelRole).toString().contains(label)) {
            // appendRow gives the item back to the model, and the cards keep the order in which
            // they were built.
            m_model->appendRow(item);
            ++count;
        }
    }
    emit viewNumber(count);
}

void ColorView::refresh()
{
    clearBuffer();
    loadData(m_cid);
}

void ColorView::clear()
{
    emptyModel();
}

void ColorView::clearBuffer(const QString &cid)
{
    // An empty cid means the open catalogue. moveCatelog also names the target one, because a move
    // changes the content of both.
    SystemBuffer::instance()->remove(cid.isEmpty() ? m_cid : cid, Kind);
}

void ColorView::loadDone(bool done)
{
    m_loaded = done;
    emit sLoadDone(done);
}

void ColorView::preClick()
{
    // Steps through rows of the source model, so cards hidden by the search text are visited too.
    // From row 0 this asks for row -1, which gives an invalid index, and fullView then returns at
    // once.
    m_fullViewIndex = m_model->index(m_fullViewIndex.row() - 1, 0);
    fullView();
}

void ColorView::nextClick()
{
    m_fullViewIndex = m_model->index(m_fullViewIndex.row() + 1, 0);
    fullView();
}

void ColorView::fullView()
{
    if (!m_fullViewIndex.isValid())
        return;
    const QString url = m_fullViewIndex.data(FileUrlRole).toString();
    const QString path = PhotoManager::cachePathForUrl(url);
    if (!pictureLoads(path) && hasAddress(url))
        download(serverAddress(url), path);
    // The window is made at the first use and then reused, so its arrow signals are connected just
    // once.
    if (!m_fullView) {
        m_fullView = new ShowFullView(frameWidget());
        connect(m_fullView, &ShowFullView::sPreClick, this, &ColorView::preClick);
        connect(m_fullView, &ShowFullView::sNextClick, this, &ColorView::nextClick);
    }
    // the download may have let a load empty the list meanwhile
    if (!m_fullViewIndex.isValid())
        return;
    m_fullView->show();
    m_fullView->setPixmap(QPixmap(path));
    const int row = m_fullViewIndex.row();
    // An arrow is shown only when a card exists on that side: with three cards and row 0 open, the
    // left one is hidden and the right one shown.
    m_fullView->setArrowsVisible(m_model->index(row - 1, 0).isValid(), m_model->index(row + 1, 0).isValid());
}

void ColorView::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QModelIndex index = m_proxy->mapToSource(indexAt(event->pos()));
    // A double click on empty space goes to the base class, as there is no card to open.
    if (!index.isValid()) {
        QListView::mouseDoubleClickEvent(event);
        return;
    }
    m_fullViewIndex = index;
    fullView();
}

void ColorView::contextMenuEvent(QContextMenuEvent *event)
{
    // signed in offline a change would go to no one: the changes are
    // greyed and say so; what reads the kept pictures stays
    const bool reachable = Fendal::VSetting().hasNetwork();
    QMenu menu(this);
    // The actions that change something are gathered here so that one loop at the end can grey
    // them all when there is no network.
    QList<QAction *> edits;
    menu.addAction(tr("刷新"), this, &ColorView::refresh);
    edits << menu.addAction(tr("从电脑添加"), this, &ColorView::addFromComp);
    // Over empty space the menu offers only refreshing and adding; the other actions need a card.
    const bool onItem = indexAt(event->pos()).isValid();
    if (onItem) {
        edits << menu.addAction(tr("更换图片"), this, &ColorView::changePic);
        menu.addAction(tr("重新加载图片"), this, &ColorView::reloadPhoto);
        menu.addAction(tr("用PS打开"), this, &ColorView::openPs);
        menu.addSeparator();
        edits << menu.addAction(tr("删除"), this, &ColorView::deletePic);
        edits << menu.addAction(tr("重命名"), this, &ColorView::rename);
        QMenu *move = menu.addMenu(tr("移动到"));
        if (!reachable) {
            // signed in offline: a move would go to no one
            move->addAction(tr("离线模式下无法移动，请连接服务器后再试"))->setEnabled(false);
        } else {
            for (auto it = m_catalogueMap.cbegin(); it != m_catalogueMap.cend(); ++it) {
                // The open catalogue is left out, since moving a card to where it already is would
                // change nothing.
                if (it.value() != m_cid)
                    move->addAction(it.key(), this, &ColorView::moveCatelog);
            }
        }
        edits << menu.addAction(tr("标签"), this, &ColorView::addLabel);
        edits << menu.addAction(tr("设置价格"), this, &ColorView::setColorPrice);
    }
    if (!reachable) {
        for (QAction *edit : qAsConst(edits))
            edit->setEnabled(false);
        menu.addSeparator();
        menu.addAction(tr("离线模式下无法修改，请连接服务器后再试"))->setEnabled(false);
    }
    menu.exec(event->globalPos());
}

// --- pictures ---------------------------------------------------------------

void ColorView::writeThumbnail(const QString &file, const QString &sizedCache)
{
    // the suffix of the working name chooses the picture format
    const QString working = sizedCache + QLatin1Char('.') + QFileInfo(file).suffix();
    // The height becomes 140 and the width follows in proportion: a picture of 1000 by 700 is
    // saved as 200 by 140.
    QImage(file).scaledToHeight(ThumbnailHeight, Qt::SmoothTransformation).save(working);
    // QFile::copy does not overwrite, so an older file under this name has to go first or it would
    // stay in use.
    QFile::remove(sizedCache);
    QFile::copy(working, sizedCache);
    QFile::remove(working);
}

void ColorView::addFromComp()
{
    // With this catalogue id the user is asked to create a catalogue first and no file is chosen.
    if (m_cid == QLatin1String("-2")) {
        WarnDlg warn(m_host ? m_host->parentWidget() : nullptr);
        warn.setTitle(tr("提示"));
        warn.setText(tr("请先在左边创建目录！"));
        warn.exec();
        return;
    }
    const QString filter = FileFilter::of(tr("格式"), {QStringLiteral("*.jpg"), QStringLiteral("*.png")});
    const QStringList files = FileChooser::openFiles(m_host, tr("选择图片"), StartFolder::Pictures, filter);
    if (files.isEmpty())
        return;
    // The dialogs below let events run and m_cid may change meanwhile; the copy keeps all the
    // chosen files in the catalogue that was open at the start.
    const QString cid = m_cid;
    for (const QString &file : files) {
        const QString baseName = QFileInfo(file).baseName();
        // baseName ends at the first dot, so red.jpg and red.png share the name "red". Each added
        // name joins m_names further down, so when both are chosen together the second is reported
        // and skipped.
        if (m_names.contains(baseName)) {
            ConfirmDlg confirm(window());
            confirm.setTitle(tr("提示"));
            confirm.setText(tr("文件重名%1").arg(baseName));
            confirm.exec();
            continue;
        }
        if (!PublicFunc::getInstance()->checkPictureLoadable(file))
            continue;
        QString reply;
        {
            WaitCursor wait;
            // The record is created before anything is copied or uploaded, because the picture's
            // key is built from the new id.
            reply = m_util->saveColor(baseName, cid);
        }
        // only a new record's id is an id: "no", an empty answer after the
        // time-out or an error page make no card
        const int number = positiveId(reply.trimmed());
        if (number == 0) {
            qWarning() << "save_color gave no colour id:" << reply.left(200);
            WarnDlg warn(window());
            warn.setTitle(tr("提示"));
            warn.setText(tr("保存出错"));
            warn.exec();
            continue;
        }
        const QString id = QString::number(number);
        const QString key = PublicFunc::uniquePictureName(id, file, Kind);
        const QString suffix = PublicFunc::getInstance()->pictureSizeSuffix(key);
        const QString thumbUrl = PhotoManager::sizedPictureUrl(key, suffix);
        const QString address = VNetwork::getInstance(QStringLiteral("defalut"))->getServerUrl()
                                + VCommand(QStringLiteral("setup_pic_url"))
                                      .add(QStringLiteral("id"), id)
                                      .add(QStringLiteral("table"), Kind)
                                      .add(QStringLiteral("url"), key)
                                      .toString();

        const QString cache = PhotoManager::cachePathForUrl(key);
        QFile::remove(cache);
        // The cache copy and the upload use the working path after saveScaledImage, while the
        // thumbnail is made from the file as it was chosen.
        QString working = file;
        PublicFunc::saveScaledImage(working);
        QFile::copy(working, cache);
        writeThumbnail(file, PhotoManager::cachePathForSizedUrl(key, suffix));

        // The card also goes into m_built, otherwise the next label search would lose it.
        m_built.append(m_model->addMaterial(number, baseName, thumbUrl, key));
        UploadThread::getInstance()->addTask(address, working, Kind, id, key, true, 0);
        m_names.append(baseName);
        // The local record is written right away, before the upload is even started after the
        // loop.
        m_util->saveColorLocal({{QStringLiteral("id"), id},
                                {QStringLiteral("cid"), cid},
                                {QStringLiteral("thumb_url"), thumbUrl},
                                {QStringLiteral("file_url"), key},
                                {QStringLiteral("name"), baseName}});
    }
    emit viewNumber(m_model->rowCount());
    UploadThread::getInstance()->startUpload();
    // The catalogue the cards were saved to is cleared, which need not be the one open by now.
    clearBuffer(cid);
}

QString ColorView::libraryFolder() const
{
    return tr("产品色卡");
}

// Uses the same library, catalogue and item names as openPs, so the file dialog of changePic
// begins in the folder belonging to that picture.
QString ColorView::workFolder(const QString &itemName) const
{
    return ImageEditorScript(libraryFolder(), VSetting().value(QStringLiteral("color_catelog_name")).toString(),
                             itemName)
        .workFolder();
}

void ColorView::changePic()
{
    QStandardItem *item = currentItem();
    if (!item)
        return;
    // The card may disappear while the file dialog is open. The persistent index shows that
    // afterwards, whereas the item pointer would dangle, so the id is copied now as well.
    const QPersistentModelIndex target(item->index());
    const QString id = item->data(IdRole).toString();
    const QString filter = FileFilter::of(tr("格式"), {QStringLiteral("*.jpg"), QStringLiteral("*.png")});
    const QString file =
            FileChooser::openFileIn(this, tr("选择图片"), workFolder(item->text()), StartFolder::Pictures, filter);
    if (file.isEmpty() || !PublicFunc::getInstance()->checkPictureLoadable(file))
        return;
    const QString key = PublicFunc::uniquePictureName(id, file, Kind);
    const QString suffix = PublicFunc::getInstance()->pictureSizeSuffix(key);
    const QString address = VNetwork::getInstance(QStringLiteral("defalut"))->getServerUrl()
                            + VCommand(QStringLiteral("setup_pic_url"))
                                  .add(QStringLiteral("id"), id)
                                  .add(QStringLiteral("table"), Kind)
                                  .add(QStringLiteral("url"), key)
                                  .toString();
    const QString cache = PhotoManager::cachePathForUrl(key);
    // The old file has to be removed first because QFile::copy does not overwrite.
    QFile::remove(cache);
    QFile::copy(file, cache);
    const QString sized = PhotoManager::cachePathForSizedUrl(key, suffix);
    writeThumbnail(file, sized);
    // If the card has gone, only its icon is skipped; the upload goes by id and is still queued.
    if (target.isValid())
        m_model->itemFromIndex(target)->setIcon(QIcon(QPixmap(sized)));
    UploadThread::getInstance()->addTask(address, file, Kind, id, key, false, 0);
    UploadThread::getInstance()->startUpload();
}

void ColorView::reloadPhoto()
{
    m_reloadIds.clear();
    m_reloadIndexes.clear();
    loadDone(false);
    QStringList ids;
    for (const QModelIndex &index : selectedRows()) {
        // The two lists run in parallel: an id and the index of its card share one position, which
        // reloadPhotoDone relies on.
        m_reloadIndexes.append(QPersistentModelIndex(index));
        const QString id = index.data(IdRole).toString();
        m_reloadIds.append(id);
        ids.append(id);
    }
    // With nothing selected no answer will come, so the loaded state set to false above is
    // restored here.
    if (ids.isEmpty()) {
        loadDone(true);
        return;
    }
    // no send guard: a reload asks for the cards' pictures as the server has
    // them, and only the answer to the newest one fills
    m_util->reloadPhoto(ids.join(QLatin1Char(',')));
}

void ColorView::reloadPhotoDone(const QString &reply, const QString &ids)
{
    // the answer to an older reload: its cards are no longer the ones asked for
    if (ids != m_reloadIds.join(QLatin1Char(',')))
        return;
    bool ok = true;
    const QVariant parsed = parse(reply.toUtf8(), ok);
    if (!ok || parsed.type() != QVariant::List)
        return;
    for (const QVariant &entry : parsed.toList()) {
        const QVariantMap record = entry.toMap();
        const QString id = QString::number(record.value(QStringLiteral("id")).toInt());
        const QString file = record.value(QStringLiteral("file_url")).toString();
        const QString thumb = record.value(QStringLiteral("thumb_url")).toString();
        // The position is looked up anew for each record, because the download below lets events
        // run and another reload may have refilled both lists meanwhile.
        const int position = m_reloadIds.indexOf(id);
        if (position < 0 || position >= m_reloadIndexes.size())
            continue;
        const QPersistentModelIndex index = m_reloadIndexes.at(position);
        QStandardItem *item = index.isValid() ? m_model->itemFromIndex(index) : nullptr;
        if (!item)
            continue;
        const QString fileCache = PhotoManager::cachePathForUrl(file);
        const QString thumbCache = PhotoManager::cachePathForUrl(thumb);
        // Both cached pictures go, or the old ones would count as present. Only the thumbnail is
        // fetched here; fullView downloads the large picture when it is next opened.
        QFile::remove(fileCache);
        QFile::remove(thumbCache);
        // The card stays disabled while its picture is on the way.
        item->setEnabled(false);
        {
            WaitCursor wait;
            download(serverAddress(thumb), thumbCache);
        }
        // the download waited in an event loop: the card may be gone
        if (!index.isValid())
            continue;
        // The suffix is taken from the file address because QImage::save chooses the format by the
        // name it writes to.
        const QString working = thumbCache + QLatin1Char('.') + QFileInfo(file).suffix();
        QFile::rename(thumbCache, working);
        QImage(working).scaledToHeight(ThumbnailHeight, Qt::SmoothTransformation).save(working);
        // The cache name is free again, since the first rename moved the file away from it;
        // QFile::rename would not overwrite an existing one.
        QFile::rename(working, thumbCache);
        item->setData(thumb, ThumbUrlRole);
        item->setData(file, FileUrlRole);
        // After a failed download this picture is null, so the card remains disabled.
        const QPixmap picture(thumbCache);
        item->setIcon(QIcon(picture));
        // a card whose picture has come is usable again
        item->setEnabled(!picture.isNull());
    }
}

// --- editing ----------------------------------------------------------------

void ColorView::deletePic()
{
    m_pendingNames.clear();
    // a card whose deletion is on its way is not asked for again: deletions
    // of other cards may run beside it, a second one of the same never goes
    QSet<QString> onTheirWay;
    for (const Deletion &pending : qAsConst(m_deletions))
        onTheirWay.unite(QSet<QString>(pending.ids.cbegin(), pending.ids.cend()));
    QList<QModelIndex> rows;
    for (const QModelIndex &index : selectedRows()) {
        // If cards 3, 4 and 5 are selected while 4 is already being deleted, only 3 and 5 are
        // asked for.
        if (!onTheirWay.contains(index.data(IdRole).toString()))
            rows.append(index);
    }
    if (rows.isEmpty())
        return;
    ConfirmDlg confirm(window());
    confirm.setTitle(tr("确认删除"));
    confirm.setText(tr("删除后，该操作将无法恢复，确认？"));
    if (confirm.exec() != 1)
        return;
    clearBuffer();
    // each request carries what it deletes: a second deletion before the
    // answer keeps its own cards and names
    Deletion deletion;
    for (const QModelIndex &index : rows) {
        deletion.ids.append(index.data(IdRole).toString());
        deletion.names.append(index.data(Qt::DisplayRole).toString());
        deletion.rows.append(QPersistentModelIndex(index));
    }
    m_pendingNames = deletion.names;
    // The entry is stored before the request is sent, because deleteDone drops an answer whose ids
    // it does not find in this list.
    m_deletions.append(deletion);
    m_util->deletePic(deletion.ids);
}

void ColorView::deleteDone(const QString &reply, const QStringList &ids)
{
    int position = -1;
    for (int i = 0; i < m_deletions.size(); ++i) {
        // Several deletions may be open at once and their answers may come in another order, so
        // the id list identifies the request.
        if (m_deletions.at(i).ids == ids) {
            position = i;
            break;
        }
    }
    if (position < 0)
        return;
    // The entry is removed on failure too; otherwise deletePic would treat these cards as being
    // deleted and never ask for them again.
    const Deletion deletion = m_deletions.takeAt(position);
    if (reply != QLatin1String("yes")) {
        WarnDlg warn(window());
        warn.setText(tr("删除出错"));
        warn.exec();
        return;
    }
    QList<int> rows;
    for (const QPersistentModelIndex &index : deletion.rows) {
        // A card that a reload has already removed is passed over, while the local table below is
        // still updated for all the ids.
        if (index.isValid())
            rows.append(index.row());
    }
    // The highest row goes first so that the others keep their numbers: with rows 2, 5 and 7,
    // removing 2 first would turn 5 into 4.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    for (int row : qAsConst(rows)) {
        // The pointer leaves m_built before removeRow frees the item, or emptyModel and
        // searchByStyle would later touch freed memory.
        m_built.removeAll(m_model->item(row));
        m_model->removeRow(row);
    }
    m_util->deletePicLocal(deletion.ids);
    emit viewNumber(m_model->rowCount());
    LibraryDelControl::getInstance(QStringLiteral("del"))
        ->sendDeleteRecord(QStringLiteral("8"), deletion.names.join(QLatin1Char(';')));
    // A newer deletion may have put its own names here in the meantime, and those must stay.
    if (m_pendingNames == deletion.names)
        m_pendingNames.clear();
}

void ColorView::rename()
{
    QStandardItem *item = currentItem();
    if (!item)
        return;
    // The dialog and the request give the list time to be rebuilt, so whatever is needed
    // afterwards is copied now and the card is found again through this index.
    const QPersistentModelIndex target(item->index());
    const QString id = item->data(IdRole).toString();
    const QString oldName = item->text();
    const QString thumb = item->data(ThumbUrlRole).toString();
    const QString file = item->data(FileUrlRole).toString();

    RenameDlg dialog(m_host ? m_host->parentWidget() : nullptr);
    dialog.setLabelText(tr("请输入图片名："));
    dialog.setText(oldName);
    dialog.setExistingNames(m_names);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString newName = dialog.text();
    QString reply;
    {
        WaitCursor wait;
        reply = m_util->rename(id, newName);
    }
    if (reply != QLatin1String("yes")) {
        WarnDlg warn(window());
        warn.setText(tr("更改出错:") + reply);
        warn.exec();
        return;
    }
    clearBuffer();
    // The local table and the known names are updated before the card is looked for, so they are
    // right even if it has gone from the list.
    m_util->renameLocal(id, newName);
    m_names.removeOne(oldName);
    m_names.append(newName);
    if (!target.isValid())
        return;
    QStandardItem *renamed = m_model->itemFromIndex(target);
    renamed->setToolTip(PlainText::toolTip(newName));
    renamed->setText(newName);
    renamed->setData(id, IdRole);
    renamed->setData(shortName(newName), ShortNameRole);
    renamed->setData(thumb, ThumbUrlRole);
    renamed->setData(file, FileUrlRole);
    renamed->setIcon(QIcon(QPixmap(PhotoManager::cachePathForUrl(thumb))));
    renamed->setSizeHint(QSize(200, 200));
    // The view knows only indexes of the proxy, so the source index is mapped back before the
    // repaint.
    update(m_proxy->mapFromSource(target));
}

void ColorView::moveCatelog()
{
    // The entries of the "move to" menu share this slot. sender() tells which one was chosen, and
    // its text is the key in m_catalogueMap; a direct call has no sender and does nothing.
    auto *action = qobject_cast<QAction *>(sender());
    if (!action)
        return;
    const int target = m_catalogueMap.value(action->text()).toInt();
    QStringList ids;
    QList<QPersistentModelIndex> moved;
    for (const QModelIndex &index : selectedRows()) {
        ids.append(index.data(IdRole).toString());
        // The request below is a wait, so the cards are remembered by persistent indexes and
        // checked again before removal.
        moved.append(QPersistentModelIndex(index));
    }
    // nothing chosen, nothing to ask the server
    if (ids.isEmpty())
        return;
    const QString idText = ids.join(QLatin1Char(','));
    QString reply;
    {
        WaitCursor wait;
        reply = m_util->moveCatelog(idText, target);
    }
    if (reply != QLatin1String("yes")) {
        WarnDlg warn(window());
        warn.setText(tr("移动出错:") + reply);
        warn.exec();
        return;
    }
    // the local table follows the server only once it has agreed
    m_util->updateCatelogLocal(target, idText);
    QList<int> rows;
    for (const QPersistentModelIndex &index : qAsConst(moved)) {
        if (index.isValid())
            rows.append(index.row());
    }
    // Works as in deleteDone: the bottom row goes first, and each pointer leaves m_built before
    // its item is freed.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    for (int row : qAsConst(rows)) {
        m_built.removeAll(m_model->item(row));
        m_model->removeRow(row);
    }
    clearBuffer();
    clearBuffer(QString::number(target));
}

void ColorView::addLabel()
{
    if (!m_labelDlg) {
        m_labelDlg = new AddLabelDlg(window());
        // its window may close before this list goes
        connect(m_labelDlg, &QObject::destroyed, this, [this] { m_labelDlg = nullptr; });
        connect(m_labelDlg, &AddLabelDlg::sNewOne, this, &ColorView::sNewOne);
        connect(m_labelDlg, &AddLabelDlg::sAddOne, this, &ColorView::addUpdate);
        connect(m_labelDlg, &AddLabelDlg::sDeleteOne, this, &ColorView::deleteUpdate);
        m_labelDlg->setType(QStringLiteral("2"));
    } else {
        // A dialog used before still shows the labels of that time, so it is cleared and filled
        // from the present list.
        m_labelDlg->clearLabels();
        m_labelDlg->fillLabels(m_labels, false);
    }
    QStringList ids;
    for (const QModelIndex &index : selectedRows())
        ids.append(index.data(IdRole).toString());
    m_labelDlg->setIds(ids);
    m_labelDlg->exec();
}

// Ids given by the caller are matched against the cards in the model, and unknown ones are
// ignored. An empty list means the present selection.
QList<QModelIndex> ColorView::rowsOf(const QStringList &ids) const
{
    if (ids.isEmpty())
        return selectedRows();
    QList<QModelIndex> rows;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const QModelIndex index = m_model->index(row, 0);
        if (ids.contains(index.data(IdRole).toString()))
            rows.append(index);
    }
    return rows;
}

void ColorView::addUpdate(const QString &label, const QStringList &ids)
{
    clearBuffer();
    for (const QModelIndex &index : rowsOf(ids)) {
        QStandardItem *item = m_model->itemFromIndex(index);
        const QString text = item->data(LabelRole).toString();
        // Splitting an empty text would give one empty label, and adding "a" would then store
        // ",a"; hence the check.
        QStringList labels = text.isEmpty() ? QStringList() : text.split(QLatin1Char(','));
        // A label the card already has is not added twice.
        if (!labels.contains(label)) {
            labels.append(label);
            item->setData(labels.join(QLatin1Char(',')), LabelRole);
        }
    }
}

void ColorView::deleteUpdate(const QString &label, const QStringList &ids)
{
    clearBuffer();
    for (const QModelIndex &index : rowsOf(ids)) {
        QStandardItem *item = m_model->itemFromIndex(index);
        const QString text = item->data(LabelRole).toString();
        QStringList labels = text.isEmpty() ? QStringList() : text.split(QLatin1Char(','));
        // removeOne reports whether the label was there, so other cards are left untouched.
        // "a,b,c" without "b" becomes "a,c".
        if (labels.removeOne(label))
            item->setData(labels.join(QLatin1Char(',')), LabelRole);
    }
}

// --- prices -----------------------------------------------------------------

void ColorView::setColorPrice()
{
    if (!m_priceDlg) {
        QWidget *frame = frameWidget();
        m_priceDlg = new ProductPriceSelectDlg(frame);
        if (frame)
            m_priceDlg->move((frame->width() - m_priceDlg->width()) / 2, (frame->height() - m_priceDlg->height()) / 2);
        // doUpdatePrice has two overloads, so the one that takes the price and unit as text has to
        // be picked by name.
        connect(m_priceDlg, &ProductPriceSelectDlg::sReloadPrice, this,
                qOverload<const QString &, const QString &>(&ColorView::doUpdatePrice));
    }
    const QList<QModelIndex> rows = selectedRows();
    if (rows.isEmpty())
        return;
    QStringList ids;
    for (const QModelIndex &index : rows)
        ids.append(index.data(IdRole).toString());
    // With several cards selected the dialog starts with the price and unit of the first one,
    // although it is given all the ids.
    const QVariantMap price{{QStringLiteral("price"), rows.first().data(PriceRole).toString()},
                            {QStringLiteral("unit"), rows.first().data(UnitRole).toString()}};
    m_priceDlg->setupColorPrice(ids, price);
    m_priceDlg->connectGradeLoader();
    m_priceDlg->show();
}

void ColorView::doUpdatePrice(const QString &price, const QString &unit)
{
    // The dialog is opened with show() and does not hold up this code, so the new price goes to
    // the cards selected when its signal arrives.
    const QList<QModelIndex> rows = selectedRows();
    if (rows.isEmpty())
        return;
    for (const QModelIndex &index : rows) {
        QStandardItem *item = m_model->itemFromIndex(index);
        item->setData(price, PriceRole);
        // The unit "-1" means that the unit is not to be changed.
        if (unit != QLatin1String("-1"))
            item->setData(unit, UnitRole);
    }
    clearBuffer();
}

// Takes a map from card id to price and unit, regardless of the selection. An entry for "7" with
// price "12" and unit "-1" sets card 7 to 12 and keeps its unit; cards without an entry stay as
// they are.
void ColorView::doUpdatePrice(const QVariantMap &prices)
{
    for (int row = 0; row < m_model->rowCount(); ++row) {
        QStandardItem *item = m_model->item(row);
        const QString id = item->data(IdRole).toString();
        if (!prices.contains(id))
            continue;
        const QVariantMap entry = prices.value(id).toMap();
        item->setData(entry.value(QStringLiteral("price")).toString(), PriceRole);
        const QString unit = entry.value(QStringLiteral("unit")).toString();
        if (unit != QLatin1String("-1"))
            item->setData(unit, UnitRole);
    }
}

// --- outside image editing -------------------------------------------------

void ColorView::openPs()
{
    const QModelIndex index = m_proxy->mapToSource(currentIndex());
    ImageEditorScript script(libraryFolder(), VSetting().value(QStringLiteral("color_catelog_name")).toString(),
                             index.data(Qt::DisplayRole).toString());
    script.open(index.data(FileUrlRole).toString());
    // The script may give no download address, in which case the earlier value is kept; the
    // picture path is taken over either way.
    if (!script.downloadAddress().isEmpty())
        m_downloadUrl = script.downloadAddress();
    m_picturePath = script.picturePath();
}

/*
 * Fills an icon list with goods from the server and carries out changes on the selected ones.
 * loadData() empties the model and sends the request; the answer goes to showGoods(), which makes
 * one item per record and keeps its fields in item roles. sendChange() notes the selected rows in
 * m_pending before it sends, and the handler of the answer then removes those rows or forgets
 * them. The rows are held as persistent indexes, so a reload in between makes them invalid instead
 * of letting them point at other goods.
 */
#include "goodslistview.h"

#include "confirmdlg.h"
#include "money.h"
#include "onsaleviewutil.h"
#include "photomanager.h"
#include "plaintext.h"
#include "sendguard.h"
#include "vjson.h"
#include "waitcursor.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QStandardItemModel>
#include <algorithm>

namespace {
// A text of two single quotes counts as no address, just as an empty one does, so neither starts a
// download.
bool goodsPictureAddress(const QString &url)
{
    return !url.isEmpty() && url != QLatin1String("''");
}

void showGoodsError(const QString &title, const QString &text)
{
    ConfirmDlg dialog(ModalDialog::windowInUse());
    dialog.setTitle(title);
    dialog.setText(text);
    dialog.exec();
}
} // namespace

GoodsListView::GoodsListView(bool onSale, QWidget *parent)
    : QListView(parent)
    , m_model(new QStandardItemModel(this))
    , m_util(new OnSaleViewUtil(this))
    , m_menu(new QMenu(this))
    , m_onSale(onSale)
{
    setModel(m_model);
    setViewMode(QListView::IconMode);
    setIconSize(QSize(150, 150));
    setResizeMode(QListView::Adjust);
    setMovement(QListView::Static);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(m_util, &OnSaleViewUtil::sLoadDone, this, [this](const QString &content) {
        // The items are added before sLoadDone(true) goes out, so a listener finds them in the
        // model. The signal also comes when the answer could not be parsed and nothing was added.
        showGoods(content);
        showLoading(false);
        emit sLoadDone(true);
    });
    connect(m_util, &OnSaleViewUtil::sDeleteDone, this, &GoodsListView::changeDeleteDone);
}

QAction *GoodsListView::addMenuAction(const QString &name, const QString &text)
{
    auto *action = new QAction(text, this);
    action->setObjectName(name);
    m_menu->addAction(action);
    return action;
}

void GoodsListView::contextMenuEvent(QContextMenuEvent *event)
{
    const QModelIndex index = indexAt(event->pos());
    // The item under the pointer becomes current first, because menu actions such as editing read
    // currentIndex(). A click on empty space leaves the current item as it was.
    if (index.isValid())
        setCurrentIndex(index);
    m_menu->exec(event->globalPos());
}

void GoodsListView::loadData(QString id)
{
    emit sLoadDone(false);
    m_model->clear();
    m_classId = id;
    showLoading(true);
    emit sChangeCount(0);
    // A load that could not be sent brings no answer to end it, so the loading display and the
    // sLoadDone(false) from above are settled here.
    if (!m_util->loadGoods(m_classId, m_libraryId, m_onSale ? QStringLiteral("1") : QStringLiteral("0"))) {
        showLoading(false);
        emit sLoadDone(true);
    }
}

QString GoodsListView::thumbPathFor(const QString &id, const QString &thumbUrl) const
{
    // Goods on sale get their path from the address and ignore the id; the others are looked up by
    // id and ignore the address.
    return m_onSale ? PhotoManager::cachePathForUrl(thumbUrl)
                    : PhotoManager::findLocalThumb(id, QStringLiteral("goods"));
}

QString GoodsListView::photoPathFor(const QString &id, const QString &fileUrl) const
{
    return m_onSale ? PhotoManager::cachePathForUrl(fileUrl)
                    : PhotoManager::localPhotoFile(id, QStringLiteral("goods"));
}

void GoodsListView::showGoods(const QString &content)
{
    bool ok = false;
    const QVariant parsed = parse(content, ok);
    // Anything but a list adds no items and sends no new count, so listeners keep the 0 that
    // loadData() announced.
    if (!ok || parsed.type() != QVariant::List)
        return;
    const QVariantList records = parsed.toList();
    for (const QVariant &entry : records) {
        const QVariantMap record = entry.toMap();
        const QString id = record.value(QStringLiteral("id")).toString();
        const QString name = record.value(QStringLiteral("name")).toString();
        const QString thumbUrl = record.value(QStringLiteral("thumb_url")).toString();
        auto *item = new QStandardItem(name);
        QString thumb = thumbPathFor(id, thumbUrl);
        // QImage is null for a missing file and for one it cannot read, so a damaged thumbnail is
        // fetched again as well.
        if (QImage(thumb).isNull() && goodsPictureAddress(thumbUrl)) {
            // the download ends at the command time-out
            PhotoManager::ensurePictureDownloaded(thumbUrl, thumb);
            thumb = thumbPathFor(id, thumbUrl);
        }
        item->setToolTip(PlainText::toolTip(name));
        item->setData(record.value(QStringLiteral("pid")).toString(), PidRole);
        item->setData(id, IdRole);
        item->setData(Money::decimalText(record.value(QStringLiteral("price"))), PriceRole);
        item->setData(thumbUrl, ThumbRole);
        item->setData(record.value(QStringLiteral("file_url")).toString(), FileRole);
        item->setData(name, NameRole);
        if (m_onSale) {
            item->setData(record.value(QStringLiteral("room_ids")).toString(), RoomsRole);
            item->setData(record.value(QStringLiteral("detail")).toString(), DetailRole);
            // The whole record is kept for fields without a role of their own, such as the
            // style_id that the edit dialog needs.
            item->setData(record, RecordRole);
        }
        item->setIcon(QIcon(thumb));
        m_model->appendRow(item);
    }
    emit sChangeCount(records.size());
}

bool GoodsListView::sendChange(QNetworkReply *(OnSaleViewUtil::*request)(const QString &), bool ask)
{
    // the answer of the change on its way belongs to its own goods
    if (SendGuard::isSending(this))
        return false;
    // Cleared before the checks below, so that a return from them leaves pendingCount() at 0 and
    // not at the number of an earlier change.
    m_pending.clear();
    const QModelIndexList selected = selectedIndexes();
    if (selected.isEmpty())
        return false;
    if (ask) {
        ConfirmDlg question(window());
        question.setTitle(tr("确认删除"));
        question.setText(tr("删除后，该操作将无法恢复，确认？"));
        if (question.exec() != 1)
            return false;
        // exec() runs an event loop of its own, so another change may have been started while the
        // question was open.
        if (SendGuard::isSending(this))
            return false;
    }
    QStringList ids;
    QList<QPersistentModelIndex> rows;
    // the selection is read again: the question let answers in
    for (const QModelIndex &index : selectedIndexes()) {
        ids.append(index.data(IdRole).toString());
        rows.append(QPersistentModelIndex(index));
    }
    // The selection may have become empty meanwhile. begin() is tried last, so the guard is not
    // taken when there is nothing to send.
    if (ids.isEmpty() || !SendGuard::begin(this))
        return false;
    m_pending = rows;
    // The request gets all ids in one text: goods 12 and 15 are sent as "12,15".
    QNetworkReply *reply = (m_util->*request)(ids.join(QLatin1Char(',')));
    if (!reply)
        m_pending.clear();
    // Reached with a null reply too, since begin() has already succeeded by then.
    SendGuard::endWith(this, reply);
    return reply != nullptr;
}

void GoodsListView::removePending()
{
    QList<int> rows;
    for (const QPersistentModelIndex &index : qAsConst(m_pending)) {
        // a load since the change emptied the list: nothing of it is left
        if (index.isValid() && !rows.contains(index.row()))
            rows.append(index.row());
    }
    // Rows are removed from the highest down, because each removal moves up the rows after it:
    // with 2 and 5 pending, taking out 2 first would turn 5 into 4.
    std::sort(rows.begin(), rows.end());
    for (int i = rows.size() - 1; i >= 0; --i)
        m_model->removeRow(rows.at(i));
    m_pending.clear();
    emit sChangeCount(m_model->rowCount());
}

void GoodsListView::changeStateDone(const QString &content, const QString &failText, const QString &shopFailText)
{
    bool ok = false;
    const QVariant parsed = parse(content, ok);
    const QVariantMap reply = parsed.toMap();
    const QString flag = reply.value(QStringLiteral("flag")).toString();
    // A map with any flag other than "no" counts as done for the goods, even one without a flag.
    // On failure the rows stay in the list and are only forgotten as pending.
    if (!ok || parsed.type() != QVariant::Map || flag == QLatin1String("no")) {
        m_pending.clear();
        showGoodsError(tr("错误"), failText);
        return;
    }
    removePending();
    // Here the goods themselves were changed and their rows are already gone; the nested map tells
    // how the shop fared. Its failure is reported but does not bring the rows back.
    if (flag == QLatin1String("zoram")) {
        const QVariantMap shop = reply.value(QStringLiteral("zoram")).toMap();
        const QString shopFlag = shop.value(QStringLiteral("flag")).toString();
        if (shopFlag == QLatin1String("no") || shopFlag == QLatin1String("not"))
            showGoodsError(tr("错误"), shopFailText + shop.value(QStringLiteral("msg")).toString());
    }
}

void GoodsListView::changeDeleteDone(const QString &content)
{
    bool ok = false;
    const QVariantMap reply = parse(content, ok).toMap();
    // Unlike changeStateDone(), this needs an explicit "yes"; any other answer keeps the goods in
    // the list.
    if (reply.value(QStringLiteral("flag")).toString() == QLatin1String("yes")) {
        removePending();
        return;
    }
    m_pending.clear();
    showGoodsError(tr("错误"), tr("删除失败:") + reply.value(QStringLiteral("msg")).toString());
}

void GoodsListView::refreshImage()
{
    // Held as a persistent index because the row may move or vanish if events are handled during
    // the download; it is checked again before the icon is set.
    const QPersistentModelIndex current(currentIndex());
    if (!current.isValid())
        return;
    const QString id = current.data(IdRole).toString();
    const QString thumbUrl = current.data(ThumbRole).toString();
    const QString fileUrl = current.data(FileRole).toString();
    // The full picture and the thumbnail are both deleted, but only the thumbnail is fetched again
    // here.
    for (const QString &path : {photoPathFor(id, fileUrl), thumbPathFor(id, thumbUrl)}) {
        if (QFile::exists(path))
            QFile::remove(path);
    }
    const QString thumb = thumbPathFor(id, thumbUrl);
    if (goodsPictureAddress(thumbUrl)) {
        WaitCursor wait;
        PhotoManager::ensurePictureDownloaded(thumbUrl, thumb);
    }
    if (QStandardItem *item = current.isValid() ? m_model->item(current.row(), 0) : nullptr)
        item->setIcon(QIcon(thumbPathFor(id, thumbUrl)));
}

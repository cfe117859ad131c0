/*
 * Lists an album's pictures as cards, lets them change places and sends the new order to the
 * service. loadPages fills the model and numbers the cards from 1, movePage renumbers them, and
 * savePageIndexChange sends the id and position of the cards. Source rows never move: the proxy
 * sorts by PositionRole to show the order. loadPages must come first, as saving relies on the
 * album id and load failure it records. Edit mode is separate and only collects picked ids.
 */
#include "albumchangepageview.h"

#include "albumbaseutil.h"
#include "albumchangepagemodel.h"
#include "albumutilholder.h"
#include "pageviewdelegate.h"
#include "photomanager.h"
#include "picturefetcher.h"
#include "replyfailure.h"
#include "tiplabel.h"
#include "uploadthread.h"
#include "vcommand.h"
#include "waitcursor.h"
#include "waitdlg.h"
#include "warndlg.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMouseEvent>
#include <QPixmap>
#include <QSet>
#include <QSortFilterProxyModel>
#include <QTimer>

AlbumChangePageView::AlbumChangePageView(QWidget *parent)
    : QListView(parent), m_model(new AlbumChangePageModel(this)), m_proxy(new QSortFilterProxyModel(this)),
      m_holder(std::make_unique<AlbumUtilHolder>(3))
{
    // Once movePage has set a sort, the proxy puts a card in its new place whenever its position
    // changes.
    m_proxy->setDynamicSortFilter(true);
    m_proxy->setFilterKeyColumn(-1);
    m_proxy->setSourceModel(m_model);
    setModel(m_proxy);
    m_delegate = new PageViewDelegate(this);
    setItemDelegate(m_delegate);
    setViewMode(QListView::IconMode);
    setMovement(QListView::Static);
    setWrapping(true);
    setResizeMode(QListView::Adjust);
    setSpacing(20);
    setEditTriggers(QAbstractItemView::DoubleClicked);
    m_waitDlg = new WaitDlg(this);
    m_waitDlg->hide();
}

AlbumChangePageView::~AlbumChangePageView() = default;

void AlbumChangePageView::loadPages(const QString &albumId)
{
    m_albumId = albumId;
    m_waitDlg->move(width() / 2 - 150, height() / 2 - 20);
    m_waitDlg->show();
    {
        const WaitCursor wait;
        m_holder->util()->setId(albumId);
        const QString reply = m_holder->request(120);
        // Cleared even when the reply turns out unreadable, so cards of an earlier album never
        // stay under the new id.
        m_model->clear();
        // the order shown is the service's: nothing is left to save
        m_saved = true;
        const QJsonValue listed = QJsonDocument::fromJson(reply.toUtf8()).object().value(QLatin1String("album"));
        // a list that could not be read shows no pages, said as unread:
        // there is no order to save
        const QString earlier = m_loadFailure;
        m_loadFailure = listed.isArray() ? QString() : tr("读取画册失败：%1").arg(ReplyFailure::reason(reply));
        if (!m_saveTip)
            m_saveTip = new TipLabel(this);
        if (!m_loadFailure.isEmpty()) {
            // not kept for the next opening, which reads the list again
            m_holder->clearCache(3, albumId);
            m_saveTip->hideTimer()->stop();
            m_saveTip->showPermanent(m_loadFailure);
        } else if (!earlier.isEmpty() && m_saveTip->text() == earlier) {
            // Hidden only if it still shows the earlier load failure; a tip with other text is
            // left alone.
            m_saveTip->hide();
        }
        const QJsonArray pictures = listed.toArray();
        // a page being taken back is no page of the album, nor has a place
        const QSet<QString> halfMade = UploadThread::keptTakeBackIds(QStringLiteral("album"));
        int n = 0;
        for (const QJsonValue &value : pictures) {
            const QJsonObject record = value.toObject();
            if (halfMade.contains(record.value(QLatin1String("id")).toVariant().toString()))
                continue;
            // Counted after the skip, so positions have no gaps: if the second of three records is
            // skipped, the others get 1 and 2.
            ++n;
            const QString thumbUrl = record.value(QLatin1String("thumb_url")).toVariant().toString();
            const QString fileUrl = record.value(QLatin1String("file_url")).toVariant().toString();
            const QString path = PhotoManager::cachePathForUrl(thumbUrl);
            if (!PictureFetcher::holdsPicture(path) && !thumbUrl.isEmpty() && thumbUrl != QLatin1String("''"))
                PictureFetcher::ensureCached(thumbUrl, path);
            m_model->addPhoto(record.value(QLatin1String("id")).toVariant().toInt(),
                              AlbumChangePageModel::spreadText(n), thumbUrl, fileUrl);
            // addPhoto appends, so the last row is the card just made.
            QStandardItem *item = m_model->item(m_model->rowCount() - 1);
            item->setData(record.value(QLatin1String("priority")).toVariant().toString(),
                          AlbumChangePageModel::PriorityRole);
            item->setData(n, AlbumChangePageModel::PositionRole);
            item->setData(fileUrl, AlbumChangePageModel::FileUrlRole);
            item->setData(thumbUrl, AlbumChangePageModel::ThumbUrlRole);
            item->setData(QPixmap(path), AlbumChangePageModel::PictureRole);
        }
    }
    m_waitDlg->hide();
    viewport()->update();
}

// Positions count from 1. The cards between the two places shift by one to close the gap: with
// four cards, moving 2 to 4 turns 3 into 2 and 4 into 3, while moving 4 to 2 turns 2 into 3 and 3
// into 4.
void AlbumChangePageView::movePage(int from, int to)
{
    const int count = m_model->rowCount();
    if (from < 1 || from > count || to < 1 || to > count) {
        qDebug() << "page out of range" << from << to;
        return;
    }
    // Found before any renumbering, since afterwards two cards share a position: in a move from 2
    // to 4, the old 3 becomes 2 as well.
    QStandardItem *moved = nullptr;
    for (int row = 0; row < count && !moved; ++row) {
        if (m_model->item(row)->data(AlbumChangePageModel::PositionRole).toInt() == from)
            moved = m_model->item(row);
    }
    if (!moved)
        return;
    // Walks the source model, whose rows keep their order even if the proxy sorts again on a
    // change. Both ranges leave out the moved card, which gets its place after the loop.
    for (int row = 0; row < count; ++row) {
        QStandardItem *item = m_model->item(row);
        const int position = item->data(AlbumChangePageModel::PositionRole).toInt();
        int shifted = position;
        if (from < to && position >= from + 1 && position <= to)
            shifted = position - 1;
        else if (from > to && position >= to && position <= from - 1)
            shifted = position + 1;
        if (shifted != position) {
            item->setData(shifted, AlbumChangePageModel::PositionRole);
            item->setText(AlbumChangePageModel::spreadText(shifted));
        }
    }
    moved->setData(to, AlbumChangePageModel::PositionRole);
    moved->setText(AlbumChangePageModel::spreadText(to));
    m_saved = false;
    m_proxy->setSortRole(AlbumChangePageModel::PositionRole);
    m_proxy->sort(0, Qt::AscendingOrder);
}

bool AlbumChangePageView::savePageIndexChange()
{
    // After a failed load the model is empty, and going on would send an empty order for the
    // album.
    if (!m_loadFailure.isEmpty()) {
        tell(m_loadFailure);
        return false;
    }
    QJsonArray list;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const QStandardItem *item = m_model->item(row);
        // spreadText gives two parts, as in "5-6"; a card whose text does not split that way is
        // left out of the list.
        if (item->text().split(QLatin1Char('-')).size() != 2)
            continue;
        list.append(
                QJsonObject{ { QStringLiteral("id"), item->data(AlbumChangePageModel::IdRole).toInt() },
                             { QStringLiteral("priority"), item->data(AlbumChangePageModel::PositionRole).toInt() } });
    }
    // The id and the body are set on the util first, because request() is given only the command
    // number.
    m_holder->util()->setId(m_albumId);
    m_holder->util()->setByteArray(Fendal::VCommand::formData(QJsonDocument(list).toJson(QJsonDocument::Compact)));
    const QString reply = m_holder->request(130);
    if (reply != QLatin1String("yes")) {
        qDebug() << "page order not saved:" << reply;
        // stays until read: the order typed is still on screen, unsaved
        tell(tr("保存失败：%1").arg(ReplyFailure::reason(reply)));
        return false;
    }
    if (!m_saveTip)
        m_saveTip = new TipLabel(this);
    // only a stored order counts as saved: a failed one is offered again on
    // closing
    m_saved = true;
    m_saveTip->setText(tr("保存成功"));
    m_saveTip->showTimed();
    return true;
}

void AlbumChangePageView::tell(const QString &text)
{
    // on the window, not the list: the list's style would reach its title
    WarnDlg dialog(window());
    dialog.setTitle(tr("提示"));
    dialog.setText(text);
    dialog.hideCancelButton();
    dialog.exec();
}

void AlbumChangePageView::cancelPageIndexChange()
{
    loadPages(m_albumId);
}

// Flips the mode on each call, so callers that want a certain mode must check isEditMode() first.
// Leaving it forgets the picked cards.
void AlbumChangePageView::startORcancelEditMode()
{
    m_editMode = !m_editMode;
    if (!m_editMode)
        m_pickedIds.clear();
    // Double clicks open no editor while cards are being picked, since each press already toggles
    // a pick.
    setEditTriggers(m_editMode ? QAbstractItemView::NoEditTriggers : QAbstractItemView::DoubleClicked);
    viewport()->update();
}

// In edit mode a left press on a card adds its id to the picked ones or takes it out again; a
// press between cards changes nothing. The press then goes on to QListView in both modes.
void AlbumChangePageView::mousePressEvent(QMouseEvent *event)
{
    if (m_editMode && event->button() == Qt::LeftButton) {
        const QModelIndex index = indexAt(event->pos());
        if (index.isValid()) {
            const QString id = index.data(AlbumChangePageModel::IdRole).toString();
            if (m_pickedIds.contains(id))
                m_pickedIds.removeAll(id);
            else
                m_pickedIds.append(id);
            viewport()->update();
        }
    }
    QListView::mousePressEvent(event);
}

/*
 * Shows the album covers as a grid of cards and carries out what is done to them. loadData() asks
 * for the album list, fill() fetches missing thumbnails and adds the rows to m_model, and m_proxy
 * picks which of them show. Selection and mouse work with proxy indexes, which are mapped to the
 * source before the model is changed. Dialogs and waits let events in, and a reload there replaces
 * the rows; hence the persistent indexes and the lookups by id. Adding, renaming and deleting
 * reach the dealers' lists only after the server agreed.
 */
#include "albumcoverview.h"

#include "accountstatus.h"
#include "albumgrant.h"
#include "albumcovermodel.h"
#include "albumcoverproxymodel.h"
#include "albumdelegate.h"
#include "albumutilholder.h"
#include "confirmdlg.h"
#include "editionconfig.h"
#include "filechooser.h"
#include "filefilter.h"
#include "folderopener.h"
#include "httpfile.h"
#include "imageconversion.h"
#include "photomanager.h"
#include "picturefetcher.h"
#include "publicfunc.h"
#include "renamedlg.h"
#include "replyfailure.h"
#include "tiplabel.h"
#include "vcommand.h"
#include "vnetwork.h"
#include "vpaths.h"
#include "vsetting.h"
#include "vxmarksettingdlg.h"
#include "waitcursor.h"
#include "warndlg.h"

#include <albumbaseutil.h>

#include <QComboBox>
#include <QContextMenuEvent>
#include <QDebug>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QMenu>
#include <QMouseEvent>
#include <QPalette>
#include <QProgressBar>
#include <QScreen>
#include <QSet>

using Fendal::VCommand;
using Fendal::VNetwork;
using Fendal::VSetting;

namespace {

// The numbers are handed to AlbumUtilHolder::request() as they stand, so an entry added or moved
// must not shift the others.
enum Operation { LoadCovers = 0, ServerUrl = 2, RenameCover = 4, LoadLocalCovers = 5, SetDolmuCover = 7,
                 RenameDolmuCover = 9 };

QString setting(const char *key)
{
    return VSetting().value(QLatin1String(key)).toString();
}

// Malformed text and JSON that is no array both give an empty list, so an error page in place of
// the album list leaves the grid without albums.
QVariantList jsonList(const QString &text)
{
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    return document.isArray() ? document.toVariant().toList() : QVariantList();
}

bool isDownloadable(const QString &url)
{
    return !url.isEmpty() && url != QLatin1String("''") && url != QLatin1String("'");
}

QString offlineWords()
{
    return AlbumCoverView::tr("离线模式下无法修改，请连接服务器后再试");
}

} // namespace

AlbumCoverView::AlbumCoverView(QWidget *parent)
    : QListView(parent)
    , m_model(new AlbumCoverModel(this))
    , m_proxy(new albumCoverProxyModel(this))
    , m_holder(std::make_unique<AlbumUtilHolder>(0))
    , m_delegate(new AlbumDelegate(this))
    , m_tip(new TipLabel(QString(), this))
{
    // icon mode brings free movement: cards can be dragged and dropped
    setViewMode(QListView::IconMode);
    // Without tracking, moves reach mouseMoveEvent() only while a button is held, and its repaint
    // would not follow the pointer.
    setMouseTracking(true);
    setWrapping(true);
    setSpacing(50);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_proxy->setSourceModel(m_model);
    m_proxy->setDynamicSortFilter(true);
    // -1 matches the search text against all columns; the text compared is the displayed one, the
    // album's name.
    m_proxy->setFilterKeyColumn(-1);
    setModel(m_proxy);
    setItemDelegate(m_delegate);
    m_tip->hide();
}

AlbumCoverView::~AlbumCoverView() = default;

// Holding both the edition flag and the role exempts the view from setReadOnly().
bool AlbumCoverView::editionGrant()
{
    return EditionConfig::instance()->flag(EditionConfig::Tobrin)
           && AccountStatus::instance()->userGroup().m_role == 257;
}

void AlbumCoverView::loadData(QString searchContent)
{
    Q_UNUSED(searchContent)
    // the waits below let events in: a load started there is dropped
    if (m_busy)
        return;
    m_busy = true;
    QString text;
    {
        WaitCursor wait;
        if (m_readOnly)
            qDebug() << "albums:" << setting("albums");
        text = m_holder->request(m_readOnly ? LoadLocalCovers : LoadCovers);
    }
    if (EditionConfig::instance()->flag(EditionConfig::Tobrin))
        fillAllCovers(text);
    else
        fillCovers(text);
    // Held until the cards are built, so a reload cannot clear the model in the middle of fill().
    m_busy = false;
}

void AlbumCoverView::fillCovers(const QString &coverListText)
{
    fill(coverListText, true);
}

void AlbumCoverView::fillAllCovers(const QString &coverListText)
{
    fill(coverListText, false);
}

void AlbumCoverView::fill(const QString &coverListText, bool keepAllowedOnly)
{
    // The old rows go, and persistent indexes into them turn invalid, which is what the code after
    // a dialog tests for.
    m_model->clear();
    m_model->setSortRole(Qt::DisplayRole);
    const QVariantList covers = jsonList(coverListText);
    // the albums given to a dealer, by id (older lists by name)
    const QString allowed = setting("albums");
    const QString ownUid = setting("uid");
    const bool factory = VSetting().isFactory();
    // an entry that is one of these ids names that album, never another
    // album that bears it as its name
    QSet<QString> albumIds;
    // Gathered in a pass of its own, since a grant may equal the id of an album further down the
    // list.
    for (const QVariant &element : covers)
        albumIds.insert(element.toMap().value(QStringLiteral("id")).toString());
    WaitCursor wait;
    for (const QVariant &element : covers) {
        const QVariantMap cover = element.toMap();
        const QString id = cover.value(QStringLiteral("id")).toString();
        const QString name = cover.value(QStringLiteral("name")).toString();
        const QString uid = cover.value(QStringLiteral("uid")).toString();
        // Skipped only when all four hold. For a dealer with uid "7" an album of uid "7" stays
        // without a grant, while one of uid "9" stays only if AlbumGrant::gives() finds it in the
        // list.
        if (keepAllowedOnly && !factory && !AlbumGrant::gives(allowed, id, name, albumIds) && uid != ownUid)
            continue;
        const QString thumbUrl = cover.value(QStringLiteral("thumb_url")).toString();
        const QString cacheFile = PhotoManager::cachePathForUrl(thumbUrl);
        if (keepAllowedOnly) {
            qDebug() << "album" << name << "uid" << uid << "st..." << ownUid;
            // a download cut short leaves an empty file that reads as no picture
            const QFileInfo cached(cacheFile);
            if (!cached.exists() || cached.size() == 0)
                QFile::remove(cacheFile);
        }
        // Must come before addCover(), which reads the cache file and falls back to the default
        // cover when there is none. A file that already holds a picture is not fetched again.
        if (!PictureFetcher::holdsPicture(cacheFile) && isDownloadable(thumbUrl))
            PictureFetcher::ensureCached(thumbUrl, cacheFile);
        m_model->addCover(id, name, uid, thumbUrl, cover.value(QStringLiteral("file_url")).toString(),
                          cover.value(QStringLiteral("mark")).toString());
    }
    // Added after the albums so that it is the last row: removeNewAlbumItem() looks for it there
    // alone.
    if (!m_readOnly)
        addNewAlbumItem();
    viewport()->update();
}

void AlbumCoverView::addNewAlbumItem()
{
    // The empty owner lets the card through the owner test of the account's own view; the empty
    // name means that a search text hides it.
    m_model->addCover(QLatin1String(AlbumCoverModel::NewAlbumId), QString(), QString(), QString(), QString(),
                      QString());
}

// An empty model gives last = -1 and nothing happens; nor does it when another card is last.
void AlbumCoverView::removeNewAlbumItem()
{
    const int last = m_model->rowCount() - 1;
    if (last >= 0
        && m_model->index(last, 0).data(AlbumCoverModel::IdRole).toString() == QLatin1String(AlbumCoverModel::NewAlbumId))
        m_model->removeRow(last);
}

// Works only as a slot of a combo box whose item data is the owner's uid; called directly it does
// nothing. Setting the owner does not refilter by itself; updateFilterString() does.
void AlbumCoverView::loadDataWithClient()
{
    auto *dealers = qobject_cast<QComboBox *>(sender());
    if (!dealers)
        return;
    m_proxy->setShownOwner(dealers->currentData().toString().toInt());
}

void AlbumCoverView::updateFilterString(QString filterString)
{
    m_proxy->setFilterFixedString(filterString);
    // the owner may have changed under an unchanged text
    m_proxy->invalidate();
}

void AlbumCoverView::doSearch(QString text)
{
    loadData(text);
}

void AlbumCoverView::sortAlbumCover()
{
    m_proxy->setSortRole(Qt::UserRole);
    // The proxy starts out as ascending, so the first call sorts descending and later ones turn
    // the order round.
    m_proxy->sort(0, m_proxy->sortOrder() == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder);
}

// Unlike selectedAlbums() this keeps the new-album card's id when that card is selected.
QString AlbumCoverView::selectedIds() const
{
    QStringList ids;
    for (const QModelIndex &index : selectionModel()->selectedIndexes())
        ids << index.data(AlbumCoverModel::IdRole).toString();
    return ids.join(QLatin1Char(','));
}

// Call it before loadData(): the flag decides which list is asked for and whether the new-album
// card is added. It only switches things off; dragging and selection are not given back if a later
// call finds the grant.
void AlbumCoverView::setReadOnly()
{
    m_readOnly = !editionGrant();
    if (m_readOnly) {
        setDragEnabled(false);
        setSelectionMode(QAbstractItemView::NoSelection);
    }
}

void AlbumCoverView::showTip(const QString &text)
{
    m_tip->setText(text);
    m_tip->showTimed();
}

QModelIndexList AlbumCoverView::selectedAlbums() const
{
    QModelIndexList albums;
    for (const QModelIndex &index : selectionModel()->selectedIndexes()) {
        // The model's writes use the row numbers of these indexes, and under a filter or sort,
        // proxy row 2 may be source row 7.
        const QModelIndex source = m_proxy->mapToSource(index);
        if (AlbumCoverModel::isAlbumId(source.data(AlbumCoverModel::IdRole).toString()))
            albums << source;
    }
    return albums;
}

// --- mouse

void AlbumCoverView::mousePressEvent(QMouseEvent *event)
{
    // the first press of a double click ticks the album it opens; the
    // double click gives the ticks back as they were before it
    m_selectionBeforePress = selectionModel()->selection();
    QListView::mousePressEvent(event);
    const QModelIndex index = indexAt(event->pos());
    // Kept for dropEvent(), which moves the card pressed here.
    m_pressedIndex = index;
    if (event->button() == Qt::LeftButton && index.isValid()
        && index.data(AlbumCoverModel::IdRole).toString() == QLatin1String(AlbumCoverModel::NewAlbumId))
        addAlbum();
}

void AlbumCoverView::mouseMoveEvent(QMouseEvent *event)
{
    QListView::mouseMoveEvent(event);
    viewport()->update();
}

void AlbumCoverView::mouseDoubleClickEvent(QMouseEvent *event)
{
    QListView::mouseDoubleClickEvent(event);
    const QModelIndex index = indexAt(event->pos());
    if (!index.isValid())
        return;
    selectionModel()->select(m_selectionBeforePress, QItemSelectionModel::ClearAndSelect);
    emit sShowAlbum(index.data(AlbumCoverModel::IdRole).toString());
}

// --- operations

void AlbumCoverView::contextMenuEvent(QContextMenuEvent *event)
{
    const QModelIndex index = indexAt(event->pos());
    QMenu menu(this);
    QList<QAction *> edits;
    if (index.isValid() && !m_readOnly
        && index.data(AlbumCoverModel::IdRole).toString() != QLatin1String(AlbumCoverModel::NewAlbumId)) {
        edits << menu.addAction(tr("设置封面"), this, &AlbumCoverView::setCoverClicked);
        edits << menu.addAction(tr("重命名"), this, &AlbumCoverView::renameClicked);
        edits << menu.addAction(tr("删除画册"), this, &AlbumCoverView::deleteClicked);
        edits << menu.addAction(tr("设置角标"), this, &AlbumCoverView::setAlbumMark);
        if (!index.data(AlbumCoverModel::MarkRole).toString().isEmpty())
            edits << menu.addAction(tr("清除角标"), this, &AlbumCoverView::clearAlbumMark);
        if (EditionConfig::instance()->flag(EditionConfig::InnerVersion))
            menu.addAction(tr("导出画册"), this, &AlbumCoverView::exportAlbum);
    }
    if (editionGrant()) {
        edits << menu.addAction(tr("设置封面"), this, &AlbumCoverView::setCoverClicked);
        edits << menu.addAction(tr("重命名"), this, &AlbumCoverView::renameClicked);
        edits << menu.addAction(tr("删除画册"), this, &AlbumCoverView::deleteClicked);
    }
    QAction *refresh = menu.addAction(tr("刷新"), this, [this] { loadData(); });
    // signed in offline a change would go to no one, and a refresh would
    // bring nothing new: greyed, and saying so
    if (isOffline()) {
        for (QAction *edit : qAsConst(edits))
            edit->setEnabled(false);
        refresh->setEnabled(false);
        menu.addSeparator();
        // With no edit entries, as over empty space, the note speaks of refreshing alone.
        menu.addAction(edits.isEmpty() ? tr("离线模式下无法刷新，请连接服务器后再试") : offlineWords())->setEnabled(false);
        // the style's grey for switched-off entries reads poorly on the
        // menu's white, and the note is there to be read
        QPalette palette = menu.palette();
        for (QPalette::ColorRole role : { QPalette::Text, QPalette::WindowText, QPalette::ButtonText })
            palette.setColor(QPalette::Disabled, role, QColor(0x70, 0x70, 0x70));
        menu.setPalette(palette);
    }
    if (!m_contextMenuDisabled)
        menu.exec(event->globalPos());
}

bool AlbumCoverView::isOffline()
{
    return !VSetting().hasNetwork();
}

// True means the warning has been shown and the caller must return before it asks or sends
// anything.
bool AlbumCoverView::refuseOffline()
{
    if (!isOffline())
        return false;
    WarnDlg::inform(offlineWords(), window());
    return true;
}

void AlbumCoverView::addAlbum()
{
    // offline nothing could be made: no name is asked, nothing is sent
    if (refuseOffline())
        return;
    // Starts at the parent and climbs three more levels, to the fourth widget above the view. A
    // shorter chain ends in null, which is then what the dialog gets.
    QWidget *owner = parentWidget();
    for (int level = 1; level < 4 && owner; ++level)
        owner = owner->parentWidget();
    RenameDlg dialog(owner);
    dialog.setTitle(tr("添加画册"));
    dialog.setLabelText(tr("画册名称:"));
    QString name;
    QString reply;
    // a failed add asks again with the name as typed, until it is made or
    // the dialog is cancelled
    for (;;) {
        // No own id: the typed name is compared with those of all albums listed.
        if (!askAlbumName(dialog, QString(), &name))
            return;
        {
            WaitCursor wait;
            reply = VNetwork::getInstance(QStringLiteral("album"))
                            ->runCmd(VCommand(QStringLiteral("add_album_cover"))
                                             .add(QStringLiteral("name"), name)
                                             .add(QStringLiteral("uname"), setting("nickname"))
                                             .add(QStringLiteral("uid"), setting("uid")));
        }
        m_tip->setText(QStringLiteral("加载中..."));
        m_tip->showCentered();
        // the reply is the new album's id; "no", "yes" or nothing is no album
        if (AlbumCoverModel::isAlbumId(reply.trimmed()))
            break;
        // Reached with "no", "yes", nothing or an error text; "501" followed by a line break would
        // have passed as album 501.
        const QString answer = reply.trimmed();
        QString text = tr("画册添加错误");
        // "no" and "yes" say nothing more; no answer, an error page or the
        // service's words tell why
        if (answer != QLatin1String("no") && answer != QLatin1String("yes"))
            text += tr("：") + ReplyFailure::reason(reply);
        WarnDlg warning(window());
        warning.setTitle(tr("错误"));
        warning.setText(text);
        warning.exec();
        m_tip->hide();
        dialog.setText(name);
    }
    // the dealers' lists give albums by id: a name may be another album's
    // id ("501") or be borne by two albums
    const QString id = reply.trimmed();
    PublicFunc::insertAlbumCover(id, name);
    PublicFunc::addAlbumToClients(id);
    loadData();
    syncAlbumToDealers(setting("uid"), id);
    m_tip->hide();
}

// A refusal is only reported: the album stays on the server and in the grid.
void AlbumCoverView::syncAlbumToDealers(const QString &uid, const QString &albumId)
{
    QString reply;
    {
        WaitCursor wait;
        // the entry each dealer's list gains: the album's id
        reply = VNetwork::getInstance(QStringLiteral("album-dolmu"))
                        ->runCmd(VCommand(QStringLiteral("add_album_cover_to_client"))
                                         .add(QStringLiteral("name"), albumId)
                                         .add(QStringLiteral("uid"), uid));
    }
    if (reply != QLatin1String("yes")) {
        WarnDlg warning(window());
        warning.setTitle(tr("错误"));
        warning.setText(tr("画册同步到经销商错误"));
        warning.exec();
    }
}

// Once the server agreed, the name is also replaced in the dealers' lists. Renaming 501 from
// "Spring" to "502" while album 502 exists puts "501" where "Spring" stood; had the old name been
// "502", the lists would be left alone.
void AlbumCoverView::renameClicked()
{
    if (refuseOffline())
        return;
    const QPersistentModelIndex album = m_proxy->mapToSource(currentIndex());
    const QString id = album.data(AlbumCoverModel::IdRole).toString();
    // With no current card the id is empty and fails here, as does the new-album card's.
    if (!AlbumCoverModel::isAlbumId(id))
        return;
    const QString oldName = album.data(Qt::DisplayRole).toString();
    RenameDlg dialog(window());
    dialog.setTitle(tr("重命名画册"));
    dialog.setText(oldName);
    dialog.setLabelText(tr("请输入画册名:"));
    QString newName;
    if (!askAlbumName(dialog, id, &newName))
        return;
    QString reply;
    {
        WaitCursor wait;
        // The util object carries the arguments, so both fields must be set before request().
        m_holder->util()->setId(id);
        m_holder->util()->setName(newName);
        reply = m_holder->request(RenameCover);
    }
    if (reply != QLatin1String("yes")) {
        WarnDlg warning(this);
        warning.setTitle(tr("提示"));
        warning.setText(tr("设置画册名出错！"));
        warning.exec();
        return;
    }
    // the dialog let a reload in: the card is looked up again
    const int row = m_model->rowOfId(id);
    // The card may be gone by now; the name is still passed on, since the server has taken it.
    if (row >= 0)
        m_model->item(row)->setText(newName);
    renameServiceCover(id, newName);
    PublicFunc::insertAlbumCover(id, newName);
    // an entry equal to another album's id is that album's, never this
    // one's old name; a new name that reads as an album's id is written as
    // this album's id
    if (m_model->rowOfId(oldName) < 0)
        PublicFunc::renameAlbumInClients(oldName, m_model->rowOfId(newName) < 0 ? newName : id);
}

// The check compares trimmed names, so "Spring " is refused beside "Spring". An album being
// renamed passes its own id and may keep its name; `name` is written only when the dialog is
// accepted.
bool AlbumCoverView::askAlbumName(RenameDlg &dialog, const QString &ownId, QString *name)
{
    // refused where it is typed: the dialog stays open with the text, and
    // the names are read at each 确定, since the dialog lets a reload in
    dialog.setNameCheck([this, ownId](const QString &typed) {
        if (typed.trimmed().isEmpty())
            return tr("名称不能为空!");
        // two albums of one name could not be told apart in any list of them
        if (m_model->albumNames(ownId).contains(typed.trimmed()))
            return tr("此名称已存在!");
        return QString();
    });
    if (dialog.exec() != QDialog::Accepted)
        return false;
    *name = dialog.text();
    return true;
}

// Repeats the rename on the dealers' service, with the "id" setting as a further argument. The
// reply is not used.
void AlbumCoverView::renameServiceCover(const QString &id, const QString &name)
{
    WaitCursor wait;
    m_holder->util()->setId(id);
    m_holder->util()->setName(name);
    m_holder->util()->setStrOther(setting("id"));
    m_holder->request(RenameDolmuCover);
}

void AlbumCoverView::deleteClicked()
{
    // the page's 删除画册 stays pressable offline: it says why it does nothing
    if (refuseOffline())
        return;
    const QModelIndexList albums = selectedAlbums();
    if (albums.isEmpty()) {
        showTip(tr("没有画册被选中"));
        return;
    }
    // The confirmation lets a reload in, which would leave plain indexes pointing at rows that no
    // longer exist.
    QList<QPersistentModelIndex> kept;
    for (const QModelIndex &index : albums)
        kept << index;
    ConfirmDlg confirm(window());
    confirm.setTitle(tr("确认删除"));
    confirm.setText(tr("删除后，该操作将无法恢复，确认？"));
    if (confirm.exec() != QDialog::Accepted)
        return;
    // Only cards that outlived the dialog are deleted. If none did, removeAlbums() gets an empty
    // list and returns false, and the tip says the deletion failed.
    QModelIndexList still;
    for (const QPersistentModelIndex &index : kept) {
        if (index.isValid())
            still << index;
    }
    bool removed = false;
    {
        WaitCursor wait;
        removed = m_model->removeAlbums(still);
    }
    showTip(removed ? tr("删除成功") : tr("删除失败"));
}

void AlbumCoverView::setAlbumMark()
{
    if (refuseOffline())
        return;
    const QModelIndexList albums = selectedAlbums();
    if (albums.isEmpty())
        return;
    QList<QPersistentModelIndex> kept;
    for (const QModelIndex &index : albums)
        kept << index;
    VXMarkSettingDlg dialog(window());
    // Several albums may bear different marks, so the dialog is filled in only for one; what it
    // returns goes to all of them.
    if (albums.size() == 1)
        dialog.setMark(albums.first().data(AlbumCoverModel::MarkRole).toString());
    if (dialog.exec() != QDialog::Accepted)
        return;
    QModelIndexList still;
    for (const QPersistentModelIndex &index : kept) {
        if (index.isValid())
            still << index;
    }
    bool set = false;
    {
        WaitCursor wait;
        set = m_model->setAlbumCoverMark(still, dialog.mark());
    }
    showTip(set ? tr("设置成功") : tr("设置失败"));
}

// Sends an empty mark, after which the menu no longer offers to clear it. No dialog comes between
// selection and command, so plain indexes will do.
void AlbumCoverView::clearAlbumMark()
{
    if (refuseOffline())
        return;
    const QModelIndexList albums = selectedAlbums();
    if (albums.isEmpty())
        return;
    bool set = false;
    {
        WaitCursor wait;
        set = m_model->setAlbumCoverMark(albums, QString());
    }
    showTip(set ? tr("设置成功") : tr("设置失败"));
}

// Moves the pressed card in the model first, then sends the new order, and puts the card back if
// the server refuses.
void AlbumCoverView::dropEvent(QDropEvent *event)
{
    const QModelIndex target = indexAt(event->pos());
    // A drop between cards has no target. One on the last shown card is refused too; that is where
    // the new-album card stands when it is shown and no sort is set.
    if (!target.isValid() || target.row() + 1 == m_proxy->rowCount()) {
        event->ignore();
        return;
    }
    const QRect r = visualRect(target);
    // Only the card under the press is moved, however many are selected.
    const QModelIndex source = m_proxy->mapToSource(m_pressedIndex);
    if (!source.isValid()) {
        event->ignore();
        return;
    }
    int row = m_proxy->mapToSource(target).row();
    // Dragging row 2 onto row 5: the right half keeps 5, the left half gives 4. Once row 2 is
    // taken out the target stands at 4, so these put the card just after or just before it.
    if (event->pos().x() < r.left() + r.width() / 2.0)
        row = qMax(0, row - 1);
    const int from = source.row();
    // Read before takeRow(), after which the index no longer names this card.
    const QString movedId = source.data(AlbumCoverModel::IdRole).toString();
    // takeRow() hands the items over without deleting them; insertRow() gives them back to the
    // model.
    const QList<QStandardItem *> moved = m_model->takeRow(from);
    m_model->insertRow(qMin(row, m_model->rowCount()), moved);
    // a copy as far as the drag knows: a move would make it remove the
    // selected rows afterwards
    event->setDropAction(Qt::CopyAction);
    event->accept();
    bool saved = false;
    {
        WaitCursor wait;
        saved = m_model->changeAlbumCoverPriority();
    }
    if (!saved) {
        // the server keeps the old order: so do the cards
        for (int r = 0; r < m_model->rowCount(); ++r) {
            // Found by id rather than by its computed row. With the card out, the others stand in
            // their old order, so inserting at `from` restores it.
            if (m_model->item(r)->data(AlbumCoverModel::IdRole).toString() == movedId) {
                const QList<QStandardItem *> card = m_model->takeRow(r);
                m_model->insertRow(qMin(from, m_model->rowCount()), card);
                break;
            }
        }
    }
    showTip(saved ? tr("移动成功") : tr("移动失败"));
}

// --- export

void AlbumCoverView::exportAlbum()
{
    const QModelIndex current = currentIndex();
    const QString id = current.data(AlbumCoverModel::IdRole).toString();
    const QString name = current.data(Qt::DisplayRole).toString();
    if (!AlbumCoverModel::isAlbumId(id))
        return;
    QString reply;
    {
        WaitCursor wait;
        reply = VNetwork::getInstance(QStringLiteral("album"))
                        ->runCmd(VCommand(QStringLiteral("load_album")).add(QStringLiteral("aid"), id));
    }
    const QJsonDocument document = QJsonDocument::fromJson(reply.toUtf8());
    // A reply that is not JSON ends the export before a folder is asked for.
    if (document.isNull())
        return;
    const QVariantList pages = document.toVariant().toMap().value(QStringLiteral("album")).toList();
    const QString chosen = FileChooser::folder(this, tr("请选择导出路径...", "./"), StartFolder::Exports,
                                                             QFileDialog::ShowDirsOnly);
    // a cancelled dialog is no folder: nothing is written
    if (chosen.isEmpty())
        return;
    // the album name may hold separators or ".."; the folder stays inside
    const QString folder = Fendal::VPaths::childPath(chosen, name);
    QDir().mkpath(folder);

    QProgressBar progress(this);
    progress.setFixedSize(200, 30);
    progress.setAlignment(Qt::AlignCenter);
    const QSize desktop = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->size() : QSize();
    progress.move(int(desktop.width() / 2.0 - 200), int(desktop.height() / 2.0 - 30));
    progress.setMaximum(pages.size());
    progress.show();

    // QFile::copy never overwrites: a page of an earlier export into this
    // folder goes first, and a page that is not written is named at the end
    const auto writePage = [](const QString &from, const QString &to) {
        if (QFileInfo::exists(to) && !QFile::remove(to))
            return false;
        return !from.isEmpty() && QFile::copy(from, to);
    };
    QStringList failed;
    int n = 1;
    for (const QVariant &page : pages) {
        const QString url = page.toMap().value(QStringLiteral("file_url")).toString();
        const QString cacheFile = PhotoManager::cachePathForUrl(url);
        // Named by place in the album, and n also counts pages that fail: if page 2 of 3 fails,
        // the folder holds 1.jpg and 3.jpg, and the message names 2.
        const QString target = QDir(folder).filePath(QString::number(n) + QLatin1String(".jpg"));
        bool cached = QFile::exists(cacheFile);
        if (!cached) {
            WaitCursor wait;
            cached = PictureFetcher::ensureCached(url, cacheFile);
        }
        // an older export's page never stands in for one that failed
        if (!writePage(cached ? cacheFile : QString(), target))
            failed << QString::number(n);
        progress.setValue(n);
        ++n;
    }
    progress.hide();
    WarnDlg::inform(failed.isEmpty() ? tr("导出成功")
                                     : tr("以下页面导出失败：%1").arg(failed.join(QStringLiteral("、"))));
    FolderOpener::showInFileManager(folder);
}

// --- cover pictures

bool AlbumCoverView::uploadCover(const QString &localPicture, const QString &albumId, QString *failure)
{
    WaitCursor wait;
    // `failure` must point to a string; it is written only on the paths that return false.
    const QString key = PublicFunc::uniquePictureName(albumId, localPicture, QStringLiteral("albumcover"));
    const QString address = m_holder->request(ServerUrl)
                            + VCommand(QStringLiteral("change_album_cover_pic"))
                                      .add(QStringLiteral("id"), albumId)
                                      .add(QStringLiteral("url"), key)
                                      .toString();
    const QString sizeSuffix = PublicFunc::getInstance()->pictureSizeSuffix(key);
    const QImage picture = Image::RGBImage(localPicture);
    // The local cache is written before the upload and is not undone when that fails. An
    // unreadable picture only skips this step; the upload is still tried.
    if (!picture.isNull()) {
        // The format is given outright: a suffix "png" or "PNG" gives PNG, anything else JPG.
        const char *format = QFileInfo(localPicture).suffix().compare(QLatin1String("png"), Qt::CaseInsensitive) == 0
                                     ? "PNG"
                                     : "JPG";
        picture.save(PhotoManager::cachePathForUrl(key), format);
        // The sized copy is 400 wide with the height in proportion: 1600 x 1200 gives 400 x 300,
        // and a narrower picture is enlarged.
        picture.scaledToWidth(400, Qt::FastTransformation)
                .save(PhotoManager::cachePathForSizedUrl(key, sizeSuffix), format);
    }
    HttpFile http;
    // The picture goes up before the command, so the server is not told of a key whose upload
    // failed.
    if (!http.uploadToObjectStore(localPicture, key)) {
        const QString why = http.uploadError() != QNetworkReply::NoError
                                    ? ReplyFailure::reason(http.uploadError(), 0)
                                    : ReplyFailure::reason(http.getErrorMsg());
        *failure = tr("图片未能上传：%1").arg(why);
        qDebug() << "server error";
        return false;
    }
    // an object of its own: the upload's size queries leave their errors behind
    HttpFile command;
    command.sendServerRequest(address);
    if (command.getServRet() != QLatin1String("yes")) {
        *failure = command.lastError() != QNetworkReply::NoError ? ReplyFailure::reason(command.lastError(), 0)
                                                                 : ReplyFailure::reason(command.getServRet());
        qDebug() << "server error";
        return false;
    }
    // The dealers' service is told last; its reply is not used, and the cover counts as saved on
    // the server's "yes".
    setServiceCover(albumId, key + sizeSuffix);
    return true;
}

void AlbumCoverView::setServiceCover(const QString &id, const QString &url)
{
    m_holder->util()->setId(id);
    m_holder->util()->setUrl(url);
    m_holder->request(SetDolmuCover);
}

void AlbumCoverView::setCoverClicked()
{
    if (refuseOffline())
        return;
    const QString file = FileChooser::openFile(this, tr("选择图片"), StartFolder::Pictures,
                                                      FileFilter::of(tr("格式"), {QStringLiteral("*.jpg"), QStringLiteral("*.png")}));
    if (file.isEmpty())
        return;
    // the card is the one current when the dialog closed; none: no upload
    const QPersistentModelIndex album = m_proxy->mapToSource(currentIndex());
    const QString id = album.data(AlbumCoverModel::IdRole).toString();
    if (!AlbumCoverModel::isAlbumId(id))
        return;
    QString copy = file;
    PublicFunc::prepareCoverImage(copy);
    m_model->setData(album, QPixmap::fromImage(Image::RGBImage(file)), AlbumCoverModel::CoverRole);
    QString failure;
    uploadCover(file, id, &failure);
}

void AlbumCoverView::setCoverFromPicture(const QString &localPicture)
{
    const QPersistentModelIndex album = m_proxy->mapToSource(currentIndex());
    const QString id = album.data(AlbumCoverModel::IdRole).toString();
    // Without a current card nothing happens and saveCover() is not emitted.
    if (id.isEmpty())
        return;
    const QPixmap picture = QPixmap::fromImage(Image::RGBImage(localPicture));
    if (QStandardItem *item = m_model->itemFromIndex(album)) {
        item->setIcon(picture);
        item->setData(picture, AlbumCoverModel::CoverRole);
    }
    // The suffix makes uploadCover() write its cache files as JPG: "a.png" is uploaded from
    // "a.png.jpg". The copy is removed after a success and stays after a failure, when the next
    // try with this picture reuses it.
    const QString jpg = localPicture + QLatin1String(".jpg");
    if (!QFile::exists(jpg))
        QFile::copy(localPicture, jpg);
    // Emptied first, so a reason from an earlier try does not outlive it.
    m_coverFailure.clear();
    // For an id that is no album's, such as the new-album card's, nothing is uploaded: saved is
    // false and m_coverFailure stays empty.
    const bool saved = AlbumCoverModel::isAlbumId(id) && uploadCover(jpg, id, &m_coverFailure);
    emit saveCover(saved);
    if (saved)
        QFile::remove(jpg);
}

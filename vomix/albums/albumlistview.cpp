/*
 * Shows album thumbnails in one row and moves a picture to another album from a context menu. The
 * albums are read in the constructor and become menu actions plus a table from name to id. A
 * right-click on a thumbnail stores the picture's id and refits the menu to the online or offline
 * state. Choosing an album leads to moveAlbumTo(), which sends the command, takes the reply in the
 * same call and removes the thumbnail on success.
 */
#include "albumlistview.h"

#include "albumitemmodel.h"
#include "tiplabel.h"
#include "vcommand.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>

namespace {

const char MenuStyle[] = "QMenu { background-color: white; border: 1px solid gray;}"
                         "QMenu::item {background-color: transparent;padding:8px 32px;margin:0px "
                         "8px;"
                         "border-bottom:1px solid white;color:rgb(255,68,0);}"
                         "QMenu::item:selected {background-color:rgb(120,120,120);color:white;}";

} // namespace

AlbumListView::AlbumListView(QWidget *parent)
    : QListView(parent), m_model(new AlbumItemModel(this)), m_contextMenu(std::make_unique<QMenu>()),
      m_moveMenu(std::make_unique<QMenu>())
{
    setModel(m_model);
    setViewMode(QListView::IconMode);
    setMovement(QListView::Static);
    setIconSize(QSize(140, 140));
    setGridSize(QSize(150, 150));
    setWrapping(false);
    setFlow(QListView::LeftToRight);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_contextMenu->setStyleSheet(QLatin1String(MenuStyle));
    m_moveMenu->setStyleSheet(QLatin1String(MenuStyle));
    m_moveMenu->setSeparatorsCollapsible(false);
    m_moveMenu->setTitle(tr("移动到..."));
    m_refreshAction = new QAction(tr("刷新"), this);
    // offline no album list can be read and no picture moved: the menu says so
    m_offlineAction = new QAction(tr("离线模式下无法移动图片，请连接服务器后再试"), this);
    m_offlineAction->setEnabled(false);
    // nor could a refresh bring anything new
    m_offlineRefreshAction = new QAction(tr("离线模式下无法刷新，请连接服务器后再试"), this);
    m_offlineRefreshAction->setEnabled(false);
    m_tipLabel = new TipLabel(this);
    // The request is made while the widget is being built, so construction lasts until the reply
    // is in.
    if (!offline())
        loadAlbums();
    // Signal to signal: a refresh is left to whoever listens, as the view reloads nothing itself.
    connect(m_refreshAction, &QAction::triggered, this, &AlbumListView::sUpdateProductList);
}

AlbumListView::~AlbumListView()
{
    // The album actions were made without a parent, so they are freed here.
    qDeleteAll(m_moveActions);
}

bool AlbumListView::offline()
{
    return !Fendal::VSetting().hasNetwork();
}

void AlbumListView::loadAlbums()
{
    const QString uid = Fendal::VSetting().value(QStringLiteral("id")).toString();
    const QString reply = Fendal::VNetwork::getInstance(QStringLiteral("album"))
                                  ->runCmd(Fendal::VCommand(QStringLiteral("load_album_cover"))
                                                   .add(QStringLiteral("uid"), uid)
                                                   .toString());
    // A reply that is not a JSON array gives an empty one here, and the move menu then gets no
    // albums.
    const QJsonArray albums = QJsonDocument::fromJson(reply.toUtf8()).array();
    for (const QJsonValue &value : albums) {
        const QJsonObject album = value.toObject();
        // Going through QVariant accepts a number as well as a string, where
        // QJsonValue::toString() would give an empty text for a number. The id below is read the
        // same way.
        const QString name = album.value(QLatin1String("name")).toVariant().toString();
        auto *action = new QAction(name);
        m_albumIdsByName.insert(name, album.value(QLatin1String("id")).toVariant().toString());
        connect(action, &QAction::triggered, this, [this, name] { moveAlbumTo(name); });
        m_moveActions.append(action);
    }
}

void AlbumListView::setPages(const QVariantList &pages)
{
    m_model->setPages(pages);
}

void AlbumListView::loadRange(int firstPage, int lastPage)
{
    m_model->loadRange(firstPage, lastPage);
}

void AlbumListView::contextMenuEvent(QContextMenuEvent *event)
{
    m_contextIndex = indexAt(event->pos());
    m_moveMenu->setTitle(tr("移动到..."));
    if (m_contextIndex.isValid()) {
        // The id is kept rather than the row, which may shift before an album is chosen.
        m_contextPictureId = m_contextIndex.data(Qt::UserRole).toString();
        // Adding an action that a menu already holds moves it to the end, so repeated right-clicks
        // make no duplicates and keep the order.
        m_contextMenu->addMenu(m_moveMenu.get());
        // clear() deletes only actions the menu owns. The album actions have no parent and the
        // offline action belongs to the view, so they survive to be added again.
        m_moveMenu->clear();
        if (offline())
            m_moveMenu->addAction(m_offlineAction);
        else
            m_moveMenu->addActions(m_moveActions);
        m_contextMenu->addAction(m_refreshAction);
        m_refreshAction->setEnabled(!offline());
        if (offline())
            m_contextMenu->addAction(m_offlineRefreshAction);
        else
            m_contextMenu->removeAction(m_offlineRefreshAction);
    }
    m_contextMenu->exec(event->globalPos());
}

void AlbumListView::moveAlbumTo(const QString &albumName)
{
    // Checked again, since the slot is public and the network state may have changed after the
    // menu opened.
    if (offline()) {
        m_tipLabel->setText(m_offlineAction->text());
        m_tipLabel->showTimed();
        return;
    }
    m_targetAlbumId = m_albumIdsByName.value(albumName);
    // An unknown name gives an empty id, and no command is sent for it.
    if (m_targetAlbumId.isEmpty())
        return;
    // the picture of the right-click, whatever is current by the answer
    const QString pictureId = m_contextPictureId;
    qDebug() << "id:" << pictureId << " albumId:" << m_targetAlbumId;
    const QString reply = Fendal::VNetwork::getInstance(QStringLiteral("album"))
                                  ->runCmd(Fendal::VCommand(QStringLiteral("move_album_picture"))
                                                   .add(QStringLiteral("id"), pictureId)
                                                   .add(QStringLiteral("aid"), m_targetAlbumId)
                                                   .toString());
    qDebug() << "ret" << reply;
    // Only the exact text "yes" counts as success; an empty reply takes the failure branch too.
    if (reply == QLatin1String("yes")) {
        m_tipLabel->setText(tr("移动成功!"));
        for (int row = 0; row < m_model->rowCount(); ++row) {
            if (m_model->item(row)->data(Qt::UserRole).toString() == pictureId) {
                m_model->removeRow(row);
                // The removal has shifted the rows behind this one, and one match is enough, so
                // the search ends here.
                break;
            }
        }
    } else {
        m_tipLabel->setText(tr("移动失败!"));
    }
    m_tipLabel->showTimed();
}

/*
 * Holds the cover cards as rows of a standard item model and sends deletions, marks and the row
 * order to the server. addCover() builds a row from a picture already in the photo cache; it
 * downloads nothing. removeAlbums() and setAlbumCoverMark() take indexes of this model, not of a
 * proxy, make them persistent through albumIndexes(), send the ids joined by commas in one
 * command, and touch the rows only after the reply "yes".
 */
#include "albumcovermodel.h"

#include "photomanager.h"
#include "publicfunc.h"
#include "vcommand.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QDebug>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QSet>

#include <algorithm>

using Fendal::VCommand;
using Fendal::VNetwork;

// As a number this is below zero, so isAlbumId() rejects it and the card stays out of the commands
// that carry ids.
const char AlbumCoverModel::NewAlbumId[] = "-10000";

namespace {

QString runAlbumCommand(const char *endpoint, const QString &command)
{
    return VNetwork::getInstance(QLatin1String(endpoint))->runCmd(command);
}

} // namespace

AlbumCoverModel::AlbumCoverModel(QObject *parent)
    : QStandardItemModel(parent)
    , m_newAlbumPicture(QStringLiteral(":/images/addPhoto.png"))
    , m_defaultCover(QStringLiteral(":/images/tu.jpg"))
{
}

// A 400 x 800 picture becomes 200 x 400 by its width, then 100 x 200 by its height, and is drawn
// at x = 50, y = 0. Smaller pictures keep their size.
QPixmap AlbumCoverModel::framedCover(const QPixmap &picture)
{
    QPixmap cover = picture;
    if (cover.width() > IconSide)
        cover = cover.scaledToWidth(IconSide);
    if (cover.height() > IconSide)
        cover = cover.scaledToHeight(IconSide);
    QPixmap framed(IconSide, IconSide);
    framed.fill(Qt::transparent);
    QPainter painter(&framed);
    painter.drawPixmap((IconSide - cover.width()) / 2, (IconSide - cover.height()) / 2, cover);
    return framed;
}

QStandardItem *AlbumCoverModel::addCover(const QString &id, const QString &name, const QString &uid,
                                         const QString &thumbUrl, const QString &fileUrl, const QString &mark)
{
    Q_UNUSED(fileUrl)
    auto *item = new QStandardItem(name);
    item->setData(id, IdRole);
    item->setData(name, NameRole);
    item->setData(mark, MarkRole);
    item->setData(uid, OwnerRole);
    if (id == QLatin1String(NewAlbumId)) {
        QPixmap picture(85, 120);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        painter.drawPixmap(0, 40, m_newAlbumPicture);
        // The painter must let go of the picture before it is stored.
        painter.end();
        item->setData(picture, CoverRole);
    } else {
        // decoded at the card's size: a grid holds thousands of covers
        QImageReader reader(PhotoManager::cachePathForUrl(thumbUrl));
        // A picture whose size cannot be told gives an invalid one: both tests below pass it by
        // and it is read unscaled. 4000 x 3000 becomes 200 x 150; qMax keeps a very flat picture,
        // say 10000 x 10, from rounding to height 0.
        QSize size = reader.size();
        if (size.width() > IconSide)
            size = QSize(IconSide, qMax(1, qRound(size.height() * double(IconSide) / size.width())));
        if (size.height() > IconSide)
            size = QSize(qMax(1, qRound(size.width() * double(IconSide) / size.height())), IconSide);
        if (size.isValid())
            reader.setScaledSize(size);
        const QImage image = reader.read();
        if (image.isNull()) {
            // No readable picture in the cache: the card gets the default cover and no icon.
            item->setData(m_defaultCover, CoverRole);
        } else {
            const QPixmap framed = framedCover(QPixmap::fromImage(image));
            item->setIcon(framed);
            item->setData(framed, CoverRole);
        }
    }
    item->setSizeHint(QSize(300, 250));
    appendRow(item);
    return item;
}

// Text that is no number, an empty id, zero and negative ids all fail; "501" passes.
bool AlbumCoverModel::isAlbumId(const QString &id)
{
    bool ok = false;
    const qlonglong value = id.toLongLong(&ok);
    return ok && value > 0;
}

int AlbumCoverModel::rowOfId(const QString &id) const
{
    for (int row = 0; row < rowCount(); ++row) {
        if (item(row)->data(IdRole).toString() == id)
            return row;
    }
    return -1;
}

QStringList AlbumCoverModel::albumNames(const QString &exceptId) const
{
    QStringList names;
    for (int row = 0; row < rowCount(); ++row) {
        const QString id = item(row)->data(IdRole).toString();
        if (id != QLatin1String(NewAlbumId) && (exceptId.isEmpty() || id != exceptId))
            names << item(row)->text().trimmed();
    }
    return names;
}

// Persistent indexes follow their rows when others are removed and turn invalid when their own row
// goes.
QList<QPersistentModelIndex> AlbumCoverModel::albumIndexes(const QModelIndexList &indexes)
{
    // the new-album card is no album of the server's
    QList<QPersistentModelIndex> albums;
    for (const QModelIndex &index : indexes) {
        if (index.isValid() && isAlbumId(index.data(IdRole).toString()))
            albums << QPersistentModelIndex(index);
    }
    return albums;
}

bool AlbumCoverModel::removeAlbums(const QModelIndexList &indexes)
{
    const QList<QPersistentModelIndex> albums = albumIndexes(indexes);
    if (albums.isEmpty())
        return false;
    QStringList ids, names;
    for (const QPersistentModelIndex &index : albums) {
        ids << index.data(IdRole).toString();
        names << index.data(Qt::DisplayRole).toString();
    }
    const QString reply = runAlbumCommand("album", VCommand(QStringLiteral("delete_album_cover"))
                                                           .add(QStringLiteral("id"), ids.join(QLatin1Char(','))));
    // Any other reply, an empty one included, leaves the rows and the dealers' lists as they were.
    if (reply != QLatin1String("yes"))
        return false;
    // The albums that stay: a name entry of an older dealer list is taken
    // out only where it can name no album of theirs, as an id or a name.
    QSet<QString> kept;
    for (int row = 0; row < rowCount(); ++row) {
        const QString id = item(row)->data(IdRole).toString();
        // Deleting album 501 named "502" while album 502 stays puts "502" in this set, so only the
        // entry "501" is taken from the dealers' lists.
        if (isAlbumId(id) && !ids.contains(id))
            kept << id << item(row)->data(Qt::DisplayRole).toString();
    }
    const QString factoryId = Fendal::VSetting().value(QStringLiteral("id")).toString();
    for (int k = 0; k < albums.size(); ++k) {
        // The reply is not looked at: the server has already agreed to the deletion, so the row
        // goes in either case.
        runAlbumCommand("album-dolmu", VCommand(QStringLiteral("delete_album_cover_ex"))
                                               .add(QStringLiteral("aid"), ids.at(k))
                                               .add(QStringLiteral("factroyId"), factoryId));
        PublicFunc::removeAlbumCover(ids.at(k));
        PublicFunc::removeAlbumFromClients(ids.at(k));
        if (!kept.contains(names.at(k)))
            PublicFunc::removeAlbumFromClients(names.at(k));
        // rows are found again: the earlier removals moved them
        if (albums.at(k).isValid())
            removeRow(albums.at(k).row());
    }
    return true;
}

bool AlbumCoverModel::setAlbumCoverMark(const QModelIndexList &indexes, const QString &mark)
{
    const QList<QPersistentModelIndex> albums = albumIndexes(indexes);
    if (albums.isEmpty())
        return false;
    QStringList ids;
    // Rewritten from the number, so "0501" would be sent as "501".
    for (const QPersistentModelIndex &index : albums)
        ids << QString::number(index.data(IdRole).toString().toLongLong());
    qDebug() << "album marks for" << ids;
    const QString reply = runAlbumCommand("album", VCommand(QStringLiteral("set_album_cover_mark"))
                                                           .add(QStringLiteral("ids"), ids.join(QLatin1Char(',')))
                                                           .add(QStringLiteral("mark"), mark));
    if (reply != QLatin1String("yes")) {
        qDebug() << "[AlbumCoverModel::setAlbumCoverMark] " << reply;
        return false;
    }
    for (const QPersistentModelIndex &index : albums) {
        // An empty mark is stored like any other and leaves the card without one.
        if (index.isValid())
            setData(index, mark, MarkRole);
    }
    return true;
}

// Sends the albums from top to bottom of this model, whatever a proxy hides or sorts. On a refusal
// the rows stay as they stand; AlbumCoverView::dropEvent() puts its card back itself.
bool AlbumCoverModel::changeAlbumCoverPriority()
{
    QStringList ids;
    for (int row = 0; row < rowCount(); ++row) {
        const qlonglong id = item(row)->data(IdRole).toString().toLongLong();
        if (id > 0)
            ids << QString::number(id);
    }
    const QString reply = runAlbumCommand("album", VCommand(QStringLiteral("set_album_cover_priority"))
                                                           .add(QStringLiteral("ids"), ids.join(QLatin1Char(','))));
    if (reply != QLatin1String("yes")) {
        qDebug() << "[AlbumCoverModel::changeAlbumCoverPriority] " << reply;
        return false;
    }
    return true;
}

/*
 * Builds one row per colour. addMaterial cuts the name for display, stores id and full name in
 * item roles, and takes the icon from iconPicture, which reads the cached file.
 */
#include "colormodel.h"

#include "photomanager.h"
#include "plaintext.h"

#include <QFileInfo>
#include <QIcon>
#include <QPixmap>

namespace {
constexpr int ColourCaptionLimit = 11;
constexpr int ColourIconHeight = 140;
} // namespace

ColorModel::ColorModel(QObject *parent)
    : QStandardItemModel(parent)
{
    setColumnCount(1);
}

QString ColorModel::caption(const QString &name)
{
    // A name of 11 characters stays whole; one of 12 keeps its first 11 and gains three dots.
    if (name.size() > ColourCaptionLimit)
        return name.left(ColourCaptionLimit) + QStringLiteral("...");
    return name;
}

QPixmap ColorModel::iconPicture(const QString &thumbUrl, const QString &fileUrl)
{
    QPixmap picture(PhotoManager::cachePathForUrl(thumbUrl));
    if (picture.isNull() || QFileInfo(fileUrl).suffix().isEmpty())
        return picture;
    return picture.scaledToHeight(ColourIconHeight, Qt::SmoothTransformation);
}

QStandardItem *ColorModel::addMaterial(int id, QString name, QString thumb_url, QString file_url)
{
    auto *item = new QStandardItem(caption(name));
    item->setToolTip(PlainText::toolTip(name));
    item->setData(id, Qt::UserRole);
    // The item's text may be cut, so the full name is kept in a role of its own.
    item->setData(name, Qt::UserRole + 20);
    item->setEditable(false);
    const QPixmap picture = iconPicture(thumb_url, file_url);
    // An unreadable thumbnail still gets its row, just without an icon.
    if (!picture.isNull())
        item->setIcon(QIcon(picture));
    appendRow(item);
    return item;
}

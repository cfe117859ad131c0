#ifndef ORDERPICTURES_H
#define ORDERPICTURES_H

#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>

// Pictures of the older order module's groups and lines. The server sends
// their paths as full addresses or relative to the root of "defalut"; the
// local copy is the picture cache's file. Everything here makes QImages so
// that it runs on any thread; a screen makes its pixmap from the result.

// Brings the picture at `url` into `file`; true when the file holds it.
using OrderPictureFetch = std::function<bool(const QString &url, const QString &file)>;

// The cache file of `path`, downloaded first when it holds no picture; empty
// for an empty path. Whether the download worked shows when it is loaded.
// Without a fetch the wait ends after the command time-out (GUI thread).
QString orderPictureFile(const QString &path);
QString orderPictureFile(const QString &path, const OrderPictureFetch &fetch);
QImage orderPicture(const QString &file);
// The pictures that load, side by side 10 pixels apart on light grey,
// each centred in height; null when none loads.
QImage joinOrderPictures(const QStringList &files);
// A group's first two pictures joined, 70 pixels high; a group not yet
// viewed gets the "new" badge over its top left corner.
QImage makeOrderThumb(const QStringList &paths, bool viewed);
QImage makeOrderThumb(const QStringList &paths, bool viewed, const OrderPictureFetch &fetch);

#endif // ORDERPICTURES_H

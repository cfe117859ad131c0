#ifndef GRIDSTYLE_H
#define GRIDSTYLE_H

#include <QIcon>
#include <QImage>
#include <QList>
#include <QMap>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QVariantMap>

class GridDraw;
class ProductItem;

// One grid-bar style in memory: its name, id, price and pictures, and its
// items in numbered groups. Applied to the glass areas of a product, area i
// takes group i modulo the number of groups.
class GridStyle
{
public:
    GridStyle() = default;
    virtual ~GridStyle();

    GridStyle(const GridStyle &) = delete;
    GridStyle &operator=(const GridStyle &) = delete;

    bool fromMap(const QVariantMap &record);
    QList<GridDraw *> toCanvasItems() const;
    QList<ProductItem *> itemsForAreas(int n, const QRectF &sceneRect, const QList<QRectF> &areas,
                                       const QString &text) const;
    QImage groupImage(int index, const QSize &size) const;
    void applySets(int bomId, int colourId);

    bool renderSheet(const QString &path) const;
    bool renderThumbnail(const QString &path) const;
    bool renderSample(const QString &path) const;

    // Uploads the sheet and the thumbnail once and records their addresses
    // with "updateStyleUrl"; the addresses come back only when all of it
    // went through, else `failure` names the step that did not.
    bool publishPictures(QString *fileUrl, QString *thumbUrl, QString *failure = nullptr);
    bool uploadPictures(QString *fileUrl, QString *thumbUrl, QString *failure = nullptr) const;
    QString uploadPicture() const;
    QIcon icon();
    QVariantMap toPortalMap() const;

    QString name;
    QString styleId;
    QString price;
    QString file_url;
    QString thumb_url;
    QMap<int, QList<GridDraw *>> groups;

    // Back to the values at start: the item model's and the picture counter.
    static void resetSharedState();

private:
    static QString newPictureKey(const QString &prefix);
    // Renders to the cache file of `key` and uploads it under `key`.
    bool uploadRendered(const QString &key, bool (GridStyle::*render)(const QString &) const) const;
};

#endif // GRIDSTYLE_H

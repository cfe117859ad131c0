#ifndef VXCASECOVERITEM_H
#define VXCASECOVERITEM_H

#include <QObject>
#include <QStandardItem>
#include <QVariantMap>

// A folder cell of the gallery grid. As a QObject it can take an upload's
// finished signal, which dies with the cell when the grid is rebuilt first.
class VXCaseCoverItem : public QObject, public QStandardItem
{
    Q_OBJECT

public:
    VXCaseCoverItem() = default;

    // Shows the picture of `url` as the folder's cover, from its full
    // picture when `tree` (the folder's photos) names one that is cached.
    void setCover(const QString &url, const QVariantMap &tree);

public slots:
    // Shows the cached picture of `fileUrl` as the folder's cover.
    void setItemPixmap(const QString &fileUrl);
};

#endif // VXCASECOVERITEM_H

#ifndef VXCLOUDFILEFILTERMODEL_H
#define VXCLOUDFILEFILTERMODEL_H

#include <QSortFilterProxyModel>
#include <QStringList>

// The cloud files of the chosen folders whose names match the text filter.
class VXCloudFileFilterModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit VXCloudFileFilterModel(QObject *parent = nullptr);

    // Folder ids whose files show; empty shows every folder. Written by the
    // drive, which then sets the text filter and so filters again.
    QStringList dirIds;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
};

#endif // VXCLOUDFILEFILTERMODEL_H

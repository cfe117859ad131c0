#ifndef LINEEDITTREEMODEL_H
#define LINEEDITTREEMODEL_H

#include <QAbstractItemModel>
#include <QStringList>

class LineEditTreeItem;

// An option tree read from an indented outline: leading spaces give the
// depth, tabs separate the columns of a line.
class LineEditTreemodel : public QAbstractItemModel
{
    Q_OBJECT

public:
    explicit LineEditTreemodel(const QString &data, QObject *parent = nullptr);
    ~LineEditTreemodel() override;

    // Appends the lines' items under the root.
    void setupModelData(const QStringList &lines);

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &index) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    LineEditTreeItem *itemAt(const QModelIndex &index) const;

    LineEditTreeItem *m_rootItem;
};

#endif // LINEEDITTREEMODEL_H

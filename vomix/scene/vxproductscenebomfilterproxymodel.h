#ifndef VXPRODUCTSCENEBOMFILTERPROXYMODEL_H
#define VXPRODUCTSCENEBOMFILTERPROXYMODEL_H

#include <QHash>
#include <QModelIndex>
#include <QSortFilterProxyModel>
#include <QString>
#include <QStringList>

// Narrows a BOM list to the BOMs that go with the clicked colour: those the
// local bom_relationship binds to the colour, and those whose name ends in
// "--" + the colour's name.
class VXProductSceneBomFilterProxyModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit VXProductSceneBomFilterProxyModel(QObject *parent = nullptr);

    QString chosenColorId() const { return m_chosenColorId; }
    QString chosenColorName() const { return m_chosenColorName; }

public slots:
    void colorClicked(QModelIndex index);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    QStringList colorIdsOf(const QString &bomId) const;

    QString m_chosenColorId;
    QString m_chosenColorName;
    // Bound colour lists by BOM id, read once for one filtering pass.
    QHash<QString, QStringList> m_passColorIds;
    bool m_inPass = false;
};

#endif // VXPRODUCTSCENEBOMFILTERPROXYMODEL_H

#ifndef VXPRODUCTSCENEBOMFILTERPROXYMODEL_H
#define VXPRODUCTSCENEBOMFILTERPROXYMODEL_H

#include <QHash>
#include <QModelIndex>
#include <QSortFilterProxyModel>
#include <QString>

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
    enum Binding { Unbound, BoundElsewhere, BoundToChosen };

    Binding bindingOf(const QString &bomId) const;
    void readBindings();

    QString m_chosenColorId;
    QString m_chosenColorName;
    // How bom_relationship binds each BOM id to the chosen colour, read once
    // for one filtering pass; rows filtered later ask the database.
    QHash<qlonglong, Binding> m_passBindings;
    bool m_inPass = false;
};

#endif // VXPRODUCTSCENEBOMFILTERPROXYMODEL_H

#ifndef COMPANYLISTVIEW_H
#define COMPANYLISTVIEW_H

#include <QItemSelection>
#include <QListView>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

class QItemSelectionModel;
class QStandardItemModel;

// A list fed with plain maps: the data keys name what is shown, and a key
// "<data key>.<RoleName>" puts the same value under a further role.
class CompanyListView : public QListView
{
    Q_OBJECT

public:
    explicit CompanyListView(QWidget *parent = nullptr);
    ~CompanyListView() override;

    // The role a role name stands for, case aside; 1100 for an unknown name.
    static int roleForName(const QString &name);

    QStandardItemModel *itemModel() const { return m_model; }

public slots:
    void setDataKeys(const QStringList &keys);
    QStringList dataKeys() const;
    void loadData(const QVariantList &list);
    QVariantList dataList() const;
    QVariantMap currentRowDataMap() const;
    QVariantList currentRowDataList() const;
    void clear();
    void onSelectionChanged(const QItemSelection &selected, const QItemSelection &deselected);

signals:
    void selectionChanged(const QVariantMap &map);

private:
    QStandardItemModel *m_model = nullptr;
    QItemSelectionModel *m_selection = nullptr;
    QStringList m_keys;
    QVariantList m_list;
    QVariantMap m_current;
    int m_lastRow = -1;
};

#endif // COMPANYLISTVIEW_H

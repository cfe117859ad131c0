#ifndef CUSTOMLISTVIEW_H
#define CUSTOMLISTVIEW_H

#include <QDate>
#include <QListView>
#include <QVariant>

class QStandardItemModel;

// The older list of dealers who have not signed in for a while: name,
// telephone and the days since the dealer was last active.
class CustomListView : public QListView
{
    Q_OBJECT

public:
    enum Role { UserNameRole = Qt::UserRole + 1, TelephoneRole, DaysRole };

    explicit CustomListView(QWidget *parent = nullptr);

    QVariantList dataList() const { return m_dataList; }
    QStandardItemModel *itemModel() const { return m_model; }
    // For tests: the day the day counts are taken to.
    void setToday(const QDate &today) { m_today = today; }

public slots:
    void loadData(QVariantList dataList);

private:
    QStandardItemModel *m_model = nullptr;
    QVariantList m_dataList;
    QDate m_today;
};

#endif // CUSTOMLISTVIEW_H

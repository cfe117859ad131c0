#ifndef RECENTLISTVIEW_H
#define RECENTLISTVIEW_H

#include <QListView>
#include <QVariant>

class QStandardItemModel;

// A list of dealers as the server chose them (name, telephone, last activity,
// creation), shown in the server's order.
class RecentListView : public QListView
{
    Q_OBJECT

public:
    enum Role { UserNameRole = Qt::UserRole + 1, TelephoneRole, LastActiveRole, CreateTimeRole };

    explicit RecentListView(QWidget *parent = nullptr);

    void setRows(const QVariantList &rows);
    QVariantList rows() const { return m_rows; }
    QStandardItemModel *rowModel() const { return m_model; }

private:
    QStandardItemModel *m_model = nullptr;
    QVariantList m_rows;
};

#endif // RECENTLISTVIEW_H

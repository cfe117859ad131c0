#ifndef ORDERPLACEPROGRESSWGT_H
#define ORDERPLACEPROGRESSWGT_H

#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QWidget>

class OrderHttpRequestUtil;
class QLabel;
class QListView;
class QStandardItemModel;

// The production progress of each order of one factory order group: name,
// factory order number, a bar with its percentage, the factory's steps as
// boxes and the logistics text. The steps come with one request per group;
// when it fails, no order shows any progress and the page says why.
class OrderPlaceProgressWgt : public QWidget
{
    Q_OBJECT

public:
    // Roles of a list item.
    enum Role {
        NameRole = Qt::UserRole + 1,
        OrderNumberRole,
        PercentRole,
        LastStepRole,
        StepNamesRole,
        LogisticsRole
    };

    explicit OrderPlaceProgressWgt(QWidget *parent = nullptr);

    void loadData(QVariantList orders);

    QListView *listView() const { return m_listView; }
    // Says why no progress is shown after a failed request; hidden otherwise.
    QLabel *failureLabel() const { return m_failure; }
    QStandardItemModel *model() const { return m_model; }
    QVariantList orders() const { return m_orders; }

    // The percentage and the last reached step (-1 for none) of one order
    // with its steps merged in under "oss".
    static void progressOf(const QVariantMap &order, int *percent, int *lastStep, QStringList *stepNames);

signals:
    // Escape asks to leave the page, as the order centre's way back does.
    void backWanted();

private slots:
    void onDoRequestDone(QString action, QString content);

private:
    void initListView();
    // `failure`: what the transfer met, else `reply` says why (null: nothing
    // was sent).
    void showFailure(const QString &reply, const QString &failure);
    // The group's progress records as the service answers them, or why not.
    static QString readRecords(const QString &gid, QString *failure);

    QListView *m_listView = nullptr;
    QStandardItemModel *m_model = nullptr;
    OrderHttpRequestUtil *m_requestUtil = nullptr;
    QWidget *m_centerWidget = nullptr;
    QLabel *m_failure = nullptr;
    QVariantList m_orders;
};

#endif // ORDERPLACEPROGRESSWGT_H

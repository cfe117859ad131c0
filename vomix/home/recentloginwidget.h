#ifndef RECENTLOGINWIDGET_H
#define RECENTLOGINWIDGET_H

#include "loadserial.h"

#include <QVariant>
#include <QWidget>

class Button;
class CustomerActivity;
class LoginUser;
class QNetworkReply;
class QSpacerItem;
class QTabWidget;
class QVBoxLayout;
class RecentListView;

// The side panel of dealers who signed in lately. A factory user also sees
// the dealers the server lists as not logged in and not ordering for 20 days.
class RecentLoginWidget : public QWidget
{
    Q_OBJECT

public:
    RecentLoginWidget(int mode, QWidget *parent);

    QTabWidget *tabWidget() const { return m_tabs; }
    RecentListView *noLoginView() const { return m_noLoginView; }
    RecentListView *noOrderView() const { return m_noOrderView; }
    // The dealers of the last readable recent-logins answer: uid, cid, username, time.
    QVariantList recentLogins() const { return m_recent; }
    // The rows of the recent-logins page, in the answer's order.
    QList<LoginUser *> recentRows() const { return m_rows; }
    Button *moreLink() const { return m_moreLink; }
    CustomerActivity *customerActivity() const { return m_activity; }

signals:
    void sClose();

public slots:
    void loadData();
    void SelectUser();
    void showCustomerActivity();

private:
    void loadDataDone(QNetworkReply *reply, quint64 serial);
    RecentListView *addListTab(int kind, const QString &caption);
    QVariantList clientInfo(const QString &command, const QString &uid) const;

    int m_mode = 0;
    QTabWidget *m_tabs = nullptr;
    QWidget *m_recentPage = nullptr;
    Button *m_moreLink = nullptr;
    RecentListView *m_noLoginView = nullptr;
    RecentListView *m_noOrderView = nullptr;
    QVariantList m_recent;
    QVBoxLayout *m_recentLayout = nullptr;
    QSpacerItem *m_recentSpacer = nullptr;
    QList<LoginUser *> m_rows;
    CustomerActivity *m_activity = nullptr;
    // each opening of the panel asks again: only the newest answer fills
    LoadSerial m_loads;
};

#endif // RECENTLOGINWIDGET_H

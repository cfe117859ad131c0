#ifndef ACCOUNTMANAGER_H
#define ACCOUNTMANAGER_H

#include "distributergroup.h"
#include "vxdistributer.h"

#include <QList>
#include <QObject>
#include <QVariantMap>

// Turns the shared dealer lists into one group of dealers per brand, for
// the dealer accounts dialog. Takes one load: the grades and the client
// information must both have arrived.
class AccountManager : public QObject
{
    Q_OBJECT

public:
    explicit AccountManager(QObject *parent = nullptr);

    // Asks PublicFunc for the grades and the client information; the
    // groups are made when both are in.
    void load();

    QList<VXDistributer> distributers(int brandIndex) const;
    QList<DistributerGroup> brandGroups() const { return m_groups; }
    int maxDistributerCount() const { return m_maxCount; }
    int totalDistributerCount() const { return m_totalCount; }
    int indexOfBrand(const QString &brand) const;
    void parseClients(const QVariantMap &allClients);

    // The name of the group of dealers without a brand of their own.
    static QString unassignedBrand();

signals:
    void dataReceived();
    void showWaitingTip(bool show);

public slots:
    bool editDistributer(int brandIndex, int row, const VXDistributer &distributer);
    void clientGradeReceived();
    void clientInfoReceived();
    void allClientDataReceived();

private:
    QList<DistributerGroup> m_groups;
    bool m_gradeReceived = false;
    bool m_infoReceived = false;
    int m_maxCount = 0;
    int m_totalCount = 0;
};

#endif // ACCOUNTMANAGER_H

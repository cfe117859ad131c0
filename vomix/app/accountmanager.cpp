/*
 * Sorts the dealers of the shared client list into brand groups once two separate answers are in.
 * load() connects to PublicFunc and starts both requests; each answer sets its flag, and
 * allClientDataReceived goes on only when both are set. It then drops the connections and lets
 * parseClients rebuild the groups and emit dataReceived.
 */
#include "accountmanager.h"

#include "publicfunc.h"

#include "vsetting.h"

#include <QDebug>

AccountManager::AccountManager(QObject *parent)
    : QObject(parent)
{
}

QString AccountManager::unassignedBrand()
{
    return tr("未分配品牌");
}

void AccountManager::load()
{
    PublicFunc *shared = PublicFunc::getInstance();
    // Connect before asking: PublicFunc may emit these signals inside the two load calls below,
    // when the data was requested earlier. The unique connection keeps a second load() from
    // running the slots twice.
    connect(shared, &PublicFunc::sLoadGradesOk, this, &AccountManager::clientGradeReceived, Qt::UniqueConnection);
    connect(shared, &PublicFunc::sLoadClientInfoOk, this, &AccountManager::clientInfoReceived, Qt::UniqueConnection);
    emit showWaitingTip(true);
    shared->loadAllGrade(false);
    shared->loadClientInfo(false);
}

QList<VXDistributer> AccountManager::distributers(int brandIndex) const
{
    if (brandIndex < 0 || brandIndex >= m_groups.size()) {
        qDebug() << "[AccountManager::distributers] Out of index!";
        return QList<VXDistributer>();
    }
    return m_groups.at(brandIndex).distributers();
}

bool AccountManager::editDistributer(int brandIndex, int row, const VXDistributer &distributer)
{
    Q_UNUSED(brandIndex)
    Q_UNUSED(row)
    Q_UNUSED(distributer)
    return true;
}

void AccountManager::clientGradeReceived()
{
    m_gradeReceived = true;
    allClientDataReceived();
}

void AccountManager::clientInfoReceived()
{
    m_infoReceived = true;
    allClientDataReceived();
}

void AccountManager::allClientDataReceived()
{
    if (!m_gradeReceived || !m_infoReceived)
        return;
    emit showWaitingTip(false);
    // Both flags go back to false so that the next load() waits for two new answers.
    m_gradeReceived = false;
    m_infoReceived = false;
    PublicFunc *shared = PublicFunc::getInstance();
    disconnect(shared, &PublicFunc::sLoadGradesOk, this, &AccountManager::clientGradeReceived);
    disconnect(shared, &PublicFunc::sLoadClientInfoOk, this, &AccountManager::clientInfoReceived);
    parseClients(PublicFunc::allClients());
}

// An exact match wins; otherwise the unassigned group's index is the answer, and -1 if there is
// none. With groups A, B and unassigned, brand B gives 1 and an unknown brand gives 2.
int AccountManager::indexOfBrand(const QString &brand) const
{
    int unassigned = -1;
    for (int i = 0; i < m_groups.size(); ++i) {
        if (m_groups.at(i).brand == brand)
            return i;
        if (m_groups.at(i).brand == unassignedBrand())
            unassigned = i;
    }
    return unassigned;
}

void AccountManager::parseClients(const QVariantMap &allClients)
{
    // a load replaces the groups (appending would list every dealer again),
    // starting from the account's brands so that their dealers find them
    m_groups.clear();
    const QStringList brands = Fendal::VSetting().text(QStringLiteral("brand")).split(QLatin1Char(','));
    for (const QString &brand : brands) {
        if (!brand.isEmpty() && indexOfBrand(brand) == -1)
            m_groups.append(DistributerGroup(brand));
    }
    const QVariantList clients = allClients.value(QStringLiteral("clients")).toList();
    PublicFunc *shared = PublicFunc::getInstance();
    for (const QVariant &element : clients) {
        QVariantMap client = element.toMap();
        const QString id = client.value(QStringLiteral("id")).toString();
        // Grade and door address come from the other two lists, so they are put into the record
        // before the dealer is built from it.
        client.insert(QStringLiteral("grade"), shared->clientGradeName(id));
        client.insert(QStringLiteral("door_url"), shared->clientDoorUrl(id));
        const VXDistributer distributer(client);
        const int index = indexOfBrand(distributer.brand);
        if (index == -1) {
            DistributerGroup group(unassignedBrand());
            // The group is filled before it is appended, because the list stores a copy.
            group.addDistributer(distributer);
            m_groups.append(group);
        } else {
            m_groups[index].addDistributer(distributer);
        }
    }
    m_maxCount = allClients.value(QStringLiteral("client_count")).toInt();
    m_totalCount = clients.size();
    emit dataReceived();
}

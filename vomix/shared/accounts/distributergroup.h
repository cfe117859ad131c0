#ifndef DISTRIBUTERGROUP_H
#define DISTRIBUTERGROUP_H

#include "vxdistributer.h"

#include <QList>
#include <QString>

// A brand and its dealers, in the order they were added.
class DistributerGroup
{
public:
    DistributerGroup() = default;
    explicit DistributerGroup(const QString &brand);

    void addDistributer(const VXDistributer &distributer);
    QList<VXDistributer> distributers() const { return m_distributers; }

    QString brand;

private:
    QList<VXDistributer> m_distributers;
};

#endif // DISTRIBUTERGROUP_H

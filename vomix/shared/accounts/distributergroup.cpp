/*
 * Holds one brand's dealers; adding appends a copy, duplicates included.
 */
#include "distributergroup.h"

DistributerGroup::DistributerGroup(const QString &brand)
    : brand(brand)
{
}

void DistributerGroup::addDistributer(const VXDistributer &distributer)
{
    m_distributers.append(distributer);
}

#ifndef VXUSERGROUP_H
#define VXUSERGROUP_H

#include "vxobject.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// A user group with the modules and permissions it allows.
class VXUserGroup final : public VXObject
{
public:
    VXUserGroup();
    explicit VXUserGroup(const QVariantMap &map);

    // The "all groups" entry of group lists, not a group of the server.
    bool isAllGroup() const;
    void makeAllGroup();

    QVariantMap toMap() const;
    QByteArray toJson() const;

    QString m_id;
    QString m_name;
    bool m_editable = false;
    bool m_isAllGroup = false;
    QStringList m_permissionIds;
    QStringList m_allowedModuleIds;
    int m_role = 0;
};

#endif // VXUSERGROUP_H

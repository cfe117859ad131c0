#ifndef VXCLIENT_H
#define VXCLIENT_H

#include "vxalbum.h"
#include "vxlibrary.h"
#include "vxuser.h"
#include "vxusergroup.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

// A dealer account, also the user record of the user management pages.
class VXClient final : public VXUser
{
public:
    VXClient();
    explicit VXClient(const QVariantMap &map);

    // Every member that has a dealer-map key, except "area_id", which only
    // the dealer form sets.
    void fromMap(const QVariantMap &map);
    QVariantMap toMap() const;
    // The fields the dealer form edits and saves, under their record keys:
    // what a record takes from a save, keeping every key it has besides.
    QVariantMap formFields() const;

    QStringList libs() const { return m_libs; }
    QStringList albums() const { return m_albums; }
    QString cityRemark() const { return m_cityRemark; }
    QString libRight() const { return m_libRight; }

    // Filled by the user pages from the user service's own records.
    QString m_accountId;
    QString m_userId;
    VXUserGroup m_group;
    QList<VXAlbum> m_albumList;
    QList<VXLibrary> m_libraryList;

    QString m_id;
    QString m_name;
    QString m_phone;
    QString m_password;
    QString m_city;
    QString m_cityRemark;
    QString m_isStart = QStringLiteral("1");
    QString m_brand;
    QString m_areaId;
    QString m_grade = QStringLiteral("0");
    QString m_address;
    QString m_contactPhone;
    QString m_note;
    QStringList m_libs;
    QStringList m_albums;
    QString m_libRight;
    QString m_loginTimes = QStringLiteral("0");
    QString m_isOnline;
    bool m_editProductPrice = false;
};

Q_DECLARE_METATYPE(VXClient)

#endif // VXCLIENT_H

/*
 * Converts a dealer record between members and the string-keyed maps used to exchange it. fromMap
 * fills the members, toMap writes the wide set of fields, and formFields a smaller one without id,
 * grade, note or login state. The keys are repeated as literals in each method, so renaming one
 * means changing it in all of them.
 */
#include "vxclient.h"

#include "replyenvelope.h"

namespace {

// Dealer records travel by value through queued signals.
const int s_clientTypeId = qRegisterMetaType<VXClient>("VXClient");

} // namespace

VXClient::VXClient()
{
    // The registration runs when the program's statics are initialised; this line only marks its
    // id as used.
    Q_UNUSED(s_clientTypeId)
}

VXClient::VXClient(const QVariantMap &map)
{
    fromMap(map);
}

void VXClient::fromMap(const QVariantMap &map)
{
    // A missing key empties the member, start value or not.
    m_id = fieldText(map, "id");
    m_name = fieldText(map, "name");
    m_phone = fieldText(map, "phone");
    m_password = fieldText(map, "password");
    m_city = fieldText(map, "city");
    m_cityRemark = fieldText(map, "city_remark");
    m_isStart = fieldText(map, "is_start");
    m_brand = fieldText(map, "brand");
    m_grade = fieldText(map, "grade");
    m_address = fieldText(map, "address");
    m_contactPhone = fieldText(map, "contact_phone");
    m_note = fieldText(map, "note");
    // "3,7" becomes two entries. Empty text becomes a list with one empty entry, not an empty
    // list, so test the content rather than the size; it joins back to empty text.
    m_libs = fieldText(map, "libs").split(QLatin1Char(','));
    m_albums = fieldText(map, "albums").split(QLatin1Char(','));
    m_libRight = fieldText(map, "lib_right");
    m_loginTimes = fieldText(map, "login_times");
    m_isOnline = fieldText(map, "is_online");
    // The one field kept as a bool; a missing key reads as false.
    m_editProductPrice = map.value(QStringLiteral("edit_product_price")).toBool();
}

QVariantMap VXClient::toMap() const
{
    QVariantMap map;
    map.insert(QStringLiteral("id"), m_id);
    map.insert(QStringLiteral("name"), m_name);
    map.insert(QStringLiteral("phone"), m_phone);
    map.insert(QStringLiteral("city"), m_city);
    map.insert(QStringLiteral("city_remark"), m_cityRemark);
    map.insert(QStringLiteral("is_start"), m_isStart);
    map.insert(QStringLiteral("brand"), m_brand);
    map.insert(QStringLiteral("grade"), m_grade);
    map.insert(QStringLiteral("address"), m_address);
    map.insert(QStringLiteral("contact_phone"), m_contactPhone);
    map.insert(QStringLiteral("note"), m_note);
    map.insert(QStringLiteral("libs"), m_libs.join(QLatin1Char(',')));
    map.insert(QStringLiteral("albums"), m_albums.join(QLatin1Char(',')));
    map.insert(QStringLiteral("lib_right"), m_libRight);
    map.insert(QStringLiteral("login_times"), m_loginTimes);
    map.insert(QStringLiteral("is_online"), m_isOnline);
    map.insert(QStringLiteral("edit_product_price"), m_editProductPrice);
    map.insert(QStringLiteral("password"), m_password);
    map.insert(QStringLiteral("area_id"), m_areaId);
    return map;
}

// Leaves out "id", so a receiver that needs to know which dealer is meant must get it separately.
QVariantMap VXClient::formFields() const
{
    QVariantMap map;
    map.insert(QStringLiteral("name"), m_name);
    map.insert(QStringLiteral("phone"), m_phone);
    map.insert(QStringLiteral("password"), m_password);
    map.insert(QStringLiteral("city"), m_city);
    map.insert(QStringLiteral("city_remark"), m_cityRemark);
    map.insert(QStringLiteral("brand"), m_brand);
    map.insert(QStringLiteral("address"), m_address);
    map.insert(QStringLiteral("contact_phone"), m_contactPhone);
    map.insert(QStringLiteral("libs"), m_libs.join(QLatin1Char(',')));
    map.insert(QStringLiteral("albums"), m_albums.join(QLatin1Char(',')));
    map.insert(QStringLiteral("area_id"), m_areaId);
    return map;
}

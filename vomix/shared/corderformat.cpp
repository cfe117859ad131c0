/*
 * Edits the ordered fields of a format and converts formats from and to the service's data.
 * Reading goes from the reply through each format to its fields, and one refusal anywhere fails
 * the whole reply.
 */
#include "corderformat.h"

#include "cformatfield.h"
#include "recordlist.h"
#include "replyenvelope.h"
#include "vjson.h"

#include <memory>
#include <vector>

COrderFormat::COrderFormat() = default;

COrderFormat::~COrderFormat()
{
    qDeleteAll(m_fields);
}

// The format keeps ownership: the returned pointer is for filling in the field and dies with the
// format.
CFormatField *COrderFormat::addField(const QString &name)
{
    auto *field = new CFormatField(name);
    m_fields.append(field);
    return field;
}

CFormatField *COrderFormat::insertField(int index, const QString &name)
{
    auto *field = new CFormatField(name);
    // With three fields, index 1 inserts at place 1, index 2 or more appends, and -1 becomes 0.
    if (index < m_fields.size() - 1)
        m_fields.insert(qMax(0, index), field);
    else
        m_fields.append(field);
    return field;
}

bool COrderFormat::moveField(CFormatField *field)
{
    const int index = m_fields.indexOf(field);
    // Covers both -1, for a field not in the list, and 0, for one with no place in front of it.
    if (index <= 0)
        return false;
    m_fields.move(index, index - 1);
    return true;
}

bool COrderFormat::read(const QVariantMap &map)
{
    const int id = positiveId(map.value(QStringLiteral("id")));
    if (id <= 0)
        return false;
    // The fields are read before the members below are set, so a refusal leaves id, name and type
    // as they were.
    if (!readRecordList(map.value(QStringLiteral("fields")), [] { return new CFormatField; }, &m_fields))
        return false;

    m_id = id;
    m_name = map.value(QStringLiteral("name")).toString();
    m_type = map.value(QStringLiteral("type")).toBool();
    return true;
}

bool COrderFormat::toMap(QVariantMap &map) const
{
    if (m_name.isEmpty())
        return false;
    map.insert(QStringLiteral("name"), m_name);
    map.insert(QStringLiteral("id"), m_id);
    map.insert(QStringLiteral("fields"), recordListBody(m_fields, RefusedRecord::Skipped));
    return true;
}

bool COrderFormat::readFormats(const QString &reply, QList<COrderFormat *> *formats)
{
    if (reply.isEmpty() || !formats)
        return false;
    bool ok = true;
    const QVariant value = parse(reply, ok);
    if (!ok || value.userType() != QMetaType::QVariantMap)
        return false;
    // a QVariantMap runs through its keys compared as text, the order the
    // formats are listed in
    const QVariantMap members = value.toMap();
    // Holds the formats until the whole reply has passed. If the third member is refused, the
    // first two are freed on return and `formats` stays untouched.
    std::vector<std::unique_ptr<COrderFormat>> read;
    for (auto it = members.cbegin(); it != members.cend(); ++it) {
        if (positiveId(it.key()) <= 0 || it.value().userType() != QMetaType::QVariantMap)
            return false;
        QVariantMap map = it.value().toMap();
        // read() looks for the id inside the map, so the key is put there first.
        map.insert(QStringLiteral("id"), it.key());
        auto format = std::make_unique<COrderFormat>();
        if (!format->read(map))
            return false;
        read.push_back(std::move(format));
    }
    // Only here does ownership pass to the caller's list, which may already hold other formats.
    for (auto &format : read)
        formats->append(format.release());
    return true;
}

QVariantList COrderFormat::allFormatsBody(const QList<COrderFormat *> &formats)
{
    return recordListBody(formats, RefusedRecord::Skipped);
}

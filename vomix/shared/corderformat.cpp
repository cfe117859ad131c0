#include "corderformat.h"

#include "cformatfield.h"
#include "replyenvelope.h"
#include "vjson.h"

#include <memory>
#include <vector>

COrderFormat::COrderFormat() = default;

COrderFormat::~COrderFormat()
{
    qDeleteAll(m_fields);
}

CFormatField *COrderFormat::addField(const QString &name)
{
    auto *field = new CFormatField(name);
    m_fields.append(field);
    return field;
}

CFormatField *COrderFormat::insertField(int index, const QString &name)
{
    auto *field = new CFormatField(name);
    if (index < m_fields.size() - 1)
        m_fields.insert(qMax(0, index), field);
    else
        m_fields.append(field);
    return field;
}

bool COrderFormat::moveField(CFormatField *field)
{
    const int index = m_fields.indexOf(field);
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
    // a missing or null list is an empty one; anything else that is no list
    // is a broken record, never read as "no fields" and written back so
    const QVariant list = map.value(QStringLiteral("fields"));
    if (list.isValid() && list.userType() != QMetaType::QVariantList)
        return false;
    std::vector<std::unique_ptr<CFormatField>> read;
    for (const QVariant &entry : list.toList()) {
        if (entry.userType() != QMetaType::QVariantMap)
            return false;
        auto field = std::make_unique<CFormatField>();
        if (!field->read(entry.toMap()))
            return false;
        read.push_back(std::move(field));
    }

    m_id = id;
    m_name = map.value(QStringLiteral("name")).toString();
    m_type = map.value(QStringLiteral("type")).toBool();
    for (auto &field : read)
        m_fields.append(field.release());
    return true;
}

bool COrderFormat::toMap(QVariantMap &map) const
{
    if (m_name.isEmpty())
        return false;
    QVariantList fields;
    for (const CFormatField *field : m_fields) {
        QVariantMap entry;
        if (!field->toMap(entry))
            continue;
        entry.insert(QStringLiteral("priority"), fields.size() + 1);
        fields.append(entry);
    }
    map.insert(QStringLiteral("name"), m_name);
    map.insert(QStringLiteral("id"), m_id);
    map.insert(QStringLiteral("fields"), fields);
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
    std::vector<std::unique_ptr<COrderFormat>> read;
    for (auto it = members.cbegin(); it != members.cend(); ++it) {
        if (positiveId(it.key()) <= 0 || it.value().userType() != QMetaType::QVariantMap)
            return false;
        QVariantMap map = it.value().toMap();
        map.insert(QStringLiteral("id"), it.key());
        auto format = std::make_unique<COrderFormat>();
        if (!format->read(map))
            return false;
        read.push_back(std::move(format));
    }
    for (auto &format : read)
        formats->append(format.release());
    return true;
}

QVariantList COrderFormat::allFormatsBody(const QList<COrderFormat *> &formats)
{
    QVariantList body;
    for (const COrderFormat *format : formats) {
        QVariantMap map;
        if (!format->toMap(map))
            continue;
        map.insert(QStringLiteral("priority"), body.size() + 1);
        body.append(map);
    }
    return body;
}

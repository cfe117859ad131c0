#include "corderformat.h"

#include "cformatfield.h"
#include "recordlist.h"
#include "replyenvelope.h"
#include "vjson.h"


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
    bool whole = true;
    // without an id of its own the format goes back as a new one
    m_id = positiveId(map.value(QStringLiteral("id")));
    if (m_id <= 0)
        whole = false;
    m_name = recordText(map, QStringLiteral("name"), &whole, true);
    const QVariant type = map.value(QStringLiteral("type"));
    switch (type.userType()) {
    case QMetaType::UnknownType:
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
    case QMetaType::QString:
        m_type = type.toBool();
        break;
    default:
        m_type = false;
        whole = false;
    }
    if (!readRecordList(map.value(QStringLiteral("fields")), [] { return new CFormatField; }, &m_fields))
        whole = false;
    m_readInPart = !whole;
    return whole;
}

void COrderFormat::setName(const QString &name)
{
    m_name = name;
    // a name given in the editor is the user's: emptied, the format goes
    m_readInPart = false;
}

bool COrderFormat::toMap(QVariantMap &map) const
{
    if (m_name.isEmpty() && !m_readInPart)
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
    for (auto it = members.cbegin(); it != members.cend(); ++it) {
        // no object holds no format
        if (it.value().userType() != QMetaType::QVariantMap)
            continue;
        QVariantMap map = it.value().toMap();
        const bool keyIsId = positiveId(it.key()) > 0;
        if (keyIsId)
            map.insert(QStringLiteral("id"), it.key());
        auto *format = new COrderFormat;
        format->read(map);
        // a key that is no id leaves the format read in part, whatever
        // its inner id says
        if (!keyIsId)
            format->m_readInPart = true;
        formats->append(format);
    }
    return true;
}

QVariantList COrderFormat::allFormatsBody(const QList<COrderFormat *> &formats)
{
    return recordListBody(formats, RefusedRecord::Skipped);
}

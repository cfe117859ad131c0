#include "cformatfield.h"

#include "cformatoption.h"
#include "replyenvelope.h"
#include "vjson.h"

#include <memory>
#include <vector>

CFormatField::CFormatField(const QString &name)
    : m_name(name)
{
}

CFormatField::~CFormatField()
{
    qDeleteAll(m_options);
}

void CFormatField::appendOption(CFormatOption *option)
{
    if (!option || m_options.contains(option))
        return;
    option->setOwner(this);
    m_options.append(option);
}

void CFormatField::setOptions(const QList<CFormatOption *> &options)
{
    const QList<CFormatOption *> former = m_options;
    m_options.clear();
    for (CFormatOption *option : options)
        appendOption(option);
    for (CFormatOption *option : former) {
        if (!m_options.contains(option))
            delete option;
    }
}

int CFormatField::defaultOptionId() const
{
    for (const CFormatOption *option : m_options) {
        if (option->isDefault())
            return option->id();
    }
    return 0;
}

void CFormatField::setDefaultOption(int id)
{
    for (CFormatOption *option : qAsConst(m_options))
        option->setDefault(option->id() == id);
}

bool CFormatField::read(const QVariantMap &map)
{
    const int id = positiveId(map.value(QStringLiteral("id")));
    if (id <= 0)
        return false;
    // a missing or null list is an empty one; anything else that is no list
    // is a broken record, never read as "no options" and written back so
    const QVariant list = map.value(QStringLiteral("options"));
    if (list.isValid() && list.userType() != QMetaType::QVariantList)
        return false;
    std::vector<std::unique_ptr<CFormatOption>> read;
    for (const QVariant &entry : list.toList()) {
        if (entry.userType() != QMetaType::QVariantMap)
            return false;
        auto option = std::make_unique<CFormatOption>(this);
        if (!option->read(entry.toMap()))
            return false;
        read.push_back(std::move(option));
    }

    m_id = id;
    m_name = map.value(QStringLiteral("name")).toString();
    for (auto &option : read)
        m_options.append(option.release());
    const int detailId = positiveId(map.value(QStringLiteral("detail_id")));
    if (detailId > 0)
        setDefaultOption(detailId);
    return true;
}

bool CFormatField::toMap(QVariantMap &map) const
{
    if (m_name.isEmpty())
        return false;
    QVariantList options;
    for (const CFormatOption *option : m_options) {
        QVariantMap entry;
        option->toMap(entry);
        entry.insert(QStringLiteral("priority"), options.size() + 1);
        options.append(entry);
    }
    map.insert(QStringLiteral("name"), m_name);
    map.insert(QStringLiteral("id"), m_id);
    map.insert(QStringLiteral("options"), options);
    map.insert(QStringLiteral("detail_id"), defaultOptionId());
    return true;
}

bool CFormatField::readFixedFields(const QString &reply, QList<CFormatField *> *fields)
{
    if (reply.isEmpty() || !fields)
        return false;
    bool ok = true;
    const QVariant value = parse(reply, ok);
    if (!ok || value.userType() != QMetaType::QVariantList)
        return false;
    std::vector<std::unique_ptr<CFormatField>> read;
    for (const QVariant &entry : value.toList()) {
        if (entry.userType() != QMetaType::QVariantMap)
            return false;
        auto field = std::make_unique<CFormatField>();
        if (!field->read(entry.toMap()))
            return false;
        read.push_back(std::move(field));
    }
    for (auto &field : read)
        fields->append(field.release());
    return true;
}

QVariantList CFormatField::fixedFieldsBody(const QList<CFormatField *> &fields)
{
    QVariantList body;
    for (const CFormatField *field : fields) {
        QVariantMap map;
        field->toMap(map);
        map.insert(QStringLiteral("priority"), body.size() + 1);
        body.append(map);
    }
    return body;
}

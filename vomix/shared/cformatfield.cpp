/*
 * A named field that owns its options and converts itself, options included, from and to the
 * service's maps. The default option is a flag on the option here but a single "detail_id" in the
 * map, so reading and writing translate between the two.
 */
#include "cformatfield.h"

#include "cformatoption.h"
#include "recordlist.h"
#include "replyenvelope.h"
#include "vjson.h"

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
    // The same pointer listed twice would be deleted twice by the destructor.
    if (!option || m_options.contains(option))
        return;
    option->setOwner(this);
    m_options.append(option);
}

void CFormatField::setOptions(const QList<CFormatOption *> &options)
{
    // The old list is kept aside so that options found in both lists survive. Going from A, B to
    // B, C deletes only A.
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
    // 0 can stand for "no default" because read() accepts positive ids only.
    return 0;
}

// At most one distinct id ends up as default; an id that no option has clears them all. Each
// option is set, so each one signals, even if its flag stays the same.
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
    if (!readRecordList(map.value(QStringLiteral("options")), [this] { return new CFormatOption(this); },
                        &m_options))
        return false;

    m_id = id;
    m_name = map.value(QStringLiteral("name")).toString();
    // The options must be in place by now, as the flag is set on them. Without a positive
    // "detail_id" their flags are not touched.
    const int detailId = positiveId(map.value(QStringLiteral("detail_id")));
    if (detailId > 0)
        setDefaultOption(detailId);
    return true;
}

bool CFormatField::toMap(QVariantMap &map) const
{
    if (m_name.isEmpty())
        return false;
    map.insert(QStringLiteral("name"), m_name);
    map.insert(QStringLiteral("id"), m_id);
    map.insert(QStringLiteral("options"), recordListBody(m_options, RefusedRecord::Kept));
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
    return readRecordList(value, [] { return new CFormatField; }, fields);
}

QVariantList CFormatField::fixedFieldsBody(const QList<CFormatField *> &fields)
{
    return recordListBody(fields, RefusedRecord::Kept);
}

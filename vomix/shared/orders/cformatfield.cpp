/*
 * Reads an order format column and its options from a reply, lets them be edited and builds the
 * map that goes back. The default choice is held as marks on the options: read() turns "detail_id"
 * into marks and toMap() derives it from them again. A flag set by read() lets a damaged column
 * without a name still be written, until setName() clears it.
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
    // A pointer listed twice would be deleted twice by the destructor, so a repeated option is
    // ignored, as is null.
    if (!option || m_options.contains(option))
        return;
    option->setOwner(this);
    m_options.append(option);
}

void CFormatField::setOptions(const QList<CFormatOption *> &options)
{
    // The former list is remembered so that an option in both lists survives and the ones left out
    // are deleted last.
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
    // Each option is told its state, not just the one that changes: with ids 4, 7, 9 and id 7 they
    // get false, true, false.
    for (CFormatOption *option : qAsConst(m_options))
        option->setDefault(option->id() == id);
}

bool CFormatField::read(const QVariantMap &map)
{
    bool whole = true;
    // without an id of its own the field goes back as a new one
    m_id = positiveId(map.value(QStringLiteral("id")));
    if (m_id <= 0)
        whole = false;
    m_name = recordText(map, QStringLiteral("name"), &whole, true);
    if (!readRecordList(map.value(QStringLiteral("options")), [this] { return new CFormatOption(this); },
                        &m_options))
        whole = false;
    // This has to follow the options, since the marks live on them. An id of 0 is passed over
    // because it would match every option that has no id of its own.
    const int detailId = positiveId(map.value(QStringLiteral("detail_id")));
    if (detailId > 0)
        setDefaultOption(detailId);
    m_readInPart = !whole;
    return whole;
}

void CFormatField::setName(const QString &name)
{
    m_name = name;
    // a name given in the editor is the user's: emptied, the field goes
    m_readInPart = false;
}

bool CFormatField::toMap(QVariantMap &map) const
{
    if (m_name.isEmpty() && !m_readInPart)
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
    // a column read in part is kept with what it holds
    readRecordList(value, [] { return new CFormatField; }, fields);
    return true;
}

QVariantList CFormatField::fixedFieldsBody(const QList<CFormatField *> &fields)
{
    return recordListBody(fields, RefusedRecord::Kept);
}

#include "cformatoption.h"

#include "recordlist.h"
#include "replyenvelope.h"

CFormatOption::CFormatOption(CFormatField *owner)
    : m_owner(owner)
{
}

void CFormatOption::setDefault(bool isDefault)
{
    m_isDefault = isDefault;
    emit defaultChanged(isDefault);
}

bool CFormatOption::read(const QVariantMap &map)
{
    bool whole = true;
    // without an id of its own the option goes back as a new one
    m_id = positiveId(map.value(QStringLiteral("id")));
    if (m_id <= 0)
        whole = false;
    m_text = recordText(map, QStringLiteral("text"), &whole);
    m_image = recordText(map, QStringLiteral("image"), &whole);
    return whole;
}

void CFormatOption::toMap(QVariantMap &map) const
{
    map.insert(QStringLiteral("id"), m_id);
    map.insert(QStringLiteral("text"), m_text);
    map.insert(QStringLiteral("image"), m_image);
    map.insert(QStringLiteral("isDefault"), m_isDefault);
}

void CFormatOption::setButtons(QObject *defaultButton, QObject *deleteButton)
{
    m_defaultButton = defaultButton;
    m_deleteButton = deleteButton;
}

bool CFormatOption::ownsButton(const QObject *object) const
{
    // a button that is gone leaves a null pointer, which owns nothing
    return object && (object == m_defaultButton || object == m_deleteButton);
}

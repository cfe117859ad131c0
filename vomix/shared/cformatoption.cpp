/*
 * One choice of a field, with its text, image, default flag and the two buttons that belong to it.
 * The flag is written to the map but not read from it: CFormatField sets it from its own
 * "detail_id".
 */
#include "cformatoption.h"

#include "replyenvelope.h"

CFormatOption::CFormatOption(CFormatField *owner)
    : m_owner(owner)
{
}

void CFormatOption::setDefault(bool isDefault)
{
    // Stored before the signal, so a listener already sees the new value. The signal is sent even
    // when nothing changed.
    m_isDefault = isDefault;
    emit defaultChanged(isDefault);
}

bool CFormatOption::read(const QVariantMap &map)
{
    // Checked first, so a refused map leaves the option as it was.
    const int id = positiveId(map.value(QStringLiteral("id")));
    if (id <= 0)
        return false;
    m_id = id;
    m_text = map.value(QStringLiteral("text")).toString();
    m_image = map.value(QStringLiteral("image")).toString();
    return true;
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

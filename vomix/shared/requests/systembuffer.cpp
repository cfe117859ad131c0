/*
 * Keeps reply texts in one map per kind, behind a single object made on first use. store(),
 * remove() and text() all resolve the kind through buffer(), so the same key under two kinds names
 * two separate entries. A text stays until it is replaced, removed or released with the whole
 * object.
 */
#include "systembuffer.h"

SystemBuffer *SystemBuffer::s_instance = nullptr;

SystemBuffer::SystemBuffer(QObject *parent)
    : QObject(parent)
{
}

SystemBuffer *SystemBuffer::instance()
{
    if (!s_instance)
        s_instance = new SystemBuffer;
    return s_instance;
}

// Pointers obtained from instance() dangle after this, so callers should fetch it anew each time.
void SystemBuffer::releaseInstance()
{
    if (!s_instance)
        return;
    SystemBuffer *buffer = s_instance;
    s_instance = nullptr;
    for (QVariantMap *map : { &buffer->m_productBuffer, &buffer->m_roomBuffer,
                              &buffer->m_colorBuffer, &buffer->m_bomBuffer,
                              &buffer->m_caseBuffer, &buffer->m_accessoBuffer,
                              &buffer->m_albumPhotoBuffer, &buffer->m_albumAreaBuffer })
        map->clear();
    delete buffer;
}

// The match is case-sensitive: "Room" yields null, which the callers check before touching a map.
QVariantMap *SystemBuffer::buffer(const QString &kind)
{
    if (kind == QLatin1String("product"))
        return &m_productBuffer;
    if (kind == QLatin1String("room"))
        return &m_roomBuffer;
    if (kind == QLatin1String("color"))
        return &m_colorBuffer;
    if (kind == QLatin1String("bom"))
        return &m_bomBuffer;
    if (kind == QLatin1String("case"))
        return &m_caseBuffer;
    if (kind == QLatin1String("accesso"))
        return &m_accessoBuffer;
    if (kind == QLatin1String("albumPhoto"))
        return &m_albumPhotoBuffer;
    if (kind == QLatin1String("albumArea"))
        return &m_albumAreaBuffer;
    return nullptr;
}

void SystemBuffer::store(const QString &key, const QString &kind, const QString &text)
{
    if (QVariantMap *map = buffer(kind))
        map->insert(key, text);
}

void SystemBuffer::remove(const QString &key, const QString &kind)
{
    if (QVariantMap *map = buffer(kind))
        map->remove(key);
}

// A stored empty text still comes back as a valid QVariant, so test isValid() to tell it from a
// missing key.
QVariant SystemBuffer::text(const QString &key, const QString &kind) const
{
    // buffer() is non-const because it hands out writable maps; here the map is only read.
    if (const QVariantMap *map = const_cast<SystemBuffer *>(this)->buffer(kind))
        return map->value(key);
    return QVariant();
}

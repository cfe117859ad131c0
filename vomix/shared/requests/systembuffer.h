#ifndef SYSTEMBUFFER_H
#define SYSTEMBUFFER_H

#include <QObject>
#include <QString>
#include <QVariantMap>

// The last reply texts of list requests, per kind of library item and
// request key. Screens drop a key once they change what it covers.
// GUI thread only.
class SystemBuffer : public QObject
{
    Q_OBJECT

public:
    static SystemBuffer *instance();
    // Empties and deletes the object; the next instance() makes a new one.
    static void releaseInstance();

    // Kinds: "product", "room", "color", "bom", "case", "accesso",
    // "albumPhoto", "albumArea"; any other kind is ignored.
    void store(const QString &key, const QString &kind, const QString &text);
    void remove(const QString &key, const QString &kind);

    // The buffered text, invalid when there is none.
    QVariant text(const QString &key, const QString &kind) const;

private:
    explicit SystemBuffer(QObject *parent = nullptr);
    QVariantMap *buffer(const QString &kind);

    QVariantMap m_productBuffer;
    QVariantMap m_roomBuffer;
    QVariantMap m_colorBuffer;
    QVariantMap m_bomBuffer;
    QVariantMap m_caseBuffer;
    QVariantMap m_accessoBuffer;
    QVariantMap m_albumPhotoBuffer;
    QVariantMap m_albumAreaBuffer;

    static SystemBuffer *s_instance;
};

#endif // SYSTEMBUFFER_H

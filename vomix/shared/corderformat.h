#ifndef CORDERFORMAT_H
#define CORDERFORMAT_H

#include <QList>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

class CFormatField;

// One custom order format of the older order module: a title and its own
// columns, which follow the fixed ones. Owns its fields.
class COrderFormat
{
public:
    COrderFormat();
    ~COrderFormat();
    COrderFormat(const COrderFormat &) = delete;
    COrderFormat &operator=(const COrderFormat &) = delete;

    // 0 for a format made in the editor.
    int id() const { return m_id; }
    QString name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    // Read from the reply; neither shown nor sent back.
    bool type() const { return m_type; }

    const QList<CFormatField *> &fields() const { return m_fields; }
    CFormatField *addField(const QString &name);
    // Inserted at `index` when that is before the last field, else appended:
    // inserting at the last field's place puts the new one after it. A
    // negative index inserts in front.
    CFormatField *insertField(int index, const QString &name);
    // Moves the field one place towards the front. False when it is not
    // this format's or is first already.
    bool moveField(CFormatField *field);

    // One format of the format list, its id under "id": "id", "name",
    // "type", "fields" (a list of field objects; missing or null: none).
    // False, and the format unchanged, when the id is no positive integer,
    // "fields" is something else than a list, or a field does not read.
    bool read(const QVariantMap &map);
    // False, with the map untouched, for an empty name; else "name", "id"
    // and "fields": the fields with a name, "priority" counting them from 1.
    // The caller adds the format's own "priority".
    bool toMap(QVariantMap &map) const;

    // The reply to "load_formats": a JSON object whose members are the
    // formats keyed by their ids, taken in the order of the keys as text
    // ("10" before "9"); an "id" inside a member gives way to its key.
    // Appends the formats read (the caller owns them); false, with nothing
    // added, for an empty or broken reply, one that is no object, or a
    // member whose key is no positive integer or whose format does not read.
    static bool readFormats(const QString &reply, QList<COrderFormat *> *formats);
    // The body of "reset_all_formats": the formats with a name, in order,
    // "priority" counting them from 1.
    static QVariantList allFormatsBody(const QList<COrderFormat *> &formats);

private:
    int m_id = 0;
    QString m_name;
    bool m_type = false;
    QList<CFormatField *> m_fields;
};

#endif // CORDERFORMAT_H

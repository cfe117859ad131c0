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
    void setName(const QString &name);
    // Whether a member of the reply could not be taken as it came. Such a
    // format is written back with what it holds even without a name, until
    // the editor names it.
    bool readInPart() const { return m_readInPart; }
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
    // "type", "fields" (a list of field objects; missing or null: none),
    // each read on its own: an id that is no positive integer reads as 0, a
    // name of another kind as empty, "fields" that is no list as none, an
    // entry that is no object is skipped and a field keeps what it could
    // read. False when something was read so (readInPart()); the format
    // holds what could be read all the same.
    bool read(const QVariantMap &map);
    // False, with the map untouched, for an empty name (unless the format
    // was read in part); else "name", "id" and "fields": the fields written,
    // "priority" counting them from 1. The caller adds the format's own
    // "priority".
    bool toMap(QVariantMap &map) const;

    // The reply to "load_formats": a JSON object whose members are the
    // formats keyed by their ids, taken in the order of the keys as text
    // ("10" before "9"); an "id" inside a member gives way to its key, and
    // stands in for a key that is no positive integer. Appends the formats
    // read (the caller owns them), a member that is no object skipped and
    // each format read as read() does; false, with nothing added, for an
    // empty or broken reply or one that is no object.
    static bool readFormats(const QString &reply, QList<COrderFormat *> *formats);
    // The body of "reset_all_formats": the formats with a name and those
    // read in part, in order, "priority" counting them from 1. The server
    // replaces its list with it: a format left out is deleted there.
    static QVariantList allFormatsBody(const QList<COrderFormat *> &formats);

private:
    int m_id = 0;
    QString m_name;
    bool m_type = false;
    bool m_readInPart = false;
    QList<CFormatField *> m_fields;
};

#endif // CORDERFORMAT_H

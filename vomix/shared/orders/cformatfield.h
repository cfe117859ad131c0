#ifndef CFORMATFIELD_H
#define CFORMATFIELD_H

#include <QList>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

class CFormatOption;

// One column of an order format, fixed or custom, with the options it
// offers. Owns its options. An empty name leaves the column out when the
// formats are written back.
class CFormatField
{
public:
    explicit CFormatField(const QString &name = QString());
    ~CFormatField();
    CFormatField(const CFormatField &) = delete;
    CFormatField &operator=(const CFormatField &) = delete;

    // 0 for a field made in the editor.
    int id() const { return m_id; }
    QString name() const { return m_name; }
    void setName(const QString &name);
    // Whether a member of the reply could not be taken as it came. Such a
    // field is written back with what it holds even without a name, until
    // the editor names it.
    bool readInPart() const { return m_readInPart; }

    const QList<CFormatOption *> &options() const { return m_options; }
    // Takes the option; the field becomes its owner.
    void appendOption(CFormatOption *option);
    // Takes these options, in this order; the field's former options that
    // are not among them are deleted.
    void setOptions(const QList<CFormatOption *> &options);

    // The id of the first option marked default, or 0.
    int defaultOptionId() const;
    // Marks exactly the options with this id.
    void setDefaultOption(int id);

    // A field object of a reply: "id", "name", "options" (a list of option
    // objects; missing or null: none) and "detail_id" (the default option;
    // 0 or missing: none), each read on its own: an id that is no positive
    // integer reads as 0, a name of another kind as empty, "options" that
    // is no list as none, an entry that is no object is skipped and an
    // option keeps what it could read. False when something was read so
    // (readInPart()); the field holds what could be read all the same.
    bool read(const QVariantMap &map);
    // False, with the map untouched, for an empty name (unless the field was
    // read in part); else "name", "id", "options" (each with "priority" from
    // 1) and "detail_id". The caller adds the field's own "priority".
    bool toMap(QVariantMap &map) const;

    // The fixed columns: the reply to "load_default_order_format", a JSON
    // list of field objects. Appends the fields read (the caller owns them),
    // an entry that is no object skipped and each field read as read() does;
    // false, with nothing added, for an empty or broken reply or one that is
    // no list.
    static bool readFixedFields(const QString &reply, QList<CFormatField *> *fields);
    // The body of "reset_fix_formats": every field in order, "priority" 1,
    // 2, ... by position; a field without a name is sent as its priority
    // alone, unless it was read in part.
    static QVariantList fixedFieldsBody(const QList<CFormatField *> &fields);

private:
    int m_id = 0;
    QString m_name;
    bool m_readInPart = false;
    QList<CFormatOption *> m_options;
};

#endif // CFORMATFIELD_H

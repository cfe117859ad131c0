#ifndef REPLYREADER_H
#define REPLYREADER_H

#include <QByteArray>
#include <QHash>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>

// The members of a JSON object reply (UTF-8), read one at a time: a first
// pass only finds where each member's value lies, and a list member hands
// out its elements one by one. Values are read by the program's JSON reader,
// so each one is exactly what parsing the whole reply would give; a big
// reply never becomes one tree in memory.
class ReplyReader
{
public:
    explicit ReplyReader(const QByteArray &utf8 = QByteArray());

    // False when the reply is not one well-formed object: exactly when the
    // JSON reader, given QString::fromUtf8() of the whole reply, fails or
    // reads something else than an object.
    bool isValid() const { return m_valid; }
    // Why a reply nested past the JSON reader's depth was refused (it is
    // never walked further); empty otherwise.
    QString errorString() const { return m_error; }
    bool contains(const QString &key) const { return m_members.contains(key); }
    // The members' names, in no particular order.
    QStringList keys() const { return m_members.keys(); }
    // True when the member's value is a list; nothing is read.
    bool isList(const QString &key) const;

    // The reply as it was given.
    QByteArray text() const { return m_text; }

    // The member's value, read whole; null when absent.
    QVariant value(const QString &key) const;

    // Calls `row` with each element of the member, in order, when it is a
    // list (nothing otherwise). Stops, returning false, when `row` does.
    bool forEach(const QString &key, const std::function<bool(const QVariant &)> &row) const;

    // As forEach, with each element's text in the reply, [begin, end), read
    // by nothing; a writer that understands the plain forms reads those
    // itself.
    bool forEachText(const QString &key, const std::function<bool(const char *, const char *)> &row) const;

    // The number of elements of a list member, 0 otherwise; nothing is read.
    int count(const QString &key) const;

    // The end of the four characters a \u escape takes, `digits` being the
    // byte after the "u": the JSON reader counts UTF-16 units of the decoded
    // text, so bytes count as they decode (a character of three bytes as
    // one, each byte of a broken sequence as one). Null when the text ends
    // first.
    static const char *escapeEnd(const char *digits, const char *end);

    // The end of a JSON text whose opening quote lies just before `text`:
    // the byte after its closing quote, as the JSON reader finds it; null
    // when the reply ends first. `escaped` (when given) tells whether the
    // text holds an escape.
    static const char *textEnd(const char *text, const char *end, bool *escaped = nullptr);

private:
    // Finds the members of the text up to m_end, and whether it is one
    // well-formed object; the position the walk stopped at.
    int walk();
    // `depth`: the lists and objects around the value, the reply's own
    // object counting as one.
    bool skipValue(int &pos, int depth) const;
    void tooDeep(int pos) const;
    // As skipValue for a list at `pos`, noting where each element lies.
    bool skipList(int &pos, QVector<int> &elements) const;
    bool skipString(int &pos) const;
    void skipBlanks(int &pos) const;
    QVariant read(int begin, int end) const;

    struct Member
    {
        int begin = 0;
        int end = 0;
        // a list's elements, begin and end of each: the one walk over the
        // reply finds them, so no element is looked for twice
        QVector<int> elements;
    };

    QByteArray m_text;
    // The text the JSON reader sees ends at the first NUL byte (Qt's
    // fromUtf8() of a byte array stops there).
    int m_end = 0;
    bool m_valid = false;
    mutable QString m_error;
    // value of each member: [begin, end) in m_text; a repeated key keeps its last
    QHash<QString, Member> m_members;
};

#endif // REPLYREADER_H

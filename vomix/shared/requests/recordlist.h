#ifndef RECORDLIST_H
#define RECORDLIST_H

#include <QList>
#include <QVariant>
#include <QVariantMap>

#include <memory>
#include <type_traits>
#include <vector>

// Reads a list of records of a reply into new records made by `make` and
// appends them to `into`. Each record reads what it can (its read() tells
// whether it took every member as it came); a record is never refused, so
// the editors that write the list back keep what the server holds. A
// missing or null list is an empty one; anything else that is no list reads
// as an empty one, and an entry that is no object is skipped. False when
// something was left out or read in part.
template <typename Record, typename Make>
bool readRecordList(const QVariant &list, Make make, QList<Record *> *into)
{
    if (!list.isValid())
        return true;
    if (list.userType() != QMetaType::QVariantList)
        return false;
    bool whole = true;
    for (const QVariant &entry : list.toList()) {
        if (entry.userType() != QMetaType::QVariantMap) {
            whole = false;
            continue;
        }
        std::unique_ptr<Record> record(make());
        if (!record->read(entry.toMap()))
            whole = false;
        into->append(record.release());
    }
    return whole;
}

// A text member of a record: a text, or a number as its text. Missing or
// null reads as empty; so does anything else, and then `whole` turns false.
// A member the reply must carry (`required`) turns it false when missing too.
inline QString recordText(const QVariantMap &map, const QString &key, bool *whole, bool required = false)
{
    const QVariant value = map.value(key);
    switch (value.userType()) {
    case QMetaType::QString:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return value.toString();
    case QMetaType::UnknownType:
        if (required)
            *whole = false;
        return QString();
    default:
        *whole = false;
        return QString();
    }
}

// What a list body does with a record whose toMap() refuses it: leave it
// out, or send what it wrote all the same.
enum class RefusedRecord { Skipped, Kept };

// The records as the list a body sends, each with its place from 1 in
// "priority"; a record left out takes no place.
template <typename Record>
QVariantList recordListBody(const QList<Record *> &records, RefusedRecord refused)
{
    QVariantList body;
    for (const Record *record : records) {
        QVariantMap map;
        bool written = true;
        if constexpr (std::is_same_v<decltype(record->toMap(map)), bool>)
            written = record->toMap(map);
        else
            record->toMap(map);
        if (!written && refused == RefusedRecord::Skipped)
            continue;
        map.insert(QStringLiteral("priority"), body.size() + 1);
        body.append(map);
    }
    return body;
}

#endif // RECORDLIST_H

#ifndef RECORDLIST_H
#define RECORDLIST_H

#include <QList>
#include <QVariant>
#include <QVariantMap>

#include <memory>
#include <type_traits>
#include <vector>

// Reads a list of records of a reply into new records made by `make` and
// appends them to `into`. A missing or null list is an empty one; anything
// else that is no list, an entry that is no object or one its record refuses
// is a broken list: then nothing is appended, so a half-read list is never
// taken for the whole one and written back so.
template <typename Record, typename Make>
bool readRecordList(const QVariant &list, Make make, QList<Record *> *into)
{
    if (list.isValid() && list.userType() != QMetaType::QVariantList)
        return false;
    std::vector<std::unique_ptr<Record>> read;
    for (const QVariant &entry : list.toList()) {
        if (entry.userType() != QMetaType::QVariantMap)
            return false;
        std::unique_ptr<Record> record(make());
        if (!record->read(entry.toMap()))
            return false;
        read.push_back(std::move(record));
    }
    for (auto &record : read)
        into->append(record.release());
    return true;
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

/*
 * Reads a dealer's comma-joined album grants, matching ids first and names second. ids() and
 * gives() apply the same rule, so a change to one belongs in the other.
 */
#include "albumgrant.h"

#include <QSet>

namespace {

// Trims after splitting, since a part of spaces alone is not skipped: "1, 2, ,3" gives 1, 2 and 3.
QSet<QString> entriesOf(const QString &granted)
{
    QSet<QString> entries;
    for (const QString &entry : granted.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString trimmed = entry.trimmed();
        if (!trimmed.isEmpty())
            entries.insert(trimmed);
    }
    return entries;
}

} // namespace

// With albums 1 "A" and 2 "1", the entry "1" gives album 1 only.
QStringList AlbumGrant::ids(const QString &granted, const QMap<QString, QString> &albums)
{
    const QSet<QString> entries = entriesOf(granted);
    QStringList given;
    for (auto it = albums.cbegin(); it != albums.cend(); ++it) {
        // an entry that is no album's id is a name of the older lists
        if (entries.contains(it.key()) || (entries.contains(it.value()) && !albums.contains(it.value())))
            given << it.key();
    }
    return given;
}

QStringList AlbumGrant::names(const QString &granted, const QMap<QString, QString> &albums)
{
    QStringList shown;
    for (const QString &id : ids(granted, albums))
        shown << albums.value(id);
    return shown;
}

QString AlbumGrant::text(const QStringList &ids)
{
    return ids.join(QLatin1Char(','));
}

// `albumIds` must be complete, or an id missing from it could match as a name.
bool AlbumGrant::gives(const QString &granted, const QString &id, const QString &name, const QSet<QString> &albumIds)
{
    const QSet<QString> entries = entriesOf(granted);
    return entries.contains(id) || (entries.contains(name) && !albumIds.contains(name));
}

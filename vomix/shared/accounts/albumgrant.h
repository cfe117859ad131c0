#ifndef ALBUMGRANT_H
#define ALBUMGRANT_H

#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

// The albums given to a dealer, as the "albums" text of its record holds
// them: album ids joined by ",". Two albums may share a name, so they are
// given by id; a list written earlier by name still reads, each name giving
// the albums of that name.
class AlbumGrant
{
public:
    // The ids among `albums` (id -> name) that `granted` gives, in the
    // order of `albums`.
    static QStringList ids(const QString &granted, const QMap<QString, QString> &albums);
    // Their names, in the same order, for showing.
    static QStringList names(const QString &granted, const QMap<QString, QString> &albums);
    // The text that gives `ids`.
    static QString text(const QStringList &ids);
    // Whether `granted` gives the album `id` named `name`, among the
    // account's albums `albumIds`: an entry that is one of those ids gives
    // that album only, whatever album bears it as a name.
    static bool gives(const QString &granted, const QString &id, const QString &name, const QSet<QString> &albumIds);
};

#endif // ALBUMGRANT_H

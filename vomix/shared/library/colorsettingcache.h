#ifndef COLORSETTINGCACHE_H
#define COLORSETTINGCACHE_H

#include <QMap>
#include <QMutex>
#include <QString>

class QStandardItemModel;

// One row of the table "color_setting": the picture of a product in a colour.
struct ColorSettingEntry
{
    QString pid;
    QString color_id;
    QString file_url;
};

// The whole table "color_setting" in memory, keyed by its id as text. The
// library loader fills it on its own thread while screens look up pictures
// on the GUI thread, so the map is only touched under its lock.
class ColorSettingCache
{
public:
    static ColorSettingCache *instance();

    bool load();
    QString fileUrl(const QString &pid, const QString &colorId) const;

private:
    ColorSettingCache() = default;
    Q_DISABLE_COPY(ColorSettingCache)

    mutable QMutex m_mutex;
    QMap<QString, ColorSettingEntry> m_entries;
};

// Empties a model and deletes the items of its first column.
void clearItemModel(QStandardItemModel *model);

#endif // COLORSETTINGCACHE_H

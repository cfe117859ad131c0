#ifndef PAGETEXTCACHE_H
#define PAGETEXTCACHE_H

#include <QString>

// The texts laid on album pages, as the service last gave them, kept in
// the account's database beside the picture cache: an offline session shows
// what the account saw online. The text is the service's JSON list.
class PageTextCache
{
public:
    // Keeps `json` for the page `pageId`; anything but a JSON list is not kept.
    static void keep(const QString &pageId, const QString &json);
    // The list kept for the page; empty when none was.
    static QString read(const QString &pageId);
};

#endif // PAGETEXTCACHE_H

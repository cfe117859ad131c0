#ifndef ALBUMUTILHOLDER_H
#define ALBUMUTILHOLDER_H

#include <QString>

#include <memory>

namespace Lissar {
class AlbumBaseUtil;
}

// The road from an album screen into the album data-access library: holds
// one request object chosen by type (0 covers, 1 page tags, 2 chapters,
// 3 pages) for the screen's whole life and runs its operations by code.
class AlbumUtilHolder
{
public:
    explicit AlbumUtilHolder(int type);
    ~AlbumUtilHolder();

    Lissar::AlbumBaseUtil *util() const { return m_util.get(); }
    QString request(int operation);
    void clearCache(int which, const QString &key);

private:
    Q_DISABLE_COPY(AlbumUtilHolder)

    static Lissar::AlbumBaseUtil *createUtil(int type);

    std::unique_ptr<Lissar::AlbumBaseUtil> m_util;
};

#endif // ALBUMUTILHOLDER_H

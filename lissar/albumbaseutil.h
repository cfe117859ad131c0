#ifndef LISSAR_ALBUMBASEUTIL_H
#define LISSAR_ALBUMBASEUTIL_H

#include "lissar_global.h"

#include <QByteArray>
#include <QSqlQuery>
#include <QString>

namespace Lissar {

// The server endpoint of every album request.
inline constexpr char AlbumEndpoint[] = "album";

// Base of the album request objects: the parameters of the next request and
// a query on the account's data database. Results are texts. The reply
// cache of the page-level loads is shared by every object of the process.
class LISSAR_EXPORT AlbumBaseUtil
{
public:
    AlbumBaseUtil();
    AlbumBaseUtil(const AlbumBaseUtil &other);
    AlbumBaseUtil &operator=(const AlbumBaseUtil &other);
    virtual ~AlbumBaseUtil();

    virtual QString request(int code) = 0;

    void setId(const QString &value);
    void setName(const QString &value);
    void setUrl(const QString &value);
    void setPriority(const QString &value);
    void setStrOther(const QString &value);
    void setByteArray(const QByteArray &value);

    // Forgets the cached reply of that kind (1 descriptions, 2 areas,
    // 3 pages) under that key.
    static void clearCache(int kind, const QString &key);

protected:
    static QString runCommand(const QString &endpoint, const QString &command);
    QString postCommand(const QString &endpoint, const QString &command);
    // Answers from the cache of that kind, or sends and stores the reply.
    static QString cachedCommand(int kind, const QString &key, const QString &endpoint, const QString &command);

    QString id;
    QString name;
    QString url;
    QString priority;
    QString strOther;
    QSqlQuery query;
    QByteArray body;
};

} // namespace Lissar

#endif // LISSAR_ALBUMBASEUTIL_H

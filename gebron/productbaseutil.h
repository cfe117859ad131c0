#ifndef GEBRON_PRODUCTBASEUTIL_H
#define GEBRON_PRODUCTBASEUTIL_H

#include "gebron_global.h"

#include <QByteArray>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

namespace Gebron {

// The server endpoint of the product requests.
inline constexpr char DefaultEndpoint[] = "defalut";

// Base of the product request objects: the parameters of the next request
// and a query on the account's data database. A screen sets the parameters
// an operation reads and calls request() with the operation's code; the
// parameters stay set for later requests until overwritten.
class GEBRON_EXPORT ProductBaseUtil
{
public:
    ProductBaseUtil();
    ProductBaseUtil(const ProductBaseUtil &other);
    ProductBaseUtil &operator=(const ProductBaseUtil &other);
    virtual ~ProductBaseUtil();

    virtual QVariant request(int code) = 0;

    void setId(const QString &value);
    void setName(const QString &value);
    void setUrl(const QString &value);
    void setPriority(const QString &value);
    void setStrOther(const QVariant &value);
    void setByteArray(const QByteArray &value);

    // The product caches are kept for their callers; nothing fills them.
    static void clearCache(int kind, const QString &key);

protected:
    // A read left standing on a row keeps the database file locked against
    // the commits of every other connection (the upload and load threads):
    // each request lets its statement go when it returns.
    class StatementRelease
    {
    public:
        explicit StatementRelease(QSqlQuery &query) : m_query(query) {}
        ~StatementRelease() { m_query.finish(); }
        StatementRelease(const StatementRelease &) = delete;
        StatementRelease &operator=(const StatementRelease &) = delete;

    private:
        QSqlQuery &m_query;
    };

    // Sends a command on a named endpoint and waits for the reply text.
    static QString runCommand(const QString &endpoint, const QString &command);

    QString id;
    QString name;
    QString url;
    QString priority;
    QVariant strOther;
    QSqlQuery query;
    QByteArray body;
};

} // namespace Gebron

#endif // GEBRON_PRODUCTBASEUTIL_H

#ifndef VDATABASE_H
#define VDATABASE_H

#include "fendal_global.h"

#include <QMutex>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

namespace Fendal {

// Hands out connections to the account's data database "<name>.db3" and the
// accounts database "user.db3" in the data folder. Qt lets a connection be
// used only on the thread that opened it, so every thread gets its own
// connection to the same file: the GUI thread's is named by the file's path,
// a worker's by the path and a tag of the thread, and a worker's connections
// go away when the thread ends.
class FENDAL_EXPORT VDataBase
{
public:
    static VDataBase *getInstance();

    // Chooses the account's data database and opens it.
    void setName(const QString &name);
    // The path of the current data database (empty before setName).
    QString path() const;

    QSqlDatabase getDataBase();
    QSqlQuery getQuery();
    QSqlDatabase getUserDataBase();

    void closeDataBase();
    void closeUserDataBase();

    static QString userDataBasePath();

private:
    VDataBase() = default;
    Q_DISABLE_COPY(VDataBase)

    static QSqlDatabase connection(const QString &path);

    mutable QMutex m_mutex;
    QString m_name;

    static VDataBase *m_instance;
};

} // namespace Fendal

#endif // VDATABASE_H

#ifndef UPLOADQUEUEFILES_H
#define UPLOADQUEUEFILES_H

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QString>

#include "vdatabase.h"
#include "vpaths.h"

namespace VomixTest {

// The upload queue's own tables in the account database, as the sign-in makes them.
inline bool makeUploadTables()
{
    QSqlQuery query(Fendal::VDataBase::getInstance()->getDataBase());
    return query.exec("CREATE TABLE IF NOT EXISTS upload(url text primary key, fileName text)")
        && query.exec("CREATE TABLE IF NOT EXISTS upload_error(id integer PRIMARY KEY autoincrement, "
                      "tableName varchar(255), fileName text, is_read int(4), error_msg varchar(255), "
                      "error_code int(11))");
}

// A file to upload, under the data folder where the program keeps its own.
inline QString writeUploadFile(const QString &name, const QByteArray &data = QByteArray())
{
    const QString path = Fendal::VPaths::dataDir() + QStringLiteral("/up/") + name;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(data.isNull() ? "picture " + name.toUtf8() : data);
    return path;
}

} // namespace VomixTest

#endif

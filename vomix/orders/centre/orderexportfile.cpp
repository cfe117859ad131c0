/*
 * Picks a path not yet taken for a new spreadsheet; only the folder is created, so the caller must
 * write the file before a further call can see the name as used.
 */
#include "orderexportfile.h"

#include "vpaths.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

QString newOrderExportFile()
{
    const QString folder = Fendal::VPaths::childPath(Fendal::VPaths::dataDir(), QStringLiteral("excel"));
    QDir().mkpath(folder);
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-hh-mm-ss"));
    QString path = Fendal::VPaths::childPath(folder, stamp + QStringLiteral(".xlsx"));
    for (int n = 1; QFileInfo::exists(path); ++n)
        path = Fendal::VPaths::childPath(folder, QStringLiteral("%1-%2.xlsx").arg(stamp).arg(n));
    return path;
}

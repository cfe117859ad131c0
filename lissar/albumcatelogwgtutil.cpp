/*
 * Loads, adds, edits and deletes the chapters of an album. request() chooses the operation by its
 * code, after the caller has filled the fields kept by the base class. The two loads, one from the
 * server's JSON and one from the album_catelog table, build the same record text, so a caller can
 * read either in the same way. A chapter to add or edit arrives packed in strOther and is unpacked
 * by parseInfo() before a command is built. The id stands for the album in the loads and the add,
 * but for the chapter in the edit and the delete.
 */
#include "albumcatelogwgtutil.h"

#include "localrows.h"
#include "vcommand.h"
#include "vjson.h"

#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

namespace Lissar {

using Fendal::VCommand;

namespace {

// Both loads build their records here, which keeps their field order the same: id 7, name "Intro",
// pages 1 to 4 give "7&Intro&1&4".
QString chapterRecord(const QString &chapterId, const QString &chapterName, const QString &first, const QString &last)
{
    return QStringList({ chapterId, chapterName, first, last }).join(QLatin1Char('&'));
}

} // namespace

AlbumCatelogWgtUtil::AlbumCatelogWgtUtil() = default;
AlbumCatelogWgtUtil::AlbumCatelogWgtUtil(const AlbumCatelogWgtUtil &other) = default;
AlbumCatelogWgtUtil &AlbumCatelogWgtUtil::operator=(const AlbumCatelogWgtUtil &other) = default;
AlbumCatelogWgtUtil::~AlbumCatelogWgtUtil() = default;

QString AlbumCatelogWgtUtil::request(int code)
{
    switch (code) {
    case 100: return loadData();
    case 101: return addCatelog();
    case 102: return editCatelog();
    case 103: return delCatalog();
    case 104: return loadDataOffline();
    default: return QString();
    }
}

// Needs exactly four parts. Empty ones count, so "7&&1&4" passes with an empty name, while
// "7&Intro&1" is refused. The first part is not read, as the callers send the id field instead. On
// false the three outputs are left untouched.
bool AlbumCatelogWgtUtil::parseInfo(QString &chapterName, QString &first, QString &last)
{
    const QStringList parts = strOther.split(QLatin1Char('&'), Qt::KeepEmptyParts, Qt::CaseSensitive);
    if (parts.size() != 4)
        return false;
    chapterName = parts.at(1);
    first = parts.at(2);
    last = parts.at(3);
    return true;
}

QString AlbumCatelogWgtUtil::loadData()
{
    const QString reply = runCommand(QString::fromLatin1(AlbumEndpoint), VCommand(QStringLiteral("load_album_catelog"))
                                     .add(QStringLiteral("aid"), id));
    // A reply that does not parse, or is not a list, gives an empty text, just as an album without
    // chapters does.
    bool ok = false;
    const QVariant value = ::parse(reply, ok);
    QStringList records;
    if (ok && value.type() == QVariant::List) {
        for (const QVariant &item : value.toList()) {
            const QVariantMap chapter = item.toMap();
            records.append(chapterRecord(chapter.value(QStringLiteral("id")).toString(),
                                         chapter.value(QStringLiteral("name")).toString(),
                                         chapter.value(QStringLiteral("start_page")).toString(),
                                         chapter.value(QStringLiteral("end_page")).toString()));
        }
    }
    return records.join(QLatin1Char('#'));
}

QString AlbumCatelogWgtUtil::addCatelog()
{
    QString chapterName, first, last;
    // Malformed input is answered with "no" here, before any command goes out.
    if (!parseInfo(chapterName, first, last))
        return QStringLiteral("no");
    return runCommand(QString::fromLatin1(AlbumEndpoint), VCommand(QStringLiteral("add_album_catelog"))
                      .add(QStringLiteral("aid"), id).add(QStringLiteral("name"), chapterName)
                      .add(QStringLiteral("start"), first).add(QStringLiteral("end"), last));
}

QString AlbumCatelogWgtUtil::editCatelog()
{
    QString chapterName, first, last;
    if (!parseInfo(chapterName, first, last))
        return QStringLiteral("no");
    // The id goes out as "id", the chapter's own, where the add sends it as "aid".
    return runCommand(QString::fromLatin1(AlbumEndpoint), VCommand(QStringLiteral("edit_album_catelog"))
                      .add(QStringLiteral("id"), id).add(QStringLiteral("name"), chapterName)
                      .add(QStringLiteral("start"), first).add(QStringLiteral("end"), last));
}

QString AlbumCatelogWgtUtil::delCatalog()
{
    return runCommand(QString::fromLatin1(AlbumEndpoint), VCommand(QStringLiteral("delete_album_catelog")).add(QStringLiteral("id"), id));
}

QString AlbumCatelogWgtUtil::loadDataOffline()
{
    QStringList records;
    // The check accepts blanks around the number, so the bound value is trimmed as well. A refused
    // id or a failed query gives an empty text.
    if (isNumericId(id) && query.prepare(QStringLiteral("select id, name, start_page, end_page from album_catelog where aid = ?"))) {
        query.addBindValue(id.trimmed());
        if (query.exec()) {
            while (query.next())
                records.append(chapterRecord(query.value(QStringLiteral("id")).toString(),
                                             query.value(QStringLiteral("name")).toString(),
                                             query.value(QStringLiteral("start_page")).toString(),
                                             query.value(QStringLiteral("end_page")).toString()));
        }
    }
    return records.join(QLatin1Char('#'));
}

} // namespace Lissar

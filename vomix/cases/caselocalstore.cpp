/*
 * Reads and changes the gallery's two local tables. For a tree, caseDetailByFid() runs one query
 * per table and drives a TreeWalk through a fixed order: readFolds(), reach(), readCases() with
 * the reached folders, then tree(), which takes the groups out and so can run only once per walk.
 * Ids that come as text pass through idOf() or idList(), where 0 stands for no id. Changes that
 * work through a list of rows run in one transaction and are rolled back at the first failure.
 */
#include "caselocalstore.h"

#include "vsetting.h"

#include <QDateTime>
#include <QHash>
#include <QDebug>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVector>

#include <algorithm>
#include <vector>

namespace {

// Entry i is column i + 1 of the SELECT in caseDetailByFid(), because id is column 0; createTime
// follows as column 8. A new column changes the SELECT, this list, the loop bound in readFolds()
// and the index of createTime together.
const char *const kFoldColumns[] = { "fId", "priority", "name", "lId", "clientName", "clientId", "area" };
// in the order the walk selects them
const char *const kCaseColumns[] = { "id", "name", "cid", "pid", "city", "address", "info", "view_times",
                                     "file_url", "thumb_url", "hide", "clientName", "clientId", "fid" };

// Negative ids first, descending, then positive ids ascending.
bool listedBefore(int a, int b)
{
    // Example: 3, -1, 7, -4 come out as -1, -4, 3, 7. Equal ids give false both ways, as a sort
    // comparison must; 0 counts with the positive ids.
    if ((a < 0) != (b < 0))
        return a < 0;
    return a < 0 ? a > b : a < b;
}

// A record with its id read once: sorting compares ints, not map lookups.
struct Listed
{
    int id = 0;
    QVariantMap record;
};

using ListedGroup = std::vector<Listed>;

void sortListed(ListedGroup &records)
{
    std::stable_sort(records.begin(), records.end(),
                     [](const Listed &a, const Listed &b) { return listedBefore(a.id, b.id); });
}

// What a folder's record carries besides its own columns; worked out once
// bottom-up, so no level walks the subtrees below it again.
struct Subtree
{
    QVariantList folds;
    QVariantList images;
    int count = 0;
    QVariantMap first;
};

// One walk over a folder's subtree: both tables are read once, the
// folders' children and the folders' photos are grouped in memory, and the
// tree is built from the groups. A folder met twice lies on a cycle of fId
// links: it is listed there, not entered again.
struct TreeWalk
{
    QHash<int, ListedGroup> children;
    QHash<int, ListedGroup> photos;
    QSet<int> entered;

    void readFolds(QSqlQuery &query)
    {
        while (query.next()) {
            Listed fold;
            fold.id = query.value(0).toInt();
            fold.record.insert(QStringLiteral("id"), fold.id);
            for (int i = 0; i < 7; ++i)
                fold.record.insert(QLatin1String(kFoldColumns[i]), query.value(i + 1).toString());
            fold.record.insert(QStringLiteral("createTime"), CaseLocalStore::dateText(query.value(8)));
            children[query.value(1).toInt()].push_back(std::move(fold));
        }
        for (auto it = children.begin(); it != children.end(); ++it)
            sortListed(*it);
    }

    // The folders whose photos the tree lists: `fid` and those entered below it.
    QSet<int> reach(int fid) const
    {
        // Works outwards from `fid` with an explicit list of folders still to open. A child is
        // marked when it is first met, so two folders that name each other as parent end the loop.
        // It reads `children` as readFolds() left it and must run before tree() removes the
        // groups.
        QSet<int> reached{ fid };
        QList<int> open{ fid };
        while (!open.isEmpty()) {
            const auto group = children.constFind(open.takeLast());
            if (group == children.cend())
                continue;
            for (const Listed &child : *group) {
                if (!reached.contains(child.id)) {
                    reached.insert(child.id);
                    open.append(child.id);
                }
            }
        }
        return reached;
    }

    void readCases(QSqlQuery &query, const QSet<int> &folders)
    {
        // Every photo has the same fifteen keys: a copy of a ready map costs
        // no key comparisons, and its values are then set in key order.
        QVariantMap blank;
        // Each value is first the column's index in the SELECT. The map sorts itself by key, so
        // reading the values back gives the column for each place in key order: address 5, cid 2,
        // city 4, clientId 12, clientName 11, create_time 14 and so on. A copy can then be filled
        // by walking it once.
        for (int i = 0; i < 14; ++i)
            blank.insert(QLatin1String(kCaseColumns[i]), i);
        blank.insert(QStringLiteral("create_time"), 14);
        QVector<int> columnAt;
        for (const QVariant &column : qAsConst(blank))
            columnAt.append(column.toInt());
        // Repeated values (cities, owners, flags, the one thumbnail) share one
        // string: fewer allocations to make now and to free on the next load.
        QVector<QString> last(15);
        // Together these say what `last` holds for a column: the number it was made from, and
        // whether it came from a number at all. With 5, then the text "7", then 5 again,
        // lastNumber is still 5 at the third row, and only the cleared flag makes the string be
        // written anew.
        QVector<qlonglong> lastNumber(15, 0);
        QVector<bool> lastWasNumber(15, false);
        QString lastDate;
        bool haveDate = false;
        auto text = [&](int column) {
            const QVariant value = query.value(column);
            QString &previous = last[column];
            if (column != 14 && (value.type() == QVariant::LongLong || value.type() == QVariant::Int)) {
                const qlonglong number = value.toLongLong();
                if (!lastWasNumber.at(column) || lastNumber.at(column) != number) {
                    previous = value.toString();
                    lastNumber[column] = number;
                    lastWasNumber[column] = true;
                }
                return previous;
            }
            // Qt treats a null and an empty string as equal, so isNull() is compared as well; a
            // NULL column then stays apart from an empty text.
            QString read = value.toString();
            if (column == 14) {
                // the date is worked out from the text once per distinct text
                if (!haveDate || read.isNull() != lastDate.isNull() || read != lastDate) {
                    haveDate = true;
                    lastDate = read;
                    previous = CaseLocalStore::dateText(read);
                }
            } else if (lastWasNumber.at(column) || read.isNull() != previous.isNull() || read != previous) {
                previous = read;
            }
            lastWasNumber[column] = false;
            return previous;
        };

        while (query.next()) {
            // a photo lies in F through fid = F (cid 0) or cid = F (fid 0)
            const int cid = query.value(2).toInt();
            const int fid = query.value(13).toInt();
            // Exactly one of the two must be set. With cid -3 and fid 0 the folder is -3, with cid
            // 0 and fid 6 it is 6; with both set or both 0 the photo lies in no folder and is
            // skipped.
            const int folder = cid == 0 && fid != 0 ? fid : (cid != 0 && fid == 0 ? cid : 0);
            if (folder == 0 || !folders.contains(folder))
                continue;
            Listed image;
            // The map is shared until begin() below detaches it, so `blank` keeps its column
            // numbers for the next row.
            image.record = blank;
            int at = 0;
            for (auto it = image.record.begin(); it != image.record.end(); ++it, ++at) {
                const int column = columnAt.at(at);
                it.value() = text(column);
                if (column == 0)
                    image.id = last.at(0).toInt();
            }
            photos[folder].push_back(std::move(image));
        }
        for (auto it = photos.begin(); it != photos.end(); ++it)
            sortListed(*it);
    }

    Subtree tree(int fid)
    {
        // Marked before the children are visited, so a link back to this folder or one above it
        // finds it already entered. Such an entry is still listed, with empty lists, a count of 0
        // and no first image.
        entered.insert(fid);
        Subtree result;
        // each folder is entered once, so its groups can be moved out
        ListedGroup folds = children.take(fid);
        result.folds.reserve(int(folds.size()));
        QVariantMap firstBelow;
        for (Listed &entry : folds) {
            Subtree sub;
            if (!entered.contains(entry.id))
                sub = tree(entry.id);
            QVariantMap &fold = entry.record;
            fold.insert(QStringLiteral("fold"), sub.folds);
            fold.insert(QStringLiteral("image"), sub.images);
            fold.insert(QStringLiteral("image_count"), sub.count);
            fold.insert(QStringLiteral("first_image"), sub.first);
            result.count += sub.count;
            if (firstBelow.isEmpty())
                firstBelow = sub.first;
            result.folds.append(fold);
        }
        const ListedGroup images = photos.take(fid);
        result.images.reserve(int(images.size()));
        for (const Listed &image : images)
            result.images.append(image.record);
        // Own photos plus those of all subfolders: 2 here and 3 and 0 below give 5.
        result.count += result.images.size();
        result.first = images.empty() ? firstBelow : images.front().record;
        return result;
    }
};

QList<int> idList(const QStringList &texts)
{
    QList<int> ids;
    for (const QString &text : texts) {
        const int id = CaseLocalStore::idOf(text);
        if (id != 0 && !ids.contains(id))
            ids.append(id);
    }
    return ids;
}

} // namespace

CaseLocalStore::CaseLocalStore(const QSqlDatabase &db)
    : m_db(db)
{
}

CaseLocalStore::Viewer CaseLocalStore::currentViewer()
{
    Fendal::VSetting setting;
    Viewer viewer;
    viewer.factory = setting.isFactory();
    viewer.clientId = setting.value(QStringLiteral("client_id")).toInt();
    return viewer;
}

int CaseLocalStore::idOf(const QVariant &value)
{
    bool ok = false;
    // Blanks around the number are accepted, so " 12 " gives 12. "12a", an empty text and a number
    // too large for int all give 0, which idList() leaves out.
    const int id = value.toString().trimmed().toInt(&ok);
    return ok ? id : 0;
}

// Gives the day as yyyy-MM-dd, or a null string when no date can be read. A text of the usual
// shape is cut, not converted, so "2024-03-05T23:30:00Z" gives 2024-03-05 whatever the time zone
// of the machine.
QString CaseLocalStore::dateText(const QVariant &value)
{
    const QString text = value.toString().trimmed();
    // the usual "yyyy-MM-dd hh:mm:ss" needs no date parser: its first ten characters
    if (text.size() >= 10 && text.at(4) == QLatin1Char('-') && text.at(7) == QLatin1Char('-')
        && (text.size() == 10 || text.at(10) == QLatin1Char(' ') || text.at(10) == QLatin1Char('T'))) {
        bool y = false, m = false, d = false;
        const int year = text.midRef(0, 4).toInt(&y);
        const int month = text.midRef(5, 2).toInt(&m);
        const int day = text.midRef(8, 2).toInt(&d);
        if (y && m && d && QDate::isValid(year, month, day))
            return text.left(10);
    }
    QDateTime time = QDateTime::fromString(text, Qt::ISODate);
    if (!time.isValid())
        time = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    if (time.isValid())
        return time.toString(QStringLiteral("yyyy-MM-dd"));
    const QDate date = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
    return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

QVariantMap CaseLocalStore::caseDetailByFid(int fid, const Viewer &viewer) const
{
    TreeWalk walk;
    QSqlQuery folds(m_db);
    folds.setForwardOnly(true);
    // A failed read is logged and the walk goes on with what it has: without folders, reach()
    // still holds `fid` itself, so its own photos are listed.
    if (folds.exec(QStringLiteral("SELECT id,fId,priority,name,lId,clientName,clientId,area,createTime "
                                  "FROM new_case_catelog WHERE id != 0")))
        walk.readFolds(folds);
    else
        qDebug() << "CaseLoadWdt load fold1 error = " << folds.lastError().text();
    const QSet<int> reached = walk.reach(fid);

    QSqlQuery cases(m_db);
    cases.setForwardOnly(true);
    // A photo with hide 1 and clientId 7 is read for dealer 7 but not for dealer 9. The :client
    // marker exists only in the dealer's statement, which is why it is bound only then.
    const QString seen = viewer.factory ? QString()
                                        : QStringLiteral(" AND ((hide = 0) OR (hide = 1 AND clientId = :client))");
    cases.prepare(QStringLiteral("SELECT id,name,cid,pid,city,address,info,view_times,file_url,thumb_url,hide,"
                                 "clientName,clientId,fid,create_time FROM cases WHERE id != 0")
                  + seen);
    if (!viewer.factory)
        cases.bindValue(QStringLiteral(":client"), viewer.clientId);
    if (cases.exec())
        walk.readCases(cases, reached);
    else
        qDebug() << "CaseLoadWdt load image1 error = " << cases.lastError().text();
    Subtree top = walk.tree(fid);
    QVariantMap result;
    result.insert(QStringLiteral("fold"), top.folds);
    result.insert(QStringLiteral("image"), top.images);
    if (!viewer.factory)
        result.insert(QStringLiteral("unseen_pictures"), unseenPictures(viewer));
    return result;
}

QStringList CaseLocalStore::unseenPictures(const Viewer &viewer) const
{
    QStringList urls;
    QSet<QString> listed;
    if (viewer.factory)
        return urls;
    // exactly the cases the list filter leaves out, and their photos
    const QString unseen = QStringLiteral("CASE WHEN ((hide = 0) OR (hide = 1 AND clientId = :client)) "
                                          "THEN 0 ELSE 1 END = 1");
    // CASE turns a condition that is NULL into 1, so a row with a NULL `hide` that the dealer's
    // list leaves out is counted as unseen; a plain NOT would give NULL and miss it. A `hide`
    // other than 0 or 1 is unseen for every dealer.
    for (const QString &sql : { QStringLiteral("SELECT thumb_url,file_url FROM cases WHERE ") + unseen,
                                QStringLiteral("SELECT thumb_url,file_url FROM case_photo WHERE cid IN "
                                               "(SELECT id FROM cases WHERE ")
                                        + unseen + QLatin1Char(')') }) {
        QSqlQuery query(m_db);
        query.setForwardOnly(true);
        query.prepare(sql);
        query.bindValue(QStringLiteral(":client"), viewer.clientId);
        if (!query.exec()) {
            qDebug() << "CaseLocalStore unseen pictures error = " << query.lastError().text();
            continue;
        }
        while (query.next()) {
            for (int column = 0; column < 2; ++column) {
                const QString url = query.value(column).toString().trimmed();
                if (!url.isEmpty() && !listed.contains(url)) {
                    listed.insert(url);
                    urls.append(url);
                }
            }
        }
    }
    return urls;
}

// Counts from the nested "image" and "fold" lists, not from "image_count", so it also works on the
// top map of caseDetailByFid(), which has no such key.
int CaseLocalStore::countFoldImages(const QVariantMap &tree)
{
    int count = tree.value(QStringLiteral("image")).toList().size();
    for (const QVariant &fold : tree.value(QStringLiteral("fold")).toList())
        count += countFoldImages(fold.toMap());
    return count;
}

// Follows the same rule as TreeWalk::tree(): a folder's own first photo wins, then the subfolders
// are searched depth first in list order. An empty map means no photo in the whole tree.
QVariantMap CaseLocalStore::firstImageInFold(const QVariantMap &tree)
{
    const QVariantList images = tree.value(QStringLiteral("image")).toList();
    if (!images.isEmpty())
        return images.first().toMap();
    for (const QVariant &fold : tree.value(QStringLiteral("fold")).toList()) {
        const QVariantMap first = firstImageInFold(fold.toMap());
        if (!first.isEmpty())
            return first;
    }
    return QVariantMap();
}

QVariantList CaseLocalStore::caseCatelogList(int fid) const
{
    QSqlQuery query(m_db);
    query.prepare(QStringLiteral("SELECT id,fId,name FROM new_case_catelog WHERE fId = ? AND id != 0 "
                                 "ORDER BY CASE WHEN id < 0 THEN 0 ELSE 1 END, abs(id) ASC"));
    // One prepared query serves every call: the rows are copied out and finish() releases the
    // result before the next parent is bound. A failed query gives an empty list and the others go
    // on.
    auto children = [&query](int parent) {
        QList<QVariantMap> rows;
        query.addBindValue(parent);
        if (!query.exec()) {
            qDebug() << "getCaseCatelogList error = " << query.lastError().text();
            return rows;
        }
        while (query.next()) {
            QVariantMap row;
            row.insert(QStringLiteral("id"), query.value(0).toInt());
            row.insert(QStringLiteral("fId"), query.value(1).toInt());
            row.insert(QStringLiteral("name"), query.value(2).toString());
            rows.append(row);
        }
        query.finish();
        return rows;
    };
    QVariantList list;
    for (const QVariantMap &fold : children(fid)) {
        list.append(fold);
        const int id = fold.value(QStringLiteral("id")).toInt();
        if (id == fid)
            continue; // its own parent: no second level
        for (QVariantMap child : children(id)) {
            // Both names are given to a single arg() call, so a "%2" inside the folder's name is
            // not taken for a place to fill. Folder A with child B gives A, then A-B.
            child.insert(QStringLiteral("name"), QStringLiteral("%1-%2").arg(
                                  fold.value(QStringLiteral("name")).toString(),
                                  child.value(QStringLiteral("name")).toString()));
            list.append(child);
        }
    }
    return list;
}

// Breadth first: `result` is both the answer and the queue. With "5,x,-2" and a folder 8 under 5
// the result is "5,-2,8".
QString CaseLocalStore::subFoldIds(const QString &ids) const
{
    QList<int> result = idList(ids.split(QLatin1Char(','), Qt::SkipEmptyParts));
    QSet<int> seen(result.cbegin(), result.cend());
    QSqlQuery query(m_db);
    query.prepare(QStringLiteral("SELECT id FROM new_case_catelog WHERE fId = ?"));
    // Runs by index because append() inside the loop may move the list's storage; size() is read
    // anew each time, so added children are visited too.
    for (int i = 0; i < result.size(); ++i) {
        query.addBindValue(result.at(i));
        if (!query.exec()) {
            qDebug() << "CaseLoadWdt load fold error = " << query.lastError().text();
            break;
        }
        while (query.next()) {
            const int child = query.value(0).toInt();
            if (child != 0 && !seen.contains(child)) {
                seen.insert(child);
                result.append(child);
            }
        }
        query.finish();
    }
    QStringList texts;
    for (int id : qAsConst(result))
        texts.append(QString::number(id));
    return texts.join(QLatin1Char(','));
}

bool CaseLocalStore::deleteLocal(const QStringList &foldIds, const QStringList &imageIds) const
{
    const QStringList folds = foldIds.isEmpty()
            ? QStringList()
            : subFoldIds(foldIds.join(QLatin1Char(','))).split(QLatin1Char(','), Qt::SkipEmptyParts);
    const QList<int> images = idList(imageIds);
    // Nothing usable to delete counts as success and opens no transaction.
    if (folds.isEmpty() && images.isEmpty())
        return true;

    m_db.transaction();
    QSqlQuery dropFold(m_db);
    QSqlQuery dropByFid(m_db);
    QSqlQuery dropByCid(m_db);
    QSqlQuery dropCase(m_db);
    bool ok = dropFold.prepare(QStringLiteral("DELETE FROM new_case_catelog WHERE id = ?"))
            && dropByFid.prepare(QStringLiteral("DELETE FROM cases WHERE cid = 0 AND fid = ?"))
            && dropByCid.prepare(QStringLiteral("DELETE FROM cases WHERE fid = 0 AND cid = ?"))
            && dropCase.prepare(QStringLiteral("DELETE FROM cases WHERE id = ?"));
    for (int i = 0; ok && i < folds.size(); ++i) {
        const int id = folds.at(i).toInt();
        dropFold.addBindValue(id);
        // Follows the placement rule: folder 12 loses the photos with fid 12 and cid 0, folder -3
        // those with cid -3 and fid 0.
        QSqlQuery &photos = id > 0 ? dropByFid : dropByCid;
        photos.addBindValue(id);
        ok = dropFold.exec() && photos.exec();
        if (!ok)
            m_lastError = (dropFold.lastError().isValid() ? dropFold : photos).lastError().text();
    }
    // A photo already removed with its folder matches no row here, which is no error.
    for (int i = 0; ok && i < images.size(); ++i) {
        dropCase.addBindValue(images.at(i));
        ok = dropCase.exec();
        if (!ok)
            m_lastError = dropCase.lastError().text();
    }
    if (!ok) {
        qDebug() << "delete case_catelog error = " << m_lastError;
        m_db.rollback();
        return false;
    }
    return m_db.commit();
}

// An id that matches no row makes the whole move fail, because the update and the copy must each
// affect exactly one row. Target 0 is refused, since no photo can be placed there.
bool CaseLocalStore::moveLocalCase(const QStringList &imageIds, int target) const
{
    if (target == 0)
        return false;
    m_db.transaction();
    QSqlQuery place(m_db);
    // Sets one of the two fields and clears the other; with both set, readCases() would place the
    // photo nowhere. Target 6 gives fid 6 and cid 0, target -2 gives fid 0 and cid -2.
    place.prepare(target > 0 ? QStringLiteral("UPDATE cases SET fid = ?, cid = 0 WHERE id = ?")
                             : QStringLiteral("UPDATE cases SET fid = 0, cid = ? WHERE id = ?"));
    QSqlQuery copy(m_db);
    // id is left out of the column list so that the database assigns it. The first marker is the
    // new fid and the second the source id, so they are bound in that order.
    copy.prepare(QStringLiteral(
            "INSERT INTO cases (cid,pid,city,address,create_time,info,view_times,hide,clientId,clientName,"
            "thumb_url,file_url,fid,name) SELECT 0,pid,city,address,create_time,info,view_times,hide,clientId,"
            "clientName,thumb_url,file_url,?,name FROM cases WHERE id = ?"));
    QSqlQuery drop(m_db);
    drop.prepare(QStringLiteral("DELETE FROM cases WHERE id = ?"));

    bool ok = true;
    // idList() removes repeats, which matters here: a second copy of the same photo would find its
    // row already dropped and undo the whole move.
    for (int id : idList(imageIds)) {
        if (id > 0 || target < 0) {
            // a photo of the older catalogue moved among its folders keeps its id
            place.addBindValue(target);
            place.addBindValue(id);
            ok = place.exec() && place.numRowsAffected() == 1;
            if (!ok)
                m_lastError = place.lastError().isValid() ? place.lastError().text()
                                                          : QStringLiteral("no photo %1").arg(id);
        } else {
            // into a folder of its own: a new row under a new id
            copy.addBindValue(target);
            copy.addBindValue(id);
            drop.addBindValue(id);
            // The copy reads the old row, so it has to come before the drop.
            ok = copy.exec() && copy.numRowsAffected() == 1 && drop.exec();
            if (!ok)
                m_lastError = copy.lastError().isValid() ? copy.lastError().text()
                        : drop.lastError().isValid()     ? drop.lastError().text()
                                                         : QStringLiteral("no photo %1").arg(id);
        }
        if (!ok)
            break;
    }
    if (!ok) {
        qDebug() << "moveLocalCase error = " << m_lastError;
        m_db.rollback();
        return false;
    }
    return m_db.commit();
}

// The readers test this value: 0 shows the photo to all viewers, 1 only to factory accounts and
// the dealer whose clientId it carries. An id without a row changes nothing and does not stop the
// others.
bool CaseLocalStore::setHide(const QStringList &imageIds, int hide) const
{
    m_db.transaction();
    QSqlQuery query(m_db);
    query.prepare(QStringLiteral("UPDATE cases SET hide = ? WHERE id = ?"));
    for (int id : idList(imageIds)) {
        query.addBindValue(hide);
        query.addBindValue(id);
        if (!query.exec()) {
            m_lastError = query.lastError().text();
            qDebug() << "update data error" << m_lastError;
            m_db.rollback();
            return false;
        }
    }
    return m_db.commit();
}

// True says that the statement ran, not that a row had this id. m_lastError is not cleared on
// success, so read it only after a false result.
bool CaseLocalStore::renameFold(int id, const QString &name) const
{
    QSqlQuery query(m_db);
    query.prepare(QStringLiteral("UPDATE new_case_catelog SET name = ? WHERE id = ?"));
    query.addBindValue(name);
    query.addBindValue(id);
    if (!query.exec()) {
        m_lastError = query.lastError().text();
        qDebug() << "update data error" << m_lastError;
        return false;
    }
    return true;
}

bool CaseLocalStore::renameImage(int id, const QString &name) const
{
    QSqlQuery query(m_db);
    query.prepare(QStringLiteral("UPDATE cases SET name = ? WHERE id = ?"));
    query.addBindValue(name);
    query.addBindValue(id);
    if (!query.exec()) {
        m_lastError = query.lastError().text();
        qDebug() << "update data error" << m_lastError;
        return false;
    }
    return true;
}

bool CaseLocalStore::insertFold(const QVariantMap &row) const
{
    QSqlQuery query(m_db);
    query.prepare(QStringLiteral("INSERT INTO new_case_catelog (id,fId,priority,name,lId,clientName,clientId,"
                                 "area,createTime) VALUES(?,?,?,?,?,?,?,?,?)"));
    for (const char *column : { "id", "fId", "priority", "name", "lId", "clientName", "clientId", "area",
                                "createTime" })
        query.addBindValue(row.value(QLatin1String(column)).toString());
    if (!query.exec()) {
        m_lastError = query.lastError().text();
        qDebug() << "insert into data error" << m_lastError;
        return false;
    }
    return true;
}

bool CaseLocalStore::insertCases(const QVariantList &cases) const
{
    m_db.transaction();
    QSqlQuery query(m_db);
    query.prepare(QStringLiteral("INSERT INTO cases (id,cid,pid,city,address,create_time,view_times,hide,"
                                 "clientId,clientName,file_url,thumb_url,fid,name) "
                                 "VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?)"));
    for (const QVariant &entry : cases) {
        const QVariantMap record = entry.toMap();
        // The folder is taken from the record's "fid" alone and split by sign: "6" becomes cid 0
        // and fid 6, "-3" becomes cid -3 and fid 0. The record's own "cid" is not read.
        const int fid = idOf(record.value(QStringLiteral("fid")));
        query.addBindValue(idOf(record.value(QStringLiteral("id"))));
        query.addBindValue(fid > 0 ? 0 : fid);
        for (const char *key : { "pid", "city", "address", "create_time", "view_times", "hide", "clientId",
                                 "clientName", "file_url", "thumb_url" })
            query.addBindValue(record.value(QLatin1String(key)).toString());
        query.addBindValue(fid > 0 ? fid : 0);
        query.addBindValue(record.value(QStringLiteral("name")).toString());
        if (!query.exec()) {
            m_lastError = query.lastError().text();
            qDebug() << "insert cases error = " << m_lastError;
            m_db.rollback();
            return false;
        }
    }
    return m_db.commit();
}

bool CaseLocalStore::deleteCase(int id) const
{
    // In case_photo `cid` is the id of a case, whereas in `cases` it is a folder. Both deletes
    // share a transaction, so a case and its pictures go together or stay together.
    m_db.transaction();
    QSqlQuery query(m_db);
    query.prepare(QStringLiteral("DELETE FROM cases WHERE id = ?"));
    query.addBindValue(id);
    QSqlQuery photos(m_db);
    photos.prepare(QStringLiteral("DELETE FROM case_photo WHERE cid = ?"));
    photos.addBindValue(id);
    if (!query.exec() || !photos.exec()) {
        m_db.rollback();
        return false;
    }
    return m_db.commit();
}

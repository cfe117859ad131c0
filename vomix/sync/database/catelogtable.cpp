/*
 * Edits the local category rows of one kind with bound values, on table and column names that the
 * constructor picks once. Names the schema does not have stay empty, and each write checks for a
 * category table before it builds its statement. Removing or moving a branch first collects its
 * ids through the f_id walk of CatalogueBranch and then acts on them with an IN list. The
 * statements built here go through `run`, which logs a failure and turns it into false.
 */
#include "catelogtable.h"

#include "cataloguebranch.h"
#include "localschema.h"
#include "vdatabase.h"

#include <QDebug>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

using Fendal::VDataBase;

namespace {

// One row of the list below: for "case" the categories are in `case_catelog`, the items in `cases`
// and the owner column is `clientId`.
struct KindTables
{
    const char *kind;
    const char *items;
    const char *owner;
};

// The kinds whose categories the program mirrors. Cases keep their items in
// `cases` and belong to a dealer rather than to a library.
const KindTables kKinds[] = {
    {"product", "product", "lid"}, {"room", "room", "lid"},       {"color", "color", "lid"},
    {"bom", "bom", "lid"},         {"accesso", "accesso", "lid"}, {"case", "cases", "clientId"},
    {"floor", "floor", "lid"},     {"wall", "wall", "lid"},       {"collect", "collect", ""},
};

// Executes a statement that is already prepared and bound. True means only that it ran: an UPDATE
// or DELETE that matches no row succeeds too, so renaming an id that does not exist returns true.
bool run(QSqlQuery &query, const char *where)
{
    if (query.exec())
        return true;
    qDebug() << "[CatelogTable]" << where << query.lastError().text();
    return false;
}

} // namespace

CatelogTable::CatelogTable(const QString &kind)
    : m_kind(kind)
{
    for (const KindTables &known : kKinds) {
        if (kind != QLatin1String(known.kind))
            continue;
        const QString table = kind + QStringLiteral("_catelog");
        // Leaving here keeps m_catalogue empty, as for a kind that is not in the list, and
        // isKnown() is then false.
        if (!LocalSchema::hasTable(table))
            return;
        m_catalogue = table;
        if (LocalSchema::hasTable(QLatin1String(known.items)))
            m_items = QLatin1String(known.items);
        // Without this column m_owner stays empty: `insert` then leaves the owner out and
        // `moveBranch` refuses.
        if (LocalSchema::hasColumn(table, QLatin1String(known.owner)))
            m_owner = QLatin1String(known.owner);
        return;
    }
}

// marks(3) gives "?,?,?". The caller must bind exactly that many values at that place of the
// statement.
QString CatelogTable::marks(int count)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list.append(QStringLiteral("?"));
    return list.join(QLatin1Char(','));
}

bool CatelogTable::insert(int id, const QString &name, int priority, int parentId, const QString &owner) const
{
    if (!isKnown())
        return false;
    QSqlQuery query = VDataBase::getInstance()->getQuery();
    if (m_owner.isEmpty()) {
        query.prepare(QStringLiteral("INSERT INTO %1(id, name, priority, f_id) VALUES(?, ?, ?, ?)").arg(m_catalogue));
    } else {
        query.prepare(QStringLiteral("INSERT INTO %1(id, name, priority, f_id, %2) VALUES(?, ?, ?, ?, ?)")
                          .arg(m_catalogue, m_owner));
    }
    query.addBindValue(id);
    query.addBindValue(name);
    query.addBindValue(priority);
    query.addBindValue(parentId);
    // The owner takes the fifth placeholder, so it is bound last and only when the statement names
    // the column. Text that is no number is stored as 0.
    if (!m_owner.isEmpty())
        query.addBindValue(owner.toInt());
    return run(query, "insert");
}

bool CatelogTable::insertLocal(const QString &libraryId, const QString &name, int priority) const
{
    if (!isKnown())
        return false;
    QSqlQuery query = VDataBase::getInstance()->getQuery();
    const bool room = m_kind == QLatin1String("room");
    // a room category made here is flagged, so that a data load keeps it
    query.prepare(room ? QStringLiteral("INSERT INTO room_catelog(lid, name, priority, f_id, flag) VALUES(?, ?, ?, 0, 1)")
                       : QStringLiteral("INSERT INTO %1(%2, name, priority, f_id) VALUES(?, ?, ?, 0)")
                             .arg(m_catalogue, m_owner.isEmpty() ? QStringLiteral("lid") : m_owner));
    // Both statements take the same three values in the same order, so one set of binds serves
    // either; f_id is a fixed 0 in both.
    query.addBindValue(libraryId.toInt());
    query.addBindValue(name);
    query.addBindValue(priority);
    return run(query, "insertLocal");
}

bool CatelogTable::rename(int id, const QString &name) const
{
    if (!isKnown())
        return false;
    QSqlQuery query = VDataBase::getInstance()->getQuery();
    query.prepare(QStringLiteral("UPDATE %1 SET name = ? WHERE id = ?").arg(m_catalogue));
    query.addBindValue(name);
    query.addBindValue(id);
    return run(query, "rename");
}

QList<int> CatelogTable::branch(int id) const
{
    QList<int> ids;
    if (!isKnown())
        return ids;
    // The walk starts with `id` itself, so the list holds at least that one even when no row has
    // it, and the IN lists built from it are not empty.
    for (const QString &part : CatalogueBranch::idText(m_catalogue, {id}).split(QLatin1Char(','), Qt::SkipEmptyParts))
        ids.append(part.toInt());
    return ids;
}

bool CatelogTable::removeBranch(int id) const
{
    if (!isKnown())
        return false;
    // The ids must be collected before anything is deleted, because the walk follows the f_id
    // links of the very rows that go.
    const QList<int> ids = branch(id);
    QSqlDatabase db = VDataBase::getInstance()->getDataBase();
    db.transaction();
    QSqlQuery query(db);
    bool ok = true;
    if (!m_items.isEmpty()) {
        query.prepare(QStringLiteral("DELETE FROM %1 WHERE cid IN (%2)").arg(m_items, marks(ids.size())));
        for (int each : ids)
            query.addBindValue(each);
        ok = run(query, "removeBranch items");
    }
    // Once deleting the items has failed the categories are not tried, and the rollback below
    // brings back what was removed.
    if (ok) {
        query.prepare(QStringLiteral("DELETE FROM %1 WHERE id IN (%2)").arg(m_catalogue, marks(ids.size())));
        for (int each : ids)
            query.addBindValue(each);
        ok = run(query, "removeBranch");
    }
    if (!ok) {
        db.rollback();
        return false;
    }
    return db.commit();
}

bool CatelogTable::moveBranch(int id, int target) const
{
    if (!isKnown() || m_owner.isEmpty())
        return false;
    const QList<int> ids = branch(id);
    QSqlQuery query = VDataBase::getInstance()->getQuery();
    query.prepare(QStringLiteral("UPDATE %1 SET %2 = ? WHERE id IN (%3)").arg(m_catalogue, m_owner, marks(ids.size())));
    // The new owner stands in the SET part, before the IN list, so it must be bound first. Only
    // category rows change: the items and the f_id links stay as they are.
    query.addBindValue(target);
    for (int each : ids)
        query.addBindValue(each);
    return run(query, "moveBranch");
}

bool CatelogTable::placeAt(int id, int priority) const
{
    if (!isKnown())
        return false;
    QSqlQuery query = VDataBase::getInstance()->getQuery();
    query.prepare(QStringLiteral("SELECT priority FROM %1 WHERE id = ?").arg(m_catalogue));
    query.addBindValue(id);
    if (!run(query, "placeAt"))
        return false;
    // A category at 5 placed at 8 gives a shift of 3, so a sub-category at 6 goes to 9. Only
    // direct sub-categories shift along; deeper levels keep their priority.
    const int shift = query.next() ? priority - query.value(0).toInt() : priority;
    query.prepare(QStringLiteral("UPDATE %1 SET priority = priority + ? WHERE id = ? OR f_id = ?").arg(m_catalogue));
    query.addBindValue(shift);
    query.addBindValue(id);
    query.addBindValue(id);
    return run(query, "placeAt");
}

bool CatelogTable::share(int id, const QString &library) const
{
    if (!isKnown() || !LocalSchema::hasColumn(m_catalogue, QStringLiteral("share_ids")))
        return false;
    QSqlQuery query = VDataBase::getInstance()->getQuery();
    query.prepare(QStringLiteral("SELECT share_ids FROM %1 WHERE id = ?").arg(m_catalogue));
    query.addBindValue(id);
    if (!run(query, "share"))
        return false;
    // The share list is comma-separated text: adding 9 to "4,7" stores "4,7,9", while adding 7
    // again leaves it unchanged.
    QStringList shared = query.next() ? query.value(0).toString().split(QLatin1Char(','), Qt::SkipEmptyParts)
                                      : QStringList();
    if (!shared.contains(library))
        shared.append(library);
    query.prepare(QStringLiteral("UPDATE %1 SET share_ids = ? WHERE id = ?").arg(m_catalogue));
    query.addBindValue(shared.join(QLatin1Char(',')));
    query.addBindValue(id);
    return run(query, "share");
}

bool CatelogTable::unshare(int id) const
{
    if (!isKnown() || !LocalSchema::hasColumn(m_catalogue, QStringLiteral("share_ids")))
        return false;
    QSqlQuery query = VDataBase::getInstance()->getQuery();
    // This empties the whole list, so the category is withdrawn from every library at once.
    query.prepare(QStringLiteral("UPDATE %1 SET share_ids = '' WHERE id = ?").arg(m_catalogue));
    query.addBindValue(id);
    return run(query, "unshare");
}

#ifndef CATELOGTABLE_H
#define CATELOGTABLE_H

#include <QList>
#include <QString>

// The local mirror of one library kind's categories: the category table
// ("<kind>_catelog") and the table of its items, whose `cid` names their
// category. Table and column names come only from the fixed list of kinds
// the schema knows; every value is bound.
class CatelogTable
{
public:
    explicit CatelogTable(const QString &kind);

    // False for a kind without a category table: every write then fails.
    bool isKnown() const { return !m_catalogue.isEmpty(); }
    QString catalogueTable() const { return m_catalogue; }
    // Empty for a kind whose items have no table of their own.
    QString itemTable() const { return m_items; }

    // The row of a category the server has just made. `owner` is the
    // library id (the dealer id for cases).
    bool insert(int id, const QString &name, int priority, int parentId, const QString &owner) const;
    // A category made on this machine only; the server gives it no id.
    bool insertLocal(const QString &libraryId, const QString &name, int priority) const;
    bool rename(int id, const QString &name) const;
    // `id` and every category below it (a loop of f_id links is walked once).
    QList<int> branch(int id) const;
    // The branch with all its items, in one transaction: all or nothing.
    bool removeBranch(int id) const;
    // Gives the branch to another library (another dealer for cases).
    bool moveBranch(int id, int target) const;
    // Shifts the category and its sub-categories so that it stands at
    // `priority`; sub-categories keep their distance to it.
    bool placeAt(int id, int priority) const;
    // Adds `library` to the category's share list.
    bool share(int id, const QString &library) const;
    bool unshare(int id) const;

private:
    static QString marks(int count);

    QString m_kind;
    QString m_catalogue;
    QString m_items;
    QString m_owner;
};

#endif // CATELOGTABLE_H

#ifndef CASELOCALSTORE_H
#define CASELOCALSTORE_H

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

// The gallery's folders (new_case_catelog) and photos (cases) in the
// account's local database. Every value reaches SQL bound, and every walk
// along the folders' fId links visits a folder once, so a cycle in the data
// ends it.
//
// Placement: a photo lies in folder F through fid = F (cid 0) or cid = F
// (fid 0); folders with positive ids keep theirs through fid, the others
// through cid. Lists put negative ids first, descending, then positive ids
// ascending.
class CaseLocalStore
{
public:
    // Who reads: a dealer sees a hidden photo only when it is its own.
    struct Viewer
    {
        bool factory = true;
        int clientId = 0;
    };

    explicit CaseLocalStore(const QSqlDatabase &db);

    // The viewer of the signed-in account (settings "user_type", "client_id").
    static Viewer currentViewer();

    // {"fold": folder records with their subtrees, "image": photo records};
    // for a dealer also "unseen_pictures", see below.
    QVariantMap caseDetailByFid(int fid, const Viewer &viewer) const;
    // Picture addresses of the cases (and their photos) hidden from `viewer`:
    // none of them may stand as a folder's cover.
    QStringList unseenPictures(const Viewer &viewer) const;
    // Folders of `fid` each followed by its own children ("parent-child").
    QVariantList caseCatelogList(int fid) const;
    // The ids followed by those of all their descendants, comma-joined;
    // texts that are no integer are left out.
    QString subFoldIds(const QString &ids) const;

    // Folders with their descendants and photos, and the photos; all or nothing.
    bool deleteLocal(const QStringList &foldIds, const QStringList &imageIds) const;
    // Moves photos into `target`; all or nothing.
    bool moveLocalCase(const QStringList &imageIds, int target) const;
    bool setHide(const QStringList &imageIds, int hide) const;
    bool renameFold(int id, const QString &name) const;
    bool renameImage(int id, const QString &name) const;
    // One new_case_catelog row from its nine column values.
    bool insertFold(const QVariantMap &row) const;
    // Saved photo records (with "id"), in one transaction.
    bool insertCases(const QVariantList &cases) const;
    bool deleteCase(int id) const;

    static int countFoldImages(const QVariantMap &tree);
    static QVariantMap firstImageInFold(const QVariantMap &tree);
    // A signed id from a text, or 0 when the text is no integer.
    static int idOf(const QVariant &value);
    static QString dateText(const QVariant &value);

    QString lastError() const { return m_lastError; }

private:
    mutable QSqlDatabase m_db;
    mutable QString m_lastError;
};

#endif // CASELOCALSTORE_H

/*
 * Checks the store behind the gallery's local tables against a real database filled row by row. A
 * test plants folders and photos with fold() and photo(), calls the store, then reads the nested
 * maps it returns or the tables themselves through column(). The tests share one connection, so
 * init() must clear rows and triggers before the next test starts. Much turns on the sign of an
 * id: it decides the listing order and whether a moved or saved photo is tied to its folder
 * through fid or cid. Writes of several steps are made to fail partway, to see that nothing of
 * them stays.
 */
#include "testmain.h"

#include "caselocalstore.h"
#include "localschema.h"
#include "vdatabase.h"

#include <QSqlError>
#include <QSqlQuery>

using Fendal::VDataBase;

// The gallery's local tables: what a folder lists and in which order, what
// a dealer sees, and deleting and moving, each whole or not at all.
class TestCaseLocalStore : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void listsInOrderWithCountsAndFirstPhotos();
    void dealerSeesHiddenPhotosOnlyOfItsOwn_data();
    void dealerSeesHiddenPhotosOnlyOfItsOwn();
    void placementAcceptsEitherLinkButNotBoth();
    void cycleOfFoldersEndsTheWalk();
    void folderListHasTwoLevels();
    void deleteTakesSubfoldersAndTheirPhotos();
    void failingDeleteLeavesEverything();
    void moveFollowsTheTargetsSign_data();
    void moveFollowsTheTargetsSign();
    void failingMoveLeavesEverything();
    void idsThatAreNoIntegersReachNoStatement();
    void savedBatchIsWrittenWhole();

private:
    // The handle is fetched anew on each call but stands for the same connection, so rows and
    // temporary triggers made by a test are seen by the store as well.
    static QSqlDatabase db() { return VDataBase::getInstance()->getDataBase(); }
    static void fold(int id, int parent, const QString &name, int clientId = 0);
    static void photo(int id, int fid, int cid, int hide = 0, int clientId = 0, const QString &name = QString());
    static QList<int> ids(const QVariantList &records);
    static QList<int> column(const QString &sql);
    // A new store for each call, so a check made after a write does not lean on anything kept in
    // the object that did the write.
    CaseLocalStore store() const { return CaseLocalStore(db()); }
};

void TestCaseLocalStore::initTestCase()
{
    VDataBase::getInstance()->setName(QStringLiteral("caselocalstore"));
    // The tables have to exist before the first init(), whose DELETE statements would fail on a
    // missing table.
    LocalSchema::run(db());
}

// Runs before each test and also before each row of a data-driven one, so the ids planted by one
// row are free again for the next.
void TestCaseLocalStore::init()
{
    QSqlQuery query(db());
    // The triggers go before the rows: a refuse_delete left by an earlier test would abort the
    // DELETE on cases below as soon as it met a photo with fid 9.
    QVERIFY(query.exec("DROP TRIGGER IF EXISTS refuse_delete"));
    QVERIFY(query.exec("DROP TRIGGER IF EXISTS refuse_update"));
    QVERIFY(query.exec("DELETE FROM cases"));
    QVERIFY(query.exec("DELETE FROM new_case_catelog"));
    QVERIFY(query.exec("DELETE FROM case_photo"));
}

// The insert is checked in here, and QVERIFY2 only returns from this helper: a failed insert marks
// the test as failed, but the calling test runs on.
void TestCaseLocalStore::fold(int id, int parent, const QString &name, int clientId)
{
    QSqlQuery query(db());
    query.prepare("INSERT INTO new_case_catelog (id, fId, priority, name, lId, clientName, clientId, area, createTime) "
                  "VALUES (?, ?, 0, ?, 0, 'maker', ?, '杭州', '2026-03-04 10:11:12')");
    query.addBindValue(id);
    query.addBindValue(parent);
    query.addBindValue(name);
    query.addBindValue(clientId);
    QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
}

void TestCaseLocalStore::photo(int id, int fid, int cid, int hide, int clientId, const QString &name)
{
    QSqlQuery query(db());
    query.prepare("INSERT INTO cases (id, cid, pid, city, address, create_time, info, view_times, hide, clientId, "
                  "clientName, thumb_url, file_url, name, fid) VALUES (?, ?, 0, '杭州', '西湖', '2026-05-06 07:08:09', "
                  "'', 0, ?, ?, 'dealer', ?, ?, ?, ?)");
    // Values are bound by position and must follow the column list above: cid is second and fid
    // last, unlike the order of the parameters.
    query.addBindValue(id);
    query.addBindValue(cid);
    query.addBindValue(hide);
    query.addBindValue(clientId);
    query.addBindValue(QStringLiteral("case/t%1.jpg").arg(id));
    query.addBindValue(QStringLiteral("case/f%1.jpg").arg(id));
    query.addBindValue(name.isEmpty() ? QStringLiteral("photo %1").arg(id) : name);
    query.addBindValue(fid);
    QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
}

// Keeps the order of the records, so comparing the result checks the sorting as well as the
// content. A record without an id would show up as 0.
QList<int> TestCaseLocalStore::ids(const QVariantList &records)
{
    QList<int> list;
    for (const QVariant &record : records)
        list << record.toMap().value("id").toInt();
    return list;
}

// Reads the first column of the result. A statement that fails gives an empty list, which then
// differs from the non-empty lists the tests expect.
QList<int> TestCaseLocalStore::column(const QString &sql)
{
    QList<int> values;
    QSqlQuery query(sql, db());
    while (query.next())
        values << query.value(0).toInt();
    return values;
}

// Rows are inserted out of order on purpose, so the expected order can only come from the store.
void TestCaseLocalStore::listsInOrderWithCountsAndFirstPhotos()
{
    fold(4, 0, "d");
    fold(-2, 0, "b");
    fold(2, 0, "c");
    fold(-7, 0, "a");
    // folder 4 holds no photo of its own; its subfolder 8 has one, 6 none
    fold(6, 4, "empty");
    fold(8, 4, "deep");
    photo(30, 8, 0);
    photo(9, 2, 0);
    photo(-4, 2, 0);
    photo(5, 2, 0);
    photo(-1, 0, -2);
    photo(-3, 0, -2);

    const QVariantMap root = store().caseDetailByFid(0, {});
    const QVariantList folds = root.value("fold").toList();
    // Negative ids come first, running away from zero, then positive ids ascending: -2, -7, 2, 4.
    // Neither the insertion order nor the names a to d would give this.
    QCOMPARE(ids(folds), (QList<int>{ -2, -7, 2, 4 }));
    QVERIFY(root.value("image").toList().isEmpty());
    // The root has no photo of its own, so the six are found below it: two in -2, three in 2, and
    // one in subfolder 8 of folder 4.
    QCOMPARE(CaseLocalStore::countFoldImages(root), 6);

    const QVariantMap minusTwo = folds.at(0).toMap();
    QCOMPARE(ids(minusTwo.value("image").toList()), (QList<int>{ -1, -3 }));
    QCOMPARE(minusTwo.value("image_count").toInt(), 2);
    QCOMPARE(minusTwo.value("first_image").toMap().value("id").toString(), QString("-1"));
    // The stored value is 2026-03-04 10:11:12; the list hands out only the day.
    QCOMPARE(minusTwo.value("createTime").toString(), QString("2026-03-04"));

    const QVariantMap two = folds.at(2).toMap();
    // Photos of a positive folder rise by id, with the negative one in front: -4, 5, 9.
    QCOMPARE(ids(two.value("image").toList()), (QList<int>{ -4, 5, 9 }));
    QCOMPARE(two.value("image").toList().first().toMap().value("create_time").toString(), QString("2026-05-06"));

    const QVariantMap four = folds.at(3).toMap();
    QCOMPARE(ids(four.value("fold").toList()), (QList<int>{ 6, 8 }));
    // Count and first photo reach into subfolders. Folder 6 is listed before 8 but is empty, so
    // the search goes on to photo 30 in folder 8.
    QCOMPARE(four.value("image_count").toInt(), 1);
    QCOMPARE(four.value("first_image").toMap().value("id").toString(), QString("30"));
    const QVariantMap six = four.value("fold").toList().first().toMap();
    QCOMPARE(six.value("image_count").toInt(), 0);
    QVERIFY(six.value("first_image").toMap().isEmpty());
}

// Photo 1 is public and belongs to client 16, photo 2 is hidden and belongs to 15, photo 3 is
// hidden and belongs to 16. A row names the photos its viewer gets and the picture paths that must
// be reported as unseen.
void TestCaseLocalStore::dealerSeesHiddenPhotosOnlyOfItsOwn_data()
{
    QTest::addColumn<bool>("factory");
    QTest::addColumn<int>("clientId");
    QTest::addColumn<QList<int>>("seen");
    // the pictures that may not be its folders' covers
    QTest::addColumn<QStringList>("unseen");
    QTest::newRow("factory sees all") << true << 0 << QList<int>{ 1, 2, 3 } << QStringList();
    QTest::newRow("dealer 15 sees its own hidden one")
            << false << 15 << QList<int>{ 1, 2 } << QStringList{ "case/t3.jpg", "case/f3.jpg", "case/p3.jpg" };
    QTest::newRow("dealer 16 sees its own hidden one")
            << false << 16 << QList<int>{ 1, 3 } << QStringList{ "case/t2.jpg", "case/f2.jpg" };
    // Client id 0 stands for no dealer here, so neither hidden photo counts as its own.
    QTest::newRow("dealer without id sees public ones")
            << false << 0 << QList<int>{ 1 }
            << QStringList{ "case/t2.jpg", "case/f2.jpg", "case/t3.jpg", "case/f3.jpg", "case/p3.jpg" };
}

void TestCaseLocalStore::dealerSeesHiddenPhotosOnlyOfItsOwn()
{
    QFETCH(bool, factory);
    QFETCH(int, clientId);
    QFETCH(QList<int>, seen);
    QFETCH(QStringList, unseen);
    fold(3, 0, "f");
    photo(1, 3, 0, 0, 16);
    photo(2, 3, 0, 1, 15);
    photo(3, 3, 0, 1, 16);
    QSqlQuery query(db());
    // An extra picture tied to photo 3 by cid. It shares that photo's fate: case/p3.jpg is unseen
    // exactly in the rows where photo 3 is.
    QVERIFY(query.exec("INSERT INTO case_photo (cid, thumb_url, file_url) VALUES (3, 'case/p3.jpg', '')"));
    CaseLocalStore::Viewer viewer;
    viewer.factory = factory;
    viewer.clientId = clientId;
    const QVariantMap detail = store().caseDetailByFid(3, viewer);
    QCOMPARE(ids(detail.value("image").toList()), seen);
    QStringList hidden = detail.value("unseen_pictures").toStringList();
    // The order of the unseen pictures is not part of the check, so both lists are sorted before
    // they are compared.
    hidden.sort();
    unseen.sort();
    QCOMPARE(hidden, unseen);
}

// A photo belongs to a folder through fid or through cid while the other link is 0. Photo 4 has 12
// in both and is therefore missing from folder 12, which lists only 1 and 2.
void TestCaseLocalStore::placementAcceptsEitherLinkButNotBoth()
{
    fold(12, 0, "p");
    fold(-6, 0, "n");
    photo(1, 12, 0);  // through fid
    photo(2, 0, 12);  // through cid, positive folder
    photo(3, 0, -6);  // through cid, negative folder
    photo(4, 12, 12); // both: nowhere
    QCOMPARE(ids(store().caseDetailByFid(12, {}).value("image").toList()), (QList<int>{ 1, 2 }));
    QCOMPARE(ids(store().caseDetailByFid(-6, {}).value("image").toList()), (QList<int>{ 3 }));
}

void TestCaseLocalStore::cycleOfFoldersEndsTheWalk()
{
    // 5 and 7 are each other's parent; 5 also hangs below the root
    fold(5, 7, "a");
    fold(7, 5, "b");
    fold(9, 0, "top");
    photo(1, 7, 0);
    QSqlQuery query(db());
    QVERIFY(query.exec("UPDATE new_case_catelog SET fId = 9 WHERE id = 5"));
    QVERIFY(query.exec("INSERT INTO new_case_catelog (id, fId, name) VALUES (11, 11, 'self')"));
    QVERIFY(query.exec("UPDATE new_case_catelog SET fId = 5 WHERE id = 7"));
    QVERIFY(query.exec("UPDATE new_case_catelog SET fId = 7 WHERE id = 5"));

    // By now 5 lies under 7, 7 under 5, and 11 under itself. A walk that does not remember the
    // folders it has visited would never return from the calls below.
    const QVariantMap tree = store().caseDetailByFid(5, {});
    QCOMPARE(ids(tree.value("fold").toList()), (QList<int>{ 7 }));
    // Photo 1 in folder 7 is counted once, although the loop leads back to 7 again.
    QCOMPARE(CaseLocalStore::countFoldImages(tree), 1);
    const QVariantMap self = store().caseDetailByFid(11, {});
    // A folder that is its own parent does appear once as its own subfolder, so the walk has to
    // stop on the second meeting rather than leave the folder out.
    QCOMPARE(ids(self.value("fold").toList()), (QList<int>{ 11 }));
    // The list starts with the folder asked for and names each folder once, even where the loop
    // closes.
    QCOMPARE(store().subFoldIds("5"), QString("5,7"));
    QCOMPARE(store().subFoldIds("11"), QString("11"));
    QCOMPARE(store().caseCatelogList(11).size(), 1);
}

// The list is flat: a second-level folder follows its parent and carries the parent's name in
// front, as in 杭州-滨江. Folder 20 is on the third level and stays out. Siblings keep the sign order,
// so -5 precedes 10.
void TestCaseLocalStore::folderListHasTwoLevels()
{
    fold(3, 0, "杭州");
    fold(-1, 0, "old");
    fold(10, 3, "西湖");
    fold(-5, 3, "滨江");
    fold(20, 10, "too deep");
    const QVariantList list = store().caseCatelogList(0);
    QStringList names;
    for (const QVariant &entry : list)
        names << entry.toMap().value("name").toString();
    QCOMPARE(names, (QStringList{ "old", "杭州", "杭州-滨江", "杭州-西湖" }));
    QCOMPARE(list.at(2).toMap().value("id").toInt(), -5);
    // Only the shown name is joined; id and fId remain those of the subfolder itself.
    QCOMPARE(list.at(2).toMap().value("fId").toInt(), 3);
}

// The first argument holds folder ids, the second ids of single photos.
void TestCaseLocalStore::deleteTakesSubfoldersAndTheirPhotos()
{
    fold(5, 0, "a");
    fold(9, 5, "b");
    fold(12, 9, "c");
    fold(6, 0, "kept");
    fold(-3, 0, "old");
    photo(1, 5, 0);
    photo(2, 9, 0);
    photo(3, 12, 0);
    photo(4, 6, 0);
    photo(-8, 0, -3);
    photo(7, 6, 0);

    // Folder 5 takes 9 and, one level deeper, 12 with it, and so photos 1, 2 and 3. Folders 6 and
    // -3 lie outside that branch and keep theirs.
    QVERIFY(store().deleteLocal({ "5" }, {}));
    QCOMPARE(column("SELECT id FROM new_case_catelog ORDER BY id"), (QList<int>{ -3, 6 }));
    QCOMPARE(column("SELECT id FROM cases ORDER BY id"), (QList<int>{ -8, 4, 7 }));

    // Photo -8 hangs on folder -3 through cid only, so the deletion has to follow that link too.
    // Photo 7 goes by its own id while its folder 6 stays.
    QVERIFY(store().deleteLocal({ "-3" }, { "7" }));
    QCOMPARE(column("SELECT id FROM new_case_catelog ORDER BY id"), (QList<int>{ 6 }));
    QCOMPARE(column("SELECT id FROM cases ORDER BY id"), (QList<int>{ 4 }));
}

// RAISE(ABORT) undoes just the statement that hit the trigger. Photo 1 and folders already deleted
// by earlier statements come back only if the whole deletion is one transaction that is rolled
// back.
void TestCaseLocalStore::failingDeleteLeavesEverything()
{
    fold(5, 0, "a");
    fold(9, 5, "b");
    photo(1, 5, 0);
    photo(2, 9, 0);
    QSqlQuery query(db());
    // the photos of folder 9 cannot go: nothing of the deletion may stay done
    QVERIFY(query.exec("CREATE TEMP TRIGGER refuse_delete BEFORE DELETE ON cases WHEN old.fid = 9 "
                       "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    QVERIFY(!store().deleteLocal({ "5" }, { "1" }));
    QCOMPARE(column("SELECT id FROM new_case_catelog ORDER BY id"), (QList<int>{ 5, 9 }));
    QCOMPARE(column("SELECT id FROM cases ORDER BY id"), (QList<int>{ 1, 2 }));
}

// A positive target is written to fid and a negative one to cid, with the other link set to 0. The
// id changes in one case: a negative photo moved into a positive folder gets a new positive id.
void TestCaseLocalStore::moveFollowsTheTargetsSign_data()
{
    QTest::addColumn<int>("photoId");
    QTest::addColumn<int>("target");
    QTest::addColumn<int>("fid");
    QTest::addColumn<int>("cid");
    QTest::addColumn<bool>("keepsId");
    QTest::newRow("7 into 12") << 7 << 12 << 12 << 0 << true;
    QTest::newRow("7 into -3") << 7 << -3 << 0 << -3 << true;
    QTest::newRow("-5 into 12") << -5 << 12 << 12 << 0 << false;
    QTest::newRow("-5 into -3") << -5 << -3 << 0 << -3 << true;
}

void TestCaseLocalStore::moveFollowsTheTargetsSign()
{
    QFETCH(int, photoId);
    QFETCH(int, target);
    QFETCH(int, fid);
    QFETCH(int, cid);
    QFETCH(bool, keepsId);
    // The photo starts under folder 4 through fid if its id is positive, otherwise under -9
    // through cid. Hidden flag, owner and a name with an apostrophe are set so that losing or
    // mangling them in the move would show.
    photo(photoId, photoId > 0 ? 4 : 0, photoId > 0 ? 0 : -9, 1, 15, "it's mine");
    // The id "0" beside the real one is passed over and does not fail the move, unlike the absent
    // photo 99 in failingMoveLeavesEverything().
    QVERIFY(store().moveLocalCase({ QString::number(photoId), "0" }, target));

    QSqlQuery query(db());
    QVERIFY(query.exec("SELECT id, fid, cid, name, hide, clientId, file_url, create_time FROM cases"));
    QVERIFY(query.next());
    if (keepsId)
        QCOMPARE(query.value(0).toInt(), photoId);
    else
        QVERIFY(query.value(0).toInt() > 0);
    QCOMPARE(query.value(1).toInt(), fid);
    QCOMPARE(query.value(2).toInt(), cid);
    QCOMPARE(query.value(3).toString(), QString("it's mine"));
    QCOMPARE(query.value(4).toInt(), 1);
    QCOMPARE(query.value(5).toInt(), 15);
    QCOMPARE(query.value(6).toString(), QString("case/f%1.jpg").arg(photoId));
    QCOMPARE(query.value(7).toString(), QString("2026-05-06 07:08:09"));
    // Exactly one row may remain: a photo that got a new id must not leave a second one under the
    // old id.
    QVERIFY(!query.next());
}

void TestCaseLocalStore::failingMoveLeavesEverything()
{
    photo(7, 4, 0);
    photo(-5, 0, -9);
    photo(8, 4, 0);
    QSqlQuery query(db());
    QVERIFY(query.exec("CREATE TEMP TRIGGER refuse_update BEFORE UPDATE ON cases WHEN old.id = 8 "
                       "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    // The refused photo 8 is last in the list, behind a plain move and one that would change the
    // id. Finding -5 and 7 as they were shows that both kinds of change are taken back.
    QVERIFY(!store().moveLocalCase({ "7", "-5", "8" }, 12));
    QCOMPARE(column("SELECT id FROM cases ORDER BY id"), (QList<int>{ -5, 7, 8 }));
    QCOMPARE(column("SELECT fid FROM cases ORDER BY id"), (QList<int>{ 0, 4, 4 }));
    // a photo that is not there fails the move too
    QVERIFY(!store().moveLocalCase({ "7", "99" }, 12));
    // An UPDATE that matches no row is no error in SQL, so the store has to notice the absent
    // photo itself and still put 7 back.
    QCOMPARE(column("SELECT fid FROM cases WHERE id = 7"), (QList<int>{ 4 }));
}

// Ids arrive as text. Ones that are no integers are dropped and the call still succeeds, having
// changed nothing. Placed in a statement as they are, "2 OR id > 0" would hide both photos instead
// of none.
void TestCaseLocalStore::idsThatAreNoIntegersReachNoStatement()
{
    fold(5, 0, "a");
    photo(1, 5, 0);
    photo(2, 5, 0);
    QVERIFY(store().deleteLocal({ "0) OR (1=1" }, { "1 OR 1=1" }));
    QVERIFY(store().setHide({ "2 OR id > 0" }, 1));
    QCOMPARE(column("SELECT id FROM new_case_catelog"), (QList<int>{ 5 }));
    QCOMPARE(column("SELECT hide FROM cases ORDER BY id"), (QList<int>{ 0, 0 }));
    QVERIFY(store().setHide({ "2" }, 1));
    QCOMPARE(column("SELECT hide FROM cases ORDER BY id"), (QList<int>{ 0, 1 }));
    QVERIFY(store().renameImage(1, "Tom's \"porch\""));
    QSqlQuery query("SELECT name FROM cases WHERE id = 1", db());
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toString(), QString("Tom's \"porch\""));
}

void TestCaseLocalStore::savedBatchIsWrittenWhole()
{
    // The record has one folder key, "fid", whatever the sign of the folder; the checks below show
    // it landing in fid for 12 and in cid for -6.
    auto record = [](const QString &id, int fid) {
        QVariantMap map{ { "id", id }, { "fid", fid }, { "pid", 0 }, { "city", "杭州" }, { "hide", 1 },
                         { "create_time", "2026-01-02 03:04:05" }, { "name", "n" + id },
                         { "file_url", "u" + id }, { "thumb_url", "u" + id + "@600h_1l" } };
        return QVariant(map);
    };
    QVERIFY(store().insertCases({ record("40", 12), record("41", -6) }));
    QCOMPARE(column("SELECT fid FROM cases ORDER BY id"), (QList<int>{ 12, 0 }));
    QCOMPARE(column("SELECT cid FROM cases ORDER BY id"), (QList<int>{ 0, -6 }));
    // the second row's id is taken: the first stays out as well
    QVERIFY(!store().insertCases({ record("42", 12), record("40", 12) }));
    QCOMPARE(column("SELECT id FROM cases ORDER BY id"), (QList<int>{ 40, 41 }));
}

VOMIX_TEST_MAIN(TestCaseLocalStore)
#include "tst_caselocalstore.moc"

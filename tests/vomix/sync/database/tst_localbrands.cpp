/*
 * Checks how LocalBrands renames a brand and marks the default one, on real tables made by
 * LocalSchema. fill() writes a brand's rows to four tables, the call under test changes them, and
 * column() reads single columns back for comparison. A second brand is often filled in beside the
 * first, to show that its rows are left alone. The tests share one VDataBase, and one of them
 * switches it to another database, so init() selects the full one and empties its tables before
 * each test.
 */
#include "testmain.h"

#include "localbrands.h"
#include "localschema.h"
#include "vdatabase.h"

#include <QSqlError>
#include <QSqlQuery>

using Fendal::VDataBase;

// The local library's rows kept under a brand's name follow a rename, and
// the default mark a new default brand.
class TestLocalBrands : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void renameReachesEveryTableOfTheBrand_data();
    void renameReachesEveryTableOfTheBrand();
    void aLibraryWithoutSomeTablesIsRenamedToo();
    void noNameChangesNothing();
    void defaultMarksOneBrand();

private:
    static void exec(const QString &statement, const QVariantList &values = QVariantList());
    static QStringList column(const QString &statement);
    static void fill(const QString &brand);
};

// QVERIFY2 returns from this helper only: a failed statement marks the test as failed, but the
// calling test runs on to its next line. Values are bound by position, in the order of the
// question marks.
void TestLocalBrands::exec(const QString &statement, const QVariantList &values)
{
    QSqlQuery query = VDataBase::getInstance()->getQuery();
    QVERIFY2(query.prepare(statement), qPrintable(statement + ": " + query.lastError().text()));
    for (const QVariant &value : values)
        query.addBindValue(value);
    QVERIFY2(query.exec(), qPrintable(statement + ": " + query.lastError().text()));
}

QStringList TestLocalBrands::column(const QString &statement)
{
    QSqlQuery query = VDataBase::getInstance()->getQuery();
    QStringList values;
    // A marker instead of an empty list, so a statement that fails can't pass for one that found
    // no rows.
    if (!query.exec(statement))
        return { QStringLiteral("<failed>") };
    while (query.next())
        values << query.value(0).toString();
    return values;
}

// a logo row, a background row, a carousel picture, the company page and its picture
void TestLocalBrands::fill(const QString &brand)
{
    // The brand goes in twice, as the row's key and as the logo's text; a rename must change the
    // first and keep the second.
    exec(QStringLiteral("INSERT INTO login_photo(file_url, type, brand, logo_txt, is_display, is_default, display_state) "
                        "VALUES('', 0, ?, ?, 1, 1, 2)"),
         { brand, brand });
    exec(QStringLiteral("INSERT INTO login_photo(file_url, type, brand, logo_txt, is_display, is_default, display_state) "
                        "VALUES('bg.jpg', 1, ?, '', 1, 1, 2)"),
         { brand });
    exec(QStringLiteral("INSERT INTO tv_photo(name, thumb_url, file_url, is_selected, type, priority, brand) "
                        "VALUES('展厅', 't.jpg', 'f.jpg', 1, 0, 1, ?)"),
         { brand });
    // The id is taken from the brand's hash, so two brands filled in one test get different ids
    // unless their hashes meet. This table holds the brand in two columns, and both have to follow
    // a rename.
    exec(QStringLiteral("INSERT INTO company_information(id, company_name, brand, brand_name) VALUES(?, '工厂', ?, ?)"),
         { qHash(brand) % 100000, brand, brand });
    exec(QStringLiteral("INSERT INTO company_photo(id, type, brand_name, thumb_url, file_url) VALUES(?, 0, ?, 't', 'f')"),
         { qHash(brand) % 100000, brand });
}

void TestLocalBrands::init()
{
    // Set again before each test, since aLibraryWithoutSomeTablesIsRenamedToo() leaves another
    // database selected.
    VDataBase::getInstance()->setName(QStringLiteral("localbrands"));
    QSqlDatabase db = VDataBase::getInstance()->getDataBase();
    LocalSchema::run(db);
    for (const char *table : { "login_photo", "tv_photo", "company_information", "company_photo" })
        exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
}

void TestLocalBrands::renameReachesEveryTableOfTheBrand_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::newRow("plain") << "甲家居" << "丁家居";
    // names are values: quotes and SQL in them are renamed as written
    QTest::newRow("quotes") << "O'Neil 家居" << "甲'; DROP TABLE login_photo; --";
}

void TestLocalBrands::renameReachesEveryTableOfTheBrand()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    fill(from);
    // A brand that isn't renamed; its rows must come through as they were.
    fill(QStringLiteral("乙家居"));
    QVERIFY(LocalBrands::rename(from, to));

    // The selects ask for no order, so both sides are sorted before they are compared.
    const QStringList both { QStringLiteral("乙家居"), to };
    const auto sorted = [](QStringList values) {
        values.sort();
        return values;
    };
    // DISTINCT because login_photo has two rows for each brand. The other tables have one, so
    // there a row too many would show up as a third value.
    QCOMPARE(sorted(column(QStringLiteral("SELECT DISTINCT brand FROM login_photo"))), sorted(both));
    QCOMPARE(column(QStringLiteral("SELECT COUNT(*) FROM login_photo WHERE brand = '乙家居'")), QStringList { "2" });
    QCOMPARE(sorted(column(QStringLiteral("SELECT brand FROM tv_photo"))), sorted(both));
    QCOMPARE(sorted(column(QStringLiteral("SELECT brand FROM company_information"))), sorted(both));
    QCOMPARE(sorted(column(QStringLiteral("SELECT brand_name FROM company_information"))), sorted(both));
    QCOMPARE(sorted(column(QStringLiteral("SELECT brand_name FROM company_photo"))), sorted(both));
    // the logo's own text is the brand's content, not its name
    QVERIFY(column(QStringLiteral("SELECT logo_txt FROM login_photo WHERE type = 0")).contains(from));
}

// a library loaded before the carousel or the company page had a table
void TestLocalBrands::aLibraryWithoutSomeTablesIsRenamedToo()
{
    // A database of its own, without the tables that init() has just made in the full one. It may
    // be left from an earlier run, hence IF NOT EXISTS and the delete.
    VDataBase::getInstance()->setName(QStringLiteral("localbrands-partial"));
    exec(QStringLiteral("CREATE TABLE IF NOT EXISTS login_photo(id int primary key, file_url varchar(255), type int, "
                        "brand varchar(255), logo_txt text, is_display int, is_default int, display_state int)"));
    exec(QStringLiteral("DELETE FROM login_photo"));
    exec(QStringLiteral("INSERT INTO login_photo VALUES(1, '', 0, '甲家居', '甲家居', 1, 1, 2)"));
    // Makes sure of the premise: if tv_photo were here, the rename would pass without meeting a
    // missing table.
    QVERIFY(!VDataBase::getInstance()->getDataBase().tables().contains(QStringLiteral("tv_photo")));
    QVERIFY(LocalBrands::rename(QStringLiteral("甲家居"), QStringLiteral("丁家居")));
    QCOMPARE(column(QStringLiteral("SELECT brand FROM login_photo")), QStringList { "丁家居" });
}

void TestLocalBrands::noNameChangesNothing()
{
    fill(QStringLiteral("甲家居"));
    // An empty name on either side is refused with false. An empty new name would otherwise leave
    // rows that belong to no brand.
    QVERIFY(!LocalBrands::rename(QString(), QStringLiteral("丁家居")));
    QVERIFY(!LocalBrands::rename(QStringLiteral("甲家居"), QString()));
    QCOMPARE(column(QStringLiteral("SELECT DISTINCT brand FROM login_photo")), QStringList { "甲家居" });
    QCOMPARE(column(QStringLiteral("SELECT brand FROM tv_photo")), QStringList { "甲家居" });
}

void TestLocalBrands::defaultMarksOneBrand()
{
    // All four login_photo rows start with is_default = 1, so the call has to clear two of them
    // and keep the other two.
    fill(QStringLiteral("甲家居"));
    fill(QStringLiteral("乙家居"));
    QVERIFY(LocalBrands::setDefault(QStringLiteral("乙家居")));
    QCOMPARE(column(QStringLiteral("SELECT DISTINCT brand FROM login_photo WHERE is_default = 1")), QStringList { "乙家居" });
    QCOMPARE(column(QStringLiteral("SELECT COUNT(*) FROM login_photo WHERE is_default = 0")), QStringList { "2" });
    // a brand without rows of its own leaves no row the default
    QVERIFY(LocalBrands::setDefault(QStringLiteral("丙家居")));
    QCOMPARE(column(QStringLiteral("SELECT COUNT(*) FROM login_photo WHERE is_default = 1")), QStringList { "0" });
}

VOMIX_TEST_MAIN(TestLocalBrands)
#include "tst_localbrands.moc"

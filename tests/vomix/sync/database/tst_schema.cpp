#include "testmain.h"

#include "accountsdatabase.h"
#include "dataupdate.h"
#include "localschema.h"
#include "passwordhash.h"
#include "threadrunner.h"
#include "vdatabase.h"

#include <QSqlError>
#include <QSqlQuery>

using Fendal::VDataBase;

// Creating, upgrading and emptying the local databases.
class TestSchema : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls a slot ending in _data first and then runs the slot of the same name once for
    // each row it added; slots run in the order they are declared here.
    void newDatabaseColumnOrder_data();
    void newDatabaseColumnOrder();
    void declaredTypesAndDefaults();
    void everyTableIsCreated();
    void runsOnWorkerThread();
    void oldTablesGainColumnsAndKeepRows();
    void secondRunEmptiesAgainAndKeepsKeptTables();
    void roomFlagRule();
    void accountsDatabaseUpgrade();
    void accountsUserTableTypes_data();
    void accountsUserTableTypes();

private:
    static void useDatabase(const QString &name);
    static QStringList columnsOf(const QString &table);
    static int rowCount(const QString &table);
    static void exec(const QString &sql);
};

// Gives a test an empty database. The old file goes before the name is set, so tables and rows
// left by an earlier run cannot be taken for results of this one. Call it once at the start of a
// test: a second call with the same name would throw away what the test has built.
void TestSchema::useDatabase(const QString &name)
{
    // For "fresh" this is fresh.db3 in the data folder; it has to stay the path VDataBase opens
    // for that name, or old rows would survive into the test.
    QFile::remove(VomixTest::TestEnvironment::dataDir() + "/" + name + ".db3");
    VDataBase::getInstance()->setName(name);
}

// Reads the columns from the database itself, in table order, while LocalSchema::columns() takes
// only a table name and gives the declared list. Tests compare the two, so this must not be
// answered from the declaration.
QStringList TestSchema::columnsOf(const QString &table)
{
    return LocalSchema::existingColumns(VDataBase::getInstance()->getDataBase(), table);
}

int TestSchema::rowCount(const QString &table)
{
    QSqlQuery q = VDataBase::getInstance()->getQuery();
    // The table name goes into the SQL unquoted, so pass plain names, not SQL keywords.
    if (!q.exec("SELECT COUNT(*) FROM " + table) || !q.next())
        return -1;
    // A failed query gave -1 above, so a missing table can never pass for an empty one where a
    // test expects 0.
    return q.value(0).toInt();
}

// For SQL that sets a test up. On an error QVERIFY2 records the failure with the statement and
// SQLite's message, but it returns from this helper only: the calling test still runs its next
// lines.
void TestSchema::exec(const QString &sql)
{
    QSqlQuery q = VDataBase::getInstance()->getQuery();
    QVERIFY2(q.exec(sql), qPrintable(sql + ": " + q.lastError().text()));
}

// One row per table, with the names of its columns in the exact order a new database must have. A
// column added to the schema has to be added here at the same position, or the row of that table
// fails.
void TestSchema::newDatabaseColumnOrder_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("columns");
    // Pairs of table name and column list. The names are parted by one space and literals that run
    // over a line end in a space, because the test splits on each single space.
    const char *const rows[][2] = {
        { "library", "id name is_open priority" },
        { "label", "id name type" },
        { "product", "id cid name price sale_price base_price view_times buy_times change_count note rids "
                     "is_by_area unit file_url thumb_url un_bind_colors collect_times trial_end_time is_trial "
                     "retail_price grid_bom_id ccContent check_note client_id client_name pro_state settop_time mark" },
        { "product_info", "id percent pid label_id default_cid" },
        { "product_attribute", "id pid height width count color position overlap_width overlap_count" },
        { "product_area", "id pid name select_area bids type ellipse horizontal vertical is_main is_by_area "
                          "rotate priority default_bid gridWidth default_grid_bid note shelter_area styleEx" },
        { "product_catelog", "id lid share_ids name priority f_id sort_type client_id hot_priority public_flag" },
        { "product_detail", "id pid content priority file_url from" },
        { "product_relationship", "id pids group_name" },
        { "collect", "id cid name" },
        { "collect_catelog", "id name priority f_id" },
        { "room", "id cid name select_area shelter_area bounding door_count light overlap pid turn_over "
                  "door_vcount vmirror flag file_url thumb_url color_id_ex" },
        { "room_area", "id rid name select_area door_count light overlap bounding by_group turn_over "
                       "door_vcount vmirror door_hstype door_vstype pid" },
        { "room_catelog", "id lid name priority f_id flag" },
        { "room_info", "id label_id room_id" },
        { "color", "id cid name from_type file_url thumb_url price unit is_changing priority public_flag "
                   "retail_price" },
        { "color_catelog", "id lid name priority f_id" },
        { "color_setting", "id pid color_id thumb_url file_url" },
        { "color_info", "id label_id color_id" },
        { "floor", "id cid name file_url thumb_url" },
        { "floor_catelog", "id lid name priority f_id" },
        { "wall", "id cid name file_url thumb_url" },
        { "wall_catelog", "id lid name priority f_id" },
        { "bom", "id cid name from_type is_under is_replace hdensity_value vdensity_value up_value down_value "
                 "left_value right_value thumb_url file_url price unit fid fname showPicCount style_id "
                 "bind_bom_id code_block store_id note priority is_changing retail_price" },
        { "bom_catelog", "id lid name priority f_id is_under is_replace" },
        { "bom_info", "id label_id bom_id" },
        { "bom_property", "id bid hFirst vFirst hSecond vSecond hThird vThird hFourth vFourth" },
        { "bom_relationship", "id bids color_id group_name color_id_ex" },
        { "accesso", "id name cid thumb_url file_url" },
        { "accesso_catelog", "id lid name priority f_id" },
        { "th_style_nareth", "id catid style_name" },
        { "product_price", "id pid grade_id price discount" },
        { "client_product_price", "id client_id pid price" },
        { "bom_price", "id client_id pid bid price sale_price" },
        { "bom_price_grade", "id bid grade_id price discount" },
        { "bom_sale_price", "id client_id bid sale_price" },
        { "client_bom_price", "id client_id bid price" },
        { "color_price", "id client_id pid cid price sale_price" },
        { "color_sale_price", "id client_id cid sale_price" },
        { "client_color_price", "id client_id cid price" },
        { "client_grade", "id name note priority" },
        { "client_info", "id client_id grade_id" },
        { "client_coefficient", "id client_id coefficient" },
        { "client_grade_info", "id grade_id library album" },
        { "album_cover", "id name uid priority thumb_url file_url mark" },
        { "album", "id aid name priority thumb_url file_url" },
        { "album_catelog", "id aid name start_page end_page priority" },
        { "album_area", "id aid pid name select_area priority" },
        { "cases", "id cid pid city address create_time info view_times hide clientId clientName thumb_url "
                   "file_url name fid" },
        { "case_catelog", "id lid name priority f_id clientId area create_time" },
        { "new_case_catelog", "id fId priority name lId clientName clientId area createTime" },
        { "case_photo", "id cid thumb_url file_url" },
        { "company_information", "id company_name address brand telephone fax website email wechat "
                                 "company_profile brand_name color font" },
        { "company_information_other", "id company_info_id name value priority" },
        { "company_photo", "id type brand_name thumb_url file_url" },
        { "login_photo", "id file_url type brand logo_txt is_display is_default display_state" },
        { "advertisement", "id content url color font" },
        { "watermark", "id font_size font_color type content using transparent located" },
        { "tv_news", "id title content create_time priority brand" },
        { "tv_news_photo", "id nid priority" },
        { "tv_photo", "id name thumb_url file_url is_selected type priority brand" },
        { "comment", "id type type_id fromUid fromName comments toName toUid create_time" },
        { "praise", "id type type_id fromUid fromName" },
        { "read_record", "id uid type type_id name read_time" },
        { "system_setting", "id welecome_music label_display generate_color factory_qq show_frameview "
                            "show_content is_product_bind client_upload picture_handle set_price_each_client "
                            "priority show_wechat_mall" },
        { "order_format", "id script_id label combox_list price_list priority basic_type auto_value" },
        { "order_format_wood", "id cid script_id label combox_list price_list priority basic_type auto_value" },
        { "script_var", "id script_id name priority" },
        { "script_var_wood", "id cid script_id name priority" },
        { "script_var_item", "id script_var_id condition formula priority" },
        { "script_var_item_wood", "id script_var_id condition formula priority" },
        { "script_money", "id script_id name price quantity print_condition priority" },
        { "script_money_wood", "id cid script_id name price quantity print_condition priority" },
        { "script_area", "id script_id area min_area price" },
        { "script_area_wood", "id cid script_id area min_area price" },
        { "script_door", "id script_id height_name height_value width_name width_value count_name count_value" },
        { "order_setting", "id cid name value" },
        { "new_format", "id tid name priority unit is_default detail_id label" },
        { "new_format_title", "id name priority" },
        { "new_order_format_detail", "id fid text image priority" },
        { "new_order_format_category", "id fid name priority groupName" },
        { "measure_format", "id name priority related_fid" },
        { "shopping_cart", "id file name rules money_unit unit money_all width height amount commodityID "
                           "commodityType data" },
        { "upload", "url fileName" },
        { "upload_error", "id tableName fileName is_read error_msg error_code" },
    };
    // The table name is also the tag of the row, so a failure names its table and one table can be
    // run alone, as newDatabaseColumnOrder:room.
    for (const auto &row : rows)
        QTest::newRow(row[0]) << QString(row[0]) << QString(row[1]);
}

void TestSchema::newDatabaseColumnOrder()
{
    QFETCH(QString, table);
    QFETCH(QString, columns);
    // The function runs once per table, so the flag is static: the first row builds the schema and
    // all later rows read the same file instead of building it again.
    static bool created = false;
    if (!created) {
        useDatabase("fresh");
        DataUpdate().createSchema();
        created = true;
    } else {
        // Only the name is set here; useDatabase() would delete the file the first row has just
        // filled.
        VDataBase::getInstance()->setName("fresh");
    }
    // split() keeps empty parts, so a doubled space in the list would show up as a column with an
    // empty name and fail the comparison.
    const QStringList expected = columns.split(' ');
    // The first comparison checks what SQLite really holds, the second what LocalSchema declares.
    // Both must match the written list, so a change made to the declaration alone is noticed too.
    QCOMPARE(columnsOf(table), expected);
    QCOMPARE(LocalSchema::columns(table), expected);
}

// Pins the declared types literally, odd spellings included, because SQLite derives the affinity
// of a column from the text of its type. "verchar(255)" and "VARCHAR2(255)" both contain CHAR and
// store text, "double(11)" contains DOUB and stores reals, and a column with no type converts
// nothing.
void TestSchema::declaredTypesAndDefaults()
{
    useDatabase("types");
    DataUpdate().createSchema();
    QSqlQuery q = VDataBase::getInstance()->getQuery();
    auto typeOf = [&q](const QString &table, const QString &column) {
        q.exec(QStringLiteral("PRAGMA table_info(\"%1\")").arg(table));
        while (q.next()) {
            if (q.value(1).toString() == column)
                return q.value(2).toString();
        }
        // A column declared without a type returns an empty string, so an absent column needs an
        // answer of its own; otherwise the two checks against QString() would pass without the
        // column.
        return QStringLiteral("<missing>");
    };
    QCOMPARE(typeOf("product", "settop_time"), QString());
    QCOMPARE(typeOf("tv_news", "create_time"), QString("verchar(255)"));
    QCOMPARE(typeOf("shopping_cart", "file"), QString("VARCHAR2(255)"));
    QCOMPARE(typeOf("color", "price"), QString("double(11)"));
    QCOMPARE(typeOf("product_area", "pid"), QString());
    QCOMPARE(typeOf("bom", "showPicCount"), QString("tinyint(1)"));

    // colour columns appended with defaults read 0 when a row leaves them out
    exec("INSERT INTO color(id, cid, name) VALUES(1, 2, 'x')");
    QVERIFY(q.exec("SELECT is_changing, priority, public_flag, retail_price FROM color WHERE id = 1"));
    QVERIFY(q.next());
    // The indexes 0 to 3 are the four columns of the SELECT above, none of which the INSERT named.
    for (int i = 0; i < 4; ++i)
        QCOMPARE(q.value(i).toInt(), 0);

    // keyword column names are usable
    exec("INSERT INTO product_detail(pid, content, priority, file_url, \"from\") VALUES(1, 'c', 1, '', 0)");
    exec("INSERT INTO watermark(\"using\") VALUES(1)");
}

void TestSchema::everyTableIsCreated()
{
    useDatabase("all");
    DataUpdate().createSchema();
    int count = 0;
    // Returns the declared tables as an array and puts their number into count.
    const LocalSchema::Table *tables = LocalSchema::tables(&count);
    QSqlQuery q = VDataBase::getInstance()->getQuery();
    // SQLite keeps tables of its own, such as sqlite_sequence for autoincrement keys; they are
    // left out so that the count covers the program's tables alone.
    QVERIFY(q.exec("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), count);
    // Equal counts alone would let one missing table be made up for by one undeclared table.
    // Looking up each declared name closes that gap, since a missing table has no columns.
    for (int i = 0; i < count; ++i)
        QVERIFY2(!columnsOf(tables[i].name).isEmpty(), tables[i].name);
    // declared-only tables stay empty
    for (const char *table : { "floor", "floor_catelog", "wall", "wall_catelog", "th_style_nareth" })
        QCOMPARE(rowCount(table), 0);
}

// A Qt SQL connection may be used only on the thread that opened it, so the run and the first
// reading both stay inside the lambda and just the list of names is carried back.
void TestSchema::runsOnWorkerThread()
{
    useDatabase("worker");
    const QStringList columns = VomixTest::runOnThread([] {
        DataUpdate().createSchema();
        return LocalSchema::existingColumns(VDataBase::getInstance()->getDataBase(), "bom");
    });
    // 27 is the length of the bom list in newDatabaseColumnOrder_data(); a column added there
    // changes both checks here.
    QCOMPARE(columns.size(), 27);
    QCOMPARE(columnsOf("bom").size(), 27); // committed, seen by this thread's connection
}

// Builds tables that lack columns, runs the same createSchema() a new database gets, and checks
// three things: the missing columns are appended, kept tables still have their rows, and product
// is emptied.
void TestSchema::oldTablesGainColumnsAndKeepRows()
{
    useDatabase("old");
    // tables as an older version left them, with rows
    exec("CREATE TABLE product(id int primary key, cid int, name varchar(40), price int, sale_price int, "
         "base_price text, view_times int, buy_times int, change_count int, note text, rids text, "
         "is_by_area int, unit int(4), file_url text, thumb_url text)");
    // This row is there to be removed: the last check of the test wants product empty, unlike the
    // tables filled further down.
    exec("INSERT INTO product(id, name) VALUES(1, 'p')");
    // Six columns, so clientId has index 5. The check with mid(5) therefore starts at the last old
    // column and shows the new ones following it.
    exec("CREATE TABLE case_catelog(id integer primary key, lid int, name varchar(40), priority int, "
         "f_id int, clientId int)");
    // Nineteen columns, index 0 to 18, so mid(19) below holds exactly what the upgrade added.
    exec("CREATE TABLE bom(id integer primary key, cid int, name varchar(40), from_type int, is_under int, "
         "is_replace int, hdensity_value int, vdensity_value int, up_value int, down_value int, "
         "left_value int, right_value int, thumb_url text, file_url text, price varchar(255), unit int(4), "
         "fid int(11), fname varchar(64), showPicCount tinyint(1))");
    exec("CREATE TABLE shopping_cart(id INTEGER primary key autoincrement NOT NULL, file VARCHAR2(255), "
         "name VARCHAR2(255), rules VARCHAR2(1023), money_unit DOUBLE, unit INTEGER, money_all DOUBLE, "
         "width DOUBLE, height DOUBLE, amount INTEGER, data TEXT)");
    // The values are read back after the upgrade, to show that the content of the row survives and
    // not merely the number of rows.
    exec("INSERT INTO shopping_cart(file, name, amount, data) VALUES('f.jpg', '柜', 2, '{}')");
    exec("CREATE TABLE bom_price(id integer primary key autoincrement, client_id int, pid int, bid int, "
         "price text)");
    exec("CREATE TABLE upload_error(id integer primary key autoincrement, tableName varchar(255), "
         "fileName text)");
    exec("INSERT INTO upload_error(tableName, fileName) VALUES('product', 'a.jpg')");
    // This table and read_record already have all their columns, so the run has nothing to add to
    // them; they test only that the rows stay.
    exec("CREATE TABLE client_color_price(id integer primary key, client_id int, cid int, price text)");
    exec("INSERT INTO client_color_price VALUES(5, 9, 200, '3.5')");
    exec("CREATE TABLE read_record(id integer PRIMARY KEY autoincrement, uid int, type int, type_id int, "
         "name varchar(125), read_time varchar(255))");
    exec("INSERT INTO read_record(uid, type, type_id, name, read_time) VALUES(1, 0, 2, 'n', 't')");

    DataUpdate().createSchema();

    QStringList product = columnsOf("product");
    QCOMPARE(product.last(), QString("mark"));
    // ALTER TABLE can only append. The upgraded table equals the declared list because that list
    // starts with the fifteen old columns and names the newer ones after them; a new column
    // declared in the middle would break this for existing databases.
    QCOMPARE(product, LocalSchema::columns("product"));
    QCOMPARE(columnsOf("case_catelog").mid(5), QStringList({ "clientId", "area", "create_time" }));
    QCOMPARE(columnsOf("bom").mid(19), QStringList({ "style_id", "bind_bom_id", "code_block", "store_id",
                                                       "note", "priority", "is_changing", "retail_price" }));
    // the cart's new columns come after `data`, where an old table had it last
    QCOMPARE(columnsOf("shopping_cart").mid(10), QStringList({ "data", "commodityID", "commodityType" }));
    QCOMPARE(columnsOf("bom_price").last(), QString("sale_price"));
    QCOMPARE(columnsOf("upload_error").mid(3), QStringList({ "is_read", "error_msg", "error_code" }));

    // kept tables keep their rows through the upgrade
    QCOMPARE(rowCount("shopping_cart"), 1);
    QCOMPARE(rowCount("upload_error"), 1);
    QCOMPARE(rowCount("client_color_price"), 1);
    QCOMPARE(rowCount("read_record"), 1);
    QSqlQuery q = VDataBase::getInstance()->getQuery();
    // Columns are asked for by name, since data stands before commodityID in an upgraded cart and
    // after it in a new one.
    QVERIFY(q.exec("SELECT name, amount, data, commodityID FROM shopping_cart"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QString("柜"));
    QCOMPARE(q.value(1).toInt(), 2);
    QCOMPARE(q.value(2).toString(), QString("{}"));
    // The appended column has no default, so a row from before the upgrade reads NULL in it.
    QVERIFY(q.value(3).isNull());
    // emptied tables are emptied by the run
    QCOMPARE(rowCount("product"), 0);
}

// Puts one row into each of ten tables and runs again: five must end with 0 rows and five must
// keep their 1. The table decides, not its prefix: product is emptied while product_attribute
// stays.
void TestSchema::secondRunEmptiesAgainAndKeepsKeptTables()
{
    useDatabase("twice");
    DataUpdate().createSchema();
    // Compared after the second run, to show that no column is appended twice or moved.
    const QStringList before = columnsOf("product");
    exec("INSERT INTO product(id, name) VALUES(1, 'p')");
    exec("INSERT INTO library(id, name) VALUES(1, 'l')");
    exec("INSERT INTO product_price(pid, price) VALUES(1, '2')");
    exec("INSERT INTO product_attribute(id, pid) VALUES(1, 1)");
    exec("INSERT INTO client_color_price(id, cid, price) VALUES(1, 1, '2')");
    exec("INSERT INTO new_order_format_category(fid, name) VALUES(1, 'c')");
    exec("INSERT INTO script_var(script_id, name) VALUES(1, 'v')");
    exec("INSERT INTO new_format(name) VALUES('f')");
    exec("INSERT INTO upload(url, fileName) VALUES('u', 'f')");
    exec("INSERT INTO bom_info(bom_id, label_id) VALUES(12, '3,4')");
    DataUpdate().createSchema();
    QCOMPARE(columnsOf("product"), before);
    for (const char *table : { "product", "library", "product_price", "script_var", "new_format" })
        QCOMPARE(rowCount(table), 0);
    for (const char *table : { "product_attribute", "client_color_price", "new_order_format_category", "upload",
                               "bom_info" })
        QCOMPARE(rowCount(table), 1);
}

void TestSchema::roomFlagRule()
{
    useDatabase("rooms");
    DataUpdate().createSchema();
    // The four rooms cover the cases of the flag: 1, NULL, 0 and another number. The first run
    // only made the tables; the second one applies the rule to these rows.
    exec("INSERT INTO room(id, name, flag) VALUES(1, 'one', 1)");
    exec("INSERT INTO room(id, name, flag) VALUES(2, 'null', NULL)");
    exec("INSERT INTO room(id, name, flag) VALUES(3, 'zero', 0)");
    exec("INSERT INTO room(id, name, flag) VALUES(4, 'two', 2)");
    exec("INSERT INTO room_catelog(id, name, flag) VALUES(1, 'kept', 1)");
    exec("INSERT INTO room_catelog(id, name, flag) VALUES(2, 'gone', 0)");
    DataUpdate().createSchema();
    QSqlQuery q = VDataBase::getInstance()->getQuery();
    QVERIFY(q.exec("SELECT id FROM room ORDER BY id"));
    QList<int> ids;
    while (q.next())
        ids << q.value(0).toInt();
    // Rooms flagged 1 or NULL stay, those with 0 or 2 go. A condition rewritten as "keep where
    // flag = 1" would lose room 2, because comparing NULL with 1 is not true in SQL.
    QCOMPARE(ids, QList<int>({ 1, 2 }));
    QVERIFY(q.exec("SELECT name FROM room_catelog"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QString("kept"));
    QVERIFY(!q.next());
}

// Takes an older accounts file through the three upgrade steps, then checks columns, passwords,
// rates and saving a user, all on one connection.
void TestSchema::accountsDatabaseUpgrade()
{
    VDataBase::getInstance()->closeUserDataBase(); // a removed file stays open otherwise
    QFile::remove(VDataBase::userDataBasePath());
    QSqlDatabase db = VDataBase::getInstance()->getUserDataBase();
    QSqlQuery q(db);
    // an older accounts database: no db_name, factory_uid, label_display; clear passwords
    QVERIFY(q.exec("CREATE TABLE user(phone varchar(20) primary key, password varchar(255), "
                   "name varchar(40), user_type int)"));
    QVERIFY(q.exec("INSERT INTO user VALUES('138', 'plain-pw', 'A', 1)"));
    // An account without a password, beside one with a clear password: the hashing step must
    // change the first row and leave this one empty.
    QVERIFY(q.exec("INSERT INTO user VALUES('139', '', 'B', 0)"));

    AccountsDataBase::createUserTable(db);
    AccountsDataBase::hashClearPasswords(db);
    AccountsDataBase::createUserInfoTable(db);

    // The four old columns keep their places and the eight missing ones follow them.
    QCOMPARE(LocalSchema::existingColumns(db, "user"),
             QStringList({ "phone", "password", "name", "user_type", "db_name", "factory_uid", "label_display",
                           "account_id", "uid", "client_id", "factory_id", "brand" }));
    QCOMPARE(LocalSchema::existingColumns(db, "user_info"),
             QStringList({ "phone", "tvRate", "albumRate", "companyRate", "videoRate", "musicRate",
                           "collectRate", "caseRate", "bomRate", "colorRate", "productRate", "roomRate" }));
    QVERIFY(q.exec("SELECT phone, password, name FROM user ORDER BY phone"));
    QVERIFY(q.next());
    QCOMPARE(q.value(2).toString(), QString("A"));
    // Both checks are needed: isHash() shows that the clear text is gone, verify() that the hash
    // was made from this very password, so the user can still sign in with it.
    QVERIFY(PasswordHash::isHash(q.value(1).toString()));
    QVERIFY(PasswordHash::verify(q.value(1).toString(), "plain-pw"));
    QVERIFY(q.next());
    QCOMPARE(q.value(1).toString(), QString()); // no password stays none
    QVERIFY(!q.next());

    // rates default to 0; a second sign-in of a phone replaces its row
    QVERIFY(q.exec("INSERT INTO user_info(phone, roomRate) VALUES('138', 40)"));
    // roomRate is the last column of user_info but the first number of this list, so rates() has
    // an order of its own; do not index it by table position.
    QCOMPARE(AccountsDataBase::rates(db, "138"), QList<int>({ 40, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 }));
    // An unknown phone gives eleven zeros and not an empty list, the same length as for a known
    // one.
    QCOMPARE(AccountsDataBase::rates(db, "nobody"), QList<int>({ 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 }));
    AccountsDataBase::User user;
    user.phone = "138";
    user.password = "new-pw";
    user.name = "A2";
    user.userType = "1";
    // '138' is in the table already and phone is its primary key, so the count of 1 below shows
    // the row was replaced rather than added or refused.
    AccountsDataBase::saveUser(db, user);
    QVERIFY(q.exec("SELECT COUNT(*) FROM user WHERE phone = '138'"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 1);
}

// A new `user` table declares its columns as a new database has them; the
// appended columns of an older table keep the upgrade's own types.
void TestSchema::accountsUserTableTypes_data()
{
    QTest::addColumn<bool>("older");
    QTest::addColumn<QStringList>("types");
    const QStringList common { "phone varchar(20)", "password varchar(255)", "name varchar(40)", "user_type int",
                               "db_name varchar(40)", "factory_uid varchar(40)" };
    // the ids and brand the offline sign-in takes from the record
    const QStringList ids { "account_id varchar(40)", "uid varchar(40)", "client_id varchar(40)",
                            "factory_id varchar(40)", "brand varchar(255)" };
    // The two rows differ only in label_display: int in a table made new, int(10) where the
    // upgrade appended it. Keep both when the types are touched.
    QTest::newRow("new") << false << (common + QStringList("label_display int") + ids);
    QTest::newRow("upgraded") << true << (common + QStringList("label_display int(10)") + ids);
}

void TestSchema::accountsUserTableTypes()
{
    QFETCH(bool, older);
    QFETCH(QStringList, types);
    VDataBase::getInstance()->closeUserDataBase(); // a removed file stays open otherwise
    QFile::remove(VDataBase::userDataBasePath());
    QSqlDatabase db = VDataBase::getInstance()->getUserDataBase();
    QSqlQuery q(db);
    // With the four-column table in place createUserTable() has to append the rest; without it the
    // same call creates the whole table.
    if (older)
        QVERIFY(q.exec("CREATE TABLE user(phone varchar(20) primary key, password varchar(255), "
                       "name varchar(40), user_type int)"));

    AccountsDataBase::createUserTable(db);
    AccountsDataBase::createUserTable(db); // a second run changes nothing

    QStringList declared;
    QVERIFY(q.exec("PRAGMA table_info(user)"));
    // Joins name and type as in "phone varchar(20)". Only the type is put in lower case, so its
    // spelling in capitals does not matter while that of the name does.
    while (q.next())
        declared << q.value(1).toString() + " " + q.value(2).toString().toLower();
    // The lists must agree in length and order too, so a column added again by the second call
    // would fail here.
    QCOMPARE(declared, types);
}

// The .moc file is included after it because the Q_OBJECT class is declared in this source file
// and not in a header.
VOMIX_TEST_MAIN(TestSchema)
#include "tst_schema.moc"

/*
 * Declares the tables of the local library in one static list and brings a SQLite database to that
 * shape. run() makes three passes over the list: create() adds absent tables, upgrade() adds
 * absent columns, and empty() clears rows by the table's own rule. Questions such as hasColumn()
 * are answered from the declared lists, read once out of the SQL text and cached, whereas
 * existingColumns() asks the database itself. A declared column can therefore be known here while
 * a given database does not have it.
 */
#include "localschema.h"

#include <QDebug>
#include <QHash>
#include <QSqlQuery>

namespace {

using Column = LocalSchema::Column;
using Table = LocalSchema::Table;

// The commas between and inside the column pairs split them into several macro arguments, and
// __VA_ARGS__ puts them back together. Each entry is a column name and the text that follows it in
// ALTER TABLE.
#define UPGRADES(name, ...) const Column name[] = { __VA_ARGS__ }
// sizeof counts the entries, so the upgrades argument has to be the array itself, not a pointer to
// it. The rows argument is the bare enumerator, completed here with LocalSchema. Commas in the
// create text do not split that argument because they stand inside string literals.
#define TABLE(name, create, upgrades, rows) \
    { name, create, upgrades, int(sizeof(upgrades) / sizeof(Column)), LocalSchema::rows }
// For a table with no columns to add: the count of 0 makes upgrade() return at once and keeps
// buildColumns() from reading through the null pointer.
#define PLAIN(name, create, rows) { name, create, nullptr, 0, LocalSchema::rows }

// ---- products
UPGRADES(libraryUp, { "priority", "int(11)" });
// A column that is also in the create text, such as note or unit, matters only for a database
// whose product table exists without it; the others, such as client_id or mark, reach a new table
// too only through upgrade(). Of the 21 entries 8 are in the create text, so the 15 columns there
// grow to 28. settop_time has an empty type, which columnDefinition() leaves out.
UPGRADES(productUp, { "note", "text" }, { "sale_price", "int" }, { "rids", "text" },
         { "is_by_area", "int(2)" }, { "unit", "int(4)" }, { "thumb_url", "text" },
         { "file_url", "text" }, { "un_bind_colors", "varchar(128)" },
         { "collect_times", "varchar(32)" }, { "trial_end_time", "date" }, { "is_trial", "int" },
         { "retail_price", "float" }, { "grid_bom_id", "varchar(32)" },
         { "ccContent", "varchar(200)" }, { "check_note", "text" }, { "client_id", "varchar(32)" },
         { "client_name", "text" }, { "pro_state", "text" }, { "settop_time", "" },
         { "base_price", "text" }, { "mark", "varchar(255)" });
// Neither column is in the create text, so a new product_info starts with id, percent and pid and
// gets both from upgrade() in the same run().
UPGRADES(productInfoUp, { "label_id", "varchar(64)" }, { "default_cid", "int(11)" });
// The width in a type such as int(2) sets no limit in SQLite, and int and int(2) have the same
// integer affinity, so it does not matter whether rotate came from the create text or from here.
UPGRADES(productAreaUp, { "is_by_area", "int" }, { "rotate", "int(2)" }, { "horizontal", "int(2)" },
         { "vertical", "int(2)" }, { "priority", "int(11)" }, { "default_bid", "int(11)" },
         { "gridWidth", "int(11)" }, { "default_grid_bid", "varchar(256)" }, { "note", "text" },
         { "shelter_area", "text" }, { "styleEx", "varchar(256)" });
UPGRADES(productCatelogUp, { "share_ids", "varchar(64)" }, { "client_id", "varchar(64)" },
         { "hot_priority", "int(4)" }, { "public_flag", "int(4)" });
// from is an SQL keyword; the ALTER works because columnDefinition() quotes the name, and a
// statement that uses the column has to quote it too.
UPGRADES(productDetailUp, { "file_url", "text" }, { "from", "int(4)" });

// ---- rooms, colours, materials, accessories
UPGRADES(roomUp, { "bounding", "text" }, { "vmirror", "int(2)" }, { "flag", "int(2)" },
         { "file_url", "varchar(40)" }, { "pid", "int(11)" }, { "thumb_url", "text" },
         { "color_id_ex", "text" });
UPGRADES(roomAreaUp, { "pid", "int(11)" }, { "door_hstype", "int(11)" }, { "door_vstype", "int(11)" },
         { "bounding", "text" }, { "by_group", "int(2)" });
// empty() tests flag for this table, so the column has to be there before rows are cleared. Where
// it is added here, the rows already present get NULL in it, and NULL counts as a row to keep.
UPGRADES(roomCatelogUp, { "flag", "int(2)" });
// The type text may carry a default, since it is appended as it stands. With default(0), rows
// present when the column is added, and inserts that leave it out, read 0 instead of NULL; price
// and unit have no default and read NULL.
UPGRADES(colorUp, { "file_url", "varchar(40)" }, { "thumb_url", "varchar(40)" },
         { "price", "double(11)" }, { "unit", "int(4)" }, { "is_changing", "int(4) default(0)" },
         { "priority", "int(4) default(0)" }, { "public_flag", "int(4) default(0)" },
         { "retail_price", "double default(0)" });
// Both names are in the create text as well, so a new table has them at once and upgrade() finds
// nothing to add.
UPGRADES(colorSettingUp, { "thumb_url", "text" }, { "file_url", "text" });
UPGRADES(bomUp, { "is_replace", "int(2)" }, { "hdensity_value", "int(4)" },
         { "vdensity_value", "int(4)" }, { "up_value", "int(4)" }, { "down_value", "int(4)" },
         { "left_value", "int(4)" }, { "right_value", "int(4)" }, { "price", "varchar(255)" },
         { "unit", "int(4)" }, { "thumb_url", "text" }, { "file_url", "text" }, { "fid", "int(11)" },
         { "fname", "varchar(64)" }, { "showPicCount", "tinyint(1)" }, { "style_id", "varchar(256)" },
         { "bind_bom_id", "varchar(64)" }, { "code_block", "text" }, { "store_id", "int(11)" },
         { "note", "text" }, { "priority", "int(11)" }, { "is_changing", "int(11)" },
         { "retail_price", "double default(0)" });
UPGRADES(bomCatelogUp, { "is_under", "int(2)" }, { "is_replace", "int(2)" });
UPGRADES(bomRelationshipUp, { "color_id_ex", "varchar(128)" });
UPGRADES(accessoUp, { "thumb_url", "text" }, { "file_url", "text" });

// ---- prices
UPGRADES(bomPriceUp, { "sale_price", "text" });
UPGRADES(colorPriceUp, { "sale_price", "text" });

// ---- albums, cases, company, TV, notices
UPGRADES(albumCoverUp, { "thumb_url", "varchar(40)" }, { "file_url", "varchar(40)" },
         { "mark", "varchar(255)" });
UPGRADES(albumUp, { "thumb_url", "text" }, { "file_url", "text" });
UPGRADES(casesUp, { "fid", "int(11)" });
UPGRADES(caseCatelogUp, { "clientId", "int(11)" }, { "area", "varchar(32)" },
         { "create_time", "datetime" });
UPGRADES(casePhotoUp, { "thumb_url", "text" }, { "file_url", "text" });
UPGRADES(companyInformationUp, { "brand_name", "varchar(255)" }, { "color", "varchar(125)" },
         { "font", "varchar(125)" });
UPGRADES(companyPhotoUp, { "brand_name", "varchar(255)" }, { "thumb_url", "text" },
         { "file_url", "text" });
// The first two are in the create text too. None of the added columns says NOT NULL, which matters
// in SQLite: a NOT NULL column can be added to a table only together with a default that is not
// NULL.
UPGRADES(systemSettingUp, { "is_product_bind", "int(2)" }, { "client_upload", "int(2)" },
         { "picture_handle", "int(2)" }, { "set_price_each_client", "int(2)" },
         { "priority", "varchar(255)" }, { "show_wechat_mall", "int(2)" });

// ---- order formats, formulas, cart
UPGRADES(orderFormatUp, { "priority", "int(11)" }, { "basic_type", "varchar(40)" },
         { "auto_value", "text" });
UPGRADES(newFormatUp, { "is_default", "int(2)" }, { "detail_id", "int(11)" },
         { "label", "varchar(255)" });
// The rows of this table are kept across runs, so some may be older than these two columns; they
// read NULL in both until written again.
UPGRADES(shoppingCartUp, { "commodityID", "INTEGER" }, { "commodityType", "INTEGER" });

// ---- upload records
UPGRADES(uploadErrorUp, { "is_read", "int(4)" }, { "error_msg", "varchar(255)" },
         { "error_code", "int(11)" });

// Each entry gives the name, the column list for CREATE TABLE, the columns to add and what empty()
// does with the rows. A change to the column list reaches only databases where the table does not
// exist yet, so a new column for existing ones needs an UPGRADES entry. An id declared "integer
// primary key" is SQLite's rowid and is filled in when an insert leaves it out; "int primary key",
// as in product, is an ordinary column, so the insert has to supply it. Keywords used as names,
// like using in watermark, need their quotes.
const Table kTables[] = {
    // products
    TABLE("library", "id integer primary key, name varchar(40), is_open int", libraryUp, Emptied),
    PLAIN("label", "id integer primary key autoincrement, name varchar(40), type int(4)", Emptied),
    TABLE("product",
          "id int primary key, cid int, name varchar(40), price int, sale_price int, "
          "base_price text, view_times int, buy_times int, change_count int, note text, "
          "rids text, is_by_area int, unit int(4), file_url text, thumb_url text",
          productUp, Emptied),
    TABLE("product_info", "id integer primary key autoincrement, percent int, pid int",
          productInfoUp, Emptied),
    PLAIN("product_attribute",
          "id int primary key, pid int, height varchar(255), width varchar(255), "
          "count varchar(255), color varchar(255), position text, overlap_width varchar(255), "
          "overlap_count varchar(255)",
          Kept),
    TABLE("product_area",
          "id integer primary key, pid, name varchar(40), select_area text, bids text, type int, "
          "ellipse int, horizontal int, vertical int, is_main int, is_by_area int, rotate int, "
          "priority int",
          productAreaUp, Emptied),
    TABLE("product_catelog",
          "id int primary key, lid int, share_ids varchar(68), name varchar(40), priority int, "
          "f_id int, sort_type int",
          productCatelogUp, Emptied),
    TABLE("product_detail",
          "id integer primary key autoincrement, pid int, content text, priority int",
          productDetailUp, Emptied),
    PLAIN("product_relationship",
          "id integer primary key autoincrement, pids varchar(255) NOT NULL, "
          "group_name varchar(255) NOT NULL",
          Emptied),
    PLAIN("collect", "id int primary key, cid int, name varchar(40)", Emptied),
    PLAIN("collect_catelog", "id int primary key, name varchar(40), priority int, f_id int", Emptied),

    // rooms, colours, materials, accessories
    TABLE("room",
          "id integer primary key autoincrement, cid int, name varchar(40), select_area text, "
          "shelter_area text, bounding text, door_count int, light int, overlap int, pid int(11), "
          "turn_over int, door_vcount int, vmirror int, flag int, file_url varchar(40), "
          "thumb_url text",
          roomUp, KeepFlagged),
    TABLE("room_area",
          "id integer primary key autoincrement, rid int, name varchar(40), select_area text, "
          "door_count int, light int, overlap int, bounding text, by_group int(2), turn_over int, "
          "door_vcount int, vmirror int, door_hstype int, door_vstype int",
          roomAreaUp, Emptied),
    TABLE("room_catelog",
          "id integer primary key autoincrement, lid int, name varchar(40), priority int, "
          "f_id int, flag int",
          roomCatelogUp, KeepFlagged),
    PLAIN("room_info", "id integer primary key autoincrement, label_id varchar(255), room_id int(64)",
          Emptied),
    TABLE("color",
          "id integer primary key, cid int, name varchar(40), from_type int, "
          "file_url varchar(40), thumb_url varchar(40)",
          colorUp, Emptied),
    PLAIN("color_catelog", "id int primary key, lid int, name varchar(40), priority int, f_id int",
          Emptied),
    TABLE("color_setting",
          "id int primary key, pid int, color_id int, thumb_url text, file_url text",
          colorSettingUp, Emptied),
    PLAIN("color_info",
          "id integer primary key autoincrement, label_id varchar(255), color_id int(64)", Emptied),
    PLAIN("floor",
          "id integer primary key, cid int, name varchar(40), file_url varchar(40), "
          "thumb_url varchar(40)",
          Kept),
    PLAIN("floor_catelog", "id int primary key, lid int, name varchar(40), priority int, f_id int",
          Kept),
    PLAIN("wall",
          "id integer primary key, cid int, name varchar(40), file_url varchar(40), "
          "thumb_url varchar(40)",
          Kept),
    PLAIN("wall_catelog", "id int primary key, lid int, name varchar(40), priority int, f_id int",
          Kept),
    TABLE("bom",
          "id integer primary key, cid int, name varchar(40), from_type int, is_under int, "
          "is_replace int, hdensity_value int, vdensity_value int, up_value int, down_value int, "
          "left_value int, right_value int, thumb_url text, file_url text",
          bomUp, Emptied),
    TABLE("bom_catelog", "id int primary key, lid int, name varchar(40), priority int, f_id int",
          bomCatelogUp, Emptied),
    // the labels of each material; no data load fills it, so it is kept
    PLAIN("bom_info", "id integer primary key autoincrement, label_id varchar(255), bom_id int(64)",
          Kept),
    PLAIN("bom_property",
          "id integer primary key autoincrement, bid int, hFirst int, vFirst int, hSecond int, "
          "vSecond int, hThird int, vThird int, hFourth int, vFourth int",
          Emptied),
    TABLE("bom_relationship",
          "id integer primary key autoincrement, bids varchar(255), color_id int(11), "
          "group_name varchar(255)",
          bomRelationshipUp, Emptied),
    TABLE("accesso", "id integer primary key autoincrement, name varchar(255) NOT NULL, cid int(11)",
          accessoUp, Emptied),
    PLAIN("accesso_catelog",
          "id integer primary key autoincrement, lid int, name varchar(255) NOT NULL, "
          "priority int(11)NOT NULL, f_id int(11) NOT NULL",
          Emptied),
    PLAIN("th_style_nareth",
          "id integer primary key autoincrement, catid int(11), style_name varchar(255)", Kept),

    // prices, dealers, grades
    PLAIN("product_price",
          "id integer primary key autoincrement, pid int, grade_id int, price varchar(255), "
          "discount varchar(255)",
          Emptied),
    PLAIN("client_product_price",
          "id integer primary key autoincrement, client_id int, pid int, price text", Emptied),
    TABLE("bom_price",
          "id integer primary key autoincrement, client_id int, pid int, bid int, price text, "
          "sale_price text",
          bomPriceUp, Emptied),
    PLAIN("bom_price_grade",
          "id integer primary key autoincrement, bid int, grade_id int, price varchar(255), "
          "discount varchar(255)",
          Emptied),
    PLAIN("bom_sale_price",
          "id integer primary key autoincrement, client_id int(11) NOT NULL, bid int(11), "
          "sale_price varchar(255)",
          Emptied),
    PLAIN("client_bom_price", "id integer primary key, client_id int, bid int, price text", Kept),
    TABLE("color_price",
          "id integer primary key autoincrement, client_id int, pid int, cid int, price text, "
          "sale_price text",
          colorPriceUp, Emptied),
    PLAIN("color_sale_price",
          "id integer primary key, client_id int(11), cid int(11), sale_price int(11)", Kept),
    PLAIN("client_color_price", "id integer primary key, client_id int, cid int, price text", Kept),
    PLAIN("client_grade",
          "id integer primary key autoincrement, name varchar(255) NOT NULL, note varchar(255), "
          "priority varchar(255)",
          Emptied),
    PLAIN("client_info",
          "id integer primary key autoincrement, client_id int(11) NOT NULL, "
          "grade_id int(11) NOT NULL",
          Emptied),
    PLAIN("client_coefficient",
          "id integer primary key autoincrement, client_id int(11), coefficient text", Emptied),
    PLAIN("client_grade_info",
          "id integer primary key autoincrement, grade_id int(11), library text, album text", Kept),

    // albums, cases, company pages, TV show, notices
    TABLE("album_cover",
          "id integer primary key autoincrement, name varchar(255), uid int, priority int, "
          "thumb_url text, file_url text",
          albumCoverUp, Emptied),
    TABLE("album",
          "id integer primary key autoincrement, aid int, name varchar(255), priority int, "
          "thumb_url text, file_url text",
          albumUp, Emptied),
    PLAIN("album_catelog",
          "id integer primary key autoincrement, aid int, name varchar(255), start_page int, "
          "end_page int, priority int",
          Emptied),
    PLAIN("album_area",
          "id integer primary key autoincrement, aid int, pid int, name varchar(255), "
          "select_area text, priority int",
          Emptied),
    TABLE("cases",
          "id integer primary key autoincrement, cid int, pid int, city varchar(20), "
          "address varchar(255), create_time varchar(50), info text, view_times int, hide int, "
          "clientId int, clientName varchar(255), thumb_url text, file_url text, name varchar(255)",
          casesUp, Emptied),
    TABLE("case_catelog",
          "id integer primary key, lid int, name varchar(40), priority int, f_id int, clientId int",
          caseCatelogUp, Emptied),
    PLAIN("new_case_catelog",
          "id integer primary key, fId int, priority int, name varchar(64), lId int, "
          "clientName varchar(255), clientId int, area varchar(32), createTime datetime",
          Emptied),
    TABLE("case_photo", "id integer primary key autoincrement, cid int, thumb_url text, file_url text",
          casePhotoUp, Emptied),
    TABLE("company_information",
          "id int primary key, company_name varchar(255), address varchar(255), brand varchar(255), "
          "telephone varchar(40), fax varchar(40), website varchar(255), email varchar(255), "
          "wechat varchar(255), company_profile text, brand_name varchar(255), color varchar(125), "
          "font varchar(125)",
          companyInformationUp, Emptied),
    PLAIN("company_information_other",
          "id integer primary key autoincrement, company_info_id int, name varchar(255), "
          "value text, priority int",
          Emptied),
    TABLE("company_photo",
          "id int primary key, type int, brand_name varchar(255), thumb_url text, file_url text",
          companyPhotoUp, Emptied),
    PLAIN("login_photo",
          "id int primary key, file_url varchar(255), type int, brand varchar(255), logo_txt text, "
          "is_display int, is_default int, display_state int",
          Emptied),
    PLAIN("advertisement",
          "id integer primary key autoincrement, content text, url text, color varchar(255), "
          "font varchar(255)",
          Emptied),
    PLAIN("watermark",
          "id integer primary key autoincrement, font_size varchar(255), font_color varchar(255), "
          "type int(11), content text, \"using\" int(4), transparent int(11), located int(4)",
          Emptied),
    PLAIN("tv_news",
          "id integer primary key autoincrement, title varchar(255), content text, "
          "create_time verchar(255), priority int, brand varchar(255)",
          Emptied),
    PLAIN("tv_news_photo", "id integer primary key autoincrement, nid int, priority int", Emptied),
    PLAIN("tv_photo",
          "id integer primary key autoincrement, name varchar(255), thumb_url varchar(255), "
          "file_url varchar(255), is_selected int, type int, priority int, brand varchar(255)",
          Emptied),
    PLAIN("comment",
          "id integer primary key autoincrement, type int, type_id int, fromUid int, "
          "fromName varchar(255), comments varchar(255), toName varchar(255), toUid int, "
          "create_time datetime",
          Emptied),
    PLAIN("praise",
          "id integer primary key autoincrement, type int, type_id int, fromUid int, "
          "fromName varchar(255)",
          Emptied),
    PLAIN("read_record",
          "id integer PRIMARY KEY autoincrement, uid int, type int, type_id int, "
          "name varchar(125), read_time varchar(255)",
          Kept),
    TABLE("system_setting",
          "id integer primary key autoincrement, welecome_music varchar(255) NOT NULL, "
          "label_display int(2) NOT NULL, generate_color int(2) NOT NULL, factory_qq varchar(255), "
          "show_frameview int(2), show_content int(2), is_product_bind int(2), client_upload int(2)",
          systemSettingUp, Emptied),

    // order formats, formulas, cart
    TABLE("order_format",
          "id integer primary key autoincrement, script_id int, label text, combox_list text, "
          "price_list text, priority int, basic_type varchar(40), auto_value text",
          orderFormatUp, Emptied),
    PLAIN("order_format_wood",
          "id integer primary key autoincrement, cid int, script_id int, label text, "
          "combox_list text, price_list text, priority int, basic_type varchar(40), auto_value text",
          Emptied),
    PLAIN("script_var",
          "id integer primary key autoincrement, script_id int, name varchar(255), priority int",
          Emptied),
    PLAIN("script_var_wood",
          "id integer primary key autoincrement, cid int, script_id int, name varchar(255), "
          "priority int",
          Emptied),
    PLAIN("script_var_item",
          "id integer primary key autoincrement, script_var_id int, condition text, formula text, "
          "priority int",
          Emptied),
    PLAIN("script_var_item_wood",
          "id integer primary key autoincrement, script_var_id int, condition text, formula text, "
          "priority int",
          Emptied),
    PLAIN("script_money",
          "id integer primary key autoincrement, script_id int, name varchar(255), price text, "
          "quantity text, print_condition text, priority int",
          Emptied),
    PLAIN("script_money_wood",
          "id integer primary key autoincrement, cid int, script_id int, name varchar(255), "
          "price text, quantity text, print_condition text, priority int",
          Emptied),
    PLAIN("script_area",
          "id integer primary key autoincrement, script_id int, area text, min_area text, "
          "price varchar(255)",
          Emptied),
    PLAIN("script_area_wood",
          "id integer primary key autoincrement, cid int, script_id int, area text, min_area text, "
          "price varchar(255)",
          Emptied),
    PLAIN("script_door",
          "id integer primary key autoincrement, script_id int, height_name varchar(255), "
          "height_value varchar(255), width_name varchar(255), width_value varchar(255), "
          "count_name varchar(255), count_value varchar(255)",
          Emptied),
    PLAIN("order_setting",
          "id integer primary key autoincrement, cid int(11), name varchar(255), value varchar(255)",
          Emptied),
    TABLE("new_format",
          "id integer primary key autoincrement, tid int(11), name text, priority int(11), unit text",
          newFormatUp, Emptied),
    PLAIN("new_format_title",
          "id integer primary key autoincrement, name VARCHAR(200), priority int(11)", Emptied),
    PLAIN("new_order_format_detail",
          "id integer primary key autoincrement, fid INTEGER, text VARCHAR(32), image VARCHAR(128), "
          "priority INTEGER",
          Emptied),
    PLAIN("new_order_format_category",
          "id integer primary key autoincrement, fid integer, name text, priority int(11), "
          "groupName text",
          Kept),
    PLAIN("measure_format",
          "id integer primary key autoincrement, name varchar(64), priority int(11), "
          "related_fid int(11)",
          Emptied),
    TABLE("shopping_cart",
          "id INTEGER primary key autoincrement NOT NULL, file VARCHAR2(255), name VARCHAR2(255), "
          "rules VARCHAR2(1023), money_unit DOUBLE, unit INTEGER, money_all DOUBLE, width DOUBLE, "
          "height DOUBLE, amount INTEGER, commodityID INTEGER, commodityType INTEGER, data TEXT",
          shoppingCartUp, Kept),

    // upload records
    PLAIN("upload", "url text primary key, fileName text", Kept),
    TABLE("upload_error",
          "id integer primary key autoincrement, tableName varchar(255), fileName text, is_read int(4)",
          uploadErrorUp, Kept),
};

// The name of each column of a CREATE column list ("a int, b text" -> a, b).
QStringList createColumnNames(const char *create)
{
    // The text is cut at every comma, so a column list must not hold one inside parentheses:
    // decimal(10,2) would give a false name "2)". A table constraint would likewise be taken for a
    // column.
    QStringList names;
    const QStringList defs = QString::fromLatin1(create).split(QLatin1Char(','));
    for (QString def : defs) {
        def = def.trimmed();
        if (def.isEmpty())
            continue;
        QString name = def.section(QLatin1Char(' '), 0, 0);
        name.remove(QLatin1Char('"'));
        names.append(name);
    }
    return names;
}

QString columnDefinition(const Column &column)
{
    QString def = LocalSchema::quoted(QString::fromLatin1(column.name));
    // An empty type gives just the quoted name, which SQLite accepts as a column without a
    // declared type: settop_time becomes "settop_time", while note becomes "note" text.
    if (*column.type)
        def += QLatin1Char(' ') + QString::fromLatin1(column.type);
    return def;
}

QHash<QString, QStringList> buildColumns()
{
    QHash<QString, QStringList> all;
    // Names from the create text come first, then the upgrades it lacks, which is also their order
    // in a table that run() has just made. product_info gives id, percent, pid, label_id,
    // default_cid.
    for (const Table &table : kTables) {
        QStringList names = createColumnNames(table.create);
        for (int i = 0; i < table.upgradeCount; ++i) {
            const QString name = QString::fromLatin1(table.upgrades[i].name);
            // SQLite takes names that differ only in case as one column, so the first spelling
            // wins and the other is not listed.
            if (!names.contains(name, Qt::CaseInsensitive))
                names.append(name);
        }
        all.insert(QString::fromLatin1(table.name), names);
    }
    return all;
}

const QHash<QString, QStringList> &allColumns()
{
    // Built on the first call and shared afterwards. kTables is constant, so the result does not
    // go stale, and C++ initialises a local static once even when threads arrive together.
    static const QHash<QString, QStringList> columns = buildColumns();
    return columns;
}

} // namespace

const LocalSchema::Table *LocalSchema::tables(int *count)
{
    *count = int(sizeof(kTables) / sizeof(Table));
    return kTables;
}

// A linear search that minds the case. The pointer leads into the static array and stays valid;
// null means the name is not declared, so callers must test for it.
const LocalSchema::Table *LocalSchema::table(const QString &name)
{
    for (const Table &table : kTables) {
        if (name == QLatin1String(table.name))
            return &table;
    }
    return nullptr;
}

// An unknown table gives an empty list, not an error. The order is that of the declaration; in a
// database whose columns were added later it can differ, so columns are better addressed by name.
QStringList LocalSchema::columns(const QString &table)
{
    return allColumns().value(table);
}

bool LocalSchema::hasTable(const QString &table)
{
    return allColumns().contains(table);
}

// Both names must match in case, unlike the comparison in upgrade(): clientId is found in cases,
// clientid is not. An unknown table gives false, as its list is empty.
bool LocalSchema::hasColumn(const QString &table, const QString &column)
{
    return allColumns().value(table).contains(column);
}

QString LocalSchema::quoted(const QString &identifier)
{
    // Doubling the inner quotes keeps the identifier in one piece: a"b becomes "a""b". The result
    // is for identifiers, not for text values, which need single quotes or binding.
    QString out = identifier;
    out.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + out + QLatin1Char('"');
}

QStringList LocalSchema::existingColumns(QSqlDatabase db, const QString &table)
{
    QStringList names;
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("PRAGMA table_info(%1)").arg(quoted(table))))
        return names;
    while (query.next())
        names.append(query.value(1).toString());
    return names;
}

bool LocalSchema::create(QSqlDatabase db, const Table &table)
{
    QSqlQuery query(db);
    // IF NOT EXISTS leaves a present table as it is, whatever its columns, and still reports
    // success; missing columns are the work of upgrade(). Both arguments go in with one arg()
    // call, so a percent sign in the column list would not be taken for a placeholder.
    return query.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS %1(%2)")
                              .arg(quoted(QString::fromLatin1(table.name)),
                                   QString::fromLatin1(table.create)));
}

void LocalSchema::upgrade(QSqlDatabase db, const Table &table)
{
    if (table.upgradeCount == 0)
        return;
    const QString name = QString::fromLatin1(table.name);
    // Read once and kept up to date below, so that a name listed twice is added once. If the read
    // fails the list is empty and each ALTER is tried; one for a column that is already there
    // fails and changes nothing.
    QStringList existing = existingColumns(db, name);
    for (int i = 0; i < table.upgradeCount; ++i) {
        const Column &column = table.upgrades[i];
        // SQLite column names ignore case, so "ADD" would fail on any spelling
        if (existing.contains(QString::fromLatin1(column.name), Qt::CaseInsensitive))
            continue;
        QSqlQuery query(db);
        // A failed ALTER is passed over and the next column is tried; the column is then still
        // absent at the next run, which tries again. SQLite puts added columns at the end of the
        // table, and existing rows read NULL there or the given default.
        if (query.exec(QStringLiteral("ALTER TABLE %1 ADD %2").arg(quoted(name), columnDefinition(column))))
            existing.append(QString::fromLatin1(column.name));
    }
}

void LocalSchema::empty(QSqlDatabase db, const Table &table)
{
    const QString name = quoted(QString::fromLatin1(table.name));
    QSqlQuery query(db);
    switch (table.rows) {
    case Emptied:
        // The rows go but the table stays. For an autoincrement table SQLite remembers the highest
        // id used, so new rows are numbered on from there: after ids up to 50, the next is 51.
        query.exec(QStringLiteral("DELETE FROM %1").arg(name));
        break;
    case KeepFlagged:
        // Rows with flag 1 or without a flag stay; those with 0 or 2 go. A comparison with NULL is
        // not true, so NULL rows would stay even without the first test, which spells the rule
        // out.
        query.exec(QStringLiteral("DELETE FROM %1 WHERE flag IS NOT NULL AND flag <> 1").arg(name));
        break;
    case Kept:
        break;
    }
}

// Clears all rows whatever the table's rule says, so even Kept tables such as shopping_cart lose
// theirs. A name that is not declared is ignored without a message.
void LocalSchema::emptyAll(QSqlDatabase db, const QString &table)
{
    if (!hasTable(table))
        return;
    QSqlQuery query(db);
    query.exec(QStringLiteral("DELETE FROM %1").arg(quoted(table)));
}

// Afterwards the Emptied tables hold nothing, on an existing database too, so their data has to be
// loaded again. The passes open no transaction of their own, and a step that fails does not stop
// the rest.
void LocalSchema::run(QSqlDatabase db)
{
    for (const Table &table : kTables) {
        // create() stands first in the condition, so it runs for every table; only a failure on
        // upload_error is logged.
        if (!create(db, table) && qstrcmp(table.name, "upload_error") == 0)
            qDebug() << "create table upload_error error";
    }
    // This comes before the clearing because the DELETE for KeepFlagged tables names the flag
    // column, which an existing room table may only get here.
    for (const Table &table : kTables)
        upgrade(db, table);
    for (const Table &table : kTables)
        empty(db, table);
}

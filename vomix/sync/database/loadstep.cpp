/*
 * Maps the lists of the server's data set to local tables and writes their rows. The mapping
 * stands in kSteps as short text; buildSteps() turns it once into LoadStep objects, which all()
 * returns in the same order and forTable() searches. For a step, prepare() sets up the query and
 * write() is then called for each row: values() converts the members to bound values by column
 * kind, and the database's answer is sorted into stored, rejected or failed. A rejection concerns
 * one row, a failure the database itself.
 */
#include "loadstep.h"

#include "localschema.h"

#include <QSqlError>

#include <cmath>
#include <limits>

namespace {

// Holds plain literals only, so that the whole mapping can stand as constant data until
// buildSteps() splits it into columns.
struct StepText
{
    // The list's name in the data set, which may differ from the table's: "new_case" goes into
    // "cases". One key may also serve two steps, as "order_format" fills both "order_format" and
    // "new_format".
    const char *listKey;
    const char *table;
    // "column:kind" or "column<key:kind"; kinds: n number, N number or NULL,
    // z number or 0, t text, T text or "0", 0 always 0, w whole-number text
    const char *columns;
    // The values other than 0 rise down the table, from 2 to 97; keep them rising when a step is
    // added between two others.
    int progress;
    // Only carried over into the LoadStep: values() and write() don't look at it and treat a
    // special step's rows like those of any other.
    LoadStep::Special special;
};

// The first column of a step is its key, whatever its kind letter says, so the id has to stay in
// front. In "pro_state<checked:t" the value is read from the member "checked" and stored in the
// column pro_state. The kind also decides what a missing member does: "n" refuses the whole row,
// while "N" stores NULL, "z" a 0, "t" empty text, and "T" and "w" the text "0".
const StepText kSteps[] = {
    { "library", "library", "id:n name:t is_open:t priority:N", 2, LoadStep::Rows },
    { "", "library", "", 0, LoadStep::LibraryPriority },
    { "setting", "system_setting",
      "id:n welecome_music:t label_display:t generate_color:t factory_qq:t show_frameview:t "
      "show_content:t is_product_bind:t client_upload:t picture_handle:t set_price_each_client:n "
      "priority:t show_wechat_mall:t",
      5, LoadStep::SystemSetting },
    { "room", "room",
      "id:n cid:n name:t select_area:t shelter_area:t bounding:t door_count:n light:n overlap:n "
      "pid:n turn_over:n door_vcount:n vmirror:n flag:0 file_url:t thumb_url:t color_id_ex:t",
      8, LoadStep::Rows },
    { "tvnewsphoto", "tv_news_photo", "id:n nid:t priority:t", 0, LoadStep::Rows },
    { "client_coefficient", "client_coefficient", "id:n client_id:t coefficient:t", 0, LoadStep::Rows },
    { "tvphoto", "tv_photo",
      "id:n name:t thumb_url:t file_url:t is_selected:t type:t priority:t brand:t", 0, LoadStep::Rows },
    // a product without a price or a count is still a product: those stay NULL
    { "product", "product",
      "id:n cid:n name:t price:N sale_price:N base_price:t view_times:N buy_times:N change_count:N "
      "note:t rids:t is_by_area:N unit:N file_url:t thumb_url:t un_bind_colors:t collect_times:t "
      "trial_end_time:t is_trial:T retail_price:t grid_bom_id:t ccContent:t client_id:t "
      "client_name:t pro_state<checked:t settop_time:t mark:t",
      10, LoadStep::Rows },
    { "product_detail", "product_detail", "id:n pid:n content:t priority:n file_url:t from:n", 13,
      LoadStep::Rows },
    { "color", "color",
      "id:n cid:n name:t from_type:n file_url:t thumb_url:t price:z unit:z is_changing:t "
      "retail_price:t",
      16, LoadStep::Rows },
    { "color_setting", "color_setting", "id:n pid:n color_id:n thumb_url:t file_url:t", 18,
      LoadStep::Rows },
    { "color_price", "", "", 0, LoadStep::NothingStored },
    // a sale price that is no amount is stored as none (NULL), never as 0
    { "color_sale_price", "color_sale_price", "id:n client_id:n cid<pid:n sale_price:N", 0,
      LoadStep::ColorSalePrice },
    { "bom", "bom",
      "id:n cid:n name:t from_type:n is_under:n is_replace:n hdensity_value:n vdensity_value:n "
      "up_value:n down_value:n left_value:n right_value:n thumb_url:t file_url:t price:n unit:n "
      "fid:n fname:t showPicCount:n style_id:t bind_bom_id:t is_changing:t retail_price:t",
      21, LoadStep::Rows },
    { "case_photo", "case_photo", "id:n cid:n thumb_url:t file_url:t", 24, LoadStep::Rows },
    { "company_photo", "company_photo", "id:n type:n brand_name:t thumb_url:t file_url:t", 27,
      LoadStep::Rows },
    { "new_case", "cases",
      "id:t cid:t pid:t city:t address:t create_time:t info:t view_times:t hide:t clientId:t "
      "clientName:t thumb_url:t file_url:t name:t fid:t",
      29, LoadStep::Rows },
    { "album", "album", "id:n aid:n name:t priority:n thumb_url:t file_url:t", 32, LoadStep::Rows },
    { "album_cover", "album_cover", "id:n name:t uid:z priority:n thumb_url:t file_url:t mark:t", 0,
      LoadStep::Rows },
    { "loginPhoto", "login_photo",
      "id:n file_url:t type:t brand:t logo_txt:t is_display:t is_default:t display_state:t", 0,
      LoadStep::Rows },
    { "accesso", "accesso", "id:n name:t cid:t thumb_url:t file_url:t", 0, LoadStep::Rows },
    { "accesso_catelog", "accesso_catelog", "id:n lid<l_id:n name:t priority:t f_id:n", 0,
      LoadStep::Rows },
    { "room_area", "room_area",
      "id:n rid:n name:t select_area:t door_count:t light:n overlap:n bounding:t by_group:n "
      "turn_over:n door_vcount:n vmirror:n door_hstype:t door_vstype:t pid:n",
      37, LoadStep::Rows },
    { "room_catelog", "room_catelog", "id:n lid<l_id:n name:t priority:t f_id:n flag:0", 40,
      LoadStep::Rows },
    { "product_info", "product_info", "id:n percent:n pid:n label_id:t default_cid:t", 0,
      LoadStep::Rows },
    { "label", "label", "id:n name:t type:n", 0, LoadStep::Rows },
    { "product_attribute", "product_attribute",
      "id:n pid:n height:t width:t count:t color:t position:t overlap_width:t overlap_count:t", 43,
      LoadStep::Rows },
    { "product_catelog", "product_catelog",
      "id:n lid<l_id:n share_ids:t name:t priority:n f_id:t sort_type:n", 45, LoadStep::Rows },
    { "product_area", "product_area",
      "id:n pid:n name:t select_area:t bids:t type:n ellipse:n horizontal:n vertical:n is_main:n "
      "is_by_area:n rotate:n priority:n default_bid:t gridWidth:z default_grid_bid:t",
      48, LoadStep::Rows },
    { "product_relationship", "product_relationship", "id:n pids:t group_name:t", 51, LoadStep::Rows },
    { "comment", "comment",
      "id:n type:n type_id:n fromUid:n fromName:t comments:t toName:t toUid:n create_time:t", 54,
      LoadStep::Rows },
    { "praise", "praise", "id:n type:n type_id:n fromUid:n fromName:t", 56, LoadStep::Rows },
    { "color_catelog", "color_catelog", "id:n lid<l_id:n name:t priority:n f_id:t", 59,
      LoadStep::Rows },
    { "color_info", "color_info", "id:n label_id:t color_id:n", 0, LoadStep::Rows },
    { "room_info", "room_info", "id:n label_id:t room_id:n", 0, LoadStep::Rows },
    { "bom_property", "bom_property",
      "id:n bid:n hFirst:n vFirst:n hSecond:n vSecond:n hThird:n vThird:n hFourth:n vFourth:n", 0,
      LoadStep::Rows },
    { "bom_catelog", "bom_catelog",
      "id:n lid<l_id:n name:t priority:n f_id:n is_under:n is_replace:n", 62, LoadStep::Rows },
    { "case_catelog", "case_catelog",
      "id:n lid<l_id:n name:t priority:n f_id:n clientId:n area:t create_time:t", 0,
      LoadStep::Rows },
    { "new_case_catelog", "new_case_catelog",
      "id:t fId:t priority:t name:t lId:t clientName:t clientId:t area:t createTime:t", 64,
      LoadStep::Rows },
    { "collect", "collect", "id:n cid:n name:t", 67, LoadStep::Rows },
    { "collect_catelog", "collect_catelog", "id:n name:t priority:0 f_id:0", 70, LoadStep::Rows },
    { "order_format", "order_format",
      "id:n script_id:n label:t combox_list:t price_list:t priority:n basic_type:t auto_value:t", 0,
      LoadStep::Rows },
    { "order_format_wood", "order_format_wood",
      "id:n cid:n script_id:n label:t combox_list:t price_list:t priority:n basic_type:t "
      "auto_value:t",
      72, LoadStep::Rows },
    { "bom_price", "bom_price", "id:n client_id:n pid:n bid:n price:n sale_price:n", 75,
      LoadStep::Rows },
    { "color_price", "color_price", "id:n client_id:n pid:n cid:n price:n sale_price:n", 78,
      LoadStep::Rows },
    { "client_product_price", "client_product_price", "id:n client_id:n pid:n price:n", 81,
      LoadStep::Rows },
    { "product_price", "product_price", "id:n pid:n grade_id:n price:n discount:n", 83,
      LoadStep::Rows },
    { "bom_price_grade", "bom_price_grade", "id:n bid:n grade_id:n price:n discount:n", 86,
      LoadStep::Rows },
    { "client_color_price", "client_color_price", "id:n client_id:n cid:n price:n", 89,
      LoadStep::Rows },
    { "client_bom_price", "client_bom_price", "id:n client_id:n bid:n price:n", 91, LoadStep::Rows },
    { "album_area", "album_area", "id:n aid:n pid:n name:t select_area:t priority:n", 94,
      LoadStep::Rows },
    { "album_catelog", "album_catelog", "id:n aid:n name:t start_page:n end_page:n priority:n", 97,
      LoadStep::Rows },
    { "client_password", "", "", 0, LoadStep::PricePassword },
    { "company_information", "company_information",
      "id:n company_name:t address:t brand:t telephone:t fax:t website:t email:t wechat:t "
      "company_profile:t brand_name:t color:t font:t",
      0, LoadStep::Rows },
    { "script_var", "script_var", "id:n script_id:t name:t priority:t", 0, LoadStep::Rows },
    { "script_var_wood", "script_var_wood", "id:n cid:t script_id:t name:t priority:t", 0,
      LoadStep::Rows },
    { "script_var_item", "script_var_item", "id:n script_var_id:t condition:t formula:t priority:t",
      0, LoadStep::Rows },
    { "script_var_item_wood", "script_var_item_wood",
      "id:n script_var_id:t condition:t formula:t priority:t", 0, LoadStep::Rows },
    { "script_money", "script_money",
      "id:n script_id:t name:t price:t quantity:t print_condition:t priority:t", 0, LoadStep::Rows },
    { "script_money_wood", "script_money_wood",
      "id:n cid:t script_id:t name:t price:t quantity:t print_condition:t priority:t", 0,
      LoadStep::Rows },
    { "script_area", "script_area", "id:n script_id:t area:t min_area:t price:t", 0, LoadStep::Rows },
    { "script_area_wood", "script_area_wood", "id:n cid:t script_id:t area:t min_area:t price:t", 0,
      LoadStep::Rows },
    { "script_door", "script_door",
      "id:n script_id:t height_name:t height_value:t width_name:t width_value:t count_name:t "
      "count_value:t",
      0, LoadStep::Rows },
    { "tvnews", "tv_news", "id:n title:t content:t create_time:t priority:t brand:t", 0,
      LoadStep::Rows },
    { "company_information_other", "company_information_other",
      "id:n company_info_id:n name:t value:t priority:t", 0, LoadStep::Rows },
    { "advertisement", "advertisement", "id:n content:t url:t color:t font:t", 0, LoadStep::Rows },
    { "bom_relationship", "bom_relationship", "id:n bids:t color_id:n group_name:t color_id_ex:t", 0,
      LoadStep::Rows },
    { "watermark", "watermark",
      "id:n font_size:t font_color:t type:t content:t using:t transparent:w located:w", 0,
      LoadStep::Watermark },
    { "order_setting", "order_setting", "id:n cid:t name:t value:t", 0, LoadStep::OrderSetting },
    { "client_grade", "client_grade", "id:n name:t note:t priority:t", 0, LoadStep::Rows },
    { "bom_sale_price", "bom_sale_price", "id:n client_id:t bid:t sale_price:t", 0, LoadStep::Rows },
    { "client_info", "client_info", "id:n client_id:t grade_id:t", 0, LoadStep::Rows },
    { "order_format", "new_format",
      "id:t tid:t name:t priority:t unit:t is_default:t detail_id:t label:t", 0, LoadStep::Rows },
    { "new_order_format_detail", "new_order_format_detail", "id:t fid:t text:t image:t priority:t", 0,
      LoadStep::Rows },
    { "order_title", "new_format_title", "id:t name:t priority:t", 0, LoadStep::Rows },
    { "order_format_category", "new_order_format_category",
      "id:n fid:n name:t priority:n groupName:t", 0, LoadStep::Rows },
    { "measue_format", "measure_format", "id:n name:t priority:n related_fid:n", 0, LoadStep::Rows },
};

// An unknown letter falls to the default along with "t", so a mistyped kind is bound as text and
// raises no error.
LoadStep::Kind kindOf(QChar code)
{
    switch (code.toLatin1()) {
    case 'n': return LoadStep::Number;
    case 'N': return LoadStep::NumberOrNull;
    case 'z': return LoadStep::NumberOrZero;
    case 'T': return LoadStep::TextOrZero;
    case '0': return LoadStep::ConstantZero;
    case 'w': return LoadStep::WholeNumberText;
    default: return LoadStep::Text;
    }
}

QVector<LoadStep> buildSteps()
{
    QVector<LoadStep> steps;
    for (const StepText &text : kSteps) {
        LoadStep step;
        step.listKey = QString::fromLatin1(text.listKey);
        step.table = QString::fromLatin1(text.table);
        step.progress = text.progress;
        step.special = text.special;
        // Skipping empty parts leaves a step with no column text without columns; a plain split
        // would give one empty part, on which the at(0) below has no character to read.
        const QStringList specs = QString::fromLatin1(text.columns).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (const QString &spec : specs) {
            LoadStep::Column column;
            const QString target = spec.section(QLatin1Char(':'), 0, 0);
            // at(0) needs a letter after the colon, so every spec has to carry its kind, plain
            // text included.
            column.kind = kindOf(spec.section(QLatin1Char(':'), 1, 1).at(0));
            // For "lid<l_id:n" the target is "lid<l_id": the name becomes lid and the key l_id.
            // Without a "<" both are the same word.
            column.name = target.section(QLatin1Char('<'), 0, 0);
            column.key = target.contains(QLatin1Char('<')) ? target.section(QLatin1Char('<'), 1, 1)
                                                          : column.name;
            step.columns.append(column);
        }
        steps.append(step);
    }
    return steps;
}

// A decimal number as an SQL literal would take it: sign, digits, point,
// exponent; nothing else, no blanks.
bool isDecimal(const QString &text)
{
    const int n = text.size();
    int i = 0;
    if (i < n && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+')))
        ++i;
    // Digits on both sides of the point are counted together, so "5." and ".5" pass while "-" and
    // "." do not.
    int digits = 0;
    // QChar::isDigit() also accepts the digits of other scripts, hence the limit to ASCII.
    while (i < n && text.at(i).isDigit() && text.at(i).unicode() < 128) {
        ++i;
        ++digits;
    }
    if (i < n && text.at(i) == QLatin1Char('.')) {
        ++i;
        while (i < n && text.at(i).unicode() < 128 && text.at(i).isDigit()) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return false;
    // An exponent needs a digit of its own: "1e5" passes, "1e" and "1e+" are refused.
    if (i < n && (text.at(i) == QLatin1Char('e') || text.at(i) == QLatin1Char('E'))) {
        ++i;
        if (i < n && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+')))
            ++i;
        int exponent = 0;
        while (i < n && text.at(i).unicode() < 128 && text.at(i).isDigit()) {
            ++i;
            ++exponent;
        }
        if (exponent == 0)
            return false;
    }
    // Anything left over makes the text no number, as in "12px" or "12 " with its trailing blank.
    return i == n;
}

// A null QString would be bound as NULL; the tables want empty text.
const QString &emptyText()
{
    // Static because the function returns a reference to it.
    static const QString empty = QStringLiteral("");
    return empty;
}

// Expects a result of number(), in which everything but a double is already an integer. Of the
// doubles, 12.0 passes and 12.5 does not.
bool isWhole(const QVariant &number)
{
    if (number.userType() == QMetaType::Double) {
        const double d = number.toDouble();
        // within range before the conversion: past it the conversion itself
        // is undefined (2^63 is the first double past the range). -2^63 is
        // left out too: text just below it rounds to it
        const double limit = 9223372036854775808.0;
        return d > -limit && d < limit && d == std::trunc(d);
    }
    return true;
}

} // namespace

const QVector<LoadStep> &LoadStep::all()
{
    // Built on the first call, by one thread even if several arrive together, and constant from
    // then on. That is why forTable() can hand out pointers into it.
    static const QVector<LoadStep> steps = buildSteps();
    return steps;
}

const LoadStep *LoadStep::forTable(const QString &table)
{
    for (const LoadStep &step : all()) {
        // The column check passes over entries that write no rows of their own. Some of those have
        // an empty table name, so a search for an empty name finds nothing.
        if (step.table == table && !step.columns.isEmpty())
            return &step;
    }
    return nullptr;
}

// Gives a null string for a missing or null value; values() tests the result with isEmpty() where
// a missing member and empty text are to count alike.
QString LoadStep::text(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    return value.toString();
}

// Brings a value to the type it is bound with: a 64-bit integer, a double, or 0 or 1 for a truth
// value. False means that it is no usable number, which covers a missing member, empty text and
// nested data. `out` may have been written even then, as with an infinite double, so read it only
// after true.
bool LoadStep::number(const QVariant &value, QVariant &out)
{
    switch (value.userType()) {
    case QMetaType::ULongLong:
        // past a 64-bit integer SQL reads digits as a real number; as an
        // integer it would wrap to a negative one
        if (value.toULongLong() > quint64(std::numeric_limits<qint64>::max())) {
            out = double(value.toULongLong());
            return true;
        }
        out = value.toLongLong();
        return true;
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
        out = value.toLongLong();
        return true;
    case QMetaType::Double:
        out = value.toDouble();
        return qIsFinite(value.toDouble());
    case QMetaType::Bool:
        // SQL reads the words true and false as 1 and 0
        out = value.toBool() ? 1 : 0;
        return true;
    case QMetaType::QString: {
        const QString text = value.toString();
        if (!isDecimal(text))
            return false;
        bool ok = false;
        // Tried as an integer first to keep every digit: 9007199254740993 stays exact here, while
        // a double would round it to 9007199254740992.
        const qlonglong whole = text.toLongLong(&ok);
        if (ok) {
            out = whole;
            return true;
        }
        // Reached by "12.5", "1e3" and integers past 64 bits; a text too large even for a double,
        // such as "1e999", is refused by the return below.
        const double real = text.toDouble(&ok);
        out = real;
        return ok && qIsFinite(real);
    }
    default:
        return false;
    }
}

// Separates a database that can't go on from a row it won't take; write() reports the first as
// Failed and the second as Rejected.
bool LoadStep::isFatal(const QSqlQuery &query)
{
    const QSqlError error = query.lastError();
    // Qt's SQLite driver files every failed step as a connection error, a
    // row the table refuses included: the SQLite code tells which it was
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    if (ok)
        return isFatalCode(code);
    // Without a numeric code only the driver's broad error type is left to decide.
    return error.type() == QSqlError::ConnectionError || error.type() == QSqlError::TransactionError;
}

bool LoadStep::isFatalCode(int code)
{
    // SQLite's extended codes keep the primary code in the low byte: 2067, a broken UNIQUE
    // constraint, gives 19 and is a refused row, while 266, a failed read, gives 10 and is fatal.
    switch (code & 0xff) {
    case 5:  // busy
    case 6:  // locked
    case 7:  // out of memory
    case 8:  // read-only
    case 10: // I/O error
    case 11: // corrupt
    case 13: // full
    case 14: // cannot open
    case 26: // not a database
        return true;
    default:
        return false; // a refused row: constraint, type mismatch, ...
    }
}

// Builds one statement for `rows` rows: for "label" and 2 rows, three column names followed by
// VALUES(?,?,?),(?,?,?). The marks run row after row, so column c of row r is bound at r *
// columns.size() + c. It needs at least one column and one row to be valid SQL, and SQLite limits
// the number of marks in a statement, which bounds rows times columns.
QString LoadStep::statement(int rows) const
{
    QStringList names;
    QStringList marks;
    for (const Column &column : columns) {
        // Some column names are SQL keywords, such as "from" in product_detail and "using" in
        // watermark, and would break the statement unquoted.
        names.append(LocalSchema::quoted(column.name));
        marks.append(QStringLiteral("?"));
    }
    const QString row = QLatin1Char('(') + marks.join(QLatin1Char(',')) + QLatin1Char(')');
    QStringList values;
    for (int i = 0; i < rows; ++i)
        values.append(row);
    return QStringLiteral("REPLACE INTO %1(%2) VALUES%3")
            .arg(LocalSchema::quoted(table), names.join(QLatin1Char(',')), values.join(QLatin1Char(',')));
}

bool LoadStep::prepare(QSqlQuery &query) const
{
    // Done once ahead of a run of write() calls on the same query, which then only bind and
    // execute.
    return query.prepare(statement());
}

// Fills `out` in the order of the columns, which is also the order of the marks in statement(). On
// false the row must not be written: `out` already has its full size, but only the places before
// the refused column hold this row's values.
bool LoadStep::values(const QVariantMap &row, QVector<QVariant> &out) const
{
    out.resize(columns.size());
    for (int i = 0; i < columns.size(); ++i) {
        const Column &column = columns.at(i);
        // An absent member gives an invalid value here, and each case below settles for itself
        // what that means.
        const QVariant value = row.value(column.key);
        QVariant bound;
        if (i == 0) {
            // the key: a whole number, however the column is declared
            if (!number(value, bound) || !isWhole(bound))
                return false;
            // A key sent as 12.0 arrives as a double and is bound as the integer 12, so that it
            // names the same row as a key sent as 12.
            if (bound.userType() == QMetaType::Double)
                bound = qlonglong(bound.toDouble());
            out[i] = bound;
            continue;
        }
        switch (column.kind) {
        // No substitute is made for a missing, empty or malformed number: the whole row is
        // refused.
        case Number:
            if (!number(value, bound))
                return false;
            break;
        // Only an absent or empty value becomes NULL, through a typed null variant. Text that is
        // there but is no number, such as "abc", still refuses the row.
        case NumberOrNull:
            if (text(value).isEmpty())
                bound = QVariant(QVariant::LongLong);
            else if (!number(value, bound))
                return false;
            break;
        // Like the case above, but an absent or empty value becomes 0, and other text that is no
        // number refuses the row here too.
        case NumberOrZero:
            if (text(value).isEmpty())
                bound = qlonglong(0);
            else if (!number(value, bound))
                return false;
            break;
        case Text:
            bound = text(value);
            if (bound.isNull())
                bound = emptyText(); // empty text, not NULL
            break;
        // Stores the text "0" for a missing or empty value, as for a product without is_trial;
        // other text goes in unchanged.
        case TextOrZero: {
            const QString t = text(value);
            bound = t.isEmpty() ? QStringLiteral("0") : t;
            break;
        }
        // Whatever the reply holds under this key is ignored, as for the flag of a room.
        case ConstantZero:
            bound = qlonglong(0);
            break;
        // Never refuses the row: "12" is stored as the text "12", while a missing value or "abc"
        // becomes "0".
        case WholeNumberText: {
            bool ok = false;
            const int whole = value.toInt(&ok);
            bound = QString::number(ok ? whole : 0);
            break;
        }
        }
        out[i] = bound;
    }
    return true;
}

// `query` has to hold this step's statement for a single row, since one value is bound for each
// column and no more.
LoadStep::Outcome LoadStep::write(QSqlQuery &query, const QVariantMap &row) const
{
    QVector<QVariant> bound;
    // A row refused here never reaches the database, and the query stays ready for the next one.
    if (!values(row, bound))
        return Rejected;
    // Every position is bound anew for each row, so no value of the previous row can remain in the
    // query.
    for (int i = 0; i < bound.size(); ++i)
        query.bindValue(i, bound.at(i));
    if (query.exec())
        return Stored;
    // The two outcomes call for different reactions: after Rejected the next row can still be
    // written, while Failed means that further rows would meet the same trouble, such as a full
    // disk.
    return isFatal(query) ? Failed : Rejected;
}

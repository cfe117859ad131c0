/*
 * Checks how order formats, their fields and their options are read from JSON replies, edited in
 * memory and turned back into request bodies. The reading tests flatten the objects into one line
 * of text with the describe() helpers and compare that with the text of the row. The body tests
 * read a reply first and then compare what is built from it, after a trip through the JSON writer
 * and reader, with expected JSON. The remaining tests work on the objects directly: inserting and
 * moving fields, ownership of options, default marks and row buttons. Tests share no state, since
 * each builds its own objects and deletes those it holds by plain pointer.
 */
#include "testmain.h"

#include "cformatfield.h"
#include "cformatoption.h"
#include "corderformat.h"
#include "vjson.h"

#include <QPointer>
#include <QSignalSpy>

namespace {

// "311 隐形*@p/a.png": id, text, the default mark and the picture.
QString describe(const CFormatOption *option)
{
    QString text = QString::number(option->id()) + QLatin1Char(' ') + option->text();
    // The mark comes before the picture, so a default option with an image reads "312
    // 铝合金*@p/a.png". An option has no sign for a partial read; such damage shows in the "?" of its
    // field.
    if (option->isDefault())
        text += QLatin1Char('*');
    if (!option->image().isEmpty())
        text += QLatin1Char('@') + option->image();
    return text;
}

// The id, with "?" after it for a record read in part.
QString idText(int id, bool readInPart)
{
    // This "?" is how readInPart() gets into the expected texts, so the rows check the flag
    // together with the values.
    return QString::number(id) + (readInPart ? QStringLiteral("?") : QString());
}

// "31 拉手 (311 隐形, 312 铝合金*)"
QString describe(const CFormatField *field)
{
    // A field without options still gets its brackets, as in "32 门吸 ()", so an empty list can be
    // told from a field that is absent.
    QStringList options;
    for (const CFormatOption *option : field->options())
        options << describe(option);
    // The arg() call with several strings replaces all places in one pass, so a name that itself
    // held "%1" would come through unchanged.
    return QStringLiteral("%1 %2 (%3)")
            .arg(idText(field->id(), field->readInPart()), field->name(), options.join(QStringLiteral(", ")));
}

// Each level has its own separator: ", " between options, " | " between fields and "; " between
// formats. The overloads stand in this order because each calls the one above it.
QString describe(const QList<CFormatField *> &fields)
{
    QStringList parts;
    for (const CFormatField *field : fields)
        parts << describe(field);
    return parts.join(QStringLiteral(" | "));
}

// "3 平开门 type [31 拉手 (...) | 32 门吸 ()]; 9 B []"
QString describe(const QList<COrderFormat *> &formats)
{
    QStringList parts;
    for (const COrderFormat *format : formats) {
        // The type text brings its own leading blank, so nothing is left over for a format without
        // the flag. An empty name does leave two blanks, which is why rows expect texts such as
        // "1?  []".
        parts << QStringLiteral("%1 %2%3 [%4]")
                         .arg(idText(format->id(), format->readInPart()), format->name(),
                              format->type() ? QStringLiteral(" type") : QString(), describe(format->fields()));
    }
    return parts.join(QStringLiteral("; "));
}

// Both through the program's JSON writer and reader, so numbers and
// booleans compare by value and the body is known to serialise.
QVariant written(const QVariantList &body)
{
    // A failure returns a marker text in place of the body. It differs from the marker in
    // expected(), so a failure on both sides can't compare as equal.
    bool ok = true;
    const QByteArray json = serialize(body, ok);
    if (!ok)
        return QStringLiteral("<not serialisable>");
    return parse(QString::fromUtf8(json), ok);
}

// Runs while the data rows are being built. The expectation goes through the same reader as the
// body, so both sides hold the same value types, and the order of keys within an object doesn't
// matter.
QVariant expected(const char *json)
{
    bool ok = true;
    const QVariant value = parse(QString::fromUtf8(json), ok);
    return ok ? value : QVariant(QStringLiteral("<bad expectation>"));
}

// Joins the names without a separator, with "+" for an unnamed field. As long as the names are
// single letters, a position in the text is also the index of the field: in "a+bc" the unnamed
// field has index 1.
QString names(const COrderFormat &format)
{
    QString text;
    for (const CFormatField *field : format.fields())
        text += field->name().isEmpty() ? QStringLiteral("+") : field->name();
    return text;
}

} // namespace

// Qt Test runs the private slots as tests. A slot ending in "_data" is no test itself: it fills
// the table for the slot of the same name, which then runs once for each row.
class TestCOrderFormat : public QObject
{
    Q_OBJECT

private slots:
    void formatList_data();
    void formatList();
    void fixedFields_data();
    void fixedFields();
    void allFormatsBody_data();
    void allFormatsBody();
    void fixedFieldsBody_data();
    void fixedFieldsBody();
    void newRecordsAreSentWithIdZero();
    void emptyNamesAreNotWritten();
    void insertField_data();
    void insertField();
    void moveField_data();
    void moveField();
    void fieldOwnsItsOptions();
    void defaultMarkReachesTheRowButtons();
};

void TestCOrderFormat::formatList_data()
{
    // The values streamed into a row must follow the order and types of these columns; Qt Test
    // turns the plain string literals into QString.
    QTest::addColumn<QString>("reply");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("formats");

    QTest::newRow("empty object") << "{}" << true << "";
    // Keys are compared as text, so "10" comes before "9" because '1' sorts before '9'. Numeric
    // order would give 9 first.
    QTest::newRow("keys as text") << R"({"9":{"name":"B","type":true,"fields":[]},"10":{"name":"A","type":false,"fields":[]}})"
                                  << true << "10 A []; 9 B type []";
    // A usable key wins over an id inside the record, so the result is 12 and not 7. The inner id
    // counts when the key is no valid id, as in a row further down that gives "7?".
    QTest::newRow("key before inner id") << R"({"12":{"id":7,"name":"门","fields":[]}})" << true << "12 门 []";
    // The default is named by the field: detail_id 312 puts the mark on option 312, the second
    // one. Field 32 has detail_id 0, which stands for no default.
    QTest::newRow("fields, options, default by detail_id")
            << R"({"3":{"name":"平开门","type":false,"fields":[)"
               R"({"id":31,"name":"拉手","detail_id":312,"options":[{"id":311,"text":"隐形","image":""},)"
               R"({"id":312,"text":"铝合金","image":"p/a.png"}]},{"id":32,"name":"门吸","options":[],"detail_id":0}]}})"
            << true << "3 平开门 [31 拉手 (311 隐形, 312 铝合金*@p/a.png) | 32 门吸 ()]";
    QTest::newRow("detail_id missing") << R"({"3":{"name":"a","fields":[{"id":31,"name":"b","options":[{"id":311,"text":"x"}]}]}})"
                                       << true << "3 a [31 b (311 x)]";
    // An id that matches none of the options leaves them all unmarked, and the field does not
    // count as read in part.
    QTest::newRow("detail_id of no option")
            << R"({"3":{"name":"a","fields":[{"id":31,"name":"b","detail_id":999,"options":[{"id":311,"text":"x"}]}]}})"
            << true << "3 a [31 b (311 x)]";
    // Ids may come as numbers or as decimal text. Here "411" has to be converted in both the
    // option and detail_id for the two to match.
    QTest::newRow("ids as decimal text")
            << R"({"4":{"name":"a","fields":[{"id":"41","name":"b","detail_id":"411","options":[{"id":"411","text":"x"}]}]}})"
            << true << "4 a [41 b (411 x*)]";
    // A list that is missing or null reads as empty without a "?". A list of the wrong type, such
    // as a text or an object, does set the mark in the rows below.
    QTest::newRow("lists missing or null") << R"({"5":{"name":"a"},"6":{"name":"b","fields":[{"id":61,"name":"c","options":null}]}})"
                                           << true << "5 a []; 6 b [61 c ()]";

    // These replies fail as a whole because their outermost value is no JSON object. Nothing may
    // be added to the caller's list then, hence the empty expectation.
    const char *const broken[][2] = {
        { "empty reply", "" },
        { "not JSON", R"({"1":)" },
        { "a list", "[]" },
        { "a list of formats", R"([{"name":"a","fields":[]}])" },
        { "a number", "5" },
        { "a text", R"("yes")" },
    };
    for (const auto &row : broken)
        QTest::newRow(row[0]) << QString::fromUtf8(row[1]) << false << "";

    // Each member is read on its own: what does not read is empty or 0
    // ("?" marks the record read in part), the rest of the record is kept,
    // and an entry that is no object is skipped.
    const char *const malformed[][3] = {
        { "key no number", R"({"abc":{"name":"a","fields":[]}})", "0? a []" },
        { "key zero", R"({"0":{"name":"a","fields":[]}})", "0? a []" },
        { "key negative", R"({"-1":{"name":"a","fields":[]}})", "0? a []" },
        { "key fraction", R"({"1.5":{"name":"a","fields":[]}})", "0? a []" },
        { "key no number, an inner id", R"({"abc":{"id":7,"name":"a","fields":[]}})", "7? a []" },
        { "format a text", R"({"1":"门","2":{"name":"b"}})", "2 b []" },
        { "format a list", R"({"1":[],"2":{"name":"b"}})", "2 b []" },
        { "format null", R"({"1":null,"2":{"name":"b"}})", "2 b []" },
        { "name missing", R"({"1":{"fields":[{"id":11,"name":"x"}]}})", "1?  [11 x ()]" },
        { "name a list", R"({"1":{"name":["a"],"fields":[]}})", "1?  []" },
        { "name an object", R"({"1":{"name":{"a":1},"type":true}})", "1?  type []" },
        { "name a number", R"({"1":{"name":5,"fields":[]}})", "1 5 []" },
        { "type an object", R"({"1":{"name":"a","type":{},"fields":[]}})", "1? a []" },
        { "fields an object", R"({"1":{"name":"a","fields":{"0":{"id":1,"name":"b"}}}})", "1? a []" },
        { "fields a text", R"({"1":{"name":"a","fields":""}})", "1? a []" },
        { "field a number", R"({"1":{"name":"a","fields":[5,{"id":2,"name":"b"}]}})", "1? a [2 b ()]" },
        { "field without id", R"({"1":{"name":"a","fields":[{"name":"b"}]}})", "1? a [0? b ()]" },
        { "field id zero", R"({"1":{"name":"a","fields":[{"id":0,"name":"b"}]}})", "1? a [0? b ()]" },
        { "field id negative", R"({"1":{"name":"a","fields":[{"id":-2,"name":"b"}]}})", "1? a [0? b ()]" },
        { "field id fraction", R"({"1":{"name":"a","fields":[{"id":2.5,"name":"b"}]}})", "1? a [0? b ()]" },
        { "field id a word", R"({"1":{"name":"a","fields":[{"id":"x","name":"b"}]}})", "1? a [0? b ()]" },
        { "field name null", R"({"1":{"name":"a","fields":[{"id":2,"name":null}]}})", "1? a [2?  ()]" },
        { "options an object", R"({"1":{"name":"a","fields":[{"id":2,"name":"b","options":{"id":3}}]}})",
          "1? a [2? b ()]" },
        { "options a text", R"({"1":{"name":"a","fields":[{"id":2,"name":"b","options":"3"}]}})", "1? a [2? b ()]" },
        { "option a list", R"({"1":{"name":"a","fields":[{"id":2,"name":"b","options":[[3],{"id":4,"text":"d"}]}]}})",
          "1? a [2? b (4 d)]" },
        { "option without id", R"({"1":{"name":"a","fields":[{"id":2,"name":"b","options":[{"text":"c"}]}]}})",
          "1? a [2? b (0 c)]" },
        { "option id zero",
          R"({"1":{"name":"a","fields":[{"id":2,"name":"b","detail_id":3,"options":[{"id":0,"text":"c"},{"id":3,"text":"e"}]}]}})",
          "1? a [2? b (0 c, 3 e*)]" },
        { "option text a list", R"({"1":{"name":"a","fields":[{"id":2,"name":"b","options":[{"id":3,"text":["x"],"image":"p.png"}]}]}})",
          "1? a [2? b (3 @p.png)]" },
        { "detail_id a word", R"({"1":{"name":"a","fields":[{"id":2,"name":"b","detail_id":"x","options":[{"id":3,"text":"c"}]}]}})",
          "1 a [2 b (3 c)]" },
        { "one broken format among good ones",
          R"({"1":{"name":"a","fields":[]},"2":{"name":"b","fields":[{"id":"?"}]},"3":{"name":"c","fields":[]}})",
          "1 a []; 2? b [0?  ()]; 3 c []" },
        { "good and broken fields",
          R"({"1":{"name":"a","fields":[{"id":11,"name":"x"},7,{"id":12,"name":"y","options":"z"},{"id":13,"name":"w"}]}})",
          "1? a [11 x () | 12? y () | 13 w ()]" },
    };
    // The result is still true here, as it speaks for the outer object alone. Damage is passed
    // upwards: an option without an id marks its field and the format, giving "1? a [2? b (0 c)]".
    // A skipped entry marks the record that held it, so a stray 5 among the fields gives "1? a [2
    // b ()]". A skipped format has no holder and leaves no trace, and an unreadable detail_id
    // marks nothing.
    for (const auto &row : malformed)
        QTest::newRow(row[0]) << QString::fromUtf8(row[1]) << true << QString::fromUtf8(row[2]);
}

// What "load_formats" answers, read into formats, fields and options.
void TestCOrderFormat::formatList()
{
    QFETCH(QString, reply);
    QFETCH(bool, ok);
    QFETCH(QString, formats);

    // formats already held stay as they are, whatever the reply
    QList<COrderFormat *> held { new COrderFormat };
    // readFormats() appends to the list it is given, so the format put there beforehand must
    // survive both a good and a refused reply.
    QCOMPARE(COrderFormat::readFormats(reply, &held), ok);
    // QVERIFY leaves the function when it fails, so first() below is not called on an empty list.
    QVERIFY(held.size() >= 1);
    QCOMPARE(held.first()->id(), 0);
    // mid(1) drops the format held beforehand and leaves what the reply added, which is nothing
    // when the reply was refused.
    QCOMPARE(describe(held.mid(1)), formats);
    // The text form does not show owners, so the link from each option back to its field is
    // checked separately.
    for (const COrderFormat *format : held.mid(1)) {
        for (const CFormatField *field : format->fields()) {
            for (const CFormatOption *option : field->options())
                QCOMPARE(option->owner(), field);
        }
    }
    // The list holds plain pointers and frees nothing itself; the formats that were read belong to
    // the caller.
    qDeleteAll(held);
}

void TestCOrderFormat::fixedFields_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("fields");

    QTest::newRow("empty list") << "[]" << true << "";
    // The order of the list is kept, not that of the ids: 14, 12, 2. The last field shows that an
    // empty name is a valid value and gives no "?", unlike a name that is null.
    QTest::newRow("column order kept, default by detail_id")
            << R"([{"id":14,"name":"颜色","detail_id":143,"options":[{"id":141,"text":"胡桃木","image":"c/1.jpg"},)"
               R"({"id":143,"text":"象牙白","image":""}]},{"id":12,"name":"宽度","detail_id":0,"options":[]},{"id":2,"name":""}])"
            << true << "14 颜色 (141 胡桃木@c/1.jpg, 143 象牙白*) | 12 宽度 () | 2  ()";
    QTest::newRow("extra keys ignored") << R"([{"id":1,"name":"a","priority":"4","options":[{"id":11,"fid":1,"text":"x"}]}])"
                                        << true << "1 a (11 x)";

    // Fixed columns come as a list, so the outer shapes are the reverse of those for formats: "[]"
    // is a good reply and "{}" is refused.
    const char *const broken[][2] = {
        { "empty reply", "" },
        { "not JSON", "[{" },
        { "null", "null" },
        { "an object", "{}" },
        { "the format list", R"({"1":{"name":"a","fields":[{"id":2,"name":"b"}]}})" },
    };
    for (const auto &row : broken)
        QTest::newRow(row[0]) << QString::fromUtf8(row[1]) << false << "";

    // a column reads what it can; an entry that is no object is skipped
    const char *const malformed[][3] = {
        { "entry a number", R"([5,{"id":1,"name":"a"}])", "1 a ()" },
        { "entry without id", R"([{"name":"a"}])", "0? a ()" },
        { "options an object", R"([{"id":1,"name":"a","options":{}}])", "1? a ()" },
        { "option id a word", R"([{"id":1,"name":"a","options":[{"id":"x","text":"t"}]}])", "1? a (0 t)" },
        { "one broken among good ones", R"([{"id":1,"name":"a"},{"id":-1,"name":"b"}])", "1 a () | 0? b ()" },
    };
    // The skipped 5 leaves field 1 without a "?", as no record stands above the columns to carry
    // the mark. An id of -1 is read as 0 and marks its own field.
    for (const auto &row : malformed)
        QTest::newRow(row[0]) << QString::fromUtf8(row[1]) << true << QString::fromUtf8(row[2]);
}

// What "load_default_order_format" answers: the fixed columns.
void TestCOrderFormat::fixedFields()
{
    QFETCH(QString, reply);
    QFETCH(bool, ok);
    QFETCH(QString, fields);

    QList<CFormatField *> held { new CFormatField(QStringLiteral("held")) };
    QCOMPARE(CFormatField::readFixedFields(reply, &held), ok);
    // The field held beforehand is recognised by its name and has to stay in first place, with the
    // columns that were read after it.
    QCOMPARE(held.value(0)->name(), QStringLiteral("held"));
    QCOMPARE(describe(held.mid(1)), fields);
    qDeleteAll(held);
}

void TestCOrderFormat::allFormatsBody_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QVariant>("body");

    // Priorities count from 1 in the order of reading, so "10" gets 1 and "9" gets 2. The type
    // flag is read but is not part of the body.
    QTest::newRow("priorities follow the keys as text")
            << R"({"9":{"name":"B","fields":[]},"10":{"name":"A","type":true,"fields":[]}})"
            << expected(R"([{"name":"A","id":10,"fields":[],"priority":1},{"name":"B","id":9,"fields":[],"priority":2}])");
    // A format left out uses up no priority: formats 1, 3 and 4 go out with 1, 2 and 3. The fields
    // of the unnamed one go with it, although field 21 has a name.
    QTest::newRow("a format without a name is left out")
            << R"({"1":{"name":"a","fields":[]},"2":{"name":"","fields":[{"id":21,"name":"x"}]},"3":{"name":"c","fields":[]},)"
               R"("4":{"name":"d","fields":[]}})"
            << expected(R"([{"name":"a","id":1,"fields":[],"priority":1},{"name":"c","id":3,"fields":[],"priority":2},)"
                        R"({"name":"d","id":4,"fields":[],"priority":3}])");
    // The same closing of gaps one level down: field 13 moves up to priority 2 when field 12 is
    // left out.
    QTest::newRow("a field without a name is left out")
            << R"({"1":{"name":"a","fields":[{"id":11,"name":"x"},{"id":12,"name":""},{"id":13,"name":"z"}]}})"
            << expected(R"([{"name":"a","id":1,"priority":1,"fields":[)"
                        R"({"name":"x","id":11,"options":[],"detail_id":0,"priority":1},)"
                        R"({"name":"z","id":13,"options":[],"detail_id":0,"priority":2}]}])");
    // An option without a text is kept, unlike a field or format without a name, so option 112
    // holds priority 2. The default appears twice, as detail_id of the field and as isDefault of
    // the option.
    QTest::newRow("options never filtered, default carried")
            << R"({"1":{"name":"a","fields":[{"id":11,"name":"x","detail_id":113,"options":[)"
               R"({"id":111,"text":"p","image":"i/p.jpg"},{"id":112,"text":"","image":""},{"id":113,"text":"r","image":""}]}]}})"
            << expected(R"([{"name":"a","id":1,"priority":1,"fields":[{"name":"x","id":11,"detail_id":113,"priority":1,"options":[)"
                        R"({"id":111,"text":"p","image":"i/p.jpg","isDefault":false,"priority":1},)"
                        R"({"id":112,"text":"","image":"","isDefault":false,"priority":2},)"
                        R"({"id":113,"text":"r","image":"","isDefault":true,"priority":3}]}]}])");
    // The body's detail_id is worked out from the marked option and not copied from the reply, so
    // the unmatched 5 goes out as 0.
    QTest::newRow("detail_id of no option")
            << R"({"1":{"name":"a","fields":[{"id":11,"name":"x","detail_id":5,"options":[{"id":111,"text":"p","image":""}]}]}})"
            << expected(R"([{"name":"a","id":1,"priority":1,"fields":[{"name":"x","id":11,"detail_id":0,"priority":1,"options":[)"
                        R"({"id":111,"text":"p","image":"","isDefault":false,"priority":1}]}]}])");
    // Formats are read from an object but written as a list, so an empty object turns into an
    // empty list.
    QTest::newRow("no formats") << "{}" << expected("[]");
    // the server replaces its list with the body: what it sent goes back
    // with what could be read, never left out
    QTest::newRow("a format read in part is sent without a name")
            << R"({"1":{"fields":[{"id":11,"name":"x"}]},"2":{"name":"b","fields":"x"},"3":{"name":["c"]}})"
            << expected(R"([{"name":"","id":1,"priority":1,"fields":[{"name":"x","id":11,"options":[],"detail_id":0,"priority":1}]},)"
                        R"({"name":"b","id":2,"fields":[],"priority":2},{"name":"","id":3,"fields":[],"priority":3}])");
    // Tells two kinds of missing name apart. Field 11 has no name key, counts as read in part and
    // is sent with an empty name; field 12 was read with the name "" and is left out. The field
    // without an id keeps its name and goes out with id 0.
    QTest::newRow("a field read in part is sent without a name")
            << R"({"1":{"name":"a","fields":[{"id":11,"options":[{"id":111,"text":"p"}]},{"id":12,"name":""},{"name":"z"}]}})"
            << expected(R"([{"name":"a","id":1,"priority":1,"fields":[)"
                        R"({"name":"","id":11,"detail_id":0,"priority":1,"options":[)"
                        R"({"id":111,"text":"p","image":"","isDefault":false,"priority":1}]},)"
                        R"({"name":"z","id":0,"options":[],"detail_id":0,"priority":2}]}])");
    // With no usable key and no inner id the format gets id 0. It goes second because "5" sorts
    // before "abc", whatever their order in the reply.
    QTest::newRow("a key that is no id goes back as a new format")
            << R"({"abc":{"name":"a","fields":[]},"5":{"name":"b","fields":[]}})"
            << expected(R"([{"name":"b","id":5,"fields":[],"priority":1},{"name":"a","id":0,"fields":[],"priority":2}])");
}

// The body of "reset_all_formats" for formats as read.
void TestCOrderFormat::allFormatsBody()
{
    QFETCH(QString, reply);
    QFETCH(QVariant, body);

    QList<COrderFormat *> formats;
    // The formats come from the real reader and not from setters, since the body also depends on
    // whether a record was read in part.
    QVERIFY(COrderFormat::readFormats(reply, &formats));
    QCOMPARE(written(COrderFormat::allFormatsBody(formats)), body);
    qDeleteAll(formats);
}

void TestCOrderFormat::fixedFieldsBody_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QVariant>("body");

    // Priority is the place in the list and has nothing to do with the id: column 14 gets 1 and
    // column 12 gets 2.
    QTest::newRow("by position") << R"([{"id":14,"name":"颜色","detail_id":142,"options":[{"id":141,"text":"a","image":""},)"
                                    R"({"id":142,"text":"b","image":"c/b.jpg"}]},{"id":12,"name":"宽度"}])"
                                 << expected(R"([{"name":"颜色","id":14,"detail_id":142,"priority":1,"options":[)"
                                             R"({"id":141,"text":"a","image":"","isDefault":false,"priority":1},)"
                                             R"({"id":142,"text":"b","image":"c/b.jpg","isDefault":true,"priority":2}]},)"
                                             R"({"name":"宽度","id":12,"options":[],"detail_id":0,"priority":2}])");
    // Unlike a field of a format, an unnamed fixed column keeps its place, so the third one stays
    // at priority 3. Its id and options are not sent.
    QTest::newRow("a field without a name is its priority alone")
            << R"([{"id":1,"name":"a"},{"id":2,"name":"","options":[{"id":21,"text":"x"}]},{"id":3,"name":"c"}])"
            << expected(R"([{"name":"a","id":1,"options":[],"detail_id":0,"priority":1},{"priority":2},)"
                        R"({"name":"c","id":3,"options":[],"detail_id":0,"priority":3}])");
    QTest::newRow("no fields") << "[]" << expected("[]");
    // A null name makes this a partial read, so id, options and default are all sent with an empty
    // name and not cut down to the priority.
    QTest::newRow("a field read in part keeps its members")
            << R"([{"id":1,"name":"a"},{"id":2,"name":null,"detail_id":21,"options":[{"id":21,"text":"x"}]}])"
            << expected(R"([{"name":"a","id":1,"options":[],"detail_id":0,"priority":1},)"
                        R"({"name":"","id":2,"detail_id":21,"priority":2,"options":[)"
                        R"({"id":21,"text":"x","image":"","isDefault":true,"priority":1}]}])");
}

// The body of "reset_fix_formats" for fixed columns as read.
void TestCOrderFormat::fixedFieldsBody()
{
    QFETCH(QString, reply);
    QFETCH(QVariant, body);

    QList<CFormatField *> fields;
    QVERIFY(CFormatField::readFixedFields(reply, &fields));
    QCOMPARE(written(CFormatField::fixedFieldsBody(fields)), body);
    qDeleteAll(fields);
}

// Records made in the editor go out with id 0; a new default option is
// marked in its own entry while its field's "detail_id" stays 0, and of two
// marked options the first is the field's default.
void TestCOrderFormat::newRecordsAreSentWithIdZero()
{
    QList<COrderFormat *> formats;
    QVERIFY(COrderFormat::readFormats(
            R"({"5":{"name":"平开门","fields":[{"id":51,"name":"拉手","options":[{"id":511,"text":"a"},{"id":512,"text":"b"}]}]}})",
            &formats));
    // The new format and its field and option are never given an id, so the zeros in the expected
    // body are their starting values.
    auto *added = new COrderFormat;
    added->setName(QStringLiteral("推拉门"));
    CFormatField *field = added->addField(QStringLiteral("轨道"));
    auto *option = new CFormatOption(field);
    option->setText(QStringLiteral("静音"));
    option->setDefault(true);
    field->appendOption(option);
    formats << added;

    // both read options marked: the first of them counts
    CFormatField *handles = formats.first()->fields().first();
    // The second option is marked before the first, so the expected 511 shows that the place in
    // the list decides and not the order of marking.
    handles->options().at(1)->setDefault(true);
    handles->options().at(0)->setDefault(true);
    QCOMPARE(handles->defaultOptionId(), 511);
    // Taking the mark off the first brings out 512, which shows that marking one option had not
    // cleared the other.
    handles->options().at(0)->setDefault(false);
    QCOMPARE(handles->defaultOptionId(), 512);

    // For the read field detail_id is 512, the id of its marked option. The new option is marked
    // too but has id 0, so detail_id can't point to it and isDefault alone carries the mark.
    QCOMPARE(written(COrderFormat::allFormatsBody(formats)),
             expected(R"([{"name":"平开门","id":5,"priority":1,"fields":[{"name":"拉手","id":51,"detail_id":512,"priority":1,)"
                      R"("options":[{"id":511,"text":"a","image":"","isDefault":false,"priority":1},)"
                      R"({"id":512,"text":"b","image":"","isDefault":true,"priority":2}]}]},)"
                      R"({"name":"推拉门","id":0,"priority":2,"fields":[{"name":"轨道","id":0,"detail_id":0,"priority":1,)"
                      R"("options":[{"id":0,"text":"静音","image":"","isDefault":true,"priority":1}]}]}])"));
    qDeleteAll(formats);
}

void TestCOrderFormat::emptyNamesAreNotWritten()
{
    // The map starts with an entry of its own, so a refused toMap() can be seen to neither add to
    // it nor clear it.
    const QVariantMap before { { QStringLiteral("kept"), 1 } };
    QVariantMap map = before;
    COrderFormat format;
    format.addField(QStringLiteral("宽"));
    QVERIFY(!format.toMap(map));
    QCOMPARE(map, before);
    // Having content does not make up for a missing name: the format above has a named field, this
    // field has an option, and both are refused.
    CFormatField field;
    field.appendOption(new CFormatOption);
    QVERIFY(!field.toMap(map));
    QCOMPARE(map, before);
    format.setName(QStringLiteral("a"));
    QVERIFY(format.toMap(map));
    // Once the format has a name, the field added before that is written along with it.
    QCOMPARE(map.value(QStringLiteral("fields")).toList().size(), 1);

    // a record read in part goes out without a name until the editor names
    // it; emptied after that, it is left out as any other
    COrderFormat partial;
    // read() returns false for a partial read, here because the name is missing and 3 is no list.
    // The id is still taken over.
    QVERIFY(!partial.read({ { QStringLiteral("id"), 4 }, { QStringLiteral("fields"), 3 } }));
    QVERIFY(partial.readInPart());
    CFormatField *unnamed = partial.addField(QString());
    QVERIFY(!unnamed->read({ { QStringLiteral("id"), 41 }, { QStringLiteral("name"), QVariantList() } }));
    // This local hides the helper function of the same name for the rest of the test.
    QVariantMap written;
    // Accepted despite the empty name, because the format was read in part. Its one unnamed field
    // gets through for the same reason, so the list has one entry.
    QVERIFY(partial.toMap(written));
    QCOMPARE(written.value(QStringLiteral("id")).toInt(), 4);
    QCOMPARE(written.value(QStringLiteral("fields")).toList().size(), 1);
    // Setting a name ends the special treatment for good: once it is emptied again, the field is
    // refused like one that was read in full. The format goes through the same steps.
    unnamed->setName(QStringLiteral("b"));
    unnamed->setName(QString());
    partial.setName(QStringLiteral("c"));
    partial.setName(QString());
    // Emptied first, so that the check at the end proves neither refused call wrote anything.
    written.clear();
    QVERIFY(!partial.toMap(written));
    QVERIFY(!unnamed->toMap(written));
    QVERIFY(written.isEmpty());
}

void TestCOrderFormat::insertField_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("order"); // "+" is the new field

    // With a single field, index 0 is both the first and the last place. The rule for the last
    // place wins, so the new field goes after it.
    QTest::newRow("one field, index 0: after it") << 1 << 0 << "a+";
    QTest::newRow("three fields, index 0: first") << 3 << 0 << "+abc";
    // Before the last place the new field takes the given index and pushes the rest back, so with
    // index 1 it stands in front of b.
    QTest::newRow("three fields, index 1") << 3 << 1 << "a+bc";
    // Index 2 is the last of three, so the field is appended and not put in front of c, which
    // would give "ab+c".
    QTest::newRow("three fields, the last: after it") << 3 << 2 << "abc+";
    QTest::newRow("past the end") << 3 << 7 << "abc+";
    QTest::newRow("no fields") << 0 << 0 << "+";
    // Indexes out of range are accepted and not refused: negative ones go to the front, those past
    // the end to the back.
    QTest::newRow("negative index: first") << 3 << -1 << "+abc";
}

void TestCOrderFormat::insertField()
{
    QFETCH(int, count);
    QFETCH(int, index);
    QFETCH(QString, order);

    COrderFormat format;
    // Names run a, b, c from the index, one letter each, as names() needs for comparing positions.
    for (int i = 0; i < count; ++i)
        format.addField(QString(QChar('a' + i)));
    // The empty name is what makes names() print this field as "+".
    CFormatField *added = format.insertField(index, QString());
    QCOMPARE(names(format), order);
    // Also checks the returned pointer: it must be the field that was inserted, at the place where
    // "+" stands.
    QCOMPARE(format.fields().indexOf(added), order.indexOf(QLatin1Char('+')));
}

void TestCOrderFormat::moveField_data()
{
    QTest::addColumn<int>("field"); // -1: a field of another format
    QTest::addColumn<bool>("moved");
    QTest::addColumn<QString>("order");

    QTest::newRow("second to first") << 1 << true << "bac";
    // A move goes one place towards the front and not all the way, so c ends up between a and b.
    QTest::newRow("last one place") << 2 << true << "acb";
    // The first field has nowhere to go, so the call returns false and the order stays.
    QTest::newRow("first stays") << 0 << false << "abc";
    QTest::newRow("another format's field") << -1 << false << "abc";
}

void TestCOrderFormat::moveField()
{
    QFETCH(int, field);
    QFETCH(bool, moved);
    QFETCH(QString, order);

    COrderFormat format;
    COrderFormat other;
    for (const char *name : { "a", "b", "c" })
        format.addField(QLatin1String(name));
    // Has the same name as a field of the first format, so a search by name in place of the
    // pointer would move b and fail the test.
    CFormatField *stranger = other.addField(QStringLiteral("b"));
    QCOMPARE(format.moveField(field < 0 ? stranger : format.fields().at(field)), moved);
    QCOMPARE(names(format), order);
    // The refused move must not take the field away from the format it belongs to either.
    QCOMPARE(other.fields().size(), 1);
}

void TestCOrderFormat::fieldOwnsItsOptions()
{
    auto *field = new CFormatField(QStringLiteral("颜色"));
    // A QPointer turns null when its object is destroyed, so deletion can be checked without
    // touching freed memory.
    QPointer<CFormatOption> kept = new CFormatOption;
    QPointer<CFormatOption> dropped = new CFormatOption;
    field->appendOption(kept);
    field->appendOption(dropped);
    // The option was made without a field; appending it is what sets the owner.
    QCOMPARE(kept->owner(), field);
    QPointer<CFormatOption> added = new CFormatOption(field);

    // what the option list editor confirms: a kept option and a new one
    field->setOptions({ added, kept });
    // An option missing from the new list is deleted by setOptions() itself. It has to happen at
    // once, as no event loop runs here that could carry out a deferred delete.
    QVERIFY(!dropped);
    QVERIFY(kept && added);
    // The given order counts: the new option comes before the kept one, although it was made
    // later.
    QCOMPARE(field->options(), (QList<CFormatOption *> { added, kept }));
    QCOMPARE(added->owner(), field);

    // The field is on the heap so that it can be destroyed here, before the checks that its
    // options went with it.
    delete field;
    QVERIFY(!kept);
    QVERIFY(!added);
}

void TestCOrderFormat::defaultMarkReachesTheRowButtons()
{
    QList<CFormatField *> fields;
    QVERIFY(CFormatField::readFixedFields(R"([{"id":1,"name":"a","options":[{"id":11},{"id":12}]}])", &fields));
    CFormatField *field = fields.first();
    CFormatOption *first = field->options().at(0);
    CFormatOption *second = field->options().at(1);
    // The spies have to exist before the default is set, as they record just the signals sent
    // after their creation.
    QSignalSpy firstMarks(first, &CFormatOption::defaultChanged);
    QSignalSpy secondMarks(second, &CFormatOption::defaultChanged);

    // No option is marked at this point, yet the first one is expected to report false. The signal
    // therefore comes once for each option, including one whose mark does not change.
    field->setDefaultOption(12);
    QCOMPARE(firstMarks.size(), 1);
    QCOMPARE(firstMarks.last().at(0).toBool(), false);
    QCOMPARE(secondMarks.size(), 1);
    QCOMPARE(secondMarks.last().at(0).toBool(), true);
    QCOMPARE(field->defaultOptionId(), 12);

    // On the heap so that it can be deleted ahead of the option; the other two live until the end
    // of the test.
    auto *defaultButton = new QObject;
    QObject deleteButton;
    QObject elsewhere;
    first->setButtons(defaultButton, &deleteButton);
    QVERIFY(first->ownsButton(defaultButton));
    QVERIFY(first->ownsButton(&deleteButton));
    QVERIFY(!first->ownsButton(&elsewhere));
    QVERIFY(!second->ownsButton(defaultButton));
    // The second option was given no buttons. A null pointer must not count as a match for a
    // button that isn't set.
    QVERIFY(!second->ownsButton(nullptr));

    // the row's buttons go with the dialog, the option stays with its field
    delete defaultButton;
    // The option must notice that its button is gone and return null, not a dangling pointer.
    QCOMPARE(first->defaultButton(), nullptr);
    // The same null check for a button that was set and then destroyed. The delete button is still
    // known, so the two are tracked independently.
    QVERIFY(!first->ownsButton(nullptr));
    QVERIFY(first->ownsButton(&deleteButton));
    qDeleteAll(fields);
}

// The class with Q_OBJECT is defined in a .cpp file, so its moc output has to be included below,
// after the class definition.
VOMIX_TEST_MAIN(TestCOrderFormat)
#include "tst_corderformat.moc"

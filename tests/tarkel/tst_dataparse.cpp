/*
 * Checks how DataParse turns JSON and CSV into variants and back, and when an ErrorInfo counts as
 * an error. The table-driven slots take their rows from the matching _data slot, which Qt Test
 * calls first. For CSV, hand-written bytes pin down the reader, then records are written and read
 * back as a file, as one text and line by line. Failures are read from an ErrorInfo that the
 * caller passes in. The slots share only the captured debug lines and the process-wide translator,
 * and the slot that changes the translator clears it again.
 */
#include "dataparse.h"
#include "errorinfo.h"
#include "testmain.h"
#include "translator.h"

#include <QFile>
#include <QTemporaryDir>

using Tarkel::DataParse;
using Tarkel::ErrorInfo;

namespace {

// Global because a Qt message handler is a plain function pointer and cannot carry state of its
// own.
QStringList g_debugLines;

// Keeps messages of every level and passes none on, so it should be installed only around the call
// under test; the test's own output would vanish into the list too.
void keepDebug(QtMsgType, const QMessageLogContext &, const QString &text)
{
    g_debugLines << text;
}

} // namespace

// JSON to variants and back, CSV lines and files, and the error record.
class TestDataParse : public QObject
{
    Q_OBJECT

private slots:
    void notJsonGivesInvalid_data();
    void notJsonGivesInvalid();
    void nestedJson();
    void topLevelArray();
    void variantToJson_data();
    void variantToJson();
    void jsonRoundTrip();
    void csvLine_data();
    void csvLine();
    void csvFile();
    void csvRoundTrip_data();
    void csvRoundTrip();
    void csvFileWriteFails();
    void csvFileMissing();
    void csvFileUnreadable();
    void errorSourceAloneIsNotAnError();
};

void TestDataParse::notJsonGivesInvalid_data()
{
    // A bare number or string is refused like broken text: the top level has to be an object or an
    // array.
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("bare number") << "5";
    QTest::newRow("bare string") << "\"x\"";
    QTest::newRow("unterminated object") << "{\"a\":1";
    QTest::newRow("garbage") << "yes";
}

void TestDataParse::notJsonGivesInvalid()
{
    QFETCH(QString, text);
    // without a record the reason and the text go to the debug output
    g_debugLines.clear();
    // The former handler goes back before the first check. A failing check returns from the slot
    // at once and would otherwise leave the capture installed for the slots that follow.
    const QtMessageHandler previous = qInstallMessageHandler(keepDebug);
    const QVariant quiet = DataParse::jsonToVariant(text);
    qInstallMessageHandler(previous);
    QVERIFY(!quiet.isValid());
    // One line for the reason, then one for the text as given, which is an empty line in the row
    // with no text. The count is checked first because at() must not be called past the end.
    QCOMPARE(g_debugLines.size(), 2);
    QVERIFY2(g_debugLines.at(0).startsWith("jsonToVariant error:offset:"), qPrintable(g_debugLines.at(0)));
    QVERIFY(g_debugLines.at(0).contains(":msg:"));
    QCOMPARE(g_debugLines.at(1), text);

    ErrorInfo error;
    QVERIFY(!DataParse::jsonToVariant(text, &error).isValid());
    QVERIFY(error.isValid());
    QCOMPARE(error.getErrorType(), QStringLiteral("Json"));
    QVERIFY(!error.getErrorInfo().isEmpty());
    // For JSON the source stays empty, whereas a missing CSV file names DataParse there.
    QCOMPARE(error.getErrorSource(), QString());
}

void TestDataParse::nestedJson()
{
    ErrorInfo error;
    // The keys stand in sorted order and without blanks because the last check expects this very
    // text back, and a QVariantMap walks its keys in sorted order.
    const QString text = QStringLiteral("{\"a\":[1,{\"b\":true},null],\"big\":12,\"c\":\"文\",\"n\":null}");
    const QVariant value = DataParse::jsonToVariant(text, &error);
    QVERIFY(!error.isValid());
    QCOMPARE(value.userType(), int(QMetaType::QVariantMap));
    const QVariantMap map = value.toMap();
    QCOMPARE(map.keys(), QStringList({"a", "big", "c", "n"}));

    const QVariant a = map.value("a");
    QCOMPARE(a.userType(), int(QMetaType::QVariantList));
    const QVariantList list = a.toList();
    QCOMPARE(list.size(), 3);
    QCOMPARE(list.at(0).userType(), int(QMetaType::Double));
    QCOMPARE(list.at(0).toDouble(), 1.0);
    QCOMPARE(list.at(1).userType(), int(QMetaType::QVariantMap));
    const QVariant b = list.at(1).toMap().value("b");
    QCOMPARE(b.userType(), int(QMetaType::Bool));
    QCOMPARE(b.toBool(), true);
    // null is no value, in a list as in a map
    QVERIFY(!list.at(2).isValid());

    QCOMPARE(map.value("c").toString(), QStringLiteral("文"));
    QCOMPARE(map.value("big").userType(), int(QMetaType::Double));
    // Both checks are needed: value() also gives an invalid variant for a key that is absent, so a
    // dropped null would pass the second check alone.
    QVERIFY(map.contains("n"));
    QVERIFY(!map.value("n").isValid());
    // and it goes back as null
    QCOMPARE(DataParse::variantToJson(map), QStringLiteral("{\"a\":[1,{\"b\":true},null],\"big\":12,\"c\":\"文\",\"n\":null}"));
}

void TestDataParse::topLevelArray()
{
    const QVariant value = DataParse::jsonToVariant(QStringLiteral("[[\"x\"],{}]"));
    QCOMPARE(value.userType(), int(QMetaType::QVariantList));
    const QVariantList list = value.toList();
    QCOMPARE(list.size(), 2);
    QCOMPARE(list.at(0).userType(), int(QMetaType::QVariantList));
    // value(0) gives an invalid variant if the inner list is empty, so the comparison fails
    // cleanly where at(0) would go out of range.
    QCOMPARE(list.at(0).toList().value(0).toString(), QStringLiteral("x"));
    QCOMPARE(list.at(1).userType(), int(QMetaType::QVariantMap));
}

void TestDataParse::variantToJson_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("json");

    QVariantMap map;
    // Inserted before "a" but expected after it, as the map orders its keys.
    map.insert("b", QVariantList({1, "two"}));
    map.insert("a", QStringLiteral("x y"));
    QTest::newRow("map") << QVariant(map) << QStringLiteral("{\"a\":\"x y\",\"b\":[1,\"two\"]}");
    QTest::newRow("list") << QVariant(QVariantList({true, 2.5})) << QStringLiteral("[true,2.5]");
    // A lone string or number gives no JSON at all, the same as an invalid variant. An empty map
    // differs from these: it is still an object and gives {}.
    QTest::newRow("string") << QVariant(QStringLiteral("plain")) << QString();
    QTest::newRow("number") << QVariant(5) << QString();
    QTest::newRow("invalid") << QVariant() << QString();
    QTest::newRow("empty map") << QVariant(QVariantMap()) << QStringLiteral("{}");
}

void TestDataParse::variantToJson()
{
    QFETCH(QVariant, value);
    QFETCH(QString, json);
    QCOMPARE(DataParse::variantToJson(value), json);
}

void TestDataParse::jsonRoundTrip()
{
    QVariantMap inner;
    inner.insert("k", QStringLiteral("值"));
    QVariantMap map;
    // 3.0 is a double, the type in which the parser hands numbers back.
    map.insert("list", QVariantList({QVariant(inner), 3.0}));
    const QString json = DataParse::variantToJson(map);
    // The output has to be compact, with no line breaks between its parts.
    QVERIFY(!json.contains(QLatin1Char('\n')));
    QCOMPARE(DataParse::jsonToVariant(json), QVariant(map));
}

void TestDataParse::csvLine_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("fields");
    // An empty line is a record with one empty field, not a record without fields.
    QTest::newRow("empty") << QString() << QStringList({""});
    QTest::newRow("plain") << "a,b,c" << QStringList({"a", "b", "c"});
    QTest::newRow("trailing comma") << "a,b," << QStringList({"a", "b", ""});
    QTest::newRow("quoted comma") << "\"x,y\",z" << QStringList({"x,y", "z"});
    // The first quote opens the field, the next pair stands for one quote, then comes w, another
    // pair gives the second quote and the last one closes: the field is w between quotes.
    QTest::newRow("doubled quotes around a word") << "\"\"\"w\"\"\",z" << QStringList({"\"w\"", "z"});
    // The outer two quotes enclose the field and the inner pair stands for one, so a single quote
    // character remains.
    QTest::newRow("four quotes") << "\"\"\"\"" << QStringList({"\""});
    QTest::newRow("four quotes then a field") << "\"\"\"\",b" << QStringList({"\"", "b"});
    QTest::newRow("chinese") << "名称,价格" << QStringList({"名称", "价格"});
    QTest::newRow("doubled quotes inside a quoted field")
            << "\"He said \"\"hi\"\"\",x" << QStringList({"He said \"hi\"", "x"});
    // A quote encloses only when it starts the field. After 5 it is plain text, and the comma
    // behind it still separates.
    QTest::newRow("quote inside an unquoted field") << "Pipe 5\",12,3.50" << QStringList({"Pipe 5\"", "12", "3.50"});
    QTest::newRow("quotes inside an unquoted field") << "a\"b\"c,d" << QStringList({"a\"b\"c", "d"});
    QTest::newRow("empty quoted field") << "\"\",x" << QStringList({"", "x"});
    // The parser takes a whole record, which may span several physical lines when a field is
    // quoted.
    QTest::newRow("line break inside quotes") << "\"a\r\nb\",c" << QStringList({"a\r\nb", "c"});
    // With no closing quote the comma counts as text too, so there is one field and not two.
    QTest::newRow("unterminated quote takes the rest") << "\"a,b" << QStringList({"a,b"});
}

void TestDataParse::csvLine()
{
    QFETCH(QString, line);
    QFETCH(QStringList, fields);
    QCOMPARE(DataParse::csvLineToVariant(line), fields);
}

void TestDataParse::csvFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("rows.csv");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // a byte order mark first, then CR LF, LF and CR line ends
    file.write("\xef\xbb\xbf" "a,b\r\n\"c,d\",e\n\n\"two\r\nlines\",\"one \"\"q\"\"\n\nmore\",5\"\r\n名称\rlast,");
    // Closing flushes the buffered bytes to disk; until then the parser might find the file empty
    // or cut short.
    file.close();

    ErrorInfo error;
    const QVariant value = DataParse::csvFileToVariant(path, &error);
    QVERIFY(!error.isValid());
    const QVariantList lines = value.toList();
    // Six records: the blank line counts as one, breaks inside quotes end none, the lone CR ends
    // the fifth, and the last needs no line end.
    QCOMPARE(lines.size(), 6);
    // Also shows that the byte order mark is skipped, as it would otherwise stick to the first
    // field.
    QCOMPARE(lines.at(0).toStringList(), QStringList({"a", "b"}));
    QCOMPARE(lines.at(1).toStringList(), QStringList({"c,d", "e"}));
    QCOMPARE(lines.at(2).toStringList(), QStringList({""}));
    // a quoted field runs over its line breaks, which stay as they were
    QCOMPARE(lines.at(3).toStringList(), QStringList({"two\r\nlines", "one \"q\"\n\nmore", "5\""}));
    QCOMPARE(lines.at(4).toStringList(), QStringList({"名称"}));
    QCOMPARE(lines.at(5).toStringList(), QStringList({"last", ""}));
}

void TestDataParse::csvRoundTrip_data()
{
    QTest::addColumn<QVariantList>("records");
    QTest::addColumn<QString>("text");
    // Builds the shape that the CSV file functions take and return: a list with one QStringList
    // variant for each record.
    const auto rows = [](std::initializer_list<QStringList> list) {
        QVariantList records;
        for (const QStringList &fields : list)
            records << QVariant(fields);
        return records;
    };
    // Each record ends with CR LF, the last one included, and that final line end must not read
    // back as an extra empty record.
    QTest::newRow("plain") << rows({{"a", "b"}, {"名称", "价格"}}) << "a,b\r\n名称,价格\r\n";
    QTest::newRow("comma") << rows({{"x,y", "z"}}) << "\"x,y\",z\r\n";
    // Any quote in a field makes the writer enclose the field and double the quote, so 5" is
    // written with quotes around it although the reader would also take it bare.
    QTest::newRow("quotes") << rows({{"He said \"hi\"", "\"w\"", "5\""}})
                            << "\"He said \"\"hi\"\"\",\"\"\"w\"\"\",\"5\"\"\"\r\n";
    QTest::newRow("line breaks") << rows({{"a\nb", "c\r\nd", "e\rf"}, {"g"}})
                                 << "\"a\nb\",\"c\r\nd\",\"e\rf\"\r\ng\r\n";
    // Two empty fields leave a lone comma and one empty field leaves a blank line, which reads
    // back as one empty field.
    QTest::newRow("empty fields and records") << rows({{"", ""}, {""}, {"x"}}) << ",\r\n\r\nx\r\n";
    // Blanks at either end are neither trimmed nor a reason to quote.
    QTest::newRow("blanks kept") << rows({{" a ", "b "}}) << " a ,b \r\n";
}

// What the library writes reads back the same, as a file and line by line.
void TestDataParse::csvRoundTrip()
{
    QFETCH(QVariantList, records);
    QFETCH(QString, text);
    QTemporaryDir dir;
    const QString path = dir.filePath("written.csv");
    ErrorInfo error;
    QVERIFY(DataParse::variantToCsvFile(records, path, &error));
    QVERIFY(!error.isValid());
    QFile file(path);
    // Opened without QIODevice::Text, so the line ends reach the comparison as they lie on disk,
    // on any platform.
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(file.readAll()), text);
    file.close();

    QCOMPARE(DataParse::csvFileToVariant(path).toList(), records);
    QCOMPARE(DataParse::csvTextToVariant(text).toList(), records);
    // Holds for records with line breaks as well, because the line parser keeps a break that
    // stands inside quotes.
    for (const QVariant &record : records) {
        const QStringList fields = record.toStringList();
        QCOMPARE(DataParse::csvLineToVariant(DataParse::variantToCsvLine(fields)), fields);
    }
}

void TestDataParse::csvFileWriteFails()
{
    QTemporaryDir dir;
    ErrorInfo error;
    // The folder "none" does not exist, so the file cannot be opened for writing; the call has to
    // return false and fill in the record.
    QVERIFY(!DataParse::variantToCsvFile(QVariantList{QStringList{"a"}}, dir.filePath("none/x.csv"), &error));
    QCOMPARE(error.getErrorType(), QStringLiteral("CSV"));
    QVERIFY(!QFile::exists(dir.filePath("none/x.csv")));
}

void TestDataParse::csvFileMissing()
{
    QTemporaryDir dir;
    ErrorInfo error;
    const QVariant value = DataParse::csvFileToVariant(dir.filePath("none.csv"), &error);
    // A missing file still gives a valid variant with an empty list, so callers learn of the
    // failure from the error record and not from isValid().
    QCOMPARE(value.userType(), int(QMetaType::QVariantList));
    QVERIFY(value.toList().isEmpty());
    QVERIFY(error.isValid());
    QCOMPARE(error.getErrorInfo(), QStringLiteral("CSV File Not Exists!"));
    QCOMPARE(error.getErrorSource(), QStringLiteral("DataParse"));
    QCOMPARE(error.getErrorType(), QStringLiteral("CSV"));

    // the message goes through the translator's packs
    Tarkel::Translator::gInstance()->appendSelfPack({{"CSV File Not Exists!", QStringLiteral("找不到文件")}});
    // A fresh record, so that the untranslated message of the first call cannot be mistaken for
    // this one.
    ErrorInfo translated;
    DataParse::csvFileToVariant(dir.filePath("none.csv"), &translated);
    // The translator is one shared instance. The pack is cleared before the check, as a failing
    // check would leave the slot with the entry still in place.
    Tarkel::Translator::gInstance()->clearSelfPack();
    QCOMPARE(translated.getErrorInfo(), QStringLiteral("找不到文件"));

    // The error record is optional: without one the same empty list comes back.
    QVERIFY(DataParse::csvFileToVariant(dir.filePath("none.csv")).toList().isEmpty());
}

void TestDataParse::csvFileUnreadable()
{
    QTemporaryDir dir;
    // a folder exists but does not open as a file
    ErrorInfo error;
    const QVariant value = DataParse::csvFileToVariant(dir.path(), &error);
    QVERIFY(value.toList().isEmpty());
    // The type equals that of a missing file, so only the message tells the two cases apart.
    QCOMPARE(error.getErrorInfo(), QStringLiteral("CSV File Open Error!"));
    QCOMPARE(error.getErrorType(), QStringLiteral("CSV"));
}

void TestDataParse::errorSourceAloneIsNotAnError()
{
    // A record counts as an error once it has a type or a text. The source alone only says where,
    // so it leaves the record invalid until the type is set; the second record shows that a text
    // is enough by itself.
    ErrorInfo error;
    QVERIFY(!error.isValid());
    error.setErrorSource("DataParse");
    QVERIFY(!error.isValid());
    error.setErrorType("CSV");
    QVERIFY(error.isValid());

    ErrorInfo byText;
    byText.setErrorInfo("x");
    QVERIFY(byText.isValid());
}

VOMIX_TEST_MAIN(TestDataParse)
#include "tst_dataparse.moc"

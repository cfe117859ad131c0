/*
 * Puts short configuration texts in place, has EditionConfig load them, and compares the return
 * value, switches and texts with what each form of file should give. The helpers write or copy the
 * text to one fixed path, load() takes no argument and reads it from there, and flagsOn() turns
 * the switches into a list of positions, so one comparison also catches a switch that should have
 * stayed off. State lives in three places: the file, the object and the stored settings. Cases
 * that load twice into one object check what carries over, so the order of their loads matters.
 */
#include "testmain.h"

#include "editionconfig.h"
#include "vpaths.h"
#include "vsetting.h"

#include <QDir>
#include <QFile>
#include <QSettings>

#include <sys/stat.h>

namespace {

// A configuration object of its own for each case; the process-wide one
// would carry switches over from earlier cases.
class FreshConfig : public EditionConfig
{
public:
    FreshConfig() = default;
};

// load() is called without a path, so this has to name the same file that EditionConfig reads. If
// the two drift apart, the helpers write to a place that the loads never look at.
QString configPath()
{
    return Fendal::VPaths::dataDir() + QStringLiteral("/config.conf");
}

void writeConfig(const QByteArray &text)
{
    QFile::remove(configPath());
    // The file object closes when the helper returns, which flushes the text to disk before the
    // caller goes on to load().
    QFile file(configPath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    // write() returns the number of bytes taken, or -1 on an error, so a short write is reported
    // here and not as a puzzling parse result later.
    QCOMPARE(file.write(text), qint64(text.size()));
}

void copyFixture(const QString &path)
{
    // QFINDTESTDATA gives an empty string when it finds no such fixture; this check tells that
    // apart from a copy that failed.
    QVERIFY(!path.isEmpty());
    // QFile::copy() refuses to overwrite an existing file, so an earlier configuration has to go
    // first.
    QFile::remove(configPath());
    QVERIFY(QFile::copy(path, configPath()));
}

// Collects the positions in ascending order, whatever order the file set them in. Expected lists
// must therefore be sorted too: a file that sets 18, 19, 6 and then 31 is compared with {6, 18,
// 19, 31}.
QList<int> flagsOn(const EditionConfig &config)
{
    QList<int> on;
    for (int i = 0; i < EditionConfig::FlagCount; ++i) {
        if (config.flag(i))
            on << i;
    }
    return on;
}

} // namespace

// The "flags" column passes lists of positions through Qt's meta-type system. The macro
// specialises a Qt template, so it stands outside the unnamed namespace.
Q_DECLARE_METATYPE(QList<int>)

class TestEditionConfig : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void instanceIsShared();
    void flagPositionsFollowMembers();
    void editionSwitchByName_data();
    void editionSwitchByName();
    void publicSwitch_data();
    void publicSwitch();
    void fileForms_data();
    void fileForms();
    void fullFixture();
    void gridBackFollowsSignedInUser();
    void versionStoredInSettings();
    void sameVersionLeavesTheSettingsFile();
    void failureLeavesEverythingAsItWas();
    void missingOrUnreadableFile();
    void reloadKeepsEditionsAndBlockSwitch();
};

// Qt Test calls this before each test function and before each row of a data-driven one. A new
// configuration object is not enough to separate the cases, because the version and the telephone
// number are kept in the settings, outside the object.
void TestEditionConfig::init()
{
    // The path can hold a file or, if missingOrUnreadableFile() stopped halfway, a folder. Each of
    // the two calls deals with one of these and does nothing useful for the other.
    QFile::remove(configPath());
    QDir(configPath()).removeRecursively();
    Fendal::VSetting settings;
    settings.remove(QStringLiteral("current_version"));
    settings.remove(QStringLiteral("telephone"));
}

// The one case that loads into the process-wide object. Its checks for an empty start hold because
// the other cases work on a FreshConfig; a case that loaded through instance() before this one
// would break them.
void TestEditionConfig::instanceIsShared()
{
    EditionConfig *config = EditionConfig::instance();
    QVERIFY(config);
    QCOMPARE(EditionConfig::instance(), config);
    QVERIFY(flagsOn(*config).isEmpty());
    QVERIFY(config->name().isEmpty());

    writeConfig("--version switch\nHaldrin:1;\n");
    QVERIFY(config->load());
    // Asks instance() again instead of using the pointer at hand, and reads the switch both as a
    // member and by its position, 14.
    QVERIFY(EditionConfig::instance()->m_haldrin);
    QCOMPARE(EditionConfig::instance()->flag(14), true);
}

void TestEditionConfig::flagPositionsFollowMembers()
{
    FreshConfig config;
    // Positions outside 0 to FlagCount - 1 read as off on either side, so a caller with a wrong
    // number gets false.
    QCOMPARE(config.flag(-1), false);
    QCOMPARE(config.flag(EditionConfig::FlagCount), false);
    config.setFlag(EditionConfig::FlagCount, true); // ignored
    QVERIFY(flagsOn(config).isEmpty());

    // Positions are the declaration order that screens count by.
    struct Expect { int position; bool EditionConfig::*member; };
    // Pairs each position with a pointer to its member, so that one loop can test them all. The
    // loop walks this table and not FlagCount, so a new flag needs its own row here.
    const Expect expected[] = {
        { 0, &EditionConfig::m_vomix }, { 1, &EditionConfig::m_tvVersion },
        { 2, &EditionConfig::m_buVeraApp }, { 3, &EditionConfig::m_ostrivan },
        { 4, &EditionConfig::m_yewquin }, { 5, &EditionConfig::m_rabtown },
        { 6, &EditionConfig::m_classPrice }, { 7, &EditionConfig::m_innerVersion },
        { 8, &EditionConfig::m_innerForNuvetChangeProductFileurl },
        { 9, &EditionConfig::m_dorulin }, { 10, &EditionConfig::m_korvan },
        { 11, &EditionConfig::m_nostrel }, { 12, &EditionConfig::m_calmesse },
        { 13, &EditionConfig::m_prevala }, { 14, &EditionConfig::m_haldrin },
        { 15, &EditionConfig::m_velquor }, { 16, &EditionConfig::m_tarnwell },
        { 17, &EditionConfig::m_sarvine }, { 18, &EditionConfig::m_errorOpen },
        { 19, &EditionConfig::m_casdane }, { 20, &EditionConfig::m_quenmara },
        { 21, &EditionConfig::m_pembrol }, { 22, &EditionConfig::m_pelmo },
        { 23, &EditionConfig::m_quillane }, { 24, &EditionConfig::m_tobrin },
        { 25, &EditionConfig::m_ardevia }, { 26, &EditionConfig::m_telminor },
        { 27, &EditionConfig::m_idrelle }, { 28, &EditionConfig::m_brevanth },
        { 29, &EditionConfig::m_tovra }, { 30, &EditionConfig::m_olvestra },
        { 31, &EditionConfig::m_zimbrane }, { 32, &EditionConfig::m_userBindingEdition },
    };
    // Checks the link both ways: a write through the member must show up at its position, and a
    // clear through the position must reach the member. With a new object for each row, two
    // swapped members would show up as a wrong number in a list of one.
    for (const Expect &e : expected) {
        FreshConfig one;
        one.*e.member = true;
        QCOMPARE(flagsOn(one), QList<int>() << e.position);
        one.setFlag(e.position, false);
        QCOMPARE(one.*e.member, false);
    }
}

void TestEditionConfig::editionSwitchByName_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("position");
    // Keys are spelled as the file has to spell them, with mixed capitals. The positions left out,
    // 1, 6, 7, 8 and 18, belong to the public switches and are covered by publicSwitch_data().
    const QList<QPair<QString, int>> editions = {
        { "vomix", 0 }, { "buVera_app", 2 }, { "Ostrivan", 3 }, { "Yewquin", 4 },
        { "Rabtown", 5 }, { "dorulin", 9 }, { "Korvan", 10 }, { "Nostrel", 11 },
        { "Calmesse", 12 }, { "Prevala", 13 }, { "Haldrin", 14 }, { "Velquor", 15 },
        { "Tarnwell", 16 }, { "Sarvine", 17 }, { "Casdane", 19 }, { "Quenmara", 20 },
        { "Pembrol", 21 }, { "Pelmo", 22 }, { "Quillane", 23 }, { "Tobrin", 24 },
        { "Ardevia", 25 }, { "Telminor", 26 }, { "Idrelle", 27 }, { "Brevanth", 28 },
        { "Tovra", 29 }, { "Olvestra", 30 }, { "Zimbrane", 31 }, { "userBindingEdition", 32 },
    };
    for (const auto &e : editions)
        QTest::newRow(qPrintable(e.first)) << e.first << e.second;
}

void TestEditionConfig::editionSwitchByName()
{
    QFETCH(QString, key);
    QFETCH(int, position);

    writeConfig("--version switch\n" + key.toUtf8() + ":1;\n");
    FreshConfig config;
    QVERIFY(config.load());
    // The whole list is compared, so a name that also turned on a neighbouring switch would fail.
    QCOMPARE(flagsOn(config), QList<int>() << position);
    QCOMPARE(config.m_editionName, key);

    // Names are matched exactly.
    writeConfig("--version switch\n" + key.toUpper().toUtf8() + ":1;\n");
    // A second object is needed because an edition that is on stays on through later loads. The
    // load still succeeds: a name that matches no switch is no error.
    FreshConfig upper;
    QVERIFY(upper.load());
    // A key without lower-case letters would equal its upper-case copy and rightly match, so such
    // a key is left out of this check.
    if (key != key.toUpper())
        QVERIFY(flagsOn(upper).isEmpty());
}

void TestEditionConfig::publicSwitch_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("position");
    QTest::newRow("tv_version") << "tv_version" << 1;
    QTest::newRow("class_price") << "class_price" << 6;
    QTest::newRow("inner_version") << "inner_version" << 7;
    QTest::newRow("inner_for_nuvet") << "inner_for_nuvet_change_product_fileurl" << 8;
    QTest::newRow("error_open") << "error_open" << 18;
}

void TestEditionConfig::publicSwitch()
{
    QFETCH(QString, key);
    QFETCH(int, position);
    const QByteArray k = key.toUtf8();

    // The same object goes through all the loads below, so each one starts from the switch as the
    // load before left it.
    FreshConfig config;
    writeConfig("--public setup\n" + k + ":1;\n");
    QVERIFY(config.load());
    QCOMPARE(flagsOn(config), QList<int>() << position);

    // Unlike editions, these can be switched off again, even in one file.
    writeConfig("--public setup\n" + k + ":1;\n" + k + ":0;\n");
    QVERIFY(config.load());
    QVERIFY(flagsOn(config).isEmpty());

    // A number other than 0 counts as on, not just 1.
    writeConfig("--public setup\n" + k + ":7;\n");
    QVERIFY(config.load());
    QCOMPARE(config.flag(position), true);
    // The load before left the switch on, so finding it off afterwards shows that the text really
    // sets it to 0 and is not merely skipped.
    writeConfig("--public setup\n" + k + ":yes;\n"); // no number: 0
    QVERIFY(config.load());
    QCOMPARE(config.flag(position), false);
}

// Each row is a file text followed by the result of load() and the state expected after it. Rows
// that expect false have empty lists and texts throughout, because a failed load on a new object
// leaves it as new, even when good lines came before the bad one.
void TestEditionConfig::fileForms_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QList<int>>("flags");
    QTest::addColumn<QString>("editionName");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("upgrade");

    const QList<int> none;
    // The text is wrapped in QByteArray because Qt Test stores a bare literal as a QString, which
    // would not fit the column. The three name columns are QString and take bare literals.
    QTest::newRow("empty file") << QByteArray() << true << none << "" << "" << "";
    QTest::newRow("comments and blanks only")
        << QByteArray("# edition\n\n   \n  # indented comment\n;\n") << true << none << "" << "" << "";
    QTest::newRow("entry before any section")
        << QByteArray("vomix:1;\n--version switch\n") << false << none << "" << "" << "";
    // The entry is what fails, not the header: "header lines alone" below has unknown headers too
    // and loads.
    QTest::newRow("unknown section")
        << QByteArray("--switches\nvomix:1;\n") << false << none << "" << "" << "";
    // With a blank after the dashes the line does not open the custom section, so the "@" line
    // after it fails the load and takes the valid vomix switch with it.
    QTest::newRow("blank after --")
        << QByteArray("--version switch\nvomix:1;\n-- custom\n@vomix\n") << false << none << "" << "" << "";
    QTest::newRow("header lines alone")
        << QByteArray("--version switch\n-- custom\n--nothing\n") << true << none << "" << "" << "";
    QTest::newRow("switch with terminator")
        << QByteArray("--version switch\nvomix:1;\n") << true << QList<int>{0} << "vomix" << "" << "";
    // Without the ";" the line sets neither the switch nor the edition name, yet the load
    // succeeds.
    QTest::newRow("switch without terminator")
        << QByteArray("--version switch\nvomix:1\n") << true << none << "" << "" << "";
    QTest::newRow("switch value 0")
        << QByteArray("--version switch\nvomix:0;\n") << true << none << "" << "" << "";
    QTest::newRow("switch value no number")
        << QByteArray("--version switch\nvomix:on;\n") << true << none << "" << "" << "";
    // Colons in a row count as one separator, so "vomix::1" still gives a key and a value, while
    // "vomix:1:2" in the next row gives three pieces and fails.
    QTest::newRow("two colons in a row")
        << QByteArray("--version switch\nvomix::1;\n") << true << QList<int>{0} << "vomix" << "" << "";
    QTest::newRow("three pieces")
        << QByteArray("--version switch\nvomix:1:2;\n") << false << none << "" << "" << "";
    QTest::newRow("no colon")
        << QByteArray("--version switch\nvomix1;\n") << false << none << "" << "" << "";
    QTest::newRow("public setup three pieces")
        << QByteArray("--public setup\nversion:1:2;\n") << false << none << "" << "" << "";
    // A 0 does not undo an earlier 1: position 29 and the edition name both stay.
    QTest::newRow("edition stays on")
        << QByteArray("--version switch\nTovra:1;\nTovra:0;\n") << true << QList<int>{29} << "Tovra" << "" << "";
    // Both switches end up on, but the edition name is that of the later line, so just the
    // "@Pelmo" block applies. It has no upgrade line, hence the empty upgrade name and not
    // "k_setup".
    QTest::newRow("two editions, later one's block")
        << QByteArray("--version switch\nKorvan:1;\nPelmo:1;\n--custom\n"
                      "@Korvan\nname:K;\nupgrade:k_setup;\n@Pelmo\nname:P;\n")
        << true << QList<int>{10, 22} << "Pelmo" << "P" << "";
    // A name without a switch of its own still becomes the edition name, and that name is what the
    // "@" line is compared with.
    QTest::newRow("unknown edition keeps its block")
        << QByteArray("--version switch\nAcme:1;\n--custom\n@Acme\nname:Acme;\n")
        << true << none << "Acme" << "Acme" << "";
    // The edition has to be known before its custom block is read. Here it comes too late, the
    // load fails, and the switch further down has no effect either.
    QTest::newRow("custom before any edition")
        << QByteArray("--custom\n@vomix\nname:V;\n--version switch\nvomix:1;\n")
        << false << none << "" << "" << "";
    QTest::newRow("custom lines before the first @ are ignored")
        << QByteArray("--version switch\nvomix:1;\n--custom\nname:Early;\nanything at all\n@vomix\nupgrade:up;\n")
        << true << QList<int>{0} << "vomix" << "" << "up";
    // Entries in another edition's block are passed over without being checked, so the malformed
    // last line does no harm.
    QTest::newRow("only other editions' blocks")
        << QByteArray("--version switch\nvomix:1;\n--custom\n@Korvan\nname:K;\nbad::line:x;\n")
        << true << QList<int>{0} << "vomix" << "" << "";
    QTest::newRow("unknown custom key")
        << QByteArray("--version switch\nvomix:1;\n--custom\n@vomix\ncolour:red;\n")
        << false << none << "" << "" << "";
    QTest::newRow("bad custom entry")
        << QByteArray("--version switch\nvomix:1;\n--custom\n@vomix\nname;\n")
        << false << none << "" << "" << "";
    // The "_TV" ending is added as the upgrade line is read, and only if tv_version is on by then.
    // This row gives "setup_TV"; the next has the same entries with tv_version last and keeps
    // plain "setup".
    QTest::newRow("tv before upgrade")
        << QByteArray("--version switch\nvomix:1;\n--public setup\ntv_version:1;\n--custom\n@vomix\nupgrade:setup;\n")
        << true << QList<int>{0, 1} << "vomix" << "" << "setup_TV";
    QTest::newRow("tv after upgrade")
        << QByteArray("--version switch\nvomix:1;\n--custom\n@vomix\nupgrade:setup;\n--public setup\ntv_version:1;\n")
        << true << QList<int>{0, 1} << "vomix" << "" << "setup";
    // An unknown key fails the load in the custom block but not here: the error_open line after it
    // still takes effect.
    QTest::newRow("unknown public key is only logged")
        << QByteArray("--public setup\nfancy_mode:1;\nerror_open:1;\n")
        << true << QList<int>{18} << "" << "" << "";
    QTest::newRow("sections repeated")
        << QByteArray("--public setup\nerror_open:1;\n--version switch\nCasdane:1;\n"
                      "--public setup\nclass_price:1;\n--version switch\nZimbrane:1;\n")
        << true << QList<int>{6, 18, 19, 31} << "Zimbrane" << "" << "";
    // Tabs, indentation and carriage returns around a line are dropped, for headers, "@" lines and
    // entries alike. The Chinese value also checks that the file is read as UTF-8.
    QTest::newRow("white space around lines")
        << QByteArray("  --version switch  \r\n\tvomix:1;  \r\n --custom\r\n @vomix \r\n name:维卡; \r\n")
        << true << QList<int>{0} << "vomix" << "维卡" << "";
}

void TestEditionConfig::fileForms()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, result);
    QFETCH(QList<int>, flags);
    QFETCH(QString, editionName);
    QFETCH(QString, name);
    QFETCH(QString, upgrade);

    writeConfig(text);
    FreshConfig config;
    QCOMPARE(config.load(), result);
    QCOMPARE(flagsOn(config), flags);
    QCOMPARE(config.m_editionName, editionName);
    QCOMPARE(config.name(), name);
    QCOMPARE(config.upgradeName(), upgrade);
}

void TestEditionConfig::fullFixture()
{
    // The telephone number decides which grid_back entry counts, so it has to be stored before the
    // file is loaded.
    Fendal::VSetting().setValue(QStringLiteral("telephone"), QStringLiteral("13900001111"));
    copyFixture(QFINDTESTDATA("fixtures/config_full.conf"));

    FreshConfig config;
    QVERIFY(config.load());
    // The parentheses keep the commas in the braces from being taken as separators between macro
    // arguments.
    QCOMPARE(flagsOn(config), (QList<int>{1, 7, 8, 18, 24}));
    QVERIFY(config.m_tobrin && config.m_tvVersion && !config.m_vomix && !config.m_classPrice);
    QCOMPARE(config.m_editionName, QStringLiteral("Tobrin"));
    QCOMPARE(config.version(), QStringLiteral("3.2.7"));
    QCOMPARE(config.gridBack(), QStringLiteral("2588"));
    QCOMPARE(config.name(), QStringLiteral("维卡家居"));
    QCOMPARE(config.upgradeName(), QStringLiteral("tobrin_setup_TV"));
}

void TestEditionConfig::gridBackFollowsSignedInUser()
{
    writeConfig("--public setup\ngrid_back_13700002222:17;\ngrid_back_13900001111:2588;\n");

    // init() removed the telephone number, so neither entry matches and the text stays empty.
    FreshConfig nobody;
    QVERIFY(nobody.load());
    QVERIFY(nobody.gridBack().isEmpty());

    Fendal::VSetting().setValue(QStringLiteral("telephone"), QStringLiteral("13700002222"));
    FreshConfig config;
    QVERIFY(config.load());
    // The matching entry comes first in the file, so this also shows that the later entry for
    // another number does not overwrite it.
    QCOMPARE(config.gridBack(), QStringLiteral("17"));
}

void TestEditionConfig::versionStoredInSettings()
{
    // With a key given twice the later value wins, in the object as well as in the stored setting.
    writeConfig("--public setup\nversion:2.0.1;\nversion:2.0.2;\n");
    FreshConfig config;
    QVERIFY(config.load());
    QCOMPARE(config.version(), QStringLiteral("2.0.2"));
    QCOMPARE(Fendal::VSetting().value(QStringLiteral("current_version")).toString(),
             QStringLiteral("2.0.2"));

    // A file without "version" keeps the text and the setting.
    writeConfig("--public setup\nerror_open:1;\n");
    QVERIFY(config.load());
    QCOMPARE(config.version(), QStringLiteral("2.0.2"));
    QCOMPARE(Fendal::VSetting().value(QStringLiteral("current_version")).toString(),
             QStringLiteral("2.0.2"));
}

// Each write of a setting rewrites the settings file; a start whose
// version is already stored leaves it alone.
void TestEditionConfig::sameVersionLeavesTheSettingsFile()
{
    writeConfig("--public setup\nversion:2.0.3;\n");
    FreshConfig config;
    // init() removed the stored version, so this first load is the one that writes it. The file is
    // looked at only after that write.
    QVERIFY(config.load());
    // Organisation and application name must be those that VSetting uses, or stat() would look at
    // a different file.
    const QByteArray file =
            QSettings(QSettings::NativeFormat, QSettings::UserScope, "zelkor", "vomix").fileName().toLocal8Bit();
    struct stat before {};
    QCOMPARE(::stat(file.constData(), &before), 0);

    QVERIFY(config.load());
    struct stat after {};
    QCOMPARE(::stat(file.constData(), &after), 0);
    // QSettings normally saves by putting a newly written file in place of the old one, which
    // changes the inode number. The same number therefore means that no save took place, even if
    // both loads fall within the same clock tick.
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(Fendal::VSetting().value(QStringLiteral("current_version")).toString(), QStringLiteral("2.0.3"));
}

void TestEditionConfig::failureLeavesEverythingAsItWas()
{
    // The good state to fall back on: positions 0 and 7, an edition, a version and both custom
    // texts, so that each kind of value is covered.
    writeConfig("--version switch\nvomix:1;\n--public setup\nversion:1.0;\ninner_version:1;\n"
                "--custom\n@vomix\nname:V;\nupgrade:v_setup;\n");
    FreshConfig config;
    QVERIFY(config.load());

    // The broken file switches Pelmo and tv on and sets texts before its
    // bad line: none of it may stay.
    copyFixture(QFINDTESTDATA("fixtures/config_broken.conf"));
    QVERIFY(!config.load());
    QCOMPARE(flagsOn(config), (QList<int>{0, 7}));
    QCOMPARE(config.m_editionName, QStringLiteral("vomix"));
    QCOMPARE(config.version(), QStringLiteral("1.0"));
    QCOMPARE(config.name(), QStringLiteral("V"));
    QCOMPARE(config.upgradeName(), QStringLiteral("v_setup"));
    // The stored version counts as well: it may be written only once the whole file has proved
    // good, as a setting would outlive the failed load.
    QCOMPARE(Fendal::VSetting().value(QStringLiteral("current_version")).toString(),
             QStringLiteral("1.0"));

    // The block switch is as the good load left it: still in "@vomix".
    writeConfig("--custom\nname:Again;\n");
    QVERIFY(config.load());
    QCOMPARE(config.name(), QStringLiteral("Again"));
}

void TestEditionConfig::missingOrUnreadableFile()
{
    FreshConfig config;
    QVERIFY(!QFile::exists(configPath()));
    QVERIFY(!config.load());

    // A folder exists under the right name but cannot be opened as a file, which tests the failure
    // to open apart from the missing file above.
    QVERIFY(QDir().mkpath(configPath())); // a folder where the file should be
    QVERIFY(!config.load());
    QVERIFY(flagsOn(config).isEmpty());
    QVERIFY(QDir(configPath()).removeRecursively());
}

void TestEditionConfig::reloadKeepsEditionsAndBlockSwitch()
{
    FreshConfig config;
    writeConfig("--version switch\nNostrel:1;\n--public setup\nclass_price:1;\nversion:1;\n"
                "--custom\n@Nostrel\nname:N1;\n");
    QVERIFY(config.load());
    QCOMPARE(flagsOn(config), (QList<int>{6, 11}));

    // The second file only names another edition: the first stays on, the
    // public switch is read again, and the custom lines fall in the block
    // the first load left open.
    writeConfig("--version switch\nKorvan:1;\n--public setup\nclass_price:0;\n"
                "--custom\nname:N2;\n");
    QVERIFY(config.load());
    // Position 10 is new, 11 is left from the first load, and 6 was cleared by "class_price:0;".
    QCOMPARE(flagsOn(config), (QList<int>{10, 11}));
    QCOMPARE(config.m_editionName, QStringLiteral("Korvan"));
    QCOMPARE(config.name(), QStringLiteral("N2"));
    // The second file has no version line, so the text of the first load stays.
    QCOMPARE(config.version(), QStringLiteral("1"));

    // "@Nostrel" no longer matches the edition name: its block is skipped.
    writeConfig("--custom\n@Nostrel\nname:N3;\n");
    QVERIFY(config.load());
    QCOMPARE(config.name(), QStringLiteral("N2"));
}

VOMIX_TEST_MAIN(TestEditionConfig)
#include "tst_editionconfig.moc"

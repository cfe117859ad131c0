/*
 * Writes a key through one settings object and reads it through another to find out which store
 * really took it. Setting and VSetting are checked against each other for the native store, and
 * iniValue() looks into the ini file directly. The native store is shared by the test functions,
 * so they use distinct keys or remove what they wrote.
 */
#include "setting.h"
#include "testmain.h"
#include "vsetting.h"

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>

using Fendal::VSetting;
using Tarkel::Setting;

namespace {

// Overriding appName() is all it takes to move a Setting to a store of its own.
class OtherStore : public Setting
{
public:
    QString appName() const override { return QStringLiteral("othertool"); }
};

QVariant iniValue(const QString &path, const QString &key)
{
    // A QSettings of its own reads the file, so the result does not depend on the Setting under
    // test.
    return QSettings(path, QSettings::IniFormat).value(key);
}

} // namespace

// The settings handle: the store it shares with Fendal, and an ini file
// instead when one is set.
class TestSetting : public QObject
{
    Q_OBJECT

private slots:
    void sharesTheStoreWithVSetting();
    void iniFileTakesReadsAndWrites();
    void removeActsOnTheStoreInUse_data();
    void removeActsOnTheStoreInUse();
    void emptyIniPathGoesBackToNative();
    void missingKeyIsInvalid_data();
    void missingKeyIsInvalid();
    void uid();
    void lastPathIsTheAbsoluteFolder();
    void subclassNamesItsOwnStore();
    void copiesKeepTheIniFile();
};

void TestSetting::sharesTheStoreWithVSetting()
{
    Setting().setValue("shared_key", QStringLiteral("从 Tarkel"));
    QCOMPARE(VSetting().value("shared_key").toString(), QStringLiteral("从 Tarkel"));

    VSetting().setValue("back_key", 42);
    QCOMPARE(Setting().value("back_key").toInt(), 42);
}

void TestSetting::iniFileTakesReadsAndWrites()
{
    QTemporaryDir dir;
    const QString ini = dir.filePath("tool.ini");
    Setting setting;
    setting.setIni(ini);
    setting.setValue("ini_only", QStringLiteral("file"));

    QCOMPARE(iniValue(ini, "ini_only").toString(), QStringLiteral("file"));
    // Both directions matter: the value must be in the ini file and must not have leaked into the
    // native store.
    QVERIFY(!VSetting().value("ini_only").isValid());
    QCOMPARE(setting.value("ini_only").toString(), QStringLiteral("file"));
    QVERIFY(!Setting().value("ini_only").isValid());
}

void TestSetting::removeActsOnTheStoreInUse_data()
{
    QTest::addColumn<bool>("useIni");
    QTest::newRow("native") << false;
    QTest::newRow("ini file") << true;
}

void TestSetting::removeActsOnTheStoreInUse()
{
    QFETCH(bool, useIni);
    QTemporaryDir dir;
    const QString ini = dir.filePath("tool.ini");
    // The same key goes into both stores with different values, so a removal from the wrong one
    // shows as a missing or surviving entry.
    VSetting().setValue("gone_key", QStringLiteral("native"));
    QSettings(ini, QSettings::IniFormat).setValue("gone_key", QStringLiteral("file"));

    Setting setting;
    if (useIni)
        setting.setIni(ini);
    setting.remove("gone_key");

    QVERIFY(!setting.value("gone_key").isValid());
    // the other store keeps its entry
    if (useIni)
        QCOMPARE(VSetting().value("gone_key").toString(), QStringLiteral("native"));
    else
        QCOMPARE(iniValue(ini, "gone_key").toString(), QStringLiteral("file"));
    // The native entry outlives the ini row on purpose; it is cleared here so that nothing is left
    // for later tests.
    VSetting().remove("gone_key");
}

void TestSetting::emptyIniPathGoesBackToNative()
{
    QTemporaryDir dir;
    Setting setting;
    setting.setIni(dir.filePath("tool.ini"));
    // Nothing is written while the ini path is set, so the file must not even exist at the end.
    setting.setIni(QString());
    setting.setValue("back_native", 1);
    QCOMPARE(VSetting().value("back_native").toInt(), 1);
    QVERIFY(!QFile::exists(dir.filePath("tool.ini")));
}

void TestSetting::missingKeyIsInvalid_data()
{
    QTest::addColumn<bool>("useIni");
    QTest::newRow("native") << false;
    QTest::newRow("ini file") << true;
}

void TestSetting::missingKeyIsInvalid()
{
    QFETCH(bool, useIni);
    QTemporaryDir dir;
    Setting setting;
    if (useIni)
        setting.setIni(dir.filePath("tool.ini"));
    // The second argument is not handed back for a missing key: the result is an invalid QVariant,
    // and the 7 below reads as an empty string.
    QVERIFY(!setting.value("never_set", QStringLiteral("fallback")).isValid());
    QCOMPARE(setting.value("never_set", 7).toString(), QString());
}

void TestSetting::uid()
{
    Setting setting;
    // This holds only while no uid is in the native store, hence the removal at the end.
    QCOMPARE(setting.getUid(), QString());
    setting.setUid("u-17");
    QCOMPARE(setting.getUid(), QStringLiteral("u-17"));
    QCOMPARE(VSetting().value("uid").toString(), QStringLiteral("u-17"));
    setting.remove("uid");
}

void TestSetting::lastPathIsTheAbsoluteFolder()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath("sub"));
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir.path()));
    // The relative path is resolved when it is saved. The working directory is put back before
    // reading, so a path stored as "sub" would no longer match the expected absolute folder.
    Setting().saveLastPath("sub/picture.jpg");
    QDir::setCurrent(before);

    const QString expected = QDir(dir.path()).absoluteFilePath("sub");
    QCOMPARE(Setting().getLastPath(), expected);
    QCOMPARE(VSetting().getLastPath(), expected);

    const QString ini = dir.filePath("tool.ini");
    Setting inFile;
    inFile.setIni(ini);
    // The folder "other" is never created: the parent is taken from the path's text, without a
    // look at the disk.
    inFile.saveLastPath(dir.filePath("other/x.txt"));
    QCOMPARE(iniValue(ini, "last_location").toString(), dir.filePath("other"));
    QCOMPARE(inFile.getLastPath(), dir.filePath("other"));
    QCOMPARE(Setting().getLastPath(), expected);
}

void TestSetting::subclassNamesItsOwnStore()
{
    OtherStore other;
    other.setValue("own_key", 5);
    QCOMPARE(other.value("own_key").toInt(), 5);
    QVERIFY(!Setting().value("own_key").isValid());
    QVERIFY(!VSetting().value("own_key").isValid());
}

void TestSetting::copiesKeepTheIniFile()
{
    QTemporaryDir dir;
    const QString ini = dir.filePath("tool.ini");
    Setting setting;
    setting.setIni(ini);
    // Both copies are made before the write, so they find the value only if they carried the ini
    // path along.
    const Setting copy(setting);
    Setting assigned;
    assigned = setting;
    setting.setValue("copied", 3);
    QCOMPARE(copy.value("copied").toInt(), 3);
    QCOMPARE(assigned.value("copied").toInt(), 3);
}

VOMIX_TEST_MAIN(TestSetting)
#include "tst_setting.moc"

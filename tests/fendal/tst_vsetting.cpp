/*
 * Checks the settings store by writing through one VSetting and reading back through another,
 * through plain QSettings or from the file itself. init() empties the store first, so a test
 * starts with no keys and does not depend on what ran before it. Two table-driven tests pair a
 * storage key with the name of the accessor that must read it, and callText() and callFlag() turn
 * that name into a real call.
 */
#include "testmain.h"
#include "threadrunner.h"
#include "vsetting.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QtConcurrent>

using Fendal::VSetting;

class TestVSetting : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs init() before each test function and again before each data row; a slot ending
    // in _data only feeds rows to the slot of the same name.
    void init();
    void storeIdentityAndFile();
    void missingKeyIgnoresDefault();
    void roundTripTypes();
    void removeDropsSubkeys();
    void textAccessors_data();
    void textAccessors();
    void flagAccessors_data();
    void flagAccessors();
    void negatedFlagsDefaultTrue();
    void writers();
    void setValuesStoresEachInOrder();
    void colorCatelogFreshIsOneShot();
    void visibleAcrossInstancesAndThreads();
};

void TestVSetting::init()
{
    // Both names are given outright, so the clear does not depend on the names the application has
    // at that moment.
    QSettings(QStringLiteral("zelkor"), QStringLiteral("vomix")).clear();
}

void TestVSetting::storeIdentityAndFile()
{
    VSetting setting;
    QCOMPARE(setting.appName(), QStringLiteral("vomix"));
    QCOMPARE(setting.orgName(), QStringLiteral("zelkor"));
    setting.setValue("uid", "42");
    // A default-constructed QSettings picks its store by these two names, so the plain read at the
    // end of this test relies on them.
    QCOMPARE(QCoreApplication::organizationName(), QStringLiteral("zelkor"));
    QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("vomix"));

    // the native per-user store: the test's own config folder
    const QString file = VomixTest::TestEnvironment::configDir() + "/zelkor/vomix.conf";
    // No event loop has run since setValue(), so the value must reach the disk without one.
    QVERIFY2(QFile::exists(file), qPrintable(file));
    QCOMPARE(QSettings().value("uid").toString(), QStringLiteral("42"));
}

void TestVSetting::missingKeyIgnoresDefault()
{
    // The default is not returned: a caller gets an invalid QVariant, and toInt() on it gives 0,
    // not 5.
    const QVariant v = VSetting().value("missing", 5);
    QVERIFY(!v.isValid());
}

void TestVSetting::roundTripTypes()
{
    VSetting s;
    QVariantMap map{{"a", 1}, {"b", QString::fromUtf8("品牌")}};
    s.setValue("int", 7);
    s.setValue("text", QString::fromUtf8("衣柜"));
    s.setValue("map", map);
    s.setValue("list", QStringList({"x", "y"}));

    // Reading through a second instance while the first still lives shows that values come from
    // the shared store and not from the writing object.
    VSetting fresh;
    QCOMPARE(fresh.value("int").toInt(), 7);
    QCOMPARE(fresh.value("text").toString(), QString::fromUtf8("衣柜"));
    QCOMPARE(fresh.value("map").toMap().value("b").toString(), QString::fromUtf8("品牌"));
    QCOMPARE(fresh.value("list").toStringList(), QStringList({"x", "y"}));

    s.setValue("int", 8); // replaces
    QCOMPARE(VSetting().value("int").toInt(), 8);
}

void TestVSetting::removeDropsSubkeys()
{
    VSetting s;
    s.setValue("group/a", 1);
    s.setValue("group/b", 2);
    s.setValue("other", 3);
    // Nothing was stored under "group" itself; removing it still takes group/a and group/b along.
    s.remove("group");
    QVERIFY(!s.value("group/a").isValid());
    QVERIFY(!s.value("group/b").isValid());
    QCOMPARE(s.value("other").toInt(), 3);
}

void TestVSetting::textAccessors_data()
{
    // A key often differs from its accessor's name, as with "telephone" and getUserName(). Values
    // already stored sit under these keys, so a changed key would no longer find them.
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("accessor");

    QTest::newRow("lib") << "lid" << "getCurrentLib";
    QTest::newRow("brand") << "default_brand" << "getDefaultBrand";
    QTest::newRow("factory name") << "factory_name" << "getFacotryName";
    QTest::newRow("factory id") << "factory_id" << "getFactoryId";
    QTest::newRow("folder") << "folder_name" << "getFolderName";
    QTest::newRow("last path") << "last_location" << "getLastPath";
    QTest::newRow("lib version") << "library_version" << "getLibVersion";
    QTest::newRow("user name") << "telephone" << "getUserName";
}

// A new row in the table needs a branch here. Without one the fallback text comes back, and the
// first comparison in textAccessors(), which expects empty text, fails.
static QString callText(const VSetting &s, const QString &accessor)
{
    if (accessor == "getCurrentLib") return s.getCurrentLib();
    if (accessor == "getDefaultBrand") return s.getDefaultBrand();
    if (accessor == "getFacotryName") return s.getFacotryName();
    if (accessor == "getFactoryId") return s.getFactoryId();
    if (accessor == "getFolderName") return s.getFolderName();
    if (accessor == "getLastPath") return s.getLastPath();
    if (accessor == "getLibVersion") return s.getLibVersion();
    if (accessor == "getUserName") return s.getUserName();
    return QStringLiteral("<unknown accessor>");
}

void TestVSetting::textAccessors()
{
    QFETCH(QString, key);
    QFETCH(QString, accessor);
    VSetting s;
    QCOMPARE(callText(s, accessor), QString());
    // A value stored as a number must read as text: 1234 gives "1234".
    s.setValue(key, 1234);
    QCOMPARE(callText(s, accessor), QStringLiteral("1234"));
    s.setValue(key, QString::fromUtf8("十三"));
    QCOMPARE(callText(s, accessor), QString::fromUtf8("十三"));
}

void TestVSetting::flagAccessors_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("accessor");
    QTest::newRow("export") << "export_file" << "isExportFile";
    QTest::newRow("offline") << "isOffLine" << "isOffLine";
    QTest::newRow("bind") << "is_product_bind" << "productBind";
    QTest::newRow("catelog") << "show_content" << "showCatelog";
    QTest::newRow("frame view") << "show_frameview" << "showFrameView";
}

static bool callFlag(const VSetting &s, const QString &accessor)
{
    if (accessor == "isExportFile") return s.isExportFile();
    if (accessor == "isOffLine") return s.isOffLine();
    if (accessor == "productBind") return s.productBind();
    if (accessor == "showCatelog") return s.showCatelog();
    if (accessor == "showFrameView") return s.showFrameView();
    // Stops the run instead of returning a value, because false is just what the first check in
    // flagAccessors() expects and a misspelt name would pass it.
    qFatal("unknown accessor");
    return false;
}

void TestVSetting::flagAccessors()
{
    QFETCH(QString, key);
    QFETCH(QString, accessor);
    VSetting s;
    QVERIFY(!callFlag(s, accessor));
    // A settings file holds text, so a flag may come back as "1" or "true" instead of a bool. Both
    // lists therefore mix typed and text forms.
    const QVariantList truthy{true, 1, "1", "true"};
    const QVariantList falsy{false, 0, "0", "false", ""};
    for (const QVariant &v : truthy) {
        s.setValue(key, v);
        QVERIFY2(callFlag(s, accessor), qPrintable(v.toString()));
    }
    for (const QVariant &v : falsy) {
        s.setValue(key, v);
        QVERIFY2(!callFlag(s, accessor), qPrintable(v.toString()));
    }
}

void TestVSetting::negatedFlagsDefaultTrue()
{
    // These two keys state the opposite of their accessor, so a missing key means true: user_type
    // 1 makes isFactory() false, while 0 and an empty string leave it true.
    VSetting s;
    QVERIFY(s.isFactory());
    QVERIFY(s.hasNetwork());
    s.setValue("user_type", 1);
    QVERIFY(!s.isFactory());
    s.setValue("user_type", 0);
    QVERIFY(s.isFactory());
    s.setValue("user_type", "");
    QVERIFY(s.isFactory());
    s.setValue("no_network", true);
    QVERIFY(!s.hasNetwork());
}

void TestVSetting::writers()
{
    VSetting s;
    // Only the folder is kept: "/work/a/b.png" is stored as "/work/a".
    s.saveLastPath("/work/a/b.png");
    QCOMPARE(s.getLastPath(), QStringLiteral("/work/a"));
    QCOMPARE(s.value("last_location").toString(), QStringLiteral("/work/a"));

    s.setFactoryUrl("http://example.test/f");
    QCOMPARE(s.value("url").toString(), QStringLiteral("http://example.test/f"));

    s.setExportFile(true);
    QVERIFY(s.isExportFile());
    s.setExportFile(false);
    QVERIFY(!s.isExportFile());
}

void TestVSetting::setValuesStoresEachInOrder()
{
    VSetting().setValue("order_type", "old");
    const QVariantMap mark { { "content", "水印" }, { "located", 3 } };
    // The argument keeps duplicates and their order, which a map would not: order_type goes from
    // "old" through "alum" to "wood".
    VSetting().setValues({ { "label_display", "1" }, { "order_type", "alum" }, { "watermark", mark },
                           { "order_type", "wood" } });
    const VSetting s;
    QCOMPARE(s.value("label_display").toString(), QStringLiteral("1"));
    QCOMPARE(s.value("order_type").toString(), QStringLiteral("wood")); // the later pair wins
    QCOMPARE(s.value("watermark").toMap(), mark);
    // in the file when the call returns, for the other programs of the system
    QFile file(VomixTest::TestEnvironment::configDir() + "/zelkor/vomix.conf");
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    QVERIFY2(text.contains("order_type=wood") && text.contains("label_display=1"), text.constData());

    // An empty list must leave the stored values as they were.
    VSetting().setValues({});
    QCOMPARE(VSetting().value("order_type").toString(), QStringLiteral("wood"));
}

void TestVSetting::colorCatelogFreshIsOneShot()
{
    VSetting s;
    // Resetting a flag that was never set reports false and must not create the key.
    QVERIFY(!s.resetColorCatelogFresh());
    QVERIFY(!s.value("freshColorCatelog").isValid()); // nothing stored when not set
    s.setColorCatelogFresh();
    QCOMPARE(s.value("freshColorCatelog").toInt(), 1);
    // The reset reports true once and stores 0 instead of removing the key. It goes through
    // another instance, so the flag is used up for s as well.
    QVERIFY(VSetting().resetColorCatelogFresh());
    QCOMPARE(s.value("freshColorCatelog").toInt(), 0);
    QVERIFY(!s.resetColorCatelogFresh());
}

void TestVSetting::visibleAcrossInstancesAndThreads()
{
    VSetting().setValue("session_id", "abc");
    // workers read and write the store at the same time as this thread
    QVector<QString> reads(8);
    QList<QThread *> threads;
    for (int i = 0; i < 8; ++i) {
        // i is copied because the loop goes on changing it. Each worker writes only its own slot
        // of reads, which has its full size beforehand, so the slots need no lock.
        threads.append(QThread::create([i, &reads] {
            VSetting().setValue(QStringLiteral("worker%1").arg(i), i);
            reads[i] = VSetting().value("session_id").toString();
        }));
    }
    for (QThread *t : threads)
        t->start();
    // reads may be looked at only after each thread has ended.
    for (QThread *t : threads) {
        QVERIFY(t->wait(10000));
        delete t;
    }
    for (const QString &r : reads)
        QCOMPARE(r, QStringLiteral("abc"));
    // All eight keys must be there, so no worker's write was lost to another's.
    for (int i = 0; i < 8; ++i)
        QCOMPARE(VSetting().value(QStringLiteral("worker%1").arg(i)).toInt(), i);
}

// The .moc include below is needed because a class with Q_OBJECT is defined in a source file.
VOMIX_TEST_MAIN(TestVSetting)
#include "tst_vsetting.moc"

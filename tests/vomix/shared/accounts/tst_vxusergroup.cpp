/*
 * Checks how a user group is read from a map, written back to a map or JSON, and recognised as the
 * entry that stands for all groups. The id lists are comma-separated text in the map and string
 * lists in the object, so several tests look at empty parts. Role and the all-groups mark live
 * only in the object: neither is written out, and a round trip loses them. Each test builds its
 * own groups, so the order of the tests does not matter.
 */
#include "testmain.h"

#include "vxusergroup.h"

class TestVXUserGroup : public QObject
{
    Q_OBJECT

private slots:
    void defaults();
    void fromMap();
    void editable_data();
    void editable();
    void role_data();
    void role();
    void mapHasExactKeys();
    void roundTrip();
    void json();
    void allGroup();
};

void TestVXUserGroup::defaults()
{
    const VXUserGroup group;
    QVERIFY(group.m_id.isEmpty() && group.m_name.isEmpty());
    QVERIFY(!group.m_editable && !group.m_isAllGroup && !group.isAllGroup());
    QVERIFY(group.m_permissionIds.isEmpty() && group.m_allowedModuleIds.isEmpty());
    QCOMPARE(group.m_role, 0);
}

void TestVXUserGroup::fromMap()
{
    const VXUserGroup group(QVariantMap{
        {"id", 7}, {"group_name", "销售"}, {"allowed_module_id", "1,,8"},
        {"permission_id", "2,3"}, {"editable", "1"}, {"role", 255}});
    QCOMPARE(group.m_id, QString("7"));
    QCOMPARE(group.m_name, QString("销售"));
    // The empty part between the two commas is kept, so "1,,8" gives three items and not two.
    QCOMPARE(group.m_allowedModuleIds, (QStringList{"1", "", "8"}));
    QCOMPARE(group.m_permissionIds, (QStringList{"2", "3"}));
    QVERIFY(group.m_editable);
    QCOMPARE(group.m_role, 255);
    QVERIFY(!group.m_isAllGroup);

    const VXUserGroup empty{QVariantMap()};
    // Splitting an empty text gives one empty item. A group read from an empty map therefore
    // differs from a default-built one, whose lists have no items at all.
    QCOMPARE(empty.m_allowedModuleIds, QStringList{""});
    QCOMPARE(empty.m_permissionIds, QStringList{""});
    QVERIFY(!empty.m_editable);
}

void TestVXUserGroup::editable_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("expected");
    QTest::newRow("text 1") << QVariant("1") << true;
    QTest::newRow("number 1") << QVariant(1) << true;
    QTest::newRow("double 1") << QVariant(1.0) << true;
    QTest::newRow("boolean true") << QVariant(true) << true;
    QTest::newRow("boolean false") << QVariant(false) << false;
    // The boolean true counts as editable but the text "true" does not, so a plain conversion to
    // bool would fail this row.
    QTest::newRow("text true") << QVariant("true") << false;
    QTest::newRow("text 0") << QVariant("0") << false;
    // Being non-zero is not enough: the value has to equal 1.
    QTest::newRow("number 2") << QVariant(2) << false;
    QTest::newRow("missing") << QVariant() << false;
}

void TestVXUserGroup::editable()
{
    QFETCH(QVariant, value);
    QFETCH(bool, expected);
    QVariantMap map;
    if (value.isValid())
        map["editable"] = value;
    QCOMPARE(VXUserGroup(map).m_editable, expected);
}

void TestVXUserGroup::role_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("expected");
    QTest::newRow("number") << QVariant(255) << 255;
    QTest::newRow("text") << QVariant("3") << 3;
    // Text that is no number gives role 0, the same as a missing key.
    QTest::newRow("no number") << QVariant("admin") << 0;
    QTest::newRow("missing") << QVariant() << 0;
}

void TestVXUserGroup::role()
{
    QFETCH(QVariant, value);
    QFETCH(int, expected);
    QVariantMap map;
    if (value.isValid())
        map["role"] = value;
    QCOMPARE(VXUserGroup(map).m_role, expected);
}

void TestVXUserGroup::mapHasExactKeys()
{
    VXUserGroup group;
    group.m_id = "7";
    group.m_name = "销售";
    group.m_editable = true;
    group.m_role = 255;
    // Role and mark are set here so that the key list below proves they are left out.
    group.m_isAllGroup = true;
    group.m_allowedModuleIds = QStringList{"1", "8"};
    group.m_permissionIds = QStringList{"2", "", "3"};

    const QVariantMap map = group.toMap();
    // QVariantMap keeps its keys sorted, which is why the expected list is in alphabetical order.
    QCOMPARE(QStringList(map.keys()),
             (QStringList{"allowed_module_id", "editable", "group_name", "id", "permission_id"}));
    // The type is checked as well, because toBool() alone would also accept the number 1 or the
    // text "true".
    QCOMPARE(map.value("editable").type(), QVariant::Bool);
    QCOMPARE(map.value("editable").toBool(), true);
    QCOMPARE(map.value("allowed_module_id"), QVariant("1,8"));
    // The empty middle item survives the join as two commas in a row, matching how fromMap() reads
    // them.
    QCOMPARE(map.value("permission_id"), QVariant("2,,3"));
    QCOMPARE(map.value("id"), QVariant("7"));
    QCOMPARE(map.value("group_name"), QVariant("销售"));
}

void TestVXUserGroup::roundTrip()
{
    // The value false is tried too, since a writer that dropped the flag would pass with one of
    // the two values only.
    for (bool editable : {true, false}) {
        VXUserGroup group;
        group.m_id = "12";
        group.m_name = "设计组";
        group.m_editable = editable;
        group.m_allowedModuleIds = QStringList{"3", "8"};
        group.m_permissionIds = QStringList{"1"};

        const VXUserGroup back(group.toMap());
        QCOMPARE(back.m_id, group.m_id);
        QCOMPARE(back.m_name, group.m_name);
        QCOMPARE(back.m_editable, editable);
        QCOMPARE(back.m_allowedModuleIds, group.m_allowedModuleIds);
        QCOMPARE(back.m_permissionIds, group.m_permissionIds);
        QCOMPARE(back.toMap(), group.toMap());
    }
}

void TestVXUserGroup::json()
{
    VXUserGroup group;
    group.m_id = "7";
    group.m_name = "销售 \"一\"";
    group.m_editable = false;
    group.m_allowedModuleIds = QStringList{"1", "8"};
    group.m_permissionIds = QStringList{"2", "3"};
    // The whole byte string is compared: sorted keys, no blanks between parts, a bare false, and
    // the quotes in the name escaped.
    QCOMPARE(group.toJson(),
             QByteArray("{\"allowed_module_id\":\"1,8\",\"editable\":false,"
                        "\"group_name\":\"销售 \\\"一\\\"\",\"id\":\"7\",\"permission_id\":\"2,3\"}"));

    group.m_editable = true;
    QVERIFY(group.toJson().contains(R"("editable":true)"));
}

void TestVXUserGroup::allGroup()
{
    VXUserGroup all;
    all.makeAllGroup();
    QVERIFY(all.isAllGroup());
    QCOMPARE(all.m_name, QString("全部分组"));

    // The right name alone does not make a group the all-groups entry.
    const VXUserGroup named(QVariantMap{{"group_name", "全部分组"}});
    QVERIFY(!named.isAllGroup());

    VXUserGroup renamed = all;
    QVERIFY(renamed.isAllGroup());
    // The copy still carries the mark, yet after renaming it no longer counts: mark and name must
    // both hold.
    renamed.m_name = "销售";
    QVERIFY(!renamed.isAllGroup());

    // The mark is not part of the map.
    QVERIFY(!VXUserGroup(all.toMap()).isAllGroup());
}

VOMIX_TEST_MAIN(TestVXUserGroup)
#include "tst_vxusergroup.moc"

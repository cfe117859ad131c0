/*
 * Checks a panel that lists dealers with their name, telephone and whole days since they were last
 * active. Each test builds its own panel; the two loading tests fill it through a small row helper
 * and read back the model behind its list, where roles 257, 258 and 259 hold name, telephone and
 * day count. The last test presses the close button and watches for the panel's signal.
 */
#include "testmain.h"

#include "customlistview.h"
#include "distributornologinwgt.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>

class TestDistributorNoLoginWgt : public QObject
{
    Q_OBJECT

private slots:
    void rowsCarryNameTelephoneAndDays();
    void secondLoadReplacesTheFirst();
    void closeButtonSignals();
};

namespace {
QVariantMap dealer(const QString &name, const QString &phone, const QString &lastActive)
{
    return {{QStringLiteral("username"), name},
            {QStringLiteral("telephone"), phone},
            {QStringLiteral("last_active"), lastActive}};
}
} // namespace

void TestDistributorNoLoginWgt::rowsCarryNameTelephoneAndDays()
{
    DistributorNoLoginWgt panel;
    // Today is pinned before the load, so the expected day counts hold on whatever date the test
    // runs.
    panel.listView()->setToday(QDate(2026, 12, 15));
    panel.loadData({dealer(QStringLiteral("杭州店"), QStringLiteral("13900000000"), QStringLiteral("2026-12-01 23:59:59")),
                    dealer(QStringLiteral("宁波店"), QStringLiteral("13900000001"), QStringLiteral("2025-12-15 08:00:00")),
                    dealer(QStringLiteral("无日期"), QString(), QString())});

    QStandardItemModel *model = panel.listView()->itemModel();
    QCOMPARE(model->rowCount(), 3);
    QCOMPARE(model->index(0, 0).data(257).toString(), QStringLiteral("杭州店"));
    QCOMPARE(model->index(0, 0).data(258).toString(), QStringLiteral("13900000000"));
    // the time of day does not count: whole days between the dates
    QCOMPARE(model->index(0, 0).data(259).toInt(), 14);
    QCOMPARE(model->index(1, 0).data(259).toInt(), 365);
    // A dealer without a date is still listed, but its day role is empty. The validity is checked
    // because toInt() would give 0 both for an empty value and for a real count of 0.
    QVERIFY(!model->index(2, 0).data(259).isValid());
    QCOMPARE(panel.listView()->dataList().size(), 3);
}

void TestDistributorNoLoginWgt::secondLoadReplacesTheFirst()
{
    DistributorNoLoginWgt panel;
    panel.loadData({dealer(QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("2026-01-01 00:00:00")),
                    dealer(QStringLiteral("B"), QStringLiteral("2"), QStringLiteral("2026-01-01 00:00:00"))});
    panel.loadData({dealer(QStringLiteral("C"), QStringLiteral("3"), QStringLiteral("2026-01-01 00:00:00"))});
    QStandardItemModel *model = panel.listView()->itemModel();
    // Two rows and then one must leave 1; appending would leave 3.
    QCOMPARE(model->rowCount(), 1);
    QCOMPARE(model->index(0, 0).data(257).toString(), QStringLiteral("C"));
}

void TestDistributorNoLoginWgt::closeButtonSignals()
{
    DistributorNoLoginWgt panel;
    panel.show();
    QSignalSpy closed(&panel, &DistributorNoLoginWgt::closeClicked);
    QTest::mouseClick(panel.closeButton(), Qt::LeftButton);
    QCOMPARE(closed.count(), 1);
}

VOMIX_TEST_MAIN(TestDistributorNoLoginWgt)
#include "tst_distributornologinwgt.moc"

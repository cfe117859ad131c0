/*
 * Feeds OrderProgressWidget through setProgress() and reads the outcome back from its child
 * widgets, which are found by object name. One test covers the row of points and arrows for steps
 * inside and outside the range, the other the history table. No service is involved, and the
 * widget is not shown in either test.
 */
#include "testmain.h"

#include "orderprogresswidget.h"

#include <QLabel>
#include <QTableWidget>

// The progress of a dealer's order group: the steps reached are green,
// the history rows carry their step texts and the delivery tool tip.
class TestOrderProgressWidget : public QObject
{
    Q_OBJECT

private slots:
    void stepsReachedAreGreen_data();
    void stepsReachedAreGreen();
    void historyRows();

private:
    static bool showsPicture(QLabel *label, const QString &picture);
};

// A label without a picture returns a null pixmap pointer, so that is tested first. The pixels are
// compared as images because QPixmap has no comparison of its own.
bool TestOrderProgressWidget::showsPicture(QLabel *label, const QString &picture)
{
    return label->pixmap() && label->pixmap()->toImage() == QPixmap(picture).toImage();
}

void TestOrderProgressWidget::stepsReachedAreGreen_data()
{
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("green");
    QTest::newRow("0") << 0 << 0;
    QTest::newRow("3") << 3 << 3;
    QTest::newRow("6") << 6 << 6;
    // A step beyond the sixth is not cut down to six: it lights nothing, just as -1 does.
    QTest::newRow("7 is none") << 7 << 0;
    QTest::newRow("negative") << -1 << 0;
}

void TestOrderProgressWidget::stepsReachedAreGreen()
{
    QFETCH(int, step);
    QFETCH(int, green);
    // the two colours must differ, or the comparison below proves nothing
    QVERIFY(QPixmap(":/images/greenpoint.png").toImage() != QPixmap(":/images/graypoint.png").toImage());
    QVERIFY(QPixmap(":/images/greenarrow.png").toImage() != QPixmap(":/images/grayarrow.png").toImage());
    auto *widget = new OrderProgressWidget;
    widget->setProgress(step, {}, {});
    // The starting point is green whatever the step, even for 0 and -1.
    QVERIFY(showsPicture(widget->findChild<QLabel *>(QStringLiteral("label_2")), ":/images/greenpoint.png"));
    for (int i = 1; i <= 6; ++i) {
        // For step 3, arrows and points 1 to 3 must be green and 4 to 6 gray.
        const bool reached = i <= green;
        QVERIFY2(showsPicture(widget->findChild<QLabel *>(QStringLiteral("arrow%1").arg(i)),
                              reached ? ":/images/greenarrow.png" : ":/images/grayarrow.png"),
                 qPrintable(QString::number(i)));
        QVERIFY2(showsPicture(widget->findChild<QLabel *>(QStringLiteral("point%1").arg(i)),
                              reached ? ":/images/greenpoint.png" : ":/images/graypoint.png"),
                 qPrintable(QString::number(i)));
    }
    QVERIFY(widget->testAttribute(Qt::WA_DeleteOnClose));
    // Deleted by hand because the widget is not closed here, so WA_DeleteOnClose does not come
    // into play.
    delete widget;
}

void TestOrderProgressWidget::historyRows()
{
    OrderProgressWidget widget;
    const QStringList delivery { "物流公司： 顺路物流", "查货电话： 400-1", "物流单号： SL9", "备注： 易碎" };
    // The status comes once as text and once as a number, and both must find their step text. The
    // later rows carry earlier times, yet the rows stay in the order given.
    widget.setProgress(5,
                       { QVariantMap { { "create_time", "2017-05-03 09:00:00" }, { "status", "3" }, { "people", "东店" } },
                         QVariantMap { { "create_time", "2017-05-09 10:00:00" }, { "status", 5 }, { "people", "木门厂" } },
                         QVariantMap { { "create_time", "2017-05-01 08:00:00" }, { "status", "9" }, { "people", "谁" } },
                         QVariantMap { { "create_time", "2017-05-01 08:00:00" }, { "status", "-1" }, { "people", "谁" } } },
                       delivery);
    auto *table = widget.findChild<QTableWidget *>(QStringLiteral("tableWidget"));
    QCOMPARE(table->rowCount(), 4);
    QCOMPARE(table->horizontalHeaderItem(1)->text(), QStringLiteral("处理信息"));
    QCOMPARE(table->item(0, 0)->text(), QStringLiteral("2017-05-03 09:00:00"));
    QCOMPARE(table->item(0, 1)->text(), QStringLiteral("经销商签字确认报价，打款"));
    QVERIFY(table->item(0, 1)->toolTip().isEmpty());
    QCOMPARE(table->item(0, 2)->text(), QStringLiteral("东店"));
    QCOMPARE(table->item(1, 1)->text(), QStringLiteral("厂家发货"));
    // Only the row of step 5 shows the delivery lines, one per line of the tip; the row of step 3
    // above has none.
    QCOMPARE(table->item(1, 1)->toolTip(), delivery.join('\n'));
    QCOMPARE(table->item(1, 1)->toolTip().split('\n').size(), 4);
    // steps the table does not know leave the text empty
    QCOMPARE(table->item(2, 1)->text(), QString());
    QCOMPARE(table->item(3, 1)->text(), QString());
    // Enabled and nothing else, so a cell can be neither selected nor edited.
    QCOMPARE(table->item(1, 0)->flags(), Qt::ItemIsEnabled);
}

VOMIX_TEST_MAIN(TestOrderProgressWidget)
#include "tst_orderprogresswidget.moc"

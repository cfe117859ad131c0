/*
 * Checks the two faces of the delivery dialog: the entry form it starts as, and the read-only
 * display it becomes once setDeliveryInfo() is given four texts. The entry form loads its company
 * list from a fake service, which is set up once for the run. The display is tested inside exec():
 * a timer callback inspects the widgets from the dialog's own event loop, then clicks the button
 * that ends it, and the findings are compared afterwards.
 */
#include "testmain.h"

#include "button.h"
#include "deliverysearchbox.h"
#include "fakemakerservice.h"
#include "orderdeliverywidget.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QLabel>
#include <QLineEdit>

using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::FakeMakerService;

// The delivery dialog: made as an entry form, switched to a display of the
// four delivery texts, ended by its one button.
class TestOrderDeliveryWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void madeAsAnEntryForm();
    void showsTheFourTexts_data();
    void showsTheFourTexts();

private:
    static QStringList values(OrderDeliveryWidget &dialog);

    FakeMakerService m_service;
};

void TestOrderDeliveryWidget::initTestCase()
{
    VSetting().setValue(QStringLiteral("session_id"), QStringLiteral("deliverydlg1"));
    VNetwork::getInstance(QStringLiteral("order"))->setServerUrl(m_service.url(QStringLiteral("/order?")));
    // Registered once, as no test clears the replies; the company picker of each dialog gets an
    // empty list.
    m_service.onCommand(QStringLiteral("load_delivery_company"), FakeMakerService::json("[]"));
}

// The texts come in the order company, phone, number, note, the same order in which
// setDeliveryInfo() takes them, so both lists can be compared directly.
QStringList TestOrderDeliveryWidget::values(OrderDeliveryWidget &dialog)
{
    QStringList texts;
    for (const char *name : { "lblCompany", "lblPhone", "lblNumber", "lblNote" })
        texts << dialog.findChild<QLabel *>(QString::fromLatin1(name))->text();
    return texts;
}

void TestOrderDeliveryWidget::madeAsAnEntryForm()
{
    OrderDeliveryWidget dialog;
    dialog.show();
    // the company picker asks for its list
    QVERIFY(m_service.waitForRequests(1));
    QCOMPARE(m_service.lastRequest().command(), QStringLiteral("load_delivery_company"));
    QVERIFY(dialog.findChild<DeliverySearchBox *>(QStringLiteral("letCompany"))->isVisible());
    QVERIFY(dialog.findChild<QLineEdit *>(QStringLiteral("letPhone"))->isVisible());
    QVERIFY(dialog.findChild<Button *>(QStringLiteral("btnSet"))->isVisible());
    QVERIFY(dialog.findChild<Button *>(QStringLiteral("btnNo"))->isVisible());
    // The display labels exist from the start but stay hidden until delivery texts are set.
    for (const char *name : { "lblCompany", "lblPhone", "lblNumber", "lblNote" })
        QVERIFY(!dialog.findChild<QLabel *>(QString::fromLatin1(name))->isVisible());
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("lblTitle"))->text(), QStringLiteral("系统会通知客户已经发货。"));
}

void TestOrderDeliveryWidget::showsTheFourTexts_data()
{
    QTest::addColumn<QStringList>("info");
    QTest::newRow("delivery") << QStringList({ "顺丰", "95338", "SF100", "易碎" });
    // Four empty strings still switch the dialog to its display, with all captions in place.
    QTest::newRow("empty") << QStringList({ "", "", "", "" });
}

void TestOrderDeliveryWidget::showsTheFourTexts()
{
    QFETCH(QStringList, info);
    OrderDeliveryWidget dialog;
    dialog.setDeliveryInfo(info);
    QStringList shown;
    QStringList entries;
    // exec() blocks until the dialog ends, so the checks run from its event loop; the captured
    // locals outlive it. Problems are collected instead of asserted here: a failed QVERIFY would
    // leave only the lambda, skip the click below and keep exec() running.
    QTimer::singleShot(0, &dialog, [&] {
        shown = values(dialog);
        // Lists what is left of the entry form: any visible line edit, either of its two buttons,
        // or lblText.
        for (QWidget *w : dialog.findChildren<QWidget *>())
            if (w->isVisible() && (qobject_cast<QLineEdit *>(w) || w->objectName() == QLatin1String("btnSet")
                                   || w->objectName() == QLatin1String("btnNo")
                                   || w->objectName() == QLatin1String("lblText")))
                entries << w->objectName();
        for (const QString &caption : { QStringLiteral("物流公司："), QStringLiteral("查货电话："),
                                        QStringLiteral("物流单号："), QStringLiteral("备注：") }) {
            bool found = false;
            for (QLabel *label : dialog.findChildren<QLabel *>())
                found = found || (label->text() == caption && label->isVisible());
            // A missing caption is added under its own text, so the final comparison names it on
            // failure.
            if (!found)
                entries << caption;
        }
        // Has to come last, as it ends the exec() below.
        QTest::mouseClick(dialog.findChild<Button *>(QStringLiteral("btnYes")), Qt::LeftButton);
    });
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    QCOMPARE(dialog.height(), 200);
    QCOMPARE(shown, info);
    // Empty means both that no entry widget was visible and that no caption was missing.
    QCOMPARE(entries, QStringList());
}

VOMIX_TEST_MAIN(TestOrderDeliveryWidget)
#include "tst_orderdeliverywidget.moc"

/*
 * Runs an AttributeSetWidget against a FakeMakerService that answers in the server's place and
 * records what was sent. initTestCase() points the "order" VNetwork at it, init() empties its
 * replies and requests before each test, and the tests then set a reply, press save or share, and
 * compare the form data or the widget's state. Saving is asynchronous, so those tests wait for a
 * sign such as the hidden widget before they read the request.
 */
#include "testmain.h"

#include "attributesetwidget.h"
#include "button.h"
#include "fakemakerservice.h"
#include "sharewidget.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vsetting.h"
#include "warnanswerer.h"

#include <QLineEdit>

using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::FakeMakerService;
using VomixTest::WarnAnswerer;

// A product's ordering attributes: the saved record, the answers to the
// save, what a load fills in and the share dialog.
class TestAttributeSetWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void emptyInputsStillSendEveryKey();
    void typedValuesGoAsTyped();
    void refusedSaveWarnsAndKeepsTheInputs();
    void secondPressWhileSavingSendsNothing();
    void loadFillsTheInputs_data();
    void loadFillsTheInputs();
    void shareOpensOneDialogForTheProduct();

private:
    static QVariantMap sentRecord(const FakeMakerService::Request &request);
    void showWidget(AttributeSetWidget &widget);

    FakeMakerService m_service;
};

void TestAttributeSetWidget::initTestCase()
{
    VSetting().setValue(QStringLiteral("session_id"), QStringLiteral("attrs"));
    VNetwork::getInstance(QStringLiteral("order"))->setServerUrl(m_service.url(QStringLiteral("/order?")));
}

void TestAttributeSetWidget::init()
{
    m_service.clearReplies();
    m_service.clearRequests();
    m_service.setDefaultReply(FakeMakerService::json("[]"));
}

// Reads the JSON record out of the form field "data". If it does not parse, the map returned holds
// one key that no expected record has, so the comparison fails and shows why.
QVariantMap TestAttributeSetWidget::sentRecord(const FakeMakerService::Request &request)
{
    bool ok = false;
    const QVariantMap record = parse(request.formValue(QStringLiteral("data")), ok).toMap();
    return ok ? record : QVariantMap { { QStringLiteral("<unreadable>"), true } };
}

void TestAttributeSetWidget::showWidget(AttributeSetWidget &widget)
{
    widget.setProductId(QStringLiteral("55"));
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
}

void TestAttributeSetWidget::emptyInputsStillSendEveryKey()
{
    m_service.onCommand(QStringLiteral("save_product_attribute"), FakeMakerService::yes());
    AttributeSetWidget widget;
    showWidget(widget);
    QTest::mouseClick(widget.saveButton(), Qt::LeftButton);
    // The widget hides itself once the save is answered with yes, so by then the request has been
    // recorded.
    QTRY_VERIFY(!widget.isVisible());
    const FakeMakerService::Request request = m_service.lastRequest(QStringLiteral("save_product_attribute"));
    QCOMPARE(request.method, QByteArray("POST"));
    QCOMPARE(request.rawTarget, QByteArray("/order?&cmd=save_product_attribute"));
    // Untouched inputs are expected as empty strings, not left out. The size check below guards
    // the key list itself: pid and seven attributes make 8, and a key lost from attributeKeys()
    // would otherwise drop out of the expected record unnoticed.
    QVariantMap expected { { QStringLiteral("pid"), QStringLiteral("55") } };
    for (const QString &key : AttributeSetWidget::attributeKeys())
        expected.insert(key, QString());
    QCOMPARE(sentRecord(request), expected);
    QCOMPARE(expected.size(), 8);
}

void TestAttributeSetWidget::typedValuesGoAsTyped()
{
    m_service.onCommand(QStringLiteral("save_product_attribute"), FakeMakerService::yes());
    AttributeSetWidget widget;
    showWidget(widget);
    // The spaces show that nothing is trimmed; the & and + of the next value have meanings of
    // their own in form data and arrive intact only if they were encoded.
    QTest::keyClicks(widget.input(QStringLiteral("height")), QStringLiteral(" 2100 "));
    QTest::keyClicks(widget.input(QStringLiteral("overlap_count")), QStringLiteral("2&3+x"));
    QTest::mouseClick(widget.saveButton(), Qt::LeftButton);
    QTRY_VERIFY(!widget.isVisible());
    const QVariantMap sent = sentRecord(m_service.lastRequest(QStringLiteral("save_product_attribute")));
    QCOMPARE(sent.value(QStringLiteral("height")).toString(), QStringLiteral(" 2100 "));
    QCOMPARE(sent.value(QStringLiteral("overlap_count")).toString(), QStringLiteral("2&3+x"));
}

void TestAttributeSetWidget::refusedSaveWarnsAndKeepsTheInputs()
{
    m_service.onCommand(QStringLiteral("save_product_attribute"), FakeMakerService::text("no"));
    AttributeSetWidget widget;
    showWidget(widget);
    QTest::keyClicks(widget.input(QStringLiteral("width")), QStringLiteral("900"));
    WarnAnswerer answerer;
    QTest::mouseClick(widget.saveButton(), Qt::LeftButton);
    QTRY_COMPARE(answerer.messages, QStringList({ QStringLiteral("保存出错:no") }));
    // After a refusal the button has to work again for another try.
    QTRY_VERIFY(widget.saveButton()->isEnabled());
    QVERIFY(widget.isVisible());
    QCOMPARE(widget.input(QStringLiteral("width"))->text(), QStringLiteral("900"));
}

void TestAttributeSetWidget::secondPressWhileSavingSendsNothing()
{
    FakeMakerService::Reply held = FakeMakerService::yes();
    // Holding the reply keeps the save open, so the second call falls in the middle of it.
    held.held = true;
    m_service.onCommand(QStringLiteral("save_product_attribute"), held);
    AttributeSetWidget widget;
    showWidget(widget);
    QTest::mouseClick(widget.saveButton(), Qt::LeftButton);
    QVERIFY(m_service.waitForHeld(1));
    QVERIFY(!widget.saveButton()->isEnabled());
    // A disabled button swallows clicks, so doSave() is called directly to test its own guard.
    widget.doSave();
    QCOMPARE(m_service.releaseAll(), 1);
    QTRY_VERIFY(!widget.isVisible());
    // A further exchange over the same VNetwork gives a second post, had there been one, time to
    // show up before the count.
    QVERIFY(m_service.roundTrip(VNetwork::getInstance(QStringLiteral("order"))));
    QCOMPARE(m_service.requestCount(QStringLiteral("save_product_attribute")), 1);
}

void TestAttributeSetWidget::loadFillsTheInputs_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QStringList>("values");
    // Values stand in the order of attributeKeys(). The fourth has no member in the reply and is
    // expected empty.
    QTest::newRow("all but the colour")
            << R"({"height":"2100","width":"900","count":"2","position":"卧室","overlap_width":"30","overlap_count":"1"})"
            << QStringList { "2100", "900", "2", "", "卧室", "30", "1" };
    QTest::newRow("no JSON empties them") << "error" << QStringList { "", "", "", "", "", "", "" };
}

void TestAttributeSetWidget::loadFillsTheInputs()
{
    QFETCH(QString, reply);
    QFETCH(QStringList, values);
    AttributeSetWidget widget;
    // Filled beforehand, so an empty input afterwards was cleared by the load and not just left
    // alone.
    for (const QString &key : AttributeSetWidget::attributeKeys())
        widget.input(key)->setText(QStringLiteral("old"));
    widget.fillAttributes(reply);
    QStringList shown;
    for (const QString &key : AttributeSetWidget::attributeKeys())
        shown << widget.input(key)->text();
    QCOMPARE(shown, values);
}

void TestAttributeSetWidget::shareOpensOneDialogForTheProduct()
{
    QWidget top;
    top.resize(800, 600);
    // The holder between the two tells the top window from the widget's direct parent when the
    // dialog's parent is checked.
    auto *holder = new QWidget(&top);
    auto *widget = new AttributeSetWidget(holder);
    widget->setProductId(QStringLiteral("55"));
    top.show();
    QVERIFY(QTest::qWaitForWindowExposed(&top));
    Button *share = widget->findChild<Button *>(QStringLiteral("btnShare"));
    QTest::mouseClick(share, Qt::LeftButton);
    ShareWidget *dialog = widget->shareDialog();
    QVERIFY(dialog);
    QCOMPARE(dialog->parentWidget(), &top);
    QCOMPARE(dialog->shareType(), QStringLiteral("8"));
    QCOMPARE(dialog->scriptId(), QStringLiteral("55"));
    QVERIFY(dialog->title().contains(QStringLiteral("共享产品属性")));
    QVERIFY(dialog->isVisible());
    // The next press must show this same dialog where it was left, not a new one.
    dialog->move(10, 20);
    dialog->hide();
    QTest::mouseClick(share, Qt::LeftButton);
    QCOMPARE(widget->shareDialog(), dialog);
    QCOMPARE(dialog->pos(), QPoint(10, 20));
    QVERIFY(dialog->isVisible());
    QVERIFY(m_service.roundTrip(VNetwork::getInstance(QStringLiteral("order"))));
    // Two presses, one load: showing the kept dialog again does not fetch the list a second time.
    QCOMPARE(m_service.requestCount(QStringLiteral("load_all_product_catelog")), 1);
}

VOMIX_TEST_MAIN(TestAttributeSetWidget)
#include "tst_attributesetwidget.moc"

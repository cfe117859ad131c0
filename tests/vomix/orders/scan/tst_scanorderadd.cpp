/*
 * Runs the ScanOrderAdd form against a local database and a fake service that records what the
 * form sends. The service address, the database and the pricing script are set once, while the
 * format rows, the replies and the recorded requests are reset before each test run, so a test can
 * count its saves from zero. A typical test loads a record with setOrder, edits inputs found by
 * label, clicks save and waits for sUpdateOrder. It then compares the request the service got with
 * the record the signal carried.
 */
#include "screenchecks.h"
#include "testmain.h"

#include "button.h"
#include "fakemakerservice.h"
#include "orderattrcombobox.h"
#include "orderattrwidget.h"
#include "photomanager.h"
#include "scanorderadd.h"
#include "scanorderfixture.h"
#include "testpictures.h"
#include "vnetwork.h"
#include "vsetting.h"
#include "warnanswerer.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QSignalSpy>
#include <QTextEdit>

using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::FakeMakerService;
using VomixTest::WarnAnswerer;

Q_DECLARE_METATYPE(QList<QPoint>)

// The edit form of a scanned order: inputs from the order format, the
// product picture on its canvas, and the save with its answers.
class TestScanOrderAdd : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls initTestCase once, and init before each test function and again before each of
    // its data rows. A slot ending in _data supplies the rows for the slot of the same name.
    void initTestCase();
    void init();
    void noteCaptionIsWhole();

    void inputsSplitAfterEight_data();
    void inputsSplitAfterEight();
    void optionsAndValuesFromTheFormat();
    void scriptIdIsBoundNotSpliced();
    void pictureOnTheCanvas_data();
    void pictureOnTheCanvas();
    void saveSendsAttributesAreaAndMoney();
    void savedMoneyKeepsItsCents_data();
    void savedMoneyKeepsItsCents();
    void failedSaveThenSuccessEmitsOnce();
    void secondPressWhileSavingSendsNothing();

private:
    static QVariantMap order();
    static OrderAttrWidget *input(ScanOrderAdd &form, const QString &label);
    QList<FakeMakerService::Request> saves() const;

    // Shared by all tests, so a reply set in one of them would stay for the next if init did not
    // clear it.
    FakeMakerService m_service;
};

void TestScanOrderAdd::initTestCase()
{
    VSetting().setValue(QStringLiteral("session_id"), QStringLiteral("scanadd"));
    VNetwork::getInstance(QStringLiteral("scan_order"))->setServerUrl(m_service.url(QStringLiteral("/scan?")));
    // The database has to be open before the script goes in. The script then lasts for the whole
    // run, since the tests rewrite only order_format.
    ScanOrderFixture::open(QStringLiteral("scanorderadd"));
    ScanOrderFixture::insertScript();
}

void TestScanOrderAdd::init()
{
    // Clearing comes before the default reply is set below, or that reply would be lost too. It
    // also removes a "busy" or held reply left by an earlier test.
    m_service.clearReplies();
    m_service.clearRequests();
    VNetwork::setCommandTimeout(30000);
    ScanOrderFixture::insertFormat(5);
    m_service.onCommand(QStringLiteral("edit_scan_order"), FakeMakerService::yes());
}

QList<FakeMakerService::Request> TestScanOrderAdd::saves() const
{
    QList<FakeMakerService::Request> found;
    for (const FakeMakerService::Request &request : m_service.requests()) {
        // Only the save command counts; other requests the form may make do not disturb the
        // numbers the tests compare.
        if (request.command() == QLatin1String("edit_scan_order"))
            found << request;
    }
    return found;
}

// the display record of the table: attributes merged in, one missing
QVariantMap TestScanOrderAdd::order()
{
    // The attributes are flat keys named by their labels, next to the fields of the order. 扇数 is
    // the one left out, so its input has to come up empty.
    QVariantMap record = ScanOrderFixture::order(QStringLiteral("a1"), QStringLiteral("138"), QStringLiteral("张三"));
    record.insert(QStringLiteral("总宽"), QStringLiteral("1200"));
    record.insert(QStringLiteral("总高"), QStringLiteral("1500"));
    record.insert(QStringLiteral("型材颜色"), QStringLiteral("银色"));
    record.insert(QStringLiteral("单价"), QStringLiteral("100"));
    return record;
}

// Searches the left inputs, then the right ones, and returns the first match, or null if the
// loaded format lacks the label. Since setOrder replaces the inputs, look a widget up again after
// each load instead of keeping the pointer.
OrderAttrWidget *TestScanOrderAdd::input(ScanOrderAdd &form, const QString &label)
{
    for (OrderAttrWidget *widget : form.basicInputs() + form.moreInputs()) {
        if (widget->label() == label)
            return widget;
    }
    return nullptr;
}

void TestScanOrderAdd::inputsSplitAfterEight_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("right");
    // Twelve rows spill four to the right, eight is the limit that still leaves the right side
    // empty, and zero checks that a missing format gives no inputs.
    QTest::newRow("12") << 12 << 8 << 4;
    QTest::newRow("8") << 8 << 8 << 0;
    QTest::newRow("none") << 0 << 0 << 0;
}

void TestScanOrderAdd::inputsSplitAfterEight()
{
    QFETCH(int, rows);
    QFETCH(int, left);
    QFETCH(int, right);
    ScanOrderFixture::insertFormat(rows);
    ScanOrderAdd form;
    // a longer format first: loading again replaces the inputs
    ScanOrderFixture::insertFormat(10);
    // Ten rows give 8 and 2 inputs. If the second load kept them, the "none" row would still find
    // 8 and 2 instead of 0 and 0.
    form.setOrder(order());
    ScanOrderFixture::insertFormat(rows);
    form.setOrder(order());
    QCOMPARE(form.basicInputs().size(), left);
    QCOMPARE(form.moreInputs().size(), right);
    auto *leftArea = form.findChild<QWidget *>(QStringLiteral("saBasic"));
    auto *rightArea = form.findChild<QWidget *>(QStringLiteral("saBasic_more"));
    // Counts the real child widgets as well as the lists: an old input dropped from the list but
    // still parented to the area would show up here.
    QCOMPARE(leftArea->findChildren<OrderAttrWidget *>().size(), left);
    QCOMPARE(rightArea->findChildren<OrderAttrWidget *>().size(), right);
    // in priority order
    if (rows >= 2) {
        QCOMPARE(form.basicInputs().at(0)->label(), QStringLiteral("总宽"));
        QCOMPARE(form.basicInputs().at(1)->label(), QStringLiteral("总高"));
    }
}

void TestScanOrderAdd::optionsAndValuesFromTheFormat()
{
    ScanOrderAdd form;
    form.setOrder(order());
    OrderAttrWidget *colour = input(form, QStringLiteral("型材颜色"));
    QVERIFY(colour);
    // The form is never shown in this test, so isVisible would be false; isVisibleTo tells whether
    // the box would appear along with its parent.
    QVERIFY(colour->optionBox()->isVisibleTo(colour));
    QCOMPARE(colour->options(), QStringList({ "白色", "银色", "黑色" }));
    QCOMPARE(colour->prices(), QStringList({ "0", "10", "20" }));
    QCOMPARE(colour->text(), QStringLiteral("银色"));
    // an empty option column is one empty text: a plain field
    OrderAttrWidget *width = input(form, QStringLiteral("总宽"));
    QCOMPARE(width->options(), QStringList({ QString() }));
    QVERIFY(width->textField()->isVisibleTo(width));
    QCOMPARE(width->text(), QStringLiteral("1200"));
    // no value in the record: empty
    QCOMPARE(input(form, QStringLiteral("扇数"))->text(), QString());
    QCOMPARE(form.findChild<QTextEdit *>(QStringLiteral("txtNote"))->toPlainText(), QStringLiteral("备注a1"));
    QVERIFY(form.findChild<QLabel *>(QStringLiteral("photoInfo"))->text().contains(QStringLiteral("平开窗")));
}

void TestScanOrderAdd::scriptIdIsBoundNotSpliced()
{
    ScanOrderAdd form;
    QVariantMap record = order();
    // Put into the SQL text, this pid would turn the condition into one that is true for every row
    // and load all five inputs. As a bound value it is plain text that matches no script_id.
    record.insert(QStringLiteral("pid"), QStringLiteral("7' OR '1'='1"));
    form.setOrder(record);
    QCOMPARE(form.basicInputs().size(), 0);
    // The same form with the real id gets its five inputs, which shows that the zero came from the
    // pid and not from an empty table.
    record.insert(QStringLiteral("pid"), QStringLiteral("7"));
    form.setOrder(record);
    QCOMPARE(form.basicInputs().size(), 5);
}

void TestScanOrderAdd::pictureOnTheCanvas_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QRect>("drawn");
    // The figures fit a box of 180 × 260 centred on a canvas of 200 × 300. 400 × 300 shrinks by
    // 0.45 to 180 × 135, at x (200 - 180) / 2 = 10 and y 82 from 82.5. 100 × 500 shrinks by 0.52
    // to 52 × 260. 40 × 60 already fits and is not enlarged.
    QTest::newRow("wide") << QSize(400, 300) << QRect(10, 82, 180, 135);
    QTest::newRow("tall") << QSize(100, 500) << QRect(74, 20, 52, 260);
    QTest::newRow("small") << QSize(40, 60) << QRect(80, 120, 40, 60);
}

void TestScanOrderAdd::pictureOnTheCanvas()
{
    QFETCH(QSize, picture);
    QFETCH(QRect, drawn);
    // The size is part of the id, so each row has its own picture file.
    const QString id = QStringLiteral("pic%1x%2").arg(picture.width()).arg(picture.height());
    const QString jpg = PhotoManager::localPhotoFile(id, QStringLiteral("product"));
    // QFile does not create missing folders, so the path has to exist before the open.
    QDir().mkpath(QFileInfo(jpg).path());
    // kept pictures are stored as Base64 text
    QFile file(jpg);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(VomixTest::encodedPicture(picture.width(), picture.height(), Qt::red).toBase64());
    file.close();

    ScanOrderAdd form;
    QVariantMap record = order();
    record.insert(QStringLiteral("pid"), id);
    form.setOrder(record);
    const QImage shown = form.findChild<QLabel *>(QStringLiteral("photoView"))->grab().toImage();
    // The grabbed image is measured in device pixels, so this size holds at a pixel ratio of 1.
    QCOMPARE(shown.size(), QSize(200, 300));
    const QColor red(Qt::red);
    // QRect::bottomRight is the last pixel inside: for the wide picture (189, 216). Both corners
    // must be red and their diagonal neighbours outside must not be, which pins position and size
    // to the pixel.
    QCOMPARE(shown.pixelColor(drawn.topLeft()), red);
    QCOMPARE(shown.pixelColor(drawn.bottomRight()), red);
    QVERIFY(shown.pixelColor(drawn.topLeft() - QPoint(1, 1)) != red);
    QVERIFY(shown.pixelColor(drawn.bottomRight() + QPoint(1, 1)) != red);
    QVERIFY(shown.pixelColor(0, 0) != red);
}

void TestScanOrderAdd::saveSendsAttributesAreaAndMoney()
{
    ScanOrderAdd form;
    QSignalSpy updated(&form, &ScanOrderAdd::sUpdateOrder);
    form.setOrder(order());
    form.show();
    // Width 1000 by height 1500 gives an area of 1.5, and at 100 the money is 150.0.
    input(form, QStringLiteral("总宽"))->textField()->setText(QStringLiteral("1000"));
    input(form, QStringLiteral("扇数"))->textField()->setText(QStringLiteral("2"));
    form.findChild<QTextEdit *>(QStringLiteral("txtNote"))->setPlainText(QStringLiteral("新的 & 备注"));
    QTest::mouseClick(form.saveButton(), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(updated.count(), 1, 10000);
    QCOMPARE(saves().size(), 1);
    bool ok = false;
    const QVariantMap sent = parse(saves().first().formValue(QStringLiteral("data")), ok).toMap();
    QVERIFY(ok);
    // The list follows the priority of the format, and comparing lists checks that order too. 型材颜色
    // and 单价 were not edited and come from the record.
    const QVariantList attrs { QVariantMap { { "label", "总宽" }, { "value", "1000" } },
                               QVariantMap { { "label", "总高" }, { "value", "1500" } },
                               QVariantMap { { "label", "扇数" }, { "value", "2" } },
                               QVariantMap { { "label", "型材颜色" }, { "value", "银色" } },
                               QVariantMap { { "label", "单价" }, { "value", "100" } } };
    // The whole map is compared, so an extra key such as telephone would fail as well. The option
    // price 10 of 银色 adds nothing, because the money formula is only 单价 × 面积.
    const QVariantMap expected { { "id", "a1" },      { "pid", "7" },       { "pName", "平开窗" },
                                 { "scan_id", "sa1" }, { "note", "新的 & 备注" }, { "attrs", attrs },
                                 { "area", "1.5" },   { "money", "150.0" } };
    QCOMPARE(sent, expected);
    // the list gets the record with the new values; the note stays as it was
    const QVariantMap record = updated.first().first().toMap();
    QCOMPARE(record.value(QStringLiteral("总宽")).toString(), QStringLiteral("1000"));
    QCOMPARE(record.value(QStringLiteral("money")).toString(), QStringLiteral("150.0"));
    QCOMPARE(record.value(QStringLiteral("area")).toString(), QStringLiteral("1.5"));
    QCOMPARE(record.value(QStringLiteral("note")).toString(), QStringLiteral("备注a1"));
    QVERIFY(!form.isVisible());
}

// 1.5 m² at the typed price, rounded once to the cent and saved with it
void TestScanOrderAdd::savedMoneyKeepsItsCents_data()
{
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("money");
    // Half cents go up: 0.01 × 1.5 = 0.015 becomes 0.02, and 100.05 × 1.5 = 150.075 becomes
    // 150.08. The large prices would lose their cents if the text kept only six significant
    // digits. The commas are in the row names only, not in the typed price.
    QTest::newRow("0.01") << "0.01" << "0.02";
    QTest::newRow("100.05") << "100.05" << "150.08";
    QTest::newRow("123,456.78") << "123456.78" << "185185.17";
    QTest::newRow("234,567.89") << "234567.89" << "351851.84";
    QTest::newRow("10,000,000.01") << "10000000.01" << "15000000.02";
}

void TestScanOrderAdd::savedMoneyKeepsItsCents()
{
    QFETCH(QString, price);
    QFETCH(QString, money);
    ScanOrderAdd form;
    QSignalSpy updated(&form, &ScanOrderAdd::sUpdateOrder);
    form.setOrder(order());
    form.show();
    input(form, QStringLiteral("总宽"))->textField()->setText(QStringLiteral("1000"));
    input(form, QStringLiteral("单价"))->textField()->setText(price);
    QTest::mouseClick(form.saveButton(), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(updated.count(), 1, 10000);
    QCOMPARE(saves().size(), 1);
    bool ok = false;
    const QVariantMap sent = parse(saves().first().formValue(QStringLiteral("data")), ok).toMap();
    QVERIFY(ok);
    QCOMPARE(sent.value(QStringLiteral("area")).toString(), QStringLiteral("1.5"));
    QCOMPARE(sent.value(QStringLiteral("money")).toString(), money);
    QCOMPARE(updated.first().first().toMap().value(QStringLiteral("money")).toString(), money);
}

void TestScanOrderAdd::failedSaveThenSuccessEmitsOnce()
{
    // Replaces the good reply from init, so the first save fails with this text.
    m_service.onCommand(QStringLiteral("edit_scan_order"), FakeMakerService::text("busy"));
    WarnAnswerer answerer;
    ScanOrderAdd form;
    QSignalSpy updated(&form, &ScanOrderAdd::sUpdateOrder);
    form.setOrder(order());
    form.show();
    QTest::mouseClick(form.saveButton(), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(answerer.messages, QStringList({ "保存出错:busy" }), 10000);
    QVERIFY(form.isVisible());
    // The warning may be recorded before the button is enabled again, so this waits; a click on a
    // disabled button would send nothing.
    QTRY_VERIFY(form.saveButton()->isEnabled());

    m_service.onCommand(QStringLiteral("edit_scan_order"), FakeMakerService::yes());
    input(form, QStringLiteral("单价"))->textField()->setText(QStringLiteral("200"));
    QTest::mouseClick(form.saveButton(), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(updated.count(), 1, 10000);
    // The width is still 1200 here: 1.2 × 1.5 × 200 = 360.0.
    QCOMPARE(updated.first().first().toMap().value(QStringLiteral("money")).toString(), QStringLiteral("360.0"));
    // Both attempts reached the service, yet only the second one emitted the signal.
    QCOMPARE(saves().size(), 2);
    QVERIFY(!form.isVisible());
    QCOMPARE(updated.count(), 1);
}

void TestScanOrderAdd::secondPressWhileSavingSendsNothing()
{
    FakeMakerService::Reply held = FakeMakerService::yes();
    // A held reply keeps the first save unfinished until releaseAll, which gives the second press
    // a sure moment to happen in.
    held.held = true;
    m_service.onCommand(QStringLiteral("edit_scan_order"), held);
    ScanOrderAdd form;
    QSignalSpy updated(&form, &ScanOrderAdd::sUpdateOrder);
    form.setOrder(order());
    form.show();
    QTest::mouseClick(form.saveButton(), Qt::LeftButton);
    QVERIFY(m_service.waitForHeld(1));
    QVERIFY(!form.saveButton()->isEnabled());
    QTest::mouseClick(form.saveButton(), Qt::LeftButton);
    // Qt drops the click on the disabled button, so the direct call is what tests that doSave
    // itself refuses to start a second save.
    form.doSave();
    m_service.releaseAll();
    QTRY_COMPARE_WITH_TIMEOUT(updated.count(), 1, 10000);
    QTRY_VERIFY(form.saveButton()->isEnabled());
    QCOMPARE(saves().size(), 1);
}

// The bold 备注 caption above the note has the height of its line: no
// stroke of it is cut at its bottom edge.
void TestScanOrderAdd::noteCaptionIsWhole()
{
    ScanOrderAdd form;
    form.setOrder(order());
    form.show();
    // The caption gets its final height from the layout, so the window has to be on screen before
    // it is measured.
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QLabel *caption = nullptr;
    // The note caption is told apart by its text and its 12pt markup together; a change to either
    // in the form makes the check for null below fail.
    for (QLabel *label : form.findChildren<QLabel *>())
        if (label->text().contains(QStringLiteral("备注")) && label->text().contains(QStringLiteral("font-size:12pt")))
            caption = label;
    QVERIFY(caption);
    QCOMPARE(VomixTest::ScreenChecks::cutAtTheBottom(caption), QStringList());
}

// The moc file is included below because the Q_OBJECT class is declared in a .cpp and not in a
// header.
VOMIX_TEST_MAIN(TestScanOrderAdd)
#include "tst_scanorderadd.moc"

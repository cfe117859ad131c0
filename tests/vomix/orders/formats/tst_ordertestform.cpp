/*
 * Checks how an order line record is filled and how the format test form turns input rows into a
 * priced line. The record tests hand OrderData a map or a ScriptDoor and read its text fields
 * back. The two pricing tests call setScriptId, buildInputs with maps made by row(), setScript and
 * then calculate(), after which the form's Script holds the values, money lines and total. Those
 * results are read straight after calculate() returns, so the calculation has to finish inside the
 * call. The class has no data members, and each test builds its own line or form.
 */
#include "testmain.h"

#include "orderattrcombobox.h"
#include "orderattrwidget.h"
#include "orderdata.h"
#include "ordertestform.h"
#include "photomanager.h"
#include "script.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSpacerItem>
#include <QVBoxLayout>

// The order line record and the format test form that prices a trial line
// with the rules of the format being edited.
class TestOrderTestForm : public QObject
{
    Q_OBJECT

private slots:
    void fromMapTakesEveryValueAsText();
    void fromMapLoadsTheCachedPicture();
    void doorNamesBecomeTheLineSizes();

    void buildingTwiceLeavesOneSetOfInputs();
    void returnMovesToTheNextInput();
    void chosenOptionSetsItsUnitPrice_data();
    void chosenOptionSetsItsUnitPrice();
    void pricesTheLineWithTheEditorsRules();
    void linesAndTotalKeepTheirCents();

private:
    static QVariantMap row(const QString &label, const QString &options, const QString &prices,
                           const QString &value = QString());
    static QSpacerItem *onlySpacer(QVBoxLayout *layout, int *spacers);
};

// Options and prices are semicolon lists matched by position: "白色;黑色" with "50;0" prices 白色 at 50
// and 黑色 at 0. A row with an empty option list serves here as a plain text input, and value is the
// text the input starts with.
QVariantMap TestOrderTestForm::row(const QString &label, const QString &options, const QString &prices,
                                   const QString &value)
{
    return { { "label", label }, { "combox_list", options }, { "price_list", prices }, { "auto_value", value } };
}

// Looks only at the layout's direct items, not inside nested layouts, and returns the last spacer
// found. Without one the result is null and the count 0, so the caller has to check the count
// before using the pointer.
QSpacerItem *TestOrderTestForm::onlySpacer(QVBoxLayout *layout, int *spacers)
{
    QSpacerItem *last = nullptr;
    *spacers = 0;
    for (int i = 0; i < layout->count(); ++i) {
        if (QSpacerItem *spacer = layout->itemAt(i)->spacerItem()) {
            ++*spacers;
            last = spacer;
        }
    }
    return last;
}

void TestOrderTestForm::fromMapTakesEveryValueAsText()
{
    OrderData line;
    // Filled beforehand to show that fromMap replaces what a field already held.
    line.width = QStringLiteral("old");
    // Numbers and texts are mixed: 12 and 888.5 have to arrive as "12" and "888.5". The map has no
    // discount, and extra has no field checked below, which covers a mismatch in either direction.
    const QVariantMap map { { "id", 12 }, { "group_id", "g7" }, { "photo_id", 301 }, { "product_name", "平开门" },
                            { "order_code", "A-1" }, { "money_final", 888.5 }, { "count", 2 }, { "width", 1200 },
                            { "height", "2000" }, { "color", "白色" }, { "area", "2.4" }, { "note", "n" },
                            { "user_note", "u" }, { "price", 320 }, { "position", "卧室" },
                            { "user_select", "颜色:白色;" }, { "overlap_width", "10" }, { "overlap_count", "1" },
                            { "file_url", "upload/none.jpg" }, { "extra", "kept" } };
    line.fromMap(map);
    QCOMPARE(line.id, QStringLiteral("12"));
    QCOMPARE(line.group_id, QStringLiteral("g7"));
    QCOMPARE(line.photo_id, QStringLiteral("301"));
    QCOMPARE(line.product_name, QStringLiteral("平开门"));
    QCOMPARE(line.order_code, QStringLiteral("A-1"));
    QCOMPARE(line.money_final, QStringLiteral("888.5"));
    QCOMPARE(line.count, QStringLiteral("2"));
    QCOMPARE(line.width, QStringLiteral("1200"));
    QCOMPARE(line.height, QStringLiteral("2000"));
    QCOMPARE(line.color, QStringLiteral("白色"));
    QCOMPARE(line.area, QStringLiteral("2.4"));
    QCOMPARE(line.note, QStringLiteral("n"));
    QCOMPARE(line.user_note, QStringLiteral("u"));
    QCOMPARE(line.price, QStringLiteral("320"));
    QCOMPARE(line.position, QStringLiteral("卧室"));
    QCOMPARE(line.user_select, QStringLiteral("颜色:白色;"));
    QCOMPARE(line.overlap_width, QStringLiteral("10"));
    QCOMPARE(line.overlap_count, QStringLiteral("1"));
    QCOMPARE(line.file_url, QStringLiteral("upload/none.jpg"));
    // The map is kept whole beside the fields, so an entry such as extra can still be read from
    // source.
    QCOMPARE(line.source, map);
    // no cached picture: a null picture, the texts all there
    QVERIFY(line.picture.isNull());
    QVERIFY(line.discount.isEmpty());

    OrderData sparse;
    // A key that is missing from the map leaves its field empty.
    sparse.fromMap({ { "id", "5" } });
    QCOMPARE(sparse.id, QStringLiteral("5"));
    QVERIFY(sparse.width.isEmpty());
    QVERIFY(sparse.file_url.isEmpty());
}

void TestOrderTestForm::fromMapLoadsTheCachedPicture()
{
    const QString url = QStringLiteral("upload/product/7/main.png");
    // The picture is written where PhotoManager places this url in its cache, so fromMap can load
    // it from disk.
    const QString path = PhotoManager::cachePathForUrl(url);
    // QImage::save does not create folders, so without this the save below would return false on a
    // fresh cache.
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    // PNG keeps pixels exactly, which allows the colour to be compared for equality below.
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    QVERIFY(picture.save(path, "PNG"));
    OrderData line;
    line.fromMap({ { "file_url", url } });
    QCOMPARE(line.picture.size(), QSize(40, 30));
    QCOMPARE(line.picture.toImage().pixelColor(5, 5), QColor(Qt::darkGreen));
}

void TestOrderTestForm::doorNamesBecomeTheLineSizes()
{
    OrderData line;
    line.width = QStringLiteral("900");
    line.height = QStringLiteral("900");
    line.count = QStringLiteral("4");
    // The fields come in pairs of name and value: width, height, count. setDoorNames copies the
    // values over the sizes set above (900 becomes 1200, count 4 becomes 1), while the names stay
    // readable in line.door.
    const ScriptDoor door { QStringLiteral("宽度"), QStringLiteral("1200"), QStringLiteral("高度"),
                            QStringLiteral("2000"), QStringLiteral("数量"), QStringLiteral("1") };
    line.setDoorNames(door);
    QCOMPARE(line.width, QStringLiteral("1200"));
    QCOMPARE(line.height, QStringLiteral("2000"));
    QCOMPARE(line.count, QStringLiteral("1"));
    QCOMPARE(line.door.widthName, QStringLiteral("宽度"));
    QCOMPARE(line.door.countName, QStringLiteral("数量"));
}

void TestOrderTestForm::buildingTwiceLeavesOneSetOfInputs()
{
    OrderTestForm form;
    form.buildInputs({ row("宽", "", ""), row("高", "", ""), row("颜色", "白色;黑色", "50;0") });
    QCOMPARE(form.inputs().size(), 3);
    // The QPointer turns null when its widget is destroyed. No event loop runs between the second
    // buildInputs and the check, so the old inputs must be gone when the call returns; deleteLater
    // would leave them alive here.
    QPointer<OrderAttrWidget> first = form.inputs().first();
    form.buildInputs({ row("款式", "平板;拼框", ""), row("数量", "", "", "1") });
    QVERIFY(first.isNull());
    QCOMPARE(form.inputs().size(), 2);
    QCOMPARE(form.findChildren<OrderAttrWidget *>().size(), 2);
    int spacers = 0;
    QSpacerItem *spacer = onlySpacer(form.inputLayout(), &spacers);
    QCOMPARE(spacers, 1);
    // Two inputs and one expanding spacer at the end. A spacer left over from the first build
    // would make this 4 and push the inputs apart.
    QCOMPARE(form.inputLayout()->count(), 3);
    QCOMPARE(form.inputLayout()->itemAt(2)->spacerItem(), spacer);
    QCOMPARE(spacer->sizePolicy().verticalPolicy(), QSizePolicy::Expanding);
    QCOMPARE(form.inputs().at(0)->label(), QStringLiteral("款式"));
    QCOMPARE(form.inputs().at(1)->text(), QStringLiteral("1"));
}

void TestOrderTestForm::returnMovesToTheNextInput()
{
    OrderTestForm form;
    form.buildInputs({ row("宽", "", ""), row("高", "", ""), row("备注", "", "") });
    form.show();
    // Keyboard focus is only given inside an active window, so the hasFocus checks depend on this
    // wait.
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QLineEdit *width = form.inputs().at(0)->textField();
    width->setFocus();
    QTRY_VERIFY(width->hasFocus());
    QTest::keyClicks(width, "1200");
    QTest::keyClick(width, Qt::Key_Return);
    QLineEdit *height = form.inputs().at(1)->textField();
    QTRY_VERIFY(height->hasFocus());
    QTest::keyClicks(height, "2000");
    QTest::keyClick(height, Qt::Key_Return);
    QTRY_VERIFY(form.inputs().at(2)->textField()->hasFocus());
    QCOMPARE(form.inputs().at(0)->text(), QStringLiteral("1200"));
    QCOMPARE(form.inputs().at(1)->text(), QStringLiteral("2000"));
}

void TestOrderTestForm::chosenOptionSetsItsUnitPrice_data()
{
    QTest::addColumn<QString>("prices");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("unitPrice"); // empty: none set
    // With the options 白色;黑色, only a price above 0 sets a unit price. A zero, missing or negative
    // price, or a text that is no option, must leave the value out altogether.
    QTest::newRow("白色 priced 50") << "50;0" << QStringLiteral("白色") << "50";
    QTest::newRow("黑色 priced 0") << "50;0" << QStringLiteral("黑色") << "";
    QTest::newRow("黑色 without a price") << "50" << QStringLiteral("黑色") << "";
    QTest::newRow("negative price") << "-5;0" << QStringLiteral("白色") << "";
    QTest::newRow("not an option") << "50;0" << QStringLiteral("红色") << "";
}

void TestOrderTestForm::chosenOptionSetsItsUnitPrice()
{
    QFETCH(QString, prices);
    QFETCH(QString, chosen);
    QFETCH(QString, unitPrice);
    OrderTestForm form;
    form.buildInputs({ row("颜色", QStringLiteral("白色;黑色"), prices) });
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    OrderAttrComboBox *box = form.inputs().first()->optionBox();
    QVERIFY(box->isVisible());
    box->setFocus();
    // typed as one key with the whole text, as an input method hands it over
    QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, chosen, Qt::NoModifier);
    QCOMPARE(box->text(), chosen);
    // The spy has to exist before calculate(), because sRunOk is emitted during the call.
    QSignalSpy done(&form, &OrderTestForm::sRunOk);
    form.calculate();
    QCOMPARE(done.size(), 1);
    const QVariantMap values = form.script()->values();
    QCOMPARE(values.value(QStringLiteral("颜色")).toString(), chosen);
    // The unit price is stored under the input's label followed by 单价. The key itself must be
    // absent when there is no price; an empty or zero entry would fail here.
    QCOMPARE(values.contains(QStringLiteral("颜色单价")), !unitPrice.isEmpty());
    if (!unitPrice.isEmpty())
        QCOMPARE(values.value(QStringLiteral("颜色单价")).toString(), unitPrice);
}

void TestOrderTestForm::pricesTheLineWithTheEditorsRules()
{
    OrderTestForm form;
    form.setScriptId(QStringLiteral("7"));
    form.buildInputs({ row("宽", "", "", "1200"), row("高", "", "", "2000"),
                       row("颜色", QStringLiteral("白色;黑色"), "50;0", QStringLiteral("白色")) });
    ScriptData data;
    // The id given to the form wins over the one inside the script data, so the script reports "7"
    // below.
    data.scriptId = QStringLiteral("ignored");
    // Conditions are tried in order and "1" holds for any input. With 宽 at 1200, 宽>1500 fails and
    // 扇数 becomes 2.
    data.variables << ScriptVariable { "1", QStringLiteral("扇数"),
                                       { { QStringLiteral("宽>1500"), "3" }, { "1", "2" } } };
    data.door = ScriptDoor { QStringLiteral("宽度"), QStringLiteral("宽"), QStringLiteral("高度"),
                             QStringLiteral("高"), QStringLiteral("数量"), "1" };
    // 1200/1000*2000/1000 gives 2.4, which is above the minimum area of 1.5 and so stays as it is.
    data.area = QStringLiteral("宽/1000*高/1000");
    data.minArea = "1.5";
    data.areaPrice = "320";
    // The first line comes to 320*2.4 = 768 and the second to 50*2.4 = 120, since 颜色=白色 holds;
    // together 888. The part in square brackets is replaced by the input's value, which turns the
    // name into 门扇白色.
    data.lines << ScriptLine { QStringLiteral("门扇[颜色]"), QStringLiteral("面积单价"), QStringLiteral("面积"), "1", "1" }
               << ScriptLine { QStringLiteral("颜色加价"), QStringLiteral("颜色单价"), QStringLiteral("面积"),
                               QStringLiteral("颜色=白色"), "2" };
    form.setScript(data);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.calculate();
    Script *script = form.script();
    QCOMPARE(script->scriptId(), QStringLiteral("7"));
    QCOMPARE(script->values().value(QStringLiteral("扇数")).toString(), QStringLiteral("2"));
    QCOMPARE(script->areaText(), QStringLiteral("2.4"));
    QCOMPARE(script->moneyLines().size(), 2);
    QCOMPARE(script->moneyLines().at(0).name, QStringLiteral("门扇白色"));
    QCOMPARE(script->totalMoneyText(), QStringLiteral("888.0"));

    // the sizes the formulas produced go into the line
    OrderData line;
    line.setDoorNames(script->doorNames());
    QCOMPARE(line.width, QStringLiteral("1200"));
    QCOMPARE(line.height, QStringLiteral("2000"));
    QCOMPARE(line.count, QStringLiteral("1"));
}

// Each line is rounded once to the cent and the total is their sum: six
// digits and one decimal made 150.075 + 149.925 into 300.0.
void TestOrderTestForm::linesAndTotalKeepTheirCents()
{
    OrderTestForm form;
    form.setScriptId(QStringLiteral("7"));
    form.buildInputs({ row("宽", "", "", "1500"), row("高", "", "", "1000"),
                       row("颜色", QStringLiteral("白色;黑色"), "99.95;0", QStringLiteral("白色")) });
    ScriptData data;
    data.area = QStringLiteral("宽/1000*高/1000");
    data.minArea = "1";
    // Both lines end on half a cent: 100.05*1.5 = 150.075 and 99.95*1.5 = 149.925.
    data.areaPrice = "100.05";
    data.lines << ScriptLine { QStringLiteral("门扇"), QStringLiteral("面积单价"), QStringLiteral("面积"), "1", "1" }
               << ScriptLine { QStringLiteral("颜色加价"), QStringLiteral("颜色单价"), QStringLiteral("面积"),
                               QStringLiteral("颜色=白色"), "2" };
    form.setScript(data);
    form.calculate();
    Script *script = form.script();
    QCOMPARE(script->areaText(), QStringLiteral("1.5"));
    QCOMPARE(script->moneyLines().size(), 2);
    QCOMPARE(script->moneyLines().at(0).fourth, QStringLiteral("150.08"));
    QCOMPARE(script->moneyLines().at(1).fourth, QStringLiteral("149.93"));
    // 150.08 + 149.93 makes 300.01. Adding the unrounded amounts would give 300.00, which would
    // not match the lines above it.
    QCOMPARE(script->totalMoneyText(), QStringLiteral("300.01"));
}

// The .moc include that follows is needed because the Q_OBJECT class is defined in this .cpp and
// not in a header.
VOMIX_TEST_MAIN(TestOrderTestForm)
#include "tst_ordertestform.moc"

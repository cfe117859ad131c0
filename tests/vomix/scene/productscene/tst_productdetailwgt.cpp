/*
 * Drives the add-to-cart form as a user would and checks its labels, its rows and the lines it
 * writes to the shopping_cart table. Prices reach the form in two ways: updateProductDetail()
 * takes a product map and the form prices it itself, again at each size change, or an owner sets
 * the amounts through setters and is asked for new ones by totalPriceChanged. A press on btnPlace
 * then writes a line or opens a dialog with the reason for refusing, and cartRows() reads the
 * table back. Cart table, settings and edition flag are shared between tests, so init() resets
 * them.
 */
#include "testmain.h"

#include "dialoganswerer.h"
#include "editionconfig.h"
#include "localschema.h"
#include "productdetailwgt.h"
#include "productdetailwgtform.h"
#include "screenchecks.h"
#include "testenvironment.h"
#include "testpictures.h"
#include "vdatabase.h"
#include "vsetting.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSqlQuery>
#include <QSqlRecord>

using Fendal::VDataBase;
using Fendal::VSetting;

Q_DECLARE_METATYPE(QVariantList)

namespace {

using Rows = QList<QPair<QString, QString>>;

// One material line with the keys the product record uses. The price goes in as a double, while
// product() passes its price as text, so both kinds are read by the form.
QVariantMap bom(const QString &id, const QString &name, const QString &area, double price, int unit)
{
    return {{"id", id}, {"name", name}, {"area_name", area}, {"price", price}, {"unit", unit}};
}

// A failing QVERIFY2 leaves only this helper; the calling test is marked as failed but runs on.
void exec(const QString &statement)
{
    QSqlQuery q = VDataBase::getInstance()->getQuery();
    QVERIFY2(q.exec(statement), qPrintable(statement));
}

// The price rows of the breakdown as caption and amount, in layout order.
Rows priceRows(ProductDetailWgt &form)
{
    Rows rows;
    // Each layout item has to be a row widget with at least two labels directly under it, caption
    // first and amount second. Only direct children are looked up, so labels nested deeper cannot
    // shift the two positions.
    QWidget *panel = form.form()->detail_price_widget;
    for (int i = 0; i < panel->layout()->count(); ++i) {
        QWidget *row = panel->layout()->itemAt(i)->widget();
        const QList<QLabel *> labels = row->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly);
        rows << qMakePair(labels.at(0)->text(), labels.at(1)->text());
    }
    return rows;
}

// Reads the cart with each column under its field name. Ordering by id puts the newest line last,
// which is what the tests rely on when they call last(). A failed select gives the same empty list
// as an empty cart.
QList<QVariantMap> cartRows()
{
    QList<QVariantMap> rows;
    QSqlQuery q = VDataBase::getInstance()->getQuery();
    if (!q.exec("SELECT * FROM shopping_cart ORDER BY id"))
        return rows;
    while (q.next()) {
        QVariantMap row;
        for (int i = 0; i < q.record().count(); ++i)
            row.insert(q.record().fieldName(i), q.value(i));
        rows << row;
    }
    return rows;
}

} // namespace

// The add-to-cart form: its prices from a product map, its rows, the cart
// icon and the cart line it writes.
class TestProductDetailWgt : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void pricesFromTheProductMap_data();
    void pricesFromTheProductMap();
    void areasAndColourBecomeAttributeRows();
    void attributeChangesReportTheSize();
    void breakdownFoldsAndCloseFormShutsIt();
    void badgeShowsTheCartCount();
    void versionOneHidesOrdering();
    void versionOneLeavesNoOrderingBar_data();
    void versionOneLeavesNoOrderingBar();
    void quantityEditionRelabelsTheSizes();
    void cartIconPressAsksForTheCart();
    void orderWritesOneCartLine();
    void formPricedByItsOwnerWritesTheLineShown();
    void placeholderSizeIsStoredAsPriced();
    void totalIsReadableOnItsButton();
    void twoOpenFormsBothWrite();
    void pictureThatCannotBeSavedLeavesNoPath();
    void lineThatCannotBeInsertedIsShown();
    void cartLineAmountsAreExactCents_data();
    void cartLineAmountsAreExactCents();
    void largeAndOddAmountsShowEveryCent_data();
    void largeAndOddAmountsShowEveryCent();
    void priceThatIsNoAmountIsNone_data();
    void priceThatIsNoAmountIsNone();
    void totalGivenAsNoneIsNone();
    void sizeTheProductCannotBeMadeInIsRefused_data();
    void sizeTheProductCannotBeMadeInIsRefused();
    void typedSignIsNotTaken();
    void sizesStayWithTheirProduct();
    void rowsShowWhole_data();
    void rowsShowWhole();

private:
    static QVariantMap product(double price, int unit, const QVariantList &boms = {},
                               const QVariantMap &colour = {});
};

void TestProductDetailWgt::initTestCase()
{
    VDataBase::getInstance()->setName("detailform");
    LocalSchema::run(VDataBase::getInstance()->getDataBase());
}

// Tests leave cart lines behind and some change the version or the edition flag. The reset has to
// come before a form is built, as the tests expect a new form to show the cart count, version and
// edition already in force.
void TestProductDetailWgt::init()
{
    exec("DELETE FROM shopping_cart");
    VSetting().setValue("vomix_version", 0);
    EditionConfig::instance()->setFlag(EditionConfig::Ostrivan, false);
}

// Fifteen digits keep a price such as 2345678 whole; the default six would turn it into
// 2.34568e+06. An empty base_price means no fixed price and gives no row. The product_ID is always
// "12", so two maps from here count as the same product and the form keeps its typed sizes between
// them.
QVariantMap TestProductDetailWgt::product(double price, int unit, const QVariantList &boms, const QVariantMap &colour)
{
    QVariantMap map{{"name", "Arco"}, {"price", QString::number(price, 'g', 15)}, {"base_price", ""}, {"unit", unit},
                    {"note", "n"}, {"bomInfo", boms}, {"product_ID", "12"}};
    if (!colour.isEmpty())
        map.insert("color", colour);
    return map;
}

void TestProductDetailWgt::pricesFromTheProductMap_data()
{
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("height");
    QTest::addColumn<QVariantMap>("map");
    QTest::addColumn<QString>("unitLabel");
    QTest::addColumn<QString>("totalLabel");
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QString>("moneyUnit");

    // 2000 x 1500 mm is 3 m², so 100 per square metre comes to 300. moneyUnit() joins the unit
    // price and the unit code with a slash, here "100/0".
    QTest::newRow("per square metre") << "2000" << "1500" << product(100, 0) << "100 元/平方" << "300 元"
                                      << Rows{{"产品价格", "￥300元"}} << "100/0";
    // by the piece, the unit price is one piece's price, never 0
    QTest::newRow("per piece") << "2000" << "1500" << product(100, 1) << "100 元/套" << "100 元"
                               << Rows{{"产品价格", "￥100元"}} << "100/1";
    // the unit price says what one unit is, as the card and the cart do
    QTest::newRow("per item") << "2000" << "1500" << product(100, 2) << "100 元/个" << "100 元"
                              << Rows{{"产品价格", "￥100元"}} << "100/2";
    // The empty sizes are priced as 1000 x 1000 mm, or 1 m². Material 7 lies in two areas but is
    // charged once: 10, not 20.
    QTest::newRow("one material id counts once")
            << "" << "" << product(0, 0, {bom("7", "Oak", "门板", 10, 0), bom("7", "Oak", "侧板", 10, 0)})
            << "10 元/平方" << "10 元" << Rows{{"产品价格", "￥0元"}, {"Oak", "￥10元"}} << "10/0";
    // Two different ids, so both are charged, but rows are keyed by name: 10 + 5 = 15 under one
    // caption.
    QTest::newRow("materials of one name share a row")
            << "" << "" << product(0, 1, {bom("7", "Oak", "门板", 10, 1), bom("8", "Oak", "侧板", 5, 1)}) << "15 元/套"
            << "15 元" << Rows{{"产品价格", "￥0元"}, {"Oak", "￥15元"}} << "15/1";
    QTest::newRow("pieces of one name add up")
            << "" << "" << product(0, 1, {bom("3", "拉手", "上", 5, 2), bom("4", "拉手", "下", 6, 2)}) << "11 元/套"
            << "11 元" << Rows{{"产品价格", "￥0元"}, {"拉手", "￥11元"}} << "11/1";
    // Unit 3 is charged by length. At the default 1000 x 1000 mm the 4 m match the way round the
    // piece, 2 x (1 + 1), so 10 a metre gives 40, and by the piece that whole amount goes into the
    // unit price.
    QTest::newRow("metre material on an empty form takes 4 m")
            << "" << "" << product(0, 1, {bom("9", "封边", "边", 10, 3)}) << "40 元/套" << "40 元"
            << Rows{{"产品价格", "￥0元"}, {"封边", "￥40元"}} << "40/1";
    // At 2 m² the product costs 50 x 2 = 100 and the colour 20 x 2 = 40; with the fixed 80 the
    // total is 220. The unit price is 50 + 20 = 70, because a fixed price does not belong to a
    // square metre. The material with unit 9 gets no row and adds nothing.
    QTest::newRow("base price, colour and an unpriced unit")
            << "2000" << "1000"
            << [] {
                   QVariantMap m = product(50, 0, {bom("5", "Ash", "门", 7, 9)},
                                           {{"name", "红橡木"}, {"price", "20"}, {"unit", 0}});
                   m.insert("base_price", "80");
                   return m;
               }()
            << "70 元/平方" << "220 元"
            << Rows{{"固定价格", "￥80元"}, {"产品价格", "￥100元"}, {"红橡木", "￥40元"}} << "70/0";
}

void TestProductDetailWgt::pricesFromTheProductMap()
{
    QFETCH(QString, width);
    QFETCH(QString, height);
    QFETCH(QVariantMap, map);
    QFETCH(QString, unitLabel);
    QFETCH(QString, totalLabel);
    QFETCH(Rows, rows);
    QFETCH(QString, moneyUnit);

    ProductDetailWgt form;
    // The sizes are set before the first map arrives; a form that had no product yet keeps them,
    // and the expected totals depend on it.
    form.form()->editWidth->setText(width);
    form.form()->editHeight->setText(height);
    form.updateProductDetail(map);
    QCOMPARE(form.form()->labelMoneyUnit->text(), unitLabel);
    QCOMPARE(form.form()->labelMoneyAll->text(), totalLabel);
    QCOMPARE(priceRows(form), rows);
    QCOMPARE(form.moneyUnit(), moneyUnit);
    QCOMPARE(form.form()->labelName->text(), QString("Arco"));
    QCOMPARE(form.form()->editRemark->text(), QString("n"));
}

void TestProductDetailWgt::areasAndColourBecomeAttributeRows()
{
    ProductDetailWgt form;
    form.updateProductDetail(product(100, 0, {bom("7", "Oak", "门板", 10, 0), bom("8", "Ash", "柜体", 5, 1)},
                                     {{"name", "红橡木"}, {"price", "0"}, {"unit", 0}}));
    // Materials are keyed by their area and the colour by the fixed caption 色卡, so two areas and
    // one colour make three rows.
    const QMap<QString, QString> expected{{"门板", "Oak"}, {"柜体", "Ash"}, {"色卡", "红橡木"}};
    QCOMPARE(form.attrValues(), expected);
    QCOMPARE(form.form()->attrWidget->layout()->count(), 3);

    // a size change prices again from the same map
    form.form()->editWidth->setText("2000");
    // At 2 m² the product gives 200, Oak by area 20 and Ash by the piece stays 5: 225 in all. The
    // row count is checked again because pricing anew must replace the rows, not add to them.
    QCOMPARE(form.form()->labelMoneyAll->text(), QString("225 元"));
    QCOMPARE(form.form()->attrWidget->layout()->count(), 3);
}

void TestProductDetailWgt::attributeChangesReportTheSize()
{
    ProductDetailWgt form;
    QMap<QString, QString> attributes{{"门框", "红橡木"}};
    form.setAttrMap(attributes);
    // Set before the spy is attached, so a signal from this call would not be counted.
    form.setWidth(900);
    QSignalSpy spy(&form, &ProductDetailWgt::totalPriceChanged);

    // Removing an attribute the form does not have changes nothing and sends no signal, while a
    // change to an unknown one does. The signal carries the width set above and 1000 for the
    // height left empty.
    form.onAttrRemoved("没有");
    QCOMPARE(spy.count(), 0);
    form.onAttrChanged("没有", "x");
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0), QVariantList({900, 1000}));
}

void TestProductDetailWgt::breakdownFoldsAndCloseFormShutsIt()
{
    QWidget owner;
    owner.resize(600, 600);
    auto *form = new ProductDetailWgt(&owner);
    owner.show();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    QWidget *panel = form->form()->detail_price_widget;
    // isHidden() asks whether the panel itself was hidden. isVisible() would also be false
    // whenever the form around it is hidden, which would spoil the last check of this test.
    QVERIFY(panel->isHidden());
    QTest::mouseClick(form->form()->labelMoneyAll, Qt::LeftButton);
    QVERIFY(!panel->isHidden());
    // the mark beside the total tells which way the breakdown folds
    const auto markIs = [form](const char *picture) {
        // Both icons are rendered at the button's own icon size, so their pixels can be compared
        // directly.
        const QSize size = form->form()->labelMoneyAll->iconSize();
        return form->form()->labelMoneyAll->icon().pixmap(size).toImage()
               == QIcon(QLatin1String(picture)).pixmap(size).toImage();
    };
    QVERIFY(markIs(":/images/productPriceDetailBtnOpen.png"));
    form->closeForm();
    QVERIFY(panel->isHidden());
    QVERIFY(form->isHidden());
    QVERIFY(markIs(":/images/productPriceDetailBtnClose.png"));

    // the close button hides without folding
    form->show();
    // closeForm() left the breakdown folded, so this click opens it again before the close button
    // is tried.
    QTest::mouseClick(form->form()->labelMoneyAll, Qt::LeftButton);
    QTest::mouseClick(form->form()->btnClose, Qt::LeftButton);
    QVERIFY(form->isHidden());
    QVERIFY(!panel->isHidden());
}

void TestProductDetailWgt::badgeShowsTheCartCount()
{
    {
        // With an empty cart the icon has to be the bare picture, with no badge showing 0.
        ProductDetailWgt empty;
        const QImage plain = empty.form()->labelCart->pixmap()->toImage();
        QCOMPARE(plain, QPixmap(":/images/shopping_cart_small.png").toImage());
    }
    for (int i = 0; i < 12; ++i)
        exec("INSERT INTO shopping_cart(name, amount) VALUES('x', 1)");
    // A new form is needed here, since it takes its count from the table when it is built.
    ProductDetailWgt form;
    QCOMPARE(form.cartCount(), 12);
    const QImage icon = form.form()->labelCart->pixmap()->toImage();
    // The badged icon is larger than the plain picture to leave room for the disc, which reaches
    // past the cart picture's right and upper edges.
    QCOMPARE(icon.size(), QSize(60, 46));
    // the cart picture is 30 x 30 at (15, 8): the 20-pixel disc sits at (40, 3)
    const QColor orange(255, 68, 0);
    for (const QPoint &p : {QPoint(50, 5), QPoint(45, 6), QPoint(55, 20), QPoint(50, 21)})
        QCOMPARE(icon.pixelColor(p), orange);
    // The corner of the disc's 20-pixel square is about 14 pixels from its centre at (50, 13),
    // outside the radius of 10, so it shows the background. The four points checked above are less
    // than 9 pixels away and lie on the disc.
    QCOMPARE(icon.pixelColor(40, 3), QColor(Qt::white));
    // the number is white on the disc
    bool white = false;
    // The scanned block lies wholly inside the disc, so white found there can only be the number.
    // The orange itself has a lightness of about 127, well under the limit of 200.
    for (int x = 44; x < 56 && !white; ++x)
        for (int y = 8; y < 18 && !white; ++y)
            white = icon.pixelColor(x, y).lightness() > 200;
    QVERIFY(white);
}

void TestProductDetailWgt::versionOneHidesOrdering()
{
    // Each form is built after its version is set, and the two versions are checked on separate
    // forms. isHidden() gives the answer without either of them being shown.
    VSetting().setValue("vomix_version", 1);
    ProductDetailWgt form;
    QVERIFY(form.form()->labelCart->isHidden());
    QVERIFY(form.form()->btnPlace->isHidden());
    VSetting().setValue("vomix_version", 2);
    ProductDetailWgt other;
    QVERIFY(!other.form()->labelCart->isHidden());
    QVERIFY(!other.form()->btnPlace->isHidden());
}

void TestProductDetailWgt::versionOneLeavesNoOrderingBar_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<bool>("ordering");
    QTest::newRow("offline sign-in") << 1 << false;
    QTest::newRow("online") << 2 << true;
}

// Without 下单 and the cart icon their bar goes too: the rows reach the
// form's foot instead of a blank strip, and a press there opens no cart.
void TestProductDetailWgt::versionOneLeavesNoOrderingBar()
{
    QFETCH(int, version);
    QFETCH(bool, ordering);
    VSetting().setValue("vomix_version", version);
    ProductDetailWgt form;
    form.resize(220, 400);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.form()->frame_2->isVisible(), ordering);
    QCOMPARE(form.form()->btnPlace->isVisible(), ordering);
    // QRect::bottom() is top + height - 1, so rows that reach the form's foot end at height() - 1.
    const int rowsFoot = form.form()->scrollArea->geometry().bottom();
    if (ordering)
        QVERIFY(rowsFoot < form.height() - form.form()->labelCart->height());
    else
        QCOMPARE(rowsFoot, form.height() - 1);

    QSignalSpy cart(&form, &ProductDetailWgt::shoppingCartClicked);
    // The press goes to the form itself at a point near its lower left corner. With the ordering
    // bar in place that point asks for the cart; without it the same press must do nothing.
    QTest::mousePress(&form, Qt::LeftButton, {}, QPoint(5, form.height() - 5));
    QCOMPARE(cart.count(), ordering ? 1 : 0);
}

void TestProductDetailWgt::quantityEditionRelabelsTheSizes()
{
    // The flag is set before the form is built so that the labels come up in the quantity wording;
    // init() takes it back for the next test.
    EditionConfig::instance()->setFlag(EditionConfig::Ostrivan, true);
    ProductDetailWgt form;
    QCOMPARE(form.form()->labelWidth->text(), QString("数量"));
    QCOMPARE(form.form()->labelWidthUnit->text(), QString("米"));
    QCOMPARE(form.form()->labelHeight->text(), QString());
    QCOMPARE(form.form()->labelHeightUnit->text(), QString("卷"));
}

void TestProductDetailWgt::cartIconPressAsksForTheCart()
{
    ProductDetailWgt form;
    form.resize(220, 400);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QSignalSpy spy(&form, &ProductDetailWgt::shoppingCartClicked);
    // A click on the frame around the icon must not count as a press on the cart. For the icon
    // itself the press alone is enough, with no release.
    QTest::mouseClick(form.form()->frame, Qt::LeftButton);
    QCOMPARE(spy.count(), 0);
    QTest::mousePress(form.form()->labelCart, Qt::LeftButton);
    QCOMPARE(spy.count(), 1);
}

void TestProductDetailWgt::orderWritesOneCartLine()
{
    // A line already in the cart shows that the form starts from the stored count and adds to it,
    // instead of starting from 0.
    exec("INSERT INTO shopping_cart(name, amount) VALUES('old', 1)");
    ProductDetailWgt form;
    form.resize(220, 400);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.cartCount(), 1);

    QVariantMap map = product(2345678, 0);
    // The quote would end a text literal and the percent sign could be taken for a placeholder if
    // the name were pasted into a statement, so the name has to come back unchanged.
    map.insert("name", "O'Brien 100% 柜");
    map.insert("note", "左开");
    map.insert("pixmap", QPixmap::fromImage(QImage::fromData(VomixTest::encodedPicture(40, 30, Qt::red))));
    form.setWidth(900);
    form.setHeight(2100);
    form.updateProductDetail(map);
    QMap<QString, QString> attributes{{"外景", "x"}, {"门框", "红橡木"}, {"色卡", " "}};
    // The map has just made attribute rows of its own. They are cleared first so that the cart
    // line describes only the attributes given here.
    form.clearRows();
    form.setAttrMap(attributes);

    QTest::mouseClick(form.form()->btnPlace, Qt::LeftButton);
    const QList<QVariantMap> rows = cartRows();
    QCOMPARE(rows.size(), 2);
    const QVariantMap row = rows.last();
    // 外景 is left out and so is the colour, whose value is only a blank. The sizes and the note are
    // appended after the attributes.
    QCOMPARE(row.value("rules").toString(), QString("门框:红橡木;宽:900;高:2100;备注:左开"));
    QCOMPARE(row.value("name").toString(), QString("O'Brien 100% 柜"));
    QCOMPARE(row.value("amount").toInt(), 1);
    QCOMPARE(row.value("unit").toInt(), 0);
    QCOMPARE(row.value("width").toInt(), 900);
    QCOMPARE(row.value("height").toInt(), 2100);
    QCOMPARE(row.value("commodityID").toString(), QString("12"));
    QCOMPARE(row.value("commodityType").toInt(), 1);
    // the whole number, not the six digits the label shows
    QCOMPARE(row.value("money_unit").toDouble(), 2345678.0);
    // 0.9 x 2.1 = 1.89 m², and 2345678 x 1.89 = 4433331.42, which already ends on a whole cent.
    // QCOMPARE is fuzzy for doubles; cartLineAmountsAreExactCents() makes the exact comparison.
    QCOMPARE(row.value("money_all").toDouble(), 2345678.0 * (0.9 * 2.1));
    QVERIFY(!form.attrValues().contains("外景"));

    // The picture is stored under a name of 32 hex digits with no extension, so it is read back by
    // its content and known by its 40 x 30 size.
    const QFileInfo picture(row.value("file").toString());
    QCOMPARE(picture.absolutePath(), QDir(VomixTest::TestEnvironment::dataDir() + "/cart").absolutePath());
    QVERIFY(QRegularExpression("^[0-9a-f]{32}$").match(picture.fileName()).hasMatch());
    QCOMPARE(QImage(picture.filePath()).size(), QSize(40, 30));

    QCOMPARE(form.cartCount(), 2);
    const QImage icon = form.form()->labelCart->pixmap()->toImage();
    QCOMPARE(icon.pixelColor(50, 5), QColor(255, 68, 0));

    // each press a line of its own, each with its own picture
    QTest::mouseClick(form.form()->btnPlace, Qt::LeftButton);
    const QList<QVariantMap> again = cartRows();
    QCOMPARE(again.size(), 3);
    QVERIFY(again.last().value("file") != row.value("file"));
    QCOMPARE(form.cartCount(), 3);
}

// The customer product window prices its product itself and feeds the form
// through its setters: 下单 writes the line shown, under the product it gave.
// A form never given a product orders nothing: no line without a product.
void TestProductDetailWgt::formPricedByItsOwnerWritesTheLineShown()
{
    ProductDetailWgt form;
    form.setMoneyUnit("350/平方");
    form.setMoneyAll("700");
    form.setName("Brio");
    VomixTest::DialogAnswerer answerer;
    // Armed before the press, so that a dialog opened by it finds its answer waiting and cannot
    // hold up the test.
    answerer.acceptNext();
    QTest::mouseClick(form.form()->btnPlace, Qt::LeftButton);
    QTRY_COMPARE(answerer.pending(), 0);
    QVERIFY2(answerer.lastSeen().texts.contains(QStringLiteral("没有可下单的产品")),
             qPrintable(answerer.lastSeen().texts.join('/')));
    QCOMPARE(cartRows().size(), 0);
    QCOMPARE(form.cartCount(), 0);

    // Gives the form its product without a map: id, name and note. The amounts still come from the
    // setters, and from here on a press may write a line.
    form.setOrderedProduct("12", "Brio 100% 柜", "左开");
    QMap<QString, QString> attributes{{"门板", "红橡木"}, {"色卡", ""}};
    form.clearRows();
    form.setAttrMap(attributes);
    form.addPriceRow("产品价格", "700.5", "产品价格");
    form.setMoneyUnit("350.25/平方");
    form.setMoneyAll("700.5");
    QCOMPARE(form.form()->labelName->text(), QString("Brio 100% 柜"));
    QCOMPARE(form.form()->editRemark->text(), QString("左开"));
    answerer.acceptNext(); // a refusal would be seen, not hang the test
    QTest::mouseClick(form.form()->btnPlace, Qt::LeftButton);
    QCOMPARE(answerer.seen().size(), 1);
    QList<QVariantMap> rows = cartRows();
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().value("name").toString(), QString("Brio 100% 柜"));
    QCOMPARE(rows.first().value("commodityID").toString(), QString("12"));
    // The amount is the part of the text before the slash; what follows is read as a unit code and
    // stored as -1 when it is none.
    QCOMPARE(rows.first().value("money_unit").toDouble(), 350.25);
    QCOMPARE(rows.first().value("money_all").toDouble(), 700.5);
    QCOMPARE(rows.first().value("unit").toInt(), -1); // "/平方" names no unit code
    // The empty colour is left out, and the sizes nobody typed are written as the 1000 mm they
    // stand for.
    QCOMPARE(rows.first().value("rules").toString(), QString("门板:红橡木;宽:1000;高:1000;备注:左开"));
    QCOMPARE(form.cartCount(), 1);

    // a size typed asks the owner for its prices at that size; the form
    // has none of its own to wipe the owner's with
    QSignalSpy repriced(&form, &ProductDetailWgt::totalPriceChanged);
    QTest::keyClicks(form.form()->editWidth, "1500");
    // One signal for each key typed: 1, 15, 150 and 1500.
    QCOMPARE(repriced.size(), 4);
    QCOMPARE(repriced.last(), (QVariantList{1500, 1000}));
    QCOMPARE(priceRows(form), (Rows{{"产品价格", "￥700.5元"}}));
    QCOMPARE(form.form()->labelMoneyAll->text(), QString("￥700.5"));
    QCOMPARE(form.attrValues().value("门板"), QString("红橡木"));
    // Acts as the owner answering the signal: 700.5 at 1 m² becomes 1050.75 at 1.5 m².
    form.setMoneyAll("1050.75");
    QTest::mouseClick(form.form()->btnPlace, Qt::LeftButton);
    rows = cartRows();
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.last().value("width").toInt(), 1500);
    QCOMPARE(rows.last().value("money_all").toDouble(), 1050.75);
    // Still only the first refusal: neither order placed with a product opened a dialog, so the
    // second prepared answer was not used.
    QCOMPARE(answerer.seen().size(), 1);

    // a map handed over later prices the product in the form again
    form.updateProductDetail(product(100, 1));
    repriced.clear();
    QTest::keyClicks(form.form()->editHeight, "9");
    // No signal this time, because the form holds a map and prices by itself. The price is by the
    // piece, so the new height leaves the total at 100.
    QCOMPARE(repriced.size(), 0);
    QCOMPARE(form.form()->labelMoneyAll->text(), QString("100 元"));
}

// 高 or 宽 left at its placeholder is priced at 1000 mm: the line stores
// the size it was priced at.
void TestProductDetailWgt::placeholderSizeIsStoredAsPriced()
{
    ProductDetailWgt form;
    form.form()->editWidth->setText("913");
    form.form()->editHeight->setText("");
    form.updateProductDetail(product(1000, 0));
    // 913 x 1000 mm is 0.913 m², so 1000 per square metre gives 913.
    QCOMPARE(priceRows(form), (Rows{{"产品价格", "￥913元"}}));
    QTest::mouseClick(form.form()->btnPlace, Qt::LeftButton);
    const QList<QVariantMap> rows = cartRows();
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().value("width").toInt(), 913);
    QCOMPARE(rows.first().value("height").toInt(), 1000);
    QVERIFY2(rows.first().value("rules").toString().contains("高:1000"), qPrintable(rows.first().value("rules").toString()));
    QCOMPARE(rows.first().value("money_all").toDouble(), 913.0);
}

// The total's figure reads: the opening mark stands beside it at its own
// size, not stretched over the button behind the text.
void TestProductDetailWgt::totalIsReadableOnItsButton()
{
    ProductDetailWgt form;
    form.resize(260, 420);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.updateProductDetail(product(4708.45, 1));
    QPushButton *total = form.form()->labelMoneyAll;
    QCOMPARE(total->text(), QString("4708.45 元"));
    QVERIFY(!total->styleSheet().contains("border-image"));
    QVERIFY(!total->icon().isNull());
    QVERIFY(total->iconSize().width() <= 24);
    // the text's colour is on the panel's grey, not on the mark's orange
    const QImage shot = total->grab().toImage();
    // Counts pixels of the mark's exact orange and allows less than a quarter of the button, which
    // leaves room for an icon beside the text but not for a picture spread behind it.
    int orange = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (shot.pixelColor(x, y) == QColor(255, 68, 0))
                ++orange;
    QVERIFY2(orange < shot.width() * shot.height() / 4, qPrintable(QString::number(orange)));
    // A point near the left edge at mid height has to show the panel's own grey.
    const QColor middle = shot.pixelColor(4, shot.height() / 2);
    QCOMPARE(middle, QColor(240, 240, 240));
}

void TestProductDetailWgt::twoOpenFormsBothWrite()
{
    ProductDetailWgt first;
    first.updateProductDetail(product(100, 1));
    ProductDetailWgt second;
    second.updateProductDetail(product(200, 1));
    QTest::mouseClick(first.form()->btnPlace, Qt::LeftButton);
    QTest::mouseClick(second.form()->btnPlace, Qt::LeftButton);
    QTest::mouseClick(first.form()->btnPlace, Qt::LeftButton);
    QList<double> totals;
    for (const QVariantMap &row : cartRows())
        totals << row.value("money_all").toDouble();
    QCOMPARE(totals, QList<double>({100, 200, 100}));
    // Each form counts the lines in the cart when it was built plus those it wrote itself, so the
    // first shows 2 and the second 1 while the table holds 3.
    QCOMPARE(first.cartCount(), 2);
    QCOMPARE(second.cartCount(), 1);
}

void TestProductDetailWgt::pictureThatCannotBeSavedLeavesNoPath()
{
    // a file where the cart folder belongs: the picture cannot be written
    const QString folder = VomixTest::TestEnvironment::dataDir() + "/cart";
    const QString away = folder + "-away";
    // The folder is moved aside so that pictures saved by other tests survive. If it does not
    // exist yet, both renames simply return false.
    QDir().rename(folder, away);
    {
        // The inner block closes the file before the form tries to write; the file stays on disk
        // and keeps a folder of that name from being made.
        QFile blocker(folder);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    }
    ProductDetailWgt form;
    QVariantMap map = product(100, 1);
    map.insert("pixmap", QPixmap::fromImage(QImage::fromData(VomixTest::encodedPicture(40, 30, Qt::red))));
    form.updateProductDetail(map);
    QTest::mouseClick(form.form()->btnPlace, Qt::LeftButton);
    // The folder is put back before the comparisons, because a failed QCOMPARE returns at once and
    // would leave the blocking file in place for later tests.
    QFile::remove(folder);
    QDir().rename(away, folder);
    const QList<QVariantMap> rows = cartRows();
    QCOMPARE(rows.size(), 1);
    // The order still counts without its picture: the line goes in with an empty path, not one
    // that leads to no file, and with its full amount.
    QCOMPARE(rows.first().value("file").toString(), QString());
    QCOMPARE(rows.first().value("money_all").toDouble(), 100.0);
    QCOMPARE(form.cartCount(), 1);
}

void TestProductDetailWgt::lineThatCannotBeInsertedIsShown()
{
    exec("INSERT INTO shopping_cart(name, amount) VALUES('old', 1)");
    ProductDetailWgt form;
    form.resize(220, 400);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.cartCount(), 1);
    // Kept to compare pixel by pixel later: a refused line must leave the badge as it was, not
    // just the count behind it.
    const QImage badge = form.form()->labelCart->pixmap()->toImage();
    QVariantMap map = product(100, 1);
    map.insert("pixmap", QPixmap::fromImage(QImage::fromData(VomixTest::encodedPicture(40, 30, Qt::red))));
    form.updateProductDetail(map);
    const QDir cart(VomixTest::TestEnvironment::dataDir() + "/cart");
    // Listed after the form is filled but before the press, so a picture left over from the
    // refused line would show up as one more file.
    const QStringList picturesBefore = cart.entryList(QDir::Files);

    // The trigger makes the database refuse the insert while reading still works, so the form
    // meets the error at the last step, when the line goes in.
    exec("CREATE TRIGGER refuse_cart BEFORE INSERT ON shopping_cart BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    VomixTest::DialogAnswerer answerer;
    answerer.acceptNext();
    QTest::mouseClick(form.form()->btnPlace, Qt::LeftButton);
    // Dropped before the checks, since a failed check returns from the test and the trigger would
    // go on refusing the inserts of later tests.
    exec("DROP TRIGGER refuse_cart");
    QTRY_COMPARE(answerer.pending(), 0);
    QCOMPARE(answerer.lastSeen().className, QStringLiteral("WarnDlg"));
    QVERIFY2(answerer.lastSeen().texts.contains(QStringLiteral("加入购物车失败")),
             qPrintable(answerer.lastSeen().texts.join('/')));
    QCOMPARE(cartRows().size(), 1);
    QCOMPARE(form.cartCount(), 1);
    QCOMPARE(form.form()->labelCart->pixmap()->toImage(), badge);
    // the line's picture does not stay behind without its line
    QCOMPARE(cart.entryList(QDir::Files), picturesBefore);
}

void TestProductDetailWgt::cartLineAmountsAreExactCents_data()
{
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("height");
    QTest::addColumn<QVariantMap>("map");
    QTest::addColumn<double>("moneyUnit");
    QTest::addColumn<double>("moneyAll");

    // 33.33 x 0.21 m² = 6.9993: rounded once, to the cent
    QTest::newRow("area price") << "700" << "300" << product(33.33, 0) << 33.33 << 7.0;
    // As doubles, 0.1 + 0.2 is 0.30000000000000004 and 0.7 + 0.1 is 0.7999999999999999. The stored
    // amounts have to be 0.3 and 0.8, which asks for sums made in exact units.
    QTest::newRow("pieces add up") << "" << "" << product(0.1, 1, {bom("2", "拉手", "上", 0.2, 1)}) << 0.3 << 0.3;
    QTest::newRow("area prices add up") << "" << "" << product(0.7, 0, {bom("3", "Oak", "门", 0.1, 0)}) << 0.8
                                        << 0.8;
    // 500 x 100 mm is 0.05 m², and 0.05 x 0.1 = 0.005, which goes up to 0.01.
    QTest::newRow("half a cent rounds up") << "500" << "100" << product(0.1, 0) << 0.1 << 0.01;
}

void TestProductDetailWgt::cartLineAmountsAreExactCents()
{
    QFETCH(QString, width);
    QFETCH(QString, height);
    QFETCH(QVariantMap, map);
    QFETCH(double, moneyUnit);
    QFETCH(double, moneyAll);
    ProductDetailWgt form;
    form.form()->editWidth->setText(width);
    form.form()->editHeight->setText(height);
    form.updateProductDetail(map);
    QTest::mouseClick(form.form()->btnPlace, Qt::LeftButton);
    const QList<QVariantMap> rows = cartRows();
    QCOMPARE(rows.size(), 1);
    // exactly the double nearest the amount, not one a sum of doubles missed
    QCOMPARE(QString::number(rows.first().value("money_unit").toDouble(), 'g', 17),
             QString::number(moneyUnit, 'g', 17));
    // Seventeen significant digits tell any two doubles apart, so comparing the texts is an exact
    // test; QCOMPARE on the doubles themselves would let small differences pass.
    QCOMPARE(QString::number(rows.first().value("money_all").toDouble(), 'g', 17),
             QString::number(moneyAll, 'g', 17));
}

void TestProductDetailWgt::largeAndOddAmountsShowEveryCent_data()
{
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("height");
    QTest::addColumn<QVariantMap>("map");
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QString>("totalLabel"); // to the cent, as the rows it sums
    QTest::addColumn<QString>("moneyAll");
    QTest::addColumn<QString>("moneyUnit");

    // the product's price as the table holds it: text, or a REAL
    auto item = [](const QVariant &price, int unit, const QVariantList &boms = {}, const QString &base = QString()) {
        // Takes the price as a QVariant, because product() would turn it into text and the REAL
        // case could not be put in.
        return QVariantMap{{"name", "Arco"}, {"price", price}, {"base_price", base}, {"unit", unit},
                           {"note", "n"}, {"bomInfo", boms}, {"product_ID", "12"}};
    };
    QTest::newRow("a cent") << "" << "" << item("0.01", 1) << Rows{{"产品价格", "￥0.01元"}} << "0.01 元" << "0.01"
                            << "0.01/1";
    // By the piece the fixed price is part of the unit price, so it shows up as 99.95/1; over an
    // area it is left out.
    QTest::newRow("99.95 fixed") << "" << "" << item("0", 1, {}, "99.95")
                                 << Rows{{"固定价格", "￥99.95元"}, {"产品价格", "￥0元"}} << "99.95 元" << "99.95" << "99.95/1";
    // 100.05 x 1.5 = 150.075, shown as 150.08. The unit price stays the exact 100.05, since the
    // area has no part in it.
    QTest::newRow("100.05 x 1.5 m2") << "1500" << "1000" << item("100.05", 0) << Rows{{"产品价格", "￥150.08元"}}
                                     << "150.08 元" << "150.08" << "100.05/0";
    // 150.075 and 0.015 shown as 150.08 and 0.02: the cart gets their sum,
    // not 150.09 rounded from the two unrounded amounts
    QTest::newRow("100.05 and a 0.01 colour x 1.5 m2")
            << "1500" << "1000"
            << [&item] {
                   QVariantMap m = item("100.05", 0);
                   m.insert("color", QVariantMap{{"name", "白"}, {"price", "0.01"}, {"unit", 0}});
                   return m;
               }()
            << Rows{{"产品价格", "￥150.08元"}, {"白", "￥0.02元"}} << "150.1 元" << "150.1" << "100.06/0";
    QTest::newRow("12345.65 + 0.50") << "" << "" << item("12345.65", 1, {bom("2", "拉手", "上", 0.5, 1)})
                                     << Rows{{"产品价格", "￥12345.65元"}, {"拉手", "￥0.5元"}} << "12346.15 元"
                                     << "12346.15" << "12346.15/1";
    // The price goes in as a number here, as a REAL column would give it, and still has to show
    // all its digits.
    QTest::newRow("123456.78") << "" << "" << item(123456.78, 1) << Rows{{"产品价格", "￥123456.78元"}}
                               << "123456.78 元" << "123456.78" << "123456.78/1";
    QTest::newRow("1234567.80 + 200") << "" << "" << item("1234567.80", 1, {bom("4", "Oak", "门", 200, 1)})
                                      << Rows{{"产品价格", "￥1234567.8元"}, {"Oak", "￥200元"}} << "1234767.8 元"
                                      << "1234767.8" << "1234767.8/1";
    // 900 x 2100 mm is 1.89 m², and 2345678.50 x 1.89 = 4433332.365, which rounds up to .37.
    QTest::newRow("2345678.50 x 1.89 m2") << "900" << "2100" << item("2345678.50", 0)
                                          << Rows{{"产品价格", "￥4433332.37元"}} << "4433332.37 元" << "4433332.37"
                                          << "2345678.5/0";
    QTest::newRow("10000000.01") << "" << "" << item("10000000.01", 1) << Rows{{"产品价格", "￥10000000.01元"}}
                                 << "10000000.01 元" << "10000000.01" << "10000000.01/1";
    QTest::newRow("negative") << "" << "" << item("-12.35", 1) << Rows{{"产品价格", "￥-12.35元"}} << "-12.35 元"
                              << "-12.35" << "-12.35/1";
    // the largest amount read, by the piece and over an area: nothing wraps
    QTest::newRow("the largest amount by the piece")
            << "" << "" << item("1000000000000", 1) << Rows{{"产品价格", "￥1000000000000元"}}
            << "1000000000000 元" << "1000000000000" << "1000000000000/1";
    // 999999999999.99 x 1.5 = 1499999999999.985, rounded up to .99. Multiplied out as cents times
    // square millimetres this would be about 1.5e20, past the 9.2e18 a signed 64-bit integer can
    // hold.
    QTest::newRow("the largest amount x 1.5 m2")
            << "1500" << "1000" << item("999999999999.99", 0) << Rows{{"产品价格", "￥1499999999999.99元"}}
            << "1499999999999.99 元" << "1499999999999.99" << "999999999999.99/0";
    // The limit holds for a single amount read, not for the sum: two of the largest give a total
    // twice as high.
    QTest::newRow("the largest amount twice")
            << "" << "" << item("1000000000000", 1, {bom("4", "Oak", "门", 1e12, 1)})
            << Rows{{"产品价格", "￥1000000000000元"}, {"Oak", "￥1000000000000元"}} << "2000000000000 元"
            << "2000000000000" << "2000000000000/1";
    QTest::newRow("the largest amount x 3 m2 of material")
            << "3000" << "1000" << item("0", 0, {bom("4", "Oak", "门", 1e12, 0)})
            << Rows{{"产品价格", "￥0元"}, {"Oak", "￥3000000000000元"}} << "3000000000000 元" << "3000000000000"
            << "1000000000000/0";
}

// The rows, the stored amounts, the total shown and the cart line come from
// the same exact amount.
void TestProductDetailWgt::largeAndOddAmountsShowEveryCent()
{
    QFETCH(QString, width);
    QFETCH(QString, height);
    QFETCH(QVariantMap, map);
    QFETCH(Rows, rows);
    QFETCH(QString, totalLabel);
    QFETCH(QString, moneyAll);
    QFETCH(QString, moneyUnit);
    // A fresh form for each row, so that the sizes and amounts of one case cannot influence the
    // next.
    ProductDetailWgt form;
    form.form()->editWidth->setText(width);
    form.form()->editHeight->setText(height);
    form.updateProductDetail(map);
    QCOMPARE(priceRows(form), rows);
    QCOMPARE(form.form()->labelMoneyAll->text(), totalLabel);
    QCOMPARE(form.moneyAll(), moneyAll);
    QCOMPARE(form.moneyUnit(), moneyUnit);
    // The cart line is compared with the same text the form reports, turned into a double, so
    // label, getter and table are all held to one amount.
    QTest::mouseClick(form.form()->btnPlace, Qt::LeftButton);
    const QList<QVariantMap> lines = cartRows();
    QCOMPARE(lines.size(), 1);
    QCOMPARE(QString::number(lines.first().value("money_all").toDouble(), 'g', 17),
             QString::number(moneyAll.toDouble(), 'g', 17));
}

void TestProductDetailWgt::priceThatIsNoAmountIsNone_data()
{
    QTest::addColumn<QVariantMap>("map");
    QTest::addColumn<Rows>("rows");

    // Takes the price as a QVariant so that it can hold text that is no number.
    auto item = [](const QVariant &price, int unit, const QVariantList &boms = {}, const QString &base = QString()) {
        return QVariantMap{{"name", "Arco"}, {"price", price}, {"base_price", base}, {"unit", unit},
                           {"note", "n"}, {"bomInfo", boms}, {"product_ID", "12"}};
    };
    auto material = [](const QVariant &price) {
        // Does the work of bom() for prices given as text, which its double parameter could not
        // carry.
        return QVariantMap{{"id", "7"}, {"name", "Oak"}, {"area_name", "门"}, {"price", price}, {"unit", 1}};
    };
    // One unreadable price blanks its own row while the other rows keep their amounts. An empty
    // fixed price is different: it means there is none and gets no row at all.
    QTest::newRow("product price empty") << item("", 1) << Rows{{"产品价格", ""}};
    QTest::newRow("product price abc") << item("abc", 0) << Rows{{"产品价格", ""}};
    QTest::newRow("product price left out") << [] {
        QVariantMap m{{"name", "Arco"}, {"unit", 1}, {"product_ID", "12"}};
        return m;
    }() << Rows{{"产品价格", ""}};
    // The grouping comma and the currency sign make this text unreadable; it must not be taken as
    // 1200, nor as the 1 before the comma.
    QTest::newRow("fixed price 1,200元") << item("100", 1, {}, "1,200元")
                                          << Rows{{"固定价格", ""}, {"产品价格", "￥100元"}};
    QTest::newRow("material price empty") << item("100", 1, {material("")})
                                           << Rows{{"产品价格", "￥100元"}, {"Oak", ""}};
    QTest::newRow("material price 1,200元") << item("100", 1, {material("1,200元")})
                                             << Rows{{"产品价格", "￥100元"}, {"Oak", ""}};
    QTest::newRow("colour price abc") << [&item] {
        QVariantMap m = item("100", 0);
        m.insert("color", QVariantMap{{"name", "白"}, {"price", "abc"}, {"unit", 0}});
        return m;
    }() << Rows{{"产品价格", "￥100元"}, {"白", ""}};
}

// A price that is no amount is no price: its row and the total show none,
// and no cart line goes in with 0 for it.
void TestProductDetailWgt::priceThatIsNoAmountIsNone()
{
    QFETCH(QVariantMap, map);
    QFETCH(Rows, rows);
    exec("INSERT INTO shopping_cart(name, amount) VALUES('old', 1)");
    ProductDetailWgt form;
    form.updateProductDetail(map);
    QCOMPARE(priceRows(form), rows);
    // One missing price takes away the whole total, because a sum of the remaining rows would look
    // like the full price.
    QCOMPARE(form.form()->labelMoneyAll->text(), QString());
    QCOMPARE(form.form()->labelMoneyUnit->text(), QString());
    QCOMPARE(form.moneyAll(), QString());
    QCOMPARE(form.moneyUnit(), QString());

    VomixTest::DialogAnswerer answerer;
    // The refusal comes as a dialog, so an answer is prepared before the press.
    answerer.acceptNext();
    QTest::mouseClick(form.form()->btnPlace, Qt::LeftButton);
    QTRY_COMPARE(answerer.pending(), 0);
    QVERIFY2(answerer.lastSeen().texts.contains(QStringLiteral("产品价格不是金额，不能加入购物车")),
             qPrintable(answerer.lastSeen().texts.join('/')));
    QCOMPARE(cartRows().size(), 1);
    QCOMPARE(form.cartCount(), 1);

    // the same form priced again from amounts puts its line in
    QVariantMap priced{{"name", "Arco"}, {"price", "100"}, {"unit", 1}, {"product_ID", "12"}};
    // This map has no base_price, note or materials; leaving them out is allowed and does not
    // count as an unreadable price.
    form.updateProductDetail(priced);
    QCOMPARE(form.form()->labelMoneyAll->text(), QString("100 元"));
    QTest::mouseClick(form.form()->btnPlace, Qt::LeftButton);
    QCOMPARE(cartRows().size(), 2);
    QCOMPARE(cartRows().last().value("money_all").toDouble(), 100.0);
}

// The detail window hands over its total as text: a total that is none
// shows none and puts no line in the cart.
void TestProductDetailWgt::totalGivenAsNoneIsNone()
{
    ProductDetailWgt form;
    form.updateProductDetail(QVariantMap{{"name", "Arco"}, {"price", "100"}, {"unit", 1}, {"product_ID", "12"}});
    // The form already has a product and a price of 100 from its map. An empty text from the
    // setters has to wipe that price, not leave the earlier one to be ordered.
    form.setMoneyUnit(QString());
    form.setMoneyAll(QString());
    QCOMPARE(form.form()->labelMoneyAll->text(), QString());
    QCOMPARE(form.form()->labelMoneyUnit->text(), QString());
    VomixTest::DialogAnswerer answerer;
    answerer.acceptNext();
    QTest::mouseClick(form.form()->btnPlace, Qt::LeftButton);
    QTRY_COMPARE(answerer.pending(), 0);
    QCOMPARE(cartRows().size(), 0);

    form.setMoneyUnit("350/平方");
    form.setMoneyAll("700");
    // Amounts given through the setters are shown with a leading ￥, while those the form works out
    // itself end in 元.
    QCOMPARE(form.form()->labelMoneyAll->text(), QString("￥700"));
    QCOMPARE(form.form()->labelMoneyUnit->text(), QString("￥350/平方"));
    QTest::mouseClick(form.form()->btnPlace, Qt::LeftButton);
    QCOMPARE(cartRows().size(), 1);
    QCOMPARE(cartRows().first().value("money_all").toDouble(), 700.0);
}

void TestProductDetailWgt::sizeTheProductCannotBeMadeInIsRefused_data()
{
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("height");
    QTest::addColumn<QString>("word");

    // The refused sizes are zero, also when written as 000, a negative number, a number beyond the
    // 2147483647 of a 32-bit integer, and a fraction. The empty field in some rows is not at
    // fault: it stands for 1000 mm.
    QTest::newRow("宽 0") << "0" << "1000" << "宽须为不小于1的整数";
    QTest::newRow("高 -5") << "900" << "-5" << "高须为不小于1的整数";
    QTest::newRow("宽 000") << "000" << "" << "宽须为不小于1的整数";
    QTest::newRow("高 past what a size holds") << "" << "99999999999" << "高须为不小于1的整数";
    QTest::newRow("高 not a number") << "" << "1.5" << "高须为不小于1的整数";
}

// A size no product is made in is refused where it is typed: the form says
// why, shows no price and puts nothing in the cart until it is mended.
void TestProductDetailWgt::sizeTheProductCannotBeMadeInIsRefused()
{
    QFETCH(QString, width);
    QFETCH(QString, height);
    QFETCH(QString, word);

    ProductDetailWgt form;
    form.resize(260, 520);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // setText() goes past a line edit's input check, so texts that cannot be typed still reach the
    // pricing; typedSignIsNotTaken() covers the keyboard.
    form.form()->editWidth->setText(width);
    form.form()->editHeight->setText(height);
    form.updateProductDetail(product(1000, 0));
    auto *note = form.findChild<QLabel *>("labelSizeNote");
    QVERIFY(note);
    QVERIFY(note->isVisible());
    QCOMPARE(note->text(), word);
    // the word shows whole in the rows' area, clear of the 下单 bar below it
    QScrollArea *area = form.form()->scrollArea;
    area->ensureWidgetVisible(note, 0, 0);
    // Waits for the layout: a wrapped label gets its full height only after events have been
    // handled, and until then its last line could be cut off.
    QTRY_VERIFY(note->height() >= note->heightForWidth(note->width()));
    const QRect shown(note->mapTo(area->viewport(), QPoint(0, 0)), note->size());
    QVERIFY2(area->viewport()->rect().contains(shown),
             qPrintable(QString("note at %1,%2 %3x%4 in a view %5x%6").arg(shown.x()).arg(shown.y())
                                .arg(shown.width()).arg(shown.height()).arg(area->viewport()->width())
                                .arg(area->viewport()->height())));
    const QRect bar(form.form()->btnPlace->mapTo(&form, QPoint(0, 0)), form.form()->btnPlace->size());
    // Both rectangles are mapped to the form first, as the note lies inside the scroll area and
    // the button outside it.
    QVERIFY(!QRect(note->mapTo(&form, QPoint(0, 0)), note->size()).intersects(bar));
    QCOMPARE(form.form()->labelMoneyAll->text(), QString());
    QCOMPARE(form.form()->labelMoneyUnit->text(), QString());
    // The product keeps its row but with no amount, so the breakdown does not show a price for a
    // size that was refused.
    QCOMPARE(priceRows(form), (Rows{{"产品价格", ""}}));

    VomixTest::DialogAnswerer answerer;
    answerer.acceptNext();
    QTest::mouseClick(form.form()->btnPlace, Qt::LeftButton);
    QTRY_COMPARE(answerer.pending(), 0);
    // The dialog gives the same words as the note under the sizes, so the user reads one reason in
    // both places.
    QVERIFY2(answerer.lastSeen().texts.contains(word), qPrintable(answerer.lastSeen().texts.join('/')));
    QCOMPARE(cartRows().size(), 0);

    // mended, it prices and orders again
    QLineEdit *wrong = word.startsWith("宽") ? form.form()->editWidth : form.form()->editHeight;
    wrong->setText("500");
    // No new map is handed over: the change of text alone takes the note away and prices the
    // product again.
    QVERIFY(!note->isVisible());
    QVERIFY(!form.form()->labelMoneyAll->text().isEmpty());
    QTest::mouseClick(form.form()->btnPlace, Qt::LeftButton);
    const QList<QVariantMap> rows = cartRows();
    QCOMPARE(rows.size(), 1);
    QVERIFY(rows.first().value("width").toInt() >= 1);
    QVERIFY(rows.first().value("height").toInt() >= 1);
    // Only the first press was refused; the order after mending opened no dialog.
    QCOMPARE(answerer.seen().size(), 1);
}

// A sign or a letter typed into a size is not taken at all.
void TestProductDetailWgt::typedSignIsNotTaken()
{
    ProductDetailWgt form;
    form.updateProductDetail(product(1000, 0));
    // Keys are typed one by one, so the minus and the letter are dropped and the digit stays. A
    // height of 5 mm at the default 1000 mm width is 0.005 m², which at 1000 gives 5.
    QTest::keyClicks(form.form()->editHeight, "-5x");
    QCOMPARE(form.form()->editHeight->text(), QString("5"));
    QCOMPARE(form.form()->labelMoneyAll->text(), QString("5 元"));
}

// The sizes typed for one product are the next product's placeholder
// again; the same product priced anew keeps them, in both kinds of form.
void TestProductDetailWgt::sizesStayWithTheirProduct()
{
    ProductDetailWgt form;
    form.updateProductDetail(product(1000, 0));
    QTest::keyClicks(form.form()->editWidth, "913");
    form.updateProductDetail(product(1000, 0));
    // The second map has the same product_ID, so the typed width stays and the price is worked out
    // for it: 0.913 m² x 1000 = 913.
    QCOMPARE(form.form()->editWidth->text(), QString("913"));
    QCOMPARE(form.form()->labelMoneyAll->text(), QString("913 元"));

    QVariantMap other = product(1000, 0);
    other.insert("product_ID", "13");
    form.updateProductDetail(other);
    // Another product_ID empties the field, and the empty width is priced as 1000 mm again.
    QCOMPARE(form.form()->editWidth->text(), QString());
    QCOMPARE(form.form()->labelMoneyAll->text(), QString("1000 元"));

    // a window that prices its product itself
    ProductDetailWgt owned;
    owned.setOrderedProduct("12", "Arco", QString());
    QTest::keyClicks(owned.form()->editHeight, "700");
    // The same rule through the other entrance: the same id keeps the typed height and a different
    // id empties it. getHeight() then gives 1000 although the field shows no text.
    owned.setOrderedProduct("12", "Arco", QString());
    QCOMPARE(owned.form()->editHeight->text(), QString("700"));
    owned.setOrderedProduct("14", "Cala", QString());
    QCOMPARE(owned.form()->editHeight->text(), QString());
    QCOMPARE(owned.getHeight(), 1000);
}

// The last test's bodies may stand after this line, because the class that declares them is
// complete above it.
VOMIX_TEST_MAIN(TestProductDetailWgt)

void TestProductDetailWgt::rowsShowWhole_data()
{
    QTest::addColumn<QString>("material");
    QTest::addColumn<int>("most");
    QTest::addColumn<QString>("width");
    // a library's material name with the room a page of 1280 and of 1600
    // pixels gives the panel; a name past all measure; an amount of many digits
    QTest::newRow("quarter of 1280") << "白橡木实木复合板 哑光" << 320 << "";
    QTest::newRow("quarter of 1600") << "白橡木实木复合板 哑光" << 400 << "";
    QTest::newRow("name past measure") << "白橡木实木复合板 哑光 北欧风格 环保E0级 加厚十八毫米 进口饰面" << 320 << "";
    // 9999999 mm by the default 1000 mm is nearly 10000 m², so the product row alone runs to nine
    // digits before the decimal point.
    QTest::newRow("large size") << "白橡木实木复合板 哑光" << 320 << "9999999";
}

// With long material names and the breakdown open, every row shows its text
// whole inside the panel, with no bar to scroll sideways.
void TestProductDetailWgt::rowsShowWhole()
{
    QFETCH(QString, material);
    QFETCH(int, most);
    QFETCH(QString, width);
    QWidget owner;
    owner.resize(800, 600);
    // A child of owner, which deletes it when the test ends; being a child also lets fitRows()
    // change its width inside a larger window.
    auto *form = new ProductDetailWgt(&owner);
    owner.show();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    form->form()->editWidth->setText(width);
    form->updateProductDetail(product(12800.50, 0,
                                      {bom("18", material, "门板", 1288.80, 0),
                                       bom("19", "铝镁合金窄边框 香槟金", "边框", 135.10, 3)},
                                      {{"name", "暖白"}, {"price", "20"}, {"unit", 0}}));
    // The breakdown is opened before fitRows(), so that its rows take part in the fitting.
    QTest::mouseClick(form->form()->labelMoneyAll, Qt::LeftButton);
    QVERIFY(form->form()->detail_price_widget->isVisible());
    const int before = form->width();
    form->fitRows(most);
    // fitRows() may widen the panel but not narrow it, and has to stop at the room it is given
    // even when a name would need more. Such a name then has to be shown whole within that width.
    QVERIFY(form->width() >= before);
    QVERIFY(form->width() <= most);

    QScrollArea *area = form->form()->scrollArea;
    QWidget *viewport = area->viewport();
    // Collects all that is wrong at once, so that a failure names each text concerned. It is
    // called again on each try below, because widths and wrapping settle only as events are
    // handled.
    const auto faults = [form, area, viewport] {
        QStringList found;
        if (area->horizontalScrollBar()->isVisible())
            found << "the panel scrolls sideways";
        for (QLabel *label : area->widget()->findChildren<QLabel *>()) {
            // Hidden and empty labels show no text that could be cut, so their place does not
            // matter.
            if (!label->isVisible() || label->text().isEmpty())
                continue;
            const QRect shown(label->mapTo(viewport, QPoint(0, 0)), label->size());
            // QRect::right() is the last pixel inside, so a value equal to the viewport's width is
            // already outside. Only the sides are checked, since rows may well lie above or below
            // the part in view.
            if (shown.left() < 0 || shown.right() >= viewport->width())
                found << QStringLiteral("\"%1\" lies beyond the panel's edge").arg(label->text());
        }
        return found << VomixTest::ScreenChecks::cutTexts(form);
    };
    QTRY_VERIFY2_WITH_TIMEOUT(faults().isEmpty(), qPrintable(faults().join("\n")), 10000);
    // the rows are taller than the panel: they scroll up and down
    QTRY_VERIFY(area->verticalScrollBar()->isVisible());
}

#include "tst_productdetailwgt.moc"

/*
 * Lays out product cards in a real QListView and checks HtmlDelegate, mostly by reading colours at
 * chosen pixels. A test puts cards in the model with addCard(), overrides roles on the returned
 * item, then calls grab() to lay out and paint the viewport, and card() to find where to look.
 * Text formatting is checked through the delegate's static functions, and painted words through
 * TextRecorder. The edition flag and the permissions live in shared singletons, so init() and
 * cleanup() set both to the same starting values around every data row.
 */
#include "testmain.h"

#include "accountstatus.h"
#include "editionconfig.h"
#include "htmldelegate.h"
#include "productitemdata.h"

#include <QListView>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QTextItem>

#include <climits>
#include <QPixmap>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyle>

namespace {

// A paint device that keeps the texts drawn on it, in order, and draws
// nothing: what a card says can be read back word for word.
class TextRecorder : public QPaintDevice
{
public:
    // The texts pile up for the recorder's whole life, so each paint that is to be read alone
    // needs a recorder of its own.
    QStringList texts() const { return m_engine.texts; }
    QString joined() const { return m_engine.texts.join(QString()); }
    QPaintEngine *paintEngine() const override { return &m_engine; }

protected:
    // The answers agree with each other: 1200 pixels at 96 dpi are 12.5 inches, or 317 whole
    // millimetres, and 900 pixels are 238. Fonts and layouts take their scale from the dpi, so the
    // size and dpi values have to change together.
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return 1200;
        case PdmHeight:
            return 900;
        case PdmWidthMM:
            return 317;
        case PdmHeightMM:
            return 238;
        case PdmNumColors:
            return INT_MAX;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            // Qt reads this metric as a fixed-point number whose unit is devicePixelRatioFScale(),
            // so the bare unit means a ratio of exactly 1, in step with the case above.
            return int(devicePixelRatioFScale());
        }
        return 0;
    }

private:
    class Engine : public QPaintEngine
    {
    public:
        // Claiming every feature keeps QPainter from emulating what an engine lacks, so text
        // arrives at drawTextItem() as text.
        Engine()
            : QPaintEngine(QPaintEngine::AllFeatures)
        {
        }
        // QPainter stays inactive when begin() returns false, and then no text would be recorded
        // at all.
        bool begin(QPaintDevice *) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState &) override {}
        void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
        void drawImage(const QRectF &, const QImage &, const QRectF &, Qt::ImageConversionFlags) override {}
        void drawPath(const QPainterPath &) override {}
        void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
        void drawRects(const QRectF *, int) override {}
        void drawLines(const QLineF *, int) override {}
        void drawEllipse(const QRectF &) override {}
        // The one drawing call that leaves a trace. One drawn string may come in several items,
        // for example where Chinese characters and digits need different fonts.
        void drawTextItem(const QPointF &, const QTextItem &item) override { texts << item.text(); }
        Type type() const override { return QPaintEngine::User; }

        QStringList texts;
    };

    // Mutable because paintEngine() is const in QPaintDevice yet has to hand out a pointer the
    // painter can write through.
    mutable Engine m_engine;
};

} // namespace

// The product card: what it shows from the item's roles, its shadow under
// the pointer, and its size in the grid.
class TestHtmlDelegate : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init() and cleanup() around each test function and each row of its table. A
    // slot ending in _data fills the table for the slot of the same name without the ending.
    void init();
    void cleanup();

    void chipsTakeTheFirstTwoLabels_data();
    void chipsTakeTheFirstTwoLabels();
    void chipsArePainted();
    void priceReadsWithTwoDecimals_data();
    void priceReadsWithTwoDecimals();
    void colourCountLeavesOutUnboundColours();
    void markPaintsARibbon_data();
    void markPaintsARibbon();
    void pinnedAndTrialMarks();
    void trialBadgeSaysItsDays();
    void hoveredCardGetsTheWideShadow();
    void priceRowFollowsThePermission_data();
    void priceRowFollowsThePermission();
    void cardWidthFollowsTheGrid_data();
    void cardWidthFollowsTheGrid();

private:
    QStandardItem *addCard(const QString &name = QStringLiteral("Arco"));
    QImage grab();
    QRect card(int row) const;
    static int countPixels(const QImage &image, const QRect &area, const std::function<bool(QColor)> &test);

    QListView *m_view = nullptr;
    QStandardItemModel *m_model = nullptr;
    HtmlDelegate *m_delegate = nullptr;
};

void TestHtmlDelegate::init()
{
    m_view = new QListView;
    m_view->setViewMode(QListView::IconMode);
    m_view->setResizeMode(QListView::Adjust);
    m_view->setMovement(QListView::Static);
    m_view->setSpacing(20);
    // Without a frame the viewport begins at the view's own edge, and the width given to resize()
    // is not reduced by a border.
    m_view->setFrameStyle(0);
    // This grey is the background that the shadow test compares with, so the two colours must
    // change together.
    m_view->setStyleSheet("QListView{background-color: rgb(240, 240, 240)}");
    // The view is the model's parent, so deleting the view in cleanup() takes the model and its
    // items along.
    m_model = new QStandardItemModel(m_view);
    m_view->setModel(m_model);
    m_delegate = new HtmlDelegate(m_view);
    m_view->setItemDelegate(m_delegate);
    m_view->resize(1200, 900);
    EditionConfig::instance()->m_tobrin = false;
    AccountStatus::instance()->setPermissions({"1", "2", "3"});
}

void TestHtmlDelegate::cleanup()
{
    delete m_view;
    m_view = nullptr;
    EditionConfig::instance()->m_tobrin = false;
    AccountStatus::instance()->setPermissions({"1", "2", "3"});
}

// Adds a card with one colour, a price and a green picture, a colour none of the pixel tests looks
// for. The model owns the item. It is already in the model when returned, so its index() is valid
// and later setData() calls reach the view.
QStandardItem *TestHtmlDelegate::addCard(const QString &name)
{
    auto *item = new QStandardItem(name);
    item->setData(name, ProductRole::Name);
    item->setData(name, ProductRole::ShortName);
    item->setData(1, ProductRole::ColourCount);
    item->setData("10", ProductRole::Price);
    QPixmap picture(100, 130);
    picture.fill(QColor(0, 160, 0));
    item->setData(picture, ProductRole::Picture);
    m_model->appendRow(item);
    return item;
}

// The layout is forced before painting, so card() gives final positions afterwards. The image
// shows the viewport, the same origin visualRect() counts from, so a card's rectangle can be used
// on the image directly.
QImage TestHtmlDelegate::grab()
{
    m_view->show();
    m_view->doItemsLayout();
    return m_view->viewport()->grab().toImage();
}

QRect TestHtmlDelegate::card(int row) const
{
    return m_view->visualRect(m_model->index(row, 0));
}

// QRect's bottom() and right() are the last row and column inside it, hence the <= in both loops.
// Points outside the image are skipped, so an area may reach past the edge.
int TestHtmlDelegate::countPixels(const QImage &image, const QRect &area, const std::function<bool(QColor)> &test)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.rect().contains(x, y) && test(image.pixelColor(x, y)))
                ++count;
    return count;
}

void TestHtmlDelegate::chipsTakeTheFirstTwoLabels_data()
{
    QTest::addColumn<QString>("labels");
    QTest::addColumn<QStringList>("chips");
    QTest::newRow("three") << "a,b,c" << QStringList{"a", "b"};
    // An empty label still takes one of the two places, so it is not skipped in favour of a later
    // one.
    QTest::newRow("empty first") << ",x" << QStringList{"", "x"};
    QTest::newRow("one") << "solo" << QStringList{"solo"};
    // Splitting an empty string would give one empty part, but here no chip at all is expected.
    QTest::newRow("none") << "" << QStringList{};
}

void TestHtmlDelegate::chipsTakeTheFirstTwoLabels()
{
    QFETCH(QString, labels);
    QFETCH(QStringList, chips);
    QCOMPARE(HtmlDelegate::chipLabels(labels), chips);
}

void TestHtmlDelegate::chipsArePainted()
{
    addCard()->setData("a,b,c", ProductRole::LabelNames);
    addCard("Brio");
    const QImage image = grab();
    const QRect r = card(0);
    const QColor chip(220, 220, 220);
    // a corner of the right chip, of the left one 90 pixels further, and
    // white where a third one would be
    QCOMPARE(image.pixelColor(r.right() - 21, r.bottom() - 16), chip);
    // Chips repeat every 90 pixels leftwards from the right edge, so the third place is 180
    // further. The card has three labels, which makes the white there prove the limit of two.
    QCOMPARE(image.pixelColor(r.right() - 21 - 90, r.bottom() - 16), chip);
    QCOMPARE(image.pixelColor(r.right() - 21 - 180, r.bottom() - 16), QColor(Qt::white));
    // the card without labels has none
    const QRect other = card(1);
    QCOMPARE(image.pixelColor(other.right() - 21, other.bottom() - 16), QColor(Qt::white));
}

void TestHtmlDelegate::priceReadsWithTwoDecimals_data()
{
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("shown");
    QTest::newRow("no price") << "" << QString();
    QTest::newRow("12.5") << "12.5" << "12.50";
    QTest::newRow("whole") << "150" << "150.00";
    QTest::newRow("no number") << "abc" << QString();
    // A text that is a number only in part gives nothing, rather than the digits that could be
    // read from it.
    QTest::newRow("separator and unit") << "1,200元" << QString();
    // Seven whole digits must survive next to the cents, which a format of six significant digits
    // would lose. The third decimal is rounded, .505 to .51.
    QTest::newRow("cents kept") << "2345678.505" << "2345678.51";
}

void TestHtmlDelegate::priceReadsWithTwoDecimals()
{
    QFETCH(QString, price);
    QFETCH(QString, shown);
    QCOMPARE(HtmlDelegate::priceText(price), shown);
}

void TestHtmlDelegate::colourCountLeavesOutUnboundColours()
{
    QStandardItem *item = addCard();
    item->setData(5, ProductRole::ColourCount);
    item->setData(2, ProductRole::UnboundColourCount);
    // Five colours less two unbound ones leave three.
    QCOMPARE(HtmlDelegate::colourText(item->index()), QString("3色"));
    QCOMPARE(HtmlDelegate::unitText(1), QString("元/套"));
    QCOMPARE(HtmlDelegate::unitText(3), QString("元/米"));
    QCOMPARE(HtmlDelegate::unitText(7), QString("元/平方"));
}

void TestHtmlDelegate::markPaintsARibbon_data()
{
    QTest::addColumn<QString>("mark");
    QTest::addColumn<bool>("ribbon");
    QTest::newRow("text and colour") << "new:rgb(0,0,255)" << true;
    QTest::newRow("spaces in the colour") << "new:rgb(0, 0, 255)" << true;
    // The part after the colon gives the ribbon its colour, and a mark without one paints no
    // ribbon.
    QTest::newRow("text alone") << "new" << false;
    QTest::newRow("empty") << "" << false;
}

void TestHtmlDelegate::markPaintsARibbon()
{
    QFETCH(QString, mark);
    QFETCH(bool, ribbon);
    addCard()->setData(mark, ProductRole::Mark);
    const QImage image = grab();
    const QRect r = card(0);
    // just inside the ribbon's right edge, below the top shadow
    const QColor pixel = image.pixelColor(r.right() - 22, r.top() + 2);
    QCOMPARE(pixel == QColor(0, 0, 255), ribbon);
    // A single pixel could be a thin line. More than 200 blue ones out of the 60 by 60 area, 3600
    // in all, show a filled band.
    const int blue = countPixels(image, QRect(r.right() - 80, r.top(), 60, 60),
                                 [](QColor c) { return c == QColor(0, 0, 255); });
    QCOMPARE(blue > 200, ribbon);
}

void TestHtmlDelegate::pinnedAndTrialMarks()
{
    QStandardItem *pinned = addCard();
    pinned->setData("2026-01-01 10:00:00", ProductRole::PinTime);
    pinned->setData(3, ProductRole::TrialDays);
    // The second card has neither mark and no picture, so the same points must read white there.
    addCard("Brio")->setData(QPixmap(), ProductRole::Picture);
    const QImage image = grab();
    const QRect r = card(0);
    QCOMPARE(image.pixelColor(r.left() + 25, r.top() + 5), QColor(Qt::red));
    // the trial badge's grey outline and its orange text
    QCOMPARE(image.pixelColor(r.right() - 99, r.top() + 245), QColor(Qt::gray));
    // The area lies just inside the outline, 78 pixels wide and ending 21 from the card's right
    // edge. Smoothed letters blend with the ground, so a range of orange is counted instead of one
    // exact colour.
    QVERIFY(countPixels(image, QRect(r.right() - 98, r.top() + 231, 78, 28),
                        [](QColor c) { return c.red() > 200 && c.green() < 140 && c.blue() < 80; })
            > 10);
    const QRect plain = card(1);
    QCOMPARE(image.pixelColor(plain.left() + 25, plain.top() + 5), QColor(Qt::white));
    QCOMPARE(image.pixelColor(plain.right() - 99, plain.top() + 245), QColor(Qt::white));
}

void TestHtmlDelegate::trialBadgeSaysItsDays()
{
    addCard()->setData(2, ProductRole::TrialDays);
    addCard("Brio");
    grab(); // laid out
    // Paints one card straight through the delegate onto a fresh recorder. The option takes font
    // and palette from the viewport, then gets the card's own rectangle, which is why the view has
    // to be laid out first. The texts are joined because "试用2天" may arrive in pieces.
    auto cardTexts = [this](int row) {
        QStyleOptionViewItem option;
        option.initFrom(m_view->viewport());
        option.rect = card(row);
        option.state = QStyle::State_Enabled;
        TextRecorder recorder;
        QPainter painter(&recorder);
        m_delegate->paint(&painter, option, m_model->index(row, 0));
        painter.end();
        return recorder.joined();
    };
    const QString trial = cardTexts(0);
    QVERIFY2(trial.contains(QStringLiteral("试用2天")), qPrintable(trial));
    QVERIFY2(trial.contains(QStringLiteral("Arco")), qPrintable(trial));
    const QString plain = cardTexts(1);
    // Finding the name first proves that the second card's texts were recorded, so the missing
    // badge text below means something.
    QVERIFY2(plain.contains(QStringLiteral("Brio")), qPrintable(plain));
    QVERIFY2(!plain.contains(QStringLiteral("试用")), qPrintable(plain));
}

void TestHtmlDelegate::hoveredCardGetsTheWideShadow()
{
    addCard();
    addCard("Brio");
    addCard("Cala");
    // The hover is set on the delegate itself, so the test does not depend on where the real
    // pointer is.
    m_delegate->setHoverIndex(m_model->index(1, 0));
    const QImage image = grab();
    const QColor background(240, 240, 240);
    for (int row = 0; row < 3; ++row) {
        const QRect r = card(row);
        const bool hovered = row == 1;
        // 2 pixels out: inside both shadows; 6 out: only the wide one
        QVERIFY2(image.pixelColor(r.left() + r.width() / 2, r.top() - 2) != background, qPrintable(QString::number(row)));
        QCOMPARE(image.pixelColor(r.left() + r.width() / 2, r.top() - 6) != background, hovered);
        QCOMPARE(image.pixelColor(r.left() - 6, r.top() + r.height() / 2) != background, hovered);
        // Twelve pixels out is beyond the wide shadow too, which therefore has to end inside the
        // spacing of 20 between cards.
        QCOMPARE(image.pixelColor(r.left() + r.width() / 2, r.top() - 12), background);
    }
    // over empty space every card is normal again
    m_delegate->setHoverIndex(QModelIndex());
    const QImage plain = grab();
    const QRect r = card(1);
    QCOMPARE(plain.pixelColor(r.left() + r.width() / 2, r.top() - 6), background);
}

void TestHtmlDelegate::priceRowFollowsThePermission_data()
{
    QTest::addColumn<bool>("tobrin");
    QTest::addColumn<bool>("permission");
    QTest::addColumn<QString>("price");
    QTest::addColumn<bool>("priceShown");
    // Only the edition with the flag asks for permission "3". The other one shows the price to an
    // account that has just "1".
    QTest::newRow("tobrin without permission") << true << false << "12.5" << false;
    QTest::newRow("tobrin with permission") << true << true << "12.5" << true;
    QTest::newRow("other edition") << false << false << "12.5" << true;
    // neither a price of 0 nor a lone currency sign and unit
    QTest::newRow("product without a price") << false << false << "" << false;
}

void TestHtmlDelegate::priceRowFollowsThePermission()
{
    QFETCH(bool, tobrin);
    QFETCH(bool, permission);
    QFETCH(QString, price);
    QFETCH(bool, priceShown);
    EditionConfig::instance()->m_tobrin = tobrin;
    AccountStatus::instance()->setPermissions(permission ? QStringList{"3"} : QStringList{"1"});
    addCard()->setData(price, ProductRole::Price);
    const QImage image = grab();
    const QRect r = card(0);
    // The price is drawn in red and the text beside it dark, both in the 30 pixels from 320 below
    // the card's top. Counting them apart makes sure that they come and go together.
    const int red = countPixels(image, QRect(r.left(), r.top() + 320, r.width(), 30),
                                [](QColor c) { return c.red() > 200 && c.green() < 80 && c.blue() < 80; });
    const int dark = countPixels(image, QRect(r.left(), r.top() + 320, r.width(), 30),
                                 [](QColor c) { return c.lightness() < 100; });
    QCOMPARE(red > 5, priceShown);
    QCOMPARE(dark > 5, priceShown);
}

void TestHtmlDelegate::cardWidthFollowsTheGrid_data()
{
    QTest::addColumn<int>("viewWidth");
    QTest::addColumn<int>("pictureWidth");
    // -2 asks for the column width the test works out itself, and a positive number is taken as it
    // stands.
    QTest::addColumn<int>("expected"); // -1: the full width left by one column
    QTest::newRow("five columns") << 1600 << 100 << -2;
    QTest::newRow("two columns") << 640 << 100 << -2;
    QTest::newRow("too narrow for one") << 200 << 0 << -1;
    // A picture wider than a column widens the card to 20 pixels on either side of it, 1240 here,
    // instead of being fitted into the grid.
    QTest::newRow("wide picture") << 1600 << 1200 << 20 + 20 + 1200;
}

void TestHtmlDelegate::cardWidthFollowsTheGrid()
{
    QFETCH(int, viewWidth);
    QFETCH(int, pictureWidth);
    QFETCH(int, expected);
    QStandardItem *item = addCard();
    if (pictureWidth > 0) {
        QPixmap picture(pictureWidth, 260);
        picture.fill(Qt::blue);
        item->setData(picture, ProductRole::Picture);
    } else {
        item->setData(QPixmap(), ProductRole::Picture);
    }
    m_view->resize(viewWidth, 900);
    // the list keeps the scroll bar's extent free whether the bar shows or
    // not (a bar never shown reports a width of 100), and wraps a card that
    // would reach its last pixel
    const int scrollBar = m_view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_view->verticalScrollBar());
    const int room = viewWidth - 1;
    const int spacing = m_view->spacing();
    int column = 0;
    // Takes the largest number of columns, five at most, that leaves each at least 250 wide. With
    // a scroll bar of 15, a view of 640 gives (639 - 15 - 80) / 3 = 181 for three, too narrow, and
    // (639 - 15 - 60) / 2 = 282 for two. If even one column is too narrow, column stays 0.
    for (int c = 5; c >= 1 && column == 0; --c) {
        const int w = (room - scrollBar - spacing * (c + 1)) / c;
        if (w >= 250)
            column = w;
    }
    if (expected == -2) {
        QVERIFY(column >= 250);
        expected = column;
    } else if (expected == -1) {
        QCOMPARE(column, 0);
        expected = room - scrollBar - spacing * 2;
    }
    // The option is left empty, so the width has to come from the view and not from the option's
    // rectangle. The height is 390 in every row, with a picture or without.
    const QSize size = m_delegate->sizeHint(QStyleOptionViewItem(), item->index());
    QCOMPARE(size, QSize(expected, 390));
}

VOMIX_TEST_MAIN(TestHtmlDelegate)
#include "tst_htmldelegate.moc"

#include "testmain.h"

#include "button.h"
#include "catelogex.h"
#include "catelogexcell.h"
#include "dataprocesserex.h"
#include "fakemakerservice.h"
#include "listmodel.h"
#include "listroles.h"
#include "listview.h"
#include "localschema.h"
#include "productinfo.h"
#include "productlistview.h"
#include "productshowwidget.h"
#include "productshowwidgetex.h"
#include "publicfunc.h"
#include "screenchecks.h"
#include "vdatabase.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardItemModel>

#include <algorithm>

using Fendal::VDataBase;
using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::FakeMakerService;

namespace {

// Keeps a widget from painting while a picture is taken without it.
class PaintSwallower : public QObject
{
public:
    bool eventFilter(QObject *, QEvent *event) override { return event->type() == QEvent::Paint; }
};

// The window's picture over `button` is the same whether the button paints
// or not: nothing of it shows through what lies over it.
bool hiddenUnder(QWidget *window, QPushButton *button)
{
    const QRect area(button->mapTo(window, QPoint(0, 0)), button->size());
    const QImage shown = window->grab(area).toImage();
    PaintSwallower swallower;
    button->installEventFilter(&swallower);
    const QImage without = window->grab(area).toImage();
    button->removeEventFilter(&swallower);
    return shown == without;
}

// The colour most seen in `field`'s picture, and the one that stands out most from it.
QPair<QColor, QColor> groundAndInk(QLineEdit *field)
{
    QWidget *window = field->window();
    const QRect area = field->rect().adjusted(2, 2, -2, -2);
    const QImage picture = window->grab(QRect(field->mapTo(window, area.topLeft()), area.size())).toImage();
    QHash<QRgb, int> seen;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            ++seen[picture.pixel(x, y) | 0xff000000u];
    QRgb ground = 0;
    int most = -1;
    for (auto it = seen.cbegin(); it != seen.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            ground = it.key();
        }
    QColor ink(ground);
    double best = 1.0;
    for (auto it = seen.cbegin(); it != seen.cend(); ++it) {
        const double ratio = VomixTest::ScreenChecks::contrast(QColor(ground), QColor(it.key()));
        if (ratio > best) {
            best = ratio;
            ink = QColor(it.key());
        }
    }
    return {QColor(ground), ink};
}

} // namespace

// The product picker: a clicked category loads on the next turn of the
// event loop, the last click wins, and the search filters what is loaded.
class TestProductShowWidgetEx : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void clickedCategoryLoads();
    void lastClickWins();
    void searchFiltersWithoutARequest();
    void plainPickerLoadsAndFilters();
    void searchHintReadsAsAHint();
    void pickedProductCarriesItsUnit();
    void windowsButtonsDoNotShowThrough();
    void opensWithTheKeysSoEscapeLeaves();
    void closeMarkLiesCleanOnTheTitle();
    void listScrollsDownwardsOnly_data();
    void listScrollsDownwardsOnly();
    void scrollArrowsAreOnePair();
    void branchMarksSayWhatShows_data();
    void branchMarksSayWhatShows();

private:
    void addManyProducts();

    FakeMakerService *m_service = nullptr;
};

void TestProductShowWidgetEx::initTestCase()
{
    m_service = new FakeMakerService(this);
    VSetting settings;
    settings.setValue("session_id", "sess-picker");
    settings.setValue("uid", "3");
    VNetwork::getInstance("defalut")->setServerUrl(m_service->url("/api/index.php?"));
    VDataBase::getInstance()->setName("productpicker");
    QSqlDatabase db = VDataBase::getInstance()->getDataBase();
    LocalSchema::run(db);
    QSqlQuery query(db);
    QVERIFY2(query.exec("INSERT INTO product_catelog (id, lid, share_ids, name, priority, f_id, sort_type) VALUES"
                        " (7, 3, '', 'Doors', 1, 0, 0), (8, 3, '', 'Windows', 2, 0, 0)"),
             qPrintable(query.lastError().text()));
    QVERIFY(query.prepare("INSERT INTO product (id, cid, name, price, thumb_url, file_url) VALUES (?, ?, ?, 1, '', '')"));
    const QList<QPair<int, QString>> products{{1, "door a"}, {2, "door b"}, {3, "door c"}, {4, "gate"},
                                              {5, "window a"}, {6, "window b"}};
    for (const auto &product : products) {
        query.addBindValue(product.first);
        query.addBindValue(product.first <= 4 ? 7 : 8);
        query.addBindValue(product.second);
        QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
    }
    PublicFunc::setLibraryNames({QVariantMap{{"id", 3}, {"name", "Oak"}}});
}

void TestProductShowWidgetEx::clickedCategoryLoads()
{
    ProductShowWidgetEx picker;
    QCOMPARE(picker.catelog()->cells().size(), 3);
    picker.show();
    QVERIFY(QTest::qWaitForWindowExposed(&picker));
    QSignalSpy loaded(picker.productView(), &ListView::sProLoadFinished);

    CatelogExCell *doors = picker.catelog()->findCell(7);
    QTest::mouseClick(doors, Qt::LeftButton);
    // the load waits for the event loop
    QCOMPARE(loaded.count(), 0);
    QVERIFY(loaded.wait(10000));
    QCOMPARE(picker.productView()->listModel()->rowCount(), 4);
    QVERIFY(doors->isSelected());
}

void TestProductShowWidgetEx::lastClickWins()
{
    ProductShowWidgetEx picker;
    QSignalSpy loaded(picker.productView(), &ListView::sProLoadFinished);
    picker.loadProduct("7");
    picker.loadProduct("8");
    QVERIFY(loaded.wait(10000));
    QCOMPARE(picker.productView()->listModel()->rowCount(), 2);
    // a marker queued after the load: no second load follows
    bool marker = false;
    QMetaObject::invokeMethod(this, [&marker] { marker = true; }, Qt::QueuedConnection);
    QTRY_VERIFY(marker);
    QCOMPARE(loaded.count(), 1);
}

void TestProductShowWidgetEx::searchFiltersWithoutARequest()
{
    ProductShowWidgetEx picker;
    picker.show();
    QVERIFY(QTest::qWaitForWindowExposed(&picker));
    QSignalSpy loaded(picker.productView(), &ListView::sProLoadFinished);
    picker.loadProduct("7");
    QVERIFY(loaded.wait(10000));
    m_service->clearRequests();

    QTest::keyClicks(picker.searchField(), "door");
    QCOMPARE(picker.productView()->proxy()->rowCount(), 3);
    picker.searchField()->clear();
    QCOMPARE(picker.productView()->proxy()->rowCount(), 4);
    QCOMPARE(loaded.count(), 1);
    QCOMPARE(m_service->requestCount(), 0);

    // Escape typed in the search leaves the picker
    QTest::keyClick(picker.searchField(), Qt::Key_Escape);
    QVERIFY(!picker.isVisible());
}

// The empty search field's hint is lighter than what is typed, yet readable.
void TestProductShowWidgetEx::searchHintReadsAsAHint()
{
    ProductShowWidgetEx picker;
    // as large as the window it lies over, so the whole field shows
    picker.setGeometry(0, 0, 1280, 720);
    picker.show();
    QVERIFY(QTest::qWaitForWindowExposed(&picker));
    QLineEdit *field = picker.searchField();
    field->clear();
    const auto hint = groundAndInk(field);
    field->setText(QStringLiteral("请输入搜索内容"));
    const auto typed = groundAndInk(field);

    QCOMPARE(hint.first, typed.first);
    QVERIFY2(hint.second.lightness() > typed.second.lightness(),
             qPrintable(hint.second.name() + " hint, typed " + typed.second.name() + " on " + hint.first.name()));
    QVERIFY2(VomixTest::ScreenChecks::contrast(hint.second, hint.first) >= 3.0,
             qPrintable(hint.second.name() + " on " + hint.first.name()));
}

void TestProductShowWidgetEx::plainPickerLoadsAndFilters()
{
    ProductShowWidget picker;
    QSignalSpy loaded(picker.productView(), &ListView::sProLoadFinished);
    picker.loadProduct("7");
    picker.loadProduct("8");
    QCOMPARE(loaded.count(), 0);
    QVERIFY(loaded.wait(10000));
    QCOMPARE(picker.productView()->listModel()->rowCount(), 2);
    picker.doSearch("window b");
    QCOMPARE(picker.productView()->proxy()->rowCount(), 1);
}

// The product picked is handed over with what a line of it is counted in:
// one sold by the piece is ordered by the piece.
void TestProductShowWidgetEx::pickedProductCarriesItsUnit()
{
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    QVERIFY(query.exec("UPDATE product SET price = '2250', unit = 1, note = '左开' WHERE id = 2"));
    const auto restore = qScopeGuard([] {
        QSqlQuery(VDataBase::getInstance()->getDataBase())
                .exec("UPDATE product SET price = 1, unit = NULL, note = NULL WHERE id = 2");
    });
    ProductShowWidgetEx picker;
    picker.resize(900, 600);
    picker.show();
    QVERIFY(QTest::qWaitForWindowExposed(&picker));
    QSignalSpy loaded(picker.productView(), &ListView::sProLoadFinished);
    picker.loadProduct("7");
    QVERIFY(loaded.wait(10000));
    QModelIndex cell;
    for (int row = 0; row < picker.productView()->proxy()->rowCount() && !cell.isValid(); ++row) {
        if (picker.productView()->proxy()->index(row, 0).data(ListRole::Id).toInt() == 2)
            cell = picker.productView()->proxy()->index(row, 0);
    }
    QVERIFY(cell.isValid());
    QList<ProductInfo> picked;
    connect(&picker, &ProductShowWidgetEx::sProclicked, this, [&picked](ProductInfo *info, bool) {
        if (info)
            picked << *info;
    });
    picker.productView()->scrollTo(cell);
    QTest::mouseClick(picker.productView()->viewport(), Qt::LeftButton, {},
                      picker.productView()->visualRect(cell).center());
    QTRY_COMPARE(picked.size(), 1);
    QCOMPARE(picked.first().id, QString("2"));
    QCOMPARE(picked.first().price, QString("2250"));
    QCOMPARE(picked.first().unit, QString("1"));
    QCOMPARE(picked.first().note, QString("左开"));
}

// Laid over a window, the picker covers the whole of it, also after the
// window grows, and none of the window's buttons shows through its backdrop.
void TestProductShowWidgetEx::windowsButtonsDoNotShowThrough()
{
    QWidget window;
    window.resize(1100, 760);
    auto *corner = new QPushButton(QStringLiteral("返回"), &window);
    corner->setGeometry(10, 10, 120, 40);
    auto *bottom = new QPushButton(QStringLiteral("下单"), &window);
    bottom->setGeometry(960, 710, 120, 40);
    auto *grown = new QPushButton(QStringLiteral("更多产品"), &window);
    grown->setGeometry(1250, 850, 120, 40);
    auto *picker = new ProductShowWidgetEx(&window);
    picker->move(0, -10); // as the owners place it
    picker->hide();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(!hiddenUnder(&window, corner)); // the check sees a button left uncovered

    picker->show();
    picker->raise();
    QTRY_COMPARE(picker->geometry(), window.rect());
    QVERIFY(hiddenUnder(&window, corner));
    QVERIFY(hiddenUnder(&window, bottom));

    window.resize(1400, 920);
    QTRY_COMPARE(picker->geometry(), window.rect());
    QVERIFY(hiddenUnder(&window, grown));
    QVERIFY(hiddenUnder(&window, corner));
}

// Opened over a page whose field holds the keys, the picker takes them as it
// shows: Escape leaves it at once, and again when it is opened a second time.
void TestProductShowWidgetEx::opensWithTheKeysSoEscapeLeaves()
{
    QWidget window;
    window.resize(1280, 720);
    auto *field = new QLineEdit(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    auto *picker = new ProductShowWidgetEx(&window);
    picker->hide();
    for (int round = 0; round < 2; ++round) {
        field->setFocus(Qt::MouseFocusReason);
        QTRY_VERIFY(field->hasFocus());
        picker->show();
        picker->raise();
        QTRY_VERIFY(picker->hasFocus() || picker->isAncestorOf(QApplication::focusWidget()));
        QTest::keyClick(window.windowHandle(), Qt::Key_Escape);
        QTRY_VERIFY(!picker->isVisible());
    }
}

// The close button is one white mark straight on the title's orange: nothing
// grey or of another colour round it.
void TestProductShowWidgetEx::closeMarkLiesCleanOnTheTitle()
{
    QWidget window;
    window.resize(1280, 720);
    auto *picker = new ProductShowWidgetEx(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *close = picker->findChild<Button *>(QStringLiteral("btnClose"));
    QVERIFY(close);
    QTRY_VERIFY(close->isVisible());
    const QRect area = QRect(close->mapTo(&window, QPoint(0, 0)), close->size()).adjusted(-4, -4, 4, 4);
    const QImage shown = window.grab(area).toImage();
    const QColor title(255, 58, 0);
    QCOMPARE(shown.pixelColor(0, 0), title);
    int white = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            const QColor pixel = shown.pixelColor(x, y);
            // the title's orange, white, or the blend of the two at the mark's edge
            const double t = (pixel.green() - title.green()) / double(255 - title.green());
            QVERIFY2(pixel.red() >= 250 && qAbs(pixel.blue() - t * 255) <= 12,
                     qPrintable(QStringLiteral("%1 at %2,%3").arg(pixel.name()).arg(x).arg(y)));
            if (pixel.green() > 240)
                ++white;
        }
    }
    QVERIFY2(white >= 12, qPrintable(QString::number(white)));
}

// Thirty products of catalogue 9: more than the list shows at once.
void TestProductShowWidgetEx::addManyProducts()
{
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    QVERIFY(query.prepare("INSERT OR IGNORE INTO product (id, cid, name, price, thumb_url, file_url)"
                          " VALUES (?, 9, ?, 1, '', '')"));
    for (int id = 100; id < 130; ++id) {
        query.addBindValue(id);
        query.addBindValue(QString("many %1").arg(id));
        QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
    }
}

void TestProductShowWidgetEx::listScrollsDownwardsOnly_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::newRow("1280x720") << QSize(1280, 720);
    QTest::newRow("1600x900") << QSize(1600, 900);
    QTest::newRow("1920x1080") << QSize(1920, 1080);
}

// Over a window of each screen size the products fit the list's width: no
// bar scrolls sideways, and the bar that scrolls down reaches the last one.
void TestProductShowWidgetEx::listScrollsDownwardsOnly()
{
    QFETCH(QSize, screen);
    addManyProducts();
    QWidget window;
    window.resize(screen);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *picker = new ProductShowWidgetEx(&window);
    picker->show();
    QSignalSpy loaded(picker->productView(), &ListView::sProLoadFinished);
    picker->loadProduct("9");
    QVERIFY(loaded.wait(10000));
    ProductListView *view = picker->productView();
    QCOMPARE(view->proxy()->rowCount(), 30);
    // laid out: the bar that scrolls the products is up
    const auto scrollsDown = [picker] {
        const QList<QScrollBar *> bars = picker->findChildren<QScrollBar *>();
        return std::any_of(bars.cbegin(), bars.cend(), [picker](QScrollBar *bar) {
            return bar->orientation() == Qt::Vertical && bar->isVisibleTo(picker) && bar->maximum() > 0;
        });
    };
    QTRY_VERIFY(scrollsDown());

    QStringList sideways;
    QList<QScrollBar *> downwards;
    for (QScrollBar *bar : picker->findChildren<QScrollBar *>()) {
        if (!bar->isVisibleTo(picker))
            continue;
        if (bar->orientation() == Qt::Horizontal)
            sideways << bar->parentWidget()->parentWidget()->objectName();
        else
            downwards << bar;
    }
    QVERIFY2(sideways.isEmpty(), qPrintable(sideways.join(", ")));
    // every product lies within the width the list shows
    const int width = view->viewport()->width();
    for (int row = 0; row < 30; ++row) {
        const QRect cell = view->visualRect(view->proxy()->index(row, 0));
        QVERIFY2(cell.left() >= 0 && cell.right() < width,
                 qPrintable(QStringLiteral("row %1 at %2..%3 of %4").arg(row).arg(cell.left()).arg(cell.right()).arg(width)));
    }
    // scrolled down to the end, the last product is in sight
    QCOMPARE(downwards.size(), 1);
    downwards.first()->setValue(downwards.first()->maximum());
    const QRect last(view->viewport()->mapTo(picker, view->visualRect(view->proxy()->index(29, 0)).topLeft()),
                     view->visualRect(view->proxy()->index(29, 0)).size());
    const QRect shown(picker->scrollArea()->viewport()->mapTo(picker, QPoint(0, 0)),
                      picker->scrollArea()->viewport()->size());
    QVERIFY2(shown.contains(last), qPrintable(QStringLiteral("%1,%2 %3x%4").arg(last.x()).arg(last.y())
                                                      .arg(last.width()).arg(last.height())));
}

// The two arrows of the list's bar are one pair: the same size, the lower
// one the upper one's picture mirrored, and each moves the list its way.
void TestProductShowWidgetEx::scrollArrowsAreOnePair()
{
    addManyProducts();
    QWidget window;
    window.resize(1280, 720);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *picker = new ProductShowWidgetEx(&window);
    picker->show();
    QSignalSpy loaded(picker->productView(), &ListView::sProLoadFinished);
    picker->loadProduct("9");
    QVERIFY(loaded.wait(10000));
    QScrollBar *bar = picker->productView()->verticalScrollBar();
    QTRY_VERIFY(bar->isVisible() && bar->maximum() > 0);

    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = Qt::Vertical;
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    const QRect up = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSubLine, bar);
    const QRect down = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarAddLine, bar);
    QVERIFY(!up.isEmpty());
    QCOMPARE(down.size(), up.size());
    QVERIFY(down.top() > up.bottom());

    const QImage shown = bar->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage upper = shown.copy(up);
    QVERIFY(upper != upper.mirrored(false, true)); // an arrow, not a blank
    QCOMPARE(shown.copy(down), upper.mirrored(false, true));

    QCOMPARE(bar->value(), bar->minimum());
    QTest::mouseClick(bar, Qt::LeftButton, {}, down.center());
    QTRY_VERIFY(bar->value() > bar->minimum());
    const int lowered = bar->value();
    QTest::mouseClick(bar, Qt::LeftButton, {}, up.center());
    QTRY_VERIFY(bar->value() < lowered);
}

void TestProductShowWidgetEx::branchMarksSayWhatShows_data()
{
    // the cells clicked in turn, by catalogue id (3 is the library)
    QTest::addColumn<QList<int>>("clicks");
    QTest::newRow("as opened") << QList<int>{};
    QTest::newRow("doors shut") << QList<int>{7};
    QTest::newRow("windows opened too") << QList<int>{8};
    QTest::newRow("library shut and opened") << QList<int>{3, 3};
    QTest::newRow("library shut and opened, then doors") << QList<int>{3, 3, 7};
    QTest::newRow("library shut and opened, then each") << QList<int>{8, 3, 3, 7, 8};
    QTest::newRow("a sub-catalogue") << QList<int>{71, 8};
}

void TestProductShowWidgetEx::branchMarksSayWhatShows()
{
    QFETCH(QList<int>, clicks);
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    QVERIFY2(query.exec("INSERT INTO product_catelog (id, lid, share_ids, name, priority, f_id, sort_type) VALUES"
                        " (71, 3, '', 'Solid doors', 1, 7, 0), (72, 3, '', 'Glass doors', 2, 7, 0),"
                        " (81, 3, '', 'Sliding windows', 1, 8, 0)"),
             qPrintable(query.lastError().text()));
    const auto removeRows = qScopeGuard([] {
        QSqlQuery(VDataBase::getInstance()->getDataBase()).exec("DELETE FROM product_catelog WHERE id IN (71, 72, 81)");
    });
    ProductShowWidgetEx picker;
    picker.show();
    QVERIFY(QTest::qWaitForWindowExposed(&picker));
    CatelogEx *column = picker.catelog();
    QCOMPARE(column->cells().size(), 6);
    picker.doCurrentCellClicked();
    for (int id : clicks) {
        CatelogExCell *cell = column->findCell(id);
        QVERIFY(cell);
        QVERIFY(cell->isVisible());
        QTest::mouseClick(cell, Qt::LeftButton);
    }

    const QMap<int, QList<int>> branches{{3, {7, 8}}, {7, {71, 72}}, {8, {81}}};
    for (auto branch = branches.cbegin(); branch != branches.cend(); ++branch) {
        CatelogExCell *cell = column->findCell(branch.key());
        bool shown = false;
        for (int child : branch.value())
            shown = shown || column->findCell(child)->isVisible();
        if (!cell->isVisible())
            continue;
        // what the cell paints is the arrow of what lies under it
        cell->grab();
        const QImage drawn = cell->m_drawnPicture.toImage();
        QVERIFY2(drawn == (shown ? cell->m_openPicture : cell->m_closedPicture).toImage(),
                 qPrintable(QStringLiteral("%1: children %2, arrow %3")
                                    .arg(cell->name(), shown ? "shown" : "hidden",
                                         drawn == cell->m_openPicture.toImage() ? "open" : "closed")));
    }
}

VOMIX_TEST_MAIN(TestProductShowWidgetEx)
#include "tst_productshowwidgetex.moc"

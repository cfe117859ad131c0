#include "testmain.h"

#include "bomlistview.h"
#include "button.h"
#include "clienteditdlg.h"
#include "clientmanagewidget.h"
#include "deployment.h"
#include "dialoganswerer.h"
#include "editionconfig.h"
#include "listroles.h"
#include "localordermaintableview.h"
#include "locaordermainwgt.h"
#include "login.h"
#include "mainwindow.h"
#include "matchdlg.h"
#include "matchscene.h"
#include "matchview.h"
#include "ordercartmainwgt.h"
#include "ordermainwindow.h"
#include "ordermeasuremaintableview.h"
#include "ordermeasuremainwgt.h"
#include "ordermeasureoperationwgt.h"
#include "orderplaceoperationtableview.h"
#include "orderplaceoperationwgt.h"
#include "ordersalemaintableview.h"
#include "ordersalemainwgt.h"
#include "orderplacemaintableview.h"
#include "orderplacemainwgt.h"
#include "orderscene.h"
#include "orderview.h"
#include "outlinetext.h"
#include "photoshowdlg.h"
#include "polygonitem.h"
#include "productitem.h"
#include "productitemdata.h"
#include "productview.h"
#include "quicklinkwgt.h"
#include "roommodel.h"
#include "roomview.h"
#include "samplelibrary.h"
#include "serviceprocess.h"
#include "setlogodlg.h"
#include "sortproxymodel.h"
#include "startup.h"
#include "vdatabase.h"
#include "vpaths.h"
#include "vsetting.h"
#include "vxbomitem.h"
#include "vxproductbomview.h"
#include "vxproductitem.h"
#include "vxproductscene.h"
#include "vxproductscenebommodel.h"
#include "vxproductscenemodel.h"
#include "vxproductwidget.h"

#include <QAbstractProxyModel>
#include <QDir>
#include <QGraphicsPixmapItem>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTableWidget>
#include <QTabBar>
#include <QTabWidget>

using VomixTest::ServiceProcess;

namespace {

// Long enough for the sanitizer build on two busy cores.
const int kStepTimeout = 60000;

QVariantMap rowOf(const QVariantList &rows, const QString &key, const QVariant &value, const QString &key2 = QString(),
                  const QVariant &value2 = QVariant())
{
    for (const QVariant &row : rows) {
        const QVariantMap map = row.toMap();
        if (map.value(key).toString() == value.toString()
                && (key2.isEmpty() || map.value(key2).toString() == value2.toString()))
            return map;
    }
    return QVariantMap();
}

QColor meanColour(const QImage &image, const QList<QPoint> &points)
{
    if (points.isEmpty())
        return QColor();
    qint64 r = 0, g = 0, b = 0;
    for (const QPoint &point : points) {
        const QColor colour = image.pixelColor(point);
        r += colour.red();
        g += colour.green();
        b += colour.blue();
    }
    const qint64 n = points.size();
    return QColor(int(r / n), int(g / n), int(b / n));
}

QColor meanColour(const QImage &image)
{
    QList<QPoint> all;
    for (int y = 0; y < image.height(); y += 2) {
        for (int x = 0; x < image.width(); x += 2)
            all << QPoint(x, y);
    }
    return meanColour(image, all);
}

int distance(const QColor &a, const QColor &b)
{
    return qMax(qAbs(a.red() - b.red()), qMax(qAbs(a.green() - b.green()), qAbs(a.blue() - b.blue())));
}

// The points of a grid over `size` that lie well inside or well outside the
// outline: a margin keeps the soft edge of a laid-in texture out of both.
void gridPoints(const QPolygonF &outline, const QSize &size, QList<QPoint> *inside, QList<QPoint> *outside)
{
    const int margin = 6;
    for (int y = margin; y < size.height() - margin; y += 7) {
        for (int x = margin; x < size.width() - margin; x += 7) {
            int in = 0;
            for (const QPoint &d : { QPoint(0, 0), QPoint(margin, 0), QPoint(-margin, 0), QPoint(0, margin),
                                     QPoint(0, -margin) })
                in += outline.containsPoint(QPointF(x, y) + d, Qt::OddEvenFill) ? 1 : 0;
            if (in == 5)
                *inside << QPoint(x, y);
            else if (in == 0)
                *outside << QPoint(x, y);
        }
    }
}

} // namespace

// The whole program against the sample service program: sign-in, the load,
// the product library, a product's page with a material put on it, the
// room library and a room's matching window, where glass is chosen for a
// panel of the door standing in the room, the dealers and the order centre,
// where a measured sales order is placed with the factory. Every check names the step a user would be at.
// scripts/screenshots.sh runs it under Xvfb to take the README's pictures.
class TestSampleChain : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void fromSignInToARenderedMaterialAndTheRooms();

private:
    // What the product shows once its area renders have all ended.
    QImage settledPicture(VXProductItem *product);
    // With VOMIX_SCREENSHOTS naming a folder, the window of `widget` is kept
    // there as `name`.png once `ready` holds: the README's pictures.
    void shoot(QWidget *widget, const char *name, const std::function<bool()> &ready);

    QString m_folder;
    ServiceProcess m_service;
};

void TestSampleChain::initTestCase()
{
    m_folder = VomixTest::TestEnvironment::root() + QStringLiteral("/library");
    QString error;
    QVERIFY2(SampleLibrary::write(m_folder, &error), qPrintable(error));
    QVERIFY(m_service.start({ QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--data"), m_folder,
                              QStringLiteral("--quiet") }));
}

void TestSampleChain::cleanupTestCase()
{
    m_service.stop();
}

QImage TestSampleChain::settledPicture(VXProductItem *product)
{
    const auto settled = [product] {
        const QList<VXBomItem *> items = product->bomItems();
        return !product->getRenderedPixmap().isNull()
                && std::none_of(items.cbegin(), items.cend(), [](VXBomItem *item) { return item->isRendering(); });
    };
    if (!QTest::qWaitFor(settled, kStepTimeout))
        return QImage();
    // one more composition of the finished areas, so nothing is half in
    QSignalSpy composed(product, &VXProductItem::renderFinished);
    product->render();
    if (!composed.wait(kStepTimeout) || !settled())
        return QImage();
    return product->getRenderedPixmap().toImage().convertToFormat(QImage::Format_RGB32);
}

void TestSampleChain::shoot(QWidget *widget, const char *name, const std::function<bool()> &ready)
{
    const QString folder = qEnvironmentVariable("VOMIX_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    QVERIFY2(QTest::qWaitFor(ready, kStepTimeout), name);
    QWidget *window = widget->window();
    window->repaint();
    // small enough for a README: a screen's width of 1280 and a palette
    const QImage picture = window->grab().toImage().scaledToWidth(1280, Qt::SmoothTransformation)
            .convertToFormat(QImage::Format_Indexed8, Qt::DiffuseDither);
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(picture.save(QDir(folder).filePath(QLatin1String(name) + QStringLiteral(".png"))));
}

void TestSampleChain::fromSignInToARenderedMaterialAndTheRooms()
{
    const QVariantMap sample = SampleLibrary::build().value(QStringLiteral("first")).toMap();

    // --- sign in as the sample factory
    QVERIFY(QFile::copy(m_folder + QStringLiteral("/config.conf"), Fendal::VPaths::dataDir() + QStringLiteral("/config.conf")));
    QVERIFY2(EditionConfig::instance()->load(), "sign in: the sample's edition file does not load");
    Fendal::VSetting settings;
    const QString host = QStringLiteral("127.0.0.1:%1").arg(m_service.port());
    settings.setValue(QLatin1String(Deployment::ApiHostKey), host);
    settings.setValue(QLatin1String(Deployment::SecondServerKey), host);
    settings.setValue(QLatin1String(Deployment::PortalHostKey), host);
    settings.setValue(QLatin1String(Deployment::NetworkCheckHostKey), QStringLiteral("localhost"));
    Startup::registerEndpoints();

    VomixTest::DialogAnswerer answerer;
    QScopedPointer<Login> login(new Login);
    login->show();
    login->loginWith(QLatin1String(SampleLibrary::FactoryUser), QLatin1String(SampleLibrary::FactoryPassword));
    QTRY_VERIFY2_WITH_TIMEOUT(login->mainWindow(), "sign in: no main window was made", kStepTimeout);
    QPointer<MainWindow> window = login->mainWindow();

    // --- the load fills the account's database, then the main window shows
    QTRY_VERIFY2_WITH_TIMEOUT(window && window->isVisible(), "load: the main window never showed", kStepTimeout);
    shoot(window, "main-window", [] { return true; });
    QSqlQuery count(Fendal::VDataBase::getInstance()->getDataBase());
    QVERIFY2(count.exec(QStringLiteral("SELECT COUNT(*) FROM product_area")) && count.next()
                     && count.value(0).toInt() == sample.value(QStringLiteral("product_area")).toList().size(),
             "load: the product areas did not reach the database");

    // --- 产品 shows the product library
    auto *productButton = window->findChild<QPushButton *>(QStringLiteral("btn_product"));
    QVERIFY2(productButton && productButton->text() == QStringLiteral("产品"), "产品: no product button");
    QTest::mouseClick(productButton, Qt::LeftButton);
    PhotoShowDlg *library = window->homePageWidget()->productPage();
    QVERIFY2(library && library->isVisible(), "产品: the product library did not show");
    ProductView *grid = library->productView();
    QTRY_VERIFY2_WITH_TIMEOUT(grid->isLoaded() && grid->proxy()->rowCount() > 0,
                              "产品: the product library lists no products", kStepTimeout);
    shoot(library, "product-library", [grid] {
        for (int row = 0; row < qMin(12, grid->proxy()->rowCount()); ++row) {
            if (grid->proxy()->index(row, 0).data(ProductRole::Picture).value<QPixmap>().isNull())
                return false;
        }
        return true;
    });

    // --- a double click on the first product opens its page
    grid->doItemsLayout();
    const QModelIndex first = grid->proxy()->index(0, 0);
    const QPoint firstCentre = grid->visualRect(first).center();
    // read now: the list lays itself out again as thumbnails arrive
    const QString productId = first.data(ProductRole::Id).toString();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, firstCentre);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, firstCentre);
    // looked for, not asked for: asking makes the page
    QPointer<VXProductWidget> page;
    QTRY_VERIFY2_WITH_TIMEOUT((page = window->findChild<VXProductWidget *>()) && page->isVisible(),
                              "first product: its page did not open", kStepTimeout);
    // the product the page loaded, and the list's row it steps from (kept
    // while the list lays itself out again)
    QVERIFY2(page->sceneModel()->productId() == productId, "first product: the page shows another product");
    QVERIFY2(page->currentIndex().data(ProductRole::Id).toString() == productId,
             "first product: the page lost its place in the list");

    // --- the first area's tab lists its materials
    QTabWidget *tabs = page->tabWidget();
    int areaTab = -1;
    VXProductBomView *materials = nullptr;
    const auto findAreaTab = [&] {
        for (int i = 0; i < tabs->count(); ++i) {
            if ((materials = qobject_cast<VXProductBomView *>(tabs->widget(i)))) {
                areaTab = i;
                return true;
            }
        }
        return false;
    };
    QTRY_VERIFY2_WITH_TIMEOUT(findAreaTab(), "product page: no material tab", kStepTimeout);
    const QString areaName = tabs->tabText(areaTab);
    const QVariantMap area = rowOf(sample.value(QStringLiteral("product_area")).toList(), QStringLiteral("pid"), productId,
                                   QStringLiteral("name"), areaName);
    QVERIFY2(!area.isEmpty(), qPrintable(QStringLiteral("product page: the tab %1 is no area of the product").arg(areaName)));
    const QStringList bids = area.value(QStringLiteral("bids")).toString().split(QLatin1Char(','));
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, Qt::NoModifier, tabs->tabBar()->tabRect(areaTab).center());
    QTRY_VERIFY2_WITH_TIMEOUT(materials->isVisible() && materials->model()->rowCount() == bids.size(),
                              "product page: the first area's tab does not list its materials", kStepTimeout);

    // --- the product picture with the area's default material
    VXProductItem *product = page->scene()->productItem();
    QVERIFY2(product, "product page: no product picture");
    const QList<VXBomItem *> areaItems = page->scene()->bomItemsForArea(areaName);
    QVERIFY2(areaItems.size() == 1, "product page: the first area is not one item of the picture");
    const QImage before = settledPicture(product);
    QVERIFY2(!before.isNull(), "product page: the product picture was never composed");
    const QList<OutlineText::Polygon> outlines =
            OutlineText::readPolygons(area.value(QStringLiteral("select_area")).toString(), QPointF(0, 0), before.size());
    QVERIFY(outlines.size() == 1);
    QList<QPoint> inside, outside;
    gridPoints(QPolygonF(outlines.first().toVector()), before.size(), &inside, &outside);
    QVERIFY(inside.size() > 20 && outside.size() > 20);

    // the material that differs most from what the area shows now
    const QColor shownBefore = meanColour(before, inside);
    int chosenRow = -1;
    QColor chosenColour;
    for (int row = 0; row < materials->model()->rowCount(); ++row) {
        const QModelIndex index = materials->model()->index(row, 0);
        const QString id = index.data(Qt::UserRole).toString();
        if (id == areaItems.first()->getBomId())
            continue;
        const QVariantMap bom = rowOf(sample.value(QStringLiteral("bom")).toList(), QStringLiteral("id"), id);
        const QColor colour = meanColour(QImage(m_folder + QStringLiteral("/pictures/") + bom.value(QStringLiteral("file_url")).toString()));
        if (chosenRow < 0 || distance(colour, shownBefore) > distance(chosenColour, shownBefore)) {
            chosenRow = row;
            chosenColour = colour;
        }
    }
    QVERIFY2(chosenRow >= 0, "material: the area offers no other material");

    // --- a click on it lays it into the area, and only there
    materials->scrollTo(materials->model()->index(chosenRow, 0));
    QTest::mouseClick(materials->viewport(), Qt::LeftButton, Qt::NoModifier,
                      materials->visualRect(materials->model()->index(chosenRow, 0)).center());
    QTRY_VERIFY2_WITH_TIMEOUT(areaItems.first()->getBomId() == materials->model()->index(chosenRow, 0).data(Qt::UserRole).toString(),
                              "material: the click did not choose the material", kStepTimeout);
    const QImage after = settledPicture(product);
    QVERIFY2(!after.isNull() && after.size() == before.size(), "material: the picture was not composed again");
    const QColor shownAfter = meanColour(after, inside);
    QVERIFY2(distance(shownAfter, chosenColour) <= 40,
             qPrintable(QStringLiteral("material: the area shows %1, the material is %2")
                                .arg(shownAfter.name(), chosenColour.name())));
    QVERIFY2(distance(shownAfter, shownBefore) > 40, "material: the area looks as before");
    int changedOutside = 0;
    for (const QPoint &point : qAsConst(outside))
        changedOutside += before.pixel(point) != after.pixel(point) ? 1 : 0;
    QVERIFY2(changedOutside == 0,
             qPrintable(QStringLiteral("material: %1 pixels outside the area changed").arg(changedOutside)));
    shoot(page, "product-page", [] { return true; });

    // --- back to the library: 装修场景 shows the rooms with their pictures
    page->hide();
    auto *roomTab = library->findChild<QPushButton *>(QStringLiteral("btn_room"));
    QVERIFY2(roomTab && roomTab->text() == QStringLiteral("装修场景"), "装修场景: no room tab");
    QTest::mouseClick(roomTab, Qt::LeftButton);
    QTRY_VERIFY2_WITH_TIMEOUT(library->roomView() && library->roomView()->isVisible(), "装修场景: the room library did not show",
                              kStepTimeout);
    QAbstractItemModel *rooms = library->roomView()->model();
    const auto picturesShown = [rooms] {
        if (rooms->rowCount() == 0)
            return false;
        for (int row = 0; row < rooms->rowCount(); ++row) {
            if (rooms->index(row, 0).data(RoomModel::PixmapRole).value<QPixmap>().isNull())
                return false;
        }
        return true;
    };
    QTRY_VERIFY2_WITH_TIMEOUT(picturesShown(), "装修场景: a room card has no picture", kStepTimeout);

    // --- a double click on 客厅 1 opens the matching window with the room's door, 实木门 A01
    int roomRow = -1;
    for (int row = 0; row < rooms->rowCount() && roomRow < 0; ++row) {
        if (rooms->index(row, 0).data(Qt::DisplayRole).toString() == QStringLiteral("客厅 1"))
            roomRow = row;
    }
    QVERIFY2(roomRow >= 0, "装修场景: no room 客厅 1");
    const QString roomId = rooms->index(roomRow, 0).data(RoomModel::IdRole).toString();
    const QVariantMap room = rowOf(sample.value(QStringLiteral("room")).toList(), QStringLiteral("id"), roomId);
    const QString doorId = room.value(QStringLiteral("pid")).toString();
    QVERIFY2(rowOf(sample.value(QStringLiteral("product")).toList(), QStringLiteral("id"), doorId)
                             .value(QStringLiteral("name")).toString() == QStringLiteral("实木门 A01"),
             "客厅 1: the sample does not stand 实木门 A01 in it");
    RoomView *roomView = library->roomView();
    roomView->scrollTo(rooms->index(roomRow, 0));
    const QPoint roomCentre = roomView->visualRect(rooms->index(roomRow, 0)).center();
    QTest::mouseClick(roomView->viewport(), Qt::LeftButton, Qt::NoModifier, roomCentre);
    QTest::mouseDClick(roomView->viewport(), Qt::LeftButton, Qt::NoModifier, roomCentre);
    QTRY_VERIFY2_WITH_TIMEOUT(library->matchDlg() && library->matchDlg()->isVisible(),
                              "客厅 1: the matching window did not open", kStepTimeout);
    MatchDlg *match = library->matchDlg();
    const QString panelName = QStringLiteral("上门板");
    const auto tabOf = [match](const QString &title) {
        for (int i = 0; i < match->tabWidget()->count(); ++i) {
            if (match->tabWidget()->tabText(i) == title)
                return i;
        }
        return -1;
    };
    QTRY_VERIFY2_WITH_TIMEOUT(match->product().id == doorId && tabOf(panelName) >= 0 && !match->isLoadingBoms(),
                              "客厅 1: the matching window does not show 实木门 A01 with its tab 上门板", kStepTimeout);
    const QList<PolygonItem *> openings = match->view()->matchScene()->areas();
    QVERIFY2(openings.size() == 1, "客厅 1: the room is not one opening");
    PolygonItem *opening = openings.first();
    // the door's panel as the window composes it, looked up again each time
    const auto panelItem = [match, &panelName]() -> ProductItem * {
        for (ProductItem *item : match->orderView()->orderScene()->materialItems()) {
            if (item->name() == panelName)
                return item;
        }
        return nullptr;
    };
    const auto doorSettled = [match, opening] {
        const QList<ProductItem *> items = match->orderView()->orderScene()->materialItems();
        return !items.isEmpty() && !opening->shownImage().isNull() && !opening->isBusy()
                && std::none_of(items.cbegin(), items.cend(), [](ProductItem *item) { return item->isRendering(); });
    };
    QTRY_VERIFY2_WITH_TIMEOUT(panelItem() && doorSettled(), "客厅 1: the door never stood in the room", kStepTimeout);
    // the room as the window shows it, one pixel per pixel of its picture
    const auto roomPicture = [match] {
        const QRectF source = match->view()->pictureItem()->sceneBoundingRect();
        QImage image(source.size().toSize(), QImage::Format_RGB32);
        image.fill(Qt::black);
        QPainter painter(&image);
        match->view()->matchScene()->render(&painter, QRectF(image.rect()), source);
        return image;
    };
    QImage roomShown = roomPicture();

    // the door fills the room's opening: its panel lies where the panel's outline puts it in there
    const QVariantMap openingRow =
            rowOf(sample.value(QStringLiteral("room_area")).toList(), QStringLiteral("rid"), roomId);
    const QList<OutlineText::Polygon> openingOutlines = OutlineText::readPolygons(
            openingRow.value(QStringLiteral("select_area")).toString(), QPointF(0, 0), roomShown.size());
    QVERIFY(openingOutlines.size() == 1);
    const QRectF openingRect = QPolygonF(openingOutlines.first().toVector()).boundingRect();
    const QVariantMap panelRow = rowOf(sample.value(QStringLiteral("product_area")).toList(), QStringLiteral("pid"),
                                       doorId, QStringLiteral("name"), panelName);
    const QList<OutlineText::Polygon> panelOutlines = OutlineText::readPolygons(
            panelRow.value(QStringLiteral("select_area")).toString(), openingRect.topLeft(), openingRect.size());
    QVERIFY(panelOutlines.size() == 1);
    QList<QPoint> inPanel, outsidePanel;
    gridPoints(QPolygonF(panelOutlines.first().toVector()), roomShown.size(), &inPanel, &outsidePanel);
    QVERIFY(inPanel.size() > 20 && outsidePanel.size() > 20);

    // --- the tab 上门板 lists the panel's materials
    QTest::mouseClick(match->tabWidget()->tabBar(), Qt::LeftButton, Qt::NoModifier,
                      match->tabWidget()->tabBar()->tabRect(tabOf(panelName)).center());
    auto *panelList = qobject_cast<BomListView *>(match->tabWidget()->currentWidget());
    QVERIFY2(panelList && match->tabWidget()->tabText(match->tabWidget()->currentIndex()) == panelName,
             "上门板: the tab did not come up");
    const auto rowNamed = [panelList](const QString &name) {
        for (int row = 0; row < panelList->model()->rowCount(); ++row) {
            if (panelList->model()->index(row, 0).data(ListRole::Name).toString() == name)
                return row;
        }
        return -1;
    };
    QTRY_VERIFY2_WITH_TIMEOUT(panelList->isVisible() && rowNamed(QStringLiteral("灰镜")) >= 0
                                      && rowNamed(QStringLiteral("长虹玻璃")) >= 0,
                              "上门板: 灰镜 and 长虹玻璃 are not listed", kStepTimeout);

    // --- a click on 长虹玻璃, then a double click on 灰镜, each lays its
    // glass into the panel of the door in the room, and nowhere else
    struct Choice
    {
        const char *name;
        bool doubleClick;
    };
    for (const Choice &choice : { Choice { "长虹玻璃", false }, Choice { "灰镜", true } }) {
        const QString name = QString::fromUtf8(choice.name);
        const QModelIndex index = panelList->model()->index(rowNamed(name), 0);
        const int bomId = index.data(ListRole::Id).toInt();
        const QVariantMap bom = rowOf(sample.value(QStringLiteral("bom")).toList(), QStringLiteral("id"), bomId);
        const QColor glass = meanColour(
                QImage(m_folder + QStringLiteral("/pictures/") + bom.value(QStringLiteral("file_url")).toString()));
        panelList->scrollTo(index);
        const QPoint centre = panelList->visualRect(index).center();
        QTest::mouseClick(panelList->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
        if (choice.doubleClick) {
            // the second press of a double click arrives as the double-click event
            QTest::mouseDClick(panelList->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
            QTest::mouseRelease(panelList->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
        }
        QTRY_VERIFY2_WITH_TIMEOUT(panelItem() && panelItem()->appliedBomId() == bomId && doorSettled(),
                                  qPrintable(name + QStringLiteral(": the door's panel did not take it")), kStepTimeout);
        const QImage after = roomPicture();
        const QColor before = meanColour(roomShown, inPanel);
        const QColor shown = meanColour(after, inPanel);
        QVERIFY2(distance(shown, glass) <= 40,
                 qPrintable(QStringLiteral("%1: the panel in the room shows %2, the glass is %3")
                                    .arg(name, shown.name(), glass.name())));
        QVERIFY2(distance(shown, before) > 40,
                 qPrintable(name + QStringLiteral(": the panel in the room looks as before")));
        int changedOutside = 0;
        for (const QPoint &point : qAsConst(outsidePanel))
            changedOutside += roomShown.pixel(point) != after.pixel(point) ? 1 : 0;
        QVERIFY2(changedOutside == 0, qPrintable(QStringLiteral("%1: %2 pixels of the room outside the panel changed")
                                                         .arg(name)
                                                         .arg(changedOutside)));
        roomShown = after;
    }
    match->close();

    // --- 管理经销商 lists the sample's dealers
    auto *clientButton = window->findChild<QPushButton *>(QStringLiteral("btn_client"));
    QVERIFY2(clientButton, "管理经销商: no dealer button");
    QTest::mouseClick(clientButton, Qt::LeftButton);
    ClientManageWidget *dealers = window->homePageWidget()->clientPage();
    QVERIFY2(dealers && dealers->isVisible(), "管理经销商: the dealer window did not show");
    const QVariantList sampleDealers = SampleLibrary::build().value(QStringLiteral("dealers")).toList();
    QTRY_VERIFY2_WITH_TIMEOUT(dealers->table()->rowCount() == sampleDealers.size(),
                              "管理经销商: the table does not list the sample's dealers", kStepTimeout);
    QVERIFY2(dealers->table()->item(0, ClientManageWidget::ColName)->text()
                     == sampleDealers.first().toMap().value(QStringLiteral("name")).toString(),
             "管理经销商: the first row is not the sample's dealer");
    QVERIFY2(dealers->quotaText().contains(QStringLiteral("您最多可以分配20个经销商账号")),
             "管理经销商: no quota line");
    shoot(dealers, "dealers", [] { return true; });

    // --- 下单 opens the order centre with the sample's factory order groups and local orders
    window->factoryOrderClicked(true);
    OrderMainWindow *orders = window->homePageWidget()->orderWindow();
    QVERIFY2(orders && orders->isVisible(), "下单: the order centre did not show");
    QVERIFY2(orders->stackedWidget()->currentWidget() == orders->cartPage(), "下单: the cart is not the first page");
    QTest::mouseClick(orders->findChild<QPushButton *>(QStringLiteral("btnPlace")), Qt::LeftButton);
    const QVariantMap sampleContent = SampleLibrary::build();
    QTRY_VERIFY2_WITH_TIMEOUT(orders->placePage()->tableview()->model()->rowCount()
                                      == sampleContent.value(QStringLiteral("orderGroups")).toList().size(),
                              "厂家订单: the list does not show the sample's order groups", kStepTimeout);
    QTest::mouseClick(orders->findChild<QPushButton *>(QStringLiteral("LocalOrderButton")), Qt::LeftButton);
    QTRY_VERIFY2_WITH_TIMEOUT(orders->localOrderPage()->table()->model()->rowCount()
                                      == sampleContent.value(QStringLiteral("localOrders")).toList().size(),
                              "本地订单: the list does not show the sample's local order", kStepTimeout);

    // --- 销售 lists the sample's sales orders, 测量 those sent to a measurer
    // (no control of the window leads there: the slots are what a tab would call)
    const QVariantList sales = sampleContent.value(QStringLiteral("consumerOrders")).toList();
    QVERIFY(QMetaObject::invokeMethod(orders, "onSaleBtnClicked", Q_ARG(bool, true)));
    QVERIFY2(orders->stackedWidget()->currentWidget() == orders->salePage(), "销售: the sales page did not show");
    QTRY_VERIFY2_WITH_TIMEOUT(orders->salePage()->table()->itemModel()->rowCount() == sales.size(),
                              "销售: the list does not show the sample's sales orders", kStepTimeout);
    QVERIFY2(orders->salePage()->table()->itemModel()->item(0, 0)->text()
                     == sales.first().toMap().value(QStringLiteral("name")).toString(),
             "销售: the first row is not the sample's first sales order");
    QVERIFY(QMetaObject::invokeMethod(orders, "onMeasureBtnClicked", Q_ARG(bool, true)));
    OrderMeasureMainWgt *measuring = orders->measurePage();
    QVERIFY2(orders->stackedWidget()->currentWidget() == measuring, "测量: the measuring page did not show");
    const int sentToMeasure = int(std::count_if(sales.cbegin(), sales.cend(), [](const QVariant &order) {
        return order.toMap().value(QStringLiteral("measure_state")).toInt() != 0;
    }));
    QVERIFY2(sentToMeasure > 0 && sentToMeasure < sales.size(), "测量: the sample's states do not split the tabs");
    QTRY_VERIFY2_WITH_TIMEOUT(measuring->table()->itemModel()->rowCount() == sentToMeasure,
                              "测量: the list does not show the orders sent to a measurer", kStepTimeout);
    QStringList states;
    for (int row = 0; row < sentToMeasure; ++row)
        states << measuring->table()->itemModel()->item(row, OrderMeasureMainTableView::StateColumn)->text();
    QVERIFY2(states.contains(QStringLiteral("未测量")) && states.contains(QStringLiteral("已测量")),
             qPrintable(QStringLiteral("测量: the states shown are ") + states.join(QLatin1Char(','))));
    shoot(measuring, "measuring-orders", [] { return true; });

    // --- a double click on the measured order not yet placed opens its sizes
    int measuredRow = -1;
    const QVariantList measuredList = measuring->table()->allDataList();
    for (int row = 0; row < measuredList.size() && measuredRow < 0; ++row) {
        const QVariantMap order = measuredList.at(row).toMap();
        if (order.value(QStringLiteral("measure_state")).toInt() == 2
                && order.value(QStringLiteral("grouporder_time")).toString() == QLatin1String("0000-00-00 00:00:00"))
            measuredRow = row;
    }
    QVERIFY2(measuredRow >= 0, "测量: the sample has no measured order left to place");
    const QVariantMap measuredOrder = measuredList.at(measuredRow).toMap();
    const QModelIndex measuredIndex = measuring->table()->itemModel()->index(measuredRow, 0);
    measuring->table()->scrollTo(measuredIndex);
    const QPoint measuredCentre = measuring->table()->visualRect(measuredIndex).center();
    QTest::mouseClick(measuring->table()->viewport(), Qt::LeftButton, Qt::NoModifier, measuredCentre);
    QTest::mouseDClick(measuring->table()->viewport(), Qt::LeftButton, Qt::NoModifier, measuredCentre);
    QTRY_VERIFY2_WITH_TIMEOUT(orders->stackedWidget()->currentWidget() == orders->measureEditorPage(),
                              "测量: the measured sizes did not open", kStepTimeout);

    // --- 下单到厂家 opens the composer with a column per default format and the measured sizes
    auto *toFactory = orders->measureEditorPage()->findChild<QPushButton *>(QStringLiteral("btnPlace2Factory"));
    QVERIFY2(toFactory && toFactory->text() == QStringLiteral("下单到厂家"), "下单到厂家: no button");
    QTest::mouseClick(toFactory, Qt::LeftButton);
    OrderPlaceOperationWgt *composer = orders->composerPage();
    QVERIFY2(orders->stackedWidget()->currentWidget() == composer && orders->titleLabel()->text() == QStringLiteral("下单"),
             "下单到厂家: the composer did not show");
    const QVariantList measuredLines = measuredOrder.value(QStringLiteral("custom_orders")).toList();
    QVERIFY2(composer->tableView()->itemModel()->rowCount() == measuredLines.size(), "下单: the composer lacks lines");
    const QStringList columns = composer->tableView()->dynamicHeaderLabels();
    QVERIFY2(columns.contains(QStringLiteral("宽度")) && columns.contains(QStringLiteral("高度")),
             qPrintable(QStringLiteral("下单: the columns are ") + columns.join(QLatin1Char(','))));
    const QVariantList firstSizes = measuredLines.first().toMap().value(QStringLiteral("measure_format_attr")).toList();
    QVERIFY2(composer->tableView()->itemModel()->index(0, columns.indexOf(QStringLiteral("宽度")) + 1).data().toString()
                     == firstSizes.value(0).toMap().value(QStringLiteral("value")).toString(),
             "下单: the measured width is not in its column");
    shoot(composer, "order-composer", [] { return true; });

    // --- its 下单 places the order: the factory list shows it first
    QTest::mouseClick(composer->placeButton(), Qt::LeftButton);
    QTRY_VERIFY2_WITH_TIMEOUT(orders->stackedWidget()->currentWidget() == orders->placePage(),
                              "下单: the window did not go to the factory list", kStepTimeout);
    const auto firstGroupName = [orders] {
        const QVariantList groups = orders->placePage()->tableview()->allDataList();
        return groups.isEmpty() ? QString()
                                : groups.first().toMap().value(QStringLiteral("group")).toMap().value(QStringLiteral("name")).toString();
    };
    QTRY_VERIFY2_WITH_TIMEOUT(orders->placePage()->tableview()->itemModel()->rowCount()
                                              == sampleContent.value(QStringLiteral("orderGroups")).toList().size() + 1
                                      && firstGroupName() == measuredOrder.value(QStringLiteral("name")).toString(),
                              "厂家订单: the placed order is not in the list", kStepTimeout);

    // --- and 测量 shows when it was placed
    QVERIFY(QMetaObject::invokeMethod(orders, "onMeasureBtnClicked", Q_ARG(bool, true)));
    const auto placedTime = [measuring, &measuredOrder] {
        const QVariantList rows = measuring->table()->allDataList();
        for (int row = 0; row < rows.size(); ++row) {
            if (rows.at(row).toMap().value(QStringLiteral("id")) == measuredOrder.value(QStringLiteral("id")))
                return measuring->table()->itemModel()->item(row, 7)->text();
        }
        return QString();
    };
    QTRY_VERIFY2_WITH_TIMEOUT(!placedTime().isEmpty() && placedTime() != QLatin1String("--"),
                              "测量: the placed order shows no time of placing", kStepTimeout);

    // --- the settings window: the brands first, then the account with the factory's QQ number
    window->systemClicked();
    auto *settingsWindow = window->findChild<SetLogoDlg *>();
    QVERIFY2(settingsWindow && settingsWindow->isVisible(), "系统设置: the settings window did not show");
    QTest::mouseClick(settingsWindow->findChild<Button *>(QStringLiteral("btnCount")), Qt::LeftButton);
    ClientEditDlg *account = settingsWindow->accountPage();
    QVERIFY2(account && account->isVisible(), "帐号设置: the account form did not show");
    QCOMPARE(account->findChild<QLineEdit *>(QStringLiteral("letQQ"))->text(), QStringLiteral("10001"));
    QVERIFY2(!account->findChild<QLineEdit *>(QStringLiteral("letPassword"))->text().isEmpty(),
             "帐号设置: the password of the sign-in is missing");
    QTest::mouseClick(settingsWindow->findChild<Button *>(QStringLiteral("btnBack")), Qt::LeftButton);
    QTRY_VERIFY2_WITH_TIMEOUT(!settingsWindow->isVisible(), "系统设置: the back button did not close it", kStepTimeout);

    // --- the service knew every command of the walk
    QVERIFY2(!m_service.log().contains(QStringLiteral("unknown command")), qPrintable(m_service.log()));
    QVERIFY2(answerer.seen().isEmpty(), "a dialog came up on the way");
    delete window;
}

VOMIX_TEST_MAIN(TestSampleChain)
#include "tst_samplechain.moc"

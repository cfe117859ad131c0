/*
 * Works one product page, kept for the whole run, against a fake service that logs every request
 * and can hold a reply back until told to let it go. A test sets the service's answers, arms an
 * answerer for the dialogs or menus its click will open, clicks, and then reads the page, the
 * request log or the written files. Answerers must be armed before the click, because the dialog
 * is open and answered before the click returns. The background tests use held replies to choose
 * the order in which lists and pictures arrive. Setup clears the log and resets the view, and
 * cleanup lets every held reply go, so that no test sees another's traffic.
 */
#include "testmain.h"

#include "dialoganswerer.h"
#include "popupanswerer.h"
#include "productpagefixture.h"
#include "qrcodewidget.h"
#include "roomadddlg.h"
#include "vxbaseview.h"
#include "vxbomitem.h"
#include "vxproductitem.h"
#include "vxproductscene.h"
#include "vxproductwidget.h"
#include "vxproductwidgetform.h"
#include "titlebar.h"
#include "vpaths.h"
#include "vxroomitem.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QScopeGuard>
#include <QLabel>
#include <QMenu>
#include <QNetworkAccessManager>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTextDocumentFragment>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrlQuery>

#include <functional>

using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::PopupAnswerer;
using VomixTest::DialogAnswerer;
using VomixTest::FakeMakerService;
using namespace ProductPageFixture;

namespace {

// A list of product rows as the product list hands them to the page.
QList<QModelIndex> productList(QStandardItemModel &model, int count)
{
    // Arco, the one with a room, in the middle
    const QList<QPair<int, QString>> products = {{13, "p/brio.png"}, {12, "p/arco.png"}, {14, "p/cala.png"}};
    // Takes the first count products, at most the three listed: count 3 with position 1 is product
    // 12, while count 1 leaves only product 13. The id goes in at UserRole and the picture at
    // UserRole + 10. The indexes point into the caller's model, which has to outlive them.
    QList<QModelIndex> indexes;
    for (int i = 0; i < count; ++i) {
        auto *item = new QStandardItem(QString::number(products.at(i).first));
        item->setData(products.at(i).first, Qt::UserRole);
        item->setData(products.at(i).second, Qt::UserRole + 10);
        model.appendRow(item);
        indexes << model.index(i, 0);
    }
    return indexes;
}

// Gives a null image when the window has no such label. The fixed ARGB32 format lets the result be
// compared pixel by pixel with pictures converted in the same way.
QImage shownPicture(QRCodeWidget *window)
{
    auto *label = window->findChild<QLabel *>(QStringLiteral("lblPicture"));
    return label ? label->pixmap(Qt::ReturnByValue).toImage().convertToFormat(QImage::Format_ARGB32) : QImage();
}

} // namespace

// The product page's actions around its picture: the product laid into a
// room and taken out again, exports, the QR code of the product's web page,
// the page's background, and the record that follows a colour change.
class TestProductPageRooms : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void roomFromThePickerAndBack_data();
    void roomFromThePickerAndBack();
    void roomOfTheSceneTabCanBeEdited();
    void sceneStripDrawsEachRoomInItsShape();
    void roomExportMenuListsTheAlbums();
    void albumPickedFromTheMenuGetsTheRoom();
    void albumListThatIsNotJsonShowsNoMenu_data();
    void albumListThatIsNotJsonShowsNoMenu();
    void productExportStaysInTheChosenFolder_data();
    void productExportStaysInTheChosenFolder();
    void productExportThatCannotWriteSaysSo();
    void cancelledProductExportWritesNothing();
    void qrLinkCarriesTheAccountAndVisibleAreas_data();
    void qrLinkCarriesTheAccountAndVisibleAreas();
    void qrPictureHoldsTheCodeOfTheLink();
    void backgroundListThatIsNotJsonWarns_data();
    void backgroundListThatIsNotJsonWarns();
    void currentBackgroundReplacesTheBuiltInOne();
    void failedBackgroundDownloadKeepsTheBuiltInOne();
    void backgroundListIsNotWaitedFor();
    void onlyTheNewestBackgroundLoadShows_data();
    void onlyTheNewestBackgroundLoadShows();
    void colourChangeUpdatesTheDetailRecord();

private:
    void showProduct(const QString &id);
    void enterRoomThroughScene();
    QImage bodyBackground() const;

    FakeMakerService *m_service = nullptr;
    // One page serves every test, so its room, background and QR window outlast a test unless
    // something resets them.
    VXProductWidget *m_page = nullptr;
};

void TestProductPageRooms::initTestCase()
{
    m_service = new FakeMakerService(this);
    pointEndpoints(m_service, "sess-productrooms");
    seedProducts("productrooms");
    // These two settings come back in the product link: the host in its address and "u7" as its
    // uid.
    VSetting().setValue("uid", "u7");
    VSetting().setValue("site_host", "shop.example.net");

    // The page is made without waiting for the background list.
    FakeMakerService::Reply heldList = FakeMakerService::json("[]");
    // The list is held before the page is made. If making the page waited for the list,
    // getInstance could not return here, and the held request found afterwards shows that it was
    // asked for all the same.
    heldList.held = true;
    m_service->onCommand("get_card_file_url_with_product_background", heldList);
    m_page = VXProductWidget::getInstance();
    QVERIFY(m_page);
    QVERIFY(m_service->waitForHeld(1));
    QCOMPARE(m_service->heldRequests().first().command(), QString("get_card_file_url_with_product_background"));
    m_page->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_page));
    // The first list is let go and handled here, so that its reply does not arrive in the middle
    // of the first test.
    QVERIFY(m_service->releaseAndWaitHandled("get_card_file_url_with_product_background", VNetwork::getInstance("card")));
}

void TestProductPageRooms::init()
{
    // Tests put their own answers in place of these, so the usual ones are set again each time.
    // The log is cleared too, as several tests count the requests of one kind exactly.
    answerSources(m_service);
    m_service->clearRequests();
    // The link tests set the account type and id, and empty values keep one test's account out of
    // the next test's link.
    VSetting().setValue("user_type", "");
    VSetting().setValue("id", "");
    m_page->resetView();
}

void TestProductPageRooms::cleanup()
{
    // late replies of this test must not reach the next one
    m_service->releaseAll();
    QTRY_COMPARE(m_service->openRequests(), 0);
    // A full round trip through each of these two managers gives replies already on their way the
    // chance to be handled within this test.
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("defalut")));
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("product")));
}

// Loads a product and returns only when its picture is complete. It waits for three areas, then
// for each area's material, then for the composed pixel and last for the render workers. Exports
// and QR links read all of this, so a test that went on earlier could catch a half-made product.
void TestProductPageRooms::showProduct(const QString &id)
{
    m_page->loadProductById(id);
    VXProductItem *product = m_page->scene()->productItem();
    QVERIFY(product);
    QTRY_COMPARE(product->bomItems().size(), 3);
    for (VXBomItem *item : product->bomItems())
        QTRY_VERIFY(!item->getBom().defaultId.isEmpty());
    // composed with the materials: oak in the upper left door
    QTRY_COMPARE(product->getRenderedPixmap().toImage().pixelColor(50, 25), QColor(200, 30, 30));
    QTRY_COMPARE(m_page->scene()->runningRenderWorkers(), 0);
}

// Enters room 3 without the picker or the strip, for tests that only need to be in a room. Mode 0
// is the room and mode 1 the product alone; the mode has already changed when the call returns.
void TestProductPageRooms::enterRoomThroughScene()
{
    m_page->scene()->roomClicked(QVariantMap{{"id", "3"}, {"file_url", "r/hall.png"}});
    QCOMPARE(m_page->scene()->mode(), 0);
}

// Reads the picture from the window brush of the page's body rather than from the screen, so that
// widgets lying over the background do not get into the comparison.
QImage TestProductPageRooms::bodyBackground() const
{
    return m_page->form()->widget->palette().brush(QPalette::Window).texture().toImage();
}

void TestProductPageRooms::roomFromThePickerAndBack_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("position");
    QTest::addColumn<bool>("next");
    QTest::addColumn<bool>("previous");
    // The arrows follow the place in the list: position 1 of 3 has a neighbour on both sides,
    // position 0 only a next one, and a single product none.
    QTest::newRow("middle of three") << 3 << 1 << true << true;
    QTest::newRow("first of three") << 3 << 0 << true << false;
    QTest::newRow("one product") << 1 << 0 << false << false;
}

void TestProductPageRooms::roomFromThePickerAndBack()
{
    QFETCH(int, count);
    QFETCH(int, position);
    QFETCH(bool, next);
    QFETCH(bool, previous);
    QStandardItemModel list;
    const QList<QModelIndex> indexes = productList(list, count);
    // The scene is loaded first, then the page is given the list, and then the arrows are set for
    // the position within that list.
    m_page->loadProductScene(indexes.at(position));
    m_page->updateProductIndex(indexes);
    m_page->updateSwitchProductButtonStatus(position);
    // isHidden asks about the button's own state, where isVisible would also depend on the widgets
    // around it.
    QCOMPARE(!m_page->nextButton()->isHidden(), next);
    QCOMPARE(!m_page->previousButton()->isHidden(), previous);
    const VXProductWidgetForm *form = m_page->form();
    QVERIFY(form->btn_quitRoom->isHidden());

    // Starts as true, the value the test refuses, so a picker that never opened cannot pass the
    // check below.
    bool multiSelect = true;
    DialogAnswerer answerer;
    answerer.answerNext([&multiSelect](QWidget *dialog) {
        auto *picker = qobject_cast<RoomAddDlg *>(dialog);
        QVERIFY(picker);
        multiSelect = picker->allBox()->isVisible();
        // The choice travels by the signal alone. The dialog is then closed as rejected, and the
        // page must still enter the room.
        emit picker->sSelectRoom(QVariantMap{{"id", "3"}, {"file_url", "r/hall.png"}});
        picker->done(QDialog::Rejected);
    });
    QTest::mouseClick(form->btn_enterRoom, Qt::LeftButton);
    QCOMPARE(answerer.pending(), 0);
    QCOMPARE(answerer.lastSeen().className, QString("RoomAddDlg"));
    QVERIFY(!multiSelect);

    // the room stands behind the product
    QCOMPARE(m_page->scene()->mode(), 0);
    QVERIFY(m_page->scene()->roomItem());
    QCOMPARE(m_page->scene()->roomItem()->roomId(), QString("3"));
    QVERIFY(!m_page->scene()->productItem()->isVisible());
    QVERIFY(!form->btn_quitRoom->isHidden());
    // A room taken from the picker offers no editing, unlike one opened from the scene tab, where
    // the same button is expected to show.
    QVERIFY(form->buttonRoomEdit->isHidden());
    QVERIFY(!form->buttonExport->isHidden());
    QVERIFY(m_page->nextButton()->isHidden());
    QVERIFY(m_page->previousButton()->isHidden());

    QTest::mouseClick(form->btn_quitRoom, Qt::LeftButton);
    QCOMPARE(m_page->scene()->mode(), 1);
    QVERIFY(m_page->scene()->productItem()->isVisible());
    QVERIFY(form->btn_quitRoom->isHidden());
    QVERIFY(form->buttonRoomEdit->isHidden());
    QVERIFY(!form->buttonDescription->isHidden());
    // Inside the room both arrows were hidden; on leaving they return just as they were for this
    // position, not simply both shown.
    QCOMPARE(!m_page->nextButton()->isHidden(), next);
    QCOMPARE(!m_page->previousButton()->isHidden(), previous);
    // leaving does not step to another product
    QCOMPARE(m_page->currentIndex(), indexes.at(position));
}

void TestProductPageRooms::roomOfTheSceneTabCanBeEdited()
{
    QStandardItemModel list;
    const QList<QModelIndex> indexes = productList(list, 3);
    m_page->loadProductScene(indexes.at(1));
    m_page->updateProductIndex(indexes);
    m_page->updateSwitchProductButtonStatus(1);
    // The tabs are filled after the product is loaded, so their number is waited for before the
    // fourth one, at index 3, is used.
    QTRY_COMPARE(m_page->tabWidget()->count(), 4);
    QCOMPARE(m_page->tabWidget()->tabText(3), QString("场景"));
    m_page->tabWidget()->setCurrentIndex(3);
    auto *rooms = qobject_cast<VXBaseView *>(m_page->tabWidget()->widget(3));
    QVERIFY(rooms);
    // The cell has no valid rectangle until the strip has its first room and has laid it out, and
    // the click below needs the centre of that rectangle.
    QTRY_VERIFY(rooms->visualRect(rooms->model()->index(0, 0)).isValid());
    const VXProductWidgetForm *form = m_page->form();
    QVERIFY(!form->buttonDescription->isHidden());

    // Item views take mouse events on their viewport, and visualRect is in the viewport's
    // coordinates, so the click goes there and not to the view itself.
    QTest::mouseClick(rooms->viewport(), Qt::LeftButton, {}, rooms->visualRect(rooms->model()->index(0, 0)).center());
    QTRY_COMPARE(m_page->scene()->mode(), 0);
    QVERIFY(!form->buttonRoomEdit->isHidden());
    QVERIFY(!form->btn_quitRoom->isHidden());
    QVERIFY(!form->buttonExport->isHidden());
    QVERIFY(form->buttonDescription->isHidden());
    QVERIFY(m_page->nextButton()->isHidden());
    QVERIFY(m_page->previousButton()->isHidden());

    QTest::mouseClick(form->btn_quitRoom, Qt::LeftButton);
    QVERIFY(form->buttonRoomEdit->isHidden());
    QVERIFY(!form->buttonDescription->isHidden());
    QVERIFY(!m_page->nextButton()->isHidden());
    QVERIFY(!m_page->previousButton()->isHidden());
}

// A room's picture in the 场景 strip is drawn whole at the room's own shape,
// not as a square with white bands above and below it.
void TestProductPageRooms::sceneStripDrawsEachRoomInItsShape()
{
    exec("UPDATE room SET thumb_url = 't/hall-wide.png' WHERE id = 3");
    // Puts the empty thumbnail back on every way out, including a failed check, since the other
    // tests use the same room row.
    const auto restore = qScopeGuard([] { exec("UPDATE room SET thumb_url = '' WHERE id = 3"); });
    // The picture is put in the cache under the room's thumbnail address before the strip loads.
    // At 90 by 60 its shape is 1.5 to 1, and plain green makes it easy to find again.
    cachePicture("t/hall-wide.png", QColor(Qt::green), 90, 60);

    QStandardItemModel list;
    const QList<QModelIndex> indexes = productList(list, 3);
    m_page->loadProductScene(indexes.at(1));
    m_page->updateProductIndex(indexes);
    QTRY_COMPARE(m_page->tabWidget()->count(), 4);
    QCOMPARE(m_page->tabWidget()->tabText(3), QString("场景"));
    m_page->tabWidget()->setCurrentIndex(3);
    auto *rooms = qobject_cast<VXBaseView *>(m_page->tabWidget()->widget(3));
    QVERIFY(rooms);
    const QModelIndex hall = rooms->model()->index(0, 0);
    // The icon arrives on its own time, so it gets up to 20 seconds; grabbing earlier would catch
    // the cell without its picture.
    QTRY_VERIFY_WITH_TIMEOUT(!hall.data(Qt::DecorationRole).value<QIcon>().isNull(), 20000);
    QTRY_VERIFY(rooms->visualRect(hall).isValid());

    const QRect cell = rooms->visualRect(hall);
    const QImage shown = rooms->viewport()->grab().toImage();
    // Starts as a null rectangle and grows by each green pixel, ending as the smallest box around
    // the drawn picture. Uniting with a null rectangle gives just the other one, so the first
    // pixel needs no special case.
    QRect picture;
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x)
            if (shown.pixelColor(x, y) == QColor(Qt::green))
                picture |= QRect(x, y, 1, 1);
    QVERIFY(!picture.isEmpty());
    // A picture drawn at 60 by 40 gives 1.5, and one at 61 by 40 gives 1.525, within the tolerance
    // for rounding. One squeezed into a square gives 1.0 and fails.
    QVERIFY2(qAbs(double(picture.width()) / picture.height() - 1.5) < 0.1,
             qPrintable(QStringLiteral("%1x%2").arg(picture.width()).arg(picture.height())));
    // nothing white pads the picture into a square
    const int x = picture.center().x();
    QVERIFY(shown.pixelColor(x, picture.top() - 2) != QColor(Qt::white));
    QVERIFY(shown.pixelColor(x, picture.bottom() + 2) != QColor(Qt::white));
}

void TestProductPageRooms::roomExportMenuListsTheAlbums()
{
    // One id is sent as a string and the other as a number; both have to reach the menu entries as
    // text.
    m_service->onCommand("load_album_cover",
                         FakeMakerService::json(R"([{"id":"41","name":"Spring"},{"id":42,"name":"秋季"}])"));
    showProduct("12");
    enterRoomThroughScene();

    // "导出到本地" hands over to the room export, which asks for a folder
    DialogAnswerer answerer;
    // Refuses the folder dialog, so the room export is reached but ends there.
    answerer.rejectNext();
    PopupAnswerer reader([](QMenu *menu) {
        QAction *local = PopupAnswerer::find(menu, QStringLiteral("导出到本地"));
        QVERIFY(local);
        menu->setActiveAction(local);
        // The entry is made active and chosen with the Return key, the way a user would do it from
        // the keyboard, which also closes the menu.
        QTest::keyClick(menu, Qt::Key_Return);
    });
    QTest::mouseClick(m_page->form()->buttonExport, Qt::LeftButton);

    QCOMPARE(reader.menusSeen(), 1);
    const QList<PopupAnswerer::Entry> entries = reader.entries();
    QCOMPARE(entries.size(), 2);
    QCOMPARE(entries.at(0).text, QString("导出到本地"));
    QCOMPARE(entries.at(1).text, QString("导出到画册"));
    QCOMPARE(entries.at(1).subTexts, QStringList({"Spring", "秋季"}));
    QCOMPARE(entries.at(1).subData, QStringList({"41", "42"}));
    QCOMPARE(answerer.pending(), 0);
    QCOMPARE(answerer.lastSeen().title, QString("选择保存路径"));

    QList<FakeMakerService::Request> asked;
    // The log also holds the requests made while the product was loading, so only the album
    // command is counted. Opening the menu once must ask for the list once.
    for (const FakeMakerService::Request &request : m_service->requests()) {
        if (request.command() == "load_album_cover")
            asked << request;
    }
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.at(0).rawTarget, QByteArray("/album/index.php?&cmd=load_album_cover"));
    QCOMPARE(asked.at(0).cookie(), QByteArray("PHPSESSID=sess-productrooms"));
}

void TestProductPageRooms::albumPickedFromTheMenuGetsTheRoom()
{
    m_service->onCommand("load_album_cover",
                         FakeMakerService::json(R"([{"id":"41","name":"Spring"},{"id":"42","name":"秋季"}])"));
    // the album refuses the page: the export stops after asking for it
    m_service->onCommand("add_album", FakeMakerService::text("no"));
    showProduct("12");
    enterRoomThroughScene();

    DialogAnswerer answerer;
    // Accepts the one dialog that follows the refused page; without an answer it would keep the
    // click from returning.
    answerer.acceptNext();
    PopupAnswerer reader([](QMenu *menu) {
        QAction *albums = PopupAnswerer::find(menu, QStringLiteral("导出到画册"));
        QVERIFY(albums && albums->menu());
        QAction *autumn = PopupAnswerer::find(albums->menu(), QStringLiteral("秋季"));
        QVERIFY(autumn);
        autumn->trigger();
        // Triggering an action from code does not close the menu it belongs to, so it is closed
        // here to let the click return.
        menu->close();
    });
    QTest::mouseClick(m_page->form()->buttonExport, Qt::LeftButton);
    QCOMPARE(reader.menusSeen(), 1);
    QCOMPARE(answerer.pending(), 0);

    QList<FakeMakerService::Request> added;
    for (const FakeMakerService::Request &request : m_service->requests()) {
        if (request.command() == "add_album")
            added << request;
    }
    QCOMPARE(added.size(), 1);
    // "秋季" was sent with id 42, so that id, and not the entry's place in the menu, has to be what
    // the request carries.
    QCOMPARE(added.at(0).queryValue("aid"), QString("42"));
}

void TestProductPageRooms::albumListThatIsNotJsonShowsNoMenu_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("message");
    // A page of markup is summed up as a server error, while plain words from the server are
    // passed on as they are.
    QTest::newRow("error page") << QByteArray("<html>busy</html>") << "jason解析失败（服务器出错）";
    QTest::newRow("server's words") << QByteArray("请重新登录") << "jason解析失败（请重新登录）";
}

// The failure is told in the program's own message over the page's window,
// with why the list did not come.
void TestProductPageRooms::albumListThatIsNotJsonShowsNoMenu()
{
    QFETCH(QByteArray, answer);
    QFETCH(QString, message);
    m_service->onCommand("load_album_cover", FakeMakerService::text(answer));
    showProduct("12");
    enterRoomThroughScene();

    DialogAnswerer answerer;
    QWidget *over = nullptr;
    answerer.answerNext([&over](QWidget *box) {
        // Notes the window the message lies over while the box still exists. It stays null for a
        // box without a parent, and the comparison below then fails.
        over = box->parentWidget() ? box->parentWidget()->window() : nullptr;
        static_cast<QDialog *>(box)->accept();
    });
    // No menu is expected. This one is here so that a menu opened by mistake is closed and counted
    // instead of holding up the test.
    PopupAnswerer reader([](QMenu *menu) { menu->close(); });
    QTest::mouseClick(m_page->form()->buttonExport, Qt::LeftButton);
    QCOMPARE(answerer.pending(), 0);
    QCOMPARE(answerer.lastSeen().className, QString("WarnDlg"));
    QVERIFY2(answerer.lastSeen().texts.contains(message), qPrintable(answerer.lastSeen().texts.join('|')));
    QCOMPARE(over, m_page->window());
    QCOMPARE(reader.menusSeen(), 0);
}

void TestProductPageRooms::productExportStaysInTheChosenFolder_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("file");
    QTest::newRow("plain") << "Cala" << "Cala.png";
    // Slashes and colons become underscores while dots stay, so "../x" gives ".._x.png" and
    // "a/b:c" gives "a_b_c.png", both plain names inside the chosen folder.
    QTest::newRow("climbs out") << "../x" << ".._x.png";
    QTest::newRow("sub folder") << "a/b:c" << "a_b_c.png";
}

void TestProductPageRooms::productExportStaysInTheChosenFolder()
{
    QFETCH(QString, name);
    QFETCH(QString, file);
    QSqlQuery rename = Fendal::VDataBase::getInstance()->getQuery();
    QVERIFY(rename.prepare("UPDATE product SET name = ? WHERE id = 14"));
    // The name is bound rather than written into the statement, so its dots, slashes and colons
    // reach the table exactly as given.
    rename.addBindValue(name);
    QVERIFY(rename.exec());
    showProduct("14");
    // The product is loaded by now and keeps the odd name for the export. Putting the table right
    // at once means a failed check further down cannot leave the name to later tests.
    exec("UPDATE product SET name = 'Cala' WHERE id = 14");
    const QPixmap rendered = m_page->scene()->productItem()->getRenderedPixmap();

    QTemporaryDir outer;
    // The chosen folder lies inside another temporary one, so a file written one level up would
    // land in outer, where the listing further down looks for it.
    QVERIFY(QDir(outer.path()).mkdir("chosen"));
    const QString folder = outer.filePath("chosen");
    DialogAnswerer answerer;
    // The two answers are used in order: the folder for the first dialog, then accepting the
    // notice that follows it.
    answerer.chooseFileNext(folder);
    answerer.acceptNext();
    QTest::mouseClick(m_page->form()->buttonExport, Qt::LeftButton);
    QCOMPARE(answerer.pending(), 0);
    QCOMPARE(answerer.seen().size(), 2);
    QCOMPARE(answerer.seen().first().title, QString("选择保存路径"));
    // then a notice over the page names the folder and the file written
    QCOMPARE(answerer.lastSeen().objectName, QString("exportNotice"));
    QVERIFY2(answerer.lastSeen().texts.contains(
                     QString("已导出到：\n%1").arg(QDir::toNativeSeparators(QFileInfo(QDir(folder).filePath(file)).absoluteFilePath()))),
             qPrintable(answerer.lastSeen().texts.join('|')));

    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList({file}));
    QCOMPARE(QDir(outer.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    const QImage saved(QDir(folder).filePath(file));
    QCOMPARE(saved.size(), rendered.size());
    QCOMPARE(saved.pixelColor(50, 25), QColor(200, 30, 30));
    // Both sides are converted to one format, as an image read from a file need not have the
    // format of the rendered one; what is compared is the pixels.
    QCOMPARE(saved.convertToFormat(QImage::Format_ARGB32), rendered.toImage().convertToFormat(QImage::Format_ARGB32));
}

void TestProductPageRooms::productExportThatCannotWriteSaysSo()
{
    showProduct("14");
    QTemporaryDir outer;
    // a folder in the file's place: the picture cannot be written
    QVERIFY(QDir(outer.path()).mkdir("Cala.png"));
    DialogAnswerer answerer;
    // The directory made above has the very name the export wants, which makes the write fail
    // without depending on file permissions.
    answerer.chooseFileNext(outer.path());
    answerer.acceptNext();
    QTest::mouseClick(m_page->form()->buttonExport, Qt::LeftButton);
    QCOMPARE(answerer.pending(), 0);
    QCOMPARE(answerer.seen().size(), 2);
    QCOMPARE(answerer.lastSeen().objectName, QString("exportNotice"));
    const QString text = answerer.lastSeen().texts.join('|');
    // The notice must tell of the failure and name the file, and must not also carry the words
    // used for success.
    QVERIFY2(text.contains("导出失败") && text.contains("Cala.png") && !text.contains("已导出到"), qPrintable(text));
    QVERIFY(QFileInfo(QDir(outer.path()).filePath("Cala.png")).isDir());
}

void TestProductPageRooms::cancelledProductExportWritesNothing()
{
    showProduct("14");
    // These are the places where a bare "Cala.png" could land if the cancelled dialog's empty
    // folder were used as a path. They are checked beforehand as well, so that a file already
    // lying there is not blamed on the export.
    const QStringList places = {QDir::rootPath(), QDir::currentPath(), Fendal::VPaths::dataDir()};
    for (const QString &place : places)
        QVERIFY(!QFile::exists(QDir(place).filePath("Cala.png")));

    DialogAnswerer answerer;
    answerer.rejectNext();
    QTest::mouseClick(m_page->form()->buttonExport, Qt::LeftButton);
    QCOMPARE(answerer.pending(), 0);
    QCOMPARE(answerer.lastSeen().title, QString("选择保存路径"));
    for (const QString &place : places)
        QVERIFY2(!QFile::exists(QDir(place).filePath("Cala.png")), qPrintable(place));
}

void TestProductPageRooms::qrLinkCarriesTheAccountAndVisibleAreas_data()
{
    QTest::addColumn<QString>("userType");
    QTest::addColumn<QString>("cid");
    QTest::addColumn<QString>("hiddenArea");
    // Without an account type the link carries cid 0, although an id is set; with type "1" it
    // carries the id itself, 12. The last row hides area 22, which must then drop out of the link.
    QTest::newRow("factory") << "" << "0" << "";
    QTest::newRow("dealer") << "1" << "12" << "";
    QTest::newRow("dealer, one area hidden") << "1" << "12" << "22";
}

void TestProductPageRooms::qrLinkCarriesTheAccountAndVisibleAreas()
{
    QFETCH(QString, userType);
    QFETCH(QString, cid);
    QFETCH(QString, hiddenArea);
    // The id is set in every case, so the 0 expected for the factory has to come from the account
    // type and not from a missing id.
    VSetting().setValue("id", "12");
    showProduct("12");
    // Set only after the product is loaded, so the link has to follow the account as it stands
    // when productLink is called.
    VSetting().setValue("user_type", userType);
    VXProductItem *product = m_page->scene()->productItem();
    for (VXBomItem *item : m_page->scene()->bomItems()) {
        if (item->areaId() == hiddenArea)
            item->setVisible(false);
    }

    const QString link = m_page->productLink();
    const QString site = "http://shop.example.net/vomix.php?";
    QVERIFY2(link.startsWith(site), qPrintable(link));
    const QUrlQuery query(link.mid(site.size()));
    const QList<QPair<QString, QString>> items = query.queryItems();
    // The four fixed entries are read by position below, and at() needs them to exist.
    QVERIFY(items.size() >= 4);
    QCOMPARE(items.at(0), qMakePair(QString("uid"), QString("u7")));
    QCOMPARE(items.at(1), qMakePair(QString("pid"), QString("12")));
    QCOMPARE(items.at(2), qMakePair(QString("cid"), cid));
    QCOMPARE(items.at(3), qMakePair(QString("color_id"), product->getColorId()));

    QMap<QString, QString> areas;
    // From the fifth entry on, each pair is an area id with the id of its material, such as 21
    // with 7. They go into a map because their order is not part of the check.
    for (int i = 4; i < items.size(); ++i)
        areas.insert(items.at(i).first, items.at(i).second);
    QMap<QString, QString> expected{{"21", "7"}, {"22", "8"}, {"23", "9"}};
    expected.remove(hiddenArea);
    QCOMPARE(areas, expected);
    // A map would swallow an area sent twice, so the number of entries is checked as well: 4 + 3 =
    // 7 with all areas visible, 4 + 2 = 6 with one hidden.
    QCOMPARE(items.size(), 4 + expected.size());
}

void TestProductPageRooms::qrPictureHoldsTheCodeOfTheLink()
{
    VSetting().setValue("user_type", "1");
    VSetting().setValue("id", "12");
    showProduct("12");
    const QString link = m_page->productLink();
    QVERIFY(link.contains("&cid=12&"));

    QTest::mouseClick(m_page->form()->buttonProductQRCode, Qt::LeftButton);
    QRCodeWidget *window = m_page->qrCodeWidget();
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QCOMPARE(window->parentWidget(), m_page);
    // its way back is its own, apart from the page's under the veil
    QWidget *pageBack = m_page->form()->btn_back;
    auto *ownBack = window->findChild<QPushButton *>(QStringLiteral("pushButton"));
    QVERIFY(ownBack && ownBack->isVisible() && pageBack->isVisible());
    // The two buttons have different parents, so both are mapped to the page before their
    // rectangles are compared.
    const QRect pageArrow(pageBack->mapTo(m_page, QPoint(0, 0)), pageBack->size());
    const QRect ownArrow(ownBack->mapTo(m_page, QPoint(0, 0)), ownBack->size());
    QVERIFY2(!ownArrow.intersects(pageArrow), qPrintable(QStringLiteral("%1,%2 on %3,%4")
                                                             .arg(ownArrow.x()).arg(ownArrow.y())
                                                             .arg(pageArrow.x()).arg(pageArrow.y())));

    const QImage shown = shownPicture(window);
    QCOMPARE(shown.size(), QSize(300, 300));
    // The code is 280 wide in a picture of 300, which leaves a white margin of 10 on each side.
    const QImage code = QRCodeWidget::codePicture(link, 280).convertToFormat(QImage::Format_ARGB32);
    QVERIFY(!code.isNull());
    int dark = 0;
    for (int y = 0; y < 300; ++y) {
        for (int x = 0; x < 300; ++x) {
            // Inside the margin, a shown pixel has to equal the code's pixel 10 further left and
            // up, so (15, 20) is compared with (5, 10). Outside it, only white will do.
            const bool inside = x >= 10 && x < 290 && y >= 10 && y < 290;
            const QRgb expected = inside ? code.pixel(x - 10, y - 10) : qRgb(255, 255, 255);
            if (shown.pixel(x, y) != expected)
                QFAIL(qPrintable(QString("pixel %1,%2 differs").arg(x).arg(y)));
            // Adds 1 for each dark pixel. Without this count, two equally blank pictures would
            // pass the comparison.
            dark += qGray(shown.pixel(x, y)) < 128;
        }
    }
    QVERIFY(dark > 1000);
    // what doSave writes: the bare code under the product's id
    QCOMPARE(window->pictures().size(), 1);
    QCOMPARE(window->pictures().at(0).convertToFormat(QImage::Format_ARGB32), code);
    QCOMPARE(window->names(), QStringList({"12"}));

    // another product's code replaces it in the same window
    window->close();
    showProduct("14");
    QTest::mouseClick(m_page->form()->buttonProductQRCode, Qt::LeftButton);
    QCOMPARE(m_page->qrCodeWidget(), window);
    QCOMPARE(m_page->findChildren<QRCodeWidget *>().size(), 1);
    QVERIFY(window->isVisible());
    // Cuts the margin of 10 away, so the shown picture can be compared with the bare code
    // directly.
    QCOMPARE(shownPicture(window).copy(10, 10, 280, 280),
             QRCodeWidget::codePicture(m_page->productLink(), 280).convertToFormat(QImage::Format_ARGB32));
    // Guards against a window that was shown again but still holds the first product's code.
    QVERIFY(shownPicture(window) != shown);
    QCOMPARE(window->names(), QStringList({"14"}));
    window->close();
}

void TestProductPageRooms::backgroundListThatIsNotJsonWarns_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("message");
    // The same two kinds of answer as for the album list: markup is reported as a server error,
    // plain words are repeated in the message.
    QTest::newRow("error page") << QByteArray("<html>500</html>") << "背景加载失败（服务器出错）";
    QTest::newRow("server's words") << QByteArray("名片不存在") << "背景加载失败（名片不存在）";
}

void TestProductPageRooms::backgroundListThatIsNotJsonWarns()
{
    QFETCH(QByteArray, answer);
    QFETCH(QString, message);
    m_service->onCommand("get_card_file_url_with_product_background", FakeMakerService::text(answer));
    // The cache key identifies the pixmap itself, so an equal key after the warning means the
    // background was left alone and not merely replaced by one that looks the same.
    const qint64 before = m_page->form()->widget->palette().brush(QPalette::Window).texture().cacheKey();

    DialogAnswerer answerer;
    QString title;
    QWidget *over = nullptr;
    answerer.answerNext([&over, &title](QWidget *box) {
        over = box->parentWidget() ? box->parentWidget()->window() : nullptr;
        auto *bar = box->findChild<TitleBar *>();
        // the bar shows its title in its own colour
        title = bar ? QTextDocumentFragment::fromHtml(bar->title()).toPlainText() : box->windowTitle();
        static_cast<QDialog *>(box)->accept();
    });
    m_page->loadCustomerBackground();
    // The list is answered after loadCustomerBackground has returned, so the warning comes up
    // while this line runs the event loop, unlike the dialogs opened by a click.
    QTRY_COMPARE(answerer.pending(), 0);
    QCOMPARE(answerer.lastSeen().className, QString("WarnDlg"));
    QCOMPARE(title, QString("json解析失败"));
    QCOMPARE(over, m_page->window());
    QVERIFY2(answerer.lastSeen().texts.contains(message), qPrintable(answerer.lastSeen().texts.join('|')));
    QCOMPARE(m_page->form()->widget->palette().brush(QPalette::Window).texture().cacheKey(), before);
}

void TestProductPageRooms::currentBackgroundReplacesTheBuiltInOne()
{
    // The wanted entry stands between two others, so neither taking the first nor taking the last
    // would pick it.
    const QByteArray list = QStringLiteral(R"([{"name":"oldBG","file_url":"%1"},{"name":"currentBG","file_url":"%2"},)"
                                           R"({"name":"nextBG","file_url":"%3"}])")
                                    .arg(m_service->url("/bg/old.png"), m_service->url("/bg/current.png"),
                                         m_service->url("/bg/next.png"))
                                    .toUtf8();
    m_service->onCommand("get_card_file_url_with_product_background", FakeMakerService::json(list));
    FakeMakerService::Reply picture = FakeMakerService::text(VomixTest::encodedPicture(40, 30, Qt::magenta));
    picture.contentType = "image/png";
    picture.held = true;
    // The one reply covers all paths under "/bg/", so a download of the wrong picture would also
    // be answered and show up in the log.
    m_service->onPath("/bg/", picture);

    m_page->loadCustomerBackground();
    // the list is in once the picture it names is asked for
    QVERIFY(m_service->waitForHeld(1));
    QList<FakeMakerService::Request> listAsked;
    for (const FakeMakerService::Request &request : m_service->requests()) {
        if (request.path.startsWith("/card/"))
            listAsked << request;
    }
    QCOMPARE(listAsked.size(), 1);
    QCOMPARE(listAsked.at(0).rawTarget,
             QByteArray("/card/index.php?&cmd=get_card_file_url_with_product_background&type=4"));

    // the built-in picture, stretched over the page, until the download is in
    QImage shown = bodyBackground();
    QCOMPARE(shown.size(), m_page->size());
    const QImage builtIn = QImage(":/images/ProductBG.jpg")
            .scaled(m_page->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QVERIFY(!builtIn.isNull());
    QCOMPARE(shown.pixelColor(shown.width() / 2, shown.height() / 2),
             builtIn.pixelColor(builtIn.width() / 2, builtIn.height() / 2));

    QVERIFY(m_page->backgroundManager());
    QVERIFY(m_service->releaseAndWaitHandled("/bg/current.png", m_page->backgroundManager()));
    shown = bodyBackground();
    QCOMPARE(shown.size(), m_page->size());
    // Points 5 pixels from two opposite corners are both magenta, so the 40 by 30 picture covers
    // the page from end to end.
    QCOMPARE(shown.pixelColor(5, 5), QColor(Qt::magenta));
    QCOMPARE(shown.pixelColor(shown.width() - 5, shown.height() - 5), QColor(Qt::magenta));

    // only the current background was fetched
    QVERIFY(m_service->roundTrip(m_page->backgroundManager()));
    QStringList fetched;
    for (const FakeMakerService::Request &request : m_service->requests()) {
        if (request.path.startsWith("/bg/"))
            fetched << request.path;
    }
    QCOMPARE(fetched, QStringList({"/bg/current.png"}));
}

void TestProductPageRooms::failedBackgroundDownloadKeepsTheBuiltInOne()
{
    const QByteArray list = QStringLiteral(R"([{"name":"currentBG","file_url":"%1"}])")
                                    .arg(m_service->url("/bg/gone.png"))
                                    .toUtf8();
    m_service->onCommand("get_card_file_url_with_product_background", FakeMakerService::json(list));
    // The failed answer still has a body, which must not be taken for a picture.
    FakeMakerService::Reply missing = FakeMakerService::text("not here", 404);
    missing.held = true;
    m_service->onPath("/bg/", missing);

    m_page->loadCustomerBackground();
    // Taken after the load has begun and while the download is held, so it is the background shown
    // during the wait, and the failure must leave it as it is.
    const QImage builtIn = bodyBackground();
    QVERIFY(!builtIn.isNull());
    // the picture is let go only once it has been asked for
    QVERIFY(m_service->waitForHeld(1));
    QVERIFY(m_service->releaseAndWaitHandled("/bg/gone.png", m_page->backgroundManager()));
    QCOMPARE(bodyBackground(), builtIn);
}

void TestProductPageRooms::backgroundListIsNotWaitedFor()
{
    const QByteArray list = QStringLiteral(R"([{"name":"currentBG","file_url":"%1"}])")
                                    .arg(m_service->url("/bg/later.png"))
                                    .toUtf8();
    FakeMakerService::Reply heldList = FakeMakerService::json(list);
    // Both the list and the picture are held, which splits the load into three moments: nothing
    // in, list in, picture in. Only the last may change the background.
    heldList.held = true;
    m_service->onCommand("get_card_file_url_with_product_background", heldList);
    FakeMakerService::Reply picture = FakeMakerService::text(VomixTest::encodedPicture(40, 30, Qt::cyan));
    picture.contentType = "image/png";
    picture.held = true;
    m_service->onPath("/bg/", picture);
    const QImage before = bodyBackground();

    m_page->loadCustomerBackground();
    // back at once, with the list still held at the service
    QVERIFY(m_service->waitForHeld(1));
    QCOMPARE(m_service->heldRequests().first().command(), QString("get_card_file_url_with_product_background"));
    QCOMPARE(bodyBackground(), before);

    // Once the list has been handled by the "card" manager, the page asks for the picture it
    // names. The one held request is then the picture, no longer the list.
    QVERIFY(m_service->releaseAndWaitHandled("get_card_file_url_with_product_background", VNetwork::getInstance("card")));
    QVERIFY(m_service->waitForHeld(1));
    QCOMPARE(m_service->heldRequests().first().path, QString("/bg/later.png"));
    QCOMPARE(bodyBackground(), before);
    QVERIFY(m_service->releaseAndWaitHandled("/bg/later.png", m_page->backgroundManager()));
    const QImage shown = bodyBackground();
    QCOMPARE(shown.pixelColor(5, 5), QColor(Qt::cyan));
}

void TestProductPageRooms::onlyTheNewestBackgroundLoadShows_data()
{
    QTest::addColumn<bool>("olderPictureAsked");
    // each its own colours: a picture shown by a case before proves nothing here
    QTest::addColumn<QColor>("olderColour");
    QTest::addColumn<QColor>("newerColour");
    // The two cases differ in how far the older load gets before the newer one starts: its list
    // still on the way, or its list in and its picture on the way.
    QTest::newRow("older list answers last") << false << QColor(Qt::darkRed) << QColor(Qt::darkGreen);
    QTest::newRow("older picture answers last") << true << QColor(Qt::darkBlue) << QColor(Qt::darkCyan);
}

// The background is asked for twice: the older load's list or picture,
// arriving after the newer load began, changes nothing.
void TestProductPageRooms::onlyTheNewestBackgroundLoadShows()
{
    QFETCH(bool, olderPictureAsked);
    QFETCH(QColor, olderColour);
    QFETCH(QColor, newerColour);
    const auto list = [this](const QString &picture) {
        return FakeMakerService::json(QStringLiteral(R"([{"name":"currentBG","file_url":"%1"}])")
                                              .arg(m_service->url(picture))
                                              .toUtf8());
    };
    FakeMakerService::Reply olderList = list("/bg/older.png");
    // Both lists are held, as is the older picture. The newer picture is not, so it comes by
    // itself once its list is let go.
    olderList.held = true;
    FakeMakerService::Reply newerList = list("/bg/newer.png");
    newerList.held = true;
    m_service->onCommand("get_card_file_url_with_product_background", olderList);
    FakeMakerService::Reply olderPicture = FakeMakerService::text(VomixTest::encodedPicture(40, 30, olderColour));
    olderPicture.contentType = "image/png";
    olderPicture.held = true;
    m_service->onPath("/bg/older.png", olderPicture);
    FakeMakerService::Reply newerPicture = FakeMakerService::text(VomixTest::encodedPicture(40, 30, newerColour));
    newerPicture.contentType = "image/png";
    m_service->onPath("/bg/newer.png", newerPicture);
    QNetworkAccessManager *card = VNetwork::getInstance("card");
    const QImage before = bodyBackground();

    m_page->loadCustomerBackground();
    QVERIFY(m_service->waitForHeld(1));
    if (olderPictureAsked) {
        // Takes the older load one step further: its list is handled and its picture is asked for
        // and held, all before the newer load begins.
        QVERIFY(m_service->releaseAndWaitHandled("get_card_file_url_with_product_background", card));
        QVERIFY(m_service->waitForHeld(1));
        QCOMPARE(m_service->heldRequests().first().path, QString("/bg/older.png"));
    }
    // The older request was taken under the earlier answer, so from here on only the newer load
    // gets the newer list.
    m_service->onCommand("get_card_file_url_with_product_background", newerList);
    m_page->loadCustomerBackground();
    // Two requests are held now: what is left of the older load, its list or its picture, and the
    // newer load's list.
    QVERIFY(m_service->waitForHeld(2));

    // the older load's part ends first and shows nothing
    if (olderPictureAsked)
        QVERIFY(m_service->releaseAndWaitHandled("/bg/older.png", m_page->backgroundManager()));
    else
        QVERIFY(m_service->releaseAndWaitHandled("get_card_file_url_with_product_background", card));
    QCOMPARE(bodyBackground(), before);
    // An unchanged image alone would prove little if the background had the older colour already,
    // so that colour is ruled out by itself.
    QVERIFY(bodyBackground().pixelColor(5, 5) != olderColour);

    QVERIFY(m_service->release("get_card_file_url_with_product_background"));
    // Only the list was let go above; the picture follows through the event loop, so the colour is
    // waited for.
    QTRY_COMPARE(bodyBackground().pixelColor(5, 5), newerColour);
    QVERIFY(m_service->roundTrip(m_page->backgroundManager()));
    QStringList fetched;
    for (const FakeMakerService::Request &request : m_service->requests()) {
        if (request.path.startsWith("/bg/"))
            fetched << request.path;
    }
    // When the older list came too late, its picture must not even be asked for. In the other case
    // it had been requested before the newer load began, so both paths are in the log.
    QCOMPARE(fetched, olderPictureAsked ? QStringList({"/bg/older.png", "/bg/newer.png"})
                                        : QStringList({"/bg/newer.png"}));
}

void TestProductPageRooms::colourChangeUpdatesTheDetailRecord()
{
    showProduct("12");
    // The record must not name Walnut beforehand, or the check after the click would prove
    // nothing.
    QVERIFY(m_page->productDetail().value("color").toMap().value("name").toString() != QString("Walnut"));

    QStandardItemModel colours;
    auto *walnut = new QStandardItem("Walnut");
    // The row is built as the scene reads it: the display text becomes the colour's name in the
    // record, and the value at UserRole + 11 becomes its price.
    walnut->setData(5, Qt::UserRole);
    walnut->setData(PhotoManager::cachePathForUrl("p/arco.png"), Qt::UserRole + 9);
    walnut->setData("33", Qt::UserRole + 11);
    colours.appendRow(walnut);
    m_page->scene()->colorClicked(colours.index(0, 0));

    // Read straight after the click without waiting, so the record has to be up to date by the
    // time colorClicked returns.
    const QVariantMap colour = m_page->productDetail().value("color").toMap();
    QCOMPARE(colour.value("name").toString(), QString("Walnut"));
    QCOMPARE(colour.value("price").toString(), QString("33"));
}

VOMIX_TEST_MAIN(TestProductPageRooms)
#include "tst_productpagerooms.moc"

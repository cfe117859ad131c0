/*
 * Opens dialogs, widgets and views of the program inside one test process, against a sample
 * service it starts itself, and compares what they show with the data that service was given.
 * initTestCase writes the sample, starts the service, points the settings at it and signs in; the
 * slots then share that service, one login and one local library database. Apart from the last, a
 * slot begins by naming its account to signIn(), which logs in again only when the account
 * changes. Expected values come from SampleLibrary::build() or from literals. Slots run in
 * declaration order, and the last reads the service's log.
 */
#include "testmain.h"

#include "accessohoriview.h"
#include "accessoview.h"
#include "accountmanager.h"
#include "advertisementsetting.h"
#include "bottomwidget.h"
#include "branddlg.h"
#include "button.h"
#include "cardmodel.h"
#include "cardphotoview.h"
#include "casedetailview.h"
#include "catelog.h"
#include "catelogbindingdlg.h"
#include "catelogview.h"
#include "chooseproductdlg.h"
#include "clientmaindialog.h"
#include "clientorderdetaildlgnew.h"
#include "clientordergroup.h"
#include "clientpopupview.h"
#include "clientsearchbox.h"
#include "colorlibrary.h"
#include "colorlistview.h"
#include "colorsettingwidget.h"
#include "colorview.h"
#include "customersearchbox.h"
#include "customerservice.h"
#include "deliverymanagewidget.h"
#include "deployment.h"
#include "dialoganswerer.h"
#include "dlgorderex.h"
#include "dlgorderimage.h"
#include "dlgordermore.h"
#include "editionconfig.h"
#include "factoryorderdetaildlg.h"
#include "factoryorderfinancecustomer.h"
#include "factoryordermanagedlg.h"
#include "factoryorderviewcell.h"
#include "factorypaymentwidget.h"
#include "factorysuborder.h"
#include "fakemediaplayer.h"
#include "fakevideooutput.h"
#include "goodslistview.h"
#include "hasorderwidget.h"
#include "labelmanage.h"
#include "leftwidget.h"
#include "librarymanage.h"
#include "libshowwdt.h"
#include "listmodel.h"
#include "login.h"
#include "loginlogic.h"
#include "logisticsclientdlg.h"
#include "logisticsdlg.h"
#include "logisticsmodel.h"
#include "logisticsview.h"
#include "mainwindow.h"
#include "mainwindowutil.h"
#include "matchcenterwidget.h"
#include "materiallibrarywindow.h"
#include "materialmodel.h"
#include "materialview.h"
#include "mediaplayer.h"
#include "moneywidget.h"
#include "mycompleter.h"
#include "myworksimportdlg.h"
#include "onsaleview.h"
#include "onsalewdt.h"
#include "orderadd.h"
#include "ordercart.h"
#include "ordercartview.h"
#include "orderdata.h"
#include "orderdetail.h"
#include "orderfinance.h"
#include "orderformatmodel.h"
#include "orderformatwood.h"
#include "ordernewformat.h"
#include "orderpictures.h"
#include "orderreportwidget.h"
#include "ordersendview.h"
#include "ordersendwidget.h"
#include "ordertable.h"
#include "ordertableview.h"
#include "ordertypesetting.h"
#include "othersettingdlg.h"
#include "othersettingdlgex.h"
#include "paymentwidget.h"
#include "percentdlg.h"
#include "photomanager.h"
#include "photoshowdlg.h"
#include "productcustomerutil.h"
#include "productbackgroundsettingwidget.h"
#include "productdetailview.h"
#include "productinfodlg.h"
#include "productlistview.h"
#include "productpricemodel.h"
#include "productpricewidget.h"
#include "productpriceselectdlg.h"
#include "productpricesetdlg.h"
#include "productsetting.h"
#include "productshowwidget.h"
#include "productview.h"
#include "sortproxymodel.h"
#include "publicfunc.h"
#include "rightwidget.h"
#include "samplelibrary.h"
#include "scanorderformattable.h"
#include "scanorderformattableutil.h"
#include "sendorderrecallwidget.h"
#include "serviceprocess.h"
#include "setgroupdlg.h"
#include "sharetemplet.h"
#include "sharewidget.h"
#include "singlesetwdt.h"
#include "startup.h"
#include "testenvironment.h"
#include "testpictures.h"
#include "tvsetdlg.h"
#include "tvsetmodel.h"
#include "tvsetview.h"
#include "tvshowdlg.h"
#include "unsoldview.h"
#include "unsoldwdt.h"
#include "uploadthread.h"
#include "variablewidget.h"
#include "variablewoodwidget.h"
#include "vcommand.h"
#include "vdatabase.h"
#include "videooutput.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vpaths.h"
#include "vsetting.h"
#include "xlineedit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QScopedPointer>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

using VomixTest::ServiceProcess;

namespace {

// Milliseconds. It is an upper limit and not a delay: qWaitFor and the QTRY macros poll and go on
// as soon as their condition holds, so the full minute is spent only by a check that is about to
// fail.
const int kLoadTimeout = 60000;

// The texts of one column of a model, top to bottom.
QStringList columnTexts(const QAbstractItemModel *model, int column = 0) {
  QStringList texts;
  // The null test sits in the loop condition, so a null model gives an empty list and no crash. A
  // polled comparison can therefore ask for the texts before a screen has made its model.
  for (int row = 0; model && row < model->rowCount(); ++row)
    texts << model->index(row, column).data().toString();
  return texts;
}

// Goes through the table's own model, so a cell without an item yields an empty text and the list
// keeps one entry per row. scannedOrderFormat relies on that when it expects four empty texts
// followed by 380. The table itself must not be null.
QStringList columnTexts(const QTableWidget *table, int column)
{
    return columnTexts(table->model(), column);
}

// The names of the sample rows of `list` in the full load whose `key` is `value`.
QStringList sampleNames(const char *list, const char *key, const QVariant &value)
{
    QStringList names;
    // The sample is built afresh for the lookup, so the expected names do not depend on what the
    // service or the local database holds at that moment.
    const QVariantList rows = SampleLibrary::build().value(QStringLiteral("first")).toMap().value(QLatin1String(list)).toList();
    for (const QVariant &row : rows) {
        // Both sides are compared as text. A caller can pass the number 51 and match a row whether
        // its value is stored as 51 or as "51".
        if (row.toMap().value(QLatin1String(key)).toString() == value.toString())
            names << row.toMap().value(QStringLiteral("name")).toString();
    }
    // The names keep the sample's order. Callers whose view may order its rows differently pass
    // both lists through sorted(), and rowsAreNamed() does not look at order at all.
    return names;
}

// The sample's row of `list` in the full load whose id is `id`.
QVariantMap sampleRow(const char *list, int id)
{
    const QVariantList rows = SampleLibrary::build().value(QStringLiteral("first")).toMap().value(QLatin1String(list)).toList();
    for (const QVariant &row : rows) {
        // The id is compared as a number and the first match wins. A row without a readable id
        // counts as 0, so 0 is no useful id to ask for.
        if (row.toMap().value(QStringLiteral("id")).toInt() == id)
            return row.toMap();
    }
    // An unknown id gives an empty map, and reading a name from that gives an empty text instead
    // of an error. Several callers test the row or the value they took from it for emptiness
    // before they compare with it.
    return QVariantMap();
}

// Clicks a cell the way a user does, through the mouse events of the view, so the view's own click
// handling is what the test exercises. The cell must exist, since an invalid index has no
// rectangle to aim at.
void clickCell(QAbstractItemView *view, int row, int column)
{
    const QModelIndex index = view->model()->index(row, column);
    // Scrolling comes before visualRect() is read, because that rectangle is in viewport
    // coordinates and changes with the scroll position. Without it a cell further down would be
    // clicked outside the visible area.
    view->scrollTo(index);
    // The event goes to the viewport and not to the view, as an item view receives its mouse input
    // there and the rectangle is measured in it.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(index).center());
}

// Every text a row holds in its first column (shown or in a role of its
// own), one joined string per row: lists that paint their cards keep the
// name in a role.
QStringList rowTexts(const QAbstractItemModel *model)
{
    QStringList rows;
    for (int row = 0; model && row < model->rowCount(); ++row) {
        QStringList texts;
        const QModelIndex index = model->index(row, 0);
        // These two roles add a field even when they are empty, so a row can begin with bare
        // separators. rowsAreNamed() looks for a name between two separators and does not care
        // which field it stands in.
        for (int role : { int(Qt::DisplayRole), int(Qt::ToolTipRole) })
            texts << index.data(role).toString();
        // The upper bound is included, so thirteen roles are read, from Qt::UserRole to
        // Qt::UserRole + 12. A name kept in a role beyond that would not be found by
        // rowsAreNamed() and the limit would have to grow.
        for (int role = Qt::UserRole; role <= Qt::UserRole + 12; ++role) {
            const QVariant value = index.data(role);
            // Numbers and ids convert to text and are taken along, while icons and pictures do not
            // convert and are left out. The name only has to be one of the fields.
            if (value.canConvert<QString>())
                texts << value.toString();
        }
        rows << texts.join(QLatin1Char('|'));
    }
    return rows;
}

// Whether every name is held by exactly one row of `rows`, and no row is left over.
bool rowsAreNamed(const QStringList &rows, const QStringList &names)
{
    // Counts are compared first, and an empty expectation is refused. Otherwise a polled check
    // would pass at once while the view is still empty, or when a wrong key made sampleNames()
    // return nothing.
    if (rows.size() != names.size() || names.isEmpty())
        return false;
    for (const QString &name : names) {
        // The separators make this a match of whole fields. Looking for 门 in a row holding 复合门
        // compares "|门|" with "|复合门|" and finds nothing, where a plain substring search would have
        // accepted it.
        const QString bounded = QLatin1Char('|') + name + QLatin1Char('|');
        // The row gets a separator at both ends so that its first and last fields can match too.
        // The count must be exactly one: a name shown by two rows gives 2 and fails, just as an
        // absent name gives 0.
        if (std::count_if(rows.cbegin(), rows.cend(), [&bounded](const QString &row) {
                return (QLatin1Char('|') + row + QLatin1Char('|')).contains(bounded);
            }) != 1)
            return false;
    }
    return true;
}

// Whether some cell of the table shows `text`.
bool tableShows(const QTableWidget *table, const QString &text)
{
    for (int row = 0; row < table->rowCount(); ++row) {
        for (int column = 0; column < table->columnCount(); ++column) {
            // item() is null for a cell that was never filled, so it is tested before its text is
            // read. The text must match as a whole, and a widget placed in a cell is not looked
            // into.
            if (table->item(row, column) && table->item(row, column)->text() == text)
                return true;
        }
    }
    return false;
}

// Takes its list by value, so the caller's list keeps its order. It is meant for comparisons in
// which the rows matter and their order does not; both sides have to go through it.
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

} // namespace

// The screens that no window of the program opens, each built against the
// running sample service as the signed-in sample account and checked for
// the sample's own rows, names and pictures.
class TestSampleScreens : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls initTestCase before the other slots and cleanupTestCase after them, and runs
    // the rest in the order written here. The order matters in two ways: neighbours that use the
    // same account share one sign-in, and serviceKnewEveryCommand has to stay last to cover the
    // commands of all the others.
    void initTestCase();
    void cleanupTestCase();
    void factoryOrderManager();
    void dealerAccounts();
    void pictureLibraries();
    void materialLibrary();
    void colourLibrary();
    void formatEditorVariables();
    void woodFormatEditor();
    void labelManager();
    void productGroup();
    void productShow();
    void matchingPanels();
    void productRoomBinding();
    void catalogueBinding();
    void productPercent();
    void worksImport();
    void orderReport();
    void storeGoods();
    void dealerLogistics();
    void cardPhotos();
    void accessories();
    // the dealer's screens
    void cartWithTheSendingForm();
    void financeWithThePaymentCentre();
    void orderGroupDetail();
    // more screens no window opens
    void productInfo();
    void orderFormatTemplates();
    void scannedOrderFormat();
    void orderLinesDoubleClick();
    void quotationWithoutGroup();
    void otherSettings();
    void productBackgrounds();
    void brandSettings();
    void shareFormatPart();
    void priceDialogs();
    void newOrderNotice();
    void orderVersion();
    void libraryRowAndMatchPanel();
    void olderSlideshow();
    void anAddedDealerSignsInThroughTheProgram();
    void clientPricesFromTheLibraryPage();
    // last: every command the screens sent was known
    void serviceKnewEveryCommand();

private:
    // Signs in through the sign-in window, so the library load, the
    // endpoints and the account's rights are the program's own.
    // `dealer` for a dealer account other than the sample's.
    bool signIn(const char *user, const char *password, bool dealer = false);

    // Folder of the written sample. The service gets it as its data folder, and initTestCase
    // copies config.conf out of it.
    QString m_folder;
    // One service process for the whole run, so what a slot saves there is still there for the
    // slots after it.
    ServiceProcess m_service;
    // The current sign-in window. Its main window is deleted separately, through mainWindow(),
    // before this pointer is reset, because the Login is the way to reach it.
    QScopedPointer<Login> m_login;
    // User name of the last sign-in that succeeded, empty before the first. signIn() compares with
    // it to skip a needless login, so code that takes the login down by itself has to clear it.
    QString m_account;
};

// The steps build on one another: the sample must be on disk before the service is started on it,
// the service must run before its port can go into the settings, and the settings and endpoints
// must be in place before the sign-in. A failed check here keeps the test slots from running.
void TestSampleScreens::initTestCase()
{
    m_folder = VomixTest::TestEnvironment::root() + QStringLiteral("/library");
    QString error;
    QVERIFY2(SampleLibrary::write(m_folder, &error), qPrintable(error));
    // Port 0 lets the system choose a free port, so a run cannot collide with another one on the
    // same machine. The port actually taken is asked from m_service afterwards.
    QVERIFY(m_service.start({ QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--data"), m_folder,
                              QStringLiteral("--quiet") }));

    // QFile::copy does not overwrite, so this also demands that the data folder has no config.conf
    // yet. The copy has to be in place before the edition configuration is loaded on the next
    // line.
    QVERIFY(QFile::copy(m_folder + QStringLiteral("/config.conf"), Fendal::VPaths::dataDir() + QStringLiteral("/config.conf")));
    QVERIFY(EditionConfig::instance()->load());
    Fendal::VSetting settings;
    // The API, second server, portal and supporter hosts all get this one address, so the requests
    // made through them end at the sample service.
    const QString host = QStringLiteral("127.0.0.1:%1").arg(m_service.port());
    settings.setValue(QLatin1String(Deployment::ApiHostKey), host);
    settings.setValue(QLatin1String(Deployment::SecondServerKey), host);
    settings.setValue(QLatin1String(Deployment::PortalHostKey), host);
    // The network check gets a host name of the local machine, without a port, and so does not
    // name any outside host.
    settings.setValue(QLatin1String(Deployment::NetworkCheckHostKey), QStringLiteral("localhost"));
    settings.setValue(QLatin1String(MainWindowUtil::SupporterHostKey), host);
    // Called after the hosts are written and before the first sign-in, which needs the endpoints.
    Startup::registerEndpoints();
    QVERIFY2(signIn(SampleLibrary::FactoryUser, SampleLibrary::FactoryPassword), "the sample factory did not sign in");
}

// Also runs when initTestCase failed early, hence the test for a login that was never made. The
// main window goes first because it is reached through the Login, and the service stops last so
// that the windows are gone before the process they talk to.
void TestSampleScreens::cleanupTestCase()
{
    if (m_login)
        delete m_login->mainWindow();
    m_login.reset();
    m_service.stop();
}

// Leaves the program signed in as the given user with its main window hidden. It returns a bool
// instead of using QVERIFY, which would only leave this helper; the caller wraps the call in
// QVERIFY and so ends its own slot on failure.
bool TestSampleScreens::signIn(const char *user, const char *password, bool isDealer)
{
    // A repeated call for the same account costs nothing, which lets a slot name its account
    // without knowing what ran before it. It also means that the local library is not loaded anew
    // between such slots.
    if (m_account == QLatin1String(user))
        return true;
    // The old main window must be gone before the Login that gives access to it is replaced below.
    // Deleting a null pointer is harmless, so a Login that got no main window needs no extra test.
    if (m_login)
        delete m_login->mainWindow();
    // a dealer's first sign-in says it downloads the library, and again when done
    VomixTest::DialogAnswerer firstLoad;
    // The sample's dealer is recognised by its user name. For another dealer account the caller
    // has to pass true, or the two messages of the first load would find no answer waiting.
    const bool dealer = isDealer || QLatin1String(user) == QLatin1String(SampleLibrary::DealerUser);
    if (dealer) {
        // Both answers are queued before the login starts, since a modal message would otherwise
        // hold up the call that shows it.
        firstLoad.acceptNext();
        firstLoad.acceptNext();
    }
    m_login.reset(new Login);
    m_login->show();
    m_login->loginWith(QLatin1String(user), QLatin1String(password));
    // mainWindow() is null until the login is through, and qobject_cast passes null on, so the
    // condition can be polled from the start. The cast also refuses a window of any other class.
    if (!QTest::qWaitFor([this] { return qobject_cast<MainWindow *>(m_login->mainWindow()) && qobject_cast<MainWindow *>(m_login->mainWindow())->isVisible(); }, kLoadTimeout))
        return false;
    // The main window can be visible while the second message is still to come. Leaving earlier
    // would destroy firstLoad with an answer unused, and the message would then turn up in the
    // middle of the calling test.
    if (dealer && !QTest::qWaitFor([&firstLoad] { return firstLoad.pending() == 0; }, kLoadTimeout))
        return false;
    // the screens stand alone, as no window opens them
    qobject_cast<MainWindow *>(m_login->mainWindow())->hide();
    // Recorded only here, after every wait has succeeded, so that a later call does not take an
    // unfinished login for a finished one.
    m_account = QLatin1String(user);
    return true;
}

// The factory's order groups of this year on the first tab, then every tab.
void TestSampleScreens::factoryOrderManager()
{
    QVERIFY(signIn(SampleLibrary::FactoryUser, SampleLibrary::FactoryPassword));
    VomixTest::DialogAnswerer answerer;
    FactoryOrderManageDlg manager;
    manager.show();
    // Collects the group codes from column 1 of the visible cells. They are sorted, so the
    // comparison does not depend on the order in which the cells are laid out, and the lambda
    // reads the manager anew on every poll.
    const auto codes = [&manager] {
        QStringList shown;
        for (FactoryOrderViewCell *cell : manager.visibleCellsInOrder())
            shown << cell->columnText(1);
        shown.sort();
        return shown;
    };
    QTRY_COMPARE_WITH_TIMEOUT(codes(), QStringList { "经销商-882" }, kLoadTimeout);
    QCOMPARE(manager.visibleCellsInOrder().first()->columnText(0), QStringLiteral("样品经销商"));
    QTest::mouseClick(manager.tab(QStringLiteral("所有订单")), Qt::LeftButton);
    // Compares the number alone, as the six groups of this tab are not listed here. The wait is
    // needed because the click only starts the change from one group to six.
    QTRY_COMPARE_WITH_TIMEOUT(codes().size(), 6, kLoadTimeout);
    QVERIFY(codes().contains(QStringLiteral("经销商-261212-1")));

    // a group's detail: its two doors, each with its picture
    FactoryOrderViewCell *quoted = nullptr;
    // The cells are asked for again after the change of tab, since those of the first tab need not
    // be the ones shown now. If no cell carries the code the pointer stays null and the next check
    // ends the slot.
    for (FactoryOrderViewCell *cell : manager.visibleCellsInOrder()) {
        if (cell->columnText(1) == QStringLiteral("经销商-261212-1"))
            quoted = cell;
    }
    QVERIFY(quoted);
    manager.loadOrder(quoted);
    FactoryOrderDetailDlg *detail = manager.detailDialog();
    QVERIFY(detail && detail->isVisible());
    // Joins code and product name into one text per line, such as "881-1 " followed by the door's
    // name, so that one comparison checks both values and the order of the lines.
    const auto subOrders = [detail] {
        QStringList codes;
        for (const FactorySubOrder *order : detail->subOrders())
            codes << order->order_code + QLatin1Char(' ') + order->product_name;
        return codes;
    };
    const QString door = sampleRow("product", 101).value(QStringLiteral("name")).toString();
    QTRY_COMPARE_WITH_TIMEOUT(subOrders(), (QStringList { "881-1 " + door, "881-2 " + door }), kLoadTimeout);
    // The list is tested for being empty first because std::all_of is true for an empty range;
    // without that the wait would end before a single picture label exists.
    QTRY_VERIFY_WITH_TIMEOUT(!detail->pictureLabels().isEmpty()
                                     && std::all_of(detail->pictureLabels().cbegin(), detail->pictureLabels().cend(),
                                                    [](QLabel *label) { return !label->pixmap(Qt::ReturnByValue).isNull(); }),
                             kLoadTimeout);
    detail->close();

    // the screens of its buttons: delivery companies, payments, finance
    manager.showDeliveryManage();
    // The size test and the cell test look at two stages: the companies as received, and the table
    // filled from them. Both have to hold in the same poll.
    QTRY_VERIFY_WITH_TIMEOUT(manager.deliveryManage()->companies().size() == 3
                                     && tableShows(manager.deliveryManage()->table(), QStringLiteral("德邦物流")),
                             kLoadTimeout);
    manager.showPaymentWidget();
    QTRY_VERIFY_WITH_TIMEOUT(!manager.paymentWidget()->payments().isEmpty()
                                     && tableShows(manager.paymentWidget()->table(), QStringLiteral("样品经销商")),
                             kLoadTimeout);
    manager.showOrderFinance();
    QTRY_VERIFY_WITH_TIMEOUT(!manager.financeCentre()->rows().isEmpty(), kLoadTimeout);
    // Customer 21 is the dealer 杭州样品经销商, the same id that dealerLogistics finds under that name.
    // The value is compared as text, so it may arrive as a number or as a string.
    QCOMPARE(manager.financeCentre()->rows().first().toMap().value(QStringLiteral("customer_id")).toString(),
             QStringLiteral("21"));
}

// The sample's dealers under the sample brand, counted against the account's limit.
void TestSampleScreens::dealerAccounts()
{
    QVERIFY(signIn(SampleLibrary::FactoryUser, SampleLibrary::FactoryPassword));
    AccountManager manager;
    ClientMainDialog dialog(&manager);
    dialog.show();
    // The spy is attached before loadData(), so an answer that arrives during that very call is
    // counted as well.
    QSignalSpy ready(&manager, &AccountManager::dataReceived);
    dialog.loadData();
    // At least one delivery is asked for and not exactly one, so a second load of the same data
    // does not fail the test.
    QTRY_VERIFY_WITH_TIMEOUT(ready.count() >= 1, kLoadTimeout);
    QVERIFY(columnTexts(dialog.brandList()->model()).contains(QStringLiteral("样品家居")));
    QCOMPARE(dialog.brandList()->currentIndex().data().toString(), QStringLiteral("样品家居"));
    QStringList dealers;
    for (const QVariant &dealer : SampleLibrary::build().value(QStringLiteral("dealers")).toList())
        dealers << dealer.toMap().value(QStringLiteral("name")).toString();
    // Pins the sample itself before it serves as expectation. If the dealers in the sample change,
    // this line fails and not the comparison with the dialog's model after it.
    QCOMPARE(dealers, QStringList({ "杭州样品经销商", "宁波样品经销商" }));
    QCOMPARE(columnTexts(dialog.distributerModel()), dealers);
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("label_maxCount"))->text(), QStringLiteral("20"));
}

// The factory's three libraries by name.
void TestSampleScreens::pictureLibraries()
{
    QVERIFY(signIn(SampleLibrary::FactoryUser, SampleLibrary::FactoryPassword));
    LibraryManage libraries;
    libraries.show();
    libraries.loadLibraries();
    // The names are compared in the order shown and not sorted, so the test also fixes the order
    // of the libraries.
    QTRY_COMPARE_WITH_TIMEOUT(columnTexts(libraries.table(), 0), (QStringList { "木门", "衣柜", "橱柜" }), kLoadTimeout);
}

// The first material catalogue (glass) with its materials and their pictures.
void TestSampleScreens::materialLibrary()
{
    QVERIFY(signIn(SampleLibrary::FactoryUser, SampleLibrary::FactoryPassword));
    MaterialLibraryWindow window;
    window.resize(1000, 700);
    window.show();
    window.reload();
    // The catalogue id is read only after the view reports itself loaded. No catalogue is clicked
    // here, so 51 checks which one the window picks by itself after reload().
    QTRY_VERIFY_WITH_TIMEOUT(window.view()->isLoaded(), kLoadTimeout);
    QCOMPARE(window.view()->catalogueId(), QStringLiteral("51"));
    // The material rows are polled separately, since the view can be loaded before the rows of its
    // catalogue are in the model. Sorting both sides leaves their order open.
    QTRY_COMPARE_WITH_TIMEOUT(sorted(columnTexts(window.view()->materialModel())), sorted(sampleNames("bom", "cid", 51)),
                              kLoadTimeout);
    QVERIFY(window.view()->catalogueMap().contains(QStringLiteral("板材")));
}

// The first colour catalogue (wood grain) with its colours.
void TestSampleScreens::colourLibrary()
{
    QVERIFY(signIn(SampleLibrary::FactoryUser, SampleLibrary::FactoryPassword));
    ColorLibrary library;
    library.resize(1000, 700);
    library.show();
    // Nothing but show() is called before this wait, so the test also demands that the window
    // starts its own load, unlike the material window, which is told to reload().
    QTRY_VERIFY_WITH_TIMEOUT(library.view()->isLoaded(), kLoadTimeout);
    QTRY_COMPARE_WITH_TIMEOUT(sorted(columnTexts(library.view()->proxy())), sorted(sampleNames("color", "cid", 41)),
                              kLoadTimeout);
}

// The pricing variables of the scanned orders' door and window script.
void TestSampleScreens::formatEditorVariables()
{
    QVERIFY(signIn(SampleLibrary::FactoryUser, SampleLibrary::FactoryPassword));
    VomixTest::DialogAnswerer answerer;
    OrderNewFormat editor;
    editor.resize(1200, 800);
    editor.show();
    // The id set on the editor has to reach the money widget at once, which the next line checks
    // without waiting. The variable list is then loaded through a call of its own.
    editor.setFormatId(QStringLiteral("107"));
    QCOMPARE(editor.moneyWidget()->scriptId(), QStringLiteral("107"));
    editor.variableWidget()->loadData(QStringLiteral("107"));
    QTRY_COMPARE_WITH_TIMEOUT(columnTexts(editor.variableWidget()->table(), 0), QStringList { "计价单价" }, kLoadTimeout);
    // its two conditions travel with it
    QCOMPARE(editor.variableWidget()->variables().value(0).items.size(), 2);
    QCOMPARE(editor.variableWidget()->variables().value(0).items.value(0).formula, QStringLiteral("单价+20"));
}

// The wood script's variables of the signed-in factory.
void TestSampleScreens::woodFormatEditor()
{
    QVERIFY(signIn(SampleLibrary::FactoryUser, SampleLibrary::FactoryPassword));
    VomixTest::DialogAnswerer answerer;
    OrderFormatWood editor;
    editor.resize(1200, 800);
    editor.show();
    editor.setPid(QStringLiteral("101"));
    editor.variableWoodWidget()->loadData(QStringLiteral("101"));
    QTRY_COMPARE_WITH_TIMEOUT(columnTexts(editor.variableWoodWidget()->table(), 0), QStringList { "扇数" }, kLoadTimeout);
    // The answerer keeps a record of the dialogs that came up. No answer was queued, so an empty
    // record means the editor loaded without any message; otherwise the texts of the last one are
    // printed as the reason.
    QVERIFY2(answerer.seen().isEmpty(), qPrintable(answerer.lastSeen().texts.join(QLatin1Char(' '))));
}

// The product labels of the sample as buttons.
void TestSampleScreens::labelManager()
{
    QVERIFY(signIn(SampleLibrary::FactoryUser, SampleLibrary::FactoryPassword));
    // The label names are handed in at construction, taken from PublicFunc, so the checks below
    // follow without any wait.
    LabelManage labels(QStringLiteral("0"), PublicFunc::labelsOfType(QStringLiteral("0")));
    labels.show();
    QCOMPARE(labels.names(), (QStringList { "新品", "热销", "现代" }));
    QStringList captions;
    for (Button *button : labels.buttons())
        captions << button->text();
    // Only asks that one known label is among the captions, which leaves room for further buttons
    // in the window.
    QVERIFY2(captions.contains(QStringLiteral("热销")), qPrintable(captions.join(QLatin1Char(' '))));
}

// A product group starting with the first sample door, its picture from
// the library.
void TestSampleScreens::productGroup()
{
    QVERIFY(signIn(SampleLibrary::FactoryUser, SampleLibrary::FactoryPassword));
    SetGroupDlg dialog;
    dialog.setStartProduct(QStringLiteral("101"));
    dialog.setLibraryId(QStringLiteral("1"));
    dialog.show();
    // The same product is named as start product and added here, and the group must still hold a
    // single tile. Everything up to the tile happens within the call, so there is no wait.
    dialog.setProWithId(QStringLiteral("101"));
    QCOMPARE(dialog.tiles().size(), 1);
    QCOMPARE(dialog.tiles().first()->id(), QStringLiteral("101"));
    QCOMPARE(PublicFunc::productPictureUrls(QStringLiteral("101")).value(QStringLiteral("thumb_url")).toString(),
             sampleRow("product", 101).value(QStringLiteral("thumb_url")).toString());
}

// The products of the first door catalogue.
void TestSampleScreens::productShow()
{
    QVERIFY(signIn(SampleLibrary::FactoryUser, SampleLibrary::FactoryPassword));
    ProductShowWidget show;
    show.resize(800, 600);
    show.show();
    show.loadProduct(QStringLiteral("11"));
    // The product view paints its cards and keeps the names in a role, so the rows are compared
    // through rowTexts() and rowsAreNamed() and not through the texts of a column.
    QTRY_VERIFY_WITH_TIMEOUT(rowsAreNamed(rowTexts(show.productView()->listModel()), sampleNames("product", "cid", 11)),
                             kLoadTimeout);
}

// The matching window's panels: the door catalogue's products, the colours
// a door is drawn in, the accessories of a catalogue.
void TestSampleScreens::matchingPanels()
{
    QVERIFY(signIn(SampleLibrary::FactoryUser, SampleLibrary::FactoryPassword));
    LeftWidget left;
    left.resize(400, 700);
    left.show();
    left.loadProduct(QStringLiteral("12"));
    QTRY_VERIFY_WITH_TIMEOUT(rowsAreNamed(rowTexts(left.productView()->listModel()), sampleNames("product", "cid", 12)),
                             kLoadTimeout);

    RightWidget right;
    right.resize(400, 700);
    right.show();
    // The panel is opened through its button before the colours are asked for, as a user would do
    // it.
    QTest::mouseClick(right.showButton(), Qt::LeftButton);
    right.loadColor(QStringLiteral("101"));
    QStringList colours;
    // Works out the expected colours by a join: the color_setting rows whose pid is 101 give a
    // color_id, and the color row with that id gives the name. The panel has to arrive at the same
    // set.
    for (const QVariant &setting : SampleLibrary::build().value(QStringLiteral("first")).toMap().value(QStringLiteral("color_setting")).toList()) {
        if (setting.toMap().value(QStringLiteral("pid")).toInt() == 101)
            colours << sampleRow("color", setting.toMap().value(QStringLiteral("color_id")).toInt()).value(QStringLiteral("name")).toString();
    }
    QTRY_VERIFY_WITH_TIMEOUT(rowsAreNamed(rowTexts(right.colorView()->proxy()), colours), kLoadTimeout);

    BottomWidget bottom;
    bottom.resize(900, 200);
    bottom.show();
    bottom.showBottom();
    // Catalogue 801 has to list three accessories, while accessories() asks for 802 and gets 门把手
    // alone. The pair covers a catalogue with others below it and one that answers for itself.
    bottom.loadAccesso(QStringLiteral("801"));
    // a catalogue lists the accessories of those below it too
    QTRY_VERIFY_WITH_TIMEOUT(rowsAreNamed(rowTexts(bottom.accessoView()->itemModel()), (QStringList { "门把手", "合页", "门吸" })),
                             kLoadTimeout);
}

// A door bound to one more room: the rooms it has come from the service.
void TestSampleScreens::productRoomBinding()
{
    QVERIFY(signIn(SampleLibrary::FactoryUser, SampleLibrary::FactoryPassword));
    VomixTest::DialogAnswerer answerer;
    ChooseProductDlg dialog;
    dialog.setRoomId(QStringLiteral("409"));
    dialog.setProducts(QStringLiteral("101"), sampleRow("product", 101).value(QStringLiteral("name")).toString());
    dialog.show();
    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("btnSave")), Qt::LeftButton);
    // A save that fails would leave the dialog open, so its disappearance is the signal to wait
    // for. The result is checked next because a cancelled dialog also disappears, only without
    // Accepted.
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.isVisible(), kLoadTimeout);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY2(answerer.seen().isEmpty(), qPrintable(answerer.lastSeen().texts.join(QLatin1Char(' '))));
}

// The door catalogues offered to the living-room catalogue, one ticked: the
// sample has no list to show a binding, so it refuses it and the dialog says so.
void TestSampleScreens::catalogueBinding()
{
    QVERIFY(signIn(SampleLibrary::FactoryUser, SampleLibrary::FactoryPassword));
    VomixTest::DialogAnswerer answerer;
    // The answer is queued before doSave(), since the message is modal and would otherwise stop
    // the test inside that call. The checks after doSave() can then follow without a wait.
    answerer.acceptNext();
    CatelogBindingDlg dialog;
    dialog.setRoomCatelog(QStringLiteral("61"));
    QSqlQuery query(Fendal::VDataBase::getInstance()->getDataBase());
    QVERIFY(query.exec(QStringLiteral("SELECT id, name FROM product_catelog WHERE lid = 1 ORDER BY id")));
    while (query.next())
        dialog.addCatelog(query.value(0).toString(), query.value(1).toString());
    // Ends the active statement on the connection this test shares with the program before the
    // dialog goes on working.
    query.finish();
    QStringList names;
    for (QCheckBox *box : dialog.checkButtons())
        names << box->text();
    QCOMPARE(names, (QStringList { "实木门", "复合门" }));
    // One catalogue has to be ticked so that there is something to send; the refusal expected
    // below is then the service's answer to a real request.
    dialog.checkButtons().first()->setChecked(true);
    dialog.show();
    dialog.doSave();
    // Three things are checked about a refused save: the message was shown, the dialog stayed
    // open, and its result is not Accepted, so a caller cannot mistake it for a success.
    QVERIFY(answerer.lastSeen().texts.contains(QStringLiteral("绑定出错！")));
    QVERIFY(dialog.isVisible());
    QVERIFY(dialog.result() != int(QDialog::Accepted));
}

// A door's share saved to the service.
void TestSampleScreens::productPercent()
{
    QVERIFY(signIn(SampleLibrary::FactoryUser, SampleLibrary::FactoryPassword));
    VomixTest::DialogAnswerer answerer;
    PercentDlg dialog;
    dialog.setProductId(QStringLiteral("101"));
    dialog.setPercent(80);
    dialog.show();
    dialog.confirm();
    // confirm() is called directly, and the dialog closing by itself is taken as the sign that the
    // save went through. The check after it makes sure no message came along the way.
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.isVisible(), kLoadTimeout);
    QVERIFY2(answerer.seen().isEmpty(), qPrintable(answerer.lastSeen().texts.join(QLatin1Char(' '))));
}

// Two kinds of content to import: the sample has nowhere to import them
// from, so it refuses, and the window says so and stays.
void TestSampleScreens::worksImport()
{
    QVERIFY(signIn(SampleLibrary::FactoryUser, SampleLibrary::FactoryPassword));
    VomixTest::DialogAnswerer answerer;
    MyWorksImportDlg dialog;
    // sFresh must stay silent when the import is refused. The spy is in place before the click, so
    // an early signal could not be overlooked.
    QSignalSpy fresh(&dialog, &MyWorksImportDlg::sFresh);
    dialog.show();
    dialog.findChild<QCheckBox *>(QStringLiteral("checkBox_1"))->setChecked(true);
    dialog.findChild<QCheckBox *>(QStringLiteral("checkBox_3"))->setChecked(true);
    answerer.acceptNext();
    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("btnSave")), Qt::LeftButton);
    // Waiting for the recorded dialog, and not for a fixed time, ties the next checks to the
    // moment the refusal has been shown and answered.
    QTRY_COMPARE_WITH_TIMEOUT(answerer.seen().size(), 1, kLoadTimeout);
    QVERIFY2(answerer.lastSeen().texts.join(QLatin1Char(' ')).contains(QStringLiteral("保存出错：no")),
             qPrintable(answerer.lastSeen().texts.join(QLatin1Char(' '))));
    QCOMPARE(fresh.count(), 0);
    QVERIFY(dialog.isVisible());
}

// The factory's quotation picture of a sample order group, shown and exported.
void TestSampleScreens::orderReport()
{
    QVERIFY(signIn(SampleLibrary::FactoryUser, SampleLibrary::FactoryPassword));
    // Asks the service directly, outside any screen, for group 871, because the test needs the
    // address of its quotation picture and not a window showing it.
    const QString text = Fendal::VNetwork::getInstance(QStringLiteral("order"))
                                 ->runCmd(QStringLiteral("&cmd=load_client_order_group&id=871"));
    bool ok = false;
    const QVariantList photos = parse(text, ok).toMap().value(QStringLiteral("price_photos")).toList();
    // The flag set by parse() and an empty picture list are checked together, and the raw answer
    // is printed on failure, since it shows whether the reply was unreadable or merely had no
    // pictures.
    QVERIFY2(ok && !photos.isEmpty(), qPrintable(text));
    const QString url = photos.first().toMap().value(QStringLiteral("file_url")).toString();
    const QString cached = PhotoManager::cachePathForUrl(url);
    // The picture is fetched into the path the program derives from its address. If that did not
    // work, the pixmap below is null and its size differs from 800 × 500.
    PhotoManager::ensurePictureDownloaded(url, cached);
    const QPixmap quotation(cached);
    QCOMPARE(quotation.size(), QSize(800, 500));

    OrderReportWidget report;
    report.resize(900, 600);
    report.show();
    report.setReportPicture(quotation);
    report.doExport();
    QVERIFY(!report.lastExport().isEmpty());
    // Read back from the exported path, so the test covers what was really written to disk and not
    // the pixmap the widget holds in memory.
    const QImage exported(report.lastExport());
    QCOMPARE(exported.size(), quotation.size());
    // a JPEG copy: the same picture within the loss of its compression
    const QImage shown = quotation.toImage();
    // Three points along the picture's diagonal, all inside its 800 × 500 pixels, are enough to
    // notice a blank, shifted or wrong picture.
    for (const QPoint &at : { QPoint(100, 100), QPoint(400, 250), QPoint(700, 400) }) {
        const QColor a = exported.pixelColor(at);
        const QColor b = shown.pixelColor(at);
        // The differences of the three channels are added up and must stay below 40. For example
        // (200, 100, 50) against (210, 95, 60) gives 10 + 5 + 10 = 25 and passes, while white
        // against black gives 765.
        QVERIFY2(qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue()) < 40,
                 qPrintable(QStringLiteral("%1 vs %2").arg(a.name(), b.name())));
    }
}

// The member store's goods: the two sample doors on sale, the third not.
void TestSampleScreens::storeGoods()
{
    QVERIFY(signIn(SampleLibrary::FactoryUser, SampleLibrary::FactoryPassword));
    // Reads the names from the role the goods view defines for them and keeps the row order, so
    // both comparisons below also fix the order of the goods.
    const auto names = [](QStandardItemModel *model) {
        QStringList shown;
        for (int row = 0; row < model->rowCount(); ++row)
            shown << model->item(row)->data(GoodsListView::NameRole).toString();
        return shown;
    };
    const QString first = sampleRow("product", 101).value(QStringLiteral("name")).toString();
    const QString second = sampleRow("product", 102).value(QStringLiteral("name")).toString();
    const QString third = sampleRow("product", 103).value(QStringLiteral("name")).toString();

    OnSaleWdt onSale;
    onSale.resize(900, 600);
    onSale.show();
    onSale.view()->setLibraryId(QStringLiteral("1"));
    onSale.view()->loadData(QStringLiteral("1"));
    QTRY_COMPARE_WITH_TIMEOUT(names(onSale.view()->itemModel()), (QStringList { first, second }), kLoadTimeout);
    // with the goods' own pictures
    QTRY_VERIFY_WITH_TIMEOUT(!onSale.view()->itemModel()->item(0)->icon().isNull(), kLoadTimeout);

    UnsoldWdt unsold;
    unsold.resize(900, 600);
    unsold.show();
    unsold.view()->setLibraryId(QStringLiteral("1"));
    unsold.view()->loadData(QStringLiteral("1"));
    // The third door must appear here alone. Together with the list of goods on sale this shows
    // that the three doors are split between the two views and none is listed twice.
    QTRY_COMPARE_WITH_TIMEOUT(names(unsold.view()->itemModel()), QStringList { third }, kLoadTimeout);
}

// The factory's dealers, and the sample dealer's logistics pictures.
void TestSampleScreens::dealerLogistics()
{
    QVERIFY(signIn(SampleLibrary::FactoryUser, SampleLibrary::FactoryPassword));
    LogisticsClientDlg clients;
    clients.resize(900, 600);
    clients.show();
    clients.loadClients();
    QCOMPARE(clients.clients().value(QStringLiteral("杭州样品经销商")), QStringLiteral("21"));
    // The buttons are named after the dealer's id, so the id 21 found by name in the line above
    // leads to client_21. Checking the caption afterwards ties the name, the id and the button
    // together.
    auto *dealer = clients.findChild<Button *>(QStringLiteral("client_21"));
    QVERIFY(dealer);
    QCOMPARE(dealer->text(), QStringLiteral("杭州样品经销商"));
    QTest::mouseClick(dealer, Qt::LeftButton);
    LogisticsDlg *logistics = clients.logisticsDialog();
    QVERIFY(logistics && logistics->isVisible());
    QCOMPARE(logistics->clientId(), QStringLiteral("21"));
    // each picture captioned with its name above its upload time
    const auto captions = [logistics] {
        QStringList names;
        // section() with 0, 0 keeps what stands before the first line break. A caption made of
        // 发货单, a line break and 26-12-10 16:00:00 becomes 发货单, and the time is checked once
        // further down.
        for (const QString &text : columnTexts(logistics->listView()->logisticsModel()))
            names << text.section(QLatin1Char('\n'), 0, 0);
        return names;
    };
    QTRY_COMPARE_WITH_TIMEOUT(captions(), (QStringList { "发货单", "装车照" }), kLoadTimeout);
    QVERIFY(columnTexts(logistics->listView()->logisticsModel()).first().endsWith(QStringLiteral("26-12-10 16:00:00")));
}

// The handles of the accessories library, with their pictures.
void TestSampleScreens::accessories()
{
    QVERIFY(signIn(SampleLibrary::FactoryUser, SampleLibrary::FactoryPassword));
    AccessoView view;
    view.resize(800, 600);
    view.show();
    view.loadData(QStringLiteral("802"));
    // A single expected name still means a strict check: the view must hold exactly one row and
    // that row must carry the name.
    QTRY_VERIFY_WITH_TIMEOUT(rowsAreNamed(rowTexts(view.itemModel()), QStringList { "门把手" }), kLoadTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(!view.itemModel()->item(0)->icon().isNull(), kLoadTimeout);
}

// The factory's certificate pictures.
void TestSampleScreens::cardPhotos()
{
    QVERIFY(signIn(SampleLibrary::FactoryUser, SampleLibrary::FactoryPassword));
    CardPhotoView view;
    view.resize(800, 600);
    view.show();
    view.setCardType(QStringLiteral("0"));
    const QString picture = SampleLibrary::build().value(QStringLiteral("cardPhoto")).toList().value(0).toMap()
                                    .value(QStringLiteral("file_url")).toString();
    QVERIFY(!picture.isEmpty());
    // the sample's one picture, drawn from its thumbnail (beside the tile that adds one)
    const QVariantMap card = SampleLibrary::build().value(QStringLiteral("cardPhoto")).toList().value(0).toMap();
    // The count is tested first so that item(0) is not read from an empty model. It is a lower
    // bound because the tile for adding a picture is in the model as well.
    QTRY_VERIFY_WITH_TIMEOUT(view.cardModel()->rowCount() >= 1
                                     && view.cardModel()->item(0)->data(CardModel::FileUrlRole).toString() == picture,
                             kLoadTimeout);
    QCOMPARE(view.cardModel()->item(0)->data(CardModel::ThumbUrlRole).toString(), card.value(QStringLiteral("thumb_url")).toString());
    // Looks at the cache file itself: it must exist and decode as a picture. The item's icon is
    // checked after it, so a failure tells whether the file or the drawing is at fault.
    QVERIFY(!QImage(PhotoManager::cachePathForUrl(card.value(QStringLiteral("thumb_url")).toString())).isNull());
    QVERIFY(!view.cardModel()->item(0)->icon().isNull());
}

// A line of a sample door in the cart: its edit form offers the colours the
// door is drawn in, the sending form the dealer's customers, and the sent
// line leaves the cart.
void TestSampleScreens::cartWithTheSendingForm()
{
    QVERIFY(signIn(SampleLibrary::DealerUser, SampleLibrary::DealerPassword));
    const QVariantMap door = sampleRow("product", 101);
    QVERIFY(!door.isEmpty());
    // what the line form writes into the cart
    auto line = std::make_shared<OrderData>();
    line->photo_id = QStringLiteral("101");
    line->product_name = door.value(QStringLiteral("name")).toString();
    line->price = door.value(QStringLiteral("price")).toString();
    line->color = QStringLiteral("胡桃木");
    line->position = QStringLiteral("客厅");
    line->width = QStringLiteral("900");
    line->height = QStringLiteral("2000");
    line->count = QStringLiteral("1");
    line->money_final = line->price;
    // the door's picture as the program fetches it into its cache
    const QString thumb = door.value(QStringLiteral("thumb_url")).toString();
    const QString cached = PhotoManager::cachePathForUrl(thumb);
    PhotoManager::ensurePictureDownloaded(thumb, cached);
    line->picture = QPixmap(cached);
    QVERIFY(!line->picture.isNull());

    VomixTest::DialogAnswerer answerer;
    QPointer<OrderCart> cart = OrderCart::getInstance(QStringLiteral("OrderCart"));
    // Deletes the cart on every way out, including a failed check that returns early. The QPointer
    // turns null if the cart was deleted elsewhere, and deleting null does nothing.
    const auto dropCart = qScopeGuard([&cart] { delete cart; });
    cart->resize(1200, 700);
    cart->addOrder(line.get());
    cart->show();
    QVERIFY(QTest::qWaitForWindowExposed(cart));
    // Compares pointers, not contents: the cart must show the very object that was added. The same
    // test is repeated for the sending form below.
    QCOMPARE(cart->view()->orders(), QList<OrderData *> { line.get() });
    QCOMPARE(columnTexts(cart->view()->model(), 1), QStringList { door.value(QStringLiteral("name")).toString() });
    QVERIFY(!cart->view()->model()->index(0, 0).data(Qt::DecorationRole).value<QIcon>().isNull());

    // the line's edit form: the door's three colours from the service
    clickCell(cart->view(), 0, 6);
    OrderAdd *form = cart->view()->editForm();
    QVERIFY(form && form->isVisible());
    auto *colour = form->findChild<XLineEdit *>(QStringLiteral("lnColour"));
    QStringList expected;
    for (const QVariant &setting : SampleLibrary::build().value(QStringLiteral("first")).toMap().value(QStringLiteral("color_setting")).toList()) {
        if (setting.toMap().value(QStringLiteral("pid")).toInt() == 101)
            expected << sampleRow("color", setting.toMap().value(QStringLiteral("color_id")).toInt()).value(QStringLiteral("name")).toString();
    }
    // Makes sure the expectation is the full set of three colours; an empty one would match a
    // completer that has received no words yet.
    QCOMPARE(expected.size(), 3);
    const auto offered = [colour] {
        // Until the colours have arrived the field may have no completer or one of another class.
        // The cast then gives null and the lambda an empty list, which keeps the comparison
        // polling.
        auto *words = qobject_cast<MyCompleter *>(colour->completer());
        return words ? sorted(words->words()) : QStringList();
    };
    QTRY_COMPARE_WITH_TIMEOUT(offered(), sorted(expected), kLoadTimeout);
    form->close();

    // 结算: the sending form with the line and the dealer's customers
    QTest::mouseClick(cart->findChild<Button *>(QStringLiteral("PbPayMoney")), Qt::LeftButton);
    OrderSendWidget *send = cart->sendWidget();
    QVERIFY(send && send->isVisible());
    QCOMPARE(send->view()->orders(), QList<OrderData *> { line.get() });
    // The customer's id is looked up by name and becomes a positive number only once the box has
    // its customers. Typing the name earlier would leave the form without an id to send.
    QTRY_VERIFY_WITH_TIMEOUT(send->customerBox()->idForName(QStringLiteral("钱女士")).toInt() > 0, kLoadTimeout);
    send->customerBox()->setText(QStringLiteral("钱女士"));
    QTest::mouseClick(send->findChild<Button *>(QStringLiteral("btnSend")), Qt::LeftButton);
    // The line leaves the cart when the sending is done, so an empty cart is the end to wait for.
    // The record of dialogs is read after that, when a message about a failure would already be in
    // it.
    QTRY_VERIFY_WITH_TIMEOUT(cart->view()->orders().isEmpty(), kLoadTimeout);
    QVERIFY2(answerer.seen().isEmpty(), qPrintable(answerer.lastSeen().texts.join(QLatin1Char(' '))));
}

// The dealer's payments to the factory, from the finance list's button.
void TestSampleScreens::financeWithThePaymentCentre()
{
    QVERIFY(signIn(SampleLibrary::DealerUser, SampleLibrary::DealerPassword));
    OrderFinance finance;
    finance.resize(1200, 700);
    finance.show();
    finance.showPayment();
    // The payment window is created by showPayment() and must be visible at once; its rows are
    // loaded separately, hence the wait on the table only.
    PaymentWidget *payments = finance.paymentCentre();
    QVERIFY(payments && payments->isVisible());
    // Column 5, the remarks, is polled until both payments are in. Columns 1 and 2 of the same
    // rows can then be compared directly, the amounts as text, so 2876.50 keeps its last zero.
    QTRY_COMPARE_WITH_TIMEOUT(columnTexts(payments->table(), 5), (QStringList { "首批货款", "钱女士订单定金" }), kLoadTimeout);
    QCOMPARE(columnTexts(payments->table(), 1), (QStringList { "工商银行", "建设银行" }));
    QCOMPARE(columnTexts(payments->table(), 2), (QStringList { "10000", "2876.50" }));
}

// The dealer's order group of the sample customer 钱女士: its lines of the
// sample door, as the service keeps them.
void TestSampleScreens::orderGroupDetail()
{
    QVERIFY(signIn(SampleLibrary::DealerUser, SampleLibrary::DealerPassword));
    // The first client order group of the sample gives both the input of the dialog and the
    // expected lines. The customer's name is pinned next, so a reordered sample fails there.
    const QVariantMap sample = SampleLibrary::build().value(QStringLiteral("clientOrderGroups")).toList().value(0).toMap();
    QCOMPARE(sample.value(QStringLiteral("customer_name")).toString(), QStringLiteral("钱女士"));
    const QVariantList lines = sample.value(QStringLiteral("orders")).toList();
    QVERIFY(!lines.isEmpty());
    QStringList expected;
    for (const QVariant &line : lines)
        expected << line.toMap().value(QStringLiteral("position")).toString();

    VomixTest::DialogAnswerer answerer;
    // The dialog gets a pointer to this group. The group is declared before the dialog and is
    // therefore destroyed after it.
    ClientOrderGroup group;
    group.readMap(sample);
    ClientOrderDetailDlgNew dialog;
    dialog.resize(1200, 800);
    dialog.setOrderGroup(&group);
    dialog.show();
    const auto positions = [&dialog] {
        QStringList shown;
        for (const OrderData *line : dialog.orderLines())
            shown << line->position;
        return shown;
    };
    // The lines are polled because they come from the service. Comparing their positions in order
    // tells the lines apart, which their product name could not, as all of them are the same door.
    QTRY_COMPARE_WITH_TIMEOUT(positions(), expected, kLoadTimeout);
    for (const OrderData *line : dialog.orderLines())
        QCOMPARE(line->product_name, sampleRow("product", 101).value(QStringLiteral("name")).toString());
    QCOMPARE(dialog.lineWidgets().size(), lines.size());
    QVERIFY2(answerer.seen().isEmpty(), qPrintable(answerer.lastSeen().texts.join(QLatin1Char(' '))));
}

// A door's name and note to edit above its detail pictures, the pictures
// as the service lists them for the door.
void TestSampleScreens::productInfo() {
  QVERIFY(signIn(SampleLibrary::FactoryUser, SampleLibrary::FactoryPassword));
  const QVariantMap door = sampleRow("product", 101);
  QStringList expected;
  for (const QVariant &detail : SampleLibrary::build()
                                    .value(QStringLiteral("first"))
                                    .toMap()
                                    .value(QStringLiteral("product_detail"))
                                    .toList()) {
    if (detail.toMap().value(QStringLiteral("pid")).toInt() == 101)
      expected << detail.toMap().value(QStringLiteral("name")).toString();
  }
  // Guards the comparison below: with no expected pictures an empty model would match at once,
  // before the service has answered.
  QVERIFY(!expected.isEmpty());

  ProductInfoDlg dialog;
  dialog.setName(door.value(QStringLiteral("name")).toString());
  dialog.setNote(door.value(QStringLiteral("note")).toString());
  ProductCustomerUtil util;
  // The loader and the dialog do not know each other, so the test connects them as a host window
  // would. The connection has to be there before loadDetail() is called.
  connect(&util, &ProductCustomerUtil::sDetailData, &dialog,
          &ProductInfoDlg::setupDetailData);
  dialog.show();
  util.loadDetail(QStringLiteral("101"));
  QStandardItemModel *model = dialog.detailView()->detailModel();
  QTRY_COMPARE_WITH_TIMEOUT(columnTexts(model), expected, kLoadTimeout);
  // each drawn from the door's own picture
  for (int row = 0; row < model->rowCount(); ++row)
    QVERIFY(model->item(row)->data(Qt::UserRole + 20).toInt() > 0);

  QSignalSpy update(&dialog, &ProductInfoDlg::sUpdateInfo);
  dialog.findChild<QLineEdit *>(QStringLiteral("lnNote"))
      ->setText(QStringLiteral("样品门 改"));
  QTest::mouseClick(dialog.findChild<Button *>(QStringLiteral("btnSave")),
                    Qt::LeftButton);
  QCOMPARE(update.count(), 1);
  // The name was not edited and must still be in the map beside the new note. Comparing whole maps
  // also refuses additional keys.
  QCOMPARE(update.first().first().toMap(),
           (QVariantMap{{"name", door.value(QStringLiteral("name"))},
                        {"note", QStringLiteral("样品门 改")}}));
}

// The format editor's templates by name, the first one's rows, its option
// row's choices with their prices, and the rows another template hands over.
void TestSampleScreens::orderFormatTemplates() {
  QVERIFY(signIn(SampleLibrary::FactoryUser, SampleLibrary::FactoryPassword));
  QStringList templates;
  QMap<QString, QStringList> labels;
  for (const QVariant &record : SampleLibrary::build()
                                    .value(QStringLiteral("orderFormatModels"))
                                    .toList()) {
    const QString name =
        record.toMap().value(QStringLiteral("script_id")).toString();
    // Keeps the templates in the order of their first record and adds each name once, while labels
    // collects a text for every record. Two templates with several rows thus give two names and
    // two label lists.
    if (!templates.contains(name))
      templates << name;
    labels[name] << record.toMap().value(QStringLiteral("label")).toString();
  }
  QCOMPARE(templates.size(), 2);

  VomixTest::DialogAnswerer answerer;
  OrderFormatModel window;
  window.resize(700, 500);
  window.show();
  window.loadModels();
  QTRY_COMPARE_WITH_TIMEOUT(window.names(), templates, kLoadTimeout);
  QCOMPARE(window.comboBox()->currentText(), templates.first());
  // Needs no wait of its own, since the window is expected to fill the table with the first
  // template as soon as its names are in.
  QCOMPARE(columnTexts(window.table(), 0), labels.value(templates.first()));

  // the option row opens its choices
  const int option =
      labels.value(templates.first()).indexOf(QStringLiteral("开向"));
  QVERIFY(option >= 0);
  clickCell(window.table(), option, 1);
  QVERIFY(window.editor() && window.editor()->isVisible());
  QCOMPARE(columnTexts(window.editor()->table(), 0),
           (QStringList{"左开", "右开"}));
  window.editor()->close();

  QSignalSpy chosen(&window, &OrderFormatModel::sSelectModel);
  window.comboBox()->setCurrentIndex(1);
  // setCurrentIndex() alone does not emit textActivated, which Qt sends only when a user picks an
  // entry. The signal is emitted by hand so that the window reacts as it does to a real choice.
  emit window.comboBox()->textActivated(templates.at(1));
  QCOMPARE(columnTexts(window.table(), 0), labels.value(templates.at(1)));
  QTest::mouseClick(window.findChild<Button *>(QStringLiteral("btnConfirm")),
                    Qt::LeftButton);
  QCOMPARE(chosen.count(), 1);
  QStringList handed;
  for (const QVariant &record : chosen.first().first().toList())
    handed << record.toMap().value(QStringLiteral("label")).toString();
  // The labels of the records handed over are compared, not only their number, which proves they
  // belong to the second template and not to the one shown first.
  QCOMPARE(handed, labels.value(templates.at(1)));
  QVERIFY(!window.isVisible());
  QVERIFY2(answerer.seen().isEmpty(),
           qPrintable(answerer.lastSeen().texts.join(QLatin1Char(' '))));
}

// The scanned orders' format of the door and window script: its labels in
// order, the unit price filled in, the colour row carrying its choices; and
// the door catalogues in the catalogue tree, a click naming the catalogue.
void TestSampleScreens::scannedOrderFormat() {
  QVERIFY(signIn(SampleLibrary::FactoryUser, SampleLibrary::FactoryPassword));
  ScanOrderFormatTable table;
  table.resize(500, 300);
  table.show();
  table.util()->loadFormat(QStringLiteral("107"));
  QTRY_COMPARE_WITH_TIMEOUT(
      columnTexts(table.model(), 0),
      (QStringList{"总宽", "总高", "扇数", "型材颜色", "单价"}), kLoadTimeout);
  // The values line up with the labels checked above: the four sizes and choices are still empty,
  // and only the fifth row, 单价, is filled in with 380.
  QCOMPARE(columnTexts(table.model(), 1), (QStringList{"", "", "", "", "380"}));
  // Row 3 is 型材颜色, counting from 0, and its choices are kept in the user role of the third column.
  // Both lists are separated by semicolons and have three entries, so 黑色, the third colour, stands
  // opposite the price 20.
  const QVariantMap colour = table.item(3, 2)->data(Qt::UserRole).toMap();
  QCOMPARE(colour.value(QStringLiteral("combox_list")).toString(),
           QStringLiteral("白色;银色;黑色"));
  QCOMPARE(colour.value(QStringLiteral("price_list")).toString(),
           QStringLiteral("0;0;20"));

  // A model made by the test from two columns, id and name. It is declared before the tree that
  // shows it, and so outlives it. The ids come from the local library database that the sign-in
  // filled.
  QStandardItemModel catalogues;
  QSqlQuery query(Fendal::VDataBase::getInstance()->getDataBase());
  QVERIFY(query.exec(QStringLiteral(
      "SELECT id, name FROM product_catelog WHERE lid = 1 ORDER BY id")));
  while (query.next())
    catalogues.appendRow({new QStandardItem(query.value(0).toString()),
                          new QStandardItem(query.value(1).toString())});
  query.finish();
  QCOMPARE(columnTexts(&catalogues, 1), (QStringList{"实木门", "复合门"}));
  CatelogView tree;
  tree.setModel(&catalogues);
  tree.resize(300, 200);
  tree.show();
  QVERIFY(QTest::qWaitForWindowExposed(&tree));
  QSignalSpy clicked(&tree, &CatelogView::sClicked);
  // Clicks the name in the second row. The signal must carry the id from column 0 of that row, so
  // the view has to go from the clicked cell to its neighbour.
  clickCell(&tree, 1, 1);
  QCOMPARE(clicked.count(), 1);
  QCOMPARE(clicked.first().first().toString(), catalogues.item(1, 0)->text());
}

// The sample customer's door lines in the smaller line view: a double click
// on a line's picture shows the door's picture from the service, one on its
// last column the details dialog.
void TestSampleScreens::orderLinesDoubleClick() {
  QVERIFY(signIn(SampleLibrary::DealerUser, SampleLibrary::DealerPassword));
  const QVariantList lines = SampleLibrary::build()
                                 .value(QStringLiteral("clientOrderGroups"))
                                 .toList()
                                 .value(0)
                                 .toMap()
                                 .value(QStringLiteral("orders"))
                                 .toList();
  QCOMPARE(lines.size(), 2);
  // Works for plain cells and for cells covered by a widget. The position is found in viewport
  // coordinates, the widget at that point is looked up, and the point is converted to that
  // widget's own coordinates before the events are sent.
  const auto doubleClick = [](OrderTableView *table, int row, int column) {
    const QModelIndex index = table->model()->index(row, column);
    table->scrollTo(index);
    const QPoint pos = table->visualRect(index).center();
    QWidget *target = table->viewport()->childAt(pos);
    // childAt() gives null where no widget covers the cell; the viewport itself then takes the
    // click.
    if (!target)
      target = table->viewport();
    const QPoint local = target->mapFrom(table->viewport(), pos);
    // A single click is sent ahead of the double click, as a real double click also begins with a
    // press and release.
    QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, local);
    QTest::mouseDClick(target, Qt::LeftButton, Qt::NoModifier, local);
  };

  DlgOrderEx view;
  view.resize(700, 500);
  for (const QVariant &entry : lines) {
    const QVariantMap line = entry.toMap();
    // Builds the caption from three values. A line at 客厅 with width 900 and height 2000 reads 客厅
    // 900×2000. The picture's address goes along as the second argument.
    view.addRow(QStringLiteral("%1 %2×%3")
                    .arg(line.value(QStringLiteral("position")).toString(),
                         line.value(QStringLiteral("width")).toString(),
                         line.value(QStringLiteral("height")).toString()),
                line.value(QStringLiteral("file_url")).toString());
  }
  view.show();
  QVERIFY(QTest::qWaitForWindowExposed(&view));
  QCOMPARE(view.table()->rowCount(), 2);

  doubleClick(view.table(), 1, 1);
  DlgOrderImage *image = view.imageDialog();
  QVERIFY(image);
  QTRY_VERIFY(image->isVisible());
  // the door's own picture, fetched into the cache and drawn fitted
  const QImage door(orderPictureFile(
      lines.at(1).toMap().value(QStringLiteral("file_url")).toString()));
  QCOMPARE(door.size(), QSize(600, 800));
  const QImage shown = image->grab().toImage();
  // Repeats the fitting to get the expected colour. In a dialog of 400 × 400 the 600 × 800 picture
  // would shrink to 300 × 400, so its middle is at (150, 200) while the dialog's middle is at
  // (200, 200). Comparing the two middles avoids working out the margins of a centred picture.
  const QImage fitted =
      door.scaled(image->size(), Qt::KeepAspectRatio, Qt::FastTransformation);
  const QPoint centre(shown.width() / 2, shown.height() / 2);
  const QColor expected =
      fitted.pixelColor(fitted.width() / 2, fitted.height() / 2);
  const QColor seen = shown.pixelColor(centre);
  // The dialog may scale in another way than the fast method used here, so the three channel
  // differences together may reach 29.
  QVERIFY2(qAbs(seen.red() - expected.red()) +
                   qAbs(seen.green() - expected.green()) +
                   qAbs(seen.blue() - expected.blue()) <
               30,
           qPrintable(seen.name() + QStringLiteral(" vs ") + expected.name()));
  image->close();

  // Checked before the double click, so the details dialog found afterwards must have been opened
  // by it.
  QVERIFY(!view.moreDialog());
  doubleClick(view.table(), 0, view.table()->columnCount() - 1);
  QVERIFY(view.moreDialog());
  QTRY_VERIFY(view.moreDialog()->isVisible());
}

// A quotation picture for a dealer without an order group: the dealer
// picked by part of its name from the factory's dealers, the picture's
// record made, the picture stored and its address told to the service.
void TestSampleScreens::quotationWithoutGroup() {
  QVERIFY(signIn(SampleLibrary::FactoryUser, SampleLibrary::FactoryPassword));
  // uploads stay in the sample service, as scripts/run.sh sets it
  const QString store =
      QStringLiteral("http://127.0.0.1:%1").arg(m_service.port());
  Fendal::VSetting settings;
  // All three storage settings get the service's address before the widget exists, so that the
  // picture sent below is uploaded there.
  for (const char *key :
       {"oss_endpoint", "oss_picture_host", "oss_picture_host2"})
    settings.setValue(QLatin1String(key), store);
  const QVariantList dealers =
      SampleLibrary::build().value(QStringLiteral("activityDealers")).toList();
  QVERIFY(dealers.size() >= 2);
  // The second dealer is taken, hence the check for at least two. Picking the first would not show
  // that the search really selects among several.
  const QVariantMap dealer = dealers.at(1).toMap();
  const QString dealerName =
      dealer.value(QStringLiteral("username")).toString();

  const QString thumb =
      sampleRow("product", 101).value(QStringLiteral("thumb_url")).toString();
  const QString picture = PhotoManager::cachePathForUrl(thumb);
  PhotoManager::ensurePictureDownloaded(thumb, picture);
  QVERIFY(!QImage(picture).isNull());

  VomixTest::DialogAnswerer answerer;
  SendOrderRecallWidget sender;
  sender.resize(800, 600);
  sender.show();
  ClientSearchBox *box = sender.clientBox();
  // The popup's model is null until the dealers have arrived, so it is tested before its rows are
  // counted. The full number is awaited because filtering a partly filled list could pass over the
  // dealer.
  QTRY_VERIFY_WITH_TIMEOUT(box->popup()->sourceModel() &&
                               box->popup()->sourceModel()->rowCount() ==
                                   dealers.size(),
                           kLoadTimeout);
  box->setText(dealerName);
  // Filters by the first two characters only, as someone typing the beginning of a name would. The
  // box must then offer this dealer's full name in one column and its id in the other.
  box->popup()->filter(dealerName.left(2));
  QCOMPARE(box->currentColumn2Text(), dealerName);
  QCOMPARE(box->currentColumn1Text(),
           dealer.value(QStringLiteral("cid")).toString());
  sender.addressEdit()->setText(QStringLiteral("样品路 9 号"));
  sender.view()->addPhoto(picture, true);
  QCOMPARE(sender.view()->newPhotoPaths().size(), 1);

  // Both spies are set up before the click. sSave is expected within the click itself, while the
  // upload runs on and reports later through the shared UploadThread.
  QSignalSpy saved(&sender, &SendOrderRecallWidget::sSave);
  QSignalSpy stored(UploadThread::getInstance(), &UploadThread::sUploadDone);
  QTest::mouseClick(sender.findChild<Button *>(QStringLiteral("btnSend")),
                    Qt::LeftButton);
  QCOMPARE(saved.count(), 1);
  const QStringList records = saved.first().first().toStringList();
  QCOMPARE(records.size(), 1);
  // The record's id comes as text. A refusal or an error text converts to 0 and fails, and the
  // text is printed as the reason.
  QVERIFY2(records.first().toInt() > 0, qPrintable(records.first()));
  QVERIFY(!sender.isVisible());
  // stored, and the service took its address for the record
  QTRY_COMPARE_WITH_TIMEOUT(stored.count(), 1, kLoadTimeout);
  // The stored address has to contain the folder orderprice/, which shows the picture went in as a
  // quotation. The dialog record is checked last, when the upload is over and a message about it
  // would have been seen.
  QVERIFY2(
      stored.first().first().toString().contains(QStringLiteral("orderprice/")),
      qPrintable(stored.first().first().toString()));
  QVERIFY2(answerer.seen().isEmpty(),
           qPrintable(answerer.lastSeen().texts.join(QLatin1Char(' '))));
}

// The other settings of the signed-in factory as its library load left
// them: the notice, the colour card switch and the service QQ; a changed QQ
// saved and kept.
void TestSampleScreens::otherSettings() {
  QVERIFY(signIn(SampleLibrary::FactoryUser, SampleLibrary::FactoryPassword));
  const QVariantMap first =
      SampleLibrary::build().value(QStringLiteral("first")).toMap();
  const QString notice = first.value(QStringLiteral("advertisement"))
                             .toList()
                             .value(0)
                             .toMap()
                             .value(QStringLiteral("content"))
                             .toString();
  QVERIFY(!notice.isEmpty());
  const QString qq = Fendal::VSetting().text(QStringLiteral("factory_qq"));
  // Set up before the first check that can fail, so the QQ stored in the settings returns to its
  // old value even when the slot ends early. The value is captured as a copy.
  const auto restore = qScopeGuard(
      [qq] { Fendal::VSetting().setValue(QStringLiteral("factory_qq"), qq); });
  QCOMPARE(qq, QStringLiteral("10001"));

  VomixTest::DialogAnswerer answerer;
  OtherSettingDlg dialog;
  dialog.resize(800, 600);
  dialog.show();
  // Fills the pages from the stored settings. The notice is read straight after it, so this must
  // happen within the call.
  dialog.doReset();
  QCOMPARE(dialog.advertisementPage()
               ->settingsMap()
               .value(QStringLiteral("content"))
               .toString(),
           notice);
  QTest::mouseClick(dialog.findChild<Button *>(QStringLiteral("btnColorTab")),
                    Qt::LeftButton);
  // The page numbers belong to the buttons clicked just before, 2 for the colour card and 3 for
  // the service QQ, so a change in the order of the pages shows up here.
  QCOMPARE(dialog.currentPage(), 2);
  QCOMPARE(dialog.colorPage()
               ->settingsMap()
               .value(QStringLiteral("isCheck"))
               .toString(),
           QStringLiteral("1"));
  QTest::mouseClick(
      dialog.findChild<Button *>(QStringLiteral("btnCustomerServiceTab")),
      Qt::LeftButton);
  QCOMPARE(dialog.currentPage(), 3);
  auto *qqEdit = dialog.customerServicePage()->findChild<QLineEdit *>(
      QStringLiteral("lnQQ"));
  QCOMPARE(qqEdit->text(), qq);

  qqEdit->setText(QStringLiteral("20002"));
  // Attached after the pages are filled and the text is changed, so the one signal expected
  // belongs to the save. The setting is read once that signal has come.
  QSignalSpy updated(&dialog, &OtherSettingDlg::sDataUpdate);
  QTest::mouseClick(dialog.findChild<Button *>(QStringLiteral("btnSave")),
                    Qt::LeftButton);
  QTRY_COMPARE_WITH_TIMEOUT(updated.count(), 1, kLoadTimeout);
  QCOMPARE(Fendal::VSetting().text(QStringLiteral("factory_qq")),
           QStringLiteral("20002"));
  QVERIFY2(answerer.seen().isEmpty(),
           qPrintable(answerer.lastSeen().texts.join(QLatin1Char(' '))));
}

// 设置产品背景 of the other settings: an uploaded picture is stored, listed
// and made current, the window opened again (as at the next start) shows it
// as the current background until the list is cleared, and the product
// switches keep their ticks while the window is open.
void TestSampleScreens::productBackgrounds()
{
    QVERIFY(signIn(SampleLibrary::FactoryUser, SampleLibrary::FactoryPassword));
    // uploads stay in the sample service, as scripts/run.sh sets it
    const QString store = QStringLiteral("http://127.0.0.1:%1").arg(m_service.port());
    Fendal::VSetting settings;
    for (const char *key : { "oss_endpoint", "oss_picture_host", "oss_picture_host2" })
        settings.setValue(QLatin1String(key), store);

    OtherSettingDlgEx page;
    page.doReset();
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    auto *product = page.findChild<ProductSetting *>();
    QVERIFY(product);
    QList<QCheckBox *> shown;
    // Only boxes visible with the page open are watched, since the drawn image of a hidden one
    // says nothing. The list is kept for the whole slot, so later comparisons look at the same
    // boxes in the same order.
    for (QCheckBox *box : product->findChildren<QCheckBox *>()) {
        if (box->isVisible())
            shown << box;
    }
    QVERIFY(shown.size() >= 6);
    // each box's tick as drawn, and whether it is on
    const auto ticks = [&shown] {
        QStringList states;
        for (QCheckBox *box : shown) {
            const QImage tick = box->grab(QRect(0, 0, 20, box->height())).toImage();
            states << box->objectName() + (box->isChecked() ? QStringLiteral(" on ") : QStringLiteral(" off "))
                            + QString::number(qHashBits(tick.constBits(), size_t(tick.sizeInBytes())));
        }
        return states;
    };
    const QStringList ticksBefore = ticks();
    // the sample's switches: 显示目录 on, 设置产品成组 off
    QVERIFY(page.findChild<QCheckBox *>(QStringLiteral("ckbShowContent"))->isChecked());
    QVERIFY(!page.findChild<QCheckBox *>(QStringLiteral("ckbGroup"))->isChecked());

    // Returns a QPointer, so the caller can watch the window being destroyed: the pointer turns
    // null by itself, and the waits for !window below depend on that.
    const auto open = [product] {
        QTest::mouseClick(product->findChild<QPushButton *>(QStringLiteral("productBGSettingBtn")), Qt::LeftButton);
        QPointer<ProductBackgroundSettingWidget> window = product->backgroundWindow();
        return window;
    };
    // Samples one pixel of the current background at (50, 50). With no picture it returns an
    // invalid colour, which differs from green, so "no background" and "another background" both
    // fail a comparison with green.
    const auto current = [](ProductBackgroundSettingWidget *window) {
        const QPixmap shown = window->findChild<QLabel *>(QStringLiteral("backgroundLabel"))->pixmap(Qt::ReturnByValue);
        return shown.isNull() ? QColor() : shown.toImage().pixelColor(50, 50);
    };
    QPointer<ProductBackgroundSettingWidget> window = open();
    QVERIFY(window);
    QTRY_VERIFY_WITH_TIMEOUT(window->isVisible(), kLoadTimeout);
    QCOMPARE(window->model()->rowCount(), 0);
    // The ticks are compared after opening, after the upload, after opening again and at the end,
    // so a failure tells which step disturbed the boxes of the page behind the window.
    QCOMPARE(ticks(), ticksBefore);

    const QString picked = VomixTest::TestEnvironment::dataDir() + QStringLiteral("/backdrop.png");
    QFile file(picked);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // A plain green picture of 300 × 200, so that its size identifies it in the list and any pixel
    // of it identifies it in the label.
    file.write(VomixTest::encodedPicture(300, 200, Qt::green));
    file.close();
    VomixTest::DialogAnswerer answerer;
    // The choice of file is queued before the click, because the file dialog opens inside it. No
    // answer pending afterwards proves that the dialog was really asked for.
    answerer.chooseFileNext(picked);
    QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("uploadBtn")), Qt::LeftButton);
    QCOMPARE(answerer.pending(), 0);
    // listed with its picture as the store serves it back, and current
    QCOMPARE(window->model()->rowCount(), 1);
    // The id given to the new background. It must be a positive number, and it is kept to
    // recognise the same entry after the window has been closed and opened again.
    const QString id = window->model()->index(0, 0).data(Qt::UserRole + 3).toString();
    QVERIFY2(id.toInt() > 0, qPrintable(id));
    QCOMPARE(window->selectedId(), id);
    QCOMPARE(QImage::fromData(window->model()->index(0, 0).data(Qt::UserRole + 1).toByteArray()).size(), QSize(300, 200));
    QCOMPARE(current(window), QColor(Qt::green));
    QCOMPARE(ticks(), ticksBefore);
    answerer.acceptNext();
    QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("OKBtn")), Qt::LeftButton);
    QCOMPARE(answerer.pending(), 0);
    QVERIFY(answerer.lastSeen().texts.contains(QStringLiteral("请重启软件来重置背景")));
    // Waits for the window to be destroyed and not just hidden, so that the next opening has to
    // build its list from what was stored.
    QTRY_VERIFY(!window);

    // opened again: the picture is the current background
    window = open();
    QTRY_VERIFY_WITH_TIMEOUT(window && window->isVisible(), kLoadTimeout);
    QCOMPARE(window->model()->rowCount(), 1);
    QCOMPARE(window->model()->index(0, 0).data(Qt::UserRole + 3).toString(), id);
    // The mark of the current background is read from the stored entry, while current() looks at
    // the label. Both have to agree on the uploaded picture.
    QCOMPARE(window->model()->index(0, 0).data(Qt::UserRole + 2).toString(), QStringLiteral("currentBG"));
    QCOMPARE(current(window), QColor(Qt::green));
    QCOMPARE(ticks(), ticksBefore);

    // cleared, it is gone from the next opening too
    answerer.acceptNext();
    QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("clearBtn")), Qt::LeftButton);
    QCOMPARE(answerer.pending(), 0);
    // The list is empty at once, but that shows only the open window. It is closed and opened
    // again below to see that the stored list is empty too.
    QCOMPARE(window->model()->rowCount(), 0);
    window->close();
    QTRY_VERIFY(!window);
    window = open();
    QTRY_VERIFY_WITH_TIMEOUT(window && window->isVisible(), kLoadTimeout);
    QCOMPARE(window->model()->rowCount(), 0);
    QVERIFY(current(window) != QColor(Qt::green));
    window->close();
    QTRY_VERIFY(!window);
    QCOMPARE(ticks(), ticksBefore);
}

// The signed-in factory's brand in the brand dialog; chosen, it shows under
// its name with the logo texts of its rows, the rows the sign-in reads its
// default brand from (the sample's brands have no pictures of their own).
void TestSampleScreens::brandSettings() {
  QVERIFY(signIn(SampleLibrary::FactoryUser, SampleLibrary::FactoryPassword));
  VomixTest::DialogAnswerer answerer;
  BrandDlg dialog;
  dialog.show();
  QStringList brands;
  for (Button *item : dialog.brandList()->allItems())
    brands << item->text();
  // Exactly one brand is expected, so the click on the first item below is sure to hit 样品家居.
  QCOMPARE(brands, QStringList{"样品家居"});
  QTest::mouseClick(dialog.brandList()->allItems().first(), Qt::LeftButton);
  QTRY_COMPARE_WITH_TIMEOUT(
      dialog.findChild<QLabel *>(QStringLiteral("lblBrand"))->text(),
      QStringLiteral("样品家居"), kLoadTimeout);
  QCOMPARE(dialog.brand(), QStringLiteral("样品家居"));
  // The records are keyed by text and the map sorts its keys, so the order "0", "2" is fixed and
  // can be compared directly.
  QCOMPARE(dialog.records().keys(), (QStringList{"0", "2"}));
  for (const QVariant &record : dialog.records()) {
    QCOMPARE(record.toMap().value(QStringLiteral("logo_txt")).toString(),
             QStringLiteral("样品家居"));
    QCOMPARE(record.toMap().value(QStringLiteral("is_default")).toString(),
             QStringLiteral("1"));
    QCOMPARE(record.toMap().value(QStringLiteral("file_url")).toString(),
             QString());
  }
  QVERIFY2(answerer.seen().isEmpty(),
           qPrintable(answerer.lastSeen().texts.join(QLatin1Char(' '))));
}

// A part of the scanned orders' format shared: the factory's libraries with
// their product catalogues to tick; the sample's formats are fixed, so the
// service refuses the share and the dialog says so and stays.
void TestSampleScreens::shareFormatPart() {
  QVERIFY(signIn(SampleLibrary::FactoryUser, SampleLibrary::FactoryPassword));
  VomixTest::DialogAnswerer answerer;
  ShareWidget dialog;
  dialog.setShareType(QStringLiteral("0"), QStringLiteral("107"));
  dialog.resize(900, 500);
  dialog.show();
  dialog.loadCatalogs();
  const auto libraries = [&dialog] {
    QStringList names;
    for (ShareTemplet *row : dialog.rows())
      names << row->findChild<QLabel *>(QStringLiteral("lb_name"))->text();
    return names;
  };
  QTRY_COMPARE_WITH_TIMEOUT(libraries(), (QStringList{"木门", "衣柜", "橱柜"}),
                            kLoadTimeout);
  // Library ids start at 1 and rows at 0, so library 1 is compared with row 0 and library 3 with
  // row 2. This rests on the order of the rows checked just above.
  for (int library = 1; library <= 3; ++library) {
    QStringList boxes;
    for (QCheckBox *box : dialog.rows().at(library - 1)->boxes())
      boxes << box->text();
    QCOMPARE(sorted(boxes),
             sorted(sampleNames("product_catelog", "l_id", library)));
  }

  QCheckBox *first = dialog.rows().first()->boxes().first();
  first->setChecked(true);
  // A box carries the id of its catalogue in its whatsThis text, and that id is what the row must
  // report for a ticked box.
  QCOMPARE(dialog.rows().first()->checkedCatalogueIds(),
           QStringList{first->whatsThis()});
  // Two answers in the order they are needed: the first agrees to overwrite the old settings, the
  // second closes the message about the refusal. With one answer only, the second message would
  // stay open.
  answerer.acceptNext();
  answerer.acceptNext();
  QTest::mouseClick(dialog.findChild<QWidget *>(QStringLiteral("btnSave")),
                    Qt::LeftButton);
  QTRY_COMPARE_WITH_TIMEOUT(answerer.seen().size(), 2, kLoadTimeout);
  QVERIFY(answerer.seen().first().texts.contains(
      QStringLiteral("共享将覆盖原来设置!")));
  QVERIFY2(answerer.seen().last().texts.join(QLatin1Char(' ')).contains(
               QStringLiteral("保存出错:no")),
           qPrintable(answerer.seen().last().texts.join(QLatin1Char(' '))));
  QVERIFY(dialog.isVisible());
}

// The price dialogs: two sample doors priced for each of the factory's
// dealers at their coefficient; a colour's new price saved to the service
// and kept in the library.
void TestSampleScreens::priceDialogs() {
  QVERIFY(signIn(SampleLibrary::FactoryUser, SampleLibrary::FactoryPassword));
  QStringList dealers;
  for (const QVariant &dealer :
       SampleLibrary::build().value(QStringLiteral("dealers")).toList())
    dealers << dealer.toMap().value(QStringLiteral("name")).toString();
  QVERIFY(!dealers.isEmpty());
  const auto rowNames = [](const QList<ProductPriceModel *> &rows) {
    QStringList names;
    for (const ProductPriceModel *row : rows)
      names << row->name();
    return names;
  };

  VomixTest::DialogAnswerer answerer;
  const QVariantMap first = sampleRow("product", 101);
  const QVariantMap second = sampleRow("product", 102);
  QVariantList products;
  for (const QVariantMap &product : {first, second}) {
    // Turns a row of the library into the form the dialog takes. The row's id becomes pid, while
    // the other three keys keep their names.
    products << QVariantMap{{"pid", product.value(QStringLiteral("id"))},
                            {"name", product.value(QStringLiteral("name"))},
                            {"price", product.value(QStringLiteral("price"))},
                            {"unit", product.value(QStringLiteral("unit"))}};
  }
  ProductPriceSetDlg set;
  set.resize(900, 600);
  set.show();
  set.setItems(QStringLiteral("1"), products);
  QCOMPARE(columnTexts(set.itemModel()),
           (QStringList{first.value(QStringLiteral("name")).toString(),
                        second.value(QStringLiteral("name")).toString()}));
  // The rows, one for each dealer, arrive later than the list of products, which could be compared
  // without waiting.
  QTRY_COMPARE_WITH_TIMEOUT(rowNames(set.rows()), dealers, kLoadTimeout);
  // the first door shown, each dealer at the sample's coefficient 1.5 of its
  // price
  QTRY_VERIFY_WITH_TIMEOUT(set.currentItem() == set.itemModel()->item(0),
                           kLoadTimeout);
  QCOMPARE(set.findChild<QLineEdit *>(QStringLiteral("priceBox"))->text(),
           first.value(QStringLiteral("price")).toString());
  // The coefficient is awaited by itself, since a row can be there before its coefficient is
  // loaded. Only then does the price beside it make sense.
  QTRY_COMPARE_WITH_TIMEOUT(set.rows().first()->discountText(),
                            QStringLiteral("1.5"), kLoadTimeout);
  // The dealer's price is the door's price times 1.5, so a door at 2000 has to show 3000. Both
  // sides are compared as numbers, so the way the price is written does not matter.
  QCOMPARE(set.rows().first()->priceText().toDouble(),
           first.value(QStringLiteral("price")).toDouble() * 1.5);
  set.close();

  const QVariantMap colour = sampleRow("color", 201);
  QVERIFY(!colour.isEmpty());
  ProductPriceSelectDlg select;
  select.resize(700, 500);
  select.show();
  // The colour's ids and its row are given first and the loader is connected after that, so that
  // the dealers' rows are loaded for this colour.
  select.setupColorPrice({QStringLiteral("201")}, colour);
  select.connectGradeLoader();
  QTRY_COMPARE_WITH_TIMEOUT(rowNames(select.rows()), dealers, kLoadTimeout);
  auto *price = select.findChild<QLineEdit *>(QStringLiteral("letPrice"));
  QCOMPARE(price->text(), colour.value(QStringLiteral("price")).toString());
  price->setText(QStringLiteral("36"));
  QSignalSpy reloaded(&select, &ProductPriceSelectDlg::sReloadPrice);
  QTest::mouseClick(select.findChild<Button *>(QStringLiteral("btnSave")),
                    Qt::LeftButton);
  QTRY_COMPARE_WITH_TIMEOUT(reloaded.count(), 1, kLoadTimeout);
  QCOMPARE(reloaded.first().first().toString(), QStringLiteral("36"));
  QSqlQuery query(Fendal::VDataBase::getInstance()->getDataBase());
  // Reads the local library after sReloadPrice has been seen, so the new price must have been
  // written there by the time the signal goes out. exec() and next() are joined because a query
  // without a row would leave nothing to compare.
  QVERIFY(
      query.exec(QStringLiteral("SELECT price FROM color WHERE id = 201")) &&
      query.next());
  QCOMPARE(query.value(0).toString(), QStringLiteral("36"));
  query.finish();
  QVERIFY2(answerer.seen().isEmpty(),
           qPrintable(answerer.lastSeen().texts.join(QLatin1Char(' '))));
}

// The notice of the sample dealer's newest order group: its text shown,
// 查看 hands it on, 忽略 marks the group seen.
void TestSampleScreens::newOrderNotice() {
  QVERIFY(signIn(SampleLibrary::FactoryUser, SampleLibrary::FactoryPassword));
  QVariantMap newest;
  for (const QVariant &group : SampleLibrary::build()
                                   .value(QStringLiteral("factoryOrderGroups"))
                                   .toList()) {
    // There is no break, so the last group with this status in the sample's list is the one kept
    // as the newest.
    if (group.toMap().value(QStringLiteral("status")).toString() ==
        QStringLiteral("已定货"))
      newest = group.toMap();
  }
  QVERIFY(!newest.isEmpty());
  const QString text =
      newest.value(QStringLiteral("customer_name")).toString() +
      QStringLiteral(" 新订单 ") +
      newest.value(QStringLiteral("group_code")).toString();

  HasOrderWidget notice;
  // The intervals are set before the notice is first shown. It need not be visible the moment
  // show() returns, so its visibility is polled.
  notice.setTickIntervals(1, 1000, 1000);
  QSignalSpy checked(&notice, &HasOrderWidget::sCheckOrderStatus);
  notice.show(text, newest.value(QStringLiteral("id")).toString());
  QTRY_VERIFY(notice.isVisible());
  QCOMPARE(notice.findChild<QLabel *>(QStringLiteral("lblText"))->text(), text);
  QTest::mouseClick(notice.findChild<Button *>(QStringLiteral("btnCheck")),
                    Qt::LeftButton);
  QCOMPARE(checked.count(), 1);
  // The signal carries the text of the notice, not the group's id that was given as the second
  // argument.
  QCOMPARE(checked.first().first().toString(), text);
  QVERIFY(!notice.isVisible());

  notice.show(text, newest.value(QStringLiteral("id")).toString());
  QTRY_VERIFY(notice.isVisible());
  QTest::mouseClick(notice.findChild<Button *>(QStringLiteral("btnIgnore")),
                    Qt::LeftButton);
  QVERIFY(!notice.isVisible());
  // The count is still 1 from the first round, which shows that 忽略 closes the notice without
  // handing it on as 查看 does.
  QCOMPARE(checked.count(), 1);
}

// The factory's order version switched and taken by the service: the
// program restarts into it.
void TestSampleScreens::orderVersion() {
  QVERIFY(signIn(SampleLibrary::FactoryUser, SampleLibrary::FactoryPassword));
  const QString before = Fendal::VSetting().text(QStringLiteral("order_type"));
  // Puts back the order version and clears the restarter whichever way the slot ends. The
  // restarter refers to a counter on this stack, so it must not stay set after the slot returns.
  const auto restore = qScopeGuard([before] {
    Fendal::VSetting().setValue(QStringLiteral("order_type"), before);
    OrderTypeSetting::setRestarter(nullptr);
  });
  int restarts = 0;
  // Takes the place of the real restart, which would end the test process. It ignores the program
  // and its arguments and only counts.
  OrderTypeSetting::setRestarter(
      [&restarts](const QString &, const QStringList &) { ++restarts; });

  VomixTest::DialogAnswerer answerer;
  answerer.acceptNext();
  OrderTypeSetting form;
  form.show();
  QCOMPARE(form.woodCheck()->isChecked(), before == QLatin1String("wood"));
  // Flips the box instead of setting a fixed value, so the test makes a real change whichever
  // version the account starts with.
  form.woodCheck()->setChecked(!form.woodCheck()->isChecked());
  QTest::mouseClick(form.saveButton(), Qt::LeftButton);
  QTRY_COMPARE_WITH_TIMEOUT(restarts, 1, kLoadTimeout);
  QVERIFY(answerer.lastSeen().texts.contains(
      QStringLiteral("订单版本修改成功，程序将重新启动！")));
  // The setting must have changed to the opposite version: wood becomes alum, and anything else
  // becomes wood.
  QCOMPARE(Fendal::VSetting().text(QStringLiteral("order_type")),
           before == QLatin1String("wood") ? QStringLiteral("alum")
                                           : QStringLiteral("wood"));
}

// Two screens that load nothing: the library row names the factory's
// libraries and reports the one clicked; the matching panel darkens a
// sample door's picture by half.
void TestSampleScreens::libraryRowAndMatchPanel() {
  QVERIFY(signIn(SampleLibrary::FactoryUser, SampleLibrary::FactoryPassword));
  QMap<QString, QString> libraries;
  for (const QVariant &library : SampleLibrary::build()
                                     .value(QStringLiteral("first"))
                                     .toMap()
                                     .value(QStringLiteral("library"))
                                     .toList())
    libraries.insert(library.toMap().value(QStringLiteral("id")).toString(),
                     library.toMap().value(QStringLiteral("name")).toString());
  QCOMPARE(libraries.size(), 3);
  LibShowWdt row;
  row.setLibraries(libraries);
  row.show();
  QStringList captions;
  for (Button *button : row.buttons())
    captions << button->text();
  // The map sorts by the id as text, and the buttons have to follow that order. This is what lets
  // the click on button 2 be compared with the third key below.
  QCOMPARE(captions, libraries.values());
  QSignalSpy changed(&row, &LibShowWdt::libChange);
  QTest::mouseClick(row.buttons().at(2), Qt::LeftButton);
  QCOMPARE(changed.count(), 1);
  QCOMPARE(changed.first().first().toString(), libraries.keys().at(2));
  // The signal reports two things about the click: the library's id and the position of its
  // button.
  QCOMPARE(changed.first().at(1).toInt(), 2);

  const QString thumb =
      sampleRow("product", 101).value(QStringLiteral("thumb_url")).toString();
  const QString cached = PhotoManager::cachePathForUrl(thumb);
  PhotoManager::ensurePictureDownloaded(thumb, cached);
  // Converted to a format without transparency, so the colours read from this image are the ones
  // the label paints.
  const QImage door = QImage(cached).convertToFormat(QImage::Format_RGB32);
  QVERIFY(!door.isNull());
  QLabel picture;
  picture.setPixmap(QPixmap::fromImage(door));
  picture.setFixedSize(door.size());
  // Placed on the label as its child and given the same area, so grabbing the label paints the
  // panel over the picture. The label is the same size as the picture, which keeps the pixel
  // positions equal in both images.
  auto *panel = new MatchCenterWidget(&picture);
  panel->setGeometry(picture.rect());
  panel->setProperty("color", 128);
  const QImage shown = picture.grab().toImage();
  for (const QPoint &at : {QPoint(door.width() / 3, door.height() / 3),
                           QPoint(door.width() / 2, door.height() / 2)}) {
    const QColor under = door.pixelColor(at);
    const QColor over = shown.pixelColor(at);
    // Each channel has to be half of what lies below it, give or take 3. A red of 200 under the
    // panel may show as 97 to 103. The margin covers the rounding of the blend.
    QVERIFY2(qAbs(over.red() - under.red() / 2) <= 3 &&
                 qAbs(over.green() - under.green() / 2) <= 3 &&
                 qAbs(over.blue() - under.blue() / 2) <= 3,
             qPrintable(over.name() + QStringLiteral(" over ") + under.name()));
  }
}

// The older slideshow of the sample brand: the set-up list names the
// brand's three carousel pictures, and their pictures are what plays.
void TestSampleScreens::olderSlideshow() {
  QVERIFY(signIn(SampleLibrary::FactoryUser, SampleLibrary::FactoryPassword));
  QStringList slides;
  QStringList files;
  for (const QVariant &slide : SampleLibrary::build()
                                   .value(QStringLiteral("first"))
                                   .toMap()
                                   .value(QStringLiteral("tv_photo"))
                                   .toList()) {
    slides << slide.toMap().value(QStringLiteral("name")).toString();
    files << slide.toMap().value(QStringLiteral("file_url")).toString();
  }
  QCOMPARE(slides.size(), 3);

  // the machine may have no media backend
  MediaPlayer::setFactory(
      [](QObject *parent) { return new VomixTest::FakeMediaPlayer(parent); });
  VideoOutput::setFactory(
      [](QWidget *parent) { return new VomixTest::FakeVideoOutput(parent); });
  // Sets both factories back to empty ones. It is declared before the slideshow, so the slideshow
  // with its fake player is destroyed first and the factories are reset after it.
  const auto backend = qScopeGuard([] {
    MediaPlayer::setFactory(MediaPlayer::Factory());
    VideoOutput::setFactory(VideoOutput::Factory());
  });
  VomixTest::DialogAnswerer answerer;
  TVShowDlg show;
  show.resize(1200, 800);
  show.show();
  show.loadData();
  // The set-up dialog's model is read here although the dialog has not been opened yet; it exists
  // and is filled by the slideshow's own load.
  QTRY_COMPARE_WITH_TIMEOUT(show.setDlg()->model()->names(), slides,
                            kLoadTimeout);
  QCOMPARE(show.setDlg()->brand(), QStringLiteral("样品家居"));
  const auto playing = [&show] {
    QStringList names;
    for (const QVariantMap &picture : show.picturePlayList())
      names << picture.value(QStringLiteral("file_url")).toString();
    return names;
  };
  // What plays is compared by file address and in order, while the set-up list was compared by
  // name, so both views of the same three slides are covered.
  QTRY_COMPARE_WITH_TIMEOUT(playing(), files, kLoadTimeout);

  QTest::mouseClick(show.setButton(), Qt::LeftButton);
  QVERIFY(show.setDlg()->isVisible());
  QCOMPARE(show.setDlg()->view()->itemModel()->rowCount(), slides.size());
  show.setDlg()->close();
  QVERIFY2(answerer.seen().isEmpty(),
           qPrintable(answerer.lastSeen().texts.join(QLatin1Char(' '))));
}

// A dealer the factory adds with the dealer form's command signs in through
// the program's sign-in window with the account and password sent, and its
// first load brings its libraries and the albums given to it.
// 图库's 客户价格 as the sample dealer works it: the button shows for the
// dealer, whose account may set prices (the factory's page has none), the
// panel lists the library's products, and a retail price changed there
// reaches the service under the dealer's id, as the next full load reads it,
// and the dealer's own price table.
void TestSampleScreens::clientPricesFromTheLibraryPage()
{
    QVERIFY(signIn(SampleLibrary::DealerUser, SampleLibrary::DealerPassword));
    VomixTest::DialogAnswerer answerer;
    QWidget window;
    window.resize(1400, 900);
    auto *layout = new QVBoxLayout(&window);
    auto *page = new PhotoShowDlg(&window);
    layout->addWidget(page);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    page->openProducts();
    ProductView *grid = page->productView();
    // The conditions build on each other: the grid must exist, have finished loading and hold at
    // least one product, as the price panel needs products to list.
    QTRY_VERIFY_WITH_TIMEOUT(grid && grid->isLoaded() && grid->proxy()->rowCount() > 0, kLoadTimeout);
    auto *button = page->findChild<QPushButton *>(QStringLiteral("btn_price"));
    QVERIFY(button && button->isVisible());
    QTest::mouseClick(button, Qt::LeftButton);
    ProductPriceWidget *panel = grid->priceWidget();
    QVERIFY(panel && panel->isVisible());
    auto *table = panel->findChild<QTableWidget *>(QStringLiteral("tableWidget"));
    QVERIFY(table && table->rowCount() > 0);
    // The id of the first product is kept in the user role of its first cell. Whatever product
    // stands there is used, so the test does not depend on the order of the products.
    const QString id = table->item(0, 0)->data(Qt::UserRole).toString();
    QVERIFY(!id.isEmpty());
    table->item(0, 2)->setText(QStringLiteral("3456.5"));
    QSignalSpy reloaded(panel, &ProductPriceWidget::sReloadProduct);
    answerer.acceptNext(); // the save is said
    QTest::mouseClick(panel->findChild<Button *>(QStringLiteral("btnYes")), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(reloaded.count(), 1, kLoadTimeout);
    // The signal and the answered message can come in either order, so both are awaited before the
    // panel is expected to be closed.
    QTRY_COMPARE_WITH_TIMEOUT(answerer.pending(), 0, kLoadTimeout);
    QVERIFY(!panel->isVisible());
    QCOMPARE(answerer.seen().size(), 1);
    QVERIFY2(answerer.lastSeen().texts.contains(QStringLiteral("价格已保存")),
             qPrintable(answerer.lastSeen().texts.join(QLatin1Char(' '))));

    const QString dealer = Fendal::VSetting().text(QStringLiteral("client_id"));
    QVERIFY(!dealer.isEmpty());
    bool ok = false;
    // Repeats the full load with a direct command, because the local table could hold the new
    // price even if the service had not kept it.
    const QVariantMap loaded = parse(Fendal::VNetwork::getInstance(QStringLiteral("defalut"))
                                             ->runCmd(QStringLiteral("&cmd=load_all_sql_first"), false),
                                     ok)
                                       .toMap();
    QVERIFY(ok);
    QStringList kept;
    for (const QVariant &row : loaded.value(QStringLiteral("client_product_price")).toList()) {
        const QVariantMap price = row.toMap();
        if (price.value(QStringLiteral("pid")).toString() == id)
            kept << price.value(QStringLiteral("client_id")).toString() + QLatin1Char(':')
                            + price.value(QStringLiteral("price")).toString();
    }
    // Expects a single entry for this product, made of dealer id and price. For a dealer with id
    // 21 it reads 21:3456.5; a second row or one under another dealer would make the lists differ.
    QCOMPARE(kept, QStringList { dealer + QStringLiteral(":3456.5") });
    QSqlQuery query(Fendal::VDataBase::getInstance()->getDataBase());
    QVERIFY(query.prepare(QStringLiteral("SELECT price FROM client_product_price WHERE pid = ? AND client_id = ?")));
    query.addBindValue(id);
    query.addBindValue(dealer);
    QVERIFY(query.exec() && query.next());
    QCOMPARE(query.value(0).toString(), QStringLiteral("3456.5"));
}

// Works in three stages: the factory adds the dealer by a direct command, the dealer's first login
// is answered by hand up to the change of password, and signIn() then logs in with the new
// password. The settings and the album table are read afterwards to see what the first load
// brought.
void TestSampleScreens::anAddedDealerSignsInThroughTheProgram()
{
    QVERIFY(signIn(SampleLibrary::FactoryUser, SampleLibrary::FactoryPassword));
    const QString id = Fendal::VNetwork::getInstance(QStringLiteral("friend-dolmu"))
            ->runCmd(Fendal::VCommand(QStringLiteral("add_new_client"))
                             .add(QStringLiteral("id"), QStringLiteral("-1"))
                             .add(QStringLiteral("name"), QStringLiteral("程序里的经销商"))
                             .add(QStringLiteral("phone"), QStringLiteral("13700003333"))
                             .add(QStringLiteral("password"), QStringLiteral("pw3333"))
                             .add(QStringLiteral("city"), QStringLiteral("杭州"))
                             .add(QStringLiteral("city_remark"), QString())
                             .add(QStringLiteral("f_id"), QStringLiteral("1"))
                             .add(QStringLiteral("brand"), QStringLiteral("样品家居"))
                             .add(QStringLiteral("address"), QString())
                             .add(QStringLiteral("contact_phone"), QString())
                             .add(QStringLiteral("libs"), QStringLiteral("衣柜"))
                             .add(QStringLiteral("albums"), QStringLiteral("新品画册"))
                             .add(QStringLiteral("area_id"), QString()),
                     false);
    QVERIFY2(id.toInt() > 0, qPrintable(id));

    // its first sign-in asks for a password of its own, and then signs in with it
    {
        if (m_login)
            delete m_login->mainWindow();
        // The login is taken down here without signIn(), so the remembered account has to be
        // forgotten. Otherwise a later call for the factory would return at once with no factory
        // signed in.
        m_account.clear();
        VomixTest::DialogAnswerer firstSignIn;
        // Fills every text field of the dialog with the same new password, so a field that asks
        // for it a second time matches, and then presses the dialog's ok button.
        firstSignIn.answerNext([](QWidget *dialog) {
            for (QLineEdit *edit : dialog->findChildren<QLineEdit *>())
                edit->setText(QStringLiteral("newpw3333"));
            if (QWidget *ok = dialog->findChild<QWidget *>(QStringLiteral("ok")))
                QTest::mouseClick(ok, Qt::LeftButton);
        });
        // then it says the password changed, to sign in with the new one
        firstSignIn.acceptNext();
        m_login.reset(new Login);
        // The spy has to be attached between creating the Login and starting the login, as the
        // signal belongs to the logic object of this one window.
        QSignalSpy changed(m_login->logic(), &LoginLogic::newPsswrdReceived);
        m_login->show();
        m_login->loginWith(QStringLiteral("13700003333"), QStringLiteral("pw3333"));
        QTRY_COMPARE_WITH_TIMEOUT(changed.count(), 1, kLoadTimeout);
        QCOMPARE(changed.first().first().toString(), QStringLiteral("yes"));
        QTRY_COMPARE_WITH_TIMEOUT(firstSignIn.pending(), 0, kLoadTimeout);
        QVERIFY2(firstSignIn.lastSeen().texts.contains(QStringLiteral("密码已修改，请用新密码登录")),
                 qPrintable(firstSignIn.lastSeen().texts.join(QLatin1Char('|'))));
        // After the change of password the program must not have gone on to the main window; the
        // user has to sign in again. The block ends here, so this answerer is gone before signIn()
        // makes its own.
        QVERIFY(!m_login->mainWindow());
    }
    // The third argument is needed because this is a dealer other than the sample's; signIn()
    // would not recognise it by name and would leave the two download messages unanswered.
    QVERIFY2(signIn("13700003333", "newpw3333", true), "the added dealer did not sign in");
    Fendal::VSetting settings;
    QCOMPARE(settings.value(QStringLiteral("id")).toString(), id);
    QCOMPARE(settings.value(QStringLiteral("user_type")).toString(), QStringLiteral("1"));
    QCOMPARE(settings.value(QStringLiteral("libs")).toString(), QStringLiteral("衣柜"));
    QStringList albums;
    QSqlQuery query(Fendal::VDataBase::getInstance()->getDataBase());
    QVERIFY(query.exec(QStringLiteral("SELECT name FROM album_cover")));
    while (query.next())
        albums << query.value(0).toString();
    QVERIFY2(albums.contains(QStringLiteral("新品画册")), qPrintable(albums.join(QLatin1Char(','))));
    // Leaves the factory signed in, so the slots that follow do not start on the new dealer's
    // account and library.
    QVERIFY(signIn(SampleLibrary::FactoryUser, SampleLibrary::FactoryPassword));
}

// The log covers the run since the service was started, so it speaks for all slots before this one
// and has to run after them. A slot declared later would not be covered. On failure the whole log
// is printed, which shows the command concerned.
void TestSampleScreens::serviceKnewEveryCommand() {
  QVERIFY2(!m_service.log().contains(QStringLiteral("unknown command")),
           qPrintable(m_service.log()));
}

// The class with its Q_OBJECT macro is declared in this source file and not in a header, so the
// generated moc code has to be included below it.
VOMIX_TEST_MAIN(TestSampleScreens)
#include "tst_samplescreens.moc"

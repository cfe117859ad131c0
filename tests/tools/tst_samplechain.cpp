#include "testmain.h"

#include "accountstatus.h"
#include "albumbottomwidget.h"
#include "albumcatelogwidget.h"
#include "albumcovermodel.h"
#include "albumcoverproxymodel.h"
#include "albumcoverview.h"
#include "albumcoverwidget.h"
#include "albumdlg.h"
#include "albumitem.h"
#include "albumitemmodel.h"
#include "albumlistview.h"
#include "albumview.h"
#include "bomlistview.h"
#include "button.h"
#include "chatpage.h"
#include "catelogitem.h"
#include "caseimageviewer.h"
#include "caseloadview.h"
#include "caseloadwdt.h"
#include "factorycaseview.h"
#include "cformatfield.h"
#include "clienteditdlg.h"
#include "company.h"
#include "companyintroduction.h"
#include "companyothermodel.h"
#include "tvnewsdlg.h"
#include "tvnewswidget.h"
#include "photomanager.h"
#include "clientadd.h"
#include "clientmanagewidget.h"
#include "companywidget.h"
#include "corder.h"
#include "customeractivity.h"
#include "customerorder.h"
#include "feedbackdlg.h"
#include "logindetail.h"
#include "loginrecord.h"
#include "loginuser.h"
#include "loginwidget.h"
#include "mainorder.h"
#include "mymessage.h"
#include "offlinedlg.h"
#include "productinfo.h"
#include "recentlistview.h"
#include "recentloginwidget.h"
#include "unreadmessage.h"
#include "corderformat.h"
#include "deployment.h"
#include "dwbar.h"
#include "dwframe.h"
#include "dwscene.h"
#include "dwview.h"
#include "dwwidget.h"
#include "dialoganswerer.h"
#include "dlgformat.h"
#include "drawviewer.h"
#include "editionconfig.h"
#include "griddraw.h"
#include "grideditscene.h"
#include "grideditview.h"
#include "bomlistwidget.h"
#include "listroles.h"
#include "localordermaintableview.h"
#include "localordertableviewitemoperationwidget.h"
#include "locaordermainwgt.h"
#include "login.h"
#include "mainwindow.h"
#include "mainwindowutil.h"
#include "fakemediaplayer.h"
#include "fakevideooutput.h"
#include "focusmark.h"
#include "focusring.h"
#include "windowreturn.h"
#include "imageviewer.h"
#include "tvitem.h"
#include "tvthumbnailcache.h"
#include "vxtvimageviewer.h"
#include "vxtvmanageview.h"
#include "vxtvmanagewidget.h"
#include "vxtvselectview.h"
#include "vxtvselectwidget.h"
#include "vxtvshowwidget.h"
#include "musicdlg.h"
#include "matchdlg.h"
#include "matchscene.h"
#include "matchview.h"
#include "ordercartmaindelegate.h"
#include "ordercartmaintableview.h"
#include "ordercartmainwgt.h"
#include "ordercartoperationtableview.h"
#include "ordercartoperationwgt.h"
#include "ordercellamountwgt.h"
#include "ordertableviewitemwidget.h"
#include "productdetailwgt.h"
#include "productdetailwgtform.h"
#include "productlistview.h"
#include "productshowwidgetex.h"
#include "catelogex.h"
#include "catelogexcell.h"
#include "colorlistview.h"
#include "ordermessagebox.h"
#include "money.h"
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
#include "ordertableview.h"
#include "orderview.h"
#include "outlinetext.h"
#include "photoshowdlg.h"
#include "polygonitem.h"
#include "productitem.h"
#include "productitemdata.h"
#include "productview.h"
#include "quicklinkcellwgt.h"
#include "quicklinkwgt.h"
#include "roommodel.h"
#include "roomview.h"
#include "confirmanswerer.h"
#include "editdlg.h"
#include "editscene.h"
#include "editview.h"
#include "lineitem.h"
#include "warnanswerer.h"
#include "vxmusiclistview.h"
#include "vxmusicmanagewidget.h"
#include "vxusercontrolcontainer.h"
#include "vxusergroupmodel.h"
#include "vxusersortfiltermodel.h"
#include "samplelibrary.h"
#include "screenchecks.h"
#include "serviceprocess.h"
#include "setlogodlg.h"
#include "othersettingdlgex.h"
#include "sortproxymodel.h"
#include "startup.h"
#include "tiplabel.h"
#include "vdatabase.h"
#include "vnetwork.h"
#include "vpaths.h"
#include "vsetting.h"
#include "vxbomitem.h"
#include "vxcloudfilecatelogmodel.h"
#include "vxcloudfilefiltermodel.h"
#include "vxclouddatawidget.h"
#include "vxcompanycontainer.h"
#include "vxmaincontainer.h"
#include "vxcatelogview.h"
#include "vxforumcontainer.h"
#include "vxproductbomview.h"
#include "vxproductitem.h"
#include "vxproductscene.h"
#include "vxproductscenebommodel.h"
#include "vxproductscenemodel.h"
#include "vxproductwidget.h"

#include <QAbstractProxyModel>
#include <QAbstractScrollArea>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScreen>
#include <QScrollBar>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QDeadlineTimer>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QGraphicsPixmapItem>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTableWidget>
#include <QTabBar>
#include <QTimer>
#include <QUndoStack>
#include <QTabWidget>

using VomixTest::ServiceProcess;

namespace {

// Long enough for the sanitizer build on two busy cores.
const int kStepTimeout = 60000;

// The chat page's Qt WebEngine runs headless: no sandbox, no GPU. Set before
// the application exists.
const bool kWebEngineHeadless = [] {
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --no-sandbox");
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    qputenv("QT_QUICK_BACKEND", "software");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    return true;
}();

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

// The buttons of `window` a user cannot see whole: cut by the window, by
// a panel, or by a scroll area sideways or where it cannot scroll. A button wholly
// out of sight inside a panel that lies partly outside the window (a drawer
// slid away) is left alone, as is one inside a scroll area scrolled away.
QStringList cutButtons(QWidget *window)
{
    QStringList cut;
    for (QWidget *button : window->findChildren<QWidget *>()) {
        if (!button->isVisible() || button->window() != window || button->width() <= 0 || button->height() <= 0)
            continue;
        if (!qobject_cast<QAbstractButton *>(button) && !button->inherits("Button") && !button->inherits("ImageTextButton"))
            continue;
        bool drawer = false;
        bool clipped = false;
        QString by;
        QRect visible = button->rect();
        for (QWidget *up = button; up != window; up = up->parentWidget()) {
            QWidget *parent = up->parentWidget();
            if (up != button && !window->rect().contains(QRect(up->mapTo(window, QPoint(0, 0)), up->size())))
                drawer = true;
            const QPoint at = button->mapTo(parent, QPoint(0, 0));
            const QRect before = visible;
            visible = visible.intersected(parent->rect().translated(-at));
            if (visible == before)
                continue;
            // a scroll area's viewport may clip a button above or below, where
            // it scrolls to; a page that must be scrolled sideways to reach
            // its buttons is too wide for the screen
            auto *area = qobject_cast<QAbstractScrollArea *>(parent->parentWidget());
            if (area && area->viewport() == parent && before.width() == visible.width()
                && area->verticalScrollBar()->isVisible())
                continue;
            clipped = true;
            by = QString::fromLatin1(parent->metaObject()->className()) + QLatin1Char(' ') + parent->objectName();
        }
        // and the window's own edge
        const QPoint inWindow = button->mapTo(window, QPoint(0, 0));
        const QRect before = visible;
        visible = visible.intersected(window->rect().translated(-inWindow));
        if (visible != before) {
            clipped = true;
            by = QStringLiteral("the window");
        }
        if (!clipped || (visible.isEmpty() && drawer))
            continue;
        QString name = button->objectName();
        if (auto *push = qobject_cast<QAbstractButton *>(button))
            name += QLatin1Char(' ') + push->text();
        else if (auto *label = qobject_cast<QLabel *>(button))
            name += QLatin1Char(' ') + label->text();
        cut << QStringLiteral("%1 \"%2\" %3x%4 at %5,%6 shows %7x%8, cut by %9")
                        .arg(QLatin1String(button->metaObject()->className()), name.trimmed())
                        .arg(button->width()).arg(button->height())
                        .arg(button->mapTo(window, QPoint(0, 0)).x()).arg(button->mapTo(window, QPoint(0, 0)).y())
                        .arg(visible.width()).arg(visible.height()).arg(by);
    }
    return cut;
}

// The program's own pictures that a button of `window` draws more than half
// as large again as they are made, in width or height: a picture is made at
// the size a screen shows it.
QStringList stretchedPictures(QWidget *window)
{
    QStringList stretched;
    for (Button *button : window->findChildren<Button *>()) {
        if (!button->isVisible() || button->imageCentered() || !button->picturePath().startsWith(QLatin1Char(':')))
            continue;
        const QSize own = button->pictureSize();
        if (own.isEmpty())
            continue;
        if (button->width() * 2 > own.width() * 3 || button->height() * 2 > own.height() * 3)
            stretched << QStringLiteral("%1 (%2x%3) drawn %4x%5 by %6")
                                 .arg(button->picturePath()).arg(own.width()).arg(own.height())
                                 .arg(button->width()).arg(button->height()).arg(button->objectName());
    }
    stretched.removeDuplicates();
    return stretched;
}

// Keeps a widget from painting while a picture is taken without it.
class PaintSwallower : public QObject
{
public:
    bool eventFilter(QObject *, QEvent *event) override { return event->type() == QEvent::Paint; }
};

// Whether `lower` lies beneath `upper` where they overlap: the child of
// their nearest common parent that holds `lower` is stacked before the one
// that holds `upper`.
bool stackedBeneath(QWidget *lower, QWidget *upper)
{
    for (QWidget *up = upper; up && up->parentWidget(); up = up->parentWidget()) {
        QWidget *parent = up->parentWidget();
        if (!parent->isAncestorOf(lower))
            continue;
        QWidget *down = lower;
        while (down->parentWidget() != parent)
            down = down->parentWidget();
        const QObjectList order = parent->children();
        return order.indexOf(down) < order.indexOf(up);
    }
    return false;
}

// The window's own buttons that show through `panel`, a page laid over it:
// the window's picture where the page lies changes when such a button is
// left unpainted.
QStringList buttonsShowingThrough(QWidget *panel)
{
    QStringList through;
    QWidget *window = panel->window();
    if (panel == window || !panel->isVisible())
        return through;
    const QRect panelRect(panel->mapTo(window, QPoint(0, 0)), panel->size());
    for (QWidget *button : window->findChildren<QWidget *>()) {
        if (!button->isVisible() || button->window() != window || panel->isAncestorOf(button))
            continue;
        if (!qobject_cast<QAbstractButton *>(button) && !button->inherits("Button") && !button->inherits("ImageTextButton"))
            continue;
        const QRect under = panelRect.intersected(QRect(button->mapTo(window, QPoint(0, 0)), button->size()));
        if (under.isEmpty() || button->isAncestorOf(panel) || !stackedBeneath(button, panel))
            continue;
        const QImage shown = window->grab(under).toImage();
        PaintSwallower swallower;
        const QList<QWidget *> parts = QList<QWidget *>() << button << button->findChildren<QWidget *>();
        for (QWidget *part : parts)
            part->installEventFilter(&swallower);
        const QImage without = window->grab(under).toImage();
        for (QWidget *part : parts)
            part->removeEventFilter(&swallower);
        if (shown != without) {
            QString label = button->objectName();
            if (auto *push = qobject_cast<QAbstractButton *>(button))
                label += QLatin1Char(' ') + push->text();
            through << QStringLiteral("%1 \"%2\" at %3,%4").arg(QLatin1String(button->metaObject()->className()),
                                                               label.trimmed())
                               .arg(under.x()).arg(under.y());
        }
    }
    return through;
}

// Where QDesktopServices would have sent the browser.
class UrlRecorder : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> urls;

public slots:
    void open(const QUrl &url) { urls << url; }
};

} // namespace

// The whole program against the sample service program: sign-in, the load,
// the product library, a product's page with a material put on it, the
// room library and a room's matching window, where glass is chosen for a
// panel of the door standing in the room, the dealers and the order centre,
// where a measured sales order is placed with the factory, and on through
// every module button, in the editions that show further ones; then every
// tile of the home page, the icon column, the recent sign-ins and the slots
// no button reaches; then the screens the sample dealer sees, ending with the
// exit. The walks share one sample service and run in this order. Every
// check names the step a user would be at.
// scripts/screenshots.sh runs it under Xvfb to take the README's pictures;
// the suite runs it under Xvfb at 1280x720 as well, for the layout checks.
class TestSampleChain : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void fromSignInToARenderedMaterialAndTheRooms();
    void everyTileOfTheHomePageAndTheSlotsNoButtonReaches();
    void theScreensADealerSees();
    void anOrderFromTheProductPageToTheFactory();
    void oneProductPricedAlikeOnItsPageAndInARoom();
    void aSavedOrderPlacedFromTheLocalOrders();
    void aQuoteFromTheFactoryReadByTheDealer();

private:
    // Signs in through the sign-in window and waits for the main window;
    // null when it never showed.
    MainWindow *signIn(const char *user, const char *password);
    // What the product shows once its area renders have all ended.
    QImage settledPicture(VXProductItem *product);
    // With VOMIX_SCREENSHOTS naming a folder, the window of `widget` is kept
    // there as `name`.png once `ready` holds: the README's pictures.
    void shoot(QWidget *widget, const char *name, const std::function<bool()> &ready);
    // A page laid over a window lets none of the window's own buttons show
    // through; and on a real screen of 1280x720 and up (the X server walks
    // of the suite and of the screenshots), every button of the window of
    // `widget` shows whole and no picture is stretched.
    void checkButtonsWhole(QWidget *widget, const char *name);
    // A real screen of 1280x720 and up shows `widget`: the offscreen
    // platform's small screen squeezes every window.
    static bool onLargeScreen(QWidget *widget);
    // Tab round `root` (from the first control in `startIn`, where one is
    // named): at every stop the focus stays inside it and the ring shows
    // where it went;
    // the focus then goes back where it was and the ring away, so the walk
    // and its pictures go on as before.
    static QStringList leavable(QWidget *root, QWidget *startIn = nullptr);

    // What an order panel shows of the line it prices: 单价, 总价, the
    // price rows and the chosen attributes.
    static QVariantMap panelShows(ProductDetailWgt *panel);
    static QString described(const QVariant &value);
    // Types 913 x 1017 into an order panel, waits for its prices (with
    // `material` among its attributes when one is named), keeps what it
    // shows in `shown` and puts the line into the cart.
    void priceAndPlace(ProductDetailWgt *panel, const QString &material, const char *step, QVariantMap *shown);
    // Opens the product's page from the library, lays `materialId` into
    // `area` (none: the defaults) and orders it through priceAndPlace.
    void placeFromProductPage(MainWindow *window, const QString &productId, const QString &area,
                              const QString &materialId, const QString &material, const char *step, QVariantMap *shown);
    // The same in the matching window, for the product it shows, in
    // `colour` (none: as it comes).
    void placeFromRoom(MatchDlg *match, const QString &colour, const QString &area, int materialId,
                       const QString &material, const char *step, QVariantMap *shown);
    // The texts of the order centre's message boxes shown in `window`.
    static QString orderMessages(QWidget *window);
    // 厂家订单 searched for `text` until it lists `rows` groups.
    static bool searchFactoryGroups(OrderMainWindow *orders, const QString &text, int rows);
    // A double click on the group of `row` until its detail shows `lines` lines.
    static bool openFactoryGroup(OrderMainWindow *orders, int row, int lines);

    // The walk is at the step `name`: what is found from here on without a
    // check of its own (a dialog answered, a dialog shown without its
    // window) is named under it.
    void step(const char *name);
    // Fails the test function for `faults` found at `where` and lets the
    // walk go on, so that one walk names every screen's faults.
    static void report(const QString &where, const QStringList &faults);
    // Leaves `shown` as a user would, by Escape where it has a way back
    // (Return where its default button is the way on), and checks that it
    // is gone and that `under` shows and takes the keys again. Where the
    // key does not leave it, the fault is named under `name` and
    // `otherwise` leaves it as the walk did before, so the walk goes on.
    void leave(QWidget *shown, QWidget *under, const char *name, const std::function<void(QWidget *)> &otherwise,
               int key = Qt::Key_Escape);
    // An answer for a dialog that leaves it the same way: what is wrong is
    // named under the step the walk is at.
    VomixTest::DialogAnswerer::Answer keyAnswer(int key = Qt::Key_Escape);

    // Every dialog shown without its window, and what the dialogs the walk
    // answers show wrong, each under the step that showed it: read at every
    // check and at the end of every test function and of the test case.
    QScopedPointer<VomixTest::ScreenChecks::StepFaults> m_faults;
    // A step of the test function was not measured: the screen is smaller
    // than the checks need.
    QString m_unmeasured;

    QString m_folder;
    ServiceProcess m_service;
    QScopedPointer<Login> m_login;
};

void TestSampleChain::initTestCase()
{
    m_folder = VomixTest::TestEnvironment::root() + QStringLiteral("/library");
    QString error;
    QVERIFY2(SampleLibrary::write(m_folder, &error), qPrintable(error));
    QVERIFY(m_service.start({ QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--data"), m_folder,
                              QStringLiteral("--quiet") }));

    // the program's settings point at the sample service
    QVERIFY(QFile::copy(m_folder + QStringLiteral("/config.conf"), Fendal::VPaths::dataDir() + QStringLiteral("/config.conf")));
    QVERIFY2(EditionConfig::instance()->load(), "sign in: the sample's edition file does not load");
    Fendal::VSetting settings;
    const QString host = QStringLiteral("127.0.0.1:%1").arg(m_service.port());
    settings.setValue(QLatin1String(Deployment::ApiHostKey), host);
    settings.setValue(QLatin1String(Deployment::SecondServerKey), host);
    settings.setValue(QLatin1String(Deployment::PortalHostKey), host);
    settings.setValue(QLatin1String(Deployment::NetworkCheckHostKey), QStringLiteral("localhost"));
    settings.setValue(QLatin1String(MainWindowUtil::SupporterHostKey), host);
    // and the object storage too, as scripts/run.sh sets it: the walk's
    // uploads stay in the sample service
    const QString store = QStringLiteral("http://") + host;
    settings.setValue(QStringLiteral("oss_endpoint"), store);
    settings.setValue(QStringLiteral("oss_picture_host"), store);
    settings.setValue(QStringLiteral("oss_picture_host2"), store);
    Startup::registerEndpoints();

    // the ring shows where Tab took the keys, and a closed dialog window
    // hands them back, as the program switches both on
    FocusRing::install();
    WindowReturn::install();
    m_faults.reset(new VomixTest::ScreenChecks::StepFaults);
    VomixTest::DialogAnswerer::setInspector([this](QWidget *shown) {
        QPointer<QWidget> dialog(shown);
        if (!onLargeScreen(dialog))
            return;
        const QString name = QString::fromLatin1(dialog->metaObject()->className());
        using namespace VomixTest::ScreenChecks;
        // a dialog that is a window of its own takes the focus once the
        // window system makes it active
        QTest::qWaitFor([dialog] { return !dialog || focusOutside(dialog).isEmpty(); }, 5000);
        if (!dialog)
            return;
        QStringList faults = focusOutside(dialog) + unreadableTexts(dialog) + cutTexts(dialog) + misshapenPictures(dialog);
        if (faults.isEmpty())
            faults << leavable(dialog);
        for (QString &fault : faults)
            fault.prepend(name + QStringLiteral(": "));
        m_faults->add(faults);
    });
}

void TestSampleChain::cleanupTestCase()
{
    VomixTest::DialogAnswerer::setInspector(nullptr);
    FocusRing::uninstall();
    WindowReturn::uninstall();
    m_login.reset();
    m_service.stop();
    // what showed as the last windows went
    if (m_faults)
        report(QStringLiteral("at the end of the walks"), m_faults->take());
}

void TestSampleChain::init()
{
    m_unmeasured.clear();
    if (m_faults)
        m_faults->setStep(QStringLiteral("the start of ") + QLatin1String(QTest::currentTestFunction()));
}

void TestSampleChain::cleanup()
{
    // a walk that stopped half-way leaves no window to the next
    if (m_login)
        delete m_login->mainWindow();
    m_login.reset();
    // found after the function's last check, named where it was found
    if (m_faults)
        report(QStringLiteral("at the end of ") + QLatin1String(QTest::currentTestFunction()), m_faults->take());
    if (!m_unmeasured.isEmpty() && !QTest::currentTestFailed())
        QSKIP(qPrintable(m_unmeasured));
}

void TestSampleChain::leave(QWidget *shown, QWidget *under, const char *name,
                            const std::function<void(QWidget *)> &otherwise, int key)
{
    QVERIFY2(shown && shown->isVisible(), qPrintable(QStringLiteral("%1: nothing shows to leave").arg(QLatin1String(name))));
    const QPointer<QWidget> left(shown);
    const QPointer<QWidget> below(under);
    const QStringList faults = VomixTest::ScreenChecks::leftByKey(shown, under, key);
    report(QString::fromUtf8(name), faults);
    if (left && left->isVisible())
        otherwise(left);
    // the keys put back where they belong, so that the next screen is
    // measured for its own faults
    if (!faults.isEmpty() && below && below->isVisible()) {
        below->window()->activateWindow();
        for (QWidget *w = below->nextInFocusChain(); w && w != below; w = w->nextInFocusChain()) {
            if (below->isAncestorOf(w) && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
                w->setFocus(Qt::OtherFocusReason);
                break;
            }
        }
    }
}

VomixTest::DialogAnswerer::Answer TestSampleChain::keyAnswer(int key)
{
    return [this, key](QWidget *shown) {
        const QPointer<QWidget> dialog(shown);
        const QString name = QString::fromLatin1(shown->metaObject()->className());
        QWidget *under = shown->parentWidget() ? shown->parentWidget()->window() : nullptr;
        VomixTest::DialogAnswerer::focusOnceActive(shown);
        QStringList faults = VomixTest::ScreenChecks::leftByKey(shown, under, key);
        for (QString &fault : faults)
            fault.prepend(name + QStringLiteral(": "));
        m_faults->add(faults);
        // answered as the walk answered it before, so it goes on
        if (auto *open = qobject_cast<QDialog *>(dialog.data()); open && open->isVisible()) {
            if (key == Qt::Key_Escape)
                open->reject();
            else
                open->accept();
        }
    };
}

void TestSampleChain::step(const char *name)
{
    m_faults->setStep(QString::fromUtf8(name));
}

void TestSampleChain::report(const QString &where, const QStringList &faults)
{
    if (!faults.isEmpty())
        QTest::qFail(qPrintable(where + QStringLiteral(": ") + faults.join(QStringLiteral("; "))), __FILE__, __LINE__);
}

MainWindow *TestSampleChain::signIn(const char *user, const char *password)
{
    m_login.reset(new Login);
    m_login->show();
    m_login->loginWith(QLatin1String(user), QLatin1String(password));
    if (!QTest::qWaitFor([this] { return qobject_cast<MainWindow *>(m_login->mainWindow()) && qobject_cast<MainWindow *>(m_login->mainWindow())->isVisible(); }, kStepTimeout))
        return nullptr;
    return qobject_cast<MainWindow *>(m_login->mainWindow());
}

QImage TestSampleChain::settledPicture(VXProductItem *product)
{
    const auto settled = [product] {
        const QList<VXBomItem *> items = product->bomItems();
        return !product->getRenderedPixmap().isNull()
                && std::none_of(items.cbegin(), items.cend(),
                                [](VXBomItem *item) { return item->isRendering() || item->isAwaitingMaterial(); });
    };
    QDeadlineTimer deadline(kStepTimeout);
    while (QTest::qWaitFor(settled, int(deadline.remainingTime()))) {
        // one more composition of the finished areas, so nothing is half in
        QSignalSpy composed(product, &VXProductItem::renderFinished);
        product->render();
        if (!QTest::qWaitFor([&composed] { return composed.count() > 0; }, int(deadline.remainingTime())))
            break;
        // an area whose material list came in meanwhile renders again: its
        // end is waited for in turn
        if (settled())
            return product->getRenderedPixmap().toImage().convertToFormat(QImage::Format_RGB32);
    }
    return QImage();
}

void TestSampleChain::checkButtonsWhole(QWidget *widget, const char *name)
{
    // checked as a user sees it, laid out: a picture set just now has its
    // layout still queued (a nested layout queues the next one)
    for (int pass = 0; pass < 4; ++pass)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // what the steps before this one found is named under them
    report(QStringLiteral("on the way to %1").arg(QLatin1String(name)), m_faults->take());
    const QStringList through = buttonsShowingThrough(widget);
    report(QStringLiteral("%1 shows the window's buttons through it").arg(QLatin1String(name)), through);
    if (!onLargeScreen(widget)) {
        const QSize screen = widget->window()->screen() ? widget->window()->screen()->availableSize() : QSize();
        if (m_unmeasured.isEmpty())
            m_unmeasured = QStringLiteral("the screen of %1x%2 is smaller than the 1280x680 the screen checks need: "
                                          "the walk ran, but its screens from %3 on were not measured")
                                   .arg(screen.width()).arg(screen.height()).arg(QLatin1String(name));
        return;
    }
    QWidget *window = widget->window();
    const QSize screen = window->screen()->availableSize();
    const QString at = QStringLiteral("%1 at %2x%3").arg(QLatin1String(name)).arg(screen.width()).arg(screen.height());
    report(at, cutButtons(window));
    const QStringList stretched = stretchedPictures(window);
    report(at + QStringLiteral(" stretches"), stretched);
    // what a user reads there: every text standing out and whole, every
    // picture in its shape
    using namespace VomixTest::ScreenChecks;
    QStringList faults = misshapenPictures(widget) + unreadableTexts(widget) + cutTexts(widget);
    // from the page's first control, so each screen is checked alike
    // whatever the walk last clicked; a page inside the main window hands
    // Tab on to the window's own bar, so the focus is to stay in the window
    faults << leavable(window, widget);
    report(at, faults);
}

bool TestSampleChain::onLargeScreen(QWidget *widget)
{
    const QScreen *screen = widget->window()->screen();
    const QSize size = screen ? screen->availableSize() : QSize();
    return size.width() >= 1280 && size.height() >= 680;
}

QStringList TestSampleChain::leavable(QWidget *root, QWidget *startIn)
{
    const QPointer<QWidget> before = QApplication::focusWidget();
    if (startIn) {
        for (QWidget *w = startIn->nextInFocusChain(); w && w != startIn; w = w->nextInFocusChain()) {
            if (startIn->isAncestorOf(w) && w->isVisible() && w->isEnabled()
                && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus) {
                w->setFocus(Qt::OtherFocusReason);
                break;
            }
        }
    }
    // the round scrolls what Tab reaches into view, as for a user; the
    // screen is given back as it was shown for the checks that follow
    QList<QPair<QPointer<QScrollBar>, int>> scrolled;
    for (QScrollBar *bar : root->window()->findChildren<QScrollBar *>())
        scrolled.append({bar, bar->value()});
    QStringList faults = VomixTest::ScreenChecks::focusMarkMissing(root, FocusMark::accent());
    for (const auto &[bar, value] : qAsConst(scrolled)) {
        if (bar)
            bar->setValue(value);
    }
    // whether the ring lies elsewhere or nowhere tells where to look
    if (!faults.isEmpty()) {
        QWidget *marked = FocusRing::instance()->markedWidget();
        faults.last() += QStringLiteral(" (the ring marks %1)")
                .arg(marked ? QString::fromLatin1(marked->metaObject()->className()) + QLatin1Char(' ')
                                    + marked->objectName()
                            : QStringLiteral("nothing"));
    }
    // the mouse would lead next: a ring left would show in the pictures
    FocusRing::uninstall();
    FocusRing::install();
    if (before && before->isVisible())
        before->setFocus(Qt::OtherFocusReason);
    else if (QWidget *now = QApplication::focusWidget())
        now->clearFocus();
    return faults;
}

void TestSampleChain::shoot(QWidget *widget, const char *name, const std::function<bool()> &ready)
{
    const QString folder = qEnvironmentVariable("VOMIX_SCREENSHOTS");
    if (folder.isEmpty() && !onLargeScreen(widget)) {
        checkButtonsWhole(widget, name);
        return;
    }
    QVERIFY2(QTest::qWaitFor(ready, kStepTimeout), name);
    QWidget *window = widget->window();
    window->repaint();
    checkButtonsWhole(widget, name);
    if (QTest::currentTestFailed() || folder.isEmpty())
        return;
    // small enough for a README: at most a screen's width of 1280 (a small
    // window keeps its size) and a palette
    QImage grabbed = window->grab().toImage();
    if (grabbed.width() > 1280)
        grabbed = grabbed.scaledToWidth(1280, Qt::SmoothTransformation);
    const QImage picture = grabbed.convertToFormat(QImage::Format_Indexed8, Qt::DiffuseDither);
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(picture.save(QDir(folder).filePath(QLatin1String(name) + QStringLiteral(".png"))));
}

void TestSampleChain::fromSignInToARenderedMaterialAndTheRooms()
{
    const QVariantMap sample = SampleLibrary::build().value(QStringLiteral("first")).toMap();

    step("sign in");
    // --- sign in as the sample factory: the load fills the account's
    // database, then the main window shows
    VomixTest::DialogAnswerer answerer;
    QPointer<MainWindow> window = signIn(SampleLibrary::FactoryUser, SampleLibrary::FactoryPassword);
    QVERIFY2(window, "sign in: the main window never showed");
    shoot(window, "main-window", [] { return true; });
    QSqlQuery count(Fendal::VDataBase::getInstance()->getDataBase());
    QVERIFY2(count.exec(QStringLiteral("SELECT COUNT(*) FROM product_area")) && count.next()
                     && count.value(0).toInt() == sample.value(QStringLiteral("product_area")).toList().size(),
             "load: the product areas did not reach the database");
    // a read left on its row would keep the file locked against the
    // commits of the program's other connections
    count.finish();

    step("产品");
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

    step("first product");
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

    step("material tab");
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

    step("default material");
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

    step("material");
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

    step("grid bars");
    // --- 实木门 A01 offers a glass with grid bars in 上门板: choosing it lays
    // the style's bars into the panel
    {
        const QString gridDoorId = QStringLiteral("101");
        const QString gridPanel = QStringLiteral("上门板");
        const QString gridGlassId = QStringLiteral("307");
        leave(page, library, "first product: Escape", [](QWidget *w) { w->hide(); });
        int doorRow = -1;
        for (int row = 0; row < grid->proxy()->rowCount() && doorRow < 0; ++row) {
            if (grid->proxy()->index(row, 0).data(ProductRole::Id).toString() == gridDoorId)
                doorRow = row;
        }
        QVERIFY2(doorRow >= 0, "grid bars: the library lists no 实木门 A01");
        grid->scrollTo(grid->proxy()->index(doorRow, 0));
        const QPoint doorCentre = grid->visualRect(grid->proxy()->index(doorRow, 0)).center();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, doorCentre);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, doorCentre);
        const auto doorPage = [&] {
            for (VXProductWidget *shown : window->findChildren<VXProductWidget *>()) {
                if (shown->isVisible() && shown->sceneModel()->productId() == gridDoorId) {
                    page = shown;
                    return true;
                }
            }
            return false;
        };
        QTRY_VERIFY2_WITH_TIMEOUT(doorPage(), "grid bars: the page of 实木门 A01 did not open", kStepTimeout);
        // the page may still show the tabs of the product before while the
        // door's load runs: the tab is looked up until it offers the glass
        QTabWidget *doorTabs = page->tabWidget();
        int panelTab = -1;
        int glassRow = -1;
        VXProductBomView *panelMaterials = nullptr;
        const auto glassOffered = [&] {
            panelTab = -1;
            glassRow = -1;
            for (int i = 0; i < doorTabs->count() && panelTab < 0; ++i) {
                if (doorTabs->tabText(i) == gridPanel
                        && (panelMaterials = qobject_cast<VXProductBomView *>(doorTabs->widget(i))))
                    panelTab = i;
            }
            for (int row = 0; panelTab >= 0 && row < panelMaterials->model()->rowCount(); ++row) {
                if (panelMaterials->model()->index(row, 0).data(Qt::UserRole).toString() == gridGlassId)
                    glassRow = row;
            }
            return glassRow >= 0;
        };
        QTRY_VERIFY2_WITH_TIMEOUT(glassOffered(), "grid bars: 上门板 does not offer the grid-bar glass", kStepTimeout);
        QTest::mouseClick(doorTabs->tabBar(), Qt::LeftButton, Qt::NoModifier,
                          doorTabs->tabBar()->tabRect(panelTab).center());
        QTRY_VERIFY2_WITH_TIMEOUT(panelMaterials->isVisible(), "grid bars: the tab 上门板 did not show", kStepTimeout);
        VXProductItem *door = page->scene()->productItem();
        QVERIFY2(door, "grid bars: no product picture");
        // on a loaded machine the door's picture and lists may still be
        // coming in: the click waits for the composed picture, then takes
        // the list and the items as they are by then
        QVERIFY2(!settledPicture(door).isNull(), "grid bars: the door's picture was not composed");
        QVERIFY2(glassOffered(), "grid bars: 上门板 no longer offers the grid-bar glass");
        QVERIFY2(page->scene()->bomItemsForArea(gridPanel).size() == 1, "grid bars: 上门板 is not one item of the picture");
        const QModelIndex glass = panelMaterials->model()->index(glassRow, 0);
        panelMaterials->scrollTo(glass);
        QTest::mouseClick(panelMaterials->viewport(), Qt::LeftButton, Qt::NoModifier,
                          panelMaterials->visualRect(glass).center());
        const auto glassChosen = [&] {
            const QList<VXBomItem *> items = page->scene()->bomItemsForArea(gridPanel);
            return items.size() == 1 && items.first()->getBomId() == gridGlassId;
        };
        QTRY_VERIFY2_WITH_TIMEOUT(glassChosen(), "grid bars: the click did not choose the grid-bar glass", kStepTimeout);
        const QImage barred = settledPicture(door);
        QVERIFY2(!barred.isNull(), "grid bars: the picture was not composed again");
        const QVariantMap panel = rowOf(sample.value(QStringLiteral("product_area")).toList(), QStringLiteral("pid"),
                                        gridDoorId, QStringLiteral("name"), gridPanel);
        const QList<OutlineText::Polygon> panelOutline = OutlineText::readPolygons(
                panel.value(QStringLiteral("select_area")).toString(), QPointF(0, 0), barred.size());
        QVERIFY(panelOutline.size() == 1);
        const QRectF r = QPolygonF(panelOutline.first().toVector()).boundingRect();
        // the style's bars lie at a third and two thirds across and down
        QList<QPoint> alongBars, betweenBars;
        for (double t = 0.08; t < 0.95; t += 0.04) {
            if (qAbs(t - 1.0 / 3) < 0.04 || qAbs(t - 2.0 / 3) < 0.04)
                continue;
            alongBars << QPoint(int(r.left() + t * r.width()), int(r.top() + r.height() / 3))
                      << QPoint(int(r.left() + r.width() * 2 / 3), int(r.top() + t * r.height()));
        }
        for (double cx : {1.0 / 6, 0.5, 5.0 / 6}) {
            for (double cy : {1.0 / 6, 0.5, 5.0 / 6})
                betweenBars << QPoint(int(r.left() + cx * r.width()), int(r.top() + cy * r.height()));
        }
        const QColor barColour = meanColour(barred, alongBars);
        const QColor cellColour = meanColour(barred, betweenBars);
        QVERIFY2(distance(barColour, cellColour) > 40,
                 qPrintable(QStringLiteral("grid bars: along the bars %1, between them %2")
                                    .arg(barColour.name(), cellColour.name())));
        shoot(page, "product-page-grid-bars", [] { return true; });
    }

    step("装修场景");
    // --- back to the library: 装修场景 shows the rooms with their pictures
    leave(page, library, "grid bars: Escape", [](QWidget *w) { w->hide(); });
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
    shoot(library, "room-library", [] { return true; });

    step("客厅 1");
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
    // opened by a double click, it comes up in front
    if (onLargeScreen(match))
        QTRY_VERIFY2_WITH_TIMEOUT(match->window()->isActiveWindow(), "客厅 1: the matching window is not in front",
                                  kStepTimeout);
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

    step("上门板");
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

    step("长虹玻璃 and 灰镜");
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
    shoot(match, "matching-window", [] { return true; });

    step("扣门洞");
    // --- 扣门洞: a corner of the opening dragged with no tool, `<` asks to
    // save, the sample takes the areas and the room's next load has them
    {
        const QString storedArea = openingRow.value(QStringLiteral("select_area")).toString();
        QTest::mouseClick(match->findChild<Button *>(QStringLiteral("btnDoorOpening")), Qt::LeftButton);
        QTRY_VERIFY2_WITH_TIMEOUT(match->editor() && match->editor()->isVisible() && match->editor()->isLoaded()
                                          && match->editor()->view()->scene()->closedPolygons().size() == 1,
                                  "扣门洞: the area editor did not show the room's opening", kStepTimeout);
        EditDlg *editor = match->editor();
        EditView *editView = editor->view();
        const QPointF corner = editView->scene()->closedPolygons().first().first()->startPoint();
        const QPointF moved = corner + QPointF(30, 20);
        QWidget *viewport = editView->viewport();
        const auto mouse = [editView, viewport](QEvent::Type type, const QPointF &at, Qt::MouseButtons held) {
            const QPoint pos = editView->mapFromScene(at);
            const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
            QMouseEvent event(type, pos, viewport->mapToGlobal(pos), button, held, Qt::NoModifier);
            QApplication::sendEvent(viewport, &event);
        };
        mouse(QEvent::MouseMove, corner, Qt::NoButton);
        mouse(QEvent::MouseButtonPress, corner, Qt::LeftButton);
        mouse(QEvent::MouseMove, (corner + moved) / 2, Qt::LeftButton);
        mouse(QEvent::MouseMove, moved, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, moved, Qt::NoButton);
        QVERIFY2(editor->undoStack()->count() == 1, "扣门洞: the drag is not one step of undo");

        VomixTest::WarnAnswerer warnings;
        VomixTest::ConfirmAnswerer yes(true);
        QTest::mouseClick(editor->findChild<Button *>(QStringLiteral("btnEditBack")), Qt::LeftButton);
        QTRY_VERIFY2_WITH_TIMEOUT(!editor->isVisible(), "扣门洞: `<` did not leave the editor", kStepTimeout);
        QVERIFY2(yes.questions == QStringList { QStringLiteral("提示|退出前，确认保存？") },
                 qPrintable(QStringLiteral("扣门洞: leaving asked %1").arg(yes.questions.join('/'))));
        QVERIFY2(warnings.messages.isEmpty(), qPrintable(QStringLiteral("扣门洞: %1").arg(warnings.messages.join('/'))));
        const QVariantList savedAreas =
                QJsonDocument::fromJson(Fendal::VNetwork::getInstance(QStringLiteral("defalut"))
                                                ->runCmd(QStringLiteral("&cmd=load_area&id=") + roomId).toUtf8())
                        .object().value(QStringLiteral("vx_room_area")).toArray().toVariantList();
        QVERIFY2(savedAreas.size() == 1, "扣门洞: the sample does not hold the room's one area");
        const QString savedArea = savedAreas.first().toMap().value(QStringLiteral("select_area")).toString();
        QVERIFY2(!savedArea.isEmpty() && savedArea != storedArea,
                 qPrintable(QStringLiteral("扣门洞: the sample holds %1, not the moved corner").arg(savedArea)));
        // the window shows the room again with the area it saved (its
        // opening is a new item: the one held above is gone)
        const auto reopened = [match] {
            const QList<PolygonItem *> areas = match->view()->matchScene()->areas();
            return areas.size() == 1 && !areas.first()->isBusy() && !areas.first()->shownImage().isNull();
        };
        QTRY_VERIFY2_WITH_TIMEOUT(reopened(), "扣门洞: the room did not come back after the save", kStepTimeout);
    }
    leave(match, library, "扣门洞: Escape", [](QWidget *w) { w->close(); });

    step("管理经销商");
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

    step("下单");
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

    step("销售");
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

    step("测量");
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

    step("下单到厂家");
    // --- 下单到厂家 opens the composer with a column per default format and the measured sizes
    auto *toFactory = orders->measureEditorPage()->findChild<QPushButton *>(QStringLiteral("btnPlace2Factory"));
    QVERIFY2(toFactory && toFactory->text() == QStringLiteral("下单到厂家"), "下单到厂家: no button");
    QTest::mouseClick(toFactory, Qt::LeftButton);
    OrderPlaceOperationWgt *composer = orders->composerPage();
    // the composer follows the save's "yes"
    QTRY_VERIFY2_WITH_TIMEOUT(orders->stackedWidget()->currentWidget() == composer
                                      && orders->titleLabel()->text() == QStringLiteral("下单"),
                              "下单到厂家: the composer did not show", kStepTimeout);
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

    step("下单 places");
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

    step("测量 time placed");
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

    step("订单格式");
    // --- 订单格式 on the factory list opens the format editor with the sample's
    // custom formats as rows after the fixed columns; accepting it saves them
    QTest::mouseClick(orders->findChild<QPushButton *>(QStringLiteral("btnPlace")), Qt::LeftButton);
    auto *formatButton = orders->findChild<QPushButton *>(QStringLiteral("btnFormat"));
    QVERIFY2(formatButton && formatButton->isVisible() && formatButton->text() == QStringLiteral("订单格式"),
             "订单格式: no button on the factory list");
    Fendal::VNetwork *orderEndpoint = Fendal::VNetwork::getInstance(QStringLiteral("order"));
    QList<COrderFormat *> sampleFormats;
    QList<CFormatField *> sampleFixed;
    QVERIFY2(COrderFormat::readFormats(orderEndpoint->runCmd(QStringLiteral("&cmd=load_formats")), &sampleFormats)
                     && CFormatField::readFixedFields(orderEndpoint->runCmd(QStringLiteral("&cmd=load_default_order_format")),
                                                      &sampleFixed)
                     && !sampleFormats.isEmpty() && !sampleFixed.isEmpty(),
             "订单格式: the sample has no formats to show");
    QStringList expectedRows;
    for (const COrderFormat *format : qAsConst(sampleFormats)) {
        QStringList cells{ format->name() };
        for (const CFormatField *field : qAsConst(sampleFixed))
            cells << field->name();
        for (const CFormatField *field : format->fields())
            cells << field->name();
        expectedRows << cells.join(QLatin1Char('|'));
    }
    qDeleteAll(sampleFormats);
    qDeleteAll(sampleFixed);
    QStringList shownRows;
    QTimer formatAnswer;
    formatAnswer.setInterval(20);
    connect(&formatAnswer, &QTimer::timeout, orders, [&] {
        auto *editor = window->findChild<DlgFormat *>();
        if (!editor || !editor->isVisible() || !shownRows.isEmpty())
            return;
        const OrderTableView *table = editor->table();
        for (int row = 0; row < table->rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < table->columnCount(); ++column) {
                if (!table->cellText(row, column).isEmpty())
                    cells << table->cellText(row, column);
            }
            shownRows << cells.join(QLatin1Char('|'));
        }
        QTest::mouseClick(editor->findChild<Button *>(QStringLiteral("btnConfirm")), Qt::LeftButton);
    });
    formatAnswer.start();
    QTest::mouseClick(formatButton, Qt::LeftButton);
    formatAnswer.stop();
    QVERIFY2(!shownRows.isEmpty(), "订单格式: the format editor did not show");
    QVERIFY2(shownRows == expectedRows,
             qPrintable(QStringLiteral("订单格式: the editor shows ") + shownRows.join(QLatin1Char(';'))));
    QVERIFY2(orders->formatsTip()->isVisible() && orders->formatsTip()->text() == QStringLiteral("保存成功"),
             qPrintable(QStringLiteral("订单格式: the save shows ") + orders->formatsTip()->text()));

    step("系统设置");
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

    step("画册");
    // --- 画册 shows the cover page in the home page's work area: the sample's
    // album with its own cover, and the sample dealer in the owner box
    auto *albumButton = window->findChild<QPushButton *>(QStringLiteral("btn_album"));
    QVERIFY2(albumButton, "画册: no album button");
    QTest::mouseClick(albumButton, Qt::LeftButton);
    AlbumCoverWidget *albums = window->homePageWidget()->albumPage();
    QVERIFY2(albums && albums->isVisible(), "画册: the cover page did not show");
    QVERIFY2(window->homePageWidget()->workAreaLayout()->indexOf(albums) >= 0, "画册: not in the work area");
    QStandardItem *sampleAlbum = nullptr;
    const AlbumCoverModel *covers = albums->view()->coverModel();
    for (int row = 0; row < covers->rowCount(); ++row) {
        if (covers->item(row)->text() == QStringLiteral("新品画册"))
            sampleAlbum = covers->item(row);
    }
    QVERIFY2(sampleAlbum, "画册: no card 新品画册");
    const QImage albumCover = sampleAlbum->data(AlbumCoverModel::CoverRole).value<QPixmap>().toImage();
    QVERIFY2(!albumCover.isNull() && albumCover != covers->defaultCover().toImage(),
             "画册: the card shows the default cover, not the sample's");
    QVERIFY2(!sampleAlbum->icon().isNull(), "画册: the card has no cover icon");
    const QString sampleDealer =
            SampleLibrary::build().value(QStringLiteral("albumClients")).toList().value(0).toMap().value(QStringLiteral("uname")).toString();
    QVERIFY2(!sampleDealer.isEmpty() && albums->dealerBox()->findText(sampleDealer) > 0,
             "画册: the owner box does not list the sample dealer");
    shoot(albums, "albums", [] { return true; });

    step("新品画册");
    // --- a double click on 新品画册 opens the viewer on its first pictures,
    // the strip holds the six pages, the chapter 衣柜 (pages 4 to 6) turns to
    // the picture holding page 4, and the hot area of page 1 shows its product
    const QModelIndex albumCell = albums->view()->proxy()->mapFromSource(sampleAlbum->index());
    albums->view()->scrollTo(albumCell);
    QTest::mouseDClick(albums->view()->viewport(), Qt::LeftButton, Qt::NoModifier,
                       albums->view()->visualRect(albumCell).center());
    QPointer<AlbumDlg> albumViewer = albums->albumDlg();
    QVERIFY2(albumViewer && albumViewer->isVisible(), "新品画册: the viewer did not open");
    QVERIFY(QTest::qWaitForWindowExposed(albumViewer));
    AlbumView *albumView = albumViewer->view();
    QTRY_VERIFY2_WITH_TIMEOUT(albumView->hasPicture() && albumViewer->pageLabel()->text() == QStringLiteral("第1-2页，共12页"),
                              "新品画册: the first pictures did not show", kStepTimeout);
    {
        const QImage shown = albumView->viewport()->grab().toImage();
        const QColor middle = shown.pixelColor(shown.rect().center());
        QVERIFY2(middle != QColor(Qt::white) && middle != QColor(Qt::black),
                 "新品画册: the viewer shows no picture");
    }
    shoot(albumViewer, "album-page", [] { return true; });
    QTRY_VERIFY2_WITH_TIMEOUT(albumViewer->bottomWidget()->listView()->itemModel()->rowCount() == 6,
                              "新品画册: the strip does not hold the six pages", kStepTimeout);
    Button *wardrobeChapter = nullptr;
    Button *doorChapter = nullptr;
    for (Button *chapter : albumViewer->catalogue()->chapterButtons()) {
        if (chapter->text().contains(QStringLiteral("衣柜")))
            wardrobeChapter = chapter;
        else if (chapter->text().contains(QStringLiteral("木门")))
            doorChapter = chapter;
    }
    QVERIFY2(wardrobeChapter && doorChapter, "新品画册: the chapters 木门 and 衣柜 are not listed");
    QTest::mouseClick(wardrobeChapter, Qt::LeftButton);
    QTRY_VERIFY2_WITH_TIMEOUT(albumViewer->pageLabel()->text() == QStringLiteral("第3-4页，共12页"),
                              qPrintable(QStringLiteral("衣柜: the viewer shows ") + albumViewer->pageLabel()->text()),
                              kStepTimeout);
    QTest::mouseClick(doorChapter, Qt::LeftButton);
    QTRY_VERIFY2_WITH_TIMEOUT(albumViewer->pageLabel()->text() == QStringLiteral("第1-2页，共12页") && albumView->hasPicture()
                                      && albumView->areaItems().size() == 1,
                              "木门: page 1 came back without its hot area", kStepTimeout);
    const QString areaProduct = sample.value(QStringLiteral("album_area"))
                                        .toList()
                                        .value(0)
                                        .toMap()
                                        .value(QStringLiteral("pid"))
                                        .toString();
    QVERIFY2(!areaProduct.isEmpty(), "新品画册: the sample's hot area names no product");
    {
        const QPoint areaCentre = albumView->mapFromScene(albumView->areaItems().first()->boundingRect().center());
        QTest::mousePress(albumView->viewport(), Qt::LeftButton, Qt::NoModifier, areaCentre);
        QTest::mouseRelease(albumView->viewport(), Qt::LeftButton, Qt::NoModifier, areaCentre);
    }
    QTRY_VERIFY2_WITH_TIMEOUT(VXProductWidget::getInstance() && VXProductWidget::getInstance()->isVisible()
                                      && VXProductWidget::getInstance()->currentIndex().data(ProductRole::Id).toString()
                                              == areaProduct,
                              "热点: the hot area did not show its product's page", kStepTimeout);
    leave(VXProductWidget::getInstance(), albumViewer, "热点: Escape", [](QWidget *w) { w->hide(); });
    leave(albumViewer, albums, "新品画册: Escape", [](QWidget *w) { w->close(); });

    step("共享相册");
    // --- 共享相册 shows the case gallery in the home page's work area: the
    // folder 杭州案例 with its count; a double click opens it with the
    // sample's cases and their pictures, one on a case opens its viewer
    auto *caseButton = window->findChild<QPushButton *>(QStringLiteral("btn_case"));
    QVERIFY2(caseButton, "共享相册: no case button");
    QTest::mouseClick(caseButton, Qt::LeftButton);
    CaseLoadWdt *gallery = window->homePageWidget()->caseWindow();
    QVERIFY2(gallery && gallery->isVisible(), "共享相册: the gallery did not show");
    QVERIFY2(window->homePageWidget()->workAreaLayout()->indexOf(gallery) >= 0, "共享相册: not in the work area");
    CaseLoadView *caseGrid = gallery->caseView();
    const auto caseCell = [caseGrid](const QString &kind, int id) {
        for (int row = 0; row < caseGrid->model()->rowCount(); ++row) {
            const QModelIndex index = caseGrid->model()->index(row, 0);
            if (index.data(CaseLoadView::KindRole).toString() == kind && index.data(CaseLoadView::IdRole).toInt() == id)
                return index;
        }
        return QModelIndex();
    };
    const QModelIndex caseFolder = caseCell(QStringLiteral("FOLD"), 71);
    QVERIFY2(caseFolder.isValid() && caseFolder.data(CaseLoadView::NameRole).toString() == QStringLiteral("杭州案例"),
             "共享相册: no folder 杭州案例");
    // the two cases and the dealer's private one below, which the factory sees
    QVERIFY2(caseFolder.data(CaseLoadView::ImageCountRole).toInt() == 3, "共享相册: the folder's count is wrong");
    QVERIFY2(gallery->captionLabel()->text() == QStringLiteral("共享相册 ( 3 ) "), "共享相册: the caption is wrong");
    QTest::mouseDClick(caseGrid->viewport(), Qt::LeftButton, Qt::NoModifier, caseGrid->visualRect(caseFolder).center());
    QVERIFY2(gallery->currentFoldId() == 71 && gallery->level() == 2, "杭州案例: the folder did not open");
    QVERIFY2(caseCell(QStringLiteral("FOLD"), 72).isValid(), "杭州案例: no subfolder");
    const QImage caseGrab = caseGrid->viewport()->grab().toImage();
    for (int id : { 701, 702 }) {
        const QModelIndex cell = caseCell(QStringLiteral("IMAGE"), id);
        QVERIFY2(cell.isValid(), qPrintable(QStringLiteral("杭州案例: no case %1").arg(id)));
        // the picture's middle: neither the white card nor the grid's grey
        const QColor middle = caseGrab.pixelColor(caseGrid->visualRect(cell).topLeft() + QPoint(190, 147));
        QVERIFY2(middle != QColor(Qt::white) && middle != QColor(240, 240, 240),
                 qPrintable(QStringLiteral("杭州案例: case %1 shows no picture").arg(id)));
    }
    const QModelIndex firstCase = caseCell(QStringLiteral("IMAGE"), 701);
    QTest::mouseDClick(caseGrid->viewport(), Qt::LeftButton, Qt::NoModifier, caseGrid->visualRect(firstCase).center());
    QPointer<CaseImageViewer> caseViewer = gallery->findChild<CaseImageViewer *>();
    QVERIFY2(caseViewer && caseViewer->isVisible() && caseViewer->currentIndex() == 0, "案例 1: no viewer on it");
    QTRY_VERIFY2_WITH_TIMEOUT(!caseViewer->shownPicture().isNull(), "案例 1: the viewer shows no picture", kStepTimeout);
    // Escape leaves the full view, and the gallery takes the keys again
    leave(caseViewer, gallery, "案例 1: Escape", [](QWidget *w) { w->close(); });
    QTRY_VERIFY2_WITH_TIMEOUT(!caseViewer || !caseViewer->isVisible(), "案例 1: the viewer stayed", kStepTimeout);

    step("门窗设计");
    // --- the door and window designer, reached only through the main
    // window's entry: a 1000 × 2000 frame typed in the frame dialog, a
    // transom drawn with its tool at 800, then 渲染 saves the design as a
    // product, and the library page lists it under the catalogue 门窗设计
    window->designWindowClicked();
    QPointer<DoorWindow::Widget> designer = window->homePageWidget()->designWindow();
    QVERIFY2(designer && designer->isVisible(), "门窗设计: the designer did not show");
    QVERIFY(QTest::qWaitForWindowExposed(designer));
    DoorWindow::View *designView = designer->view();
    DoorWindow::Scene *design = designView->designScene();
    {
        // answered here, so the walk's own answerer still sees no dialog
        VomixTest::DialogAnswerer frameAnswerer;
        frameAnswerer.answerNext([](QWidget *dialog) {
            auto *width = dialog->findChild<QLineEdit *>(QStringLiteral("letWidth"));
            auto *height = dialog->findChild<QLineEdit *>(QStringLiteral("letHeight"));
            if (!width || !height)
                return;
            QTest::keyClicks(width, QStringLiteral("1000"));
            QTest::keyClick(width, Qt::Key_Return);
            QTest::keyClicks(height, QStringLiteral("2000"));
            QTest::keyClick(height, Qt::Key_Return);
        });
        QTest::mouseClick(designer->findChild<QPushButton *>(QStringLiteral("btnFrame")), Qt::LeftButton);
        QVERIFY2(frameAnswerer.pending() == 0, "外框: the frame dialog did not come up");
    }
    QVERIFY2(design->frame() && design->frame()->bottomRight() == QPointF(1000, 2000),
             "外框: no 1000 × 2000 frame");
    QTest::mouseClick(designer->findChild<QPushButton *>(QStringLiteral("btnHorBar")), Qt::LeftButton);
    QTest::mouseClick(designView->viewport(), Qt::LeftButton, Qt::NoModifier,
                      designView->mapFromScene(QPointF(500, 800)));
    const auto transom = [design] {
        const QList<DoorWindow::Bar *> bars = design->movableBars();
        return std::any_of(bars.cbegin(), bars.cend(), [](DoorWindow::Bar *bar) {
            // a pixel of the fitted view is a few millimetres
            return bar->isHorizontal() && qAbs(bar->position() - 800) <= 5;
        });
    };
    QVERIFY2(transom(), "横梃: no transom at 800");
    QSignalSpy designSaved(designer.data(), &DoorWindow::Widget::productSaved);
    {
        // a refused save says so in a message box: closed, and named below
        VomixTest::DialogAnswerer saveAnswerer;
        saveAnswerer.answerNext(keyAnswer());
        QTest::mouseClick(designer->findChild<QPushButton *>(QStringLiteral("btnVomix")), Qt::LeftButton);
        QVERIFY2(designSaved.count() == 1 || designSaved.wait(kStepTimeout),
                 qPrintable(QStringLiteral("渲染: the design was not saved ") + saveAnswerer.lastSeen().texts.join(' ')));
        QVERIFY2(saveAnswerer.pending() == 1,
                 qPrintable(QStringLiteral("渲染: a dialog came up: ") + saveAnswerer.lastSeen().texts.join(' ')));
    }
    const QString designId = designSaved.first().first().toString();
    QVERIFY2(designId.toInt() > 0, "渲染: the saved product has no id");
    shoot(designer, "door-window-designer", [] { return true; });
    leave(designer, window, "门窗设计: Escape", [](QWidget *w) { w->hide(); });

    QTest::mouseClick(productButton, Qt::LeftButton);
    QVERIFY2(library->isVisible(), "门窗设计: the product library did not show");
    QTRY_VERIFY2_WITH_TIMEOUT(grid->isLoaded(), "门窗设计: the product library never loaded", kStepTimeout);
    VXCatelogView *catalogues = library->catelogView();
    QVERIFY2(catalogues && catalogues->isVisible(), "门窗设计: the library shows no catalogue tree");
    QModelIndex designCatalogue;
    const auto findDesignCatalogue = [&] {
        const QModelIndexList found = catalogues->model()->match(catalogues->model()->index(0, 0), CatelogItem::IdRole,
                                                                 901, 1, Qt::MatchExactly | Qt::MatchRecursive);
        designCatalogue = found.value(0);
        return designCatalogue.isValid();
    };
    QTRY_VERIFY2_WITH_TIMEOUT(findDesignCatalogue(), "门窗设计: the library tree has no catalogue of the designs",
                              kStepTimeout);
    // the library's own row lists the products of all its catalogues; a row
    // under it would first have to be unfolded, and the tree ignores clicks
    // while it animates that
    const QModelIndex designLibrary = designCatalogue.parent();
    QVERIFY2(designLibrary.isValid() && designLibrary.data(CatelogItem::LibraryItemRole).toBool(),
             "门窗设计: the catalogue lies in no library");
    catalogues->scrollTo(designLibrary);
    QTest::mouseClick(catalogues->viewport(), Qt::LeftButton, Qt::NoModifier,
                      catalogues->visualRect(designLibrary).center());
    const auto designListed = [&] {
        for (int row = 0; row < grid->proxy()->rowCount(); ++row) {
            if (grid->proxy()->index(row, 0).data(ProductRole::Id).toString() == designId)
                return true;
        }
        return false;
    };
    QTRY_VERIFY2_WITH_TIMEOUT(grid->isLoaded() && designListed(), "门窗设计: the saved design is not in its catalogue",
                              kStepTimeout);

    step("格条设计");
    // --- the grid-bar designer, reached only through the main window's
    // slot: it opens on a sample product with its picture, and a frame and
    // a horizontal bar drawn with its tools show on the surface
    window->gridClicked();
    QPointer<GridEditView> gridDesigner = window->gridWindow();
    QVERIFY2(gridDesigner && gridDesigner->isVisible(), "格条设计: the designer did not show");
    QVERIFY(QTest::qWaitForWindowExposed(gridDesigner));
    GridEditScene *gridSurface = gridDesigner->scene();
    QVERIFY2(!gridSurface->picture.isNull(), "格条设计: the product picture did not load");
    const QRect gridCanvas = gridSurface->pictureRect();
    const QImage bareSurface = gridSurface->grab().toImage();
    int pictured = 0;
    for (int x = gridCanvas.left() + 2; x < gridCanvas.right() - 2; ++x)
        pictured += bareSurface.pixelColor(x, gridCanvas.center().y()) != QColor(Qt::white) ? 1 : 0;
    QVERIFY2(pictured > gridCanvas.width() / 4, "格条设计: the surface does not show the product picture");
    QTest::mouseClick(gridDesigner->btn_GridGroup, Qt::LeftButton);
    QTest::mousePress(gridSurface, Qt::LeftButton, Qt::NoModifier, gridCanvas.topLeft() + QPoint(20, 20));
    QTest::mouseRelease(gridSurface, Qt::LeftButton, Qt::NoModifier, gridCanvas.bottomRight() - QPoint(20, 20));
    QTest::mouseClick(gridDesigner->btn_horizontalGrid, Qt::LeftButton);
    QTest::mouseClick(gridSurface, Qt::LeftButton, Qt::NoModifier, gridCanvas.center());
    QVERIFY2(gridSurface->drawViewer()->size() == 2 && gridSurface->drawViewer()->items().at(1)->typeEx() == 8,
             "横格条: no horizontal bar in the frame");
    const QImage barSurface = gridSurface->grab().toImage();
    const QPoint onBar(gridCanvas.left() + gridCanvas.width() / 4, gridCanvas.center().y());
    QVERIFY2(barSurface.pixelColor(onBar) != bareSurface.pixelColor(onBar), "横格条: the bar does not show");

    step("格条样式库");
    // --- the designer's libraries: catalogue 1 lists the sample style with
    // its icon, a double click opens it, 保存 saves it under its id; the part
    // tab lists the sample's two parts
    QListWidget *styleList = gridDesigner->lstWdgStyle;
    QVERIFY2(gridDesigner->cmbStyleCatelog->currentData().toInt() == 1, "格条样式库: catalogue 1 is not shown");
    QVERIFY2(styleList->count() == 1 && styleList->item(0)->text() == QStringLiteral("井字格"),
             "格条样式库: the sample style is not listed");
    QVERIFY2(!styleList->item(0)->icon().isNull(), "格条样式库: the sample style has no icon");
    const QPoint styleCentre = styleList->visualItemRect(styleList->item(0)).center();
    QTest::mouseClick(styleList->viewport(), Qt::LeftButton, Qt::NoModifier, styleCentre);
    QTest::mouseDClick(styleList->viewport(), Qt::LeftButton, Qt::NoModifier, styleCentre);
    QVERIFY2(gridSurface->styleId() == QStringLiteral("71") && gridSurface->drawViewer()->size() > 2,
             "格条样式库: the double click did not open the sample style");
    const QImage styleSurface = gridSurface->grab().toImage();
    int styled = 0;
    for (int x = gridCanvas.left(); x < gridCanvas.right(); x += 2) {
        for (int y = gridCanvas.top(); y < gridCanvas.bottom(); y += 2)
            styled += styleSurface.pixelColor(x, y) != bareSurface.pixelColor(x, y) ? 1 : 0;
    }
    QVERIFY2(styled > 50, "格条样式库: the opened style's bars do not show");
    {
        VomixTest::DialogAnswerer gridSaveAnswerer;
        gridSaveAnswerer.answerNext(keyAnswer(Qt::Key_Return));
        QTest::mouseClick(gridDesigner->btn_save, Qt::LeftButton);
        QTRY_VERIFY2_WITH_TIMEOUT(gridSaveAnswerer.pending() == 0, "保存: no message after the save", kStepTimeout);
        QVERIFY2(gridSaveAnswerer.lastSeen().texts.join('|') == QStringLiteral("保存成功"),
                 qPrintable("保存: " + gridSaveAnswerer.lastSeen().texts.join('|')));
        QVERIFY2(gridSurface->styleId() == QStringLiteral("71"), "保存: the style changed its id");
    }
    QTest::mouseClick(gridDesigner->btnBom, Qt::LeftButton);
    QVERIFY2(gridDesigner->lstBom->count() == 3 && !gridDesigner->lstBom->item(1)->icon().isNull(),
             "格条配件库: the sample's two parts are not listed");
    shoot(gridDesigner, "grid-designer", [] { return true; });
    leave(gridDesigner, window, "格条设计: Escape", [](QWidget *w) { w->hide(); });

    step("资料库");
    // --- signed in again in the edition with the drive and the forum: 资料库
    // shows the sample's folders and files, 共享交流 and the home page's case
    // tile the forum with the sample's three posts
    delete window;
    EditionConfig::instance()->setFlag(EditionConfig::Quenmara, true);
    window = signIn(SampleLibrary::FactoryUser, SampleLibrary::FactoryPassword);
    QVERIFY2(window, "资料库: the second sign-in showed no main window");
    QVERIFY2(!window->findChild<QPushButton *>(QStringLiteral("btn_case"))->isVisible()
                     && !window->findChild<QPushButton *>(QStringLiteral("btn_album"))->isVisible(),
             "资料库: the edition still shows 共享相册 and 画册");
    auto *cloudButton = window->findChild<QPushButton *>(QStringLiteral("btn_cloud"));
    QVERIFY2(cloudButton && cloudButton->isVisible() && cloudButton->text() == QStringLiteral("资料库"), "资料库: no drive button");
    QTest::mouseClick(cloudButton, Qt::LeftButton);
    VXCloudDataWidget *drive = window->homePageWidget()->cloudPage();
    QVERIFY2(drive && drive->isVisible(), "资料库: the drive did not show");
    QVERIFY2(window->homePageWidget()->workAreaLayout()->indexOf(drive) >= 0, "资料库: not in the work area");
    const auto rowTexts = [](const QAbstractItemModel *model) {
        QStringList texts;
        for (int row = 0; row < model->rowCount(); ++row)
            texts << model->index(row, 0).data().toString();
        texts.sort();
        return texts;
    };
    const QStringList sampleFolders { QStringLiteral("产品图纸"), QStringLiteral("资料文档") };
    QTRY_VERIFY2_WITH_TIMEOUT(rowTexts(drive->catelogModel()) == sampleFolders,
                              "资料库: the tree does not show the sample's two top-level folders", kStepTimeout);
    QStringList sampleFiles { QStringLiteral("门板图纸.jpg"), QStringLiteral("安装说明.docx"), QStringLiteral("展厅视频.mp4") };
    sampleFiles.sort();
    QTRY_VERIFY2_WITH_TIMEOUT(rowTexts(drive->filterModel()) == sampleFiles, "资料库: the sample's files do not show",
                              kStepTimeout);
    shoot(drive, "cloud-drive", [] { return true; });

    auto *forumButton = window->findChild<QPushButton *>(QStringLiteral("btn_forum"));
    QVERIFY2(forumButton && forumButton->isVisible() && forumButton->text() == QStringLiteral("共享交流"),
             "共享交流: no forum button");
    QTest::mouseClick(forumButton, Qt::LeftButton);
    VXForumContainer *forum = window->homePageWidget()->forumPage();
    QVERIFY2(forum && forum->isVisible() && !drive->isVisible(), "共享交流: the forum did not take the work area");
    QStringList samplePosts { QStringLiteral("新款衣柜上市"), QStringLiteral("展厅布置心得"), QStringLiteral("门板选色建议") };
    samplePosts.sort();
    QTRY_VERIFY2_WITH_TIMEOUT(rowTexts(forum->proxyModel()) == samplePosts, "共享交流: the sample's three posts do not show",
                              kStepTimeout);
    shoot(forum, "forum", [] { return true; });
    // the case tile of this edition leads to the forum, not the gallery
    QTest::mouseClick(cloudButton, Qt::LeftButton);
    QVERIFY2(!forum->isVisible(), "资料库: the forum stayed over the drive");
    QuickLinkCellWgt *caseTile = nullptr;
    for (QuickLinkCellWgt *tile : window->homePageWidget()->findChildren<QuickLinkCellWgt *>()) {
        if (tile->captionLabel()->text() == QStringLiteral("共享交流"))
            caseTile = tile;
    }
    QVERIFY2(caseTile, "共享交流: no home page tile");
    QTest::mouseClick(caseTile, Qt::LeftButton);
    QVERIFY2(forum->isVisible() && !window->homePageWidget()->caseWindow(), "共享交流: the case tile did not lead to the forum");
    QTRY_VERIFY2_WITH_TIMEOUT(rowTexts(forum->proxyModel()) == samplePosts, "共享交流: the posts did not come again",
                              kStepTimeout);
    // and its 资料库 tile the drive
    auto *cloudTile = window->homePageWidget()->findChild<QuickLinkCellWgt *>(QStringLiteral("widget_cloud"));
    QVERIFY2(cloudTile && cloudTile->isVisible() && cloudTile->captionLabel()->text() == QStringLiteral("资料库"),
             "资料库: no home page tile");
    QTest::mouseClick(cloudTile, Qt::LeftButton);
    QVERIFY2(drive->isVisible() && !forum->isVisible(), "资料库: the tile did not lead to the drive");
    QTRY_VERIFY2_WITH_TIMEOUT(rowTexts(drive->filterModel()) == sampleFiles, "资料库: the tile's drive lacks the files",
                              kStepTimeout);

    step("分配权限");
    // --- in this edition the dealer form gives a dealer cloud folders: its
    // button lists the sample's top-level folders with the dealer's ticked
    auto *dealerButton = window->findChild<QPushButton *>(QStringLiteral("btn_client"));
    QVERIFY2(dealerButton && dealerButton->isVisible(), "分配权限: no dealer button");
    QTest::mouseClick(dealerButton, Qt::LeftButton);
    ClientManageWidget *dealerPage = window->homePageWidget()->clientPage();
    QVERIFY2(dealerPage && dealerPage->isVisible(), "分配权限: the dealer page did not show");
    QTRY_VERIFY2_WITH_TIMEOUT(dealerPage->table()->rowCount() > 0, "分配权限: the dealer list is empty", kStepTimeout);
    dealerPage->editClient(0);
    QVERIFY2(dealerPage->clientForm() && dealerPage->clientForm()->isVisible(), "分配权限: the dealer form did not open");
    auto *assign = dealerPage->clientForm()->findChild<QPushButton *>(QStringLiteral("btn_assignPermission"));
    QVERIFY2(assign && assign->isVisible() && assign->isEnabled(), "分配权限: no permission button on the dealer form");
    QStringList permittedFolders;
    int listedFolders = 0;
    {
        VomixTest::DialogAnswerer permissionAnswer;
        permissionAnswer.answerNext([&](QWidget *w) {
            auto *table = w->findChild<QTableWidget *>();
            const auto ticked = [table] {
                QStringList names;
                for (int row = 0; table && row < table->rowCount(); ++row) {
                    if (qobject_cast<QCheckBox *>(table->cellWidget(row, 0))->isChecked())
                        names << table->item(row, 1)->text();
                }
                return names;
            };
            QTest::qWaitFor([&] { return !ticked().isEmpty(); }, kStepTimeout);
            listedFolders = table ? table->rowCount() : 0;
            permittedFolders = ticked();
            keyAnswer()(w);
        });
        QTest::mouseClick(assign, Qt::LeftButton);
        QVERIFY2(permissionAnswer.pending() == 0, "分配权限: the permission dialog did not open");
    }
    QVERIFY2(listedFolders == sampleFolders.size() && permittedFolders == QStringList { QStringLiteral("产品图纸") },
             "分配权限: the dialog does not show the sample's folders with the dealer's ticked");
    leave(dealerPage->clientForm(), dealerPage, "分配权限: Escape", [](QWidget *w) { w->hide(); });

    step("用户管理");
    // --- signed in again in the edition with user management and the
    // server's music library: 用户管理 shows the sample's groups and users,
    // the music dialog's button the sample's two pieces
    delete window;
    EditionConfig::instance()->setFlag(EditionConfig::Quenmara, false);
    EditionConfig::instance()->setFlag(EditionConfig::Tobrin, true);
    EditionConfig::instance()->setFlag(EditionConfig::Tovra, true);
    window = signIn(SampleLibrary::FactoryUser, SampleLibrary::FactoryPassword);
    QVERIFY2(window, "用户管理: the third sign-in showed no main window");
    auto *usersButton = window->findChild<QPushButton *>(QStringLiteral("btn_userControl"));
    QVERIFY2(usersButton && usersButton->isVisible() && usersButton->text() == QStringLiteral("用户管理"),
             "用户管理: no user management button");
    QTest::mouseClick(usersButton, Qt::LeftButton);
    VXUserControlContainer *users = window->homePageWidget()->userControlPage();
    QVERIFY2(users && users->isVisible(), "用户管理: the user page did not show");
    const QStringList sampleGroups { QStringLiteral("全部分组"), QStringLiteral("运营经理"), QStringLiteral("导购") };
    const auto unsortedTexts = [](const QAbstractItemModel *model) {
        QStringList texts;
        for (int row = 0; row < model->rowCount(); ++row)
            texts << model->index(row, 0).data().toString();
        return texts;
    };
    QTRY_VERIFY2_WITH_TIMEOUT(unsortedTexts(users->groupModel()) == sampleGroups,
                              "用户管理: the sample's groups do not show", kStepTimeout);
    const QStringList sampleUsers { QStringLiteral("周经理"), QStringLiteral("吴导购"), QStringLiteral("郑导购"),
                                    QStringLiteral("冯经理") };
    QTRY_VERIFY2_WITH_TIMEOUT(unsortedTexts(users->filterModel()) == sampleUsers,
                              "用户管理: the sample's users do not show", kStepTimeout);
    shoot(users, "user-control", [] { return true; });
    // the home page's 用户管理 tile leads there as well
    QuickLinkWgt *usersHome = window->homePageWidget();
    QTest::mouseClick(usersHome->findChild<QuickLinkCellWgt *>(QStringLiteral("widget_pro")), Qt::LeftButton);
    QVERIFY2(!users->isVisible(), "用户管理: the product tile left the user page up");
    auto *usersTile = usersHome->findChild<QuickLinkCellWgt *>(QStringLiteral("widget_userControl"));
    QVERIFY2(usersTile && usersTile->isVisible() && usersTile->captionLabel()->text() == QStringLiteral("用户管理"),
             "用户管理: no home page tile");
    QTest::mouseClick(usersTile, Qt::LeftButton);
    QVERIFY2(users->isVisible(), "用户管理: the tile did not lead to the user page");
    QTRY_VERIFY2_WITH_TIMEOUT(unsortedTexts(users->filterModel()) == sampleUsers,
                              "用户管理: the tile's page lacks the sample's users", kStepTimeout);

    // 系统设置, 其他设置: the music part's button opens the library
    window->systemClicked();
    auto *musicSettings = window->findChild<SetLogoDlg *>();
    QVERIFY2(musicSettings && musicSettings->isVisible(), "音乐库: the settings window did not show");
    QTest::mouseClick(musicSettings->findChild<Button *>(QStringLiteral("btnOtherSetting")), Qt::LeftButton);
    QVERIFY2(musicSettings->otherPage() && musicSettings->otherPage()->isVisible(), "音乐库: 其他设置 did not show");
    MusicDlg *music = musicSettings->otherPage()->findChild<MusicDlg *>();
    QVERIFY2(music && music->isVisible(), "音乐库: 其他设置 shows no music part");
    auto *libraryButton = music->findChild<Button *>(QStringLiteral("btnAdd"));
    QVERIFY2(libraryButton && libraryButton->isEnabled(), "音乐库: the library button is off");
    QTest::mouseClick(libraryButton, Qt::LeftButton);
    VXMusicManageWidget *musicLibrary = nullptr;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (auto *candidate = qobject_cast<VXMusicManageWidget *>(top))
            musicLibrary = candidate;
    }
    QVERIFY2(musicLibrary && musicLibrary->isVisible(), "音乐库: the library window did not show");
    QTRY_VERIFY2_WITH_TIMEOUT(musicLibrary->listView()->model()->rowCount() == 2,
                              "音乐库: the sample's two pieces do not show", kStepTimeout);
    QVERIFY2(musicLibrary->listView()->model()->index(0, 0).data(VXMusicListView::ActiveRole).toBool(),
             "音乐库: the sample's playing piece is not marked");
    shoot(musicLibrary, "music-library", [] { return true; });
    leave(musicLibrary, musicSettings, "音乐库: Escape", [](QWidget *w) { w->close(); });
    QTest::mouseClick(musicSettings->findChild<Button *>(QStringLiteral("btnBack")), Qt::LeftButton);
    QTRY_VERIFY2_WITH_TIMEOUT(!musicSettings->isVisible(), "音乐库: the settings window stayed", kStepTimeout);
    EditionConfig::instance()->setFlag(EditionConfig::Tobrin, false);
    EditionConfig::instance()->setFlag(EditionConfig::Tovra, false);

    step("公司");
    // --- the home page's company container shows the sample brand's section
    QVERIFY2(window->homePageWidget()->loadNewcompany(), "公司: the company page did not open");
    VXCompanyContainer *company = window->homePageWidget()->newCompanyPage();
    QVERIFY2(company && company->isVisible(), "公司: the company page did not show");
    auto *companyName = company->findChild<QLineEdit *>(QStringLiteral("lineCompany"));
    auto *honours = company->findChild<QListView *>(QStringLiteral("glorylistView"));
    auto *qrCode = company->findChild<QLabel *>(QStringLiteral("QR_Code"));
    auto *pagePicture = company->findChild<QLabel *>(QStringLiteral("page_pic"));
    QTRY_VERIFY2_WITH_TIMEOUT(companyName->text() == QStringLiteral("样品家居工厂") && honours->model()->rowCount() == 2,
                              "公司: the sample's company section does not show", kStepTimeout);
    QVERIFY2(qrCode->pixmap() && !qrCode->pixmap()->isNull() && pagePicture->pixmap() && !pagePicture->pixmap()->isNull(),
             "公司: the sample's QR code and page picture do not show");
    shoot(company, "company-container", [] { return true; });

    step("展示");
    // --- the presentation page opens as a dialog of the main window
    window->VomixUIClicked();
    VXMainContainer *presentation = window->presentationPage();
    QVERIFY2(presentation && presentation->isVisible() && presentation->windowFlags().testFlag(Qt::Dialog)
                     && presentation->tileModel()->rowCount() == 5,
             "展示: the presentation page did not show its five tiles");
    shoot(presentation, "presentation-page", [] { return true; });
    leave(presentation, window, "展示: Escape", [](QWidget *w) { w->close(); });

    step("在线沟通");
    // --- the chat page shows the program's own page; a product it asks for
    // opens on the product page
    QVERIFY(kWebEngineHeadless);
    window->chatClicked();
    ChatPage *chat = ChatPage::instance();
    QVERIFY2(chat && chat->view() && chat->view()->isVisible() && chat->view()->size() == QSize(1000, 600),
             "在线沟通: the chat page did not show");
    QTRY_VERIFY2_WITH_TIMEOUT(chat->view()->property("title").toString() == QStringLiteral("在线沟通"),
                              "在线沟通: the program's chat page did not load", kStepTimeout);
    const QString chatProduct = sample.value(QStringLiteral("product")).toList().first().toMap()
            .value(QStringLiteral("id")).toString();
    QMetaObject::invokeMethod(chat->view(), "productWanted", Q_ARG(QString, chatProduct));
    QVERIFY2(VXProductWidget::getInstance()->isVisible()
                     && VXProductWidget::getInstance()->windowFlags().testFlag(Qt::FramelessWindowHint),
             "在线沟通: the product the page asked for did not open");
    shoot(chat->view(), "chat-page", [] { return true; });
    leave(VXProductWidget::getInstance(), chat->view(), "在线沟通: Escape", [](QWidget *w) { w->hide(); });
    // gone before Qt WebEngine, as at the program's end
    delete chat->view();

    step("虚拟展厅");
    // --- 虚拟展厅 shows the carousel page over the main window: the sample's
    // three pictures, the first in the viewer once downloaded, and 轮播管理
    // lists them. The page's players come from the fake backend: the
    // machine may have no media backend.
    MediaPlayer::setFactory([](QObject *parent) { return new VomixTest::FakeMediaPlayer(parent); });
    VideoOutput::setFactory([](QWidget *parent) { return new VomixTest::FakeVideoOutput(parent); });
    auto *tvButton = window->findChild<QPushButton *>(QStringLiteral("btn_show"));
    QVERIFY2(tvButton, "虚拟展厅: no button");
    tvButton->click();
    MediaPlayer::setFactory(MediaPlayer::Factory());
    VideoOutput::setFactory(VideoOutput::Factory());
    VXTVShowWidget *tvPage = window->tvShowPage();
    QVERIFY2(tvPage && tvPage->isVisible(), "虚拟展厅: the carousel page did not show");
    QStandardItemModel *tvStrip = tvPage->selectWidget()->view()->entries();
    QTRY_VERIFY2_WITH_TIMEOUT(tvStrip->rowCount() == 3, "虚拟展厅: the strip does not hold the three pictures",
                              kStepTimeout);
    ImageViewer *tvViewer = tvPage->imageViewer()->imageViewer();
    // the carousel steps on every three seconds; a slow machine may take
    // longer for the download: held on the first picture
    QTRY_VERIFY2_WITH_TIMEOUT(tvPage->imageViewer()->stepTimer()->isActive(), "虚拟展厅: the carousel did not start",
                              kStepTimeout);
    tvPage->imageViewer()->Stop();
    tvPage->imageViewer()->View(tvStrip->index(0, 0).data(TVThumbnailCache::IdRole).toString());
    QTRY_VERIFY2_WITH_TIMEOUT(tvViewer->currentItem() && tvViewer->currentItem()->percent == 100,
                              "虚拟展厅: the first picture was not downloaded", kStepTimeout);
    QCOMPARE(tvViewer->currentItem()->id, tvStrip->index(0, 0).data(TVThumbnailCache::IdRole).toString());
    {
        // the viewer draws the downloaded picture whole in its own shape,
        // centred, with the page's background beside it
        const QImage shown = tvViewer->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QImage picture(tvViewer->currentItem()->file_path);
        QVERIFY2(!shown.isNull() && !picture.isNull(), "虚拟展厅: nothing to compare");
        QSize fitted = picture.size();
        fitted.scale(shown.size(), Qt::KeepAspectRatio);
        QRect target(QPoint(0, 0), fitted);
        target.moveCenter(shown.rect().center());
        QImage expected(shown.size(), QImage::Format_RGB32);
        // the page's background, read from the corner the picture leaves
        // free: a picture of the viewer's own shape would leave none, and
        // its shape would go unchecked
        QVERIFY2(!target.contains(QPoint(0, 0)), "虚拟展厅: the picture has the viewer's shape: its shape is not checked");
        expected.fill(shown.pixel(0, 0));
        QPainter painter(&expected);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, picture);
        painter.end();
        QVERIFY2(shown == expected, "虚拟展厅: the viewer does not show the first picture");
    }
    QTest::mouseClick(tvPage->findChild<QPushButton *>(QStringLiteral("button_edit_data")), Qt::LeftButton);
    VXTVManageWidget *tvManage = tvPage->manageWidget();
    QVERIFY2(tvManage->isVisible() && tvManage->view()->entries()->rowCount() == 3,
             "轮播管理: the management page does not list the three pictures");
    // the window system makes the management window active after it opened:
    // the page is measured once that has happened, not while it is pending
    QTRY_VERIFY2_WITH_TIMEOUT(tvManage->isActiveWindow(), "轮播管理: the management window never became active",
                              kStepTimeout);
    shoot(tvPage, "tvshow", [] { return true; });
    leave(tvManage, tvPage, "轮播管理: Escape", [](QWidget *w) { w->close(); });
    QTest::mouseClick(tvPage->findChild<QPushButton *>(QStringLiteral("back_button")), Qt::LeftButton);
    QVERIFY2(!tvPage->isVisible(), "虚拟展厅: the back button did not hide the page");

    step("公司");
    // --- 公司 shows the companyModule module: the sample brand chosen, its page
    // filled from the service, and the news tab lists the three items,
    // newest first
    auto *companyButton = window->findChild<QPushButton *>(QStringLiteral("btn_new_card"));
    QVERIFY2(companyButton, "公司: no button");
    companyButton->click();
    Company *companyModule = window->homePageWidget()->companyPage();
    QVERIFY2(companyModule && companyModule->isVisible(), "公司: the companyModule module did not show");
    CompanyIntroduction *intro = companyModule->introduction();
    QTRY_VERIFY2_WITH_TIMEOUT(companyModule->currentBrand() == QStringLiteral("样品家居")
                                      && intro->profileEdit()->toPlainText().contains(QStringLiteral("实木门")),
                              "公司: the brand's page was not filled", kStepTimeout);
    QVERIFY2(intro->phoneEdit()->text() == QStringLiteral("0571-00000000") && intro->otherRows().size() == 2
                     && intro->otherRows().first()->name() == QStringLiteral("售后电话"),
             "公司: the contact rows are not the sample's");
    {
        // the top picture is the sample's, drawn over the label: made at
        // 300 high, then smoothed to the width the page gives it
        const QString file = PhotoManager::cachePathForUrl(
                companyModule->brandData().value(QStringLiteral("样品家居")).toMap().value(QStringLiteral("photo")).toList().value(3)
                        .toMap().value(QStringLiteral("file_url")).toString());
        QLabel *top = intro->topImage();
        QTRY_VERIFY2_WITH_TIMEOUT(top->width() > 0 && top->height() > 0, "公司: the top picture has no room", kStepTimeout);
        const QImage expected = QImage(file).scaled(top->sizeHint(), Qt::IgnoreAspectRatio)
                                        .scaled(top->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                        .convertToFormat(QImage::Format_RGB32);
        const QImage shown = top->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const auto near = [](QRgb a, QRgb b) {
            return qAbs(qRed(a) - qRed(b)) < 16 && qAbs(qGreen(a) - qGreen(b)) < 16 && qAbs(qBlue(a) - qBlue(b)) < 16;
        };
        QVERIFY2(!expected.isNull() && shown.size() == expected.size() && near(shown.pixel(10, 10), expected.pixel(10, 10))
                         && near(shown.pixel(shown.width() / 2, 20), expected.pixel(expected.width() / 2, 20)),
                 qPrintable(QStringLiteral("公司: the top picture is not shown (%1x%2 shown, %3x%4 made)")
                                    .arg(shown.width()).arg(shown.height()).arg(expected.width()).arg(expected.height())));
    }
    // the profile's section buttons on the right as well
    checkButtonsWhole(companyModule, "company profile");
    QTest::mouseClick(companyModule->newsTabButton(), Qt::LeftButton);
    QTRY_VERIFY2_WITH_TIMEOUT(companyModule->newsList()->entries().size() == 3, "公司: the news tab does not list three items",
                              kStepTimeout);
    QStringList newsTitles;
    for (TVNewsWidget *entry : companyModule->newsList()->entries())
        newsTitles << entry->title();
    QVERIFY2(newsTitles == (QStringList { QStringLiteral("年终促销"), QStringLiteral("展厅开放日"), QStringLiteral("新品发布会") }),
             qPrintable(QStringLiteral("公司: the news read ") + newsTitles.join(QLatin1Char('|'))));
    shoot(companyModule, "company", [] { return true; });
    QTest::mouseClick(companyModule->brandsTabButton(), Qt::LeftButton);

    step("旧公司");
    // --- in the edition with the page editor, 旧公司 starts it with the
    // upload folder and no password
    QStringList started;
    MainWindow::setDetachedStarter([&started](const QString &program, const QStringList &arguments) {
        started = QStringList { program } + arguments;
        return true;
    });
    EditionConfig::instance()->setFlag(EditionConfig::Korvan, true);
    window->cardClicked();
    EditionConfig::instance()->setFlag(EditionConfig::Korvan, false);
    MainWindow::setDetachedStarter({});
    QVERIFY2(started.size() == 3 && started.at(0) == QCoreApplication::applicationDirPath() + QStringLiteral("/Scrivo")
                     && started.at(1) == AccountStatus::instance()->uploadFolder() && !started.at(1).isEmpty()
                     && started.at(2).isEmpty(),
             qPrintable(QStringLiteral("旧公司: the page editor was started as ") + started.join(QLatin1Char('|'))));

    step("the service's log");
    // --- the service knew every command of the walk
    QVERIFY2(!m_service.log().contains(QStringLiteral("unknown command")), qPrintable(m_service.log()));
    QVERIFY2(answerer.seen().isEmpty(), "a dialog came up on the way");
    delete window;
}

void TestSampleChain::everyTileOfTheHomePageAndTheSlotsNoButtonReaches()
{
    const QVariantMap sample = SampleLibrary::build();
    const QString dealerName = sample.value(QStringLiteral("dealers")).toList().value(0).toMap()
            .value(QStringLiteral("name")).toString();
    for (int flag : { EditionConfig::Quenmara, EditionConfig::Tobrin, EditionConfig::Tovra, EditionConfig::Korvan })
        EditionConfig::instance()->setFlag(flag, false);
    VomixTest::DialogAnswerer answerer;
    QPointer<MainWindow> window = signIn(SampleLibrary::FactoryUser, SampleLibrary::FactoryPassword);
    QVERIFY2(window, "sign in: the main window never showed");
    QuickLinkWgt *home = window->homePageWidget();

    step("网络订单");
    // --- 网络订单 of the button row opens the order centre on its cart; its
    // factory list shows the sample's order groups
    auto *orderButton = window->findChild<QPushButton *>(QStringLiteral("btn_order"));
    QVERIFY2(orderButton && orderButton->isVisible() && orderButton->text() == QStringLiteral("网络订单"),
             "网络订单: no order button");
    QTest::mouseClick(orderButton, Qt::LeftButton);
    OrderMainWindow *orders = home->orderWindow();
    QVERIFY2(home->isVisible() && orders && orders->isVisible()
                     && orders->stackedWidget()->currentWidget() == orders->cartPage(),
             "网络订单: the order centre did not show its cart");
    QTest::mouseClick(orders->findChild<QPushButton *>(QStringLiteral("btnPlace")), Qt::LeftButton);
    // the sample's groups, and any the walk before placed
    QStringList sampleCodes;
    for (const QVariant &group : sample.value(QStringLiteral("orderGroups")).toList())
        sampleCodes << group.toMap().value(QStringLiteral("group")).toMap().value(QStringLiteral("order_code")).toString();
    const auto groupsListed = [orders, &sampleCodes] {
        QStringList codes;
        for (const QVariant &group : orders->placePage()->tableview()->allDataList())
            codes << group.toMap().value(QStringLiteral("group")).toMap().value(QStringLiteral("order_code")).toString();
        return std::all_of(sampleCodes.cbegin(), sampleCodes.cend(),
                           [&codes](const QString &code) { return codes.contains(code); });
    };
    QTRY_VERIFY2_WITH_TIMEOUT(!sampleCodes.isEmpty() && groupsListed(),
                              "网络订单: the factory list does not show the sample's order groups", kStepTimeout);
    shoot(orders, "order-centre", [] { return true; });

    step("home page tiles");
    // --- every tile of the home page, one after the other, shows its
    // module with the sample's content
    const auto tile = [home](const char *name) {
        return home->findChild<QuickLinkCellWgt *>(QLatin1String(name));
    };
    // false when the home page shows no such tile
    const auto click = [&](const char *name, const QString &caption) {
        QuickLinkCellWgt *cell = tile(name);
        if (!cell || !cell->isVisible() || cell->captionLabel()->text() != caption)
            return false;
        QTest::mouseClick(cell, Qt::LeftButton);
        return true;
    };
    // hidden in this edition: 资料库 and 用户管理 have editions of their own,
    // the home page hides 新公司's tile as it builds itself
    for (const char *hidden : { "widget_cloud", "widget_userControl", "widget_newcompany" })
        QVERIFY2(tile(hidden) && !tile(hidden)->isVisible(), hidden);

    QVERIFY2(click("widget_pro", QStringLiteral("产品")), "产品: no tile on the home page");
    PhotoShowDlg *library = home->productPage();
    QVERIFY2(library && library->isVisible() && !orders->isVisible(), "产品: the tile did not show the library");
    const QString firstProduct = sample.value(QStringLiteral("first")).toMap().value(QStringLiteral("product")).toList()
            .value(0).toMap().value(QStringLiteral("name")).toString();
    const auto productListed = [library](const QString &name) {
        ProductView *grid = library->productView();
        for (int row = 0; grid->isLoaded() && row < grid->proxy()->rowCount(); ++row) {
            if (grid->proxy()->index(row, 0).data(ProductRole::Name).toString() == name)
                return true;
        }
        return false;
    };
    QTRY_VERIFY2_WITH_TIMEOUT(productListed(firstProduct),
                              qPrintable(QStringLiteral("产品: the tile's library does not list ") + firstProduct),
                              kStepTimeout);

    QVERIFY2(click("widget_album", QStringLiteral("画册")), "画册: no tile on the home page");
    AlbumCoverWidget *albums = home->albumPage();
    QVERIFY2(albums && albums->isVisible() && !library->isVisible(), "画册: the tile did not show the covers");
    const auto coverNamed = [albums](const QString &name) {
        const AlbumCoverModel *covers = albums->view()->coverModel();
        for (int row = 0; row < covers->rowCount(); ++row) {
            if (covers->item(row)->text() == name)
                return true;
        }
        return false;
    };
    QTRY_VERIFY2_WITH_TIMEOUT(coverNamed(QStringLiteral("新品画册")), "画册: the tile's page has no 新品画册", kStepTimeout);

    QVERIFY2(click("widget_order", QStringLiteral("网络订单")), "网络订单: no tile on the home page");
    QVERIFY2(orders->isVisible() && !albums->isVisible(), "网络订单: the tile did not show the order centre");
    QTRY_VERIFY2_WITH_TIMEOUT(groupsListed(), "网络订单: the order centre lost the sample's order groups", kStepTimeout);

    QVERIFY2(click("widget_case", QStringLiteral("共享相册")), "共享相册: no tile on the home page");
    CaseLoadWdt *gallery = home->caseWindow();
    QVERIFY2(gallery && gallery->isVisible() && !orders->isVisible(), "共享相册: the tile did not show the gallery");
    const auto folderShown = [gallery] {
        QAbstractItemModel *cells = gallery->caseView()->model();
        for (int row = 0; row < cells->rowCount(); ++row) {
            if (cells->index(row, 0).data(CaseLoadView::NameRole).toString() == QStringLiteral("杭州案例"))
                return true;
        }
        return false;
    };
    QTRY_VERIFY2_WITH_TIMEOUT(folderShown(), "共享相册: the tile's gallery has no folder 杭州案例", kStepTimeout);
    shoot(gallery, "cases", [] { return true; });

    QVERIFY2(click("widget_client", QStringLiteral("经销商")), "经销商: no tile on the home page");
    ClientManageWidget *dealers = home->clientPage();
    QVERIFY2(dealers && dealers->isVisible() && !gallery->isVisible(), "经销商: the tile did not show the dealers");
    QTRY_VERIFY2_WITH_TIMEOUT(dealers->table()->rowCount() > 0
                                      && dealers->table()->item(0, ClientManageWidget::ColName)->text() == dealerName,
                              "经销商: the tile's table does not list the sample dealer", kStepTimeout);
    // its brand row's 添加 leads to the brands of the settings window
    auto *addBrand = dealers->findChild<Button *>(QStringLiteral("btnAddBrand"));
    QVERIFY2(addBrand && addBrand->isVisible(), "经销商: no 添加 on the brand row");
    QTest::mouseClick(addBrand, Qt::LeftButton);
    auto *brandSettings = window->findChild<SetLogoDlg *>();
    QVERIFY2(brandSettings && brandSettings->isVisible(), "经销商: 添加 did not open the settings window");
    QTest::mouseClick(brandSettings->findChild<Button *>(QStringLiteral("btnBack")), Qt::LeftButton);
    QTRY_VERIFY2_WITH_TIMEOUT(!brandSettings->isVisible(), "经销商: the settings window stayed", kStepTimeout);

    QVERIFY2(click("widget_company", QStringLiteral("公司")), "公司: no tile on the home page");
    Company *company = home->companyPage();
    QVERIFY2(company && company->isVisible() && !dealers->isVisible(), "公司: the tile did not show the company pages");
    QTRY_VERIFY2_WITH_TIMEOUT(company->currentBrand() == QStringLiteral("样品家居")
                                      && company->introduction()->phoneEdit()->text() == QStringLiteral("0571-00000000"),
                              "公司: the tile's page is not the sample brand's", kStepTimeout);

    // 虚拟展厅 leaves the home page for the carousel over the main window
    MediaPlayer::setFactory([](QObject *parent) { return new VomixTest::FakeMediaPlayer(parent); });
    VideoOutput::setFactory([](QWidget *parent) { return new VomixTest::FakeVideoOutput(parent); });
    QVERIFY2(click("widget_tv", QStringLiteral("虚拟展厅")), "虚拟展厅: no tile on the home page");
    MediaPlayer::setFactory(MediaPlayer::Factory());
    VideoOutput::setFactory(VideoOutput::Factory());
    VXTVShowWidget *tvPage = window->tvShowPage();
    QVERIFY2(tvPage && tvPage->isVisible() && !home->isVisible(), "虚拟展厅: the tile did not show the carousel");
    QTRY_VERIFY2_WITH_TIMEOUT(tvPage->selectWidget()->view()->entries()->rowCount() == 3,
                              "虚拟展厅: the tile's carousel does not hold the three pictures", kStepTimeout);
    QTest::mouseClick(tvPage->findChild<QPushButton *>(QStringLiteral("back_button")), Qt::LeftButton);
    QVERIFY2(!tvPage->isVisible(), "虚拟展厅: the back button did not hide the page");

    // back on the home page through 产品
    auto *productButton = window->findChild<QPushButton *>(QStringLiteral("btn_product"));
    QTest::mouseClick(productButton, Qt::LeftButton);
    QVERIFY2(home->isVisible() && library->isVisible(), "产品: the button did not bring the home page back");

    step("订单");
    // --- the older order list, which no tile opens: the sample's order groups
    QVERIFY2(home->loadOrder(), "订单: the order list did not open");
    mainOrder *orderList = home->orderList();
    QVERIFY2(orderList && orderList->isVisible(), "订单: the order list did not show");
    const QVariantList olderGroups = sample.value(QStringLiteral("olderOrderGroups")).toList();
    const auto listedCodes = [orderList] {
        QStringList codes;
        for (const COrder *order : orderList->orders())
            codes << order->order_code;
        codes.sort();
        return codes;
    };
    QStringList olderCodes;
    for (const QVariant &group : olderGroups)
        olderCodes << group.toMap().value(QStringLiteral("group")).toMap().value(QStringLiteral("order_code")).toString();
    olderCodes.sort();
    QTRY_VERIFY2_WITH_TIMEOUT(!olderCodes.isEmpty() && listedCodes() == olderCodes,
                              qPrintable(QStringLiteral("订单: the list shows ") + listedCodes().join(QLatin1Char(','))),
                              kStepTimeout);

    step("格条设计");
    // --- the home page's grid-bar editor, which no tile opens: a window of
    // its own on a sample product, with the sample's style listed; made once
    QVERIFY2(home->loadGrid(), "格条设计: the home page's editor did not open");
    QPointer<GridEditView> homeGrid = home->gridWindow();
    QVERIFY2(homeGrid && homeGrid->isVisible() && !homeGrid->scene()->picture.isNull(),
             "格条设计: the home page's editor shows no product picture");
    QTRY_VERIFY2_WITH_TIMEOUT(homeGrid->lstWdgStyle->count() == 1
                                      && homeGrid->lstWdgStyle->item(0)->text() == QStringLiteral("井字格"),
                              "格条设计: the home page's editor does not list the sample style", kStepTimeout);
    leave(homeGrid, window, "格条设计: Escape", [](QWidget *w) { w->hide(); });
    QVERIFY2(home->loadGrid() && home->gridWindow() == homeGrid && homeGrid->isVisible(),
             "格条设计: a second call did not show the same editor");
    homeGrid->hide();

    // 返回首页 goes back to the main window
    QSignalSpy back(home, &QuickLinkWgt::sback);
    QVERIFY2(click("widget_back", QStringLiteral("返回首页")), "返回首页: no tile on the home page");
    QVERIFY2(back.count() == 1 && !home->isVisible(), "返回首页: the home page stayed");

    step("最近登录");
    // --- 最近登录 on the right edge slides in the recent sign-ins: the sample
    // dealer signed in lately, the other never; the dealer's row opens the
    // activity panel on its sign-ins
    QTest::mouseClick(window->recentTab(), Qt::LeftButton);
    RecentLoginWidget *recent = window->recentPanel();
    QVERIFY2(recent && recent->isVisible(), "最近登录: the panel did not show");
    QTRY_VERIFY2_WITH_TIMEOUT(recent->recentRows().size() == 1 && recent->recentRows().first()->name() == dealerName,
                              "最近登录: the sample dealer is not listed", kStepTimeout);
    QVERIFY2(recent->noLoginView()->rows().size() == 1
                     && recent->noLoginView()->rows().first().toMap().value(QStringLiteral("username")).toString()
                             == QStringLiteral("宁波样品经销商"),
             "未登录: the dealer who never signed in is not listed");
    QTRY_VERIFY2_WITH_TIMEOUT(recent->geometry().right() == window->width() - 1, "最近登录: the panel did not slide in",
                              kStepTimeout);
    QTest::mouseClick(recent->recentRows().first()->nameButton(), Qt::LeftButton);
    CustomerActivity *activity = recent->customerActivity();
    QVERIFY2(activity && activity->isVisible(), "动态: the activity panel did not show");
    QTRY_VERIFY2_WITH_TIMEOUT(activity->loginRecord()->rows().size()
                                      == sample.value(QStringLiteral("loginRecords")).toList().size()
                                      && activity->loginRecord()->rows().first()->address() == QStringLiteral("浙江杭州"),
                              "动态: the sample dealer's sign-ins do not show", kStepTimeout);
    QStringList activityDealers;
    for (LoginUser *entry : activity->loginWidget()->entries())
        activityDealers << entry->name();
    QVERIFY2(activityDealers.contains(dealerName) && activityDealers.contains(QStringLiteral("宁波样品经销商")),
             qPrintable(QStringLiteral("动态: the dealers listed are ") + activityDealers.join(QLatin1Char(','))));
    shoot(activity, "dealer-activity", [] { return true; });
    leave(activity, recent, "动态: Escape", [](QWidget *w) { w->close(); });
    // the panel's close button slides it out again
    QTest::mouseClick(recent->findChild<Button *>(QStringLiteral("btnClose")), Qt::LeftButton);
    QTRY_VERIFY2_WITH_TIMEOUT(recent->geometry().left() == window->width(), "最近登录: the panel did not slide out",
                              kStepTimeout);

    step("系统设置");
    // --- 系统设置 of the icon column opens the settings window
    QTest::mouseClick(window->findChild<QWidget *>(QStringLiteral("settingsWidget")), Qt::LeftButton);
    auto *settingsWindow = window->findChild<SetLogoDlg *>();
    QVERIFY2(settingsWindow && settingsWindow->isVisible(), "系统设置: the icon did not open the settings window");
    shoot(settingsWindow, "settings", [] { return true; });
    QTest::mouseClick(settingsWindow->findChild<Button *>(QStringLiteral("btnBack")), Qt::LeftButton);
    QTRY_VERIFY2_WITH_TIMEOUT(!settingsWindow->isVisible(), "系统设置: the back button did not close it", kStepTimeout);

    step("slots no button reaches");
    // --- slots no button of the home page reaches, called straight on the main window
    // 旧公司: the older company window with a page for the sample brand
    window->cardClicked();
    CompanyWidget *oldCompany = window->companyWindow();
    QVERIFY2(oldCompany && oldCompany->isVisible(), "旧公司: the company window did not show");
    const auto brandPages = [oldCompany] {
        QStringList brands;
        for (CompanyIntroduction *page : oldCompany->pages())
            brands << page->brand();
        return brands;
    };
    QTRY_VERIFY2_WITH_TIMEOUT(brandPages().contains(QStringLiteral("样品家居")),
                              qPrintable(QStringLiteral("旧公司: the pages are ") + brandPages().join(QLatin1Char(','))),
                              kStepTimeout);
    window->cardClicked();
    QVERIFY2(window->companyWindow() == oldCompany && window->findChildren<CompanyWidget *>().size() == 1,
             "旧公司: a second call made a second window");
    leave(oldCompany, window, "旧公司: Escape", [](QWidget *w) { w->hide(); });

    // editCount: the account form of the signed-in factory
    window->editCount();
    ClientEditDlg *accountForm = nullptr;
    for (ClientEditDlg *form : window->findChildren<ClientEditDlg *>(QString(), Qt::FindDirectChildrenOnly))
        accountForm = form;
    QVERIFY2(accountForm && accountForm->isVisible(), "帐号: the account form did not show");
    QTRY_COMPARE_WITH_TIMEOUT(accountForm->findChild<QLineEdit *>(QStringLiteral("letQQ"))->text(), QStringLiteral("10001"),
                              kStepTimeout);
    leave(accountForm, window, "帐号: Escape", [](QWidget *w) { w->hide(); });

    // doShare: the feedback window with the sample's earlier feedback
    window->doShare();
    FeedBackDlg *feedback = window->feedbackWindow();
    QVERIFY2(feedback && feedback->isVisible(), "反馈: the feedback window did not show");
    QTRY_VERIFY2_WITH_TIMEOUT(feedback->entryTexts().size() == sample.value(QStringLiteral("feedback")).toList().size()
                                      && feedback->entryTexts().join(QLatin1Char('|')).contains(QStringLiteral("希望多一些颜色")),
                              qPrintable(QStringLiteral("反馈: the list shows ") + feedback->entryTexts().join(QLatin1Char('|'))),
                              kStepTimeout);
    leave(feedback, window, "反馈: Escape", [](QWidget *w) { w->hide(); });

    // showCustomerOrder: a product message opens the customer product window
    window->showCustomerOrder(QStringLiteral("101"));
    CustomerOrder *customer = window->customerOrderWindow();
    QVERIFY2(customer && customer->isVisible() && customer->product()
                     && customer->product()->name == QStringLiteral("实木门 A01"),
             "产品消息: the customer product window does not show 实木门 A01");
    leave(customer, window, "产品消息: Escape", [](QWidget *w) { w->hide(); });

    // showMessage: the message panel slides in with the dealer's messages
    window->showMessage();
    UnreadMessage *messages = window->messagePanel();
    QTRY_VERIFY2_WITH_TIMEOUT(messages->geometry().right() == window->width() - 1, "消息: the panel did not slide in",
                              kStepTimeout);
    QTRY_VERIFY2_WITH_TIMEOUT(!messages->rows().isEmpty(), "消息: the panel lists no message", kStepTimeout);
    for (MyMessage *message : messages->rows())
        QVERIFY2(message->name() == dealerName, qPrintable(QStringLiteral("消息: a message from ") + message->name()));
    window->showMessage();

    // the links of the window go to the browser: QQ and the site's pages
    UrlRecorder browser;
    for (const char *scheme : { "http", "https" })
        QDesktopServices::setUrlHandler(QLatin1String(scheme), &browser, "open");
    QTRY_VERIFY2_WITH_TIMEOUT(window->contactQq() == QStringLiteral("10001"), "QQ: the service's QQ number did not come",
                              kStepTimeout);
    auto *qqButton = window->findChild<QWidget *>(QStringLiteral("btnQQF"));
    QVERIFY2(qqButton && qqButton->isVisible(), "QQ: no QQ button");
    QTest::mouseClick(qqButton, Qt::LeftButton);
    window->openSecondQ();
    window->qqShareClicked();
    // 帮助 and 版本 of the icon column
    for (const char *link : { "lbHelp", "lbVersion" }) {
        auto *icon = window->findChild<QWidget *>(QLatin1String(link));
        QVERIFY2(icon && icon->isVisible(), link);
        QTest::mouseClick(icon, Qt::LeftButton);
    }
    for (const char *scheme : { "http", "https" })
        QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
    QVERIFY2(browser.urls.size() == 5 && browser.urls.at(0).query().contains(QStringLiteral("uin=10001"))
                     && browser.urls.at(1).query().contains(QStringLiteral("uin=10000"))
                     && browser.urls.at(2).path() == QStringLiteral("/vomix/share")
                     && browser.urls.at(3).path() == QStringLiteral("/vomix/main/hardware")
                     && browser.urls.at(3).query() == QStringLiteral("typeId=0")
                     && browser.urls.at(4).path() == QStringLiteral("/vomix/main/announce/1"),
             qPrintable(QStringLiteral("QQ: the browser was sent to ") + QUrl::toStringList(browser.urls).join(' ')));

    step("手机版");
    // --- 手机版 slides in the download code and its close button takes it back
    QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("mobileDownloadBtn")), Qt::LeftButton);
    QVERIFY2(window->mobilePanel(), "手机版: no download panel");
    QTRY_VERIFY2_WITH_TIMEOUT(window->mobilePanel()->size() == QSize(280, 310), "手机版: the panel did not open",
                              kStepTimeout);
    QTest::mouseClick(window->mobilePanel()->findChild<QPushButton *>(QStringLiteral("mobileEditionClose")),
                      Qt::LeftButton);
    QTRY_VERIFY2_WITH_TIMEOUT(window->mobilePanel()->width() == 0, "手机版: the panel did not close", kStepTimeout);

    step("下载");
    // --- 下载 opens the offline package window
    QTest::mouseClick(window->findChild<QWidget *>(QStringLiteral("lbdown")), Qt::LeftButton);
    QVERIFY2(window->offLineDialog()->isVisible(), "下载: the offline window did not show");
    leave(window->offLineDialog(), window, "下载: Escape", [](QWidget *w) { w->close(); });

    step("音乐");
    // --- 音乐 switches the music off and on, and keeps the choice
    auto *musicSwitch = window->findChild<QCheckBox *>(QStringLiteral("btnMusic"));
    QVERIFY2(musicSwitch && musicSwitch->isChecked(), "音乐: the switch is not on");
    QTest::mouseClick(musicSwitch, Qt::LeftButton);
    QVERIFY2(!Fendal::VSetting().value(QStringLiteral("isPlayWhenRun")).toBool(), "音乐: switching off was not kept");
    QTest::mouseClick(musicSwitch, Qt::LeftButton);
    QVERIFY2(Fendal::VSetting().value(QStringLiteral("isPlayWhenRun")).toBool(), "音乐: switching on was not kept");

    QVERIFY2(!m_service.log().contains(QStringLiteral("unknown command")), qPrintable(m_service.log()));
    QVERIFY2(answerer.seen().isEmpty(), "a dialog came up on the way");
    delete window;
}

void TestSampleChain::theScreensADealerSees()
{
    const QVariantMap sample = SampleLibrary::build();
    for (int flag : { EditionConfig::Quenmara, EditionConfig::Tobrin, EditionConfig::Tovra, EditionConfig::Korvan })
        EditionConfig::instance()->setFlag(flag, false);
    // a dealer's first sign-in downloads the factory's library: it says so
    // first, and again when the pictures are in
    VomixTest::DialogAnswerer firstLoad;
    firstLoad.answerNext(keyAnswer(Qt::Key_Return));
    firstLoad.answerNext(keyAnswer(Qt::Key_Return));
    QPointer<MainWindow> window = signIn(SampleLibrary::DealerUser, SampleLibrary::DealerPassword);
    QVERIFY2(window, "经销商登录: the main window never showed");
    // every picture of the two libraries comes down first: the longest step
    QTRY_VERIFY2_WITH_TIMEOUT(firstLoad.pending() == 0, "经销商登录: the library download did not end", 3 * kStepTimeout);
    QVERIFY2(firstLoad.seen().value(0).texts.contains(QStringLiteral("首次登陆需要下载资源"))
                     && firstLoad.seen().value(1).texts.contains(QStringLiteral("图库已更新完毕，可以使用")),
             qPrintable(QStringLiteral("经销商登录: the download said ") + firstLoad.lastSeen().texts.join(QLatin1Char('|'))));
    VomixTest::DialogAnswerer answerer;
    QVERIFY2(!Fendal::VSetting().isFactory(), "经销商登录: the account reads as a factory");
    QuickLinkWgt *home = window->homePageWidget();
    shoot(window, "dealer-main-window", [] { return true; });

    step("经销商登录");
    // --- a dealer manages no dealers: neither the button nor the tile shows
    QVERIFY2(!window->findChild<QPushButton *>(QStringLiteral("btn_client"))->isVisible(),
             "经销商登录: the dealer button shows");
    QVERIFY2(!home->findChild<QuickLinkCellWgt *>(QStringLiteral("widget_client"))->isVisible(),
             "经销商登录: the dealer tile shows");

    step("产品");
    // --- 产品: the libraries the factory gave the dealer, from its own database
    QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("btn_product")), Qt::LeftButton);
    PhotoShowDlg *library = home->productPage();
    QVERIFY2(library && library->isVisible(), "产品: the dealer's library did not show");
    ProductView *grid = library->productView();
    QTRY_VERIFY2_WITH_TIMEOUT(grid->isLoaded() && grid->proxy()->rowCount() > 0,
                              "产品: the dealer's library lists no products", kStepTimeout);
    QStringList listed;
    for (int row = 0; row < grid->proxy()->rowCount(); ++row)
        listed << grid->proxy()->index(row, 0).data(ProductRole::Name).toString();
    QVERIFY2(listed.contains(QStringLiteral("实木门 A01")),
             qPrintable(QStringLiteral("产品: the dealer's library lists ") + listed.join(QLatin1Char(','))));
    shoot(library, "dealer-product-library", [] { return true; });

    step("画册");
    // --- 画册: the albums the dealer may read
    QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("btn_album")), Qt::LeftButton);
    AlbumCoverWidget *albums = home->albumPage();
    QVERIFY2(albums && albums->isVisible(), "画册: the dealer's covers did not show");
    const auto coverNamed = [albums](const QString &name) {
        const AlbumCoverModel *covers = albums->view()->coverModel();
        for (int row = 0; row < covers->rowCount(); ++row) {
            if (covers->item(row)->text() == name)
                return true;
        }
        return false;
    };
    QTRY_VERIFY2_WITH_TIMEOUT(coverNamed(QStringLiteral("新品画册")), "画册: the dealer does not see 新品画册", kStepTimeout);

    step("共享相册");
    // --- 共享相册: the shared folder 杭州案例
    QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("btn_case")), Qt::LeftButton);
    CaseLoadWdt *gallery = home->caseWindow();
    QVERIFY2(gallery && gallery->isVisible(), "共享相册: the dealer's gallery did not show");
    const auto folderShown = [gallery] {
        QAbstractItemModel *cells = gallery->caseView()->model();
        for (int row = 0; row < cells->rowCount(); ++row) {
            if (cells->index(row, 0).data(CaseLoadView::NameRole).toString() == QStringLiteral("杭州案例"))
                return true;
        }
        return false;
    };
    QTRY_VERIFY2_WITH_TIMEOUT(folderShown(), "共享相册: the dealer does not see 杭州案例", kStepTimeout);

    step("网络订单");
    // --- 网络订单: the dealer's order centre on its cart
    auto *orderButton = window->findChild<QPushButton *>(QStringLiteral("btn_order"));
    QVERIFY2(orderButton && orderButton->isVisible(), "网络订单: the dealer has no order button");
    QTest::mouseClick(orderButton, Qt::LeftButton);
    OrderMainWindow *orders = home->orderWindow();
    QVERIFY2(orders && orders->isVisible() && orders->stackedWidget()->currentWidget() == orders->cartPage(),
             "网络订单: the dealer's order centre did not show its cart");
    // 厂家订单: the groups the dealer placed with the factory
    QTest::mouseClick(orders->findChild<QPushButton *>(QStringLiteral("btnPlace")), Qt::LeftButton);
    const auto dealerGroups = [orders] {
        QStringList codes;
        for (const QVariant &group : orders->placePage()->tableview()->allDataList())
            codes << group.toMap().value(QStringLiteral("group")).toMap().value(QStringLiteral("order_code")).toString();
        return codes;
    };
    QStringList sampleCodes;
    for (const QVariant &group : sample.value(QStringLiteral("orderGroups")).toList())
        sampleCodes << group.toMap().value(QStringLiteral("group")).toMap().value(QStringLiteral("order_code")).toString();
    QTRY_VERIFY2_WITH_TIMEOUT(!sampleCodes.isEmpty()
                                      && std::all_of(sampleCodes.cbegin(), sampleCodes.cend(),
                                                     [&](const QString &code) { return dealerGroups().contains(code); }),
                              qPrintable(QStringLiteral("厂家订单: the dealer's list shows ") + dealerGroups().join(QLatin1Char(','))),
                              kStepTimeout);

    step("公司");
    // --- 公司: the factory's brand page
    QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("btn_new_card")), Qt::LeftButton);
    Company *company = home->companyPage();
    QVERIFY2(company && company->isVisible(), "公司: the dealer's company page did not show");
    QTRY_VERIFY2_WITH_TIMEOUT(company->currentBrand() == QStringLiteral("样品家居"),
                              "公司: the dealer does not see the sample brand", kStepTimeout);
    home->close();

    step("虚拟展厅");
    // --- 虚拟展厅: the factory's carousel
    MediaPlayer::setFactory([](QObject *parent) { return new VomixTest::FakeMediaPlayer(parent); });
    VideoOutput::setFactory([](QWidget *parent) { return new VomixTest::FakeVideoOutput(parent); });
    auto *tvButton = window->findChild<QPushButton *>(QStringLiteral("btn_show"));
    QVERIFY2(tvButton && tvButton->isVisible(), "虚拟展厅: the dealer has no carousel button");
    QTest::mouseClick(tvButton, Qt::LeftButton);
    MediaPlayer::setFactory(MediaPlayer::Factory());
    VideoOutput::setFactory(VideoOutput::Factory());
    VXTVShowWidget *tvPage = window->tvShowPage();
    QVERIFY2(tvPage && tvPage->isVisible(), "虚拟展厅: the dealer's carousel did not show");
    QTRY_VERIFY2_WITH_TIMEOUT(tvPage->selectWidget()->view()->entries()->rowCount() == 3,
                              "虚拟展厅: the dealer's strip does not hold the three pictures", kStepTimeout);
    leave(tvPage, window, "虚拟展厅: Escape", [tvPage](QWidget *) {
        QTest::mouseClick(tvPage->findChild<QPushButton *>(QStringLiteral("back_button")), Qt::LeftButton);
    });
    QVERIFY2(!tvPage->isVisible(), "虚拟展厅: the page stayed");

    step("消息");
    // --- the message panel: the factory's message to the dealer
    const QString factoryName = sample.value(QStringLiteral("accounts")).toList().value(0).toMap()
            .value(QStringLiteral("login")).toMap().value(QStringLiteral("name")).toString();
    window->showMessage();
    UnreadMessage *messages = window->messagePanel();
    QTRY_VERIFY2_WITH_TIMEOUT(!messages->rows().isEmpty(), "消息: the dealer's panel lists no message", kStepTimeout);
    for (MyMessage *message : messages->rows())
        QVERIFY2(message->name() == factoryName, qPrintable(QStringLiteral("消息: a message from ") + message->name()));
    window->showMessage();

    step("最近登录");
    // --- 最近登录 is the factory's view of its dealers: the dealer has no tab
    QVERIFY2(window->recentTab()->isHidden(), "最近登录: the dealer is offered the dealers' sign-ins");
    window->recentClientClicked();
    QVERIFY2(!window->recentPanel(), "最近登录: the dealer's window opened the dealers' sign-ins");

    step("系统设置");
    // --- 系统设置: the dealer's account with the factory's QQ number
    window->systemClicked();
    auto *settingsWindow = window->findChild<SetLogoDlg *>();
    QVERIFY2(settingsWindow && settingsWindow->isVisible(), "系统设置: the dealer's settings window did not show");
    QTest::mouseClick(settingsWindow->findChild<Button *>(QStringLiteral("btnCount")), Qt::LeftButton);
    ClientEditDlg *account = settingsWindow->accountPage();
    QVERIFY2(account && account->isVisible(), "帐号设置: the dealer's account form did not show");
    leave(settingsWindow, window, "帐号设置: Escape", [settingsWindow](QWidget *) {
        QTest::mouseClick(settingsWindow->findChild<Button *>(QStringLiteral("btnBack")), Qt::LeftButton);
    });
    QTRY_VERIFY2_WITH_TIMEOUT(!settingsWindow->isVisible(), "系统设置: the settings window stayed", kStepTimeout);

    step("退出");
    // --- 退出: the exit sequence closes the main window and brings the
    // sign-in back
    auto *exitButton = window->findChild<QWidget *>(QStringLiteral("lbExit"));
    QVERIFY2(exitButton && exitButton->isVisible(), "退出: no exit button");
    QTest::mouseClick(exitButton, Qt::LeftButton);
    QTRY_VERIFY2_WITH_TIMEOUT(!window && m_login->isVisible() && !qobject_cast<MainWindow *>(m_login->mainWindow()),
                              "退出: the main window stayed or the sign-in did not come back", kStepTimeout);

    step("the service's log");
    // --- the service knew every command of the walks
    QVERIFY2(!m_service.log().contains(QStringLiteral("unknown command")), qPrintable(m_service.log()));
    QVERIFY2(answerer.seen().isEmpty(), "a dialog came up on the way");
}

// The order as a salesperson makes it against the sample: a product priced
// on its page with a material chosen, into the cart, its pieces changed,
// checked out with a deposit of 99.95 and placed. 本地订单 lists it with the
// same money to the cent; 厂家订单 finds its group by a search, and the
// group's detail shows its line; the sample's own group shows its lines
// adding up to what its list says.
void TestSampleChain::anOrderFromTheProductPageToTheFactory()
{
    QPointer<MainWindow> window = signIn(SampleLibrary::FactoryUser, SampleLibrary::FactoryPassword);
    QVERIFY2(window, "sign in: the main window never showed");
    {
        QSqlQuery empty(Fendal::VDataBase::getInstance()->getDataBase());
        QVERIFY(empty.exec(QStringLiteral("DELETE FROM shopping_cart")));
    }

    step("product page");
    // --- a product's page, a material of its first area chosen
    QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("btn_product")), Qt::LeftButton);
    PhotoShowDlg *library = window->homePageWidget()->productPage();
    QVERIFY2(library && library->isVisible(), "order: the product library did not show");
    ProductView *grid = library->productView();
    QTRY_VERIFY2_WITH_TIMEOUT(grid->isLoaded() && grid->proxy()->rowCount() > 0, "order: no products", kStepTimeout);
    grid->doItemsLayout();
    const QPoint centre = grid->visualRect(grid->proxy()->index(0, 0)).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
    QPointer<VXProductWidget> page;
    QTRY_VERIFY2_WITH_TIMEOUT((page = window->findChild<VXProductWidget *>()) && page->isVisible(),
                              "order: the product's page did not open", kStepTimeout);
    QTabWidget *tabs = page->tabWidget();
    VXProductBomView *materials = nullptr;
    int areaTab = -1;
    const auto findAreaTab = [&] {
        for (int i = 0; i < tabs->count(); ++i)
            if ((materials = qobject_cast<VXProductBomView *>(tabs->widget(i)))) {
                areaTab = i;
                return materials->model()->rowCount() > 1;
            }
        return false;
    };
    QTRY_VERIFY2_WITH_TIMEOUT(findAreaTab(), "order: no area offers a choice of materials", kStepTimeout);
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, Qt::NoModifier, tabs->tabBar()->tabRect(areaTab).center());
    QTRY_VERIFY2_WITH_TIMEOUT(materials->isVisible(), "order: the area's tab did not show", kStepTimeout);
    VXProductItem *product = page->scene()->productItem();
    QVERIFY2(product && !settledPicture(product).isNull(), "order: the product picture was never composed");
    const QList<VXBomItem *> areaItems = page->scene()->bomItemsForArea(tabs->tabText(areaTab));
    QVERIFY2(!areaItems.isEmpty(), "order: the area is no item of the picture");
    int other = -1;
    for (int row = 0; row < materials->model()->rowCount() && other < 0; ++row)
        if (materials->model()->index(row, 0).data(Qt::UserRole).toString() != areaItems.first()->getBomId())
            other = row;
    const QString chosen = materials->model()->index(other, 0).data(Qt::UserRole).toString();
    materials->scrollTo(materials->model()->index(other, 0));
    QTest::mouseClick(materials->viewport(), Qt::LeftButton, Qt::NoModifier,
                      materials->visualRect(materials->model()->index(other, 0)).center());
    QTRY_VERIFY2_WITH_TIMEOUT(areaItems.first()->getBomId() == chosen, "order: the material was not chosen", kStepTimeout);

    step("order panel");
    // --- its order panel prices it at 913 x 1017 mm; the total is the sum
    // of its rows, to the cent, and goes to the cart
    QTest::mouseClick(page->findChild<QPushButton *>(QStringLiteral("buttonOrderDetail")), Qt::LeftButton);
    ProductDetailWgt *panel = page->productDetailForm();
    QVERIFY2(panel && panel->isVisible(), "order: the order panel did not show");
    panel->form()->editWidth->setText(QStringLiteral("913"));
    panel->form()->editHeight->setText(QStringLiteral("1017"));
    QTRY_VERIFY2_WITH_TIMEOUT(panel->attrValues().values().contains(areaItems.first()->getBom().name),
                              "order: the panel does not price the chosen material", kStepTimeout);
    const qint64 pieceCents = Money::units(panel->moneyAll());
    QVERIFY2(pieceCents > 0, qPrintable(QStringLiteral("order: the panel prices the product at %1").arg(panel->moneyAll())));
    qint64 rows = 0;
    for (QLabel *label : panel->form()->detail_price_widget->findChildren<QLabel *>())
        if (label->text().startsWith(QStringLiteral("￥")))
            rows += Money::units(label->text().mid(1).chopped(1));
    QVERIFY2(rows == pieceCents, qPrintable(QStringLiteral("order: the rows add to %1, the total says %2")
                                                    .arg(Money::shortText(rows), panel->moneyAll())));
    QCOMPARE(panel->form()->labelMoneyAll->text(), Money::shortText(pieceCents) + QStringLiteral(" 元"));
    QTest::mouseClick(panel->form()->btnPlace, Qt::LeftButton);
    QTRY_COMPARE(panel->cartCount(), 1);

    step("cart");
    // --- the cart: three pieces, the line's total three times the piece's
    window->factoryOrderClicked(true);
    OrderMainWindow *orders = window->homePageWidget()->orderWindow();
    QVERIFY2(orders && orders->isVisible(), "order: the order centre did not show");
    OrderCartMainWgt *cart = orders->cartPage();
    QTRY_VERIFY2_WITH_TIMEOUT(cart->isVisible() && cart->table()->model()->rowCount() == 1,
                              "order: the cart does not hold the line", kStepTimeout);
    auto *amount = qobject_cast<OrderCellAmountWgt *>(cart->table()->indexWidget(cart->table()->model()->index(0, 4)));
    QVERIFY(amount);
    QTest::mouseClick(amount->plusButton(), Qt::LeftButton);
    QTest::mouseClick(amount->plusButton(), Qt::LeftButton);
    QCOMPARE(amount->amountLine()->text(), QStringLiteral("3"));
    const qint64 lineCents = 3 * pieceCents;
    QCOMPARE(OrderCartMainDelegate::totalText(cart->table()->model()->index(0, 3)), Money::shortText(lineCents));
    QCOMPARE(cart->countLabel()->text(), QStringLiteral("3"));
    QTest::mouseClick(cart->table()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      cart->table()->visualRect(cart->table()->model()->index(0, 0)).center());
    QCOMPARE(cart->selectLabel()->text(), QStringLiteral("3"));
    QTest::mouseClick(cart->balanceButton(), Qt::LeftButton);

    step("checkout");
    // --- the checkout: the line, the customer, a deposit of 99.95; placed
    OrderCartOperationWgt *checkout = orders->checkoutPage();
    QTRY_VERIFY2_WITH_TIMEOUT(checkout->isVisible() && checkout->table()->model()->rowCount() == 1,
                              "order: the checkout does not show the line", kStepTimeout);
    QCOMPARE(checkout->countLabel()->text(), QStringLiteral("3"));
    QCOMPARE(checkout->totalPriceLabel()->text(), Money::shortText(lineCents));
    checkout->customerEdit()->setText(QStringLiteral("周先生"));
    QTest::keyClicks(checkout->phoneEdit(), QStringLiteral("13811112222"));
    QTest::keyClicks(checkout->depositEdit(), QStringLiteral("99.95"));
    QCOMPARE(checkout->depositEdit()->text(), QStringLiteral("99.95"));
    {
        VomixTest::DialogAnswerer answerer;
        answerer.clickNext(QStringLiteral("是"));
        QTest::mouseClick(checkout->orderButton(), Qt::LeftButton);
        // the tip shows for a second: a loaded machine may hide it again
        // before a look, so its text tells that it was shown
        QTRY_VERIFY2_WITH_TIMEOUT(checkout->sendTip() && !checkout->sendTip()->text().isEmpty(),
                                  "order: placing showed no outcome", kStepTimeout);
    }
    QCOMPARE(checkout->sendTip()->text(), QStringLiteral("下单成功！"));

    step("本地订单");
    // --- 本地订单 lists it with the same money
    QTest::mouseClick(orders->findChild<QPushButton *>(QStringLiteral("LocalOrderButton")), Qt::LeftButton);
    LocalOrderMainTableView *local = orders->localOrderPage()->table();
    int localRow = -1;
    const auto findLocal = [&] {
        for (int row = 0; row < local->itemModel()->rowCount(); ++row)
            if (local->itemModel()->item(row, 1)->text() == QStringLiteral("周先生"))
                localRow = row;
        return localRow >= 0;
    };
    QTRY_VERIFY2_WITH_TIMEOUT(findLocal(), "本地订单: the placed order is not listed", kStepTimeout);
    QCOMPARE(local->itemModel()->item(localRow, 5)->text(), Money::shortText(lineCents));
    QCOMPARE(local->itemModel()->item(localRow, 6)->text(), QStringLiteral("99.95"));
    QCOMPARE(local->itemModel()->item(localRow, 7)->text(), Money::shortText(lineCents - 9995));

    step("厂家订单");
    // --- 厂家订单 finds its group; the group's detail shows its line
    QTest::mouseClick(orders->findChild<QPushButton *>(QStringLiteral("btnPlace")), Qt::LeftButton);
    orders->searchEdit()->setText(QStringLiteral("ZZZ999"));
    QTest::mouseClick(orders->findChild<QPushButton *>(QStringLiteral("btnSearch")), Qt::LeftButton);
    OrderPlaceMainTableView *groups = orders->placePage()->tableview();
    QTRY_VERIFY2_WITH_TIMEOUT(groups->model()->rowCount() == 0, "厂家订单: a search for nothing lists groups", kStepTimeout);
    orders->searchEdit()->setText(QStringLiteral("周先生"));
    QTest::mouseClick(orders->findChild<QPushButton *>(QStringLiteral("btnSearch")), Qt::LeftButton);
    QTRY_VERIFY2_WITH_TIMEOUT(groups->model()->rowCount() == 1, "厂家订单: the search does not find the group", kStepTimeout);
    const QPoint groupCell = groups->visualRect(groups->model()->index(0, 1)).center();
    QTest::mouseDClick(groups->viewport(), Qt::LeftButton, Qt::NoModifier, groupCell);
    QTRY_VERIFY2_WITH_TIMEOUT(checkout->isVisible() && checkout->mode() == FROM_FACTORY_ORDER_PAGE
                                      && checkout->table()->model()->rowCount() == 1,
                              "厂家订单: the group's detail does not show its line", kStepTimeout);
    QCOMPARE(checkout->countLabel()->text(), QStringLiteral("3"));
    QCOMPARE(checkout->table()->card(0)->lineMap().value(QStringLiteral("name")).toString(),
             panel->form()->labelName->text());
    // every request of the walk was one the sample knows
    QVERIFY2(!m_service.log().contains(QStringLiteral("unknown command")), qPrintable(m_service.log()));
}

QVariantMap TestSampleChain::panelShows(ProductDetailWgt *panel)
{
    QStringList rows;
    for (QLabel *label : panel->form()->detail_price_widget->findChildren<QLabel *>())
        rows << label->text();
    QStringList attributes;
    const QMap<QString, QString> values = panel->attrValues();
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        attributes << it.key() + QLatin1Char(':') + it.value();
    return QVariantMap { { QStringLiteral("单价"), panel->moneyUnit() },
                         { QStringLiteral("总价"), panel->moneyAll() },
                         { QStringLiteral("单价栏"), panel->form()->labelMoneyUnit->text() },
                         { QStringLiteral("总价栏"), panel->form()->labelMoneyAll->text() },
                         { QStringLiteral("明细"), rows },
                         { QStringLiteral("属性"), attributes } };
}

QString TestSampleChain::described(const QVariant &value)
{
    return QString::fromUtf8(QJsonDocument::fromVariant(value).toJson(QJsonDocument::Compact));
}

void TestSampleChain::priceAndPlace(ProductDetailWgt *panel, const QString &material, const char *step,
                                    QVariantMap *shown)
{
    const QString where = QString::fromUtf8(step);
    const int linesBefore = panel->cartCount();
    panel->form()->editWidth->setText(QStringLiteral("913"));
    panel->form()->editHeight->setText(QStringLiteral("1017"));
    const auto priced = [panel, &material] {
        bool unitRead = false;
        bool totalRead = false;
        // the unit price names its unit after a "/"
        Money::units(panel->moneyUnit().section(QLatin1Char('/'), 0, 0).trimmed(), Money::Cents, &unitRead);
        const qint64 total = Money::units(panel->moneyAll(), Money::Cents, &totalRead);
        return unitRead && totalRead && total > 0
                && (material.isEmpty() || panel->attrValues().values().contains(material));
    };
    QTRY_VERIFY2_WITH_TIMEOUT(priced(), qPrintable(where + QStringLiteral(": the order panel prices 单价 \"%1\", 总价 \"%2\", %3")
                                                            .arg(panel->moneyUnit(), panel->moneyAll(),
                                                                 described(panelShows(panel).value(QStringLiteral("属性"))))),
                              kStepTimeout);
    *shown = panelShows(panel);
    {
        VomixTest::WarnAnswerer warnings;
        QTest::mouseClick(panel->form()->btnPlace, Qt::LeftButton);
        QTRY_VERIFY2_WITH_TIMEOUT(panel->cartCount() == linesBefore + 1 || !warnings.messages.isEmpty(),
                                  qPrintable(where + QStringLiteral(": 下单 put no line into the cart")), kStepTimeout);
        QVERIFY2(warnings.messages.isEmpty(), qPrintable(where + QStringLiteral(": 下单 said ") + warnings.messages.join('/')));
    }
}

void TestSampleChain::placeFromProductPage(MainWindow *window, const QString &productId, const QString &area,
                                           const QString &materialId, const QString &material, const char *name,
                                           QVariantMap *shown)
{
    const QString step = QString::fromUtf8(name);
    QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("btn_product")), Qt::LeftButton);
    PhotoShowDlg *library = window->homePageWidget()->productPage();
    QVERIFY2(library && library->isVisible(), qPrintable(step + QStringLiteral(": the product library did not show")));
    ProductView *grid = library->productView();
    int row = -1;
    const auto listed = [&] {
        row = -1;
        for (int i = 0; grid->isLoaded() && i < grid->proxy()->rowCount() && row < 0; ++i)
            if (grid->proxy()->index(i, 0).data(ProductRole::Id).toString() == productId)
                row = i;
        return row >= 0;
    };
    QTRY_VERIFY2_WITH_TIMEOUT(listed(), qPrintable(step + QStringLiteral(": the library does not list it")), kStepTimeout);
    grid->doItemsLayout();
    grid->scrollTo(grid->proxy()->index(row, 0));
    const QPoint centre = grid->visualRect(grid->proxy()->index(row, 0)).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
    QPointer<VXProductWidget> page;
    const auto opened = [&] {
        for (VXProductWidget *shownPage : window->findChildren<VXProductWidget *>())
            if (shownPage->isVisible() && shownPage->sceneModel()->productId() == productId)
                page = shownPage;
        return !page.isNull();
    };
    QTRY_VERIFY2_WITH_TIMEOUT(opened(), qPrintable(step + QStringLiteral(": its page did not open")), kStepTimeout);
    // the page may still show the tabs of the product before while this
    // one's load runs: the area is looked up until it offers the material
    QTabWidget *tabs = page->tabWidget();
    int areaTab = -1;
    int materialRow = -1;
    VXProductBomView *materials = nullptr;
    const auto offered = [&] {
        areaTab = -1;
        materialRow = -1;
        for (int i = 0; i < tabs->count() && areaTab < 0; ++i)
            if ((materials = qobject_cast<VXProductBomView *>(tabs->widget(i))) && (area.isEmpty() || tabs->tabText(i) == area))
                areaTab = i;
        for (int r = 0; areaTab >= 0 && r < materials->model()->rowCount(); ++r)
            if (materials->model()->index(r, 0).data(Qt::UserRole).toString() == materialId)
                materialRow = r;
        return areaTab >= 0 && (materialId.isEmpty() || materialRow >= 0);
    };
    QTRY_VERIFY2_WITH_TIMEOUT(offered(), qPrintable(step + QStringLiteral(": the area %1 does not offer %2").arg(area, material)),
                              kStepTimeout);
    VXProductItem *product = page->scene()->productItem();
    QVERIFY2(product && !settledPicture(product).isNull(), qPrintable(step + QStringLiteral(": the picture was never composed")));
    if (!materialId.isEmpty()) {
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, Qt::NoModifier, tabs->tabBar()->tabRect(areaTab).center());
        QTRY_VERIFY2_WITH_TIMEOUT(materials->isVisible(), qPrintable(step + QStringLiteral(": the tab did not show")), kStepTimeout);
        QVERIFY2(offered(), qPrintable(step + QStringLiteral(": the area no longer offers the material")));
        const QModelIndex index = materials->model()->index(materialRow, 0);
        materials->scrollTo(index);
        QTest::mouseClick(materials->viewport(), Qt::LeftButton, Qt::NoModifier, materials->visualRect(index).center());
        const auto chosen = [&] {
            const QList<VXBomItem *> items = page->scene()->bomItemsForArea(area);
            return items.size() == 1 && items.first()->getBomId() == materialId;
        };
        QTRY_VERIFY2_WITH_TIMEOUT(chosen(), qPrintable(step + QStringLiteral(": the click did not choose ") + material),
                                  kStepTimeout);
        QVERIFY2(!settledPicture(product).isNull(), qPrintable(step + QStringLiteral(": the picture was not composed again")));
    }
    QTest::mouseClick(page->findChild<QPushButton *>(QStringLiteral("buttonOrderDetail")), Qt::LeftButton);
    ProductDetailWgt *panel = page->productDetailForm();
    QVERIFY2(panel && panel->isVisible(), qPrintable(step + QStringLiteral(": the order panel did not show")));
    priceAndPlace(panel, material, qPrintable(step), shown);
    // the order panel first, then the page
    leave(panel, page, qPrintable(step + QStringLiteral(": Escape from the order panel")),
          [](QWidget *w) { w->hide(); });
    leave(page, library, qPrintable(step + QStringLiteral(": Escape")), [](QWidget *w) { w->hide(); });
}

void TestSampleChain::placeFromRoom(MatchDlg *match, const QString &colour, const QString &area, int materialId,
                                    const QString &material, const char *step, QVariantMap *shown)
{
    const QString where = QString::fromUtf8(step);
    const auto composed = [match] {
        const QList<ProductItem *> items = match->orderView()->orderScene()->materialItems();
        const QList<PolygonItem *> areas = match->view()->matchScene()->areas();
        return !match->isLoadingBoms() && !items.isEmpty()
                && std::none_of(items.cbegin(), items.cend(), [](ProductItem *item) { return item->isRendering(); })
                && std::none_of(areas.cbegin(), areas.cend(), [](PolygonItem *opening) { return opening->isBusy(); });
    };
    QTRY_VERIFY2_WITH_TIMEOUT(composed(), qPrintable(where + QStringLiteral(": the product never stood in the room")),
                              kStepTimeout);
    if (!colour.isEmpty()) {
        ColorListView *colours = match->colorView();
        QModelIndex swatch;
        const auto offered = [&] {
            swatch = QModelIndex();
            for (int row = 0; row < colours->proxy()->rowCount() && !swatch.isValid(); ++row)
                if (colours->proxy()->index(row, 0).data(ListRole::Name).toString() == colour)
                    swatch = colours->proxy()->index(row, 0);
            return colours->isVisible() && swatch.isValid();
        };
        QTRY_VERIFY2_WITH_TIMEOUT(offered(), qPrintable(where + QStringLiteral(": the colours do not offer ") + colour),
                                  kStepTimeout);
        colours->scrollTo(swatch);
        QTest::mouseClick(colours->viewport(), Qt::LeftButton, Qt::NoModifier, colours->visualRect(swatch).center());
        QTRY_VERIFY2_WITH_TIMEOUT(match->product().color.name == colour && composed(),
                                  qPrintable(where + QStringLiteral(": the door did not take the colour ") + colour),
                                  kStepTimeout);
    }
    if (!area.isEmpty()) {
        int tab = -1;
        for (int i = 0; i < match->tabWidget()->count(); ++i)
            if (match->tabWidget()->tabText(i) == area)
                tab = i;
        QVERIFY2(tab >= 0, qPrintable(where + QStringLiteral(": no tab ") + area));
        QTest::mouseClick(match->tabWidget()->tabBar(), Qt::LeftButton, Qt::NoModifier,
                          match->tabWidget()->tabBar()->tabRect(tab).center());
        auto *list = qobject_cast<BomListView *>(match->tabWidget()->currentWidget());
        QVERIFY2(list, qPrintable(where + QStringLiteral(": the tab %1 lists no materials").arg(area)));
        int row = -1;
        const auto listed = [&] {
            row = -1;
            for (int r = 0; r < list->model()->rowCount(); ++r)
                if (list->model()->index(r, 0).data(ListRole::Id).toInt() == materialId)
                    row = r;
            return list->isVisible() && row >= 0;
        };
        QTRY_VERIFY2_WITH_TIMEOUT(listed(), qPrintable(where + QStringLiteral(": %1 does not list ").arg(area) + material),
                                  kStepTimeout);
        const QModelIndex index = list->model()->index(row, 0);
        list->scrollTo(index);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualRect(index).center());
        const auto taken = [&] {
            for (ProductItem *item : match->orderView()->orderScene()->materialItems())
                if (item->name() == area)
                    return item->appliedBomId() == materialId;
            return false;
        };
        QTRY_VERIFY2_WITH_TIMEOUT(taken() && composed(), qPrintable(where + QStringLiteral(": the door did not take ") + material),
                                  kStepTimeout);
    }
    auto *order = match->findChild<Button *>(QStringLiteral("btnOrder"));
    QVERIFY2(order && order->isVisible(), qPrintable(where + QStringLiteral(": no 下单 button")));
    QTest::mouseClick(order, Qt::LeftButton);
    ProductDetailWgt *panel = match->detailForm();
    QTRY_VERIFY2_WITH_TIMEOUT(panel && panel->isVisible() && panel->x() < match->width(),
                              qPrintable(where + QStringLiteral(": the order panel did not come in")), kStepTimeout);
    // what the screen shows wrong is said, and the pricing goes on
    checkButtonsWhole(panel, "room-order-panel");
    priceAndPlace(panel, material, step, shown);
}

// One product ordered on its page and in a room window with the same
// material and sizes, each way a user reaches it there: the room's own door
// as 装修场景 opens it, the same door put in again with 更多产品, and another
// door put in with 更多产品 at its default materials. Each way the order
// panel shows the 单价, 总价 and price rows of the product page, and the
// cart holds the same line.
void TestSampleChain::oneProductPricedAlikeOnItsPageAndInARoom()
{
    QPointer<MainWindow> window = signIn(SampleLibrary::FactoryUser, SampleLibrary::FactoryPassword);
    QVERIFY2(window, "sign in: the main window never showed");
    {
        QSqlQuery empty(Fendal::VDataBase::getInstance()->getDataBase());
        QVERIFY(empty.exec(QStringLiteral("DELETE FROM shopping_cart")));
    }
    // 实木门 A01 stands in 客厅 1; 复合门 B02 is ¥2250 in the library
    const QString doorId = QStringLiteral("101");
    const QString otherDoorId = QStringLiteral("108");
    const QString panelName = QStringLiteral("上门板");
    const int glassId = 303;
    const QString glass = QStringLiteral("灰镜");

    step("product page");
    // --- the product page: 实木门 A01 with 灰镜 in 上门板, 913 x 1017, into the cart
    QVariantMap onPage;
    placeFromProductPage(window, doorId, panelName, QString::number(glassId), glass, "产品页 实木门 A01", &onPage);
    if (onPage.isEmpty())
        return;
    step("复合门 B02");
    // --- and 复合门 B02 at its default materials
    QVariantMap otherOnPage;
    placeFromProductPage(window, otherDoorId, QString(), QString(), QString(), "产品页 复合门 B02", &otherOnPage);
    if (otherOnPage.isEmpty())
        return;
    // the colour each page shows first is the one chosen in the room
    const auto colourOf = [](const QVariantMap &shown) {
        for (const QString &attribute : shown.value(QStringLiteral("属性")).toStringList())
            if (attribute.startsWith(QStringLiteral("色卡:")))
                return attribute.mid(3);
        return QString();
    };

    step("装修场景");
    // --- 装修场景: 客厅 1 opens with its door; the same glass and sizes
    PhotoShowDlg *library = window->homePageWidget()->productPage();
    QTest::mouseClick(library->findChild<QPushButton *>(QStringLiteral("btn_room")), Qt::LeftButton);
    QTRY_VERIFY2_WITH_TIMEOUT(library->roomView() && library->roomView()->isVisible(),
                              "装修场景: the room library did not show", kStepTimeout);
    RoomView *roomView = library->roomView();
    QAbstractItemModel *rooms = roomView->model();
    int roomRow = -1;
    const auto roomListed = [&] {
        for (int row = 0; row < rooms->rowCount() && roomRow < 0; ++row)
            if (rooms->index(row, 0).data(Qt::DisplayRole).toString() == QStringLiteral("客厅 1"))
                roomRow = row;
        return roomRow >= 0;
    };
    QTRY_VERIFY2_WITH_TIMEOUT(roomListed(), "装修场景: no room 客厅 1", kStepTimeout);
    roomView->scrollTo(rooms->index(roomRow, 0));
    const QPoint roomCentre = roomView->visualRect(rooms->index(roomRow, 0)).center();
    QTest::mouseClick(roomView->viewport(), Qt::LeftButton, Qt::NoModifier, roomCentre);
    QTest::mouseDClick(roomView->viewport(), Qt::LeftButton, Qt::NoModifier, roomCentre);
    QTRY_VERIFY2_WITH_TIMEOUT(library->matchDlg() && library->matchDlg()->isVisible(),
                              "客厅 1: the matching window did not open", kStepTimeout);
    QPointer<MatchDlg> match = library->matchDlg();
    QTRY_VERIFY2_WITH_TIMEOUT(match->product().id == doorId && !match->isLoadingBoms(),
                              "客厅 1: the matching window does not show 实木门 A01", kStepTimeout);
    QVariantMap inRoom;
    placeFromRoom(match, colourOf(onPage), panelName, glassId, glass, "客厅 1", &inRoom);
    if (inRoom.isEmpty())
        return;
    QVERIFY2(inRoom == onPage, qPrintable(QStringLiteral("客厅 1: the room's panel shows %1, the product page %2")
                                                  .arg(described(inRoom), described(onPage))));

    step("更多产品");
    // --- 更多产品: the picker's 实木门 A01, the same glass and sizes
    auto *more = match->findChild<Button *>(QStringLiteral("btnMoreProduct"));
    QVERIFY2(more && more->isVisible(), "更多产品: no button");
    const auto pick = [&](const QString &productId, const char *step) {
        QTest::mouseClick(more, Qt::LeftButton);
        auto *picker = match->findChild<ProductShowWidgetEx *>();
        if (!picker || !QTest::qWaitFor([picker] { return picker->isVisible(); }, kStepTimeout))
            return QStringLiteral("%1: the picker 全部产品 did not show").arg(QLatin1String(step));
        // the catalogue of the product, unfolded from its library when needed
        const int catalogue = productId == doorId ? 11 : 12;
        CatelogExCell *cell = picker->catelog()->findCell(catalogue);
        if (!cell)
            return QStringLiteral("%1: the picker has no catalogue %2").arg(QLatin1String(step)).arg(catalogue);
        if (!cell->isVisible()) {
            for (CatelogExCell *top : picker->catelog()->cells())
                if (top->isVisible() && top->name() == QStringLiteral("木门"))
                    QTest::mouseClick(top, Qt::LeftButton);
        }
        if (!QTest::qWaitFor([cell] { return cell->isVisible(); }, kStepTimeout))
            return QStringLiteral("%1: the catalogue does not unfold").arg(QLatin1String(step));
        QTest::mouseClick(cell, Qt::LeftButton);
        ProductListView *list = picker->productView();
        QModelIndex found;
        const auto listed = [&] {
            found = QModelIndex();
            for (int row = 0; row < list->proxy()->rowCount() && !found.isValid(); ++row)
                if (list->proxy()->index(row, 0).data(ListRole::Id).toString() == productId)
                    found = list->proxy()->index(row, 0);
            return found.isValid();
        };
        if (!QTest::qWaitFor(listed, kStepTimeout))
            return QStringLiteral("%1: the picker does not list product %2").arg(QLatin1String(step), productId);
        [&] { checkButtonsWhole(picker, "product-picker"); }();
        list->scrollTo(found);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualRect(found).center());
        if (!QTest::qWaitFor([&] { return !picker->isVisible() && match->product().id == productId && !match->isLoadingBoms(); },
                             kStepTimeout))
            return QStringLiteral("%1: the room does not show product %2").arg(QLatin1String(step), productId);
        return QString();
    };
    QString picked = pick(doorId, "更多产品 实木门 A01");
    QVERIFY2(picked.isEmpty(), qPrintable(picked));
    QVariantMap pickedShown;
    placeFromRoom(match, colourOf(onPage), panelName, glassId, glass, "更多产品 实木门 A01", &pickedShown);
    if (pickedShown.isEmpty())
        return;
    QVERIFY2(pickedShown == onPage, qPrintable(QStringLiteral("更多产品 实木门 A01: the room's panel shows %1, the product page %2")
                                                  .arg(described(pickedShown), described(onPage))));

    step("更多产品 复合门 B02");
    // --- 更多产品: 复合门 B02 at its default materials
    picked = pick(otherDoorId, "更多产品 复合门 B02");
    QVERIFY2(picked.isEmpty(), qPrintable(picked));
    QVariantMap otherInRoom;
    placeFromRoom(match, colourOf(otherOnPage), QString(), 0, QString(), "更多产品 复合门 B02", &otherInRoom);
    if (otherInRoom.isEmpty())
        return;
    // the order panel first, then the window, as on the product page
    leave(match->detailForm(), match, "更多产品: Escape from the order panel", [](QWidget *w) { w->hide(); });
    leave(match, library, "更多产品: Escape", [](QWidget *w) { w->close(); });
    QVERIFY2(otherInRoom == otherOnPage,
             qPrintable(QStringLiteral("更多产品 复合门 B02: the room's panel shows %1, the product page %2")
                                .arg(described(otherInRoom), described(otherOnPage))));

    step("购物车");
    // --- the cart: each line from a room as the product page's, field for field
    window->factoryOrderClicked(true);
    OrderMainWindow *orders = window->homePageWidget()->orderWindow();
    QVERIFY2(orders && orders->isVisible(), "购物车: the order centre did not show");
    OrderCartMainWgt *cart = orders->cartPage();
    QTRY_VERIFY2_WITH_TIMEOUT(cart->isVisible() && cart->table()->model()->rowCount() == 5,
                              "购物车: the cart does not hold the five lines", kStepTimeout);
    const QVariantList lines = cart->table()->allDataList();
    const auto line = [&](int row) {
        QVariantMap shown;
        const QVariantMap stored = lines.value(row).toMap();
        for (const char *key : { "name", "rules", "money_unit", "unit", "money_all", "width", "height", "commodityID" })
            shown.insert(QLatin1String(key), stored.value(QLatin1String(key)).toString());
        shown.insert(QStringLiteral("单价"), OrderCartMainDelegate::unitPriceText(cart->table()->model()->index(row, 3)));
        shown.insert(QStringLiteral("总价"), OrderCartMainDelegate::totalText(cart->table()->model()->index(row, 3)));
        return shown;
    };
    // placed in this order: the door and 复合门 B02 on their pages; the
    // door in 客厅 1 and after 更多产品, 复合门 B02 after 更多产品
    const QVariantMap pageLine = line(0);
    QVERIFY2(pageLine.value(QStringLiteral("unit")).toInt() >= 0 && Money::units(pageLine.value(QStringLiteral("money_all")).toString()) > 0,
             qPrintable(QStringLiteral("购物车: the product page's line is ") + described(pageLine)));
    QVERIFY2(line(2) == pageLine, qPrintable(QStringLiteral("购物车: the line from 客厅 1 is %1, the product page's %2")
                                                     .arg(described(line(2)), described(pageLine))));
    QVERIFY2(line(3) == pageLine, qPrintable(QStringLiteral("购物车: the line after 更多产品 is %1, the product page's %2")
                                                     .arg(described(line(3)), described(pageLine))));
    const QVariantMap otherPageLine = line(1);
    QVERIFY2(otherPageLine.value(QStringLiteral("unit")).toInt() >= 0,
             qPrintable(QStringLiteral("购物车: the line of 复合门 B02 is ") + described(otherPageLine)));
    QVERIFY2(line(4) == otherPageLine,
             qPrintable(QStringLiteral("购物车: 复合门 B02's line after 更多产品 is %1, the product page's %2")
                                .arg(described(line(4)), described(otherPageLine))));
    QVERIFY2(!m_service.log().contains(QStringLiteral("unknown command")), qPrintable(m_service.log()));
}

QString TestSampleChain::orderMessages(QWidget *window)
{
    QStringList texts;
    for (OrderMessageBox *box : window->findChildren<OrderMessageBox *>())
        if (box->isVisible())
            texts << box->textLabel()->text();
    return texts.join(QLatin1Char('/'));
}

bool TestSampleChain::searchFactoryGroups(OrderMainWindow *orders, const QString &text, int rows)
{
    QTest::mouseClick(orders->findChild<QPushButton *>(QStringLiteral("btnPlace")), Qt::LeftButton);
    orders->searchEdit()->setText(text);
    QTest::mouseClick(orders->findChild<QPushButton *>(QStringLiteral("btnSearch")), Qt::LeftButton);
    OrderPlaceMainTableView *groups = orders->placePage()->tableview();
    return QTest::qWaitFor([groups, rows] { return groups->isVisible() && groups->itemModel()->rowCount() == rows; },
                           kStepTimeout);
}

bool TestSampleChain::openFactoryGroup(OrderMainWindow *orders, int row, int lines)
{
    OrderPlaceMainTableView *groups = orders->placePage()->tableview();
    const QPoint cell = groups->visualRect(groups->itemModel()->index(row, 1)).center();
    QTest::mouseDClick(groups->viewport(), Qt::LeftButton, Qt::NoModifier, cell);
    OrderCartOperationWgt *detail = orders->checkoutPage();
    return QTest::qWaitFor([detail, lines] {
        return detail->isVisible() && detail->mode() == FROM_FACTORY_ORDER_PAGE
                && detail->table()->model()->rowCount() == lines;
    }, kStepTimeout);
}

// 本地订单 places a saved order: its [下单] asks, places it and says so; the
// row comes back placed, without [下单]; the factory's group shows each of
// its lines with its 品名.
void TestSampleChain::aSavedOrderPlacedFromTheLocalOrders()
{
    QPointer<MainWindow> window = signIn(SampleLibrary::FactoryUser, SampleLibrary::FactoryPassword);
    QVERIFY2(window, "sign in: the main window never showed");
    // the sample's saved order of 赵先生, not placed yet
    const QVariantMap saved = rowOf(SampleLibrary::build().value(QStringLiteral("localOrders")).toList(),
                                    QStringLiteral("name"), QStringLiteral("赵先生"));
    QStringList names;
    for (const QVariant &line : saved.value(QStringLiteral("orders")).toList())
        names << line.toMap().value(QStringLiteral("name")).toString();
    QVERIFY2(!names.isEmpty() && !names.contains(QString()), "本地订单: the sample's saved order has no named lines");

    window->factoryOrderClicked(true);
    OrderMainWindow *orders = window->homePageWidget()->orderWindow();
    QVERIFY2(orders && orders->isVisible(), "本地订单: the order centre did not show");
    QTest::mouseClick(orders->findChild<QPushButton *>(QStringLiteral("LocalOrderButton")), Qt::LeftButton);
    LocalOrderMainTableView *local = orders->localOrderPage()->table();
    const QString savedId = saved.value(QStringLiteral("id")).toString();
    const auto placeButton = [local, &savedId]() -> QPushButton * {
        const QVariantList shown = local->groups();
        for (int row = 0; row < shown.size(); ++row)
            if (shown.at(row).toMap().value(QStringLiteral("id")).toString() == savedId) {
                auto *operation = qobject_cast<LocalOrderTableViewItemOperationWidget *>(
                        local->indexWidget(local->itemModel()->index(row, 8)));
                return operation ? operation->orderButton() : nullptr;
            }
        return nullptr;
    };
    QTRY_VERIFY2_WITH_TIMEOUT(local->isVisible() && placeButton(), "本地订单: the saved order of 赵先生 is not listed",
                              kStepTimeout);
    QVERIFY2(!placeButton()->isHidden(), "本地订单: the saved order offers no [下单]");

    step("本地订单");
    // --- [下单] asks, then places it and says so
    {
        VomixTest::DialogAnswerer answerer;
        answerer.clickNext(QStringLiteral("是"));
        QTest::mouseClick(placeButton(), Qt::LeftButton);
        QTRY_VERIFY2_WITH_TIMEOUT((local->toast() && !local->toast()->text().isEmpty()) || !orderMessages(window).isEmpty(),
                                  "本地订单: [下单] showed no outcome", kStepTimeout);
        QVERIFY2(answerer.seen().value(0).texts.contains(QStringLiteral("是否下单到厂家？")),
                 qPrintable(QStringLiteral("本地订单: [下单] asked ") + answerer.lastSeen().texts.join('|')));
    }
    QVERIFY2(local->toast() && local->toast()->text() == QStringLiteral("下单成功！"),
             qPrintable(QStringLiteral("本地订单: [下单] said ") + orderMessages(window)));
    QTRY_VERIFY2_WITH_TIMEOUT(placeButton() && placeButton()->isHidden(),
                              "本地订单: the placed order still offers [下单]", kStepTimeout);
    checkButtonsWhole(local, "local-orders-placed");

    step("厂家订单");
    // --- 厂家订单: the group of 赵先生 shows each line with its 品名
    QVERIFY2(searchFactoryGroups(orders, QStringLiteral("赵先生"), 1), "厂家订单: the search does not find the placed group");
    QVERIFY2(openFactoryGroup(orders, 0, names.size()), "厂家订单: the group's detail does not show its lines");
    OrderCartOperationWgt *detail = orders->checkoutPage();
    QStringList shownNames;
    for (int row = 0; row < names.size(); ++row) {
        auto *name = detail->table()->card(row)->findChild<QLabel *>(QStringLiteral("productName_label"));
        shownNames << (name ? name->text() : QString());
    }
    QVERIFY2(shownNames == names, qPrintable(QStringLiteral("厂家订单: the group's lines are named \"%1\", the order's \"%2\"")
                                                     .arg(shownNames.join('|'), names.join('|'))));
    QVERIFY2(!m_service.log().contains(QStringLiteral("unknown command")), qPrintable(m_service.log()));
}

// The factory quotes a line of the dealer's group 802 at ¥7000.55 in the
// group's detail: the card shows the quote, the list the group's sum and
// 厂家已报价, and both still after the group is opened again; then the
// dealer's list and detail read the same.
void TestSampleChain::aQuoteFromTheFactoryReadByTheDealer()
{
    const QVariantMap sampleGroup = SampleLibrary::build().value(QStringLiteral("orderGroups")).toList().value(1).toMap();
    const QString code = sampleGroup.value(QStringLiteral("group")).toMap().value(QStringLiteral("order_code")).toString();
    QVERIFY2(sampleGroup.value(QStringLiteral("group")).toMap().value(QStringLiteral("status")).toInt() == 0
                     && sampleGroup.value(QStringLiteral("orders")).toList().size() == 1,
             "报价: the sample has no unquoted group of one line");
    const QString quote = QStringLiteral("7000.55");
    const auto cardQuote = [](OrderCartOperationWgt *detail) {
        auto *price = detail->table()->card(0)->findChild<QLineEdit *>(QStringLiteral("lineEditFactorPrice"));
        return price ? price->text() : QString();
    };
    const auto listed = [&code](OrderMainWindow *orders) {
        OrderPlaceMainTableView *groups = orders->placePage()->tableview();
        const QVariantList rows = groups->allDataList();
        for (int row = 0; row < rows.size(); ++row)
            if (rows.at(row).toMap().value(QStringLiteral("group")).toMap().value(QStringLiteral("order_code")).toString() == code)
                return groups->itemModel()->item(row, 4)->text() + QLatin1Char('|')
                        + groups->itemModel()->item(row, 5)->text().section(QLatin1Char('\n'), 0, 0);
        return QString();
    };
    const QString quotedRow = quote + QStringLiteral("|厂家已报价");

    QPointer<MainWindow> window = signIn(SampleLibrary::FactoryUser, SampleLibrary::FactoryPassword);
    QVERIFY2(window, "sign in: the main window never showed");
    window->factoryOrderClicked(true);
    OrderMainWindow *orders = window->homePageWidget()->orderWindow();
    QVERIFY2(orders && orders->isVisible(), "报价: the order centre did not show");
    QVERIFY2(searchFactoryGroups(orders, code, 1), qPrintable(QStringLiteral("报价: the search does not find ") + code));
    QVERIFY2(openFactoryGroup(orders, 0, 1), "报价: the group's detail does not show its line");
    OrderCartOperationWgt *detail = orders->checkoutPage();
    OrderTableViewItemWidget *card = detail->table()->card(0);
    QCOMPARE(cardQuote(detail), QStringLiteral("未报价"));

    step("报价");
    // --- 报价, the amount, 确定: the card shows what the factory took
    auto *quoteButton = card->findChild<QPushButton *>(QStringLiteral("pushButton_factorePrice"));
    QVERIFY2(quoteButton && quoteButton->isVisible(), "报价: the line offers no 报价");
    QTest::mouseClick(quoteButton, Qt::LeftButton);
    auto *price = card->findChild<QLineEdit *>(QStringLiteral("lineEditFactorPrice"));
    QVERIFY2(price->isEnabled(), "报价: the quote cannot be typed");
    QTest::keyClicks(price, quote);
    QTest::mouseClick(card->findChild<QPushButton *>(QStringLiteral("pushButtonOK")), Qt::LeftButton);
    QTRY_VERIFY2_WITH_TIMEOUT(cardQuote(detail) == QStringLiteral("￥") + quote,
                              qPrintable(QStringLiteral("报价: the card shows ") + cardQuote(detail)), kStepTimeout);

    step("报价 kept");
    // --- the list and the group opened again keep it
    QVERIFY2(searchFactoryGroups(orders, code, 1), "报价: the search no longer finds the group");
    QTRY_VERIFY2_WITH_TIMEOUT(listed(orders) == quotedRow,
                              qPrintable(QStringLiteral("报价: the factory's list shows ") + listed(orders)), kStepTimeout);
    QVERIFY2(openFactoryGroup(orders, 0, 1), "报价: the group did not open again");
    QTRY_VERIFY2_WITH_TIMEOUT(cardQuote(detail) == QStringLiteral("￥") + quote,
                              qPrintable(QStringLiteral("报价: opened again, the card shows ") + cardQuote(detail)),
                              kStepTimeout);
    checkButtonsWhole(detail, "factory-quote");
    delete window;

    step("经销商登录");
    // --- the dealer reads it: the list and the group's detail. The sign-in
    // checks the library: a first one here downloads it, asking first and
    // telling when it is in; after the factory's sign-in it may offer an
    // update, a message inside the main window that the dialog answerer
    // cannot see: taken, and its end told. Any other message is named below.
    const bool firstSignIn = Fendal::VSetting().getLibVersion().isEmpty();
    const QStringList libraryTexts { QStringLiteral("首次登陆需要下载资源"), QStringLiteral("图库已更新完毕，可以使用"),
                                     QStringLiteral("厂家图库有更新内容，是否更新？") };
    QStringList dialogsMet;
    VomixTest::DialogAnswerer library;
    for (int i = 0; i < 2; ++i)
        library.answerNext([&](QWidget *shown) {
            const QStringList texts = VomixTest::DialogAnswerer::labelTexts(shown);
            dialogsMet << texts.join(QLatin1Char('|'));
            keyAnswer(Qt::Key_Return)(shown);
        });
    VomixTest::WarnAnswerer libraryMessages;
    window = signIn(SampleLibrary::DealerUser, SampleLibrary::DealerPassword);
    QVERIFY2(window, "经销商登录: the main window never showed");
    if (firstSignIn)
        QTRY_VERIFY2_WITH_TIMEOUT(library.pending() == 0, "经销商登录: the library download did not end", 3 * kStepTimeout);
    QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("btn_order")), Qt::LeftButton);
    orders = window->homePageWidget()->orderWindow();
    QVERIFY2(orders && orders->isVisible(), "网络订单: the dealer's order centre did not show");
    QVERIFY2(searchFactoryGroups(orders, code, 1), qPrintable(QStringLiteral("厂家订单: the dealer's search does not find ") + code));
    QTRY_VERIFY2_WITH_TIMEOUT(listed(orders) == quotedRow,
                              qPrintable(QStringLiteral("厂家订单: the dealer's list shows ") + listed(orders)), kStepTimeout);
    QVERIFY2(openFactoryGroup(orders, 0, 1), "厂家订单: the dealer's detail does not show the line");
    detail = orders->checkoutPage();
    QTRY_VERIFY2_WITH_TIMEOUT(cardQuote(detail) == QStringLiteral("￥") + quote,
                              qPrintable(QStringLiteral("厂家订单: the dealer's card shows ") + cardQuote(detail)), kStepTimeout);
    checkButtonsWhole(detail, "dealer-quote");
    for (const QString &met : dialogsMet + libraryMessages.messages)
        QVERIFY2(std::any_of(libraryTexts.cbegin(), libraryTexts.cend(), [&met](const QString &text) { return met.contains(text); }),
                 qPrintable(QStringLiteral("经销商登录: a dialog came up: ") + met));
    QVERIFY2(!m_service.log().contains(QStringLiteral("unknown command")), qPrintable(m_service.log()));
}

VOMIX_TEST_MAIN(TestSampleChain)
#include "tst_samplechain.moc"

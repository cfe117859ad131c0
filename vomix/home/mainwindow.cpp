/*
 * Builds the home window of a signed-in session and routes its clicks to the pages of the work
 * area, to dialogs and to windows of their own. The constructor creates the helpers first, then
 * the child widgets, then the contact requests and the connections, because each step uses objects
 * of the one before. Many pages are made at their first opening and kept for later ones. Signals
 * from the main logic, the upload thread and the offline dialog come back here and drive the
 * counters and notices. Leaving goes through doExit(), which stops the background work before the
 * window is queued for deletion.
 */
#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "accountstatus.h"
#include "albumproductpickeradapter.h"
#include "albumscene.h"
#include "backonescape.h"
#include "button.h"
#include "chatpage.h"
#include "clienteditdlg.h"
#include "companywidget.h"
#include "confirmdlg.h"
#include "customerorder.h"
#include "dismissveil.h"
#include "downloadcompany.h"
#include "editionconfig.h"
#include "feedbackdlg.h"
#include "grideditscene.h"
#include "grideditview.h"
#include "vxtvshowwidget.h"
#include "labelbutton.h"
#include "loadprogresswidget.h"
#include "mainlogic.h"
#include "mainwindowresources.h"
#include "mainwindowutil.h"
#include "messagebutton.h"
#include "money.h"
#include "musicdlg.h"
#include "offlinedlg.h"
#include "photomanager.h"
#include "productinfo.h"
#include "productview.h"
#include "publicfunc.h"
#include "quicklinkwgt.h"
#include "recentloginwidget.h"
#include "setlogodlg.h"
#include "showfullvideo.h"
#include "systembuffer.h"
#include "unreadmessage.h"
#include "uploaddlg.h"
#include "uploadthread.h"
#include "vcommand.h"
#include "vdatabase.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vreply.h"
#include "vsetting.h"
#include "vwait.h"
#include "vxproductscenemodel.h"
#include "vxmaincontainer.h"
#include "vxproductwidget.h"
#include "warndlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDebug>
#include <QDesktopServices>
#include <QFile>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPainter>
#include <QProcess>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScreen>
#include <QSqlQuery>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// A plain function with one fixed signature, so that it can be stored as the default in
// detachedStarter() without having to choose among the QProcess overloads there.
bool startDetached(const QString &program, const QStringList &arguments)
{
    return QProcess::startDetached(program, arguments);
}

// Holds the one starter that all windows share. It is made at the first call and returned by
// reference, so that setDetachedStarter() can replace it in place.
MainWindow::DetachedStarter &detachedStarter()
{
    static MainWindow::DetachedStarter starter = startDetached;
    return starter;
}

bool editionFlag(int position)
{
    return EditionConfig::instance()->flag(position);
}

// With no primary screen the size falls back to 1280 by 800, so that the position arithmetic of
// the callers still has usable numbers.
QRect availableArea()
{
    QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1280, 800);
}

// A request of the window's own that must not keep it waiting: it is broken
// off after the command time-out and then ends like any failed reply.
QPropertyAnimation *slide(QWidget *panel, const QRect &from, const QRect &to)
{
    // a slide still running the other way stops, so that the two never fight
    // over the panel and a finished slide-out never hides a panel sliding in
    for (auto *running : panel->findChildren<QPropertyAnimation *>(QString(), Qt::FindDirectChildrenOnly))
        if (running->targetObject() == panel && running->propertyName() == "geometry")
            running->stop();
    // As a direct child of the panel, animating "geometry", it is what the search above finds when
    // the next slide starts. It deletes itself once stopped, so the returned pointer is for
    // immediate use, such as connecting to finished(), and not for keeping.
    auto *animation = new QPropertyAnimation(panel, "geometry", panel);
    animation->setDuration(500);
    animation->setEasingCurve(QEasingCurve::OutQuart);
    animation->setStartValue(from);
    animation->setEndValue(to);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
    return animation;
}

} // namespace

MainWindow::MainWindow(const QString &accountText, QWidget *parent)
    : HomeWindow(parent)
    , ui(new Ui::MainWindow)
{
    // Comes before setupUi() so that the pictures are in place when the form and the style sheets
    // ask for their ":/images" paths.
    MainWindowResources::ensureLoaded();
    ui->setupUi(this);
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint);

    // The helper and the home page have to exist before initWidgets(): it starts the version check
    // on the one, and applyModuleForbid() hides modules on the other.
    windowUtil = new MainWindowUtil(nullptr);
    homePage = new QuickLinkWgt(this);
    homePage->blockSignals(false);
    homePage->hide();

    initWidgets(accountText);
    initContacts();
    initConnections();
    // The customer product window's cart button leads to the order centre here.
    const QPointer<MainWindow> self(this);
    // CustomerOrder keeps this function without being tied to the window's lifetime. The guarded
    // pointer turns null when the window is destroyed, and a later call then does nothing.
    CustomerOrder::setOrderCentreOpener([self] {
        if (self)
            self->factoryOrderClicked(true);
    });

    if (!editionFlag(EditionConfig::Vomix)) {
        ui->widgetMobile->hide();
        ui->versionWidget->hide();
        ui->helpWidget->hide();
    }
    // Has to follow the block above, which hides the help entry outside the Vomix edition. With
    // Pembrol set and Vomix not, the help entry is back while the mobile and version entries stay
    // hidden.
    if (editionFlag(EditionConfig::Pembrol))
        ui->helpWidget->show();
    // the second contact's place goes with the first: alone it was an empty
    // patch at the top left
    if (editionFlag(EditionConfig::Tobrin) || editionFlag(EditionConfig::Tovra)) {
        ui->btnQQF->hide();
        ui->btnQQS->hide();
    }
    ui->btn_grid->hide();
}

MainWindow::~MainWindow()
{
    // Sent first, while mainLogic still exists to pass it on: initWidgets() connected this signal
    // to MainLogic::sClose. Deleting mainLogic here in the body also matters, because it holds a
    // plain pointer to offLineDlg, a child that goes only later with the base class.
    emit sClose();
    delete customerOrder;
    customerOrder = nullptr;
    // The session's background work ends with its window.
    delete mainLogic;
    if (homePage)
        homePage->deleteLater();
    if (recentLogins)
        recentLogins->deleteLater();
    if (uploadErrorList)
        uploadErrorList->deleteLater();
    // The helper was made without a parent, so the child clean-up of the window does not cover it.
    // It is deleted from the event loop instead.
    if (windowUtil)
        windowUtil->deleteLater();
    if (loadProgress)
        loadProgress->deleteLater();
    delete ui;
}

void MainWindow::initWidgets(const QString &accountText)
{
    // The window takes the whole available area before W and H are read. The positions below are
    // worked out from these two numbers once and are not recalculated here if the size changes
    // later.
    setGeometry(availableArea());
    const int W = width();
    const int H = height();

    ui->title->setDialogMode(0);
    ui->title->hideHelpButton();

    const QString iconStyle = QStringLiteral(
            "QPushButton{background-image: url(:/images/home_icon_%1.png); background-repeat: no repeat; "
            "background-position: center top; padding-top: -20px; padding-bottom: -70px; color:white; "
            "background-color: transparent;}");
    // Each stem fills the %1 of the style above: "product" gives home_icon_product.png. Some
    // buttons share a picture, as btn_case and btn_forum do with "case".
    const QList<QPair<QPushButton *, QString>> stems = {
        {ui->btn_product, QStringLiteral("product")}, {ui->btn_album, QStringLiteral("album")},
        {ui->btn_order, QStringLiteral("order")},     {ui->btn_case, QStringLiteral("case")},
        {ui->btn_forum, QStringLiteral("case")},      {ui->btn_cloud, QStringLiteral("cloud")},
        {ui->btn_show, QStringLiteral("tv")},         {ui->btn_card, QStringLiteral("company")},
        {ui->btn_new_card, QStringLiteral("company")}, {ui->btn_client, QStringLiteral("client")},
        {ui->btn_grid, QStringLiteral("grid")},       {ui->btn_userControl, QStringLiteral("client")},
    };
    for (const auto &stem : stems)
        stem.first->setStyleSheet(iconStyle.arg(stem.second));

    const QString qq = QStringLiteral(":images/QQ.png");
    ui->btnQQF->setImages(qq, qq, qq);
    ui->btnQQF->setFixedSize(116, 37);
    ui->btnQQS->setFixedSize(116, 37);
    // it keeps the place of a second contact but shows and does nothing:
    // no Tab stop
    ui->btnQQS->setFocusPolicy(Qt::NoFocus);
    ui->lblPhone->setStyleSheet(QStringLiteral("color:white;"));
    ui->lblPhone->setText(tr("客服电话:") + MainWindowUtil::servicePhones());

    // The two pairs exclude each other: case and album are shown in one kind of edition, forum and
    // cloud in the other. applyModuleForbid() may still hide some of them further down.
    const bool forumEdition = editionFlag(EditionConfig::Quenmara);
    ui->btn_case->setVisible(!forumEdition);
    ui->btn_album->setVisible(!forumEdition);
    ui->btn_forum->setVisible(forumEdition);
    ui->btn_cloud->setVisible(forumEdition);

    const bool tobrin = editionFlag(EditionConfig::Tobrin);
    ui->btn_client->setVisible(!tobrin);
    if (tobrin) {
        AccountStatus *account = AccountStatus::instance();
        // In this edition the user control button takes the place of the client button, but it
        // appears only for user type 0 or an account with the first permission.
        ui->btn_userControl->setVisible(account->userType() == 0 || account->hasPermission1());
        Fendal::VSetting settings;
        // A factory keeps its order button. For a dealer the setting decides, and a missing value
        // reads as false, so the button is hidden unless it was switched on.
        if (!settings.isFactory())
            ui->btn_order->setVisible(settings.value(QStringLiteral("tobrin_order_enable")).toBool());
    } else {
        ui->btn_userControl->hide();
    }

    logoLabel = new LabelButton(this);
    logoLabel->setObjectName(QStringLiteral("logoLabel"));
    logoLabel->setUnderline(false);
    // The label is 500 wide, so W / 2 - 250 centres it. Its top is 100 on a screen 800 high and
    // moves down by a tenth of any extra height: 1280 by 1000 gives x = 390 and y = 120.
    logoLabel->move(W / 2 - 250, int((H - 800) * 0.1 + 100));
    logoLabel->setFixedSize(500, 150);
    logoLabel->setAlignment(Qt::AlignCenter);
    logoLabel->setColor(QStringLiteral("white"));

    // Made before the main logic, which receives it in its constructor and reports progress to it.
    // It must also exist before recentButton is stacked under it below.
    offLineDlg = new OffLineDlg(this);
    // The main logic gets no parent, so the destructor has to delete it. Its dialogs still lie
    // over this window because of setDialogWindow().
    mainLogic = new MainLogic(offLineDlg, accountText, nullptr);
    mainLogic->setDialogWindow(this);
    connect(this, &MainWindow::sClose, mainLogic, &MainLogic::sClose);
    offLineDlg->hide();

    loadProgress = new LoadProgressWidget(this);
    loadProgress->hide();
    uploadCounter = new LoadProgressWidget(this);
    uploadThread = UploadThread::getInstance();
    // The upload thread is a shared instance that may already hold tasks, and its count signal is
    // connected only later in initConnections(). The present number is therefore read once here.
    changeUploadCount(uploadThread->taskCount());
    // what the service missed of the last session's given-up uploads
    UploadThread::resendTakeBacks();

    Fendal::VSetting settings;
    // A null value means that the switch was not stored yet. Music then starts switched on, and
    // the choice is written back so that the next start finds it.
    if (settings.value(QStringLiteral("isPlayWhenRun")).isNull())
        settings.setValue(QStringLiteral("isPlayWhenRun"), true);
    // the player lives in a music page nobody sees; the switch drives it
    musicDlg = new MusicDlg(this);
    musicDlg->hide();
    const bool playMusic = settings.value(QStringLiteral("isPlayWhenRun")).toBool();
    ui->btnMusic->setChecked(playMusic);
    if (playMusic)
        musicDlg->startPlayer();

    const QRect area = availableArea();
    unreadMessage = new UnreadMessage(this);
    unreadMessage->loadData(settings.value(QStringLiteral("uid")).toString());
    // Parked just beyond the right edge, at the height from which showMessage() slides it in.
    unreadMessage->move(area.width(), area.height() / 2 - 250);

    windowUtil->checkNewVersion();

    // a window of its own kept above this one, and gone with it
    uploadList = new UploadDlg(this);
    uploadList->setWindowFlags(uploadList->windowFlags() | Qt::Dialog);
    uploadList->hide();

    recentButton = new Button(this);
    recentButton->setObjectName(QStringLiteral("recentButton"));
    recentButton->setImage(QStringLiteral(":images/recent_login.png"));
    recentButton->setFixedSize(40, 100);
    recentButton->move(W - 40, H / 2 - 50);
    recentButton->setFontSize(10);
    // a tab of the home page: the panels laid over the window (图库更新
    // among them) cover it rather than it them
    recentButton->stackUnder(offLineDlg);
    // the panel is the factory's view of its dealers' sign-ins: a dealer
    // is not shown the others'
    recentButton->setVisible(settings.isFactory());

    if (editionFlag(EditionConfig::Nostrel))
        ui->btn_show->hide();
    // Runs after the edition rules above because those call setVisible() and could bring a
    // forbidden button back. The code after it only hides further widgets.
    applyModuleForbid();
    ui->btn_card->hide();
    ui->btn_vomix->hide();
    if (editionFlag(EditionConfig::Nostrel)) {
        ui->btnQQF->hide();
        ui->btnQQS->hide();
    }
}

// The two kinds of account ask different services and get different answers. A factory posts its
// id as JSON and receives a list of supporters, while a dealer asks for its factory's contact and
// receives plain text. That is why each request has a handler of its own.
void MainWindow::initContacts()
{
    // Both requests run in the background with a time-out of their own: a
    // service that does not answer must not hold up the window.
    Fendal::VSetting settings;
    if (settings.isFactory()) {
        bool ok = false;
        QVariantMap body;
        body.insert(QStringLiteral("vomix_id"), settings.value(QStringLiteral("uid")).toString());
        const QByteArray json = serialize(body, ok);
        QNetworkRequest request{QUrl(MainWindowUtil::supporterUrl())};
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        request.setHeader(QNetworkRequest::ContentLengthHeader, json.size());
        QNetworkReply *reply = Fendal::VNetwork::getInstance(QStringLiteral("qq"))->post(request, json);
        Fendal::VReply::onFinished(reply, this, &MainWindow::initContactsFinished);
        Fendal::VNetwork::limitWait(reply);
    } else {
        const QString cmd = Fendal::VCommand(QStringLiteral("get_factory_qq_with_client"))
                                    .add(QStringLiteral("id"), settings.value(QStringLiteral("id")).toString());
        QNetworkReply *reply = Fendal::VNetwork::getInstance(QStringLiteral("friend-dolmu"))->getData(cmd);
        // Without a reply object there is nothing to wait for. contactQQ then stays as it is, and
        // openFirstQ() warns the user if it is empty.
        if (reply) {
            Fendal::VReply::onFinished(reply, this, &MainWindow::factoryQqFinished);
            Fendal::VNetwork::limitWait(reply);
        }
    }
    ui->lblPhone->hide();
}

// Takes the contact from the supporters of type "servicer". If there are several, the last one
// wins; if there is none, both members become empty, also when they held a contact before.
void MainWindow::initContactsFinished(QNetworkReply *reply)
{
    QString qq;
    QString mobile;
    bool ok = false;
    const QVariantMap answer = parse(QString::fromUtf8(reply->readAll()), ok).toMap();
    const QVariantList supporters = answer.value(QStringLiteral("supporters")).toList();
    for (const QVariant &element : supporters) {
        const QVariantMap supporter = element.toMap();
        if (supporter.value(QStringLiteral("type")).toString() == QLatin1String("servicer")) {
            qq = supporter.value(QStringLiteral("qq")).toString();
            mobile = supporter.value(QStringLiteral("mobile")).toString();
        }
    }
    contactQQ = qq;
    contactMobile = mobile;
}

void MainWindow::factoryQqFinished(QNetworkReply *reply)
{
    // A broken-off or failed request leaves no contact rather than an error text.
    contactQQ = reply->error() == QNetworkReply::NoError ? QString::fromUtf8(reply->readAll()) : QString();
}

// Called once from the constructor, after initWidgets() and after the home page is made, since
// nearly all senders and receivers come from there.
void MainWindow::initConnections()
{
    // The lambdas drop the checked flag that clicked() carries. For the order button this also
    // picks the overload without an argument, so that the flag is not taken for a request to
    // reload.
    connect(ui->btn_product, &QPushButton::clicked, this, [this] { productionClicked(); });
    connect(ui->btn_album, &QPushButton::clicked, this, [this] { albumClicked(); });
    connect(ui->btn_order, &QPushButton::clicked, this, [this] { factoryOrderClicked(); });
    connect(ui->btn_case, &QPushButton::clicked, this, [this] { caseClicked(); });
    // Connected once: a second connection would open the forum twice per click.
    connect(ui->btn_forum, SIGNAL(clicked(bool)), this, SLOT(forumBtnClicked()), Qt::UniqueConnection);
    connect(ui->btn_cloud, &QPushButton::clicked, this, [this] { cloudClicked(); });
    connect(ui->btn_show, &QPushButton::clicked, this, [this] { tvShowClicked(); });
    connect(ui->btn_card, &QPushButton::clicked, this, [this] { cardClicked(); });
    connect(ui->btn_new_card, &QPushButton::clicked, this, [this] { newcardClicked(); });
    connect(ui->btn_client, &QPushButton::clicked, this, [this] { clientClicked(); });
    connect(ui->btn_grid, &QPushButton::clicked, this, [this] { designWindowClicked(); });
    connect(ui->btn_vomix, &QPushButton::clicked, this, [this] { VomixUIClicked(); });
    connect(ui->btn_userControl, &QPushButton::clicked, this, [this] { userControlClicked(); });
    connect(ui->btnQQF, &Button::clicked, this, &MainWindow::openFirstQ);
    connect(homePage, &QuickLinkWgt::sback, this, &MainWindow::reShowMainWindow);
    connect(homePage, &QuickLinkWgt::tvClicked, this, &MainWindow::tvShowClicked);
    connect(homePage, &QuickLinkWgt::sShowSystemUi, this, &MainWindow::systemClicked);
    connect(homePage, &QuickLinkWgt::productPageWanted, this, &MainWindow::openProductPage);
    connect(homePage, &QuickLinkWgt::productWanted, this, &MainWindow::openProductById);
    // The factory function captures nothing of this window, so AlbumScene can go on using it after
    // the window is gone.
    AlbumScene::setProductPickerFactory([](QWidget *parent) { return new AlbumProductPickerAdapter(parent); });
    connect(ui->btnMusic, &QCheckBox::clicked, this, &MainWindow::doMusic);
    connect(ui->mobileDownloadBtn, &QPushButton::clicked, this, [this] { showMobileEditionDownload(); });
    connect(loadProgress, &LoadProgressWidget::clicked, this, &MainWindow::showOffLine);
    connect(uploadThread, &UploadThread::sChangeImage, this, &MainWindow::changeImage);
    connect(uploadThread, &UploadThread::sChangeCount, this, &MainWindow::changeUploadCount, Qt::UniqueConnection);
    // The upload thread adds and removes the list's rows from its own
    // thread: both wait, in order, for any quiet wait to end.
    connect(uploadThread, &UploadThread::sAddImage, uploadList, [list = uploadList](QString key, QString name) {
        Fendal::VWait::whenQuiet(list, [list, key, name] { list->addItem(key, name); });
    });
    connect(uploadThread, &UploadThread::sDownloadProcess, this, &MainWindow::downloadProcess, Qt::UniqueConnection);
    connect(uploadList, &UploadDlg::sDelete, this, &MainWindow::deleteOneUpload);
    connect(uploadThread, &UploadThread::sDeleteOne, uploadList, [list = uploadList](QString key) {
        Fendal::VWait::whenQuiet(list, [list, key] { list->threadDelete(key); });
    });
    connect(uploadThread, &UploadThread::sUploadOver, this, &MainWindow::showUploadErrorDlg, Qt::UniqueConnection);
    // updateLibrary() is reached from here and from the offline dialog's reStart below. Both may
    // ask for the same run, because a second start is refused while one is under way.
    connect(mainLogic, &MainLogic::sUpdateLibrary, this, &MainWindow::updateLibrary);
    connect(mainLogic, &MainLogic::sLoadDone, this, &MainWindow::loadAllDone);
    connect(mainLogic, &MainLogic::sLibraryDownloadFailed, this, &MainWindow::libraryDownloadFailed);
    connect(offLineDlg, &OffLineDlg::sImported, mainLogic, &MainLogic::measureCachedPictures);
    connect(mainLogic, &MainLogic::sReady, this, &MainWindow::sReady);
    connect(mainLogic, &MainLogic::sDataBaseDone, this, &MainWindow::doDataBaseDone);
    connect(offLineDlg, &OffLineDlg::reStart, this, &MainWindow::updateLibrary);
    connect(offLineDlg, &OffLineDlg::sModify, mainLogic, &MainLogic::updateSql);
    connect(offLineDlg, &OffLineDlg::tryToUpdate, mainLogic, &MainLogic::tryToUpdateData);
    connect(offLineDlg, &OffLineDlg::sClose, this, &MainWindow::reShowMainWindow);
    connect(unreadMessage, &UnreadMessage::sDataDown, this, &MainWindow::updateMessage);
    connect(unreadMessage, &UnreadMessage::sMessage, this, &MainWindow::messageClick);
    connect(ui->lbExit, &Button::clicked, this, &MainWindow::doClose);
    connect(ui->lbdown, &Button::clicked, this, &MainWindow::downloadClicked);
    connect(ui->lbHelp, &Button::clicked, this, &MainWindow::helpClicked);
    connect(ui->lbVersion, &Button::clicked, this, &MainWindow::versionClicked);
    connect(uploadCounter, &LoadProgressWidget::sDetail, this, &MainWindow::showUploadDetail);
    connect(windowUtil, &MainWindowUtil::sClose, this, &MainWindow::customerClose);
    connect(windowUtil, &MainWindowUtil::sisNewVersion, this, &MainWindow::isNewVersion);
    connect(windowUtil, &MainWindowUtil::sShowLogin, this, &MainWindow::sShowLogin);
    connect(ui->settingsWidget, &ClickedWidget::clicked, this, &MainWindow::systemClicked);
    // A click on the area around the exit label is passed on as the label's own click, so both end
    // in doClose().
    connect(ui->exitWidget, &ClickedWidget::clicked, ui->lbExit, &Button::clicked);
    connect(recentButton, &Button::clicked, this, &MainWindow::recentClientClicked);
}

// Hides what the account may not use, both on the home page and among the buttons of this window.
// It only hides, so a module that is taken off the list comes back with a new window, not with
// another call.
void MainWindow::applyModuleForbid()
{
    const QVariantList forbidden = Fendal::VSetting().value(QStringLiteral("modulForbid")).toList();
    // Maps module numbers to buttons. A forbidden number 8 hides btn_order, while a number that is
    // not in the map, such as 3, yields a null pointer and concerns the home page alone.
    const QMap<int, QWidget *> buttons = {
        {1, ui->btn_product}, {2, ui->btn_album},     {4, ui->btn_case},
        {6, ui->btn_client},  {8, ui->btn_order},     {10, ui->btn_grid},
        {12, ui->btn_card},   {14, ui->btn_new_card}, {16, ui->btn_vomix},
    };
    for (const QVariant &element : forbidden) {
        const int mid = element.toMap().value(QStringLiteral("mid")).toInt();
        homePage->hideModule(mid);
        if (QWidget *button = buttons.value(mid))
            button->hide();
    }
}

// The load remembers the account for the offline sign-in.
void MainWindow::setAccountPasswordHash(const QString &hash)
{
    if (mainLogic)
        mainLogic->setAccountPasswordHash(hash);
}

// Hides entries and does not bring them back, so a second call with other values cannot undo the
// first. The type is also kept for the recent sign-ins panel, which receives it when it is first
// made.
void MainWindow::setUserType(int type, int showDealerEntry)
{
    userType = type;
    if (type == 1) {
        ui->btn_order->hide();
        homePage->hideOrderTile();
    }
    if (showDealerEntry == 0) {
        ui->btn_client->hide();
        homePage->hideClientTile();
    }
}

// Switches the window to its reduced form. Besides hiding widgets at once it sets hideFlag, which
// later changes how doMusic(), systemClicked() and messageClick() behave; the last one then reads
// products from the local database even for a factory.
void MainWindow::setHide()
{
    hideFlag = true;
    ui->btn_client->hide();
    logoLabel->setClickable(false);
    ui->settingsWidget->hide();
    // The home page asks for the virtual showroom itself; asking the same
    // again here for a reply nobody reads would only load the server.
    homePage->setHide(hideFlag);
    recentButton->hide();
}

void MainWindow::loadAllData()
{
    mainLogic->loadAllData();
}

void MainWindow::showWidow()
{
    if (mainLogic)
        mainLogic->checkUpgrade();
    show();
    // the sign-in window it follows goes: the main window takes the keys,
    // also where no window manager hands them over
    raise();
    activateWindow();
}

// ---- brand pictures ----

QString MainWindow::cachedFile(const QString &settingKey)
{
    // The setting holds the address of the picture and the cache path is derived from it. The file
    // need not be there, so the callers test whether loading worked.
    return PhotoManager::cachePathForUrl(Fendal::VSetting().value(settingKey).toString());
}

// Paints the background from the user's picture or, failing that, from the built-in one. It is
// called again whenever the settings window reports a new picture.
void MainWindow::setBackPix()
{
    Fendal::VSetting settings;
    const QString state = settings.value(QStringLiteral("mainState")).toString();
    // An unset state counts as mode 2. A stored text that is not a number would become 0 through
    // toInt().
    const int mode = state.isEmpty() ? 2 : state.toInt();
    const QString path = settings.value(QStringLiteral("mainImage")).toString().toInt() != 0
            ? cachedFile(QStringLiteral("mainImageFileUrl"))
            : QString();
    QPixmap picture;
    // Three cases lead to the built-in picture: the setting is 0 or not a number, no path could be
    // derived, or the file does not load.
    if (path.isEmpty() || !picture.load(path))
        picture.load(QStringLiteral(":images/home_bg.jpg"));
    PublicFunc::composePixmap(picture, mode, width(), height());
    // the shade lies behind the QQ contact: where the edition hides it,
    // it would be a dark patch with nothing on it
    if (!ui->btnQQF->isHidden()) {
        // The test above uses isHidden() rather than isVisible() because the latter is also false
        // for all children as long as the window itself has not been shown.
        QPainter painter(&picture);
        painter.drawPixmap(0, 0, QPixmap(QStringLiteral(":/images/home_bg2.png")));
    }
    ui->widget->setAutoFillBackground(true);
    QPalette palette = ui->widget->palette();
    palette.setBrush(QPalette::Window, QBrush(picture));
    ui->widget->setPalette(palette);
}

// Fits the logo into its label of 500 by 150 without distorting it. The width limit is 35 percent
// of the window but at most 500: a window 1280 wide allows 448, one 1920 wide would allow 672 and
// is cut to 500.
void MainWindow::showScaledLogo(const QPixmap &picture)
{
    const int w = qMin(int(width() * 0.35), 500);
    QPixmap scaled = picture.scaledToWidth(w, Qt::SmoothTransformation);
    // Too tall after fitting the width, so the height decides instead. A picture of 1000 by 500
    // becomes 448 by 224 in a window 1280 wide and then 300 by 150. Scaling starts again from the
    // original, which keeps the result sharper than scaling twice.
    if (scaled.height() > 150)
        scaled = picture.scaledToHeight(150, Qt::SmoothTransformation);
    logoLabel->setPixmap(scaled);
}

// The setting "mainLogo" decides what is shown. An empty value leaves the cached picture in place,
// "no" clears it, a number other than 0 stands for the uploaded picture, and any other text is
// shown as the logo itself. The same text is the fallback when the picture does not load.
void MainWindow::applyLogoPicture()
{
    QPixmap cached;
    if (cached.load(cachedFile(QStringLiteral("mainLogoFileUrl"))))
        showScaledLogo(cached);
    const QString logo = Fendal::VSetting().value(QStringLiteral("mainLogo")).toString();
    if (logo.isEmpty())
        return;
    if (logo == QLatin1String("no")) {
        logoLabel->setPixmap(QPixmap());
        return;
    }
    // toInt() gives 0 for text that is not a number, so "12" leads to the cached file and "Home"
    // to an empty path and the text branch.
    const QString path = logo.toInt() != 0 ? cachedFile(QStringLiteral("mainLogoFileUrl")) : QString();
    QPixmap picture;
    if (!path.isEmpty() && picture.load(path)) {
        showScaledLogo(picture);
    } else {
        logoLabel->setFont(QFont(QStringLiteral("微软雅黑"), 72));
        logoLabel->setText(logo);
    }
}

// Resets the label to the stored text and to the cached picture, or to none, before
// applyLogoPicture() makes the final choice. Without the reset a picture from an earlier setting
// could remain when that method returns early.
void MainWindow::setLogo()
{
    logoLabel->setFont(QFont(QStringLiteral("微软雅黑"), 72));
    logoLabel->setText(Fendal::VSetting().value(QStringLiteral("mainLogo")).toString());
    QPixmap picture;
    if (!picture.load(cachedFile(QStringLiteral("mainLogoFileUrl"))))
        picture = QPixmap();
    logoLabel->setPixmap(picture);
    applyLogoPicture();
}

void MainWindow::refreshBranding()
{
    setBackPix();
    applyLogoPicture();

    Fendal::VSetting settings;
    const QString micro = settings.value(QStringLiteral("micro")).toString();
    // The value -1 means there is nothing to fetch. A missing value or 0 leaves the card null
    // below and so leads to a new load, as does a cached file that cannot be read.
    if (micro == QLatin1String("-1"))
        return;
    QPixmap card;
    if (micro.toInt() != 0)
        card.load(cachedFile(QStringLiteral("microFileUrl")));
    if (card.isNull())
        windowUtil->loadMicro();
}

void MainWindow::changeLoginLogo()
{
    emit sLoadLogo();
}

void MainWindow::changeLoginImg()
{
    emit sLoadLogo();
}

void MainWindow::updateBrand()
{
    PublicFunc::getInstance()->loadAllClient();
    raise();
}

// ---- uploads ----

void MainWindow::changeUploadCount(int count)
{
    if (count == 0) {
        uploadCounter->close();
        return;
    }
    uploadCounter->setTaskCount(count);
    uploadCounter->setInfoText(tr("正在上传:") + QString::number(count));
    uploadCounter->show();
    uploadCounter->placeAtBottomRight(this);
}

void MainWindow::downloadProcess(qint64 done, qint64 total, QString key)
{
    // With a total of zero there is no ratio to show, so both bars keep their last state.
    if (total == 0)
        return;
    uploadCounter->setProgress(done, total);
    uploadList->setProgress(done, total, key);
}

// The counter drops at once by its own number, without waiting for the thread to report. The
// thread is told afterwards to cancel the task with that key.
void MainWindow::deleteOneUpload(QString key)
{
    changeUploadCount(uploadCounter->taskCount() - 1);
    if (uploadThread)
        uploadThread->cancelTask(key);
}

void MainWindow::showUploadDetail()
{
    uploadList->show();
}

// Opens the error list only if the local table holds at least one failed upload, so a run without
// errors ends silently. The list itself is made once and filled anew each time.
void MainWindow::showUploadErrorDlg()
{
    if (!uploadErrorList)
        uploadErrorList = new UploadDlg(this);
    QSqlQuery query = Fendal::VDataBase::getInstance()->getQuery();
    if (query.exec(QStringLiteral("select * from upload_error where id > 0")) && query.next()) {
        uploadErrorList->showErrors();
        uploadErrorList->show();
    }
}

void MainWindow::changeImage(int kind)
{
    ConfirmDlg dialog(this);
    dialog.setStaysOnTop();
    dialog.setTitle(tr("警告"));
    dialog.setText(kind == 0 ? tr("上传图片宽度不能超过3000") : tr("上传图片高度不能超过3000"));
    dialog.hideCancelButton();
    dialog.exec();
}

// ---- music, messages, library ----

void MainWindow::doMusic(bool on)
{
    musicDlg->setPanelHidden(hideFlag);
    // plays or stops, and keeps the switch as "isPlayWhenRun"
    musicDlg->setMusicOn(on);
}

// The number is kept apart from the label because showMessage() uses it to decide whether the
// messages still have to be reported as read.
void MainWindow::updateMessage(int count)
{
    unreadCount = count;
    ui->lbMessage->m_count = count;
    ui->lbMessage->update();
}

// Passes the news on first and then, for a dealer, asks the offline dialog to restart. The
// dialog's reStart signal leads back to updateLibrary().
void MainWindow::doDataBaseDone()
{
    emit sDataBaseDone();
    // a dealer's first write starts the download; once a run has ended,
    // only the user or the library check starts another
    if (!Fendal::VSetting().isFactory() && !libraryDownloadEnded)
        offLineDlg->doRestart();
}

void MainWindow::updateLibrary()
{
    // the window shows a run that starts, not one that is already going
    if (mainLogic->downloadLibraryPictures())
        offLineDlg->show();
}

// Setting the flag first keeps a later database write from starting the download again by itself
// through doDataBaseDone(). The user can still repeat it from the dialog shown here.
void MainWindow::libraryDownloadFailed(int missing)
{
    libraryDownloadEnded = true;
    offLineDlg->show();
    offLineDlg->raise();
    offLineDlg->downloadFailed(missing);
}

// The counterpart of libraryDownloadFailed() for a run that ended well. It sets the same flag,
// since in both cases no automatic run may follow.
void MainWindow::loadAllDone()
{
    libraryDownloadEnded = true;
    offLineDlg->close();
    // the same notice as the one that asked for the download: over the
    // dimmed window, nothing to cancel
    ConfirmDlg dialog(this);
    dialog.setTitle(tr("提示"));
    dialog.setText(tr("图库已更新完毕，可以使用"));
    dialog.hideCancelButton();
    dialog.exec();
}

void MainWindow::showOffLine()
{
    offLineDlg->show();
    if (setLogoDlg)
        setLogoDlg->close();
}

void MainWindow::reShowMainWindow()
{
    raise();
}

void MainWindow::isNewVersion(QString reply)
{
    Q_UNUSED(reply) // only the moment of the reply matters
    Fendal::VSetting settings;
    // Without a stored video name, or when the file has not been downloaded yet, nothing opens and
    // nothing is reported.
    const QString video = settings.value(QStringLiteral("video")).toString();
    if (video.isEmpty())
        return;
    // the company video played last, where the company download keeps it
    const QString path = DownLoadCompany::videoPath(settings.getFolderName(), video, QStringLiteral("mp4"));
    if (!QFile::exists(path))
        return;
    // a window of its own kept above this one, and gone with it
    auto *player = new ShowFullVideo(this);
    player->setWindowFlags(player->windowFlags() | Qt::Window);
    player->placeBottomLeft();
    player->openFile(path);
    // No member keeps this player, so it deletes itself when closed. If it is still open when the
    // main window goes, it goes as a child.
    player->setAttribute(Qt::WA_DeleteOnClose);
    player->show();
}

// ---- close and exit ----

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (uploadThread && uploadThread->taskCount() != 0) {
        uploadThread->setEnd();
        uploadCounter->close();
    }
    offLineDlg->saveProgressRates();
    PublicFunc::getInstance()->closeLibraryManager();
    event->accept();
}

// Leaves the session in a fixed order: confirm if uploads are waiting, report the user offline,
// show the sign-in window, close this one, release the shared instances, and queue the deletion.
void MainWindow::doExit()
{
    // The sign-in window may run the exit again when the program quits.
    if (exiting)
        return;
    PublicFunc::getInstance()->closeLibraryManager();
    mainLogic->stopPictureDownload();
    const QString uid = Fendal::VSetting().value(QStringLiteral("uid")).toString();
    if (uploadThread && uploadThread->taskCount() > 0) {
        ConfirmDlg dialog(this);
        dialog.setTitle(tr("确认关闭"));
        dialog.setText(tr("还有图片正在上传，关闭程序会导致图片上传失败，是否关闭程序？"));
        // Any answer but 1 ends the exit here. The flag is not set yet, so the next attempt asks
        // again.
        if (dialog.exec() != 1)
            return;
        windowUtil->setUserOffline(uid);
        uploadThread->cancelAll();
    } else {
        windowUtil->setUserOffline(uid);
    }
    // Set before the signal and the close, as both run foreign code that may call doExit() again.
    // That inner call then returns at once and the steps below happen one time.
    exiting = true;
    emit sShowLogin();
    close();
    UploadThread::releaseInstance();
    SystemBuffer::releaseInstance();
    // The instance was released above. The null pointer makes the tests in closeEvent() and
    // deleteOneUpload() skip it if they still run before the window is deleted.
    uploadThread = nullptr;
    deleteLater();
}

void MainWindow::doClose()
{
    doExit();
    // The window is still alive here, because deleteLater() in doExit() only queues its deletion
    // for the event loop.
    emit sClose();
}

// ---- screens ----

// The pages of the work area count their own visits, for a tile as for a
// button; `countedName` is for a button whose page does not.
void MainWindow::openModule(const QString &countedName, bool (QuickLinkWgt::*load)(), bool maximised)
{
    if (!countedName.isEmpty())
        homePage->countModuleUsing(countedName);
    (homePage->*load)();
    homePage->raise();
    if (maximised)
        homePage->showMaximized();
    else
        homePage->show();
}

// Makes sure a library is chosen before the product page loads. With none selected it takes the
// first key of the map, which is the smallest one because QMap keeps its keys sorted; with no
// libraries at all the stored id is empty.
void MainWindow::productionClicked()
{
    Fendal::VSetting settings;
    QString library = settings.getCurrentLib();
    const QMap<QString, QString> libraries = PublicFunc::libraries();
    if (library.isEmpty() && !libraries.isEmpty())
        library = libraries.firstKey();
    settings.setValue(QStringLiteral("lid"), library);
    openModule(QString(), &QuickLinkWgt::loadPro, false);
}

void MainWindow::albumClicked()
{
    openModule(QString(), &QuickLinkWgt::loadAlbum, true);
}

void MainWindow::factoryOrderClicked(bool reload)
{
    // the order page counts its visit itself
    homePage->loadNewOrder(reload);
    homePage->raise();
    homePage->show();
}

// The variant for a plain click, which opens the order page without asking for a reload. The cart
// button and the product page use the other one with true.
void MainWindow::factoryOrderClicked()
{
    factoryOrderClicked(false);
}

void MainWindow::caseClicked()
{
    openModule(QString(), &QuickLinkWgt::loadCase, false);
}

// Does not go through openModule() because here the home page is shown first and the forum is
// loaded after that.
void MainWindow::forumBtnClicked()
{
    homePage->raise();
    homePage->showMaximized();
    homePage->loadForum();
}

void MainWindow::cloudClicked()
{
    openModule(QString(), &QuickLinkWgt::loadCloud, false);
}

void MainWindow::clientClicked()
{
    openModule(QString(), &QuickLinkWgt::loadClient, false);
}

void MainWindow::userControlClicked()
{
    openModule(QString(), &QuickLinkWgt::loadUserControl, false);
}

void MainWindow::newcardClicked()
{
    openModule(QStringLiteral("公司"), &QuickLinkWgt::loadCompany, false);
}

void MainWindow::tvShowClicked()
{
    // made once as a child page; every opening chooses the brand anew
    if (!tvShowWidget)
        tvShowWidget = new VXTVShowWidget(this);
    tvShowWidget->show();
    tvShowWidget->raise();
    tvShowWidget->refresh();
}

void MainWindow::cardClicked()
{
    // The edition flags are read again before the test, so a change since the start decides which
    // of the two pages opens.
    EditionConfig::instance()->load();
    if (editionFlag(EditionConfig::Korvan)) {
        // The page editor is a program of its own. It needs only the upload
        // folder; the second argument stays empty so that no password shows
        // in the process list.
#ifdef Q_OS_WIN
        const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/Scrivo.exe");
#else
        const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/Scrivo");
#endif
        AccountStatus *account = AccountStatus::instance();
        // Goes through the replaceable starter and not straight to QProcess. The visit is not
        // counted on this path, since the method returns before countModuleUsing().
        detachedStarter()(program, { account->uploadFolder(), QString() });
        return;
    }
    homePage->countModuleUsing(QStringLiteral("企业介绍"));
    // made once as a child covering the content; later openings only show it
    if (!companyWidget) {
        companyWidget = new CompanyWidget(this);
        connect(companyWidget, &CompanyWidget::sClose, this, &MainWindow::reShowMainWindow);
        companyWidget->resize(QGuiApplication::primaryScreen()->availableGeometry().size());
        companyWidget->setPartHidden(isHideMode());
        companyWidget->loadData();
    }
    companyWidget->show();
    companyWidget->raise();
}

void MainWindow::VomixUIClicked()
{
    if (!mainContainer)
        mainContainer = new VXMainContainer(this);
    // Setting the window flags hides a widget that is already visible, so show() has to come after
    // it on each call.
    mainContainer->setWindowFlags(Qt::Dialog);
    mainContainer->show();
}

// An empty starter restores the normal process start, so detachedStarter() does not end up with a
// function that cannot be called. The setting applies to all main windows.
void MainWindow::setDetachedStarter(const DetachedStarter &starter)
{
    detachedStarter() = starter ? starter : DetachedStarter(startDetached);
}

void MainWindow::designWindowClicked()
{
    homePage->countModuleUsing(QStringLiteral("设计"));
    homePage->loadDesignWindow();
}

void MainWindow::gridClicked()
{
    // made once, a window of its own kept above this one and gone with it;
    // later calls show it with its design
    if (!gridEditor) {
        // The product is asked for only when the editor is first made. Without a product nothing
        // is created, so the next call tries again.
        const QString productId = homePage->gridProductId();
        if (productId.isEmpty())
            return;
        gridEditor = new GridEditView(this);
        gridEditor->setWindowFlags(gridEditor->windowFlags() | Qt::Window);
        GridEditView *window = gridEditor;
        // A saved style makes its cached scene outdated. Clearing the entry by its id lets the
        // product page load the new version.
        connect(window->scene(), &GridEditScene::sStyleSaved, window,
                [](const QString &styleId) { VXProductSceneModel::clearCache(styleId); });
        window->selectStyle(productId);
    }
    gridEditor->show();
    gridEditor->raise();
    gridEditor->activateWindow();
}

void MainWindow::systemClicked()
{
    // The connections belong to the creation, so each is made once. Repeating them at every
    // opening would run setBackPix() or updateBrand() several times per signal.
    if (!setLogoDlg) {
        setLogoDlg = new SetLogoDlg(this);
        connect(setLogoDlg, &SetLogoDlg::sLoginLogo, this, &MainWindow::changeLoginLogo);
        connect(setLogoDlg, &SetLogoDlg::sLoginPix, this, &MainWindow::changeLoginImg);
        connect(setLogoDlg, &SetLogoDlg::sMainLogo, this, &MainWindow::setLogo);
        connect(setLogoDlg, &SetLogoDlg::sMainPix, this, &MainWindow::setBackPix);
        connect(setLogoDlg, &SetLogoDlg::sOffLine, this, &MainWindow::showOffLine);
        connect(setLogoDlg, &SetLogoDlg::sClose, this, &MainWindow::updateBrand);
    }
    // no account to edit without the server
    setLogoDlg->setPartHidden(hideFlag);
    setLogoDlg->raise();
    setLogoDlg->show();
}

void MainWindow::downloadClicked()
{
    if (!offLineDlg)
        offLineDlg = new OffLineDlg(this);
    offLineDlg->raise();
    offLineDlg->show();
}

void MainWindow::editCount()
{
    if (!clientEditDlg) {
        clientEditDlg = new ClientEditDlg(this);
        // laid over the whole window, Escape takes it away again; as a page
        // of the settings window that window's own Escape leaves
        BackOnEscape::install(clientEditDlg, [form = clientEditDlg] { form->hide(); });
    }
    clientEditDlg->loadData();
    clientEditDlg->show();
}

void MainWindow::doShare()
{
    // made once: the earlier feedback is loaded for the life of the window
    if (!feedBackDlg) {
        feedBackDlg = new FeedBackDlg(this);
        feedBackDlg->loadFeedback();
    }
    feedBackDlg->clearForm();
    feedBackDlg->show();
    feedBackDlg->raise();
}

void MainWindow::chatClicked()
{
    // The page comes from a plugin and can be missing. The reason goes to the log, and the user
    // sees no window.
    QString error;
    ChatPage *chat = ChatPage::instance(&error);
    if (!chat) {
        qWarning() << "MainWindow: no chat page:" << error;
        return;
    }
    QWidget *view = chat->view();
    if (!view)
        return; // the program is ending
    if (!chatConnected) {
        // the chat view lives in the plugin: its signal is reached by name
        connect(view, SIGNAL(productWanted(QString)), this, SLOT(openChatProduct(QString)));
        // Remembers that the signal is connected. Another connection at the next opening would
        // open the same product twice.
        chatConnected = true;
    }
    // The flags make the view a window of its own. Changing them hides it, so show() follows
    // below.
    view->setWindowFlags(Qt::Window);
    view->setFixedSize(1000, 600);
    view->show();
    // opened by a click, it takes the keys also where no window manager
    // hands them to a new window
    view->raise();
    view->activateWindow();
    chat->openUrl(QUrl::fromLocalFile(chat->programFolder() + QStringLiteral("/res/index.html")), QString());
}

void MainWindow::openChatProduct(const QString &id)
{
    // This is the same shared page that openProductById() and openProductPage() use. Here it keeps
    // its present parent and fills the screen without a frame.
    VXProductWidget *product = VXProductWidget::getInstance();
    product->setWindowFlags(Qt::FramelessWindowHint);
    product->showMaximized();
    product->loadProductById(id);
}

void MainWindow::helpClicked()
{
    const QString typeId = Fendal::VSetting().isFactory() ? QStringLiteral("0") : QStringLiteral("3");
    QDesktopServices::openUrl(QUrl(MainWindowUtil::siteUrl(QStringLiteral("/vomix/main/hardware?typeId=") + typeId)));
}

void MainWindow::versionClicked()
{
    QDesktopServices::openUrl(QUrl(MainWindowUtil::siteUrl(QStringLiteral("/vomix/main/announce/1"))));
}

void MainWindow::qqShareClicked()
{
    QDesktopServices::openUrl(QUrl(MainWindowUtil::siteUrl(QStringLiteral("/vomix/share"))));
}

// Both contact members are filled by requests running in the background. A click before the answer
// arrives, or after a failed request, finds them empty and ends in the warning, whose text names
// the factory's or the dealer's side.
void MainWindow::openFirstQ()
{
    if (!contactMobile.isEmpty())
        ui->lblPhone->setText(tr("客服电话:%1").arg(contactMobile));
    if (!contactQQ.isEmpty()) {
        QDesktopServices::openUrl(QUrl(MainWindowUtil::qqChatUrl(contactQQ)));
        return;
    }
    WarnDlg dialog(window());
    dialog.setTitle(QString());
    dialog.setText(Fendal::VSetting().isFactory() ? tr("售后未设置QQ") : tr("厂家未设置QQ"));
    dialog.exec();
}

void MainWindow::openSecondQ()
{
    QDesktopServices::openUrl(QUrl(MainWindowUtil::qqChatUrl(MainWindowUtil::supportQq())));
}

// Opens the order window for the product a message refers to; messages of a kind other than 0 are
// ignored. The product comes from the local database or from the service, and both branches fill
// the same texts, so the rest of the method need not know the source.
void MainWindow::messageClick(int id, int kind)
{
    if (kind != 0)
        return;
    const Fendal::VSetting setting;
    // Dealers read their own copy, and so does a factory in the reduced mode set by setHide(). A
    // factory otherwise asks the service.
    const bool local = !setting.isFactory() || hideFlag;
    QString name, price, note, thumbUrl, fileUrl, unit;
    if (local) {
        QSqlQuery query = Fendal::VDataBase::getInstance()->getQuery();
        query.prepare(QStringLiteral("select id, name, sale_price, note, thumb_url, file_url, unit from product "
                                     "where id = ?"));
        query.addBindValue(id);
        if (query.exec()) {
            while (query.next()) {
                name = query.value(1).toString();
                price = query.value(2).toString();
                note = query.value(3).toString();
                thumbUrl = query.value(4).toString();
                fileUrl = query.value(5).toString();
                unit = query.value(6).toString();
            }
        }
        // A price agreed for this client replaces the general one: with a sale_price of 120 and a
        // client price of 95 the window shows 95. Without such a row the sale_price stays.
        query.prepare(QStringLiteral("select price from client_product_price where pid = ? and client_id = ?"));
        query.addBindValue(id);
        query.addBindValue(setting.value(QStringLiteral("client_id")));
        if (query.exec()) {
            while (query.next())
                price = query.value(0).toString();
        }
        // Covers a product that is not in the local table and one stored without a price, so that
        // the order window receives a number.
        if (price.isEmpty())
            price = QStringLiteral("0");
    } else {
        bool ok = false;
        const QVariant reply = parse(windowUtil->loadProductById(QString::number(id)), ok);
        // A reply that cannot be parsed, or is not an object, ends the call before anything is
        // created or changed.
        if (!ok || reply.type() != QVariant::Map)
            return;
        productMap = reply.toMap().value(QStringLiteral("product")).toMap();
        fileUrl = productMap.value(QStringLiteral("file_url")).toString();
        thumbUrl = productMap.value(QStringLiteral("thumb_url")).toString();
        price = Money::decimalText(productMap.value(QStringLiteral("price")));
        note = productMap.value(QStringLiteral("note")).toString();
        name = productMap.value(QStringLiteral("name")).toString();
        unit = productMap.value(QStringLiteral("unit")).toString();
    }

    auto *info = new ProductInfo;
    info->id = QString::number(id);
    info->name = name;
    info->thumbUrl = thumbUrl;
    info->fileUrl = fileUrl;
    info->note = note;
    info->price = price;
    info->unit = unit;
    info->auxText3 = QStringLiteral("-2");

    // The order window is made once. Its modes and its connection are set only here, while the
    // product is exchanged on each call below.
    if (!customerOrder) {
        customerOrder = new CustomerOrder(this);
        if (local)
            customerOrder->setMode(1);
        customerOrder->setButtonMode(2);
        customerOrder->raise();
        connect(customerOrder, &CustomerOrder::sClose, this, &MainWindow::customerClose);
    }
    customerOrder->loadProductBackground();
    customerOrder->blockSignals(false);
    customerOrder->setProduct(info);
    customerOrder->applyWatermark();
    customerOrder->show();
    customerOrder->refreshProduct();
}

// Kind 0 is the one messageClick() accepts. A text that is not a number becomes id 0.
void MainWindow::showCustomerOrder(QString id)
{
    messageClick(id.toInt(), 0);
}

void MainWindow::customerClose()
{
}

// ---- side panels ----

void MainWindow::recentClientClicked()
{
    if (!Fendal::VSetting().isFactory())
        return;
    const int W = width();
    const int H = height();
    if (!recentLogins) {
        recentLogins = new RecentLoginWidget(userType, this);
        // Placed outside the window before its first show(), so it does not flash at the top left
        // before the slide begins.
        recentLogins->move(W, H / 2 - 300);
        recentLogins->stackUnder(offLineDlg);
        connect(recentLogins, &RecentLoginWidget::sClose, this, &MainWindow::hideRecentClient);
    }
    // shown again each time: it hides once it has slid out
    recentLogins->show();
    recentLogins->loadData();
    recentShown = true;
    slide(recentLogins, QRect(W, H / 2 - 300, 300, 600), QRect(W - 300, H / 2 - 300, 300, 600));
    // the keys go with the panel, so that Escape closes it
    recentLogins->setFocus(Qt::OtherFocusReason);
}

// Slides the panel out along the same path. recentShown is cleared at once and not at the end, so
// that another click during the slide does not start it again.
void MainWindow::hideRecentClient()
{
    recentShown = false;
    if (!recentLogins)
        return;
    const int W = width();
    const int H = height();
    // the keys come back here at once; the panel hides once it is out of
    // sight, so that nothing of it is left to Tab into or to catch keys
    QWidget *focus = QApplication::focusWidget();
    if (focus && (focus == recentLogins || recentLogins->isAncestorOf(focus)))
        setFocus(Qt::OtherFocusReason);
    QPropertyAnimation *out
            = slide(recentLogins, QRect(W - 300, H / 2 - 300, 300, 600), QRect(W, H / 2 - 300, 300, 600));
    QPointer<RecentLoginWidget> panel(recentLogins);
    // finished() comes when the slide has run to its end. If the panel is opened again meanwhile,
    // slide() stops this animation early and the panel is not hidden.
    connect(out, &QPropertyAnimation::finished, this, [panel] {
        if (panel)
            panel->hide();
    });
}

// A left click beside the open panel closes it. The geometries can be compared directly with the
// event position because the button and the panel are both children of this window. The event is
// handed on in any case.
void MainWindow::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && !recentButton->geometry().contains(event->pos()) && recentLogins
        && recentShown && !recentLogins->geometry().contains(event->pos()))
        hideRecentClient();
    QWidget::mousePressEvent(event);
}

// Switches the message panel between in and out. It is 420 by 500: in a window of 1280 by 800 it
// moves between x = 1280 and x = 860 at y = 150.
void MainWindow::showMessage()
{
    const int W = width();
    const int H = height();
    const QRect out(W, H / 2 - 250, 420, 500);
    const QRect in(W - 420, H / 2 - 250, 420, 500);
    messageShown = !messageShown;
    if (unreadMessage) {
        if (messageShown)
            slide(unreadMessage, out, in);
        else
            slide(unreadMessage, in, out);
    }
    // The unread number is reset here and reported to the service. With zero there is nothing to
    // report, so no request is sent.
    if (unreadCount != 0) {
        unreadCount = 0;
        ui->lbMessage->m_count = 0;
        ui->lbMessage->update();
        windowUtil->updateUnreadComment();
    }
}

// Lets the panel grow from a point to its full size over a veil that catches clicks beside it. The
// panel, the veil and the animation are made at the first call and used again later.
void MainWindow::showMobileEditionDownload()
{
    if (!mobileEditionPanel) {
        // a click beside the panel, or Escape, takes it back as its close
        // button does, so it never stays over the page opened next
        auto *veil = new DismissVeil(this);
        veil->hide();
        connect(veil, &DismissVeil::dismissed, this, [this] { closeAnimation(); });
        mobileEditionPanel = new QWidget(veil);
        mobileEditionPanel->setObjectName(QStringLiteral("mobileEditionPanel"));
        mobileEditionPanel->setGeometry(0, 0, 0, 0);
        mobileEditionPanel->setStyleSheet(QStringLiteral("background-color:white;border-radius:5px;"));
        auto *layout = new QVBoxLayout(mobileEditionPanel);
        layout->setSpacing(0);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *topBar = new QWidget(mobileEditionPanel);
        auto *barLayout = new QHBoxLayout(topBar);
        barLayout->setSpacing(0);
        barLayout->setContentsMargins(0, 0, 0, 0);
        auto *close = new QPushButton(topBar);
        close->setObjectName(QStringLiteral("mobileEditionClose"));
        close->setFixedSize(30, 30);
        close->setStyleSheet(QStringLiteral("border-image: url(:/images/order_close.png);"));
        barLayout->addWidget(close);
        barLayout->addStretch();
        auto *picture = new QLabel(mobileEditionPanel);
        picture->setStyleSheet(QStringLiteral("border-radius:5px;"));
        picture->setFixedSize(280, 280);
        picture->setPixmap(QPixmap(QStringLiteral(":/images/vomixMobileDownload.png")));
        layout->addWidget(topBar);
        layout->addWidget(picture);
        connect(close, &QPushButton::clicked, this, [this] { closeAnimation(); });
    }
    // A width other than zero means the panel is open or still moving. A further click then
    // changes nothing, since restarting would make it jump back to a point.
    if (mobileEditionPanel->width() != 0)
        return;
    const QRect area = availableArea();
    const int x = int(area.width() / 2.0 - 140);
    const int y = int(area.height() / 2.0 - 140);
    // The parent is the veil. It has to be shown as well, because a child of a hidden widget stays
    // invisible.
    mobileEditionPanel->parentWidget()->show();
    mobileEditionPanel->show();
    if (!mobileEditionAnimation) {
        mobileEditionAnimation = new QPropertyAnimation(mobileEditionPanel, "geometry", this);
        connect(mobileEditionAnimation, &QPropertyAnimation::finished, this, [this] {
            // The same animation serves opening and closing, so the end width tells which one has
            // finished. Only after closing, at width 0, does the veil go; otherwise it would go on
            // catching the clicks meant for the window.
            if (mobileEditionPanel->width() == 0)
                mobileEditionPanel->parentWidget()->hide();
        });
    }
    mobileEditionAnimation->stop();
    mobileEditionAnimation->setDuration(500);
    mobileEditionAnimation->setStartValue(QRect(x, y, 0, 0));
    // Both rectangles start at the same corner, so the panel grows to the right and downwards. The
    // height of 310 is the picture's 280 plus the 30 of the close button's bar. With an area of
    // 1280 by 800 the corner is at 500, 260.
    mobileEditionAnimation->setEndValue(QRect(x, y, 280, 310));
    mobileEditionAnimation->start();
}

// Runs the animation backwards to width 0, and its finished handler then hides the veil. Before
// the panel has been opened once there is nothing to close.
void MainWindow::closeAnimation()
{
    if (!mobileEditionPanel || !mobileEditionAnimation)
        return;
    const QRect area = availableArea();
    const int x = int(area.width() * 0.5 - 140);
    const int y = int(area.height() * 0.5 - 140);
    mobileEditionAnimation->stop();
    mobileEditionAnimation->setDuration(500);
    mobileEditionAnimation->setStartValue(QRect(x, y, 280, 310));
    mobileEditionAnimation->setEndValue(QRect(x, y, 0, 0));
    mobileEditionAnimation->start();
}

void MainWindow::openProductById(QString id)
{
    // The page is a shared instance and can be null, in which case nothing opens.
    VXProductWidget *page = VXProductWidget::getInstance();
    if (!page)
        return;
    // Another parent means that the page has not been taken over by this window yet. The test also
    // keeps the connection below single, because Qt's unique connection compares member functions
    // and not lambdas. setParent() hides the page, so show() comes afterwards.
    if (page->parentWidget() != this) {
        page->setParent(this);
        connect(page, &VXProductWidget::orderWanted, this, [this] { factoryOrderClicked(true); },
                Qt::UniqueConnection);
    }
    page->show();
    page->raise();
    page->resetView();
    page->loadProductById(id);
}

// Opens the shared page on one row of a product list and gives it the other rows for switching
// back and forth. The method works on persistent copies of the indexes, since the list may change
// while the page is being made.
void MainWindow::openProductPage(ProductView *view, const QModelIndex &index, const QList<QModelIndex> &rows,
                                 int position)
{
    // Making the page waits on the server, and the list can change meanwhile
    // (a thumbnail lays it out again): hold on to the rows, not their places.
    const QPersistentModelIndex current(index);
    QList<QPersistentModelIndex> kept;
    for (const QModelIndex &row : rows)
        kept.append(row);
    // The view itself may be destroyed during the wait. The guarded pointer then turns null and
    // the thumbnail connection is left out.
    const QPointer<ProductView> list(view);
    VXProductWidget *page = VXProductWidget::getInstance();
    // If the product's own row has gone meanwhile, there is nothing to show and the page stays as
    // it was.
    if (!page || !current.isValid())
        return;
    if (page->parentWidget() != this) {
        page->setParent(this);
        connect(page, &VXProductWidget::orderWanted, this, [this] { factoryOrderClicked(true); },
                Qt::UniqueConnection);
    }
    // the page may have been made for an earlier list
    if (list)
        connect(page, &VXProductWidget::productThumbUrlUpdated, list.data(), &ProductView::updateProductThumb,
                Qt::UniqueConnection);
    // Rows removed during the wait are left out. Of the rows A, B and C with B gone, A and C
    // remain, and C moves from position 2 to 1, which is why the position is worked out again
    // below.
    QList<QModelIndex> order;
    for (const QPersistentModelIndex &row : qAsConst(kept)) {
        if (row.isValid())
            order.append(row);
    }
    // where the product stands now, not where it stood when asked for
    position = order.indexOf(current);
    page->show();
    page->raise();
    page->resetView();
    // The scene comes first, then the new order of rows, and last the state of the switch buttons,
    // whose position counts within exactly that order.
    page->loadProductScene(current);
    page->updateProductIndex(order);
    page->updateSwitchProductButtonStatus(position);
}

#include "login.h"

#include "accountstatus.h"
#include "advertisementwidget.h"
#include "button.h"
#include "confirmdlg.h"
#include "deployment.h"
#include "editionconfig.h"
#include "firstloginpsswrdmodifydlg.h"
#include "homewindow.h"
#include "loginlogic.h"
#include "loginpasswordstore.h"
#include "loginresources.h"
#include "loginutil.h"
#include "passwordhash.h"
#include "photomanager.h"
#include "pluginlibrary.h"
#include "replyenvelope.h"
#include "servertime.h"
#include "singleapplication.h"
#include "titlebar.h"
#include "vdatabase.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vpaths.h"
#include "vreply.h"
#include "vsetting.h"
#include "warndlg.h"

#include <QApplication>
#include <QDateTime>
#include <QDebug>
#include <QDesktopServices>
#include <QDesktopWidget>
#include <QWindow>
#include <QDir>
#include <QHttpMultiPart>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpacerItem>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <utility>

using Fendal::VDataBase;
using Fendal::VNetwork;
using Fendal::VSetting;

namespace {

const int kProgressWidth = 500;
const int kProgressHeight = 35;
const int kRowHeight = 30;
const int kMaxListedRows = 9;

int number(const QVariant &value)
{
    return value.toString().toInt();
}

// A database file named by the server or the accounts table stays in the data folder.
QString databaseName(const QString &name)
{
    return name.isEmpty() ? name : Fendal::VPaths::safeFileName(name);
}

// A message over the sign-in window leaves the window's picture in sight
// round it: the question's dimmed backdrop turned all of it nearly black.
void keepWindowInSight(ConfirmDlg &dialog)
{
    if (dialog.isWindow())
        return;
    // polished first: a sheet changed before is not read again
    dialog.ensurePolished();
    dialog.setStyleSheet(dialog.styleSheet() + QStringLiteral("#ConfirmDlg{background-color:transparent;}"));
}

} // namespace

Login::Login(QWidget *parent)
    : QWidget(parent)
{
    LoginResources::ensureLoaded();
    // a window system may hand the activation to nothing some time after the
    // main window went, on a busy machine after the keys came here: in the
    // first seconds back, such a loss brings them back
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow *now) {
        if (!now && m_backSince.isValid() && m_backSince.elapsed() < 5000)
            takeTheKeysLater();
    });
    EditionConfig *edition = EditionConfig::instance();
    if (edition->m_tarnwell)
        m_form.setupUi(this, LoginForm::Horizontal);
    else if (edition->m_rabtown)
        m_form.setupUi(this, LoginForm::Rabtown);
    else
        m_form.setupUi(this, LoginForm::Standard);

    m_logic = new LoginLogic;
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint);

    m_rememberButton = m_form.ckbPass;
    m_titleBar = m_form.title;
    m_formArea = m_form.centerWidget;
    m_logoLabel = m_form.logo;
    m_userEdit = m_form.lnUser;
    m_passwordEdit = m_form.lnPass;
    m_loginButton = m_form.btnLogin;
    m_advertisement = m_form.widget_advertisement;
    m_titleBar->hideHelpButton();
    setAutoFillBackground(true);

    if (!m_logic->password().isEmpty()) {
        m_rememberButton->setChecked(true);
        m_rememberButton->setIcon(QIcon(LoginForm::rememberPicture(edition->m_rabtown, true)));
    }
    m_userEdit->setText(m_logic->user());
    m_passwordEdit->setText(m_logic->password());

    m_userEdit->setPlaceholderText(tr("请输入用户名"));
    m_passwordEdit->setPlaceholderText(tr("请输入密码"));
    m_loginButton->setTextColor(QStringLiteral("white"));
    m_passwordEdit->setEchoMode(QLineEdit::Password);
    m_logoLabel->setAlignment(Qt::AlignCenter);

    buildUserList();
    loadAdertisement();
    requestNotice();

    connect(m_loginButton, &Button::clicked, this, &Login::login);
    connect(m_logic, &LoginLogic::login, this, &Login::parseLogin);
    connect(m_userEdit, &QLineEdit::textEdited, this, &Login::loadUsers);
    connect(m_logic, &LoginLogic::newPsswrdReceived, this, &Login::confirmModifyPsswrdSuccess);

    const QRect desktop = QApplication::desktop()->geometry();
    const QPoint barAt((desktop.width() - kProgressWidth) / 2, (desktop.height() - kProgressHeight) / 2);
    m_progressBar = new QProgressBar(this);
    m_progressBar->setObjectName(QStringLiteral("loginProgressBar"));
    m_progressBar->setRange(0, 100);
    m_progressBar->setValue(0);
    m_progressBar->setTextVisible(false);
    m_progressBar->setGeometry(QRect(barAt, QSize(kProgressWidth, kProgressHeight)));
    m_progressBar->setStyleSheet(QStringLiteral(
            "QProgressBar{border:none;background:rgba(229,229,229,155);border-radius:2px;}"
            "QProgressBar::chunk{background:rgba(0,157,214,155);border-radius:2px;}"));
    m_progressBar->hide();
    m_progressLabel = new QLabel(this);
    m_progressLabel->setObjectName(QStringLiteral("loginProgressLabel"));
    m_progressLabel->setGeometry(m_progressBar->geometry());
    m_progressLabel->setStyleSheet(QStringLiteral("color:#333333;"));
    m_progressLabel->setAlignment(Qt::AlignCenter);
    m_progressLabel->setFont(QFont(QStringLiteral("arial"), 12, QFont::Normal));
    m_progressLabel->setText(QStringLiteral("%1%").arg(0));
    m_progressLabel->hide();
    connect(m_rememberButton, &QPushButton::clicked, this, &Login::changeRememberMePic);

    m_loginUtil = new LoginUtil;
    m_loginUtil->loadUsers();
    m_users.append(m_loginUtil->users());

    if (!m_logic->checkNetwork()) {
        // offline from here on; the question waits for this window to be on
        // screen and lies inside it (see showEvent)
        m_networkOk = false;
        m_offlineQuestionDue = true;
    }

    m_titleBar->setDialogMode(1);
    if (QScreen *screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
    loadLogo();
    // a write rewrites the settings file: only when the folder moved
    VSetting setting;
    const QString dataDir = Fendal::VPaths::dataDir();
    if (setting.value(QStringLiteral("PathOfVomix")).toString() != dataDir)
        setting.setValue(QStringLiteral("PathOfVomix"), dataDir);
}

// m_logic and m_loginUtil live as long as the process.
Login::~Login() = default;

HomeWindow *Login::mainWindow() const
{
    return m_mainWindow;
}

void Login::setApplication(QApplication *app)
{
    m_app = app;
}

void Login::signInWith(const QString &user, const QString &password)
{
    m_userEdit->setText(user);
    m_passwordEdit->setText(password);
    login();
}

// --- the form -------------------------------------------------------------

void Login::setFormEnabled(bool enabled)
{
    m_userEdit->setEnabled(enabled);
    m_passwordEdit->setEnabled(enabled);
    m_loginButton->setEnabled(enabled);
    m_rememberButton->setEnabled(enabled);
}

void Login::ask(const QString &question)
{
    // over a window not shown yet the dialog shows as a window of its own
    ConfirmDlg dialog(this);
    keepWindowInSight(dialog);
    // a notice: there is nothing to choose, so 确 定 alone
    dialog.hideCancelButton();
    // the form the message is about stays in sight round it
    m_formArea->show();
    dialog.setText(question);
    dialog.setTitle(tr("提示"));
    dialog.exec();
}

void Login::askOfflineAtStart()
{
    if (!m_offlineQuestionDue)
        return;
    m_offlineQuestionDue = false;
    // a sign-in before this window is shown has it as a window of its own
    ConfirmDlg question(this);
    keepWindowInSight(question);
    question.setText(tr("网络故障,将进入离线模式"));
    question.setTitle(tr("提示"));
    if (question.exec() != 1)
        ::exit(0);
}

void Login::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_offlineQuestionDue)
        return;
    // once the show is through, so that the question lies inside the window
    QMetaObject::invokeMethod(this, [this] {
        if (isVisible())
            askOfflineAtStart();
    }, Qt::QueuedConnection);
}

void Login::login()
{
    // one sign-in at a time: Return reaches the window while the form is off
    if (m_signingIn)
        return;
    // the network question of the start comes before any sign-in
    askOfflineAtStart();
    if (m_passwordEdit->text().isEmpty()) {
        QMessageBox::warning(this, tr("错误"), tr("请输入密码!"), QMessageBox::Ok);
        return;
    }
    m_waitCursor.start();
    setFormEnabled(false);
    m_signingIn = true;

    VSetting setting;
    if (m_userEdit->text() != setting.value(QStringLiteral("telephone")).toString()) {
        // another account than last time: back to the built-in pictures
        for (const char *key : { "loginLogo", "loginLogoFileUrl", "loginImage", "loginImageFileUrl",
                                 "mainLogo", "mainImage" })
            setting.setValue(QLatin1String(key), QString());
        setting.setValue(QStringLiteral("loginState"), 2);
        setting.setValue(QStringLiteral("mainState"), 2);
        setting.setValue(QStringLiteral("logoInfo"), QString());
        // the window keeps what it shows until the account is in: a refusal
        // or the first sign-in's password question leaves it as it was
        m_picturesCleared = true;
    }

    m_logic->setLoginUser(m_userEdit->text());
    m_logic->setLoginPassword(m_passwordEdit->text());
    m_logic->remPassword(m_rememberButton->isChecked());
    AccountStatus::instance()->setUserName(m_userEdit->text());
    AccountStatus::instance()->setUserPassword(m_passwordEdit->text());

    // the form stays in sight, turned off, until the answer: a slow refusal
    // must not leave an empty window
    m_loginButton->setText(tr("正在登录..."));
    if (m_networkOk) {
        // the service is asked afresh each time: an earlier offline session
        // says nothing of now
        setting.setValue(QStringLiteral("no_network"), false);
        setting.setValue(QStringLiteral("isOffLine"), false);
        m_logic->doLogin();
    } else {
        setting.setValue(QStringLiteral("isOffLine"), true);
        offlineSignIn();
    }
    // Screens that need the password read it from AccountStatus; the
    // settings keep no password, and one left by older versions goes.
    setting.setValue(QStringLiteral("LoginPassword"), QString());
}

void Login::offlineSignIn()
{
    const QString user = m_userEdit->text();
    const QVariantMap account = LoginUtil::offlineAccount(user, m_passwordEdit->text());

    VSetting setting;
    if (!account.isEmpty()) {
        // signed in: only now may another account's library and settings
        // make way
        m_logic->accountSignedIn();
        // what identifies the account comes from its own record, never from
        // the account signed in before it
        const int type = number(account.value(QStringLiteral("user_type")));
        setting.setValue(QStringLiteral("user_type"), type);
        setting.setValue(QStringLiteral("nickname"), fieldText(account, "name"));
        setting.setValue(QStringLiteral("factory_uid"), fieldText(account, "factory_uid"));
        setting.setValue(QStringLiteral("label_display"), fieldText(account, "label_display"));
        // a record of an older version has none of these: another account's
        // were cleared above, the account's own from its last sign-in stay
        for (const char *key : { "id", "uid", "client_id", "factory_id", "brand" }) {
            const QString value = fieldText(account, key);
            if (!value.isEmpty())
                setting.setValue(QLatin1String(key), value);
        }
        // no session offline
        setting.setValue(QStringLiteral("session_id"), QString());
        AccountStatus *status = AccountStatus::instance();
        status->m_userType = type;
        status->m_userId = setting.value(QStringLiteral("uid")).toString();
        status->m_clientId = type == 1 ? setting.value(QStringLiteral("client_id")).toString() : QString();
        if (type != 1)
            status->m_factoryId = setting.value(QStringLiteral("id")).toString();
        status->m_brands = setting.value(QStringLiteral("brand")).toString().split(QLatin1Char(','));
        status->m_retUid.clear();
        status->m_backgroundVersion.clear();
    }
    const QString dbName = fieldText(account, "db_name");
    setting.setValue(QStringLiteral("folder_name"), dbName);
    setting.setValue(QStringLiteral("telephone"), user);
    VDataBase::getInstance()->setName(databaseName(dbName));

    if (!account.isEmpty()) {
        showMainWindow(setting.value(QStringLiteral("user_type")).toInt(), fieldText(account, "name"), 1, true, 0);
        // no load runs offline to bring the title and pictures: they come
        // from the account's own library, as after an online load
        loadLoginInfoByLocal();
        return;
    }
    ask(tr("用户名或者密码错误！"));
    cancelLogin();
}

void Login::offerOffline(const QString &reason)
{
    // over the sign-in window, or over the window in use when it is hidden
    ConfirmDlg question(isVisible() ? this : ModalDialog::windowInUse());
    if (isVisible())
        keepWindowInSight(question);
    question.setTitle(tr("提示"));
    question.setText(tr("无法连接服务器（%1），是否进入离线模式？").arg(reason));
    if (question.exec() != 1) {
        cancelLogin();
        return;
    }
    // this session is offline; the next sign-in asks the service again
    VSetting setting;
    setting.setValue(QStringLiteral("no_network"), true);
    setting.setValue(QStringLiteral("isOffLine"), true);
    offlineSignIn();
}

void Login::cancelLogin()
{
    m_signingIn = false;
    m_loginButton->setText(tr("登  录"));
    m_formArea->show();
    m_progressBar->hide();
    m_progressLabel->hide();
    setFormEnabled(true);
    m_waitCursor.restoreAll();
}

void Login::changeRememberMePic(bool checked)
{
    m_rememberButton->setIcon(QIcon(LoginForm::rememberPicture(EditionConfig::instance()->m_rabtown, checked)));
}

void Login::confirmModifyPsswrdSuccess(QString reply)
{
    if (reply == QLatin1String("yes")) {
        // a sign-in begun meanwhile keeps what it was given
        const bool idle = !m_signingIn;
        // the password kept for this account is the old one now
        if (idle)
            m_logic->remPassword(false);
        ask(tr("密码已修改，请用新密码登录"));
        // the account stays typed; the keys wait for the new password
        if (idle && !m_signingIn) {
            m_passwordEdit->clear();
            m_passwordEdit->setFocus(Qt::OtherFocusReason);
        }
        return;
    }
    WarnDlg dialog(window());
    dialog.setText(reply);
    dialog.setTitle(tr("提示"));
    dialog.exec();
}

// --- the sign-in reply ----------------------------------------------------

void Login::parseLogin(QString reply)
{
    m_loginReply = reply;
    const ReplyEnvelope envelope = parseReply(reply.toUtf8());
    const QVariantMap data = envelope.data.toMap();

    if (envelope.msg != QLatin1String("yes")) {
        const QString unreachable = m_logic->unreachableReason();
        if (!unreachable.isEmpty()) {
            offerOffline(unreachable);
            return;
        }
        ask(tr("网络错误！%1").arg(envelope.msg));
        cancelLogin();
        return;
    }

    VSetting setting;
    const QString id = fieldText(data, "id");
    setting.setValue(QStringLiteral("session_id"), fieldText(data, "PHPSESSID"));
    if (id.isEmpty()) {
        ask(tr("用户名或者密码错误！"));
        cancelLogin();
        return;
    }

    QString uid = fieldText(data, "uid");
    const QString type = fieldText(data, "type");
    const QString serverUrl = fieldText(data, "server_url");
    QString host = fieldText(data, "host");
    QString name = fieldText(data, "name");
    QString phone = fieldText(data, "telephone");
    QString dbHost = fieldText(data, "db_host");
    QString version = fieldText(data, "vomix_version");
    bool isHide = false;
    const int clientCount = number(data.value(QStringLiteral("client_count")));

    AccountStatus *status = AccountStatus::instance();
    status->m_userId = uid;
    status->m_userType = type.toInt();
    status->m_retUid = fieldText(data, "retuid");
    status->m_backgroundVersion = fieldText(data, "background_version");

    setting.setValue(QStringLiteral("id"), id);
    const int loginTimes = number(data.value(QStringLiteral("login_times")));

    if (type == QLatin1String("1")) {
        status->m_factoryId = fieldText(data, "factory_id");
        if (fieldText(data, "is_start") == QLatin1String("0")) {
            // a disabled dealer leaves no pictures of the factory behind
            QDir(Fendal::VPaths::dataDir() + QStringLiteral("/vomix")).removeRecursively();
            ask(tr("您的账号已出现了问题\n请尽快联系厂家"));
            cancelLogin();
            return;
        }
        status->m_clientId = id;
    } else {
        status->m_factoryId = id;
    }

    // signed in: only now may another account's library make way
    m_logic->accountSignedIn();
    setting.setValue(QStringLiteral("id"), id);
    setting.setValue(QStringLiteral("is_test"), fieldText(data, "is_test") != QLatin1String("1"));
    setting.setValue(QStringLiteral("uid"), uid);
    setting.setValue(QStringLiteral("factory_uid"), uid);
    setting.setValue(QStringLiteral("factory_id"), id);
    setting.setValue(QStringLiteral("user_type"), type);
    setting.setValue(QStringLiteral("url"), serverUrl);
    setting.setValue(QStringLiteral("nickname"), name);
    setting.setValue(QStringLiteral("city"), fieldText(data, "city"));
    setting.setValue(QStringLiteral("address"), fieldText(data, "address"));
    setting.setValue(QStringLiteral("folder_name"), phone);
    setting.setValue(QStringLiteral("telephone"), phone);
    setting.setValue(QStringLiteral("contact_phone"), fieldText(data, "contact_phone"));
    setting.setValue(QStringLiteral("is_upload_nareth"), fieldText(data, "is_upload_nareth"));
    // a dealer's own id: what its cases, prices and orders are filtered by
    setting.setValue(QStringLiteral("client_id"), type == QLatin1String("1") ? id : QStringLiteral("0"));
    // the typed password stays in memory (AccountStatus), never in the settings
    setting.setValue(QStringLiteral("password"), QString());
    setting.setValue(QStringLiteral("import_library_list"), QString());
    setting.setValue(QStringLiteral("libs"), fieldText(data, "libs"));
    const QString brand = fieldText(data, "brand");
    setting.setValue(QStringLiteral("brand"), brand);
    status->m_brands = brand.split(QLatin1Char(','));
    setting.setValue(QStringLiteral("lib_right"), fieldText(data, "lib_right"));
    setting.setValue(QStringLiteral("albums"), fieldText(data, "albums"));
    setting.setValue(QStringLiteral("db_host"), dbHost);
    setting.setValue(QStringLiteral("programe_version"), fieldText(data, "programe_version"));
    setting.setValue(QStringLiteral("can_set_price"), data.value(QStringLiteral("edit_product_price")).toBool());
    setting.setValue(QStringLiteral("host"), host);
    setting.setValue(QStringLiteral("modulForbid"), data.value(QStringLiteral("moduleforbid")).toList());

    if (loginTimes == 0) {
        // laid over the sign-in window, not a window of its own beside it
        FirstLoginPsswrdModifyDlg dialog(this);
        connect(&dialog, &FirstLoginPsswrdModifyDlg::sFirstLoginPassword, m_logic, &LoginLogic::changePassword);
        dialog.exec();
        cancelLogin();
        m_passwordEdit->clear();
        return;
    }

    if (!serverUrl.isEmpty()) {
        setting.setValue(QStringLiteral("factory_name"), name);
    } else {
        // a linked sign-in: the last linked account's server serves this one
        const QVariantList friends = data.value(QStringLiteral("friends")).toList();
        for (const QVariant &value : friends) {
            const QVariantMap linked = value.toMap();
            phone = fieldText(linked, "phone");
            name = fieldText(linked, "name");
            version = fieldText(linked, "version");
            uid = fieldText(linked, "uid");
            host = fieldText(linked, "host");
            dbHost = fieldText(linked, "db_host");
            setting.setValue(QStringLiteral("folder_name"), phone);
            setting.setValue(QStringLiteral("client_id"), id);
            setting.setValue(QStringLiteral("factory_uid"), uid);
            setting.setValue(QStringLiteral("factory_id"), fieldText(linked, "id"));
            setting.setValue(QStringLiteral("isOffLine"), true);
            setting.setValue(QStringLiteral("factory_name"), name);
            setting.setValue(QStringLiteral("db_host"), dbHost);
            setting.setValue(QStringLiteral("programe_version"), fieldText(linked, "programe_version"));
            isHide = true;
        }
        if (!brand.isEmpty())
            name = brand;
    }

    VDataBase::getInstance()->setName(databaseName(phone));
    setting.setValue(QStringLiteral("isHide"), isHide);
    setupNetworkInstances(host);
    // the picture cache is named after the server's addresses: offline the
    // account finds its pictures under the same names
    PhotoManager::keepServerRoot();

    if (m_signingIn) {
        showMainWindow(type.toInt(), name, version.toInt(), isHide, clientCount);
        requestServerTime();
    }

    setting.setValue(QStringLiteral("nareth-authId"), QString());
    if (m_networkOk) {
        VNetwork *activity = VNetwork::getInstance(QStringLiteral("activity"));
        const QString command = QStringLiteral("&cmd=remember_login_record&type=0&uid=")
                + QString::fromLatin1(QUrl::toPercentEncoding(setting.value(QStringLiteral("uid")).toString()));
        // sent once per sign-in answer, while the form is off: nothing to guard
        if (QNetworkReply *record = activity ? activity->getData(command, false, false) : nullptr)
            connect(record, &QNetworkReply::finished, record, &QObject::deleteLater);
    }
}

void Login::setupNetworkInstances(const QString &host)
{
    static const char *const modules[][2] = {
        { "case", "appVomix2Case" },
        { "designer", "appVomix2Designer" },
        { "friend", "appVomix2Friend" },
        { "logistics", "appVomix2Logistics" },
        { "order", "appVomixOrder" },
        { "scan_order", "AppVomixScanOrder" },
        { "store", "AppVomix2Store" },
        { "order_wood", "appVomixOrderWood" },
        { "weixin", "appWeixinSet" },
        { "transmitter", "appVomixTransmitter" },
        { "card", "appVomix2Card" },
        { "share", "appVomix2Share" },
        { "price", "appVomix2Price" },
        { "client", "appVomix2Client" },
        { "comment", "appVomix2Comment" },
        { "album", "appVomix2Album" },
        { "activity", "appVomixActivity" },
        { "tv", "appVomix2TV" },
        { "label", "appVomix2Label" },
        { "library", "AppVomixLibrary" },
        { "news", "AppVomix2News" },
        { "setting", "AppVomix2Setting" },
        { "nareth", "AppVomix2Nareth" },
        { "data", "AppVomix2Data" },
        { "product", "AppVomix2Product" },
        { "room", "AppVomix2Room" },
        { "music", "AppVomix2Cloud" },
        { "consumerorder", "AppVomix2ConsumerOrder" },
    };

    const QString base = host + VSetting().value(QStringLiteral("programe_version")).toString()
            + QStringLiteral("/?r=appVomix2/index");
    VNetwork::getInstance(QStringLiteral("defalut"))->setServerUrl(base);
    for (const auto &module : modules) {
        QString url = base;
        url.replace(QStringLiteral("appVomix2"), QLatin1String(module[1]));
        VNetwork::getInstance(QLatin1String(module[0]))->setServerUrl(url);
    }

    const QString api = QStringLiteral("http://") + Deployment::apiHost();
    VNetwork::getInstance(QStringLiteral("cloud"))->setServerUrl(api + QStringLiteral("/DO_DO_Dazi/1.0.1/shareCase/"));
    VNetwork::getInstance(QStringLiteral("forum"))
            ->setServerUrl(api + QStringLiteral("/DO_DO_Dazi/1.0.1/shareCommunication/"));
    VNetwork::getInstance(QStringLiteral("uploadPro"))
            ->setServerUrl(QStringLiteral("http://") + Deployment::secondServerAddress()
                           + QStringLiteral("/DO_DO_Dazi/index.php/ywq/admin/"));
    VNetwork::getInstance(QStringLiteral("Pelmo"))
            ->setServerUrl(api + QStringLiteral("/ZU_Virara_Dedi/1.0.1/brandInterface/"));
    VNetwork::getInstance(QStringLiteral("user"))
            ->setServerUrl(QStringLiteral("%1DO_DO_Dazi/%2/%3/").arg(host, QStringLiteral("1.0.1"), QStringLiteral("user")));
    VNetwork::getInstance(QStringLiteral("newOrder"))->setServerUrl(api + QStringLiteral("/DO_DO_Dazi/1.0.1/order/"));

    if (AccountStatus::instance()->m_userType != 0)
        AccountStatus::instance()->initModuleAndPermission();
}

void Login::requestServerTime()
{
    VNetwork *network = VNetwork::getInstance(QStringLiteral("defalut"));
    QNetworkReply *reply = network ? network->getData(QStringLiteral("&cmd=get_server_time"), false, false) : nullptr;
    Fendal::VReply::onFinished(reply, this, &Login::getServerTimeDone);
}

void Login::getServerTimeDone(QNetworkReply *reply)
{
    const QString answer = QString::fromUtf8(reply->readAll());
    if (answer.isEmpty() || answer == QLatin1String("no"))
        return;
    const QDateTime server = QDateTime::fromString(answer, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    if (!server.isValid())
        return; // an unreadable time must not shift every signed address
    setServerTimeOffset((server.toMSecsSinceEpoch() - QDateTime::currentMSecsSinceEpoch()) / 1000);
}

// --- the main window ------------------------------------------------------

void Login::showMainWindow(int userType, QString name, int version, bool isHide, int clientCount)
{
    Q_UNUSED(userType)
    VSetting().setValue(QStringLiteral("vomix_version"), version);
    if (std::exchange(m_picturesCleared, false))
        loadLogo();

    // the desktop shortcut carries the account's name
    const QString desktop = QStandardPaths::standardLocations(QStandardPaths::DesktopLocation).value(0);
    if (!desktop.isEmpty()) {
        const QString target = Fendal::VPaths::childPath(desktop, name + QStringLiteral(".lnk"));
        for (const char *shortcut : { "/vomix.lnk", "/Vomix3.lnk", "/Vomix.lnk" }) {
            const QString path = desktop + QLatin1String(shortcut);
            if (QFile::exists(path))
                QFile::rename(path, target);
        }
    }

    // The main window's library is loaded with the first account signed in.
    static PluginLibrary homeLibrary(QStringLiteral("home"));
    QString missing;
    HomeWindowFactory *factory = homeLibrary.instance<HomeWindowFactory>(&missing);
    if (!factory) {
        m_waitCursor.restoreAll();
        QMessageBox::warning(this, tr("错误"), tr("主界面无法打开：%1").arg(missing), QMessageBox::Ok);
        cancelLogin();
        return;
    }
    HomeWindow *window = factory->createHomeWindow(m_loginReply);
    m_mainWindow = window;
    // The load remembers the account for the offline sign-in; it is given
    // the password only in the salted form that sign-in verifies.
    if (!isHide)
        window->setAccountPasswordHash(PasswordHash::make(m_passwordEdit->text()));
    if (!isHide) {
        connect(window, &HomeWindow::sDataBaseDone, window, &HomeWindow::showWidow);
        connect(window, &HomeWindow::sDataBaseDone, this, &Login::closeWindow);
        connect(window, &HomeWindow::sReady, this, &Login::updateProgressBar);
    }
    connect(window, &HomeWindow::sClose, this, &Login::mainClose);
    connect(window, &HomeWindow::sLoadLogo, this, &Login::loadLogo);
    connect(window, &HomeWindow::sShowLogin, this, &Login::backToSignIn);
    connect(window, &HomeWindow::sShowLogin, this, &Login::loadAdertisement);
    connect(window, &HomeWindow::sDataBaseDone, this, &Login::loadLoginInfoByLocal);

    window->setUserType(version, clientCount);
    window->raise();
    // a second start of the program now brings the main window forward
    if (auto *single = qobject_cast<SingleApplication *>(m_app))
        single->setActivationWindow(window, false);

    if (isHide) {
        m_waitCursor.restoreAll();
        window->setHide();
        window->showWidow();
        close();
    } else {
        // the load's progress takes the form's place
        m_formArea->hide();
        m_progressBar->setValue(0);
        m_progressBar->show();
        m_progressLabel->show();
    }
    window->refreshBranding();
    if (!isHide)
        window->loadAllData();
}

void Login::showMainWindow(int userType, QString name, int version, bool isHide)
{
    showMainWindow(userType, name, version, isHide, 0);
}

void Login::showMainWindow(int userType, QString name, int version)
{
    showMainWindow(userType, name, version, false, 0);
}

void Login::doExit()
{
    if (m_mainWindow)
        m_mainWindow->doExit();
}

void Login::mainClose()
{
    // an earlier main window going away must not drop the current one
    auto *closing = qobject_cast<HomeWindow *>(sender());
    if (closing && m_mainWindow && closing != m_mainWindow)
        return;
    m_mainWindow = nullptr;
    showIdleForm();
    // a load broken off with its window ends the wait as well
    m_waitCursor.restoreAll();
}

void Login::showIdleForm()
{
    // a start without network decided the sign-in of that session only:
    // from now on each one asks the service first
    m_networkOk = true;
    m_signingIn = false;
    m_loginButton->setText(tr("登  录"));
    setFormEnabled(true);
    m_formArea->show();
    m_progressBar->setValue(0);
    m_progressBar->hide();
    m_progressLabel->hide();
}

void Login::backToSignIn()
{
    // the next one at this computer must not find it typed in for them
    if (!m_rememberButton->isChecked())
        m_passwordEdit->clear();
    // the fields must take the keys now, not once the main window is gone
    showIdleForm();
    show();
    // the main window that had the keys is going: they come here, to the
    // field still to fill
    takeTheKeys();
    m_backSince.start();
    // The main window hides and goes after this: a window system may then
    // hand the activation to nothing, so ask for it again once it has.
    takeTheKeysLater();
    if (HomeWindow *going = m_mainWindow) {
        // its library load may end after 退出: that must neither show it
        // again nor close the sign-in window that took over
        disconnect(going, &HomeWindow::sDataBaseDone, going, &HomeWindow::showWidow);
        disconnect(going, &HomeWindow::sDataBaseDone, this, nullptr);
        connect(going, &QObject::destroyed, this, &Login::takeTheKeysLater);
    }
}

void Login::takeTheKeysLater()
{
    QTimer::singleShot(0, this, [this] {
        if (isVisible() && !m_signingIn && !QApplication::activeModalWidget())
            takeTheKeys();
    });
}

void Login::takeTheKeys()
{
    raise();
    activateWindow();
    QLineEdit *next = m_userEdit->text().isEmpty() ? m_userEdit : m_passwordEdit;
    next->setFocus(Qt::OtherFocusReason);
}

void Login::closeWindow()
{
    // only once the main window has taken over, never after it handed back
    if (!m_mainWindow || !m_mainWindow->isVisible())
        return;
    close();
    m_waitCursor.restoreAll();
}

void Login::updateProgressBar(int percent)
{
    m_progressBar->setValue(percent);
    m_progressLabel->setText(tr("正在玩命加载...") + QStringLiteral("%1%").arg(percent));
    m_progressLabel->setStyleSheet(QStringLiteral("font-family:") + tr("微软雅黑"));
}

// --- pictures, notice and advertisement -------------------------------------

void Login::setBackground(const QPixmap &background)
{
    QPalette palette = this->palette();
    palette.setBrush(QPalette::All, QPalette::Window, QBrush(background));
    setPalette(palette);
}

void Login::applyPictures(const LoginPictures::Outcome &outcome)
{
    switch (outcome.logo) {
    case LoginPictures::LogoPicture:
        m_logoLabel->setPixmap(outcome.logoPixmap);
        break;
    case LoginPictures::LogoText:
        m_logoLabel->setText(outcome.logoText);
        m_logoLabel->setScaledContents(true);
        break;
    case LoginPictures::LogoCleared:
        m_logoLabel->clear();
        break;
    case LoginPictures::LogoUnchanged:
        break;
    }
    if (outcome.backgroundSet)
        setBackground(outcome.background);
}

void Login::loadLogo()
{
    QScreen *screen = QGuiApplication::primaryScreen();
    const QSize available = screen ? screen->availableGeometry().size() : size();
    applyPictures(LoginPictures(size()).fromSettings(available));
}

void Login::loadLoginInfoByLocal()
{
    applyPictures(LoginPictures(size()).apply(LoginPictures::localRows(), true));
    if (m_mainWindow) {
        m_mainWindow->refreshBranding();
        m_mainWindow->setBackPix();
    }
}

void Login::loadAdertisement()
{
    m_advertisement->showStored();
}

QString Login::noticeUrl()
{
    return QStringLiteral("http://") + Deployment::apiHost()
            + QStringLiteral("/trosk/index.php?r=PublicNoticeApi/getPublicNotice");
}

void Login::requestNotice()
{
    VNetwork *network = VNetwork::getInstance(QStringLiteral("defalut"));
    if (!network)
        return;
    auto *multiPart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    const QList<QPair<QString, QString>> fields = {
        { QStringLiteral("host"), Deployment::apiHost() },
        { QStringLiteral("project"), QStringLiteral("VomixPC") },
    };
    for (const auto &field : fields) {
        QHttpPart part;
        part.setHeader(QNetworkRequest::ContentDispositionHeader,
                       QVariant(QStringLiteral("form-data; name=\"%1\"").arg(field.first)));
        part.setBody(field.second.toUtf8());
        multiPart->append(part);
    }
    QNetworkReply *reply = network->post(QNetworkRequest(QUrl(noticeUrl())), multiPart);
    multiPart->setParent(reply);
    Fendal::VReply::onFinished(reply, this, &Login::noticeDone);
}

void Login::noticeDone(QNetworkReply *reply)
{
    bool ok = true;
    const QVariantMap answer = parse(QString::fromUtf8(reply->readAll()), ok).toMap();
    if (!m_form.msg)
        return; // only the standard skin has a notice strip
    if (number(answer.value(QStringLiteral("status"))) != 0)
        return;
    m_form.msg->showContent(answer.value(QStringLiteral("content")).toString());
}

void Login::gotoDolmu()
{
    QDesktopServices::openUrl(QUrl(QStringLiteral("http://") + Deployment::apiHost() + QStringLiteral("/")));
}

void Login::openMore()
{
    QDesktopServices::openUrl(QUrl(QStringLiteral("http://") + Deployment::portalHost()));
}

void Login::openNews()
{
    QDesktopServices::openUrl(QUrl(QStringLiteral("http://") + Deployment::portalHost() + QStringLiteral("/vomix/")));
}

// --- remembered accounts ----------------------------------------------------

void Login::buildUserList()
{
    m_userList = new QScrollArea(this);
    m_userList->setObjectName(QStringLiteral("m_scroll"));
    m_userList->setFixedSize(250, 300);
    m_userList->setWidgetResizable(true);
    m_userList->setStyleSheet(QStringLiteral("QScrollArea#m_scroll {border-radius:5px;border-color:black;"
                                             "padding:2px 4px;background-color: rgb(205, 207, 208);}"));
    m_userListWidget = new QWidget;
    m_userListLayout = new QVBoxLayout(m_userListWidget);
    m_userListLayout->setSpacing(0);
    m_userListLayout->setContentsMargins(0, 0, 0, 0);
    m_userListSpacer = new QSpacerItem(20, 20, QSizePolicy::Fixed, QSizePolicy::Expanding);
    m_userListLayout->addItem(m_userListSpacer);
    m_userList->setWidget(m_userListWidget);
    m_userList->hide();
}

void Login::loadUsers(QString typed)
{
    m_passwordEdit->clear();
    QVariantList matching;
    for (const QVariant &value : qAsConst(m_users)) {
        if (value.toMap().value(QStringLiteral("phone")).toString().contains(typed))
            matching.append(value);
    }
    if (matching.isEmpty()) {
        m_userList->hide();
        return;
    }
    fillUserList(matching);
    const QPoint p = m_userEdit->mapToGlobal(m_userEdit->pos());
    m_userList->move(p.x() - 50, p.y() + 30);
    m_userList->show();
    m_userList->raise();
}

void Login::fillUserList(const QVariantList &accounts)
{
    m_currentRow = nullptr;
    m_userListLayout->removeItem(m_userListSpacer);
    for (Button *row : qAsConst(m_userRows)) {
        m_userListLayout->removeWidget(row);
        row->close();
        delete row;
    }
    m_userRows.clear();

    const int count = accounts.size();
    m_userList->setFixedHeight(count > kMaxListedRows ? 300 : kRowHeight * count + 2);
    for (int i = count - 1; i >= 0; --i) {
        const QVariantMap account = accounts.at(i).toMap();
        auto *row = new Button(m_userListWidget);
        row->setImages(QStringLiteral(":images/button_exit.png"), QStringLiteral(":images/button_enter.png"),
                       QStringLiteral(":images/button_enter.png"));
        row->setText(fieldText(account, "phone"));
        row->setTip(fieldText(account, "name"));
        connect(row, &Button::clicked, this, &Login::setUser);
        row->setFixedSize(count < 10 ? 245 : 230, kRowHeight);
        m_userListLayout->addWidget(row);
        m_userRows.append(row);
    }
    m_userListLayout->addItem(m_userListSpacer);
}

void Login::setUser()
{
    auto *row = qobject_cast<Button *>(sender());
    if (!row)
        return;
    for (const QVariant &value : qAsConst(m_users)) {
        const QVariantMap account = value.toMap();
        if (fieldText(account, "phone") != row->text())
            continue;
        // the accounts table keeps only a hash: the password comes from the secret store
        m_passwordEdit->setText(LoginPasswordStore::instance()->read(fieldText(account, "phone")));
        m_userEdit->setText(fieldText(account, "phone"));
        break;
    }
    closeUserList();
    m_currentRow = nullptr;
}

void Login::closeUserList()
{
    m_userList->close();
}

void Login::moveHighlight(bool down)
{
    if (m_currentRow)
        m_currentRow->setChecked(false);
    if (m_userRows.isEmpty())
        return;
    const int i = m_userRows.indexOf(m_currentRow);
    int next;
    if (down)
        next = (i + 1 < m_userRows.size()) ? i + 1 : 0;
    else
        next = i > 0 ? i - 1 : m_userRows.size() - 1;
    m_currentRow = m_userRows.at(next);
    m_currentRow->setChecked(true);
    QScrollBar *bar = m_userList->verticalScrollBar();
    bar->setValue(bar->maximum() < 20 * i + 20 ? bar->maximum() : 20 * i);
}

void Login::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !event->isAutoRepeat())
        m_returnDown = true;
    QWidget::keyPressEvent(event);
}

void Login::keyReleaseEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Tab:
        closeUserList();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (event->isAutoRepeat() || !m_returnDown)
            break;
        m_returnDown = false;
        if (m_currentRow) {
            emit m_currentRow->clicked();
        } else {
            closeUserList();
            login();
        }
        break;
    case Qt::Key_Up:
        moveHighlight(false);
        break;
    case Qt::Key_Down:
        moveHighlight(true);
        break;
    default:
        break;
    }
}

void Login::mousePressEvent(QMouseEvent *event)
{
    closeUserList();
    QWidget::mousePressEvent(event);
}

void Login::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.setPen(QPen(Qt::black, 5));
    painter.drawRect(0, 0, width() - 2, height() - 2);
}

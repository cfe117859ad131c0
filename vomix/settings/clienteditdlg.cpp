/*
 * Shows an account form and sends its contents to the server as a chain of requests. The
 * constructor builds the fields, hides the extra rows and asks for the telephones already taken;
 * the opener then calls loadData or setMode, which decide what can be edited and which command
 * doSave picks. doSave copies the fields into a SentAccount, and sendSaveStep and saveStepDone
 * call each other until a step is refused or the list is done. In a save only the answer yes
 * counts as kept, and the local settings change after the account step alone.
 */
#include "clienteditdlg.h"

#include "accountstatus.h"
#include "button.h"
#include "choosecitywidget.h"
#include "clientpassworddlg.h"
#include "confirmdlg.h"
#include "loginpasswordstore.h"
#include "publicfunc.h"
#include "replyfailure.h"
#include "sendguard.h"
#include "vcommand.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vreply.h"
#include "vsetting.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkReply>
#include <QScreen>
#include <QVBoxLayout>

using Fendal::VCommand;
using Fendal::VNetwork;
using Fendal::VSetting;

namespace {

const char *const NewClientPasswordKey = "new_client_password";
const char *const NewClientPasswordDefault = "805317";

// The word goes into the label's rich text as it stands, so it must hold no markup characters; the
// callers pass fixed labels.
QString accountRightAligned(const QString &word)
{
    return QStringLiteral("<html><head/><body><p align=\"right\">") + word + QStringLiteral("</p></body></html>");
}

QLabel *accountRowLabel(const QString &name, const QString &word, QWidget *parent)
{
    auto *label = new QLabel(accountRightAligned(word), parent);
    label->setObjectName(name);
    return label;
}

QLineEdit *accountRowEdit(const QString &name, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setFixedSize(410, 40);
    return edit;
}

// Hands back the answer text itself, or an empty string when there is no network object for the
// endpoint. doSave compares the answer with yes, so the empty string counts there as a refusal.
QString accountRunCmd(const QString &endpoint, const QString &command)
{
    VNetwork *network = VNetwork::getInstance(endpoint);
    return network ? network->runCmd(command, false) : QString();
}

} // namespace

// The order matters: initForm works on the widgets buildForm made, and the list from loadAllUser
// is what phoneChange compares with. The form starts in the header's default mode, NewClient, but
// with the brand and grade rows hidden, so the opener still has to call loadData or setMode.
ClientEditDlg::ClientEditDlg(QWidget *parent)
    : QWidget(parent)
{
    buildForm();
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    // the keys handed to the form go to its first field
    setFocusProxy(m_letName);
    if (QScreen *screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
    initForm();
    connect(m_btnOk, &Button::clicked, this, &ClientEditDlg::doSave);
    connect(m_ckbPassVisible, &QCheckBox::stateChanged, this, &ClientEditDlg::setPassVisible);
    connect(m_btnReset, &Button::clicked, this, &ClientEditDlg::doReset);
    connect(m_letPhone, &QLineEdit::textChanged, this, &ClientEditDlg::phoneChange);
    loadAllUser();
}

ClientEditDlg::~ClientEditDlg() = default;

// Lays the rows out in a grid: label in column 0, field in column 1, remark or check box in column
// 2. Hidden widgets take no room in a Qt layout, so a mode can drop whole rows and the row numbers
// stay as they are.
void ClientEditDlg::buildForm()
{
    setObjectName(QStringLiteral("ClientEditDlg"));
    resize(806, 562);
    QPalette background = palette();
    background.setColor(QPalette::Window, Qt::white);
    setPalette(background);
    setAutoFillBackground(true);
    setStyleSheet(QStringLiteral(
            "*{font-family:\"Microsoft YaHei\";font-size:14px;}"
            "QLineEdit{border:1px solid #DEDEDE;border-radius:5px;}"
            // a field that cannot be changed here still reads: dark grey on a
            // light grey field, where the faded default hardly showed
            "QLineEdit:disabled{color:#595959;background:#f2f2f2;}"
            "QCheckBox::indicator:unchecked{image:url(:images/setting_pwd_unchecked.png);}"
            "QCheckBox::indicator:checked{image:url(:/images/setting_pwd_checked.png);}"
            "#lblName,#lblAddress,#lblTele,#lblAccount,#lblPwd,#lblCity,#lblBrand,#lblClientGrade{color:#666666;}"
            "#btnReset{color:blue;}"));

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 80, 0, 0);
    auto *centre = new QHBoxLayout;
    outer->addLayout(centre);
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("panel"));
    panel->setMinimumHeight(400);
    centre->addStretch();
    centre->addWidget(panel);
    centre->addStretch();

    auto *grid = new QGridLayout(panel);
    grid->setHorizontalSpacing(15);
    grid->setVerticalSpacing(10);
    grid->setContentsMargins(0, 5, 0, 0);

    m_letName = accountRowEdit(QStringLiteral("letName"), panel);
    grid->addWidget(accountRowLabel(QStringLiteral("lblName"), tr("公司名"), panel), 0, 0);
    grid->addWidget(m_letName, 0, 1);

    m_lblCity = accountRowLabel(QStringLiteral("lblCity"), tr("城市"), panel);
    m_cityChoose = new ChooseCityWidget(panel);
    m_cityChoose->setObjectName(QStringLiteral("cityChoose"));
    m_cityChoose->setFixedSize(410, 40);
    grid->addWidget(m_lblCity, 1, 0);
    grid->addWidget(m_cityChoose, 1, 1);

    m_letAddress = accountRowEdit(QStringLiteral("letAddress"), panel);
    grid->addWidget(accountRowLabel(QStringLiteral("lblAddress"), tr("地址"), panel), 2, 0);
    grid->addWidget(m_letAddress, 2, 1);

    m_letContactPhone = accountRowEdit(QStringLiteral("letContactPhone"), panel);
    grid->addWidget(accountRowLabel(QStringLiteral("lblTele"), tr("电话"), panel), 3, 0);
    grid->addWidget(m_letContactPhone, 3, 1);

    QLabel *lblQQ = accountRowLabel(QStringLiteral("lblQQ"), QStringLiteral("QQ"), panel);
    // The style sheet's grey list leaves this label out, so its palette supplies the same grey:
    // 102 is hexadecimal 66, which makes 102, 102, 102 the #666666 of the others. When disabled it
    // turns lighter, at 120.
    QPalette grey = lblQQ->palette();
    grey.setColor(QPalette::Active, QPalette::WindowText, QColor(102, 102, 102));
    grey.setColor(QPalette::Inactive, QPalette::WindowText, QColor(102, 102, 102));
    grey.setColor(QPalette::Disabled, QPalette::WindowText, QColor(120, 120, 120));
    lblQQ->setPalette(grey);
    m_letQQ = accountRowEdit(QStringLiteral("letQQ"), panel);
    grid->addWidget(lblQQ, 4, 0);
    grid->addWidget(m_letQQ, 4, 1);

    m_lblBrand = accountRowLabel(QStringLiteral("lblBrand"), tr("品牌"), panel);
    m_cbxBrand = new QComboBox(panel);
    m_cbxBrand->setObjectName(QStringLiteral("cbxBrand"));
    grid->addWidget(m_lblBrand, 5, 0);
    grid->addWidget(m_cbxBrand, 5, 1);

    m_lblClientGrade = accountRowLabel(QStringLiteral("lblClientGrade"), tr("等级"), panel);
    m_cbxClientGrade = new QComboBox(panel);
    m_cbxClientGrade->setObjectName(QStringLiteral("cbxClientGrade"));
    grid->addWidget(m_lblClientGrade, 6, 0);
    grid->addWidget(m_cbxClientGrade, 6, 1);

    m_letPhone = accountRowEdit(QStringLiteral("letPhone"), panel);
    const QString accountPrompt = tr("请输入登录账号");
    m_letPhone->setToolTip(accountPrompt);
    m_letPhone->setStatusTip(accountPrompt);
    m_letPhone->setWhatsThis(accountPrompt);
    m_letPhone->setPlaceholderText(accountPrompt);
    m_lblPhone = new QLabel(panel);
    m_lblPhone->setObjectName(QStringLiteral("lblPhone"));
    m_lblPhone->setMinimumWidth(100);
    grid->addWidget(accountRowLabel(QStringLiteral("lblAccount"), tr("账号"), panel), 7, 0);
    grid->addWidget(m_letPhone, 7, 1);
    grid->addWidget(m_lblPhone, 7, 2);

    m_letPassword = accountRowEdit(QStringLiteral("letPassword"), panel);
    m_letPassword->setEchoMode(QLineEdit::Password);
    m_ckbPassVisible = new QCheckBox(panel);
    m_ckbPassVisible->setObjectName(QStringLiteral("ckbPassVisible"));
    m_ckbPassVisible->setFixedWidth(26);
    m_ckbPassVisible->setIconSize(QSize(16, 16));
    grid->addWidget(accountRowLabel(QStringLiteral("lblPwd"), tr("密码"), panel), 8, 0);
    grid->addWidget(m_letPassword, 8, 1);
    grid->addWidget(m_ckbPassVisible, 8, 2);

    m_btnReset = new Button(panel);
    m_btnReset->setObjectName(QStringLiteral("btnReset"));
    m_btnReset->setFixedSize(60, 40);
    m_btnReset->setText(tr("修改密码"));
    grid->addWidget(m_btnReset, 9, 1);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(20);
    buttons->setContentsMargins(0, 40, 0, 5);
    m_btnOk = new Button(this);
    m_btnOk->setObjectName(QStringLiteral("btnOk"));
    m_btnOk->setText(tr("确 定"));
    m_btnOk->setMinimumSize(100, 35);
    m_btnOk->setStyleSheet(QStringLiteral(
            "#btnOk{background-color:rgb(255,65,8);border-radius:5px;padding-left:30px;}"
            "#btnOk:hover{background-color:rgb(255,85,0);}"
            "#btnOk:pressed{background-color:rgb(182,48,7);}"));
    m_btnCancel = new Button(this);
    m_btnCancel->setObjectName(QStringLiteral("btnCancel"));
    m_btnCancel->setText(tr("取 消"));
    m_btnCancel->setMinimumSize(100, 35);
    m_btnCancel->setTextColor(6, 6, 6);
    m_btnCancel->setStyleSheet(QStringLiteral(
            "#btnCancel{background-color:rgb(181,181,181);border-radius:5px;padding-left:30px;}"
            "#btnCancel:hover{background-color:rgb(207,207,207);}"
            "#btnCancel:pressed{background-color:rgb(126,126,126);}"));
    buttons->addStretch();
    buttons->addWidget(m_btnOk);
    buttons->addWidget(m_btnCancel);
    buttons->addStretch();
    outer->addLayout(buttons);
    outer->addStretch();
}

void ClientEditDlg::initForm()
{
    m_btnOk->setTextColor(QStringLiteral("white"));
    m_btnReset->setTextColor(34, 147, 245);
    for (QWidget *w : {static_cast<QWidget *>(m_lblPhone), static_cast<QWidget *>(m_lblBrand),
                       static_cast<QWidget *>(m_cbxBrand), static_cast<QWidget *>(m_lblClientGrade),
                       static_cast<QWidget *>(m_cbxClientGrade)})
        w->hide();
    // the QQ number is the factory's: a dealer neither sees nor sets it here
    if (VSetting().isFactory()) {
        // The answer is waited for here, so opening the form as a factory includes a server call;
        // with no network object the field is left empty.
        m_letQQ->setText(accountRunCmd(QStringLiteral("setting"), VCommand(QStringLiteral("get_factory_q_q"))));
    } else {
        // The label has no member, so it is found by its object name; under another name this
        // would be a null pointer.
        findChild<QWidget *>(QStringLiteral("lblQQ"))->hide();
        m_letQQ->hide();
    }
}

// Asks for the users without holding up the form. Until the answer comes m_telephones is empty, so
// phoneChange reports nothing as taken.
void ClientEditDlg::loadAllUser()
{
    VNetwork *network = VNetwork::getInstance(QStringLiteral("app-dolmu"));
    QNetworkReply *reply = network ? network->getData(VCommand(QStringLiteral("load_all_user")), false, false)
                                   : nullptr;
    Fendal::VReply::onFinished(reply, this, &ClientEditDlg::loadAllUserDone);
}

void ClientEditDlg::loadAllUserDone(QNetworkReply *reply)
{
    bool ok = false;
    const QVariant value = parse(QString::fromUtf8(reply->readAll()), ok);
    // an unreadable list keeps the one we had
    if (!ok || value.type() != QVariant::List)
        return;
    // Starts over rather than adding, so a telephone that has gone from the server's list is no
    // longer reported; an empty list that parses also lands here.
    m_telephones.clear();
    for (const QVariant &user : value.toList())
        m_telephones.append(user.toMap().value(QStringLiteral("telephone")).toString());
}

// Sets up the OwnAccount mode by itself, without setMode: it fills the fields from the stored
// account, locks telephone and password, and hides the rows this mode has no use for.
void ClientEditDlg::loadData()
{
    VSetting settings;
    m_uid = settings.text(QStringLiteral("uid"));
    m_letContactPhone->setText(settings.text(QStringLiteral("contact_phone")));
    m_letName->setText(settings.text(QStringLiteral("nickname")));
    m_letPhone->setText(settings.text(QStringLiteral("telephone")));
    // the settings never hold the password: the sign-in keeps it in the account status
    m_letPassword->setText(AccountStatus::instance()->userPassword());
    // The row is hidden below, yet doSave reads the city from this widget in each mode, so it has
    // to be given the stored one.
    m_cityChoose->setCity(settings.text(QStringLiteral("city")));
    m_letAddress->setText(settings.text(QStringLiteral("address")));

    // Locked against typing only: setText still works on a disabled field, which is how
    // setPassword brings in a new password.
    m_letPhone->setEnabled(false);
    m_letPassword->setEnabled(false);
    m_btnReset->setText(tr("修改密码"));
    m_mode = OwnAccount;

    for (QWidget *w : {static_cast<QWidget *>(m_lblCity), static_cast<QWidget *>(m_cityChoose),
                       static_cast<QWidget *>(m_lblBrand), static_cast<QWidget *>(m_cbxBrand),
                       static_cast<QWidget *>(m_cbxClientGrade), static_cast<QWidget *>(m_lblClientGrade)})
        w->hide();
    adjustSize();
}

// Switches what can be edited and seen, without touching the values in the fields. Designer, for
// example, unlocks telephone and password and shows the city, while brand and grade stay hidden
// because newClient is false. doSave later picks its command by the mode set here.
void ClientEditDlg::setMode(int mode)
{
    m_mode = mode;
    const bool newClient = mode == NewClient;
    m_letPhone->setEnabled(mode != OwnAccount);
    m_letPassword->setEnabled(mode != OwnAccount);
    m_lblCity->setVisible(mode != OwnAccount);
    m_cityChoose->setVisible(mode != OwnAccount);
    m_lblBrand->setVisible(newClient);
    m_cbxBrand->setVisible(newClient);
    m_lblClientGrade->setVisible(newClient);
    m_cbxClientGrade->setVisible(newClient);
}

void ClientEditDlg::setBrands(const QStringList &brands)
{
    m_cbxBrand->clear();
    m_cbxBrand->addItems(brands);
}

// Each pair is id first, name second, while addItem wants the shown text first. A pair of 3 and
// Gold is offered as Gold, and doSave reads the 3 back through currentData.
void ClientEditDlg::setGrades(const QList<QPair<QString, QString>> &idsAndNames)
{
    m_cbxClientGrade->clear();
    for (const auto &grade : idsAndNames)
        m_cbxClientGrade->addItem(grade.second, grade.first);
}

// An empty stored value is treated like a missing one, so the password offered is not blank and
// gets past the first check in doSave.
QString ClientEditDlg::newClientPassword()
{
    const QString stored = VSetting().text(QLatin1String(NewClientPasswordKey));
    return stored.isEmpty() ? QString::fromLatin1(NewClientPasswordDefault) : stored;
}

void ClientEditDlg::setPassword(const QString &password)
{
    m_letPassword->setText(password);
}

void ClientEditDlg::setPassVisible(int state)
{
    m_letPassword->setEchoMode(state != 0 ? QLineEdit::Normal : QLineEdit::Password);
}

// Compares the whole text, so with 5550 in the list typing 555 shows nothing and the fourth figure
// brings up the remark. The next change that matches nothing hides it again.
void ClientEditDlg::phoneChange(const QString &text)
{
    if (m_telephones.contains(text)) {
        m_lblPhone->setText(tr("账户已存在!"));
        m_lblPhone->show();
    } else {
        m_lblPhone->hide();
        m_lblPhone->clear();
    }
}

// In NewClient mode the field goes back to the start password at once. Otherwise a dialog asks for
// the new one and answers through sPassword, and the field keeps its text until then.
void ClientEditDlg::doReset()
{
    if (m_mode == NewClient) {
        m_letPassword->setText(newClientPassword());
        return;
    }
    auto *dialog = new ClientPasswordDlg(parentWidget());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &ClientPasswordDlg::sPassword, this, &ClientEditDlg::setPassword);
    dialog->show();
}

// Returns only when the message is closed. The result of exec is dropped, so a cancel button
// changes nothing in what follows.
void ClientEditDlg::showError(const QString &text, bool withCancel)
{
    // over the window the form lies in: the form itself may be a page of another window
    ConfirmDlg dialog(window());
    dialog.setTitle(tr("提示"));
    dialog.setText(text);
    if (!withCancel)
        dialog.hideCancelButton();
    dialog.exec();
}

// Checks the form, takes the send guard, copies the fields and builds the command for the mode,
// then hands the steps to sendSaveStep. Both checks come before the guard is taken, so their early
// returns have nothing to release.
void ClientEditDlg::doSave()
{
    if (m_letPassword->text().isEmpty()) {
        showError(tr("密码不能为空"), false);
        return;
    }
    const QString city = !m_cityChoose->addressText().isEmpty() ? m_cityChoose->addressText() : m_cityChoose->city();
    const QString address = m_letAddress->text();
    const QString contact = m_letContactPhone->text();
    if (m_letPhone->text().trimmed().isEmpty()) {
        showError(tr("请输入正确的账号！"));
        return;
    }

    // one save on its way at a time: its answer decides what the next one starts from
    if (!SendGuard::begin(m_btnOk))
        return;
    SentAccount sent;
    sent.mode = m_mode;
    sent.name = m_letName->text();
    sent.address = address;
    sent.telephone = m_letPhone->text();
    sent.contactPhone = contact;
    sent.password = m_letPassword->text();

    // A mode that is neither NewClient nor Designer ends up as update_factory_info. The branches
    // below split the same way and must keep matching this choice, or a command goes out with
    // another one's fields.
    const QString name = m_mode == NewClient ? QStringLiteral("add_client")
            : m_mode == Designer               ? QStringLiteral("update_designer_info")
                                               : QStringLiteral("update_factory_info");
    VCommand command(name);
    if (m_mode == NewClient) {
        // The id is the one given by setTargetAccountId, and the grade request below uses it too,
        // so the opener has to set it before saving.
        command.add(QStringLiteral("id"), m_targetAccountId)
                .add(QStringLiteral("name"), sent.name)
                .add(QStringLiteral("phone"), sent.telephone)
                .add(QStringLiteral("password"), sent.password)
                .add(QStringLiteral("city"), city)
                .add(QStringLiteral("f_id"), VSetting().text(QStringLiteral("id")))
                .add(QStringLiteral("brand"), m_cbxBrand->currentText())
                .add(QStringLiteral("address"), address)
                .add(QStringLiteral("contact_phone"), contact);
    } else if (m_mode == Designer) {
        command.add(QStringLiteral("uid"), m_uid)
                .add(QStringLiteral("name"), sent.name)
                .add(QStringLiteral("phone"), sent.telephone)
                .add(QStringLiteral("password"), sent.password)
                .add(QStringLiteral("city"), city);
    } else {
        command.add(QStringLiteral("uid"), m_uid)
                .add(QStringLiteral("name"), sent.name)
                .add(QStringLiteral("phone"), sent.telephone)
                .add(QStringLiteral("password"), sent.password)
                .add(QStringLiteral("city"), city)
                .add(QStringLiteral("contact_phone"), contact)
                .add(QStringLiteral("address"), address);
    }

    // The grade is sent first and waited for, so a refusal ends the save before the account
    // command goes out. With no grade offered, currentData is invalid and grade_id goes out as
    // empty text.
    if (m_mode == NewClient) {
        const QString reply = accountRunCmd(QStringLiteral("client"),
                                    VCommand(QStringLiteral("update_client_grade"))
                                            .add(QStringLiteral("client_id"), m_targetAccountId)
                                            .add(QStringLiteral("grade_id"),
                                                 m_cbxClientGrade->currentData(Qt::UserRole).toString()));
        if (reply != QLatin1String("yes")) {
            // Released by hand, since no reply has been tied to the guard yet.
            SendGuard::end(m_btnOk);
            showError(tr("保存出错：") + ReplyFailure::reason(reply), false);
            return;
        }
    }

    // The account goes first, the factory's QQ number after it; the save
    // tells one outcome: the first refusal, or success once all are kept.
    QList<SaveStep> steps{SaveStep{QStringLiteral("friend-dolmu"), command}};
    // Adds two steps for a factory with clients, one for a factory without, none for a dealer, so
    // the list holds one to three steps.
    if (m_mode == OwnAccount)
        steps += qqSteps();
    sendSaveStep(0, steps, sent);
}

QList<ClientEditDlg::SaveStep> ClientEditDlg::qqSteps() const
{
    // the QQ number is the factory's: a dealer's own save sends none of it
    if (!VSetting().isFactory())
        return {};
    QStringList ids;
    const QVariantList clients = PublicFunc::allClients().value(QStringLiteral("clients")).toList();
    for (const QVariant &client : clients) {
        const QString id = client.toMap().value(QStringLiteral("id")).toString();
        if (!id.isEmpty())
            ids << id;
    }
    const QString qq = m_letQQ->text();
    // The ids travel as one text: 4, 9 and 12 become 4,9,12. Without clients this request is
    // dropped and just the factory's own number is written.
    QList<SaveStep> steps;
    if (!ids.isEmpty())
        steps << SaveStep{QStringLiteral("friend-dolmu"),
                          VCommand(QStringLiteral("set_factory_qq_to_all_client"))
                                  .add(QStringLiteral("ids"), ids.join(QLatin1Char(',')))
                                  .add(QStringLiteral("qq"), qq)};
    steps << SaveStep{QStringLiteral("setting"), VCommand(QStringLiteral("set_factory_q_q")).add(QStringLiteral("qq"), qq)};
    return steps;
}

// Sends one step and returns; the rest happens in saveStepDone when the answer is in. The index
// must be valid, which holds because doSave starts at 0 with at least one step and saveStepDone
// tests the size first. The guard must already be held here.
void ClientEditDlg::sendSaveStep(int step, const QList<SaveStep> &steps, const SentAccount &sent)
{
    const SaveStep &current = steps.at(step);
    VNetwork *network = VNetwork::getInstance(current.endpoint);
    QNetworkReply *reply = network ? network->getData(current.command, false, false) : nullptr;
    // Without a reply no finished signal will come, so the guard is released here by hand.
    if (!reply) {
        SendGuard::end(m_btnOk);
        showError(tr("保存出错：") + ReplyFailure::reason(QString()), false);
        return;
    }
    m_wait.startFor(reply);
    // a server that never answers gives the button back after the command time-out
    VNetwork::limitWait(reply);
    // The handler takes its own copies of the list and the account, since the references may be
    // gone long before the answer comes.
    Fendal::VReply::onFinished(reply, this, [this, step, steps, sent](QNetworkReply *ended) {
        saveStepDone(ended, step, steps, sent);
    });
    SendGuard::endWith(m_btnOk, reply);
}

// With three steps, 0 and 1 each start the next one, and step 2 tells the success because 2 + 1 is
// no longer below 3. A refusal at a later step ends the chain without undoing the ones before it.
void ClientEditDlg::saveStepDone(QNetworkReply *reply, int step, const QList<SaveStep> &steps,
                                 const SentAccount &sent)
{
    const QString text = QString::fromUtf8(reply->readAll());
    if (text != QLatin1String("yes")) {
        showError(tr("保存出错：") + ReplyFailure::reason(text), false);
        return;
    }
    if (step == 0)
        accountSaved(sent);
    if (step + 1 < steps.size()) {
        // the button stays off through the next step: the ended reply's own
        // end belongs to the send replaced here and is ignored
        SendGuard::end(m_btnOk);
        SendGuard::begin(m_btnOk);
        sendSaveStep(step + 1, steps, sent);
        return;
    }
    showError(tr("资料保存成功"), false);
}

// Reloads the shared client list and passes its sLoadAllClientOk on as sReload. The connection
// stays afterwards, so later loads started by other screens are passed on too.
void ClientEditDlg::accountSaved(const SentAccount &sent)
{
    // other screens listen to the shared lists too: only this form's own
    // connection is replaced
    PublicFunc *lists = PublicFunc::getInstance();
    disconnect(lists, &PublicFunc::sLoadAllClientOk, this, &ClientEditDlg::sReload);
    lists->loadAllClient();
    // The old link was cut above, so one load gives one sReload however many saves came before.
    connect(lists, &PublicFunc::sLoadAllClientOk, this, &ClientEditDlg::sReload, Qt::UniqueConnection);
    emit sChangeName(sent.name);
    if (sent.mode == OwnAccount)
        storeOwnAccount(sent);
}

// Brings the local copy in line with what the server accepted, from the sent values and not from
// the fields.
void ClientEditDlg::storeOwnAccount(const SentAccount &sent)
{
    VSetting settings;
    settings.setValue(QStringLiteral("nickname"), sent.name);
    settings.setValue(QStringLiteral("factory_name"), sent.name);
    // the city is not edited here: it stays what it was
    settings.setValue(QStringLiteral("address"), sent.address);
    settings.setValue(QStringLiteral("telephone"), sent.telephone);
    settings.setValue(QStringLiteral("contact_phone"), sent.contactPhone);

    // The password stays out of the settings: the account status holds it
    // for this run, and the secret store keeps it only where the sign-in
    // remembered the old one.
    AccountStatus::instance()->setUserPassword(sent.password);
    LoginPasswordStore *store = LoginPasswordStore::instance();
    if (!store->read(sent.telephone).isEmpty())
        store->write(sent.telephone, sent.password);
}

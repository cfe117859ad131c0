/*
 * Builds a card of three stacked frames in the middle of a dark veil and checks the typed
 * passwords when asked to save. Saving by button or through accept() ends in doAccepted(), which
 * stops at the first failed check, shows a notice and leaves the dialog open with its fields as
 * typed. When all checks pass, the new password goes out by signal and the dialog closes. The
 * price_password setting decides both whether the old password is checked and whether
 * updateOldPasswordRow() shows its row.
 */
#include "clientpassworddlg.h"

#include "button.h"
#include "confirmdlg.h"
#include "passwordhash.h"
#include "vsetting.h"

#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QVBoxLayout>

namespace {

QLineEdit *passwordField(QWidget *parent, const char *name, QLineEdit::EchoMode echo)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setMinimumSize(210, 37);
    edit->setEchoMode(echo);
    edit->setStyleSheet(QStringLiteral("border:1px solid #CCCCCC;border-radius:5px;"));
    return edit;
}

} // namespace

ClientPasswordDlg::ClientPasswordDlg(QWidget *parent)
    : FullWindowDialog(parent)
{
    setModal(true);
    setStyleSheet(QStringLiteral("font-family:\"Microsoft YaHei\";font-size:14px;color:#666666;"));

    auto *outer = new QGridLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *screenWidget = new QWidget(this);
    screenWidget->setObjectName(QStringLiteral("screenWidget"));
    outer->addWidget(screenWidget, 0, 0);
    auto *centre = new QGridLayout(screenWidget);
    // The empty rows and columns around cell (1, 1) take all spare room in equal shares, which
    // keeps the fixed-width card centred at any window size.
    centre->setRowStretch(0, 1);
    centre->setRowStretch(2, 1);
    centre->setColumnStretch(0, 1);
    centre->setColumnStretch(2, 1);

    auto *mainWidget = new QWidget(screenWidget);
    mainWidget->setObjectName(QStringLiteral("mainWidget"));
    mainWidget->setFixedWidth(370);
    centre->addWidget(mainWidget, 1, 1);
    auto *column = new QVBoxLayout(mainWidget);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *topFrame = new QFrame(mainWidget);
    topFrame->setObjectName(QStringLiteral("topFrame"));
    topFrame->setFixedSize(370, 50);
    // The #topFrame selector keeps the orange ground and the corners off the child widgets. Only
    // the upper corners are rounded here and only the lower ones on the button frame, so with no
    // spacing between them the frames read as one card.
    topFrame->setStyleSheet(QStringLiteral("#topFrame{background:#FE4500;border-top-left-radius:5px;"
                                           "border-top-right-radius:5px;}"));
    auto *topRow = new QHBoxLayout(topFrame);
    topRow->setContentsMargins(25, 0, 15, 0);
    auto *title = new QLabel(tr("修改密码"), topFrame);
    title->setObjectName(QStringLiteral("lblTitle"));
    title->setStyleSheet(QStringLiteral("color:white;font-size:16px;"));
    topRow->addWidget(title);
    topRow->addStretch();
    m_btnClose = new Button(topFrame);
    m_btnClose->setObjectName(QStringLiteral("btnClose"));
    m_btnClose->setFixedSize(30, 30);
    m_btnClose->setImage(QStringLiteral(":/images/Close.png"));
    topRow->addWidget(m_btnClose);
    column->addWidget(topFrame);

    auto *operFrame = new QFrame(mainWidget);
    operFrame->setObjectName(QStringLiteral("operFrame"));
    operFrame->setFixedHeight(180);
    operFrame->setStyleSheet(QStringLiteral("#operFrame{background:white;}"));
    auto *form = new QFormLayout(operFrame);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->setHorizontalSpacing(15);
    form->setVerticalSpacing(20);
    form->setContentsMargins(35, 15, 35, 30);
    // Kept as a member, unlike the other two captions, because it is hidden and shown together
    // with its field.
    m_lOldPsd = new QLabel(tr("旧密码"), operFrame);
    m_lOldPsd->setObjectName(QStringLiteral("lOldPsd"));
    m_letOldPsd = passwordField(operFrame, "letOldPsd", QLineEdit::Normal);
    form->addRow(m_lOldPsd, m_letOldPsd);
    m_letOne = passwordField(operFrame, "letOne", QLineEdit::Password);
    form->addRow(new QLabel(tr("新密码"), operFrame), m_letOne);
    m_letTwo = passwordField(operFrame, "letTwo", QLineEdit::Password);
    form->addRow(new QLabel(tr("密码确认"), operFrame), m_letTwo);
    column->addWidget(operFrame);

    auto *buttonFrame = new QFrame(mainWidget);
    buttonFrame->setObjectName(QStringLiteral("buttonFrame"));
    buttonFrame->setFixedHeight(60);
    buttonFrame->setStyleSheet(QStringLiteral("#buttonFrame{background:white;border-bottom-left-radius:5px;"
                                              "border-bottom-right-radius:5px;}"));
    auto *buttons = new QHBoxLayout(buttonFrame);
    buttons->setSpacing(20);
    buttons->addStretch();
    m_btnSave = new QPushButton(tr("保 存"), buttonFrame);
    m_btnSave->setObjectName(QStringLiteral("btnSave"));
    m_btnSave->setMinimumSize(100, 40);
    m_btnSave->setStyleSheet(QStringLiteral("background:#FE4500;color:white;border-radius:5px;"));
    m_btnCancel = new QPushButton(tr("取 消"), buttonFrame);
    m_btnCancel->setObjectName(QStringLiteral("btnCancel"));
    m_btnCancel->setMinimumSize(100, 40);
    m_btnCancel->setStyleSheet(QStringLiteral("background:#DADADA;color:black;border-radius:5px;"));
    buttons->addWidget(m_btnSave);
    buttons->addWidget(m_btnCancel);
    buttons->addStretch();
    column->addWidget(buttonFrame);

    connect(m_btnClose, &Button::clicked, this, &QDialog::reject);
    connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_btnSave, &QPushButton::clicked, this, &ClientPasswordDlg::doAccepted);
    setFocus();
}

ClientPasswordDlg::~ClientPasswordDlg() = default;

// The first field as it stands, so it has passed the checks only if the dialog ended as Accepted.
QString ClientPasswordDlg::password() const
{
    return m_letOne->text();
}

// The constructor does not call this, so the row stays visible until the opener does.
void ClientPasswordDlg::updateOldPasswordRow()
{
    const bool stored = !Fendal::VSetting().value(QStringLiteral("price_password")).toString().isEmpty();
    m_lOldPsd->setVisible(stored);
    m_letOldPsd->setVisible(stored);
}

void ClientPasswordDlg::accept()
{
    doAccepted();
}

void ClientPasswordDlg::doAccepted()
{
    // the setting holds a salted hash, never the password itself
    const QString stored = Fendal::VSetting().value(QStringLiteral("price_password")).toString();
    const QString one = m_letOne->text();
    // Testing both fields here gives an empty second field this notice instead of the one about
    // passwords that differ.
    if (one.isEmpty() || m_letTwo->text().isEmpty()) {
        message(QString(), tr("密码不能为空！"));
        return;
    }
    // "abc123" passes; "abc12" is too short and "abc_123" fails on the underscore. With the
    // Unicode option \d takes decimal digits of any script, while letters remain a to z and A to
    // Z.
    static const QRegularExpression pattern(QStringLiteral("^(?:\\d|[a-z]|[A-Z]){6,16}$"),
                                                QRegularExpression::UseUnicodePropertiesOption);
    // Only the first field is matched; the comparison further down holds the second to the same
    // rule.
    if (!pattern.match(one).hasMatch()) {
        message(tr("提示"), tr("密码须为6到16位的数字或字母的组合！"));
        return;
    }
    // With no hash stored there is nothing to compare, and the old-password field is ignored
    // whatever it holds.
    if (!stored.isEmpty() && !PasswordHash::verify(stored, m_letOldPsd->text())) {
        message(tr("提示"), tr("原密码错误！忘记密码请联系厂家"));
        return;
    }
    if (m_letTwo->text() != one) {
        message(QString(), tr("两次输入密码不一致！"));
        return;
    }
    // Sent before closing, so a directly connected slot has finished by the time exec() returns to
    // the opener.
    emit sPassword(one);
    // Calling accept() here would lead back into this function without end, as the override
    // forwards to it; done() closes the dialog directly.
    QDialog::done(QDialog::Accepted);
}

void ClientPasswordDlg::message(const QString &title, const QString &text)
{
    ConfirmDlg dialog(window());
    // Passing the dialog's own flags along keeps it a separate window; setParent() without them
    // would turn it into a child drawn inside the parent.
    dialog.setParent(parentWidget(), dialog.windowFlags());
    // Without a title given, the notice keeps the one it was built with.
    if (!title.isEmpty())
        dialog.setTitle(title);
    dialog.setText(text);
    dialog.exec();
}

void ClientPasswordDlg::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    // An alpha of 155 out of 255 makes the black about 61% opaque; the card's widgets are painted
    // over it.
    painter.fillRect(rect(), QColor(0, 0, 0, 155));
}

/*
 * Builds the password dialog in code and checks what is typed before handing it on. Login runs it
 * with exec() when the reply counts no earlier sign-ins, and passes sFirstLoginPassword to
 * LoginLogic::changePassword. A refused entry shows a warning and leaves the dialog open with both
 * fields as typed. The confirm, cancel and no-more-reminder buttons each emit a signal of their
 * own and close the dialog, so the outcome is read from the signals and not from the result of
 * exec().
 */
#include "firstloginpsswrdmodifydlg.h"

#include "button.h"
#include "titlebar.h"
#include "warndlg.h"

#include <QApplication>
#include <QDesktopWidget>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScreen>

namespace {

// Has to match the upper bound in doAccepted's expression: a smaller value here would cut
// passwords that the rule allows, a larger one would let in text that it refuses.
const int kMaxPasswordLength = 16;

QFont yaheiFont(int points)
{
    QFont font;
    font.setFamily(QStringLiteral("微软雅黑"));
    font.setPointSize(points);
    return font;
}

Button *formButton(const QString &name, const QString &caption, int width, QWidget *parent)
{
    auto *button = new Button(parent);
    button->setObjectName(name);
    button->setFixedSize(width, 29);
    button->setFont(yaheiFont(11));
    button->setTextColor(QStringLiteral("white"));
    button->setImages(QStringLiteral(":/images/yes_button.png"), QStringLiteral(":/images/yes_button_press.png"),
                      QStringLiteral(":/images/yes_button_press.png"));
    button->setText(caption);
    return button;
}

QLineEdit *passwordEdit(const QString &name, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setEchoMode(QLineEdit::Password);
    // Longer input, pasted text included, is cut at the limit, so in doAccepted the length can
    // only fail by being too short.
    edit->setMaxLength(kMaxPasswordLength);
    return edit;
}

} // namespace

FirstLoginPsswrdModifyDlg::FirstLoginPsswrdModifyDlg(QWidget *parent)
    : ModalDialog(parent)
{
    setObjectName(QStringLiteral("FirstLoginPsswrdModifyDlg"));
    resize(378, 206);

    m_title = new TitleBar(this);
    m_title->setObjectName(QStringLiteral("title"));

    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("label"));
    m_label->setMinimumHeight(80);
    m_label->setWordWrap(true);
    m_label->setStyleSheet(QStringLiteral("font: 12pt \"微软雅黑\";"));
    m_label->setText(tr("<html><head/><body><p align=\"center\"><span style=\" font-size:16pt; "
                        "color:#ff0000;\">强烈建议您更改初始密码！</span></p></body></html>"));

    m_label1 = new QLabel(tr("新密码   ："), this);
    m_label1->setObjectName(QStringLiteral("label1"));
    m_label1->setFont(yaheiFont(12));
    m_newPsswrdLinEdit = passwordEdit(QStringLiteral("newPsswrdLinEdit"), this);

    m_label2 = new QLabel(tr("密码确认："), this);
    m_label2->setObjectName(QStringLiteral("label2"));
    m_label2->setFont(yaheiFont(12));
    m_psswrdConfirmLineEdit = passwordEdit(QStringLiteral("psswrdConfirmLineEdit"), this);

    // one column for the captions, one for the fields: the two captions
    // differ in width, the fields still start on one edge
    auto *fields = new QGridLayout;
    fields->setObjectName(QStringLiteral("gridLayout"));
    fields->addWidget(m_label1, 0, 0);
    fields->addWidget(m_newPsswrdLinEdit, 0, 1);
    fields->addWidget(m_label2, 1, 0);
    fields->addWidget(m_psswrdConfirmLineEdit, 1, 1);
    // The spacer spans both columns below the fields and takes up spare height, which keeps the
    // two rows together at the top.
    fields->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Expanding), 2, 0, 1, 2);
    auto *fieldRow = new QHBoxLayout;
    fieldRow->setObjectName(QStringLiteral("horizontalLayout"));
    fieldRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    fieldRow->addLayout(fields);

    m_buttonBox = new QDialogButtonBox(this);
    m_buttonBox->setObjectName(QStringLiteral("buttonBox"));
    m_buttonBox->setOrientation(Qt::Horizontal);
    m_buttonBox->setStandardButtons(QDialogButtonBox::NoButton);
    m_buttonBox->setCenterButtons(false);
    connect(m_buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);

    m_noshow = formButton(QStringLiteral("noshow"), tr("不再提示"), 90, this);
    m_cancel = formButton(QStringLiteral("cancel"), tr("取消"), 69, this);
    m_ok = formButton(QStringLiteral("ok"), tr("确认"), 69, this);

    auto *buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("horizontalLayout_4"));
    buttons->setContentsMargins(-1, -1, 20, -1);
    buttons->addWidget(m_buttonBox);
    buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    buttons->addWidget(m_noshow);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_ok);

    auto *grid = new QGridLayout(this);
    // The title bar lies against the top edge with 3 pixels left at the sides; -1 leaves the
    // bottom margin to the style.
    grid->setContentsMargins(3, 0, 3, -1);
    grid->addWidget(m_title, 0, 0);
    grid->addWidget(m_label, 1, 0);
    grid->addLayout(fieldRow, 2, 0);
    grid->addLayout(buttons, 3, 0);

    m_title->setDialogMode(1);
    // says what it asks for, not the program's name and version
    m_title->setTitle(tr("修改密码"));
    setWindowTitle(tr("修改密码"));
    m_title->hideHelpButton();
    m_title->hideMinButton();

    setModal(true);
    // A child widget paints no background of its own unless told to, so the palette colour set
    // below depends on this.
    setAutoFillBackground(true);
    // a colour of its own: inside the sign-in window it would fill with that
    // window's picture and lie see-through over it
    QPalette own = palette();
    own.setColor(QPalette::Window, QApplication::palette().color(QPalette::Window));
    setPalette(own);
    // No Qt::Dialog or Qt::Window type is among these flags, so with a parent the dialog becomes a
    // child widget inside it. Adding either type would turn it into a separate window, and the
    // embedded case in showEvent would no longer apply.
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint);
    // inside a window it is centred there as it shows
    if (!parent) {
        // Uses the size set by resize() above: on a 1920 by 1080 desktop the dialog goes to (1920
        // - 378) / 2 = 771 and (1080 - 206) / 2 = 437.
        const QRect desktop = QApplication::desktop()->geometry();
        move((desktop.width() - width()) / 2, (desktop.height() - height()) / 2);
    }

    connect(m_ok, &Button::clicked, this, &FirstLoginPsswrdModifyDlg::doAccepted);
    // Return submits from the confirmation field only; the first field has no such connection.
    connect(m_psswrdConfirmLineEdit, &QLineEdit::returnPressed, this, &FirstLoginPsswrdModifyDlg::doAccepted);
    connect(m_noshow, &Button::clicked, this, &FirstLoginPsswrdModifyDlg::doNoShow);
    // Slots run in the order they were connected, so the dialog has been told to close before
    // sCancel goes out.
    connect(m_cancel, &Button::clicked, this, &QWidget::close);
    connect(m_cancel, &Button::clicked, this, &FirstLoginPsswrdModifyDlg::sCancel);
}

void FirstLoginPsswrdModifyDlg::showEvent(QShowEvent *event)
{
    ModalDialog::showEvent(event);
    // The sign-in window it lies in may not hold the keys (without a window
    // manager nothing hands them over after the sign-in): it asks for them,
    // else typing lands in a field that has no focus and edits go nowhere.
    if (!isWindow() && window()->isVisible() && !window()->isActiveWindow()) {
        window()->raise();
        window()->activateWindow();
    }
    // the keys start in the new password, not on the caption bar's ×
    m_newPsswrdLinEdit->setFocus(Qt::ActiveWindowFocusReason);
}

// Shows a message and blocks until it is dismissed. The parent is window(), which is the sign-in
// window when this dialog lies inside it; an empty title leaves WarnDlg's own in place.
void FirstLoginPsswrdModifyDlg::warn(const QString &text, const QString &title)
{
    WarnDlg dialog(window());
    if (!title.isEmpty())
        dialog.setTitle(title);
    dialog.setText(text);
    dialog.exec();
}

// Checks run from the broadest fault to the narrowest and the first failure ends the attempt. For
// example "abc" confirmed as "abd" is reported as breaking the length rule, not as a mismatch.
void FirstLoginPsswrdModifyDlg::doAccepted()
{
    const QString password = m_newPsswrdLinEdit->text();
    const QString confirmation = m_psswrdConfirmLineEdit->text();
    if (password.isEmpty() || confirmation.isEmpty()) {
        warn(tr("密码不能为空！"));
        return;
    }
    static const QRegularExpression rule(QStringLiteral("\\A(\\d|[a-z]|[A-Z]){6,16}\\z"));
    // \d would take any Unicode digit; the rule means ASCII only
    bool ascii = true;
    for (const QChar c : password)
        ascii = ascii && c.unicode() < 0x80;
    // "abc123" passes, while "abc12" is one character short and "abc 123" contains a space. \z
    // also refuses a trailing line break, which $ would let through.
    if (!ascii || !rule.match(password).hasMatch()) {
        warn(tr("密码须为6到16位的数字或字母的组合！"), tr("提示"));
        return;
    }
    if (password != confirmation) {
        warn(tr("两次输入密码不一致！"));
        return;
    }
    // Stored before the signal so that newPassword() already holds the value when a directly
    // connected slot runs, and emitted before close() so that such a slot finishes before exec()
    // returns.
    m_newPassword = password;
    emit sFirstLoginPassword(m_newPassword);
    close();
}

// Leaves without a password: m_newPassword is not touched and sFirstLoginPassword is not emitted.
void FirstLoginPsswrdModifyDlg::doNoShow()
{
    emit sShowModifyPSW();
    close();
}

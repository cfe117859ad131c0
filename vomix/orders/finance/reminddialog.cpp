/*
 * Asks whether to set a password now and can store a "do not remind" choice per user. The caller
 * supplies the message with setMessage and the user with setUserId, which must come before a click
 * on the radio button because that click saves under the user's key. The two buttons record the
 * answer in m_passwordChoice and close the dialog; only the set button also emits sSetPassword.
 * The dialog itself never decides whether it should appear.
 */
#include "reminddialog.h"

#include "button.h"
#include "titlebar.h"
#include "vsetting.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>

namespace {

// One key per user: the suffix "42" gives "no_remind_password_42". Reading and writing both go
// through here, so they cannot drift apart.
QString settingKey(const QString &suffix)
{
    return QStringLiteral("no_remind_password_") + suffix;
}

} // namespace

RemindDialog::RemindDialog(QWidget *parent)
    : QDialog(parent)
    , m_title(new TitleBar(this))
    , m_label(new QLabel(QStringLiteral("<html><head/><body><p>sss</p></body></html>"), this))
    , m_btnSet(new Button(this))
    , m_btnNo(new Button(this))
    , m_radioButton(new QRadioButton(QStringLiteral("不再提示"), this))
{
    resize(441, 174);
    setAutoFillBackground(true);
    setWindowFlags(Qt::FramelessWindowHint);

    m_title->setObjectName(QStringLiteral("title"));
    m_title->setTitle(QStringLiteral("提示"));
    m_title->setDialogMode(1);
    m_label->setObjectName(QStringLiteral("label"));
    m_label->setStyleSheet(QStringLiteral("color: rgb(255, 0, 0); font: 14pt \"微软雅黑\";"));
    m_btnSet->setObjectName(QStringLiteral("btnSet"));
    m_btnSet->setText(QStringLiteral("立即设置"));
    m_btnSet->setTextColor(QStringLiteral("white"));
    m_btnSet->setFixedSize(80, 29);
    m_btnSet->setImages(QStringLiteral(":images/yes_button.png"), QStringLiteral(":images/yes_button_press.png"),
                        QStringLiteral(":images/yes_button_press.png"));
    m_btnNo->setObjectName(QStringLiteral("btnNo"));
    m_btnNo->setText(QStringLiteral("取消"));
    m_btnNo->setFixedSize(80, 29);
    m_btnNo->setImages(QStringLiteral(":images/cancel.png"), QStringLiteral(":images/cancel_press.png"),
                       QStringLiteral(":images/cancel_press.png"));
    m_radioButton->setObjectName(QStringLiteral("radioButton"));
    // a lone radio button would uncheck on a second click; in an exclusive
    // group it stays checked, as "不再提示" is meant to
    auto *group = new QButtonGroup(this);
    group->addButton(m_radioButton);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_btnSet);
    buttons->addWidget(m_btnNo);
    buttons->addSpacing(40);
    auto *remind = new QHBoxLayout;
    remind->addStretch();
    remind->addWidget(m_radioButton);

    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(3, 0, 3, 6);
    grid->addWidget(m_title, 0, 0);
    grid->addWidget(m_label, 1, 0);
    grid->addLayout(buttons, 2, 0);
    grid->addLayout(remind, 3, 0);

    connect(m_btnSet, &Button::clicked, this, &RemindDialog::setPassword);
    // clicked fires for the user's clicks but not for setChecked, so loading the stored choice in
    // setUserId does not write it back.
    connect(m_radioButton, &QRadioButton::clicked, this, &RemindDialog::doRememberRemind);
    connect(m_btnNo, &Button::clicked, this, &RemindDialog::doClose);
}

void RemindDialog::setMessage(const QString &text)
{
    m_label->setText(text);
}

void RemindDialog::setUserId(const QString &suffix)
{
    m_remindKey = suffix;
    // A key that was never stored reads as false.
    m_radioButton->setChecked(Fendal::VSetting().value(settingKey(suffix)).toBool());
}

void RemindDialog::setPassword()
{
    // The answer is recorded and the dialog closed before the signal goes out, so a slot that
    // opens another window does not find this one still showing.
    m_passwordChoice = true;
    close();
    emit sSetPassword();
}

void RemindDialog::doClose()
{
    m_passwordChoice = false;
    close();
}

void RemindDialog::doRememberRemind(bool on)
{
    // Saved at the click itself, so cancelling afterwards does not take the choice back.
    Fendal::VSetting().setValue(settingKey(m_remindKey), on);
}

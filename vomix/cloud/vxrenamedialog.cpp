/*
 * Builds a small dialog with one line edit and checks the name when the user confirms. A name that
 * fails leaves the dialog open with a red hint under the field; one that passes accepts it, and
 * the caller then reads text(). The taken names have to be set before the user confirms, or only
 * the empty name is refused.
 */
#include "vxrenamedialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

VXRenameDialog::VXRenameDialog(QWidget *parent)
    : ModalDialog(parent)
{
    resize(291, 160);
    // a bare field says nothing of what it wants: a caption, as the
    // program's other dialogs have, and a prompt
    const CaptionFrame framed = frameUnderCaption(tr("文件夹名称"), QStringLiteral("dialogBody"));
    framed.frame->setSizeConstraint(QLayout::SetMinimumSize);
    QWidget *body = framed.body;
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(30, 20, 30, 9);
    auto *prompt = new QLabel(tr("请输入文件夹名称："), body);
    prompt->setObjectName(QStringLiteral("label_prompt"));
    m_lineEdit = new QLineEdit(body);
    m_lineEdit->setObjectName(QStringLiteral("lineEdit"));
    m_hint = new QLabel(body);
    m_hint->setObjectName(QStringLiteral("label_hint"));
    m_hint->setStyleSheet(QStringLiteral("color: red"));
    auto *buttons = new QHBoxLayout;
    auto *yes = new QPushButton(tr("确定"), body);
    yes->setObjectName(QStringLiteral("btn_yes"));
    // Enter in the field confirms, through the same check as a click.
    yes->setDefault(true);
    auto *cancel = new QPushButton(tr("取消"), body);
    cancel->setObjectName(QStringLiteral("btn_cancel"));
    buttons->addStretch();
    buttons->addWidget(yes);
    buttons->addWidget(cancel);
    prompt->setBuddy(m_lineEdit);
    layout->addWidget(prompt);
    layout->addWidget(m_lineEdit);
    layout->addWidget(m_hint);
    layout->addLayout(buttons);
    connect(yes, &QPushButton::clicked, this, &VXRenameDialog::btnYesClicked);
    connect(cancel, &QPushButton::clicked, this, &VXRenameDialog::btnCancelClicked);
}

void VXRenameDialog::setText(const QString &text)
{
    m_lineEdit->setText(text);
}

QString VXRenameDialog::text() const
{
    return m_lineEdit->text();
}

// Accepts only after both checks, so a caller that sees Accepted has a name that is neither empty
// nor in m_names.
void VXRenameDialog::btnYesClicked()
{
    const QString name = m_lineEdit->text();
    if (name.isEmpty()) {
        m_hint->setText(tr("名字不能为空!"));
        return;
    }
    // The match is exact: with "Work" taken, "work" still passes. If the list holds the name being
    // changed, confirming it unchanged is refused.
    if (m_names.contains(name, Qt::CaseSensitive)) {
        m_hint->setText(tr("名称已存在"));
        return;
    }
    accept();
}

void VXRenameDialog::btnCancelClicked()
{
    reject();
}

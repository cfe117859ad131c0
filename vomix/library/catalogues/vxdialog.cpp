#include "vxdialog.h"

#include "titlebar.h"
#include "warndlg.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

VXDialog::VXDialog(QWidget *parent)
    : ModalDialog(parent)
{
    resize(270, 123);
    const CaptionFrame framed = frameUnderCaption(tr("目录"), QStringLiteral("dialogBody"));
    m_titleBar = framed.bar;
    QWidget *body = framed.body;
    // inside a window nothing else keeps it from shrinking below its fields
    framed.frame->setSizeConstraint(QLayout::SetMinimumSize);

    auto *column = new QVBoxLayout(body);
    m_lineEdit = new QLineEdit(body);
    m_lineEdit->setObjectName(QStringLiteral("lineEdit"));
    column->addWidget(m_lineEdit);
    m_label = new QLabel(body);
    m_label->setObjectName(QStringLiteral("label"));
    m_label->setWordWrap(true);
    m_label->setTextFormat(Qt::PlainText);
    column->addWidget(m_label);
    auto *buttons = new QHBoxLayout;
    m_yes = new QPushButton(tr("确认"), body);
    m_yes->setObjectName(QStringLiteral("btn_yes"));
    m_cancel = new QPushButton(tr("取消"), body);
    m_cancel->setObjectName(QStringLiteral("btn_cancel"));
    buttons->addStretch();
    buttons->addWidget(m_yes);
    buttons->addWidget(m_cancel);
    column->addLayout(buttons);
    // Return in the field confirms: inside a window Qt names no default itself
    m_yes->setDefault(true);
    QMetaObject::connectSlotsByName(this);
}

void VXDialog::setName(const QString &name, const QStringList &takenNames)
{
    m_mode = 0;
    m_label->hide();
    m_lineEdit->show();
    m_name = name;
    m_takenNames = takenNames;
    m_lineEdit->setText(name == QLatin1String("$new") ? tr("请输入名称") : name);
    m_lineEdit->selectAll();
}

void VXDialog::setMessage(const QString &text)
{
    m_mode = 1;
    m_lineEdit->hide();
    m_label->show();
    m_label->setText(text);
}

void VXDialog::showEvent(QShowEvent *event)
{
    // a question that wraps makes the box taller rather than cut its last line
    QLayout *frame = layout();
    frame->activate();
    if (frame->hasHeightForWidth())
        resize(width(), qMax(height(), frame->totalHeightForWidth(width())));
    ModalDialog::showEvent(event);
    takeKeys();
}

// The keys start where the answer is given: in the name, ready to be typed
// over, or on 确认 for a question.
void VXDialog::takeKeys()
{
    if (m_mode == 1) {
        m_yes->setFocus(Qt::OtherFocusReason);
        return;
    }
    m_lineEdit->setFocus(Qt::OtherFocusReason);
    m_lineEdit->selectAll();
}

void VXDialog::on_btn_yes_clicked()
{
    if (m_mode == 1) {
        accept();
        return;
    }
    const QString entered = m_lineEdit->text();
    if (entered.trimmed().isEmpty()) {
        refuse(tr("名称不能为空!"));
        return;
    }
    if (m_takenNames.contains(entered)) {
        refuse(m_takenText.isEmpty() ? tr("目录名称已存在!") : m_takenText);
        return;
    }
    if (entered == m_name) {
        reject();
        return;
    }
    m_name = entered;
    accept();
}

void VXDialog::refuse(const QString &why)
{
    // over the window the box lies in; a box that is a window of its own
    // is too small to hold the warning, which then is a window over it
    WarnDlg warning(window());
    if (isWindow())
        warning.setWindowFlags(warning.windowFlags() | Qt::Dialog);
    warning.setTitle(tr("提示"));
    warning.setText(why);
    warning.hideCancelButton();
    warning.exec();
    // the box stays open, the name ready to be typed again
    if (isVisible())
        takeKeys();
}

void VXDialog::on_btn_cancel_clicked()
{
    reject();
}

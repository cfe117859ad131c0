#include "vxdialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

VXDialog::VXDialog(QWidget *parent)
    : QDialog(parent)
{
    resize(270, 123);
    setWindowTitle(tr("目录"));
    auto *column = new QVBoxLayout(this);
    m_lineEdit = new QLineEdit(this);
    m_lineEdit->setObjectName(QStringLiteral("lineEdit"));
    column->addWidget(m_lineEdit);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("label"));
    m_label->setWordWrap(true);
    column->addWidget(m_label);
    auto *buttons = new QHBoxLayout;
    m_yes = new QPushButton(tr("确认"), this);
    m_yes->setObjectName(QStringLiteral("btn_yes"));
    m_cancel = new QPushButton(tr("取消"), this);
    m_cancel->setObjectName(QStringLiteral("btn_cancel"));
    buttons->addStretch();
    buttons->addWidget(m_yes);
    buttons->addWidget(m_cancel);
    column->addLayout(buttons);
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

void VXDialog::on_btn_yes_clicked()
{
    if (m_mode == 1) {
        accept();
        return;
    }
    const QString entered = m_lineEdit->text();
    if (m_takenNames.contains(entered)) {
        QMessageBox::warning(this, QString(), tr("目录名称已存在!"));
        return;
    }
    if (entered == m_name) {
        reject();
        return;
    }
    m_name = entered;
    accept();
}

void VXDialog::on_btn_cancel_clicked()
{
    reject();
}

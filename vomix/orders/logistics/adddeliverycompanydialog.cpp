#include "adddeliverycompanydialog.h"

#include "button.h"
#include "sendguard.h"
#include "titlebar.h"
#include "vcommand.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vreply.h"
#include "warndlg.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkReply>
#include <QVBoxLayout>

namespace {

void warnDeliveryCompany(const QString &text)
{
    WarnDlg dialog(ModalDialog::windowInUse());
    dialog.setTitle(QStringLiteral("提示"));
    dialog.setText(text);
    dialog.exec();
}

} // namespace

AddDeliveryCompanyDialog::AddDeliveryCompanyDialog(QWidget *parent)
    : QDialog(parent)
{
    setWindowFlags(Qt::FramelessWindowHint);
    resize(323, 197);
    setAutoFillBackground(true);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(3, 0, 3, 9);
    m_title = new TitleBar(this);
    m_title->setObjectName(QStringLiteral("title"));
    m_title->setTitle(QStringLiteral("物流公司"));
    m_title->setDialogMode(1);
    m_title->hideHelpButton();
    m_title->hideMinButton();
    outer->addWidget(m_title);

    auto *grid = new QGridLayout;
    auto row = [&](int at, const QString &caption, const char *name) {
        auto *label =
            new QLabel(QStringLiteral("<html><head/><body><p align=\"right\">%1</p></body></html>").arg(caption), this);
        label->setFixedWidth(80);
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QLatin1String(name));
        grid->addWidget(label, at, 0);
        grid->addWidget(edit, at, 1);
        return edit;
    };
    m_name = row(0, QStringLiteral("物流公司："), "lineEdit_name");
    m_linkman = row(1, QStringLiteral("联系人："), "lineEdit_linkman");
    m_phone = row(2, QStringLiteral("电话："), "lineEdit_phone");
    m_note = row(3, QStringLiteral("备注："), "lineEdit_note");
    outer->addLayout(grid);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    m_btnSave = new Button(this);
    m_btnSave->setObjectName(QStringLiteral("btnSave"));
    m_btnSave->applyDialogStyle(Button::ConfirmRole);
    m_btnSave->setText(QStringLiteral("保存"));
    m_btnClose = new Button(this);
    m_btnClose->setObjectName(QStringLiteral("btnClose"));
    m_btnClose->applyDialogStyle(Button::CancelRole);
    m_btnClose->setText(QStringLiteral("取消"));
    buttons->addWidget(m_btnSave);
    buttons->addWidget(m_btnClose);
    outer->addLayout(buttons);

    connect(m_btnClose, &Button::clicked, this, &QDialog::close);
    connect(m_btnSave, &Button::clicked, this, &AddDeliveryCompanyDialog::doSave);
}

void AddDeliveryCompanyDialog::setMode(bool edit)
{
    m_edit = edit;
    m_title->setTitle(edit ? QStringLiteral("修改") : QStringLiteral("添加"));
    if (!edit) {
        m_name->clear();
        m_linkman->clear();
        m_phone->clear();
        m_note->clear();
    }
}

void AddDeliveryCompanyDialog::setCompany(const QVariantMap &company)
{
    m_company = company;
    m_name->setText(company.value(QStringLiteral("name")).toString());
    m_linkman->setText(company.value(QStringLiteral("linkman")).toString());
    m_note->setText(company.value(QStringLiteral("note")).toString());
    m_phone->setText(company.value(QStringLiteral("phone")).toString());
}

void AddDeliveryCompanyDialog::doSave()
{
    if (m_edit) {
        saveEdit();
        return;
    }
    m_company.clear();
    m_company.insert(QStringLiteral("name"), m_name->text());
    m_company.insert(QStringLiteral("linkman"), m_linkman->text());
    m_company.insert(QStringLiteral("phone"), m_phone->text());
    m_company.insert(QStringLiteral("note"), m_note->text());
    send(QStringLiteral("add_delivery_company"), m_company, false);
}

void AddDeliveryCompanyDialog::saveEdit()
{
    // other keys of the server's record (qq, weixin) travel back unchanged
    m_company.insert(QStringLiteral("name"), m_name->text());
    m_company.insert(QStringLiteral("linkman"), m_linkman->text());
    m_company.insert(QStringLiteral("phone"), m_phone->text());
    m_company.insert(QStringLiteral("note"), m_note->text());
    send(QStringLiteral("edit_delivery_company"), m_company, true);
}

void AddDeliveryCompanyDialog::send(const QString &command, const QVariantMap &record, bool edit)
{
    if (!SendGuard::begin(m_btnSave))
        return;
    bool ok = false;
    QByteArray body = Fendal::VCommand::formData(serialize(record, ok));
    QNetworkReply *reply =
        Fendal::VNetwork::getInstance(QStringLiteral("order"))->postData(Fendal::VCommand(command), body);
    if (reply) {
        m_wait.startFor(reply);
        Fendal::VNetwork::limitWait(reply);
        Fendal::VReply::onFinished(reply, this, [this, record, edit](QNetworkReply *ended) {
            if (edit)
                doEditDone(ended, record);
            else
                saveDone(ended, record);
        });
    }
    SendGuard::endWith(m_btnSave, reply);
}

void AddDeliveryCompanyDialog::saveDone(QNetworkReply *reply, QVariantMap sent)
{
    const QString text = QString::fromUtf8(reply->readAll());
    bool ok = false;
    const int id = text.toInt(&ok);
    if (!ok || id < 1) {
        warnDeliveryCompany(QStringLiteral("保存出错:") + text);
        return;
    }
    sent.insert(QStringLiteral("id"), text);
    emit sAddok(sent);
    close();
}

void AddDeliveryCompanyDialog::doEditDone(QNetworkReply *reply, const QVariantMap &sent)
{
    const QString text = QString::fromUtf8(reply->readAll());
    if (text != QLatin1String("yes")) {
        warnDeliveryCompany(QStringLiteral("出错:") + text);
        return;
    }
    emit sEditOk(sent);
    close();
}

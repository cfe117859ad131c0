/*
 * Edits the delivery details of one order group and saves them to the order service. setOrderGroup
 * binds a group and fills the fields, and doSave posts a snapshot of them. saveDone copies that
 * snapshot into the group only after the service has confirmed it, then emits sSetDeliveryOk and
 * closes. Since the answer arrives later, the bound group may have changed by then, so m_group is
 * compared with the group that was sent.
 */
#include "setorderdeliverywidget.h"

#include "button.h"
#include "deliverysearchbox.h"
#include "factoryordergroup.h"
#include "sendguard.h"
#include "titlebar.h"
#include "vcommand.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vreply.h"
#include "warndlg.h"

#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkReply>
#include <QVBoxLayout>

namespace {

// The alignment sits in the rich text itself, and the fixed width lines up the entry fields of all
// rows.
QLabel *deliveryCaption(const QString &words, QWidget *parent)
{
    auto *label =
        new QLabel(QStringLiteral("<html><head/><body><p align=\"right\">%1</p></body></html>").arg(words), parent);
    label->setFixedWidth(75);
    return label;
}

} // namespace

SetOrderDeliveryWidget::SetOrderDeliveryWidget(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    resize(315, 216);
    setAutoFillBackground(true);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(3, 0, 3, 15);
    m_title = new TitleBar(this);
    m_title->setObjectName(QStringLiteral("title"));
    m_title->setMaximumHeight(20);
    m_title->setTitle(QStringLiteral("物流"));
    m_title->setDialogMode(1);
    outer->addWidget(m_title);

    auto *lblText = new QLabel(this);
    lblText->setObjectName(QStringLiteral("lblText"));
    lblText->setText(QStringLiteral("<html><head/><body><p align=\"center\"><span style=\" font-size:14pt; "
                                    "color:#0000ff;\">请填写物流信息</span></p></body></html>"));
    outer->addWidget(lblText);

    auto *grid = new QGridLayout;
    m_letCompany = new DeliverySearchBox(this);
    m_letCompany->setObjectName(QStringLiteral("letCompany"));
    m_letPhone = new QLineEdit(this);
    m_letPhone->setObjectName(QStringLiteral("letPhone"));
    m_letNumber = new QLineEdit(this);
    m_letNumber->setObjectName(QStringLiteral("letNumber"));
    m_letNote = new QLineEdit(this);
    m_letNote->setObjectName(QStringLiteral("letNote"));
    const QList<QPair<QString, QWidget *>> rows = { { QStringLiteral("物流公司："), m_letCompany },
                                                    { QStringLiteral("查获电话："), m_letPhone },
                                                    { QStringLiteral("物流单号："), m_letNumber },
                                                    { QStringLiteral("物流备注："), m_letNote } };
    for (int row = 0; row < rows.size(); ++row) {
        QLabel *caption = deliveryCaption(rows.at(row).first, this);
        if (row == 3)
            caption->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        rows.at(row).second->setFixedSize(200, 25);
        grid->addWidget(caption, row, 0);
        grid->addWidget(rows.at(row).second, row, 1);
    }
    outer->addLayout(grid);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    m_btnYes = new Button(this);
    m_btnYes->setObjectName(QStringLiteral("btnYes"));
    m_btnYes->applyDialogStyle(Button::ConfirmRole);
    m_btnYes->setText(QStringLiteral("保存"));
    m_btnNo = new Button(this);
    m_btnNo->setObjectName(QStringLiteral("btnNo"));
    m_btnNo->applyDialogStyle(Button::CancelRole);
    m_btnNo->setText(QStringLiteral("取消"));
    buttons->addWidget(m_btnYes);
    buttons->addWidget(m_btnNo);
    buttons->addSpacing(13);
    outer->addLayout(buttons);

    connect(m_btnNo, &Button::clicked, this, &QWidget::close);
    connect(m_btnYes, &Button::clicked, this, &SetOrderDeliveryWidget::doSave);
    // textChanged also fires when the program sets the text, so filling the company in
    // setOrderGroup runs doSelectDelivery before the next line there.
    connect(m_letCompany, &QLineEdit::textChanged, this, &SetOrderDeliveryWidget::doSelectDelivery);
}

// The group is not owned and is written to after a save, so it must be unbound with null before it
// is destroyed. Null leaves the fields as they are and makes doSave do nothing.
void SetOrderDeliveryWidget::setOrderGroup(FactoryOrderGroup *group)
{
    m_group = group;
    if (!group)
        return;
    // the company first: its change fills the picker's phone, which the
    // group's own phone then replaces
    m_letCompany->setText(group->delivery_company);
    m_letNumber->setText(group->delivery_number);
    m_letPhone->setText(group->delivery_phone);
    m_letNote->setText(group->delivery_note);
}

void SetOrderDeliveryWidget::loadCompanies()
{
    m_letCompany->loadCompanies();
}

void SetOrderDeliveryWidget::doSelectDelivery()
{
    // This replaces whatever the phone field holds, including a number typed by hand, so a phone
    // of one's own has to be entered after the company.
    m_letPhone->setText(m_letCompany->currentPhone());
}

void SetOrderDeliveryWidget::doSave()
{
    FactoryOrderGroup *group = m_group;
    // The group is tested first, so the guard does not begin for a press that has nothing to send.
    if (!group || !SendGuard::begin(m_btnYes))
        return;
    // The values are copied now because the fields can still be edited while the request runs; the
    // group later receives exactly what was sent, with the same time text.
    const QVariantMap sent { { QStringLiteral("id"), group->id },
                             { QStringLiteral("delivery_company"), m_letCompany->text() },
                             { QStringLiteral("delivery_number"), m_letNumber->text() },
                             { QStringLiteral("delivery_phone"), m_letPhone->text() },
                             { QStringLiteral("delivery_note"), m_letNote->text() },
                             { QStringLiteral("delivery_time"),
                               QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) } };
    bool ok = false;
    QByteArray body = Fendal::VCommand::formData(serialize(sent, ok));
    QNetworkReply *reply = Fendal::VNetwork::getInstance(QStringLiteral("order"))
                               ->postData(Fendal::VCommand(QStringLiteral("set_factory_order_group_delivery")), body);
    // Without a reply there is nothing to wait for, and saveDone does not run.
    if (reply) {
        m_wait.startFor(reply);
        Fendal::VNetwork::limitWait(reply);
        // The group pointer is captured to identify the request; saveDone does not read through it
        // until it has matched m_group.
        Fendal::VReply::onFinished(reply, this,
                                   [this, group, sent](QNetworkReply *ended) { saveDone(ended, group, sent); });
    }
    // Reached with a null reply too, so a begin that succeeded always gets its endWith.
    SendGuard::endWith(m_btnYes, reply);
}

void SetOrderDeliveryWidget::saveDone(QNetworkReply *reply, FactoryOrderGroup *group, const QVariantMap &sent)
{
    const QString text = QString::fromUtf8(reply->readAll());
    // Anything but "yes" counts as a failure, an empty answer included. The window stays open with
    // its fields, so the user can try again.
    if (text != QLatin1String("yes")) {
        WarnDlg dialog(window());
        dialog.setTitle(QStringLiteral("提示"));
        dialog.setText(QStringLiteral("保存出错：") + text);
        dialog.exec();
        return;
    }
    // a group unbound meanwhile may be gone with the list that held it
    if (m_group != group)
        return;
    group->delivery_company = sent.value(QStringLiteral("delivery_company")).toString();
    group->delivery_number = sent.value(QStringLiteral("delivery_number")).toString();
    group->delivery_phone = sent.value(QStringLiteral("delivery_phone")).toString();
    group->delivery_note = sent.value(QStringLiteral("delivery_note")).toString();
    group->delivery_time = sent.value(QStringLiteral("delivery_time")).toString();
    // Emitted after the group is updated, so a directly connected slot reads the new values.
    emit sSetDeliveryOk();
    close();
}

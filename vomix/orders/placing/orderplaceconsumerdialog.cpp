/*
 * Collects four text fields and a payment tick, and on a click emits them as one map and closes.
 * Texts are trimmed, and a blank field goes out as an empty string. The dialog does not act on the
 * data itself; that is left to whoever is connected to sendClicked.
 */
#include "orderplaceconsumerdialog.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

OrderPlaceConsumerDialog::OrderPlaceConsumerDialog(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(tr("客户信息"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    m_name = new QLineEdit(this);
    m_phone = new QLineEdit(this);
    m_address = new QLineEdit(this);
    m_remark = new QLineEdit(this);
    m_payment = new QCheckBox(tr("已付款"), this);
    form->addRow(tr("客户"), m_name);
    form->addRow(tr("电话"), m_phone);
    form->addRow(tr("地址"), m_address);
    form->addRow(tr("备注"), m_remark);
    form->addRow(QString(), m_payment);
    layout->addLayout(form);
    auto *buttons = new QHBoxLayout;
    m_send = new QPushButton(tr("发送"), this);
    buttons->addStretch();
    buttons->addWidget(m_send);
    layout->addLayout(buttons);
    connect(m_send, &QPushButton::clicked, this, &OrderPlaceConsumerDialog::onSendClicked);
}

void OrderPlaceConsumerDialog::onSendClicked(bool)
{
    const QVariantMap dataMap{{QStringLiteral("name"), m_name->text().trimmed()},
                              {QStringLiteral("phone"), m_phone->text().trimmed()},
                              {QStringLiteral("address"), m_address->text().trimmed()},
                              {QStringLiteral("ps"), m_remark->text().trimmed()},
                              {QStringLiteral("payment_status"), m_payment->isChecked()}};
    // Emitted before closing, so directly connected slots run while the dialog is still open. The
    // map keys are what receivers look up, so renaming one here means changing them too.
    emit sendClicked(dataMap);
    close();
}

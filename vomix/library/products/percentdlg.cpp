/*
 * Builds a small frameless dialog with a slider from 0 to 100 and saves the chosen value to the
 * server. Moving the slider updates the label and emits sWidChange at once, before anything is
 * saved; 取消 just closes and does not announce the earlier value again. confirm() sends the request
 * and saveDone() judges the answer, and the dialog closes whether or not the save worked.
 * setProductId() has to come before confirm(), which puts the id into the request.
 */
#include "percentdlg.h"

#include "button.h"
#include "sendguard.h"
#include "titlebar.h"
#include "vcommand.h"
#include "vnetwork.h"
#include "vreply.h"
#include "warndlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QNetworkReply>
#include <QSlider>
#include <QVBoxLayout>

PercentDlg::PercentDlg(QWidget *parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::WindowSystemMenuHint)
{
    setObjectName(QStringLiteral("PercentDlg"));
    resize(320, 140);

    m_title = new TitleBar(this);
    m_title->setObjectName(QStringLiteral("title"));
    m_title->setTitle(tr("比例"));
    m_title->setDialogMode(1);
    m_title->hideHelpButton();
    m_title->hideMinButton();

    m_slider = new QSlider(Qt::Horizontal, this);
    m_slider->setObjectName(QStringLiteral("sliderPercent"));
    m_slider->setRange(0, 100);
    m_lbValue = new QLabel(this);
    m_lbValue->setObjectName(QStringLiteral("lbValue"));
    m_lbValue->setMinimumWidth(40);
    auto *sliderRow = new QHBoxLayout;
    sliderRow->setContentsMargins(10, 10, 10, 10);
    sliderRow->addWidget(m_slider);
    sliderRow->addWidget(m_lbValue);

    m_btnYes = new Button(this);
    m_btnYes->setObjectName(QStringLiteral("btnYes"));
    m_btnYes->applyDialogStyle(Button::ConfirmRole);
    m_btnYes->setText(tr("确定"));
    m_btnNo = new Button(this);
    m_btnNo->setObjectName(QStringLiteral("btnNo"));
    m_btnNo->applyDialogStyle(Button::CancelRole);
    m_btnNo->setText(tr("取消"));
    auto *buttonRow = new QHBoxLayout;
    buttonRow->setContentsMargins(10, 0, 10, 10);
    buttonRow->addStretch();
    buttonRow->addWidget(m_btnYes);
    buttonRow->addWidget(m_btnNo);

    auto *column = new QVBoxLayout(this);
    column->setSpacing(0);
    column->setContentsMargins(3, 0, 3, 3);
    column->addWidget(m_title);
    column->addLayout(sliderRow);
    column->addLayout(buttonRow);

    connect(m_slider, &QSlider::valueChanged, this, [this](int value) {
        m_lbValue->setText(QString::number(value) + QLatin1Char('%'));
        emit sWidChange(value);
    });
    connect(m_btnYes, &Button::clicked, this, &PercentDlg::confirm);
    connect(m_btnNo, &Button::clicked, this, &QWidget::close);
    // The slider starts at 0 without having fired valueChanged, so the first text is set by hand.
    m_lbValue->setText(QStringLiteral("0%"));
}

void PercentDlg::setPercent(int value)
{
    // The slider limits the value to its range, so 130 becomes 100. A changed value emits
    // sWidChange just as a drag does; setting the current value again emits nothing.
    m_slider->setValue(value);
}

int PercentDlg::percent() const
{
    return m_slider->value();
}

void PercentDlg::confirm()
{
    if (!SendGuard::begin(m_btnYes))
        return;
    const QString command = Fendal::VCommand(QStringLiteral("save_pro_info"))
                                    .add(QStringLiteral("pid"), m_productId)
                                    .add(QStringLiteral("percent"), m_slider->value());
    QNetworkReply *reply = Fendal::VNetwork::getInstance(QStringLiteral("defalut"))->getData(command, false, false);
    if (!reply) {
        // There is no reply whose end could release the button, so the guard is ended directly.
        SendGuard::end(m_btnYes);
        showFailure(QString());
        close();
        return;
    }
    Fendal::VNetwork::limitWait(reply);
    m_wait.startFor(reply);
    Fendal::VReply::onFinished(reply, this, &PercentDlg::saveDone);
    SendGuard::endWith(m_btnYes, reply);
}

void PercentDlg::saveDone(QNetworkReply *reply)
{
    const QString text = QString::fromUtf8(reply->readAll());
    // Only the exact text "yes" counts as saved; an empty body is a failure too and leaves the
    // message with nothing after its prefix.
    if (text != QLatin1String("yes"))
        showFailure(text);
    // The warning is modal, so this runs after the user has dismissed it.
    close();
}

void PercentDlg::showFailure(const QString &content)
{
    WarnDlg dialog(window());
    dialog.setText(tr("保存失败：") + content);
    dialog.hideCancelButton();
    dialog.exec();
}

/*
 * Drives a notice window with three timers that run one after another: the slide starts the stay,
 * the stay starts the fade, and the fade closes the window. show() resets position, count and
 * opacity, so a notice that arrives in mid-course starts over in the same window. Both buttons
 * stop the timers and close at once.
 */
#include "hasorderwidget.h"

#include "button.h"
#include "vcommand.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QApplication>
#include <QDesktopWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

HasOrderWidget::HasOrderWidget(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setFixedSize(260, 120);
    setAutoFillBackground(true);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(12, 10, 12, 10);
    auto *head = new QLabel(QStringLiteral("订单提醒"), this);
    head->setStyleSheet(QStringLiteral("color: rgb(0, 0, 255);"));
    outer->addWidget(head);
    m_lblText = new QLabel(this);
    m_lblText->setObjectName(QStringLiteral("lblText"));
    m_lblText->setWordWrap(true);
    outer->addWidget(m_lblText, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    m_btnCheck = new Button(this);
    m_btnCheck->setObjectName(QStringLiteral("btnCheck"));
    m_btnCheck->applyDialogStyle(Button::ConfirmRole);
    m_btnCheck->setText(QStringLiteral("查看"));
    m_btnIgnore = new Button(this);
    m_btnIgnore->setObjectName(QStringLiteral("btnIgnore"));
    m_btnIgnore->applyDialogStyle(Button::CancelRole);
    m_btnIgnore->setText(QStringLiteral("忽略"));
    buttons->addWidget(m_btnCheck);
    buttons->addWidget(m_btnIgnore);
    outer->addLayout(buttons);

    m_moveTimer = new QTimer(this);
    m_moveTimer->setInterval(5);
    m_stayTimer = new QTimer(this);
    m_fadeTimer = new QTimer(this);
    connect(m_moveTimer, &QTimer::timeout, this, &HasOrderWidget::myMove);
    connect(m_stayTimer, &QTimer::timeout, this, &HasOrderWidget::myStay);
    connect(m_fadeTimer, &QTimer::timeout, this, &HasOrderWidget::myClose);
    connect(m_btnCheck, &Button::clicked, this, &HasOrderWidget::checkOrder);
    connect(m_btnIgnore, &Button::clicked, this, &HasOrderWidget::ignoreShow);
}

void HasOrderWidget::setTickIntervals(int moveMs, int stayMs, int fadeMs)
{
    // Takes effect at once, even during a slide; the other two lengths are read when their timers
    // next start.
    m_moveTimer->setInterval(moveMs);
    m_stayMs = stayMs;
    m_fadeMs = fadeMs;
}

void HasOrderWidget::show(const QString &text, const QString &groupId)
{
    m_text = text;
    m_groupId = groupId;
    m_lblText->setText(text);
    const QRect desktop = QApplication::desktop()->availableGeometry();
    // QRect::right() is the last column inside, hence the + 1: on an area 1920 wide from 0 it is
    // 1919, and the 260 wide notice stands at 1660. The slide itself starts at the full desktop
    // height, below the resting place.
    m_left = desktop.right() + 1 - width();
    m_top = desktop.bottom() + 1 - height();
    // every notice starts its slide, stay and fade afresh
    m_position = QApplication::desktop()->geometry().height();
    m_stayCount = 0;
    m_opacity = 1.0;
    m_stayTimer->stop();
    m_fadeTimer->stop();
    setWindowOpacity(1.0);
    move(m_left, m_position);
    QWidget::show();
    m_moveTimer->start();
}

void HasOrderWidget::stopTicks()
{
    m_moveTimer->stop();
    m_stayTimer->stop();
    m_fadeTimer->stop();
}

void HasOrderWidget::myMove()
{
    --m_position;
    move(m_left, m_position);
    // One pixel a tick: from 1080 up to a resting top of 920 takes 160 ticks, or 0.8 seconds at 5
    // ms.
    if (m_position <= m_top) {
        m_moveTimer->stop();
        m_stayTimer->start(m_stayMs);
    }
}

void HasOrderWidget::myStay()
{
    // The ninth tick ends the stay, after about 9 seconds at the default 1000 ms.
    if (++m_stayCount >= 9) {
        m_stayTimer->stop();
        m_fadeTimer->start(m_fadeMs);
    }
}

void HasOrderWidget::myClose()
{
    m_opacity -= 0.1;
    // 0.1 is not exact in binary: ten steps leave a tiny rest above zero, so the eleventh closes
    // the window, after about 2.2 seconds at 200 ms. A test for exactly 0 would never be met.
    if (m_opacity <= 0.0) {
        m_fadeTimer->stop();
        close();
        return;
    }
    setWindowOpacity(m_opacity);
}

void HasOrderWidget::checkOrder()
{
    emit sCheckOrderStatus(m_text);
    stopTicks();
    close();
}

void HasOrderWidget::ignoreShow()
{
    // The notice is closed before the command goes out, so it does not stay up during the request.
    stopTicks();
    close();
    // User type "1" sends "2", and any other or missing type sends "1".
    const QString type = Fendal::VSetting().value(QStringLiteral("user_type")).toString() == QLatin1String("1")
        ? QStringLiteral("2")
        : QStringLiteral("1");
    Fendal::VNetwork::getInstance(QStringLiteral("order"))
        ->runCmd(Fendal::VCommand(QStringLiteral("set_group_update"))
                     .add(QStringLiteral("gid"), m_groupId)
                     .add(QStringLiteral("type"), type));
}

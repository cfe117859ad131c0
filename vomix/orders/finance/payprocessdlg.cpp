/*
 * Takes one received amount, checks it against what is still unpaid and sends the new paid total
 * to the order service. A caller sets total, paid amount and group id before showing the form;
 * doOk then parses, checks, sends and, on "yes", emits sChange and closes. The stored amounts are
 * not advanced by a booking, so setPaid is needed again before the form is reused for the same
 * group.
 */
#include "payprocessdlg.h"

#include "button.h"
#include "money.h"
#include "sendguard.h"
#include "titlebar.h"
#include "vcommand.h"
#include "vnetwork.h"
#include "vsetting.h"
#include "warndlg.h"

#include <QApplication>
#include <QDesktopWidget>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

PayProcessDlg::PayProcessDlg(QWidget *parent)
    : QWidget(parent)
    , m_title(new TitleBar(this))
    , m_leTotal(new QLabel(this))
    , m_lePay(new QLabel(this))
    , m_leCurrentPay(new QLineEdit(this))
    , m_btnOk(new Button(this))
    , m_btnCan(new Button(this))
{
    setObjectName(QStringLiteral("PayProcessDlg"));
    resize(304, 174);
    setAutoFillBackground(true);
    m_title->setObjectName(QStringLiteral("title"));
    m_title->setDialogMode(1);
    m_leTotal->setObjectName(QStringLiteral("leTotal"));
    m_lePay->setObjectName(QStringLiteral("lePay"));
    m_leCurrentPay->setObjectName(QStringLiteral("leCurrentPay"));

    m_btnOk->setObjectName(QStringLiteral("btnOk"));
    m_btnOk->setFixedSize(69, 29);
    m_btnOk->setText(QStringLiteral("确定"));
    m_btnOk->setTextColor(QStringLiteral("white"));
    m_btnOk->setImages(QStringLiteral(":images/yes_exit.png"), QStringLiteral(":images/yes_enter.png"),
                       QStringLiteral(":images/yes_press.png"));
    m_btnCan->setObjectName(QStringLiteral("btnCan"));
    m_btnCan->setFixedSize(69, 29);
    m_btnCan->setText(QStringLiteral("取消"));
    m_btnCan->setTextColor(QStringLiteral("black"));
    m_btnCan->setImages(QStringLiteral(":/images/cancel.png"), QStringLiteral(":/images/cancel_press.png"),
                        QStringLiteral(":/images/cancel_press.png"));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("总金额"), m_leTotal);
    form->addRow(QStringLiteral("已收"), m_lePay);
    form->addRow(QStringLiteral("本次收款"), m_leCurrentPay);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_btnOk);
    buttons->addWidget(m_btnCan);
    auto *layout = new QVBoxLayout(this);
    // The side and bottom margins keep the child widgets off the frame that paintEvent draws.
    layout->setContentsMargins(3, 0, 3, 6);
    layout->addWidget(m_title);
    layout->addLayout(form);
    layout->addLayout(buttons);

    // Centres the form: on a 1920 by 1080 desktop its 304 by 174 size puts it at 808, 453.
    const QRect desk = QApplication::desktop()->geometry();
    move((desk.width() - width()) / 2, (desk.height() - height()) / 2);

    connect(m_btnOk, &Button::clicked, this, &PayProcessDlg::doOk);
    connect(m_btnCan, &Button::clicked, this, &PayProcessDlg::doCan);
}

QString PayProcessDlg::amountText(qint64 cents)
{
    return Money::shortText(cents);
}

QString PayProcessDlg::oneDecimal(qint64 cents)
{
    // Drops one decimal place in integer arithmetic: 1235 cents become 124 tenths, shown as
    // "12.4".
    return Money::toText(Money::rescale(cents, Money::Cents, 1), 1);
}

QString PayProcessDlg::exactText(qint64 cents)
{
    // When the last cent digit is zero, one decimal loses nothing: 1250 cents give "12.5", while
    // 1255 keep both digits as "12.55".
    if (cents % 10 == 0)
        return Money::toText(cents / 10, 1);
    return Money::toText(cents, Money::Cents);
}

QString PayProcessDlg::percentText(qint64 paidCents, qint64 totalCents)
{
    // Guards the divisions below against a zero total.
    if (totalCents == 0)
        return QStringLiteral("0.0%");
    // tenths of a per cent, rounded half away from zero once
    const qint64 scaled = paidCents * 1000;
    qint64 tenths = scaled / totalCents;
    const qint64 rest = scaled % totalCents;
    // Doubling the remainder tests for a half without fractions. For 200 of 300 cents, 200000 /
    // 300 is 666 with rest 200; 400 >= 300 raises it to 667, so "66.7%". The sign test makes a
    // negative share round away from zero as well.
    if (2 * qAbs(rest) >= qAbs(totalCents))
        tenths += ((scaled < 0) != (totalCents < 0)) ? -1 : 1;
    return Money::toText(tenths, 1) + QLatin1Char('%');
}

void PayProcessDlg::setTotal(double total)
{
    // Clears the entry of the previous use, so an old amount cannot be booked against a new total.
    m_leCurrentPay->clear();
    m_total = Money::fromDouble(total);
    m_leTotal->setText(amountText(m_total));
}

void PayProcessDlg::setPaid(double paid)
{
    m_paid = Money::fromDouble(paid);
    m_lePay->setText(amountText(m_paid));
}

void PayProcessDlg::setGroupId(int id)
{
    m_groupId = id;
}

void PayProcessDlg::doOk()
{
    const QString entered = m_leCurrentPay->text().trimmed();
    // An empty entry means nothing to book: the form closes without a request or a signal.
    if (entered.isEmpty()) {
        close();
        return;
    }
    qint64 amount = 0;
    if (!Money::parse(entered, &amount) || amount <= 0) {
        // a payment lowers nothing and is never guessed from other text
        WarnDlg warn(window());
        warn.setText(QStringLiteral("请输入正确的收款金额！"));
        warn.exec();
        return;
    }
    // Local copies keep the check, the command and the signal on the same figures, even if a
    // setter runs in between.
    const qint64 total = m_total;
    const qint64 paid = m_paid;
    // Paying exactly the rest is allowed: with 10000 cents in total and 9500 paid, 500 passes and
    // 501 is refused.
    if (amount > total - paid) {
        WarnDlg warn(window());
        warn.setText(QStringLiteral("本次收款超过了未付金额！"));
        warn.exec();
        return;
    }
    // The command carries the new total, not the entry: 9500 paid and 300 entered send 9800 cents
    // as text.
    const qint64 newPaid = paid + amount;
    const int userType = Fendal::VSetting().value(QStringLiteral("user_type")).toInt();
    const QString name = userType == 1 ? QStringLiteral("update_pay_client") : QStringLiteral("update_pay_factory");
    const int groupId = m_groupId;
    QString reply;
    {
        SendGuard::Scope guard(m_btnOk);
        if (!guard)
            return;
        const QString command = Fendal::VCommand(name)
                                    .add(QStringLiteral("gid"), QString::number(groupId))
                                    .add(QStringLiteral("pay"), amountText(newPaid));
        reply = Fendal::VNetwork::getInstance(QStringLiteral("order"))->runCmd(command);
    }
    if (reply == QLatin1String("yes")) {
        // the paid total is kept exact; screens round it only to show it
        emit sChange(percentText(newPaid, total), amountText(newPaid), groupId);
        close();
        return;
    }
    // Any other reply is shown as it came, and the form stays open with the entry kept.
    WarnDlg warn(window());
    warn.setText(reply);
    warn.exec();
}

void PayProcessDlg::doCan()
{
    close();
}

void PayProcessDlg::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.setPen(QPen(QColor(65, 65, 65), 5));
    // The 5 pixel pen is centred on the rectangle's edge, so its outer part falls outside the
    // widget and is clipped.
    painter.drawRect(QRect(QPoint(0, 0), QPoint(width() - 2, height() - 2)));
}

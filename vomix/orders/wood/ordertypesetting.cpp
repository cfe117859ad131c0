/*
 * Lets the user pick the order type with one check box and carries the choice through to a
 * restart. doSave compares it with the stored setting, asks the server, and after a "yes" writes
 * the setting and calls restartProgram. The restart goes through a replaceable function, so the
 * last step can be swapped.
 */
#include "ordertypesetting.h"

#include "button.h"
#include "sendguard.h"
#include "vcommand.h"
#include "vnetwork.h"
#include "vsetting.h"
#include "warndlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QProcess>
#include <QVBoxLayout>

namespace {

void orderTypeStartAgain(const QString &program, const QStringList &arguments)
{
    // Detached, so the new process outlives this one when quit() ends it.
    QProcess::startDetached(program, arguments);
    QCoreApplication::quit();
}

OrderTypeSetting::Restarter &orderTypeRestarter()
{
    // Returned by reference, so setRestarter replaces the stored function in place.
    static OrderTypeSetting::Restarter restarter = orderTypeStartAgain;
    return restarter;
}

void orderTypeNotice(const QString &text)
{
    WarnDlg dialog(ModalDialog::windowInUse());
    dialog.setTitle(QStringLiteral("提示"));
    dialog.setText(text);
    dialog.exec();
}

} // namespace

void OrderTypeSetting::setRestarter(const Restarter &restarter)
{
    // An empty function brings the default back; calling an empty std::function would throw.
    orderTypeRestarter() = restarter ? restarter : Restarter(orderTypeStartAgain);
}

void OrderTypeSetting::restartProgram()
{
    // the same program with the arguments it was started with
    orderTypeRestarter()(QCoreApplication::applicationFilePath(), QCoreApplication::arguments().mid(1));
}

OrderTypeSetting::OrderTypeSetting(QWidget *parent)
    : QWidget(parent)
    , m_wood(new QCheckBox(QStringLiteral("木门订单"), this))
    , m_btnSave(new Button(this))
    , m_btnClose(new Button(this))
{
    setObjectName(QStringLiteral("OrderTypeSetting"));
    setWindowTitle(QStringLiteral("订单版本"));
    m_wood->setObjectName(QStringLiteral("cbWood"));
    // A stored value other than "wood" leaves the box clear. With nothing stored, saving the clear
    // box still sends "alum", because the empty text differs from it.
    m_wood->setChecked(Fendal::VSetting().text(QStringLiteral("order_type")) == QLatin1String("wood"));
    m_btnSave->setObjectName(QStringLiteral("btnSave"));
    m_btnClose->setObjectName(QStringLiteral("btnClose"));
    const struct
    {
        Button *button;
        const char *text;
    } buttons[] = { { m_btnSave, "保存" }, { m_btnClose, "取消" } };
    auto *row = new QHBoxLayout;
    row->addStretch();
    for (const auto &entry : buttons) {
        entry.button->setText(QString::fromUtf8(entry.text));
        entry.button->setTextColors(QStringLiteral("blue"), QStringLiteral("deepblue"), QStringLiteral("blue"));
        entry.button->setFixedSize(40, 29);
        row->addWidget(entry.button);
    }
    auto *column = new QVBoxLayout(this);
    column->addWidget(m_wood);
    column->addLayout(row);

    connect(m_btnSave, &Button::clicked, this, &OrderTypeSetting::doSave);
    connect(m_btnClose, &Button::clicked, this, &QWidget::close);
}

void OrderTypeSetting::doSave()
{
    const SendGuard::Scope sending(m_btnSave);
    if (!sending)
        return;
    Fendal::VSetting settings;
    const QString value = m_wood->isChecked() ? QStringLiteral("wood") : QStringLiteral("alum");
    // An unchanged choice needs neither a request nor a restart.
    if (settings.text(QStringLiteral("order_type")) == value) {
        close();
        return;
    }
    Fendal::VCommand command(QStringLiteral("update_order_type"));
    command.add(QStringLiteral("cid"), settings.text(QStringLiteral("id"))).add(QStringLiteral("value"), value);
    const QString answer = Fendal::VNetwork::getInstance(QStringLiteral("order_wood"))->runCmd(command, false);
    // Another answer than "yes" leaves the setting as it was and the window open for a new try.
    if (answer != QLatin1String("yes")) {
        orderTypeNotice(QStringLiteral("保存出错！") + answer);
        return;
    }
    orderTypeNotice(QStringLiteral("订单版本修改成功，程序将重新启动！"));
    // Written before the restart, because the new process reads it.
    settings.setValue(QStringLiteral("order_type"), value);
    restartProgram();
}

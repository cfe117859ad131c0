#include "loginuser.h"

#include "button.h"
#include "mymessage.h"

#include <QDateTime>
#include <QHBoxLayout>

LoginUser::LoginUser(QWidget *parent)
    : QWidget(parent)
{
    setFixedHeight(35);
    auto *row = new QHBoxLayout(this);
    row->setSpacing(0);
    row->setContentsMargins(0, 0, 0, 0);

    m_btName = new Button(this);
    m_btName->setObjectName(QStringLiteral("btName"));
    m_btName->setFixedWidth(100);
    m_btName->setTextColor(QStringLiteral("white"));
    m_btName->setStyleSheet(QStringLiteral("font-size : 13px"));
    m_btName->setText(tr("用户名"));
    row->addWidget(m_btName);

    m_btTime = new Button(this);
    m_btTime->setObjectName(QStringLiteral("btTime"));
    // the rest of the row: a date with its time keeps to one line, where a
    // narrow button wrapped it and the row's height cut its second line
    m_btTime->setMinimumWidth(100);
    m_btTime->setMaximumWidth(QWIDGETSIZE_MAX);
    m_btTime->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_btTime->setTextColor(QStringLiteral("white"));
    // the same letters as the name beside it, so both sit on one line
    m_btTime->setStyleSheet(QStringLiteral("font-size : 13px"));
    m_btTime->setText(tr("时间"));
    row->addWidget(m_btTime, 1);

    connect(m_btName, &Button::clicked, this, &LoginUser::sClicked);
    connect(m_btTime, &Button::clicked, this, &LoginUser::sClicked);
}

void LoginUser::setUser(QString name, QString time, QString uid, QString cid)
{
    m_name = name;
    m_time = time;
    m_uid = uid;
    m_cid = cid;
    m_btName->setText(name.size() > 7 ? name.left(7) + QStringLiteral("...") : name);
    m_btName->setTip(name);
    m_btTime->setText(time);
}

void LoginUser::setNormalColors()
{
    m_btName->setTextColor(QStringLiteral("black"));
    m_btTime->setTextColor(QStringLiteral("black"));
}

QString LoginUser::timeText(const QString &lastActive, const QDateTime &now)
{
    if (lastActive == QLatin1String("0000-00-00 00:00:00"))
        return tr("从未登录");
    return MyMessage::ageText(lastActive, now);
}

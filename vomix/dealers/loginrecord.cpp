#include "loginrecord.h"

#include "logindetail.h"
#include "vcommand.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vreply.h"

#include <QNetworkReply>
#include <QScrollArea>
#include <QVBoxLayout>

using Fendal::VCommand;
using Fendal::VNetwork;

LoginRecord::LoginRecord(QWidget *parent)
    : QWidget(parent)
{
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);

    auto *grid = new QVBoxLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    auto *scrollArea = new QScrollArea(this);
    scrollArea->setObjectName(QStringLiteral("scrollArea"));
    scrollArea->setWidgetResizable(true);
    auto *contents = new QWidget;
    m_layout = new QVBoxLayout(contents);
    m_layout->setObjectName(QStringLiteral("layout"));
    scrollArea->setWidget(contents);
    grid->addWidget(scrollArea);

    m_spacer = new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_layout->addItem(m_spacer);
}

LoginRecord::~LoginRecord()
{
    if (m_layout->indexOf(m_spacer) < 0)
        delete m_spacer;
}

void LoginRecord::loadLoginRecord(QString uid)
{
    const QString cmd = VCommand(QStringLiteral("load_login_record")).add(QStringLiteral("uid"), uid);
    QNetworkReply *reply = VNetwork::getInstance(QStringLiteral("activity"))->getData(cmd, false, false);
    if (reply)
        Fendal::VReply::onFinished(reply, this, &LoginRecord::loadLoginRecordDone);
}

void LoginRecord::loadLoginRecordDone(QNetworkReply *reply)
{
    bool ok = true;
    const QVariant answer = parse(QString::fromUtf8(reply->readAll()), ok);
    if (!ok)
        return;
    qDeleteAll(m_rows);
    m_rows.clear();
    m_layout->removeItem(m_spacer);
    for (const QVariant &element : answer.toList()) {
        const QVariantMap record = element.toMap();
        auto *row = new LoginDetail;
        row->setDetail(record.value(QStringLiteral("login_time")).toString(),
                       record.value(QStringLiteral("login_address")).toString(),
                       record.value(QStringLiteral("login_type")).toString());
        m_layout->addWidget(row);
        m_rows.append(row);
    }
    m_layout->addItem(m_spacer);
}

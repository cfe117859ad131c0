/*
 * Asks the server for one dealer's sign-ins and turns the answer into a page of rows.
 * loadLoginRecord() sends the request and returns at once; loadLoginRecordDone() runs later,
 * builds one LoginDetail per record and passes them all to showRows().
 */
#include "loginrecord.h"

#include "logindetail.h"
#include "vcommand.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vreply.h"

#include <QNetworkReply>

using Fendal::VCommand;
using Fendal::VNetwork;

LoginRecord::LoginRecord(QWidget *parent)
    : ActivityPage(parent)
{
}

void LoginRecord::loadLoginRecord(QString uid)
{
    const QString cmd = VCommand(QStringLiteral("load_login_record")).add(QStringLiteral("uid"), uid);
    // another dealer chosen meanwhile: only the newest answer fills the page
    const quint64 serial = m_loads.begin();
    QNetworkReply *reply = VNetwork::getInstance(QStringLiteral("activity"))->getData(cmd, false, false);
    if (reply)
        Fendal::VReply::onFinished(reply, this, [this, serial](QNetworkReply *answer) {
            if (m_loads.isLatest(serial))
                loadLoginRecordDone(answer);
        });
}

void LoginRecord::loadLoginRecordDone(QNetworkReply *reply)
{
    bool ok = true;
    const QVariant answer = parse(QString::fromUtf8(reply->readAll()), ok);
    // Returning before m_rows is touched keeps the earlier rows when the answer cannot be parsed.
    if (!ok)
        return;
    m_rows.clear();
    // The same widgets go into two lists, because a QList of LoginDetail pointers does not convert
    // to the QWidget list built for showRows().
    QList<QWidget *> shown;
    for (const QVariant &element : answer.toList()) {
        const QVariantMap record = element.toMap();
        auto *row = new LoginDetail;
        row->setDetail(record.value(QStringLiteral("login_time")).toString(),
                       record.value(QStringLiteral("login_address")).toString(),
                       record.value(QStringLiteral("login_type")).toString());
        m_rows.append(row);
        shown.append(row);
    }
    showRows(shown);
}

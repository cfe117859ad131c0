/*
 * Stores the offline dialog's progress rates as one row of the account's database and sends its
 * password change over the network. The two jobs share no state. A password request returns its
 * reply to the caller at once, while the answer comes later through returnedNewPasswordCheck(),
 * which passes it on as a signal.
 */
#include "offlinedlgutil.h"

#include "vcommand.h"
#include "vdatabase.h"
#include "vnetwork.h"
#include "vreply.h"
#include "vsetting.h"

#include <QNetworkReply>
#include <QSqlQuery>

OffLineDlgUtil::OffLineDlgUtil(QWidget *parent)
    : QWidget(parent)
{
}

void OffLineDlgUtil::saveRates(const QString &tv, const QString &album, const QString &company,
                               const QString &video, const QString &music, const QString &collect,
                               const QString &caseRate, const QString &bom, const QString &color,
                               const QString &product, const QString &room)
{
    QSqlDatabase db = Fendal::VDataBase::getInstance()->getUserDataBase();
    // A database that is closed and can't be opened ends the save silently; the caller gets no
    // sign of it.
    if (!db.isOpen() && !db.open())
        return;
    const QString phone = Fendal::VSetting().value(QStringLiteral("telephone")).toString();
    QSqlQuery query(db);
    query.prepare(QStringLiteral(
            "replace into user_info(phone,tvRate,albumRate,companyRate,videoRate,"
            "musicRate,collectRate,caseRate,bomRate,colorRate,productRate,roomRate) "
            "values (?,?,?,?,?,?,?,?,?,?,?,?)"));
    query.addBindValue(phone);
    // The order must match the column list above, since the placeholders are filled by position:
    // the phone first, then eleven rates. Text that isn't a whole number is stored as 0, so "37"
    // gives 37 but "37%" gives 0.
    for (const QString &rate : {tv, album, company, video, music, collect, caseRate, bom, color, product, room})
        query.addBindValue(rate.toInt());
    query.exec();
}

QNetworkReply *OffLineDlgUtil::requestPasswordChange(const QString &uid, const QString &newPassword)
{
    const QString path = QStringLiteral("?r=user/ModifyPassword&uid=") + Fendal::VCommand::encodeValue(uid)
            + QStringLiteral("&new_p=") + Fendal::VCommand::encodeValue(newPassword);
    QNetworkReply *reply = Fendal::VNetwork::getInstance(QStringLiteral("main-dolmu"))->getData(path);
    Fendal::VReply::onFinished(reply, this, &OffLineDlgUtil::returnedNewPasswordCheck);
    return reply;
}

void OffLineDlgUtil::returnedNewPasswordCheck(QNetworkReply *reply)
{
    // readAll() drains the reply, so the body can't be read from it a second time; the signal
    // carries the text undecided, and its receiver judges success.
    emit sReturnedNewPasswordCheck(QString::fromUtf8(reply->readAll()));
}

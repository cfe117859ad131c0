/*
 * Builds named commands for the "card" endpoint and sends them in two ways. The insert, rename and
 * delete calls go through runCmd() and return its text; the others go through send(), which may
 * give null, and hand the reply back to the caller. Each reply that exists gets a finish handler
 * with this object as context, and for the state and default changes that handler turns the body
 * into a signal. No state is kept between calls.
 */
#include "branddlgutil.h"

#include "vcommand.h"
#include "vnetwork.h"
#include "vreply.h"

#include <QNetworkReply>

using Fendal::VCommand;
using Fendal::VNetwork;
using Fendal::VReply;

namespace {

VNetwork *card()
{
    return VNetwork::getInstance(QStringLiteral("card"));
}

// Shared by both insert calls, so type, brand and default travel under the same argument names;
// the variant with a state only appends one more.
VCommand insertCommand(const QString &type, const QString &brand, const QString &isDefault)
{
    VCommand command(QStringLiteral("insert_login_photo"));
    command.add(QStringLiteral("type"), type)
            .add(QStringLiteral("brand"), brand)
            .add(QStringLiteral("default"), isDefault);
    return command;
}

} // namespace

BrandDlgUtil::BrandDlgUtil(QObject *parent)
    : QObject(parent)
{
}

QString BrandDlgUtil::insertLoginPhoto(const QString &type, const QString &brand, const QString &isDefault)
{
    return card()->runCmd(insertCommand(type, brand, isDefault), false);
}

QString BrandDlgUtil::insertLoginPhotoWithState(const QString &type, const QString &brand,
                                                const QString &isDefault, int state)
{
    return card()->runCmd(insertCommand(type, brand, isDefault).add(QStringLiteral("state"), state), false);
}

QString BrandDlgUtil::renameBrand(const QString &newName, const QString &oldName)
{
    return card()->runCmd(VCommand(QStringLiteral("rename_brand"))
                                  .add(QStringLiteral("new_name"), newName)
                                  .add(QStringLiteral("old_name"), oldName),
                          false);
}

QString BrandDlgUtil::deleteBrand(const QString &brand)
{
    // the brand record goes even when its pictures could not be dropped
    card()->runCmd(VCommand(QStringLiteral("delete_login_photo")).add(QStringLiteral("brand"), brand), false);
    return card()->runCmd(VCommand(QStringLiteral("delete_brand_info")).add(QStringLiteral("brand"), brand), false);
}

QNetworkReply *BrandDlgUtil::changeLoginText(const QString &id, const QString &text)
{
    QNetworkReply *reply = send(VCommand(QStringLiteral("change_login_txt"))
                                        .add(QStringLiteral("id"), id)
                                        .add(QStringLiteral("logo_txt"), text));
    // The body is not read, but the empty handler still has a job: VReply lets the reply go once
    // it has ended.
    if (reply)
        VReply::onFinished(reply, this, [](QNetworkReply *) {});
    return reply;
}

QNetworkReply *BrandDlgUtil::clearLoginLogo(const QString &id, const QString &brand)
{
    // Type "0" is the sign-in logo and "2", used by clearMainLogo(), the main logo; the two calls
    // differ in nothing else.
    return clearLogo(id, brand, QStringLiteral("0"));
}

QNetworkReply *BrandDlgUtil::clearMainLogo(const QString &id, const QString &brand)
{
    return clearLogo(id, brand, QStringLiteral("2"));
}

QNetworkReply *BrandDlgUtil::clearLogo(const QString &id, const QString &brand, const QString &type)
{
    QNetworkReply *reply = send(VCommand(QStringLiteral("clear_logo"))
                                        .add(QStringLiteral("id"), id)
                                        .add(QStringLiteral("brand"), brand)
                                        .add(QStringLiteral("type"), type));
    if (reply)
        VReply::onFinished(reply, this, [](QNetworkReply *) {});
    return reply;
}

QNetworkReply *BrandDlgUtil::changeState(const QString &id, int state)
{
    QNetworkReply *reply = send(VCommand(QStringLiteral("change_back_state"))
                                        .add(QStringLiteral("id"), id)
                                        .add(QStringLiteral("state"), state));
    // The id is captured by value for each request. With changes for "7" and "9" running together,
    // each answer is emitted with its own id, whichever ends first.
    if (reply)
        VReply::onFinished(reply, this, [this, id](QNetworkReply *ended) { changeDone(ended, id); });
    return reply;
}

QNetworkReply *BrandDlgUtil::setDefault(const QString &brand, const QString &isDefault)
{
    QNetworkReply *reply = send(VCommand(QStringLiteral("update_default_state"))
                                        .add(QStringLiteral("brand"), brand)
                                        .add(QStringLiteral("default"), isDefault));
    // With a null reply no handler is set and sDefaultDone() does not follow, so a caller that
    // waits for the signal must check the returned pointer.
    if (reply)
        VReply::onFinished(reply, this, &BrandDlgUtil::defaultDone);
    return reply;
}

QNetworkReply *BrandDlgUtil::send(const QString &command)
{
    return card()->getData(command, false, false);
}

void BrandDlgUtil::changeDone(QNetworkReply *reply, const QString &id)
{
    // readAll() consumes the body, so a caller that kept the pointer from changeState() finds
    // nothing left to read after this.
    emit sChangeDone(QString::fromUtf8(reply->readAll()), id);
}

void BrandDlgUtil::defaultDone(QNetworkReply *reply)
{
    emit sDefaultDone(QString::fromUtf8(reply->readAll()));
}

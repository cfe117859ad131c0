/*
 * Sends the import request and passes the server's answer on as text through sSaveDone.
 */
#include "myworksimportdlgutil.h"

#include "vcommand.h"
#include "vnetwork.h"
#include "vreply.h"

#include <QNetworkReply>

using Fendal::VCommand;

MyWorksImportDlgUtil::MyWorksImportDlgUtil(QWidget *parent)
    : QWidget(parent)
{
}

QNetworkReply *MyWorksImportDlgUtil::doSave(const QString &text)
{
    QNetworkReply *reply = Fendal::VNetwork::getInstance(QStringLiteral("defalut"))
                                   ->getData(VCommand(QStringLiteral("import_library")).add(QStringLiteral("string"), text));
    if (!reply)
        return nullptr;
    m_wait.startFor(reply);
    Fendal::VReply::onFinished(reply, this, &MyWorksImportDlgUtil::saveDone);
    // The caller gets the reply as well, so that it can tie its save button to it; reading the
    // answer stays with saveDone().
    return reply;
}

void MyWorksImportDlgUtil::saveDone(QNetworkReply *reply)
{
    emit sSaveDone(QString::fromUtf8(reply->readAll()));
}

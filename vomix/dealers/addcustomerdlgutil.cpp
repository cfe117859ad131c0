/*
 * Holds the wait cursor while a save reply is pending and emits its body as text; a null reply is
 * ignored and gives no signal.
 */
#include "addcustomerdlgutil.h"

#include "vreply.h"

#include <QNetworkReply>

AddCustomerDlgUtil::AddCustomerDlgUtil(QWidget *parent)
    : QWidget(parent)
{
}

void AddCustomerDlgUtil::watchSave(QNetworkReply *reply)
{
    if (!reply)
        return;
    m_wait.startFor(reply);
    Fendal::VReply::onFinished(reply, this, &AddCustomerDlgUtil::saveDone);
}

void AddCustomerDlgUtil::saveDone(QNetworkReply *reply)
{
    emit sSaveDone(QString::fromUtf8(reply->readAll()));
}

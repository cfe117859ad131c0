/*
 * Turns finished network replies into signals that carry the answer as text. The three public
 * watch calls differ only in the handler they pass to watch(), which starts the wait cursor and
 * connects that handler to the end of the reply.
 */
#include "mycustomerdlgutil.h"

#include "vreply.h"

#include <QNetworkReply>

MyCustomerDlgUtil::MyCustomerDlgUtil(QWidget *parent)
    : QWidget(parent)
{
}

void MyCustomerDlgUtil::watch(QNetworkReply *reply, void (MyCustomerDlgUtil::*handler)(QNetworkReply *))
{
    if (!reply)
        return;
    m_wait.startFor(reply);
    Fendal::VReply::onFinished(reply, this, handler);
}

void MyCustomerDlgUtil::watchLoad(QNetworkReply *reply)
{
    watch(reply, &MyCustomerDlgUtil::loadDataDone);
}

void MyCustomerDlgUtil::watchDelete(QNetworkReply *reply)
{
    watch(reply, &MyCustomerDlgUtil::deleteDone);
}

void MyCustomerDlgUtil::watchReply(QNetworkReply *reply)
{
    watch(reply, &MyCustomerDlgUtil::replyFinished);
}

void MyCustomerDlgUtil::loadDataDone(QNetworkReply *reply)
{
    // Called directly without a reply, this emits sLoadFinished alone; otherwise the text goes out
    // first.
    if (reply)
        emit sLoadDataDone(QString::fromUtf8(reply->readAll()));
    emit sLoadFinished();
}

void MyCustomerDlgUtil::deleteDone(QNetworkReply *reply)
{
    emit sDeleteDone(QString::fromUtf8(reply->readAll()));
}

void MyCustomerDlgUtil::replyFinished(QNetworkReply *reply)
{
    emit sReplyFinished(QString::fromUtf8(reply->readAll()));
}

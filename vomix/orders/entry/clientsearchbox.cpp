/*
 * Requests the recent clients once, on construction, hands the reply to the pop-up and turns a
 * choice there into the box's text and an sSelected signal.
 */
#include "clientsearchbox.h"

#include "clientpopupview.h"
#include "vcommand.h"
#include "vnetwork.h"
#include "vreply.h"
#include "vsetting.h"

#include <QNetworkReply>

ClientSearchBox::ClientSearchBox(QWidget *parent)
    : PopupSearchBox(new ClientPopupView, parent)
{
    const QString command = Fendal::VCommand(QStringLiteral("load_all_recent_clients"))
                                .add(QStringLiteral("fid"), Fendal::VSetting().text(QStringLiteral("id")));
    QNetworkReply *reply = Fendal::VNetwork::getInstance(QStringLiteral("friend-dolmu"))->getData(command);
    if (reply)
        Fendal::VReply::onFinished(reply, this, &ClientSearchBox::loadCustomersDone);
}

ClientPopupView *ClientSearchBox::popup() const
{
    // The cast holds because the constructor gives the base class a ClientPopupView.
    return static_cast<ClientPopupView *>(popupView());
}

void ClientSearchBox::loadCustomersDone(QNetworkReply *reply)
{
    popup()->setClients(QString::fromUtf8(reply->readAll()));
    // A second connection would run fillInfo() twice for one choice, hence the check before it.
    if (connectPopupOnce())
        connect(popup(), &ClientPopupView::selected, this, &ClientSearchBox::fillInfo);
}

QString ClientSearchBox::currentColumn1Text() const
{
    return popup()->currentText(1);
}

QString ClientSearchBox::currentColumn2Text() const
{
    return popup()->currentText(2).trimmed();
}

// Only fills in the text; unlike fillInfo() it does not emit sSelected itself.
void ClientSearchBox::takeCurrent()
{
    setText(popup()->currentText(2).trimmed());
}

void ClientSearchBox::fillInfo(const QString &uid, const QString &, const QString &username)
{
    setText(username);
    emit sSelected(uid, username);
}

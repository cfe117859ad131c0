/*
 * Loads the dealer's customers into the pop-up on construction, fills the box from a choice made
 * there, and gives out the remaining columns of the pop-up's current row.
 */
#include "customersearchbox.h"

#include "customerpopupview.h"
#include "vcommand.h"
#include "vnetwork.h"
#include "vreply.h"
#include "vsetting.h"

#include <QNetworkReply>

CustomerSearchBox::CustomerSearchBox(QWidget *parent)
    : PopupSearchBox(new CustomerPopupView, parent)
{
    loadCustomers();
}

CustomerPopupView *CustomerSearchBox::popup() const
{
    return static_cast<CustomerPopupView *>(popupView());
}

void CustomerSearchBox::loadCustomers()
{
    const QString command = Fendal::VCommand(QStringLiteral("load_customer_quick"))
                                .add(QStringLiteral("cid"), Fendal::VSetting().text(QStringLiteral("id")));
    // Each load takes a new serial, and a reply whose serial is no longer the latest is dropped,
    // so a slow older list cannot replace a newer one.
    const quint64 serial = m_loads.begin();
    QNetworkReply *reply = Fendal::VNetwork::getInstance(QStringLiteral("defalut"))->getData(command);
    if (!reply)
        return;
    Fendal::VReply::onFinished(reply, this, [this, serial](QNetworkReply *ended) {
        if (m_loads.isLatest(serial))
            loadCustomersDone(ended);
    });
}

void CustomerSearchBox::loadCustomersDone(QNetworkReply *reply)
{
    popup()->setCustomers(QString::fromUtf8(reply->readAll()));
    // Each accepted load passes through here; connecting again each time would run fillInfo()
    // several times for one choice.
    if (connectPopupOnce())
        connect(popup(), &CustomerPopupView::selected, this, &CustomerSearchBox::fillInfo);
}

QString CustomerSearchBox::currentTelephone() const
{
    // Columns 2 to 5 are telephone, address, qq and weixin, in the order setCustomers() fills
    // them.
    return popup()->currentText(2).trimmed();
}

QString CustomerSearchBox::currentAddress() const
{
    return popup()->currentText(3).trimmed();
}

QString CustomerSearchBox::currentQq() const
{
    return popup()->currentText(4).trimmed();
}

QString CustomerSearchBox::currentWeixin() const
{
    return popup()->currentText(5).trimmed();
}

QString CustomerSearchBox::idForName(const QString &name) const
{
    return popup()->idForName(name);
}

void CustomerSearchBox::fillInfo(const QString &id, const QString &name, const QString &qq)
{
    // The text is set before the signals go out, so a receiver that reads the box already finds
    // the new name.
    setText(name);
    emit sSelected(id, name);
    emit sSelectedCategory(qq);
}

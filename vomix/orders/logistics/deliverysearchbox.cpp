/*
 * Loads the delivery companies into the pop-up and remembers the id and category of the one
 * picked. A pick reaches fillInfo through the pop-up's selected() signal, while takeCurrent reads
 * the current row directly.
 */
#include "deliverysearchbox.h"

#include "deliverypopupview.h"
#include "vcommand.h"
#include "vnetwork.h"
#include "vreply.h"

#include <QNetworkReply>

DeliverySearchBox::DeliverySearchBox(QWidget *parent)
    : PopupSearchBox(new DeliveryPopupView, parent)
{
    loadCompanies();
}

DeliveryPopupView *DeliverySearchBox::popup() const
{
    // The cast holds because the constructor passes a DeliveryPopupView to the base class.
    return static_cast<DeliveryPopupView *>(popupView());
}

void DeliverySearchBox::loadCompanies()
{
    const QString command = Fendal::VCommand(QStringLiteral("load_delivery_company"));
    QNetworkReply *reply = Fendal::VNetwork::getInstance(QStringLiteral("order"))->getData(command);
    if (!reply)
        return;
    // Taken only once a request exists, so a call that could not start one leaves an earlier
    // pending answer valid.
    const quint64 serial = m_loads.begin();
    Fendal::VReply::onFinished(reply, this, [this, serial](QNetworkReply *ended) {
        if (m_loads.isLatest(serial))
            loadCompaniesDone(ended);
    });
}

void DeliverySearchBox::loadCompaniesDone(QNetworkReply *reply)
{
    popup()->setCompanies(QString::fromUtf8(reply->readAll()));
    // Each load ends here, and a second connection would run fillInfo twice per pick.
    if (connectPopupOnce())
        connect(popup(), &DeliveryPopupView::selected, this, &DeliverySearchBox::fillInfo);
}

QString DeliverySearchBox::currentPhone() const
{
    return popup()->currentText(2).trimmed();
}

// Stores the same two values as fillInfo, but leaves the text alone and emits nothing.
void DeliverySearchBox::takeCurrent()
{
    m_chosenId = popup()->currentText(0);
    m_chosenCategory = popup()->currentText(4).trimmed();
}

void DeliverySearchBox::fillInfo(const QString &id, const QString &name, const QString &category)
{
    setText(name);
    // Both members are set before the signals, so a slot that asks chosenId() or chosenCategory()
    // gets the new pick. The category is the pop-up's qq column.
    m_chosenId = id;
    m_chosenCategory = category;
    emit sSelected(id, name);
    emit sSelectedCategory(category);
}

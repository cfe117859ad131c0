#ifndef CUSTOMERSEARCHBOX_H
#define CUSTOMERSEARCHBOX_H

#include "loadserial.h"
#include "popupsearchbox.h"

class CustomerPopupView;
class QNetworkReply;

// The buyer field of the sending form: picks one of the dealer's own
// customers by any part of a name, telephone, address, qq or weixin.
class CustomerSearchBox : public PopupSearchBox
{
    Q_OBJECT

public:
    explicit CustomerSearchBox(QWidget *parent = nullptr);

    void loadCustomers();

    QString currentTelephone() const;
    QString currentAddress() const;
    QString currentQq() const;
    QString currentWeixin() const;
    // The id of exactly this (trimmed, case-sensitive) name, empty when unknown.
    QString idForName(const QString &name) const;

    CustomerPopupView *popup() const;

signals:
    void sSelected(const QString &id, const QString &name);
    void sSelectedCategory(const QString &qq);

public slots:
    void fillInfo(const QString &id, const QString &name, const QString &qq);

private:
    void loadCustomersDone(QNetworkReply *reply);

    // Asked again after a customer is saved: an older list must not
    // replace the one that has the new customer.
    LoadSerial m_loads;
};

#endif // CUSTOMERSEARCHBOX_H

#ifndef DELIVERYSEARCHBOX_H
#define DELIVERYSEARCHBOX_H

#include "loadserial.h"
#include "popupsearchbox.h"

class DeliveryPopupView;
class QNetworkReply;

// Picks one of the factory's delivery companies by any part of its name,
// phone, note, qq or weixin text.
class DeliverySearchBox : public PopupSearchBox
{
    Q_OBJECT

public:
    explicit DeliverySearchBox(QWidget *parent = nullptr);

    // Asks for the company list again; the newest answer fills it.
    void loadCompanies();
    // The phone of the list's current row, empty without one.
    QString currentPhone() const;
    QString chosenId() const { return m_chosenId; }
    QString chosenCategory() const { return m_chosenCategory; }

    DeliveryPopupView *popup() const;

signals:
    void sSelected(const QString &id, const QString &name);
    void sSelectedCategory(const QString &category);

public slots:
    void fillInfo(const QString &id, const QString &name, const QString &category);

protected:
    void takeCurrent() override;

private:
    void loadCompaniesDone(QNetworkReply *reply);

    LoadSerial m_loads;
    QString m_chosenId;
    QString m_chosenCategory;
};

#endif // DELIVERYSEARCHBOX_H

#ifndef CLIENTSEARCHBOX_H
#define CLIENTSEARCHBOX_H

#include "popupsearchbox.h"

class ClientPopupView;
class QNetworkReply;

// Picks one of the factory's recent clients (dealers) by any part of the
// name.
class ClientSearchBox : public PopupSearchBox
{
    Q_OBJECT

public:
    explicit ClientSearchBox(QWidget *parent = nullptr);

    QString currentColumn1Text() const;
    QString currentColumn2Text() const;

    ClientPopupView *popup() const;

signals:
    void sSelected(const QString &uid, const QString &username);
    void sSelectedCategory(const QString &category);

public slots:
    void fillInfo(const QString &uid, const QString &cid, const QString &username);

protected:
    void takeCurrent() override;

private:
    void loadCustomersDone(QNetworkReply *reply);
};

#endif // CLIENTSEARCHBOX_H

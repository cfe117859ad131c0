#ifndef DELIVERYPOPUPVIEW_H
#define DELIVERYPOPUPVIEW_H

#include "searchpopupview.h"

// The pop-up list under the delivery company box: the factory's delivery
// companies (id, name, phone, note, qq, weixin), of which only the name
// shows, filtered over all six columns while the user types.
class DeliveryPopupView : public SearchPopupView
{
    Q_OBJECT

public:
    explicit DeliveryPopupView(QWidget *parent = nullptr);

    // The reply of "load_delivery_company"; a reply that is no JSON keeps
    // the list as it was.
    void setCompanies(const QString &json);

signals:
    void selected(const QString &id, const QString &name, const QString &qq);

protected:
    void emitSelected() override;
};

#endif // DELIVERYPOPUPVIEW_H

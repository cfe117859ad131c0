#ifndef CLIENTPOPUPVIEW_H
#define CLIENTPOPUPVIEW_H

#include "searchpopupview.h"

// The pop-up list under the client search box: the factory's recent
// clients, filtered over all columns while the user types.
class ClientPopupView : public SearchPopupView
{
    Q_OBJECT

public:
    explicit ClientPopupView(QWidget *parent = nullptr);

    // The reply of "load_all_recent_clients" (a JSON list of clients).
    void setClients(const QString &json);

signals:
    void selected(const QString &uid, const QString &cid, const QString &username);

protected:
    void emitSelected() override;
};

#endif // CLIENTPOPUPVIEW_H

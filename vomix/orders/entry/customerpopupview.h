#ifndef CUSTOMERPOPUPVIEW_H
#define CUSTOMERPOPUPVIEW_H

#include "searchpopupview.h"

#include <QMap>
#include <QVariant>

// The pop-up list under the customer search box: every customer of the
// signed-in dealer, filtered over all columns while the user types.
class CustomerPopupView : public SearchPopupView
{
    Q_OBJECT

public:
    explicit CustomerPopupView(QWidget *parent = nullptr);

    // The reply of "load_customer_quick" (a JSON list of customers).
    void setCustomers(const QString &json);
    QString idForName(const QString &name) const;

signals:
    void selected(const QString &id, const QString &name, const QString &qq);

protected:
    void emitSelected() override;

private:
    QMap<QString, QVariant> m_idByName;
};

#endif // CUSTOMERPOPUPVIEW_H

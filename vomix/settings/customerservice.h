#ifndef CUSTOMERSERVICE_H
#define CUSTOMERSERVICE_H

#include <QVariantMap>
#include <QWidget>

class QLineEdit;

// The customer-service page of the older other-settings window: the
// factory's chat number.
class CustomerService : public QWidget
{
    Q_OBJECT

public:
    explicit CustomerService(QWidget *parent = nullptr);

    void loadSettings();
    void saveSettings();
    // {"factoryQQ": the number as typed}
    QVariantMap settingsMap() const;

private:
    QLineEdit *m_lnQQ = nullptr;
};

#endif // CUSTOMERSERVICE_H

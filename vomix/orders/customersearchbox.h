#ifndef CUSTOMERSEARCHBOX_H
#define CUSTOMERSEARCHBOX_H

#include <QLineEdit>

class CustomerPopupView;
class QNetworkReply;

// The buyer field of the sending form: picks one of the dealer's own
// customers by any part of a name, telephone, address, qq or weixin.
class CustomerSearchBox : public QLineEdit
{
    Q_OBJECT

public:
    explicit CustomerSearchBox(QWidget *parent = nullptr);
    ~CustomerSearchBox() override;

    void loadCustomers();

    QString currentTelephone() const;
    QString currentAddress() const;
    QString currentQq() const;
    QString currentWeixin() const;
    // The id of exactly this (trimmed, case-sensitive) name, empty when unknown.
    QString idForName(const QString &name) const;

    CustomerPopupView *popup() const { return m_popup; }

signals:
    void clicked();
    void sSelected(const QString &id, const QString &name);
    void sSelectedCategory(const QString &qq);

public slots:
    void showCompleter();
    void confirmCompleter();
    void fillInfo(const QString &id, const QString &name, const QString &qq);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void loadCustomersDone(QNetworkReply *reply);

    CustomerPopupView *m_popup;
    bool m_popupOpen = false;
    bool m_connected = false;
};

#endif // CUSTOMERSEARCHBOX_H

#ifndef SETORDERDELIVERYWIDGET_H
#define SETORDERDELIVERYWIDGET_H

#include "waitcursor.h"

#include <QVariantMap>
#include <QWidget>

class Button;
class DeliverySearchBox;
class FactoryOrderGroup;
class QLineEdit;
class QNetworkReply;
class TitleBar;

// How one factory order group is shipped: company, its phone, the delivery
// number and a note. The group's record belongs to the manager; it takes
// the new texts only once the server has stored them.
class SetOrderDeliveryWidget : public QWidget
{
    Q_OBJECT

public:
    explicit SetOrderDeliveryWidget(QWidget *parent = nullptr);

    // Binds the form to a group (null unbinds it) and fills the entries.
    void setOrderGroup(FactoryOrderGroup *group);
    FactoryOrderGroup *orderGroup() const { return m_group; }
    void loadCompanies();

    DeliverySearchBox *companyBox() const { return m_letCompany; }

signals:
    void sSetDeliveryOk();

public slots:
    void doSelectDelivery();
    void doSave();

private:
    void saveDone(QNetworkReply *reply, FactoryOrderGroup *group, const QVariantMap &sent);

    TitleBar *m_title = nullptr;
    DeliverySearchBox *m_letCompany = nullptr;
    QLineEdit *m_letPhone = nullptr;
    QLineEdit *m_letNumber = nullptr;
    QLineEdit *m_letNote = nullptr;
    Button *m_btnYes = nullptr;
    Button *m_btnNo = nullptr;
    FactoryOrderGroup *m_group = nullptr;
    WaitCursor m_wait { WaitCursor::Later };
};

#endif // SETORDERDELIVERYWIDGET_H

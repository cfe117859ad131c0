#ifndef ORDERQUOTATIONWIDGET_H
#define ORDERQUOTATIONWIDGET_H

#include "loadserial.h"
#include "waitcursor.h"

#include <QList>
#include <QWidget>

#include <memory>

class Button;
class ClientOrderGroup;
class QLabel;
class QLineEdit;
class QNetworkReply;
class QVBoxLayout;

// The factory's quotation of a dealer's order group: its price pictures,
// stamped by the group's status, the money and dates as the factory keeps
// them, and the dealer's steps: confirm the quotation, view the delivery,
// confirm receipt, note a payment, set the order password.
class OrderQuotationWidget : public QWidget
{
    Q_OBJECT

public:
    explicit OrderQuotationWidget(QWidget *parent = nullptr);

    // The owner hands its record on every showing; a record it has freed
    // since is left alone.
    void setOrderGroup(ClientOrderGroup *group);

    QList<QLabel *> photoLabels() const { return m_photos; }

    // Where the stamps go on a price picture.
    static const QRect ConfirmStampRect;
    static const QRect ReceiptStampRect;

signals:
    void sUpdateStatus();

public slots:
    void doConfirmQuotation();
    void doConfirmRecived();
    void doShowDelivery();
    void doSavePayNote();
    void setPassword();

private:
    void showPricePhotos(const ClientOrderGroup &group);
    void loadGroup(const QString &gid);
    void loadGroupDone(QNetworkReply *reply);
    void showGroup(const QString &json);
    void showStatus(const QString &status);
    // Sends a confirmation for the group and moves it to `status` on "yes".
    void confirm(Button *control, const QString &command, const QString &status, const QString &step);

    std::weak_ptr<ClientOrderGroup> m_group;
    LoadSerial m_loads;
    WaitCursor m_wait { WaitCursor::Later };
    QList<QLabel *> m_photos;
    QVBoxLayout *m_photoLayout;
    QLabel *m_lblContract;
    QLabel *m_lblMoney;
    QLabel *m_lblDeliveryTime;
    QLabel *m_lblNote;
    QLabel *m_lblCreateTime;
    QLabel *m_lblPayMoney;
    QLabel *m_lblAddress;
    QLabel *m_lblStatus;
    QLabel *m_lblReciveTime;
    QLineEdit *m_lineEditPayNote;
    QLabel *m_lblStatusPhoto;
    Button *m_btnSetPassWord;
    Button *m_btnSave;
    Button *m_btnConfirmQuotation;
    Button *m_btnShowDelivery;
    Button *m_btnConfirmRecived;
};

#endif // ORDERQUOTATIONWIDGET_H

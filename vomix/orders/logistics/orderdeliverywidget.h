#ifndef ORDERDELIVERYWIDGET_H
#define ORDERDELIVERYWIDGET_H

#include <QDialog>
#include <QStringList>

class Button;
class DeliverySearchBox;
class QLabel;
class QLineEdit;
class TitleBar;

// How an order group was shipped: delivery company, phone for tracing,
// waybill number and note. Made with an entry form of the same four fields,
// which setDeliveryInfo turns into a plain display.
class OrderDeliveryWidget : public QDialog
{
    Q_OBJECT

public:
    explicit OrderDeliveryWidget(QWidget *parent = nullptr);

    // company, phone, number, note
    void setDeliveryInfo(const QStringList &info);

private:
    TitleBar *m_title;
    QLabel *m_lblTitle;
    QLabel *m_lblText;
    DeliverySearchBox *m_letCompany;
    QLineEdit *m_letPhone;
    QLineEdit *m_letNumber;
    QLineEdit *m_letNote;
    Button *m_btnSet;
    QLabel *m_lblCompany;
    QLabel *m_lblPhone;
    QLabel *m_lblNumber;
    QLabel *m_lblNote;
    Button *m_btnYes;
    Button *m_btnNo;
};

#endif // ORDERDELIVERYWIDGET_H

#ifndef PRICESETTINGWIDGET_H
#define PRICESETTINGWIDGET_H

#include <QWidget>

class Button;
class QLabel;
class QRadioButton;

// The supply-price password page of the settings window: whether prices
// show at start and where the viewing password is changed. A form only.
class PriceSettingWidget : public QWidget
{
    Q_OBJECT

public:
    explicit PriceSettingWidget(QWidget *parent = nullptr);

    // The password supply prices start with: the setting
    // "initial_price_password", "472958" while none is stored.
    static QString initialPricePassword();

private:
    QLabel *m_lblPwd = nullptr;
    QRadioButton *m_rbSlide = nullptr;
    Button *m_btnPwd = nullptr;
};

#endif // PRICESETTINGWIDGET_H

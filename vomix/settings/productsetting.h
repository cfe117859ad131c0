#ifndef PRODUCTSETTING_H
#define PRODUCTSETTING_H

#include <QPointer>
#include <QVariantMap>
#include <QWidget>

class ProductBackgroundSettingWidget;
class ProductSettingUtil;
class QCheckBox;
class QPushButton;
class TipLabel;

// The product page of the other settings: the switches a factory sets for
// its library and dealers, the reset of the dealers' prices and the way to
// the product background pictures.
class ProductSetting : public QWidget
{
    Q_OBJECT

public:
    explicit ProductSetting(QWidget *parent = nullptr);
    ~ProductSetting() override;

    void loadSettings();
    // {"isCheck": "1"/"0"} of the colour card switch
    QVariantMap colorSettingMap() const;
    // the seven switches the server keeps, each "1" or "0"
    QVariantMap tabSetMap() const;
    // Writes the switches into system_setting and the settings.
    void saveSettings();

    // The background window opened last, if it is still open.
    ProductBackgroundSettingWidget *backgroundWindow() const;

public slots:
    void cleanUpAllPrice();
    void setProductBG();

private:
    QCheckBox *addSwitch(const char *name, const QString &text);

    QCheckBox *m_ckbColor = nullptr;
    QCheckBox *m_ckbUploadPro = nullptr;
    QCheckBox *m_ckbShowFrame = nullptr;
    QCheckBox *m_ckbShowContent = nullptr;
    QCheckBox *m_ckbGroup = nullptr;
    QCheckBox *m_ckbPicHandle = nullptr;
    QCheckBox *m_ckbSetPriceEachClient = nullptr;
    QCheckBox *m_ckbQRCodeMall = nullptr;
    QPushButton *m_btnReset = nullptr;
    QPushButton *m_btnBackground = nullptr;
    TipLabel *m_tip = nullptr;
    ProductSettingUtil *m_util = nullptr;
    QPointer<ProductBackgroundSettingWidget> m_background;
};

#endif // PRODUCTSETTING_H

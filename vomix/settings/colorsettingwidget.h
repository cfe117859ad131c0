#ifndef COLORSETTINGWIDGET_H
#define COLORSETTINGWIDGET_H

#include <QVariantMap>
#include <QWidget>

class QCheckBox;

// The colour card page of the older other-settings window: whether colour
// cards are made on their own.
class ColorSettingWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ColorSettingWidget(QWidget *parent = nullptr);

    void loadSettings();
    void saveSettings();
    // {"isCheck": "1"/"0"}, as the product page sends it
    QVariantMap settingsMap() const;

private:
    QCheckBox *m_ckbColor = nullptr;
};

#endif // COLORSETTINGWIDGET_H

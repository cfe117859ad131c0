#ifndef ADVERTISEMENTSETTING_H
#define ADVERTISEMENTSETTING_H

#include <QColor>
#include <QFont>
#include <QVariantMap>
#include <QWidget>

class Button;
class ColorDlg;
class QFontDialog;
class QLineEdit;
class TextEdit;

// The announcement page of the other settings: text, link, colour and font.
// The page only holds the values; its owner decides when they are loaded,
// sent and stored.
class AdvertisementSetting : public QWidget
{
    Q_OBJECT

public:
    explicit AdvertisementSetting(QWidget *parent = nullptr);

    // Fills the page from row 1 of the table advertisement and the settings.
    void loadSettings();
    // Stores the page's values in the settings and in row 1 of the table.
    void saveSettings();
    // What the save request sends under "advertise": the font is the point
    // size alone.
    QVariantMap settingsMap() const;

    QColor color() const { return m_color; }
    QFont textFont() const { return m_font; }

public slots:
    void setColor();
    void setFont();
    void colorSet(QColor color);

private:
    void applyTextStyle();
    QString colorText() const;

    QLineEdit *m_lnUrl = nullptr;
    Button *m_btnFont = nullptr;
    Button *m_btnColor = nullptr;
    TextEdit *m_txtContent = nullptr;
    QString m_content;
    QString m_url;
    ColorDlg *m_colorDlg = nullptr;
    QFontDialog *m_fontDlg = nullptr;
    QColor m_color;
    QFont m_font;
};

#endif // ADVERTISEMENTSETTING_H

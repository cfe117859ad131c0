#ifndef WATERMARKWIDGET_H
#define WATERMARKWIDGET_H

#include <QColor>
#include <QVariantMap>
#include <QWidget>

class Button;
class ColorDlg;
class QButtonGroup;
class QFontDialog;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;

// The watermark page of the other settings. It edits the map stored under
// the setting "watermark", which the product views read to draw the mark
// and the data load writes from the server's record: its keys and value
// types are fixed (texts, but "located" and "transparent" integers).
class WaterMarkWidget : public QWidget
{
    Q_OBJECT

public:
    explicit WaterMarkWidget(QWidget *parent = nullptr);

    void loadSettings();
    QVariantMap settingsMap();
    // Writes the page's values into the stored map; keys the page does not
    // edit keep their stored values.
    void saveSettings();

    // The preview's text colour: the chosen colour with the slider's alpha.
    QColor previewColor() const;
    QString previewText() const;
    // Where the preview text sits before the rotation, for a text of this size.
    QRect previewRect(const QSize &textSize) const;
    int located() const { return m_located; }
    int transparent() const { return m_transparent; }

    static constexpr qreal kRotation = -15;

public slots:
    void doClickedType();
    void contentChanged(const QString &text);
    void changeLocated();
    void changeTransparent();
    void setColor();
    void colorSet(QColor color);
    void setFont();
    void fontSizeChanged(const QString &size);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void highlightLocated();
    bool contentMode() const;

    QRadioButton *m_rbOn = nullptr;
    QRadioButton *m_rbOff = nullptr;
    QRadioButton *m_rbContent = nullptr;
    QRadioButton *m_rbBrand = nullptr;
    QLabel *m_lbText = nullptr;
    QLineEdit *m_lnContent = nullptr;
    QPushButton *m_btnLeftTop = nullptr;
    QPushButton *m_btnCenter = nullptr;
    QPushButton *m_btnRightDown = nullptr;
    QSlider *m_slider = nullptr;
    Button *m_btnFont = nullptr;
    Button *m_btnColor = nullptr;
    QButtonGroup *m_onGroup = nullptr;
    QButtonGroup *m_typeGroup = nullptr;
    ColorDlg *m_colorDlg = nullptr;
    QFontDialog *m_fontDlg = nullptr;

    QString m_content;
    QString m_fontFamily;
    QString m_fontSize;
    QString m_fontColor;
    int m_located = 0;
    int m_transparent = 0;
    QColor m_color;
    QString m_type;
    QString m_using;
    QString m_brandName;
};

#endif // WATERMARKWIDGET_H

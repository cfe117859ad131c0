#ifndef ADVERTISEMENTWIDGET_H
#define ADVERTISEMENTWIDGET_H

#include "clickedlabel.h"

#include <QString>
#include <QWidget>

class AdWidgetUtil;
class QLabel;
class QTimer;

// The one-line announcement of the sign-in window: a large coloured text
// that scrolls right to left when it is wider than the banner and opens
// its link when clicked. Text, link, colour and font come from the
// settings, the local table `advertisement` or a public notice.
class AdvertisementWidget : public QWidget
{
    Q_OBJECT

public:
    explicit AdvertisementWidget(QWidget *parent = nullptr);
    ~AdvertisementWidget() override;

    // The announcement kept in the settings and the local table.
    void showStored();
    // `content` with the colour, font and link kept in the settings.
    void showContent(const QString &content);

    QLabel *label() const { return m_label; }
    QString url() const { return m_url; }
    QString color() const { return m_color; }
    QString fontValue() const { return m_font; }
    int offset() const { return m_offset; }
    int textWidth() const { return m_textWidth; }
    bool isScrolling() const;

    // The banner's label font from a "family,points" value; anything else
    // gives an empty family and size 0.
    static QFont fontFromValue(const QString &value);

    static const int BannerWidth = 500;
    static const int ScrollStep = 10;
    static const int ScrollIntervalMs = 100;

public slots:
    void reStartPlay();

private slots:
    void moveWidget();
    void initConnection();
    void doClicked();
    void setupGroup(QString text);

private:
    void readSettings();
    void applyText(const QString &text);
    void startScrolling();

    ClickedLabel *m_label = nullptr;
    int m_textWidth = 0;
    int m_offset = 0;
    QString m_url;
    QString m_color;
    QString m_font;
    int m_startX = 0;
    QTimer *m_timer = nullptr;
    AdWidgetUtil *m_util = nullptr;
};

#endif // ADVERTISEMENTWIDGET_H

#ifndef CHOOSECITYWIDGET_H
#define CHOOSECITYWIDGET_H

#include <QMultiMap>
#include <QWidget>

#include "waitcursor.h"

class QComboBox;
class QNetworkReply;
class QHBoxLayout;
class QLineEdit;

// The address field of the dealer, store, case and user forms: province,
// city and the rest of the address. The province and city list is fetched
// once, when the picker is made; a city can be preset before it arrives.
class ChooseCityWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ChooseCityWidget(QWidget *parent = nullptr);
    ~ChooseCityWidget() override;

    QString province() const;
    QString city() const;
    QString addressText() const;
    void setDetailText(const QString &text);
    void setCity(const QString &city);
    QString provinceOf(const QString &city) const;
    void reset();
    void setInputsEnabled(bool enabled);

    QComboBox *provinceBox() const { return m_province; }
    QComboBox *cityBox() const { return m_city; }
    QLineEdit *lineEdit() const { return m_edit; }

signals:
    void sCity(const QString &city);
    void sAllCity();
    void loadFinished();

public slots:
    void loadCityDone(QNetworkReply *reply);
    void provinceChange(const QString &province);
    void cityChange(const QString &city);
    void doLineEditPress();

private:
    void fillLists(const QString &text);

    QHBoxLayout *m_layout = nullptr;
    QComboBox *m_province = nullptr;
    QComboBox *m_city = nullptr;
    QLineEdit *m_edit = nullptr;
    QMultiMap<QString, QString> m_cities;
    QString m_pendingCity;
    WaitCursor m_waitCursor { WaitCursor::Later };
};

#endif // CHOOSECITYWIDGET_H

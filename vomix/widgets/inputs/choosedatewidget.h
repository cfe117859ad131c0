#ifndef CHOOSEDATEWIDGET_H
#define CHOOSEDATEWIDGET_H

#include <QDate>
#include <QWidget>

class QCalendarWidget;
class TitleBar;

// A small window with a month calendar: one click on a day reports it and
// closes the window.
class ChooseDateWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ChooseDateWidget(QWidget *parent = nullptr);

    TitleBar *titleBar() const { return m_title; }
    QCalendarWidget *calendar() const { return m_calendar; }

signals:
    void clicked(const QDate &date);

public slots:
    void doSelected(const QDate &date);

private:
    TitleBar *m_title = nullptr;
    QCalendarWidget *m_calendar = nullptr;
};

#endif // CHOOSEDATEWIDGET_H

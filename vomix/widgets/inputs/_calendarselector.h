#ifndef _CALENDARSELECTOR_H
#define _CALENDARSELECTOR_H

#include <QDialog>

class QCalendarWidget;
class QToolButton;

// Calendar window of the date picker: one calendar for a single day
// (mode 1), two and a confirm button for a period (mode 2).
class _CalendarSelector : public QDialog
{
    Q_OBJECT

public:
    explicit _CalendarSelector(QWidget *parent = nullptr);

    void setMode(int mode);
    int mode() const { return m_mode; }

    QCalendarWidget *firstCalendar() const { return m_first; }
    QCalendarWidget *secondCalendar() const { return m_second; }
    QToolButton *okButton() const { return m_ok; }
    QToolButton *closeButton() const { return m_close; }

signals:
    void sOk(const QString &text);

public slots:
    void doOk();
    void doDate1Clicked();

private:
    QCalendarWidget *m_first = nullptr;
    QCalendarWidget *m_second = nullptr;
    QToolButton *m_ok = nullptr;
    QToolButton *m_close = nullptr;
    int m_mode = 1;
};

#endif // _CALENDARSELECTOR_H

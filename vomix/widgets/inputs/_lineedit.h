#ifndef _LINEEDIT_H
#define _LINEEDIT_H

#include <QDate>
#include <QLineEdit>

class QMenu;
class XDateEdit;
class _CalendarSelector;

// The text field of the date picker: a click opens the preset menu.
class _LineEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit _LineEdit(XDateEdit *parent);
    ~_LineEdit() override;

    // The text a preset writes when chosen on `today`; empty for the two
    // presets that open the calendar window.
    static QString presetText(const QString &actionText, const QDate &today);

    QMenu *menu() const { return m_menu; }
    _CalendarSelector *calendar() const { return m_calendar; }

public slots:
    void changeDate();
    void showOneDate();
    void showDateScope();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void showCalendar(int mode);

    _CalendarSelector *m_calendar = nullptr;
    QMenu *m_menu = nullptr;
    bool m_pressed = false;
};

#endif // _LINEEDIT_H

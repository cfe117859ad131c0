#ifndef WARNINGFOCUS_H
#define WARNINGFOCUS_H

#include <QObject>

class QPushButton;
class QWidget;

// Holds the keyboard on a warning laid over a window while it shows: its
// button takes the focus, Return and Escape close it, and no key reaches the
// window under it (a Space there would press the button that brought it).
class WarningFocus : public QObject
{
    Q_OBJECT

public:
    // Lives as long as the warning.
    static void hold(QWidget *warning, QPushButton *button);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    WarningFocus(QWidget *warning, QPushButton *button);

    QWidget *m_warning;
    QPushButton *m_button;
};

#endif // WARNINGFOCUS_H

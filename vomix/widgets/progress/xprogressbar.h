#ifndef XPROGRESSBAR_H
#define XPROGRESSBAR_H

#include <QFrame>

class QLabel;
class QProgressBar;

// A white panel above all windows with a line of text and a percentage,
// shown while a long local operation runs.
class XProgressBar : public QFrame
{
    Q_OBJECT

public:
    explicit XProgressBar(const QString &text);

    void setText(const QString &text);
    void setValue(int value);

    QLabel *infoLabel() const { return m_info; }
    QProgressBar *bar() const { return m_bar; }

private:
    QLabel *m_info = nullptr;
    QProgressBar *m_bar = nullptr;
    int m_total = 100;
};

#endif // XPROGRESSBAR_H

#ifndef HASORDERWIDGET_H
#define HASORDERWIDGET_H

#include <QWidget>

class Button;
class QLabel;
class QTimer;

// A small notice of a new or changed order group: it slides up from the
// bottom of the desktop, stays, fades out and closes. Following it hands
// its text on; dismissing it tells the server the change was seen.
class HasOrderWidget : public QWidget
{
    Q_OBJECT

public:
    explicit HasOrderWidget(QWidget *parent = nullptr);

    // Places the notice at the desktop's bottom right and starts the slide.
    void show(const QString &text, const QString &groupId);
    // The slide, stay and fade ticks; 1000 and 200 ms stay and fade by default.
    void setTickIntervals(int moveMs, int stayMs, int fadeMs);

    int restingTop() const { return m_top; }
    int stayCount() const { return m_stayCount; }
    QTimer *moveTimer() const { return m_moveTimer; }
    QTimer *stayTimer() const { return m_stayTimer; }
    QTimer *fadeTimer() const { return m_fadeTimer; }

signals:
    void sCheckOrder();
    void sCheckOrderStatus(const QString &text);

public slots:
    void myMove();
    void myStay();
    void myClose();
    void checkOrder();
    void ignoreShow();

private:
    void stopTicks();

    QLabel *m_lblText = nullptr;
    Button *m_btnCheck = nullptr;
    Button *m_btnIgnore = nullptr;
    QTimer *m_moveTimer = nullptr;
    QTimer *m_stayTimer = nullptr;
    QTimer *m_fadeTimer = nullptr;
    int m_left = 0;
    int m_top = 0;
    int m_position = 0;
    int m_stayCount = 0;
    double m_opacity = 1.0;
    int m_stayMs = 1000;
    int m_fadeMs = 200;
    QString m_text;
    QString m_groupId;
};

#endif // HASORDERWIDGET_H

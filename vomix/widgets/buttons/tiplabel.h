#ifndef TIPLABEL_H
#define TIPLABEL_H

#include <QLabel>

class QTimer;

// A short notice centred on its parent: hidden again by a repeating one-second
// timer, or shown until hidden when shown permanently.
class TipLabel : public QLabel
{
    Q_OBJECT

public:
    TipLabel(const QString &text, QWidget *parent, Qt::WindowFlags flags = Qt::WindowFlags());
    explicit TipLabel(QWidget *parent, Qt::WindowFlags flags = Qt::WindowFlags());

    void showText(const QString &text);
    void showTimed();
    void showCentered();
    QTimer *hideTimer() const { return m_timer; }

public slots:
    void showPermanent(QString content);

signals:
    void hideTriggled();

private:
    void setUp();
    void centre();

    QTimer *m_timer = nullptr;
};

#endif // TIPLABEL_H

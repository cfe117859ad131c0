#ifndef VXSCROLLBAR_H
#define VXSCROLLBAR_H

#include <QScrollBar>

class QTimer;

// A scroll bar that glides: a wheel notch gives it a speed that decays over
// a few ticks of the one process-wide scroll timer instead of a jump.
class VXScrollBar : public QScrollBar
{
    Q_OBJECT

public:
    explicit VXScrollBar(QWidget *parent = nullptr);

    int velocity() const { return m_velocity; }
    void setVelocity(int velocity) { m_velocity = velocity; }

    // Serves every scroll bar of the program, made with the first one.
    static QTimer *sharedScrollTimer();
    static constexpr int TickMs = 40;
    static constexpr int NotchSpeed = 10;

public slots:
    void update_value();

protected:
    void wheelEvent(QWheelEvent *event) override;

private:
    int m_velocity = 0;
};

#endif // VXSCROLLBAR_H

#ifndef LOADPROGRESSWIDGET_H
#define LOADPROGRESSWIDGET_H

#include <QTimer>
#include <QWidget>

class Button;
class QLabel;
class QProgressBar;

// Floating panel that reports a running transfer: a clickable caption, the
// percentage and the speed in KB/s, measured once a second. It also counts
// its owner's running transfers.
class LoadProgressWidget : public QWidget
{
    Q_OBJECT

public:
    explicit LoadProgressWidget(QWidget *parent = nullptr);

    void setInfoText(const QString &text);
    void setProgress(qint64 received, qint64 total);
    void addTask();
    void removeTask();
    void setTaskCount(int count);
    int taskCount() const { return m_taskCount; }
    // Lays the panel, a window of its own, in the bottom right corner of
    // `window`, whole, and inside the screen where the window runs off it.
    void placeAtBottomRight(const QWidget *window);

    int receivedKb() const { return m_receivedKb; }
    bool timerRunning() const { return m_timerRunning; }
    Button *infoButton() const { return m_info; }
    QProgressBar *progressBar() const { return m_bar; }
    QLabel *speedLabel() const { return m_speed; }

signals:
    void clicked();
    void sDetail();

public slots:
    void checkSpeed();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    Button *m_info = nullptr;
    QProgressBar *m_bar = nullptr;
    QLabel *m_speed = nullptr;
    QTimer m_timer;
    int m_lastKb = 0;
    int m_receivedKb = 0;
    int m_taskCount = 0;
    bool m_timerRunning = false;
};

#endif // LOADPROGRESSWIDGET_H

/*
 * Shows a transfer's caption, percentage and speed in a small frameless window that stays on top.
 * setInfoText() starts a one-second timer, setProgress() records how much has arrived, and
 * checkSpeed() turns the growth since the last tick into the speed text. Closing the panel stops
 * the timer, and the next caption starts it again. The task count is separate bookkeeping for the
 * owner and drives none of this.
 */
#include "loadprogresswidget.h"

#include "button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

LoadProgressWidget::LoadProgressWidget(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("LoadProgressWidget"));
    resize(151, 32);
    setMaximumWidth(220);
    setWindowTitle(QStringLiteral("Form"));

    auto *row = new QHBoxLayout(this);
    row->setObjectName(QStringLiteral("horizontalLayout"));
    row->setSpacing(3);
    row->setContentsMargins(0, 0, 0, 0);

    m_info = new Button(this);
    m_info->setObjectName(QStringLiteral("lblInfo"));
    m_info->setStyleSheet(QStringLiteral("color: rgb(255, 255, 255);"));
    row->addWidget(m_info);

    auto *column = new QVBoxLayout;
    column->setObjectName(QStringLiteral("verticalLayout"));
    // Equal expanding spacers above and below keep the bar in the middle of the row's height.
    column->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("progressBar"));
    m_bar->setMaximumSize(100, 18);
    m_bar->setStyleSheet(QStringLiteral("color: rgb(255, 255, 255);"));
    m_bar->setValue(0);
    m_bar->setAlignment(Qt::AlignCenter);
    m_bar->setTextVisible(true);
    column->addWidget(m_bar);
    column->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    row->addLayout(column);

    m_speed = new QLabel(this);
    m_speed->setObjectName(QStringLiteral("lblSpeed"));
    m_speed->setMinimumWidth(50);
    m_speed->setStyleSheet(QStringLiteral("color: rgb(255, 255, 255);\n"
                                          "font: 75 9pt \"微软雅黑\";"));
    row->addWidget(m_speed);

    m_info->setTextColor(QStringLiteral("white"));
    // Qt::Tool makes the panel a top-level window even with a parent, so move() takes screen
    // coordinates.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setStyleSheet(QStringLiteral("background-color:rgba(0, 0, 0, 0)"));
    connect(&m_timer, &QTimer::timeout, this, &LoadProgressWidget::checkSpeed);
    connect(m_info, &Button::clicked, this, &LoadProgressWidget::sDetail);
}

void LoadProgressWidget::setInfoText(const QString &text)
{
    m_info->setText(text);
    // Later captions leave a running timer alone; restarting it on every change could keep putting
    // off the speed reading.
    if (!m_timerRunning) {
        m_timerRunning = true;
        m_timer.start(1000);
    }
}

void LoadProgressWidget::placeAtBottomRight(const QWidget *window)
{
    // as wide as its caption needs, up to its maximum
    resize(sizeHint().expandedTo(minimumSizeHint()).boundedTo(maximumSize()).expandedTo(QSize(width(), 32)));
    // a window of its own: the corner is found in screen coordinates
    QRect area(window->mapToGlobal(QPoint(0, 0)), window->size());
    if (const QScreen *screen = window->screen()) {
        const QRect inside = area.intersected(screen->availableGeometry());
        // A window wholly outside the available area gives an empty intersection; its own
        // rectangle is then used.
        if (!inside.isEmpty())
            area = inside;
    }
    const int margin = 8;
    // QRect::right() is left + width - 1, hence the + 1. For a 1920 by 1040 area at the origin and
    // a 200 by 32 panel, the corner is (1712, 1000).
    const QPoint corner(area.right() + 1 - width() - margin, area.bottom() + 1 - height() - margin);
    // Where the area is too small for the panel, its top left corner wins and the panel runs over
    // on the right or below.
    move(qMax(area.left(), corner.x()), qMax(area.top(), corner.y()));
}

void LoadProgressWidget::setProgress(qint64 received, qint64 total)
{
    // Callers report only with a positive total; 0 would not be a percentage.
    if (total > 0)
        m_bar->setValue(int(double(received) / double(total) * 100));
    // Kept outside the check, so the speed is still measured when the total is unknown.
    m_receivedKb = int(received / 1024);
}

void LoadProgressWidget::checkSpeed()
{
    // Ticks are a second apart, so the difference is already KB/s: 300 KB before and 812 KB now
    // reads 512KB/s.
    const int speed = m_receivedKb - m_lastKb;
    m_speed->setText(QString::number(speed) + QStringLiteral("KB/s"));
    m_lastKb = m_receivedKb;
    m_timer.start(1000);
}

void LoadProgressWidget::addTask()
{
    ++m_taskCount;
}

void LoadProgressWidget::removeTask()
{
    --m_taskCount;
}

void LoadProgressWidget::setTaskCount(int count)
{
    m_taskCount = count;
}

void LoadProgressWidget::mousePressEvent(QMouseEvent *event)
{
    emit clicked();
    QWidget::mousePressEvent(event);
}

void LoadProgressWidget::closeEvent(QCloseEvent *event)
{
    if (m_timerRunning) {
        m_timer.stop();
        // Clearing the flag is what lets the next setInfoText() start the timer again.
        m_timerRunning = false;
    }
    QWidget::closeEvent(event);
}

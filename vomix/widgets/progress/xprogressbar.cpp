/*
 * Builds a fixed-size, frameless panel that owns a label and a progress bar as child widgets. The
 * constructor's text replaces the label's initial wording before the panel is shown. Later texts
 * go straight to the label, values through a percentage step.
 */
#include "xprogressbar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>

XProgressBar::XProgressBar(const QString &text)
    : QFrame(nullptr)
{
    setObjectName(QStringLiteral("XProgressBar"));
    setFixedSize(500, 60);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Raised);
    setWindowTitle(QStringLiteral("Frame"));

    auto *layout = new QHBoxLayout(this);
    layout->setObjectName(QStringLiteral("horizontalLayout"));
    m_info = new QLabel(tr("请稍后..."), this);
    m_info->setObjectName(QStringLiteral("lInfo"));
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("bar"));
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    layout->addWidget(m_info);
    layout->addWidget(m_bar);

    m_total = 100;
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setStyleSheet(QStringLiteral("background-color:white;"));
    m_info->setText(text);
}

void XProgressBar::setText(const QString &text)
{
    m_info->setText(text);
}

void XProgressBar::setValue(int value)
{
    // Integer division drops the fraction; a value past the total is cut to 100 because
    // QProgressBar ignores values outside its range.
    m_bar->setValue(value < m_total ? value * 100 / m_total : 100);
}

#include "tiplabel.h"

#include <QTimer>

TipLabel::TipLabel(const QString &text, QWidget *parent, Qt::WindowFlags flags)
    : QLabel(text, parent, flags)
{
    setUp();
}

TipLabel::TipLabel(QWidget *parent, Qt::WindowFlags flags)
    : QLabel(parent, flags)
{
    setUp();
}

void TipLabel::setUp()
{
    setFixedSize(300, 100);
    setAlignment(Qt::AlignCenter);
    // a dark card of its own: white text must read over a white table as
    // well as over a dark page (a page's style sheet reaches it otherwise)
    setStyleSheet(QStringLiteral("background-color: rgba(0, 0, 0, 170);border-radius: 10px;font: 20px;color: white"));
    m_timer = new QTimer(this);
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &QWidget::hide);
    connect(m_timer, &QTimer::timeout, this, &TipLabel::hideTriggled);
    hide();
}

void TipLabel::centre()
{
    const QWidget *parent = parentWidget();
    // a longer notice ("读取画册失败：网络错误或请求超时") widens the card
    // rather than losing its ends, as far as the parent allows
    ensurePolished();
    const int needed = fontMetrics().horizontalAdvance(text()) + 40;
    setFixedWidth(qBound(300, needed, qMax(300, parent->width() - 20)));
    move(int((parent->width() - width()) * 0.5), int((parent->height() - height()) * 0.5));
}

void TipLabel::showText(const QString &text)
{
    setText(text);
    showTimed();
}

void TipLabel::showTimed()
{
    centre();
    m_timer->start();
    show();
}

void TipLabel::showPermanent(QString content)
{
    setText(content);
    showCentered();
}

void TipLabel::showCentered()
{
    centre();
    show();
}

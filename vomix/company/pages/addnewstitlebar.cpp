/*
 * Builds the orange strip and lets it stand in for a window frame: it closes and moves its parent
 * widget, so the parent has to be the dialog itself. A left press stores the pointer's screen
 * position, each move shifts the parent by the distance since then, and the release ends the drag.
 */
#include "addnewstitlebar.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

AddNewsTitleBar::AddNewsTitleBar(QWidget *parent)
    : QWidget(parent)
{
    resize(442, 40);
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *strip = new QWidget(this);
    strip->setObjectName(QStringLiteral("add_news_title"));
    strip->setMinimumSize(200, 40);
    strip->setAttribute(Qt::WA_StyledBackground);
    strip->setStyleSheet(QStringLiteral("background-color: rgb(255, 68, 0);"));
    outer->addWidget(strip);
    auto *row = new QHBoxLayout(strip);
    row->setSpacing(3);
    row->setContentsMargins(0, 0, 0, 0);
    row->addSpacing(20);
    label = new QLabel(QStringLiteral("添加新闻"), strip);
    label->setObjectName(QStringLiteral("label"));
    label->setFont(QFont(QStringLiteral("微软雅黑"), 14));
    label->setStyleSheet(QStringLiteral("color: white;"));
    row->addWidget(label);
    row->addStretch();
    closeBtn = new QPushButton(strip);
    closeBtn->setObjectName(QStringLiteral("closeBtn"));
    closeBtn->setFixedSize(30, 30);
    closeBtn->setFlat(true);
    closeBtn->setStyleSheet(QStringLiteral("border: none;"));
    closeBtn->setIcon(QIcon(QStringLiteral(":/images/news_close.png")));
    // the picture is drawn for the whole button, not the style's small icons
    closeBtn->setIconSize(closeBtn->size());
    row->addWidget(closeBtn);
    connect(closeBtn, &QPushButton::clicked, this, &AddNewsTitleBar::doClose);
}

void AddNewsTitleBar::doClose()
{
    // Without a parent there is nothing to close and the click has no effect.
    if (parentWidget())
        parentWidget()->close();
}

void AddNewsTitleBar::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_dragStart = event->globalPos();
    // Ignoring the event passes it on to the parent widget after the position is noted.
    event->ignore();
}

void AddNewsTitleBar::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragStart && parentWidget()) {
        // With the parent at (50, 50) and the pointer going from (100, 100) to (110, 105), the
        // parent lands on (60, 55).
        parentWidget()->move(parentWidget()->pos() + event->globalPos() - *m_dragStart);
        // The next move counts from here; otherwise the distance already covered would be added
        // again.
        m_dragStart = event->globalPos();
    }
    event->ignore();
}

void AddNewsTitleBar::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_dragStart.reset();
    event->ignore();
}

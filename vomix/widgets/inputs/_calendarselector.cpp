/*
 * Lets the user pick one day or a period and sends it as text through sOk. setMode decides which
 * way the window works and must run before it is shown, since the constructor hides nothing. In
 * mode 1 a click on the first calendar finishes the choice; in mode 2 clicks only select, and the
 * confirm button sends both days.
 */
#include "_calendarselector.h"

#include "formwidgetresources.h"
#include "xdateedit.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QIcon>
#include <QToolButton>
#include <QVBoxLayout>

_CalendarSelector::_CalendarSelector(QWidget *parent)
    : QDialog(parent)
{
    FormWidgetResources::ensureLoaded();
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
    setWindowTitle(tr("选择日期"));

    m_first = new QCalendarWidget(this);
    m_second = new QCalendarWidget(this);
    m_ok = new QToolButton(this);
    m_ok->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_ok->setText(tr("确定(&O)"));
    m_ok->setIcon(QIcon(QStringLiteral(":/images/ok.png")));
    m_close = new QToolButton(this);
    m_close->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_close->setText(tr("关闭(&O)"));
    m_close->setIcon(QIcon(QStringLiteral(":/images/close_exit.png")));

    auto *calendars = new QHBoxLayout;
    calendars->setContentsMargins(0, 0, 0, 0);
    calendars->addWidget(m_first);
    calendars->addWidget(m_second);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(calendars);
    layout->addLayout(buttons);

    connect(m_ok, &QToolButton::clicked, this, &_CalendarSelector::doOk);
    connect(m_close, &QToolButton::clicked, this, &QWidget::hide);
    connect(m_first, &QCalendarWidget::clicked, this, &_CalendarSelector::doDate1Clicked);
}

void _CalendarSelector::setMode(int mode)
{
    m_mode = mode;
    const bool period = mode == 2;
    m_second->setVisible(period);
    m_ok->setVisible(period);
    m_close->setVisible(period);
}

// In mode 2 the click is ignored here, so the window stays open while the second day is picked.
void _CalendarSelector::doDate1Clicked()
{
    if (m_mode != 1)
        return;
    hide();
    emit sOk(m_first->selectedDate().toString(QStringLiteral("yyyy-MM-dd")));
}

void _CalendarSelector::doOk()
{
    const QString text = XDateEdit::periodText(m_first->selectedDate(), m_second->selectedDate());
    // Hiding only tells a running exec() to end; sOk is still emitted before exec() returns to its
    // caller.
    hide();
    emit sOk(text);
}

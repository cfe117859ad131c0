/*
 * Shows a title bar above a month calendar and passes a clicked day on through its own clicked
 * signal, then closes.
 */
#include "choosedatewidget.h"

#include "titlebar.h"

#include <QCalendarWidget>
#include <QVBoxLayout>

ChooseDateWidget::ChooseDateWidget(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ChooseDateWidget"));
    resize(323, 266);
    setWindowTitle(QStringLiteral("Form"));

    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(0);
    layout->setContentsMargins(3, 0, 3, 3);
    m_title = new TitleBar(this);
    m_title->setObjectName(QStringLiteral("title"));
    m_title->setFixedHeight(20);
    layout->addWidget(m_title);
    m_calendar = new QCalendarWidget(this);
    m_calendar->setObjectName(QStringLiteral("calendarWidget"));
    layout->addWidget(m_calendar);

    connect(m_calendar, &QCalendarWidget::clicked, this, &ChooseDateWidget::doSelected);
    m_title->setDialogMode(1);
}

void ChooseDateWidget::doSelected(const QDate &date)
{
    // Directly connected receivers run before the window closes. close() only hides it unless
    // WA_DeleteOnClose is set, so the same widget can be shown again.
    emit clicked(date);
    close();
}

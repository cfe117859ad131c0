/*
 * Keeps row widgets in a scrolled column with an expanding spacer below them, and exchanges the
 * whole set of rows on each showRows().
 */
#include "activitypage.h"

#include <QScrollArea>
#include <QSpacerItem>
#include <QVBoxLayout>

ActivityPage::ActivityPage(QWidget *parent)
    : QWidget(parent)
{
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);

    auto *grid = new QVBoxLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    auto *scrollArea = new QScrollArea(this);
    scrollArea->setObjectName(QStringLiteral("scrollArea"));
    scrollArea->setWidgetResizable(true);
    auto *contents = new QWidget;
    m_layout = new QVBoxLayout(contents);
    m_layout->setObjectName(QStringLiteral("layout"));
    scrollArea->setWidget(contents);
    grid->addWidget(scrollArea);

    m_spacer = new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_layout->addItem(m_spacer);
}

ActivityPage::~ActivityPage()
{
    // A layout deletes the items it holds, so the spacer is deleted here only while it is outside
    // the layout; otherwise it would be deleted twice.
    if (m_layout->indexOf(m_spacer) < 0)
        delete m_spacer;
}

void ActivityPage::showRows(const QList<QWidget *> &rows)
{
    // A deleted widget leaves its layout by itself. The new rows must not include one shown
    // before, as it would be gone by now.
    qDeleteAll(m_shown);
    m_shown = rows;
    // the spacer stays last, below the rows
    m_layout->removeItem(m_spacer);
    for (QWidget *row : rows)
        m_layout->addWidget(row);
    m_layout->addItem(m_spacer);
}

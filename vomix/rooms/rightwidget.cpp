/*
 * Builds a side panel with a search box over a tabbed colour list and a button that opens and
 * closes it. Clicks on a colour are passed on as sColorClicked, search text filters the list in
 * the current tab, and loadColor() loads the colour list for a product id. The panel starts
 * closed.
 */
#include "rightwidget.h"

#include "button.h"
#include "colorinfo.h"
#include "colorlistview.h"
#include "searchbox.h"

#include <QHBoxLayout>
#include <QTabWidget>
#include <QVBoxLayout>

RightWidget::RightWidget(QWidget *parent)
    : QWidget(parent)
{
    setupUi();
    connect(m_colorView, &ColorListView::sColclicked, this, &RightWidget::sColorClicked);
    connect(m_search, &SearchBox::sSearchText, this, &RightWidget::doColorSearch);
    connect(m_btnShow, &Button::clicked, this, &RightWidget::showColorWidget);
}

RightWidget::~RightWidget() = default;

void RightWidget::setupUi()
{
    setObjectName(QStringLiteral("RightWidget"));
    resize(300, 600);
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    m_listArea = new QWidget(this);
    auto *column = new QVBoxLayout(m_listArea);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_search = new SearchBox(m_listArea);
    column->addWidget(m_search);
    m_tabs = new QTabWidget(m_listArea);
    m_colorView = new ColorListView(m_tabs);
    m_tabs->addTab(m_colorView, tr("颜色"));
    column->addWidget(m_tabs);
    outer->addWidget(m_listArea);

    auto *side = new QVBoxLayout;
    m_btnShow = new Button(this);
    m_btnShow->setObjectName(QStringLiteral("btnColorShow"));
    m_btnShow->setFixedSize(30, 80);
    m_btnShow->setText(tr("颜色"));
    m_btnShow->setTextColor(QStringLiteral("white"));
    side->addWidget(m_btnShow);
    side->addStretch();
    outer->addLayout(side);
    m_listArea->hide();
}

void RightWidget::loadColor(QString pid)
{
    m_colorView->loadColorSetting(pid);
}

void RightWidget::showColorWidget()
{
    // m_shown starts false, matching the hide() at the end of setupUi(); the two have to agree, or
    // the first click would change nothing to see.
    m_shown = !m_shown;
    m_listArea->setVisible(m_shown);
    if (m_shown)
        m_tabs->setCurrentIndex(0);
    emit sShowColor(m_shown);
}

void RightWidget::doColorSearch(QString text)
{
    // A tab that is not a ColorListView gives null here, and the search is then ignored.
    if (auto *list = qobject_cast<ColorListView *>(m_tabs->currentWidget()))
        list->filter(text);
}

void RightWidget::doDefaultColorId()
{
    m_colorView->clickColorWithId(m_defaultColorId);
}

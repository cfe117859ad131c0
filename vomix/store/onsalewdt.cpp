/*
 * Stacks a count label above the list of goods on sale and keeps the label current from the number
 * the view signals, written with the unit 张.
 */
#include "onsalewdt.h"

#include "onsaleview.h"

#include <QLabel>
#include <QVBoxLayout>

OnSaleWdt::OnSaleWdt(QWidget *parent)
    : QWidget(parent)
    , m_view(new OnSaleView(this))
    , m_count(new QLabel(this))
{
    m_view->setObjectName(QStringLiteral("onSaleView"));
    m_count->setObjectName(QStringLiteral("lbCount"));
    auto *column = new QVBoxLayout(this);
    column->addWidget(m_count);
    column->addWidget(m_view);
    connect(m_view, &OnSaleView::sChangeCount, this, &OnSaleWdt::changeCount);
    connect(m_view, &OnSaleView::sLoadDone, this, &OnSaleWdt::loadDataDone);
    // Gives the label a text, 0张, before the view reports its first count.
    changeCount(0);
}

void OnSaleWdt::changeCount(int number)
{
    m_count->setText(QString::number(number) + tr("张"));
}

void OnSaleWdt::loadDataDone(bool flag)
{
    // the list itself must keep signalling the end of its load
    m_count->blockSignals(!flag);
}

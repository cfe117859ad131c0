/*
 * Stacks a count label above the list of unsold goods and updates its text when the list signals
 * sChangeCount.
 */
#include "unsoldwdt.h"

#include "unsoldview.h"

#include <QLabel>
#include <QVBoxLayout>

UnsoldWdt::UnsoldWdt(QWidget *parent)
    : QWidget(parent)
    , m_view(new UnsoldView(this))
    , m_count(new QLabel(this))
{
    m_view->setObjectName(QStringLiteral("unsoldView"));
    m_count->setObjectName(QStringLiteral("lbCount"));
    auto *column = new QVBoxLayout(this);
    column->addWidget(m_count);
    column->addWidget(m_view);
    connect(m_view, &UnsoldView::sChangeCount, this, &UnsoldWdt::changeCount);
    connect(m_view, &UnsoldView::sLoadDone, this, &UnsoldWdt::loadDataDone);
    // Called by hand once so that the label reads "0张" before the list has signalled a count.
    changeCount(0);
}

void UnsoldWdt::changeCount(int number)
{
    m_count->setText(QString::number(number) + tr("张"));
}

// A false flag blocks the label's signals until a later call with true. Its text can still change
// meanwhile, because blocking stops only the emission of signals.
void UnsoldWdt::loadDataDone(bool flag)
{
    // the list itself must keep signalling the end of its load
    m_count->blockSignals(!flag);
}

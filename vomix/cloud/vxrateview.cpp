/*
 * Builds a row of five checkable star buttons and keeps the score they show. A click and a call of
 * setScore() take the same path, so the lit stars run from the left without a gap.
 */
#include "vxrateview.h"

#include <QHBoxLayout>
#include <QPushButton>

VXRateView::VXRateView(QWidget *parent)
    : QWidget(parent)
{
    resize(229, 98);
    auto *layout = new QHBoxLayout(this);
    for (const char *name : {"btn_one", "btn_two", "btn_three", "btn_four", "btn_five"}) {
        auto *button = new QPushButton(this);
        button->setObjectName(QLatin1String(name));
        button->setStyleSheet(QStringLiteral("QPushButton{border: none; image: url(:/images/rate_unselected.png);}"
                                             "QPushButton:checked{image: url(:/images/rate_selected.png);}"));
        button->setMinimumSize(20, 20);
        layout->addWidget(button);
        m_buttons << button;
    }
    initButtons();
}

void VXRateView::initButtons()
{
    for (QPushButton *button : qAsConst(m_buttons)) {
        button->setCheckable(true);
        button->setChecked(true);
        connect(button, &QPushButton::clicked, this, &VXRateView::btnClicked);
    }
    m_score = 0;
    m_editable = true;
}

void VXRateView::setScore(int n)
{
    // Out of range scores are clamped: 7 becomes 5 and -1 becomes 0. setChecked() emits no
    // clicked(), so btnClicked() is not called back from here.
    m_score = qBound(0, n, 5);
    for (int i = 0; i < m_buttons.size(); ++i)
        m_buttons.at(i)->setChecked(i < m_score);
}

void VXRateView::setEditable(bool editable)
{
    m_editable = editable;
    for (QPushButton *button : qAsConst(m_buttons))
        button->setEnabled(editable);
}

void VXRateView::btnClicked()
{
    const int position = m_buttons.indexOf(qobject_cast<QPushButton *>(sender()));
    if (position < 0)
        return;
    // The button has toggled before clicked() arrives. With a score of 3, the fifth star turns on
    // and gives 5, while the lit second star turns off and gives 1.
    setScore(m_buttons.at(position)->isChecked() ? position + 1 : position);
}

/*
 * Keeps a left-aligned row of buttons built from a map of ids to names and reports a click with
 * the id and the position in the row.
 */
#include "libshowwdt.h"

#include "button.h"

#include <QHBoxLayout>

LibShowWdt::LibShowWdt(QWidget *parent)
    : QWidget(parent)
{
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(6);
    m_layout->addStretch();
}

void LibShowWdt::setLibraries(const QMap<QString, QString> &libraries)
{
    qDeleteAll(m_buttons);
    m_buttons.clear();
    for (auto it = libraries.constBegin(); it != libraries.constEnd(); ++it) {
        auto *button = new Button(this);
        button->showFrame();
        button->setText(it.value());
        button->setData(IdRole, it.key());
        button->setFixedSize(qMax(60, fontMetrics().horizontalAdvance(it.value()) + 20), 28);
        connect(button, &Button::clicked, this, &LibShowWdt::btnClick);
        // Inserting at the button count keeps the constructor's stretch last. QMap runs in key
        // order, so id "10" stands before "9".
        m_layout->insertWidget(m_buttons.size(), button);
        m_buttons.append(button);
    }
}

void LibShowWdt::btnClick()
{
    auto *button = qobject_cast<Button *>(sender());
    if (!button)
        return;
    emit libChange(button->data(IdRole).toString(), m_buttons.indexOf(button));
}

#include "focusmark.h"

#include <QPainter>

FocusMark::FocusMark(QWidget *window)
    : QWidget(window)
{
    setObjectName(QStringLiteral("focusMark"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
}

QColor FocusMark::accent()
{
    return QColor(255, 68, 0);
}

void FocusMark::paintEvent(QPaintEvent *)
{
    // Only the ring is drawn: what lies inside stays as its widget drew it.
    // The accent stands out from light pages; on dark ones (and on
    // accent-coloured buttons next to it) the white lines either side do.
    QPainter painter(this);
    const QRect outer = rect();
    QRegion ring(outer);
    ring -= QRegion(outer.adjusted(Margin, Margin, -Margin, -Margin));
    painter.setClipRegion(ring);
    painter.fillRect(outer, Qt::white);
    painter.fillRect(outer.adjusted(1, 1, -1, -1), accent());
    painter.fillRect(outer.adjusted(Margin - 1, Margin - 1, 1 - Margin, 1 - Margin), Qt::white);
}

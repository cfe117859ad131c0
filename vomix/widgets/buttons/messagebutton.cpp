/*
 * Paints the count in white on a red disc, and nothing at all while the count is zero.
 */
#include "messagebutton.h"

#include <QPainter>

MessageButton::MessageButton(QWidget *parent)
    : Button(parent)
{
}

void MessageButton::paintEvent(QPaintEvent *)
{
    if (m_count == 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QBrush(Qt::red));
    // The disc spans x 14 to 28 and y 3 to 17, whatever the button's size.
    const QRectF badge(14, 3, 14, 14);
    painter.drawEllipse(badge);
    painter.setPen(Qt::white);
    painter.setFont(QFont(QStringLiteral("Helvetica"), 8, 1, false));
    painter.drawText(badge, Qt::AlignHCenter, QString::number(m_count));
}

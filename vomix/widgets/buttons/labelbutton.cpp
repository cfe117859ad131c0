/*
 * Makes a label clickable: a press is remembered in m_pressed and the release after it sends both
 * clicked signals. The look is rebuilt from the stored colour and underline whenever either
 * changes.
 */
#include "labelbutton.h"

#include <QMouseEvent>

LabelButton::LabelButton(QWidget *parent)
    : QLabel(parent)
{
    applyStyle();
}

void LabelButton::applyStyle()
{
    // Built whole each time, since setStyleSheet() replaces the previous sheet; the defaults give
    // "color:blue;text-decoration:underline;".
    m_style = tr("color:%1;").arg(m_colour);
    if (m_underline)
        m_style += QLatin1String("text-decoration:underline;");
    setStyleSheet(m_style);
}

void LabelButton::setColor(const QString &colourName)
{
    m_colour = colourName;
    applyStyle();
}

void LabelButton::setUnderline(bool underline)
{
    m_underline = underline;
    applyStyle();
}

void LabelButton::setClickable(bool clickable)
{
    m_clickable = clickable;
}

void LabelButton::enterEvent(QEvent *event)
{
    if (!m_clickable) {
        event->ignore();
        return;
    }
    setCursor(Qt::PointingHandCursor);
    QLabel::enterEvent(event);
}

void LabelButton::leaveEvent(QEvent *event)
{
    if (!m_clickable) {
        event->ignore();
        return;
    }
    setCursor(Qt::ArrowCursor);
    QLabel::leaveEvent(event);
}

void LabelButton::mousePressEvent(QMouseEvent *event)
{
    if (!m_clickable) {
        // An ignored press travels on to the parent widget, so an unclickable label does not
        // swallow it.
        event->ignore();
        return;
    }
    m_pressed = true;
    QLabel::mousePressEvent(event);
}

void LabelButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_clickable) {
        event->ignore();
        return;
    }
    // A release without a press taken here sends nothing.
    if (m_pressed) {
        emit clicked();
        emit clicked(m_tag);
    }
    m_pressed = false;
    QLabel::mouseReleaseEvent(event);
}

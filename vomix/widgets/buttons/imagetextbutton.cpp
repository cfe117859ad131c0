/*
 * Draws a picture with its caption beneath it and reports the size that pair needs. Painting reads
 * the width back from the size hint rather than from the widget, so both methods must measure the
 * text alike. A mouse press only raises the signal.
 */
#include "imagetextbutton.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPixmap>

ImageTextButton::ImageTextButton(QWidget *parent)
    : QWidget(parent)
{
}

QSize ImageTextButton::sizeHint() const
{
    // A name that loads no picture gives a null pixmap, 0 by 0, which leaves just the caption's
    // size.
    const QPixmap picture(m_imageFileName);
    // measured as painted on this widget's screen, whose resolution may
    // differ from the default one
    const QFontMetrics metrics(m_textFont, this);
    const int width = qMax(picture.width(), metrics.horizontalAdvance(m_text));
    int height = picture.height() + metrics.height();
    // A 64 by 48 picture, an 80 by 15 caption and a space of 6 give 80 by 69; a negative space
    // counts as none.
    if (m_space > 0)
        height += m_space;
    return QSize(width, height);
}

void ImageTextButton::mousePressEvent(QMouseEvent *event)
{
    emit pressed();
    QWidget::mousePressEvent(event);
}

void ImageTextButton::paintEvent(QPaintEvent *)
{
    const QPixmap picture(m_imageFileName);
    const int w = sizeHint().width();
    const QFontMetrics metrics(m_textFont, this);
    const int tw = metrics.horizontalAdvance(m_text);
    const int th = metrics.height();
    const int top = m_space > 0 ? picture.height() + m_space : picture.height();

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(m_textPen);
    painter.setFont(m_textFont);
    QPen haloPen(m_textPen);
    haloPen.setColor(QColor(255, 68, 0));
    QFont haloFont(m_textFont);
    haloFont.setWeight(QFont::Black);
    // stays light for later size hints too
    m_textFont.setWeight(QFont::Light);
    painter.setFont(m_textFont);

    // The wider of the two starts at 0 and the other is centred on it: picture 40 and caption 60
    // put the caption at 0 and the picture at 10.
    const int x = w > picture.width() ? 0 : (w - tw) / 2;
    const QRect caption(x, top, tw, th);
    painter.save();
    painter.setPen(haloPen);
    painter.setFont(haloFont);
    // the bold halo runs wider than the caption it rings: centred, not cut
    const int flags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextDontClip;
    painter.drawText(caption, flags, m_text);
    painter.restore();
    painter.drawPixmap(w > picture.width() ? (w - picture.width()) / 2 : 0, 0, picture);
    painter.drawText(caption, flags, m_text);
}

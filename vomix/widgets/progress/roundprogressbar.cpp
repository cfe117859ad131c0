/*
 * Draws a value as a coloured ring with its percentage in the middle. The setters store their
 * number, pull the value back into the range and ask for a repaint. Range changes also flag the
 * gradient, which the next paint rebuilds before drawing with it.
 */
#include "roundprogressbar.h"

#include <QPainter>
#include <QPainterPath>

#include <utility>

RoundProgressBar::RoundProgressBar(QWidget *parent)
    : QWidget(parent)
{
}

void RoundProgressBar::setRange(double min, double max)
{
    if (min > max)
        std::swap(min, max);
    m_min = min;
    m_max = max;
    clampValue();
    rangeChanged();
}

void RoundProgressBar::setMinimum(double min)
{
    // A minimum above the maximum swaps the two: setMinimum(150) on 0 to 100 gives 100 to 150, and
    // a value of 20 rises to 100.
    m_min = min;
    if (min > m_max) {
        m_min = m_max;
        m_max = min;
    }
    clampValue();
    rangeChanged();
}

void RoundProgressBar::setMaximum(double max)
{
    m_max = max;
    if (max < m_min) {
        m_max = m_min;
        m_min = max;
    }
    clampValue();
    rangeChanged();
}

void RoundProgressBar::setValue(double value)
{
    if (value == m_value)
        return;
    m_value = value;
    clampValue();
    update();
}

void RoundProgressBar::setValue(int value)
{
    setValue(double(value));
}

void RoundProgressBar::clampValue()
{
    if (m_value < m_min)
        m_value = m_min;
    else if (m_value > m_max)
        m_value = m_max;
}

void RoundProgressBar::rangeChanged()
{
    if (!m_stops.isEmpty())
        m_rebuild = true;
    update();
}

void RoundProgressBar::rebuildGradient()
{
    // The ring is drawn from 12 o'clock clockwise, a conical gradient runs
    // anticlockwise from 3 o'clock: turn and mirror the stops to match.
    QGradientStops stops;
    // Prepending keeps the mirrored positions ascending: 0.0 and 0.3 become 0.7 and 1.0, in that
    // order.
    for (const QGradientStop &stop : qAsConst(m_stops))
        stops.prepend(QGradientStop(1.0 - stop.first, stop.second));
    m_gradient = QConicalGradient(rect().center(), 90.0);
    m_gradient.setStops(stops);
    m_rebuild = false;
}

void RoundProgressBar::paintEvent(QPaintEvent *)
{
    if (m_stops.isEmpty()) {
        m_stops << QGradientStop(0.0, QColor(0, 150, 255)) << QGradientStop(1.0, QColor(0, 220, 120));
        m_rebuild = true;
    }
    if (m_rebuild)
        rebuildGradient();

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    const int side = qMin(width(), height());
    const qreal thickness = qMax<qreal>(2.0, side / 10.0);
    // The pen straddles its path, so a side of 100 with thickness 10 needs a ring 90 wide to stay
    // uncut.
    QRectF ring(0, 0, side - thickness, side - thickness);
    ring.moveCenter(QRectF(rect()).center());

    painter.setPen(QPen(QColor(80, 80, 80), thickness, Qt::SolidLine, Qt::FlatCap));
    painter.drawEllipse(ring);

    const double span = m_max - m_min;
    // An empty range counts as 0%, which avoids dividing by zero.
    const double share = span > 0.0 ? (m_value - m_min) / span : 0.0;
    if (share > 0.0) {
        m_gradient.setCenter(ring.center());
        painter.setPen(QPen(QBrush(m_gradient), thickness, Qt::SolidLine, Qt::FlatCap));
        // Angles are in sixteenths of a degree, negative for clockwise: a share of 0.25 sweeps
        // -1440 from the top.
        painter.drawArc(ring, 90 * 16, -qRound(share * 360 * 16));
    }

    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(rect(), Qt::AlignCenter, QString::number(qRound(share * 100)) + QLatin1Char('%'));
}

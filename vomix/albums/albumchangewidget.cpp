/*
 * Draws a page turning about the vertical centre line, from one picture to another, driven by a
 * 500 ms time line. Frame 0 shows picture B whole and frame 200 picture A whole, so a forward flip
 * runs from 200 to 0 with the new picture in B, and a backward flip from 0 to 200 with it in A.
 * m_frontIsA tells which of the two ends in front; restart() and setLastPixmap() use it to bring
 * that picture into B, where the next flip looks for it.
 */
#include "albumchangewidget.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTimeLine>

AlbumChangeWidget::AlbumChangeWidget(QWidget *parent) : QWidget(parent), m_timeLine(std::make_unique<QTimeLine>(500))
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    // the ease-in-out curve shape of a time line
    m_timeLine->setEasingCurve(QEasingCurve::InOutSine);
    m_timeLine->setFrameRange(200, 0);
    connect(m_timeLine.get(), &QTimeLine::frameChanged, this, [this] { update(); });
    connect(m_timeLine.get(), &QTimeLine::finished, this, &AlbumChangeWidget::setLastPixmap);
}

AlbumChangeWidget::~AlbumChangeWidget()
{
    // the time line has no parent: it must not tick into a widget being torn down
    m_timeLine->stop();
    m_timeLine->disconnect(this);
}

void AlbumChangeWidget::setPixmap(const QPixmap &picture)
{
    m_pictureA = picture;
    m_pictureB = picture;
    update();
}

void AlbumChangeWidget::restart()
{
    m_timeLine->setCurrentTime(0);
    m_timeLine->stop();
    // A flip cut short counts as done: the picture it was turning to is in B before the next one
    // starts.
    if (m_frontIsA)
        m_pictureB = m_pictureA;
}

void AlbumChangeWidget::flipBackward(const QPixmap &picture)
{
    restart();
    m_frontIsA = true;
    m_timeLine->setFrameRange(0, 200);
    m_pictureA = picture;
    m_timeLine->start();
}

void AlbumChangeWidget::flipForward(const QPixmap &picture)
{
    restart();
    m_frontIsA = false;
    m_timeLine->setFrameRange(200, 0);
    // The old picture must reach A before B is overwritten, since frame 200 shows A.
    m_pictureA = m_pictureB;
    m_pictureB = picture;
    m_timeLine->start();
}

void AlbumChangeWidget::setLastPixmap()
{
    if (m_frontIsA)
        m_pictureB = m_pictureA;
    emit sFinish();
}

void AlbumChangeWidget::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    if (event->pos().x() >= width() / 2)
        emit sNext();
    else
        emit sPrecede();
    event->accept();
}

void AlbumChangeWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintFrame(painter, m_timeLine->currentFrame());
}

void AlbumChangeWidget::paintFrame(QPainter &painter, int frame) const
{
    const int hw = width() / 2;
    const int hh = height() / 2;
    const QRect rightHalf(hw, 0, hw, height());
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // The constructor switched the background off, so this fill must cover the whole widget;
    // otherwise old pixels stay around a small picture.
    painter.fillRect(rect(), Qt::black);
    painter.drawPixmap(0, 0, m_pictureA);

    QTransform turn;
    turn.translate(hw, hh);
    if (frame <= 100) {
        // the right half is painted over flat just below: the turned page
        // needs drawing on the left half only
        if (m_pictureB.width() >= width() && m_pictureB.height() >= height() && !m_pictureB.hasAlphaChannel())
            painter.setClipRect(QRect(0, 0, hw, height()));
        // Frame 50 gives 50 * 180 / 200 = 45 degrees; at frame 100 the page stands edge-on, and
        // the other branch turns A from there.
        turn.rotate(-(frame * 180 / 200), Qt::YAxis);
        painter.setTransform(turn);
        painter.drawPixmap(-hw, -hh, m_pictureB);
        painter.resetTransform();
        painter.setClipRect(rightHalf);
        painter.drawPixmap(0, 0, m_pictureB);
    } else {
        painter.setClipRect(rightHalf);
        painter.drawPixmap(0, 0, m_pictureB);
        turn.rotate(180 - (frame * 180 / 200), Qt::YAxis);
        painter.setTransform(turn);
        painter.drawPixmap(-hw, -hh, m_pictureA);
    }
    painter.resetTransform();
    painter.setClipping(false);
}

/*
 * Slides a list of pictures through the widget with a pair of labels, one in view and one waiting
 * outside it. The timer calls step(), which picks the next index and hands it to showImage(); that
 * paints the picture into the waiting label and starts both animations together. When they finish,
 * swap() exchanges the roles of the labels, so the next slide again comes in from the right.
 */
#include "vximagescroller.h"

#include "picturebox.h"

#include <QLabel>
#include <QPainter>
#include <QParallelAnimationGroup>
#include <QPixmap>
#include <QPropertyAnimation>
#include <QTimer>

VXImageScroller::VXImageScroller(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("VXImageScroller"));
    resize(748, 399);
    setWindowTitle(QCoreApplication::translate("VXImageScroller", "Form"));

    m_shown = new QLabel(this);
    m_incoming = new QLabel(this);
    m_shown->setFixedSize(size());
    m_incoming->setFixedSize(size());

    m_out = new QPropertyAnimation(m_shown, "pos", this);
    m_out->setDuration(1000);
    m_out->setStartValue(QPoint(0, 0));
    m_out->setEndValue(QPoint(-width(), 0));
    m_in = new QPropertyAnimation(m_incoming, "pos", this);
    m_in->setDuration(1000);
    m_in->setStartValue(QPoint(width(), 0));
    m_in->setEndValue(QPoint(0, 0));
    m_group = new QParallelAnimationGroup(this);
    m_group->addAnimation(m_out);
    m_group->addAnimation(m_in);
    connect(m_group, &QParallelAnimationGroup::finished, this, &VXImageScroller::swap);

    m_timer = new QTimer(this);
    connect(m_timer, &QTimer::timeout, this, &VXImageScroller::step);
    m_timer->start(8000);
}

void VXImageScroller::addImage(const QString &path)
{
    m_images << path;
}

void VXImageScroller::clearImages()
{
    m_images.clear();
    m_shown->clear();
    m_incoming->clear();
}

void VXImageScroller::step()
{
    // With 3 pictures the index runs 0, 1, 2, 0; a single picture slides in over itself, and with
    // none showImage(0) returns at once.
    showImage(m_index + 1 < m_images.size() ? m_index + 1 : 0);
}

void VXImageScroller::showImage(int i)
{
    if (m_images.isEmpty() || i < 0 || i >= m_images.size())
        return;
    m_index = i;
    // each picture covers the strip in its own shape, its middle shown:
    // squeezed to the strip a portrait would come out as a wide smear
    const QPixmap picture(m_images.at(i));
    QPixmap shown(size());
    shown.fill(Qt::transparent);
    // A picture that cannot be loaded slides in as an empty transparent one, so the round goes on.
    if (!picture.isNull()) {
        QPainter painter(&shown);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        PictureBox::drawFilled(&painter, shown.rect(), picture);
    }
    m_incoming->setPixmap(shown);
    m_group->start();
}

void VXImageScroller::swap()
{
    // Runs once the group has finished, because Qt does not change the target of a running
    // animation.
    std::swap(m_shown, m_incoming);
    m_out->setTargetObject(m_shown);
    m_in->setTargetObject(m_incoming);
}

void VXImageScroller::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_shown->setFixedSize(size());
    m_incoming->setFixedSize(size());
    m_out->setEndValue(QPoint(-width(), 0));
    m_in->setStartValue(QPoint(width(), 0));
}

/*
 * Stacks three layers: the label's own pixmap as background, a child overlay filling it, and the
 * logo label in the overlay's layout. The setters fill the layers, and paintEvent() draws the
 * background, the frames and the size tag around wherever the layout has put the logo.
 */
#include "dashlabel.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

DashLabel::DashLabel(QWidget *parent)
    : QLabel(parent)
{
    m_compact = true;
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // Half the primary screen each way, so the preview has the screen's shape: 1920 x 1080 gives
    // 960 x 540.
    setFixedSize(screen.width() / 2, screen.height() / 2);

    m_overlay = new QLabel(this);
    // A child paints over its parent, so the overlay must be see-through for the background and
    // frames to show.
    m_overlay->setStyleSheet(QStringLiteral("background-color:rgba(0, 0, 0, 0)"));
    auto *layout = new QHBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_overlay);

    m_logo = new QLabel(m_overlay);
    m_logo->setFixedSize(250, 75);
    m_logo->setAlignment(Qt::AlignCenter);
    m_logo->setFont(QFont(QStringLiteral("微软雅黑"), 30));
    m_logo->setStyleSheet(QStringLiteral("background-color: rgba(255, 255, 255, 0);\n"
                                         "color: rgb(255, 255, 255);"));

    m_overlayLayout = new QVBoxLayout(m_overlay);
    m_overlayLayout->setSpacing(0);
    m_overlayLayout->setContentsMargins(0, 60, 0, 0);
    m_overlayLayout->addWidget(m_logo, 0, Qt::AlignTop | Qt::AlignHCenter);
}

void DashLabel::setFullPicture(const QPixmap &pixmap)
{
    m_overlay->setFixedSize(size());
    m_overlay->setPixmap(pixmap.scaled(size(), Qt::IgnoreAspectRatio));
}

void DashLabel::setCompact(bool compact)
{
    m_compact = compact;
    m_overlayLayout->setContentsMargins(0, compact ? 60 : 100, 0, 0);
    m_overlayLayout->activate(); // the frames follow the slot at once
    repaint();
}

void DashLabel::setPicture(const QPixmap &pixmap)
{
    // Fits the logo to a width of 250, then to a height of 80 if it came out taller: 500 x 150
    // becomes 250 x 75, but 200 x 200 becomes 80 x 80.
    QPixmap logo = pixmap.scaledToWidth(250, Qt::FastTransformation);
    if (logo.height() > 80)
        logo = pixmap.scaledToHeight(80, Qt::FastTransformation);
    m_logo->setPixmap(logo);
}

void DashLabel::setHintText(const QString &text)
{
    m_logo->setText(text);
}

void DashLabel::paintEvent(QPaintEvent *event)
{
    QLabel::paintEvent(event);
    // Null until a background is set; the frames and tag are then left out too.
    const QPixmap *own = pixmap();
    if (!own)
        return;

    QPainter painter(this);
    if (!own->isNull()) {
        // the background fills the preview as it fills the screen: in its
        // own shape, cut about its middle
        QRect source(QPoint(0, 0), size().scaled(own->size(), Qt::KeepAspectRatio));
        // For a 960 x 540 label and a 1000 x 1000 picture the source is 1000 x 562, with about 219
        // rows cut above and below.
        source.moveCenter(own->rect().center());
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(rect(), *own, source);
    }

    QPen dashed(Qt::red);
    dashed.setStyle(Qt::DashLine);
    painter.setPen(dashed);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(1, 1, width() - 2, height() - 2);

    // The position is relative to the overlay, and it serves here because the overlay starts at
    // the label's own corner.
    const QPoint at = m_logo->pos();
    const int w = m_logo->width();
    const int h = m_logo->height();
    // One pixel outside the logo, which as a child would otherwise paint over the frame.
    painter.drawRect(at.x() - 1, at.y() - 1, w + 1, h + 1);

    const QFont font(QStringLiteral("微软雅黑"), 14);
    const QFontMetrics metrics(font);
    const int tw = metrics.horizontalAdvance(tr("500×150像素"));
    const QRect tag(at.x() + w, at.y(), tw + 20, metrics.height());
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::red);
    painter.drawRect(tag);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(tag, Qt::AlignCenter, tr("500*150像素"));
}

/*
 * Paints white, centred text in place of a video: why its download failed, that it cannot be
 * played, or a percentage. The text is worked out at paint time from the entry's current fields,
 * so a change to the entry shows only after update().
 */
#include "percentviewer.h"

#include "tvitem.h"

#include <QPainter>

PercentViewer::PercentViewer(QWidget *parent)
    : QWidget(parent)
{
}

void PercentViewer::SetItem(QSharedPointer<TVItem> item)
{
    m_item = item;
    m_cannotPlay = false;
    update();
}

void PercentViewer::showCannotPlay()
{
    m_cannotPlay = true;
    update();
}

QString PercentViewer::progressText()
{
    // A failed download comes before the player's verdict, as there is no file to play then.
    if (m_item && m_item->download_failed)
        return m_item->failureText();
    if (m_cannotPlay)
        return tr("视频无法播放");
    // Without an entry the last percentage read stays in the text, 0 at first.
    if (m_item)
        m_lastPercent = m_item->percent;
    return tr("下载进度:") + QString::number(m_lastPercent) + QLatin1Char('%');
}

void PercentViewer::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(Qt::white);
    painter.setFont(QFont(QStringLiteral("Times"), 50, 75));
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, progressText());
}

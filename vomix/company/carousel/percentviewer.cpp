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
}

QString PercentViewer::progressText()
{
    if (m_item)
        m_lastPercent = m_item->percent;
    return tr("下载进度:") + QString::number(m_lastPercent) + QLatin1Char('%');
}

void PercentViewer::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(Qt::white);
    painter.setFont(QFont(QStringLiteral("Times"), 50, 75));
    painter.drawText(rect(), Qt::AlignCenter, progressText());
}

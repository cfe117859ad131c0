#include "orderheaderview.h"

#include "headercheckbox.h"

#include <QMouseEvent>
#include <QPainter>

OrderHeaderView::OrderHeaderView(Qt::Orientation orientation, QWidget *parent)
    : QHeaderView(orientation, parent)
{
}

void OrderHeaderView::setChecked(bool checked)
{
    m_checked = checked;
    viewport()->update();
}

void OrderHeaderView::mousePressEvent(QMouseEvent *event)
{
    if (event->buttons() != Qt::LeftButton)
        return;
    if (logicalIndexAt(event->pos()) != checkSection)
        return;
    m_checked = !m_checked;
    viewport()->update();
    emit sectionCheckStateChanged(m_checked);
}

void OrderHeaderView::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    painter->save();
    QHeaderView::paintSection(painter, rect, logicalIndex);
    painter->restore();

    if (logicalIndex == checkSection)
        HeaderCheckBox::paint(painter, rect,
                              m_checked ? QStringLiteral(":/images/tableViewHeader_icon_checked.png")
                                        : QStringLiteral(":/images/tableViewHeader_icon.png"));
}

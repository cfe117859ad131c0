/*
 * Extends a table header with a drawn check box in one section and icons in others. The check box
 * is only painted: a click on its section flips m_checked and emits checked(), while setChecked
 * changes the picture silently, so a table can reset it without touching its rows. Icons come from
 * the header items of the table's model, which must be a QStandardItemModel.
 */
#include "ordercommonheaderview.h"

#include "headercheckbox.h"

#include <QAbstractItemView>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QStandardItemModel>

OrderCommonHeaderView::OrderCommonHeaderView(Qt::Orientation orientation, QWidget *parent)
    : QHeaderView(orientation, parent)
{
    // Without clickable sections sectionClicked would not be emitted, and the check box could not
    // be toggled.
    setSectionsClickable(true);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QHeaderView::sectionClicked, this, &OrderCommonHeaderView::onSectionClicked);
}

void OrderCommonHeaderView::setCheckBoxIndex(int index)
{
    m_checkBoxIndex = index;
}

int OrderCommonHeaderView::checkBoxIndex()
{
    return m_checkBoxIndex;
}

void OrderCommonHeaderView::setChecked(bool checked)
{
    if (m_checked == checked)
        return;
    m_checked = checked;
    viewport()->update();
}

bool OrderCommonHeaderView::isChecked()
{
    return m_checked;
}

void OrderCommonHeaderView::setIconTextIndex(QStringList index)
{
    m_iconSections = index;
}

QStringList OrderCommonHeaderView::iconTextIndex()
{
    return m_iconSections;
}

void OrderCommonHeaderView::setStyleSheet(QString styleSheet)
{
    m_styleSheet = styleSheet;
}

QString OrderCommonHeaderView::styleSheet()
{
    return m_styleSheet;
}

// A negative m_checkBoxIndex means no section has a check box. The state is flipped before the
// signal, so a slot calling isChecked() sees the new value.
void OrderCommonHeaderView::onSectionClicked(int logicalIndex)
{
    if (m_checkBoxIndex < 0 || m_checkBoxIndex != logicalIndex)
        return;
    m_checked = !m_checked;
    emit checked(m_checked);
    viewport()->update();
}

// A left press also asks for the context menu, at the pressed point. The base call must stay, as
// section clicks and resizing depend on it.
void OrderCommonHeaderView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit customContextMenuRequested(event->pos());
    QHeaderView::mousePressEvent(event);
}

void OrderCommonHeaderView::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    painter->save();
    QHeaderView::paintSection(painter, rect, logicalIndex);
    painter->restore();

    if (logicalIndex == m_checkBoxIndex)
        HeaderCheckBox::paint(painter, rect,
                              m_checked ? QStringLiteral(":/images/order_tableview_checked.png")
                                        : QStringLiteral(":/images/order_tableview_unchecked.png"));

    // Sections are listed as decimal text, so "3" marks logical column 3.
    if (m_iconSections.contains(QString::number(logicalIndex))) {
        auto *table = qobject_cast<QAbstractItemView *>(parentWidget());
        auto *model = table ? qobject_cast<QStandardItemModel *>(table->model()) : nullptr;
        QStandardItem *item = model ? model->horizontalHeaderItem(logicalIndex) : nullptr;
        if (!item)
            return;
        // This role holds the icon's path; OrderCommonTableView::setHeaderItems fills it from the
        // "customicon" key.
        const QPixmap icon(item->data(Qt::UserRole + 2).toString());
        if (icon.isNull())
            return;
        // The icon starts 30 pixels right of the section's middle: for left 100 and right 199 that
        // is 100 + 50 + 30 = 180. Vertically it is centred.
        const int x = rect.left() + (rect.right() - rect.left() + 1) / 2 + 30;
        const int y = rect.top() + (rect.bottom() - rect.top() - icon.height() + 1) / 2;
        painter->drawPixmap(x, y, icon);
    }
}

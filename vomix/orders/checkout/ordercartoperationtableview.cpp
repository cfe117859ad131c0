/*
 * Turns the checkout's lines into rows of a single column and lays a line card over each. A fill
 * picks its lines by mode, rebuilds the rows and cards, then has the owner sum again, so setMode()
 * and setDetailMap() must be called before it. Card signals that concern a row are sent on with
 * the card's present row. The cells inside a card are made late, once a fill, a scroll or a new
 * layout brings its row into view.
 */
#include "ordercartoperationtableview.h"

#include "ordercartoperationdelegate.h"
#include "ordercartoperationwgt.h"
#include "orderformatloader.h"
#include "orderimageviewer.h"
#include "ordertableviewitemwidget.h"
#include "tiplabel.h"
#include "vsetting.h"

#include <QMouseEvent>
#include <QPixmap>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyle>

OrderCartOperationTableView::OrderCartOperationTableView(OrderCartOperationWgt *owner, QWidget *parent)
    : OrderCommonTableView(parent)
    , m_owner(owner)
{
    // The view does not take ownership of a delegate; the parent given here frees it.
    setItemDelegate(new OrderCartOperationDelegate(this));
    // a line can be taller (and wider) than the view on a small screen: a
    // scroll by whole lines would jump past its lower fields
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // In pixel mode the step counts pixels: one arrow press moves 20 of them, not a line.
    verticalScrollBar()->setSingleStep(20);
    horizontalScrollBar()->setSingleStep(20);
    // the cards stand in the viewport: their sheet is parsed once there
    OrderTableViewItemWidget::holdCardStyle(viewport());
}

// Mode 0 reads the list last loaded, 1 the "orders" of the loaded map, 2 the "data" of the detail
// map. A missing key gives an empty list, so an order whose detail has not come yet simply fills
// no rows.
QVariantList OrderCartOperationTableView::lines() const
{
    switch (m_mode) {
    case 0: return m_dataList;
    case 1: return m_dataMap.value(QStringLiteral("orders")).toList();
    case 2: return m_detailMap.value(QStringLiteral("data")).toList();
    default: return {};
    }
}

void OrderCartOperationTableView::fillRows()
{
    // Removing the rows also lets the view delete the cards set on them.
    m_model->removeRows(0, m_model->rowCount());
    const QVariantList rows = lines();
    // The rows must exist before the cards: setIndexWidget() ignores an index that is not valid.
    for (int i = 0; i < rows.size(); ++i) {
        auto *item = new QStandardItem;
        item->setData(QString(), Qt::UserRole + 2);
        m_model->appendRow(item);
    }
    if (!m_loadingTip)
        m_loadingTip = new TipLabel(tr("加载数据中"), this);
    m_loadingTip->showCentered();

    // one fetch for all the cards of this fill
    QString failure;
    // With no lines nothing is fetched, `failure` stays empty and no formatsFailed goes out.
    const QList<OrderFormatInfo> formats = rows.isEmpty() ? QList<OrderFormatInfo>() : OrderFormatLoader::load(&failure);
    const QVariantMap groupMap = m_owner ? m_owner->groupMap() : QVariantMap();
    const bool factory = Fendal::VSetting().isFactory();
    for (int i = 0; i < rows.size(); ++i) {
        // made in the viewport it is placed in: moved there after it is
        // built, its style sheet would polish every widget of it again
        auto *card = new OrderTableViewItemWidget(m_mode, i, rows.at(i).toMap(), m_detailMap, groupMap, formats,
                                                  factory, viewport());
        if (m_linesLocked)
            card->setLocked(true);
        setIndexWidget(m_model->index(i, 0), card);
        setRowHeight(i, card->preferredHeight());
        // The handlers leave out the row the card reports, which is the one it was built with.
        // After row 1 of three is deleted, the card built as 2 stands in row 1, and rowOf() finds
        // that.
        connect(card, &OrderTableViewItemWidget::FormatChanged, this, [this, card](int height, int) {
            onFormatChanged(height, rowOf(card));
        });
        connect(card, &OrderTableViewItemWidget::PriceChanged, this, [this, card](int, double total) {
            const int row = rowOf(card);
            if (row >= 0)
                emit PriceChanged(row, total);
        });
        connect(card, &OrderTableViewItemWidget::AccountChanged, this, [this, card](int, int count) {
            const int row = rowOf(card);
            if (row >= 0)
                emit AccountChanged(row, count);
        });
        connect(card, &OrderTableViewItemWidget::DeleteClicked, this, [this, card](int) {
            const int row = rowOf(card);
            if (row >= 0)
                emit deletePressed(row);
        });
        // These carry ids, not rows, so they pass straight through.
        connect(card, &OrderTableViewItemWidget::productClicked, this, &OrderCartOperationTableView::productClicked);
        connect(card, &OrderTableViewItemWidget::deliverClicked, this, &OrderCartOperationTableView::deliverClicked);
        connect(card, &OrderTableViewItemWidget::QuotedClicked, this, &OrderCartOperationTableView::QuotedClicked);
    }
    m_loadingTip->hide();
    // Told only after the cards stand: a failed fetch still shows the lines, with whatever formats
    // came back.
    if (!failure.isEmpty())
        emit formatsFailed(failure);
    fitCardsToView();
    makeCardsInView();
    // Last, because the owner adds up the total from the cards; an empty fill sends it too, so an
    // old total does not stay.
    emit totalPriceChanged();
}

void OrderCartOperationTableView::setLinesLocked(bool locked)
{
    m_linesLocked = locked;
    for (int row = 0; row < m_model->rowCount(); ++row)
        if (OrderTableViewItemWidget *shown = card(row))
            shown->setLocked(locked);
}

void OrderCartOperationTableView::makeCardsInView()
{
    const int rows = m_model->rowCount();
    // Without height there is nothing to see, and rowAt(-1) could find no row: the fallback below
    // would then make the cells of every card.
    if (rows == 0 || viewport()->height() <= 0)
        return;
    int first = rowAt(0);
    int last = rowAt(viewport()->height() - 1);
    if (first < 0)
        first = 0;
    // rowAt() gives -1 when the rows end above the bottom edge: three rows of 200 in a view 900
    // high leave y 899 empty, so the last row is 2.
    if (last < 0)
        last = rows - 1;
    for (int row = first; row <= last; ++row)
        if (OrderTableViewItemWidget *line = card(row))
            line->makeCells();
}

// The first card's minimum width stands for them all. With 1000 pixels of room and a scroll bar of
// 17, the column gets 983; if the card needs 1100 it gets 1100 and the view scrolls sideways.
void OrderCartOperationTableView::fitCardsToView()
{
    int needed = 0;
    if (OrderTableViewItemWidget *first = card(0))
        needed = first->minimumSizeHint().width();
    // the room left beside a vertical scroll bar, shown or not: the cards
    // keep their width when enough rows come to need one
    int room = maximumViewportSize().width();
    if (verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
        room -= style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, verticalScrollBar());
    setColumnWidth(0, qMax(room, needed));
}

void OrderCartOperationTableView::resizeEvent(QResizeEvent *event)
{
    OrderCommonTableView::resizeEvent(event);
    fitCardsToView();
}

// A resize or a changed row height can bring a card into view without any scroll. Qt calls this
// when the layout changes, so those cards get their cells here.
void OrderCartOperationTableView::updateEditorGeometries()
{
    OrderCommonTableView::updateEditorGeometries();
    makeCardsInView();
}

void OrderCartOperationTableView::scrollContentsBy(int dx, int dy)
{
    // The base class moves the contents first, so that rowAt() then answers for the new position.
    OrderCommonTableView::scrollContentsBy(dx, dy);
    makeCardsInView();
}

// Null for a row outside the model or one without a card; callers test for it.
OrderTableViewItemWidget *OrderCartOperationTableView::card(int row) const
{
    return qobject_cast<OrderTableViewItemWidget *>(indexWidget(m_model->index(row, 0)));
}

int OrderCartOperationTableView::rowOf(const QWidget *card) const
{
    // Compares pointers only, row by row.
    for (int row = 0; row < m_model->rowCount(); ++row)
        if (indexWidget(m_model->index(row, 0)) == card)
            return row;
    return -1;
}

// Read from the cards in row order, not from the lists lines() starts from; the owner builds the
// order it sends out of this.
QVariantList OrderCartOperationTableView::allLinesData()
{
    QVariantList result;
    for (int row = 0; row < m_model->rowCount(); ++row)
        if (OrderTableViewItemWidget *line = card(row))
            result << line->lineData();
    return result;
}

// A row of -1, from a card that no longer stands in the table, is dropped here, so the
// FormatChanged handler passes on rowOf() untested.
void OrderCartOperationTableView::onFormatChanged(int height, int row)
{
    if (row >= 0 && row < m_model->rowCount())
        setRowHeight(row, height);
}

void OrderCartOperationTableView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        const QModelIndex index = indexAt(event->pos());
        if (index.isValid())
            if (OrderTableViewItemWidget *line = card(index.row()))
                if (line->deleteArea().contains(event->pos()))
                    emit deletePressed(index.row());
    }
    OrderCommonTableView::mousePressEvent(event);
}

void OrderCartOperationTableView::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->pos());
    if (index.isValid() && index.column() == 0) {
        const QString file = index.data(Qt::UserRole + 2).toString();
        QPixmap picture(file);
        if (!picture.isNull()) {
            if (picture.height() > 90)
                picture = picture.scaledToHeight(90, Qt::SmoothTransformation);
            // The picture is centred in the row's height: 90 high in a row of 200, it starts 55
            // below the top.
            const QRect cell = visualRect(index);
            const int top = cell.top() + (cell.height() - picture.height()) / 2;
            const QRect box(cell.left() + 10, top, picture.width() + 1, picture.height() + 1);
            if (box.contains(event->pos())) {
                auto *viewer = new OrderImageViewer(window());
                viewer->showImage(file);
                viewer->show();
            }
        }
    }
    OrderCommonTableView::mouseDoubleClickEvent(event);
}

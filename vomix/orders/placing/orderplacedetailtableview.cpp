/*
 * Turns the order lines in m_dataList into model rows and handles the mouse on them. A row number
 * is used for both the model and m_dataList, so the two must keep the same order. Items carry
 * paths, texts and states in roles that the delegate paints. Clicks toggle the check mark, open
 * the details or emit a signal for the next production step; double clicks open the picture viewer
 * or the offer's editor.
 */
#include "orderplacedetailtableview.h"

#include "orderamount.h"
#include "ordercommonheaderview.h"
#include "orderimageviewer.h"
#include "orderplacedetaildelegate.h"
#include "orderplacedetailwgt.h"
#include "orderplaceformatdetaildialog.h"
#include "vdatabase.h"
#include "vsetting.h"

#include <QDebug>
#include <QMouseEvent>
#include <QPixmap>
#include <QSet>
#include <QSqlQuery>
#include <QStandardItemModel>

namespace {

const QString kDetailChecked = QStringLiteral(":/images/order_tableview_checked.png");
const QString kDetailUnchecked = QStringLiteral(":/images/order_tableview_unchecked.png");

} // namespace

OrderPlaceDetailTableView::OrderPlaceDetailTableView(QWidget *parent)
    : OrderCommonTableView(parent)
{
    // The parent does two jobs: it owns the delegate, which setItemDelegate does not, and it lets
    // the delegate find the table to count its label columns.
    setItemDelegate(new OrderPlaceDetailDelegate(this));
}

void OrderPlaceDetailTableView::setPage(OrderPlaceDetailWgt *page)
{
    // Set the page before rows are filled, since fillRows takes the group status from it.
    m_page = page;
}

QStringList OrderPlaceDetailTableView::selectPrimaryKeys()
{
    QStringList ids;
    for (const QVariant &entry : qAsConst(m_dataList)) {
        const QVariantMap line = entry.toMap();
        // Reads the flag in the line data, not the mark on the item, and returns the ids in row
        // order; the list is empty when nothing is checked.
        if (line.value(QStringLiteral("checked")).toBool())
            ids << line.value(QStringLiteral("id")).toString();
    }
    return ids;
}

void OrderPlaceDetailTableView::fillRows()
{
    // Without a page the status is -1, which matches no case below and leaves the offer cells
    // blank.
    const int status = m_page ? m_page->groupStatus() : -1;
    qDebug() << "groupStatus = " << status;
    QSqlQuery picture(Fendal::VDataBase::getInstance()->getDataBase());
    // Prepared once and run again for each matching attribute; every run binds the format id first
    // and the option's text second.
    picture.prepare(QStringLiteral("SELECT image FROM new_order_format_detail WHERE fid = ? AND text = ?"));
    const bool factory = Fendal::VSetting().isFactory();
    const QFont font(QStringLiteral("微软雅黑"), 11);

    for (const QVariant &entry : qAsConst(m_dataList)) {
        const QVariantMap line = entry.toMap();
        const QString fileUrl = line.value(QStringLiteral("file_url")).toString();
        // shown as text from cents: a double in the display role is drawn
        // with six digits; a price that is no amount shows none, not 0
        const QString price = OrderAmount::shortText(OrderAmount::price(line.value(QStringLiteral("price"))));
        const int lineStatus = line.value(QStringLiteral("status")).toInt();
        const QVariantList attrs = line.value(QStringLiteral("attr")).toList();
        qDebug() << "attrLst = " << attrs;

        QList<QStandardItem *> items;
        auto *check = new QStandardItem;
        check->setData(kDetailUnchecked, Qt::DecorationRole);
        check->setData(false, Qt::UserRole + 1);
        items << check;
        auto *pictureItem = new QStandardItem;
        pictureItem->setData(fileUrl, Qt::DecorationRole);
        items << pictureItem;

        // The labels set the column order, not the line's attributes. A line without a label's
        // attribute still gets an empty item: with labels A, B, C and only C given, two blanks
        // come first and later columns stay in place.
        for (const QString &label : qAsConst(m_dynamicHeaderLabels)) {
            const QString attrId = m_dynamicLabel2IdMap.value(label).toString();
            qDebug() << "label = " << label << " attrId = " << attrId;
            QString value;
            QString image;
            for (const QVariant &a : attrs) {
                const QVariantMap attr = a.toMap();
                if (attr.value(QStringLiteral("fid")).toString() != attrId)
                    continue;
                value = attr.value(QStringLiteral("value")).toString();
                // Running the query restarts positional binding, so these two calls fill the same
                // two placeholders each time.
                picture.addBindValue(attrId);
                picture.addBindValue(value);
                if (picture.exec() && picture.next())
                    image = picture.value(0).toString();
                // The first attribute with the label's id wins, even if its picture was not found.
                break;
            }
            auto *item = new QStandardItem;
            item->setData(value, Qt::DisplayRole);
            if (!image.isEmpty())
                item->setData(image, Qt::DecorationRole);
            item->setFont(font);
            item->setTextAlignment(Qt::AlignCenter);
            item->setForeground(QColor(56, 56, 56));
            items << item;
        }

        auto *offer = new QStandardItem;
        // Group states 0 and 1 show that no offer exists, 2 and 3 show the price, and other values
        // leave the cell blank.
        if (status == 0 || status == 1)
            offer->setData(tr("未报价"), Qt::DisplayRole);
        else if (status == 2 || status == 3)
            offer->setData(price, Qt::DisplayRole);
        offer->setFont(font);
        offer->setTextAlignment(Qt::AlignCenter);
        offer->setForeground(QColor(255, 68, 0));
        items << offer;

        auto *detail = new QStandardItem(tr("[  详情  ]"));
        detail->setFont(font);
        detail->setTextAlignment(Qt::AlignCenter);
        detail->setForeground(QColor(255, 68, 0));
        items << detail;

        QString stateText;
        QString actionText;
        // State 0 has only an action, 1 has both texts and 2 only the state. A missing status
        // reads as 0.
        if (lineStatus == 0) {
            actionText = tr("生产");
        } else if (lineStatus == 1) {
            stateText = tr("已生产");
            actionText = tr("发货");
        } else if (lineStatus == 2) {
            stateText = tr("已发货");
        }
        auto *operation = new QStandardItem;
        operation->setData(stateText, Qt::UserRole + 1);
        // The action is for factory users only, so for others a line in state 0 has an empty cell.
        if (factory)
            operation->setData(actionText, Qt::UserRole + 2);
        items << operation;
        m_model->appendRow(items);
    }
}

void OrderPlaceDetailTableView::onChecked(bool checked)
{
    for (int row = 0; row < m_model->rowCount(); ++row) {
        // Row state and item have to change together: selection is read from the first, painting
        // from the second.
        setRowChecked(row, checked);
        if (QStandardItem *item = m_model->item(row, 0)) {
            item->setData(checked ? kDetailChecked : kDetailUnchecked, Qt::DecorationRole);
            item->setData(checked, Qt::UserRole + 1);
        }
    }
    // Emitted once after the loop, so listeners see the final state and not one call for each row.
    emit checkStateChanged();
}

QWidget *OrderPlaceDetailTableView::ancestor(int level) const
{
    QWidget *widget = const_cast<OrderPlaceDetailTableView *>(this);
    // Level 0 is the table itself and 1 its parent; the walk ends with null when the tree is
    // shallower than asked.
    for (int i = 0; i < level && widget; ++i)
        widget = widget->parentWidget();
    return widget;
}

void OrderPlaceDetailTableView::mousePressEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->pos());
    if (event->button() == Qt::LeftButton && index.isValid()) {
        const int row = index.row();
        if (index.column() == 0) {
            const bool checked = !isRowChecked(row);
            setRowChecked(row, checked);
            if (QStandardItem *item = m_model->item(row, 0)) {
                item->setData(checked ? kDetailChecked : kDetailUnchecked, Qt::DecorationRole);
                item->setData(checked, Qt::UserRole + 1);
            }
            // Follows the row's change, because isAllChecked has to count the new state before the
            // header shows it.
            m_header->setChecked(isAllChecked());
            emit checkStateChanged();
        } else if (index.column() == detailColumn()) {
            QSet<QString> further;
            QSqlQuery query(Fendal::VDataBase::getInstance()->getDataBase());
            // Only attributes whose format is not a default one go to the dialog. If the query
            // fails the set stays empty and the dialog gets no values.
            if (query.exec(QStringLiteral("SELECT id FROM new_format WHERE is_default = 0")))
                while (query.next())
                    further.insert(query.value(0).toString());
            const QVariantMap line = m_dataList.value(row).toMap();
            QVariantMap values;
            for (const QVariant &a : line.value(QStringLiteral("attr")).toList()) {
                const QVariantMap attr = a.toMap();
                const QString fid = attr.value(QStringLiteral("fid")).toString();
                if (further.contains(fid))
                    values.insert(fid, attr.value(QStringLiteral("value")).toString());
            }
            // The level counts the widgets around the table, so nesting the table differently
            // changes the dialog's parent.
            auto *dialog = new OrderPlaceFormatDetailDialog(ancestor(5), values);
            dialog->setRules(line.value(QStringLiteral("rules")).toString());
            dialog->setTitle(tr("详细信息"));
            // The same factory test as in fillRows, so a click acts only where an action text is
            // shown. The whole cell reacts, and state 2 emits nothing.
            dialog->show();
        } else if (index.column() == operationColumn() && Fendal::VSetting().isFactory()) {
            const QVariantMap line = m_dataList.value(row).toMap();
            const int id = line.value(QStringLiteral("id")).toInt();
            const int status = line.value(QStringLiteral("status")).toInt();
            if (status == 0)
                emit productClicked(id);
            else if (status == 1)
                emit deliverClicked(id);
        }
    }
    OrderCommonTableView::mousePressEvent(event);
}

void OrderPlaceDetailTableView::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->pos());
    if (!index.isValid())
        return;
    if (index.column() == 1) {
        const QString path = index.data(Qt::DecorationRole).toString();
        QPixmap picture(path);
        if (picture.isNull())
            return;
        // Repeats the delegate's margin of 10 and its vertical centring, so that only a double
        // click on the picture counts. A picture of 100 by 180 becomes 50 by 90; in a row 100 high
        // it reacts from 10 to 60 across and from 5 to 95 down.
        if (picture.height() > 90)
            picture = picture.scaledToHeight(90, Qt::SmoothTransformation);
        const QRect cell = visualRect(index);
        const int top = cell.top() + (cell.height() - picture.height()) / 2;
        const QPoint pos = event->pos();
        if (pos.x() >= cell.left() + 10 && pos.x() <= cell.left() + 10 + picture.width() && pos.y() >= top
            && pos.y() <= top + picture.height()) {
            auto *viewer = new OrderImageViewer(window());
            viewer->showImage(path);
            viewer->show();
        }
        return;
    }
    if (index.column() == offerColumn() && index.data(Qt::DisplayRole).toString() == tr("点击报价")) {
        // The prompt is cleared before the base class sees the double click, so that an editor
        // starts empty. If it is committed empty, the delegate's setModelData puts the prompt
        // back. Other cells never reach the base class from here.
        m_model->setData(index, QString(), Qt::DisplayRole);
        OrderCommonTableView::mouseDoubleClickEvent(event);
    }
}

/*
 * Shows one page of cart lines and lets the user tick, resize, delete and enlarge them. m_dataList
 * holds the rows as data and m_model holds what is drawn; a row has the same number in both, and
 * each change has to reach both. A new amount goes from the cell's editor through OnAmountChanged
 * to the model, the list and the shopping_cart table, and then amountsChanged tells the page to
 * count again. Deleting is only requested by signal; the page does the work and reloads.
 */
#include "ordercartmaintableview.h"

#include "money.h"
#include "ordercartmaindelegate.h"
#include "ordercellamountwgt.h"
#include "ordercommonheaderview.h"
#include "orderimageviewer.h"
#include "vdatabase.h"

#include <QDebug>

#include <algorithm>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRegExpValidator>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardItemModel>

namespace {

const char *const kCartChecked = ":/images/order_tableview_checked.png";
const char *const kCartUnchecked = ":/images/order_tableview_unchecked.png";

} // namespace

OrderCartMainTableView::OrderCartMainTableView(OrderCartMainWgt *page, QWidget *parent)
    : OrderCommonTableView(parent)
    , m_page(page)
{
    setItemDelegate(new OrderCartMainDelegate(this));
}

// Reads the ticks from m_dataList, not from CheckRole, which only mirrors them. Despite the name
// each entry is a map of id and count, so callers can add up pieces without another look at the
// rows.
QVariantList OrderCartMainTableView::selectPrimaryKeys()
{
    QVariantList keys;
    for (const QVariant &row : qAsConst(m_dataList)) {
        const QVariantMap map = row.toMap();
        if (map.value(QStringLiteral("checked")).toBool())
            keys << QVariantMap{{QStringLiteral("id"), map.value(QStringLiteral("id"))},
                                {QStringLiteral("count"), map.value(QStringLiteral("count"))}};
    }
    return keys;
}

// Appends one model row per entry of m_dataList and uses the list index as the model row, so the
// model has to be empty when this starts. The cells are appended in column order, 0 to 5, which
// the delegate and the mouse handlers rely on.
void OrderCartMainTableView::fillRows()
{
    for (int r = 0; r < m_dataList.size(); ++r) {
        QVariantMap map = m_dataList.at(r).toMap();
        // a line holds at least one piece: one kept with none is one piece
        // at the money it was kept with
        if (map.value(QStringLiteral("count")).toInt() < 1) {
            map.insert(QStringLiteral("count"), 1);
            m_dataList[r] = map;
        }
        QList<QStandardItem *> items;
        auto *check = new QStandardItem;
        check->setData(QLatin1String(kCartUnchecked), Qt::DecorationRole);
        check->setData(false, CheckRole);
        items << check;
        auto *product = new QStandardItem;
        product->setData(map.value(QStringLiteral("file")).toString(), FileRole);
        product->setData(map.value(QStringLiteral("name")).toString(), NameRole);
        items << product;
        auto *rules = new QStandardItem(map.value(QStringLiteral("rules")).toString());
        rules->setTextAlignment(Qt::AlignCenter);
        rules->setFont(QFont(tr("微软雅黑"), 11));
        rules->setForeground(QColor(83, 83, 83));
        items << rules;
        auto *price = new QStandardItem;
        price->setData(map.value(QStringLiteral("money_unit")).toString(), MoneyUnitRole);
        price->setData(map.value(QStringLiteral("unit")).toInt(), UnitRole);
        // a total that is no amount is no total: none, never 0
        bool priced = false;
        const qint64 total = Money::fromVariant(map.value(QStringLiteral("money_all")), Money::Cents, &priced);
        price->setData(priced ? QVariant(total) : QVariant(), MoneyAllRole);
        // This copy is left alone when the amount changes; OnAmountChanged works out each new
        // total from it.
        price->setData(priced ? QVariant(total) : QVariant(), LoadedMoneyAllRole);
        items << price;
        // An empty item keeps column 4 in place; the editor set on this cell below covers it.
        items << new QStandardItem(QString());
        auto *remove = new QStandardItem;
        remove->setData(QStringLiteral(":/images/delOption.png"), Qt::DecorationRole);
        items << remove;
        m_model->appendRow(items);

        auto *amount = new OrderCellAmountWgt(150, this);
        amount->setRowColumn(r, 4);
        amount->setAmount(map.value(QStringLiteral("count")).toString());
        // a line holds at least one piece: 0 is refused as it is typed, as
        // the checkout's card does
        QLineEdit *line = amount->amountLine();
        // The line edit does not delete a validator that is replaced, so the old one is removed by
        // hand. The new pattern takes 1 to 9999 without a leading zero.
        delete line->validator();
        line->setValidator(new QRegExpValidator(QRegExp(QStringLiteral("[1-9][0-9]{0,3}")), line));
        line->installEventFilter(this);
        setIndexWidget(m_model->index(r, 4), amount);
        // Connected after the amount is set, so filling a row cannot run OnAmountChanged and write
        // to the database.
        connect(amount, &OrderCellAmountWgt::amountChanged, this, &OrderCartMainTableView::OnAmountChanged);
    }
}

// Looks at the amount fields as they lose focus or get Enter, and passes the event on. A filter
// runs before the field itself, so on Enter the stored amount is back before the field handles the
// key.
bool OrderCartMainTableView::eventFilter(QObject *watched, QEvent *event)
{
    auto *line = qobject_cast<QLineEdit *>(watched);
    if (line && event->type() == QEvent::FocusOut) {
        showStoredAmount(line);
    } else if (line && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            showStoredAmount(line);
    }
    return OrderCommonTableView::eventFilter(watched, event);
}

// A field left empty (0 never gets in) shows again the pieces the line
// holds, so what it shows is what is stored and totalled.
void OrderCartMainTableView::showStoredAmount(QLineEdit *line)
{
    bool valid = false;
    if (line->text().trimmed().toInt(&valid) >= 1 && valid)
        return;
    // The field does not know its row, so the row is found by comparing each row's editor.
    for (int row = 0; row < m_model->rowCount(); ++row) {
        auto *editor = qobject_cast<OrderCellAmountWgt *>(indexWidget(m_model->index(row, 4)));
        if (!editor || editor->amountLine() != line)
            continue;
        // Without the block, putting the old text back would count as a new amount; the earlier
        // block state is restored afterwards.
        const bool blocked = line->blockSignals(true);
        line->setText(m_dataList.value(row).toMap().value(QStringLiteral("count")).toString());
        line->blockSignals(blocked);
        return;
    }
}

// Changes only what is drawn. The tick that counts is set by setRowChecked, so callers do both.
void OrderCartMainTableView::showRowCheck(int row, bool checked)
{
    QStandardItem *item = m_model->item(row, 0);
    if (!item)
        return;
    item->setData(QLatin1String(checked ? kCartChecked : kCartUnchecked), Qt::DecorationRole);
    item->setData(checked, CheckRole);
}

void OrderCartMainTableView::mousePressEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->pos());
    if (event->button() == Qt::LeftButton && index.isValid()) {
        const int row = index.row();
        if (index.column() == 0) {
            const bool checked = !isRowChecked(row);
            setRowChecked(row, checked);
            showRowCheck(row, checked);
            // The row's tick has to be set before this, since isAllChecked() decides whether the
            // header's box is ticked too.
            m_header->setChecked(isAllChecked());
            emit checkStateChanged();
        } else if (index.column() == 5) {
            const int id = m_dataList.value(row).toMap().value(QStringLiteral("id")).toInt();
            // The page answers this at once, with a dialog and a reload that replaces the rows, so
            // index and row must not be used after it.
            emit deletePressed(true, QVariantList{id});
        }
    }
    OrderCommonTableView::mousePressEvent(event);
}

// Opens the large picture only for a double click on the picture itself. The position is worked
// out as the delegate's paint() does it, 10 from the left and centred in height, so the two have
// to change together.
void OrderCartMainTableView::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->pos());
    if (index.isValid() && index.column() == 1) {
        const QString file = index.data(FileRole).toString();
        const QPixmap picture = OrderCartMainDelegate::productPicture(file);
        const QRect cell = visualRect(index);
        const int cellHeight = cell.bottom() - cell.top() + 1;
        const int left = cell.left() + 10;
        const int top = cell.top() + (cellHeight - picture.height()) / 2;
        const QPoint pos = event->pos();
        if (!picture.isNull() && pos.x() >= left && pos.x() <= left + picture.width() && pos.y() >= top
            && pos.y() <= top + picture.height()) {
            auto *viewer = new OrderImageViewer(window());
            viewer->showImage(file);
            viewer->show();
        }
    }
    OrderCommonTableView::mouseDoubleClickEvent(event);
}

// The header is set first because onChecked touches only the rows and then emits
// checkStateChanged, on which the page copies the header's state into its own box. The other way
// round, that box would fall back to the old state.
void OrderCartMainTableView::setAllChecked(bool checked)
{
    m_header->setChecked(checked);
    onChecked(checked);
}

void OrderCartMainTableView::onChecked(bool checked)
{
    for (int row = 0; row < m_model->rowCount(); ++row) {
        setRowChecked(row, checked);
        showRowCheck(row, checked);
    }
    emit checkStateChanged();
}

void OrderCartMainTableView::OnAmountChanged(int row, int, int amount)
{
    QStandardItem *price = m_model->item(row, 3);
    if (!price)
        return;
    auto *editor = qobject_cast<OrderCellAmountWgt *>(indexWidget(m_model->index(row, 4)));
    // The editor reports every keystroke: a field emptied on the way to a
    // new number is no amount, and the line keeps the last one it had.
    if (editor) {
        // The field's text replaces the reported amount; the argument counts only when the cell
        // has no editor.
        bool valid = false;
        const int typed = editor->amountLine()->text().trimmed().toInt(&valid);
        if (!valid || typed < 1)
            return;
        amount = typed;
    }
    if (amount < 1)
        return;
    // the piece's price times the pieces (a line kept with none was one piece);
    // a total that is no amount stays as it is kept, and past what cents
    // hold it is none
    const QVariant loadedTotal = price->data(LoadedMoneyAllRole);
    // Held to at least 1, so the total is not shared out over zero pieces. With 2 pieces loaded at
    // 3000 cents, 5 pieces come to 7500. Starting from the loaded total keeps rounding from adding
    // up: 3 pieces at 1000 changed to 1 and back give 1000, where going on from a rounded 333
    // would give 999.
    const int loadedAmount = editor ? std::max(1, editor->baseAmount().toInt()) : 1;
    bool priced = loadedTotal.isValid();
    const qint64 total = priced ? Money::share(loadedTotal.toLongLong(), amount, loadedAmount, &priced) : 0;
    price->setData(priced ? QVariant(total) : QVariant(), MoneyAllRole);

    // The list follows the editor, because ticks, piece counts and checkout are all read from it.
    QVariantMap map = m_dataList.value(row).toMap();
    if (priced)
        map.insert(QStringLiteral("money_all"), Money::shortText(total));
    map.insert(QStringLiteral("count"), amount);
    if (row >= 0 && row < m_dataList.size())
        m_dataList[row] = map;

    QSqlQuery query(Fendal::VDataBase::getInstance()->getDataBase());
    // Without a usable total only the amount is written, so money_all stays in the database as it
    // was. The values are bound by position; the id comes last in both statements.
    if (priced) {
        query.prepare(QStringLiteral("UPDATE shopping_cart SET amount = ?, money_all = ? WHERE id = ?"));
        query.addBindValue(amount);
        query.addBindValue(Money::toDouble(total));
    } else {
        query.prepare(QStringLiteral("UPDATE shopping_cart SET amount = ? WHERE id = ?"));
        query.addBindValue(amount);
    }
    query.addBindValue(map.value(QStringLiteral("id")).toInt());
    if (!query.exec())
        qDebug() << "query error =" << query.lastError().text();
    emit amountsChanged();
}

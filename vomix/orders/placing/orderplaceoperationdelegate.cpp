/*
 * Draws and edits table cells by column, where n is the number of attribute labels of the parent
 * table: 0 is the picture, 1 to n are attributes, n + 2 is the delete icon, and the rest is left
 * to the base class. The model's roles carry the data: UserRole + 1 holds the options, + 2 the
 * chosen one, + 3 the attribute's label and + 4 its plain text. A finished edit is written back to
 * these roles and then announced by dynamicAttrValueChanged, so that the table can record it.
 */
#include "orderplaceoperationdelegate.h"

#include "cellitemdelegate.h"
#include "cellitemtableview.h"
#include "orderplaceoperationtableview.h"
#include "photomanager.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QPainter>
#include <QPixmap>
#include <QStandardItemModel>

OrderPlaceOperationDelegate::OrderPlaceOperationDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
    , m_font(QStringLiteral("微软雅黑"), 11, 57)
    , m_pen(QColor(56, 56, 56), 2.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin)
{
}

// Asked of the table at each call, so a change of its labels takes effect at once. The delegate's
// parent must be that table: with another parent the count is 0 and no column is an attribute.
int OrderPlaceOperationDelegate::attributeCount() const
{
    auto *table = qobject_cast<OrderPlaceOperationTableView *>(parent());
    return table ? table->dynamicHeaderLabels().size() : 0;
}

// With 3 labels, columns 1 to 3 are attributes, 4 holds the details and 5 the delete icon.
bool OrderPlaceOperationDelegate::isAttributeColumn(const QModelIndex &index) const
{
    return index.column() >= 1 && index.column() <= attributeCount();
}

void OrderPlaceOperationDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                        const QModelIndex &index) const
{
    const QRect rect = option.rect;
    const int n = attributeCount();
    if (index.column() == 0) {
        // The role holds a path, not a pixmap. A picture that can't be loaded leaves the cell
        // empty.
        QPixmap picture(index.data(Qt::DecorationRole).toString());
        if (picture.isNull())
            return;
        // A ratio stays 0 while that side fits, and the side that overruns more sets the scale:
        // 280x100 gives 2 against 1.1 and becomes 140x50. If both fit, the height rules and small
        // pictures grow, 60x45 to 120x90.
        const double rw = picture.width() > m_pictureWidth ? double(picture.width()) / m_pictureWidth : 0;
        const double rh = picture.height() > m_pictureHeight ? double(picture.height()) / m_pictureHeight : 0;
        picture = rw > rh ? picture.scaledToWidth(m_pictureWidth, Qt::SmoothTransformation)
                          : picture.scaledToHeight(m_pictureHeight, Qt::SmoothTransformation);
        painter->drawPixmap(rect.left() + m_margin, rect.top() + (rect.height() - picture.height()) / 2, picture);
        return;
    }
    if (index.column() >= 1 && index.column() <= n) {
        // The view uses the same painter for other cells, so font and pen are put back by
        // restore() below.
        painter->save();
        painter->setFont(m_font);
        painter->setPen(m_pen);
        // A chosen option wins over the plain text in UserRole + 4. If its picture doesn't load,
        // arrow and text are still drawn.
        const QVariantMap selected = index.data(Qt::UserRole + 2).toMap();
        if (!selected.isEmpty()) {
            QPixmap picture(PhotoManager::cachePathForUrl(selected.value(QStringLiteral("image")).toString()));
            if (!picture.isNull()) {
                picture = picture.width() > picture.height() ? picture.scaledToWidth(50, Qt::FastTransformation)
                                                             : picture.scaledToHeight(50, Qt::FastTransformation);
                painter->drawPixmap(rect.left() + 40, rect.top() + 20, picture);
            }
            painter->drawPixmap(rect.left() + 100, rect.top() + 40, QPixmap(QStringLiteral(":/images/arrow_down_small.png")));
            // This overload takes the start of the text's baseline, not its top left corner.
            painter->drawText(QPoint(rect.left() + 40, rect.top() + 80), selected.value(QStringLiteral("text")).toString());
        } else {
            const QString text = index.data(Qt::UserRole + 4).toString();
            const QFontMetrics metrics(m_font);
            QRect box(0, 0, metrics.horizontalAdvance(text), metrics.height());
            box.moveCenter(rect.center());
            painter->drawText(box, Qt::AlignCenter, text);
        }
        painter->restore();
        return;
    }
    if (index.column() == n + 2) {
        const QPixmap picture(index.data(Qt::DecorationRole).toString());
        if (!picture.isNull())
            painter->drawPixmap(rect.left() + (rect.width() - picture.width()) / 2,
                                rect.top() + (rect.height() - picture.height()) / 2, picture);
        return;
    }
    QStyledItemDelegate::paint(painter, option, index);
}

QWidget *OrderPlaceOperationDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                                   const QModelIndex &index) const
{
    // Without an editor the picture, details and delete cells can't be edited.
    if (!isAttributeColumn(index))
        return nullptr;
    const QVariantList options = index.data(Qt::UserRole + 1).toList();
    if (options.isEmpty())
        return QStyledItemDelegate::createEditor(parent, option, index);

    auto *list = new CellItemTableView(parent);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A view doesn't own its delegate or model; as children of the list both are deleted with it.
    list->setItemDelegate(new CellItemDelegate(list));
    auto *model = new QStandardItemModel(options.size(), 2, list);
    list->setModel(model);
    list->verticalHeader()->setDefaultSectionSize(80);
    list->setColumnWidth(0, 130);
    list->setColumnWidth(1, 100);
    list->horizontalHeader()->hide();
    list->verticalHeader()->hide();
    list->setStyleSheet(QStringLiteral("border:0px;"));
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    return list;
}

// Fills the list made by createEditor: text in column 0 under UserRole + 10, picture in column 1
// under + 11. setModelData reads the same places, so the two must change together.
void OrderPlaceOperationDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *list = qobject_cast<CellItemTableView *>(editor);
    if (!list) {
        QStyledItemDelegate::setEditorData(editor, index);
        return;
    }
    const QVariantList options = index.data(Qt::UserRole + 1).toList();
    QAbstractItemModel *model = list->model();
    for (int i = 0; i < options.size() && i < model->rowCount(); ++i) {
        const QVariantMap option = options.at(i).toMap();
        model->setData(model->index(i, 0), option.value(QStringLiteral("text")).toString(), Qt::UserRole + 10);
        model->setData(model->index(i, 1), option.value(QStringLiteral("image")).toString(), Qt::UserRole + 11);
    }
}

void OrderPlaceOperationDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                               const QModelIndex &index) const
{
    if (!isAttributeColumn(index))
        return;
    const QString attr = index.data(Qt::UserRole + 3).toString();
    if (auto *list = qobject_cast<CellItemTableView *>(editor)) {
        const QModelIndexList rows = list->selectionModel() ? list->selectionModel()->selectedRows() : QModelIndexList();
        // Closing the list without a selection keeps the old value and sends no signal.
        if (rows.isEmpty())
            return;
        const int r = rows.first().row();
        const QString text = list->model()->index(r, 0).data(Qt::UserRole + 10).toString();
        const QString image = list->model()->index(r, 1).data(Qt::UserRole + 11).toString();
        model->setData(index, QVariantMap{{QStringLiteral("text"), text}, {QStringLiteral("image"), image}},
                       Qt::UserRole + 2);
        emit dynamicAttrValueChanged(index.row(), attr, text);
        return;
    }
    // The stock text editor offers its content as the "text" property. The value goes into
    // UserRole + 4, which paint() draws, and into DisplayRole, from which the next edit starts.
    const QString value = editor->property("text").toString();
    model->setData(index, value, Qt::UserRole + 4);
    model->setData(index, value, Qt::DisplayRole);
    emit dynamicAttrValueChanged(index.row(), attr, value);
}

void OrderPlaceOperationDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                                       const QModelIndex &index) const
{
    const int count = index.data(Qt::UserRole + 1).toList().size();
    if (count == 0) {
        QStyledItemDelegate::updateEditorGeometry(editor, option, index);
        return;
    }
    const QRect cell = option.rect;
    // Opens the list right under the cell, wide enough for its columns of 130 and 100. Each option
    // gets 90 pixels though a row takes 80, so 3 options make 270 pixels for 240 of rows.
    editor->setGeometry(QRect(QPoint(cell.left(), cell.bottom() + 1), QPoint(cell.left() + 230, cell.bottom() + 90 * count)));
}

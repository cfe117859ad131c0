/*
 * Draws each photo tile as a white card with the picture and a delete caption, and supplies the
 * button that acts as the tile's editor. isAddTile() separates the add tile from photos in
 * painting, editor creation and editor data alike, so a change to its mark affects all three.
 */
#include "caseeditdelegate.h"

#include "button.h"
#include "fittedthumbdelegate.h"

#include <QLabel>
#include <QPainter>

namespace {
constexpr int AddTileMark = -1000;
}

CaseEditDelegate::CaseEditDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

bool CaseEditDelegate::isAddTile(const QModelIndex &index)
{
    // Compared as text, so the mark may be stored as a number or a string. On photo tiles the same
    // role holds the id that setEditorData() gives to the button.
    const QVariant mark = index.data(Qt::UserRole + 1);
    return mark.isValid() && mark.toString() == QString::number(AddTileMark);
}

void CaseEditDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const int x = option.rect.x();
    const int y = option.rect.y();
    const int w = option.rect.width();
    const int h = option.rect.height();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(Qt::gray, 2));
    painter->setFont(QFont(QStringLiteral("微软雅黑"), 10));
    painter->translate(x + 10, y + 5);
    // The first row starts 5 lower. With 150 by 150 tiles the card covers y 5 to 144 for the tile
    // at y 0, and y 150 to 284 for the tile at y 150.
    const QRect card = y != 0 ? QRect(QPoint(0, -5), QPoint(w - 21, h - 21)) : QRect(QPoint(0, 0), QPoint(w - 21, h - 11));
    painter->drawRect(card);
    // Filling after the outline covers the part of the line that lies inside the card.
    painter->fillRect(card, Qt::white);
    painter->resetTransform();
    // opt.rect already holds the tile's position, so the card's offset must be gone before
    // drawItem(); only a shift of 5 down remains.
    painter->translate(0, 5);
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    // the photo whole and in its own colours, a chosen one framed
    FittedThumbDelegate::drawItem(painter, opt);
    painter->resetTransform();
    painter->translate(x + 10, y + 5);
    if (!isAddTile(index)) {
        painter->setPen(QColor(102, 102, 102));
        painter->drawText(QRect(QPoint(w - 61, h - 41), QPoint(w - 12, h - 22)), Qt::AlignCenter, tr("删除"));
    }
    painter->restore();
}

QSize CaseEditDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    return QSize(150, 150);
}

QWidget *CaseEditDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    // A plain label leaves the add tile with nothing that could ask for a deletion.
    if (isAddTile(index)) {
        auto *label = new QLabel(parent);
        label->setStyleSheet(QStringLiteral("background-color: white;"));
        return label;
    }
    auto *button = new Button(parent);
    button->setObjectName(QStringLiteral("deleteButton"));
    button->setBackgroundColor(QStringLiteral("white"));
    button->setFixedSize(50, 20);
    button->setText(tr("删除"));
    button->setTextColor(QStringLiteral("blue"));
    button->setUnderline();
    connect(button, &Button::mousePressed, this, &CaseEditDelegate::sDelClick);
    return button;
}

void CaseEditDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    if (isAddTile(index)) {
        QStyledItemDelegate::setEditorData(editor, index);
        return;
    }
    if (auto *button = qobject_cast<Button *>(editor))
        button->setId(index.data(Qt::UserRole + 1).toString());
}

void CaseEditDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                            const QModelIndex &) const
{
    const int right = option.rect.right();
    const int bottom = option.rect.bottom();
    // For a 150 by 150 tile at 0,0 this is x 89 to 138 and y 114 to 143. The button's fixed height
    // of 20 ends it at y 133, the same rows as the caption drawn by paint().
    editor->setGeometry(QRect(QPoint(right - 60, bottom - 35), QPoint(right - 11, bottom - 6)));
}

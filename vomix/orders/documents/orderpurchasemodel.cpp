/*
 * Lays out one order line as a fixed-height cell: the picture on the left, name and note at the
 * upper right, an attribute grid below them. The constructor builds the frame with empty labels;
 * setOrder then fills them and calls buildAttributeGrid, which adds a caption and a value label
 * per attribute. Grid labels are added and none are removed, so a cell takes one line and another
 * line needs a new cell. No pointer to the line is kept in the cell.
 */
#include "orderpurchasemodel.h"

#include "orderdata.h"
#include "orderlinesheet.h"
#include "photomanager.h"
#include "plaintext.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Two-pixel separator: the thin side is fixed and the other is left to the layout, so a vertical
// rule stretches with its row and a horizontal one with its column.
QFrame *purchaseCellRule(QFrame::Shape shape, QWidget *parent)
{
    auto *frame = new QFrame(parent);
    frame->setFrameShape(shape);
    frame->setFrameShadow(QFrame::Sunken);
    if (shape == QFrame::VLine)
        frame->setFixedWidth(2);
    else
        frame->setFixedHeight(2);
    return frame;
}

} // namespace

OrderPurchaseModel::OrderPurchaseModel(QWidget *parent)
    : QWidget(parent)
    , m_lbPhoto(new QLabel(this))
    , m_lblPname(new QLabel(this))
    , m_lblNote(new QLabel(this))
    , m_infoLay(new QGridLayout)
{
    setFixedHeight(230);
    resize(862, 230);
    setFont(QFont(QStringLiteral("微软雅黑"), 11));
    m_lbPhoto->setObjectName(QStringLiteral("lbPhoto"));
    m_lbPhoto->setFixedSize(120, 150);
    m_lblPname->setObjectName(QStringLiteral("lblPname"));
    m_lblNote->setObjectName(QStringLiteral("lblNote"));

    auto *nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(tr("产品名称："), this));
    nameRow->addWidget(m_lblPname, 1);
    auto *noteRow = new QHBoxLayout;
    noteRow->addWidget(new QLabel(tr("备注："), this));
    noteRow->addWidget(m_lblNote, 1);
    auto *texts = new QVBoxLayout;
    texts->addLayout(nameRow);
    texts->addSpacing(60);
    texts->addLayout(noteRow);
    texts->addStretch();

    // The stretches below and to the right of the grid take the spare room, so a few attributes
    // stay packed at the top left instead of spreading over the cell.
    auto *attributes = new QWidget;
    auto *attributeColumn = new QHBoxLayout(attributes);
    auto *gridHolder = new QVBoxLayout;
    gridHolder->addLayout(m_infoLay);
    gridHolder->addStretch();
    attributeColumn->addLayout(gridHolder);
    attributeColumn->addStretch();
    auto *attributeScroll = new QScrollArea(this);
    attributeScroll->setFrameShape(QFrame::NoFrame);
    attributeScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    attributeScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    attributeScroll->setWidgetResizable(true);
    attributeScroll->setWidget(attributes);

    auto *right = new QVBoxLayout;
    right->addLayout(texts);
    right->addWidget(purchaseCellRule(QFrame::HLine, this));
    right->addWidget(attributeScroll, 1);

    auto *contents = new QWidget;
    auto *row = new QHBoxLayout(contents);
    row->addWidget(m_lbPhoto, 0, Qt::AlignTop);
    row->addWidget(purchaseCellRule(QFrame::VLine, this));
    row->addLayout(right, 1);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setWidget(contents);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);
}

void OrderPurchaseModel::setOrder(OrderData *line)
{
    PlainText::show(m_lblPname, line->product_name);
    PlainText::show(m_lblNote, line->note);
    // nothing is downloaded here: the cell shows what the cache holds
    const QPixmap picture(PhotoManager::cachePathForUrl(line->file_url));
    m_lbPhoto->setScaledContents(false);
    // The canvas size repeats the label's fixed 120 by 150; change both together, since the label
    // does not scale what it is given.
    m_lbPhoto->setPixmap(OrderLineSheet::canvas(picture, QSize(120, 150), 100, 120, 100, 120));
    buildAttributeGrid(line);
}

void OrderPurchaseModel::buildAttributeGrid(OrderData *line)
{
    const QStringList labels = OrderLineSheet::attributeLabels(line->photo_id);
    // Has to run before the loop reads line->attributes.
    OrderLineSheet::refreshAttributes(line);
    for (int i = 0; i < labels.size(); ++i) {
        const QString &label = labels.at(i);
        // Fills downwards, then starts a new column pair: i = 8 gives row 2 and pair 1, so the
        // caption lands in column 2 and its value in column 3.
        const int row = i % 6;
        const int pair = i / 6;
        auto *caption = new QLabel(label + tr("："), this);
        caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_infoLay->addWidget(caption, row, 2 * pair);
        QString value = line->attributes.value(label).toString();
        // The line's own height and width stand in only when the attribute is empty; other empty
        // attributes get a blank label.
        if (value.isEmpty() && label == tr("总高"))
            value = line->height;
        else if (value.isEmpty() && label == tr("总宽"))
            value = line->width;
        auto *text = new QLabel(value, this);
        text->setFixedSize(120, 30);
        m_infoLay->addWidget(text, row, 2 * pair + 1);
    }
}

/*
 * Shows one order line in three columns, the photo, the main fields with the customer's note, and
 * a grid of attributes, and opens the two editors for it. setOrder fills the columns; the editors
 * answer through doUpdateOrder and editOrderOk, which renew the labels in place and emit
 * sUpdateMoney with the old and the new money. The line is held by a weak pointer, so the edit
 * slots look first whether it is still there. Each label in m_values carries its attribute name in
 * whatsThis, and the refreshes find its value by that name.
 */
#include "orderdetailwidgetnew.h"

#include "button.h"
#include "money.h"
#include "orderadd.h"
#include "orderdata.h"
#include "orderedit.h"
#include "orderlinesheet.h"
#include "photomanager.h"
#include "picturefetcher.h"
#include "plaintext.h"

#include <QApplication>
#include <QDesktopWidget>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

QLabel *detailValue(const char *name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFixedHeight(25);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

QFrame *detailRule(QWidget *parent)
{
    auto *frame = new QFrame(parent);
    frame->setFrameShape(QFrame::VLine);
    frame->setFrameShadow(QFrame::Sunken);
    frame->setFixedWidth(2);
    return frame;
}

Button *detailEditButton(const char *name, QWidget *parent)
{
    auto *button = new Button(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(QStringLiteral("修改"));
    button->setTextColor(QStringLiteral("blue"));
    button->setUnderline();
    return button;
}

// the four attributes that fall back to the line's own fields
QString detailOwnField(const OrderData &line, const QString &label)
{
    if (label == QObject::tr("总高"))
        return line.height;
    if (label == QObject::tr("总宽"))
        return line.width;
    if (label == QObject::tr("扇数"))
        return line.count;
    if (label == QObject::tr("型材颜色"))
        return line.color;
    return QString();
}

// Asked apart from detailOwnField, whose empty result can mean an empty field as well as a label
// without one. Both lists of names have to stay the same.
bool detailHasOwnField(const QString &label)
{
    return label == QObject::tr("总高") || label == QObject::tr("总宽") || label == QObject::tr("扇数")
           || label == QObject::tr("型材颜色");
}

} // namespace

OrderDetailWidgetNew::OrderDetailWidgetNew(QWidget *parent)
    : QWidget(parent)
    , m_lbPhoto(new QLabel(this))
    , m_lblName(detailValue("lblName", this))
    , m_lblColor(detailValue("lblColor", this))
    , m_lblPosition(detailValue("lblPosition", this))
    , m_lblWidth(detailValue("lblWidth", this))
    , m_lblHeight(detailValue("lblHeight", this))
    , m_lblCount(detailValue("lblCount", this))
    , m_lblArea(detailValue("lblArea", this))
    , m_lblPrice(detailValue("lblPrice", this))
    , m_lblMoney(detailValue("lblMoney", this))
    , m_textEdit(new QTextEdit(this))
    , m_btnEditUser(detailEditButton("btnEditUser", this))
    , m_btnEditFactor(detailEditButton("btnEditFactor", this))
    , m_infoLay(new QGridLayout)
{
    setFixedHeight(400);
    resize(884, 400);
    setFont(QFont(QStringLiteral("微软雅黑"), 11));
    m_lbPhoto->setObjectName(QStringLiteral("lbPhoto"));
    m_lbPhoto->setFixedSize(200, 300);
    m_textEdit->setObjectName(QStringLiteral("textEdit"));
    m_textEdit->setFrameShape(QFrame::NoFrame);
    m_textEdit->setStyleSheet(QStringLiteral("background-color: rgb(255, 255, 255);"));
    m_textEdit->setAlignment(Qt::AlignCenter);

    auto *middle = new QWidget(this);
    middle->setFixedWidth(300);
    auto *rows = new QGridLayout(middle);
    rows->setContentsMargins(15, 10, 0, 15);
    const QStringList captions { tr("产品名称："), tr("型材颜色："), tr("安装位置："), tr("总宽："), tr("总高："),
                                 tr("扇数："),     tr("面积："),     tr("单价："),     tr("金额：") };
    // Paired with the captions by index, so both lists must keep the same order and the same nine
    // entries.
    QLabel *values[] = { m_lblName, m_lblColor, m_lblPosition, m_lblWidth, m_lblHeight,
                         m_lblCount, m_lblArea, m_lblPrice, m_lblMoney };
    for (int row = 0; row < captions.size(); ++row) {
        auto *caption = new QLabel(captions.at(row), middle);
        caption->setFixedWidth(80);
        // Rows 0 and 5, the product name and the leaf count, keep the default left alignment.
        if (row != 0 && row != 5)
            caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        rows->addWidget(caption, row, 0);
        rows->addWidget(values[row], row, 1);
    }
    auto *noteCaption = new QLabel(tr("客户备注："), middle);
    noteCaption->setAlignment(Qt::AlignRight | Qt::AlignTop);
    // With nine captions in rows 0 to 8, the note takes row 9 and the button row 10.
    rows->addWidget(noteCaption, captions.size(), 0);
    rows->addWidget(m_textEdit, captions.size(), 1);
    auto *userRow = new QHBoxLayout;
    userRow->addStretch();
    userRow->addWidget(m_btnEditUser);
    userRow->addStretch();
    rows->addLayout(userRow, captions.size() + 1, 0, 1, 2);

    // Made without a parent, because the scroll area takes ownership of it in setWidget.
    auto *attributes = new QWidget;
    auto *gridRow = new QHBoxLayout(attributes);
    auto *gridColumn = new QVBoxLayout;
    m_infoLay->setContentsMargins(20, 0, -1, -1);
    gridColumn->addLayout(m_infoLay);
    // The stretches here and in the row take up the spare room; without them the resizable scroll
    // content would spread the grid apart.
    gridColumn->addStretch();
    gridRow->addLayout(gridColumn);
    gridRow->addStretch();
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->setWidget(attributes);
    auto *right = new QVBoxLayout;
    right->setContentsMargins(0, 10, 0, 15);
    right->addWidget(scroll, 1);
    auto *factoryRow = new QHBoxLayout;
    factoryRow->addStretch();
    factoryRow->addWidget(m_btnEditFactor);
    factoryRow->addStretch();
    right->addLayout(factoryRow);

    auto *outer = new QHBoxLayout(this);
    outer->addWidget(m_lbPhoto);
    outer->addWidget(detailRule(this));
    outer->addWidget(middle);
    outer->addWidget(detailRule(this));
    outer->addLayout(right, 1);

    connect(m_btnEditUser, &Button::clicked, this, &OrderDetailWidgetNew::doEditUser);
    connect(m_btnEditFactor, &Button::clicked, this, &OrderDetailWidgetNew::doFactory);
}

void OrderDetailWidgetNew::setOrder(OrderData *line, const QString &sizeState)
{
    // A null line empties the pointer, so the edit buttons do nothing, while the labels keep what
    // they show. The size state is applied in both cases.
    m_line = line ? line->watch() : std::weak_ptr<OrderData>();
    if (line) {
        fillColumn(*line);
        loadPhoto(*line);
        buildAttributeGrid(line);
    }
    setSizeState(sizeState);
}

void OrderDetailWidgetNew::setSizeState(const QString &sizeState)
{
    // Compared with the translated text, so the caller has to pass the state in the same language.
    // Any other state hides both edit buttons.
    const bool measuring = sizeState == tr("未量尺寸");
    m_btnEditUser->setVisible(measuring);
    m_btnEditFactor->setVisible(measuring);
}

void OrderDetailWidgetNew::fillColumn(const OrderData &line)
{
    PlainText::show(m_lblColor, line.color);
    PlainText::show(m_lblPosition, line.position);
    m_lblWidth->setText(line.width);
    m_lblHeight->setText(line.height);
    m_lblArea->setText(line.area);
    m_lblPrice->setText(line.price);
    m_lblMoney->setText(line.money_final);
    PlainText::show(m_lblName, line.product_name);
    // Set as plain text, so tags typed into the note appear as characters.
    m_textEdit->setPlainText(line.user_note);
    m_lblCount->setText(line.count);
}

void OrderDetailWidgetNew::loadPhoto(const OrderData &line)
{
    // The size is 0 for a missing file and for an empty one, so both are fetched. A url made of
    // just two quote marks counts as no picture. The fetch has to come before the pixmap is read
    // from the same path.
    const QString url = line.file_url;
    const QString path = PhotoManager::cachePathForUrl(url);
    // the wait is bounded by the command time-out, however slowly the server sends
    if (QFileInfo(path).size() == 0 && !url.isEmpty() && url != QLatin1String("''"))
        PictureFetcher::ensureCached(url, path);
    m_lbPhoto->setScaledContents(false);
    // The canvas has the label's fixed size of 200 by 300, so nothing needs scaling in the label.
    m_lbPhoto->setPixmap(OrderLineSheet::canvas(QPixmap(path), QSize(200, 300), 180, 260, 260, 260));
}

void OrderDetailWidgetNew::buildAttributeGrid(OrderData *line)
{
    const QStringList labels = OrderLineSheet::attributeLabels(line->photo_id);
    auto *nameCaption = new QLabel(tr("产品名称："), this);
    nameCaption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_infoLay->addWidget(nameCaption, 0, 0);
    m_gridName = PlainText::keep(new QLabel(line->product_name, this));
    m_gridName->setFixedSize(120, 30);
    m_infoLay->addWidget(m_gridName, 0, 1);

    // Stands ahead of the loop, which reads its values from line->attributes.
    OrderLineSheet::refreshAttributes(line);
    m_values.clear();
    int row = 0;
    int pair = 0;
    for (int i = 0; i < labels.size(); ++i) {
        const QString &label = labels.at(i);
        // Each pair of columns holds ten rows, and the product name has taken the first cell,
        // hence i + 1. Label 0 goes to row 1 of pair 0, label 8 to row 9, and label 9 to row 0 of
        // pair 1, which is columns 2 and 3.
        row = (i + 1) % 10;
        pair = (i + 1) / 10;
        auto *caption = new QLabel(label + tr("："), this);
        caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_infoLay->addWidget(caption, row, 2 * pair);
        QString value = line->attributes.value(label).toString();
        // An entered attribute goes first; the line's own field steps in only when that is empty.
        if (value.isEmpty() && detailHasOwnField(label))
            value = detailOwnField(*line, label);
        auto *text = PlainText::keep(new QLabel(value, this));
        text->setFixedSize(120, 30);
        // The key by which doUpdateOrder and editOrderOk find the value for this label again.
        text->setWhatsThis(label);
        m_infoLay->addWidget(text, row, 2 * pair + 1);
        m_values << text;
    }
    auto *noteCaption = new QLabel(tr("备注："), this);
    noteCaption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto *note = PlainText::keep(new QLabel(line->note, this));
    note->setToolTip(PlainText::toolTip(line->note));
    note->setFixedWidth(100);
    note->setWhatsThis(tr("备注"));
    // The note takes the cell after the last label. Nine labels end in row 9, so it moves to row 0
    // of the next pair; twelve end in row 2 of pair 1, so it goes to row 3. Without labels it sits
    // in row 1, under the product name.
    if (row == 9) {
        m_infoLay->addWidget(noteCaption, 0, 2 * pair + 2);
        m_infoLay->addWidget(note, 0, 2 * pair + 3);
    } else {
        m_infoLay->addWidget(noteCaption, row + 1, 2 * pair);
        m_infoLay->addWidget(note, row + 1, 2 * pair + 1);
    }
    // In the list as well, so editOrderOk renews the note from the attribute of that name;
    // doUpdateOrder passes it over, as it has no own field.
    m_values << note;
}

QWidget *OrderDetailWidgetNew::editorParent()
{
    // Climbs at most four parents and stops early at the topmost one. A widget without a parent
    // gives null, and the editor becomes a window of its own.
    QWidget *ancestor = this;
    for (int i = 0; i < 4 && ancestor->parentWidget(); ++i)
        ancestor = ancestor->parentWidget();
    return ancestor == this ? nullptr : ancestor;
}

void OrderDetailWidgetNew::place(QWidget *form)
{
    // Centres the form and lifts it by 55 pixels: an 800 by 600 form on a 1920 by 1080 desktop
    // goes to 560, 185.
    const QRect desktop = QApplication::desktop()->rect();
    form->move((desktop.width() - form->width()) / 2, (desktop.height() - form->height()) / 2 - 55);
}

void OrderDetailWidgetNew::doEditUser()
{
    // Empty once the line has been destroyed, and the click then does nothing.
    OrderData *line = m_line.lock().get();
    if (!line)
        return;
    // The form is made at the first click and used again later. The connection belongs inside this
    // block: made at each click, it would run doUpdateOrder several times for one save.
    if (!m_orderAdd) {
        m_orderAdd = new OrderAdd(editorParent());
        place(m_orderAdd);
        connect(m_orderAdd, qOverload<OrderData *, double>(&OrderAdd::sUpdataOrder), this,
                &OrderDetailWidgetNew::doUpdateOrder);
    }
    // Line, mode and colours are set at each opening, since the form may still hold those of the
    // last one.
    m_orderAdd->setOrderData(line);
    m_orderAdd->setMode(QStringLiteral("save"));
    m_orderAdd->loadAllColors();
    m_orderAdd->show();
}

void OrderDetailWidgetNew::doFactory()
{
    OrderData *line = m_line.lock().get();
    if (!line)
        return;
    // Made once like the other editor, but its mode is also set just once, as it does not change
    // here.
    if (!m_orderEdit) {
        m_orderEdit = new OrderEdit(editorParent());
        place(m_orderEdit);
        connect(m_orderEdit, &OrderEdit::sEditOrderOk, this, &OrderDetailWidgetNew::editOrderOk);
        m_orderEdit->setMode(QStringLiteral("order_save"));
    }
    m_orderEdit->setOrderData(line);
    m_orderEdit->show();
}

void OrderDetailWidgetNew::emitMoney(const OrderData &line, double change)
{
    // the editor reports new minus old: the old money is the new less that
    const qint64 now = Money::units(line.money_final);
    // With a new money of 120 and a change of 20, the old money sent is 100. The subtraction is
    // done in whole money units, so it adds no floating-point error.
    emit sUpdateMoney(Money::shortText(now - Money::fromDouble(change)), line.money_final);
}

void OrderDetailWidgetNew::doUpdateOrder(OrderData *line, double change)
{
    // The editor may hand back another object than the one it was given, so the line is watched
    // anew. It must not be null.
    m_line = line->watch();
    emitMoney(*line, change);
    for (QLabel *value : qAsConst(m_values)) {
        // Only the attributes with an own field are renewed here; the other labels keep their
        // text.
        if (detailHasOwnField(value->whatsThis()))
            PlainText::show(value, detailOwnField(*line, value->whatsThis()));
    }
    fillColumn(*line);
    // Set by buildAttributeGrid, so it is checked in case no grid was built.
    if (m_gridName)
        PlainText::show(m_gridName, line->product_name);
}

void OrderDetailWidgetNew::editOrderOk(OrderData *line, double change)
{
    m_line = line->watch();
    // Unlike doUpdateOrder, this renews all labels of the list, from line->attributes alone. In
    // the middle column the name, position, leaf count and customer note stay as they are.
    for (QLabel *value : qAsConst(m_values))
        PlainText::show(value, line->attributes.value(value->whatsThis()).toString());
    m_lblArea->setText(line->area);
    PlainText::show(m_lblColor, line->color);
    m_lblHeight->setText(line->height);
    m_lblWidth->setText(line->width);
    m_lblMoney->setText(line->money_final);
    m_lblPrice->setText(line->price);
    emitMoney(*line, change);
}

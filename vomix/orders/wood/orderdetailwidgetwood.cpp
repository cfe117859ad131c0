/*
 * Shows one line of a wood order as a panel with its picture, the user attributes and the factory
 * attributes, and opens an editor for either group. setOrder keeps a watch on the line rather than
 * owning it, and the later steps fetch the line again through orderLine, which gives null once it
 * is gone. The database supplies which labels to show, while the values come from the line's own
 * attribute maps. Each editor reports back by signal, and the handlers rewrite the existing value
 * labels in place; the wood editor's handler also passes the old and new final money on.
 */
#include "orderdetailwidgetwood.h"

#include "button.h"
#include "money.h"
#include "orderaddwood.h"
#include "orderdata.h"
#include "orderedit.h"
#include "photomanager.h"
#include "picturefetcher.h"
#include "plaintext.h"
#include "vdatabase.h"
#include "vsetting.h"

#include <QApplication>
#include <QDesktopWidget>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace {

// Serves both as the caption of the note and as the key its value label carries.
const QString kDetailNote = QStringLiteral("备注");
const QString kNotMeasured = QStringLiteral("未量尺寸");

QFont woodDetailFont()
{
    QFont font(QStringLiteral("微软雅黑"));
    font.setPointSize(11);
    return font;
}

QLabel *woodDetailCaption(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(woodDetailFont());
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

// The statement must yield a column named label and have one ? per value, as the values are bound
// by position. A failed query returns an empty list, which callers cannot tell from a product
// without labels.
QStringList woodDetailLabels(const QString &statement, const QVariantList &values)
{
    QStringList labels;
    QSqlQuery query(Fendal::VDataBase::getInstance()->getDataBase());
    query.prepare(statement);
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec())
        return labels;
    while (query.next())
        labels << query.value(QStringLiteral("label")).toString();
    return labels;
}

// label -> value of a reply's attribute list
void woodDetailAttributes(const QVariantList &list, QVariantMap &into)
{
    for (const QVariant &entry : list) {
        // insert replaces an existing key, so of two entries with one label the later wins, and
        // keys the list does not mention keep their old value.
        const QVariantMap attribute = entry.toMap();
        into.insert(attribute.value(QStringLiteral("label")).toString(), attribute.value(QStringLiteral("value")));
    }
}

Button *woodDetailEditButton(const QString &name, QWidget *parent)
{
    auto *button = new Button(parent);
    button->setObjectName(name);
    button->setText(QStringLiteral("修改"));
    button->setTextColors(QStringLiteral("blue"), QStringLiteral("blue"), QStringLiteral("blue"));
    button->setUnderline();
    return button;
}

QFrame *woodDetailLine(const QString &name, QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setObjectName(name);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setFixedWidth(2);
    return line;
}

} // namespace

// The photo label and the two grids start without a parent; the layouts built below adopt them.
// The company of the settings is read once here as m_cid, so a later change of that setting does
// not reach this panel.
OrderDetailWidgetWood::OrderDetailWidgetWood(QWidget *parent)
    : QWidget(parent)
    , m_lbPhoto(new QLabel)
    , m_infoLayUser(new QGridLayout)
    , m_infoLay(new QGridLayout)
    , m_cid(Fendal::VSetting().text(QStringLiteral("id")))
{
    setObjectName(QStringLiteral("OrderDetailWidgetWood"));
    setWindowTitle(QStringLiteral("Form"));
    resize(897, 400);
    setFixedHeight(400);

    auto *contents = new QWidget;
    contents->setStyleSheet(QStringLiteral("background-color: rgb(255, 255, 255);"));
    m_lbPhoto->setObjectName(QStringLiteral("lbPhoto"));
    m_lbPhoto->setFixedSize(200, 300);

    auto *user = new QWidget(contents);
    user->setFixedWidth(300);
    m_infoLayUser->setObjectName(QStringLiteral("infoLayUser"));
    m_infoLayUser->setContentsMargins(20, 0, 0, 0);
    m_btnEditUser = woodDetailEditButton(QStringLiteral("btnEditUser"), user);
    auto *userColumn = new QVBoxLayout(user);
    userColumn->addLayout(m_infoLayUser);
    userColumn->addStretch();
    userColumn->addWidget(m_btnEditUser, 0, Qt::AlignRight);

    auto *factoryScroll = new QScrollArea(contents);
    factoryScroll->setObjectName(QStringLiteral("scrollArea_2"));
    factoryScroll->setFrameShape(QFrame::NoFrame);
    factoryScroll->setWidgetResizable(true);
    auto *factory = new QWidget;
    m_infoLay->setObjectName(QStringLiteral("infoLay"));
    m_infoLay->setContentsMargins(20, 0, 0, 0);
    m_btnEditFactor = woodDetailEditButton(QStringLiteral("btnEditFactor"), factory);
    auto *factoryButtons = new QHBoxLayout;
    factoryButtons->addStretch();
    factoryButtons->addWidget(m_btnEditFactor);
    factoryButtons->addSpacing(20);
    auto *factoryColumn = new QVBoxLayout(factory);
    factoryColumn->setContentsMargins(0, 10, 0, 15);
    factoryColumn->addLayout(m_infoLay);
    factoryColumn->addStretch();
    factoryColumn->addLayout(factoryButtons);
    // setWidget takes ownership of the parentless widget, and the inner scroll area lets a long
    // factory list scroll without moving the picture or the user column.
    factoryScroll->setWidget(factory);

    auto *row = new QHBoxLayout(contents);
    row->addWidget(m_lbPhoto);
    row->addWidget(woodDetailLine(QStringLiteral("line"), contents));
    row->addWidget(user);
    row->addWidget(woodDetailLine(QStringLiteral("line_2"), contents));
    row->addWidget(factoryScroll, 1);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setWidget(contents);
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(scroll);

    connect(m_btnEditUser, &Button::clicked, this, &OrderDetailWidgetWood::doEditUser);
    connect(m_btnEditFactor, &Button::clicked, this, &OrderDetailWidgetWood::doFactory);
}

// The returned pointer holds no share in the line, so it is good only while the owner keeps the
// line. Fetch it anew in each method and test it for null instead of storing it.
OrderData *OrderDetailWidgetWood::orderLine() const
{
    return m_line.lock().get();
}

void OrderDetailWidgetWood::setOrder(OrderData *line, const QString &status)
{
    if (!line)
        return;
    // The watch has to be set first, because the three steps below take no argument and read the
    // line through orderLine. A null line returned above, leaving the panel on the line it had.
    m_line = line->watch();
    showPicture();
    fillFactoryInfo();
    fillUserInfo();
    applyStatus(status);
}

void OrderDetailWidgetWood::showPicture()
{
    const OrderData *line = orderLine();
    QPixmap picture;
    // A url made of just two single quotes counts as no picture, like an empty one. In that case,
    // or if loading fails, the pixmap stays null, both scalings are skipped and a plain white
    // canvas is shown.
    if (line && !line->file_url.isEmpty() && line->file_url != QLatin1String("''")) {
        // downloaded into the very file it is shown from, within the command
        // time-out
        const QString path = PhotoManager::cachePathForUrl(line->file_url);
        PictureFetcher::ensureCached(line->file_url, path);
        picture.load(path);
    }
    // Width is limited first, then height, each keeping the proportions. A 400 x 800 picture
    // becomes 180 x 360, then 130 x 260, and is drawn at (35, 20) on the 200 x 300 canvas.
    if (picture.width() > 180)
        picture = picture.scaledToWidth(180, Qt::FastTransformation);
    if (picture.height() > 260)
        picture = picture.scaledToHeight(260, Qt::FastTransformation);
    // A new pixmap has undefined content, so it is painted white in full before the picture goes
    // on. The inner block ends the painter before the canvas is handed to the label.
    QPixmap canvas(200, 300);
    {
        QPainter painter(&canvas);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 255, 255, 255));
        painter.drawRect(canvas.rect());
        if (!picture.isNull())
            painter.drawPixmap((200 - picture.width()) / 2, (300 - picture.height()) / 2, picture);
    }
    m_lbPhoto->setPixmap(canvas);
}

QLabel *OrderDetailWidgetWood::valueLabel(const QString &text, int width, const QString &label)
{
    auto *value = new QLabel(text);
    value->setFont(woodDetailFont());
    value->setFixedSize(width, 30);
    // The attribute's label is stored as the What's This text, which is the key editFactoryOk and
    // editOrderOk use to find the new value. Changing it here breaks their refresh.
    value->setWhatsThis(label);
    return value;
}

void OrderDetailWidgetWood::fillFactoryInfo()
{
    OrderData *line = orderLine();
    if (!line)
        return;
    const QStringList labels
            = woodDetailLabels(QStringLiteral("select * from order_format where script_id = ?"), { line->photo_id });
    m_infoLay->addWidget(woodDetailCaption(QStringLiteral("产品名称："), this), 0, 0);
    m_productNameLabel = new QLabel(line->product_name);
    m_productNameLabel->setFont(woodDetailFont());
    m_productNameLabel->setFixedSize(120, 30);
    m_infoLay->addWidget(m_productNameLabel, 0, 1);
    // Merges the reply's list into the line's own map, not a copy, so this must come before the
    // values are read in the loop below.
    woodDetailAttributes(line->list1, line->attributes);
    m_factoryValueLabels.clear();

    int lastRow = 0;
    int lastColumn = 0;
    for (int k = 0; k < labels.size(); ++k) {
        const QString &label = labels.at(k);
        // Cell 0 belongs to the product name, so attributes start at 1 and run down ten rows per
        // caption and value pair of columns. The first goes to row 1, column 0; the tenth has j =
        // 10 and goes to row 0, column 2.
        const int j = k + 1;
        const int row = j % 10;
        const int column = 2 * (j / 10);
        QString text = line->attributes.value(label).toString();
        // An attribute value takes precedence; for these four labels an empty one is replaced by
        // the line's own field. The replacement goes to the display alone and is not written into
        // the attributes.
        if (text.isEmpty()) {
            if (label == QStringLiteral("总高"))
                text = line->height;
            else if (label == QStringLiteral("总宽"))
                text = line->width;
            else if (label == QStringLiteral("扇数"))
                text = line->count;
            else if (label == QStringLiteral("型材颜色"))
                text = line->color;
        }
        m_infoLay->addWidget(woodDetailCaption(label + QStringLiteral("："), this), row, column);
        QLabel *value = valueLabel(text, 120, label);
        m_infoLay->addWidget(value, row, column + 1);
        m_factoryValueLabels << value;
        lastRow = row;
        lastColumn = column;
    }
    // The note takes the cell after the last attribute. Twelve labels end at row 2, column 2, so
    // it goes to row 3; nine end at row 9, so it starts the next pair at row 0, column 2. Without
    // labels it sits at row 1, under the product name.
    int noteRow = lastRow + 1;
    int noteColumn = lastColumn;
    if (!labels.isEmpty() && lastRow == 9) {
        noteRow = 0;
        noteColumn = lastColumn + 2;
    }
    m_infoLay->addWidget(woodDetailCaption(kDetailNote + QStringLiteral("："), this), noteRow, noteColumn);
    QLabel *note = valueLabel(line->note, 100, kDetailNote);
    note->setFixedSize(100, 30);
    // The label is a fixed 100 x 30, so a long note is cut off there and the tooltip carries its
    // text.
    note->setToolTip(PlainText::toolTip(line->note));
    m_infoLay->addWidget(note, noteRow, noteColumn + 1);
    m_factoryValueLabels << note;
}

void OrderDetailWidgetWood::fillUserInfo()
{
    OrderData *line = orderLine();
    if (!line)
        return;
    const QStringList labels
            = woodDetailLabels(QStringLiteral("select * from order_format_wood where script_id = ? AND cid = ?"),
                               { line->photo_id, m_cid });
    woodDetailAttributes(line->list2, line->woodAttributes);
    m_userValueLabels.clear();
    // The user column has a single run of ten rows; further labels get no cell, though their
    // values are still merged into woodAttributes.
    for (int k = 0; k < labels.size() && k < 10; ++k) {
        const QString &label = labels.at(k);
        m_infoLayUser->addWidget(woodDetailCaption(label + QStringLiteral("："), this), k, 0);
        QLabel *value = valueLabel(line->woodAttributes.value(label).toString(), 100, label);
        m_infoLayUser->addWidget(value, k, 1);
        m_userValueLabels << value;
    }
}

// Only the exact status 未量尺寸 leaves the line open. Any other, an empty one included, hides the
// factory button and turns the user button into 详情, a text that doEditUser reads back as its mode.
void OrderDetailWidgetWood::applyStatus(const QString &status)
{
    const bool open = status == kNotMeasured;
    m_btnEditFactor->setVisible(open);
    m_btnEditUser->setText(open ? QStringLiteral("修改") : QStringLiteral("详情"));
}

// Returns null when the panel has no parent, and the editor is then created without one.
QWidget *OrderDetailWidgetWood::editorOwner() const
{
    // the dialog four levels up, or the highest window there is
    QWidget *owner = parentWidget();
    for (int level = 1; owner && level < 4 && owner->parentWidget(); ++level)
        owner = owner->parentWidget();
    return owner;
}

void OrderDetailWidgetWood::doEditUser()
{
    OrderData *line = orderLine();
    if (!line)
        return;
    // The editor is built and connected on first use and then reused, so one save triggers
    // editOrderOk once. What depends on the current line or status is set again below on each
    // opening.
    if (!m_userEditor) {
        m_userEditor = new OrderAddWood(editorOwner());
        const QRect desktop = QApplication::desktop()->geometry();
        m_userEditor->move((desktop.width() - m_userEditor->width()) / 2,
                           (desktop.height() - m_userEditor->height()) / 2);
        connect(m_userEditor.data(), &OrderAddWood::sEditOrderOk, this, &OrderDetailWidgetWood::editOrderOk);
        m_userEditor->setEditMode(true);
    }
    m_userEditor->setButtonsHidden(m_btnEditUser->text() == QStringLiteral("详情"));
    m_userEditor->setOrderData(line);
    m_userEditor->show();
    m_userEditor->fitColumns();
}

void OrderDetailWidgetWood::doFactory()
{
    OrderData *line = orderLine();
    if (!line)
        return;
    if (!m_factoryEditor) {
        m_factoryEditor = new OrderEdit(editorOwner());
        const QRect desktop = QApplication::desktop()->geometry();
        m_factoryEditor->move((desktop.width() - m_factoryEditor->width()) / 2,
                              (desktop.height() - m_factoryEditor->height()) / 2 - 55);
        connect(m_factoryEditor.data(), &OrderEdit::sEditOrderOk, this, &OrderDetailWidgetWood::editFactoryOk);
        m_factoryEditor->setMode(QStringLiteral("order_save"));
    }
    m_factoryEditor->setOrderData(line);
    m_factoryEditor->show();
}

// The second argument is ignored: a factory edit refreshes the value labels but announces no
// change of money.
void OrderDetailWidgetWood::editFactoryOk(OrderData *line, double)
{
    if (!line)
        return;
    m_line = line->watch();
    for (QLabel *label : qAsConst(m_factoryValueLabels))
        PlainText::show(label, line->attributes.value(label->whatsThis()).toString());
}

void OrderDetailWidgetWood::editOrderOk(OrderData *line, double difference)
{
    if (!line)
        return;
    m_line = line->watch();
    for (QLabel *label : qAsConst(m_userValueLabels))
        PlainText::show(label, line->woodAttributes.value(label->whatsThis()).toString());
    // The difference is the new final money less the old, so subtracting it gives the earlier
    // amount: with 120 now and a difference of 20, listeners get 100 and 120. Working in whole
    // units keeps floating point error out of the subtraction.
    const qint64 before = Money::units(line->money_final) - Money::fromDouble(difference);
    emit sUpdateMoney(Money::shortText(before), line->money_final);
}

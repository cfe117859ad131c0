/*
 * Builds a form for one order line from the order_format rows whose script_id is the line's
 * photo_id, and turns the inputs back into sizes, area and money. setOrderData() remembers the
 * line's values, then has the picture drawn and the inputs created. On save, addOrder() collects
 * the texts by label and applyInputs() works out the fields. In the mode "order_save" this happens
 * on a copy, which reaches the line only after the server answers "yes"; otherwise the line itself
 * changes at once. The line is held weakly, so buildInputs(), addOrder() and the reply handler
 * check that it still exists.
 */
#include "orderedit.h"

#include "button.h"
#include "money.h"
#include "orderarea.h"
#include "orderattrwidget.h"
#include "orderdata.h"
#include "sendguard.h"
#include "titlebar.h"
#include "vcommand.h"
#include "vdatabase.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vreply.h"
#include "vsetting.h"
#include "warndlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QNetworkReply>
#include <QPainter>
#include <QScrollArea>
#include <QSqlQuery>
#include <QTextEdit>
#include <QVBoxLayout>

#include <memory>

namespace {

const QString kNote = QStringLiteral("备注");

} // namespace

// The class declares m_blank before m_order, and members are built in that order, so the blank
// line exists when watch() is called on it.
OrderEdit::OrderEdit(QWidget *parent)
    : QWidget(parent)
    , m_title(new TitleBar(this))
    , m_photoView(new QLabel(this))
    , m_photoInfo(new QLabel(this))
    , m_layout(new QVBoxLayout)
    , m_textEditNote(new QTextEdit(this))
    , m_lbAddOrder(new Button(this))
    , m_lbClose(new Button(this))
    , m_blank(std::make_unique<OrderData>())
    , m_order(m_blank->watch())
{
    setWindowTitle(QStringLiteral("Form"));
    resize(707, 580);
    setAutoFillBackground(true);
    setWindowFlags(Qt::FramelessWindowHint);

    m_title->setObjectName(QStringLiteral("title"));
    m_title->setTitle(QStringLiteral("修改订单"));
    m_title->setDialogMode(1);
    m_title->hideHelpButton();

    m_photoView->setObjectName(QStringLiteral("photoView"));
    m_photoView->setFixedSize(300, 380);
    m_photoView->setWordWrap(false);
    m_photoInfo->setObjectName(QStringLiteral("photoInfo"));
    m_photoInfo->setFixedWidth(300);
    m_photoInfo->setMinimumHeight(40);
    m_photoInfo->setMaximumHeight(51);
    auto *left = new QWidget(this);
    auto *leftColumn = new QVBoxLayout(left);
    leftColumn->addWidget(m_photoView);
    leftColumn->addWidget(m_photoInfo);
    leftColumn->addStretch();
    auto *scrollArea = new QScrollArea(this);
    scrollArea->setObjectName(QStringLiteral("scrollArea"));
    scrollArea->setFixedWidth(310);
    scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrollArea->setWidgetResizable(true);
    scrollArea->setWidget(left);

    auto *inputsWidget = new QWidget(this);
    auto *inputsColumn = new QVBoxLayout(inputsWidget);
    m_layout->setObjectName(QStringLiteral("layout"));
    inputsColumn->addLayout(m_layout);
    inputsColumn->addStretch();
    auto *saBasic = new QScrollArea(this);
    saBasic->setObjectName(QStringLiteral("saBasic"));
    saBasic->setMinimumWidth(260);
    saBasic->setWidgetResizable(true);
    saBasic->setWidget(inputsWidget);

    auto *noteLabel = new QLabel(QStringLiteral("<html><head/><body><p><span style=\" font-size:12pt; "
                                                "font-weight:600;\">备注</span></p></body></html>"),
                                 this);
    // as high as its bold line and no higher
    noteLabel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_textEditNote->setObjectName(QStringLiteral("textEdit_note"));
    m_textEditNote->setFixedHeight(73);
    auto *right = new QVBoxLayout;
    right->setSpacing(0);
    right->addWidget(saBasic);
    right->addWidget(noteLabel);
    right->addWidget(m_textEditNote);

    auto *body = new QHBoxLayout;
    body->setSpacing(10);
    body->setContentsMargins(20, 12, 20, 12);
    body->addWidget(scrollArea);
    body->addLayout(right);

    m_lbAddOrder->setObjectName(QStringLiteral("lbAddOrder"));
    m_lbAddOrder->setMinimumSize(100, 30);
    m_lbAddOrder->setImages(QStringLiteral(":images/yes_button.png"), QStringLiteral(":images/yes_button_press.png"),
                            QStringLiteral(":images/yes_button_press.png"));
    m_lbAddOrder->setText(QStringLiteral("保存订货单"));
    m_lbAddOrder->setTextColor(QStringLiteral("white"));
    m_lbClose->setObjectName(QStringLiteral("lbClose"));
    m_lbClose->setMinimumSize(50, 30);
    m_lbClose->setImages(QStringLiteral(":images/cancel.png"), QStringLiteral(":images/cancel_press.png"),
                         QStringLiteral(":images/cancel_press.png"));
    m_lbClose->setText(QStringLiteral("取消"));
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(-1, 5, -1, 5);
    buttons->addStretch();
    buttons->addWidget(m_lbAddOrder);
    buttons->addSpacing(10);
    buttons->addWidget(m_lbClose);
    buttons->addSpacing(30);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(3, 0, 3, 6);
    column->addWidget(m_title);
    column->addLayout(body);
    column->addLayout(buttons);

    connect(m_lbAddOrder, &Button::clicked, this, &OrderEdit::addOrder);
    connect(m_lbClose, &Button::clicked, this, &QWidget::close);
}

// Defined here, where OrderData is a complete type: the header only forward-declares it, and the
// unique_ptr needs the full type to delete the blank line.
OrderEdit::~OrderEdit() = default;

// Switches the form to `line`, which must not be null. buildInputs() comes last because it reads
// m_order, m_scriptId and m_savedValues.
void OrderEdit::setOrderData(OrderData *line)
{
    m_order = line->watch();
    m_blank.reset();
    // Kept as the starting point for the difference reported by sEditOrderOk, since the line's own
    // money is overwritten before that signal goes out.
    m_oldMoney = line->money_final;
    m_scriptId = line->photo_id;
    m_savedValues = line->attributes;
    m_textEditNote->setPlainText(line->note);
    showProduct(line->product_name, line->picture);
    buildInputs();
}

// Fits the picture into 240 x 300 with its proportions kept and centres it on a 300 x 380 canvas.
// The width is limited first, then the height: 480 x 800 becomes 240 x 400, then 180 x 300, and is
// drawn at (60, 40). Smaller pictures keep their size.
void OrderEdit::showProduct(const QString &name, const QPixmap &source)
{
    m_productName = name;
    QPixmap picture = source;
    if (picture.width() > 240)
        picture = picture.scaledToWidth(240, Qt::FastTransformation);
    if (picture.height() > 300)
        picture = picture.scaledToHeight(300, Qt::FastTransformation);
    m_picture = picture;

    QPixmap canvas(300, 380);
    canvas.fill(Qt::transparent);
    {
        QPainter painter(&canvas);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(240, 240, 240, 240));
        painter.drawRect(canvas.rect());
        if (!picture.isNull())
            painter.drawPixmap((300 - picture.width()) / 2, (380 - picture.height()) / 2, picture);
    }
    m_photoView->setScaledContents(false);
    m_photoView->setPixmap(canvas);
    // The label shows rich text, so the name is escaped; a "<" in it would otherwise be read as
    // markup.
    m_photoInfo->setText(QStringLiteral("<html><head/><body><p align=\"center\"><span style=\" font-weight:600;\">%1"
                                        "</span></p></body></html>")
                             .arg(name.toHtmlEscaped()));
}

// Creates one input per order_format row, in the order the query returns them. A saved attribute
// wins; without one, wood orders fall back to woodAttributes, other orders to the customer's
// selection and then to the line's own fields. If the line is gone or the query fails, the form
// has no inputs.
void OrderEdit::buildInputs()
{
    for (OrderAttrWidget *input : qAsConst(m_inputs)) {
        input->close();
        delete input;
    }
    m_inputs.clear();
    const OrderData *line = m_order.lock().get();
    if (!line)
        return;

    // user_select holds pairs: "a:1;b:2" gives a the value 1 and b the value 2. Parts without a
    // colon are skipped, and a repeated label keeps its last value.
    QMap<QString, QString> selection;
    const QStringList parts = line->user_select.split(QLatin1Char(';'));
    for (const QString &part : parts) {
        if (!part.contains(QLatin1Char(':')))
            continue;
        const QStringList pieces = part.split(QLatin1Char(':'));
        selection.insert(pieces.at(0), pieces.value(1));
    }

    const bool wood = Fendal::VSetting().text(QStringLiteral("order_type")) == QLatin1String("wood");
    QSqlQuery query(Fendal::VDataBase::getInstance()->getDataBase());
    query.prepare(QStringLiteral("select * from order_format where script_id = ?"));
    query.addBindValue(m_scriptId);
    if (!query.exec())
        return;
    int position = 1;
    OrderAttrWidget *previous = nullptr;
    while (query.next()) {
        const QString label = query.value(QStringLiteral("label")).toString();
        const QStringList options = query.value(QStringLiteral("combox_list")).toString().split(QLatin1Char(';'));
        const QStringList prices = query.value(QStringLiteral("price_list")).toString().split(QLatin1Char(';'));

        auto *input = new OrderAttrWidget(this, false);
        // Return in one input moves the focus to the next one.
        if (previous)
            connect(previous, &OrderAttrWidget::returnPressed, input, &OrderAttrWidget::setFocus);
        input->setFixedWidths();

        QString value = m_savedValues.value(label).toString();
        if (wood) {
            if (value.trimmed().isEmpty())
                value = line->woodAttributes.value(label).toString();
        } else {
            if (value.isEmpty())
                value = selection.value(label);
            // These four labels have fields of their own in the line, the same ones applyInputs()
            // writes back, so sizes, count and colour show even when they were neither saved nor
            // selected.
            if (value.isEmpty()) {
                if (label == QStringLiteral("总高"))
                    value = line->height;
                else if (label == QStringLiteral("总宽"))
                    value = line->width;
                else if (label == QStringLiteral("扇数"))
                    value = line->count;
                else if (label == QStringLiteral("型材颜色"))
                    value = line->color;
            }
        }
        input->setAttribute(QString(), label, options, prices, value, double(position), QString());
        m_layout->addWidget(input);
        m_inputs << input;
        previous = input;
        ++position;
    }
}

// Works on whatever line it is given, so addOrder() can pass the real one or a copy. Attributes
// whose labels are missing from `values` keep their stored text.
void OrderEdit::applyInputs(OrderData *line, const QVariantMap &values, const QString &note)
{
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        line->attributes.insert(it.key(), it.value());
    line->attributes.insert(kNote, note);
    // Reads the merged attributes, not `values`, so a label the form does not show can still set
    // its field. A blank text is stored as the attribute but leaves the field alone: clearing 总高
    // keeps the old height, and the area is computed from that.
    const auto copy = [line](const QString &label, QString &field) {
        const QString value = line->attributes.value(label).toString();
        if (!value.trimmed().isEmpty())
            field = value;
    };
    copy(QStringLiteral("总高"), line->height);
    copy(QStringLiteral("总宽"), line->width);
    copy(QStringLiteral("型材颜色"), line->color);
    copy(QStringLiteral("扇数"), line->count);
    line->note = note;

    // the line's money is rounded once from the exact area, not from the
    // two places shown
    const qint64 area = OrderArea::exact(line->height, line->width, line->overlap_width, line->overlap_count);
    line->area = OrderArea::shown(area);
    line->money_final = Money::toText(OrderArea::times(Money::units(line->price), area));
}

QVariantMap OrderEdit::editRecord(const OrderData *line)
{
    QVariantMap record;
    record.insert(QStringLiteral("product_name"), line->product_name);
    record.insert(QStringLiteral("height"), line->height);
    record.insert(QStringLiteral("width"), line->width);
    record.insert(QStringLiteral("count"), line->count);
    record.insert(QStringLiteral("note"), line->attributes.value(kNote).toString());
    record.insert(QStringLiteral("area"), line->area);
    record.insert(QStringLiteral("price"), line->price);
    // The sum before the discount: a final 950 with a discount of 50 gives 1000.
    record.insert(QStringLiteral("money_sum"),
                  Money::shortText(Money::units(line->discount) + Money::units(line->money_final)));
    record.insert(QStringLiteral("discount"), line->discount);
    record.insert(QStringLiteral("money_final"), line->money_final);
    record.insert(QStringLiteral("photo_id"), line->photo_id);
    record.insert(QStringLiteral("color"), line->color);
    // QVariantMap keeps its keys in ascending order already
    QVariantList attrs;
    for (auto it = line->attributes.cbegin(); it != line->attributes.cend(); ++it) {
        // The note already has its own entry in the record and would be sent twice.
        if (it.key() == kNote)
            continue;
        QVariantMap attr;
        attr.insert(QStringLiteral("label"), it.key());
        attr.insert(QStringLiteral("value"), it.value().toString());
        attrs << attr;
    }
    record.insert(QStringLiteral("attrs"), attrs);
    return record;
}

// In the mode "order_save" this returns while the request is still running and the reply handler
// does the rest; a click during that time is ignored.
void OrderEdit::addOrder()
{
    OrderData *current = m_order.lock().get();
    // its owner has let the line go: there is nothing left to save into
    if (!current || SendGuard::isSending(m_lbAddOrder))
        return;
    QVariantMap values;
    for (const OrderAttrWidget *input : qAsConst(m_inputs))
        values.insert(input->label(), input->text());
    const QString note = m_textEditNote->toPlainText();

    if (m_mode == QLatin1String("order_save")) {
        // the line changes only once the server has taken the change
        auto edited = std::make_shared<OrderData>(*current);
        applyInputs(edited.get(), values, note);
        bool ok = false;
        QByteArray body = Fendal::VCommand::formData(serialize(editRecord(edited.get()), ok));
        const QString command = Fendal::VCommand(QStringLiteral("edit_order")).add(QStringLiteral("oid"), current->id);
        const bool wood = Fendal::VSetting().text(QStringLiteral("order_type")) == QLatin1String("wood");
        if (!SendGuard::begin(m_lbAddOrder))
            return;
        QNetworkReply *reply =
            Fendal::VNetwork::getInstance(wood ? QStringLiteral("order_wood") : QStringLiteral("order"))
                ->postData(command, body);
        if (!reply) {
            // Without a reply nothing will finish later to release the button, so the guard ends
            // here; otherwise further clicks would be turned away at the top.
            SendGuard::end(m_lbAddOrder);
            return;
        }
        m_wait.startFor(reply);
        // the answer goes to the line it was sent for, if its owner still has it
        const std::weak_ptr<OrderData> saved = m_order;
        const qint64 oldMoney = Money::units(m_oldMoney);
        // Captured by value: `edited` keeps the computed copy alive after addOrder() returns,
        // while `saved` and `oldMoney` still belong to the line that was sent, even if the form is
        // given another one meanwhile.
        Fendal::VReply::onFinished(reply, this, [this, saved, edited, oldMoney](QNetworkReply *ended) {
            const QString text = QString::fromUtf8(ended->readAll());
            // Anything but the exact text "yes", an empty answer included, counts as a failure:
            // the line stays unchanged and the form stays open with what was entered.
            if (text != QLatin1String("yes")) {
                WarnDlg warn(window());
                warn.setText(QStringLiteral("保存出错:") + text);
                warn.exec();
                return;
            }
            OrderData *line = saved.lock().get();
            if (!line)
                return;
            // These are the fields applyInputs() writes. Copying them singly instead of the whole
            // object keeps other changes made to the line while the request was out; a field added
            // there must be added here too.
            line->attributes = edited->attributes;
            line->height = edited->height;
            line->width = edited->width;
            line->color = edited->color;
            line->count = edited->count;
            line->note = edited->note;
            line->area = edited->area;
            line->money_final = edited->money_final;
            // New money minus old: going from 1000 to 1200 reports 200, and a reduction is
            // negative.
            emit sEditOrderOk(line, Money::toDouble(Money::units(line->money_final) - oldMoney));
            close();
        });
        SendGuard::endWith(m_lbAddOrder, reply);
        return;
    }
    // Nothing is sent from here in the other modes; the receiver of sUpdataOrder gets the changed
    // line but no money difference.
    applyInputs(current, values, note);
    emit sUpdataOrder(current);
    close();
}

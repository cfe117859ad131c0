/*
 * Builds the form and keeps its figures in step: a change of a size, overlap or price field runs
 * doUpdateArea, which rewrites area and amount. setPriceAdd supplies the price rules for that sum,
 * and setOrderData loads a line and switches addOrder from creating to editing. addOrder then has
 * three outcomes: a new line for the cart, a direct write into the loaded line, or in save mode a
 * request whose answer decides whether the line changes. The loaded line is held by a weak
 * pointer, so its owner may drop it while the form is open.
 */
#include "orderadd.h"

#include "button.h"
#include "money.h"
#include "mycompleter.h"
#include "orderarea.h"
#include "ordercart.h"
#include "orderdata.h"
#include "photomanager.h"
#include "plaintext.h"
#include "sendguard.h"
#include "titlebar.h"
#include "vcommand.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vreply.h"
#include "vsetting.h"
#include "warndlg.h"
#include "xlineedit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkReply>
#include <QPainter>
#include <QScrollArea>
#include <QTextEdit>
#include <QVBoxLayout>

#include <memory>

namespace {

// Written by doClickedCheckBox and read by applyOverlapSetting, so the last choice carries over to
// the next form. An unset key reads as false.
const char *const kOverlapSetting = "overlap";

QLabel *caption(const QString &text, QWidget *parent, Qt::Alignment vertical = Qt::AlignVCenter)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::RichText);
    label->setText(QStringLiteral("<html><head/><body><p align=\"right\">%1</p></body></html>").arg(text));
    label->setFixedWidth(90);
    label->setAlignment(Qt::AlignRight | vertical);
    return label;
}

template <typename Edit>
Edit *input(const char *name, QWidget *parent)
{
    auto *edit = new Edit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setFixedSize(196, 26);
    return edit;
}

double number(const QString &text)
{
    return text.toDouble();
}

// A size loads as it is unless it is no number or zero: a size of 1200.5
// is a size, not an empty field.
QString sizeText(const QString &text)
{
    return number(text) != 0 ? text : QString();
}

// The sizes a save sent, into the line once the server has taken them.
void writeSent(OrderData *line, const OrderData &sent)
{
    // Covers the fields of writeInputs plus product_name and leaves id, group_id and picture
    // alone. A field added to writeInputs also needs a place here and in the request map of
    // addOrder, or a save would lose it.
    line->price = sent.price;
    line->position = sent.position;
    line->color = sent.color;
    line->user_note = sent.user_note;
    line->money_final = sent.money_final;
    line->height = sent.height;
    line->width = sent.width;
    line->count = sent.count;
    line->overlap_count = sent.overlap_count;
    line->overlap_width = sent.overlap_width;
    line->area = sent.area;
    line->product_name = sent.product_name;
}

MyCompleter *completer(const QStringList &words, QObject *parent)
{
    auto *c = new MyCompleter(words, parent);
    c->setCaseSensitivity(Qt::CaseInsensitive);
    return c;
}

} // namespace

OrderAdd::OrderAdd(QWidget *parent)
    : QWidget(parent)
    , m_title(new TitleBar(this))
    , m_photoView(new QLabel(this))
    , m_photoInfo(new QLabel(this))
    , m_widgetPhoto(new QWidget(this))
    , m_lnPhotoName(input<QLineEdit>("lnPhotoName", m_widgetPhoto))
    , m_lnColour(input<XLineEdit>("lnColour", this))
    , m_lnPosition(input<XLineEdit>("lnPosition", this))
    , m_lnHeight(input<QLineEdit>("lnHeight", this))
    , m_lnWidth(input<QLineEdit>("lnWidth", this))
    , m_lnCount(input<QLineEdit>("lnCount", this))
    , m_lnArea(input<QLineEdit>("lnArea", this))
    , m_lnPrice(input<QLineEdit>("lnPrice", this))
    , m_lnMoney(input<QLineEdit>("lnMoney", this))
    , m_checkBox(new QCheckBox(QStringLiteral("重叠位"), this))
    , m_lbOverlapWidth(caption(QStringLiteral("重叠位宽度："), this))
    , m_lbOverlapHeight(caption(QStringLiteral("重叠位数量："), this))
    , m_lnOverlapWidth(input<XLineEdit>("lnOverlapWidth", this))
    , m_lnOverlapCount(input<XLineEdit>("lnOverlapCount", this))
    , m_txtNote(new QTextEdit(this))
    , m_btnAddOrder(new Button(this))
    , m_btnClose(new Button(this))
{
    setWindowTitle(QStringLiteral("Form"));
    setFixedSize(955, 449);
    setAutoFillBackground(true);

    m_title->setObjectName(QStringLiteral("title"));
    m_title->setTitle(QStringLiteral("下单"));
    m_title->setDialogMode(1);
    m_title->hideHelpButton();

    m_photoView->setObjectName(QStringLiteral("photoView"));
    m_photoView->setFixedSize(200, 300);
    m_photoInfo->setObjectName(QStringLiteral("photoInfo"));
    m_photoInfo->setFixedSize(200, 30);
    auto *fixedPrice = new QLabel(QStringLiteral("固定价格"), this);
    fixedPrice->setObjectName(QStringLiteral("fixedPrice"));
    fixedPrice->setFixedSize(200, 30);
    fixedPrice->setAlignment(Qt::AlignCenter);

    auto *left = new QWidget(this);
    auto *leftColumn = new QVBoxLayout(left);
    leftColumn->addWidget(m_photoView);
    leftColumn->addWidget(m_photoInfo);
    leftColumn->addWidget(fixedPrice);
    leftColumn->addStretch();
    auto *leftScroll = new QScrollArea(this);
    leftScroll->setFixedWidth(210);
    leftScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    leftScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    leftScroll->setWidgetResizable(true);
    leftScroll->setWidget(left);

    m_widgetPhoto->setObjectName(QStringLiteral("widget_photo"));
    auto *photoRow = new QHBoxLayout(m_widgetPhoto);
    photoRow->setContentsMargins(0, 0, 0, 0);
    photoRow->addWidget(caption(QStringLiteral("品名："), m_widgetPhoto));
    photoRow->addWidget(m_lnPhotoName);
    photoRow->addStretch();

    m_checkBox->setObjectName(QStringLiteral("checkBox"));
    m_checkBox->setFixedWidth(66);
    m_lbOverlapWidth->setObjectName(QStringLiteral("lboverlap_width"));
    m_lbOverlapHeight->setObjectName(QStringLiteral("lboverlap_height"));
    m_txtNote->setObjectName(QStringLiteral("txtNote"));

    auto *right = new QWidget(this);
    auto *grid = new QGridLayout(right);
    grid->setVerticalSpacing(15);
    grid->addWidget(m_widgetPhoto, 0, 0, 1, 5);
    grid->addWidget(caption(QStringLiteral("型材颜色："), right), 1, 0);
    grid->addWidget(m_lnColour, 1, 1);
    grid->addWidget(caption(QStringLiteral("安装位置："), right), 1, 2);
    grid->addWidget(m_lnPosition, 1, 3);
    grid->addWidget(caption(QStringLiteral("总高(mm)："), right), 2, 0);
    grid->addWidget(m_lnHeight, 2, 1);
    grid->addWidget(caption(QStringLiteral("总宽(mm)："), right), 2, 2);
    grid->addWidget(m_lnWidth, 2, 3);
    grid->addWidget(caption(QStringLiteral("扇数："), right), 3, 0);
    grid->addWidget(m_lnCount, 3, 1);
    grid->addWidget(caption(QStringLiteral("面积："), right), 3, 2);
    grid->addWidget(m_lnArea, 3, 3);
    grid->addWidget(caption(QStringLiteral("单价："), right), 4, 0);
    grid->addWidget(m_lnPrice, 4, 1);
    grid->addWidget(caption(QStringLiteral("金额："), right), 4, 2);
    grid->addWidget(m_lnMoney, 4, 3);
    grid->addWidget(m_checkBox, 4, 4);
    grid->addWidget(m_lbOverlapWidth, 5, 0);
    grid->addWidget(m_lnOverlapWidth, 5, 1);
    grid->addWidget(m_lbOverlapHeight, 5, 2);
    grid->addWidget(m_lnOverlapCount, 5, 3);
    grid->addWidget(caption(QStringLiteral("备注："), right, Qt::AlignTop), 6, 0, Qt::AlignTop);
    grid->addWidget(m_txtNote, 6, 1, 1, 3);
    auto *rightScroll = new QScrollArea(this);
    rightScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    rightScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    rightScroll->setWidgetResizable(true);
    rightScroll->setWidget(right);

    m_btnAddOrder->setObjectName(QStringLiteral("btnAddOrder"));
    m_btnAddOrder->setMinimumSize(100, 30);
    m_btnAddOrder->setImages(QStringLiteral(":images/yes_button.png"), QStringLiteral(":images/yes_button_press.png"),
                             QStringLiteral(":images/yes_button_press.png"));
    m_btnAddOrder->setText(QStringLiteral("加入购物车"));
    m_btnAddOrder->setTextColor(QStringLiteral("white"));
    m_btnClose->setObjectName(QStringLiteral("btnClose"));
    m_btnClose->setMinimumSize(50, 30);
    m_btnClose->setImages(QStringLiteral(":images/cancel.png"), QStringLiteral(":images/cancel_press.png"),
                          QStringLiteral(":images/cancel_press.png"));
    m_btnClose->setText(QStringLiteral("取消"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_btnAddOrder);
    buttons->addWidget(m_btnClose);

    auto *body = new QHBoxLayout;
    body->addWidget(leftScroll);
    body->addWidget(rightScroll);
    auto *column = new QVBoxLayout(this);
    // The 3 pixels at the sides and 6 at the bottom leave room for the frame from paintEvent,
    // which child widgets would otherwise cover.
    column->setContentsMargins(3, 0, 3, 6);
    column->addWidget(m_title);
    column->addLayout(body);
    column->addLayout(buttons);

    m_lnColour->setPlainStyle();
    m_lnPosition->setPlainStyle();
    m_lnOverlapWidth->setPlainStyle();
    m_lnOverlapCount->setPlainStyle();
    // Only a line with photo_id -1 brings the name row back, in setOrderData.
    m_widgetPhoto->hide();

    m_lnPosition->setCompleter(completer({ QStringLiteral("客厅"), QStringLiteral("厨房"), QStringLiteral("卧室"),
                                           QStringLiteral("卫生间"), QStringLiteral("阳台") },
                                         this));
    m_lnOverlapWidth->setCompleter(completer({ QStringLiteral("70"), QStringLiteral("80"), QStringLiteral("90"),
                                               QStringLiteral("100") },
                                             this));
    m_lnOverlapCount->setCompleter(completer({ QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                               QStringLiteral("4"), QStringLiteral("5") },
                                             this));

    // Runs before the connections below, so zeroing the overlap fields does not start a recompute
    // on a half-wired form.
    applyOverlapSetting();

    connect(m_btnAddOrder, &Button::clicked, this, &OrderAdd::addOrder);
    connect(m_btnClose, &Button::clicked, this, &QWidget::close);
    for (QLineEdit *edit : { m_lnHeight, m_lnWidth, m_lnPrice, static_cast<QLineEdit *>(m_lnOverlapCount),
                             static_cast<QLineEdit *>(m_lnOverlapWidth), m_lnArea })
        connect(edit, &QLineEdit::textChanged, this, &OrderAdd::doUpdateArea);
    // clicked fires for the user but not for setChecked, so applyOverlapSetting can tick the box
    // without writing the setting back.
    connect(m_checkBox, &QCheckBox::clicked, this, &OrderAdd::doClickedCheckBox);
    connect(m_lnCount, &QLineEdit::textChanged, this, &OrderAdd::doUpdateOverlapCount);

    // Return walks through the inputs
    const QList<QLineEdit *> chain { m_lnPhotoName, m_lnColour, m_lnPosition, m_lnHeight, m_lnWidth,
                                     m_lnCount,     m_lnArea,   m_lnPrice,    m_lnMoney };
    // Stops one short of the end: m_lnMoney, last in the chain, gets its target from
    // linkMoneyReturn, because that depends on the overlap choice.
    for (int i = 0; i + 1 < chain.size(); ++i) {
        QLineEdit *next = chain.at(i + 1);
        connect(chain.at(i), &QLineEdit::returnPressed, next, [next] { next->setFocus(); });
    }
    connect(m_lnOverlapWidth, &QLineEdit::returnPressed, m_lnOverlapCount, [this] { m_lnOverlapCount->setFocus(); });
    connect(m_lnOverlapCount, &QLineEdit::returnPressed, m_txtNote, [this] { m_txtNote->setFocus(); });
    linkMoneyReturn(Fendal::VSetting().value(QLatin1String(kOverlapSetting)).toBool());
}

// Null until addOrder has fetched the cart for a new line, and null again once the cart is
// destroyed, since m_cart is a QPointer.
OrderCart *OrderAdd::cart() const
{
    return m_cart;
}

// The shared pointer taken here is released before returning, so the result does not keep the line
// alive. Use it at once and ask again later rather than storing it.
OrderData *OrderAdd::orderData() const
{
    return m_line.lock().get();
}

void OrderAdd::linkMoneyReturn(bool toOverlap)
{
    // Without this, Return would run the old and the new connection, and the focus would end on
    // whichever was made last. On the first call m_moneyReturn is empty and nothing happens.
    disconnect(m_moneyReturn);
    QWidget *next = toOverlap ? static_cast<QWidget *>(m_lnOverlapWidth) : m_txtNote;
    m_moneyReturn = connect(m_lnMoney, &QLineEdit::returnPressed, next, [next] { next->setFocus(); });
}

void OrderAdd::showOverlap(bool on)
{
    m_lbOverlapWidth->setVisible(on);
    m_lbOverlapHeight->setVisible(on);
    m_lnOverlapWidth->setVisible(on);
    m_lnOverlapCount->setVisible(on);
}

// Called by the constructor and again by setOrderData, which picks up a choice stored in the
// meantime. The fields are zeroed when hidden because OrderArea::exact reads them whether they
// show or not.
void OrderAdd::applyOverlapSetting()
{
    const bool on = Fendal::VSetting().value(QLatin1String(kOverlapSetting)).toBool();
    showOverlap(on);
    m_checkBox->setChecked(on);
    if (!on) {
        m_lnOverlapWidth->setText(QStringLiteral("0"));
        m_lnOverlapCount->setText(QStringLiteral("0"));
    }
}

// An empty map keeps the earlier prices. Nothing is recomputed here: the new values count from the
// next doUpdateArea on, so a caller who wants them shown at once must call that slot.
void OrderAdd::setPriceAdd(const QVariantMap &map)
{
    if (!map.isEmpty())
        m_priceAdd = map;
}

// Has to come before setOrderData: that call draws the picture, and showPicture looks in the photo
// cache only when the mode is already "save". addOrder reads the mode later, at the click.
void OrderAdd::setMode(const QString &mode)
{
    m_mode = mode;
    if (mode == QLatin1String("save"))
        m_btnAddOrder->setText(QStringLiteral("保存尺寸"));
}

void OrderAdd::doUpdateArea()
{
    // Before setPriceAdd has run, these values are all empty, so the typed price counts as a flat
    // amount without surcharges.
    const QString punit = m_priceAdd.value(QStringLiteral("punit")).toString();
    const QString productPrice = m_priceAdd.value(QStringLiteral("productprice")).toString();
    QStringList surcharges;
    const QVariantMap priceMap = m_priceAdd.value(QStringLiteral("pricemap")).toMap();
    for (auto it = priceMap.cbegin(); it != priceMap.cend(); ++it)
        surcharges << it.value().toString();

    const qint64 area = OrderArea::exact(m_lnHeight->text(), m_lnWidth->text(), m_lnOverlapWidth->text(),
                                         m_lnOverlapCount->text());
    // Writing a new area emits textChanged and enters this slot a second time. That pass computes
    // the same text, setText then emits nothing, and the recursion ends.
    m_lnArea->setText(OrderArea::shown(area));

    // summed in millionths from the exact area and rounded to the cent once
    const auto fine = [](const QString &text) {
        return Money::rescale(Money::units(text), Money::Cents, 6);
    };
    // A product price from setPriceAdd wins over the typed one. With punit "0" it is a price per
    // area; otherwise it is taken once, whatever the area.
    qint64 price = fine(productPrice.isEmpty() ? m_lnPrice->text() : productPrice);
    if (punit == QLatin1String("0"))
        price = OrderArea::times(price, area);
    for (const QString &s : qAsConst(surcharges)) {
        // The suffix 元/平方 has four characters, so 20元/平方 leaves 20, charged by area. Other
        // surcharges lose their last three characters and count once: 50 followed by a
        // three-character unit leaves 50.
        if (s.endsWith(QStringLiteral("元/平方")))
            price += OrderArea::times(fine(s.left(s.size() - 4)), area);
        else
            price += fine(s.left(s.size() - 3));
    }
    // With punit "0", a price of 200, an area of 3, a surcharge of 20 by area and one of 50 flat,
    // the sum is 600 + 60 + 50 = 710.
    m_lnMoney->setText(Money::toText(Money::rescale(price, 6, Money::Cents)));
}

void OrderAdd::doUpdateOverlapCount()
{
    // Leaves overlap between neighbours: 3 leaves give 2 overlaps and 1 gives 0. Empty, malformed,
    // zero or negative input leaves the overlap count alone. A changed count starts doUpdateArea
    // through textChanged.
    const int n = m_lnCount->text().toInt();
    if (n > 0)
        m_lnOverlapCount->setText(QString::number(n - 1));
}

void OrderAdd::doClickedCheckBox(bool on)
{
    showOverlap(on);
    Fendal::VSetting().setValue(QLatin1String(kOverlapSetting), on);
    // Zeroing also recomputes area and amount, as a changed text runs doUpdateArea. Ticking the
    // box again does not bring the old numbers back.
    if (!on) {
        m_lnOverlapWidth->setText(QStringLiteral("0"));
        m_lnOverlapCount->setText(QStringLiteral("0"));
    }
    linkMoneyReturn(on);
}

// The line must not be null and stays with its owner. From here on isEditing is true, and addOrder
// works on this line instead of creating one for the cart.
void OrderAdd::setOrderData(OrderData *line)
{
    applyOverlapSetting();
    m_btnAddOrder->setText(QStringLiteral("保存"));
    if (line->photo_id == QLatin1String("-1"))
        m_widgetPhoto->show();
    m_lnPhotoName->setText(line->product_name);
    // Taken from the line, since m_lnMoney changes with a recompute. In save mode addOrder reports
    // the price difference against this value.
    m_oldAmount = Money::units(line->money_final);
    m_line = line->watch();
    m_editing = true;
    m_productName = line->product_name;
    m_productId = line->photo_id;

    m_lnColour->setText(line->color);
    m_lnPosition->setText(line->position);
    m_lnPrice->setText(line->price);
    PlainText::show(m_photoInfo, line->product_name);
    m_txtNote->setPlainText(line->user_note);
    m_lnMoney->setText(Money::shortText(Money::units(line->money_final)));

    m_lnOverlapWidth->setText(sizeText(line->overlap_width));
    m_lnOverlapCount->setText(sizeText(line->overlap_count));
    m_lnCount->setText(sizeText(line->count));
    m_lnHeight->setText(sizeText(line->height));
    m_lnWidth->setText(sizeText(line->width));
    m_lnArea->setText(line->area);

    showPicture();
}

void OrderAdd::showPicture()
{
    QPixmap picture;
    const OrderData *line = orderData();
    if (m_mode == QLatin1String("save") && line) {
        picture.load(PhotoManager::cachePathForUrl(line->file_url));
        // Width is limited first, then height, with the proportions kept: 360 x 600 becomes 180 x
        // 300 and then 156 x 260. A file that fails to load gives a null pixmap of width 0, which
        // skips both steps and falls back to the line's own picture.
        if (picture.width() > 180)
            picture = picture.scaledToWidth(180, Qt::FastTransformation);
        if (picture.height() > 260)
            picture = picture.scaledToHeight(260, Qt::FastTransformation);
        if (picture.isNull())
            picture = line->picture;
    } else if (line) {
        picture = line->picture;
    }

    QPixmap canvas(200, 300);
    canvas.fill(Qt::transparent);
    {
        // The inner block ends the painter before the canvas goes to the label. The picture is
        // centred, so 156 x 260 lands at 22, 20.
        QPainter painter(&canvas);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(245, 245, 245, 245));
        painter.drawRect(canvas.rect());
        if (!picture.isNull())
            painter.drawPixmap((200 - picture.width()) / 2, (300 - picture.height()) / 2, picture);
    }
    m_photoView->setScaledContents(false);
    m_photoView->setPixmap(canvas);
    m_photoInfo->setTextFormat(Qt::RichText);
    // The label renders rich text, so the name is escaped; a less-than sign in it could otherwise
    // be read as markup.
    m_photoInfo->setText(QStringLiteral("<html><head/><body><p align=\"center\"><span style=\" font-weight:600;\">%1"
                                        "</span></p></body></html>")
                             .arg(m_productName.toHtmlEscaped()));
    m_picture = picture;
}

// Call after setOrderData, which fills m_productId; before that the pid goes out empty.
void OrderAdd::loadAllColors()
{
    const QString command = Fendal::VCommand(QStringLiteral("load_all_colors")).add(QStringLiteral("pid"), m_productId);
    // The serial is taken before the request goes out. When two calls overlap, only the answer to
    // the later one fills the completer, whichever arrives first.
    const quint64 serial = m_colourLoads.begin();
    QNetworkReply *reply = Fendal::VNetwork::getInstance(QStringLiteral("order"))->getData(command, false, false);
    if (!reply)
        return;
    m_wait.startFor(reply);
    Fendal::VReply::onFinished(reply, this, [this, serial](QNetworkReply *ended) {
        if (m_colourLoads.isLatest(serial))
            loadAllColorDone(ended);
    });
}

void OrderAdd::loadAllColorDone(QNetworkReply *reply)
{
    bool ok = false;
    const QVariantList list = parse(QString::fromUtf8(reply->readAll()), ok).toList();
    QStringList names;
    for (const QVariant &item : list)
        names << item.toMap().value(QStringLiteral("name")).toString();
    // The old completer is a child of the form, not of the edit, so replacing it alone would leave
    // it in memory until the form is destroyed.
    if (MyCompleter *old = m_lnColour->completer())
        old->deleteLater();
    m_lnColour->setCompleter(completer(names, this));
}

// Copies the texts as typed, with no check or conversion. product_name is left to the callers: an
// edit takes the name field, a new line takes m_productName.
void OrderAdd::writeInputs(OrderData *line) const
{
    line->price = m_lnPrice->text();
    line->position = m_lnPosition->text();
    line->color = m_lnColour->text();
    line->user_note = m_txtNote->toPlainText();
    line->money_final = m_lnMoney->text();
    line->height = m_lnHeight->text();
    line->width = m_lnWidth->text();
    line->count = m_lnCount->text();
    line->overlap_count = m_lnOverlapCount->text();
    line->overlap_width = m_lnOverlapWidth->text();
    line->area = m_lnArea->text();
}

void OrderAdd::addOrder()
{
    if (SendGuard::isSending(m_btnAddOrder))
        return;
    if (m_editing) {
        OrderData *current = orderData();
        // its owner has let the line go: there is nothing left to save into
        if (!current)
            return;
        if (m_mode != QLatin1String("save")) {
            writeInputs(current);
            current->product_name = m_lnPhotoName->text();
            emit sUpdataOrder(current);
            close();
            return;
        }
        // The line takes the new sizes only once the server has them: a
        // refused save leaves it as it was.
        auto sent = std::make_shared<OrderData>();
        // The inputs go into a shared object because the answer arrives after addOrder has
        // returned, when the fields may hold something else.
        writeInputs(sent.get());
        sent->product_name = m_lnPhotoName->text();
        QVariantMap map;
        map.insert(QStringLiteral("height"), sent->height);
        map.insert(QStringLiteral("width"), sent->width);
        map.insert(QStringLiteral("count"), sent->count);
        map.insert(QStringLiteral("color"), sent->color);
        map.insert(QStringLiteral("position"), sent->position);
        map.insert(QStringLiteral("price"), sent->price);
        map.insert(QStringLiteral("area"), sent->area);
        map.insert(QStringLiteral("money_final"), sent->money_final);
        map.insert(QStringLiteral("overlap_width"), sent->overlap_width);
        map.insert(QStringLiteral("overlap_count"), sent->overlap_count);
        map.insert(QStringLiteral("user_note"), sent->user_note);
        map.insert(QStringLiteral("product_name"), sent->product_name);
        bool ok = false;
        QByteArray body = Fendal::VCommand::formData(serialize(map, ok));
        const QString command = Fendal::VCommand(QStringLiteral("update_order_size"))
                                    .add(QStringLiteral("id"), current->id)
                                    .add(QStringLiteral("group_id"), current->group_id);
        // From here the button counts as sending, so a way out has to release it: end when no
        // request was started, endWith for one that was.
        if (!SendGuard::begin(m_btnAddOrder))
            return;
        QNetworkReply *reply = Fendal::VNetwork::getInstance(QStringLiteral("order"))->postData(command, body);
        if (!reply) {
            SendGuard::end(m_btnAddOrder);
            return;
        }
        m_wait.startFor(reply);
        // the answer goes to the line it was sent for, if its owner still has it
        const std::weak_ptr<OrderData> saved = m_line;
        // Copied, like the pointer above, since setOrderData may load another line and change
        // m_oldAmount before the answer arrives.
        const qint64 oldAmount = m_oldAmount;
        Fendal::VReply::onFinished(reply, this, [this, saved, sent, oldAmount](QNetworkReply *ended) {
            const QString text = QString::fromUtf8(ended->readAll());
            // Anything but exactly "yes" is a refusal, an empty body included. The text is shown,
            // the line keeps its old values and the form stays open for another try.
            if (text != QLatin1String("yes")) {
                WarnDlg dialog(window());
                dialog.setText(QStringLiteral("保存出错:") + text);
                dialog.exec();
                return;
            }
            OrderData *line = saved.lock().get();
            if (!line)
                return;
            writeSent(line, *sent);
            // The difference is signed: a line loaded at 100 and saved at 120.5 reports 20.5, a
            // cheaper one a negative number. It is taken in integer units and converted to double
            // last, so the subtraction itself is exact.
            emit sUpdataOrder(line, Money::toDouble(Money::units(line->money_final) - oldAmount));
            close();
        });
        SendGuard::endWith(m_btnAddOrder, reply);
        return;
    }

    if (!m_cart)
        m_cart = OrderCart::getInstance(QStringLiteral("OrderCart"),
                                        parentWidget() ? parentWidget()->parentWidget() : nullptr);
    auto *line = new OrderData;
    line->photo_id = m_productId;
    // A name that is blank after trimming falls back to the typed one, and m_productName keeps it
    // for the next line from this form.
    if (m_productName.trimmed().isEmpty())
        m_productName = m_lnPhotoName->text();
    line->product_name = m_productName;
    line->picture = m_picture;
    writeInputs(line);
    QString select;
    for (auto it = m_attributes.cbegin(); it != m_attributes.cend(); ++it)
        select += it.key() + QLatin1Char(':') + it.value().toString() + QLatin1Char(';');
    line->user_select = select;
    // Once handed to the cart, the line is not touched here again. Without a cart it still belongs
    // to this method, which has to free it.
    if (m_cart)
        m_cart->addOrder(line);
    else
        delete line;
    emit sAddOrder();
    close();
}

void OrderAdd::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    // The pen is centred on the outline, so part of its 5 pixels falls outside the widget and is
    // clipped.
    painter.setPen(QPen(QColor(65, 65, 65), 5));
    painter.drawRect(0, 0, width() - 2, height() - 2);
}

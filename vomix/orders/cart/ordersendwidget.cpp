/*
 * Shows the checkout page for lines handed over from the cart, gathers buyer, dates, deposit and
 * extra money, and posts the order. setOrders starts a fresh order; from then on m_orders, the
 * view and the other-money field feed the sums, and the amount to pay on the page and in the
 * request comes from the same payAmount. doSendOrder checks dates and customer, saves an unknown
 * customer on the side, turns each line into a map and posts them in one request. The answer
 * decides whether the lines leave the cart and the page closes.
 */
#include "ordersendwidget.h"

#include "addothermoneydialog.h"
#include "button.h"
#include "customersearchbox.h"
#include "labelbutton.h"
#include "money.h"
#include "ordercart.h"
#include "orderdata.h"
#include "ordersendview.h"
#include "sendguard.h"
#include "titlebar.h"
#include "vcommand.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vreply.h"
#include "vsetting.h"
#include "warndlg.h"

#include <QBuffer>
#include <QCalendarWidget>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkReply>
#include <QRegularExpressionValidator>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

// Blocks until the user closes the dialog, so whatever mustn't wait for that has to come before
// the call. Replies can still arrive meanwhile, as exec() runs its own event loop.
void warn(const QString &title, const QString &text)
{
    WarnDlg dialog(ModalDialog::windowInUse());
    dialog.setTitle(title);
    dialog.setText(text);
    dialog.exec();
}

// The picture as PNG bytes in Base64, encoded in memory.
QString pngBase64(const QPixmap &picture)
{
    // A line without a picture sends an empty text; so does one whose encoding fails, and the
    // order still goes out.
    if (picture.isNull())
        return QString();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, "PNG"))
        return QString();
    return QString::fromLatin1(bytes.toBase64());
}

QLabel *label(const QString &text, QWidget *parent, int width = 0)
{
    auto *l = new QLabel(text, parent);
    if (width > 0)
        l->setFixedWidth(width);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

QDateTimeEdit *dateEdit(const char *name, QWidget *parent)
{
    auto *edit = new QDateTimeEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    edit->setCalendarPopup(true);
    edit->setCalendarWidget(new QCalendarWidget(edit));
    // Both fields start at today, so the installation date isn't before the measuring date until
    // someone changes one.
    edit->setDate(QDate::currentDate());
    return edit;
}

} // namespace

// Reads order_type once, so the choice between the wood and the plain commands is settled here and
// not at each send. The rest lays out the page from top to bottom and connects the signals last,
// after the first values are set.
OrderSendWidget::OrderSendWidget(QWidget *parent)
    : QWidget(parent)
    , m_orderType(Fendal::VSetting().text(QStringLiteral("order_type")))
    , m_btnBack(new Button(this))
    , m_lineEditCustomer(new CustomerSearchBox(this))
    , m_lineEditTelephone(new QLineEdit(this))
    , m_lineEditQq(new QLineEdit(this))
    , m_lineEditWeixin(new QLineEdit(this))
    , m_lineEditAddress(new QLineEdit(this))
    , m_lineEditFrontMoney(new QLineEdit(this))
    , m_textEditNote(new QTextEdit(this))
    , m_measureDate(dateEdit("measureDate", this))
    , m_installDate(dateEdit("installDate", this))
    , m_view(new OrderSendView(this))
    , m_lbMoney(new QLabel(QStringLiteral("0"), this))
    , m_lbDiscount(new QLabel(QStringLiteral("0"), this))
    , m_lineEditOtherMoney(new QLineEdit(this))
    , m_labelAdd(new LabelButton(this))
    , m_lbPayMoney(new QLabel(QStringLiteral("0"), this))
    , m_btnSend(new Button(this))
{
    resize(1210, 464);
    setAutoFillBackground(true);

    auto *titleBar = new TitleBar(this);
    titleBar->setObjectName(QStringLiteral("widget"));
    auto *titleWidget = new QWidget(this);
    titleWidget->setObjectName(QStringLiteral("titleWidget"));
    titleWidget->setFixedHeight(42);
    titleWidget->setStyleSheet(QStringLiteral("QWidget#titleWidget{background-image: url(:/images/head.png)};;"));
    m_btnBack->setObjectName(QStringLiteral("btnBack"));
    m_btnBack->setFixedSize(40, 40);
    m_btnBack->setImages(QStringLiteral(":images/retreat_exit.png"), QStringLiteral(":images/retreat_enter.png"),
                         QStringLiteral(":images/retreat_press.png"));
    auto *lblText = new QLabel(QStringLiteral("购物车"), titleWidget);
    lblText->setObjectName(QStringLiteral("lblText"));
    lblText->setStyleSheet(QStringLiteral("color: rgb(255, 255, 255);"));
    auto *titleRow = new QHBoxLayout(titleWidget);
    titleRow->setContentsMargins(0, 0, 0, 0);
    titleRow->addWidget(m_btnBack);
    titleRow->addWidget(lblText);
    titleRow->addStretch();

    auto *heading = new QLabel(QStringLiteral("填写并核对订单信息"), this);
    heading->setObjectName(QStringLiteral("label"));
    heading->setAlignment(Qt::AlignCenter);
    QFont headingFont = heading->font();
    headingFont.setPointSize(14);
    headingFont.setBold(true);
    heading->setFont(headingFont);

    m_lineEditCustomer->setObjectName(QStringLiteral("lineEdit_customer"));
    m_lineEditCustomer->setMinimumSize(200, 25);
    m_lineEditTelephone->setObjectName(QStringLiteral("lineEdit_telephone"));
    m_lineEditTelephone->setMinimumSize(200, 25);
    // Typing is held to digits, at most 11, but a validator doesn't judge setText, so a stored
    // number of another form still shows up when a customer is chosen.
    m_lineEditTelephone->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("([0-9]{0,11})")), this));
    m_lineEditQq->setObjectName(QStringLiteral("lineEdit_qq"));
    m_lineEditQq->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("([0-9]{0,20})")), this));
    m_lineEditWeixin->setObjectName(QStringLiteral("lineEdit_weixin"));
    m_lineEditAddress->setObjectName(QStringLiteral("lineEdit_address"));
    m_lineEditAddress->setMinimumHeight(25);

    auto *groupBox = new QGroupBox(QStringLiteral("收货人信息"), this);
    groupBox->setObjectName(QStringLiteral("groupBox"));
    groupBox->setMinimumWidth(500);
    auto *widget2 = new QWidget(groupBox);
    widget2->setObjectName(QStringLiteral("widget_2"));
    auto *qqRow = new QHBoxLayout(widget2);
    qqRow->setContentsMargins(0, 0, 0, 0);
    qqRow->addWidget(label(QStringLiteral("QQ："), widget2, 80));
    qqRow->addWidget(m_lineEditQq);
    qqRow->addWidget(label(QStringLiteral("微信："), widget2, 80));
    qqRow->addWidget(m_lineEditWeixin);
    auto *buyer = new QGridLayout(groupBox);
    buyer->addWidget(label(QStringLiteral("姓名："), groupBox, 80), 0, 0);
    buyer->addWidget(m_lineEditCustomer, 0, 1);
    buyer->addWidget(label(QStringLiteral("电话："), groupBox, 80), 0, 2);
    buyer->addWidget(m_lineEditTelephone, 0, 3);
    buyer->addWidget(widget2, 1, 0, 1, 4);
    buyer->addWidget(label(QStringLiteral("安装地址："), groupBox, 80), 2, 0);
    buyer->addWidget(m_lineEditAddress, 2, 1, 1, 3);
    // Hidden but alive: doSelectCustomer still fills the QQ and 微信 fields and saveCustomer still
    // sends them.
    widget2->hide();

    auto *groupBox2 = new QGroupBox(QStringLiteral("支付定金及备注"), this);
    groupBox2->setObjectName(QStringLiteral("groupBox_2"));
    groupBox2->setMaximumHeight(110);
    m_lineEditFrontMoney->setObjectName(QStringLiteral("lineEdit_frontMoney"));
    // A number without a point, such as 200, counts as unfinished here but may be typed and left
    // standing; groupMap parses whatever the field holds.
    m_lineEditFrontMoney->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("([0-9]{0,8}[\\.][0-9]{1,3})")), this));
    m_textEditNote->setObjectName(QStringLiteral("textEdit_note"));
    auto *deposit = new QGridLayout(groupBox2);
    deposit->addWidget(label(QStringLiteral("定金："), groupBox2), 0, 0);
    deposit->addWidget(m_lineEditFrontMoney, 0, 1);
    deposit->addWidget(label(QStringLiteral("备注："), groupBox2), 1, 0);
    deposit->addWidget(m_textEditNote, 1, 1);

    auto *groupBox3 = new QGroupBox(QStringLiteral("日期信息"), this);
    groupBox3->setObjectName(QStringLiteral("groupBox_3"));
    groupBox3->setMaximumHeight(110);
    auto *dates = new QGridLayout(groupBox3);
    dates->addWidget(label(QStringLiteral("测量日期："), groupBox3), 0, 0);
    dates->addWidget(m_measureDate, 0, 1);
    dates->addWidget(label(QStringLiteral("安装日期："), groupBox3), 1, 0);
    dates->addWidget(m_installDate, 1, 1);

    auto *groups = new QHBoxLayout;
    groups->addWidget(groupBox);
    groups->addWidget(groupBox2);
    groups->addWidget(groupBox3);

    auto *listLabel = new QLabel(QStringLiteral("商品清单"), this);
    listLabel->setObjectName(QStringLiteral("label_5"));
    m_view->setObjectName(QStringLiteral("tableWidget"));
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    m_lbMoney->setObjectName(QStringLiteral("lbMoney"));
    m_lbDiscount->setObjectName(QStringLiteral("lbDiscount"));
    m_lineEditOtherMoney->setObjectName(QStringLiteral("lineEdit_otherMoney"));
    m_lineEditOtherMoney->setMaximumWidth(150);
    // Can't be typed into: the text comes from the dialog's total in addOtherMoney or the 0 of
    // setOrders.
    m_lineEditOtherMoney->setReadOnly(true);
    m_lineEditOtherMoney->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("([-]{0,1}[0-9]{0,8}[\\.][0-9]{1,3})")), this));
    m_labelAdd->setObjectName(QStringLiteral("label_Add"));
    m_labelAdd->setTextFormat(Qt::RichText);
    m_labelAdd->setText(QStringLiteral("<html><head/><body><p><span style=\" color:#0000ff;\">+添加</span></p></body></html>"));
    m_labelAdd->setMinimumWidth(20);
    auto *payLabel = new QLabel(QStringLiteral("合计:"), this);
    QFont payFont = payLabel->font();
    payFont.setPointSize(14);
    payFont.setBold(true);
    payLabel->setFont(payFont);
    m_lbPayMoney->setObjectName(QStringLiteral("lbPayMoney"));
    m_btnSend->setObjectName(QStringLiteral("btnSend"));
    m_btnSend->setMinimumSize(150, 35);
    m_btnSend->setImages(QStringLiteral(":images/pay_enter.png"), QStringLiteral(":images/pay_press.png"),
                         QStringLiteral(":images/pay_press.png"));
    resetSendButton();

    auto *sums = new QHBoxLayout;
    sums->addStretch();
    sums->addWidget(new QLabel(QStringLiteral("总计："), this));
    sums->addWidget(m_lbMoney);
    sums->addSpacing(20);
    sums->addWidget(new QLabel(QStringLiteral("优惠："), this));
    sums->addWidget(m_lbDiscount);
    sums->addSpacing(20);
    sums->addWidget(new QLabel(QStringLiteral("其他金额"), this));
    sums->addWidget(m_lineEditOtherMoney);
    sums->addWidget(m_labelAdd);
    sums->addSpacing(10);
    sums->addWidget(payLabel);
    sums->addWidget(m_lbPayMoney);
    sums->addSpacing(40);
    sums->addWidget(m_btnSend);
    sums->addSpacing(30);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(titleBar);
    column->addWidget(titleWidget);
    column->addWidget(heading);
    column->addLayout(groups);
    column->addWidget(listLabel);
    column->addWidget(m_view);
    column->addLayout(sums);

    // Each call puts its second widget right after its first, so the chain has to be built in this
    // order. The hidden QQ field is passed over when tabbing.
    setTabOrder(m_lineEditCustomer, m_lineEditQq);
    setTabOrder(m_lineEditQq, m_lineEditTelephone);
    setTabOrder(m_lineEditTelephone, m_lineEditAddress);
    setTabOrder(m_lineEditAddress, m_lineEditFrontMoney);
    setTabOrder(m_lineEditFrontMoney, m_textEditNote);
    setTabOrder(m_textEditNote, m_measureDate);
    setTabOrder(m_measureDate, m_installDate);
    setTabOrder(m_installDate, m_view);
    setTabOrder(m_view, m_lineEditOtherMoney);

    connect(m_lineEditCustomer, &CustomerSearchBox::sSelected, this, &OrderSendWidget::doSelectCustomer);
    connect(m_btnSend, &Button::clicked, this, &OrderSendWidget::doSendOrder);
    connect(m_btnBack, &Button::clicked, this, &OrderSendWidget::backClicked);
    connect(m_lineEditOtherMoney, &QLineEdit::textChanged, this, &OrderSendWidget::OtherMoneyChanged);
    connect(m_labelAdd, qOverload<>(&LabelButton::clicked), this, &OrderSendWidget::addOtherMoney);
    // Connected after dateEdit has set today's date, so building the page can't raise the date
    // warning.
    connect(m_measureDate, &QDateTimeEdit::dateChanged, this, &OrderSendWidget::doDataChanged);
    connect(m_installDate, &QDateTimeEdit::dateChanged, this, &OrderSendWidget::doDataChanged);
}

// Gives back only the caption and colour. Whether the button may be pressed again is SendGuard's
// matter, which is why the early exits of doSendOrder call both.
void OrderSendWidget::resetSendButton()
{
    m_btnSend->setText(QStringLiteral("保存订单"));
    m_btnSend->setTextColor(QStringLiteral("white"));
}

// Starts a new order: the lines are taken over as pointers, and the buyer, deposit, note and other
// money are emptied. The two dates keep what was last chosen.
void OrderSendWidget::setOrders(const QList<OrderData *> &lines)
{
    m_btnSend->setText(QStringLiteral("保存订单"));
    m_btnSend->setTextColor(QStringLiteral("white"));
    // Set here and in the view before the other-money text below, whose change signal runs
    // updateMoney over both lists.
    m_orders = lines;
    m_view->setOrders(lines);
    // The dialog outlives one order, and its lines would otherwise be sent with the next through
    // moneyList().
    if (m_otherMoneyDialog)
        m_otherMoneyDialog->clearLines();
    m_lineEditCustomer->clear();
    m_lineEditAddress->clear();
    m_lineEditFrontMoney->clear();
    m_lineEditQq->clear();
    m_lineEditTelephone->clear();
    m_lineEditWeixin->clear();
    m_lineEditOtherMoney->setText(QStringLiteral("0"));
    m_textEditNote->clear();
    // Needed even after the setText above: QLineEdit sends no textChanged when the text already
    // was 0, and the sums must still follow the new lines.
    updateMoney();
}

void OrderSendWidget::resizeColumns()
{
    m_view->resizeColumns();
}

// The amount to pay in cents: each line after its discount, plus the other money, which may be
// negative. Lines of 1200.00 and 300.50 with -50.00 give 120000 + 30050 - 5000 = 145050, that is
// 1450.50.
qint64 OrderSendWidget::payAmount() const
{
    qint64 sum = Money::units(m_lineEditOtherMoney->text());
    for (const OrderData *line : m_orders)
        sum += Money::units(line->money_final);
    return sum;
}

// The three figures fit together as gross less discount plus other money: a line of 95 after a
// discount of 5, with 10 added, shows 100, 5 and 105.
void OrderSendWidget::updateMoney()
{
    m_lbMoney->setText(QStringLiteral("￥") + m_view->grossTotal());
    m_lbDiscount->setText(QStringLiteral("￥") + m_view->discountTotal());
    m_lbPayMoney->setText(QStringLiteral("<html><head/><body><p align=\"center\"><span style=\" font-size:18pt; "
                                         "font-weight:600; color:#c80619;\">￥%1</span></p></body></html>")
                              .arg(Money::shortText(payAmount())));
}

void OrderSendWidget::OtherMoneyChanged(const QString &)
{
    updateMoney();
}

// The arguments aren't used; the details are read from the box, which must already hold the chosen
// customer. What was typed in the four fields is replaced.
void OrderSendWidget::doSelectCustomer(const QString &, const QString &)
{
    m_lineEditAddress->setText(m_lineEditCustomer->currentAddress());
    m_lineEditTelephone->setText(m_lineEditCustomer->currentTelephone());
    m_lineEditQq->setText(m_lineEditCustomer->currentQq());
    m_lineEditWeixin->setText(m_lineEditCustomer->currentWeixin());
}

void OrderSendWidget::addOtherMoney()
{
    // Made on first use and kept, so the lines entered are still there at the next opening and
    // when the order is sent.
    if (!m_otherMoneyDialog)
        m_otherMoneyDialog = new AddOtherMoneyDialog(this);
    m_otherMoneyDialog->resizeColumns();
    m_otherMoneyDialog->exec();
    // Taken over however the dialog was closed; textChanged then renews the sums.
    m_lineEditOtherMoney->setText(m_otherMoneyDialog->totalText());
}

bool OrderSendWidget::datesInOrder() const
{
    // The same day passes; only an installation date before the measuring date is out of order.
    return m_installDate->dateTime() >= m_measureDate->dateTime();
}

void OrderSendWidget::warnDates()
{
    warn(QStringLiteral("提示:"), QStringLiteral("安装日期不能小于测量日期!"));
}

// Only warns: the date stays as picked, and doSendOrder checks it again before anything is sent.
void OrderSendWidget::doDataChanged()
{
    if (!datesInOrder())
        warnDates();
}

void OrderSendWidget::backClicked()
{
    close();
}

// One line as a map for the request. Both kinds of order share the fields up to photo; attrs and
// moneys are added for wood only.
QVariantMap OrderSendWidget::orderToMap(const OrderData *line) const
{
    QVariantMap map;
    map.insert(QStringLiteral("product_name"), line->product_name);
    map.insert(QStringLiteral("photo_id"), line->photo_id);
    map.insert(QStringLiteral("user_note"), line->user_note);
    map.insert(QStringLiteral("user_select"), line->user_select);
    map.insert(QStringLiteral("color"), line->color);
    map.insert(QStringLiteral("position"), line->position);
    map.insert(QStringLiteral("height"), line->height);
    map.insert(QStringLiteral("width"), line->width);
    map.insert(QStringLiteral("count"), line->count);
    map.insert(QStringLiteral("price"), line->price);
    map.insert(QStringLiteral("area"), line->area);
    map.insert(QStringLiteral("money_final"), line->money_final);
    map.insert(QStringLiteral("overlap_width"), line->overlap_width);
    map.insert(QStringLiteral("overlap_count"), line->overlap_count);
    map.insert(QStringLiteral("photo"), pngBase64(line->picture));
    if (m_orderType == QLatin1String("wood")) {
        QVariantList attrs;
        for (auto it = line->woodAttributes.cbegin(); it != line->woodAttributes.cend(); ++it) {
            // The note already goes out as user_note, which the tables show under this same
            // heading.
            if (it.key() == QStringLiteral("备注"))
                continue;
            QVariantMap attr;
            attr.insert(QStringLiteral("label"), it.key());
            attr.insert(QStringLiteral("value"), it.value().toString());
            attrs << attr;
        }
        map.insert(QStringLiteral("attrs"), attrs);
        QVariantList moneys;
        for (auto it = line->moneys.cbegin(); it != line->moneys.cend(); ++it) {
            // Expected as five texts in the order price, count, discount, money, priority. A
            // shorter list is passed over, since at(4) would reach beyond its end; with four
            // entries nothing of that item is sent.
            const QStringList texts = it.value().toStringList();
            if (texts.size() < 5)
                continue;
            QVariantMap money;
            money.insert(QStringLiteral("name"), it.key());
            money.insert(QStringLiteral("price"), texts.at(0));
            money.insert(QStringLiteral("count"), texts.at(1));
            money.insert(QStringLiteral("discount"), texts.at(2));
            money.insert(QStringLiteral("money"), texts.at(3));
            money.insert(QStringLiteral("priority"), texts.at(4));
            moneys << money;
        }
        map.insert(QStringLiteral("moneys"), moneys);
    }
    return map;
}

// What holds for the order as a whole. name is the customer typed in, client the nickname from the
// settings, and the one address field serves as both address and project_addr. money is the same
// sum the page shows.
QVariantMap OrderSendWidget::groupMap() const
{
    QVariantMap map;
    map.insert(QStringLiteral("address"), m_lineEditAddress->text());
    map.insert(QStringLiteral("phone"), m_lineEditTelephone->text());
    map.insert(QStringLiteral("project_addr"), m_lineEditAddress->text());
    map.insert(QStringLiteral("note"), m_textEditNote->toPlainText());
    map.insert(QStringLiteral("name"), m_lineEditCustomer->text());
    map.insert(QStringLiteral("client"), Fendal::VSetting().text(QStringLiteral("nickname")));
    map.insert(QStringLiteral("money"), Money::shortText(payAmount()));
    // the deposit as the amount it reads, to the three places the field
    // takes; "" when none is given
    qint64 deposit = 0;
    // In thousandths because the field takes three places: 12.345 is 12345 whole units, which
    // cents couldn't hold.
    const bool given = Money::parse(m_lineEditFrontMoney->text(), &deposit, Money::Thousandths);
    map.insert(QStringLiteral("pay_money"), given ? Money::shortText(deposit, Money::Thousandths) : QString());
    map.insert(QStringLiteral("other_money"), m_lineEditOtherMoney->text());
    map.insert(QStringLiteral("installDate"), m_installDate->dateTime().toString(Qt::ISODate));
    map.insert(QStringLiteral("measureDate"), m_measureDate->dateTime().toString(Qt::ISODate));
    return map;
}

// Checks come first, then the customer, then the order. Once begin() has taken the button, each
// way out has to give it back: the early exits through end(), a posted order through endWith()
// when its reply is done.
void OrderSendWidget::doSendOrder()
{
    if (!SendGuard::begin(m_btnSend))
        return;
    m_btnSend->setText(QStringLiteral("保存中...."));
    m_btnSend->setTextColor(QStringLiteral("red"));
    if (!datesInOrder()) {
        warnDates();
        resetSendButton();
        SendGuard::end(m_btnSend);
        return;
    }
    if (m_lineEditCustomer->text().trimmed().isEmpty()) {
        // Given back ahead of the warning, which blocks until it is closed.
        resetSendButton();
        SendGuard::end(m_btnSend);
        warn(QString(), QStringLiteral("请填写客户"));
        return;
    }
    // toInt() gives 0 for an empty or non-numeric id, so a name without a known id is saved as a
    // new customer. The order doesn't wait for that answer.
    if (m_lineEditCustomer->idForName(m_lineEditCustomer->text()).toInt() <= 0)
        saveCustomer();

    QVariantList orders;
    for (const OrderData *line : qAsConst(m_orders))
        orders << orderToMap(line);
    QVariantMap data;
    data.insert(QStringLiteral("orders"), orders);
    data.insert(QStringLiteral("group"), groupMap());
    data.insert(QStringLiteral("group_other_money"),
                m_otherMoneyDialog ? m_otherMoneyDialog->moneyList() : QVariantList());
    bool ok = false;
    QByteArray body = Fendal::VCommand::formData(serialize(data, ok));
    // Picks both the command and the network instance, so the two have to follow the same flag.
    const bool wood = m_orderType == QLatin1String("wood");
    const QString command =
        Fendal::VCommand(wood ? QStringLiteral("save_orders_wood") : QStringLiteral("save_orders"))
            .add(QStringLiteral("cid"), Fendal::VSetting().text(QStringLiteral("id")));
    QNetworkReply *reply =
        Fendal::VNetwork::getInstance(wood ? QStringLiteral("order_wood") : QStringLiteral("order"))
            ->postData(command, body);
    // Nothing was posted, so no answer will come to free the button; it is done here.
    if (!reply) {
        resetSendButton();
        SendGuard::end(m_btnSend);
        return;
    }
    m_wait.startFor(reply);
    // the lines as sent: a later hand-over from the cart must not change
    // what this reply takes out
    const QList<OrderData *> sent = m_orders;
    Fendal::VReply::onFinished(reply, this, [this, sent](QNetworkReply *ended) {
        const QString text = QString::fromUtf8(ended->readAll());
        // Only the exact answer yes counts as saved. Any other text, an empty one included, is
        // shown, and the cart and the page stay as they are for another try.
        if (text == QLatin1String("yes")) {
            if (OrderCart *cart = OrderCart::getInstance(QStringLiteral("OrderCart"), nullptr))
                cart->removeOrders(sent);
            // The page and its parent close before sShowOrder goes out, so a listener that opens
            // something does so after them.
            close();
            if (parentWidget())
                parentWidget()->close();
            emit sShowOrder();
        } else {
            warn(QStringLiteral("提示"), QStringLiteral("保存出错:") + text);
        }
        resetSendButton();
    });
    SendGuard::endWith(m_btnSend, reply);
}

// Called by doSendOrder for a name without a known id. It posts the fields as they stand and
// returns without waiting; if nothing could be posted, the order still goes ahead.
void OrderSendWidget::saveCustomer()
{
    const QString id = Fendal::VSetting().text(QStringLiteral("id"));
    QVariantMap map;
    map.insert(QStringLiteral("name"), m_lineEditCustomer->text());
    map.insert(QStringLiteral("cid"), id);
    map.insert(QStringLiteral("telephone"), m_lineEditTelephone->text());
    map.insert(QStringLiteral("qq"), m_lineEditQq->text());
    map.insert(QStringLiteral("weixin"), m_lineEditWeixin->text());
    map.insert(QStringLiteral("address"), m_lineEditAddress->text());
    bool ok = false;
    QByteArray body = Fendal::VCommand::formData(serialize(map, ok));
    const QString command = Fendal::VCommand(QStringLiteral("save_my_customer")).add(QStringLiteral("cid"), id);
    // part of the order's send: its button stays off for the order's answer
    QNetworkReply *reply = Fendal::VNetwork::getInstance(QStringLiteral("order"))->postData(command, body);
    if (reply)
        Fendal::VReply::onFinished(reply, this, &OrderSendWidget::saveCustomerDone);
}

void OrderSendWidget::saveCustomerDone(QNetworkReply *reply)
{
    const QString text = QString::fromUtf8(reply->readAll());
    if (text == QLatin1String("yes")) {
        // Loads the list anew so that the new name can be found with its id and the next order for
        // it needn't save it again.
        m_lineEditCustomer->loadCustomers();
        return;
    }
    // the order itself may still be on its way: its answer gives the button back
    warn(QStringLiteral("提示:"), QStringLiteral("客户保存出错！") + text);
}

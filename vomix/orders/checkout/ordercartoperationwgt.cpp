#include "ordercartoperationwgt.h"
#include "orderscreenshotwgt.h"

#include "confirmdialog.h"
#include "confirmdlg.h"
#include "editionconfig.h"
#include "money.h"
#include "ordercartoperationtableview.h"
#include "orderhttprequestutil.h"
#include "ordermessagebox.h"
#include "orderplacingbody.h"
#include "ordertableviewitemwidget.h"
#include "photomanager.h"
#include "picturefetcher.h"
#include "placedorderlookup.h"
#include "placingfailure.h"
#include "qdateeditex.h"
#include "sendguard.h"
#include "tiplabel.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vreply.h"
#include "vsetting.h"
#include "warndlg.h"

#include <QDateTime>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkReply>
#include <QPushButton>
#include <QRegExpValidator>
#include <QRegularExpression>
#include <QTime>
#include <QUuid>
#include <QValidator>
#include <QVBoxLayout>

#include <memory>

namespace {

QVariantMap parseMap(const QString &text)
{
    bool ok = true;
    return parse(text, ok).toMap();
}

// An order the factory has been given ("state" 0): it is shown, never sent again.
bool isPlaced(const QVariantMap &order)
{
    bool read = false;
    const int state = order.value(QStringLiteral("state")).toInt(&read);
    return read && state == 0;
}

// An order the service keeps only saved ("state" 4), not yet given to the factory.
bool isSavedOnly(const QVariantMap &order)
{
    bool read = false;
    const int state = order.value(QStringLiteral("state")).toInt(&read);
    return read && state == 4;
}

// The cart lines an order is made of, as one key.
QString cartKey(const QVariantList &lines)
{
    QStringList ids;
    for (const QVariant &line : lines)
        ids << line.toMap().value(QStringLiteral("id")).toString();
    return ids.join(QLatin1Char(','));
}

// A sending the server may have taken although no answer came: cut by the
// time limit or by the server's end of the connection.
bool mayHaveArrived(QNetworkReply *reply)
{
    switch (reply->error()) {
    case QNetworkReply::OperationCanceledError:
    case QNetworkReply::TimeoutError:
    case QNetworkReply::RemoteHostClosedError:
        return true;
    default:
        return false;
    }
}

// The bar's numbers are looked at the moment they change (a screenshot, a
// quote just taken): the bar is laid out at once, so a longer amount never
// shows squeezed into the width of the one before.
void setBarText(QLabel *label, const QString &text)
{
    label->setText(text);
    if (QLayout *bar = label->parentWidget()->layout())
        bar->activate();
}

QLabel *caption(QWidget *parent, const char *name, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

QLineEdit *field(QWidget *parent, const char *name, const QString &placeholder)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setPlaceholderText(placeholder);
    edit->setMinimumSize(190, 35);
    return edit;
}

// A deposit as money is read: up to five places of yuan and two of cents
// ("500", "99.95"); a beginning of one may stay while it is typed.
class DepositValidator : public QValidator
{
public:
    using QValidator::QValidator;

    State validate(QString &input, int &) const override
    {
        if (input.isEmpty())
            return Acceptable; // the deposit may be left out
        static const QRegularExpression shape(QStringLiteral("^[0-9]{0,5}([.][0-9]{0,2})?$"));
        if (!shape.match(input).hasMatch())
            return Invalid;
        qint64 cents = 0;
        return Money::parse(input, &cents) ? Acceptable : Intermediate;
    }
};

QDateEditEx *dateField(QWidget *parent, const char *name, const char *format)
{
    auto *edit = new QDateEditEx(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setDisplayFormat(QLatin1String(format));
    edit->setCalendarPopup(true);
    edit->setNullable(true);
    edit->setMinimumHeight(35);
    return edit;
}

} // namespace

OrderCartOperationWgt::OrderCartOperationWgt(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("OrderCartOperationWgt"));
    resize(1368, 935);
    // a detail that cannot be changed is still read: its fields, date boxes
    // and cards keep dark text rather than the faint grey of a field turned off
    setStyleSheet(QStringLiteral("QWidget#OrderCartOperationWgt{background-color: rgb(240, 240, 240);}"
                                 "QLineEdit:disabled, QAbstractSpinBox:disabled{color: #555555;}"));
    auto *layout = new QVBoxLayout(this);

    // the customer block
    auto *customer = new QWidget(this);
    customer->setMinimumHeight(100);
    auto *grid = new QGridLayout(customer);
    m_customer = field(customer, "customerEdit", tr("必填"));
    m_phone = field(customer, "phoneEdit", tr("必填"));
    m_measureDate = dateField(customer, "measureDateEdit", "yyyy-MM-dd");
    m_address = field(customer, "addressEdit", tr("选填"));
    m_deposit = field(customer, "depositEdit", tr("选填"));
    m_remark = field(customer, "remarkEdit", tr("选填"));
    m_remark->setMinimumWidth(785);
    grid->addWidget(caption(customer, "label", tr("客户")), 0, 0);
    grid->addWidget(m_customer, 0, 1);
    grid->addWidget(caption(customer, "label_3", tr("电话")), 0, 2);
    grid->addWidget(m_phone, 0, 3);
    grid->addWidget(caption(customer, "label_5", tr("预计测量日期")), 0, 4);
    grid->addWidget(m_measureDate, 0, 5);
    grid->addWidget(caption(customer, "label_6", tr("地址")), 0, 6);
    grid->addWidget(m_address, 0, 7);
    grid->addWidget(caption(customer, "label_2", tr("定金")), 1, 0);
    grid->addWidget(m_deposit, 1, 1);
    grid->addWidget(caption(customer, "label_4", tr("备注")), 1, 2);
    grid->addWidget(m_remark, 1, 3, 1, 5);
    layout->addWidget(customer);

    // the lines
    auto *centre = new QWidget(this);
    centre->setObjectName(QStringLiteral("centerWidget"));
    centre->setStyleSheet(QStringLiteral("QWidget#centerWidget{background-color: white;}"));
    auto *centreLayout = new QVBoxLayout(centre);
    centreLayout->setContentsMargins(0, 0, 0, 0);
    m_request = new OrderHttpRequestUtil(this);
    m_table = new OrderCartOperationTableView(this, centre);
    m_table->setAlternatingRowColors(false);
    m_table->setHeaderItems(QVariantList{QVariantMap()});
    m_table->verticalHeader()->hide();
    // its one column has no caption: shown, the header is a blank band over
    // the first line, 45 pixels a small screen cannot spare
    m_table->horizontalHeader()->hide();
    m_table->setStyleSheet(m_table->commonStyleSheet());
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    centreLayout->addWidget(m_table);
    layout->addWidget(centre, 1);

    // other information
    auto *other = new QWidget(this);
    other->setObjectName(QStringLiteral("otherWidget"));
    other->setStyleSheet(QStringLiteral("QWidget#otherWidget{background-color: white;}"));
    auto *otherLayout = new QVBoxLayout(other);
    otherLayout->addWidget(caption(other, "label_9", tr("其他信息")));
    auto *line = new QFrame(other);
    line->setFrameShape(QFrame::HLine);
    otherLayout->addWidget(line);
    auto *specialRow = new QHBoxLayout;
    specialRow->addWidget(caption(other, "label_10", tr("特殊要求")));
    m_special = field(other, "lineEditSpecialRequires", QString());
    m_special->setFixedHeight(35);
    specialRow->addWidget(m_special);
    otherLayout->addLayout(specialRow);
    auto *datesRow = new QHBoxLayout;
    datesRow->addWidget(caption(other, "label_11", tr("订货日期")));
    // every digit of the date shows ("2026-12-01", not "2026-12-1")
    m_orderDate = dateField(other, "dateEditOrderData", "yyyy-MM-dd");
    m_orderDate->setAlignment(Qt::AlignCenter);
    m_orderDate->setMinimumWidth(m_orderDate->fontMetrics().horizontalAdvance(QStringLiteral("0000-00-00")) + 60);
    datesRow->addWidget(m_orderDate);
    datesRow->addWidget(caption(other, "label_12", tr("期望到货日期")));
    m_hopeDate = dateField(other, "dateEditHopeData", "yyyy-MM-dd");
    m_hopeDate->setAlignment(Qt::AlignCenter);
    m_hopeDate->setMinimumWidth(m_orderDate->minimumWidth());
    datesRow->addWidget(m_hopeDate);
    datesRow->addStretch();
    otherLayout->addLayout(datesRow);
    auto *signRow = new QHBoxLayout;
    m_labelSign = caption(other, "labelSign", tr(" 确认签字"));
    m_labelSignRegion = caption(other, "labelSignRegion", QString());
    m_labelSignRegion->setFixedHeight(80);
    m_labelSignRegion->setStyleSheet(QStringLiteral("QLabel#labelSignRegion{border: 1px solid rgb(200, 200, 200);}"));
    m_labelSignRegion->setAlignment(Qt::AlignCenter);
    signRow->addWidget(m_labelSign);
    signRow->addWidget(m_labelSignRegion, 1);
    otherLayout->addLayout(signRow);
    layout->addWidget(other);

    // the bottom bar
    auto *bottom = new QWidget(this);
    bottom->setObjectName(QStringLiteral("bottomWidget"));
    bottom->setMinimumHeight(80);
    bottom->setStyleSheet(QStringLiteral("QWidget#bottomWidget{background-color: white;}"));
    auto *bar = new QHBoxLayout(bottom);
    m_weixin = new QPushButton(tr("发送到微信"), bottom);
    m_weixin->setObjectName(QStringLiteral("btnWeixin"));
    m_print = new QPushButton(tr("截图"), bottom);
    m_print->setObjectName(QStringLiteral("btnPrint"));
    bar->addWidget(m_weixin);
    bar->addWidget(m_print);
    bar->addStretch();
    bar->addWidget(caption(bottom, "label_7", tr("共")));
    m_labelCount = caption(bottom, "labelCount", QStringLiteral("0"));
    m_labelCount->setStyleSheet(QStringLiteral("color: rgb(191, 54, 12); font-size: 10pt;"));
    bar->addWidget(m_labelCount);
    bar->addWidget(caption(bottom, "label_8", tr("件商品，总计")));
    m_labelTotalPrice = caption(bottom, "labelTotalPrice", QString());
    m_labelTotalPrice->setStyleSheet(QStringLiteral("color: rgb(191, 54, 12); font-size: 12pt;"));
    bar->addWidget(m_labelTotalPrice);
    m_save = new QPushButton(tr("保存"), bottom);
    m_save->setObjectName(QStringLiteral("SaveButton"));
    m_save->setMinimumSize(80, 30);
    m_save->setStyleSheet(QStringLiteral("color: white; background-color: rgb(255, 68, 0);"));
    m_order = new QPushButton(tr("下单"), bottom);
    m_order->setObjectName(QStringLiteral("OrderButton"));
    m_order->setMinimumSize(80, 30);
    m_order->setStyleSheet(QStringLiteral("color: white; background-color: rgb(51, 153, 254);"));
    bar->addWidget(m_save);
    bar->addWidget(m_order);
    layout->addWidget(bottom);

    m_labelSignRegion->setAlignment(Qt::AlignCenter);
    m_labelCount->setMinimumWidth(30);
    m_labelTotalPrice->setMinimumWidth(60);
    m_labelCount->setAlignment(Qt::AlignCenter);
    m_labelTotalPrice->setAlignment(Qt::AlignCenter);
    m_print->hide();
    m_phone->setValidator(new QRegExpValidator(QRegExp(QStringLiteral("[0-9-\\_]{11}")), m_phone));
    m_deposit->setValidator(new DepositValidator(m_deposit));

    connect(m_table, &OrderCartOperationTableView::totalPriceChanged, this, &OrderCartOperationWgt::onTotalPriceChanged);
    connect(m_table, &OrderCartOperationTableView::deletePressed, this, &OrderCartOperationWgt::onDeletePressed);
    connect(m_table, &OrderCartOperationTableView::amountChanged, this, &OrderCartOperationWgt::onAmountChanged);
    connect(m_table, &OrderCartOperationTableView::PriceChanged, this, &OrderCartOperationWgt::onPriceChanged);
    connect(m_table, &OrderCartOperationTableView::AccountChanged, this, &OrderCartOperationWgt::onCountChanged);
    connect(m_table, &OrderCartOperationTableView::productClicked, this, &OrderCartOperationWgt::productClicked);
    connect(m_table, &OrderCartOperationTableView::deliverClicked, this, &OrderCartOperationWgt::deliverClicked);
    connect(m_table, &OrderCartOperationTableView::QuotedClicked, this, &OrderCartOperationWgt::QuotedClicked);
    connect(m_order, &QPushButton::clicked, this, &OrderCartOperationWgt::onOrderClicked);
    connect(m_save, &QPushButton::clicked, this, &OrderCartOperationWgt::onSaveClicked);
    connect(m_print, &QPushButton::clicked, this, &OrderCartOperationWgt::onPrintClicked);
    connect(m_request, &OrderHttpRequestUtil::doRequestDone, this, &OrderCartOperationWgt::onDoRequestDone);
    connect(m_table, &OrderCartOperationTableView::formatsFailed, this, [this](const QString &reason) {
        tell(tr("订单格式读取失败：") + reason);
    });
    m_weixin->hide();
}

void OrderCartOperationWgt::setMainWindow(QWidget *window)
{
    m_window = window;
}

QWidget *OrderCartOperationWgt::ancestor(int level)
{
    QWidget *widget = this;
    for (int i = 0; i < level && widget; ++i)
        widget = widget->parentWidget();
    return widget;
}

void OrderCartOperationWgt::setEditable(bool editable, bool withSign)
{
    for (QWidget *widget : std::initializer_list<QWidget *>{m_customer, m_phone, m_measureDate, m_address, m_deposit,
                                                            m_remark, m_special, m_orderDate, m_hopeDate})
        widget->setEnabled(editable);
    m_save->setVisible(editable);
    m_order->setVisible(editable);
    m_table->setLinesLocked(!editable && m_mode == FROM_LOCAL_ORDER_PAGE);
    const bool sign = !editable && withSign && EditionConfig::instance()->flag(EditionConfig::Telminor);
    m_labelSign->setVisible(sign);
    m_labelSignRegion->setVisible(sign);
}

void OrderCartOperationWgt::resetFields()
{
    m_customer->clear();
    m_phone->clear();
    m_measureDate->clear();
    m_address->clear();
    m_deposit->clear();
    m_remark->clear();
    m_labelTotalPrice->clear();
    m_special->clear();
    const QDate today = QDate::currentDate();
    m_measureDate->setDate(today);
    m_orderDate->setDate(today);
    m_hopeDate->setDate(today);
    m_labelSignRegion->clear();
    setEditable(true, false);
}

void OrderCartOperationWgt::fillFields(const QVariantMap &map)
{
    auto date = [&map](const char *key) {
        // "create_time" carries the time after the date
        const QString text = map.value(QLatin1String(key)).toString().trimmed().section(QLatin1Char(' '), 0, 0);
        QDate value = QDate::fromString(text, QStringLiteral("yyyy-M-d"));
        return value.isValid() ? value : QDate::fromString(text, Qt::ISODate);
    };
    m_customer->setText(map.value(QStringLiteral("name")).toString());
    m_phone->setText(map.value(QStringLiteral("tel")).toString());
    m_measureDate->setDate(date("measure_time"));
    m_address->setText(map.value(QStringLiteral("address")).toString());
    m_deposit->setText(map.value(QStringLiteral("down_payment")).toString());
    m_remark->setText(map.value(QStringLiteral("ps")).toString());
    m_special->setText(map.value(QStringLiteral("special_requirements")).toString());
    m_orderDate->setDate(date("create_time"));
    m_hopeDate->setDate(date("end_time"));
}

void OrderCartOperationWgt::requestDetail(int groupId)
{
    OrderHttpRequestUtil::forLoad(this, m_details, [this](const QString &action, const QString &content) {
        onDoRequestDone(action, content);
    })->doRequestGetNewOrderGroupDetail(size_t(groupId));
}

void OrderCartOperationWgt::fillTable()
{
    switch (m_mode) {
    case FROM_CART_PAGE:
        m_table->loadData(m_cartLines);
        break;
    case FROM_LOCAL_ORDER_PAGE:
        // the cards come with the order's detail
        m_table->loadData(m_detailReady ? m_orderMap : QVariantMap());
        break;
    default:
        // a factory order's lines are those of its detail
        m_table->loadData(m_orderMap);
        break;
    }
}

void OrderCartOperationWgt::requestFill()
{
    if (m_confirming > 0) {
        m_fillPending = true;
        return;
    }
    m_fillPending = false;
    fillTable();
}

void OrderCartOperationWgt::loadCartLines(FROMPAGE page, const QVariantList &lines)
{
    sayDone(QString());
    m_details.dropAll(); // an order opened before has nothing more to say here
    m_forms.begin();
    m_detailFailed = false;
    m_mode = page;
    m_table->setMode(page);
    m_table->setLinesLocked(false);
    m_groupMap.clear();
    if (page == FROM_CART_PAGE)
        resetFields();
    QVariantList copy;
    for (const QVariant &value : lines) {
        QVariantMap map = value.toMap();
        map.insert(QStringLiteral("vip_price"), map.value(QStringLiteral("money_all")));
        copy << map;
    }
    m_cartLines = copy;
    requestFill();
    onAmountChanged();
}

void OrderCartOperationWgt::loadOrderGroup(FROMPAGE page, const QVariantMap &map)
{
    sayDone(QString());
    m_details.dropAll();
    m_forms.begin();
    m_mode = page;
    m_table->setMode(page);
    m_detailReady = false;
    m_detailFailed = false;
    m_table->setDetailMap(QVariantMap());
    // only a factory group has a group of the factory: one shown before
    // says nothing of this order
    if (page != FROM_FACTORY_ORDER_PAGE)
        m_groupMap.clear();
    if (page == FROM_LOCAL_ORDER_PAGE) {
        fillFields(map);
        // placed, it is the factory's as it was given: shown only
        setEditable(!isPlaced(map), false);
        requestDetail(map.value(QStringLiteral("id")).toInt());
        m_orderMap = map;
    } else if (page == FROM_FACTORY_ORDER_PAGE) {
        const int groupId = map.value(QStringLiteral("groupId")).toInt();
        m_groupMap = map.value(QStringLiteral("groupMap")).toMap();
        fillFields(m_groupMap);
        showSignPicture(m_groupMap.value(QStringLiteral("sign_file")).toString());
        setEditable(false, true);
        // only the factory opening a new group marks it as seen (no control
        // to guard: it sets the same state however often it goes)
        if (Fendal::VSetting().isFactory() && m_groupMap.value(QStringLiteral("status")).toInt() == 0)
            m_request->doRequestSetOrderStatus(groupId, 1);
        requestDetail(groupId);
    } else {
        resetFields();
    }
    // the cards of the order shown before go now: a press on one of them
    // must not reach a line of this order
    requestFill();
    onAmountChanged();
}

void OrderCartOperationWgt::showSignPicture(const QString &signFile)
{
    m_labelSignRegion->clear();
    if (signFile.isEmpty() || !signFile.contains(QLatin1String("http:")))
        return;
    const QString file = PhotoManager::cachePathForUrl(signFile);
    PictureFetcher::ensureCached(signFile, file);
    QPixmap picture(file);
    if (picture.isNull())
        return;
    const int height = m_labelSignRegion->height();
    const int width = int(double(height) * picture.width() / picture.height());
    m_labelSignRegion->setPixmap(picture.scaled(width, height, Qt::IgnoreAspectRatio, Qt::FastTransformation));
}

void OrderCartOperationWgt::showDetailFailure()
{
    setBarText(m_labelCount, QString());
    setBarText(m_labelTotalPrice, tr("订单详情读取失败"));
}

void OrderCartOperationWgt::onAmountChanged()
{
    if (m_detailFailed) {
        showDetailFailure();
        return;
    }
    QVariantList lines;
    if (m_mode == FROM_CART_PAGE)
        lines = m_cartLines;
    else if (m_mode == FROM_LOCAL_ORDER_PAGE)
        lines = m_orderMap.value(QStringLiteral("orders")).toList();
    else if (m_mode == FROM_FACTORY_ORDER_PAGE)
        lines = m_table->detailMap().value(QStringLiteral("data")).toList();
    int sum = 0;
    for (const QVariant &line : lines)
        sum += line.toMap().value(QStringLiteral("count")).toInt(); // not money: pieces
    setBarText(m_labelCount, QString::number(sum));
}

qint64 OrderCartOperationWgt::totalCents(bool *ok) const
{
    qint64 sum = 0;
    bool priced = true;
    for (int row = 0; row < m_table->model()->rowCount(); ++row) {
        if (OrderTableViewItemWidget *card = m_table->card(row)) {
            bool held = true;
            sum = Money::plus(sum, card->lineCents(), &held);
            priced = priced && held && card->linePriced();
        }
    }
    if (ok)
        *ok = priced;
    return priced ? sum : 0;
}

void OrderCartOperationWgt::onTotalPriceChanged()
{
    if (m_detailFailed) {
        showDetailFailure();
        return;
    }
    // a line without a price leaves the order without a total
    bool priced = false;
    const qint64 total = totalCents(&priced);
    if (priced || m_mode != FROM_FACTORY_ORDER_PAGE) {
        setBarText(m_labelTotalPrice, priced ? Money::shortText(total) : QString());
        return;
    }
    // a factory group the factory quotes line by line: what it has quoted
    // so far, said as a part, never passed off as the whole
    qint64 quoted = 0;
    int open = 0;
    bool any = false;
    bool held = true;
    for (int row = 0; row < m_table->model()->rowCount(); ++row) {
        OrderTableViewItemWidget *card = m_table->card(row);
        if (!card)
            continue;
        if (!card->linePriced()) {
            ++open;
            continue;
        }
        any = true;
        quoted = Money::plus(quoted, card->lineCents(), &held);
        if (!held)
            break;
    }
    // nothing quoted yet is said so, not left as an empty total
    const QString partly = held ? tr("%1（另有%2项未报价）").arg(Money::shortText(quoted)).arg(open) : QString();
    setBarText(m_labelTotalPrice, any ? partly : tr("未报价"));
}

void OrderCartOperationWgt::onPriceChanged(int, double)
{
    onTotalPriceChanged();
}

void OrderCartOperationWgt::onCountChanged(int row, int count)
{
    if (m_mode == FROM_CART_PAGE) {
        if (row >= 0 && row < m_cartLines.size()) {
            QVariantMap line = m_cartLines.at(row).toMap();
            line.insert(QStringLiteral("count"), count);
            m_cartLines[row] = line;
        }
    } else {
        QVariantList orders = m_orderMap.value(QStringLiteral("orders")).toList();
        if (row >= 0 && row < orders.size()) {
            QVariantMap line = orders.at(row).toMap();
            line.insert(QStringLiteral("count"), count);
            orders[row] = line;
            m_orderMap.insert(QStringLiteral("orders"), orders);
        }
    }
    onAmountChanged();
}

void OrderCartOperationWgt::onDeletePressed(int row)
{
    OrderTableViewItemWidget *pressed = m_table->card(row);
    if (!pressed)
        return;
    const QPointer<OrderTableViewItemWidget> card(pressed);
    const int lineId = pressed->lineMap().value(QStringLiteral("id")).toInt();
    const quint64 form = m_forms.latest();
    QWidget *owner = ancestor(4);
    ConfirmDlg dialog(owner);
    dialog.setTitle(tr("提示"));
    dialog.setText(tr("确定要删除这个订单吗?"));
    ++m_confirming;
    const bool yes = dialog.exec() == 1;
    --m_confirming;
    // the dialog let answers in: the card and its line are looked up again
    if (yes && card && m_forms.isLatest(form))
        removeLine(card, lineId);
    if (m_confirming == 0 && m_fillPending) {
        requestFill();
        onAmountChanged();
    }
}

void OrderCartOperationWgt::removeLine(OrderTableViewItemWidget *card, int lineId)
{
    const int row = m_table->rowOf(card);
    if (row < 0)
        return;
    if (m_mode == FROM_CART_PAGE) {
        // the cart's lines stand in the rows of their cards
        if (row < m_cartLines.size())
            m_cartLines.removeAt(row);
    } else {
        QVariantList orders = m_orderMap.value(QStringLiteral("orders")).toList();
        int index = -1;
        for (int i = 0; i < orders.size() && index < 0; ++i)
            if (lineId > 0 && orders.at(i).toMap().value(QStringLiteral("id")).toInt() == lineId)
                index = i;
        if (index < 0)
            return; // not a line of the order shown
        // unguarded: the card leaves with this press, there is nothing to press again
        m_request->doRequestDeleteNewOrder(size_t(lineId));
        orders.removeAt(index);
        m_orderMap.insert(QStringLiteral("orders"), orders);
    }
    m_table->removeRow(row);
    onTotalPriceChanged();
    onAmountChanged();
}

OrderTableViewItemWidget *OrderCartOperationWgt::cardOfLine(int lineId) const
{
    for (int row = 0; row < m_table->model()->rowCount(); ++row) {
        OrderTableViewItemWidget *card = m_table->card(row);
        if (card && lineId > 0 && card->lineMap().value(QStringLiteral("id")).toInt() == lineId)
            return card;
    }
    return nullptr;
}

void OrderCartOperationWgt::onLineProduced(int orderId)
{
    if (OrderTableViewItemWidget *card = cardOfLine(orderId))
        card->showProduced();
}

void OrderCartOperationWgt::onLineDelivered(int orderId)
{
    if (OrderTableViewItemWidget *card = cardOfLine(orderId))
        card->showDelivered();
}

void OrderCartOperationWgt::onLinesPriced(int, QStringList ids, QStringList prices)
{
    for (int i = 0; i < ids.size() && i < prices.size(); ++i)
        if (OrderTableViewItemWidget *card = cardOfLine(ids.at(i).toInt()))
            card->showQuoted(prices.at(i));
}

void OrderCartOperationWgt::warn(const QString &text)
{
    auto *box = new OrderMessageBox(ancestor(5));
    box->setTitle(tr("警告"));
    box->setText(text);
    box->show();
}

bool OrderCartOperationWgt::customerMissing()
{
    if (!m_customer->text().isEmpty() && !m_phone->text().isEmpty())
        return false;
    warn(tr("客户,电话不为空"));
    return true;
}

bool OrderCartOperationWgt::detailMissing()
{
    // an edit sent without the lines would overwrite the stored order with
    // none and a total of 0
    if (m_mode != FROM_LOCAL_ORDER_PAGE || m_detailReady)
        return false;
    warn(m_detailFailed ? tr("订单详情读取失败，订单未发送") : tr("订单详情尚未读取完，订单未发送"));
    return true;
}

bool OrderCartOperationWgt::lineWithoutPieces()
{
    // a count left empty reads as none: only the server would stop it
    for (int row = 0; row < m_table->model()->rowCount(); ++row) {
        if (OrderTableViewItemWidget *card = m_table->card(row)) {
            if (card->pieces() < 1) {
                warn(tr("有商品的数量为0，订单未发送"));
                return true;
            }
        }
    }
    return false;
}

QString OrderCartOperationWgt::createTime() const
{
    const QString day = m_orderDate->text().trimmed();
    // a time the order already has is its own: only a new day changes it
    const QString recorded =
            m_mode == FROM_LOCAL_ORDER_PAGE ? m_orderMap.value(QStringLiteral("create_time")).toString().trimmed()
                                            : QString();
    if (!recorded.isEmpty()) {
        const QString recordedDay = recorded.section(QLatin1Char(' '), 0, 0);
        const QString clock = recorded.section(QLatin1Char(' '), 1).trimmed();
        const QDate was = QDate::fromString(recordedDay, QStringLiteral("yyyy-M-d"));
        if (recordedDay == day || (was.isValid() && was == m_orderDate->date()))
            return recorded;
        return clock.isEmpty() ? day : day + QLatin1Char(' ') + clock;
    }
    return day + QTime::currentTime().toString(QStringLiteral(" hh:mm:ss"));
}

QVariantMap OrderCartOperationWgt::orderBody(bool isNew, int state, const QString &number, int savedGid)
{
    QVariantMap group;
    group.insert(QStringLiteral("name"), m_customer->text().trimmed());
    group.insert(QStringLiteral("tel"), m_phone->text().trimmed());
    group.insert(QStringLiteral("address"), m_address->text().trimmed());
    group.insert(QStringLiteral("ps"), m_remark->text().trimmed());
    group.insert(QStringLiteral("measure_time"), m_measureDate->text().trimmed());
    group.insert(QStringLiteral("down_payment"), Money::toDouble(Money::units(m_deposit->text())));
    group.insert(QStringLiteral("end_time"), m_hopeDate->text().trimmed());
    group.insert(QStringLiteral("create_time"), createTime());
    group.insert(QStringLiteral("total_price"), Money::toDouble(totalCents()));
    group.insert(QStringLiteral("special_requirements"), m_special->text().trimmed());
    if (!isNew)
        group.insert(QStringLiteral("gid"), m_orderMap.value(QStringLiteral("id")).toInt());
    else if (savedGid > 0)
        group.insert(QStringLiteral("gid"), savedGid);
    // the number a new order is known by, should its answer be lost
    QVariantMap body = OrderPlacingBody::body(group, m_table->allLinesData(), state);
    if (isNew && savedGid <= 0 && !number.isEmpty()) {
        QVariantMap data = body.value(QStringLiteral("data")).toMap();
        data.insert(QStringLiteral("order_no"), number);
        body.insert(QStringLiteral("data"), data);
    }
    return body;
}

bool OrderCartOperationWgt::placedShown() const
{
    return m_mode == FROM_LOCAL_ORDER_PAGE && isPlaced(m_orderMap);
}

bool OrderCartOperationWgt::isSending() const
{
    return SendGuard::isSending(m_save) || SendGuard::isSending(m_order);
}

void OrderCartOperationWgt::send(int state, int savedGid)
{
    const bool isNew = m_mode == FROM_CART_PAGE;
    if (!isNew && m_mode != FROM_LOCAL_ORDER_PAGE)
        return;
    // lines that have left the form (made into an order, or deleted) make no order
    if (isNew && (m_cartLines.isEmpty() || m_table->model()->rowCount() == 0))
        return;
    // saving and placing send the same order: one of them at a time
    if (isSending())
        return;
    if (!m_lookedUp && unanswered(isNew, state)) {
        lookUpThenSend(isNew, state);
        return;
    }
    // an order is never sent with 0 for a price that is no amount
    bool priced = false;
    totalCents(&priced);
    if (!priced) {
        warn(tr("有商品的价格不是金额，订单未发送"));
        return;
    }
    if (!SendGuard::begin(m_save))
        return;
    SendGuard::begin(m_order);

    // a new order sent before without an answer goes again under its number
    const QString number = isNew ? m_unansweredAdds.value(cartKey(m_cartLines),
                                                          QUuid::createUuid().toString(QUuid::WithoutBraces))
                                 : QString();
    bool ok = true;
    const QByteArray body = serialize(orderBody(isNew, state, number, savedGid), ok);
    // the lines leave the cart once the server has this order
    QVariantList cartIds;
    if (isNew) {
        for (const QVariant &line : qAsConst(m_cartLines))
            cartIds << line.toMap().value(QStringLiteral("id"));
    }
    const QString tip = m_tipText;
    const quint64 form = m_forms.latest();

    // An order naming a picture that is not stored yet would point nowhere
    // if its upload failed: it goes out once every picture is in.
    QList<OrderTableViewItemWidget *> uploading;
    for (int row = 0; row < m_table->model()->rowCount(); ++row)
        if (OrderTableViewItemWidget *card = m_table->card(row))
            if (card->pictureUploading())
                uploading << card;
    const Sending sending{isNew, state, number, m_orderMap.value(QStringLiteral("id")).toInt(), savedGid,
                          cartKey(m_cartLines), cartIds, tip, form};
    if (uploading.isEmpty()) {
        post(sending, body);
        return;
    }
    auto *waiter = new QObject(this);
    auto left = std::make_shared<int>(uploading.size());
    // the wait ends once, by the last picture stored or the first failure
    const auto settle = [waiter] {
        if (waiter->property("settled").toBool())
            return false;
        waiter->setProperty("settled", true);
        waiter->deleteLater();
        return true;
    };
    for (OrderTableViewItemWidget *card : qAsConst(uploading)) {
        const QString url = card->uploadedUrl();
        connect(card, &OrderTableViewItemWidget::pictureStored, waiter,
                [this, url, left, settle, sending, body](const QString &stored) {
                    if (stored != url || --*left > 0 || !settle())
                        return;
                    post(sending, body);
                });
        connect(card, &OrderTableViewItemWidget::pictureFailed, waiter,
                [this, url, settle](const QString &failed, const QString &) {
                    if (failed != url || !settle())
                        return;
                    SendGuard::end(m_save);
                    SendGuard::end(m_order);
                    warn(tr("图片上传失败，订单未发送"));
                });
        // the lines left the form before their pictures were in: nothing goes out
        connect(card, &QObject::destroyed, waiter, [this, settle] {
            if (!settle())
                return;
            SendGuard::end(m_save);
            SendGuard::end(m_order);
        });
    }
}

void OrderCartOperationWgt::post(const Sending &sending, QByteArray body)
{
    Fendal::VNetwork *network = Fendal::VNetwork::getInstance(QStringLiteral("newOrder"));
    const bool adding = sending.isNew && sending.savedGid <= 0;
    QNetworkReply *reply =
            network ? network->postJson(adding ? QStringLiteral("addOrder") : QStringLiteral("editOrder"), body)
                    : nullptr;
    const QString failed = m_failText;
    if (reply) {
        Fendal::VNetwork::limitWait(reply);
        Fendal::VReply::onFinished(reply, this, [this, sending, failed](QNetworkReply *ended) {
            if (ended->error() != QNetworkReply::NoError) {
                // the server may hold it all the same: the next send asks first
                if (mayHaveArrived(ended)) {
                    if (sending.isNew)
                        m_unansweredAdds.insert(sending.cartKey, sending.number);
                    else if (sending.state == 0)
                        m_unansweredPlacing = sending.gid;
                }
                warn(failed + tr("：") + PlacingFailure::reason(ended));
                return;
            }
            onSent(sending, failed, QString::fromUtf8(ended->readAll()));
        });
    } else {
        warn(failed + tr("：") + tr("无法连接服务器"));
    }
    SendGuard::endWith(m_save, reply);
    SendGuard::endWith(m_order, reply);
}

void OrderCartOperationWgt::dropLines()
{
    m_forms.begin();
    m_cartLines.clear();
    requestFill();
    onAmountChanged();
}

bool OrderCartOperationWgt::unanswered(bool isNew, int state) const
{
    if (isNew)
        return m_unansweredAdds.contains(cartKey(m_cartLines));
    const int gid = m_orderMap.value(QStringLiteral("id")).toInt();
    return gid > 0 && gid == m_unansweredPlacing && (state == 0 || state == 4);
}

void OrderCartOperationWgt::lookUpThenSend(bool isNew, int state)
{
    if (!SendGuard::begin(m_save))
        return;
    SendGuard::begin(m_order);
    const QString key = cartKey(m_cartLines);
    const int gid = m_orderMap.value(QStringLiteral("id")).toInt();
    const quint64 form = m_forms.latest();
    const QVariantList cartIds = [this] {
        QVariantList ids;
        for (const QVariant &line : qAsConst(m_cartLines))
            ids << line.toMap().value(QStringLiteral("id"));
        return ids;
    }();
    const QString failed = m_failText;
    auto *lookup = isNew ? new PlacedOrderLookup(OrderPlacingBody::accountCid(), QStringLiteral("order_no"),
                                                 m_unansweredAdds.value(key), this)
                         : new PlacedOrderLookup(OrderPlacingBody::accountCid(), QStringLiteral("id"),
                                                 QString::number(gid), this);
    connect(lookup, &PlacedOrderLookup::finished, this,
            [this, isNew, state, key, gid, form, cartIds, failed](int outcome, const QVariantMap &order,
                                                                  const QString &reason) {
                SendGuard::end(m_save);
                SendGuard::end(m_order);
                if (outcome == PlacedOrderLookup::Failed) {
                    // not knowing whether it is there, nothing goes out
                    warn(failed + tr("：") + reason);
                    return;
                }
                const bool found = outcome == PlacedOrderLookup::Found;
                // a new order the service only saved is there, but not
                // placed: a press of 下单 places that order, never a second one
                const bool toPlace = isNew && found && state == 0 && isSavedOnly(order);
                const bool taken = found && !toPlace && (isNew || isPlaced(order));
                // a new order not there goes again under the number it had
                if (isNew && taken)
                    m_unansweredAdds.remove(key);
                else if (!isNew && m_unansweredPlacing == gid)
                    m_unansweredPlacing = 0;
                if (!m_forms.isLatest(form))
                    return; // the form shows other lines now
                if (toPlace) {
                    bool read = false;
                    const int savedGid = order.value(QStringLiteral("id")).toInt(&read);
                    if (!read || savedGid <= 0) {
                        warn(failed + tr("：") + tr("服务器的回答无法读取"));
                        return;
                    }
                    m_lookedUp = true;
                    send(state, savedGid);
                    m_lookedUp = false;
                    return;
                }
                if (!taken) {
                    m_lookedUp = true;
                    send(state);
                    m_lookedUp = false;
                    return;
                }
                if (isNew) {
                    emit needRemoveCartRecord(cartIds);
                    if (m_mode == FROM_CART_PAGE) {
                        emptyForm();
                        sayDone(tr("订单已提交"));
                    }
                } else {
                    m_orderMap.insert(QStringLiteral("state"), 0);
                    setEditable(false, false);
                }
                showTip(tr("订单已提交"));
            });
    lookup->start();
}

void OrderCartOperationWgt::emptyForm()
{
    dropLines();
    resetFields();
    onTotalPriceChanged();
}

void OrderCartOperationWgt::sayDone(const QString &text)
{
    if (text.isEmpty()) {
        if (m_doneNote)
            m_doneNote->hide();
        return;
    }
    if (!m_doneNote) {
        QWidget *lines = m_table->viewport();
        m_doneNote = new QLabel(lines);
        m_doneNote->setObjectName(QStringLiteral("labelDoneNote"));
        m_doneNote->setTextFormat(Qt::PlainText);
        m_doneNote->setAlignment(Qt::AlignCenter);
        m_doneNote->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_doneNote->setStyleSheet(QStringLiteral("color: rgb(58, 58, 58); font-size: 18px; background: transparent;"));
        auto *layout = new QVBoxLayout(lines);
        layout->addWidget(m_doneNote);
    }
    m_doneNote->setText(text);
    m_doneNote->show();
}

void OrderCartOperationWgt::showTip(const QString &text)
{
    if (!m_sendTip)
        m_sendTip = new TipLabel(this);
    m_sendTip->setText(text);
    m_sendTip->showTimed();
}

void OrderCartOperationWgt::tell(const QString &text)
{
    // not waited for, and holding nothing else back: it may come while the
    // cards are being made, and the form stays usable under it
    auto *dialog = new WarnDlg(window());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setModal(false);
    dialog->setTitle(tr("提示"));
    dialog->setText(text);
    dialog->hideCancelButton();
    dialog->show();
}

void OrderCartOperationWgt::onSent(const Sending &sending, const QString &failed, const QString &answer)
{
    const bool added = sending.isNew;
    const QVariantList &cartIds = sending.cartIds;
    const QString &tip = sending.tip;
    const quint64 form = sending.form;
    bool ok = true;
    const QVariant parsed = parse(answer, ok);
    const QString msg = parsed.toMap().value(QStringLiteral("msg")).toString().trimmed();
    // answered: what it said holds, there is nothing to read back; but an
    // order kept saved and not placed stays to be read back, so that a
    // later press places it rather than adding it again
    if (added && (sending.savedGid <= 0 || (ok && msg == QLatin1String("yes"))))
        m_unansweredAdds.remove(sending.cartKey);
    if (!ok || parsed.type() != QVariant::Map) {
        warn(failed + tr("：") + tr("服务器的回答无法读取"));
        return;
    }
    if (msg != QLatin1String("yes")) {
        // refused: the lines stay and the user may try again, told why
        warn(failed + tr("：") + (msg.isEmpty() ? tr("服务器没有接受") : msg));
        return;
    }
    if (added) {
        emit needRemoveCartRecord(cartIds);
        // the order is made: its lines leave the form, so that no later
        // press makes it a second time (a form given other lines meanwhile
        // keeps them)
        if (m_forms.isLatest(form) && m_mode == FROM_CART_PAGE) {
            emptyForm();
            // the tip goes by itself: the emptied form goes on saying it
            sayDone(tip);
        }
    } else if (sending.state == 0 && m_forms.isLatest(form) && m_mode == FROM_LOCAL_ORDER_PAGE
               && m_orderMap.value(QStringLiteral("id")).toInt() == sending.gid) {
        // placed: from now on the factory's, shown as the list shows it
        m_orderMap.insert(QStringLiteral("state"), 0);
        setEditable(false, false);
    }
    // an order edited is still on the screen: the buttons stay off until
    // the tip has gone, so that one press cannot send it twice
    SendGuard::end(m_save);
    SendGuard::end(m_order);
    SendGuard::begin(m_save);
    SendGuard::begin(m_order);
    showTip(tip);
    connect(m_sendTip, &TipLabel::hideTriggled, this, &OrderCartOperationWgt::onHideTriggled, Qt::UniqueConnection);
}

void OrderCartOperationWgt::onSaveClicked(bool)
{
    if (isSending())
        return;
    m_tipText = tr("保存成功！");
    m_failText = tr("保存失败");
    if (placedShown())
        return;
    if (m_mode == FROM_CART_PAGE && (m_cartLines.isEmpty() || m_table->model()->rowCount() == 0)) {
        tell(m_failText + tr("：") + tr("订单中没有商品"));
        return;
    }
    if (detailMissing())
        return;
    if (lineWithoutPieces())
        return;
    if (customerMissing())
        return;
    send(4);
}

void OrderCartOperationWgt::onOrderClicked(bool)
{
    if (isSending())
        return;
    m_tipText = tr("下单成功！");
    m_failText = tr("下单失败");
    if (placedShown())
        return;
    if (m_mode == FROM_CART_PAGE && (m_table->allDataList().isEmpty() || m_table->model()->rowCount() == 0)) {
        tell(m_failText + tr("：") + tr("订单中没有商品"));
        return;
    }
    if (detailMissing())
        return;
    if (m_mode == FROM_LOCAL_ORDER_PAGE && m_table->DataMap().value(QStringLiteral("orders")).toList().isEmpty())
        return;
    if (lineWithoutPieces())
        return;
    // nothing to ask about an order that could not go
    if (customerMissing())
        return;
    ConfirmDialog dialog(tr("是否下单到厂家？"), window());
    if (!dialog.exec())
        return;
    send(0);
}

void OrderCartOperationWgt::onDoRequestDone(QString id, QString data)
{
    if (id == QLatin1String(OrderHttpRequestUtil::ACTION_GET_NEW_ORDER_GROUP_DETAIL)) {
        bool ok = true;
        const QVariantMap detail = parse(data, ok).toMap();
        // without its lines the order is not shown as one of nothing: the
        // form says the detail failed and shows no count or total
        if (!ok || detail.value(QStringLiteral("data")).type() != QVariant::List) {
            const QString msg = detail.value(QStringLiteral("msg")).toString().trimmed();
            m_detailFailed = true;
            m_detailReady = false;
            m_table->setDetailMap(QVariantMap());
            requestFill();
            showDetailFailure();
            warn(tr("读取订单详情失败") + (msg.isEmpty() || msg == QLatin1String("yes") ? QString() : tr("：") + msg));
            return;
        }
        m_table->setDetailMap(detail);
        m_detailReady = true;
        requestFill();
        onAmountChanged();
    } else if (id == QLatin1String(OrderHttpRequestUtil::ACTION_DELETE_NEW_ORDER)) {
        if (parseMap(data).value(QStringLiteral("msg")).toString() != QLatin1String("yes"))
            return;
        if (!m_deleteTip) {
            m_deleteTip = new TipLabel(this);
            m_deleteTip->setText(tr("删除成功!"));
        }
        m_deleteTip->showTimed();
    }
}

void OrderCartOperationWgt::onHideTriggled()
{
    if (m_sendTip)
        disconnect(m_sendTip, &TipLabel::hideTriggled, this, &OrderCartOperationWgt::onHideTriggled);
    SendGuard::end(m_save);
    SendGuard::end(m_order);
}

void OrderCartOperationWgt::onPrintClicked(bool)
{
    // the button is hidden; shown, it opens a capture window of its own over this one
    auto *shot = new OrderScreenShotWgt(window());
    shot->setAttribute(Qt::WA_DeleteOnClose);
    shot->show();
}

/*
 * Shows one order group in full and carries out the work on it: sending or withdrawing a
 * quotation, booking payments, changing dates, exporting and printing. setOrderGroup fills the
 * labels from the group record and requests the sub-orders, and loadOrderDone rebuilds panels and
 * quotation pictures from the reply. Later actions write their result into the same record and
 * then refresh the labels. Replies and pop-ups can outlast the group they were started for, so
 * handlers compare it with the one shown. The dialog deletes its sub-order records, panels and
 * picture labels, but not the group.
 */
#include "factoryorderdetaildlg.h"

#include "button.h"
#include "choosedatewidget.h"
#include "factoryordergroup.h"
#include "factoryorderdetailmodel.h"
#include "factorysuborder.h"
#include "money.h"
#include "orderamount.h"
#include "ordermoneydetailwidget.h"
#include "orderrecallwidget.h"
#include "orderdocumentoutput.h"
#include "payprocessdlg.h"
#include "photomanager.h"
#include "picturefetcher.h"
#include "plaintext.h"
#include "sendguard.h"
#include "vcommand.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vreply.h"
#include "warndlg.h"

#include <QApplication>
#include <QDesktopWidget>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QNetworkReply>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Places of the two stamps in pixels of the picture; drawPixmap scales a stamp to its rectangle.
// The first covers x from 20 to 249 and the second starts at 300, so a received order shows both
// side by side.
const QRect kDetailConfirmStamp(20, 20, 230, 150);
const QRect kDetailReceiptStamp(300, 20, 230, 150);

// Cuts off the century and the time: "2024-05-17 00:00:00" gives "24-05-17". Empty text stays
// empty.
QString detailShortDate(const QString &dateTime)
{
    return dateTime.mid(2, 8);
}

// The "1" is a filler until setOrderGroup writes the first real value. A Button is used where a
// label would do for display, because payment and dates react to clicks.
Button *detailValueButton(QWidget *parent, const char *name, const QString &colour)
{
    auto *button = new Button(parent);
    button->setObjectName(QLatin1String(name));
    button->setAlignment(Qt::AlignCenter);
    button->setText(QStringLiteral("1"));
    button->setTextColor(colour);
    return button;
}

// An amount of the group to the tenth, after "￥"; none for the empty text
// the group keeps for an amount that is no amount.
QString detailYuan(const QString &amount)
{
    const OrderAmount::Units tenths = OrderAmount::price(amount, 1);
    return tenths ? QStringLiteral("￥") + Money::toText(*tenths, 1) : QString();
}

QLabel *detailValueLabel(QWidget *parent, const char *name)
{
    auto *label = new QLabel(QStringLiteral("1"), parent);
    label->setObjectName(QLatin1String(name));
    label->setAlignment(Qt::AlignCenter);
    return label;
}

Button *detailRowButton(QWidget *parent, const char *name, const QString &text)
{
    auto *button = new Button(parent);
    button->setObjectName(QLatin1String(name));
    button->setFixedSize(125, 40);
    button->setText(text);
    button->setTextColor(QStringLiteral("white"));
    button->setImages(QStringLiteral(":images/send_order.png"), QStringLiteral(":images/send_order_press.png"),
                      QStringLiteral(":images/send_order_press.png"));
    return button;
}

} // namespace

// Nests the page so that output can pick its part: m_scrollContents holds m_widgetExport, which
// holds the facts, the button row, the quotation block and the sub-orders. The layouts
// m_layoutPrice and m_layout stay empty here and are filled when a group has been loaded.
FactoryOrderDetailDlg::FactoryOrderDetailDlg(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FactoryOrderDetailDlg"));
    // The available geometry leaves out areas such as the task bar.
    setGeometry(QApplication::desktop()->availableGeometry());

    auto *header = new QWidget(this);
    header->setObjectName(QStringLiteral("widget_2"));
    header->setStyleSheet(QStringLiteral("QWidget#widget_2{background-image: url(:/images/head.png)};"));
    m_btnBack = new Button(header);
    m_btnBack->setObjectName(QStringLiteral("btnBack"));
    m_btnBack->setFixedSize(40, 40);
    m_btnBack->setImages(QStringLiteral(":images/retreat_exit.png"), QStringLiteral(":images/retreat_enter.png"),
                         QStringLiteral(":images/retreat_press.png"));
    auto *title = new QLabel(QStringLiteral("订单详情"), header);
    title->setObjectName(QStringLiteral("label_2"));
    title->setStyleSheet(QStringLiteral("color: rgb(255, 255, 255);"));
    auto *headerLay = new QHBoxLayout(header);
    headerLay->addWidget(m_btnBack);
    headerLay->addWidget(title);
    headerLay->addStretch();

    m_scrollArea = new QScrollArea(this);
    m_scrollArea->setObjectName(QStringLiteral("scrollArea"));
    m_scrollArea->setWidgetResizable(true);
    // Created without a parent; setWidget hands it to the scroll area, which owns it from then on.
    m_scrollContents = new QWidget;
    m_scrollContents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    m_scrollArea->setWidget(m_scrollContents);
    m_widgetExport = new QWidget(m_scrollContents);
    m_widgetExport->setObjectName(QStringLiteral("widget_export"));
    auto *contentsLay = new QVBoxLayout(m_scrollContents);
    contentsLay->setContentsMargins(0, 0, 0, 0);
    contentsLay->addWidget(m_widgetExport);

    auto *facts = new QGridLayout;
    // The captures by reference hold because the lambda is not used after the constructor ends.
    auto caption = [&](const QString &text, int row, int column) {
        auto *label = new QLabel(text, m_widgetExport);
        label->setTextFormat(Qt::RichText);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        facts->addWidget(label, row, column);
    };
    m_lblGroupCode = detailValueLabel(m_widgetExport, "lblGroupCode");
    m_lblCreateTime = detailValueLabel(m_widgetExport, "lblCreateTime");
    m_lblStatus = detailValueLabel(m_widgetExport, "lblStatus");
    m_lblMoney = detailValueButton(m_widgetExport, "lblMoney", QStringLiteral("red"));
    m_lblPayMoney = detailValueButton(m_widgetExport, "lblPayMoney", QStringLiteral("blue"));
    m_lblFinishTime = detailValueButton(m_widgetExport, "lblFinishTime", QStringLiteral("blue"));
    m_lblDeliveryTime = detailValueButton(m_widgetExport, "lblDeliveryTime", QStringLiteral("blue"));
    m_lblAddress = detailValueLabel(m_widgetExport, "lblAddress");
    m_lblFinancePass = detailValueButton(m_widgetExport, "lblFinancePass", QStringLiteral("blue"));
    m_lblNote = detailValueLabel(m_widgetExport, "lblNote");
    caption(QStringLiteral("总单号："), 0, 1);
    facts->addWidget(m_lblGroupCode, 0, 2);
    caption(QStringLiteral("下单日期："), 0, 4);
    facts->addWidget(m_lblCreateTime, 0, 5);
    caption(QStringLiteral("状态："), 0, 7);
    facts->addWidget(m_lblStatus, 0, 8);
    caption(QStringLiteral("总金额："), 1, 1);
    facts->addWidget(m_lblMoney, 1, 2);
    caption(QStringLiteral("已收："), 1, 4);
    facts->addWidget(m_lblPayMoney, 1, 5);
    caption(QStringLiteral("实际交货："), 1, 7);
    facts->addWidget(m_lblFinishTime, 1, 8);
    caption(QStringLiteral("发货日期："), 2, 1);
    facts->addWidget(m_lblDeliveryTime, 2, 2);
    caption(QStringLiteral("工程地址："), 2, 4);
    facts->addWidget(m_lblAddress, 2, 5);
    caption(QStringLiteral("财务放行："), 2, 7);
    facts->addWidget(m_lblFinancePass, 2, 8);
    caption(QStringLiteral("备注："), 3, 1);
    facts->addWidget(m_lblNote, 3, 2, 1, 7);

    m_widgetBtn = new QWidget(m_widgetExport);
    m_widgetBtn->setObjectName(QStringLiteral("widget_btn"));
    m_btnExport = detailRowButton(m_widgetBtn, "btnExport", QStringLiteral("导出订单"));
    m_btnPrint = detailRowButton(m_widgetBtn, "btnPrint", QStringLiteral("打印"));
    m_btnShowRecallWidget = detailRowButton(m_widgetBtn, "btnShowRecallWidget", QStringLiteral("发送报价单"));
    m_btnBackPrice = detailRowButton(m_widgetBtn, "btnBackPrice", QStringLiteral("撤回报价单"));
    auto *btnLay = new QHBoxLayout(m_widgetBtn);
    btnLay->addWidget(m_btnExport);
    btnLay->addWidget(m_btnPrint);
    btnLay->addWidget(m_btnShowRecallWidget);
    btnLay->addWidget(m_btnBackPrice);
    btnLay->addStretch();

    m_widgetPrice = new QWidget(m_widgetExport);
    m_widgetPrice->setObjectName(QStringLiteral("widget_price"));
    m_widgetPrice->setStyleSheet(QStringLiteral("background-color: rgb(255, 255, 255);"));
    auto *priceTitle = new QLabel(
        QStringLiteral("<html><body><p><span style=\" font-size:14pt; color:#0000ff;\">报价单：</span></p></body></html>"),
        m_widgetPrice);
    priceTitle->setObjectName(QStringLiteral("label"));
    auto *priceLay = new QVBoxLayout(m_widgetPrice);
    priceLay->addWidget(priceTitle);
    m_layoutPrice = new QVBoxLayout;
    m_layoutPrice->setObjectName(QStringLiteral("layout_price"));
    priceLay->addLayout(m_layoutPrice);
    // Hidden until showStatusButtons finds a status other than 新订单.
    m_widgetPrice->hide();

    m_layout = new QVBoxLayout;
    m_layout->setObjectName(QStringLiteral("layout"));
    m_layout->setSpacing(12);

    auto *exportLay = new QVBoxLayout(m_widgetExport);
    exportLay->addLayout(facts);
    exportLay->addWidget(m_widgetBtn);
    exportLay->addWidget(m_widgetPrice);
    exportLay->addLayout(m_layout);
    exportLay->addStretch();

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(header);
    outer->addWidget(m_scrollArea);

    connect(m_btnBack, &Button::clicked, this, &FactoryOrderDetailDlg::doCloseDlg);
    connect(m_lblPayMoney, &Button::clicked, this, &FactoryOrderDetailDlg::showPayDlg);
    connect(m_lblDeliveryTime, &Button::clicked, this, &FactoryOrderDetailDlg::changeDeliveryTime);
    connect(m_lblFinishTime, &Button::clicked, this, &FactoryOrderDetailDlg::changeFinishTime);
    connect(m_btnShowRecallWidget, &Button::clicked, this, &FactoryOrderDetailDlg::showRecallWidget);
    connect(m_btnExport, &Button::clicked, this, &FactoryOrderDetailDlg::doExport);
    connect(m_btnPrint, &Button::clicked, this, &FactoryOrderDetailDlg::doPrint);
    connect(m_btnBackPrice, &Button::clicked, this, &FactoryOrderDetailDlg::doBackPrice);
}

// Left to the base class, the panels would be destroyed as child widgets after the records they
// point at had been deleted here.
FactoryOrderDetailDlg::~FactoryOrderDetailDlg()
{
    // the panels point at the records: they go first
    qDeleteAll(m_panels);
    m_panels.clear();
    qDeleteAll(m_subOrders);
}

// Adds midnight to the day, so 17 May 2024 becomes "2024-05-17 00:00:00". changeDate sends this
// form, stores it in the record and shortens it with detailShortDate for the label.
QString FactoryOrderDetailDlg::dayValue(const QDate &day)
{
    return day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00");
}

// Null lets go of the group: windows opened for it are closed, and the labels keep their last text
// because the function returns early. Calling it again with the same group leaves those windows
// open but refreshes the labels and loads the sub-orders anew.
void FactoryOrderDetailDlg::setOrderGroup(FactoryOrderGroup *group)
{
    // the payment window, the date pickers and the sub-orders' money lines
    // were opened for the group shown before: they never act on another one
    if (group != m_group) {
        if (m_payDlg)
            m_payDlg->close();
        if (m_deliveryDate)
            m_deliveryDate->close();
        if (m_finishDate)
            m_finishDate->close();
        for (FactoryOrderDetailModel *panel : qAsConst(m_panels)) {
            if (OrderMoneyDetailWidget *money = panel->moneyWidget())
                money->close();
        }
    }
    m_group = group;
    if (!group)
        return;
    // Kept so that doCloseDlg can tell whether the status changed while the group was shown.
    m_openStatus = group->status;
    showStatusButtons();
    PlainText::show(m_lblGroupCode, group->group_code);
    m_lblGroupCode->setToolTip(PlainText::toolTip(group->group_code));
    m_lblCreateTime->setText(detailShortDate(group->create_time));
    PlainText::show(m_lblStatus, group->status);
    showMoney();
    m_lblPayMoney->setText(detailYuan(group->pay_money));
    m_lblFinishTime->setText(detailShortDate(group->finish_time));
    m_lblDeliveryTime->setText(detailShortDate(group->delivery_time));
    PlainText::show(m_lblAddress, group->buyer_addr);
    // Just the text "0" means not released; another value, the empty one included, shows as 通过.
    const bool released = group->finance_pass != QLatin1String("0");
    m_lblFinancePass->setText(released ? QStringLiteral("通过") : QStringLiteral("未通过"));
    m_lblFinancePass->setTextColor(released ? QStringLiteral("red") : QStringLiteral("blue"));
    PlainText::show(m_lblNote, group->note);

    // Two checks guard the reply below. The serial drops an older load of the same group, and the
    // comparison with m_group covers a change to null, which returns before a new serial is drawn.
    const quint64 serial = m_loads.begin();
    QNetworkReply *reply = Fendal::VNetwork::getInstance(QStringLiteral("order"))
                               ->getData(Fendal::VCommand(QStringLiteral("load_factory_order"))
                                             .add(QStringLiteral("gid"), group->id));
    if (reply) {
        m_wait.startFor(reply);
        Fendal::VNetwork::limitWait(reply);
        Fendal::VReply::onFinished(reply, this, [this, serial, group](QNetworkReply *ended) {
            if (m_loads.isLatest(serial) && m_group == group)
                loadOrderDone(ended, group);
        });
    }

    if (group->update_type == QLatin1String("1")) {
        const QString answer = Fendal::VNetwork::getInstance(QStringLiteral("order"))
                                   ->runCmd(Fendal::VCommand(QStringLiteral("set_group_update"))
                                                .add(QStringLiteral("gid"), group->id)
                                                .add(QStringLiteral("type"), QStringLiteral("1")),
                                            true);
        // the mark stays until the server took note of it
        if (answer == QLatin1String("yes"))
            group->update_type = QStringLiteral("0");
    }
}

// Turns the status into what can be done. 新订单 offers sending a quotation and hides the quotation
// block; 未签字 shows the block and offers withdrawal; other statuses show the block with neither
// button. m_group is used unchecked, so callers make sure that it is set.
void FactoryOrderDetailDlg::showStatusButtons()
{
    const bool isNew = m_group->status == QStringLiteral("新订单");
    m_btnShowRecallWidget->setVisible(isNew);
    m_widgetPrice->setVisible(!isNew);
    m_btnBackPrice->setVisible(m_group->status == QStringLiteral("未签字"));
    PlainText::show(m_lblStatus, m_group->status);
}

void FactoryOrderDetailDlg::showMoney()
{
    m_lblMoney->setText(detailYuan(m_group->money));
}

// Deleting a label also takes it out of m_layoutPrice, so just the list is left to empty.
void FactoryOrderDetailDlg::clearPictures()
{
    qDeleteAll(m_pictureLabels);
    m_pictureLabels.clear();
}

// Replaces everything built by the former load. A reply without the expected keys gives empty
// lists, so the old content goes and nothing takes its place. The caller has made sure that
// `group` is the one shown, which stampPictures relies on when it reads m_group.
void FactoryOrderDetailDlg::loadOrderDone(QNetworkReply *reply, FactoryOrderGroup *group)
{
    bool ok = false;
    const QVariantMap map = parse(QString::fromUtf8(reply->readAll()), ok).toMap();
    const QVariantList orders = map.value(QStringLiteral("orders")).toList();
    const QVariantMap attrs = map.value(QStringLiteral("attrs")).toMap();
    const QVariantMap moneys = map.value(QStringLiteral("moneys")).toMap();
    group->price_photos = map.value(QStringLiteral("price_photos")).toList();

    // Panels go before the records they point at, as in the destructor.
    qDeleteAll(m_panels);
    m_panels.clear();
    qDeleteAll(m_subOrders);
    m_subOrders.clear();
    clearPictures();

    // the list is read before any wait: the downloads below let nothing in
    const QVariantList photos = group->price_photos;
    for (const QVariant &photo : photos) {
        const QString url = photo.toMap().value(QStringLiteral("file_url")).toString();
        const QString file = PhotoManager::cachePathForUrl(url);
        // Fetches just what the cache lacks. The address can be empty or a bare pair of single
        // quotes, and then no download is tried. The label is added in either case, and
        // stampPictures passes over it if it has no picture.
        if (!PictureFetcher::holdsPicture(file) && !url.isEmpty() && url != QLatin1String("''"))
            PictureFetcher::ensureCached(url, file);
        auto *label = new QLabel(m_widgetPrice);
        label->setPixmap(QPixmap(file));
        m_layoutPrice->addWidget(label);
        m_pictureLabels << label;
    }
    for (const QVariant &element : orders) {
        const QVariantMap order = element.toMap();
        const QString id = order.value(QStringLiteral("id")).toString();
        auto *panel = new FactoryOrderDetailModel(this);
        // lines saved after another group came up belong to this one, not to
        // the group shown by then
        const QString groupId = group->id;
        connect(panel, &FactoryOrderDetailModel::sUpdateMoney, this,
                [this, groupId](const QString &openingTotal, const QString &currentTotal) {
                    if (m_group && m_group->id == groupId)
                        doUpdateMoney(openingTotal, currentTotal);
                });
        m_panels << panel;
        m_layout->addWidget(panel);
        auto *subOrder = new FactorySubOrder;
        // attrs and moneys are keyed by the sub-order's id; an id without an entry gives an empty
        // list.
        subOrder->attrs = attrs.value(id).toList();
        subOrder->moneys = moneys.value(id).toList();
        subOrder->read(order);
        m_subOrders << subOrder;
        // Handed over last, when the record is filled.
        panel->setOrder(subOrder, group);
    }
    // Has to come after the loop over the photos, as it paints on the labels collected there.
    stampPictures();
}

// 已签字, 正在生产 and 已发货 get the confirmation stamp, 已到货 gets that one and the receipt stamp, and other
// statuses leave the pictures plain. The stamps are painted on the pixmaps of the labels, so the
// cached files stay as they were.
void FactoryOrderDetailDlg::stampPictures()
{
    const QString status = m_group->status;
    const bool confirmed = status == QStringLiteral("已签字") || status == QStringLiteral("正在生产")
                           || status == QStringLiteral("已发货");
    const bool received = status == QStringLiteral("已到货");
    if (!confirmed && !received)
        return;
    const QPixmap confirmStamp(QStringLiteral(":/images/has_confirm_stamp.png"));
    const QPixmap receiptStamp(QStringLiteral(":/images/take_delivery_stamp.png"));
    for (QLabel *label : qAsConst(m_pictureLabels)) {
        // pixmap() returns a pointer that is null for a label without a picture. The copy is
        // painted on and then set back.
        QPixmap picture = label->pixmap() ? *label->pixmap() : QPixmap();
        if (picture.isNull())
            continue;
        QPainter painter(&picture);
        painter.drawPixmap(kDetailConfirmStamp, confirmStamp);
        if (received)
            painter.drawPixmap(kDetailReceiptStamp, receiptStamp);
        // The painter has to let go of the pixmap before the label takes it over.
        painter.end();
        label->setPixmap(picture);
    }
}

void FactoryOrderDetailDlg::showRecallWidget()
{
    if (!m_group)
        return;
    if (!m_recallWidget) {
        // Built on first use and kept, so the signal is connected once. setOrderGroup does not
        // close this window, which is why its result is compared with the group shown.
        m_recallWidget = new OrderRecallWidget(this);
        connect(m_recallWidget, &OrderRecallWidget::sSave, this, [this](const QVariantList &pictures) {
            // a quotation sent for a group no longer shown leaves this one alone
            if (m_group && m_group->id == m_recallWidget->groupId())
                offerPriceDone(pictures);
        });
    }
    // Renewed on every opening, because the same window serves one group after another and must
    // not keep the sub-orders of the last one.
    m_recallWidget->setSubOrders(m_subOrders);
    m_recallWidget->setGroupId(m_group->id);
    m_recallWidget->show();
    m_recallWidget->fitColumns();
    m_recallWidget->addTablePicture();
}

// Brings the page up to date after a quotation was sent, without loading the group again. If the
// group came up as 新订单, its status now differs from m_openStatus, and closing by the back button
// will report that. No stamping is needed, since 未签字 is not a stamped status.
void FactoryOrderDetailDlg::offerPriceDone(const QVariantList &pictures)
{
    if (!m_group)
        return;
    m_group->status = QStringLiteral("未签字");
    showStatusButtons();
    int at = 0;
    for (const QVariant &picture : pictures) {
        const QString url = picture.toMap().value(QStringLiteral("file_url")).toString();
        auto *label = new QLabel(m_widgetPrice);
        // Read from the cache without a download, so the file has to be there already.
        label->setPixmap(QPixmap(PhotoManager::cachePathForUrl(url)));
        // Counting from 0 puts the new pictures on top in their own order: a and b sent while c is
        // shown give a, b, c.
        m_layoutPrice->insertWidget(at++, label);
        m_pictureLabels << label;
    }
}

void FactoryOrderDetailDlg::doBackPrice()
{
    // The group is tested first, so the guard of the button is not taken when there is nothing to
    // send.
    if (!m_group || !SendGuard::begin(m_btnBackPrice))
        return;
    // The reply changes this record even if another group is shown by then, so the record has to
    // live until the reply is handled.
    FactoryOrderGroup *group = m_group;
    bool ok = false;
    QByteArray body = Fendal::VCommand::formData(serialize(QVariantMap { { QStringLiteral("group_id"), group->id } }, ok));
    QNetworkReply *reply =
        Fendal::VNetwork::getInstance(QStringLiteral("order"))->postData(QStringLiteral("&cmd=back_recall_price"), body);
    if (reply) {
        m_wait.startFor(reply);
        Fendal::VNetwork::limitWait(reply);
        Fendal::VReply::onFinished(reply, this, [this, group](QNetworkReply *ended) { doBackPriceDone(ended, group); });
    }
    SendGuard::endWith(m_btnBackPrice, reply);
}

// On success the record returns to 新订单 with no quotation photos, whichever group is on screen. On
// another answer nothing is changed and the text of the server is shown.
void FactoryOrderDetailDlg::doBackPriceDone(QNetworkReply *reply, FactoryOrderGroup *group)
{
    const QString text = QString::fromUtf8(reply->readAll());
    if (text != QLatin1String("yes")) {
        WarnDlg warn(this);
        warn.setText(QStringLiteral("撤回失败:") + text);
        warn.exec();
        return;
    }
    group->status = QStringLiteral("新订单");
    group->price_photos.clear();
    // another group shown by now keeps its pictures
    if (group != m_group)
        return;
    clearPictures();
    showStatusButtons();
}

void FactoryOrderDetailDlg::showPayDlg()
{
    if (!m_group)
        return;
    // what is left to pay is unknown: no payment is worked out from a 0
    const OrderAmount::Units total = OrderAmount::price(m_group->money);
    const OrderAmount::Units paid = OrderAmount::price(m_group->pay_money);
    if (!total || !paid) {
        WarnDlg warn(this);
        warn.setText(QStringLiteral("订单的金额不是数目，不能收款"));
        warn.exec();
        return;
    }
    // Created once and reused, so sChange is not connected a second time. The totals and the id
    // below are set anew on each opening.
    if (!m_payDlg) {
        m_payDlg = new PayProcessDlg(this);
        connect(m_payDlg, &PayProcessDlg::sChange, this, &FactoryOrderDetailDlg::doChangePay);
    }
    m_payDlg->setTotal(Money::toDouble(*total));
    m_payDlg->setPaid(Money::toDouble(*paid));
    // The id travels as a number, and doChangePay compares it in the same form to see whether the
    // payment belongs to the group shown.
    m_payDlg->setGroupId(m_group->id.toInt());
    m_payDlg->show();
}

void FactoryOrderDetailDlg::doChangePay(const QString &percent, const QString &paid, int groupId)
{
    Q_UNUSED(percent)
    // booked for the group it was sent for, never the one shown by now
    if (!m_group || m_group->id.toInt() != groupId)
        return;
    m_group->pay_money = paid;
    // Derived from the sum and the paid amount, so it is worked out after pay_money has its new
    // value.
    m_group->left_money = FactoryOrderGroup::leftMoneyText(m_group->money, m_group->pay_money);
    m_lblPayMoney->setText(detailYuan(m_group->pay_money));
    emit setUpdateOrderGroup();
}

void FactoryOrderDetailDlg::changeDeliveryTime()
{
    if (!m_deliveryDate) {
        m_deliveryDate = new ChooseDateWidget(this);
        connect(m_deliveryDate, &ChooseDateWidget::clicked, this, &FactoryOrderDetailDlg::doChangeDelivery);
    }
    // Opens the picker over the label: the label's top left corner is turned into screen
    // coordinates. changeFinishTime does the same for its own label.
    m_deliveryDate->move(m_lblDeliveryTime->mapToGlobal(QPoint(0, 0)));
    m_deliveryDate->show();
}

void FactoryOrderDetailDlg::changeFinishTime()
{
    if (!m_finishDate) {
        m_finishDate = new ChooseDateWidget(this);
        connect(m_finishDate, &ChooseDateWidget::clicked, this, &FactoryOrderDetailDlg::doChangeFinish);
    }
    m_finishDate->move(m_lblFinishTime->mapToGlobal(QPoint(0, 0)));
    m_finishDate->show();
}

void FactoryOrderDetailDlg::doChangeDelivery(const QDate &day)
{
    changeDate(QStringLiteral("delivery_time"), day, m_lblDeliveryTime);
}

void FactoryOrderDetailDlg::doChangeFinish(const QDate &day)
{
    changeDate(QStringLiteral("finish_time"), day, m_lblFinishTime);
}

// Serves both dates: `column` names the field on the server, and `label` is the text to renew as
// well as the key for the guard, which is held until the function returns. Label and record change
// after the server answered "yes"; on another answer the old date stays and the answer is shown.
void FactoryOrderDetailDlg::changeDate(const QString &column, const QDate &day, Button *label)
{
    if (!m_group)
        return;
    SendGuard::Scope sending(label);
    if (!sending)
        return;
    // Held locally, so the date lands in the record it was sent for even if m_group changes during
    // the call.
    FactoryOrderGroup *group = m_group;
    const QString value = dayValue(day);
    QString reply;
    {
        // The inner scope ends the wait cursor before a warning can open.
        WaitCursor wait;
        reply = Fendal::VNetwork::getInstance(QStringLiteral("order"))
                    ->runCmd(Fendal::VCommand(QStringLiteral("update_date_factory"))
                                 .add(QStringLiteral("column"), column)
                                 .add(QStringLiteral("value"), value)
                                 .add(QStringLiteral("gid"), group->id),
                             false);
    }
    if (reply != QLatin1String("yes")) {
        WarnDlg warn(this);
        warn.setTitle(QStringLiteral("提示"));
        warn.setText(reply);
        warn.exec();
        return;
    }
    label->setText(detailShortDate(value));
    // The two callers pass delivery_time or finish_time, so the else branch stands for the latter.
    if (column == QLatin1String("delivery_time"))
        group->delivery_time = value;
    else
        group->finish_time = value;
    emit setUpdateOrderGroup();
}

// Moves the sum of the group by the change in one sub-order's money lines. With a sum of 1000, an
// opening total of 50 and a current total of 80 the new sum is 1000 + 80 - 50 = 1030. Taking off
// the opening total keeps lines that were already part of the sum from being counted twice.
void FactoryOrderDetailDlg::doUpdateMoney(const QString &openingTotal, const QString &currentTotal)
{
    if (!m_group)
        return;
    // a group's sum that is none stays none; lines not stored yet opened
    // with no total
    const int places = Money::Thousandths;
    const OrderAmount::Units money = OrderAmount::minus(
            OrderAmount::plus(OrderAmount::price(m_group->money, places), OrderAmount::extra(currentTotal, places)),
            OrderAmount::extra(openingTotal, places));
    // The record keeps thousandths while the label shows tenths, so a later change builds on the
    // finer sum and not on the displayed one.
    m_group->money = money ? Money::toText(*money, places, true) : QString();
    showMoney();
    m_group->left_money = FactoryOrderGroup::leftMoneyText(m_group->money, m_group->pay_money);
    emit setUpdateOrderGroup();
}

// Compares the status with the one from when the group came up and reports a difference before
// closing. A quotation sent here gives 新订单 and 未签字; one sent and then withdrawn ends with two
// equal texts, and no signal goes out.
void FactoryOrderDetailDlg::doCloseDlg()
{
    m_closeStatus = m_group ? m_group->status : QString();
    if (m_group && m_closeStatus != m_openStatus)
        emit sStatusChange(m_openStatus, m_closeStatus);
    close();
}

// The button row lies inside the exported widget, so it is hidden while the picture is made and
// shown again whether or not a file came out. An empty path leaves m_grab with its former picture.
void FactoryOrderDetailDlg::doExport()
{
    m_widgetBtn->hide();
    const QString path = OrderDocumentOutput::exportWidget(m_widgetExport);
    if (!path.isEmpty())
        m_grab.load(path);
    m_widgetBtn->show();
}

// Works on the whole content of the scroll area, not just the part in view. The buttons are hidden
// first, so that neither m_grab nor the printed pages contain them, and they come back once print
// has returned.
void FactoryOrderDetailDlg::doPrint()
{
    m_widgetBtn->hide();
    m_grab = QPixmap::fromImage(OrderDocumentOutput::band(m_scrollContents, 0));
    OrderDocumentOutput::print(m_scrollContents, this);
    m_widgetBtn->show();
}

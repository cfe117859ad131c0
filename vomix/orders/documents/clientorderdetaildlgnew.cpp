/*
 * Shows one order group in a frameless window and lets the dealer change its money, dates, people,
 * texts and status. setOrderGroup keeps the group with a watch on its lifetime, fills the
 * captions, requests the order lines and sets the buttons by status; the reply then builds a panel
 * per line. Status, dates and texts are sent first and stored only after the answer "yes", while a
 * chosen person is shown at once and taken back when refused. Handlers fetch the group through
 * record(), and again after a dialog or a blocking request. Closing reports what changed through a
 * signal.
 */
#include "clientorderdetaildlgnew.h"

#include "addothermoneydialog.h"
#include "button.h"
#include "choosedatewidget.h"
#include "clientordergroup.h"
#include "clientpassworddlg.h"
#include "money.h"
#include "orderamount.h"
#include "orderadd.h"
#include "orderaddwood.h"
#include "orderdata.h"
#include "orderdetailwidgetnew.h"
#include "orderdetailwidgetwood.h"
#include "orderedit.h"
#include "orderpassword.h"
#include "orderprogresswidget.h"
#include "orderpurchasewidget.h"
#include "orderquotationwidget.h"
#include "ordersalewidget.h"
#include "payprocessdlg.h"
#include "personnelselect.h"
#include "reminddialog.h"
#include "renamedlg.h"
#include "sendguard.h"
#include "titlebar.h"
#include "vcommand.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vreply.h"
#include "vsetting.h"
#include "warndlg.h"

#include <QApplication>
#include <QDate>
#include <QDesktopWidget>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QNetworkReply>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

const char *const DownPicture = ":/images/down_share.png";
const char *const UpPicture = ":/images/up.png";

Fendal::VNetwork *orderService()
{
    return Fendal::VNetwork::getInstance(QStringLiteral("order"));
}

// Buttons made without a caption get their text from the group later, in showMoney and showFields.
Button *detailButton(QWidget *parent, const char *name, const QString &caption = QString())
{
    auto *button = new Button(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(caption);
    button->setTextColor(QStringLiteral("black"));
    button->setMinimumSize(80, 26);
    return button;
}

// exec runs an event loop of its own, so a group pointer fetched before this call may be stale
// after it; callers either return or go through record() again.
void detailWarn(QWidget *parent, const QString &text, const QString &title = QString())
{
    WarnDlg dialog(parent);
    if (!title.isEmpty())
        dialog.setTitle(title);
    dialog.setText(text);
    dialog.exec();
}

QString yuan(const QString &amount)
{
    return QStringLiteral("￥") + amount;
}

// An amount of the group after "￥", or none when it is no amount.
QString yuanOf(const OrderAmount::Units &cents, QString (*text)(qint64))
{
    // The caller passes the formatter and so chooses the precision: showMoney uses exactText for
    // the total and oneDecimal for the other costs.
    return cents ? yuan(text(*cents)) : QString();
}

// The date as the buttons show it: yy-MM-dd.
QString shortDate(const QString &value)
{
    // Skips the century and drops the time: "2024-05-17 00:00:00" becomes "24-05-17". An empty
    // value stays empty.
    return value.mid(2, 8);
}

// The reverse of shortDate: "24-05-17" is read as 2024-05-17. An empty caption leaves just "20",
// which does not parse, so the result is an invalid date, and changeDate takes that as no date
// set. Only years from 2000 to 2099 survive the round trip.
QDate buttonDate(const Button *button)
{
    return QDate::fromString(QStringLiteral("20") + button->text(), QStringLiteral("yyyy-MM-dd"));
}

QString personCaption(const QString &name)
{
    return name.isEmpty() ? QStringLiteral("无") : name;
}

} // namespace

// Members are initialised in the order of their declaration, so m_quotationArea has to be declared
// before m_btnQuotation, which takes it as its parent.
ClientOrderDetailDlgNew::ClientOrderDetailDlgNew(QWidget *parent)
    : QWidget(parent)
    , m_lblTotal(new QLabel(this))
    , m_btnPaid(detailButton(this, "btnPaid"))
    , m_lblUnpaid(new QLabel(this))
    , m_btnOtherMoney(detailButton(this, "btnOtherMoney"))
    , m_lblStatus(new QLabel(this))
    , m_btnStatus(new Button(this))
    , m_btnSend(detailButton(this, "btnSend", QStringLiteral("发送给厂家")))
    , m_btnBack(detailButton(this, "btnBack", QStringLiteral("撤回")))
    , m_quotationArea(new QWidget(this))
    , m_btnQuotation(detailButton(m_quotationArea, "btnQuotation", QStringLiteral("查看报价单")))
    , m_btnProgress(detailButton(this, "btnProgress", QStringLiteral("跟踪进度")))
    , m_btnPurchase(detailButton(this, "btnPurchase", QStringLiteral("采购单")))
    , m_btnSale(detailButton(this, "btnSale", QStringLiteral("销售单")))
    , m_btnPassword(detailButton(this, "btnPassword", QStringLiteral("设置查看密码")))
    , m_btnClose(detailButton(this, "btnClose", QStringLiteral("关闭")))
    , m_btnMeasureTime(detailButton(this, "btnMeasureTime"))
    , m_btnInstallTime(detailButton(this, "btnInstallTime"))
    , m_btnMeasurePeople(detailButton(this, "btnMeasurePeople"))
    , m_btnInstallPeople(detailButton(this, "btnInstallPeople"))
    , m_btnAddress(detailButton(this, "btnAddress"))
    , m_btnNote(detailButton(this, "btnNote"))
    , m_btnPhone(detailButton(this, "btnPhone"))
    , m_menu(new QWidget(this))
    , m_lineArea(new QVBoxLayout)
{
    setObjectName(QStringLiteral("ClientOrderDetailDlgNew"));
    resize(1000, 640);
    setAutoFillBackground(true);
    // Qt::Window makes this a top-level window even when it has a parent. Without a system frame,
    // the title bar added below is what offers a caption and a way to close.
    setWindowFlags(windowFlags() | Qt::Window | Qt::FramelessWindowHint);

    auto *title = new TitleBar(this);
    title->setObjectName(QStringLiteral("title"));
    title->setTitle(QStringLiteral("订单详情"));
    title->setDialogMode(1);
    m_lblTotal->setObjectName(QStringLiteral("lblTotal"));
    m_lblUnpaid->setObjectName(QStringLiteral("lblUnpaid"));
    m_lblStatus->setObjectName(QStringLiteral("lblStatus"));
    m_btnStatus->setObjectName(QStringLiteral("btnStatus"));
    m_btnStatus->setFixedSize(20, 20);
    m_quotationArea->setObjectName(QStringLiteral("widgetQuotation"));
    // The button fills a widget of its own, and setWidgetByStatus shows or hides that widget, not
    // the button.
    auto *quotationLayout = new QHBoxLayout(m_quotationArea);
    quotationLayout->setContentsMargins(0, 0, 0, 0);
    quotationLayout->addWidget(m_btnQuotation);

    // the three options of the status menu: the statuses a dealer sets by hand
    m_menu->setObjectName(QStringLiteral("statusMenu"));
    m_menu->setAutoFillBackground(true);
    // These captions are data as well: updateOrderGroupStatus sends the text of the clicked button
    // as the new status, and setWidgetByStatus compares the status with the same words. Changing a
    // caption here changes what is sent and stored.
    m_optionA = detailButton(m_menu, "btnOptionA", QStringLiteral("已定货"));
    m_optionB = detailButton(m_menu, "btnOptionB", QStringLiteral("已到货"));
    m_optionC = detailButton(m_menu, "btnOptionC", QStringLiteral("已安装"));
    auto *menuLayout = new QVBoxLayout(m_menu);
    menuLayout->setContentsMargins(2, 2, 2, 2);
    // All three options share one slot, which finds the clicked one through sender().
    for (Button *option : { m_optionA, m_optionB, m_optionC }) {
        menuLayout->addWidget(option);
        connect(option, &Button::clicked, this, &ClientOrderDetailDlgNew::updateOrderGroupStatus);
    }
    // The menu floats over the dialog and is in no layout, so it has to size itself here, and
    // showChangeStatus places it.
    m_menu->adjustSize();
    m_menu->hide();

    auto *grid = new QGridLayout;
    const auto caption = [this](const QString &text) { return new QLabel(text, this); };
    grid->addWidget(caption(QStringLiteral("总金额：")), 0, 0);
    grid->addWidget(m_lblTotal, 0, 1);
    grid->addWidget(caption(QStringLiteral("已付：")), 0, 2);
    grid->addWidget(m_btnPaid, 0, 3);
    grid->addWidget(caption(QStringLiteral("未付：")), 0, 4);
    grid->addWidget(m_lblUnpaid, 0, 5);
    grid->addWidget(caption(QStringLiteral("其他金额：")), 0, 6);
    grid->addWidget(m_btnOtherMoney, 0, 7);
    grid->addWidget(caption(QStringLiteral("测量日期：")), 1, 0);
    grid->addWidget(m_btnMeasureTime, 1, 1);
    grid->addWidget(caption(QStringLiteral("安装日期：")), 1, 2);
    grid->addWidget(m_btnInstallTime, 1, 3);
    grid->addWidget(caption(QStringLiteral("测量人员：")), 1, 4);
    grid->addWidget(m_btnMeasurePeople, 1, 5);
    grid->addWidget(caption(QStringLiteral("安装人员：")), 1, 6);
    grid->addWidget(m_btnInstallPeople, 1, 7);
    grid->addWidget(caption(QStringLiteral("地址：")), 2, 0);
    grid->addWidget(m_btnAddress, 2, 1);
    grid->addWidget(caption(QStringLiteral("电话：")), 2, 2);
    grid->addWidget(m_btnPhone, 2, 3);
    grid->addWidget(caption(QStringLiteral("备注：")), 2, 4);
    grid->addWidget(m_btnNote, 2, 5, 1, 3);

    auto *statusRow = new QHBoxLayout;
    statusRow->addWidget(caption(QStringLiteral("状态：")));
    statusRow->addWidget(m_lblStatus);
    statusRow->addWidget(m_btnStatus);
    statusRow->addWidget(m_btnSend);
    statusRow->addWidget(m_btnBack);
    statusRow->addWidget(m_quotationArea);
    statusRow->addStretch();
    statusRow->addWidget(m_btnProgress);
    statusRow->addWidget(m_btnPurchase);
    statusRow->addWidget(m_btnSale);
    statusRow->addWidget(m_btnPassword);
    statusRow->addWidget(m_btnClose);

    auto *lines = new QWidget;
    lines->setObjectName(QStringLiteral("lineArea"));
    auto *linesOuter = new QVBoxLayout(lines);
    // The panels go into an inner layout with the stretch outside it. New panels can then simply
    // be appended and still stay above the stretch, which keeps a short list at the top.
    linesOuter->addLayout(m_lineArea);
    linesOuter->addStretch();
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    // The scroll area takes ownership of the container, which was therefore created without a
    // parent.
    scroll->setWidget(lines);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(3, 0, 3, 3);
    layout->addWidget(title);
    layout->addLayout(grid);
    layout->addLayout(statusRow);
    layout->addWidget(scroll, 1);

    connect(m_btnPaid, &Button::clicked, this, &ClientOrderDetailDlgNew::changePayMoney);
    connect(m_btnOtherMoney, &Button::clicked, this, &ClientOrderDetailDlgNew::showOtherMoney);
    connect(m_btnStatus, &Button::clicked, this, &ClientOrderDetailDlgNew::showChangeStatus);
    connect(m_btnSend, &Button::clicked, this, &ClientOrderDetailDlgNew::doSendOrder);
    connect(m_btnBack, &Button::clicked, this, &ClientOrderDetailDlgNew::dobackOrderGroup);
    connect(m_btnQuotation, &Button::clicked, this, &ClientOrderDetailDlgNew::showOrderQuotation);
    connect(m_btnProgress, &Button::clicked, this, &ClientOrderDetailDlgNew::showOrderProcess);
    connect(m_btnPurchase, &Button::clicked, this, &ClientOrderDetailDlgNew::showPurchaseWidget);
    connect(m_btnSale, &Button::clicked, this, &ClientOrderDetailDlgNew::showSaleWidget);
    connect(m_btnPassword, &Button::clicked, this, &ClientOrderDetailDlgNew::setPassWord);
    connect(m_btnClose, &Button::clicked, this, &ClientOrderDetailDlgNew::doCloseDlg);
    // The title bar closes by the same route as the close button, so doCloseDlg emits its signals
    // in both cases.
    connect(title, &TitleBar::sCloseParent, this, &ClientOrderDetailDlgNew::doCloseDlg);
    connect(m_btnMeasureTime, &Button::clicked, this, &ClientOrderDetailDlgNew::changeMeasureTime);
    connect(m_btnInstallTime, &Button::clicked, this, &ClientOrderDetailDlgNew::changeInstallTime);
    // Both people buttons lead to one slot, which tells them apart by the sender.
    connect(m_btnMeasurePeople, &Button::clicked, this, &ClientOrderDetailDlgNew::showPersonnelSelect);
    connect(m_btnInstallPeople, &Button::clicked, this, &ClientOrderDetailDlgNew::showPersonnelSelect);
    connect(m_btnAddress, &Button::clicked, this, &ClientOrderDetailDlgNew::doEditAddress);
    connect(m_btnNote, &Button::clicked, this, &ClientOrderDetailDlgNew::doEditNote);
    connect(m_btnPhone, &Button::clicked, this, &ClientOrderDetailDlgNew::doEditPhone);
}

ClientOrderDetailDlgNew::~ClientOrderDetailDlgNew()
{
    // the panels point at the line records: they go first
    clearLines();
}

// The group belongs to someone else and may be deleted while this window is open. The weak pointer
// from watch() expires with it, so callers get null and not a dangling pointer. The result holds
// only until other events can run; after a dialog or a request, call this again.
ClientOrderGroup *ClientOrderDetailDlgNew::record() const
{
    return m_groupLife.expired() ? nullptr : m_group;
}

void ClientOrderDetailDlgNew::setOrderGroup(ClientOrderGroup *group)
{
    // a payment window opened for the group shown before would book on that
    // group while this one is shown
    if (group != m_group && m_payDlg)
        m_payDlg->close();
    // The pointer and its watch have to be set together and before the show methods below, since
    // those reach the group only through record().
    m_group = group;
    m_groupLife = group ? group->watch() : std::weak_ptr<ClientOrderGroup>();
    m_changed = false;
    hideMenu();
    if (!group)
        return;
    // Kept for doCloseDlg, which compares it with the status at closing.
    m_openStatus = group->status;
    // The label has to carry the status before setWidgetByStatus runs. That method takes a
    // differing label as a change, so without this line merely opening a group would mark it as
    // changed.
    m_lblStatus->setText(group->status);
    showMoney();
    showFields();
    loadOrderLines(group->id);
    setWidgetByStatus();
}

void ClientOrderDetailDlgNew::showMoney()
{
    ClientOrderGroup *group = record();
    if (!group)
        return;
    // the order's sum and its balance must be amounts (none is kept as the
    // empty text); what is paid and the other costs may be left out
    m_lblTotal->setText(yuanOf(OrderAmount::price(group->money), PayProcessDlg::exactText));
    // The paid sum and the balance are shown in the record's own wording once they prove to be
    // amounts; the total and the other costs are formatted anew from their units.
    m_btnPaid->setText(OrderAmount::extra(group->payMoney) ? yuan(group->payMoney) : QString());
    m_lblUnpaid->setText(OrderAmount::price(group->balance) ? yuan(group->balance) : QString());
    m_btnOtherMoney->setText(yuanOf(OrderAmount::extra(group->otherMoney), PayProcessDlg::oneDecimal));
}

void ClientOrderDetailDlgNew::showFields()
{
    ClientOrderGroup *group = record();
    if (!group)
        return;
    m_btnMeasureTime->setText(shortDate(group->measureTime));
    m_btnInstallTime->setText(shortDate(group->installTime));
    m_btnMeasurePeople->setText(personCaption(group->measurerName));
    m_btnInstallPeople->setText(personCaption(group->installerName));
    m_btnAddress->setText(group->address);
    m_btnAddress->setTip(group->address);
    m_btnNote->setText(group->note);
    m_btnPhone->setText(group->phone);
}

// Asks for the lines without blocking. The money, the fields and the buttons are therefore already
// up to date while the panels follow with the reply.
void ClientOrderDetailDlgNew::loadOrderLines(const QString &gid)
{
    const QString command = Fendal::VCommand(QStringLiteral("load_client_order_lines")).add(QStringLiteral("gid"), gid);
    // Each request takes a new serial, and the callback carries it along. When a second group is
    // opened before the first answer arrives, the first answer no longer has the latest serial and
    // loadOrderDone drops it.
    const quint64 serial = m_loads.begin();
    QNetworkReply *reply = orderService()->getData(command);
    if (!reply)
        return;
    m_wait.startFor(reply);
    Fendal::VReply::onFinished(reply, this, [this, serial](QNetworkReply *ended) { loadOrderDone(ended, serial); });
}

void ClientOrderDetailDlgNew::loadOrderDone(QNetworkReply *reply, quint64 serial)
{
    // the lines of a group asked for before belong to no panel of this one
    if (!m_loads.isLatest(serial))
        return;
    fillOrderLines(QString::fromUtf8(reply->readAll()));
}

// Removes the panels of both kinds and then the line records, which this window owns. The panels
// are deleted at once and not with deleteLater, because the records they point at are freed in the
// same call.
void ClientOrderDetailDlgNew::clearLines()
{
    for (QWidget *widget : m_lineWidgets + m_woodWidgets) {
        m_lineArea->removeWidget(widget);
        delete widget;
    }
    m_lineWidgets.clear();
    m_woodWidgets.clear();
    qDeleteAll(m_lines);
    m_lines.clear();
}

void ClientOrderDetailDlgNew::fillOrderLines(const QString &reply)
{
    ClientOrderGroup *group = record();
    // Clearing comes before the test for a group, so a reply that arrives after the group has gone
    // still removes the old panels.
    clearLines();
    if (!group)
        return;
    ClientOrderGroup::Detail detail;
    if (!group->readDetail(reply, &detail))
        group->pricePhotos.clear();
    // The setting decides the kind of panel for the whole list, so one fill never mixes wood
    // panels with the others.
    const bool wood = Fendal::VSetting().value(QStringLiteral("order_type")).toString() == QLatin1String("wood");
    for (const QVariant &item : qAsConst(detail.orders)) {
        const QVariantMap map = item.toMap();
        const QString id = map.value(QStringLiteral("id")).toString();
        auto *line = new OrderData;
        // The attributes come apart from the orders and are matched by order id; an id without an
        // entry gives an empty list.
        line->list1 = detail.attrs.value(id).toList();
        if (wood)
            line->list2 = detail.attrsUser.value(id).toList();
        line->fromMap(map);
        m_lines << line;
        if (wood) {
            auto *widget = new OrderDetailWidgetWood(this);
            // A price changed in a panel of either kind arrives at doUpdateMoney as the old and
            // the new text, which keeps the group's totals in step with its lines.
            connect(widget, &OrderDetailWidgetWood::sUpdateMoney, this, &ClientOrderDetailDlgNew::doUpdateMoney);
            m_woodWidgets << widget;
            m_lineArea->addWidget(widget);
            widget->setOrder(line, group->status);
        } else {
            auto *widget = new OrderDetailWidgetNew(this);
            connect(widget, &OrderDetailWidgetNew::sUpdateMoney, this, &ClientOrderDetailDlgNew::doUpdateMoney);
            m_lineWidgets << widget;
            m_lineArea->addWidget(widget);
            widget->setOrder(line, group->status);
        }
    }
}

// Works out from the status and the sent flag which buttons and menu options are offered. "已定货"
// not yet sent shows the withdraw and status buttons with "已到货" as the one option; once sent,
// withdrawing remains and the status button goes. It is also the slot for the signals of the
// purchase and quotation windows, so it reads everything anew from the record and takes no
// arguments.
void ClientOrderDetailDlgNew::setWidgetByStatus()
{
    ClientOrderGroup *group = record();
    if (!group)
        return;
    const QString s = group->status;
    const bool sent = group->isSend == QLatin1String("1");
    bool quotation = false;
    QString caption = QStringLiteral("查看报价单");
    // These defaults hold for a status that no branch below names: withdrawing and the status menu
    // are offered while the order is unsent, sending never.
    bool send = false;
    bool back = !sent;
    bool status = !sent;
    // which options the menu offers; none changes them where the table leaves them
    int option = -1;
    if (s == QStringLiteral("未量尺寸")) {
        send = true;
        back = false;
        status = true;
        option = 0;
    } else if (s == QStringLiteral("已定货")) {
        back = true;
        // 3 matches none of the three options, so all of them are hidden; 1 leaves just "已到货".
        option = sent ? 3 : 1;
    } else if (s == QStringLiteral("已回传") || s == QStringLiteral("已确认") || s == QStringLiteral("已开始生产")) {
        // The quotation button appears for sent orders only, here as in the later branches.
        quotation = sent;
    } else if (s == QStringLiteral("已发货")) {
        quotation = sent;
        caption = QStringLiteral("查看物流单,收货");
    } else if (s == QStringLiteral("已到货")) {
        quotation = sent;
        caption = QStringLiteral("查看报价单,物流单");
        // From here the dealer moves the status on by hand even for a sent order, unlike the
        // default; option 2 offers "已安装".
        status = true;
        option = 2;
    } else if (s == QStringLiteral("已安装")) {
        quotation = sent;
        caption = QStringLiteral("查看报价单,物流单");
        status = false;
    }
    m_quotationArea->setVisible(quotation);
    m_btnQuotation->setText(caption);
    m_btnSend->setVisible(send);
    m_btnBack->setVisible(back);
    m_btnStatus->setVisible(status);
    // With -1 the options stay as the last matching status left them. After a change the menu is
    // fitted again to the options that remain.
    if (option >= 0) {
        m_optionA->setVisible(option == 0);
        m_optionB->setVisible(option == 1);
        m_optionC->setVisible(option == 2);
        m_menu->adjustSize();
    }
    // The label doubles as the memory of the last status shown. A difference means that the status
    // was changed elsewhere, for instance through the purchase window, and marks the group as
    // changed for doCloseDlg.
    if (m_lblStatus->text() != s) {
        m_lblStatus->setText(s);
        m_changed = true;
    }
    // The list holds plain QWidget pointers so that clearLines can join it with the wood panels.
    // fillOrderLines puts nothing but OrderDetailWidgetNew into it, which is what makes the cast
    // valid.
    for (QWidget *widget : qAsConst(m_lineWidgets))
        static_cast<OrderDetailWidgetNew *>(widget)->setSizeState(s);
}

// Works as a switch: a second click on the button closes the menu again.
void ClientOrderDetailDlgNew::showChangeStatus()
{
    if (m_menuOpen) {
        hideMenu();
        return;
    }
    m_menuOpen = true;
    // The menu is a child of this dialog, so the button's position is needed in dialog
    // coordinates. The button is 20 high, so 38 below its top edge leaves a gap of 18 beneath it.
    const QPoint at = m_btnStatus->mapTo(this, QPoint(0, 0));
    m_menu->move(at.x(), at.y() + 38);
    // The menu overlaps its sibling widgets and has to be put on top of them.
    m_menu->raise();
    m_menu->show();
    const QString up = QString::fromLatin1(UpPicture);
    m_btnStatus->setImages(up, up, up);
}

// Flag and picture are reset along with the menu; a flag left set would make the next click close
// a menu that is already hidden.
void ClientOrderDetailDlgNew::hideMenu()
{
    m_menu->hide();
    m_menuOpen = false;
    const QString down = QString::fromLatin1(DownPicture);
    m_btnStatus->setImages(down, down, down);
}

void ClientOrderDetailDlgNew::updateOrderGroupStatus()
{
    auto *option = qobject_cast<Button *>(sender());
    ClientOrderGroup *group = record();
    if (!option || !group)
        return;
    const QString status = option->text();
    // The id is copied now because the group may be gone, or another one shown, when the answer
    // arrives.
    const QString groupId = group->id;
    hideMenu();
    QString reply;
    {
        // The guard is taken on the whole menu, so the three options share it. The inner block
        // ends guard and wait cursor before a warning can open below.
        SendGuard::Scope guard(m_menu);
        if (!guard)
            return;
        WaitCursor wait;
        reply = orderService()->runCmd(Fendal::VCommand(QStringLiteral("update_order_group_status"))
                                           .add(QStringLiteral("status"), status)
                                           .add(QStringLiteral("gid"), groupId));
    }
    // The server answers "yes" on success; anything else is shown to the user as the reason, and
    // the record stays as it was.
    if (reply != QLatin1String("yes")) {
        detailWarn(nullptr, reply);
        return;
    }
    // An answer for a group that is gone or no longer shown must not be written into the current
    // one.
    group = record();
    if (!group || group->id != groupId)
        return;
    // Ordering by hand counts as sent. Going from "未量尺寸" to "已定货" thus sets the flag to "1", and
    // setWidgetByStatus then hides the status button and offers withdrawing.
    if (status == QStringLiteral("已定货"))
        group->isSend = QStringLiteral("1");
    group->status = status;
    m_changed = true;
    setWidgetByStatus();
}

void ClientOrderDetailDlgNew::doSendOrder()
{
    // Taken before the question opens and held until the method returns, so it spans the question,
    // the sending and the message that follows.
    SendGuard::Scope guard(m_btnSend);
    if (!guard)
        return;
    WarnDlg question(this);
    question.setText(QStringLiteral("已填写好采购信息,并确认发送至厂家？"));
    // Any result other than 1 leaves the order unsent.
    if (question.exec() != 1)
        return;
    // the question let other events in: the record may be gone
    ClientOrderGroup *group = record();
    if (!group)
        return;
    QString reply;
    {
        WaitCursor wait;
        reply = group->sendToFactory();
    }
    if (reply == QLatin1String("yes")) {
        detailWarn(nullptr, QStringLiteral("发送成功！"), QStringLiteral("提示"));
        // No status is set here: the buttons follow whatever the record holds after sendToFactory.
        setWidgetByStatus();
    } else {
        detailWarn(nullptr, QStringLiteral("发送失败：") + reply);
    }
}

// Asks the server to take the order back without blocking. As the answer comes after this method
// has returned, a scoped guard would end too early; begin and endWith are called by hand instead.
void ClientOrderDetailDlgNew::dobackOrderGroup()
{
    ClientOrderGroup *group = record();
    if (!group || !SendGuard::begin(m_btnBack))
        return;
    QVariantMap map;
    map.insert(QStringLiteral("id"), group->id);
    map.insert(QStringLiteral("gid"), group->gid);
    map.insert(QStringLiteral("is_send"), group->isSend);
    map.insert(QStringLiteral("status"), group->status);
    bool ok = false;
    QByteArray body = Fendal::VCommand::formData(serialize(map, ok));
    QNetworkReply *reply = orderService()->postData(QStringLiteral("&cmd=back_order_group"), body);
    if (reply) {
        m_wait.startFor(reply);
        // The status is captured as it was when asked, because the record's own may have moved on
        // by the time the answer arrives, and the step back is counted from this one.
        const QString sentStatus = group->status;
        Fendal::VReply::onFinished(reply, this, [this, sentStatus](QNetworkReply *ended) {
            dobackOrderGroupDone(ended, sentStatus);
        });
    }
    // The guard begun above is handed over together with the reply, on the path without a reply as
    // well.
    SendGuard::endWith(m_btnBack, reply);
}

void ClientOrderDetailDlgNew::dobackOrderGroupDone(QNetworkReply *reply, const QString &sentStatus)
{
    const QString body = QString::fromUtf8(reply->readAll());
    if (body != QLatin1String("yes")) {
        detailWarn(nullptr, QStringLiteral("撤回失败:") + body, QStringLiteral("提示"));
        return;
    }
    ClientOrderGroup *group = record();
    if (!group)
        return;
    // one step back from the status the withdrawal was asked at
    group->status = ClientOrderGroup::withdrawnStatus(sentStatus);
    // With the label already set, setWidgetByStatus finds no difference, so the change has to be
    // marked here explicitly.
    m_lblStatus->setText(group->status);
    m_changed = true;
    setWidgetByStatus();
}

void ClientOrderDetailDlgNew::addToTotal(double delta)
{
    // Converted to whole units first, so the sum itself is not done in floating point.
    addCents(Money::fromDouble(delta));
}

void ClientOrderDetailDlgNew::addCents(const OrderAmount::Units &delta)
{
    ClientOrderGroup *group = record();
    if (!group)
        return;
    // kept as exact text: six significant digits would drop cents past
    // 9999.99; a sum that is no amount, or moved by one, stays none
    const OrderAmount::Units total = OrderAmount::plus(OrderAmount::price(group->money), delta);
    group->money = total ? Money::shortText(*total) : QString();
    const OrderAmount::Units balance = OrderAmount::minus(total, OrderAmount::extra(group->payMoney));
    // The balance depends on both the total and the paid sum: when either is no amount it becomes
    // the empty text, and showMoney leaves its caption blank.
    group->balance = balance ? PayProcessDlg::exactText(*balance) : QString();
    m_changed = true;
    showMoney();
}

void ClientOrderDetailDlgNew::doUpdateMoney(const QString &before, const QString &after)
{
    // Only the difference counts, so the lines need not be summed again: a price going from "30"
    // to "45.50" adds 1550 cents, and one going back takes them off.
    addCents(OrderAmount::minus(OrderAmount::extra(after), OrderAmount::extra(before)));
}

// Opens a payment window that is not modal, so this window stays usable meanwhile. The result
// comes back later through doChangePay.
void ClientOrderDetailDlgNew::changePayMoney()
{
    ClientOrderGroup *group = record();
    if (!group)
        return;
    // one payment window at a time: a second would start from a paid total
    // the first may change
    if (m_payDlg)
        m_payDlg->close();
    // what is left to pay is unknown: no payment is worked out from a 0
    const OrderAmount::Units total = OrderAmount::price(group->money);
    const OrderAmount::Units paid = OrderAmount::extra(group->payMoney);
    if (!total || !paid) {
        detailWarn(this, QStringLiteral("订单的金额不是数目，不能收款"));
        return;
    }
    // The payment window is a child of this window's parent, not of this window, so it is not
    // deleted along with it.
    auto *dialog = new PayProcessDlg(parentWidget());
    // The window deletes itself on closing, so m_payDlg has to be a pointer that clears itself; it
    // is tested and used again on the next payment and when another group is shown.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    m_payDlg = dialog;
    // the record's exact amounts, not the one-decimal captions
    dialog->setTotal(Money::toDouble(*total));
    dialog->setPaid(Money::toDouble(*paid));
    // The id travels through the payment window and back in sChange, where doChangePay compares it
    // with the group then shown.
    dialog->setGroupId(group->id.toInt());
    connect(dialog, &PayProcessDlg::sChange, this, &ClientOrderDetailDlgNew::doChangePay);
    dialog->show();
}

void ClientOrderDetailDlgNew::doChangePay(const QString &percent, const QString &paid, int groupId)
{
    Q_UNUSED(percent)
    ClientOrderGroup *group = record();
    // a payment for a group no longer shown leaves the one shown alone
    if (!group || group->id.toInt() != groupId)
        return;
    // This is the whole sum paid so far and not the latest instalment: it replaces the stored
    // value. With a total of 100.00 and "30" arriving here, the balance becomes 10000 - 3000 =
    // 7000 cents.
    const qint64 paidCents = Money::units(paid);
    group->payMoney = PayProcessDlg::exactText(paidCents);
    m_btnPaid->setText(yuan(group->payMoney));
    const OrderAmount::Units balance = OrderAmount::minus(OrderAmount::price(group->money), paidCents);
    group->balance = balance ? PayProcessDlg::exactText(*balance) : QString();
    m_changed = true;
    showMoney();
}

void ClientOrderDetailDlgNew::showOtherMoney()
{
    ClientOrderGroup *group = record();
    if (!group)
        return;
    if (!m_otherMoney)
        m_otherMoney = new AddOtherMoneyDialog(this);
    // The dialog is created once and reused, so the costs of the current group have to be loaded
    // before each showing.
    m_otherMoney->loadOrderGroupOtherMoney(group->id);
    m_otherMoney->resizeColumns();
    m_otherMoney->exec();
    // The modal dialog ran an event loop, so the pointer from above can no longer be relied on.
    group = record();
    if (!group)
        return;
    // The former sum has to be read before it is overwritten, since just the difference is added
    // to the total: other costs going from 20 to 35 raise it by 15. Adding the whole new sum would
    // count the first 20 twice.
    const OrderAmount::Units before = OrderAmount::extra(group->otherMoney);
    const QString text = m_otherMoney->totalText();
    group->otherMoney = text;
    addCents(OrderAmount::minus(OrderAmount::extra(text), before));
}

void ClientOrderDetailDlgNew::showPurchaseWidget()
{
    if (!m_purchase) {
        m_purchase = new OrderPurchaseWidget(parentWidget());
        // Connected inside the creating branch, so reopening the window does not add a second
        // connection.
        connect(m_purchase, &OrderPurchaseWidget::sSendOrder, this, &ClientOrderDetailDlgNew::setWidgetByStatus);
    }
    // The group and its lines are handed over at each opening, because the window is kept while
    // both may have been replaced since.
    m_purchase->setOrderGroup(record());
    m_purchase->setOrders(m_lines);
    m_purchase->show();
}

void ClientOrderDetailDlgNew::showSaleWidget()
{
    if (!m_sale)
        m_sale = new OrderSaleWidget(parentWidget());
    // This window is kept and filled anew like the purchase window, but no signal of it is
    // connected here.
    m_sale->show();
    m_sale->setOrderGroup(record());
    m_sale->setOrders(m_lines);
}

void ClientOrderDetailDlgNew::showOrderProcess()
{
    ClientOrderGroup *group = record();
    if (!group)
        return;
    auto *progress = new OrderProgressWidget(this);
    // The step is stored as text; toInt gives 0 when it is empty or no number.
    progress->setProgress(group->progressStep.toInt(), group->progressList,
                          { QStringLiteral("物流公司： ") + group->deliveryCompany,
                            QStringLiteral("查货电话： ") + group->deliveryPhone,
                            QStringLiteral("物流单号： ") + group->deliveryNumber,
                            QStringLiteral("备注： ") + group->deliveryNote });
    progress->show();
}

// Runs in three stages: ask for the viewing password if there is one, otherwise perhaps remind the
// user to set one, then show the quotation. A cancelled or wrong entry ends the method before the
// quotation window is created or filled.
void ClientOrderDetailDlgNew::showOrderQuotation()
{
    SendGuard::Scope guard(m_btnQuotation);
    if (!guard)
        return;
    const QString cid = Fendal::VSetting().value(QStringLiteral("id")).toString();
    bool passwordSet = false;
    {
        QString password;
        {
            WaitCursor wait;
            password = orderService()->runCmd(
                Fendal::VCommand(QStringLiteral("load_order_password")).add(QStringLiteral("cid"), cid));
        }
        // An empty answer counts as no password set, which leads to the reminder further down in
        // place of the prompt.
        passwordSet = !password.isEmpty();
        if (passwordSet) {
            RenameDlg entry(this);
            entry.setPasswordMode();
            entry.setTitle(QStringLiteral("提示"));
            entry.setLabelText(QStringLiteral("请输入密码："));
            if (entry.exec() != QDialog::Accepted)
                return;
            // compared here and dropped with this scope: it is kept nowhere
            const bool right = entry.text() == password;
            // The comparison has to be finished before this line, since fill replaces every
            // character of the text.
            password.fill(QLatin1Char(' '));
            if (!right) {
                detailWarn(nullptr, QStringLiteral("密码错误"));
                return;
            }
        }
    }
    // The reminder is left out when a password exists or when the user's setting has turned it
    // off.
    if (!passwordSet && !Fendal::VSetting().value(QStringLiteral("no_remind_password_finance")).toBool()) {
        if (!m_remind)
            m_remind = new RemindDialog(this);
        m_remind->setUserId(QStringLiteral("finance"));
        m_remind->setMessage(QStringLiteral("您还未设置查看密码,是否需要立即设置？？"));
        // The reminder is kept between openings, so an earlier answer has to be cleared before
        // passwordChosen is asked again.
        m_remind->resetChoice();
        m_remind->exec();
        // Setting a password now is optional: the quotation opens below whatever was chosen.
        if (m_remind->passwordChosen())
            setPassWord();
    }
    if (!m_quotation) {
        m_quotation = new OrderQuotationWidget(this);
        const QRect desk = QApplication::desktop()->geometry();
        // Centres the window on the desktop and lifts it by 55. On a desktop of 1920 x 1080 a
        // window of 1000 x 640 lands at x = 460 and y = 220 - 55 = 165. This happens at creation
        // only, so later openings leave its position alone.
        m_quotation->move((desk.width() - m_quotation->width()) / 2, (desk.height() - m_quotation->height()) / 2 - 55);
        connect(m_quotation, &OrderQuotationWidget::sUpdateStatus, this, &ClientOrderDetailDlgNew::setWidgetByStatus);
    }
    // Looked up here and not at the start, since the prompts above let other events in.
    m_quotation->setOrderGroup(record());
    m_quotation->show();
}

void ClientOrderDetailDlgNew::setPassWord()
{
    ClientPasswordDlg dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Success passes silently; only an answer other than "yes" is reported.
    const QString reply = OrderPassword::set(dialog.password());
    if (reply != QLatin1String("yes"))
        detailWarn(this, QStringLiteral("设置密码出错：") + reply, QStringLiteral("提示"));
}

void ClientOrderDetailDlgNew::doCloseDlg()
{
    ClientOrderGroup *group = record();
    // When the group has gone, the label still shows its last status and stands in for it.
    m_closeStatus = group ? group->status : m_lblStatus->text();
    // At most one of the two signals is emitted. A changed status comes first and carries the old
    // and the new value; other edits are reported by the plain update signal. A status that was
    // moved and then moved back counts as such an edit, because m_changed stays set.
    if (m_closeStatus != m_openStatus)
        emit sStatusChange(m_openStatus, m_closeStatus);
    else if (m_changed)
        emit setUpdateOrderGroup();
    close();
}

void ClientOrderDetailDlgNew::changeMeasureTime()
{
    if (!m_measureCalendar) {
        // Created on first use and kept. Each date has its own calendar, so the connected slot
        // already tells which date is meant.
        m_measureCalendar = new ChooseDateWidget(this);
        connect(m_measureCalendar, &ChooseDateWidget::clicked, this, &ClientOrderDetailDlgNew::doChangeMeasure);
    }
    // The calendar is a child of this dialog and opens over its button, hence the dialog
    // coordinates and the raise.
    m_measureCalendar->move(m_btnMeasureTime->mapTo(this, QPoint(0, 0)));
    m_measureCalendar->raise();
    m_measureCalendar->show();
}

void ClientOrderDetailDlgNew::changeInstallTime()
{
    if (!m_installCalendar) {
        m_installCalendar = new ChooseDateWidget(this);
        connect(m_installCalendar, &ChooseDateWidget::clicked, this, &ClientOrderDetailDlgNew::doChangeInstall);
    }
    m_installCalendar->move(m_btnInstallTime->mapTo(this, QPoint(0, 0)));
    m_installCalendar->raise();
    m_installCalendar->show();
}

void ClientOrderDetailDlgNew::doChangeMeasure(const QDate &day)
{
    changeDate(day, true);
}

void ClientOrderDetailDlgNew::doChangeInstall(const QDate &day)
{
    changeDate(day, false);
}

// Checks a new date against the other one, sends it and stores it after the answer "yes". Both
// calendars end here, with measure choosing the button, the column and the field.
void ClientOrderDetailDlgNew::changeDate(const QDate &day, bool measure)
{
    ClientOrderGroup *group = record();
    if (!group || !day.isValid())
        return;
    Button *button = measure ? m_btnMeasureTime : m_btnInstallTime;
    // a group without the other date yet takes any day
    const QDate other = buttonDate(measure ? m_btnInstallTime : m_btnMeasureTime);
    // Measuring may not come after installing, but the same day is allowed. With installation on
    // 24-05-10, measuring on 2024-05-11 is refused and on 2024-05-10 accepted.
    if (other.isValid() && (measure ? day > other : day < other)) {
        detailWarn(nullptr, QStringLiteral("安装日期不能小于测量日期!"), QStringLiteral("提示:"));
        return;
    }
    // The record keeps dates with a time part, so midnight is added; shortDate cuts it off again
    // for the caption.
    const QString value = day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00");
    const QString groupId = group->id;
    QString reply;
    {
        SendGuard::Scope guard(button);
        if (!guard)
            return;
        WaitCursor wait;
        reply = orderService()->runCmd(
            Fendal::VCommand(QStringLiteral("update_date_client"))
                .add(QStringLiteral("column"), measure ? QStringLiteral("measure_time") : QStringLiteral("install_time"))
                .add(QStringLiteral("value"), value)
                .add(QStringLiteral("gid"), groupId));
    }
    if (reply != QLatin1String("yes")) {
        detailWarn(nullptr, reply);
        return;
    }
    // The request may have let the group go or another one take its place; the date then belongs
    // to neither caption nor record here.
    group = record();
    if (!group || group->id != groupId)
        return;
    // The caption is more than display: the next check of the other date reads it back through
    // buttonDate, so it must keep the form of shortDate.
    button->setText(shortDate(value));
    (measure ? group->measureTime : group->installTime) = value;
    m_changed = true;
}

// The shared path for address, note and phone. The caller names the command, the key under which
// the text is sent and, as a pointer to member, the field that receives it after the answer "yes".
void ClientOrderDetailDlgNew::editText(Button *button, const QString &title, const QString &label,
                                       const QString &command, const QString &key, QString ClientOrderGroup::*field)
{
    if (!record())
        return;
    RenameDlg dialog(this);
    dialog.setTitle(title);
    dialog.setLabelText(label);
    // The present text is offered for editing, so confirming without typing sends the same value
    // again.
    dialog.setText(button->text());
    dialog.move(button->mapToGlobal(QPoint(0, 0)));
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString text = dialog.text();
    // the dialog let other events in: look the record up again
    ClientOrderGroup *group = record();
    if (!group)
        return;
    const QString groupId = group->id;
    QString reply;
    {
        SendGuard::Scope guard(button);
        if (!guard)
            return;
        WaitCursor wait;
        // Here "gid" carries the group's gid field and "id" its id. The commands for status, dates
        // and people send the group's id under the name "gid" instead, so the two forms must not
        // be mixed up.
        reply = orderService()->runCmd(Fendal::VCommand(command)
                                           .add(QStringLiteral("id"), groupId)
                                           .add(QStringLiteral("gid"), group->gid)
                                           .add(key, text));
    }
    if (reply != QLatin1String("yes")) {
        detailWarn(nullptr, reply);
        return;
    }
    group = record();
    if (!group || group->id != groupId)
        return;
    // Written through the member pointer only now, so a refused text leaves both the record and
    // the caption unchanged.
    group->*field = text;
    button->setText(text);
    // The address is the one text also kept as a tip, set likewise in showFields.
    if (button == m_btnAddress)
        button->setTip(text);
    m_changed = true;
}

void ClientOrderDetailDlgNew::doEditAddress()
{
    editText(m_btnAddress, QStringLiteral("更改地址"), QStringLiteral("请输入新的地址："),
             QStringLiteral("edit_order_group_address"), QStringLiteral("address"), &ClientOrderGroup::address);
}

void ClientOrderDetailDlgNew::doEditNote()
{
    editText(m_btnNote, QStringLiteral("更改备注"), QStringLiteral("请输入新的备注："),
             QStringLiteral("edit_order_group_note"), QStringLiteral("note"), &ClientOrderGroup::note);
}

void ClientOrderDetailDlgNew::doEditPhone()
{
    editText(m_btnPhone, QStringLiteral("更改电话"), QStringLiteral("请输入新的号码："),
             QStringLiteral("edit_order_group_phone"), QStringLiteral("phone"), &ClientOrderGroup::phone);
}

// One selector serves both roles. The clicked button decides where it opens and which role it is
// set to, and its answer comes back through the signal for that role.
void ClientOrderDetailDlgNew::showPersonnelSelect()
{
    auto *button = qobject_cast<Button *>(sender());
    if (!button)
        return;
    if (!m_personnel) {
        m_personnel = new PersonnelSelect(this);
        connect(m_personnel, &PersonnelSelect::sInstallSelect, this, &ClientOrderDetailDlgNew::doInstallSelect);
        connect(m_personnel, &PersonnelSelect::sMeasureSelect, this, &ClientOrderDetailDlgNew::doMeasureSelect);
    }
    m_personnel->move(button->mapTo(this, QPoint(0, 0)));
    // The caption is passed on as the current name; for a group without a person that is the
    // placeholder "无".
    if (button == m_btnMeasurePeople)
        m_personnel->setMeasure(button->text());
    else if (button == m_btnInstallPeople)
        m_personnel->setInstall(button->text());
    m_personnel->raise();
    m_personnel->show();
}

void ClientOrderDetailDlgNew::doMeasureSelect(const QString &name, const QString &id)
{
    selectPerson(name, id, true);
}

void ClientOrderDetailDlgNew::doInstallSelect(const QString &name, const QString &id)
{
    selectPerson(name, id, false);
}

// Shows and stores the choice before asking the server, unlike the dates and texts, and needs to
// act on the answer only when it is a refusal.
void ClientOrderDetailDlgNew::selectPerson(const QString &name, const QString &id, bool measure)
{
    ClientOrderGroup *group = record();
    if (!group)
        return;
    Button *button = measure ? m_btnMeasurePeople : m_btnInstallPeople;
    // These references point into the group and are good only until the request below; afterwards
    // the fields are reached again through a newly fetched record.
    QString &nameField = measure ? group->measurerName : group->installerName;
    QString &idField = measure ? group->measurerId : group->installerId;
    button->setText(name);
    nameField = name;
    idField = id;
    const QString groupId = group->id;
    // The type tells the roles apart on the server: "0" for measuring, "1" for installing.
    const QString reply = orderService()->runCmd(Fendal::VCommand(QStringLiteral("update_order_group_personnel"))
                                                     .add(QStringLiteral("gid"), groupId)
                                                     .add(QStringLiteral("id"), id)
                                                     .add(QStringLiteral("name"), name)
                                                     .add(QStringLiteral("type"), measure ? QStringLiteral("0")
                                                                                          : QStringLiteral("1")));
    if (reply == QLatin1String("yes"))
        return;
    group = record();
    // A refusal is undone only on the group it was sent for.
    if (!group || group->id != groupId)
        return;
    // refused: the group has no such person after all
    button->setText(QStringLiteral("无"));
    (measure ? group->measurerName : group->installerName).clear();
    (measure ? group->measurerId : group->installerId) = QStringLiteral("0");
}

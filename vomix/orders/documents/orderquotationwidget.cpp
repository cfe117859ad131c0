/*
 * Shows a quotation with its price pictures and status, and carries the dealer's actions on it:
 * confirming, confirming receipt, viewing the delivery, saving the payment note and setting a
 * password. setOrderGroup puts up the pictures, starts the header request, then applies the
 * status, which stamps the pictures just made. The header fills later, when the answer passes
 * through loadGroupDone to showGroup. Both confirmations run through confirm, which changes the
 * shared group record only after the server accepts. m_group is a weak pointer, locked again at
 * each action.
 */
#include "orderquotationwidget.h"

#include "button.h"
#include "clientordergroup.h"
#include "clientpassworddlg.h"
#include "confirmdlg.h"
#include "money.h"
#include "orderamount.h"
#include "orderdeliverywidget.h"
#include "orderpassword.h"
#include "photomanager.h"
#include "picturefetcher.h"
#include "plaintext.h"
#include "sendguard.h"
#include "titlebar.h"
#include "vcommand.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vreply.h"
#include "warndlg.h"

#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QNetworkReply>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

// Stamp places in the pixels of the price picture, not of the label. Both start 20 from the top;
// the first spans x 20 to 250 and the second 300 to 530, so they do not overlap. A stamp is scaled
// to its rectangle, and what lies beyond the picture's edge is cut off.
const QRect OrderQuotationWidget::ConfirmStampRect(20, 20, 230, 150);
const QRect OrderQuotationWidget::ReceiptStampRect(300, 20, 230, 150);

namespace {

Button *quotationButton(const QString &name, const QString &text, QWidget *parent)
{
    auto *button = new Button(parent);
    button->setObjectName(name);
    button->setFixedSize(125, 40);
    button->setImages(QStringLiteral(":/images/send_order.png"), QStringLiteral(":/images/send_order_press.png"),
                      QStringLiteral(":/images/send_order_press.png"));
    button->setText(text);
    button->setTextColor(QStringLiteral("white"));
    return button;
}

Button *quotationLink(const QString &name, const QString &text, QWidget *parent)
{
    auto *button = new Button(parent);
    button->setObjectName(name);
    button->setText(text);
    button->setTextColor(QStringLiteral("blue"));
    button->setUnderline();
    return button;
}

// A width of 0 means no fixed width: the layout then decides, which suits values of unknown length
// such as the address or the note.
QLabel *quotationValue(const char *name, QWidget *parent, int width = 0)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    if (width)
        label->setFixedWidth(width);
    return label;
}

QLabel *quotationCaption(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFixedWidth(80);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

// month and day of "yyyy-MM-dd..."
QString quotationDay(const QVariant &value)
{
    // Five characters from index 5: "2024-03-15 10:20:00" gives "03-15". A missing or shorter
    // value gives an empty text.
    return value.toString().mid(5, 5);
}

// A group's sum or what is paid: left out it is 0.00, text that is no
// amount shows none rather than 0.00
QString quotationMoney(const QVariant &value)
{
    const OrderAmount::Units cents = OrderAmount::extra(value);
    return cents ? Money::toText(*cents, 2) : QString();
}

} // namespace

// Builds the header, the picture column and the side panel with empty values; the data arrives
// through setOrderGroup. m_photoLayout has no parent until pictureColumn takes it in.
OrderQuotationWidget::OrderQuotationWidget(QWidget *parent)
    : QWidget(parent)
    , m_photoLayout(new QVBoxLayout)
    , m_lblContract(quotationValue("lblContract", this, 160))
    , m_lblMoney(quotationValue("lblMoney", this))
    , m_lblDeliveryTime(quotationValue("lblDeliveryTime", this))
    , m_lblNote(quotationValue("lblNote", this))
    , m_lblCreateTime(quotationValue("lblCreateTime", this, 160))
    , m_lblPayMoney(quotationValue("lblPayMoney", this))
    , m_lblAddress(quotationValue("lblAddress", this))
    , m_lblStatus(quotationValue("lblStatus", this, 160))
    , m_lblReciveTime(quotationValue("lblReciveTime", this))
    , m_lineEditPayNote(new QLineEdit(this))
    , m_lblStatusPhoto(quotationValue("lblStatusPhoto", this))
    , m_btnSetPassWord(quotationLink(QStringLiteral("btnSetPassWord"), QStringLiteral("重置密码"), this))
    , m_btnSave(quotationLink(QStringLiteral("btnSave"), QStringLiteral("保存"), this))
    , m_btnConfirmQuotation(quotationButton(QStringLiteral("btnConfirmQuotation"), QStringLiteral("确认报价"), this))
    , m_btnShowDelivery(quotationButton(QStringLiteral("btnShowDelivery"), QStringLiteral("查看物流"), this))
    , m_btnConfirmRecived(quotationButton(QStringLiteral("btnConfirmRecived"), QStringLiteral("确认收货"), this))
{
    resize(1120, 599);
    auto *title = new TitleBar(this);
    title->setTitle(QStringLiteral("报价单"));
    title->setDialogMode(1);

    auto *header = new QWidget(this);
    header->setObjectName(QStringLiteral("widget_2"));
    header->setFixedHeight(120);
    auto *grid = new QGridLayout;
    // Captions sit in the even columns and their values in the odd column after them, which makes
    // three caption and value pairs side by side. The third pair uses the first two rows only.
    grid->addWidget(quotationCaption(QStringLiteral("总单号："), header), 0, 0);
    grid->addWidget(m_lblContract, 0, 1);
    grid->addWidget(quotationCaption(QStringLiteral("总金额："), header), 1, 0);
    grid->addWidget(m_lblMoney, 1, 1);
    grid->addWidget(quotationCaption(QStringLiteral("发货日期："), header), 2, 0);
    grid->addWidget(m_lblDeliveryTime, 2, 1);
    grid->addWidget(quotationCaption(QStringLiteral("备注："), header), 3, 0);
    grid->addWidget(m_lblNote, 3, 1);
    grid->addWidget(quotationCaption(QStringLiteral("下单日期："), header), 0, 2);
    grid->addWidget(m_lblCreateTime, 0, 3);
    grid->addWidget(quotationCaption(QStringLiteral("已付："), header), 1, 2);
    grid->addWidget(m_lblPayMoney, 1, 3);
    grid->addWidget(quotationCaption(QStringLiteral("工程地址："), header), 2, 2);
    grid->addWidget(m_lblAddress, 2, 3);
    grid->addWidget(quotationCaption(QStringLiteral("状态："), header), 0, 4);
    grid->addWidget(m_lblStatus, 0, 5);
    grid->addWidget(quotationCaption(QStringLiteral("实际交货："), header), 1, 4);
    grid->addWidget(m_lblReciveTime, 1, 5);
    m_lineEditPayNote->setObjectName(QStringLiteral("lineEdit_pay_note"));
    m_lineEditPayNote->setStyleSheet(
        QStringLiteral("border:none;\nborder-bottom:1px solid #444;\n \nbackground-color: rgb(240, 240, 240);"));
    auto *noteRow = new QHBoxLayout;
    noteRow->addWidget(quotationCaption(QStringLiteral("付款备注："), header));
    noteRow->addWidget(m_lineEditPayNote, 1);
    noteRow->addWidget(m_btnSave);
    auto *headerColumn = new QVBoxLayout;
    headerColumn->addLayout(grid);
    headerColumn->addLayout(noteRow);
    auto *headerRow = new QHBoxLayout(header);
    headerRow->addLayout(headerColumn);
    headerRow->addStretch();
    headerRow->addWidget(m_btnSetPassWord, 0, Qt::AlignTop);
    headerRow->addSpacing(60);

    auto *body = new QWidget(this);
    body->setObjectName(QStringLiteral("widget_4"));
    body->setStyleSheet(QStringLiteral("background-color: rgb(255, 255, 255);"));
    auto *pictures = new QWidget;
    auto *pictureColumn = new QVBoxLayout(pictures);
    m_photoLayout->setContentsMargins(8, 0, 5, 0);
    pictureColumn->addLayout(m_photoLayout);
    // The stretch follows the photo layout, not the photos in it, so labels added later still
    // gather at the top.
    pictureColumn->addStretch();
    auto *scroll = new QScrollArea(body);
    scroll->setObjectName(QStringLiteral("scrollArea"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(pictures);
    scroll->verticalScrollBar()->setStyleSheet(QStringLiteral("background-color: rgba(240, 240, 240, 240);"));
    scroll->horizontalScrollBar()->setStyleSheet(QStringLiteral("background-color: rgba(240, 240, 240, 240);"));

    auto *manage = new QWidget(body);
    manage->setObjectName(QStringLiteral("widget_manage"));
    manage->setFixedWidth(210);
    manage->setStyleSheet(QStringLiteral("background-color: rgba(240, 240, 240, 240);"));
    m_lblStatusPhoto->setFixedSize(200, 150);
    m_lblStatusPhoto->setText(QStringLiteral("TextLabel"));
    auto *manageColumn = new QVBoxLayout(manage);
    manageColumn->setSpacing(20);
    manageColumn->addWidget(m_lblStatusPhoto);
    // A row of its own with a stretch on either side centres each button. Which of the three are
    // visible is decided in showStatus.
    for (Button *button : { m_btnConfirmQuotation, m_btnShowDelivery, m_btnConfirmRecived }) {
        auto *row = new QHBoxLayout;
        row->addStretch();
        row->addWidget(button);
        row->addStretch();
        manageColumn->addLayout(row);
    }
    manageColumn->addStretch();
    auto *bodyRow = new QHBoxLayout(body);
    bodyRow->addWidget(scroll, 1);
    bodyRow->addWidget(manage);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(3, 0, 3, 15);
    outer->addWidget(title);
    outer->addWidget(header);
    outer->addWidget(body, 1);

    connect(m_btnConfirmQuotation, &Button::clicked, this, &OrderQuotationWidget::doConfirmQuotation);
    connect(m_btnConfirmRecived, &Button::clicked, this, &OrderQuotationWidget::doConfirmRecived);
    connect(m_btnShowDelivery, &Button::clicked, this, &OrderQuotationWidget::doShowDelivery);
    connect(m_btnSave, &Button::clicked, this, &OrderQuotationWidget::doSavePayNote);
    connect(m_btnSetPassWord, &Button::clicked, this, &OrderQuotationWidget::setPassword);
}

// A null group is shown as a default-constructed one, so the old pictures are removed and the same
// path is followed without null checks. The caller keeps ownership; only a weak reference is
// stored.
void OrderQuotationWidget::setOrderGroup(ClientOrderGroup *group)
{
    m_group = group ? group->watch() : std::weak_ptr<ClientOrderGroup>();
    const ClientOrderGroup empty;
    const ClientOrderGroup &shown = group ? *group : empty;
    // The pictures must exist before showStatus runs, because it paints the stamps onto their
    // labels; in the other order they would appear unstamped.
    showPricePhotos(shown);
    loadGroup(shown.gid);
    showStatus(shown.status);
}

void OrderQuotationWidget::showPricePhotos(const ClientOrderGroup &group)
{
    // Deleting a label also takes it out of m_photoLayout, so nothing has to be removed from the
    // layout by hand. The list is cleared at once because showStatus walks through it.
    qDeleteAll(m_photos);
    m_photos.clear();
    // the pictures are read before any wait: the downloads below let nothing in
    const QVariantList photos = group.pricePhotos;
    for (const QVariant &photo : photos) {
        const QString url = photo.toMap().value(QStringLiteral("file_url")).toString();
        const QString file = PhotoManager::cachePathForUrl(url);
        // A download is made only when the cache file holds no picture and there is an address to
        // fetch. A url that consists of two single quotes counts as empty.
        if (!PictureFetcher::holdsPicture(file) && !url.isEmpty() && url != QLatin1String("''"))
            PictureFetcher::ensureCached(url, file);
        auto *label = new QLabel(this);
        // A file that cannot be read gives a null pixmap. Its label is added all the same, and
        // showStatus passes over it when stamping.
        label->setPixmap(QPixmap(file));
        m_photoLayout->addWidget(label);
        m_photos << label;
    }
}

// Asks for the header data and returns without waiting for the answer, so the labels keep their
// previous content until loadGroupDone runs.
void OrderQuotationWidget::loadGroup(const QString &gid)
{
    const QString command = Fendal::VCommand(QStringLiteral("load_client_order_group")).add(QStringLiteral("id"), gid);
    QNetworkReply *reply = Fendal::VNetwork::getInstance(QStringLiteral("order"))->getData(command);
    // The number is taken before the null check, so even a request that could not start makes
    // answers to earlier ones out of date. With A requested and then B, a late answer for A is
    // dropped.
    const quint64 serial = m_loads.begin();
    if (!reply)
        return;
    m_wait.startFor(reply);
    // only the quotation of the group shown now fills the header
    Fendal::VReply::onFinished(reply, this, [this, serial](QNetworkReply *ended) {
        if (m_loads.isLatest(serial))
            loadGroupDone(ended);
    });
}

void OrderQuotationWidget::loadGroupDone(QNetworkReply *reply)
{
    showGroup(QString::fromUtf8(reply->readAll()));
}

// Fills the header from the JSON text. A result that is not a map reads as an empty one: texts and
// dates go blank and the two sums show 0.00, so nothing of the previous group remains. An unsaved
// payment note in the edit field is overwritten as well.
void OrderQuotationWidget::showGroup(const QString &json)
{
    bool ok = false;
    const QVariantMap map = parse(json, ok).toMap();
    PlainText::show(m_lblContract, map.value(QStringLiteral("group_code")).toString());
    PlainText::show(m_lblAddress, map.value(QStringLiteral("buyer_addr")).toString());
    m_lblCreateTime->setText(quotationDay(map.value(QStringLiteral("create_time"))));
    m_lblMoney->setText(quotationMoney(map.value(QStringLiteral("money"))));
    PlainText::show(m_lblNote, map.value(QStringLiteral("note")).toString());
    m_lblDeliveryTime->setText(quotationDay(map.value(QStringLiteral("delivery_time"))));
    m_lblReciveTime->setText(quotationDay(map.value(QStringLiteral("finish_time"))));
    m_lineEditPayNote->setText(map.value(QStringLiteral("pay_note")).toString());
    m_lblPayMoney->setText(quotationMoney(map.value(QStringLiteral("pay_money"))));
    PlainText::show(m_lblStatus, map.value(QStringLiteral("status")).toString());
}

// Looks the status up in a table and applies its row: side picture, visible buttons, stamps. For
// "已发货" the delivery and receipt buttons show, the confirm button is hidden and the pictures get
// the confirm stamp only.
void OrderQuotationWidget::showStatus(const QString &status)
{
    struct Look
    {
        const char *status;
        const char *picture;
        bool confirm;
        bool delivery;
        bool receipt;
        int stamps; // 0 none, 1 confirm, 2 confirm and receipt
    };
    // The texts are compared exactly. The statuses that doConfirmQuotation and doConfirmRecived
    // pass on must appear here, or the buttons would not change after a confirmation.
    static const Look looks[] = {
        { "已回传", ":/images/has_back_client.png", true, false, false, 0 },
        { "已确认", ":/images/has_confirm_client.png", false, false, false, 1 },
        { "已开始生产", ":/images/start_create_client.png", false, false, false, 1 },
        { "已发货", ":/images/delivery_client.png", false, true, true, 1 },
        { "已到货", ":/images/take_delivery_client.png", false, true, false, 2 },
        { "已安装", ":/images/take_delivery_client.png", false, true, false, 2 },
    };
    for (const Look &look : looks) {
        if (status != QString::fromUtf8(look.status))
            continue;
        m_lblStatusPhoto->setPixmap(QPixmap(QString::fromLatin1(look.picture)));
        m_btnConfirmQuotation->setVisible(look.confirm);
        m_btnShowDelivery->setVisible(look.delivery);
        m_btnConfirmRecived->setVisible(look.receipt);
        // Nothing to paint: the price pictures stay as showPricePhotos loaded them.
        if (look.stamps == 0)
            return;
        const QPixmap confirmStamp(QStringLiteral(":/images/has_confirm_stamp.png"));
        const QPixmap receiptStamp(QStringLiteral(":/images/take_delivery_stamp.png"));
        for (QLabel *label : qAsConst(m_photos)) {
            // Takes a copy of the label's picture, paints on it and sets it back. Stamps painted
            // earlier are part of that picture, so going from "已发货" to "已到货" draws the confirm
            // stamp over itself in the same place and adds the receipt stamp beside it.
            QPixmap picture = label->pixmap(Qt::ReturnByValue);
            if (picture.isNull())
                continue;
            QPainter painter(&picture);
            painter.drawPixmap(ConfirmStampRect, confirmStamp);
            if (look.stamps == 2)
                painter.drawPixmap(ReceiptStampRect, receiptStamp);
            // Painting ends before the pixmap is handed to the label, so the label does not share
            // a pixmap that still has an active painter.
            painter.end();
            label->setPixmap(picture);
        }
        return;
    }
}

// Common path of both confirmations: ask, send the command, then bring record and display up to
// date. control is the button the send guard works on, status the group's new status, and step
// goes into the progress entry. Refusal, a vanished group or a failed request leaves the record
// unchanged.
void OrderQuotationWidget::confirm(Button *control, const QString &command, const QString &status,
                                   const QString &step)
{
    // Covers the question and the request together, as it lives until the method returns.
    SendGuard::Scope sending(control);
    if (!sending)
        return;
    // The question runs its own event loop, in which this widget can be destroyed; the pointer is
    // null then and the method leaves without touching a member.
    const QPointer<OrderQuotationWidget> self(this);
    {
        ConfirmDlg question(this);
        // The command chooses the wording. Anything other than has_confirm gets the receipt
        // question, so a third command would need a branch of its own.
        if (command == QLatin1String("has_confirm")) {
            question.setTitle(QStringLiteral("盖章确认"));
            question.setText(QStringLiteral("我已仔细核对报价单，确认无误！\n请厂家下单"));
            question.setButtonTexts(QStringLiteral("立即盖章"), QStringLiteral("再看看"));
        } else {
            question.setTitle(QStringLiteral("确认收货"));
            question.setText(QStringLiteral("请收到货后，再确认收货！\n否则您可能钱货两空！"));
        }
        question.setTextColor(QStringLiteral("red"));
        if (question.exec() != 1 || !self)
            return;
    }
    // the question let answers and clicks in: look the group up again
    const std::shared_ptr<ClientOrderGroup> group = m_group.lock();
    // The shared pointer obtained here keeps the record alive across the request and the updates
    // that follow it.
    if (!group)
        return;
    QString reply;
    {
        WaitCursor wait;
        // The parameter called gid carries group->id here, while loadGroup and doSavePayNote send
        // group->gid under the name id.
        reply = Fendal::VNetwork::getInstance(QStringLiteral("order"))
                    ->runCmd(Fendal::VCommand(command).add(QStringLiteral("gid"), group->id), false);
    }
    // Anything but "yes" is a failure, and the method returns before the local record changes, so
    // it does not run ahead of the server.
    if (reply != QLatin1String("yes")) {
        QMessageBox::warning(this, QStringLiteral("提示"), QStringLiteral("确认出错！"), QMessageBox::Ok);
        return;
    }
    // Record first, then the display, the signal last: whoever handles sUpdateStatus already finds
    // the new status and the new progress entry.
    group->status = status;
    // The entry is made locally with this computer's clock and names the dealer as the person, so
    // the progress list is current without loading the group again.
    group->progressList.append(QVariantMap {
        { QStringLiteral("create_time"), QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) },
        { QStringLiteral("people"), QStringLiteral("经销商") },
        { QStringLiteral("status"), step } });
    m_lblStatus->setText(status);
    showStatus(status);
    emit sUpdateStatus();
}

// The new status hides the confirm button and puts the first stamp on the pictures, as its row in
// showStatus says.
void OrderQuotationWidget::doConfirmQuotation()
{
    confirm(m_btnConfirmQuotation, QStringLiteral("has_confirm"), QStringLiteral("已确认"), QStringLiteral("3"));
}

// The new status hides the receipt button, keeps the delivery button and adds the second stamp.
void OrderQuotationWidget::doConfirmRecived()
{
    confirm(m_btnConfirmRecived, QStringLiteral("do_take_delivery"), QStringLiteral("已到货"), QStringLiteral("6"));
}

// The four delivery texts are copied into the list before the dialog opens. They go by position,
// so the order of company, phone, number and note has to be kept.
void OrderQuotationWidget::doShowDelivery()
{
    const std::shared_ptr<ClientOrderGroup> group = m_group.lock();
    if (!group)
        return;
    const QStringList info { group->deliveryCompany, group->deliveryPhone, group->deliveryNumber, group->deliveryNote };
    OrderDeliveryWidget dialog(this);
    dialog.setDeliveryInfo(info);
    dialog.exec();
}

// Sends the note as it stands in the edit field, an empty one included, so a note can be cleared.
// The group record is not changed by this.
void OrderQuotationWidget::doSavePayNote()
{
    SendGuard::Scope sending(m_btnSave);
    if (!sending)
        return;
    const std::shared_ptr<ClientOrderGroup> group = m_group.lock();
    if (!group)
        return;
    const QString command = Fendal::VCommand(QStringLiteral("save_pay_note"))
                                .add(QStringLiteral("id"), group->gid)
                                .add(QStringLiteral("pay_note"), m_lineEditPayNote->text());
    const QString reply = Fendal::VNetwork::getInstance(QStringLiteral("order"))->runCmd(command, false);
    WarnDlg message(window());
    message.setTitle(QStringLiteral("提示"));
    // Success has a fixed text; on failure the server's reply is appended to it.
    message.setText(reply == QLatin1String("yes") ? QStringLiteral("保存成功") : QStringLiteral("保存失败") + reply);
    message.exec();
}

// Collects the new password from a dialog and sends it. Success passes without a message; a reply
// other than "yes" is shown.
void OrderQuotationWidget::setPassword()
{
    QString password;
    const QPointer<OrderQuotationWidget> self(this);
    {
        ClientPasswordDlg dialog(this);
        // The dialog hands its result over by signal, not by return value. The lambda writes to a
        // local variable, which is declared outside the block so that it outlives the dialog.
        connect(&dialog, &ClientPasswordDlg::sPassword, this, [&password](const QString &chosen) { password = chosen; });
        dialog.exec();
    }
    // The password is still empty when the dialog closed without sending one, and then nothing
    // goes to the server. The widget is tested as well, since it can be destroyed while the dialog
    // runs.
    if (!self || password.isEmpty())
        return;
    const QString reply = OrderPassword::set(password);
    if (reply != QLatin1String("yes")) {
        WarnDlg warn(this);
        warn.setTitle(QStringLiteral("提示"));
        warn.setText(QStringLiteral("设置密码出错：") + reply);
        warn.exec();
    }
}

/*
 * Shows one dealer's store as a card and takes it online or offline. loadStore fills the card from
 * a record; doOpen then either asks to close an online store or opens the edit dialog, whose
 * sStoreInfo leads to storeOpen and the state change. Requests go through m_util and their answers
 * return as signals, so after an open or close the card changes its state in updateDoneFor, once
 * the service has said yes. The labels and the city field also hold data: the dialog and the state
 * request read their contents back.
 */
#include "storedisplaywdt.h"

#include "button.h"
#include "choosecitywidget.h"
#include "photomanager.h"
#include "plaintext.h"
#include "publicfunc.h"
#include "sendguard.h"
#include "storedisplaywdtutil.h"
#include "storeeditdlg.h"
#include "vcommand.h"
#include "vjson.h"
#include "vsetting.h"
#include "warndlg.h"
#include "zoramonsaledlg.h"

#include <QDesktopServices>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QUrl>
#include <QVBoxLayout>

namespace {
QLabel *storeCardLabel(const QString &name, const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setFixedSize(70, 20);
    label->setAlignment(Qt::AlignCenter);
    return label;
}
} // namespace

StoreDisplayWdt::StoreDisplayWdt(QWidget *parent)
    : QWidget(parent)
    , m_util(new StoreDisplayWdtUtil(nullptr))
{
    setWindowTitle(QStringLiteral("Form"));
    resize(868, 236);
    setMinimumHeight(200);

    auto *nameLabel = new QLabel(tr("店名："), this);
    nameLabel->setObjectName(QStringLiteral("label_4"));
    nameLabel->setFixedHeight(20);
    nameLabel->setAlignment(Qt::AlignCenter);
    m_lbStoreName = new QLabel(tr("暂无"), this);
    m_lbStoreName->setObjectName(QStringLiteral("lbStoreName"));
    m_lbStoreName->setFixedHeight(20);
    m_lbStoreName->setFont(QFont(QStringLiteral("微软雅黑")));
    auto *firstRow = new QHBoxLayout;
    firstRow->addWidget(nameLabel);
    firstRow->addWidget(m_lbStoreName);
    firstRow->addStretch();

    auto *frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("frame"));
    frame->setFrameShape(QFrame::Box);
    frame->setFrameShadow(QFrame::Sunken);
    m_lbImage = new QLabel(frame);
    m_lbImage->setObjectName(QStringLiteral("lbImage"));
    m_lbImage->setFixedHeight(110);
    m_lbImage->setScaledContents(true);
    m_lbImage->setPixmap(QPixmap(QStringLiteral(":/images/picture.jpg")));
    m_lbCustomer = new QLabel(frame);
    m_lbCustomer->setObjectName(QStringLiteral("lbCustomer"));
    m_lbCustomer->setFixedHeight(20);
    m_lbCustomer->setMinimumWidth(400);
    m_wdtCity = new ChooseCityWidget(frame);
    m_wdtCity->setObjectName(QStringLiteral("wdtCity"));
    m_wdtCity->setMaximumWidth(300);
    // The city cannot be edited on the card, yet setStoreState sends the city and province this
    // field holds.
    m_wdtCity->setInputsEnabled(false);
    m_lbAddress = new QLabel(tr("暂无"), frame);
    m_lbAddress->setObjectName(QStringLiteral("lbAddress"));
    m_lbAddress->setFixedHeight(20);
    m_lbAddress->setMinimumWidth(400);
    m_lbPhone = new QLabel(tr("暂无"), frame);
    m_lbPhone->setObjectName(QStringLiteral("lbPhone"));
    m_lbPhone->setFixedHeight(20);
    m_lbPhone->setMinimumWidth(400);
    auto *form = new QFormLayout;
    form->setContentsMargins(0, 0, 10, 0);
    form->addRow(storeCardLabel(QStringLiteral("label_2"), tr("客户名："), frame), m_lbCustomer);
    form->addRow(storeCardLabel(QStringLiteral("label_5"), tr("省市："), frame), m_wdtCity);
    form->addRow(storeCardLabel(QStringLiteral("label"), tr("地  址："), frame), m_lbAddress);
    form->addRow(storeCardLabel(QStringLiteral("label_3"), tr("电  话："), frame), m_lbPhone);

    m_btnOpen = new Button(frame);
    m_btnOpen->setObjectName(QStringLiteral("btnOpen"));
    m_btnOpen->setFixedSize(50, 40);
    m_btnOpen->setText(tr("上线"));
    m_btnOpen->setTextColor(QStringLiteral("blue"));
    m_btnOpenUrl = new Button(frame);
    m_btnOpenUrl->setObjectName(QStringLiteral("btnOpenUrl"));
    m_btnOpenUrl->setFixedSize(70, 40);
    m_btnOpenUrl->setText(tr("店铺查看"));
    m_btnOpenUrl->setTextColor(QStringLiteral("gray"));
    m_btnOpenUrl->setEnabled(false);

    auto *secondRow = new QHBoxLayout(frame);
    secondRow->addWidget(m_lbImage);
    secondRow->addLayout(form);
    secondRow->addWidget(m_btnOpen, 0, Qt::AlignVCenter);
    secondRow->addWidget(m_btnOpenUrl, 0, Qt::AlignVCenter);
    secondRow->addSpacing(150);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(3, 3, 3, 3);
    column->addLayout(firstRow);
    column->addWidget(frame);

    connect(m_btnOpen, &Button::clicked, this, &StoreDisplayWdt::doOpen);
    connect(m_btnOpenUrl, &Button::clicked, this, &StoreDisplayWdt::openUrl);
    // sUpdateDone is not connected as well: updateDoneFor already hands a refusal to updateDone,
    // and a second path would show the same warning twice.
    connect(m_util, &StoreDisplayWdtUtil::sUpdateDoneFor, this, &StoreDisplayWdt::updateDoneFor);
    connect(m_util, &StoreDisplayWdtUtil::sModifyDone, this, &StoreDisplayWdt::modifyDone);
    connect(m_util, &StoreDisplayWdtUtil::sGoodsOnsaleDone, this, &StoreDisplayWdt::goodsOnsaleDone);
}

// m_util was made without a parent, so it has to be deleted here. The dialog goes by deleteLater,
// which lets it finish if one of its own calls is still on the stack.
StoreDisplayWdt::~StoreDisplayWdt()
{
    // its window may have taken the dialog along already
    if (m_dialog)
        m_dialog->deleteLater();
    delete m_util;
}

StoreEditDlg *StoreDisplayWdt::editDialog() const
{
    return m_dialog;
}

// exec() runs an event loop of its own: the caller waits here until the message is closed, while
// other events are still handled.
void StoreDisplayWdt::warn(const QString &title, const QString &text)
{
    WarnDlg dialog(ModalDialog::windowInUse());
    if (!title.isEmpty())
        dialog.setTitle(title);
    dialog.setText(text);
    dialog.exec();
}

// The fixed width replaces any minimum set in the constructor, such as the 400 of the address, so
// the label is as wide as its text; an empty text gives width 0.
void StoreDisplayWdt::showLabel(QLabel *label, const QString &text)
{
    label->setText(text);
    label->setFixedWidth(label->fontMetrics().horizontalAdvance(text));
}

void StoreDisplayWdt::loadStore(const QVariantMap &record)
{
    m_storeId = record.value(QStringLiteral("store_id")).toString();
    m_fileUrl = record.value(QStringLiteral("file_url")).toString();
    m_thumbUrl = record.value(QStringLiteral("thumb_url")).toString();
    m_clientId = record.value(QStringLiteral("client_id")).toString();
    m_phone = record.value(QStringLiteral("phone")).toString();
    m_password = record.value(QStringLiteral("password")).toString();
    m_brand = record.value(QStringLiteral("brand")).toString();
    // Any number but 0 counts as online; a missing or non-numeric state reads as 0, offline.
    m_online = record.value(QStringLiteral("store_state")).toInt() != 0;
    m_wdtCity->setCity(record.value(QStringLiteral("city")).toString());
    const QString libs = record.value(QStringLiteral("libs")).toString();
    // Splitting an empty string would give one empty entry, and storeOpen would then match no
    // library. The empty list means no restriction there; "A,B" gives the two names.
    m_libraries = libs.isEmpty() ? QStringList() : libs.split(QLatin1Char(','));
    if (m_storeId == QLatin1String("0")) {
        // Id "0" stands for a dealer with no store yet: there is no picture to look up, and the
        // form may be filled in.
        m_hasControl = true;
    } else {
        m_hasControl = record.value(QStringLiteral("has_control")).toInt() != 0;
        const QString cache = PhotoManager::cachePathForUrl(m_thumbUrl);
        const QString url = record.value(QStringLiteral("url")).toString();
        // Fetches only when the cache holds no loadable picture. The url can also arrive as a bare
        // pair of quotes, which counts as empty.
        if (QPixmap(cache).isNull() && !url.isEmpty() && url != QLatin1String("''")) {
            // ends at the command time-out
            PhotoManager::ensurePictureDownloaded(url, cache);
        }
        // Read again because the download may just have written the file. 110 is the label's fixed
        // height, so a picture of 400 x 220 becomes 200 x 110; a null pixmap is not scaled.
        const QPixmap picture(cache);
        m_lbImage->setPixmap(picture.isNull() ? picture : picture.scaledToHeight(110));
    }
    showLabel(m_lbCustomer, record.value(QStringLiteral("member_name")).toString());
    showLabel(m_lbPhone, m_phone);
    const QString storeName = record.value(QStringLiteral("store_name")).toString();
    // An empty name, like an empty address below, keeps the text already shown, which is 暂无 at
    // first.
    if (!storeName.isEmpty())
        showLabel(m_lbStoreName, storeName);
    const QString storeAddress = record.value(QStringLiteral("store_address")).toString();
    if (!storeAddress.isEmpty())
        showLabel(m_lbAddress, storeAddress);
    if (m_online) {
        m_btnOpen->setText(tr("下线"));
        m_btnOpenUrl->setTextColor(QStringLiteral("blue"));
        m_btnOpenUrl->setEnabled(true);
    }
}

void StoreDisplayWdt::doOpen()
{
    // the state asked last is not answered yet: the button stands still
    if (SendGuard::isSending(m_btnOpen))
        return;
    // One button serves both directions, so the current state decides what a click does.
    if (m_online) {
        doClose();
        return;
    }
    if (!m_dialog) {
        // a window of its own kept above the page's window, which takes it along
        m_dialog = new StoreEditDlg(window());
        // Connected once, when the dialog is made. The dialog is used again for later openings,
        // and a connection for each would run storeOpen several times for one answer.
        connect(m_dialog, &StoreEditDlg::sStoreInfo, this, &StoreDisplayWdt::storeOpen);
    }
    // reset() has to come first, since it wipes the fields the next calls fill. It does not touch
    // the phone, password, brand or city, so those must be set at each opening too.
    m_dialog->reset();
    m_dialog->setMemberName(m_lbCustomer->text());
    m_dialog->setAddress(m_lbAddress->text());
    m_dialog->setPhone(m_phone);
    m_dialog->setPassword(m_password);
    m_dialog->setStoreName(m_lbStoreName->text());
    m_dialog->setHasControl(m_hasControl);
    m_dialog->setCity(m_wdtCity->city());
    m_dialog->showStoreImage(m_storeId);
    m_dialog->setBrand(m_brand);
    // show() returns at once; the result comes later through sStoreInfo, or not at all if the
    // dialog is cancelled.
    m_dialog->show();
}

// Runs after the dialog's registration succeeded. A card without a store takes the new id and
// gains control; a card that already has one keeps its id and its control as they were.
void StoreDisplayWdt::storeOpen(QVariantMap info)
{
    // the store itself is registered by now; online it is once the service says so
    if (m_storeId.isEmpty() || m_storeId == QLatin1String("0")) {
        m_hasControl = true;
        m_storeId = info.value(QStringLiteral("store_id")).toString();
        const QPixmap picture(PhotoManager::cachePathForUrl(m_thumbUrl));
        m_lbImage->setPixmap(picture.isNull() ? picture : picture.scaledToHeight(110));
    }
    // These come before setStoreState, which reads the address and city back from the widgets;
    // sent earlier, the request would carry the old ones.
    m_wdtCity->setCity(info.value(QStringLiteral("city")).toString());
    PlainText::show(m_lbAddress, info.value(QStringLiteral("address")).toString());
    PlainText::show(m_lbStoreName, info.value(QStringLiteral("storeName")).toString());
    // When an earlier change is still on its way no state is sent, and no goods are added either.
    if (!setStoreState(QStringLiteral("1"), m_hasControl))
        return;
    QStringList ids;
    // Picks the libraries whose name the record listed, or all of them when it listed none, and
    // sends their keys. With libraries 5 = A and 6 = B, the list "B" gives "6" and an empty list
    // gives "5,6".
    const QMap<QString, QString> libraries = PublicFunc::libraries();
    for (auto it = libraries.cbegin(); it != libraries.cend(); ++it) {
        if (m_libraries.isEmpty() || m_libraries.contains(it.value()))
            ids.append(it.key());
    }
    // Sent without waiting for the state's answer; its own answer ends in goodsOnsaleDone.
    m_util->addGoodsToStore(ids.join(QLatin1Char(',')), m_storeId, m_clientId);
}

void StoreDisplayWdt::doClose()
{
    WarnDlg question(window());
    question.setText(tr("该操作将下架该经销商所有为您代理的产品\n是否继续？"));
    // Any result but 1 leaves the store and its goods as they are.
    if (question.exec() != 1)
        return;
    // the card stays online until the service has taken the store down
    setStoreState(QStringLiteral("0"), false);
}

// Keeps the flag, the button's caption and the link to the store's page in step; changing m_online
// alone would leave the button offering the wrong action.
void StoreDisplayWdt::showOnline(bool online)
{
    m_online = online;
    m_btnOpen->setText(online ? tr("下线") : tr("上线"));
    m_btnOpenUrl->setTextColor(online ? QStringLiteral("blue") : QStringLiteral("gray"));
    m_btnOpenUrl->setEnabled(online);
}

// Sends the new state for the store and then for the dealer's goods. The return value tells
// whether the guard let the change start, not whether the service accepted it.
bool StoreDisplayWdt::setStoreState(const QString &state, bool hasControl)
{
    // the button is off until the state's answer, error or time-out
    if (!SendGuard::begin(m_btnOpen))
        return false;
    QVariantMap map;
    map.insert(QStringLiteral("cid"), m_clientId);
    map.insert(QStringLiteral("fid"), Fendal::VSetting().value(QStringLiteral("factory_id")).toString());
    map.insert(QStringLiteral("state"), state);
    map.insert(QStringLiteral("store_id"), m_storeId);
    map.insert(QStringLiteral("address"), m_lbAddress->text());
    map.insert(QStringLiteral("city"), m_wdtCity->city());
    map.insert(QStringLiteral("province"), m_wdtCity->province());
    map.insert(QStringLiteral("has_control"), hasControl ? 1 : 0);
    bool ok = true;
    // The state goes along as the `asked` value and comes back with the answer, so updateDoneFor
    // knows which change was confirmed.
    QNetworkReply *reply = m_util->changeClientStore(Fendal::VCommand::formData(serialize(map, ok)), state);
    m_util->modifyAllGoods(state, m_clientId);
    // The button's guard follows the store's reply; the goods request has a guard of its own in
    // m_util.
    SendGuard::endWith(m_btnOpen, reply);
    return true;
}

// Trailing slashes are cut so the path does not start with a double one: a base ending in "shop//"
// continues as "shop/store/index/id/". An id such as "a/b" is encoded as "a%2Fb" and cannot add a
// segment.
QString StoreDisplayWdt::storeUrl() const
{
    QString base = ZoramOnSaleDlg::shopUrl();
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    // the id comes from a server reply: it stays one path segment
    return base + QStringLiteral("/store/index/id/") + QString::fromUtf8(QUrl::toPercentEncoding(m_storeId));
}

void StoreDisplayWdt::openUrl()
{
    QDesktopServices::openUrl(QUrl(storeUrl()));
}

void StoreDisplayWdt::updateDone(QString reply)
{
    if (reply != QLatin1String("yes"))
        warn(QString(), tr("店铺关闭失败：") + reply);
}

// A refusal leaves m_online, m_hasControl and the button as they were, so the same change can be
// tried again.
void StoreDisplayWdt::updateDoneFor(QString reply, QVariant askedState)
{
    if (reply != QLatin1String("yes")) {
        updateDone(reply);
        return;
    }
    // Without control, the next opening shows the dialog with its fields disabled and doConfirm
    // asks before it goes on.
    const bool online = askedState.toString() == QLatin1String("1");
    // a store taken down is out of the dealer's hands
    if (!online)
        m_hasControl = false;
    showOnline(online);
}

// The result sits one level down, in the map under "zoram". An unreadable reply or another outer
// flag is passed over silently; an inner "no" or "not" brings the warning with the service's
// message.
void StoreDisplayWdt::modifyDone(QString reply)
{
    bool ok = false;
    const QVariantMap map = parse(reply, ok).toMap();
    if (!ok || map.value(QStringLiteral("flag")).toString() != QLatin1String("zoram"))
        return;
    const QVariantMap shop = map.value(QStringLiteral("zoram")).toMap();
    const QString flag = shop.value(QStringLiteral("flag")).toString();
    if (flag == QLatin1String("no") || flag == QLatin1String("not"))
        warn(QString(), tr("店铺相关产品下架失败") + shop.value(QStringLiteral("msg")).toString());
}

// Two checks in turn: "no" means the goods were not put on sale, and otherwise the relationship
// must be "yes". An unreadable reply gives an empty map and so ends in the second warning, with
// nothing after the colon.
void StoreDisplayWdt::goodsOnsaleDone(QString reply)
{
    bool ok = false;
    const QVariantMap map = parse(reply, ok).toMap();
    if (map.value(QStringLiteral("flag")).toString() == QLatin1String("no")) {
        warn(tr("错误"), tr("产品上架失败"));
        return;
    }
    if (map.value(QStringLiteral("relationship")).toString() != QLatin1String("yes"))
        warn(tr("错误"), tr("产品关系添加失败：") + map.value(QStringLiteral("relationship")).toString());
}

/*
 * Puts a product on sale as goods or edits goods already there. setGoodsId and loadDataDone settle
 * m_newGoods, which decides whether doSave adds or updates. For new goods doSaveDone gets the id,
 * under which uploadPicture stores and queues the picture. When the queue reports that file,
 * uploadGoodsInfo sends the goods to the matching stores, and uploadInfoDown closes the chain with
 * a notice. m_uploads carries id and library from queueing to report, because the dialog's fields
 * may hold other goods by then.
 */
#include "goodsinfodlg.h"

#include "button.h"
#include "goodsinfodlgutil.h"
#include "money.h"
#include "photomanager.h"
#include "publicfunc.h"
#include "sendguard.h"
#include "shopclasslineedit.h"
#include "titlebar.h"
#include "uploadthread.h"
#include "vcommand.h"
#include "vjson.h"
#include "vnetwork.h"
#include "warndlg.h"
#include "zoramonsaledlg.h"

#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>
#include <QVBoxLayout>

using Fendal::VCommand;

namespace {
const char *const GoodsLabelStyle = "font: 12pt \"微软雅黑\";";

// The fixed width of 60 makes the fields of all rows start at the same place, since each row is a
// layout of its own.
QLabel *goodsRowLabel(const QString &name, const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setFixedWidth(60);
    label->setStyleSheet(QLatin1String(GoodsLabelStyle));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

// Accepts a positive number without surrounding blanks: "12" passes, while "0", "-3", "abc" and "
// 12" fail. The trim test is needed because toLongLong itself ignores blanks at the ends.
bool goodsIdIsValid(const QString &id)
{
    bool ok = false;
    return id.toLongLong(&ok) > 0 && ok && id.trimmed() == id;
}

QByteArray goodsBody(const QVariantMap &map)
{
    bool ok = true;
    return VCommand::formData(serialize(map, ok));
}
} // namespace

// Builds the whole dialog in code and connects it to its request object. That object gets no
// parent, so the destructor has to delete it.
GoodsInfoDlg::GoodsInfoDlg(QWidget *parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint)
    , m_util(new GoodsInfoDlgUtil(nullptr))
{
    setObjectName(QStringLiteral("GoodsInfoDlg"));
    setFixedSize(755, 577);

    m_title = new TitleBar(this);
    m_title->setObjectName(QStringLiteral("title"));
    m_title->setTitle(tr("上架信息"));
    m_title->setDialogMode(1);
    m_title->hideHelpButton();

    m_lbImage = new QLabel(this);
    m_lbImage->setObjectName(QStringLiteral("lbImage"));
    m_lbImage->setFixedSize(235, 235);
    m_lbImage->setAlignment(Qt::AlignCenter);

    // Gives a line edit its object name and the common size. The class edits ignore the returned
    // pointer, as it is only a QLineEdit and they need their own type for setType.
    auto makeEdit = [this](QLineEdit *edit, const QString &name) {
        edit->setObjectName(name);
        edit->setFixedSize(400, 25);
        return edit;
    };
    m_lnName = makeEdit(new QLineEdit(this), QStringLiteral("lnName"));
    // Name and price are for show: they come from the product or the loaded record, and doSave
    // sends neither.
    m_lnName->setReadOnly(true);
    m_lnName->setEnabled(false);
    m_lnPrice = makeEdit(new QLineEdit(this), QStringLiteral("lnPrice"));
    m_lnPrice->setReadOnly(true);
    m_lnPrice->setEnabled(false);
    // These two fields hold an id besides their text. doSave tests the id, so typed text without
    // one does not count as a choice.
    m_lnStyle = new ShopClassLineEdit(this);
    makeEdit(m_lnStyle, QStringLiteral("lnStyle"));
    m_lnStyle->setType(QStringLiteral("style"));
    m_lnCatelog = new ShopClassLineEdit(this);
    makeEdit(m_lnCatelog, QStringLiteral("lnCatelog"));
    m_lnCatelog->setType(QStringLiteral("type"));

    auto *rows = new QVBoxLayout;
    const QList<QPair<QLabel *, QWidget *>> pairs = {
        {goodsRowLabel(QStringLiteral("label_2"), tr("品名："), this), m_lnName},
        {goodsRowLabel(QStringLiteral("label_3"), tr("单价："), this), m_lnPrice},
        {goodsRowLabel(QStringLiteral("lbStyle"), tr("风格："), this), m_lnStyle},
        {goodsRowLabel(QStringLiteral("label_5"), tr("分类："), this), m_lnCatelog}};
    // The stretch at the end of each row takes up spare width, so label and field stay together on
    // the left.
    for (const auto &pair : pairs) {
        auto *row = new QHBoxLayout;
        row->addWidget(pair.first);
        row->addWidget(pair.second);
        row->addStretch();
        rows->addLayout(row);
    }
    QLabel *colorLabel = goodsRowLabel(QStringLiteral("lbColor"), tr("颜色："), this);
    auto *colorDisplay = new QWidget(this);
    colorDisplay->setObjectName(QStringLiteral("colorDisplayWdt"));
    colorDisplay->setFixedHeight(120);
    m_layout = new QHBoxLayout(colorDisplay);
    m_layout->setObjectName(QStringLiteral("layout"));
    m_layout->setSpacing(12);
    colorLabel->hide();
    colorDisplay->hide();
    auto *colorRow = new QHBoxLayout;
    colorRow->addWidget(colorLabel);
    colorRow->addWidget(colorDisplay);
    rows->addLayout(colorRow);

    auto *widgetMore = new QWidget(this);
    widgetMore->setObjectName(QStringLiteral("widgetMore"));
    widgetMore->setFixedHeight(120);
    m_layoutMore = new QHBoxLayout(widgetMore);
    m_layoutMore->setObjectName(QStringLiteral("layoutMore"));
    m_layoutMore->setSpacing(12);
    widgetMore->hide();

    auto *top = new QHBoxLayout;
    top->addWidget(m_lbImage);
    top->addLayout(rows);

    m_textEdit = new QTextEdit(this);
    // a tab character means nothing here: Tab goes on to the next control

    m_textEdit->setTabChangesFocus(true);
    m_textEdit->setObjectName(QStringLiteral("textEdit"));
    // Pasted text loses its formatting here, which fits doSave, as that reads the detail as plain
    // text.
    m_textEdit->setAcceptRichText(false);
    auto *detailRow = new QHBoxLayout;
    detailRow->addWidget(goodsRowLabel(QStringLiteral("label_7"), tr("详情："), this), 0, Qt::AlignTop);
    detailRow->addWidget(m_textEdit);

    m_btnSave = new Button(this);
    m_btnSave->setObjectName(QStringLiteral("btnSave"));
    m_btnSave->setFixedSize(69, 29);
    m_btnSave->setText(tr("确认上架"));
    m_btnSave->setTextColor(QStringLiteral("white"));
    m_btnSave->setImages(QStringLiteral(":images/yes_button.png"), QStringLiteral(":images/yes_button_press.png"),
                         QStringLiteral(":images/yes_button_press.png"));
    m_btnClose = new Button(this);
    m_btnClose->setObjectName(QStringLiteral("btnClose"));
    m_btnClose->setFixedSize(69, 29);
    m_btnClose->setText(tr("取消"));
    m_btnClose->setImages(QStringLiteral(":images/cancel.png"), QStringLiteral(":images/cancel_press.png"),
                          QStringLiteral(":images/cancel_press.png"));
    auto *bottomBar = new QWidget(this);
    bottomBar->setMinimumHeight(44);
    auto *buttons = new QHBoxLayout(bottomBar);
    buttons->setSpacing(20);
    buttons->setContentsMargins(0, 0, 10, 0);
    buttons->addStretch();
    buttons->addWidget(m_btnSave);
    buttons->addWidget(m_btnClose);

    // The order of these calls is the order from top to bottom. The title bar takes the place of
    // the window frame, which the dialog's flags switch off.
    auto *column = new QVBoxLayout(this);
    column->setSpacing(0);
    column->setContentsMargins(3, 0, 3, 3);
    column->addWidget(m_title);
    column->addLayout(top);
    column->addWidget(widgetMore);
    column->addLayout(detailRow);
    column->addWidget(bottomBar);

    // Saving only sends. The results arrive later through the signals of m_util, one slot for each
    // kind of answer.
    connect(m_btnSave, &Button::clicked, this, &GoodsInfoDlg::doSave);
    connect(m_btnClose, &Button::clicked, this, &QDialog::close);
    connect(m_util, &GoodsInfoDlgUtil::sLoadDataDone, this, &GoodsInfoDlg::loadDataDone);
    connect(m_util, &GoodsInfoDlgUtil::sDoSaveDone, this, &GoodsInfoDlg::doSaveDone);
    connect(m_util, &GoodsInfoDlgUtil::sUploadInfoDown, this, &GoodsInfoDlg::uploadInfoDown);
}

// Takes the widgets out of their layouts and deletes them before the base class cleans up.
// Deleting a child takes it off its parent's list, so Qt does not delete it a second time.
GoodsInfoDlg::~GoodsInfoDlg()
{
    for (QWidget *chip : qAsConst(m_colorChips)) {
        m_layout->removeWidget(chip);
        delete chip;
    }
    for (QWidget *more : qAsConst(m_moreWidgets)) {
        m_layoutMore->removeWidget(more);
        delete more;
    }
    delete m_util;
}

// Blocks until it is closed. An empty title leaves the one the dialog starts with.
void GoodsInfoDlg::warn(const QString &title, const QString &text)
{
    WarnDlg dialog(ModalDialog::windowInUse());
    if (!title.isEmpty())
        dialog.setTitle(title);
    dialog.setText(text);
    dialog.exec();
}

// Sets the price to "0" and not to an empty text, the same fallback as in fillFromProduct and
// loadDataDone.
void GoodsInfoDlg::reset()
{
    m_product.clear();
    m_pid.clear();
    m_name.clear();
    m_roomIds.clear();
    m_lid.clear();
    m_goodsId.clear();
    m_price = QStringLiteral("0");
    m_lnName->clear();
    m_lnPrice->clear();
    m_lnStyle->clear();
    m_lnCatelog->clear();
    m_textEdit->clear();
}

// An empty id means the goods are still to be created; doSave then sends product and library in
// place of a goods id.
void GoodsInfoDlg::setGoodsId(const QString &id)
{
    m_goodsId = id;
    m_newGoods = id.isEmpty();
}

void GoodsInfoDlg::setCategory(const QString &id)
{
    m_lnCatelog->setId(id);
}

void GoodsInfoDlg::setStyle(const QString &id)
{
    m_lnStyle->setId(id);
}

// Keeps the picture at full size in m_picture and scales only what the label shows, because
// uploadPicture works from m_picture. In the 235 square, 1000 by 400 is shown as 235 by 94. A null
// picture is passed on unscaled and empties the label.
void GoodsInfoDlg::showPicture(const QPixmap &picture)
{
    m_picture = picture;
    // the product in its own shape in the square, never stretched to it
    m_lbImage->setPixmap(picture.isNull() ? picture
                                          : picture.scaled(m_lbImage->size(), Qt::KeepAspectRatio,
                                                           Qt::SmoothTransformation));
}

// Reads only the cached file and starts no download, so a picture that is not there yet gives a
// null pixmap. It is kept apart in m_productPicture, because loadDataDone may show the thumbnail
// of the goods instead and uploadPicture needs the product's own picture again.
void GoodsInfoDlg::setPicture(const QString &url)
{
    m_productPicture = QPixmap(PhotoManager::cachePathForUrl(url));
    showPicture(m_productPicture);
}

// Takes the fields from m_product, which has to be set before. loadDataDone falls back on this
// when no goods record exists.
void GoodsInfoDlg::fillFromProduct()
{
    m_pid = m_product.value(QStringLiteral("pid")).toString();
    m_name = m_product.value(QStringLiteral("name")).toString();
    // A price that gives no decimal text is shown as "0".
    m_price = Money::decimalText(m_product.value(QStringLiteral("price")));
    if (m_price.isEmpty())
        m_price = QStringLiteral("0");
    m_lnName->setText(m_name);
    m_lnPrice->setText(m_price);
    m_roomIds = m_product.value(QStringLiteral("roomId")).toString();
    m_lid = m_product.value(QStringLiteral("lid")).toString();
    showPicture(m_productPicture);
    // An empty detail does not clear the box, so text already in it stays.
    const QString detail = m_product.value(QStringLiteral("detail")).toString();
    if (!detail.isEmpty())
        m_textEdit->setPlainText(detail);
}

// Fills the dialog from an existing goods record and leaves it in update mode. An answer without a
// record means the product is not on sale yet: the fields then come from the product and the next
// save adds it.
void GoodsInfoDlg::loadDataDone(QString reply)
{
    bool ok = false;
    const QVariantMap record = parse(reply, ok).toMap();
    if (record.isEmpty()) {
        m_newGoods = true;
        fillFromProduct();
        return;
    }
    m_roomIds = record.value(QStringLiteral("room_ids")).toString();
    m_textEdit->setPlainText(record.value(QStringLiteral("detail")).toString());
    m_lid = record.value(QStringLiteral("lid")).toString();
    m_goodsId = record.value(QStringLiteral("id")).toString();
    m_pid = record.value(QStringLiteral("pid")).toString();
    m_price = Money::decimalText(record.value(QStringLiteral("price")));
    if (m_price.isEmpty())
        m_price = QStringLiteral("0");
    m_lnPrice->setText(m_price);
    // Sets the ids of the two class fields, which are the values doSave checks and sends.
    setCategory(record.value(QStringLiteral("class_id")).toString());
    setStyle(record.value(QStringLiteral("style_id")).toString());
    const QString thumbUrl = record.value(QStringLiteral("thumb_url")).toString();
    const QString cache = PhotoManager::cachePathForUrl(thumbUrl);
    // Two quote characters also count as no address, so no download is tried for them. The request
    // comes before the pixmap below is read from the same cache file.
    if (!thumbUrl.isEmpty() && thumbUrl != QLatin1String("''"))
        PhotoManager::ensurePictureDownloaded(thumbUrl, cache);
    showPicture(QPixmap(cache));
    // Emitted only when a record was found, not on the path that falls back to the product.
    emit sHasInfo();
    m_newGoods = false;
}

// Style, category and detail are all required and checked in this order; the first one missing is
// reported and nothing is sent.
void GoodsInfoDlg::doSave()
{
    if (m_lnStyle->id().isEmpty()) {
        warn(tr("注意"), tr("请选择风格目录"));
        return;
    }
    if (m_lnCatelog->id().isEmpty()) {
        warn(tr("注意"), tr("请选择上架目录"));
        return;
    }
    const QString detail = m_textEdit->toPlainText();
    if (detail.isEmpty()) {
        warn(tr("注意"), tr("请填写商品详情"));
        return;
    }
    // Taken only after all checks, so that a refused input returns without holding the button.
    // While a save is on its way, a further click ends here.
    if (!SendGuard::begin(m_btnSave))
        return;
    QVariantMap map;
    map.insert(QStringLiteral("class_id"), m_lnCatelog->id());
    map.insert(QStringLiteral("class_name"), m_lnCatelog->text());
    map.insert(QStringLiteral("detail"), detail);
    map.insert(QStringLiteral("room_ids"), m_roomIds);
    map.insert(QStringLiteral("style_id"), m_lnStyle->id());
    map.insert(QStringLiteral("style_name"), m_lnStyle->text());
    QNetworkReply *reply = nullptr;
    // New goods are tied to their product and library by pid and lid, existing ones are found by
    // goodsId alone. The fields common to both are already in the map.
    if (m_newGoods) {
        map.insert(QStringLiteral("pid"), m_pid);
        map.insert(QStringLiteral("lid"), m_lid);
        reply = m_util->addGoods(goodsBody(map));
    } else {
        map.insert(QStringLiteral("goodsId"), m_goodsId);
        reply = m_util->updateGoodsInfo(goodsBody(map));
    }
    // Passes the reply of either branch to the guard begun above, so each begin is paired with one
    // end.
    SendGuard::endWith(m_btnSave, reply);
}

// Handles the answers of both adding and updating. An answer that is not a readable map is dropped
// without a message, and any flag but "yes" shows the server's text.
void GoodsInfoDlg::doSaveDone(QString reply)
{
    bool ok = false;
    const QVariant parsed = parse(reply, ok);
    if (!ok || parsed.type() != QVariant::Map)
        return;
    const QVariantMap answer = parsed.toMap();
    if (answer.value(QStringLiteral("flag")).toString() != QLatin1String("yes")) {
        warn(QString(), tr("保存产品信息出错:") + answer.value(QStringLiteral("msg")).toString());
        return;
    }
    // An update is finished here; only new goods go on to the picture upload.
    if (!m_newGoods)
        return;
    const QString id = answer.value(QStringLiteral("id")).toString();
    // the id names the picture file and the upload: nothing else will do
    if (!goodsIdIsValid(id)) {
        warn(QString(), tr("保存产品信息出错:") + answer.value(QStringLiteral("msg")).toString());
        return;
    }
    // Both are set before the upload starts, so saving again while the dialog stays open updates
    // these goods and does not add them a second time.
    m_goodsId = id;
    m_newGoods = false;
    uploadPicture(id);
}

// Saves the product picture under the goods id, queues it, and makes a thumbnail. It returns
// before the upload is through; uploadGoodsInfo takes over when the queue reports the file.
void GoodsInfoDlg::uploadPicture(const QString &goodsId)
{
    const QString localFile = PhotoManager::localPhotoFile(goodsId, QStringLiteral("goods"));
    // Also sets m_picture back to the product's picture at full size, which the next line copies.
    showPicture(m_productPicture);
    QPixmap picture = m_picture;
    const QFileInfo existing(localFile);
    if (existing.exists() && existing.size() > 1048576 && !picture.isNull()) {
        // Scales the height by the share of 1048576 in the file size: a height of 2000 and a file
        // of 4194304 bytes give 500. The cast to qint64 is needed because 2000 * 1048576 is near
        // the int limit and larger heights pass it. The lower bound of 1 keeps a very small result
        // from becoming 0, which would give a null picture.
        const int height = int(qint64(picture.height()) * 1048576 / existing.size());
        picture = picture.scaledToHeight(qMax(1, height));
    }
    picture.save(localFile);

    // Connects once per dialog, since each further connection would call the slot again for every
    // report. The queued connection runs the slot later from this object's event loop and not
    // inside the emitting call.
    if (!m_watchingUploads) {
        m_watchingUploads = true;
        connect(UploadThread::getInstance(), &UploadThread::sAddSuccess, this, &GoodsInfoDlg::uploadGoodsInfo,
                Qt::QueuedConnection);
    }
    // The entry must be there before the upload starts, as uploadGoodsInfo ignores paths it does
    // not find. The library id is stored now because reset or another load can change m_lid before
    // the report.
    m_uploads.insert(localFile, QVariantMap{{QStringLiteral("id"), goodsId}, {QStringLiteral("lid"), m_lid}});

    const QString objectName = PublicFunc::uniquePictureName(goodsId, localFile, QStringLiteral("goods"));
    // This command, holding the goods id and the picture's name, goes to the queue as text
    // together with the file.
    const QString task = Fendal::VNetwork::getInstance(QStringLiteral("store"))->getServerUrl()
            + VCommand(QStringLiteral("upload_goods")).add(QStringLiteral("id"), goodsId)
                      .add(QStringLiteral("url"), objectName).toString();
    UploadThread::getInstance()->addTask(task, localFile, QStringLiteral("goods"), goodsId, objectName, true, 0);
    UploadThread::getInstance()->startUpload();

    const QString thumb = PhotoManager::findLocalThumb(goodsId, QStringLiteral("goods"));
    // The thumbnail is 300 wide with its height in proportion, so 600 by 400 becomes 300 by 200.
    // It is encoded only if it could be written.
    if (!picture.isNull() && picture.scaledToWidth(300).save(thumb))
        PhotoManager::encodePhotoFileAsBase64(thumb);
}

void GoodsInfoDlg::uploadGoodsInfo(QString path)
{
    // the queue reports every goods picture of the program: publish only ours
    if (!m_uploads.contains(path))
        return;
    // Taking the entry out makes a second report of the same path end at the test above.
    const QVariantMap goods = m_uploads.take(path);
    // Runs after the queue has reported the file, so it is not touched while its upload is still
    // to come.
    PhotoManager::encodePhotoFileAsBase64(path);
    const QVariantMap targets = storeTargets(goods.value(QStringLiteral("lid")).toString());
    QVariantMap map;
    map.insert(QStringLiteral("id"), goods.value(QStringLiteral("id")).toString());
    map.insert(QStringLiteral("url"), Fendal::VNetwork::getInstance(QStringLiteral("defalut"))->getServerRootPath());
    map.insert(QStringLiteral("storeIds"), targets.value(QStringLiteral("storeIds")));
    map.insert(QStringLiteral("clientIds"), targets.value(QStringLiteral("clientIds")));
    // no guard: one per finished picture upload of ours, sent by no control
    m_util->uploadInfo(goodsBody(map));
}

// Picks the clients whose store should get the goods of this library. A client with libs "A,B"
// qualifies for library B but not for C; one with empty libs qualifies for every library.
QVariantMap GoodsInfoDlg::storeTargets(const QString &lid)
{
    const QString library = PublicFunc::libraries().value(lid);
    bool ok = false;
    const QVariantList clients = parse(PublicFunc::allClientText(), ok).toMap()
            .value(QStringLiteral("clients")).toList();
    QStringList storeIds;
    QStringList clientIds;
    for (const QVariant &entry : clients) {
        const QVariantMap client = entry.toMap();
        // a dealer's store is known by the store id of its record
        const QString storeId = client.value(QStringLiteral("store_id")).toString();
        // An empty id or "0" means the client has no store, so it is skipped.
        if (storeId.isEmpty() || storeId == QLatin1String("0"))
            continue;
        const QString libs = client.value(QStringLiteral("libs")).toString();
        // Splitting compares whole names, so a library "A" is not found in "AB,C".
        if (!libs.isEmpty() && !libs.split(QLatin1Char(',')).contains(library))
            continue;
        // Both lists grow together, so the same position in each belongs to the same client. With
        // stores 7 and 9 of clients 3 and 4 the result is "7,9" and "3,4".
        storeIds.append(storeId);
        clientIds.append(client.value(QStringLiteral("id")).toString());
    }
    return {{QStringLiteral("storeIds"), storeIds.join(QLatin1Char(','))},
            {QStringLiteral("clientIds"), clientIds.join(QLatin1Char(','))}};
}

// Only a flag of "no" counts as a failed transfer; any other answer goes on to the relationship,
// which has to be "yes". An answer that yields no map therefore ends at the second message, with
// nothing after the colon.
void GoodsInfoDlg::uploadInfoDown(QString reply)
{
    bool ok = false;
    const QVariantMap answer = parse(reply, ok).toMap();
    if (answer.value(QStringLiteral("flag")).toString() == QLatin1String("no")) {
        warn(QString(), tr("添加商品到商城失败"));
        return;
    }
    if (answer.value(QStringLiteral("relationship")).toString() != QLatin1String("yes")) {
        warn(QString(), tr("添加关系失败:") + answer.value(QStringLiteral("relationship")).toString());
        return;
    }
    // Reached only when both tests have passed; the notice gets the zoramId from the answer and
    // blocks until it is closed.
    ZoramOnSaleDlg notice(window());
    notice.setProductId(answer.value(QStringLiteral("zoramId")).toString());
    notice.exec();
}

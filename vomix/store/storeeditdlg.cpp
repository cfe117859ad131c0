/*
 * Edits a dealer's store data and registers the store with the service. The caller resets the
 * dialog, fills it and shows it; doConfirm sends the form together with the picture path chosen so
 * far, and saveDone handles the answer. A "yes" closes the dialog, queues the picture for upload
 * and emits sStoreInfo, on which the store card goes online; other answers close it without that
 * signal. m_hasControl decides whether the fields can be edited and whether doConfirm asks first.
 * The object outlives a closing and is used again, so leftovers from the last store matter.
 */
#include "storeeditdlg.h"

#include "button.h"
#include "choosecitywidget.h"
#include "filechooser.h"
#include "filefilter.h"
#include "keyclick.h"
#include "photomanager.h"
#include "publicfunc.h"
#include "sendguard.h"
#include "titlebar.h"
#include "uploadthread.h"
#include "vcommand.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vreply.h"
#include "vsetting.h"
#include "warndlg.h"

#include <QFile>
#include <QFileDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkReply>
#include <QPainter>
#include <QVBoxLayout>

using Fendal::VCommand;

namespace {
// One fixed size for the captions makes the fields of the rows start at the same x.
QLabel *storeFormLabel(const QString &name, const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setFixedSize(70, 20);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

// The stretch takes up the spare width, so caption and field stay together on the left.
QHBoxLayout *storeFormRow(QWidget *label, QWidget *field)
{
    auto *row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(field);
    row->addStretch();
    return row;
}
} // namespace

StoreEditDlg::StoreEditDlg(QWidget *parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint)
{
    setObjectName(QStringLiteral("StoreEditDlg"));
    setWindowTitle(QStringLiteral("Dialog"));
    // A fixed size, as the frameless window has no border to drag.
    setFixedSize(600, 220);

    m_title = new TitleBar(this);
    m_title->setObjectName(QStringLiteral("title"));
    m_title->hideHelpButton();
    m_title->setDialogMode(1);

    m_lbImage = new QLabel(this);
    m_lbImage->setObjectName(QStringLiteral("lbImage"));
    m_lbImage->setFixedSize(190, 110);
    m_lbImage->setPixmap(QPixmap(QStringLiteral(":/images/picture.jpg")));
    auto *storeImg = new QLabel(tr("店面形象"), this);
    storeImg->setObjectName(QStringLiteral("lbStoreImg"));
    m_btnUpload = new Button(this);
    m_btnUpload->setObjectName(QStringLiteral("btnUpload"));
    m_btnUpload->setText(tr("上传"));
    m_btnUpload->setTextColor(QStringLiteral("blue"));
    m_btnUpload->setUnderline();
    auto *pictureLine = new QHBoxLayout;
    pictureLine->addWidget(storeImg);
    pictureLine->addStretch();
    pictureLine->addWidget(m_btnUpload);
    auto *pictureColumn = new QVBoxLayout;
    pictureColumn->setContentsMargins(6, 6, 6, 0);
    pictureColumn->addWidget(m_lbImage);
    pictureColumn->addLayout(pictureLine);

    m_lnStoreName = new QLineEdit(this);
    m_lnStoreName->setObjectName(QStringLiteral("lnStoreName"));
    m_lnCustomer = new QLineEdit(this);
    m_lnCustomer->setObjectName(QStringLiteral("lnCustomer"));
    m_lnCustomer->setFixedWidth(300);
    m_wdtCity = new ChooseCityWidget(this);
    m_wdtCity->setObjectName(QStringLiteral("wdtCity"));
    m_wdtCity->setMaximumWidth(300);
    m_lnAddress = new QLineEdit(this);
    m_lnAddress->setObjectName(QStringLiteral("lnAddress"));
    m_lnAddress->setFixedWidth(300);
    QLabel *phoneLabel = storeFormLabel(QStringLiteral("lbPhone"), tr("电  话："), this);
    m_lnPrePhone = new QLineEdit(this);
    m_lnPrePhone->setObjectName(QStringLiteral("lnPrePhone"));
    m_lnPrePhone->setInputMask(QStringLiteral("9999"));
    m_lnPrePhone->setMaxLength(4);
    m_lnPrePhone->setFixedWidth(40);
    m_lnPrePhone->setText(QStringLiteral("0"));
    auto *line = new QFrame(this);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setMinimumWidth(10);
    m_lnPhone = new QLineEdit(this);
    m_lnPhone->setObjectName(QStringLiteral("lnPhone"));
    m_lnPhone->setInputMask(QStringLiteral("99999999"));
    m_lnPhone->setMinimumWidth(120);
    m_lnPhone->setMaximumWidth(200);
    // The phone row is built but not shown. doConfirm sends m_phone and not these two fields, so
    // what showPhone writes here does not reach the service.
    for (QWidget *hidden : std::initializer_list<QWidget *>{phoneLabel, m_lnPrePhone, line, m_lnPhone})
        hidden->hide();

    auto *form = new QVBoxLayout;
    form->setSpacing(3);
    form->addSpacing(13);
    form->addLayout(storeFormRow(storeFormLabel(QStringLiteral("label_4"), tr("店铺名："), this), m_lnStoreName));
    form->addLayout(storeFormRow(storeFormLabel(QStringLiteral("label_3"), tr("客户名："), this), m_lnCustomer));
    form->addLayout(storeFormRow(storeFormLabel(QStringLiteral("lbProvince"), tr("省市："), this), m_wdtCity));
    form->addLayout(storeFormRow(storeFormLabel(QStringLiteral("label"), tr("地  址："), this), m_lnAddress));
    auto *phoneRow = new QHBoxLayout;
    phoneRow->addWidget(phoneLabel);
    phoneRow->addWidget(m_lnPrePhone);
    phoneRow->addWidget(line);
    phoneRow->addWidget(m_lnPhone);
    form->addLayout(phoneRow);
    form->addSpacing(13);

    auto *middle = new QHBoxLayout;
    middle->addLayout(pictureColumn);
    middle->addLayout(form);

    m_btnConfirm = new Button(this);
    m_btnConfirm->setObjectName(QStringLiteral("btnConfirm"));
    m_btnConfirm->setFixedSize(69, 29);
    m_btnConfirm->setFont(QFont(QStringLiteral("微软雅黑"), 11));
    m_btnConfirm->setText(tr("确认"));
    m_btnConfirm->setTextColor(QStringLiteral("white"));
    m_btnConfirm->setImages(QStringLiteral(":/images/yes_button.png"), QStringLiteral(":/images/yes_button_press.png"),
                            QStringLiteral(":/images/yes_button_press.png"));
    m_btnCancel = new Button(this);
    m_btnCancel->setObjectName(QStringLiteral("btnCancel"));
    m_btnCancel->setFixedSize(69, 29);
    m_btnCancel->setFont(QFont(QStringLiteral("微软雅黑"), 11));
    m_btnCancel->setText(tr("取消"));
    m_btnCancel->setTextColor(QStringLiteral("black"));
    m_btnCancel->setImages(QStringLiteral(":/images/cancel.png"), QStringLiteral(":/images/cancel_press.png"),
                           QStringLiteral(":/images/cancel_press.png"));
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    buttons->setContentsMargins(0, 0, 6, 6);
    buttons->addStretch();
    buttons->addWidget(m_btnConfirm);
    buttons->addWidget(m_btnCancel);

    auto *column = new QVBoxLayout(this);
    column->setSpacing(0);
    // The 3 pixels at the sides and the bottom leave room for the border paintEvent draws; at the
    // top the title bar reaches the edge.
    column->setContentsMargins(3, 0, 3, 3);
    column->addWidget(m_title);
    column->addLayout(middle);
    column->addLayout(buttons);
    setTabOrder(m_lnCustomer, m_lnAddress);
    setTabOrder(m_lnAddress, m_lnPhone);

    connect(m_btnConfirm, &Button::clicked, this, &StoreEditDlg::doConfirm);
    connect(m_btnUpload, &Button::clicked, this, &StoreEditDlg::uploadImage);
    // Cancelling just closes: nothing is sent and no sStoreInfo follows.
    connect(m_btnCancel, &Button::clicked, this, &QDialog::close);
    // the keys open in the store's name, not on the picture's 上传
    m_lnStoreName->setFocus(Qt::OtherFocusReason);
}

// Enter is used up even while the button is disabled, so QDialog does not act on it. Other keys go
// on to QDialog, where Escape closes the dialog as usual.
void StoreEditDlg::keyPressEvent(QKeyEvent *event)
{
    // Return in a field gives the form's answer, 确定, as a press on it would
    // (its own guard keeps a second one out while the first is sent)
    if (KeyClick::isPlainEnter(event)) {
        if (m_btnConfirm->isEnabled())
            doConfirm();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Draws the border that a frameless window lacks. A pen of 5 is centred on the edge, so 2 of its
// pixels fall outside the window and 3 stay visible, which matches the layout's margin of 3.
void StoreEditDlg::paintEvent(QPaintEvent *event)
{
    QDialog::paintEvent(event);
    QPainter painter(this);
    painter.setPen(QPen(QColor(65, 65, 65), 5));
    painter.drawRect(0, 0, width() - 1, height() - 1);
}

// Must run before the setters at each opening. Without clearing m_picturePath, a picture picked
// for the last store would be uploaded for the next one. m_hasControl is cleared but the fields'
// enabled state is not, so setHasControl has to follow.
void StoreEditDlg::reset()
{
    m_picturePath.clear();
    m_lbImage->setPixmap(QPixmap(QStringLiteral(":/images/picture.jpg")));
    m_lnCustomer->setText(tr("暂无"));
    m_lnAddress->setText(tr("暂无"));
    showPhone(QString());
    m_lnStoreName->clear();
    m_storeId.clear();
    m_hasControl = false;
}

void StoreEditDlg::setMemberName(const QString &name)
{
    m_lnCustomer->setText(name);
}

void StoreEditDlg::setAddress(const QString &address)
{
    m_lnAddress->setText(address);
}

void StoreEditDlg::setStoreName(const QString &name)
{
    m_lnStoreName->setText(name);
}

void StoreEditDlg::setCity(const QString &city)
{
    m_wdtCity->setCity(city);
}

// Without control the store's data can be read but not changed; the confirm button stays usable,
// and doConfirm puts a question first.
void StoreEditDlg::setHasControl(bool control)
{
    m_hasControl = control;
    m_lnAddress->setEnabled(control);
    m_lnCustomer->setEnabled(control);
    m_lnStoreName->setEnabled(control);
    m_wdtCity->setInputsEnabled(control);
    m_btnUpload->setEnabled(control);
}

void StoreEditDlg::showStoreImage(const QString &storeId)
{
    // When no local thumb can be loaded the picture shown stays, which after reset() is the
    // placeholder.
    const QPixmap picture(PhotoManager::findLocalThumb(storeId, QStringLiteral("store")));
    if (!picture.isNull())
        m_lbImage->setPixmap(picture);
}

// Splits at the dashes and keeps the first two parts: "010-1234-5" gives 010 and 1234, and the 5
// is dropped. A text without a dash, an empty one included, shows 0 in both fields.
void StoreEditDlg::showPhone(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char('-'));
    if (parts.size() < 2) {
        m_lnPrePhone->setText(QStringLiteral("0"));
        m_lnPhone->setText(QStringLiteral("0"));
        return;
    }
    m_lnPrePhone->setText(parts.at(0));
    m_lnPhone->setText(parts.at(1));
}

// 暂无 is the placeholder for a missing name, and the card may pass it in from its own label. It
// counts as empty here, so that doConfirm does not register it as the store's name.
QString StoreEditDlg::storeName() const
{
    const QString name = m_lnStoreName->text();
    return name == tr("暂无") ? QString() : name;
}

QString StoreEditDlg::address() const
{
    return m_lnAddress->text();
}

// A path the check refuses changes nothing: the earlier choice and its preview both stay. The file
// is not uploaded here but in saveDone, when the store's id is known.
void StoreEditDlg::setPicturePath(const QString &path)
{
    if (!PublicFunc::getInstance()->checkPictureLoadable(path))
        return;
    m_picturePath = path;
    m_lbImage->setPixmap(QPixmap(path).scaledToHeight(110, Qt::FastTransformation));
}

void StoreEditDlg::uploadImage()
{
    setPicturePath(FileChooser::openFile(this, tr("选择图片"), StartFolder::Pictures,
                                                FileFilter::of(tr("格式"), {QStringLiteral("*.jpg"), QStringLiteral("*.bmp"),
                                                                            QStringLiteral("*.png")})));
}

// Asks first if the member already has a store, then takes the guard, then collects and sends the
// form. The question comes before the guard, so that a "no" leaves nothing to release.
void StoreEditDlg::doConfirm()
{
    if (!m_hasControl) {
        WarnDlg question(window());
        question.setText(tr("该会员已存在店铺，是否上架到该店铺？"));
        if (question.exec() != 1)
            return;
    }
    // A second press or Enter while the first request is on its way ends here and sends nothing.
    if (!SendGuard::begin(m_btnConfirm))
        return;
    QString name = storeName();
    // A store without a name of its own is registered under the customer's name.
    if (name.isEmpty())
        name = m_lnCustomer->text();
    Fendal::VSetting settings;
    const QString factoryCity = settings.value(QStringLiteral("city")).toString();
    QVariantMap member;
    member.insert(QStringLiteral("factory_city"), factoryCity);
    member.insert(QStringLiteral("factory_provice"), m_wdtCity->provinceOf(factoryCity));
    member.insert(QStringLiteral("factory_phone"), settings.value(QStringLiteral("folder_name")).toString());
    member.insert(QStringLiteral("phone"), m_phone);
    member.insert(QStringLiteral("brands"), m_brands);
    member.insert(QStringLiteral("name"), name);
    member.insert(QStringLiteral("password"), m_password);
    member.insert(QStringLiteral("city"), m_wdtCity->city());
    member.insert(QStringLiteral("province"), m_wdtCity->province());
    member.insert(QStringLiteral("addr"), address());
    member.insert(QStringLiteral("store_id"), m_storeId);
    member.insert(QStringLiteral("url"), Fendal::VNetwork::getInstance(QStringLiteral("defalut"))->getServerRootPath());
    bool ok = true;
    // the body holds the member's password: it goes out, never to a log
    QByteArray body = VCommand::formData(serialize(member, ok));
    QNetworkReply *reply = Fendal::VNetwork::getInstance(QStringLiteral("store"))
            ->postData(VCommand(QStringLiteral("add_member")), body);
    if (reply) {
        // Path and city are copied when the form is sent. The dialog can be edited or reset before
        // the answer comes, and saveDone must work with what was sent.
        const QString picture = m_picturePath;
        const QString city = m_wdtCity->city();
        Fendal::VReply::onFinished(reply, this, [this, picture, city](QNetworkReply *ended) {
            saveDone(QString::fromUtf8(ended->readAll()), picture, city);
        });
    }
    SendGuard::endWith(m_btnConfirm, reply);
}

// The answer must be a JSON map with flag "yes" to count. Anything unreadable closes the dialog
// without a message, a refusal is explained first, and sStoreInfo is emitted for neither.
void StoreEditDlg::saveDone(const QString &reply, const QString &picturePath, const QString &city)
{
    bool ok = false;
    const QVariant parsed = parse(reply, ok);
    if (!ok || parsed.type() != QVariant::Map) {
        close();
        return;
    }
    QVariantMap map = parsed.toMap();
    if (map.value(QStringLiteral("flag")).toString() != QLatin1String("yes")) {
        // the refusal is shown before the dialog goes
        WarnDlg warning(window());
        // The service's msg tells which half failed: "factory" stands for the brand's data, and
        // other values are reported as the store's data.
        warning.setText(tr("注册失败:") + (map.value(QStringLiteral("msg")).toString() == QLatin1String("factory")
                                                   ? tr("品牌信息添加失败")
                                                   : tr("点铺信息添加失败")));
        warning.exec();
        close();
        return;
    }
    close();
    // storeOpen reads the city from this map, so the one sent with the form is put in, replacing
    // any the reply holds.
    map.insert(QStringLiteral("city"), city);
    const QString storeId = map.value(QStringLiteral("store_id")).toString();
    // Needs both a chosen picture and the store's id, as the id goes into the object name, the
    // command and the local thumb.
    if (!picturePath.isEmpty() && !storeId.isEmpty()) {
        // the picture needs an object name of its own to be stored at all
        const QString objectName = PublicFunc::uniquePictureName(storeId, picturePath, QStringLiteral("store"));
        // The task's address is the command that links the uploaded object to the store, so it
        // must carry the same object name as addTask.
        const QString task = Fendal::VNetwork::getInstance(QStringLiteral("store"))->getServerUrl()
                + VCommand(QStringLiteral("add_member_photo")).add(QStringLiteral("id"), storeId)
                          .add(QStringLiteral("url"), objectName).toString();
        UploadThread::getInstance()->addTask(task, picturePath, QStringLiteral("store"), storeId, objectName, true, 0);
        UploadThread::getInstance()->startUpload();
        const QString thumb = PhotoManager::findLocalThumb(storeId, QStringLiteral("store"));
        // Keeps a local copy under the path showStoreImage looks up. QFile::copy does not
        // overwrite, so the encoding runs only on a file just written, and it works on the copy,
        // leaving the user's own picture as it is.
        if (QFile::copy(picturePath, thumb))
            PhotoManager::encodePhotoFileAsBase64(thumb);
    }
    // Emitted last, when the upload is queued and the map holds the city; the receiver starts its
    // own requests from here.
    emit sStoreInfo(map);
}

/*
 * Collects pictures for one dealer and address and turns each into a server record of its own.
 * Pictures from the computer or from the phone panel end up in m_view as new photos. doSave then
 * walks them one at a time, waits for the record id of each and queues the picture under that id.
 * The uploader is started once after the loop, and the raw replies go out through sSave before the
 * form closes.
 */
#include "sendorderrecallwidget.h"

#include "button.h"
#include "casedetailview.h"
#include "clientsearchbox.h"
#include "filechooser.h"
#include "filefilter.h"
#include "mobilephoto.h"
#include "photomanager.h"
#include "picturefetcher.h"
#include "publicfunc.h"
#include "quotationphotoupload.h"
#include "sendguard.h"
#include "titlebar.h"
#include "uploadthread.h"
#include "vcommand.h"
#include "vnetwork.h"
#include "vsetting.h"
#include "waitcursor.h"
#include "warndlg.h"

#include <QAction>
#include <QApplication>
#include <QDesktopWidget>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// Blocks until the dialog is closed. An empty title leaves the dialog with the one it starts with.
void warnRecall(const QString &text, const QString &title, QWidget *parent)
{
    WarnDlg dialog(parent);
    if (!title.isEmpty())
        dialog.setTitle(title);
    dialog.setText(text);
    dialog.exec();
}

} // namespace

SendOrderRecallWidget::SendOrderRecallWidget(QWidget *parent)
    : QWidget(parent)
{
    resize(988, 602);
    setAutoFillBackground(true);
    const QRect desktop = QApplication::desktop()->geometry();
    // Centres by the form's own size, so the resize has to come first: on a 1920 x 1080 desktop
    // the corner lands at (466, 239).
    move((desktop.width() - width()) / 2, (desktop.height() - height()) / 2);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(3, 0, 3, 9);
    m_title = new TitleBar(this);
    m_title->setObjectName(QStringLiteral("title"));
    m_title->setDialogMode(1);
    outer->addWidget(m_title);

    auto *top = new QHBoxLayout;
    auto *label4 = new QLabel(this);
    label4->setObjectName(QStringLiteral("label_4"));
    label4->setFixedSize(300, 40);
    label4->setPixmap(QPixmap(QStringLiteral(":/images/offer_price.png")));
    label4->setScaledContents(true);
    top->addWidget(label4);
    top->addSpacing(20);
    m_btnUpPhoto = new Button(this);
    m_btnUpPhoto->setObjectName(QStringLiteral("btnUpPhoto"));
    m_btnUpPhoto->setText(QStringLiteral("立即上传"));
    m_btnUpPhoto->setTextColor(QStringLiteral("blue"));
    m_btnUpPhoto->setHoverUnderline();
    m_btnUpPhoto->setMinimumWidth(70);
    top->addWidget(m_btnUpPhoto);
    top->addWidget(new QLabel(QStringLiteral("经销商："), this));
    m_lineEdit = new ClientSearchBox(this);
    m_lineEdit->setObjectName(QStringLiteral("lineEdit"));
    m_lineEdit->setFixedWidth(200);
    top->addWidget(m_lineEdit);
    top->addWidget(new QLabel(QStringLiteral("工程地址："), this));
    m_lineEditAddress = new QLineEdit(this);
    m_lineEditAddress->setObjectName(QStringLiteral("lineEdit_address"));
    m_lineEditAddress->setFixedWidth(200);
    top->addWidget(m_lineEditAddress);
    top->addStretch();
    outer->addLayout(top);

    m_view = new CaseDetailView(this);
    m_view->setObjectName(QStringLiteral("view"));
    m_view->setAutoFillBackground(true);
    m_view->clear();
    m_view->setPhotoIconSize(QSize(620, 620));
    // The stretch of 1 gives the view all spare height, while the rows above and below keep
    // theirs.
    outer->addWidget(m_view, 1);

    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    m_btnSend = new Button(this);
    m_btnSend->setObjectName(QStringLiteral("btnSend"));
    m_btnSend->setFixedSize(85, 29);
    m_btnSend->setText(QStringLiteral("发送报价单"));
    m_btnSend->setTextColor(QStringLiteral("white"));
    m_btnSend->setImages(QStringLiteral(":/images/yes_button.png"), QStringLiteral(":/images/yes_button_press.png"),
                         QStringLiteral(":/images/yes_button_press.png"));
    m_btnClose = new Button(this);
    m_btnClose->setObjectName(QStringLiteral("btnClose"));
    m_btnClose->applyDialogStyle(Button::CancelRole);
    m_btnClose->setText(QStringLiteral("取消"));
    bottom->addWidget(m_btnSend);
    bottom->addWidget(m_btnClose);
    outer->addLayout(bottom);

    m_computerAction = new QAction(QStringLiteral("从电脑添加"), this);
    m_weixinAction = new QAction(QStringLiteral("从微信添加"), this);
    connect(m_btnSend, &Button::clicked, this, &SendOrderRecallWidget::doSave);
    connect(m_btnClose, &Button::clicked, this, &QWidget::close);
    connect(m_btnUpPhoto, &Button::clicked, this, &SendOrderRecallWidget::showAdd);
    connect(m_computerAction, &QAction::triggered, this, &SendOrderRecallWidget::addFromComputer);
    connect(m_weixinAction, &QAction::triggered, this, &SendOrderRecallWidget::addFromWeixin);
    // sAddPhoto is overloaded; qOverload<>() names the form without arguments, which a plain
    // member pointer could not do.
    connect(m_view, qOverload<>(&CaseDetailView::sAddPhoto), this, &SendOrderRecallWidget::addFromComputer);
}

void SendOrderRecallWidget::addFromComputer()
{
    const QStringList files =
        FileChooser::openFiles(this, QStringLiteral("选择上传文件"), StartFolder::Pictures,
                                      FileFilter::of(QString(), { QStringLiteral("*.jpg") }));
    for (const QString &file : files) {
        // A file that fails the check is left out and the loop goes on with the others.
        if (PublicFunc::getInstance()->checkPictureLoadable(file))
            m_view->addPhoto(file, true);
    }
}

void SendOrderRecallWidget::showAdd()
{
    addFromComputer();
}

void SendOrderRecallWidget::addFromWeixin()
{
    // The panel is a child of this form's parent, so closing or deleting this form does not take
    // the panel with it. Qt drops the connection when either end is destroyed.
    auto *panel = new MobilePhoto(parentWidget());
    connect(panel, &MobilePhoto::sImages, this, &SendOrderRecallWidget::addWeixinPhoto);
    panel->show();
}

void SendOrderRecallWidget::addWeixinPhoto(const QStringList &thumbs, const QStringList &files)
{
    Q_UNUSED(thumbs)
    WaitCursor wait;
    for (const QString &url : files) {
        const QString cacheFile = PhotoManager::cachePathForUrl(url);
        // The view gets the local cache path and not the url, because doSave later queues that
        // path for upload. A picture that cannot be fetched is passed over.
        if (PictureFetcher::ensureCached(url, cacheFile))
            m_view->addPhoto(cacheFile, true);
    }
}

void SendOrderRecallWidget::doSave()
{
    if (m_lineEdit->text().trimmed().isEmpty()) {
        warnRecall(QStringLiteral("请填写客户"), QString(), nullptr);
        return;
    }
    // The first column is what goes out as cid. toInt() gives 0 for empty or non-numeric text, so
    // "12" passes while "", "abc" and "0" are refused.
    if (m_lineEdit->currentColumn1Text().toInt() <= 0) {
        warnRecall(QStringLiteral("改经销商不存在!"), QString(), nullptr);
        return;
    }
    // Taken after the input checks, so a refused form never holds the button. The scope lasts
    // until the method returns, through the whole loop and the signal.
    SendGuard::Scope sending(m_btnSend);
    if (!sending)
        return;
    // Read once before the loop, so that all records of one save carry the same dealer and
    // address.
    const QString cid = m_lineEdit->currentColumn1Text();
    const QString name = m_lineEdit->currentColumn2Text();
    const QString address = m_lineEditAddress->text();
    QStringList replies;
    {
        // The inner block ends the wait cursor before the upload starts and before slots of sSave
        // run.
        WaitCursor wait;
        const QStringList pictures = m_view->newPhotoPaths();
        for (const QString &picture : pictures) {
            // One command for each picture: three pictures give three records that differ only in
            // their id. The reply is the id itself, and it is needed before the picture can be
            // queued.
            const QString reply = Fendal::VNetwork::getInstance(QStringLiteral("order"))
                                      ->runCmd(Fendal::VCommand(QStringLiteral("add_call_back"))
                                                   .add(QStringLiteral("cid"), cid)
                                                   .add(QStringLiteral("cName"), name)
                                                   .add(QStringLiteral("address"), address));
            // Kept before the check, so the list has one entry per picture in order. A receiver of
            // sSave must expect entries that are not record ids.
            replies << reply;
            // an empty reply after a time-out names no record either
            if (!QuotationPhotoUpload::isRecordId(reply)) {
                warnRecall(QStringLiteral("保存出错!"), QStringLiteral("提示"), parentWidget());
                // One failure costs only its own picture; records already made and pictures
                // already queued stay as they are.
                continue;
            }
            QuotationPhotoUpload::queue(reply, picture);
        }
    }
    UploadThread::getInstance()->startUpload();
    emit sSave(replies);
    close();
}

void SendOrderRecallWidget::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    QPen pen(QColor(65, 65, 65));
    pen.setWidth(5);
    // The 5 pixel pen is centred on the widget's edge, so its outer part is clipped and only a
    // thinner frame shows. The 3 pixel side margins of the layout leave room for it.
    painter.setPen(pen);
    painter.drawRect(rect());
}

/*
 * Builds and runs the introduction page of one brand. setData fills it from a server record,
 * loadLocalData from the local database and the picture cache. A section's button flips an edit
 * flag and the look of the section; leaving the edit of the text or the contact data sends it, and
 * a signal passes on what the server accepted. m_brand goes into the requests and m_recordBrand
 * names the record set by setData; code that has waited for a dialog compares brands again, as the
 * page may have been refilled. DialogScope counts open dialogs so that a reload can wait for
 * sDialogsClosed.
 */
#include "companyintroduction.h"

#include "button.h"
#include "certificate.h"
#include "colordlg.h"
#include "companyothermodel.h"
#include "confirmdlg.h"
#include "downloadmanager.h"
#include "editionconfig.h"
#include "filechooser.h"
#include "filefilter.h"
#include "imagedownloadinfo.h"
#include "imagedownloadtask.h"
#include "labelbutton.h"
#include "photomanager.h"
#include "picturefetcher.h"
#include "publicfunc.h"
#include "sendguard.h"
#include "sharesettingwidget.h"
#include "uploadthread.h"
#include "vcommand.h"
#include "vdatabase.h"
#include "videolist.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vreply.h"
#include "vsetting.h"
#include "vxcompanyintroimagemanager.h"
#include "vximagescroller.h"
#include "waitcursor.h"
#include "warndlg.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QNetworkReply>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

// The requests made directly in this file go through this one instance, the uploads' notify
// address included, so they share its server address.
Fendal::VNetwork *cardEndpoint()
{
    return Fendal::VNetwork::getInstance(QStringLiteral("card"));
}

const char *const kFamily = "微软雅黑";

// The top picture keeps its shape and never makes the page wider than the
// room it is given: on a narrow screen it shrinks as a whole, so the
// buttons beside and below it stay in sight.
class TopPictureLabel : public QLabel
{
public:
    using QLabel::QLabel;

    // `natural` is the size the label takes when there is room, and also its maximum, so the
    // picture is shrunk but not enlarged past it. updateGeometry makes the surrounding layout ask
    // for the new size hints.
    void setPicture(const QPixmap &picture, const QSize &natural)
    {
        m_natural = natural;
        setMaximumSize(natural);
        setPixmap(picture);
        updateGeometry();
    }
    // A widget kept in the bottom right corner. No layout: a layout of its
    // own would stand in for the label's height for its width.
    void setCorner(QWidget *corner)
    {
        // Held in a QPointer, since the widget can be deleted before the label; placeCorner then
        // does nothing.
        m_corner = corner;
        corner->setParent(this);
        placeCorner();
    }
    QSize sizeHint() const override { return m_natural.isValid() ? m_natural : QLabel::sizeHint(); }
    // Without this a QLabel asks for at least the size of its pixmap, and the page could not
    // become narrower than the picture.
    QSize minimumSizeHint() const override { return QSize(0, 0); }
    bool hasHeightForWidth() const override { return m_natural.isValid() && m_natural.width() > 0; }
    // Gives the height that keeps the shape at a smaller width. With a natural size of 600 x 300
    // and a width of 400 the result is 300 * 400 / 600 = 200; from 600 upwards it stays 300.
    // Before a picture is set m_natural is invalid and the result is -1, the value Qt uses for "no
    // height for width".
    int heightForWidth(int width) const override
    {
        if (!hasHeightForWidth() || width >= m_natural.width())
            return m_natural.height();
        // The product is computed in 64 bits so that large sizes do not overflow, and qMax keeps a
        // very narrow label from getting a height of 0.
        return qMax(1, int(qint64(m_natural.height()) * width / m_natural.width()));
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        // The base class goes first; the corner widget is then placed by the label's new size, as
        // no layout moves it.
        QLabel::resizeEvent(event);
        placeCorner();
    }

private:
    // Puts the bottom right corners of both together: a 75 x 30 button in a 600 x 300 label goes
    // to (525, 270).
    void placeCorner()
    {
        if (m_corner)
            m_corner->move(width() - m_corner->width(), height() - m_corner->height());
    }

    QSize m_natural;
    QPointer<QWidget> m_corner;
};

// The size a top picture is shown at when the page has room: 300 high.
QSize topPictureSize(const QSize &picture)
{
    // The width follows the height: 1200 x 600 gives 300.0 / 600 * 1200 = 600, so 600 x 300. The
    // height must not be 0, which the callers check first, directly or by refusing a null picture.
    // The 300.0 makes the division a floating point one; in whole numbers 300 / 600 would be 0.
    return QSize(int(300.0 / picture.height() * picture.width()), 300);
}

QLabel *sectionTitle(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont font(QString::fromUtf8(kFamily), 14);
    font.setBold(true);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: rgb(57, 57, 57);"));
    return label;
}

QLabel *separator(const QString &name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setFixedHeight(2);
    label->setStyleSheet(QStringLiteral("background-color: rgb(240, 240, 240);"));
    return label;
}

Button *sectionButton(const QString &name, QWidget *parent)
{
    auto *button = new Button(parent);
    button->setObjectName(name);
    button->setFixedSize(65, 30);
    return button;
}

// A picture that is a picture: a cache file that exists but does not decode counts as missing.
bool loads(const QString &file)
{
    return PictureFetcher::holdsPicture(file);
}

// Asks for a picture when the cache has no readable one. A URL made of two single quotes is
// treated like an empty one: there is nothing to fetch.
void fetchIfMissing(const QString &url, const QString &file)
{
    if (loads(file) || url.isEmpty() || url == QLatin1String("''"))
        return;
    // The folder has to exist before a file can be written into it; mkpath also succeeds when it
    // is already there.
    QDir().mkpath(QFileInfo(file).absolutePath());
    PictureFetcher::ensureCached(url, file);
}

} // namespace

CompanyIntroduction::CompanyIntroduction(QWidget *parent)
    : QWidget(parent)
{
    // The order matters. setupForm creates the widgets that the other three use, and initUi adds
    // m_btnReplace, which initConnections connects. As initUi sets the spin box to 12 before
    // valueChanged is connected, doFontSet does not run during construction. initEditionUi comes
    // last and hides what the edition does not use.
    setupForm();
    initUi();
    initConnections();
    initEditionUi();
}

CompanyIntroduction::DialogScope::DialogScope(QWidget *inside)
{
    // Walks up the parents from `inside` to the nearest CompanyIntroduction, the widget itself
    // included, so a dialog opened from a child of the page counts too. If there is none, m_page
    // is left unset and the destructor does nothing.
    for (QWidget *widget = inside; widget; widget = widget->parentWidget()) {
        if (auto *page = qobject_cast<CompanyIntroduction *>(widget)) {
            m_page = page;
            ++page->m_dialogs;
            return;
        }
    }
}

CompanyIntroduction::DialogScope::~DialogScope()
{
    // Scopes can nest, for instance when the answer to a deletion opens its warning while another
    // dialog is up: the count goes 2, 1, 0 and the signal is sent at 0 only. The test of m_page
    // comes first, so without a page nothing is counted down.
    if (m_page && --m_page->m_dialogs == 0)
        emit m_page->sDialogsClosed();
}

// Creates the widgets from top to bottom and puts them into the layouts. What is hidden or
// read-only at the start is decided later, in initUi and initEditionUi.
void CompanyIntroduction::setupForm()
{
    setObjectName(QStringLiteral("CompanyIntroduction"));
    auto *root = new QVBoxLayout(this);
    root->setSpacing(10);
    root->setContentsMargins(9, 10, 9, 9);

    auto *header = new QHBoxLayout;
    lbBrand = new QLabel(QStringLiteral("品牌名："), this);
    lbBrand->setObjectName(QStringLiteral("lbBrand"));
    lbBrand->setTextFormat(Qt::RichText);
    header->addWidget(lbBrand);
    btnBrand = new Button(this);
    btnBrand->setObjectName(QStringLiteral("btnBrand"));
    header->addWidget(btnBrand);
    header->addStretch();
    pushButtonTovraImageedit = new QPushButton(QStringLiteral("管理图片"), this);
    pushButtonTovraImageedit->setObjectName(QStringLiteral("pushButtonTovraImageedit"));
    pushButtonTovraImageedit->setMinimumSize(80, 30);
    header->addWidget(pushButtonTovraImageedit);
    btnShare = new Button(this);
    btnShare->setObjectName(QStringLiteral("btnShare"));
    btnShare->setTextColor(26, 108, 200);
    header->addWidget(btnShare);
    root->addLayout(header);

    auto *top = new TopPictureLabel(this);
    lbTopImage = top;
    lbTopImage->setObjectName(QStringLiteral("lbTopImage"));
    // The label scales its pixmap to its own size, so when the page makes it narrower the whole
    // picture stays visible instead of being cut off.
    lbTopImage->setScaledContents(true);
    lbTopImage->setAlignment(Qt::AlignCenter);
    // as high as its width gives it, never stretched by spare room below
    lbTopImage->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    const QPixmap introduce(QStringLiteral(":/images/introduce.jpg"));
    // The height is tested because topPictureSize divides by it.
    if (!introduce.isNull() && introduce.height() > 0)
        top->setPicture(introduce, topPictureSize(introduce.size()));
    root->addWidget(lbTopImage, 0, Qt::AlignHCenter);
    ImageScroller = new VXImageScroller(this);
    ImageScroller->setObjectName(QStringLiteral("ImageScroller"));
    ImageScroller->setMinimumHeight(300);
    root->addWidget(ImageScroller);
    root->addWidget(separator(QStringLiteral("label"), this));

    auto *introRow = new QHBoxLayout;
    lbIntro = sectionTitle(QStringLiteral("公司介绍"), this);
    lbIntro->setObjectName(QStringLiteral("lbIntro"));
    introRow->addWidget(lbIntro);
    introRow->addStretch();
    btnEdit = sectionButton(QStringLiteral("btnEdit"), this);
    introRow->addWidget(btnEdit);
    root->addLayout(introRow);
    widget_font = new QWidget(this);
    widget_font->setObjectName(QStringLiteral("widget_font"));
    auto *fontRow = new QHBoxLayout(widget_font);
    fontRow->setContentsMargins(0, 0, 0, 0);
    btnColor = new Button(widget_font);
    btnColor->setObjectName(QStringLiteral("btnColor"));
    btnColor->setText(QStringLiteral("选择颜色"));
    btnColor->setMinimumSize(80, 25);
    fontRow->addWidget(btnColor);
    btnFont = new QLabel(QStringLiteral("选择字体"), widget_font);
    btnFont->setObjectName(QStringLiteral("btnFont"));
    fontRow->addWidget(btnFont);
    spinBox = new QSpinBox(widget_font);
    spinBox->setObjectName(QStringLiteral("spinBox"));
    fontRow->addWidget(spinBox);
    fontRow->addStretch();
    root->addWidget(widget_font);
    textEdit = new QTextEdit(this);
    textEdit->setObjectName(QStringLiteral("textEdit"));
    textEdit->setMinimumHeight(300);
    textEdit->setFrameShape(QFrame::NoFrame);
    root->addWidget(textEdit);
    root->addWidget(separator(QStringLiteral("label_2"), this));

    video = new QWidget(this);
    video->setObjectName(QStringLiteral("video"));
    auto *videoColumn = new QVBoxLayout(video);
    auto *videoRow = new QHBoxLayout;
    videoRow->addWidget(sectionTitle(QStringLiteral("宣传视频"), video));
    videoRow->addStretch();
    btnVideoAdd = sectionButton(QStringLiteral("btnVideoAdd"), video);
    videoRow->addWidget(btnVideoAdd);
    videoColumn->addLayout(videoRow);
    lstVideo = new VideoList(video);
    lstVideo->setObjectName(QStringLiteral("lstVideo"));
    lstVideo->setMinimumHeight(300);
    lstVideo->setFrameShape(QFrame::NoFrame);
    videoColumn->addWidget(lstVideo);
    root->addWidget(video);
    root->addWidget(separator(QStringLiteral("label_3"), this));

    certificate = new QWidget(this);
    certificate->setObjectName(QStringLiteral("certificate"));
    auto *certificateColumn = new QVBoxLayout(certificate);
    auto *certificateRow = new QHBoxLayout;
    lbCertificate = sectionTitle(QStringLiteral("荣誉资质"), certificate);
    lbCertificate->setObjectName(QStringLiteral("lbCertificate"));
    certificateRow->addWidget(lbCertificate);
    certificateRow->addStretch();
    btnAdd = sectionButton(QStringLiteral("btnAdd"), certificate);
    certificateRow->addWidget(btnAdd);
    certificateColumn->addLayout(certificateRow);
    listView = new Certificate(certificate);
    listView->setObjectName(QStringLiteral("listView"));
    listView->setMinimumHeight(300);
    listView->setFrameShape(QFrame::NoFrame);
    certificateColumn->addWidget(listView);
    root->addWidget(certificate);
    root->addWidget(separator(QStringLiteral("label_4"), this));

    auto *contactRow = new QHBoxLayout;
    auto *lbContect = sectionTitle(QStringLiteral("联系我们"), this);
    lbContect->setObjectName(QStringLiteral("lbContect"));
    contactRow->addWidget(lbContect);
    contactRow->addStretch();
    btnAddress = sectionButton(QStringLiteral("btnAddress"), this);
    contactRow->addWidget(btnAddress);
    root->addLayout(contactRow);

    contactWgt = new QWidget(this);
    contactWgt->setObjectName(QStringLiteral("contactWgt"));
    auto *contactColumn = new QVBoxLayout(contactWgt);
    contactColumn->setContentsMargins(0, 0, 0, 0);
    contactColumn->setSpacing(RowSpacing);
    auto *grid = new QGridLayout;
    grid->setVerticalSpacing(RowSpacing);
    const QStringList captions{QStringLiteral("公司名："), QStringLiteral("地址："), QStringLiteral("电话："),
                               QStringLiteral("传真："),   QStringLiteral("网址："), QStringLiteral("邮箱：")};
    // Pointers to the members, so that the loop below can create the six fields. captions, edits
    // and names run in step and must keep the same length and order: index 2 is the caption 电话：,
    // the member lnPhone and the object name "lnPhone".
    QList<QLineEdit **> edits{&lnName, &lnAddress, &lnPhone, &lnFax, &lnWeb, &lnEmail};
    const QStringList names{QStringLiteral("lnName"), QStringLiteral("lnAddress"), QStringLiteral("lnPhone"),
                            QStringLiteral("lnFax"),  QStringLiteral("lnWeb"),     QStringLiteral("lnEmail")};
    for (int i = 0; i < captions.size(); ++i) {
        auto *caption = new QLabel(captions.at(i), contactWgt);
        caption->setMinimumWidth(100);
        caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        caption->setStyleSheet(QStringLiteral("color: rgb(57, 57, 57);"));
        grid->addWidget(caption, i, 0);
        *edits.at(i) = new QLineEdit(contactWgt);
        (*edits.at(i))->setObjectName(names.at(i));
        (*edits.at(i))->setFixedHeight(RowHeight);
        grid->addWidget(*edits.at(i), i, 1);
    }
    contactColumn->addLayout(grid);
    addOtherWgt = new QWidget(contactWgt);
    addOtherWgt->setObjectName(QStringLiteral("addOtherWgt"));
    m_othersLayout = new QVBoxLayout(addOtherWgt);
    m_othersLayout->setSpacing(RowSpacing);
    m_othersLayout->setContentsMargins(0, 0, 0, 0);
    // No extra rows yet, so no height. doAddCompanyOther, doDeleteOthers and setData change this
    // height and that of contactWgt together, since both are fixed and would not grow by
    // themselves.
    addOtherWgt->setFixedHeight(0);
    contactColumn->addWidget(addOtherWgt);
    // six rows of 25 with 10 between them; the extra rows come on top of that
    contactWgt->setFixedHeight(6 * RowHeight + 5 * RowSpacing);
    root->addWidget(contactWgt);

    btnAddOthers = new Button(this);
    btnAddOthers->setObjectName(QStringLiteral("btnAddOthers"));
    btnAddOthers->setFixedSize(88, 40);
    root->addWidget(btnAddOthers);

    auto *microRow = new QHBoxLayout;
    auto *lbAddress_7 = new QLabel(QStringLiteral("官方微信："), this);
    lbAddress_7->setObjectName(QStringLiteral("lbAddress_7"));
    lbAddress_7->setMinimumWidth(100);
    lbAddress_7->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lbAddress_7->setStyleSheet(QStringLiteral("color: rgb(57, 57, 57);"));
    microRow->addWidget(lbAddress_7);
    // A holder of fixed size keeps the room for btnDelete, so that the row does not change when
    // the button is shown or hidden.
    auto *holder = new QWidget(this);
    holder->setFixedSize(200, 100);
    auto *holderRow = new QHBoxLayout(holder);
    holderRow->setContentsMargins(0, 0, 0, 0);
    btnMicro = new LabelButton(holder);
    btnMicro->setObjectName(QStringLiteral("btnMicro"));
    btnMicro->setFixedSize(100, 100);
    btnMicro->setAlignment(Qt::AlignCenter);
    holderRow->addWidget(btnMicro);
    btnDelete = new Button(holder);
    btnDelete->setObjectName(QStringLiteral("btnDelete"));
    holderRow->addWidget(btnDelete);
    holderRow->addStretch();
    microRow->addWidget(holder);
    microRow->addStretch();
    root->addLayout(microRow);
    root->addWidget(separator(QStringLiteral("label_5"), this));
}

void CompanyIntroduction::initUi()
{
    // Taken while there are no extra rows: 6 * 25 + 5 * 10 = 200. setData adds the height of the
    // extra rows to this base, so it must not be read again once rows exist.
    m_contactBaseHeight = contactWgt->height();
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint);
    listView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstVideo->setEditTriggers(QAbstractItemView::NoEditTriggers);

    m_btnReplace = new Button;
    m_btnReplace->setObjectName(QStringLiteral("btnReplace"));
    m_btnReplace->setFixedSize(75, 30);
    m_btnReplace->setImages(QStringLiteral(":images/card_replace.png"), QStringLiteral(":images/card_replace.png"),
                            QStringLiteral(":images/card_replace.png"));
    // The cast holds because setupForm creates lbTopImage as a TopPictureLabel; whoever changes
    // the class there must change the casts in this file too. setCorner also makes the label the
    // parent of the button, which was created without one.
    static_cast<TopPictureLabel *>(lbTopImage)->setCorner(m_btnReplace);

    spinBox->setMinimum(1);
    spinBox->setValue(12);

    const QString modify = QStringLiteral(":/images/company_modify.png");
    for (Button *button : {btnEdit, btnAdd, btnVideoAdd, btnAddress})
        button->setImages(modify, modify, modify);
    btnDelete->setImage(QStringLiteral(":/images/delete_2.png"));
    btnDelete->hide();
    btnAddOthers->setImage(QStringLiteral(":/images/order_add.png"));
    btnAddOthers->hide();
    btnShare->setImage(QStringLiteral(":/images/share_down.png"));
    btnShare->setText(QStringLiteral("信息共享到"));
    btnShare->setFixedSize(135, 25);

    textEdit->setReadOnly(true);
    btnBrand->setFixedSize(300, 25);
    btnBrand->setTextIndent(0);
    widget_font->hide();

    // Until a record is loaded, the setting NOmicro, which deleteMicro writes, decides between the
    // plus sign and the sample code.
    showMicro(QPixmap(Fendal::VSetting().value(QStringLiteral("NOmicro")).toBool()
                              ? QStringLiteral(":/images/plus_gray.png")
                              : QStringLiteral(":/images/weixin.jpg")));
    // Reading is the starting state: a click on the code picture does nothing until changeAddress
    // opens the contact section.
    btnMicro->setClickable(false);
    setContactEditable(false);

    video->hide();
    btnFont->hide();
    spinBox->hide();
}

void CompanyIntroduction::initConnections()
{
    connect(m_btnReplace, &Button::clicked, this, &CompanyIntroduction::changeImage);
    connect(btnEdit, &Button::clicked, this, &CompanyIntroduction::changeDetail);
    connect(btnAdd, &Button::clicked, this, &CompanyIntroduction::addCertificate);
    connect(btnAddress, &Button::clicked, this, &CompanyIntroduction::changeAddress);
    connect(btnMicro, QOverload<>::of(&LabelButton::clicked), this, &CompanyIntroduction::changeMicro);
    connect(btnVideoAdd, &Button::clicked, this, &CompanyIntroduction::addVideo);
    connect(btnDelete, &Button::clicked, this, &CompanyIntroduction::deleteMicro);
    connect(btnShare, &Button::clicked, this, &CompanyIntroduction::doShareSetting);
    connect(btnAddOthers, &Button::clicked, this, &CompanyIntroduction::doAddCompanyOther);
    connect(btnColor, &Button::clicked, this, &CompanyIntroduction::showColorDlg);
    connect(spinBox, QOverload<int>::of(&QSpinBox::valueChanged), this, &CompanyIntroduction::doFontSet);
}

// The edition decides between two ways of showing pictures at the top: the scroller with its
// manage button, or the single picture with m_btnReplace in its corner. The widgets of both exist
// either way, so the rest of the code can use them without testing for null.
void CompanyIntroduction::initEditionUi()
{
    if (EditionConfig::instance()->m_tovra) {
        lbTopImage->hide();
        connect(pushButtonTovraImageedit, &QPushButton::clicked, this,
                &CompanyIntroduction::manageCompanyIntroImage);
        lbCertificate->setText(QStringLiteral("员工风采"));
    } else {
        ImageScroller->hide();
        pushButtonTovraImageedit->hide();
    }
}

// Builds the style from m_color and m_fontSize. Colour 26, 108, 200 and size 12 give: color:
// rgb(26,108,200);font: 12pt "微软雅黑"; with the closing semicolon, so callers can append another
// property directly, and saveIntro cuts off that last character.
QString CompanyIntroduction::textStyle() const
{
    return QStringLiteral("color: rgb(%1,%2,%3);font: %4pt \"%5\";")
            .arg(m_color.red())
            .arg(m_color.green())
            .arg(m_color.blue())
            .arg(m_fontSize, QString::fromUtf8(kFamily));
}

ColorDlg *CompanyIntroduction::colorDialog() const
{
    return m_colorDlg;
}

// Gives the extra contact rows in display order and leaves out those already deleted, so callers
// need not test for null. Being a copy, the list stays valid while m_others changes.
QList<CompanyOtherModel *> CompanyIntroduction::otherRows() const
{
    QList<CompanyOtherModel *> rows;
    for (const QPointer<CompanyOtherModel> &row : m_others) {
        if (row)
            rows << row;
    }
    return rows;
}

// Hides the buttons that start an edit or open the share panel. Switching it off only clears the
// flag and shows nothing again. The flag is also read by setContactEditable, so the code picture
// stays unclickable even if the contact fields are opened.
void CompanyIntroduction::setViewOnly(bool on)
{
    m_viewOnly = on;
    if (!on)
        return;
    for (QWidget *widget : {static_cast<QWidget *>(btnAdd), static_cast<QWidget *>(btnAddress),
                            static_cast<QWidget *>(btnEdit), static_cast<QWidget *>(m_btnReplace),
                            static_cast<QWidget *>(btnVideoAdd), static_cast<QWidget *>(btnShare)})
        widget->hide();
    btnMicro->setClickable(false);
}

void CompanyIntroduction::hideBrandTitle()
{
    btnBrand->hide();
    lbBrand->hide();
}

void CompanyIntroduction::closeShareSetting()
{
    // doShareSetting is a toggle, so it may be called here only while the panel is open; otherwise
    // this would open it.
    if (!m_shareClosed)
        doShareSetting();
}

void CompanyIntroduction::emitIsEdit()
{
    // Sends true when none of the three sections is being edited. With the text open and the other
    // two closed it sends false. The video section is not part of the test.
    emit sIsEdit(!m_introEdit && !m_certificateEdit && !m_contactEdit);
}

void CompanyIntroduction::setContactEditable(bool on)
{
    for (QLineEdit *edit : {lnName, lnAddress, lnPhone, lnFax, lnWeb, lnEmail})
        edit->setReadOnly(!on);
    btnMicro->setClickable(on && !m_viewOnly);
}

// Gives the text section its editing look. changeDetail also calls this after a refused save,
// because saveIntro has by then put the reading look back. The read-only flag of the editor is set
// by changeDetail, not here.
void CompanyIntroduction::beginIntroEdit()
{
    widget_font->show();
    btnEdit->showFrame();
    const QString save = QStringLiteral(":/images/company_save.png");
    btnEdit->setImages(save, save, save);
    // textStyle ends with a semicolon, so the white background can follow directly; it marks the
    // field as open for typing.
    textEdit->setStyleSheet(textStyle() + QStringLiteral("background-color: rgb(255, 255, 255);"));
}

void CompanyIntroduction::beginContactEdit()
{
    btnDelete->show();
    btnAddOthers->show();
    // The mode is named like the text of an edit button: 保存 while the rows are being edited, 编辑
    // when they are only shown, as in saveContact.
    for (CompanyOtherModel *row : otherRows())
        row->setMode(QStringLiteral("保存"));
    const QString save = QStringLiteral(":/images/company_save.png");
    btnAddress->setImages(save, save, save);
}

void CompanyIntroduction::changeDetail()
{
    // The flag is flipped first and says what this press asks for: true opens the editor, false
    // saves. saveIntro waits for the answer, so its result can put the flag back before the
    // editor's state and sIsEdit are set from it.
    m_introEdit = !m_introEdit;
    if (m_introEdit) {
        beginIntroEdit();
    } else if (!saveIntro()) {
        // the refused text stays open for another try
        m_introEdit = true;
        beginIntroEdit();
    }
    textEdit->setReadOnly(!m_introEdit);
    emitIsEdit();
}

void CompanyIntroduction::changeAddress()
{
    m_contactEdit = !m_contactEdit;
    // Locks or opens the six fields before the save; locking them does not change their texts,
    // which saveContact then reads.
    setContactEditable(m_contactEdit);
    if (m_contactEdit)
        beginContactEdit();
    else
        saveContact();
    emitIsEdit();
}

void CompanyIntroduction::addCertificate()
{
    // Nothing is sent here on leaving the edit; sReloadData asks for the record of m_recordBrand
    // to be loaded again instead.
    m_certificateEdit = !m_certificateEdit;
    const QString picture =
            m_certificateEdit ? QStringLiteral(":/images/company_save.png") : QStringLiteral(":/images/company_modify.png");
    btnAdd->setImages(picture, picture, picture);
    listView->setEditable(m_certificateEdit);
    if (!m_certificateEdit)
        emit sReloadData(m_recordBrand);
    emitIsEdit();
}

void CompanyIntroduction::addVideo()
{
    m_videoEdit = !m_videoEdit;
    btnVideoAdd->setText(m_videoEdit ? QStringLiteral("保存") : QStringLiteral("编辑"));
    lstVideo->setEditable(m_videoEdit);
}

void CompanyIntroduction::changeImage()
{
    m_picToggle = !m_picToggle;
    if (m_picToggle)
        uploadPicture(QStringLiteral("2"), m_topPicIds.value(m_recordBrand));
}

void CompanyIntroduction::changeMicro()
{
    if (!m_contactEdit)
        return;
    // The returned id can be ignored, as uploadPicture stores a newly created one in m_microId
    // itself. With an empty m_microId a new record is made, otherwise the existing one is updated.
    // Type "0" is the code picture, "2" the top picture.
    uploadPicture(QStringLiteral("0"), m_microId);
}

// Closes the text, certificate and contact sections without sending anything. The three flags are
// reset directly and not through changeDetail or changeAddress, since those would save on the way
// out.
void CompanyIntroduction::mdfEditState()
{
    textEdit->setReadOnly(true);
    const QString modify = QStringLiteral(":/images/company_modify.png");
    btnAdd->setImages(modify, modify, modify);
    // The list is told only if it was being edited; otherwise it is left alone.
    if (m_certificateEdit)
        listView->setEditable(false);
    for (QLineEdit *edit : {lnName, lnAddress, lnPhone, lnFax, lnWeb, lnEmail})
        edit->setReadOnly(true);
    btnMicro->setClickable(false);
    m_introEdit = false;
    m_certificateEdit = false;
    m_contactEdit = false;
}

// Saves without toggling: m_contactEdit and m_introEdit keep their values here, and mdfEditState
// is what clears them together.
void CompanyIntroduction::saveAllEdit()
{
    // a section not being edited holds what the server has: nothing to send
    if (m_contactEdit)
        saveContact();
    if (m_introEdit)
        saveIntro();
}

void CompanyIntroduction::showColorDlg()
{
    if (!m_colorDlg) {
        // a window of its own kept above the page's window, which takes it along
        m_colorDlg = new ColorDlg(window());
        m_colorDlg->setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint
                                   | Qt::WindowMinimizeButtonHint | Qt::WindowStaysOnTopHint);
        // Closing only hides the dialog, so m_colorDlg stays valid and the next call shows the
        // same one again.
        m_colorDlg->setAttribute(Qt::WA_DeleteOnClose, false);
        connect(m_colorDlg, &ColorDlg::colorSelected, this, &CompanyIntroduction::doColorSet);
        // the page may go before its window: so does the dialog
        connect(this, &QObject::destroyed, m_colorDlg, &QObject::deleteLater);
    }
    // Set at each opening, because setData or loadLocalData may have changed the colour of the
    // text since the last time.
    m_colorDlg->setCurrentColor(m_color);
    m_colorDlg->show();
}

void CompanyIntroduction::doColorSet(const QColor &colour)
{
    // Shows the new colour at once, on the white background of the editing state. It reaches the
    // server with the next saveIntro, which reads m_color.
    m_color = colour;
    textEdit->setStyleSheet(textStyle() + QStringLiteral("background-color: rgb(255, 255, 255);"));
}

void CompanyIntroduction::doFontSet(int size)
{
    // Also runs when applyFontSize changes the spin box, not only on user input; it then paints
    // the white editing background, which the loading code replaces afterwards.
    m_fontSize = QString::number(size);
    textEdit->setStyleSheet(textStyle() + QStringLiteral("background-color: rgb(255, 255, 255);"));
}

// The layout and m_others have to stay in step: the order of m_others becomes the priority of the
// rows when saveContact sends them.
void CompanyIntroduction::addOtherRow(CompanyOtherModel *row)
{
    m_othersLayout->addWidget(row);
    m_others << row;
}

void CompanyIntroduction::doAddCompanyOther()
{
    // One row with its gap, 25 + 10 = 35. With no extra rows the contact block goes from 200 to
    // 235 and addOtherWgt from 0 to 35. Both need the same amount, as one lies inside the other.
    const int rowHeight = RowHeight + RowSpacing;
    contactWgt->setFixedHeight(contactWgt->height() + rowHeight);
    addOtherWgt->setFixedHeight(addOtherWgt->height() + rowHeight);
    auto *row = new CompanyOtherModel(this);
    connect(row, &CompanyOtherModel::sDelete, this, &CompanyIntroduction::doDeleteOthers);
    row->setMode(QStringLiteral("保存"));
    addOtherRow(row);
}

void CompanyIntroduction::doDeleteOthers()
{
    // The row is found through sender(), so this works only as a slot called by a row's signal.
    // The contains test keeps a second signal from the same row from taking its height off twice.
    auto *row = qobject_cast<CompanyOtherModel *>(sender());
    if (!row || !m_others.contains(row))
        return;
    m_othersLayout->removeWidget(row);
    // Taken out of the list at once, so that otherRows, and with it a save, no longer sees the
    // row. The object itself goes later by deleteLater, because it is still inside its own signal
    // here.
    m_others.removeAll(row);
    row->hide();
    row->deleteLater();
    const int rowHeight = RowHeight + RowSpacing;
    addOtherWgt->setFixedHeight(addOtherWgt->height() - rowHeight);
    contactWgt->setFixedHeight(contactWgt->height() - rowHeight);
}

void CompanyIntroduction::doShareSetting()
{
    // m_shareClosed tells which way the toggle goes. Closing comes first and returns, so it saves
    // nothing; only opening goes on to save the open sections.
    if (!m_shareClosed) {
        btnShare->setImage(QStringLiteral(":/images/share_down.png"));
        if (m_share)
            m_share->hide();
        m_shareClosed = true;
        return;
    }
    // only a section being edited goes out: an untouched page, or the
    // sample texts of a brand without data, is nothing to save
    if (m_introEdit) {
        // changeDetail and not saveIntro: it also leaves the editing state, and after a refusal it
        // sets m_introEdit again, which is what the next test reads.
        changeDetail();
        // refused: the panel would share the old profile
        if (m_introEdit)
            return;
    }
    if (m_contactEdit)
        changeAddress();
    // The panel is created on first use and kept, with its signals connected once. The brand is
    // handed over at each opening, since it can change in between.
    if (!m_share) {
        m_share = new ShareSettingWidget(this);
        connect(m_share, &ShareSettingWidget::sClicked, this, &CompanyIntroduction::shareClicked);
        // left by Escape: the next press opens it again
        connect(m_share, &QDialog::rejected, this, [this] {
            btnShare->setImage(QStringLiteral(":/images/share_down.png"));
            m_shareClosed = true;
        });
    }
    btnShare->setImage(QStringLiteral(":/images/share_up.png"));
    m_share->move(btnShare->x() + 30, btnShare->y() + btnShare->height());
    m_share->setBrand(m_brand);
    m_share->show();
    m_share->raise();
    m_shareClosed = false;
}

void CompanyIntroduction::shareClicked()
{
    emit sShareClicked();
    btnShare->setImage(QStringLiteral(":/images/share_down.png"));
    if (m_share)
        m_share->hide();
    m_shareClosed = true;
}

void CompanyIntroduction::mousePressEvent(QMouseEvent *event)
{
    // The button's corner is mapped to page coordinates, those of event->pos(). The share area
    // reaches 20 pixels below the button: with a height of 25 and its top at 10 it covers y from
    // 10 to 55. A press there sends no sMouseClicked; a press elsewhere on the page does.
    const QPoint origin = btnShare->mapTo(this, QPoint(0, 0));
    const int x = event->pos().x();
    const int y = event->pos().y();
    const bool onShare = x >= origin.x() && x <= origin.x() + btnShare->width() && y >= origin.y()
                         && y <= origin.y() + btnShare->height() + 20;
    if (!onShare)
        emit sMouseClicked();
    QWidget::mousePressEvent(event);
}

// --- saving and pictures ------------------------------------------------

bool CompanyIntroduction::saveIntro()
{
    // the refusal below is a dialog of this page
    const DialogScope inDialog(this);
    textEdit->setStyleSheet(QStringLiteral("border:0px;background-color: rgb(255, 255, 255);"));
    widget_font->hide();
    btnEdit->setFrameShape(QFrame::NoFrame);
    const QString modify = QStringLiteral(":/images/company_modify.png");
    btnEdit->setImages(modify, modify, modify);
    QString style = textStyle();
    style.chop(1);
    textEdit->setStyleSheet(style);

    const QString text = textEdit->toPlainText();
    // The form applyColorText reads back, such as "26,108,200".
    const QString colour =
            QStringLiteral("%1,%2,%3").arg(m_color.red()).arg(m_color.green()).arg(m_color.blue());
    // The values are copied before the request, so the signal at the end reports exactly what was
    // sent, with the brand it was sent for.
    const QString brand = m_brand;
    const QString size = m_fontSize;
    QString answer;
    {
        // The guard and the wait cursor live in this block only, so both have ended before the
        // warning below opens. A guard that was not obtained means the button is already busy with
        // a save.
        SendGuard::Scope guard(btnEdit);
        if (!guard)
            return false;
        WaitCursor wait;
        answer = cardEndpoint()->runCmd(Fendal::VCommand(QStringLiteral("update_company_profile"))
                                                .add(QStringLiteral("company_profile"), text)
                                                .add(QStringLiteral("brand"), brand)
                                                .add(QStringLiteral("color"), colour)
                                                .add(QStringLiteral("font"), size),
                                        false);
    }
    if (answer != QLatin1String("yes")) {
        // the editor's copy keeps what the server holds
        WarnDlg warn(window());
        warn.setTitle(QStringLiteral("提示"));
        warn.setText(QStringLiteral("保存失败"));
        warn.hideCancelButton();
        warn.exec();
        return false;
    }
    emit sChangeIntro(text, colour, size, brand);
    return true;
}

// Collects the contact data, puts the section back to its reading look and posts it without
// waiting. sChangeContact goes out later, when the server has answered "yes".
void CompanyIntroduction::saveContact()
{
    m_contact.clear();
    btnDelete->hide();
    btnAddOthers->hide();
    const QString modify = QStringLiteral(":/images/company_modify.png");
    btnAddress->setImages(modify, modify, modify);
    const QList<CompanyOtherModel *> rows = otherRows();
    for (CompanyOtherModel *row : rows)
        row->setMode(QStringLiteral("编辑"));

    QVariantMap basic;
    // These names are those of the save request and differ from the ones setData reads: "name"
    // here is "company_name" there, "phone" is "telephone" and "mailAddress" is "email". A new
    // field needs both.
    basic.insert(QStringLiteral("name"), lnName->text());
    basic.insert(QStringLiteral("address"), lnAddress->text());
    basic.insert(QStringLiteral("phone"), lnPhone->text());
    basic.insert(QStringLiteral("fax"), lnFax->text());
    basic.insert(QStringLiteral("website"), lnWeb->text());
    basic.insert(QStringLiteral("mailAddress"), lnEmail->text());
    QVariantList others;
    for (int i = 0; i < rows.size(); ++i) {
        others << QVariantMap{{QStringLiteral("name"), rows.at(i)->name()},
                              {QStringLiteral("value"), rows.at(i)->value()},
                              {QStringLiteral("priority"), QString::number(i)}};
    }
    m_contact.insert(QStringLiteral("basic_info"), basic);
    m_contact.insert(QStringLiteral("others"), others);

    bool ok = false;
    QByteArray body = Fendal::VCommand::formData(::serialize(m_contact, ok));
    // the contact button stays off until the answer; a save asked meanwhile
    // (all edits, the share panel) would send the same fields once more
    if (!SendGuard::begin(btnAddress))
        return;
    QNetworkReply *reply = cardEndpoint()->postData(
            Fendal::VCommand(QStringLiteral("update_company_info")).add(QStringLiteral("brand"), m_brand), body);
    // A guard that has begun must be ended on each way out: by hand when there is no reply,
    // otherwise together with the reply through endWith. If one were left out, the button would
    // stay off.
    if (!reply) {
        SendGuard::end(btnAddress);
        return;
    }
    Fendal::VNetwork::limitWait(reply);
    // what was sent travels with the request: a later edit or brand does not change it
    const QVariantMap sent = m_contact;
    const QString recordBrand = m_recordBrand;
    Fendal::VReply::onFinished(reply, this, [this, sent, recordBrand](QNetworkReply *finished) {
        const QString answer = QString::fromUtf8(finished->readAll());
        if (answer != QLatin1String("yes")) {
            // the editor page would show unsaved data as saved
            qDebug() << "update_company_info....error";
            return;
        }
        emit sChangeContact(sent, recordBrand);
    });
    SendGuard::endWith(btnAddress, reply);
}

// Lets the user choose a picture, makes sure it has a record on the server, queues the upload and
// shows the picture from the local copy without waiting for it. Returns the given id if nothing
// was chosen, the file cannot be loaded or the brand changed, an empty string if no record could
// be created, and otherwise the id used.
QString CompanyIntroduction::uploadPicture(const QString &type, const QString &id)
{
    // the chooser and the messages below let answers in: a reload must not
    // free this page until they have returned
    const DialogScope inDialog(this);
    const QString brand = m_brand;
    const QString recordBrand = m_recordBrand;
    Fendal::VSetting setting;
    const QString chosen = FileChooser::openFile(
            parentWidget(), QStringLiteral("选择图片"), StartFolder::Pictures,
            FileFilter::of(QStringLiteral("格式"), {QStringLiteral("*.jpg"), QStringLiteral("*.png")}));
    if (chosen.isEmpty() || !PublicFunc::getInstance()->checkPictureLoadable(chosen))
        return id;
    // another brand came onto the page meanwhile: `id` is not its picture
    if (m_brand != brand || m_recordBrand != recordBrand)
        return id;

    QString pictureId = id;
    bool isNew = false;
    // No id means the brand has no record for this picture yet. With an id this step is skipped
    // and the existing record gets the new file.
    if (pictureId.isEmpty()) {
        const QString answer = cardEndpoint()
                                       ->runCmd(Fendal::VCommand(QStringLiteral("insert_image"))
                                                        .add(QStringLiteral("type"), type)
                                                        .add(QStringLiteral("brand"), brand),
                                                false)
                                       .trimmed();
        bool ok = false;
        const qlonglong number = answer.toLongLong(&ok);
        // an empty or timed-out answer is no id either
        if (!ok || number <= 0 || answer != QString::number(number)) {
            WarnDlg warn(window());
            warn.setTitle(QStringLiteral("提示"));
            warn.setText(QStringLiteral("保存出错"));
            warn.hideCancelButton();
            warn.exec();
            return QString();
        }
        pictureId = answer;
        isNew = true;
        // the next replacement of this brand's picture updates this record
        if (type == QLatin1String("0")) {
            m_microId = pictureId;
        } else if (type == QLatin1String("2")) {
            // changeImage looks the id up here by m_recordBrand, and setData keeps an entry that
            // exists, so the new id is used again when the brand comes back.
            m_topPicIds.insert(recordBrand, pictureId);
            m_topPicId = pictureId;
        }
    }

    // The key serves as the file's URL in the notify request, as the name for the upload and as
    // the source of both cache paths below, so the local copies are found later under the URL in
    // the record.
    const QString key = PublicFunc::uniquePictureName(pictureId, chosen, QStringLiteral("card_photo"));
    const QString notify = cardEndpoint()->getServerUrl()
            + Fendal::VCommand(QStringLiteral("update_image"))
                      .add(QStringLiteral("id"), pictureId)
                      .add(QStringLiteral("name"), QFileInfo(chosen).completeBaseName())
                      .add(QStringLiteral("url"), key)
                      .toString();
    UploadThread *queue = UploadThread::getInstance();
    // The task is queued here, but startUpload is called only after the cache files have been
    // written and the page shows the picture.
    queue->addTask(notify, chosen, QStringLiteral("card_photo"), pictureId, key, isNew);

    const QString suffix = PublicFunc::getInstance()->pictureSizeSuffix(key);
    const QString cache = PhotoManager::cachePathForUrl(key);
    const QString thumb = PhotoManager::cachePathForSizedUrl(key, suffix);
    QDir().mkpath(QFileInfo(cache).absolutePath());
    QDir().mkpath(QFileInfo(thumb).absolutePath());
    // QFile::copy does not overwrite, so an older file of the same name has to be removed first.
    // The same holds for the thumbnail below.
    QFile::remove(cache);
    // A second variable, so that `chosen` keeps the user's path, whose suffix is still needed
    // below, while the cache and the display use the prepared file.
    QString prepared = chosen;
    PublicFunc::saveScaledImage(prepared);
    QFile::copy(prepared, cache);
    const QImage picture(prepared);
    // QImage::save takes the format from the suffix. The temporary name is the thumbnail path plus
    // the suffix of the chosen file, such as ".png", so the format is known even if the thumbnail
    // path itself ends in something else.
    const QString temporary = thumb + QLatin1Char('.') + QFileInfo(chosen).suffix();
    // The old thumbnail is replaced only once the new one, 400 high, has been written, so a failed
    // save leaves it in place.
    if (!picture.isNull() && picture.scaledToHeight(400, Qt::SmoothTransformation).save(temporary)) {
        QFile::remove(thumb);
        QFile::copy(temporary, thumb);
        QFile::remove(temporary);
    }

    if (type == QLatin1String("0")) {
        setting.setValue(QStringLiteral("microFileUrl"), cache);
        showMicro(QPixmap::fromImage(picture));
    } else if (!picture.isNull()) {
        const QSize size = topPictureSize(picture.size());
        static_cast<TopPictureLabel *>(lbTopImage)
                ->setPicture(QPixmap::fromImage(picture.scaled(size, Qt::IgnoreAspectRatio)), size);
    }
    queue->startUpload();
    // Full picture first, thumbnail second: both are keys, not local paths. `brand` is the one
    // from the start of the method, the brand the picture was chosen for.
    emit sChangePic(key, key + suffix, type, brand);
    return pictureId;
}

// Asks first, then sends the request without waiting. The brand is compared twice, after the
// question and again when the answer comes, because the page can be refilled during either wait.
void CompanyIntroduction::deleteMicro()
{
    const DialogScope inDialog(this);
    const QString brand = m_brand;
    {
        ConfirmDlg confirm(window());
        confirm.setTitle(QStringLiteral("确认删除"));
        confirm.setText(QStringLiteral("确认删除二维码？"));
        if (confirm.exec() != QDialog::Accepted)
            return;
    }
    // a reload under the question put another brand on the page: the user
    // did not ask to delete its code
    if (m_brand != brand)
        return;
    if (!SendGuard::begin(btnDelete))
        return;
    QNetworkReply *reply = cardEndpoint()->getData(
            Fendal::VCommand(QStringLiteral("delete_micro")).add(QStringLiteral("brand"), brand));
    if (!reply) {
        SendGuard::end(btnDelete);
        return;
    }
    Fendal::VNetwork::limitWait(reply);
    Fendal::VReply::onFinished(reply, this, [this, brand](QNetworkReply *finished) {
        if (QString::fromUtf8(finished->readAll()) != QLatin1String("yes")) {
            // refused: the QR code stays on the page
            const DialogScope inDialog(this);
            WarnDlg warn(window());
            warn.setTitle(QStringLiteral("提示"));
            warn.setText(QStringLiteral("删除失败"));
            warn.hideCancelButton();
            warn.exec();
            return;
        }
        if (m_brand != brand)
            return;
        // With the id gone, the next upload creates a new record instead of updating the deleted
        // one. The plus sign invites the user to add a code.
        m_microId.clear();
        showMicro(QPixmap(QStringLiteral(":/images/plus_gray.png")));
        btnDelete->hide();
        Fendal::VSetting().setValue(QStringLiteral("NOmicro"), true);
    });
    SendGuard::endWith(btnDelete, reply);
}

// Fills the scroller for m_brand, so m_brand must be set before the call. Pictures in the cache
// appear at once and the others when their download ends, so the order on screen can differ from
// the order of the list.
void CompanyIntroduction::loadCompanyIntroImage()
{
    const QString answer = cardEndpoint()->runCmd(
            Fendal::VCommand(QStringLiteral("tovra_get_company_intro_image")).add(QStringLiteral("brand"), m_brand),
            false);
    bool ok = false;
    const QVariantList list = ::parse(answer, ok).toList();
    // Cleared before the answer is checked: after an unreadable answer the scroller is empty and
    // does not go on showing another brand's pictures.
    ImageScroller->clearImages();
    if (!ok)
        return;
    for (const QVariant &value : list) {
        const QString fileUrl = value.toMap().value(QStringLiteral("file_url")).toString();
        if (fileUrl.isEmpty())
            continue;
        const QString local = PhotoManager::cachePathForUrl(fileUrl);
        if (QFile::exists(local)) {
            ImageScroller->addImage(local);
            continue;
        }
        auto *info = new ImageDownloadInfo;
        info->url = fileUrl;
        info->localPath = local;
        info->kind = 0;
        ImageDownloadTask *task = ImageDownloadTask::create(info);
        if (!task)
            continue;
        // The download can outlive the scroller; the QPointer is then null and the picture stays
        // only in the cache. The connection is made before addTask, so that a quick finish is not
        // missed.
        QPointer<VXImageScroller> scroller = ImageScroller;
        connect(task, &ImageDownloadTask::downloadFinished, this, [scroller, local] {
            if (scroller)
                scroller->addImage(local);
        });
        DownloadManager::getInstance()->addTask(task);
    }
}

void CompanyIntroduction::manageCompanyIntroImage()
{
    const DialogScope inDialog(this);
    const QString brand = m_brand;
    VXCompanyIntroImageManager manager(brand, window());
    // a page that moved on to another brand meanwhile loaded that brand's pictures
    if (manager.exec() == VXCompanyIntroImageManager::ChangedResult && m_brand == brand)
        loadCompanyIntroImage();
}

// --- loading -----------------------------------------------------------

void CompanyIntroduction::releaseOtherRows()
{
    for (const QPointer<CompanyOtherModel> &row : qAsConst(m_others)) {
        if (!row)
            continue;
        m_othersLayout->removeWidget(row);
        row->hide();
        row->deleteLater();
    }
    m_others.clear();
}

void CompanyIntroduction::showSampleTexts()
{
    // shown as hints, never as the brand's text: a save sends only what was typed
    const QList<QPair<QLineEdit *, QString>> samples{
            {lnName, QStringLiteral("某某家居有限公司")},  {lnAddress, QStringLiteral("某省某市某区某路 1 号")},
            {lnPhone, QStringLiteral("0000-00000000")},   {lnWeb, QStringLiteral("www.example.com")},
            {lnEmail, QStringLiteral("service@example.com")}, {lnFax, QStringLiteral("0000-00000000")}};
    for (const auto &sample : samples) {
        // A placeholder shows only while the field is empty, so the text of the previous brand has
        // to go first.
        sample.first->clear();
        sample.first->setPlaceholderText(sample.second);
    }
    textEdit->clear();
    textEdit->setPlaceholderText(QStringLiteral("在这里介绍贵公司的历史、产品与服务。"));
}

// Needed before real data is filled in: a field that is empty in the record would otherwise show
// the sample as if it belonged to the brand.
void CompanyIntroduction::hideSampleTexts()
{
    for (QLineEdit *edit : {lnName, lnAddress, lnPhone, lnFax, lnWeb, lnEmail})
        edit->setPlaceholderText(QString());
    textEdit->setPlaceholderText(QString());
}

void CompanyIntroduction::applyColorText(const QString &text)
{
    // Reads the form saveIntro writes: "26,108,200" gives red 26, green 108 and blue 200. Only a
    // text of exactly three parts is taken, and a part that is not a number counts as 0.
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() == 3)
        m_color = QColor(parts.at(0).toInt(), parts.at(1).toInt(), parts.at(2).toInt());
}

void CompanyIntroduction::applyFontSize(const QString &size)
{
    // An empty size stands for 12. When setValue changes the spin box, doFontSet runs at once,
    // writes the box's value back to m_fontSize and paints the white editing background. The box
    // limits the value, so "0" becomes 1. Callers therefore set the style sheet after this call,
    // not before.
    m_fontSize = size.isEmpty() ? QStringLiteral("12") : size;
    spinBox->setValue(m_fontSize.toInt());
}

// The code picture is shown whole in its square in its own shape: a
// scaled label would stretch a picture that is not square.
void CompanyIntroduction::showMicro(const QPixmap &picture)
{
    // The label has a fixed size of 100 x 100, so size() is right even before the page is laid
    // out; a picture of 400 x 200 becomes 100 x 50. A null picture is passed on unscaled and
    // empties the label.
    btnMicro->setPixmap(picture.isNull() ? picture
                                         : picture.scaled(btnMicro->size(), Qt::KeepAspectRatio,
                                                          Qt::SmoothTransformation));
}

void CompanyIntroduction::showTopPicture(const QString &file)
{
    const QPixmap picture(file);
    // A file that does not decode changes nothing on the page, and the height test protects the
    // division in topPictureSize.
    if (picture.isNull() || picture.height() == 0)
        return;
    const QSize size = topPictureSize(picture.size());
    static_cast<TopPictureLabel *>(lbTopImage)->setPicture(picture.scaled(size, Qt::IgnoreAspectRatio), size);
}

// Replaces everything shown with the record of `brand`. The order counts: ids and extra rows of
// the brand before go first, then the brand is set, and then the parts that depend on it are
// filled.
void CompanyIntroduction::setData(const QVariantMap &record, const QString &brand)
{
    // the ids of the brand shown before are not this brand's pictures
    m_microId.clear();
    m_topPicId.clear();
    showMicro(QPixmap(QStringLiteral(":/images/plus_gray.png")));
    // The brand of the record on the page, used for reload and contact signals and as key of
    // m_topPicIds. m_brand below goes into the requests; loadLocalData sets only that one.
    m_recordBrand = brand;
    releaseOtherRows();
    if (brand == QLatin1String("basic")) {
        lbBrand->hide();
        btnBrand->setText(QStringLiteral("公司简介"));
    } else {
        btnBrand->setText(brand);
    }
    btnBrand->setTextColor(QStringLiteral("blue"));
    btnBrand->setFont(QFont(QString::fromUtf8(kFamily), 14));
    m_brand = brand;
    if (EditionConfig::instance()->m_tovra)
        loadCompanyIntroImage();
    listView->setBrand(brand);
    lstVideo->setBrand(brand);

    const QVariantMap information = record.value(QStringLiteral("information")).toMap();
    // A brand without an information part gets the samples as hints, with black text in size 12,
    // so that it does not take over the colour and size of the brand before.
    if (!information.isEmpty()) {
        hideSampleTexts();
        lnName->setText(information.value(QStringLiteral("company_name")).toString());
        lnAddress->setText(information.value(QStringLiteral("address")).toString());
        lnPhone->setText(information.value(QStringLiteral("telephone")).toString());
        lnWeb->setText(information.value(QStringLiteral("website")).toString());
        lnEmail->setText(information.value(QStringLiteral("email")).toString());
        lnFax->setText(information.value(QStringLiteral("fax")).toString());
        textEdit->setPlainText(information.value(QStringLiteral("company_profile")).toString());
        applyColorText(information.value(QStringLiteral("color")).toString());
        applyFontSize(information.value(QStringLiteral("font")).toString());
    } else {
        showSampleTexts();
        m_color = QColor(0, 0, 0);
        applyFontSize(QStringLiteral("12"));
    }
    // After applyFontSize on purpose: that call can run doFontSet, which sets the white editing
    // background, and this line puts the reading style back.
    textEdit->setStyleSheet(textStyle());

    const QVariantList others = record.value(QStringLiteral("others")).toList();
    // Set from the number of rows and not added to the old height, so switching brands does not
    // pile heights up. Two rows give 2 * 35 = 70, and the contact block becomes 200 + 70 = 270.
    addOtherWgt->setFixedHeight(others.size() * (RowHeight + RowSpacing));
    contactWgt->setFixedHeight(m_contactBaseHeight + addOtherWgt->height());
    for (const QVariant &entry : others) {
        auto *row = new CompanyOtherModel(this);
        row->setMode(QStringLiteral("编辑"));
        row->setData(entry.toMap());
        // Connected for loaded rows as for new ones, so both can be deleted in the same way.
        connect(row, &CompanyOtherModel::sDelete, this, &CompanyIntroduction::doDeleteOthers);
        addOtherRow(row);
    }

    listView->clearItems();
    lstVideo->clearItems();
    bool topSeen = false;
    // The type decides where a picture goes: 0 is the code picture, 1 a certificate, 2 the top
    // picture. Other types are passed over here.
    for (const QVariant &value : record.value(QStringLiteral("photo")).toList()) {
        const QVariantMap photo = value.toMap();
        const QString id = photo.value(QStringLiteral("id")).toString();
        const int type = photo.value(QStringLiteral("type")).toInt();
        const QString fileUrl = photo.value(QStringLiteral("file_url")).toString();
        const QString local = PhotoManager::cachePathForUrl(fileUrl);
        if (type == 1) {
            fetchIfMissing(fileUrl, local);
            listView->addItem(id.toInt(), QPixmap(local), fileUrl);
        } else if (type == 2) {
            topSeen = true;
            // An id already known for the brand is kept, for instance one that uploadPicture has
            // just received from insert_image.
            if (!m_topPicIds.contains(brand))
                m_topPicIds.insert(brand, id);
            // Asked for before showTopPicture reads the cache file in the lines below; the other
            // two branches keep the same order.
            fetchIfMissing(fileUrl, local);
            m_topPicId = id;
            showTopPicture(local);
        } else if (type == 0) {
            fetchIfMissing(fileUrl, local);
            m_microId = id;
            showMicro(QPixmap(fileUrl.isEmpty() ? QStringLiteral(":/images/plus_gray.png") : local));
        }
    }
    // Without this, a brand that has no top picture would go on showing the one of the brand
    // before.
    if (!topSeen)
        showTopPicture(QStringLiteral(":images/introduce.jpg"));
}

// Fills the page from the local tables and the picture cache and requests no missing picture,
// unlike setData. The share button is hidden for this kind of display.
void CompanyIntroduction::loadLocalData(const QString &brand)
{
    m_microId.clear();
    m_topPicId.clear();
    btnShare->hide();
    m_brand = brand;
    btnBrand->setFont(QFont(QString::fromUtf8(kFamily), 14));
    QSqlDatabase db = Fendal::VDataBase::getInstance()->getDataBase();
    // For "basic" the first row of some other brand takes its place, if there is one; otherwise
    // m_brand stays "basic". The queries below use m_brand, not the argument.
    if (brand == QLatin1String("basic")) {
        QSqlQuery query(db);
        query.prepare(QStringLiteral("select * from company_information where brand_name != ?"));
        query.addBindValue(QStringLiteral("basic"));
        if (query.exec() && query.next())
            m_brand = query.value(QStringLiteral("brand_name")).toString();
    }
    if (m_brand == QLatin1String("basic")) {
        btnBrand->setText(QStringLiteral("公司简介"));
        lbBrand->hide();
    } else {
        btnBrand->setText(brand);
    }
    btnBrand->setTextColor(QStringLiteral("blue"));

    QString id;
    {
        QSqlQuery query(db);
        query.prepare(QStringLiteral("select * from company_information where brand_name = ?"));
        // The brand name is bound as a value, so quotes inside it cannot break the statement.
        query.addBindValue(m_brand);
        if (query.exec() && query.next()) {
            hideSampleTexts();
            // The extra contact rows are stored under the id of the information row, not under the
            // brand name, so the id is kept for the next query.
            id = query.value(QStringLiteral("id")).toString();
            lnName->setText(query.value(QStringLiteral("company_name")).toString());
            lnAddress->setText(query.value(QStringLiteral("address")).toString());
            lnPhone->setText(query.value(QStringLiteral("telephone")).toString());
            lnWeb->setText(query.value(QStringLiteral("website")).toString());
            lnEmail->setText(query.value(QStringLiteral("email")).toString());
            lnFax->setText(query.value(QStringLiteral("fax")).toString());
            textEdit->setPlainText(query.value(QStringLiteral("company_profile")).toString());
            applyColorText(query.value(QStringLiteral("color")).toString());
            applyFontSize(query.value(QStringLiteral("font")).toString());
            // Comes after applyFontSize for the same reason as in setData: doFontSet may have set
            // the editing background.
            textEdit->setStyleSheet(textStyle());
        } else {
            showSampleTexts();
        }
    }
    {
        QSqlQuery query(db);
        query.prepare(QStringLiteral("select * from company_information_other  where company_info_id = ?"));
        query.addBindValue(id);
        if (query.exec()) {
            while (query.next()) {
                auto *row = new CompanyOtherModel(this);
                row->setMode(QStringLiteral("编辑"));
                row->setNameValue(query.value(QStringLiteral("name")).toString(),
                                  query.value(QStringLiteral("value")).toString());
                addOtherRow(row);
            }
        }
    }
    QSqlQuery query(db);
    query.prepare(QStringLiteral("select * from company_photo  where brand_name = ?"));
    query.addBindValue(m_brand);
    // The lists are emptied before the query runs, so a failed query leaves them empty instead of
    // showing another brand's pictures.
    listView->clearItems();
    lstVideo->clearItems();
    if (!query.exec())
        return;
    while (query.next()) {
        const QString photoId = query.value(QStringLiteral("id")).toString();
        const int type = query.value(QStringLiteral("type")).toInt();
        const QString local = PhotoManager::cachePathForUrl(query.value(QStringLiteral("file_url")).toString());
        const QPixmap picture(local);
        if (type == 0) {
            m_microId = photoId;
            showMicro(picture);
        } else if (type == 1) {
            // A certificate whose file is not in the cache is left out, while a video below is
            // listed even without a preview picture.
            if (!picture.isNull())
                listView->addItem(photoId.toInt(), picture, query.value(QStringLiteral("file_url")).toString());
        } else if (type == 2) {
            m_topPicId = photoId;
            // Both tests come before topPictureSize, which divides by the height. The picture is
            // passed on in full size, and the label scales it when drawing.
            if (!picture.isNull() && picture.height() > 0)
                static_cast<TopPictureLabel *>(lbTopImage)->setPicture(picture, topPictureSize(picture.size()));
        } else if (type == 3) {
            lstVideo->addItem(photoId.toInt(), picture, QString());
        }
    }
}

/*
 * Builds the picture inbox window and wires its parts together. Confirming makes the picture list
 * take its selection; the list answers with sImages, which sendImages() passes on to the opener. A
 * drop on a dealer name runs the other way: once the service has filed it, sSaveDone has the
 * picture list delete those pictures from the inbox. setTextFields() turns the window from
 * choosing pictures to assigning them, and m_assignMode then decides which signal leaves and
 * whether confirming closes the window. buildForm() has to run before the constructor hides or
 * connects the widgets, since it makes them.
 */
#include "mobilephoto.h"

#include "button.h"
#include "mobileclientview.h"
#include "mobileview.h"
#include "titlebar.h"
#include "vsetting.h"

#include <QAction>
#include <QApplication>
#include <QDesktopWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

using Fendal::VSetting;

// Q_INIT_RESOURCE must not be used inside a namespace, so this wrapper stands outside the unnamed
// one below. The call registers the pictures even when they are linked from a static library,
// where the linker could otherwise drop them.
static void initMobilePhotoResources()
{
    Q_INIT_RESOURCE(mobilephoto);
}

namespace {
QLabel *boldText(const QString &text, QWidget *parent, const QString &colour = QString())
{
    auto *label = new QLabel(text, parent);
    QFont font = label->font();
    font.setPointSize(16);
    font.setBold(true);
    label->setFont(font);
    // Without a colour the label gets no style sheet of its own and keeps what it inherits.
    if (!colour.isEmpty())
        label->setStyleSheet(QStringLiteral("color: %1;").arg(colour));
    return label;
}

QLabel *picture(const QString &path, const QSize &size, QWidget *parent)
{
    auto *label = new QLabel(parent);
    // scaled() ignores the aspect ratio by default, so the size asked for is the size shown: a
    // file of 100 by 100 asked for as 85 by 75 is squeezed to 85 by 75.
    label->setPixmap(QPixmap(path).scaled(size));
    return label;
}

Button *makeButton(const QString &name, const QString &text, const QString &normal, const QString &pressed,
                   QWidget *parent)
{
    auto *button = new Button(parent);
    button->setObjectName(name);
    button->setImages(normal, pressed, pressed);
    button->setText(text);
    return button;
}
} // namespace

MobilePhoto::MobilePhoto(QWidget *parent)
    : QWidget(parent)
{
    initMobilePhotoResources();
    buildForm();
    // Closing deletes the window, so an opener that keeps a pointer to it needs one that notices,
    // such as a QPointer.
    setAttribute(Qt::WA_DeleteOnClose);
    setAcceptDrops(false);
    // The tip and the dealer column belong to the assignment mode and wait hidden for
    // setTextFields().
    m_textWidget->hide();
    m_clientWidget->hide();
    m_title->setDialogMode(1);

    connect(m_btnYes, &Button::clicked, this, &MobilePhoto::confirm);
    connect(m_btnNo, &Button::clicked, this, &MobilePhoto::cancel);
    connect(m_btnRefresh, &Button::clicked, m_lstView, &MobileView::refresh);
    // A direct connection within one thread: sendImages() has run by the time takeSelected()
    // returns, which confirm() relies on before it closes the window.
    connect(m_lstView, &MobileView::sImages, this, &MobilePhoto::sendImages);
    connect(m_listWidget, &MobileClientView::sSaveDone, m_lstView, &MobileView::delPhoto);
    connect(m_btnClose, &Button::clicked, this, &MobilePhoto::closeTextWidget);
}

void MobilePhoto::buildForm()
{
    resize(905, 626);
    setMinimumSize(900, 600);
    setAutoFillBackground(true);

    auto *outer = new QVBoxLayout(this);
    outer->setSpacing(0);
    outer->setContentsMargins(3, 0, 3, 3);

    m_title = new TitleBar(this);
    m_title->setObjectName(QStringLiteral("title"));
    m_title->setMinimumWidth(900);
    m_title->setFixedHeight(25);
    outer->addWidget(m_title);

    auto *header = new QWidget(this);
    header->setObjectName(QStringLiteral("widget"));
    header->setFixedHeight(80);
    header->setStyleSheet(QStringLiteral("background-color: rgb(170, 170, 170);"));
    auto *headerRow = new QHBoxLayout(header);
    // Only the margins above and below go, the style's own stay left and right. The header is 80
    // high and its tallest picture 75, so just 5 are left to spare.
    headerRow->setContentsMargins(headerRow->contentsMargins().left(), 0, headerRow->contentsMargins().right(), 0);
    headerRow->addStretch();
    headerRow->addWidget(boldText(tr("扫一扫加好友"), header));
    headerRow->addWidget(picture(QStringLiteral(":/images/weixin.jpg"), QSize(85, 75), header));
    headerRow->addWidget(picture(QStringLiteral(":/images/arrow.png"), QSize(40, 30), header));
    headerRow->addWidget(boldText(tr("输入："), header));
    m_lblCode = new QLabel(header);
    m_lblCode->setObjectName(QStringLiteral("lblCode"));
    headerRow->addWidget(m_lblCode);
    headerRow->addWidget(picture(QStringLiteral(":/images/arrow.png"), QSize(40, 30), header));
    headerRow->addWidget(boldText(tr("拍照到Vomix"), header, QStringLiteral("black")));
    headerRow->addStretch();
    m_btnRefresh = makeButton(QStringLiteral("btnRefresh"), tr("刷新"), QStringLiteral(":/images/yes_button.png"),
                              QStringLiteral(":/images/yes_button_press.png"), header);
    m_btnRefresh->setTextColor(QStringLiteral("white"));
    headerRow->addWidget(m_btnRefresh);
    outer->addWidget(header);

    auto *body = new QHBoxLayout;
    body->setSpacing(0);
    outer->addLayout(body);
    auto *left = new QVBoxLayout;
    body->addLayout(left);
    // The list asks for its pictures in its own constructor, so the first load is under way before
    // the rest of the form exists.
    m_lstView = new MobileView(this);
    m_lstView->setObjectName(QStringLiteral("lstView"));
    // The full view opened by zooming gets this window's parent, not this window, as its parent.
    m_lstView->setViewerParent(parentWidget());
    left->addWidget(m_lstView);

    m_buttonWidget = new QWidget(this);
    m_buttonWidget->setObjectName(QStringLiteral("buttonWidget"));
    auto *buttonRow = new QHBoxLayout(m_buttonWidget);
    buttonRow->setContentsMargins(buttonRow->contentsMargins().left(), 5, buttonRow->contentsMargins().right(), 5);
    buttonRow->addStretch();
    QFont buttonFont(QStringLiteral("微软雅黑"));
    buttonFont.setPointSize(11);
    m_btnYes = makeButton(QStringLiteral("btnYes"), tr("确定"), QStringLiteral(":/images/yes_button.png"),
                          QStringLiteral(":/images/yes_button_press.png"), m_buttonWidget);
    m_btnYes->setFixedSize(69, 29);
    m_btnYes->setFont(buttonFont);
    m_btnYes->setTextColor(QStringLiteral("white"));
    buttonRow->addWidget(m_btnYes);
    buttonRow->addItem(new QSpacerItem(20, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    m_btnNo = makeButton(QStringLiteral("btnNo"), tr("取消"), QStringLiteral(":/images/cancel.png"),
                         QStringLiteral(":/images/cancel_press.png"), m_buttonWidget);
    m_btnNo->setFixedSize(69, 29);
    m_btnNo->setFont(buttonFont);
    m_btnNo->setTextColor(QStringLiteral("black"));
    buttonRow->addWidget(m_btnNo);
    buttonRow->addItem(new QSpacerItem(30, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    left->addWidget(m_buttonWidget);

    m_textWidget = new QWidget(this);
    m_textWidget->setObjectName(QStringLiteral("textWidget"));
    auto *textRow = new QHBoxLayout(m_textWidget);
    textRow->addStretch();
    auto *tip = new QLabel(m_textWidget);
    tip->setText(tr("<span style=\"font-size:14pt; color:#aa0000;\">小提示：</span>"
                    "<span style=\"font-size:14pt; color:#000000;\">选中物流单拖放到右边经销商名上进行分配。</span>"));
    textRow->addWidget(tip);
    m_btnClose = new Button(m_textWidget);
    m_btnClose->setObjectName(QStringLiteral("btnClose"));
    m_btnClose->setFixedSize(30, 30);
    m_btnClose->setImages(QStringLiteral(":images/Close.png"), QStringLiteral(":images/Close.png"),
                          QStringLiteral(":images/Close.png"));
    textRow->addWidget(m_btnClose);
    textRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    left->addWidget(m_textWidget);

    m_clientWidget = new QWidget(this);
    m_clientWidget->setObjectName(QStringLiteral("clientWidget"));
    m_clientWidget->setFixedWidth(150);
    auto *clientColumn = new QVBoxLayout(m_clientWidget);
    auto *caption = new QLabel(tr("经销商"), m_clientWidget);
    caption->setMinimumSize(150, 30);
    caption->setAlignment(Qt::AlignCenter);
    clientColumn->addWidget(caption);
    m_listWidget = new MobileClientView(m_clientWidget);
    m_listWidget->setObjectName(QStringLiteral("listWidget"));
    clientColumn->addWidget(m_listWidget);
    body->addWidget(m_clientWidget);

    setStyleSheet(QStringLiteral("background-color : QColor (63, 63 , 63, 255)"));
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint);
    // Half of the space left over goes to each side: on a desktop of 1920 by 1080 the window of
    // 905 by 626 lands at 507, 227, as integer division drops the odd half.
    const QRect desktop = QApplication::desktop()->geometry();
    move((desktop.width() - width()) / 2, (desktop.height() - height()) / 2);
    m_title->setTitle(tr("来自微信的图片"));
    // The label reads this text as HTML, so the stored value is escaped: a "<" or "&" in it shows
    // as that character instead of being taken for markup.
    m_lblCode->setText(QStringLiteral("<font family = 微软雅黑 color=black size=6><b> ")
                       + VSetting().value(QStringLiteral("telephone")).toString().toHtmlEscaped()
                       + QStringLiteral("</b></font>"));
}

void MobilePhoto::confirm()
{
    // The pictures must go out before close(), which starts the deletion of this window. In the
    // assignment mode it stays open for further drops.
    m_lstView->takeSelected();
    if (!m_assignMode)
        close();
}

void MobilePhoto::cancel()
{
    close();
}

void MobilePhoto::sendImages(QStringList thumbs, QStringList files)
{
    // One selection sends one of the two signals, never both. Nothing checks for an empty
    // selection, so a receiver has to expect two empty lists.
    if (m_assignMode)
        emit sLogisticsImages(thumbs, files, QStringLiteral("s"));
    else
        emit sImages(thumbs, files);
}

void MobilePhoto::setTextFields(const QMap<QString, QString> &clients)
{
    m_clients = clients;
    m_assignMode = true;
    m_buttonWidget->hide();
    // setClients() clears the dealer list first, so calling this again replaces the names instead
    // of adding to them.
    m_listWidget->setClients(clients);
    m_clientWidget->show();
    // Once closeTextWidget() has stored true, the tip stays away in windows opened later too.
    if (!VSetting().value(QStringLiteral("text_widget_close")).toBool())
        m_textWidget->show();
}

void MobilePhoto::closeTextWidget()
{
    VSetting().setValue(QStringLiteral("text_widget_close"), true);
    // This only hides the tip: WA_DeleteOnClose is set on the window, not on m_textWidget, so the
    // pointer stays valid.
    m_textWidget->close();
}

void MobilePhoto::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    // The pen is 5 wide and centred on the widget's edge, so about half of it is cut off and some
    // 3 pixels remain. The outer layout leaves margins of 3 at the left, right and bottom for
    // them; a wider frame needs wider margins there.
    painter.setPen(QPen(QColor(65, 65, 65), 5));
    painter.drawRect(0, 0, width() - 1, height() - 1);
}

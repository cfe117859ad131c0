/*
 * Builds a frameless dialog that covers the screen's available area, with a centred panel for
 * previewing a background picture and choosing its placement. setPicture supplies the starting
 * picture, doUpload swaps in a chosen file, and both end in changeState, which redraws the preview
 * from m_picture. Nothing is stored here: doConfirm hands the file name, kind, placement and
 * new-file flag to the opener through sChangeDone, while other ways out go through reject and send
 * sClose.
 */
#include "backsetdlg.h"

#include "button.h"
#include "filechooser.h"
#include "filefilter.h"
#include "photomanager.h"
#include "publicfunc.h"
#include "vsetting.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// The rules find their widgets by object name, so each "#" name has to match a setObjectName call
// or a name passed to the two helpers below. A renamed widget loses its look without an error.
const char *const backSetStyleSheet =
        "*{font-family:\"Microsoft YaHei\";font-size:14px;}\n"
        "#BackSetDlg{background-color:rgba(0,0,0,200);}\n"
        "#topWidget{background-color:rgb(254,58,0);border-top-left-radius:5px;border-top-right-radius:5px;}\n"
        "#lblTitle{color:white;font-size:16px;}\n"
        "#btnClose{background-image:url(\":images/product_close.png\");background-repeat:no-repeat;"
        "background-position:center;}\n"
        "#operWidget,#mainWidget{background-color:white;}\n"
        "#buttonsWidget{background-color:white;border-bottom-left-radius:5px;border-bottom-right-radius:5px;}\n"
        "#btnChange{border:1px solid #DEDEDE;}\n"
        "#btnChange:hover{background-color:#FE3400;}\n"
        "#lbImage{background-color:black;}\n"
        "#btnYes,#btnNo{border-radius:5px;padding-left:30px;}\n"
        "#btnYes{background-color:#FE4500;}\n"
        "#btnNo{background-color:#DADADA;}";

QWidget *backSetPart(const QString &name, QWidget *parent)
{
    auto *widget = new QWidget(parent);
    widget->setObjectName(name);
    // With this attribute a widget paints the background that the style sheet gives it.
    widget->setAttribute(Qt::WA_StyledBackground);
    return widget;
}

Button *backSetButton(const QString &name, int w, int h, const QString &caption, QWidget *parent)
{
    auto *button = new Button(parent);
    button->setObjectName(name);
    button->setFixedSize(w, h);
    button->setText(caption);
    return button;
}

} // namespace

BackSetDlg::BackSetDlg(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("BackSetDlg"));
    resize(887, 684);
    setStyleSheet(QString::fromLatin1(backSetStyleSheet));
    setWindowTitle(QStringLiteral("Vomix"));

    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("panel"));
    panel->setFixedWidth(680);

    QWidget *topWidget = backSetPart(QStringLiteral("topWidget"), panel);
    topWidget->setFixedHeight(45);
    m_lblTitle = new QLabel(tr("更换背景"), topWidget);
    m_lblTitle->setObjectName(QStringLiteral("lblTitle"));
    m_btnClose = backSetButton(QStringLiteral("btnClose"), 30, 30, QString(), topWidget);
    auto *topRow = new QHBoxLayout(topWidget);
    topRow->setContentsMargins(20, 0, 20, 0);
    topRow->addWidget(m_lblTitle);
    topRow->addStretch();
    topRow->addWidget(m_btnClose);

    QWidget *operWidget = backSetPart(QStringLiteral("operWidget"), panel);
    operWidget->setFixedHeight(80);
    auto *positionLabel = new QLabel(tr("图片位置"), operWidget);
    positionLabel->setObjectName(QStringLiteral("label"));
    m_cbxState = new QComboBox(operWidget);
    m_cbxState->setObjectName(QStringLiteral("cbxState"));
    // The box index is passed on as the placement mode, so the order of these entries has to
    // follow PublicFunc::ComposeMode.
    m_cbxState->addItems({ tr("填充"), tr("适应"), tr("拉伸"), tr("平铺"), tr("居中") });
    // Set before the signal is connected at the end of the constructor, so it does not call
    // changeState.
    m_cbxState->setCurrentIndex(PublicFunc::Stretch);
    m_btnChange = backSetButton(QStringLiteral("btnChange"), 90, 40, tr("更换背景"), operWidget);
    m_btnChange->setAlignment(Qt::AlignCenter);
    auto *operRow = new QHBoxLayout(operWidget);
    operRow->setSpacing(15);
    operRow->setContentsMargins(20, 0, 10, 0);
    operRow->addWidget(positionLabel);
    operRow->addWidget(m_cbxState);
    operRow->addStretch();
    operRow->addWidget(m_btnChange);

    QWidget *mainWidget = backSetPart(QStringLiteral("mainWidget"), panel);
    m_lbImage = new QLabel(mainWidget);
    m_lbImage->setObjectName(QStringLiteral("lbImage"));
    m_lbImage->setFixedSize(640, 360);
    m_lbImage->setAlignment(Qt::AlignCenter);
    m_lbImage->setMargin(0);
    auto *imageRow = new QHBoxLayout(mainWidget);
    imageRow->addWidget(m_lbImage, 0, Qt::AlignCenter);

    QWidget *buttonsWidget = backSetPart(QStringLiteral("buttonsWidget"), panel);
    buttonsWidget->setMinimumHeight(80);
    m_btnYes = backSetButton(QStringLiteral("btnYes"), 100, 40, tr("确 定"), buttonsWidget);
    m_btnYes->setTextColor(QStringLiteral("white"));
    m_btnNo = backSetButton(QStringLiteral("btnNo"), 100, 40, tr("取 消"), buttonsWidget);
    auto *buttonRow = new QHBoxLayout(buttonsWidget);
    buttonRow->setSpacing(20);
    buttonRow->addStretch();
    buttonRow->addWidget(m_btnYes);
    buttonRow->addWidget(m_btnNo);
    buttonRow->addStretch();

    auto *panelColumn = new QVBoxLayout(panel);
    panelColumn->setSpacing(0);
    panelColumn->setContentsMargins(0, 0, 0, 0);
    panelColumn->addWidget(topWidget);
    panelColumn->addWidget(operWidget);
    panelColumn->addWidget(mainWidget);
    panelColumn->addWidget(buttonsWidget);

    auto *outer = new QGridLayout(this);
    outer->addWidget(panel, 0, 0, Qt::AlignCenter);

    setWindowFlags(Qt::FramelessWindowHint);
    // primaryScreen() is null when no screen is present; the size from resize() then stays.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());

    connect(m_btnYes, &Button::clicked, this, &BackSetDlg::doConfirm);
    connect(m_btnNo, &Button::clicked, this, &BackSetDlg::doClose);
    connect(m_btnClose, &Button::clicked, this, &BackSetDlg::doClose);
    connect(m_btnChange, &Button::clicked, this, &BackSetDlg::doUpload);
    connect(m_cbxState, qOverload<int>(&QComboBox::currentIndexChanged), this, &BackSetDlg::changeState);
}

// With an id, the picture is read from the local cache path of its URL; without one, a built-in
// picture for the kind is shown. The new-file flag is cleared, so it is true only after a file is
// picked in doUpload.
void BackSetDlg::setPicture(const QString &id, const QString &kind, const QString &url, int state)
{
    m_id = id;
    m_kind = kind;
    m_isNew = false;
    if (!id.isEmpty()) {
        m_fileName = PhotoManager::cachePathForUrl(url);
        m_picture = QPixmap(m_fileName);
    } else {
        m_picture = QPixmap(kind == QLatin1String("1") ? QStringLiteral(":/images/login_bg1.jpg")
                                                        : QStringLiteral(":/images/home_bg.jpg"));
    }
    changeState(state);
}

// Serves both the box's signal and direct calls, which is why it also sets the box to the given
// state. Without a picture it returns early, leaving box and preview alone.
void BackSetDlg::changeState(int state)
{
    if (m_picture.isNull())
        return;
    {
        // the preview is drawn once below, not again from the box's signal
        const QSignalBlocker quiet(m_cbxState);
        m_cbxState->setCurrentIndex(state);
    }
    // The preview works on a copy at a fifth of the width, so m_picture keeps its full size for
    // the next change of placement. A picture 3200 wide becomes 640, the label's width. qMax
    // matters below 5 pixels, where the division gives 0 and scaling would return a null pixmap.
    QPixmap preview = m_picture.scaledToWidth(qMax(1, m_picture.width() / 5), Qt::SmoothTransformation);
    PublicFunc::composePixmap(preview, state, m_lbImage->width(), m_lbImage->height());
    m_lbImage->setPixmap(preview);
}

// The new file is held in locals until it has been checked, saved and loaded. A failure at any
// step therefore leaves the former picture, file name and flag in place together.
void BackSetDlg::doUpload()
{
    // Qt's chooser separates patterns with blanks; "*.jpg;*.png" would match no file
    QString path = FileChooser::openFile(this, tr("选择图片"), StartFolder::Pictures,
                                                FileFilter::of(tr("格式"), {QStringLiteral("*.jpg"), QStringLiteral("*.png")}));
    if (!PublicFunc::getInstance()->checkPictureLoadable(path))
        return;
    if (!PublicFunc::saveScaledImage(path)) {
        qWarning("BackSetDlg: the chosen picture could not be copied to %s", qPrintable(path));
        return;
    }
    // Loading can still fail after the earlier steps, and a null pixmap must not replace the
    // picture on show.
    const QPixmap picture(path);
    if (picture.isNull())
        return;
    m_fileName = path;
    m_picture = picture;
    m_isNew = true;
    // A newly chosen file starts out stretched, whatever placement the former picture had.
    changeState(PublicFunc::Stretch);
}

// The signal goes out before accept(), so directly connected slots run while the dialog is still
// open. accept() does not pass through reject(), so sClose is not sent.
void BackSetDlg::doConfirm()
{
    emit sChangeDone(m_fileName, m_kind, m_cbxState->currentIndex(), m_isNew);
    accept();
}

void BackSetDlg::doClose()
{
    reject();
}

// QDialog calls this virtual method for Escape, and doClose calls it for both buttons, so sClose
// is sent from this one place.
void BackSetDlg::reject()
{
    // 取消, the close button and Escape all leave without a change
    emit sClose();
    QDialog::reject();
}

// Raising applies only while the dialog is a child widget, not a window of its own. isAncestorOf()
// is false for a null pointer, so the dialog also takes the focus when no widget has it; if one of
// its own children has the focus, that child keeps it.
void BackSetDlg::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // kept from one use to the next, it lies under whatever its window laid
    // over itself since: it comes up above it again
    if (!isWindow())
        raise();
    // laid over its window, it takes the keys itself
    if (!isAncestorOf(QApplication::focusWidget()))
        setFocus(Qt::OtherFocusReason);
}

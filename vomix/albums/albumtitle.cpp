/*
 * Builds the album toolbar and turns button presses into signals. The captions of the hot-area and
 * description buttons double as state: a save caption on either means editing is under way, which
 * doSaveConfirm reads before it lets the viewer close. sAddArea and sAddDesp carry the current
 * caption, and the reset methods put the add captions back.
 */
#include "albumtitle.h"

#include "confirmdlg.h"
#include "imagetextbutton.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QSpacerItem>

namespace {

// These texts are compared as well as shown, so set and test a caption through the same constant
// and tr(), or doSaveConfirm will no longer match it.
const char AddAreaText[] = "添加热点";
const char SaveAreaText[] = "保存热点";
const char AddDespText[] = "添加描述";
const char SaveDespText[] = "保存描述";

} // namespace

AlbumTitle::AlbumTitle(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("AlbumTitle"));
    resize(890, 100);
    setMinimumSize(40, 40);
    setMaximumHeight(200);
    setStyleSheet(QStringLiteral("font: 75 12pt \"微软雅黑\";"));

    auto *layout = new QHBoxLayout(this);
    layout->addItem(new QSpacerItem(30, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    m_btnBack = new QPushButton(this);
    m_btnBack->setObjectName(QStringLiteral("btnBack"));
    m_btnBack->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_btnBack->setFixedSize(60, 60);
    m_btnBack->setStyleSheet(QStringLiteral("background:transparent;border:0px;"
                                            "background-image:url(:/images/product_back_new.png);"
                                            "background-repeat:no-repeat;"));
    layout->addWidget(m_btnBack);
    // The expanding spacer takes up the spare width, which keeps the back button at the left and
    // the picture buttons at the right.
    layout->addItem(new QSpacerItem(719, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_buttonLayout = new QHBoxLayout;
    // Eight buttons of 100 pixels with seven gaps of 12 need 884 pixels.
    m_buttonLayout->setSpacing(12);
    layout->addLayout(m_buttonLayout);
    layout->addItem(new QSpacerItem(20, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));

    // addButton appends to m_buttonLayout, so the layout has to exist by now, and the order of
    // these calls is the order from left to right.
    m_setCover = addButton(tr("设为封面"), QStringLiteral(":/images/icon6.png"));
    m_addPage = addButton(tr("添加页面"), QStringLiteral(":/images/icon5.png"));
    m_delPage = addButton(tr("删除页面"), QStringLiteral(":/images/icon4.png"));
    m_addArea = addButton(tr(AddAreaText), QStringLiteral(":/images/icon3.png"));
    m_qrCode = addButton(tr("二维码"), QStringLiteral(":/images/product_QR_code.png"));
    m_qqShare = addButton(tr("分享到QQ"), QStringLiteral(":/images/qqshare.png"));
    m_addDesp = addButton(tr(AddDespText), QStringLiteral(":/images/icon2.png"));
    m_addTag = addButton(tr("添加标签"), QStringLiteral(":/images/icon1.png"));

    connect(m_setCover, &ImageTextButton::pressed, this, &AlbumTitle::sSetCover);
    connect(m_addPage, &ImageTextButton::pressed, this, &AlbumTitle::sAddPage);
    connect(m_delPage, &ImageTextButton::pressed, this, &AlbumTitle::sDelPage);
    // This press and the description one go through a slot, since their signals carry the caption;
    // the others are joined signal to signal.
    connect(m_addArea, &ImageTextButton::pressed, this, &AlbumTitle::doClickedArea);
    connect(m_qrCode, &ImageTextButton::pressed, this, &AlbumTitle::sCreateQRCode);
    connect(m_qqShare, &ImageTextButton::pressed, this, &AlbumTitle::sQQShare);
    connect(m_addDesp, &ImageTextButton::pressed, this, &AlbumTitle::doClickedDesp);
    connect(m_addTag, &ImageTextButton::pressed, this, &AlbumTitle::sAddContent);
    connect(m_btnBack, &QPushButton::clicked, this, &AlbumTitle::sClose);
}

ImageTextButton *AlbumTitle::addButton(const QString &caption, const QString &picture)
{
    QPen pen(QBrush(QColor(255, 255, 255)), 2.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    QFont font(QStringLiteral("微软雅黑"));
    font.setPointSize(12);
    auto *button = new ImageTextButton(this);
    button->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    button->setFixedSize(100, 100);
    button->setText(caption);
    button->setImageFileName(picture);
    button->setTextPen(pen);
    button->setTextFont(font);
    button->setSpace(10);
    m_buttonLayout->addWidget(button, 0, Qt::AlignCenter);
    return button;
}

void AlbumTitle::hideTitle()
{
    hide();
}

// Showing the bar puts the add caption back on the hot-area button; the description caption stays
// as it was.
void AlbumTitle::showTitle()
{
    show();
    m_addArea->setText(tr(AddAreaText));
    m_addArea->update();
}

void AlbumTitle::doClickedArea()
{
    emit sAddArea(m_addArea->text());
}

void AlbumTitle::doClickedDesp()
{
    emit sAddDesp(m_addDesp->text());
}

void AlbumTitle::doSaveConfirm()
{
    // One save caption is enough to ask. A dialog result other than Accepted returns without
    // sClose; with both add captions up, sClose goes out at once.
    if (m_addArea->text() == tr(SaveAreaText) || m_addDesp->text() == tr(SaveDespText)) {
        ConfirmDlg dialog(window());
        dialog.setTitle(tr("确认退出"));
        dialog.setText(tr("编辑的内容尚未保存，确认退出？"));
        if (dialog.exec() != QDialog::Accepted)
            return;
    }
    emit sClose();
}

void AlbumTitle::showSearchWidget()
{
}

void AlbumTitle::doSearch()
{
}

// Leaves the back, QR code and QQ share buttons. A child hidden explicitly stays hidden when
// showTitle shows the bar.
void AlbumTitle::hideEditButtons()
{
    for (ImageTextButton *button : { m_setCover, m_addPage, m_delPage, m_addArea, m_addDesp, m_addTag })
        button->hide();
}

void AlbumTitle::resetDespText()
{
    m_addDesp->setText(tr(AddDespText));
    m_addDesp->update();
}

void AlbumTitle::resetEditTexts()
{
    m_addArea->setText(tr(AddAreaText));
    m_addDesp->setText(tr(AddDespText));
    m_addArea->update();
    m_addDesp->update();
}

/*
 * The crop editor's window: it loads a photo from disk or from the server, lets the user frame
 * parts of it, and hands out each named cut-out through cropDone. setRemotePicture must come
 * before loadPicture, which needs the address and the fallback when the local file is unreadable.
 * A new frame brings up the buttons that preview, confirm or drop it. Confirmed cut-outs collect
 * in m_pictures, which nextClick and preClick page through in the preview.
 */
#include "cropwidget.h"

#include "backonescape.h"
#include "button.h"
#include "cropscene.h"
#include "cropview.h"
#include "httpfile.h"
#include "photomanager.h"
#include "renamedlg.h"
#include "showfullview.h"
#include "titlebar.h"
#include "viewresources.h"
#include "vnetwork.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QSpacerItem>
#include <QVBoxLayout>

CropWidget::CropWidget(QWidget *parent)
    : QWidget(parent)
{
    ViewResources::ensureLoaded();

    setObjectName(QStringLiteral("CropWidget"));
    setWindowTitle(QStringLiteral("Form"));
    // Changing window flags hides a widget that is already on show, so this belongs here, before
    // the first show.
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    resize(551, 286);

    auto *verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(0, 0, 0, 0);

    title = new TitleBar(this);
    title->setObjectName(QStringLiteral("title"));
    verticalLayout->addWidget(title);

    widget_2 = new QWidget(this);
    widget_2->setObjectName(QStringLiteral("widget_2"));
    widget_2->setFixedHeight(40);
    widget_2->setStyleSheet(QStringLiteral("QWidget#widget_2{background-image: url(:/images/head.png)};"));
    verticalLayout->addWidget(widget_2);

    m_view = new CropView(this);
    m_view->setObjectName(QStringLiteral("view"));
    m_view->setStyleSheet(QStringLiteral("background-color: rgb(99, 99, 99);"));
    verticalLayout->addWidget(m_view);

    auto *horizontalLayout3 = new QHBoxLayout(widget_2);
    horizontalLayout3->setObjectName(QStringLiteral("horizontalLayout_3"));
    horizontalLayout3->setContentsMargins(0, 0, 0, 0);

    auto *horizontalLayout2 = new QHBoxLayout;
    horizontalLayout2->setObjectName(QStringLiteral("horizontalLayout_2"));
    btnBack = new Button(widget_2);
    btnBack->setObjectName(QStringLiteral("btnBack"));
    btnBack->setFixedSize(40, 40);
    btnBack->setImages(QStringLiteral(":images/retreat_exit.png"), QStringLiteral(":images/retreat_enter.png"),
                       QStringLiteral(":images/retreat_press.png"));
    horizontalLayout2->addWidget(btnBack);
    lblName = new QLabel(widget_2);
    lblName->setObjectName(QStringLiteral("lblName"));
    lblName->setStyleSheet(QStringLiteral("color: rgb(255, 255, 255);"));
    horizontalLayout2->addWidget(lblName);
    horizontalLayout2->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    horizontalLayout3->addLayout(horizontalLayout2);

    btnDel = new Button(widget_2);
    btnDel->setObjectName(QStringLiteral("btnDel"));
    btnDel->setFixedSize(32, 32);
    btnDel->setImage(QStringLiteral(":images/no.png"));
    horizontalLayout3->addWidget(btnDel);
    horizontalLayout3->addItem(new QSpacerItem(20, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    btnYes = new Button(widget_2);
    btnYes->setObjectName(QStringLiteral("btnYes"));
    btnYes->setFixedSize(32, 32);
    btnYes->setImage(QStringLiteral(":images/ok.png"));
    horizontalLayout3->addWidget(btnYes);

    auto *horizontalLayout = new QHBoxLayout;
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->addItem(new QSpacerItem(331, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    btnView = new Button(widget_2);
    btnView->setObjectName(QStringLiteral("btnView"));
    btnView->setMinimumSize(60, 40);
    btnView->setText(QStringLiteral("预览"));
    btnView->setTextColors(QStringLiteral("lightgray"), QStringLiteral("lightblue"), QStringLiteral("lightblue"));
    horizontalLayout->addWidget(btnView);
    horizontalLayout3->addLayout(horizontalLayout);

    // This replaces the size set above with the primary screen's usable area. The layout is then
    // run at once, as it would otherwise wait for the event loop and the view would still have its
    // old size.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    setGeometry(area);
    verticalLayout->activate(); // pictures are fitted to the view's final size

    // The arrows are in no layout and are placed by hand from the screen area. Being created after
    // the view, they are stacked above it. On a 1920 wide area the right one starts at x = 1840
    // and leaves 20 pixels free beside it.
    m_leftArrow = new Button(this);
    m_leftArrow->setObjectName(QStringLiteral("btnLeft"));
    m_leftArrow->setImages(QStringLiteral(":images/left_exit.png"), QStringLiteral(":images/left_press.png"),
                           QStringLiteral(":images/left_press.png"));
    m_leftArrow->setFixedSize(60, area.height() - 25);
    m_leftArrow->move(0, 50);
    m_leftArrow->hide();
    m_rightArrow = new Button(this);
    m_rightArrow->setObjectName(QStringLiteral("btnRight"));
    m_rightArrow->setImages(QStringLiteral(":images/right.png"), QStringLiteral(":images/right_press.png"),
                            QStringLiteral(":images/right_press.png"));
    m_rightArrow->setFixedSize(60, area.height() - 25);
    m_rightArrow->move(area.width() - 80, 50);
    m_rightArrow->hide();

    setFrameButtonsVisible(false);

    connect(btnBack, &Button::clicked, this, &CropWidget::doClose);
    BackOnEscape::install(this, [this] { doClose(); });
    connect(btnView, &Button::clicked, this, &CropWidget::doView);
    connect(btnYes, &Button::clicked, this, &CropWidget::doConfirm);
    connect(btnDel, &Button::clicked, this, &CropWidget::doDelete);
    // These arrows only pass their clicks on; paging through the cut-outs belongs to the preview's
    // own arrows, which doView connects to preClick and nextClick.
    connect(m_leftArrow, &Button::clicked, this, &CropWidget::sPreClick);
    connect(m_rightArrow, &Button::clicked, this, &CropWidget::sNextClick);
    connect(m_view, &CropView::sNewItem, this, &CropWidget::newItem);
    // Return in the scene takes the same way as the confirm button, name dialog included.
    connect(m_view, &CropView::sSave, this, &CropWidget::doConfirm);
}

// Only stores the values; nothing is loaded until loadPicture runs.
void CropWidget::setRemotePicture(const QString &address, const QString &fallbackPath)
{
    m_remoteAddress = address;
    m_fallbackPath = fallbackPath;
}

// These three buttons act on the current frame, so they appear with a new frame and go when it is
// confirmed or dropped.
void CropWidget::setFrameButtonsVisible(bool visible)
{
    btnDel->setVisible(visible);
    btnYes->setVisible(visible);
    btnView->setVisible(visible);
}

void CropWidget::loadPicture(const QString &path)
{
    // Decoding the file catches a missing file as well as one that is not a picture.
    if (!QImage(path).isNull()) {
        m_picturePath = path;
        m_view->showPicture(path);
        emit setImgDone();
    } else {
        // The fallback is on show while the download runs, and stays if that fails. An address of
        // two single quotes counts as empty.
        m_view->showPicture(m_fallbackPath);
        if (!m_remoteAddress.isEmpty() && m_remoteAddress != QLatin1String("''")) {
            auto *file = new HttpFile(false, this);
            if (m_download)
                m_download->deleteLater();
            m_download = file;
            connect(file, &HttpFile::sDownloadProcess, this, &CropWidget::doDownloadProcess);
            connect(file, &HttpFile::downLoadOver, this, &CropWidget::downLoadDone);
            const QString address = Fendal::VNetwork::getInstance(QStringLiteral("defalut"))->getServerRootPath()
                    + QLatin1Char('/') + m_remoteAddress;
            // Set before the download starts, so that downLoadDone finds the right path even if it
            // is called before downloadToFile returns.
            m_downloadPath = path;
            if (file->downloadToFile(address, path, QString()).isEmpty()) {
                // No picture came: the half-drawn progress must not stay.
                m_view->setProgress(0.0f);
                m_view->viewport()->update();
            }
        }
    }
    setFrameButtonsVisible(false);
}

void CropWidget::doDownloadProcess(qint64 received, qint64 total, HttpFile *)
{
    // An unknown total, which Qt reports as -1, gives 0 and so no overlay, and the test also
    // prevents a division by zero. 512 of 2048 bytes give 0.25, shown as 25%.
    m_view->setProgress(total > 0 ? float(received) / float(total) : 0.0f);
    // repaint draws at once, where update would wait for control to return to the event loop.
    m_view->viewport()->repaint();
}

void CropWidget::downLoadDone()
{
    // The file the download wrote; the cache name of the address only when
    // no download of ours is known.
    const QString path = m_downloadPath.isEmpty() ? PhotoManager::cachePathForUrl(m_remoteAddress) : m_downloadPath;
    if (QImage(path).isNull()) {
        // An error page served in place of the picture is no picture.
        m_view->setProgress(0.0f);
        m_view->viewport()->update();
        return;
    }
    // showPicture also resets the progress, so only the failure branch above has to do that
    // itself. m_picturePath changes only after the file has proved readable.
    m_view->showPicture(path);
    m_picturePath = path;
    emit setImgDone();
}

void CropWidget::doConfirm()
{
    RenameDlg dialog(window());
    dialog.setLabelText(QStringLiteral("请输入产品名:"));
    // Any result but 1 leaves the frame and its buttons as they are, so the user can go on
    // adjusting.
    if (dialog.exec() != 1)
        return;

    setFrameButtonsVisible(false);
    // The cut-out must be taken first: keepCutArea removes the frame, and without one cutOut
    // returns a null image.
    const QImage picture = m_view->cutOut();
    m_view->keepCutArea();
    // Added before the signal goes out, so a receiver that pages through the preview already finds
    // the new picture.
    m_pictures.append(picture);
    emit cropDone(picture, dialog.text());
}

// Drops the frame without adding to m_pictures; areas cut out earlier stay white.
void CropWidget::doDelete()
{
    setFrameButtonsVisible(false);
    m_view->clearCutArea();
}

void CropWidget::doView()
{
    // Made once and reused. Connecting again on each call would make one arrow click step several
    // times.
    if (!m_preview) {
        m_preview = new ShowFullView(this);
        // As a child widget the viewer would be drawn inside this one; the flag makes it a window
        // of its own that this widget still owns.
        m_preview->setWindowFlags(m_preview->windowFlags() | Qt::Window);
        connect(m_preview, &ShowFullView::sPreClick, this, &CropWidget::preClick);
        connect(m_preview, &ShowFullView::sNextClick, this, &CropWidget::nextClick);
    }
    m_preview->setPixmap(QPixmap::fromImage(m_view->cutOut()));
    // The frame on show is not confirmed yet and has no place in the list, so there is nothing to
    // page to.
    m_preview->setArrowsVisible(false, false);
    m_preview->show();
}

void CropWidget::newItem()
{
    setFrameButtonsVisible(true);
}

void CropWidget::showListPicture()
{
    // Does nothing before the first preview, or while the position names no entry of the list.
    if (m_preview && m_position >= 0 && m_position < m_pictures.size())
        m_preview->setPixmap(QPixmap::fromImage(m_pictures.at(m_position)));
}

void CropWidget::nextClick()
{
    // Stops at the last entry. With three cut-outs, a step from 1 to 2 passes false as the second
    // arrow flag, and a further click returns here.
    if (m_position + 1 >= m_pictures.size())
        return;
    ++m_position;
    showListPicture();
    if (m_preview)
        m_preview->setArrowsVisible(true, m_position < m_pictures.size() - 1);
}

void CropWidget::preClick()
{
    if (m_position <= 0)
        return;
    --m_position;
    showListPicture();
    // After a step back there is an entry to go forward to, so the second flag is simply true; the
    // first turns false on reaching position 0.
    if (m_preview)
        m_preview->setArrowsVisible(m_position > 0, true);
}

void CropWidget::doClose()
{
    // Cuts the connections from the download's signals, so late progress or a late finish no
    // longer reaches the closed editor. This alone does not stop the transfer.
    if (m_download)
        m_download->disconnect();
    close();
}

void CropWidget::addCrop()
{
}

void CropWidget::doCrop()
{
    // The view does nothing here while it has no photo.
    m_view->addCropItem();
}

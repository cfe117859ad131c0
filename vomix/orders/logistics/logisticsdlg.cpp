/*
 * Lists one dealer's logistics pictures for a period and adds new ones from the computer or the
 * phone. setClient comes first, since its id goes into the list request and into each record
 * saved. Computer files are uploaded, recorded and cached locally one by one in doAdd; phone
 * pictures go through LogisticsUtil, which answers in saveDone. Both paths end by refreshing the
 * list view when something was saved.
 */
#include "logisticsdlg.h"

#include "button.h"
#include "factoryscreenhead.h"
#include "filechooser.h"
#include "filefilter.h"
#include "httpfile.h"
#include "logisticsutil.h"
#include "logisticsview.h"
#include "mobilephoto.h"
#include "photomanager.h"
#include "publicfunc.h"
#include "titlebar.h"
#include "vcommand.h"
#include "vnetwork.h"
#include "vsetting.h"
#include "waitcursor.h"
#include "warndlg.h"
#include "xdateedit.h"

#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// Makes the two add buttons look like links: blue text, underlined under the mouse.
Button *logisticsLink(const char *name, const QString &caption, QWidget *parent)
{
    auto *button = new Button(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(caption);
    button->setMinimumWidth(90);
    button->setTextColor(QStringLiteral("blue"));
    button->setHoverUnderline();
    return button;
}

} // namespace

LogisticsDlg::LogisticsDlg(QWidget *parent)
    : QWidget(parent)
{
    setAutoFillBackground(true);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_title = new TitleBar(this);
    m_title->setObjectName(QStringLiteral("widget_2"));
    outer->addWidget(m_title);

    const FactoryScreenHead screenHead = makeFactoryScreenHead(this, QStringLiteral("物流查询"));
    QWidget *titleWidget = screenHead.strip;
    QHBoxLayout *head = screenHead.row;
    m_btnBack = screenHead.back;
    head->addStretch();
    outer->addWidget(titleWidget);

    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("widget_3"));
    bar->setStyleSheet(QStringLiteral("QWidget#widget_3{background-color: rgb(255, 255, 255)};"));
    auto *row = new QHBoxLayout(bar);
    row->addSpacing(181);
    row->addStretch();
    m_dateWidget = new XDateEdit(bar);
    m_dateWidget->setObjectName(QStringLiteral("dateWidget"));
    row->addWidget(m_dateWidget);
    m_btnAdd = logisticsLink("btnAdd", QStringLiteral("从电脑添加"), bar);
    row->addWidget(m_btnAdd);
    m_btnWei = logisticsLink("btnWei", QStringLiteral("从微信添加"), bar);
    row->addWidget(m_btnWei);
    outer->addWidget(bar);

    m_listView = new LogisticsView(this);
    m_listView->setObjectName(QStringLiteral("listView"));
    outer->addWidget(m_listView, 1);
    m_util = new LogisticsUtil(this);

    if (QScreen *screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
    const QDate today = QDate::currentDate();
    // The period runs from 1 January of this year to today, so on 14 May it covers 1 January to 14
    // May. It is set before the view gets the control, which therefore has dates from the start.
    m_dateWidget->setDates(QDate(today.year(), 1, 1), today);
    m_listView->setDateEdit(m_dateWidget);

    connect(m_btnAdd, &Button::clicked, this, &LogisticsDlg::doAdd);
    // Qt calls slots in the order of connection, so sClose goes out before the window closes.
    connect(m_btnBack, &Button::clicked, this, &LogisticsDlg::sClose);
    connect(m_btnBack, &Button::clicked, this, &QWidget::close);
    connect(m_btnWei, &Button::clicked, this, &LogisticsDlg::doWei);
    // The view's own two signals lead to the same slots as the buttons in the bar.
    connect(m_listView, &LogisticsView::sWeixin, this, &LogisticsDlg::doWei);
    connect(m_listView, &LogisticsView::sComputer, this, &LogisticsDlg::doAdd);
    connect(m_util, &LogisticsUtil::sSaveDone, this, &LogisticsDlg::saveDone);
}

// The id is stored before the list loads, so a picture added from here on is recorded for the
// dealer on screen.
void LogisticsDlg::setClient(const QString &clientId)
{
    m_clientId = clientId;
    m_listView->loadForClient(clientId);
}

// Uploads the file, then records it on the server, and returns the new record's id as text or "no"
// on failure. The caller needs that id to name the local copies.
QString LogisticsDlg::saveLogistic(const QString &path, const QString &name)
{
    const QString key = PublicFunc::uniquePictureName(m_clientId, path, QStringLiteral("logistics"));
    HttpFile upload(true);
    // The upload comes first, so no record is made for a picture that did not reach the store. The
    // same key names the stored object and goes into the record's url.
    if (!upload.uploadToObjectStore(path, key))
        return QStringLiteral("no");
    // the record request ends with the command time-out, as every command does
    const QString reply =
        Fendal::VNetwork::getInstance(QStringLiteral("logistics"))
            ->runCmd(Fendal::VCommand(QStringLiteral("save_logistic"))
                         .add(QStringLiteral("name"), name)
                         .add(QStringLiteral("url"), key)
                         .add(QStringLiteral("time"),
                              QDateTime::currentDateTime().toString(QStringLiteral("yy-MM-dd hh:mm:ss")))
                         .add(QStringLiteral("cid"), m_clientId));
    bool ok = false;
    const int id = reply.toInt(&ok);
    // Only a whole number from 1 up counts as an id: "17" is returned as it is, while "0", an
    // empty reply or an error text becomes "no".
    return ok && id >= 1 ? reply : QStringLiteral("no");
}

// Handles each chosen file on its own, so one that fails is reported and the rest still go on.
// With no files chosen the loop does not run and the list is not refreshed.
void LogisticsDlg::doAdd()
{
    const QStringList files =
        FileChooser::openFiles(this, QStringLiteral("选择图片"), StartFolder::Pictures,
                                      FileFilter::of(QStringLiteral("格式"), { QStringLiteral("*.jpg") }));
    bool recorded = false;
    for (const QString &file : files) {
        if (!PublicFunc::getInstance()->checkPictureLoadable(file))
            continue;
        const QImage image(file);
        QString reply;
        {
            // The inner block ends the wait cursor before a warning can open.
            WaitCursor wait;
            // The record's name is the file name without its last suffix: "a.b.jpg" gives "a.b".
            reply = saveLogistic(file, QFileInfo(file).completeBaseName());
        }
        if (reply == QLatin1String("no")) {
            WarnDlg dialog(this);
            dialog.setTitle(QStringLiteral("提示"));
            dialog.setText(QStringLiteral("保存出错") + reply);
            dialog.exec();
            continue;
        }
        // Cannot fail here, since saveLogistic returns either "no" or a number of at least 1.
        const int id = reply.toInt();
        // the stored files, never a decoded copy of an older one
        const QString photo =
            PhotoManager::localPhotoCachePath(QString::number(id), QStringLiteral("logistics"), QStringLiteral(".jpg"));
        const QString thumb = PhotoManager::localThumbPath(id, QStringLiteral("logistics"));
        // QImage::save does not create folders, so the folder must exist first.
        QDir().mkpath(QFileInfo(photo).path());
        // Written as an ordinary picture first, because the encoding step below works on the file.
        image.save(photo);
        // stored photos are kept as Base64 text, as every photo of the program
        PhotoManager::encodePhotoFileAsBase64(photo);
        // A thumbnail path without a file suffix is skipped, because save() picks the image format
        // from the suffix.
        if (!QFileInfo(thumb).suffix().isEmpty()) {
            QDir().mkpath(QFileInfo(thumb).path());
            // The height follows the width: a picture of 1400 by 1000 becomes 140 by 100.
            image.scaledToWidth(140, Qt::SmoothTransformation).save(thumb);
            PhotoManager::encodePhotoFileAsBase64(thumb);
        }
        recorded = true;
    }
    // One refresh after the loop covers all the files, and it also runs when some of them failed.
    if (recorded)
        m_listView->refresh();
}

// Each click makes a new panel, so its signal is connected exactly once.
void LogisticsDlg::doWei()
{
    auto *panel = new MobilePhoto(this);
    connect(panel, &MobilePhoto::sImages, this, &LogisticsDlg::savePhoto);
    panel->show();
}

// Uses the dealer set at the time the pictures arrive, not at the time the panel was opened.
void LogisticsDlg::savePhoto(const QStringList &thumbs, const QStringList &files)
{
    m_util->save(LogisticsUtil::phoneCommand(thumbs, files, m_clientId));
}

// Only the answer "yes" refreshes the list; anything else warns and leaves the list as it is.
void LogisticsDlg::saveDone(const QString &content)
{
    if (content == QLatin1String("yes")) {
        m_listView->refresh();
        return;
    }
    QMessageBox::warning(this, QStringLiteral("提示"), QStringLiteral("保存出错！"), QMessageBox::Ok);
}

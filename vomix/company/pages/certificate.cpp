/*
 * Shows certificate pictures as tiles from a model and opens one in a viewer window on a double
 * click. In edit mode a last tile with id -1 starts adding: each chosen file is registered with
 * the server, cached, given a row and queued, and the uploads start once the batch is done.
 * Deleting goes the other way, server first and row second. The dialogs and menus run nested event
 * loops, so state is read again after them.
 */
#include "certificate.h"

#include "cardphotoviewutil.h"
#include "certificatedelegate.h"
#include "companyintroduction.h"
#include "filechooser.h"
#include "filefilter.h"
#include "photomanager.h"
#include "publicfunc.h"
#include "showfullview.h"
#include "uploadthread.h"
#include "vcommand.h"
#include "vnetwork.h"
#include "vsetting.h"
#include "warndlg.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QMenu>
#include <QStandardItemModel>

Certificate::Certificate(QWidget *parent)
    : QListView(parent)
    , m_delegate(new CertificateDelegate(this))
    , m_model(new QStandardItemModel(this))
{
    setModel(m_model);
    setItemDelegate(m_delegate);
    setSpacing(10);
    // as wide as the page gives it: the icons wrap, and a width of the
    // screen's would push the page's buttons out of its scroll area
    setViewMode(QListView::IconMode);
    setMovement(QListView::Static);
    setIconSize(QSize(150, 150));
    setMouseTracking(true);

    m_deleteAction = new QAction(tr("删除"), this);
    connect(m_deleteAction, &QAction::triggered, this, &Certificate::doDelete);
    // A double click also emits clicked, so both slots run for it; the id sorts them out, as doAdd
    // takes only the -1 tile and showPicture refuses it.
    connect(this, &QListView::doubleClicked, this, &Certificate::changePic);
    connect(this, &QListView::clicked, this, &Certificate::doAdd);
}

Certificate::~Certificate()
{
    delete m_fullView;
}

void Certificate::addItem(int id, const QPixmap &picture, const QString &url)
{
    auto *item = new QStandardItem(QIcon(picture), QString());
    item->setData(id, IdRole);
    item->setData(url, UrlRole);
    // The tile is painted from the cached file, not from the picture passed in. If that file can't
    // be loaded the pixmap is null and the delegate draws the background alone.
    item->setData(QPixmap(PhotoManager::cachePathForUrl(url)), PixmapRole);
    m_model->appendRow(item);
    viewport()->update();
}

void Certificate::clearItems()
{
    // Clearing deletes the add item along with the rest, so its pointer has to be dropped too.
    m_model->clear();
    m_addItem = nullptr;
}

void Certificate::setBrand(const QString &brand)
{
    m_brand = brand;
}

void Certificate::setEditable(bool on)
{
    m_editable = on;
    // Testing m_addItem as well as the flag makes repeated calls harmless: a second call with true
    // adds no second tile.
    if (on && !m_addItem) {
        appendAddItem();
    } else if (!on && m_addItem) {
        m_model->removeRow(m_addItem->row());
        m_addItem = nullptr;
    }
}

void Certificate::appendAddItem()
{
    const QPixmap plus(QStringLiteral(":/images/plus_gray.png"));
    m_addItem = new QStandardItem(QIcon(plus), QString());
    // The id -1 marks this tile as no certificate; viewing, deleting and the context menu all turn
    // it away.
    m_addItem->setData(-1, IdRole);
    m_addItem->setData(plus, PixmapRole);
    m_model->appendRow(m_addItem);
}

void Certificate::changePic(const QModelIndex &index)
{
    m_current = index;
    showPicture();
}

void Certificate::nextClick()
{
    // The model returns an invalid index past its last row, and showPicture then leaves the viewer
    // as it is.
    m_current = m_model->index(m_current.row() + 1, 0);
    showPicture();
}

void Certificate::preClick()
{
    m_current = m_model->index(m_current.row() - 1, 0);
    showPicture();
}

void Certificate::showPicture()
{
    if (!m_current.isValid() || m_current.data(IdRole).toInt() == -1)
        return;
    const QString local = PhotoManager::cachePathForUrl(m_current.data(UrlRole).toString());
    // One viewer serves all pictures, and the arrows are connected only when it is created, so a
    // click moves by a single row.
    if (!m_fullView) {
        // a window of its own kept above the list's window, gone with the list
        m_fullView = new ShowFullView(this);
        m_fullView->setWindowFlags(m_fullView->windowFlags() | Qt::Window);
        connect(m_fullView, &ShowFullView::sPreClick, this, &Certificate::preClick);
        connect(m_fullView, &ShowFullView::sNextClick, this, &Certificate::nextClick);
    }
    m_fullView->show();
    m_fullView->setPixmap(QPixmap(local));
    const int row = m_current.row();
    // An arrow shows only if a row exists on that side: at row 0 of three, row -1 is invalid and
    // row 1 is valid, so only the next arrow appears.
    m_fullView->setArrowsVisible(m_model->index(row - 1, 0).isValid(), m_model->index(row + 1, 0).isValid());
}

void Certificate::doAdd(const QModelIndex &index)
{
    if (!index.isValid() || index.data(IdRole).toInt() != -1)
        return;
    // the chooser and the messages after it let answers in: the page holding
    // this list must outlive them
    const CompanyIntroduction::DialogScope inDialog(this);
    if (m_addItem) {
        // The add tile steps aside so that the new rows end up before it. The index passed in
        // pointed at this row and must not be read after the removal.
        m_model->removeRow(m_addItem->row());
        m_addItem = nullptr;
    }
    const QStringList files = FileChooser::openFiles(this, tr("选择图片"), StartFolder::Pictures,
                                                            FileFilter::of(tr("格式"), {QStringLiteral("*.jpg")}));
    for (const QString &file : files)
        addFile(file);
    // Started once, after every file of the batch has been queued; a cancelled chooser starts
    // nothing.
    if (!files.isEmpty())
        UploadThread::getInstance()->startUpload();
    // Edit mode may have been switched while the chooser was open, and setEditable may already
    // have put a new tile in, so both are tested again.
    if (m_editable && !m_addItem)
        appendAddItem();
}

QString Certificate::insertCertificate()
{
    const QString reply = Fendal::VNetwork::getInstance(QStringLiteral("card"))
                                  ->runCmd(Fendal::VCommand(QStringLiteral("insert_image"))
                                                   .add(QStringLiteral("type"), 1)
                                                   .add(QStringLiteral("brand"), m_brand));
    // the new id, a positive number; "no", an empty answer after a time-out
    // or anything else is a refusal
    bool ok = false;
    const qlonglong id = reply.trimmed().toLongLong(&ok);
    // A reply of "57" with a line break gives "57", while "no" fails the conversion and "0" fails
    // the range test; both give an empty string.
    return ok && id > 0 ? QString::number(id) : QString();
}

// Registers the file before anything is cached, because the server's id goes into the picture's
// key and into the address handed to the upload.
void Certificate::addFile(const QString &file)
{
    PublicFunc *helpers = PublicFunc::getInstance();
    if (!helpers->checkPictureLoadable(file))
        return;
    const QString id = insertCertificate();
    // The path is remembered even when the server then refuses the picture.
    Fendal::VSetting().saveLastPath(QDir::toNativeSeparators(file));
    if (id.isEmpty()) {
        WarnDlg dialog(window());
        dialog.setText(tr("保存出错"));
        dialog.setTitle(tr("提示"));
        dialog.exec();
        return;
    }
    const QFileInfo info(file);
    const QString key = PublicFunc::uniquePictureName(id, file, QStringLiteral("card_photo"));
    const QString notify = Fendal::VNetwork::getInstance(QStringLiteral("card"))->getServerUrl()
                           + Fendal::VCommand(QStringLiteral("update_image"))
                                     .add(QStringLiteral("id"), id)
                                     .add(QStringLiteral("name"), info.completeBaseName())
                                     .add(QStringLiteral("url"), key);
    const QString cache = PhotoManager::cachePathForUrl(key);
    const QString thumb = PhotoManager::cachePathForSizedUrl(key, helpers->pictureSizeSuffix(key));
    QDir().mkpath(QFileInfo(cache).absolutePath());
    QDir().mkpath(QFileInfo(thumb).absolutePath());
    // QFile::copy does not overwrite, so an old file of that name has to go first.
    QFile::remove(cache);
    QFile::copy(file, cache);
    // the thumbnail is written with the file's own suffix so that its
    // format follows the picture, then takes the cache's name
    const QString written = thumb + QLatin1Char('.') + info.suffix();
    // The width follows the height: a 1000 by 700 picture becomes 200 by 140. Lower pictures are
    // enlarged to 140 as well.
    QImage(file).scaledToHeight(140, Qt::SmoothTransformation).save(written);
    QFile::remove(thumb);
    QFile::copy(written, thumb);
    QFile::remove(written);

    const QPixmap picture(thumb);
    auto *item = new QStandardItem(QIcon(thumb), QString());
    // The id is stored as text here but as a number in addItem, so readers convert it with toInt
    // or toString and must keep doing so.
    item->setData(id, IdRole);
    item->setData(key, UrlRole);
    item->setData(picture, PixmapRole);
    m_model->appendRow(item);
    // The task gets the path of the chosen file, not of the cached copy.
    UploadThread::getInstance()->addTask(notify, file, QStringLiteral("card_photo"), id, key, true);
}

void Certificate::doDelete()
{
    // The tile under the context menu goes first, and the current one is used when no menu set it.
    // The member is emptied at once so that a later call can't reuse it.
    const QPersistentModelIndex index = m_menuIndex.isValid() ? m_menuIndex : QPersistentModelIndex(currentIndex());
    m_menuIndex = QPersistentModelIndex();
    if (!index.isValid())
        return;
    const QString id = index.data(IdRole).toString();
    if (id == QLatin1String("-1"))
        return;
    CardPhotoViewUtil util;
    // the certificate leaves only once the server has let it go
    if (util.deletePhoto(id) != QLatin1String("yes"))
        return;
    // The persistent index follows its row while the server is asked and turns invalid if the row
    // is gone by then.
    if (index.isValid())
        m_model->removeRow(index.row());
}

void Certificate::contextMenuEvent(QContextMenuEvent *event)
{
    if (!m_editable)
        return;
    const QModelIndex index = indexAt(event->pos());
    if (!index.isValid() || index.data(IdRole).toInt() == -1)
        return;
    // Set before the menu opens, because doDelete runs from the menu's action and reads it.
    m_menuIndex = index;
    // the menu and the delete it starts let answers in
    const CompanyIntroduction::DialogScope inDialog(this);
    QMenu menu(this);
    menu.addAction(m_deleteAction);
    menu.exec(event->globalPos());
}

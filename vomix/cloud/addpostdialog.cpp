/*
 * Builds the post dialog and carries a VXPost into its widgets and back. Each chosen picture is
 * copied to the local cache and uploaded at once; its attachment row appears when the upload
 * finishes. A row keeps the picture's address in UserRole and its cache path in UserRole + 1,
 * which post() and downloadFinished() rely on. m_runningUploads counts uploads under way and keeps
 * the publish button disabled until it is back at zero.
 */
#include "addpostdialog.h"

#include "accountstatus.h"
#include "downloadmanager.h"
#include "filechooser.h"
#include "filefilter.h"
#include "imagedownloadinfo.h"
#include "imagedownloadtask.h"
#include "photomanager.h"
#include "titlebar.h"
#include "vxuploadmanager.h"
#include "vxuploadtask.h"

#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QPushButton *postDialogButton(QWidget *parent, const char *name, const QString &text, const QString &style)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setMinimumSize(80, 30);
    button->setStyleSheet(style);
    return button;
}

// The three-string arg() fills the places in one pass, in the order text, face, hover.
QString postButtonStyle(const char *text, const char *face, const char *hover)
{
    return QStringLiteral("QPushButton{color: %1; background-color: %2; border-radius: 4px;}"
                          "QPushButton:hover{background-color: %3;}")
            .arg(QLatin1String(text), QLatin1String(face), QLatin1String(hover));
}

} // namespace

AddPostDialog::AddPostDialog(QWidget *parent)
    : ModalDialog(parent)
{
    setObjectName(QStringLiteral("AddPostDialog"));
    resize(564, 533);
    const CaptionFrame framed = frameUnderCaption(tr("添加"), QStringLiteral("postBody"), Qt::white);
    m_titleBar = framed.bar;
    QWidget *body = framed.body;
    setWindowModality(Qt::WindowModal);

    auto *layout = new QVBoxLayout(body);
    m_title = new QLineEdit(body);
    m_title->setObjectName(QStringLiteral("intput_title"));
    m_title->setMinimumHeight(30);
    m_title->setFont(QFont(QStringLiteral("微软雅黑")));
    m_title->setPlaceholderText(tr("标题"));
    m_content = new QPlainTextEdit(body);
    m_content->setObjectName(QStringLiteral("input_content"));
    m_content->setFont(QFont(QStringLiteral("微软雅黑")));
    m_content->setPlaceholderText(tr("请输入内容"));
    // Tab goes on to the attachments and buttons rather than into the post
    m_content->setTabChangesFocus(true);

    auto *attachRow = new QWidget(body);
    attachRow->setObjectName(QStringLiteral("widget_2"));
    auto *attachLayout = new QHBoxLayout(attachRow);
    auto *add = postDialogButton(attachRow, "btn_addAttach", tr("添加图片"), postButtonStyle("white", "#3399fe", "#46a6fe"));
    auto *remove = postDialogButton(attachRow, "btn_removeAttach", tr("移除图片"),
                                    postButtonStyle("white", "#ff0829", "#cc0624"));
    attachLayout->addWidget(add);
    attachLayout->addWidget(remove);
    attachLayout->addStretch();

    m_attachments = new QListWidget(body);
    m_attachments->setObjectName(QStringLiteral("list_attatch"));
    m_attachments->setFixedHeight(130);
    // ListMode does not wrap by default, so with the left-to-right flow the pictures form a single
    // row that scrolls sideways.
    m_attachments->setViewMode(QListView::ListMode);
    m_attachments->setFlow(QListView::LeftToRight);
    m_attachments->setIconSize(QSize(96, 96));
    m_attachments->setGridSize(QSize(128, 120));
    m_attachments->setSpacing(10);
    m_attachments->setResizeMode(QListView::Adjust);
    // Lets removeAttachment() take out several pictures at once.
    m_attachments->setSelectionMode(QAbstractItemView::ExtendedSelection);

    auto *postRow = new QWidget(body);
    postRow->setObjectName(QStringLiteral("widget_3"));
    auto *postLayout = new QHBoxLayout(postRow);
    m_postButton = postDialogButton(postRow, "btn_post", tr("发布"), postButtonStyle("white", "#ff4400", "#bf3300"));
    auto *cancel = postDialogButton(postRow, "btn_cancel", tr("取消"), postButtonStyle("black", "#dadada", "#e6e6e6"));
    postLayout->addStretch();
    postLayout->addWidget(m_postButton);
    postLayout->addWidget(cancel);
    postLayout->addStretch();

    layout->addWidget(m_title);
    layout->addWidget(m_content);
    layout->addWidget(attachRow);
    layout->addWidget(m_attachments);
    layout->addWidget(postRow);

    // Accepting only closes the dialog with its result; the edited post is read through post().
    connect(m_postButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(add, &QPushButton::clicked, this, &AddPostDialog::uploadBtnClicked);
    connect(remove, &QPushButton::clicked, this, &AddPostDialog::removeAttachment);
    // Return in a line edit reaches the dialog and would click this button, which is why
    // keyPressEvent() catches it for the title.
    m_postButton->setDefault(true);
    m_title->setFocus(Qt::OtherFocusReason);
}

void AddPostDialog::showEvent(QShowEvent *event)
{
    ModalDialog::showEvent(event);
    // inside its window: in the middle of it, whole where the window allows
    if (!isWindow() && parentWidget()) {
        const QSize room = parentWidget()->size();
        // The position is relative to the parent here. A 1000 x 700 parent puts the 564 x 533
        // dialog at 218, 83; in a smaller parent the offset stops at 0, so the title bar stays in
        // reach.
        move(qMax(0, (room.width() - width()) / 2), qMax(0, (room.height() - height()) / 2));
    }
}

void AddPostDialog::keyPressEvent(QKeyEvent *event)
{
    // Return after the title goes on to the text: a post half written is
    // not published by it
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Only the title is treated this way; with the focus elsewhere the key takes its usual course
    // through the base class.
    if (enter && m_title->hasFocus()) {
        m_content->setFocus(Qt::TabFocusReason);
        return;
    }
    ModalDialog::keyPressEvent(event);
}

// Expects a dialog without attachments, since the post's pictures are added behind the rows
// already there.
void AddPostDialog::setPost(const VXPost &post, const QModelIndex &index)
{
    // Kept whole so that post() can return the fields the dialog has no widget for.
    m_post = post;
    m_index = QPersistentModelIndex(index);
    m_title->setText(post.title);
    m_content->clear();
    m_content->setPlainText(post.content);
    for (const QString &url : post.fileUrls)
        addAttachment(url);
}

VXPost AddPostDialog::post() const
{
    VXPost post = m_post;
    post.title = m_title->text();
    post.content = m_content->toPlainText();
    // The rows already include the pictures setPost() brought in, so keeping the old list would
    // double them. The addresses follow the row order.
    post.fileUrls.clear();
    for (int row = 0; row < m_attachments->count(); ++row)
        post.fileUrls << m_attachments->item(row)->data(Qt::UserRole).toString();
    return post;
}

void AddPostDialog::uploadBtnClicked()
{
    const QStringList files =
            FileChooser::openFiles(this, tr("选择需要上传的文件"), StartFolder::Pictures,
                                          FileFilter::of(tr("图片"), {QStringLiteral("*.png"), QStringLiteral("*.jpg"),
                                                                      QStringLiteral("*.jpeg")}));
    for (const QString &path : files) {
        // The time down to the millisecond keeps equal file names apart: a.jpg chosen at
        // 09:30:15.123 ends in 093015123_a.jpg. Filling all places in one arg() call leaves a
        // percent sign in the file name untouched.
        const QString key = QStringLiteral("%1/forum/%2_%3")
                                    .arg(AccountStatus::instance()->uploadFolder(),
                                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmsszzz")),
                                         QFileInfo(path).fileName());
        uploadFile(path, key);
    }
}

void AddPostDialog::uploadFile(const QString &path, const QString &key)
{
    auto *task = new VXUploadTask(path, key);
    // The cache path is derived from the address the picture will have, so addAttachment() finds
    // the copy there and needs no download.
    const QString cached = PhotoManager::cachePathForUrl(task->url());
    // QFile::copy does not create folders. If the copy fails all the same, addAttachment() falls
    // back to downloading the picture.
    QDir().mkpath(QFileInfo(cached).absolutePath());
    QFile::copy(path, cached);
    // a post sent while a picture is still on its way would go without it
    ++m_runningUploads;
    m_postButton->setEnabled(false);
    // Connected and counted before the task is handed over, so an upload that ends quickly is not
    // missed.
    connect(task, &VXUploadTask::uploadFinished, this, &AddPostDialog::uploadFileFinished);
    connect(task, &VXUploadTask::uploadError, this, &AddPostDialog::uploadEnded);
    VXUploadManager::instance()->addTask(task);
}

// Runs for failed and finished uploads alike; with three under way the button comes back after the
// third. The floor at zero matters because uploadFileFinished() is a public slot and can be called
// for an upload not counted here.
void AddPostDialog::uploadEnded()
{
    m_runningUploads = qMax(0, m_runningUploads - 1);
    m_postButton->setEnabled(m_runningUploads == 0);
}

void AddPostDialog::uploadFileFinished(const QString &, const QString &url)
{
    // The row is added before the button can be enabled, so a post sent right then includes this
    // picture.
    addAttachment(url);
    uploadEnded();
}

void AddPostDialog::addAttachment(const QString &url)
{
    auto *item = new QListWidgetItem;
    const QString local = PhotoManager::cachePathForUrl(url);
    const QPixmap picture(local);
    // Null covers both an absent cache file and one that cannot be read as a picture; either way
    // it is fetched.
    if (!picture.isNull()) {
        item->setIcon(QIcon(picture));
    } else {
        auto *info = new ImageDownloadInfo;
        info->url = url;
        info->localPath = local;
        // Comes back with the finished signal and is what downloadFinished() looks the rows up by.
        info->data = url;
        info->kind = 0;
        ImageDownloadTask *task = ImageDownloadTask::create(info);
        connect(task, &ImageDownloadTask::downloadFinishedWithData, this, &AddPostDialog::downloadFinished);
        DownloadManager::getInstance()->addTask(task);
        // A clear picture of the icon size holds the place until the download arrives.
        QPixmap empty(96, 96);
        empty.fill(Qt::transparent);
        item->setIcon(QIcon(empty));
    }
    item->setData(Qt::UserRole, url);
    item->setData(Qt::UserRole + 1, local);
    m_attachments->addItem(item);
}

void AddPostDialog::downloadFinished(QVariant data)
{
    const QString url = data.toString();
    // Goes through all rows because the same address may be attached twice. If the row was removed
    // meanwhile, nothing matches and nothing happens.
    for (int row = 0; row < m_attachments->count(); ++row) {
        QListWidgetItem *item = m_attachments->item(row);
        if (item->data(Qt::UserRole).toString() == url)
            item->setIcon(QIcon(QPixmap(item->data(Qt::UserRole + 1).toString())));
    }
}

void AddPostDialog::removeAttachment()
{
    // A separate list of the selection, so taking rows out does not disturb the loop. takeItem()
    // gives up ownership, hence the delete; post() then leaves the picture out.
    const QList<QListWidgetItem *> selected = m_attachments->selectedItems();
    for (QListWidgetItem *item : selected)
        delete m_attachments->takeItem(m_attachments->row(item));
}

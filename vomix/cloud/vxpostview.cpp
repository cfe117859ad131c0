/*
 * Lays out a forum post as a read-only page and fills it from a VXPost. showPost remembers the
 * post's row and hands over to setPost, which fills the labels and stars and rebuilds the picture
 * list. Each picture comes from the local cache if it can be read there; otherwise a download is
 * queued and downloadFinished sets the icon later. The page keeps no copy of the post: post()
 * reads it back from the widgets, so what they hold is the page's state.
 */
#include "vxpostview.h"

#include "downloadmanager.h"
#include "imagedownloadinfo.h"
#include "imagedownloadtask.h"
#include "photomanager.h"
#include "plaintext.h"
#include "vxrateview.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QVBoxLayout>

namespace {

// Gives a null icon when the file is missing or unreadable, which addPicture takes as the sign to
// download. Otherwise the picture is fitted into 300 by 300 with its proportions kept, small ones
// being enlarged: 1200 by 600 and 100 by 50 both become 300 by 150.
QIcon postPictureIcon(const QString &path)
{
    const QPixmap picture(path);
    if (picture.isNull())
        return QIcon();
    return QIcon(picture.scaled(300, 300, Qt::KeepAspectRatio, Qt::FastTransformation));
}

QLabel *postViewLabel(QWidget *parent, const char *name, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setFont(QFont(QStringLiteral("微软雅黑")));
    return label;
}

} // namespace

// Builds the page once; the texts given to the labels here stand only until setPost replaces them.
VXPostView::VXPostView(QWidget *parent)
    : QWidget(parent)
{
    resize(1033, 671);
    // a subclass of QWidget paints its style sheet's background only when
    // asked: the page lies over the main window's module buttons
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("VXPostView{background-color: #f0f0f0;}"));
    auto *outer = new QHBoxLayout(this);
    outer->addStretch();
    auto *column = new QWidget(this);
    column->setObjectName(QStringLiteral("widget"));
    column->setStyleSheet(QStringLiteral("#widget{background-color: white;}"));
    column->setMinimumWidth(400);
    column->setMaximumWidth(800);
    // The column takes the width first, up to its maximum of 800; what is left goes to the
    // stretches on both sides and keeps it centred.
    outer->addWidget(column, 1);
    outer->addStretch();
    auto *layout = new QVBoxLayout(column);

    auto *header = new QWidget(column);
    header->setObjectName(QStringLiteral("widget_header"));
    header->setMinimumHeight(100);
    auto *headerLayout = new QVBoxLayout(header);
    auto *titleRow = new QWidget(header);
    titleRow->setObjectName(QStringLiteral("widget_2"));
    auto *titleLayout = new QHBoxLayout(titleRow);
    m_title = postViewLabel(titleRow, "label_title", tr("标题"));
    // Replaces the font set by postViewLabel to give the title its larger size.
    m_title->setFont(QFont(QStringLiteral("微软雅黑"), 17));
    m_rateView = new VXRateView(titleRow);
    m_rateView->setObjectName(QStringLiteral("rateView"));
    m_rateView->setMinimumWidth(200);
    titleLayout->addWidget(m_title, 1);
    titleLayout->addWidget(m_rateView);
    auto *originRow = new QWidget(header);
    originRow->setObjectName(QStringLiteral("widget_3"));
    auto *originLayout = new QHBoxLayout(originRow);
    originLayout->addWidget(postViewLabel(originRow, "label_3", tr("发表于")));
    m_location = postViewLabel(originRow, "label_location", tr("地点"));
    m_author = postViewLabel(originRow, "label_author", tr("作者"));
    m_date = postViewLabel(originRow, "label_date", tr("时间"));
    m_date->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    originLayout->addWidget(m_location);
    originLayout->addWidget(m_author);
    originLayout->addWidget(m_date, 1);
    auto *commentRow = new QWidget(header);
    commentRow->setObjectName(QStringLiteral("widget_4"));
    auto *commentLayout = new QHBoxLayout(commentRow);
    auto *factory = postViewLabel(commentRow, "label_7", tr("厂家评论"));
    // a deeper shade of the program's blue: the light one hardly shows on white
    factory->setStyleSheet(QStringLiteral("color: #1a6cc8;"));
    m_comment = postViewLabel(commentRow, "label_comment", tr("评论"));
    m_comment->setWordWrap(true);
    commentLayout->addWidget(factory);
    commentLayout->addWidget(m_comment, 1);
    headerLayout->addWidget(titleRow);
    headerLayout->addWidget(originRow);
    headerLayout->addWidget(commentRow);

    auto *separator = new QWidget(column);
    separator->setObjectName(QStringLiteral("widget_5"));
    separator->setFixedHeight(3);
    separator->setStyleSheet(QStringLiteral("background-color: #f0f0f0;"));
    m_content = postViewLabel(column, "label_content", tr("内容"));
    m_content->setMinimumHeight(90);
    m_content->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_content->setWordWrap(true);
    m_pictures = new QListWidget(column);
    m_pictures->setObjectName(QStringLiteral("listWidget"));
    m_pictures->setViewMode(QListView::IconMode);
    // Matches the box postPictureIcon scales to; change both together.
    m_pictures->setIconSize(QSize(300, 300));
    m_pictures->setFlow(QListView::LeftToRight);
    m_pictures->setSpacing(20);
    // Keeps the user from dragging the pictures about.
    m_pictures->setMovement(QListView::Static);
    layout->addWidget(header);
    layout->addWidget(separator);
    layout->addWidget(m_content);
    layout->addWidget(m_pictures, 1);

    // The stars only show the factory's score here.
    m_rateView->setEditable(false);
}

void VXPostView::showPost(const VXPost &post, const QModelIndex &index)
{
    // Only showPost sets the row. Calling setPost directly changes the page but leaves postIndex
    // at the row shown before.
    m_postIndex = QPersistentModelIndex(index);
    setPost(post);
}

void VXPostView::setPost(VXPost post)
{
    m_id = post.id;
    // what the users wrote is shown as written, tags and all
    PlainText::show(m_title, post.title);
    PlainText::show(m_location, post.address);
    PlainText::show(m_author, post.name);
    // A score that is empty or not a number becomes 0.
    m_rateView->setScore(post.comment().score.toInt());
    PlainText::show(m_date, post.time);
    PlainText::show(m_comment, post.comment().text);
    PlainText::show(m_content, post.content);
    // Downloads of the former post are not cancelled. When one ends, downloadFinished finds no row
    // with its address and does nothing, unless the new post has the same picture.
    m_pictures->clear();
    // The parameter is a non-const copy; qAsConst keeps the loop from detaching its list.
    for (const QString &url : qAsConst(post.fileUrls))
        addPicture(url);
}

// Adds a row in either case, with or without an icon, so the pictures keep the order of the post's
// addresses however the downloads end.
void VXPostView::addPicture(const QString &url)
{
    auto *item = new QListWidgetItem;
    const QString local = PhotoManager::cachePathForUrl(url);
    const QIcon icon = postPictureIcon(local);
    if (!icon.isNull()) {
        item->setIcon(icon);
    } else {
        // the address, not the row, finds the item: the list may be refilled
        // by the time the picture arrives
        auto *info = new ImageDownloadInfo;
        info->url = url;
        info->localPath = local;
        // The address travels with the task and comes back as the argument of downloadFinished.
        info->data = url;
        info->kind = 2;
        ImageDownloadTask *task = ImageDownloadTask::create(info);
        // Connected before the task is queued, so its end cannot be missed.
        connect(task, &ImageDownloadTask::downloadFinishedWithData, this, &VXPostView::downloadFinished);
        DownloadManager::getInstance()->addTask(task);
    }
    // Both values are stored for cached pictures too: post() reads the address from each row, and
    // downloadFinished needs the local path to load the file.
    item->setData(Qt::UserRole + 1, url);
    item->setData(Qt::UserRole, local);
    m_pictures->addItem(item);
}

// The file is read from the row's local path; the argument only tells which rows to update. If it
// still cannot be read, the row gets a null icon and stays without a picture.
void VXPostView::downloadFinished(QVariant data)
{
    const QString url = data.toString();
    // Goes on after a match, because a post may list the same address twice and both rows need the
    // icon.
    for (int row = 0; row < m_pictures->count(); ++row) {
        QListWidgetItem *item = m_pictures->item(row);
        if (item->data(Qt::UserRole + 1).toString() == url)
            item->setIcon(postPictureIcon(item->data(Qt::UserRole).toString()));
    }
}

// Puts the post together from what the page shows. The id comes from m_id because no widget holds
// it.
VXPost VXPostView::post() const
{
    VXPost post;
    post.id = m_id;
    post.title = m_title->text();
    post.address = m_location->text();
    post.name = m_author->text();
    post.time = m_date->text();
    post.content = m_content->text();
    // The two middle fields of the comment have no widget on this page and are returned empty,
    // whatever the post given to setPost held there.
    post.setComment(VXComment(m_comment->text(), QString(), QString(), QString::number(m_rateView->score())));
    for (int row = 0; row < m_pictures->count(); ++row)
        post.fileUrls << m_pictures->item(row)->data(Qt::UserRole + 1).toString();
    return post;
}

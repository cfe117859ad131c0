/*
 * Switches one widget between a list of forum posts and a page showing a single post. Posts travel
 * from the post model through a filtering proxy to the list; an opened row is mapped back to the
 * model, and the post page keeps that source index. New posts, edits and comments go out through
 * the model, whose signals bring the answers back later, so the handlers for edits and comments
 * first compare the answered index with the shown one. A reload can remove the shown row, which is
 * why the edit and comment actions look the post up again before they open a dialog.
 */
#include "vxforumcontainer.h"

#include "addpostdialog.h"
#include "backonescape.h"
#include "vxforumlistview.h"
#include "vxforumlistviewdelegate.h"
#include "vxpostitem.h"
#include "vxpostmodel.h"
#include "vxpostview.h"
#include "vxratedialog.h"
#include "warndlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

QString forumButtonStyle(const char *face, const char *hover)
{
    return QStringLiteral("QPushButton{color: white; background-color: %1; border-radius: 4px;}"
                          "QPushButton:hover{background-color: %2;}")
            .arg(QLatin1String(face), QLatin1String(hover));
}

QPushButton *forumButton(QWidget *parent, const char *name, const QString &text, const QString &style)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    // Only a lower limit: a caller that needs another height sets it afterwards, as 发布 does with
    // its fixed 80 x 40.
    button->setMinimumSize(80, 30);
    button->setStyleSheet(style);
    return button;
}

} // namespace

VXForumContainer::VXForumContainer(QWidget *parent)
    : QWidget(parent)
    , m_model(new VXPostModel(this))
    , m_proxy(new QSortFilterProxyModel(this))
{
    resize(1106, 686);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_stack = new QStackedWidget(this);
    m_stack->setObjectName(QStringLiteral("stackedWidget"));
    layout->addWidget(m_stack);

    auto *listPage = new QWidget(m_stack);
    listPage->setObjectName(QStringLiteral("page"));
    auto *listLayout = new QVBoxLayout(listPage);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->setSpacing(0);
    auto *top = new QWidget(listPage);
    top->setObjectName(QStringLiteral("widget_top"));
    top->setFixedHeight(60);
    top->setStyleSheet(QStringLiteral("#widget_top{background-color: white;}"));
    auto *topLayout = new QHBoxLayout(top);
    m_search = new QLineEdit(top);
    m_search->setObjectName(QStringLiteral("lineEdit"));
    m_search->setFixedSize(180, 40);
    m_search->setFont(QFont(QStringLiteral("微软雅黑"), 11));
    m_search->setStyleSheet(QStringLiteral("QLineEdit{background-color: #f9fafc; border-radius: 4px;}"));
    m_search->addAction(QIcon(QStringLiteral(":/images/search_icon.png")), QLineEdit::LeadingPosition);
    m_search->setPlaceholderText(tr("请输入搜索内容"));
    auto *title = new QLabel(tr("共享交流"), top);
    title->setObjectName(QStringLiteral("label"));
    title->setFont(QFont(QStringLiteral("微软雅黑")));
    title->setAlignment(Qt::AlignCenter);
    auto *publish = forumButton(top, "btn_post", tr("发布"), forumButtonStyle("#1f7fe0", "#3a8ee8"));
    publish->setFixedSize(80, 40);
    topLayout->addWidget(m_search);
    topLayout->addWidget(title, 1);
    topLayout->addWidget(publish);
    m_list = new VXForumListView(listPage);
    m_list->setObjectName(QStringLiteral("postListView"));
    m_list->setStyleSheet(QStringLiteral("QListView{background-color: #f0f0f0;}"));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setViewMode(QListView::IconMode);
    m_list->setSpacing(20);
    // Icon mode lets items be dragged about unless told otherwise; Static pins the tiles, and
    // Adjust lays them out anew when the list is resized.
    m_list->setMovement(QListView::Static);
    m_list->setResizeMode(QListView::Adjust);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setMouseTracking(true);
    m_list->setItemDelegate(new VXForumListViewDelegate(m_list));
    m_loadFailure = new QLabel(listPage);
    m_loadFailure->setObjectName(QStringLiteral("label_loadFailure"));
    // A label guesses by default whether its text is rich text; the reason comes from outside this
    // class, so it is shown literally, angle brackets included.
    m_loadFailure->setTextFormat(Qt::PlainText);
    m_loadFailure->setAlignment(Qt::AlignCenter);
    m_loadFailure->setMinimumHeight(40);
    m_loadFailure->setFont(QFont(QStringLiteral("微软雅黑"), 11));
    m_loadFailure->setStyleSheet(QStringLiteral("QLabel{color: #d9534f; background-color: #f0f0f0;}"));
    m_loadFailure->hide();
    listLayout->addWidget(top);
    listLayout->addWidget(m_loadFailure);
    listLayout->addWidget(m_list, 1);

    auto *postPage = new QWidget(m_stack);
    postPage->setObjectName(QStringLiteral("page_2"));
    auto *postLayout = new QVBoxLayout(postPage);
    postLayout->setContentsMargins(0, 0, 0, 0);
    postLayout->setSpacing(0);
    auto *bar = new QWidget(postPage);
    bar->setObjectName(QStringLiteral("widget_2"));
    bar->setFixedHeight(60);
    bar->setStyleSheet(QStringLiteral("#widget_2{background-color: white;}"));
    auto *barLayout = new QHBoxLayout(bar);
    auto *back = forumButton(bar, "btn_back", tr("返回"), forumButtonStyle("#1f7fe0", "#3a8ee8"));
    auto *commentButton = forumButton(bar, "btn_comment", tr("评论"), forumButtonStyle("#ff4400", "#bf3300"));
    auto *edit = forumButton(bar, "btn_edit", tr("编辑"), forumButtonStyle("#1f7fe0", "#3a8ee8"));
    barLayout->addWidget(back);
    barLayout->addStretch();
    barLayout->addWidget(commentButton);
    barLayout->addWidget(edit);
    m_postView = new VXPostView(postPage);
    m_postView->setObjectName(QStringLiteral("postView"));
    postLayout->addWidget(bar);
    postLayout->addWidget(m_postView, 1);

    // Escape leaves a post as 返回 does
    BackOnEscape::install(postPage, [this] { backToListView(); });

    // The order of adding gives the page numbers used elsewhere: 0 is the list and 1 is the post.
    m_stack->addWidget(listPage);
    m_stack->addWidget(postPage);
    m_stack->setCurrentIndex(0);

    m_proxy->setSourceModel(m_model);
    m_list->setModel(m_proxy);
    // The list shows proxy rows but deletes and comments through the post model, so it needs both.
    m_list->setPostModel(m_model);

    connect(m_list, &QListView::doubleClicked, this, &VXForumContainer::openPost);
    connect(publish, &QPushButton::clicked, this, &VXForumContainer::newPost);
    connect(back, &QPushButton::clicked, this, &VXForumContainer::backToListView);
    connect(edit, &QPushButton::clicked, this, &VXForumContainer::editPost);
    connect(commentButton, &QPushButton::clicked, this, &VXForumContainer::comment);
    connect(m_search, &QLineEdit::textChanged, m_proxy,
            QOverload<const QString &>::of(&QSortFilterProxyModel::setFilterRegExp));
    connect(m_model, &VXPostModel::editFinished, this, &VXForumContainer::postEdited);
    connect(m_model, &VXPostModel::commentFinished, this, &VXForumContainer::commentPosted);
    connect(m_model, &VXPostModel::addFailed, this, &VXForumContainer::postRefused);
    connect(m_model, &VXPostModel::loadFailed, this, &VXForumContainer::loadRefused);
}

void VXForumContainer::postRefused(const VXPost &post, const QString &reason)
{
    // what was typed stays for the next 发布 rather than being lost
    m_unsent = post;
    // The flag tells a kept post from the empty default one. Only the latest refusal is kept: a
    // second one overwrites the first.
    m_hasUnsent = true;
    WarnDlg::inform(tr("发布失败：") + reason, window());
}

void VXForumContainer::loadRefused(const QString &reason)
{
    m_loadFailure->setText(tr("读取帖子失败：") + reason);
    m_loadFailure->show();
}

// An answer may come after the user opened another post: the page follows
// only the answers for the post it shows.
void VXForumContainer::postEdited(const VXPost &post, const QModelIndex &index)
{
    // The post page holds an index of the post model, not of the proxy, so it compares directly
    // with the one in the answer. It turns invalid when the row is removed, and the answer is then
    // dropped.
    const QPersistentModelIndex shown = m_postView->postIndex();
    if (shown.isValid() && shown == index)
        m_postView->setPost(post);
}

void VXForumContainer::commentPosted(const VXComment &comment, const QModelIndex &index)
{
    const QPersistentModelIndex shown = m_postView->postIndex();
    if (!shown.isValid() || shown != index)
        return;
    VXPost post = m_postView->post();
    post.setComment(comment);
    m_postView->setPost(post);
}

void VXForumContainer::loadPosts()
{
    // Hidden before the request: a failure reported while loadPost still runs would otherwise be
    // hidden right away.
    m_loadFailure->hide();
    m_model->loadPost();
}

// Takes an index of the proxy, as the list's double click gives it. If the search leaves only
// source row 5, that post is proxy row 0, and mapToSource turns 0 back into 5. The page must hold
// the source index, since edits and their answers use the model's own rows.
void VXForumContainer::openPost(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    m_stack->setCurrentIndex(1);
    const QModelIndex post = m_proxy->mapToSource(index);
    m_postView->showPost(VXPostModel::postFromIndex(post), post);
}

// Runs the dialog, then hands the post to the model without waiting for the answer. Cancelling
// leaves a kept unsent post alone, so the next call offers it again.
void VXForumContainer::newPost()
{
    AddPostDialog dialog(window());
    dialog.setWindowTitle(tr("添加"));
    if (m_hasUnsent)
        dialog.setPost(m_unsent, QModelIndex());
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Cleared before addPost, so that a refusal, even an immediate one, can set it again through
    // postRefused.
    m_hasUnsent = false;
    VXPost post = dialog.post();
    // The new post gets the count of posts before it: with 7 posts in the model its priority is 7.
    // The model is asked rather than the proxy, whose count shrinks with a search.
    post.priority = m_model->rowCount();
    // no guard: each post is written in its own modal dialog
    m_model->addPost(post);
}

void VXForumContainer::backToListView()
{
    m_stack->setCurrentIndex(0);
    // the keys go back to the list the post was opened from
    if (m_list->isVisible())
        m_list->setFocus(Qt::OtherFocusReason);
}

// A reload (the forum is loaded again each time it is opened) takes the
// rows away from under the post page: the shown post is then found again by
// its identifier. Gone from the list, there is nothing left to act on.
QPersistentModelIndex VXForumContainer::shownPost()
{
    const QPersistentModelIndex shown = m_postView->postIndex();
    if (shown.isValid())
        return shown;
    const QString id = m_postView->post().id;
    // An empty identifier ends the loop at once, so a post without one is not matched to another
    // that lacks one too. The first row with the same identifier wins.
    for (int row = 0; !id.isEmpty() && row < m_model->rowCount(); ++row) {
        const QModelIndex index = m_model->index(row, 0);
        if (index.data(VXPostItem::IdRole).toString() == id) {
            m_postView->showPost(VXPostModel::postFromIndex(index), index);
            return m_postView->postIndex();
        }
    }
    backToListView();
    return QPersistentModelIndex();
}

void VXForumContainer::editPost()
{
    // shownPost may refresh the page or leave it, so it runs before the page's post is read for
    // the dialog.
    const QPersistentModelIndex index = shownPost();
    if (!index.isValid())
        return;
    AddPostDialog dialog(window());
    dialog.setWindowTitle(tr("编辑"));
    dialog.setPost(m_postView->post(), index);
    // The modal dialog keeps the event loop running, so a reload can remove the row meanwhile. The
    // persistent index shows that, and the edit is then dropped; otherwise the page changes only
    // once postEdited gets the answer.
    if (dialog.exec() != QDialog::Accepted || !index.isValid())
        return;
    // no guard: it sets the post to what the dialog holds
    m_model->editPost(dialog.post(), index);
}

void VXForumContainer::comment()
{
    const QPersistentModelIndex index = shownPost();
    if (!index.isValid())
        return;
    // the dialog sends the comment itself and stays until the service has
    // taken it; the page shows it then (commentPosted)
    VXRateDialog dialog(index, m_postView->post().comment(), window());
    // Has to come before exec(), which returns only when the dialog is closed.
    dialog.sendThrough(m_model);
    dialog.exec();
}

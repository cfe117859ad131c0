#ifndef VXFORUMCONTAINER_H
#define VXFORUMCONTAINER_H

#include "vxcomment.h"
#include "vxpost.h"

#include <QModelIndex>
#include <QPersistentModelIndex>
#include <QWidget>

class QLabel;
class QLineEdit;
class QSortFilterProxyModel;
class QStackedWidget;
class VXForumListView;
class VXPostModel;
class VXPostView;

// The forum page: the post list with search and publish, and one post in
// full with back, comment and edit.
class VXForumContainer : public QWidget
{
    Q_OBJECT

public:
    explicit VXForumContainer(QWidget *parent = nullptr);

    void loadPosts();
    VXPostModel *postModel() const { return m_model; }
    QSortFilterProxyModel *proxyModel() const { return m_proxy; }

public slots:
    void openPost(const QModelIndex &index);
    void newPost();
    void backToListView();
    void editPost();
    void comment();

private:
    QPersistentModelIndex shownPost();
    void postEdited(const VXPost &post, const QModelIndex &index);
    void commentPosted(const VXComment &comment, const QModelIndex &index);
    void postRefused(const VXPost &post, const QString &reason);
    void loadRefused(const QString &reason);

    QStackedWidget *m_stack = nullptr;
    QLineEdit *m_search = nullptr;
    QLabel *m_loadFailure = nullptr;
    VXForumListView *m_list = nullptr;
    VXPostView *m_postView = nullptr;
    VXPostModel *m_model = nullptr;
    QSortFilterProxyModel *m_proxy = nullptr;
    // a post the service did not take, offered again by the next 发布
    VXPost m_unsent;
    bool m_hasUnsent = false;
};

#endif // VXFORUMCONTAINER_H

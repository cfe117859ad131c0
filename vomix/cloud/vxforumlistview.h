#ifndef VXFORUMLISTVIEW_H
#define VXFORUMLISTVIEW_H

#include <QListView>

class VXPostModel;

// The forum's posts as tiles; deletes and comments from its context menu.
class VXForumListView : public QListView
{
    Q_OBJECT

public:
    explicit VXForumListView(QWidget *parent = nullptr);

    void setPostModel(VXPostModel *model) { m_postModel = model; }

public slots:
    void deletePost();
    void commentPost();

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    QModelIndex toPostModel(const QModelIndex &index) const;

    VXPostModel *m_postModel = nullptr;
};

#endif // VXFORUMLISTVIEW_H

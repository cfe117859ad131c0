#ifndef VXPOSTVIEW_H
#define VXPOSTVIEW_H

#include "vxpost.h"

#include <QPersistentModelIndex>
#include <QVariant>
#include <QWidget>

class QLabel;
class QListWidget;
class VXRateView;

// One forum post in full: title, stars, origin, the factory's comment, the
// text and its pictures.
class VXPostView : public QWidget
{
    Q_OBJECT

public:
    explicit VXPostView(QWidget *parent = nullptr);

    // The post's row, held so a reload or deletion leaves it invalid rather
    // than pointing at another post.
    QPersistentModelIndex postIndex() const { return m_postIndex; }
    void showPost(const VXPost &post, const QModelIndex &index);
    VXPost post() const;

public slots:
    void setPost(VXPost post);
    // `data` is the address of the picture that arrived.
    void downloadFinished(QVariant data);

private:
    void addPicture(const QString &url);

    QPersistentModelIndex m_postIndex;
    QString m_id;
    QLabel *m_title = nullptr;
    QLabel *m_location = nullptr;
    QLabel *m_author = nullptr;
    QLabel *m_date = nullptr;
    QLabel *m_comment = nullptr;
    QLabel *m_content = nullptr;
    VXRateView *m_rateView = nullptr;
    QListWidget *m_pictures = nullptr;
};

#endif // VXPOSTVIEW_H

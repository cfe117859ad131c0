#ifndef VXTVSELECTVIEW_H
#define VXTVSELECTVIEW_H

#include "vxtvshow.h"
#include "vxtvviewlist.h"

#include <QListView>

class QStandardItemModel;
class VXTVSelectViewDelegate;

// The picker: one sideways row of the current type's thumbnails.
class VXTVSelectView : public QListView
{
    Q_OBJECT

public:
    explicit VXTVSelectView(QWidget *parent = nullptr);

    void SetViewList(TVViewListPtr list) { m_list = list; }
    TVViewListPtr viewList() const { return m_list; }
    void Fill(const QList<QSharedPointer<TVItem>> &items);
    // Puts the highlight on the entry with this id, the one the viewer shows.
    void markShown(const QString &id);

    QStandardItemModel *entries() const { return m_model; }
    VXTVSelectViewDelegate *delegate() const { return m_delegate; }

signals:
    void _ImageClicked(QString id);
    void _VideoClicked(QString id);

public slots:
    void Clicked(const QModelIndex &index);

private:
    QStandardItemModel *m_model;
    VXTVSelectViewDelegate *m_delegate;
    TVViewListPtr m_list;
    VXTVShow::Holders m_holders;
};

#endif // VXTVSELECTVIEW_H

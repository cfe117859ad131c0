#ifndef VXTVMANAGEVIEW_H
#define VXTVMANAGEVIEW_H

#include "vxtvshow.h"
#include "vxtvviewlist.h"

#include <QListView>

class QStandardItemModel;
class VXTVManageViewDelegate;

// All entries of the brand in a grid; a click ticks or unticks one.
class VXTVManageView : public QListView
{
    Q_OBJECT

public:
    explicit VXTVManageView(QWidget *parent = nullptr);

    // Keeps the list and refills: pictures first, then videos.
    void SetViewList(TVViewListPtr list);
    QStringList TickedIds() const;

    QStandardItemModel *entries() const { return m_model; }
    VXTVManageViewDelegate *delegate() const { return m_delegate; }

private:
    QStandardItemModel *m_model;
    VXTVManageViewDelegate *m_delegate;
    TVViewListPtr m_list;
    VXTVShow::Holders m_holders;
};

#endif // VXTVMANAGEVIEW_H

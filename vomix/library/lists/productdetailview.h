#ifndef PRODUCTDETAILVIEW_H
#define PRODUCTDETAILVIEW_H

#include "listview.h"
#include "roominfo.h"

#include <QMetaType>

class QStandardItemModel;

// A product's detail pictures as uniform thumbnails; a click reports the
// picture so that a screen can show it large.
class ProductDetailView : public ListView
{
    Q_OBJECT

public:
    explicit ProductDetailView(QWidget *parent = nullptr);
    ~ProductDetailView() override;

    void setDetailList(const QVariantList &records);
    QStandardItemModel *detailModel() const { return m_detailModel; }

    // How long one missing picture may take to download; the screen waits.
    static void setDownloadTimeout(int msecs);
    static int downloadTimeout();
    static constexpr int DefaultDownloadTimeoutMs = 30000;

signals:
    void sRoomClicked(RoomInfo info);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QStandardItemModel *m_detailModel;
    RoomInfo m_info;
};

Q_DECLARE_METATYPE(RoomInfo)

#endif // PRODUCTDETAILVIEW_H

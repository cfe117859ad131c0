#ifndef VXTVSELECTWIDGET_H
#define VXTVSELECTWIDGET_H

#include "vxtvviewlist.h"

#include <QWidget>

class VXTVSelectView;

// The picker strip under the carousel's viewers.
class VXTVSelectWidget : public QWidget
{
    Q_OBJECT

public:
    explicit VXTVSelectWidget(QWidget *parent = nullptr);

    // Only kept: the strip is refilled by SetViewType.
    void SetViewList(TVViewListPtr list);
    VXTVSelectView *view() const { return m_view; }

signals:
    void _TVImageClicked(QString id);
    void _TVVideoClicked(QString id);

public slots:
    void SetViewType(int type);
    // The viewer shows the entry with this id: the highlight goes to it.
    void ShowShownItem(QString id);

private:
    VXTVSelectView *m_view;
};

#endif // VXTVSELECTWIDGET_H

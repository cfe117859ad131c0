#ifndef VXBASEVIEW_H
#define VXBASEVIEW_H

#include <QListView>

class VXScrollBar;

// A list that asks its owner for more rows whenever it is scrolled to the
// end, with gliding scroll bars and items of one size.
class VXBaseView : public QListView
{
    Q_OBJECT

public:
    explicit VXBaseView(QWidget *parent = nullptr);

signals:
    void sLoadData();

public slots:
    void click(QModelIndex index);
    void hScrollBarValueChanged(int value);
    void vScrollBarValueChanged(int value);
};

#endif // VXBASEVIEW_H

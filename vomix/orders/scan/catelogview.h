#ifndef CATELOGVIEW_H
#define CATELOGVIEW_H

#include <QTreeView>

// A catalogue tree whose first column holds each catalogue's id; a click
// reports the id of the clicked catalogue.
class CatelogView : public QTreeView
{
    Q_OBJECT

public:
    explicit CatelogView(QWidget *parent = nullptr);

public slots:
    void doClick(const QModelIndex &index);

signals:
    void sClicked(const QString &id);
};

#endif // CATELOGVIEW_H

#ifndef CELLITEMTABLEVIEW_H
#define CELLITEMTABLEVIEW_H

#include <QTableView>

// The drop-down list of a format's options in a composer cell. A double
// click on an option commits it as an Enter would.
class CellItemTableView : public QTableView
{
    Q_OBJECT

public:
    explicit CellItemTableView(QWidget *parent = nullptr);

public slots:
    void onDoubleClicked(const QModelIndex &index);
};

#endif // CELLITEMTABLEVIEW_H

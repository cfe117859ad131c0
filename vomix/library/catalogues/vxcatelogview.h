#ifndef VXCATELOGVIEW_H
#define VXCATELOGVIEW_H

#include <QTreeView>

class CatelogModel;

// The tree of product catalogues under their libraries, or of the room
// catalogues, beside a library screen's items. A click names the catalogue
// (a library: every catalogue below it) for the screen to list; the change
// slots drive the model through the name and question dialog.
class VXCatelogView : public QTreeView
{
    Q_OBJECT

public:
    explicit VXCatelogView(QWidget *parent = nullptr);

    CatelogModel *catelogModel() const { return m_model; }

signals:
    void sCatelogClicked(QString cid, QString sortType);

public slots:
    void initStyle();
    void catelogClicked(const QModelIndex &index);
    void modelDataChanged(const QModelIndex &index, int role);
    void reloadCatelog();
    void addCatelog();
    void addSubCatelog();
    void renameCatelog();
    void deleteCatelog();
    void moveupCatelog();
    void movedownCatelog();
    void moveCatelog();
    void shareCatelog();

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    QModelIndex selectedCatelog() const;
    // The catalogue name dialog, started at `initial`; false when cancelled.
    bool askName(const QString &initial, QString *name);
    // The model's refusal of the last command, or `fallback` when it gave none.
    void showRefusal(const QString &fallback);
    QModelIndex actionTarget() const;
    void shiftCurrent(int step);

    CatelogModel *m_model = nullptr;
};

#endif // VXCATELOGVIEW_H

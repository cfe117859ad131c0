#ifndef VXDIRECTORYVIEW_H
#define VXDIRECTORYVIEW_H

#include <QPersistentModelIndex>
#include <QTreeView>

class QMenu;
class VXCloudFileCatelogModel;

// The drive's folder tree, edited through its context menu.
class VXDirectoryView : public QTreeView
{
    Q_OBJECT

public:
    explicit VXDirectoryView(QWidget *parent = nullptr);

    void setModel(VXCloudFileCatelogModel *model);
    VXCloudFileCatelogModel *catelogModel() const { return m_catelogModel; }
    // The folder's sub-menu of move targets, recursively; the root is invalid.
    void buildMoveMenu(QMenu *menu, const QModelIndex &folder);

public slots:
    void addDirectory();
    void addSubDirectory();
    void deleteDirectory();
    void renameDirectory();
    void moveDirectory();

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    // The folder the triggering action was made for; invalid for the root
    // and for a folder gone while a dialog was open.
    QPersistentModelIndex actionFolder() const;
    QStringList allNames() const;
    // Asks for a name that no folder has; empty when the dialog was cancelled.
    QString askName(const QString &current);

    VXCloudFileCatelogModel *m_catelogModel = nullptr;
};

#endif // VXDIRECTORYVIEW_H

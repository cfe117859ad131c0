#ifndef VXCLOUDFILEVIEW_H
#define VXCLOUDFILEVIEW_H

#include <QListView>

class VXCloudFileModel;

// The drive's files as tiles: deleted from the context menu, opened or
// fetched by a double click.
class VXCloudFileView : public QListView
{
    Q_OBJECT

public:
    explicit VXCloudFileView(QWidget *parent = nullptr);

    void setFileModel(VXCloudFileModel *model) { m_fileModel = model; }
    // Opens a local file with the desktop's program for it.
    static void openLocalFile(const QString &path);

public slots:
    void deleteFile();
    void changeDirectory();
    void itemDoubleClicked(const QModelIndex &index);

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    QModelIndexList selectedFiles() const;

    VXCloudFileModel *m_fileModel = nullptr;
};

#endif // VXCLOUDFILEVIEW_H

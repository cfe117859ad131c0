#ifndef VXCLOUDDATAWIDGET_H
#define VXCLOUDDATAWIDGET_H

#include <QModelIndex>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class VXCloudFileCatelogModel;
class VXCloudFileFilterModel;
class VXCloudFileModel;
class VXCloudFileView;
class VXDirectoryView;

// The cloud drive page: search and upload on top, the folder tree on the
// left, the files as tiles on the right.
class VXCloudDataWidget : public QWidget
{
    Q_OBJECT

public:
    // The album page lives in a later area: whoever makes the drive hands in
    // how to make it (given its parent) and how to refresh it on each showing.
    using PageFactory = std::function<QWidget *(QWidget *parent)>;
    using PageRefresh = std::function<void(QWidget *page)>;

    explicit VXCloudDataWidget(QWidget *parent = nullptr);

    void setAlbumPageFactory(const PageFactory &factory, const PageRefresh &refresh = PageRefresh());
    void reload();
    // The id of the tree's current folder; empty when there is none.
    QString currentDirId() const;

    VXCloudFileModel *fileModel() const { return m_fileModel; }
    VXCloudFileFilterModel *filterModel() const { return m_filter; }
    VXCloudFileCatelogModel *catelogModel() const { return m_catelogModel; }
    QWidget *albumPage() const { return m_albumPage; }
    // The words over the list when it could not be read; hidden otherwise.
    QLabel *listFailure() const { return m_listFailure; }

public slots:
    void uploadBtnClicked();
    void uploadFinished(const QString &name, const QString &url, const QVariant &var);
    void filterFile(const QString &text);
    void directoryClicked(const QModelIndex &index);
    void showAllFile();
    void showAlbum();

protected:
    void hideEvent(QHideEvent *event) override;

private:
    void buildForm();
    void uploadFile(const QString &path, const QString &key);
    void readAgainWhatFailed(bool tree);

    QLineEdit *m_search = nullptr;
    QPushButton *m_upload = nullptr;
    VXDirectoryView *m_directoryView = nullptr;
    VXCloudFileView *m_listView = nullptr;
    QLabel *m_listFailure = nullptr;
    VXCloudFileModel *m_fileModel = nullptr;
    VXCloudFileFilterModel *m_filter = nullptr;
    VXCloudFileCatelogModel *m_catelogModel = nullptr;
    QPointer<QWidget> m_albumPage;
    PageFactory m_albumFactory;
    PageRefresh m_albumRefresh;
    // the last read of the list or of the tree failed
    bool m_listUnread = false;
    bool m_treeUnread = false;
};

#endif // VXCLOUDDATAWIDGET_H

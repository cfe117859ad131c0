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
class DriveListModel;
class QTimer;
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
    // The words over the tree when it could not be read; hidden otherwise.
    QLabel *treeFailure() const { return m_treeFailure; }
    // How long the drive waits before it reads again: after a change that
    // ran out of time, while the service stays silent or refuses, and after
    // a read the service did not answer.
    void setReadAgainPause(int msecs);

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
    void showFolder(const QModelIndex &index);
    void showAll();
    // A change ran out of time: the tree, then the list, are read again
    // until the service answers, as long as the page is shown.
    void changeTimedOut();
    void settleNow();
    void settleLater();
    // A read that failed without an answer: tried again after the pause.
    void retryLater(bool unanswered);
    void stopSettling();
    void treeReadAgain();

    QLineEdit *m_search = nullptr;
    QPushButton *m_upload = nullptr;
    VXDirectoryView *m_directoryView = nullptr;
    VXCloudFileView *m_listView = nullptr;
    QLabel *m_listFailure = nullptr;
    QLabel *m_treeFailure = nullptr;
    VXCloudFileModel *m_fileModel = nullptr;
    VXCloudFileFilterModel *m_filter = nullptr;
    VXCloudFileCatelogModel *m_catelogModel = nullptr;
    QPointer<QWidget> m_albumPage;
    PageFactory m_albumFactory;
    PageRefresh m_albumRefresh;
    // the last read of the list or of the tree failed
    bool m_listUnread = false;
    bool m_treeUnread = false;
    // Reading the drive again after a change that ran out of time: the tree
    // first, then the list, or the pause before the next try.
    enum class Settling { No, Tree, List, Paused };
    Settling m_settling = Settling::No;
    // A read of `model` (the tree or the list) that failed: tried again,
    // and `said` in place of its rows unless rows read before stay shown.
    void readFailed(DriveListModel *model, bool *unread, Settling step, QLabel *words, const QString &said);
    // a change ran out of time after the read now out was sent
    bool m_settleOwed = false;
    // a change ran out of time, and the read after it is to be followed by
    // one more once answered
    bool m_followUpOwed = false;
    QTimer *m_settleTimer = nullptr;
    // the folder whose files are shown (empty: all), and the current one
    // when the tree was last refilled
    QString m_chosenId;
    QString m_currentId;
};

#endif // VXCLOUDDATAWIDGET_H

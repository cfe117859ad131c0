/*
 * Declares the window that lists uploads. Its two slots take the arguments of the upload task's
 * signals in the same order, so they can be connected directly, also across threads.
 */
#ifndef VXTASKDLG_H
#define VXTASKDLG_H

#include <QDialog>

struct ObjectStoreStatus;
class TitleBar;
class VXUploadView;

// The uploader's small always-on-top window listing every task of the run.
class VXTaskDlg : public QDialog
{
    Q_OBJECT

public:
    explicit VXTaskDlg(QWidget *parent = nullptr);

    void addTask(const QString &localPath, const QString &uuid);
    VXUploadView *view() const { return m_view; }

public slots:
    void updateState(const QString &uuid, const ObjectStoreStatus &status);
    void updateProgress(qlonglong finished, qlonglong total, const QString &uuid);

private:
    TitleBar *m_title = nullptr;
    VXUploadView *m_view = nullptr;
};

#endif // VXTASKDLG_H

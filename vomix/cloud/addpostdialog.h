#ifndef ADDPOSTDIALOG_H
#define ADDPOSTDIALOG_H

#include "modaldialog.h"
#include "vxpost.h"

#include <QPersistentModelIndex>
#include <QVariant>

class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class TitleBar;

// Writes a new forum post or edits one: title, text and pictures, each
// picture uploaded as soon as it is chosen. Framed like the program's other
// dialogs: its own title bar shows the window title ("添加", "编辑").
class AddPostDialog : public ModalDialog
{
    Q_OBJECT

public:
    explicit AddPostDialog(QWidget *parent = nullptr);

    void setPost(const VXPost &post, const QModelIndex &index);
    VXPost post() const;
    // Uploads started here and not yet ended; publishing waits for them.
    int runningUploads() const { return m_runningUploads; }

public slots:
    void uploadFileFinished(const QString &name, const QString &url);
    void uploadBtnClicked();
    // `data` is the address of the picture that arrived.
    void downloadFinished(QVariant data);
    void removeAttachment();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void uploadFile(const QString &path, const QString &key);
    void addAttachment(const QString &url);
    void uploadEnded();

    VXPost m_post;
    QPersistentModelIndex m_index;
    TitleBar *m_titleBar = nullptr;
    QLineEdit *m_title = nullptr;
    QPlainTextEdit *m_content = nullptr;
    QListWidget *m_attachments = nullptr;
    QPushButton *m_postButton = nullptr;
    int m_runningUploads = 0;
};

#endif // ADDPOSTDIALOG_H

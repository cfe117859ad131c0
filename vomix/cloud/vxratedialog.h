#ifndef VXRATEDIALOG_H
#define VXRATEDIALOG_H

#include "modaldialog.h"
#include "vxcomment.h"

#include <QPersistentModelIndex>
#include <QPointer>

class QPushButton;
class QTextEdit;
class TitleBar;
class VXPostModel;
class VXRateView;

// Takes a post's comment and score. Framed like the program's other
// dialogs: its own title bar shows the window title, and its close button
// cancels.
//
// Given the post model (sendThrough), 发布 sends the comment itself and the
// dialog waits for the answer: taken, the dialog is accepted; refused or not
// sent, it says why and stays open with what was typed, to be sent again.
class VXRateDialog : public ModalDialog
{
    Q_OBJECT

public:
    VXRateDialog(const QModelIndex &index, const VXComment &comment, QWidget *parent = nullptr);

    VXComment comment() const;
    QPersistentModelIndex index() const { return m_index; }
    void sendThrough(VXPostModel *model);
    // A comment of this dialog is on its way to the service.
    bool isSending() const;

public slots:
    void reject() override;

protected:

private:
    void publish();
    bool isAnswerToSent(const VXComment &comment, const QModelIndex &index) const;
    void commentTaken(const VXComment &comment, const QModelIndex &index);
    void commentRefused(const VXComment &comment, const QModelIndex &index, const QString &reason);

    QPersistentModelIndex m_index;
    QPointer<VXPostModel> m_model;
    VXComment m_sent;
    TitleBar *m_titleBar = nullptr;
    VXRateView *m_rateView = nullptr;
    QTextEdit *m_textEdit = nullptr;
    QPushButton *m_send = nullptr;
};

#endif // VXRATEDIALOG_H

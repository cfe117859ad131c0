#ifndef VXRATEDIALOG_H
#define VXRATEDIALOG_H

#include "modaldialog.h"
#include "vxcomment.h"

#include <QPersistentModelIndex>

class QTextEdit;
class TitleBar;
class VXRateView;

// Takes a post's comment and score. Framed like the program's other
// dialogs: its own title bar shows the window title, and its close button
// cancels.
class VXRateDialog : public ModalDialog
{
    Q_OBJECT

public:
    VXRateDialog(const QModelIndex &index, const VXComment &comment, QWidget *parent = nullptr);

    VXComment comment() const;
    QPersistentModelIndex index() const { return m_index; }

protected:
    void changeEvent(QEvent *event) override;

private:
    QPersistentModelIndex m_index;
    TitleBar *m_titleBar = nullptr;
    VXRateView *m_rateView = nullptr;
    QTextEdit *m_textEdit = nullptr;
};

#endif // VXRATEDIALOG_H

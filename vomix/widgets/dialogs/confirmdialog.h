#ifndef CONFIRMDIALOG_H
#define CONFIRMDIALOG_H

#include "modaldialog.h"

class QLabel;
class QPushButton;

// The small rounded yes/cancel question asked before an order goes to the
// factory: exec() gives 1 for "是" and 0 for "取消".
class ConfirmDialog : public ModalDialog
{
    Q_OBJECT

public:
    explicit ConfirmDialog(QString text, QWidget *parent = nullptr);

    // "提示" above the question
    QLabel *captionLabel() const { return m_caption; }
    // The question itself.
    QLabel *titleLabel() const { return m_labelTitle; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }

public slots:
    void OnOK(bool checked);
    void OnCancle(bool checked);

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QLabel *m_caption = nullptr;
    QLabel *m_labelTitle = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
};

#endif // CONFIRMDIALOG_H

#ifndef ORDERPLACEMATERIALDIALOG_H
#define ORDERPLACEMATERIALDIALOG_H

#include <QWidget>

class QPushButton;
class QTextEdit;

// Asks for the logistics text of a delivery, laid over its parent as a dark
// cover with a small box; "发货" hands the text on and closes.
class OrderPlaceMaterialDialog : public QWidget
{
    Q_OBJECT

public:
    explicit OrderPlaceMaterialDialog(QWidget *parent);

    QPushButton *closeButton() const { return m_closeButton; }
    QPushButton *sendButton() const { return m_sendButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }
    QTextEdit *materialEdit() const { return m_materialEdit; }

signals:
    void sendMaterial(QString materialInfo);

public slots:
    void onSendClicked(bool checked);

private:
    QPushButton *m_closeButton = nullptr;
    QPushButton *m_sendButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
    QTextEdit *m_materialEdit = nullptr;
};

#endif // ORDERPLACEMATERIALDIALOG_H

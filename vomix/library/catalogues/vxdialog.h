#ifndef VXDIALOG_H
#define VXDIALOG_H

#include <QDialog>
#include <QStringList>

class QLabel;
class QLineEdit;
class QPushButton;

// The small "目录" dialog of the catalogue tree: a name to enter (refused
// when another catalogue has it) or a message to confirm.
class VXDialog : public QDialog
{
    Q_OBJECT

public:
    explicit VXDialog(QWidget *parent = nullptr);

    void setName(const QString &name, const QStringList &takenNames);
    void setMessage(const QString &text);
    QString name() const { return m_name; }

public slots:
    void on_btn_yes_clicked();
    void on_btn_cancel_clicked();

private:
    QLineEdit *m_lineEdit = nullptr;
    QLabel *m_label = nullptr;
    QPushButton *m_yes = nullptr;
    QPushButton *m_cancel = nullptr;
    int m_mode = 0;
    QStringList m_takenNames;
    QString m_name;
};

#endif // VXDIALOG_H

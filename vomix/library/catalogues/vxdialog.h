#ifndef VXDIALOG_H
#define VXDIALOG_H

#include "modaldialog.h"

#include <QStringList>

class QLabel;
class QLineEdit;
class QPushButton;
class TitleBar;

// The small name dialog of the catalogue tree ("目录", its caption unless the
// window title names what it does) and of the brands: a name to enter
// (refused when another one has it) or a message to confirm. Given its
// window it lies inside it, under the program's caption bar.
class VXDialog : public ModalDialog
{
    Q_OBJECT

public:
    explicit VXDialog(QWidget *parent = nullptr);

    void setName(const QString &name, const QStringList &takenNames);
    void setMessage(const QString &text);
    // what a name already taken is refused with; the catalogue's wording
    // unless the caller names its own kind of thing
    void setTakenText(const QString &text) { m_takenText = text; }
    QString name() const { return m_name; }

public slots:
    void on_btn_yes_clicked();
    void on_btn_cancel_clicked();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void takeKeys();
    // says why the name typed is not taken; the box stays with it
    void refuse(const QString &why);

    TitleBar *m_titleBar = nullptr;
    QLineEdit *m_lineEdit = nullptr;
    QLabel *m_label = nullptr;
    QPushButton *m_yes = nullptr;
    QPushButton *m_cancel = nullptr;
    int m_mode = 0;
    QStringList m_takenNames;
    QString m_name;
    QString m_takenText;
};

#endif // VXDIALOG_H

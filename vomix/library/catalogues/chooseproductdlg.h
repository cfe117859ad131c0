#ifndef CHOOSEPRODUCTDLG_H
#define CHOOSEPRODUCTDLG_H

#include <QDialog>

class ChooseProductDlgUtil;
class QLineEdit;
class QPushButton;

// Binds the chosen products to one room: the room joins the rooms each
// product is bound to.
class ChooseProductDlg : public QDialog
{
    Q_OBJECT

public:
    explicit ChooseProductDlg(QWidget *parent = nullptr);

    void setRoomId(const QString &roomId) { m_roomId = roomId; }
    QString roomId() const { return m_roomId; }
    // The product input shows the names and keeps the ids (joined by ",").
    void setProducts(const QString &ids, const QString &names);
    QString productIds() const;

public slots:
    void doSave();

private:
    ChooseProductDlgUtil *m_util = nullptr;
    QString m_roomId;
    QLineEdit *m_lnProducts = nullptr;
    QPushButton *m_btnSave = nullptr;
};

#endif // CHOOSEPRODUCTDLG_H

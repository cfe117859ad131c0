#ifndef CATELOGBINDINGDLG_H
#define CATELOGBINDINGDLG_H

#include <QDialog>
#include <QList>

class QCheckBox;
class QPushButton;
class QVBoxLayout;

// Binds one room category to the product categories checked in it.
class CatelogBindingDlg : public QDialog
{
    Q_OBJECT

public:
    explicit CatelogBindingDlg(QWidget *parent = nullptr);

    void setRoomCatelog(const QString &id) { m_roomCatelog = id; }
    QString roomCatelog() const { return m_roomCatelog; }
    // One check button per product category, in the order they are added.
    QCheckBox *addCatelog(const QString &id, const QString &name, bool checked = false);
    QList<QCheckBox *> checkButtons() const { return m_buttons; }

public slots:
    void doSave();

private:
    QString m_roomCatelog;
    QList<QCheckBox *> m_buttons;
    QVBoxLayout *m_list = nullptr;
    QPushButton *m_btnSave = nullptr;
};

#endif // CATELOGBINDINGDLG_H

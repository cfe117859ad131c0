#ifndef ORDERDETAIL_H
#define ORDERDETAIL_H

#include <QVariantMap>
#include <QWidget>

class Button;
class QTableWidget;
class TitleBar;

// The option editor of one format row: options with their unit prices,
// written back into the row's "combox_list" and "price_list" on confirm.
class OrderDetail : public QWidget
{
    Q_OBJECT

public:
    explicit OrderDetail(QWidget *parent = nullptr);

    void setData(const QVariantMap &record);
    void setTitle(const QString &text);

    QTableWidget *table() const { return m_table; }

signals:
    void sClose();
    void sMapUpdate(const QVariantMap &record);

public slots:
    void doAdd();
    void doDelete();
    void doConfirm();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    TitleBar *m_title;
    QTableWidget *m_table;
    Button *m_btnAdd;
    Button *m_btnDelete;
    Button *m_btnConfirm;
    Button *m_btnCancel;
    QVariantMap m_record;
};

#endif // ORDERDETAIL_H

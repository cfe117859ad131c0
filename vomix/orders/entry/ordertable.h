#ifndef ORDERTABLE_H
#define ORDERTABLE_H

#include <QStringList>
#include <QTableWidget>
#include <QVariantList>

// The rows of an order-format template by label, each carrying its record;
// without records it lists the basic rows every format has.
class OrderTable : public QTableWidget
{
    Q_OBJECT

public:
    explicit OrderTable(QWidget *parent = nullptr);

    void setRows(const QVariantList &records);
    QVariantList rows() const { return m_records; }

signals:
    void mouseMove();

protected:
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    QStringList m_extraNames;
    QVariantList m_records;
};

#endif // ORDERTABLE_H

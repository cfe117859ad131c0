#ifndef ORDERFORMATTABLE_H
#define ORDERFORMATTABLE_H

#include <QTableWidget>
#include <QVariantList>

// The rows of an order format being edited: label and automatic value, the
// whole row map riding on the value cell so options travel with the row.
class OrderFormatTable : public QTableWidget
{
    Q_OBJECT

public:
    explicit OrderFormatTable(QWidget *parent = nullptr);

    void fillTable(const QVariantList &rows);
    QVariantList rows() const { return m_rows; }

    static QTableWidgetItem *centredItem(const QString &text = QString());

private:
    QVariantList m_rows;
};

#endif // ORDERFORMATTABLE_H

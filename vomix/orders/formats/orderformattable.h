#ifndef ORDERFORMATTABLE_H
#define ORDERFORMATTABLE_H

#include <QTableWidget>
#include <QVariantList>

#include <functional>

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
    // Row editing shared by the format editor and the template list, whose
    // tables are not all of this class.
    static void insertBlankRow(QTableWidget *table, int row);
    // Moves the current row one step (-1 up, 1 down) through `swap`, or
    // tells `warn` why it cannot; how rows swap is the caller's.
    static void moveCurrentRow(const QTableWidget *table, int step, const std::function<void(const QString &)> &warn,
                               const std::function<void(int, int)> &swap);

private:
    QVariantList m_rows;
};

#endif // ORDERFORMATTABLE_H

#ifndef ORDERCOLUMNFIT_H
#define ORDERCOLUMNFIT_H

#include <QHash>
#include <QList>
#include <QObject>

class QTableView;

// Fits the columns of a customer order list to its table: times, amounts
// and states as wide as their contents and captions need, so a time shows
// whole; the columns of free text share what is left, each never narrower
// than a readable floor. The list then reaches across its table, without a
// sideways scroll wherever the room allows. Fitted again when the table
// changes size and when rows come.
class OrderColumnFit : public QObject
{
    Q_OBJECT

public:
    OrderColumnFit(QTableView *table, const QList<int> &textColumns);

    // A column that paints more than its caption (a mark in its header).
    void setLeast(int column, int width);
    void fit();

    static constexpr int TextLeast = 100;
    static constexpr int Air = 16;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QTableView *m_table = nullptr;
    QObject *m_viewport = nullptr;
    QList<int> m_textColumns;
    QHash<int, int> m_least;
    bool m_fitting = false;
};

#endif // ORDERCOLUMNFIT_H

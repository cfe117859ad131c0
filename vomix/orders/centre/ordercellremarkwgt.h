/*
 * Declares the remark editor of a table cell, which reports edits by row and column so that one
 * receiver can serve many cells.
 */
#ifndef ORDERCELLREMARKWGT_H
#define ORDERCELLREMARKWGT_H

#include <QString>
#include <QWidget>

class QTextEdit;

// A free remark on an order line, edited in its cell.
class OrderCellRemarkWgt : public QWidget
{
    Q_OBJECT

public:
    explicit OrderCellRemarkWgt(QWidget *parent = nullptr);

    void setRowColumn(int row, int column);
    QTextEdit *remarkEdit() const { return m_remark; }

public slots:
    void setPlaceholderText(QString placeHolderText);
    void setText(QString text);

signals:
    void remarkChanged(int row, int column, QString remark);

private slots:
    void onTextChanged();

private:
    QTextEdit *m_remark = nullptr;
    // Both stay -1 until setRowColumn is called, and remarkChanged sends them as they are.
    int m_row = -1;
    int m_column = -1;
    QString m_style;
};

#endif // ORDERCELLREMARKWGT_H

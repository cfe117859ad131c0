#ifndef ORDERCELLITEMWGT_H
#define ORDERCELLITEMWGT_H

#include <QWidget>

class QLineEdit;

// A table cell holding one measured value of an order line; a typed change
// is reported with the cell's row, column and measure format id.
class OrderCellItemWgt : public QWidget
{
    Q_OBJECT

public:
    explicit OrderCellItemWgt(QWidget *parent = nullptr);

    void setRowColumn(int row, int column);
    void setId(int id);
    QLineEdit *lineEdit() const { return m_line; }

signals:
    void textChanged(int row, int column, int id, QString text);

public slots:
    // Silent: the cell reports typing only.
    void setText(QString text);
    QString text();

private slots:
    void onTextChanged(QString text);

private:
    QLineEdit *m_line = nullptr;
    int m_id = 0;
    int m_row = -1;
    int m_column = -1;
    QString m_styleSheet;
};

#endif // ORDERCELLITEMWGT_H

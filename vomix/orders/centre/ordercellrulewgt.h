#ifndef ORDERCELLRULEWGT_H
#define ORDERCELLRULEWGT_H

#include <QString>
#include <QWidget>

class QComboBox;
class QLineEdit;

// The rule text of an order line, cut to its cell with the whole text in the
// tool tip, and the line's position in the house to choose or type.
class OrderCellRuleWgt : public QWidget
{
    Q_OBJECT

public:
    explicit OrderCellRuleWgt(QWidget *parent = nullptr);

    void setRowColumn(int row, int column);
    // The cell's size; given before the rule text, which is cut to it.
    void setCellSize(int width, int height);
    QLineEdit *ruleLine() const { return m_ruleLine; }
    QComboBox *positionBox() const { return m_position; }

public slots:
    void setRuleContent(QString ruleContent);
    QString ruleContent();
    void setLocation(QString location);
    QString location();

signals:
    void locationChanged(int row, int column, QString location);

private slots:
    void onTextChanged(QString content);

private:
    QLineEdit *m_ruleLine = nullptr;
    QComboBox *m_position = nullptr;
    int m_row = -1;
    int m_column = -1;
    QString m_ruleContent;
    QString m_lineStyle;
    QString m_labelStyle;
    QString m_comboStyle;
    int m_cellWidth = -1;
    int m_cellHeight = -1;
};

#endif // ORDERCELLRULEWGT_H

#ifndef ORDERATTRWIDGET_H
#define ORDERATTRWIDGET_H

#include <QStringList>
#include <QWidget>

class OrderAttrComboBox;
class QLineEdit;

// One row of an order format as an input: the caption, and a text field or
// an option box chosen by the row's options. Options written as
// "group{a,b^1,2}" make a tree of groups with the prices of the last group.
class OrderAttrWidget : public QWidget
{
    Q_OBJECT

public:
    explicit OrderAttrWidget(QWidget *parent = nullptr, bool lighter = false);

    void setAttribute(const QString &key, const QString &label, const QStringList &options,
                      const QStringList &prices, const QString &value, double position,
                      const QString &kind);
    void setFixedWidths();

    QString text() const;
    QString label() const { return m_labelText; }
    QStringList options() const { return m_optionList; }
    QStringList prices() const { return m_priceList; }

    QLineEdit *caption() const { return m_caption; }
    QLineEdit *textField() const { return m_textField; }
    OrderAttrComboBox *optionBox() const { return m_optionBox; }

signals:
    void returnPressed();
    void sValueChanged();

public slots:
    void updateToolTip();
    void setFocus();

private:
    QLineEdit *m_caption;
    QLineEdit *m_textField;
    OrderAttrComboBox *m_optionBox;
    QString m_labelText;
    QStringList m_optionList;
    QStringList m_priceList;
};

#endif // ORDERATTRWIDGET_H

#ifndef ORDERPLACEFORMATDETAILDIALOG_H
#define ORDERPLACEFORMATDETAILDIALOG_H

#include <QList>
#include <QVariantMap>
#include <QWidget>

class QLabel;
class QPushButton;
class QTextEdit;

// Shows the further formats an order line holds, by format priority, with
// the chosen option's picture where it has one, and the line's rules. It is
// only a view: nothing typed here goes anywhere.
class OrderPlaceFormatDetailDialog : public QWidget
{
    Q_OBJECT

public:
    OrderPlaceFormatDetailDialog(QWidget *parent, QVariantMap values);

    QVariantMap values() const { return m_values; }
    QVariantMap entries() const { return m_entries; }
    // The value inputs in the order shown.
    QList<QWidget *> valueWidgets() const { return m_valueWidgets; }
    QList<QLabel *> nameLabels() const { return m_nameLabels; }
    QLabel *content() const { return m_content; }
    QTextEdit *extraBox() const { return m_extra; }
    QLabel *titleLabel() const { return m_titleLabel; }
    QPushButton *closeButton() const { return m_close; }

public slots:
    void setTitle(QString title);
    QString title() const { return m_title; }
    void setRules(QString rules);
    QString rules() const { return m_rules; }

private:
    void buildEntries();
    void buildContent();

    QPushButton *m_close = nullptr;
    QLabel *m_titleLabel = nullptr;
    QLabel *m_content = nullptr;
    QTextEdit *m_extra = nullptr;
    QVariantMap m_values;
    QVariantMap m_entries;
    QString m_title;
    QString m_rules;
    QList<QWidget *> m_valueWidgets;
    QList<QLabel *> m_nameLabels;
};

#endif // ORDERPLACEFORMATDETAILDIALOG_H

#ifndef ORDEREDIT_H
#define ORDEREDIT_H

#include "waitcursor.h"

#include <QList>
#include <QPixmap>
#include <QVariantMap>
#include <QWidget>

#include <memory>

class Button;
class OrderAttrWidget;
class OrderData;
class QLabel;
class QTextEdit;
class QVBoxLayout;
class TitleBar;

// Changes one entered order line through the inputs of its order format;
// area and money follow from the sizes and price on save. In the mode
// "order_save" the change goes to the server first.
class OrderEdit : public QWidget
{
    Q_OBJECT

public:
    explicit OrderEdit(QWidget *parent = nullptr);
    ~OrderEdit() override;

    void setMode(const QString &mode) { m_mode = mode; }
    void setOrderData(OrderData *line);

    QList<OrderAttrWidget *> inputs() const { return m_inputs; }
    QTextEdit *noteEdit() const { return m_textEditNote; }

    // The values the form writes into a line, computed on `line` itself.
    static void applyInputs(OrderData *line, const QVariantMap &values, const QString &note);
    // The record "edit_order" sends for a line.
    static QVariantMap editRecord(const OrderData *line);

signals:
    void sUpdataOrder(OrderData *line);
    void sEditOrderOk(OrderData *line, double difference);

public slots:
    void addOrder();

private:
    void showProduct(const QString &name, const QPixmap &picture);
    void buildInputs();

    TitleBar *m_title;
    QLabel *m_photoView;
    QLabel *m_photoInfo;
    QVBoxLayout *m_layout;
    QTextEdit *m_textEditNote;
    Button *m_lbAddOrder;
    Button *m_lbClose;
    QString m_mode;
    // the line edited until one is given
    std::unique_ptr<OrderData> m_blank;
    // empty once its owner has let the line go
    std::weak_ptr<OrderData> m_order;
    QString m_scriptId;
    QString m_productName;
    QPixmap m_picture;
    QVariantMap m_savedValues;
    QString m_oldMoney;
    QList<OrderAttrWidget *> m_inputs;
    WaitCursor m_wait { WaitCursor::Later };
};

#endif // ORDEREDIT_H

#ifndef ORDERADD_H
#define ORDERADD_H

#include "loadserial.h"
#include "waitcursor.h"

#include <QMetaObject>
#include <QPixmap>
#include <QPointer>
#include <QVariantMap>
#include <QWidget>

#include <memory>

class Button;
class OrderCart;
class OrderData;
class QCheckBox;
class QLabel;
class QLineEdit;
class QNetworkReply;
class QTextEdit;
class TitleBar;
class XLineEdit;

// The form of one door or window order line: sizes, leaf count, overlap,
// price and amount, recomputed while the user types. It edits a loaded
// line, saves its sizes to the server ("save" mode) or puts a new line into
// the cart.
class OrderAdd : public QWidget
{
    Q_OBJECT

public:
    explicit OrderAdd(QWidget *parent = nullptr);

    void setOrderData(OrderData *line);
    void setMode(const QString &mode);
    QString mode() const { return m_mode; }
    void loadAllColors();

    bool isEditing() const { return m_editing; }
    // The line being edited; null once its owner has let it go.
    OrderData *orderData() const;
    QPixmap picture() const { return m_picture; }
    OrderCart *cart() const;

signals:
    void sAddOrder();
    void sUpdataOrder(OrderData *line);
    void sUpdataOrder(OrderData *line, double difference);

public slots:
    void setPriceAdd(const QVariantMap &map);
    void addOrder();
    void doUpdateArea();
    void doUpdateOverlapCount();
    void doClickedCheckBox(bool on);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void loadAllColorDone(QNetworkReply *reply);
    void applyOverlapSetting();
    void showOverlap(bool on);
    void linkMoneyReturn(bool toOverlap);
    void showPicture();
    void writeInputs(OrderData *line) const;

    TitleBar *m_title;
    QLabel *m_photoView;
    QLabel *m_photoInfo;
    QWidget *m_widgetPhoto;
    QLineEdit *m_lnPhotoName;
    XLineEdit *m_lnColour;
    XLineEdit *m_lnPosition;
    QLineEdit *m_lnHeight;
    QLineEdit *m_lnWidth;
    QLineEdit *m_lnCount;
    QLineEdit *m_lnArea;
    QLineEdit *m_lnPrice;
    QLineEdit *m_lnMoney;
    QCheckBox *m_checkBox;
    QLabel *m_lbOverlapWidth;
    QLabel *m_lbOverlapHeight;
    XLineEdit *m_lnOverlapWidth;
    XLineEdit *m_lnOverlapCount;
    QTextEdit *m_txtNote;
    Button *m_btnAddOrder;
    Button *m_btnClose;
    QMetaObject::Connection m_moneyReturn;

    QString m_productId;
    QString m_productName;
    QPixmap m_picture;
    std::weak_ptr<OrderData> m_line;
    bool m_editing = false;
    qint64 m_oldAmount = 0;
    QString m_mode;
    QVariantMap m_priceAdd;
    QVariantMap m_attributes;
    QPointer<OrderCart> m_cart;
    WaitCursor m_wait { WaitCursor::Later };
    // The colours of the product shown: a list asked for the product before
    // fills nothing.
    LoadSerial m_colourLoads;
};

#endif // ORDERADD_H

#ifndef PRODUCTPRICEWIDGET_H
#define PRODUCTPRICEWIDGET_H

#include <QMap>
#include <QPointer>
#include <QVariantList>
#include <QWidget>

class Button;
class ClientPasswordDlg;
class ProductPriceWidgetUtil;
class QCheckBox;
class QTableWidget;
class TitleBar;

// The prices of the listed products: cost for a factory account, retail
// for a dealer, who may reveal the cost column with the price-viewing
// password. A save is stored locally only once the price service took it.
class ProductPriceWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ProductPriceWidget(QWidget *parent = nullptr);
    ~ProductPriceWidget() override;

    void setProducts(const QVariantList &products);
    QTableWidget *table() const { return m_table; }
    QString kind() const { return m_kind; }

signals:
    void sPrice(QString price);
    void sReloadProduct();
    void sReloadBom();
    void sReloadColor();

public slots:
    void doSave();
    void saveDone(QString reply);
    void saveFailed(const QString &reason);
    void checkBasic(bool checked);
    void setPassword();
    void doSetPassWord(QString password);
    void setupAllProduct(QString reply);
    // The reply of one product's load: one row more.
    void loadProductDone(QString reply);

private:
    void addRow(const QString &id, const QString &name, const QString &thumbUrl, const QString &fileUrl,
                const QString &cost, const QString &retail);
    void showCost(bool shown);
    void warn(const QString &text);
    // Where its words go: the window it lies in, whole.
    QWidget *noticeParent() const;

    TitleBar *m_title = nullptr;
    QWidget *m_checkBasicWidget = nullptr;
    QCheckBox *m_cbxBasic = nullptr;
    Button *m_btnSetPsd = nullptr;
    QTableWidget *m_table = nullptr;
    Button *m_btnYes = nullptr;
    Button *m_btnNo = nullptr;

    QString m_clientId;
    QString m_lastPrice;
    int m_userType = 0;
    bool m_noNetwork = false;
    QVariantList m_changes;
    QString m_kind;
    QPointer<ClientPasswordDlg> m_passwordDlg;
    ProductPriceWidgetUtil *m_util = nullptr;
    QMap<QString, QString> m_initialPrices;
    bool m_canSetPrice = false;
};

#endif // PRODUCTPRICEWIDGET_H

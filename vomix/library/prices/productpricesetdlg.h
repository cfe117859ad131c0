#ifndef PRODUCTPRICESETDLG_H
#define PRODUCTPRICESETDLG_H

#include <QStringList>
#include <QVariantMap>
#include <QWidget>

class Button;
class ProductPriceModel;
class ProductPriceSetDlgUtil;
class QButtonGroup;
class QLineEdit;
class QListView;
class QStandardItem;
class QStandardItemModel;
class QVBoxLayout;
class SearchBox;

// Prices a list of items of one kind at once: the user walks through the
// items giving each a factory price and unit, and sets every client's
// coefficient (or, per client, a retail price for the product).
class ProductPriceSetDlg : public QWidget
{
    Q_OBJECT

public:
    explicit ProductPriceSetDlg(QWidget *parent = nullptr);
    ~ProductPriceSetDlg() override;

    // kind "1" products, "2" materials, "3" colours; each record carries its
    // id under "pid", "bid" or "cid", its "price" and "unit". Starts the
    // client, coefficient and grade-price loads.
    void setItems(const QString &kind, const QVariantList &records);

    QString kind() const { return m_kind; }
    QList<ProductPriceModel *> rows() const { return m_rows; }
    QStandardItemModel *itemModel() const { return m_itemModel; }
    QStandardItem *currentItem() const { return m_currentItem; }
    QListView *itemList() const { return m_itemList; }
    QVariantMap clientPrices() const { return m_clientPrices; }
    ProductPriceSetDlgUtil *util() const { return m_util; }

signals:
    void sReloadPrice(QVariantMap records);

public slots:
    void loadGradeDone();
    void setupCoefficient(QString reply);
    void setupProductPrice(QString reply);
    void setupBomPrice(QString reply);
    void setupColorPrice(QString reply);
    void doClicked();
    void doChangePrice(QString text);
    void doPriceChanged(QString clientId, QString price);
    void choose(QString text);
    void saveCoe();
    void doSave();
    void doSaveDone(QString reply);
    void doSaveCoeDone(QString reply);

private:
    QString idKey() const;
    void showItem(int row);
    void writeBack();
    void setupGradePrices(const QString &reply, const char *key);
    void warn(const QString &text);

    QListView *m_itemList = nullptr;
    QLineEdit *m_priceBox = nullptr;
    QButtonGroup *m_unitButtons = nullptr;
    QLineEdit *m_coefficientBox = nullptr;
    Button *m_btnCoe = nullptr;
    SearchBox *m_searchBox = nullptr;
    QVBoxLayout *m_rowLayout = nullptr;
    Button *m_btnSave = nullptr;

    QList<ProductPriceModel *> m_rows;
    QStandardItemModel *m_itemModel = nullptr;
    QStandardItem *m_currentItem = nullptr;
    QStringList m_itemIds;
    QString m_kind;
    QVariantMap m_recordsById;
    QVariantList m_savedRecords;
    QVariantList m_coefficients;
    QStringList m_clientIds;
    QVariantMap m_clientPrices;
    QMap<QString, QVariantList> m_gradePrices;
    ProductPriceSetDlgUtil *m_util = nullptr;
};

#endif // PRODUCTPRICESETDLG_H

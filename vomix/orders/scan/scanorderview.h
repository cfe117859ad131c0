#ifndef SCANORDERVIEW_H
#define SCANORDERVIEW_H

#include <QStringList>
#include <QTableView>
#include <QVariantList>
#include <QVariantMap>

class Script;
class ScanOrderModel;
class ScanOrderViewUtil;

// The table of scanned orders. A load reply becomes one row per order with
// its attribute values merged in under their labels; an order marked
// "isFirst" is priced by its formula script and the price saved, once per
// load. Searches, deletes and edits work on the loaded orders as they stand.
class ScanOrderView : public QTableView
{
    Q_OBJECT

public:
    enum { ColumnCount = 12 };

    explicit ScanOrderView(QWidget *parent = nullptr);
    ~ScanOrderView() override;

    void fillOrders(const QString &replyText);
    void appendOrder(const QVariantMap &order, const QVariantList &attrs);
    void searchOrders(const QString &key);
    void clearRows();
    // rows and loaded orders: a search finds nothing until the next fill
    void clearOrders();

    int currentRow() const;
    QVariantMap orderAt(int row) const;
    QVariantList selectedOrders() const;

    void deleteSelected();
    // `failure`: why the row's formula could not price it (no money then)
    void setRowAreaMoney(const QString &money, const QString &area, int row, const QString &failure = QString());
    void updateRow(int row, const QVariantMap &order);
    // The edited order wherever it is loaded, found by its "id"; an order
    // deleted or reloaded in the meantime is left alone.
    void updateOrder(const QVariantMap &order);
    void saveOrderMoney(const QString &id, const QString &money, const QString &area);

    ScanOrderModel *orderModel() const { return m_model; }
    ScanOrderViewUtil *util() const { return m_util; }
    static QStringList headerTexts();
    // The key of an order's record that holds why its formula could not
    // price it; such an order has no money, is not saved and not printed.
    static const QString &failureKey();
    static void setPrice(QVariantMap &order, const QString &money, const QString &area, const QString &failure);

public slots:
    void doSaveDone(const QString &id, const QString &text);

private:
    // one loaded order: the keys the server sent, and the record as shown
    struct Entry
    {
        quint64 key = 0;
        QStringList ownKeys;
        QVariantMap record;
    };

    void priceOrder(QVariantMap &order);
    void showEntry(const Entry &entry);
    void fillRow(int row, const QVariantMap &order);
    void showMoney(int row, const QVariantMap &order);
    int entryIndex(quint64 key) const;
    quint64 entryKeyAt(int row) const;
    QList<int> selectedRows() const;

    ScanOrderModel *m_model = nullptr;
    ScanOrderViewUtil *m_util = nullptr;
    Script *m_script = nullptr;
    QList<Entry> m_entries;
    quint64 m_nextKey = 0;
    bool m_warningShown = false;
};

#endif // SCANORDERVIEW_H

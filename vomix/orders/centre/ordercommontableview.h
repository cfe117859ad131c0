#ifndef ORDERCOMMONTABLEVIEW_H
#define ORDERCOMMONTABLEVIEW_H

#include <QStringList>
#include <QTableView>
#include <QVariantList>
#include <QVariantMap>

class OrderCommonHeaderView;
class QStandardItemModel;

// The base of every order table: rows are variant maps in a list, header
// items come from maps of role names, and the first header section can carry
// a check box. Each table fills its rows its own way (fillRows).
class OrderCommonTableView : public QTableView
{
    Q_OBJECT

public:
    explicit OrderCommonTableView(QWidget *parent = nullptr);

    // The "checked" flag of a row's map; rows are those of the row data.
    bool isRowChecked(int row) const;
    // Changes the row map only; the caller repaints the row's check.
    void setRowChecked(int row, bool checked);
    // No row unchecked: an empty table counts as all checked.
    bool isAllChecked() const;
    // The common look of the order tables; each page applies it.
    QString commonStyleSheet() const { return m_commonStyleSheet; }
    OrderCommonHeaderView *headerView() const { return m_header; }
    QStandardItemModel *itemModel() const { return m_model; }

public slots:
    void setHeaderItems(QVariantList list);
    QStringList headerLabels();
    void setHeaderCheckBoxIndex(int checkIndex);
    virtual void loadData(QVariantMap dataMap);
    virtual void loadData(QVariantList dataList);
    QVariantList allDataList();
    QVariantMap DataMap();
    void removeRow(int row);

signals:
    void checkStateChanged();

protected:
    virtual void fillRows();

protected slots:
    virtual void onChecked(bool checked);

protected:
    QVariantMap m_dataMap;
    QVariantList m_dataList;
    OrderCommonHeaderView *m_header = nullptr;
    QStandardItemModel *m_model = nullptr;
    QStringList m_headerLabels;
    QString m_commonStyleSheet;
};

#endif // ORDERCOMMONTABLEVIEW_H

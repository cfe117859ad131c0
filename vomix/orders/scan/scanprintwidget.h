#ifndef SCANPRINTWIDGET_H
#define SCANPRINTWIDGET_H

#include <QVariantList>
#include <QWidget>

class Button;
class QLabel;
class QLineEdit;
class QScrollArea;
class QStandardItemModel;
class QTableView;
class QTableWidget;
class TitleBar;

// The sales sheet of scanned orders: an editable title, the customer, one
// row per order with the totals, and the shop's telephone, address and
// statement, which are remembered. Printing sends a picture of the sheet
// to the printer chosen in the print dialog.
class ScanPrintWidget : public QWidget
{
    Q_OBJECT

public:
    enum { ColumnCount = 9, RowHeight = 60 };

    explicit ScanPrintWidget(QWidget *parent = nullptr);
    ~ScanPrintWidget() override;

    void setOrders(const QVariantList &orders);

    QStandardItemModel *orderModel() const { return m_model; }
    QWidget *report() const { return m_report; }
    QString titleText() const;
    QString moneyText() const;
    QString areaText() const;

public slots:
    void doRenameTitle();
    void doRememberSaleInfo();
    void doPrint();

private:
    void setupForm();
    void appendRow(const QStringList &texts);
    // the order rows are never cut off: the table is as high as its rows
    void fitTableHeight();

    TitleBar *m_titleBar = nullptr;
    Button *m_btnBack = nullptr;
    QScrollArea *m_scrollArea = nullptr;
    Button *m_btnPrint = nullptr;
    QWidget *m_report = nullptr;
    Button *m_lblTitle = nullptr;
    QTableWidget *m_customer = nullptr;
    QTableView *m_tableView = nullptr;
    QLabel *m_lblMoney = nullptr;
    QLabel *m_lblArea = nullptr;
    QLineEdit *m_lineEditPhone = nullptr;
    QLineEdit *m_lineEditAddress = nullptr;
    QLineEdit *m_lineEditStatement = nullptr;
    QStandardItemModel *m_model = nullptr;
};

#endif // SCANPRINTWIDGET_H

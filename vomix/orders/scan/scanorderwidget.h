#ifndef SCANORDERWIDGET_H
#define SCANORDERWIDGET_H

#include <QVariantMap>
#include <QWidget>

class Button;
class QModelIndex;
class ScanOrderAdd;
class ScanOrderView;
class ScanOrderWidgetUtil;
class ScanPrintWidget;
class Script;
class TitleBar;
class XDateEdit;
class XLineEdit;

// The screen "扫描订单": the scanned orders of a date range, filtered while
// the user types, edited one at a time, recalculated, deleted and printed
// as a sales sheet. The editing form and the sheet are made once, with
// their first use, and reused.
class ScanOrderWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ScanOrderWidget(QWidget *parent = nullptr);
    ~ScanOrderWidget() override;

    ScanOrderView *orderView() const { return m_orderView; }
    XDateEdit *dateEdit() const { return m_searchWidget; }
    // null until first needed
    ScanOrderAdd *editDialog() const { return m_editDialog; }
    ScanPrintWidget *printWidget() const { return m_printWidget; }

public slots:
    void loadOrderByDate();
    void loadOrderDone(const QString &text);
    void doEdit();
    void doClicked(const QModelIndex &index);
    void doDel();
    void doSearch(const QString &text);
    void doUpdateRow(const QVariantMap &order);
    void showPrintWidget();

private:
    void setupForm();
    void ensureEditDialog();
    void editRow(int row);
    void recalculateRow(int row);

    TitleBar *m_titleBar = nullptr;
    Button *m_btnBack = nullptr;
    Button *m_btnPrint = nullptr;
    Button *m_btnEdit = nullptr;
    Button *m_btnDel = nullptr;
    XLineEdit *m_lineEditSearch = nullptr;
    Button *m_btnSearch = nullptr;
    XDateEdit *m_searchWidget = nullptr;
    Button *m_btnRefresh = nullptr;
    ScanOrderView *m_orderView = nullptr;
    ScanOrderWidgetUtil *m_util = nullptr;
    Script *m_script = nullptr;
    ScanOrderAdd *m_editDialog = nullptr;
    ScanPrintWidget *m_printWidget = nullptr;
};

#endif // SCANORDERWIDGET_H

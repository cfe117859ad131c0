#ifndef CLIENTMAINDIALOG_H
#define CLIENTMAINDIALOG_H

#include <QDialog>
#include <QList>
#include <QModelIndex>
#include <QPointer>

class AccountManager;
class QLabel;
class QListView;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QStandardItemModel;
class QTableView;
class VXBrandModel;

// The dealers by brand: the brands on the left, the dealers of the chosen
// brand in a table, the quota and the counts, and the buttons that add a
// brand or a dealer.
class ClientMainDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ClientMainDialog(AccountManager *manager, QWidget *parent = nullptr);

    // Asks the manager for the dealers; the dialog fills when they are in.
    void loadData();
    void showDistributersOfBrand(int index);

    QListView *brandList() const { return m_brands; }
    QTableView *distributerTable() const { return m_table; }
    QStandardItemModel *distributerModel() const { return m_tableModel; }

signals:
    void sShowSystemUi();

public slots:
    void on_radioButton_accountManagement_clicked();
    void on_radioButton_recentLogin_clicked();
    void on_radioButton_feedback_clicked();
    void on_radioButton_history_clicked();
    void on_listView_brands_clicked(const QModelIndex &index);
    void on_btn_addBrand_clicked();
    void on_btn_addDistributer_clicked();
    void updateDistributerMaxCount(int n);
    void updateDistributerTotalCount(int n);
    void updateDistributerCurrentCount(int n);
    void updateClientData();
    void showEditDistributerDlg();
    void showDeleteDistributerDlg();
    void tableViewClicked(const QModelIndex &index);

private:
    void placeRowButtons();
    QWidget *createRowButtons(int row);
    void openForm(const QString &title, int mode, int row);

    AccountManager *m_manager = nullptr;
    VXBrandModel *m_brandModel = nullptr;
    QStandardItemModel *m_tableModel = nullptr;
    QList<QPointer<QWidget>> m_rowCells;
    int m_currentBrand = 0;

    QRadioButton *m_accountManagement = nullptr;
    QRadioButton *m_recentLogin = nullptr;
    QRadioButton *m_feedback = nullptr;
    QRadioButton *m_history = nullptr;
    QStackedWidget *m_pages = nullptr;
    QListView *m_brands = nullptr;
    QTableView *m_table = nullptr;
    QLabel *m_maxCount = nullptr;
    QLabel *m_totalCount = nullptr;
    QLabel *m_currentCount = nullptr;
};

#endif // CLIENTMAINDIALOG_H

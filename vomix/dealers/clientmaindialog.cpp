/*
 * Shows the dealers of one brand at a time and opens a form for a chosen dealer. The constructor
 * builds the widgets and wires them; loadData then asks the manager, whose dataReceived signal
 * leads to updateClientData, which fills the brand list and shows the first brand. From there
 * showDistributersOfBrand refills the table, lays new buttons over its last column and remembers
 * the brand in m_currentBrand. The forms go through openForm, which fetches the dealer again by
 * that brand and a row number, so the table rows must stay in the manager's order.
 */
#include "clientmaindialog.h"

#include "accountmanager.h"
#include "clientmodificationdlg.h"
#include "vxbrandmodel.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The colour goes in at all three places, since arg replaces each %1: it is the text colour at
// rest, and the border and the fill under the mouse.
QString rowButtonStyle(const QString &colour)
{
    return QStringLiteral("QPushButton{background: transparent; border: no border; color: %1}QPushButton:hover{border: "
                          "1px solid %1; border-radius: 2px; background: %1; color: white;}")
            .arg(colour);
}

QLabel *countLabel(const QString &name, QWidget *parent)
{
    auto *label = new QLabel(QStringLiteral("0"), parent);
    label->setObjectName(name);
    return label;
}

} // namespace

ClientMainDialog::ClientMainDialog(AccountManager *manager, QWidget *parent)
    : QDialog(parent)
    , m_manager(manager)
    , m_tableModel(new QStandardItemModel(this))
{
    setWindowTitle(tr("经销商管理"));
    auto *layout = new QVBoxLayout(this);

    auto *tabs = new QHBoxLayout;
    // The object name is needed as well as the caption: connectSlotsByName finds the
    // on_..._clicked slots through it.
    const auto radio = [this, tabs](const QString &name, const QString &text) {
        auto *button = new QRadioButton(text, this);
        button->setObjectName(name);
        tabs->addWidget(button);
        return button;
    };
    m_accountManagement = radio(QStringLiteral("radioButton_accountManagement"), tr("账号管理"));
    m_recentLogin = radio(QStringLiteral("radioButton_recentLogin"), tr("最近登录"));
    m_feedback = radio(QStringLiteral("radioButton_feedback"), tr("问题反馈"));
    m_history = radio(QStringLiteral("radioButton_history"), tr("历史记录"));
    m_accountManagement->setChecked(true);
    tabs->addStretch();
    layout->addLayout(tabs);

    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(QStringLiteral("stackedWidget"));
    layout->addWidget(m_pages, 1);

    auto *accounts = new QWidget(m_pages);
    auto *accountsLayout = new QHBoxLayout(accounts);
    auto *left = new QVBoxLayout;
    m_brands = new QListView(accounts);
    m_brands->setObjectName(QStringLiteral("listView_brands"));
    m_brands->setEditTriggers(QAbstractItemView::NoEditTriggers);
    left->addWidget(m_brands, 1);
    auto *addBrand = new QPushButton(tr("添加品牌"), accounts);
    addBrand->setObjectName(QStringLiteral("btn_addBrand"));
    left->addWidget(addBrand);
    accountsLayout->addLayout(left);

    auto *right = new QVBoxLayout;
    auto *counts = new QHBoxLayout;
    m_maxCount = countLabel(QStringLiteral("label_maxCount"), accounts);
    m_totalCount = countLabel(QStringLiteral("label_totalCount"), accounts);
    m_currentCount = countLabel(QStringLiteral("label_currentCount"), accounts);
    counts->addWidget(new QLabel(tr("经销商上限:"), accounts));
    counts->addWidget(m_maxCount);
    counts->addWidget(new QLabel(tr("经销商总数:"), accounts));
    counts->addWidget(m_totalCount);
    counts->addWidget(new QLabel(tr("当前显示:"), accounts));
    counts->addWidget(m_currentCount);
    counts->addStretch();
    auto *addDistributer = new QPushButton(tr("添加经销商"), accounts);
    addDistributer->setObjectName(QStringLiteral("btn_addDistributer"));
    counts->addWidget(addDistributer);
    right->addLayout(counts);
    m_table = new QTableView(accounts);
    m_table->setObjectName(QStringLiteral("tableView_distributers"));
    m_table->setModel(m_tableModel);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->hide();
    right->addWidget(m_table, 1);
    accountsLayout->addLayout(right, 1);
    // The accounts page must be added first and the others in the order of the loop, because the
    // radio button slots pick pages by the fixed indexes 0 to 3.
    m_pages->addWidget(accounts);
    // the other pages hold nothing yet
    for (const char *name : {"page_recentLogin", "page_feedback", "page_history"}) {
        auto *page = new QWidget(m_pages);
        page->setObjectName(QLatin1String(name));
        m_pages->addWidget(page);
    }

    // This must come after the widgets are named and parented below the dialog, as it looks up
    // existing children by object name. Renaming a widget or its slot alone breaks the link
    // without a compile error.
    QMetaObject::connectSlotsByName(this);
    connect(m_table, &QTableView::clicked, this, &ClientMainDialog::tableViewClicked);
    connect(m_manager, &AccountManager::dataReceived, this, &ClientMainDialog::updateClientData);
}

void ClientMainDialog::loadData()
{
    // Nothing is filled in here; the table and the counts change when dataReceived calls
    // updateClientData.
    m_manager->load();
}

void ClientMainDialog::on_radioButton_accountManagement_clicked()
{
    m_pages->setCurrentIndex(0);
}

void ClientMainDialog::on_radioButton_recentLogin_clicked()
{
    m_pages->setCurrentIndex(1);
}

void ClientMainDialog::on_radioButton_feedback_clicked()
{
    m_pages->setCurrentIndex(2);
}

void ClientMainDialog::on_radioButton_history_clicked()
{
    m_pages->setCurrentIndex(3);
}

void ClientMainDialog::on_listView_brands_clicked(const QModelIndex &index)
{
    showDistributersOfBrand(index.row());
}

void ClientMainDialog::on_btn_addBrand_clicked()
{
    emit sShowSystemUi();
}

void ClientMainDialog::on_btn_addDistributer_clicked()
{
    // Row -1 stands for no dealer, so the form opens without one.
    openForm(tr("经销商"), 0, -1);
}

void ClientMainDialog::updateDistributerMaxCount(int n)
{
    // A negative count leaves the number on show as it was; 0 is a real count and is written.
    if (n >= 0)
        m_maxCount->setText(QString::number(n));
}

void ClientMainDialog::updateDistributerTotalCount(int n)
{
    if (n >= 0)
        m_totalCount->setText(QString::number(n));
}

void ClientMainDialog::updateDistributerCurrentCount(int n)
{
    if (n >= 0)
        m_currentCount->setText(QString::number(n));
}

void ClientMainDialog::updateClientData()
{
    // The model is made at the first answer and used again for later ones.
    if (!m_brandModel)
        m_brandModel = new VXBrandModel(this);
    m_brandModel->setDistributers(m_manager->brandGroups());
    m_brands->setModel(m_brandModel);
    m_brands->setCurrentIndex(m_brandModel->index(0, 0));
    // Setting the current index emits no clicked signal, so the table has to be filled by a direct
    // call.
    showDistributersOfBrand(0);
    updateDistributerMaxCount(m_manager->maxDistributerCount());
    updateDistributerTotalCount(m_manager->totalDistributerCount());
}

void ClientMainDialog::showDistributersOfBrand(int index)
{
    // openForm reads this later to turn a table row back into a dealer, so it must change together
    // with the table.
    m_currentBrand = index;
    const QList<VXDistributer> distributers = m_manager->distributers(index);
    fillDistributerTable(m_tableModel, distributers);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    placeRowButtons();
    updateDistributerCurrentCount(distributers.size());
}

void ClientMainDialog::placeRowButtons()
{
    // The old button cells go before new ones are laid. The guarded pointers turn null when the
    // view has already destroyed a cell, and deleting null does nothing.
    for (const QPointer<QWidget> &cell : qAsConst(m_rowCells))
        delete cell.data();
    m_rowCells.clear();
    const int column = m_tableModel->columnCount() - 1;
    for (int row = 0; row < m_tableModel->rowCount(); ++row) {
        QWidget *cell = createRowButtons(row);
        // The view takes ownership of the cell here, which is why createRowButtons makes it
        // without a parent.
        m_table->setIndexWidget(m_tableModel->index(row, column), cell);
        m_rowCells.append(cell);
    }
}

// The row number is captured by value when the buttons are made. It stays right because the
// table's refill replaces the buttons too.
QWidget *ClientMainDialog::createRowButtons(int row)
{
    auto *cell = new QWidget;
    cell->setStyleSheet(QStringLiteral("QWidget{background-color: white;}"));
    auto *layout = new QHBoxLayout(cell);
    layout->setContentsMargins(10, 0, 10, 0);
    auto *edit = new QPushButton(tr("编辑"), cell);
    edit->setObjectName(QStringLiteral("btn_edit"));
    edit->setStyleSheet(rowButtonStyle(QStringLiteral("#3399fe")));
    auto *remove = new QPushButton(tr("删除"), cell);
    remove->setObjectName(QStringLiteral("btn_delete"));
    remove->setStyleSheet(rowButtonStyle(QStringLiteral("#ff4400")));
    layout->addWidget(edit);
    layout->addWidget(remove);
    // the form opens on the dealer of its row
    connect(edit, &QPushButton::clicked, this, [this, row] { openForm(tr("经销商"), 0, row); });
    connect(remove, &QPushButton::clicked, this, [this, row] { openForm(tr("经销商"), 0, row); });
    return cell;
}

void ClientMainDialog::showEditDistributerDlg()
{
    openForm(tr("经销商"), 0, -1);
}

void ClientMainDialog::showDeleteDistributerDlg()
{
    showEditDistributerDlg();
}

void ClientMainDialog::tableViewClicked(const QModelIndex &index)
{
    // Only two columns react: 3 opens the form in mode 1 and 4 in mode 2. Clicks elsewhere do
    // nothing.
    if (index.column() == 3)
        openForm(tr("图库"), 1, index.row());
    else if (index.column() == 4)
        openForm(tr("画册"), 2, index.row());
}

void ClientMainDialog::openForm(const QString &title, int mode, int row)
{
    ClientModificationDlg form(title, mode, window());
    if (row >= 0) {
        const QList<VXDistributer> distributers = m_manager->distributers(m_currentBrand);
        // The manager's list may have become shorter since the table was filled; a row past its
        // end opens the form without a dealer.
        if (row < distributers.size())
            form.setDistributer(distributers.at(row));
    }
    form.exec();
}

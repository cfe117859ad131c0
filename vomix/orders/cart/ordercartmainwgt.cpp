/*
 * Shows the shopping_cart table page by page, with counts of pieces, a checkout button and
 * deletion. Each show runs loadData, which counts the lines and gives the number to the pager; the
 * pager's pageChanged then brings the rows through loadPageRows into the table. Ticks and amounts
 * live in the table's row data, and the labels and the checkout are worked out from there.
 * Checkout only emits the chosen lines; they leave the database through onDeletePressed, which
 * ends in a fresh loadData.
 */
#include "ordercartmainwgt.h"

#include "confirmdlg.h"
#include "headercheckbox.h"
#include "ordercartmaintableview.h"
#include "ordercommonheaderview.h"
#include "money.h"
#include "ordertablesetup.h"
#include "paginationtool.h"
#include "vdatabase.h"

#include <QCheckBox>
#include <QDebug>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSqlError>
#include <QSqlQuery>
#include <QShowEvent>
#include <QSqlRecord>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace {

QLabel *greyLabel(QWidget *parent, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("font-size: 10pt; color: rgb(178, 178, 178);"));
    return label;
}

// Starts at "0" so the sentence around it reads properly before the first count.
QLabel *orangeLabel(QWidget *parent, const char *name)
{
    auto *label = new QLabel(QStringLiteral("0"), parent);
    label->setObjectName(QLatin1String(name));
    label->setStyleSheet(QStringLiteral("font-size: 10pt; color: rgb(255, 68, 0);"));
    return label;
}

} // namespace

OrderCartMainWgt::OrderCartMainWgt(QWidget *parent)
    : QWidget(parent)
{
    // Registered by name so that btnBalanceClicked can carry a FROMPAGE through a queued
    // connection as well.
    qRegisterMetaType<FROMPAGE>("FROMPAGE");

    // the form
    setObjectName(QStringLiteral("OrderCartMainWgt"));
    resize(909, 617);
    setFont(QFont(QStringLiteral("微软雅黑")));
    setAutoFillBackground(true);
    setStyleSheet(QStringLiteral("QWidget#OrderCartMainWgt{background-color: rgb(240, 240, 240);}"));
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(20, 10, 20, 20);
    auto *sheet = new QWidget(this);
    sheet->setObjectName(QStringLiteral("cartSheet"));
    sheet->setStyleSheet(QStringLiteral("QWidget#cartSheet{background-color: white;}"));
    layout->addWidget(sheet);
    auto *sheetLayout = new QVBoxLayout(sheet);
    sheetLayout->setSpacing(0);
    sheetLayout->setContentsMargins(0, 0, 0, 0);
    auto *centre = new QWidget(sheet);
    auto *centreLayout = new QVBoxLayout(centre);
    centreLayout->setContentsMargins(0, 0, 0, 0);
    auto *bottom = new QWidget(sheet);
    // Stretch 8 to 1: the table gets about eight ninths of the height, the bar with the counts and
    // the button the rest.
    sheetLayout->addWidget(centre, 8);
    sheetLayout->addWidget(bottom, 1);

    m_bottomLayout = new QHBoxLayout(bottom);
    m_bottomLayout->setSpacing(0);
    m_bottomLayout->setContentsMargins(0, 0, 0, 0);
    // Pushes the counts and the button to the right; the pager is later inserted in front of this
    // stretch and so ends up on the left.
    m_bottomLayout->addStretch();
    m_bottomLayout->addWidget(greyLabel(bottom, tr("共")));
    m_bottomLayout->addSpacing(5);
    m_labelCount = orangeLabel(bottom, "labelCount");
    m_bottomLayout->addWidget(m_labelCount);
    m_bottomLayout->addSpacing(5);
    m_bottomLayout->addWidget(greyLabel(bottom, tr("件选择，已选择")));
    m_bottomLayout->addSpacing(5);
    m_labelSelect = orangeLabel(bottom, "labelSelect");
    m_bottomLayout->addWidget(m_labelSelect);
    m_bottomLayout->addSpacing(5);
    m_bottomLayout->addWidget(greyLabel(bottom, tr("件")));
    m_bottomLayout->addSpacing(30);
    m_btnBalance = new QPushButton(tr("结算"), bottom);
    m_btnBalance->setObjectName(QStringLiteral("btnBalance"));
    m_btnBalance->setMinimumSize(100, 50);
    QFont buttonFont(QStringLiteral("微软雅黑"), 12);
    buttonFont.setBold(true);
    m_btnBalance->setFont(buttonFont);
    m_btnBalance->setCursor(Qt::PointingHandCursor);
    m_btnBalance->setStyleSheet(QStringLiteral("QPushButton{background-color: rgb(255, 68, 0); color: white;"
                                               " border: none; border-radius: 2px; width: 120px; height: 40px;}"));
    m_bottomLayout->addWidget(m_btnBalance);
    m_bottomLayout->addSpacing(20);

    // the table
    m_table = new OrderCartMainTableView(this, centre);
    m_table->setHeaderItems(QVariantList{
            QVariantMap(),
            QVariantMap{{QStringLiteral("display"), tr("产品")}, {QStringLiteral("textalignment"), QStringLiteral("left_vcenter")}},
            QVariantMap{{QStringLiteral("display"), tr("规格")}, {QStringLiteral("textalignment"), QStringLiteral("left_vcenter")}},
            QVariantMap{{QStringLiteral("display"), tr("价格")}, {QStringLiteral("textalignment"), QStringLiteral("left_vcenter")}},
            QVariantMap{{QStringLiteral("display"), tr("数量")}, {QStringLiteral("textalignment"), QStringLiteral("center")}},
            QVariantMap{{QStringLiteral("display"), tr("操作")}, {QStringLiteral("textalignment"), QStringLiteral("center")}}});
    // The tick column is 0 here, in the table's mouse handling and in placeSelectAll; moving it
    // means changing all of them.
    m_table->setHeaderCheckBoxIndex(0);
    QHeaderView *header = m_table->horizontalHeader();
    // Stretch is set for all columns first and then taken back for 0, 1 and 5, as the call without
    // a section overrides earlier ones. The fixed three take 55 + 350 + 75 = 480, and rules, price
    // and amount share what is left.
    header->setSectionResizeMode(QHeaderView::Stretch);
    header->setSectionResizeMode(0, QHeaderView::Fixed);
    header->setSectionResizeMode(1, QHeaderView::Fixed);
    header->setSectionResizeMode(5, QHeaderView::Fixed);
    header->resizeSection(0, 55);
    header->resizeSection(1, 350);
    header->resizeSection(5, 75);
    // Leaves 5 above and below a product picture of the full 90.
    m_table->verticalHeader()->setDefaultSectionSize(100);
    m_table->verticalHeader()->hide();
    m_table->setStyleSheet(m_table->commonStyleSheet());
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    // no cell is edited by the keys: Tab from the table, or from 全选 and
    // the amount fields inside it, goes on to the next control
    m_table->setTabKeyNavigation(false);
    centreLayout->addWidget(m_table);

    // an empty cart is said in words, not left as a bare header
    m_emptyNote = new QLabel(tr("购物车为空"), m_table->viewport());
    m_emptyNote->setObjectName(QStringLiteral("emptyNote"));
    m_emptyNote->setTextFormat(Qt::PlainText);
    m_emptyNote->setAlignment(Qt::AlignCenter);
    m_emptyNote->setStyleSheet(QStringLiteral("font-size: 14pt; color: rgb(120, 120, 120); background: transparent;"));
    m_emptyNote->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_emptyNote->hide();
    m_table->viewport()->installEventFilter(this);

    // The header draws its box and takes its clicks but no Tab (a header
    // holding the focus caught Tab): a real box over the drawn one is the
    // keys' way to tick every line, and a click on it does the same.
    m_cbSelectAll = new QCheckBox(header->viewport());
    m_cbSelectAll->setObjectName(QStringLiteral("cbSelectAll"));
    m_cbSelectAll->setAccessibleName(tr("全选"));
    m_cbSelectAll->setFixedSize(HeaderCheckBox::Width, HeaderCheckBox::Height);
    m_cbSelectAll->setCursor(Qt::PointingHandCursor);
    m_cbSelectAll->setStyleSheet(QStringLiteral(
            "QCheckBox{background: transparent; spacing: 0px;}"
            "QCheckBox::indicator{width: 22px; height: 22px;}"
            "QCheckBox::indicator:unchecked{image: url(:/images/order_tableview_unchecked.png);}"
            "QCheckBox::indicator:checked{image: url(:/images/order_tableview_checked.png);}"));
    header->viewport()->installEventFilter(this);
    connect(header, &QHeaderView::sectionResized, this, &OrderCartMainWgt::placeSelectAll);
    connect(m_table->horizontalScrollBar(), &QScrollBar::valueChanged, this, &OrderCartMainWgt::placeSelectAll);
    // It has to be clicked and not toggled: showSelectAll calls setChecked, which emits toggled
    // but not clicked. With toggled, unticking one row would clear this box and that would untick
    // all the other rows.
    connect(m_cbSelectAll, &QCheckBox::clicked, m_table, &OrderCartMainTableView::setAllChecked);
    placeSelectAll();

    // the pager
    m_pager = new PaginationTool(bottom);
    m_pager->setStyleSheet(QStringLiteral(
            "QPushButton{background-color: white; border: 1px solid rgb(222, 222, 222); min-width: 40px;"
            " min-height: 35px; color: rgb(83, 83, 83); font-size: 12px;}"
            "QPushButton:pressed{background-color: rgb(255, 68, 0); color: white;}"
            "QLabel{color: rgb(83, 83, 83); font-size: 12px;}"
            "QLineEdit{border: 1px solid rgb(222, 222, 222); min-width: 30px; min-height: 30px; width: 40px;"
            " font-size: 12px;}"));
    m_pager->setCurrentPageStyle(
            QStringLiteral("background-color: rgb(255, 68, 0);border: rgb(222,222,222);color: white;"));
    // Index 0 is in front of the stretch added earlier.
    m_bottomLayout->insertWidget(0, m_pager, 0, Qt::AlignCenter);

    connect(m_pager, &PaginationTool::pageChanged, this, &OrderCartMainWgt::onPageChanged);
    connect(m_table, &OrderCommonTableView::checkStateChanged, this, &OrderCartMainWgt::onCheckStateChanged);
    connect(m_table, &OrderCartMainTableView::deletePressed, this, &OrderCartMainWgt::onDeletePressed);
    connect(m_table, &OrderCartMainTableView::amountsChanged, this, &OrderCartMainWgt::countPieces);
    connect(m_btnBalance, &QPushButton::clicked, this, &OrderCartMainWgt::onBtnBalanceClicked);
}

void OrderCartMainWgt::setMainWindow(QWidget *window)
{
    m_window = window;
}

// Counts the lines of the whole cart, not of the page and not the pieces. A failed query gives 0,
// which loadData shows as an empty cart.
int OrderCartMainWgt::cartLineCount()
{
    QSqlQuery query(Fendal::VDataBase::getInstance()->getDataBase());
    if (!query.exec(QStringLiteral("SELECT COUNT(1) FROM shopping_cart")) || !query.next())
        return 0;
    return query.value(0).toInt();
}

// Old rows go first, then the count decides: with no lines the empty table is set here, otherwise
// the pager's pageChanged brings the rows. The select-all box and the Tab order come last, as both
// depend on the rows and buttons just made.
void OrderCartMainWgt::loadData()
{
    m_table->itemModel()->removeRows(0, m_table->itemModel()->rowCount());
    const int lines = cartLineCount();
    if (lines == 0) {
        // the pager announces no page for an empty cart: show the empty cart here
        m_table->loadData(QVariantList());
        m_labelCount->setText(QStringLiteral("0"));
    }
    m_emptyNote->setGeometry(m_table->viewport()->rect());
    m_emptyNote->setVisible(lines == 0);
    OrderTableSetup::setPagerCount(m_pager, lines, LinesPerPage);
    showSelectAll();
    orderTabs();
}

// sectionViewportPosition already takes the horizontal scrolling into account, so the box moves
// along with its column. The size is fixed in the constructor, so only the corner is set.
void OrderCartMainWgt::placeSelectAll()
{
    const QHeaderView *header = m_table->horizontalHeader();
    const QRect section(header->sectionViewportPosition(0), 0, header->sectionSize(0), header->viewport()->height());
    m_cbSelectAll->move(HeaderCheckBox::rect(section).topLeft());
}

// The header's state is the one that counts and this box copies it, so it has to run after each
// change to the header or the rows.
void OrderCartMainWgt::showSelectAll()
{
    m_cbSelectAll->setChecked(m_table->headerView()->isChecked());
}

// Only watches for resizes of the two viewports, to move what lies on them without a layout; the
// events themselves go on.
bool OrderCartMainWgt::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize && watched == m_table->horizontalHeader()->viewport())
        placeSelectAll();
    if (event->type() == QEvent::Resize && watched == m_table->viewport())
        m_emptyNote->setGeometry(m_table->viewport()->rect());
    return QWidget::eventFilter(watched, event);
}

// Sets the order to select-all box, table, amount fields, pager, checkout button. With two rows
// that is box, table, field 1, field 2, pager buttons, button. It has to run again after each
// load, because new widgets join the chain at its end.
void OrderCartMainWgt::orderTabs()
{
    // the rows' fields and the pager's buttons are made with each load and
    // join the window's Tab chain at its end, after 结算
    const auto stopsIn = [this](QWidget *area, QList<QWidget *> &stops) {
        // The focus chain is a ring, so the walk ends when it is back at the area. Widgets are
        // taken in chain order, which for the amount fields is the order of the rows. The
        // select-all box also lies inside the table and is left out here because it already stands
        // first.
        for (QWidget *w = area->nextInFocusChain(); w != area; w = w->nextInFocusChain()) {
            if (w != m_cbSelectAll && area->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus)
                stops << w;
        }
    };
    // 全选 lies in the table's header, above its rows
    QList<QWidget *> stops{m_cbSelectAll, m_table};
    stopsIn(m_table, stops);
    stopsIn(m_pager, stops);
    stops << m_btnBalance;
    // setTabOrder links just two widgets, so the list is joined pair by pair from the front;
    // another order of calls could break links already made.
    for (int i = 1; i < stops.size(); ++i)
        QWidget::setTabOrder(stops.at(i - 1), stops.at(i));
}

// Pages count from 1, and 0 stands for no page. The rows have to be in the table before the box is
// read and the Tab order is set.
void OrderCartMainWgt::onPageChanged(int pageIndex, int, int)
{
    if (pageIndex == 0)
        return;
    m_table->loadData(loadPageRows(pageIndex));
    showSelectAll();
    orderTabs();
}

// Reads one page of lines and sets the piece label to the pieces of that page, not of the whole
// cart. If the query fails, the list is empty and the label shows 0.
QVariantList OrderCartMainWgt::loadPageRows(int page)
{
    QVariantList rows;
    int amounts = 0;
    QSqlQuery query(Fendal::VDataBase::getInstance()->getDataBase());
    // Ordering by id keeps a line on the same page from one query to the next. Page 1 skips
    // nothing; with 10 lines to a page, page 3 would skip 20.
    query.prepare(QStringLiteral("SELECT * FROM shopping_cart ORDER BY id ASC LIMIT ? OFFSET ?"));
    query.addBindValue(LinesPerPage);
    query.addBindValue((page - 1) * LinesPerPage);
    qDebug() << "page = " << page << "sql = " << query.lastQuery();
    if (query.exec()) {
        while (query.next()) {
            const QSqlRecord record = query.record();
            QVariantMap row;
            for (const char *column : {"id", "file", "name", "rules", "money_unit", "unit", "money_all", "width",
                                       "height", "commodityType", "commodityID"})
                row.insert(QLatin1String(column), record.value(QLatin1String(column)));
            // The column amount is called count in the row data, the name the table and the
            // checkout use. Each row starts unticked, so ticks do not outlast a reload or a change
            // of page.
            row.insert(QStringLiteral("count"), record.value(QStringLiteral("amount")));
            row.insert(QStringLiteral("checked"), false);
            amounts += record.value(QStringLiteral("amount")).toInt(); // not money: pieces
            rows << row;
        }
    }
    m_labelCount->setText(QString::number(amounts));
    return rows;
}

// Shows pieces, not lines: two ticked lines of 2 and 3 pieces give 5.
void OrderCartMainWgt::onCheckStateChanged()
{
    showSelectAll();
    int amounts = 0;
    for (const QVariant &key : m_table->selectPrimaryKeys())
        amounts += key.toMap().value(QStringLiteral("count")).toInt(); // not money: pieces
    m_labelSelect->setText(QString::number(amounts));
}

// Runs after an amount was edited and adds up the table's row data without a query. The chosen
// count is done again as well, because the edited line may be ticked.
void OrderCartMainWgt::countPieces()
{
    int amounts = 0;
    for (const QVariant &row : m_table->allDataList())
        amounts += row.toMap().value(QStringLiteral("count")).toInt(); // not money: pieces
    m_labelCount->setText(QString::number(amounts));
    onCheckStateChanged();
}

// A spontaneous show comes from the window system, as when a minimised window is restored; it
// reloads nothing, so ticks and the current page stay. A show made by the program reads the cart
// anew.
void OrderCartMainWgt::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        loadData();
}

// Sends the ticked lines of the current page to the checkout and does nothing when no piece is
// chosen. The values go out as strings, including checked, so the receiver has to convert them.
// The lines stay in the cart; removing them takes a call of OnNeedRemoveCartRecord with their ids.
void OrderCartMainWgt::onBtnBalanceClicked(bool)
{
    // the pieces chosen, counted from the rows rather than read off the label
    int chosen = 0;
    for (const QVariant &key : m_table->selectPrimaryKeys())
        chosen += key.toMap().value(QStringLiteral("count")).toInt(); // not money: pieces
    if (chosen <= 0)
        return;
    QVariantList lines;
    for (const QVariant &row : m_table->allDataList()) {
        const QVariantMap map = row.toMap();
        if (!map.value(QStringLiteral("checked")).toBool())
            continue;
        QVariantMap line;
        for (const char *key : {"id", "file", "name", "rules", "unit", "count", "width", "height", "commodityType",
                                "commodityID", "checked"})
            line.insert(QLatin1String(key), map.value(QLatin1String(key)).toString());
        // money goes on as the exact amount it stands for, and money that is
        // no amount as it is kept, so the checkout sees none and not 0
        for (const char *key : {"money_unit", "money_all"}) {
            const QVariant money = map.value(QLatin1String(key));
            bool read = false;
            const qint64 cents = Money::fromVariant(money, Money::Cents, &read);
            line.insert(QLatin1String(key), read ? Money::shortText(cents) : money.toString());
        }
        lines << line;
    }
    emit btnBalanceClicked(FROM_CART_PAGE, lines);
}

// Deletes the lines with these ids, after a question if showDlg is set; any answer but 1 leaves
// the cart as it is.
void OrderCartMainWgt::onDeletePressed(bool showDlg, QVariantList id)
{
    if (showDlg) {
        QWidget *ancestor = this;
        // The dialog's parent is four levels up; when there are fewer ancestors it is null and the
        // dialog has no parent.
        for (int level = 0; level < 4 && ancestor; ++level)
            ancestor = ancestor->parentWidget();
        ConfirmDlg dialog(ancestor);
        dialog.setTitle(tr("提示"));
        dialog.setText(tr("确定要删除这个订单吗?"));
        if (dialog.exec() != 1)
            return;
    }
    // all the lines go or none: a failure part way leaves the cart whole
    QSqlDatabase db = Fendal::VDataBase::getInstance()->getDataBase();
    // False when no transaction could be started, for instance because the driver has none. Commit
    // and rollback are then left out, and each delete stands by itself.
    const bool ownTransaction = db.transaction();
    bool done = true;
    QSqlQuery query(db);
    // Prepared once and run for each id with a new value in position 0. The first failure ends the
    // loop, as the rest would be rolled back with it.
    query.prepare(QStringLiteral("DELETE FROM shopping_cart WHERE id = ?"));
    for (const QVariant &entry : id) {
        query.bindValue(0, entry.toInt());
        if (!query.exec()) {
            qDebug() << "query error = " << query.lastError().text();
            done = false;
            break;
        }
    }
    if (ownTransaction) {
        // A failed commit counts as a failure too and leads to the rollback below.
        if (done && !db.commit())
            done = false;
        if (!done)
            db.rollback();
    }
    // the page shows what the database holds now, however the deletes ended
    loadData();
}

// Removes lines without asking, by the same path as the delete picture, so the transaction and the
// reload apply here too.
void OrderCartMainWgt::OnNeedRemoveCartRecord(QVariantList removeIds)
{
    onDeletePressed(false, removeIds);
}

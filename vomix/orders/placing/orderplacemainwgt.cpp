/*
 * Shows a searchable, paged list of order groups. loadData asks for the number of groups, the
 * answer sets up the pager, and the pager's pageChanged leads to onPageChanged, which requests the
 * rows of one page. Both answers arrive in onDoRequestDone, which fills the table or puts a
 * message into the notice label above it. Count and page requests are tracked by separate serials,
 * m_counts and m_pages, so that waiting pages can be dropped on their own. The keyword, the
 * factory flag and the current page are kept between calls for later requests.
 */
#include "orderplacemainwgt.h"

#include "orderhttprequestutil.h"
#include "orderplacemaintableview.h"
#include "ordertablesetup.h"
#include "paginationtool.h"
#include "vjson.h"
#include "vsetting.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QVBoxLayout>

OrderPlaceMainWgt::OrderPlaceMainWgt(QWidget *parent)
    : QWidget(parent)
{
    // A name set by someone else before this point is kept.
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("OrderPlaceMainWgt"));
    resize(909, 617);
    setFont(QFont(QStringLiteral("微软雅黑")));
    setStyleSheet(QStringLiteral("background-color: rgb(240, 240, 240);"));
    setWindowTitle(QStringLiteral("Form"));
    auto *outer = new QHBoxLayout(this);
    outer->setObjectName(QStringLiteral("horizontalLayout"));
    outer->setSpacing(0);
    outer->setContentsMargins(20, 10, 20, 20);
    auto *sheet = new QWidget(this);
    sheet->setObjectName(QStringLiteral("widget"));
    sheet->setStyleSheet(QStringLiteral("background-color: rgb(255, 255, 255);"));
    outer->addWidget(sheet);
    auto *sheetLayout = new QVBoxLayout(sheet);
    sheetLayout->setObjectName(QStringLiteral("verticalLayout_2"));
    sheetLayout->setSpacing(0);
    sheetLayout->setContentsMargins(0, 0, 0, 0);
    m_centerWidget = new QWidget(sheet);
    m_centerWidget->setObjectName(QStringLiteral("centerWidget"));
    QSizePolicy centrePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // The stretch factors share the height 8 to 1 between table and pager: of 720 pixels about 640
    // go to the table and 80 to the pager, as far as the minimum sizes allow.
    centrePolicy.setVerticalStretch(8);
    m_centerWidget->setSizePolicy(centrePolicy);
    auto *centreLayout = new QVBoxLayout(m_centerWidget);
    centreLayout->setObjectName(QStringLiteral("verticalLayout_3"));
    centreLayout->setSpacing(0);
    centreLayout->setContentsMargins(0, 0, 0, 0);
    m_bottomWidget = new QWidget(sheet);
    m_bottomWidget->setObjectName(QStringLiteral("bottomWidget"));
    QSizePolicy bottomPolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    bottomPolicy.setVerticalStretch(1);
    m_bottomWidget->setSizePolicy(bottomPolicy);
    auto *bottomLayout = new QHBoxLayout(m_bottomWidget);
    bottomLayout->setObjectName(QStringLiteral("horizontalLayout_2"));
    // The expanding spacer takes the free width. initTableView inserts the pager in front of it,
    // which keeps the pager on the left.
    bottomLayout->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    sheetLayout->addWidget(m_centerWidget);
    sheetLayout->addWidget(m_bottomWidget);

    // Both styles have to be set before initTableView, which passes them to the pager.
    m_buttonStyle = QStringLiteral(
            "QPushButton {background-color: white;border: 1px solid rgb(222,222,222);min-width: 40px;"
            "min-height: 35px;color: rgb(58, 58, 58);font-size: 12px;}QPushButton:pressed "
            "{background-color: rgb(255, 68, 0);border: 1px solid rgb(222,222,222);color: white;}QLabel "
            "{background-color: none;color: rgb(58, 58, 58);font-size: 12px;}QLineEdit {border: 1px solid "
            "rgb(222,222,222);min-width: 30px;min-height: 30px;width : 40px;color: rgb(127, 127, 127);"
            "font-size: 12px;}");
    m_currentPageStyle = QStringLiteral("background-color: rgb(255, 68, 0);border: rgb(222,222,222);color: white;");

    // The order matters: initTableView creates the table and the pager that initConnections
    // connects.
    initTableView();
    initConnections();
}

// Creates the table, the notice and the pager and puts them into the layouts the constructor has
// made, which therefore have to exist already.
void OrderPlaceMainWgt::initTableView()
{
    m_tableView = new OrderPlaceMainTableView(m_centerWidget);
    // The empty map is the heading of the check column. With the six captions it makes seven
    // columns, the number fillRows appends.
    QVariantList headers{QVariantMap()};
    for (const QString &caption : {tr("订单编号"), tr("经销商"), tr("下单时间"), tr("金额"), tr("状态"), tr("操作")})
        headers << QVariantMap{{QStringLiteral("display"), caption},
                               {QStringLiteral("textalignment"), QStringLiteral("center")}};
    m_tableView->setHeaderItems(headers);
    m_tableView->setHeaderCheckBoxIndex(0);
    m_tableView->setColumnWidth(0, 55);
    for (int column = 1; column <= 6; ++column)
        m_tableView->setColumnWidth(column, 250);
    // the columns share the page's width: 操作 shows without side-scrolling
    // on a 1600-wide screen, and a wider one spreads them
    m_tableView->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // Must follow the call above, which sets the mode of all sections. The check column keeps its
    // 55 pixels and the six others share the rest: at 1255 pixels each gets 200.
    m_tableView->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
    // The tall rows leave room for the two-line texts of the time and state columns.
    m_tableView->verticalHeader()->setDefaultSectionSize(100);
    m_tableView->setStyleSheet(m_tableView->commonStyleSheet());
    m_tableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Rows are chosen through their check boxes, so the view's own selection is switched off.
    m_tableView->setSelectionMode(QAbstractItemView::NoSelection);
    // what came of the last search or refresh, when the rows alone don't say it
    m_notice = new QLabel(m_centerWidget);
    m_notice->setObjectName(QStringLiteral("labelNotice"));
    // Plain text keeps the label from interpreting a message as markup.
    m_notice->setTextFormat(Qt::PlainText);
    m_notice->setAlignment(Qt::AlignCenter);
    m_notice->setMinimumHeight(36);
    m_notice->setStyleSheet(QStringLiteral("color: rgb(255, 68, 0);font-size: 14px;"));
    m_notice->hide();
    m_centerWidget->layout()->addWidget(m_notice);
    m_centerWidget->layout()->addWidget(m_tableView);

    m_pagination = new PaginationTool(m_bottomWidget);
    m_pagination->setStyleSheet(m_buttonStyle);
    m_pagination->setCurrentPageStyle(m_currentPageStyle);
    // The cast relies on the constructor having given m_bottomWidget a QHBoxLayout; insertWidget
    // is not part of the QLayout base class.
    static_cast<QHBoxLayout *>(m_bottomWidget->layout())->insertWidget(0, m_pagination, 0, Qt::AlignCenter);
}

void OrderPlaceMainWgt::initConnections()
{
    connect(m_pagination, &PaginationTool::pageChanged, this, &OrderPlaceMainWgt::onPageChanged);
    // The table's two signals are passed on unchanged as signals of this widget, so users of the
    // page need not know the table.
    connect(m_tableView, &OrderPlaceMainTableView::progressClicked, this, &OrderPlaceMainWgt::progressClicked);
    connect(m_tableView, &OrderPlaceMainTableView::orderDetailClicked, this, &OrderPlaceMainWgt::orderDetailClicked);
}

// Creates a request whose answer goes to onDoRequestDone. The caller picks the serial it belongs
// to: m_counts for counts, m_pages for pages.
OrderHttpRequestUtil *OrderPlaceMainWgt::loadRequest(LoadSerial &loads)
{
    return OrderHttpRequestUtil::forLoad(this, loads, [this](const QString &action, const QString &content) {
        onDoRequestDone(action, content);
    });
}

// A factory asks with the number 0, anyone else with the stored client id as text. It depends on
// m_isFactory, which loadData sets, so loadData has to come before any page request.
QVariant OrderPlaceMainWgt::cid() const
{
    if (m_isFactory)
        return 0;
    return Fendal::VSetting().value(QStringLiteral("client_id")).toString();
}

QStringList OrderPlaceMainWgt::selectPrimaryKeys()
{
    return m_tableView->selectPrimaryKeys();
}

// Starts a new search. The keyword and the factory flag are stored first because the request below
// and the later page requests are built from them.
void OrderPlaceMainWgt::loadData(QString keyword)
{
    m_keyword = keyword;
    m_isFactory = Fendal::VSetting().isFactory();
    // pages still on their way belong to the search before
    m_pages.dropAll();
    loadRequest(m_counts)->doRequestLoadOrderGroupCount(
            QVariantMap{{QStringLiteral("cid"), cid()}, {QStringLiteral("keyword"), m_keyword}});
}

// Reads the current page again without asking for a new count, so the pager stays as it is. While
// no page has been requested yet, just the keyword is remembered.
void OrderPlaceMainWgt::refreshCurrentPage(QString keyword)
{
    m_keyword = keyword;
    if (m_currentPage == 0)
        return;
    onPageChanged(m_currentPage, 0, 0);
}

// Requests one page and remembers its number for refreshCurrentPage. Page 0 means no page and is
// ignored; the two unnamed arguments are not used, which is why the refresh can pass zeros.
void OrderPlaceMainWgt::onPageChanged(int pageIndex, int, int)
{
    if (pageIndex == 0)
        return;
    m_currentPage = pageIndex;
    // The page size must be the GroupsPerPage that also goes to setPagerCount, or the pager's
    // pages would not match the rows delivered.
    loadRequest(m_pages)->doRequestLoadOrderGroup(QVariantMap{{QStringLiteral("cid"), cid()},
                                                              {QStringLiteral("pagesize"), GroupsPerPage},
                                                              {QStringLiteral("pageno"), pageIndex},
                                                              {QStringLiteral("keyword"), m_keyword}});
}

// Tells the two kinds of answer apart by the action name; other actions are ignored. An answer
// that cannot be read leaves the table as it is and reports through showStale.
void OrderPlaceMainWgt::onDoRequestDone(QString action, QString content)
{
    if (action == QLatin1String(OrderHttpRequestUtil::ACTION_LOAD_ORDER_GROUP_COUNT)) {
        bool ok = false;
        // The body must be a bare number: "42" with blanks around it passes, while an empty body,
        // an error page or "-1" is refused below.
        const int total = content.trimmed().toInt(&ok);
        if (!ok || total < 0) {
            // no count (the service is down, or answered something else):
            // the rows shown stay, said to be those read before
            showStale();
            return;
        }
        OrderTableSetup::setPagerCount(m_pagination, total, GroupsPerPage);
        if (total == 0) {
            // no page follows: the groups of the search before are no match
            m_pages.dropAll();
            m_tableView->loadData(QVariantList());
            showNotice(tr("没有找到相关订单"));
        }
    } else if (action == QLatin1String(OrderHttpRequestUtil::ACTION_LOAD_ORDER_GROUP)) {
        bool ok = false;
        const QVariant page = parse(content, ok);
        // Valid JSON is not enough: an object, such as an error message, is no list of groups and
        // must not replace the rows.
        if (!ok || page.type() != QVariant::List) {
            showStale();
            return;
        }
        m_tableView->loadData(page.toList());
        // A page can be empty although the count was not, for instance when groups have gone in
        // the meantime. Rows that did arrive clear any earlier message.
        if (page.toList().isEmpty())
            showNotice(tr("没有找到相关订单"));
        else
            showNotice(QString());
    }
}

// An empty text hides the label, and since a hidden widget takes no room in the layout, the table
// gets its height back.
void OrderPlaceMainWgt::showNotice(const QString &text)
{
    m_notice->setText(text);
    m_notice->setVisible(!text.isEmpty());
}

// With rows still in the table the message says that they are from the last reading; with none it
// reports the failure alone.
void OrderPlaceMainWgt::showStale()
{
    showNotice(m_tableView->model()->rowCount() > 0 ? tr("刷新失败，以下是上次读取的订单") : tr("读取订单失败"));
}

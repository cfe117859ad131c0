/*
 * Runs the paging of an order list whose requests are written by the derived pages. Count and page
 * answers both arrive in onDoRequestDone(), which tells them apart by their action and fills the
 * pager or the table. setUpList() must come before startLoad(), because the answers use the table
 * and pager unchecked. m_pageIndex remembers the page last asked for, so that refreshCurrentPage()
 * can ask for it again.
 */
#include "orderconsumerlistwgt.h"

#include "ordercommontableview.h"
#include "orderhttprequestutil.h"
#include "ordertablesetup.h"
#include "paginationtool.h"
#include "vjson.h"
#include "vsetting.h"

#include <QDebug>
#include <QVBoxLayout>

// The two ids are kept as pointers, not copied, so they must outlive the page, as string literals
// do.
OrderConsumerListWgt::OrderConsumerListWgt(const char *countAction, const char *pageAction, QWidget *parent)
    : QWidget(parent)
    , m_countAction(countAction)
    , m_pageAction(pageAction)
{
}

QVBoxLayout *OrderConsumerListWgt::buildSheet(const QString &objectName)
{
    setObjectName(objectName);
    setWindowTitle(QStringLiteral("Form"));
    resize(909, 617);
    QFont pageFont = font();
    pageFont.setFamily(QStringLiteral("微软雅黑"));
    setFont(pageFont);
    setStyleSheet(QStringLiteral("#%1{background-color: rgb(240, 240, 240);}").arg(objectName));

    auto *outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout"));
    outer->setSpacing(0);
    outer->setContentsMargins(20, 10, 20, 20);
    // Made without a parent because area() installs it on the sheet; a layout that already belongs
    // to a widget could not be set there.
    auto *sheetLayout = new QVBoxLayout;
    sheetLayout->setSpacing(0);
    QWidget *sheet = area(sheetLayout, "widget", "verticalLayout_2", this);
    sheet->setStyleSheet(QStringLiteral("#widget{background-color: rgb(255, 255, 255);}"));
    outer->addWidget(sheet);
    return sheetLayout;
}

QWidget *OrderConsumerListWgt::area(QBoxLayout *layout, const char *name, const char *layoutName, QWidget *parent)
{
    auto *widget = new QWidget(parent);
    widget->setObjectName(QLatin1String(name));
    layout->setObjectName(QLatin1String(layoutName));
    layout->setContentsMargins(0, 0, 0, 0);
    widget->setLayout(layout);
    return widget;
}

PaginationTool *OrderConsumerListWgt::setUpList(OrderCommonTableView *table, const QVariantList &headers,
                                                const QList<int> &widths, QBoxLayout *tableLayout,
                                                QWidget *pagerParent, const QString &labelStyle)
{
    // onDoRequestDone() and onDoubleClicked() work on this table.
    m_list = table;
    OrderTableSetup::apply(table, headers, widths);
    // No section has the index -1, so none gets the check box.
    table->setHeaderCheckBoxIndex(-1);
    tableLayout->addWidget(table);

    // labelStyle comes last, so at equal specificity its rules win over the button rules before
    // it; it must consist of whole rules.
    m_pagerStyle = QStringLiteral(
            "QPushButton{background-color: white; border: 1px solid rgb(222,222,222); min-width: 40px;"
            " min-height: 35px; color: rgb(58, 58, 58); font-size: 12px;}"
            "QPushButton:pressed{background-color: rgb(255, 68, 0); color: white;}")
            + labelStyle;
    m_currentPageStyle = QStringLiteral("background-color: rgb(255, 68, 0);border: rgb(222,222,222);color: white;");
    m_pager = new PaginationTool(pagerParent);
    m_pager->setStyleSheet(m_pagerStyle);
    m_pager->setCurrentPageStyle(m_currentPageStyle);

    connect(m_pager, &PaginationTool::pageChanged, this, &OrderConsumerListWgt::onPageChanged);
    connect(table, &QAbstractItemView::doubleClicked, this, &OrderConsumerListWgt::onDoubleClicked);
    return m_pager;
}

void OrderConsumerListWgt::startLoad()
{
    // Done before the count is asked for, since a late page of the old load could otherwise fill
    // the table under the new pager.
    m_pages.dropAll();
    requestCount(loadRequest(m_counts));
}

QVariantMap OrderConsumerListWgt::userData()
{
    // Read from the settings for each request, so a changed uid counts from the next one on.
    return QVariantMap{{QStringLiteral("uid"), Fendal::VSetting().value(QStringLiteral("uid")).toString()}};
}

QVariantMap OrderConsumerListWgt::pageData(int page)
{
    QVariantMap data = userData();
    data.insert(QStringLiteral("pagesize"), OrdersPerPage);
    data.insert(QStringLiteral("pageno"), page);
    return data;
}

OrderHttpRequestUtil *OrderConsumerListWgt::loadRequest(LoadSerial &loads)
{
    // The serial passed in decides what a newer request replaces: asking for a page leaves a count
    // under way alone.
    return OrderHttpRequestUtil::forLoad(this, loads, [this](const QString &action, const QString &content) {
        onDoRequestDone(action, content);
    });
}

void OrderConsumerListWgt::askPage(int page)
{
    requestPage(loadRequest(m_pages), page);
}

void OrderConsumerListWgt::onPageChanged(int pageIndex, int, int)
{
    // Page 0 is no page: nothing is asked for and the remembered page stays.
    if (pageIndex == 0)
        return;
    // Set before the answer arrives, so a refresh repeats this page even when its answer failed.
    m_pageIndex = pageIndex;
    askPage(pageIndex);
}

void OrderConsumerListWgt::refreshCurrentPage()
{
    qDebug() << "refreshCurrentPage";
    // no page asked for yet: there is nothing to show again
    if (m_pageIndex <= 0)
        return;
    qDebug() << "m_pageIndex = " << m_pageIndex;
    // Goes past the count, so the pager keeps its number of pages.
    askPage(m_pageIndex);
}

void OrderConsumerListWgt::onDoRequestDone(QString action, QString content)
{
    if (action == QLatin1String(m_countAction)) {
        // Text that is no number converts to 0, so a broken answer counts as no orders. With 15
        // orders, 7 to a page, 3 pages are needed.
        OrderTableSetup::setPagerCount(m_pager, content.trimmed().toInt(), OrdersPerPage);
    } else if (action == QLatin1String(m_pageAction)) {
        bool ok = true;
        const QVariant parsed = parse(content, ok);
        // An answer that is no list empties the table instead of leaving the rows of another page
        // under the new page number.
        m_list->loadData(ok && parsed.type() == QVariant::List ? parsed.toList() : QVariantList());
    }
}

void OrderConsumerListWgt::onDoubleClicked(QModelIndex index)
{
    if (!index.isValid())
        return;
    // A row beyond the data gives an empty map, so openOrder() has to cope with one.
    openOrder(m_list->allDataList().value(index.row()).toMap());
}

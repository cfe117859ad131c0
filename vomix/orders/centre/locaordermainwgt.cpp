#include "locaordermainwgt.h"

#include "localordermaintableview.h"
#include "orderhttprequestutil.h"
#include "ordertablesetup.h"
#include "paginationtool.h"
#include "vjson.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

LocaOrderMainWgt::LocaOrderMainWgt(QWidget *parent)
    : QWidget(parent)
{
    qRegisterMetaType<FROMPAGE>("FROMPAGE");
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("LocaOrderMainWgt"));
    resize(820, 590);
    setWindowTitle(QStringLiteral("Form"));
    auto *outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout_2"));
    auto *sheet = new QWidget(this);
    sheet->setObjectName(QStringLiteral("widget"));
    sheet->setStyleSheet(QStringLiteral("background-color: rgb(255, 255, 255);"));
    outer->addWidget(sheet);
    auto *sheetLayout = new QVBoxLayout(sheet);
    sheetLayout->setObjectName(QStringLiteral("verticalLayout"));
    auto *centre = new QWidget(sheet);
    centre->setObjectName(QStringLiteral("centerWidget"));
    auto *centreLayout = new QVBoxLayout(centre);
    centreLayout->setObjectName(QStringLiteral("verticalLayout_3"));
    auto *bottom = new QWidget(sheet);
    bottom->setObjectName(QStringLiteral("bottomWidget"));
    auto *bottomLayout = new QHBoxLayout(bottom);
    bottomLayout->setObjectName(QStringLiteral("horizontalLayout"));
    bottomLayout->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    sheetLayout->addWidget(centre, 8);
    sheetLayout->addWidget(bottom, 1);

    m_table = new LocalOrderMainTableView(centre);
    m_table->setPage(this);
    QVariantList headers{QVariantMap()};
    for (const QString &caption : {tr("客户"), tr("地址"), tr("电话"), tr("销售时间"), tr("金额"), tr("定金"), tr("尾款"),
                                   tr("操作")})
        headers << QVariantMap{{QStringLiteral("display"), caption}, {QStringLiteral("textalignment"), QStringLiteral("center")}};
    m_table->setHeaderItems(headers);
    m_table->setHeaderCheckBoxIndex(0);
    m_table->setColumnWidth(0, 50);
    for (int column = 1; column <= 8; ++column)
        m_table->setColumnWidth(column, 210);
    m_table->verticalHeader()->setDefaultSectionSize(100);
    m_table->setStyleSheet(m_table->commonStyleSheet());
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    centreLayout->addWidget(m_table);

    m_pagerStyle = QStringLiteral(
            "QPushButton{background-color: white; border: 1px solid rgb(222, 222, 222); min-width: 40px;"
            " min-height: 35px; color: rgb(58, 58, 58); font-size: 12px;}"
            "QPushButton:pressed{background-color: rgb(255, 68, 0); color: white;}"
            "QLabel{color: rgb(58, 58, 58); font-size: 12px;}"
            "QLineEdit{border: 1px solid rgb(222, 222, 222); color: rgb(58, 58, 58); font-size: 12px;}");
    m_currentPageStyle = QStringLiteral("background-color: rgb(255, 68, 0);color: white;");
    m_pager = new PaginationTool(bottom);
    m_pager->setStyleSheet(m_pagerStyle);
    m_pager->setCurrentPageStyle(m_currentPageStyle);
    bottomLayout->insertWidget(0, m_pager, 0, Qt::AlignCenter);

    connect(m_pager, &PaginationTool::pageChanged, this, &LocaOrderMainWgt::onPageChanged);
    connect(m_table, &QAbstractItemView::doubleClicked, this, &LocaOrderMainWgt::onDoubleClicked);
}

OrderHttpRequestUtil *LocaOrderMainWgt::freshRequest()
{
    return OrderHttpRequestUtil::forLoad(this, m_loads, [this](const QString &action, const QString &content) {
        onDoRequestDone(action, content);
    });
}

QStringList LocaOrderMainWgt::selectPrimaryKeys()
{
    return m_table->selectPrimaryKeys();
}

void LocaOrderMainWgt::requestPage(int page)
{
    freshRequest()->doRequestGetNewLocalOrderList(size_t(page), size_t(GroupsPerPage),
                                                  LocalOrderMainTableView::accountCid().toInt());
}

void LocaOrderMainWgt::loadData(QString)
{
    m_resetPager = true;
    m_searching = false;
    requestPage(1);
}

void LocaOrderMainWgt::refreshCurrentPage(QString)
{
    if (m_currentPage == 0)
        return;
    requestPage(m_currentPage);
}

void LocaOrderMainWgt::Search(QString keyword)
{
    if (keyword.trimmed().isEmpty()) {
        loadData(QString());
        return;
    }
    freshRequest()->doRequestSearchNewOrder(LocalOrderMainTableView::accountCid().toInt(), keyword);
}

void LocaOrderMainWgt::onPageChanged(int pageIndex, int, int)
{
    if (m_searching || pageIndex == 0)
        return;
    m_currentPage = pageIndex;
    requestPage(pageIndex);
}

void LocaOrderMainWgt::setPagerOptions(int total)
{
    OrderTableSetup::setPagerCount(m_pager, total, GroupsPerPage);
}

void LocaOrderMainWgt::onDoRequestDone(QString action, QString content)
{
    bool ok = true;
    const QVariantMap reply = parse(content, ok).toMap();
    if (action == QLatin1String(OrderHttpRequestUtil::ACTION_GET_NEW_LOCAL_ORDER_LIST)) {
        m_searching = false;
        if (m_resetPager) {
            m_resetPager = false;
            setPagerOptions(reply.value(QStringLiteral("data")).toMap().value(QStringLiteral("total_count")).toInt());
        } else {
            m_table->loadData(reply);
        }
    } else if (action == QLatin1String(OrderHttpRequestUtil::ACTION_SEARCH_NEW_ORDER)) {
        if (!ok)
            return;
        m_searching = true;
        setPagerOptions(
                reply.value(QStringLiteral("data")).toMap().value(QStringLiteral("order")).toList().size());
        m_table->loadData(reply);
    }
}

void LocaOrderMainWgt::onDoubleClicked(QModelIndex index)
{
    if (!index.isValid() || index.column() == 1 || index.column() == 8)
        return;
    const QVariantMap record = m_table->groups().value(index.row()).toMap();
    emit tableViewLocalOrderDoubleClicked(FROM_LOCAL_ORDER_PAGE, record);
}

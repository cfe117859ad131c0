/*
 * Loads one order group over the network into a table whose middle columns come from the default
 * formats in the local database, and signals which buttons the surrounding page should show.
 * loadData() drives it: it stores id and status, asks for the lines, fills the table and queues
 * the pictures, whose worker reports back by key. Checking lines runs onCheckStateChanged(), which
 * keeps the selected ids and picks the batch button. The price methods read the offers back from
 * the table model, not from the loaded lines.
 */
#include "orderplacedetailwgt.h"

#include "money.h"
#include "orderhttprequestutil.h"
#include "orderplacedetailtableview.h"
#include "orderthreadhelper.h"
#include "threadjoin.h"
#include "vcommand.h"
#include "vdatabase.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLocale>
#include <QSqlQuery>
#include <QStandardItemModel>

OrderPlaceDetailWgt::OrderPlaceDetailWgt(QWidget *parent)
    : OrderGroupDetailPage(parent)
{
    // The order matters: initTableView() puts the table into the centre widget and layout made by
    // setupForm(), and initConnections() needs the table, the request helper and the picture
    // worker to exist.
    setupForm();
    m_requestUtil = new OrderHttpRequestUtil(this);
    // Created without a parent, unlike the request helper, so Qt doesn't delete it with the page;
    // the destructor has to end it.
    m_pictureThread = new OrderThreadHelper;
    initTableView();
    initConnections();
}

OrderPlaceDetailWgt::~OrderPlaceDetailWgt()
{
    // stopping breaks off the download under way; a worker still busy
    // after a short while goes on its own and is deleted once it ends
    m_pictureThread->stopWork();
    ThreadJoin::finish(m_pictureThread);
}

OrderCommonTableView *OrderPlaceDetailWgt::detailTable() const
{
    return m_tableView;
}

void OrderPlaceDetailWgt::setupForm()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("OrderPlaceDetailWgt"));
    resize(800, 600);
    setStyleSheet(QStringLiteral("background-color: rgb(255, 255, 255);"));
    auto *horizontalLayout = new QHBoxLayout(this);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(20);
    horizontalLayout->setContentsMargins(20, 10, 20, 20);
    m_centerWidget = new QWidget(this);
    m_centerWidget->setObjectName(QStringLiteral("centerWidget"));
    m_centerLayout = new QHBoxLayout(m_centerWidget);
    m_centerLayout->setObjectName(QStringLiteral("horizontalLayout_2"));
    m_centerLayout->setSpacing(0);
    m_centerLayout->setContentsMargins(0, 0, 0, 0);
    horizontalLayout->addWidget(m_centerWidget);
    setWindowTitle(QStringLiteral("Form"));
}

// With n default formats the columns are 0 check box, 1 picture, 2 to n+1 formats, n+2 offer, n+3
// detail and n+4 operation; for n = 3 the offer is column 5. The headers here, the table's column
// methods and onDownloadFinished() share this layout and must change together. If the query fails,
// n is 0 and the five fixed columns remain.
void OrderPlaceDetailWgt::initTableView()
{
    QStringList labels;
    QVariantMap label2Id;
    QSqlQuery query(Fendal::VDataBase::getInstance()->getDataBase());
    if (query.exec(QStringLiteral("SELECT id,name FROM new_format WHERE is_default = 1 ORDER BY priority ASC"))) {
        while (query.next()) {
            const QString name = query.value(1).toString();
            labels << name;
            label2Id.insert(name, query.value(0).toString());
        }
    }
    m_tableView = new OrderPlaceDetailTableView(m_centerWidget);
    m_tableView->setDynamicHeaderLabels(labels);
    m_tableView->setDynamicLabel2IdMap(label2Id);
    m_tableView->setPage(this);

    const auto header = [](const QString &text) {
        return QVariantMap{{QStringLiteral("display"), text}, {QStringLiteral("textalignment"), QStringLiteral("center")}};
    };
    QVariantList headers{QVariantMap(), header(tr("图片"))};
    for (const QString &label : qAsConst(labels))
        headers << header(label);
    headers << header(tr("厂家报价")) << header(tr("详情")) << header(tr("操作"));
    m_tableView->setHeaderItems(headers);
    m_tableView->setHeaderCheckBoxIndex(0);

    const int n = labels.size();
    m_tableView->setColumnWidth(0, 55);
    // Stops at n+3, since the operation column, n+4, is the stretched last section and takes the
    // width left over.
    for (int column = 1; column <= n + 3; ++column)
        m_tableView->setColumnWidth(column, 160);
    m_tableView->horizontalHeader()->setStretchLastSection(true);
    m_tableView->verticalHeader()->setDefaultSectionSize(100);
    m_tableView->setStyleSheet(m_tableView->commonStyleSheet());
    m_tableView->setSelectionMode(QAbstractItemView::NoSelection);
    m_centerLayout->addWidget(m_tableView);
}

void OrderPlaceDetailWgt::initConnections()
{
    connect(m_tableView, &OrderCommonTableView::checkStateChanged, this, &OrderPlaceDetailWgt::onCheckStateChanged);
    connect(m_tableView, &OrderPlaceDetailTableView::productClicked, this, &OrderPlaceDetailWgt::productClicked);
    connect(m_tableView, &OrderPlaceDetailTableView::deliverClicked, this, &OrderPlaceDetailWgt::deliverClicked);
    connect(m_requestUtil, &OrderHttpRequestUtil::doRequestDone, this, &OrderPlaceDetailWgt::onDoRequestDone);
    connect(m_pictureThread, &OrderThreadHelper::downloadFinished, this, &OrderPlaceDetailWgt::onDownloadFinished);
}

// The id and status are stored first because the button choice reads m_groupStatus. An unreadable
// reply, or one that isn't a list, counts as an empty list, so the table is still reloaded,
// without lines.
void OrderPlaceDetailWgt::loadData(int groupId, int groupStatus)
{
    m_groupId = groupId;
    m_groupStatus = groupStatus;
    dynamicShowBtnQuoteAndReminder();
    emit showBtnBatchOpera();
    emit hideBtnQuoteConfirm();
    emit hideBtnQuoteCancel();

    const QString reply = Fendal::VNetwork::getInstance(QStringLiteral("defalut"))
                                  ->runCmd(Fendal::VCommand(QStringLiteral("get_order")).add(QStringLiteral("gid"), groupId));
    bool ok = false;
    const QVariant parsed = parse(reply, ok);
    const QVariantList lines = ok && parsed.type() == QVariant::List ? parsed.toList() : QVariantList();
    m_tableView->loadData(lines);

    // seen by the factory: no control to guard, and the same state however often it goes
    if (Fendal::VSetting().isFactory() && groupStatus == 0)
        m_requestUtil->doRequestSetOrderStatus(groupId, 1);

    // The keys tell two kinds of picture apart: a line's picture takes its row number, from 0 up,
    // and option pictures take -1, -2 and so on. Two lines and three option images give 0, 1, -1,
    // -2, -3. Counting k from 1 keeps the options off 0, which is the first row.
    QMap<QString, QString> tasks;
    for (int i = 0; i < lines.size(); ++i)
        tasks.insert(QString::number(i), lines.at(i).toMap().value(QStringLiteral("file_url")).toString());
    QSqlQuery query(Fendal::VDataBase::getInstance()->getDataBase());
    if (query.exec(QStringLiteral("SELECT image FROM new_order_format_detail WHERE image IS NOT NULL AND image != ''"))) {
        int k = 1;
        while (query.next()) {
            const QString key = QString::number(-k++);
            const QString image = query.value(0).toString();
            tasks.insert(key, image);
            m_optionPictureUrls.insert(key, image);
        }
    }
    m_pictureThread->addTasks(tasks);
    m_pictureThread->startWork();
}

// Status 0 or 1 swaps the reminder button for the quote button, 2 or 3 does the reverse; with
// another status no signal goes out and both stay as they are.
void OrderPlaceDetailWgt::dynamicShowBtnQuoteAndReminder()
{
    if (m_groupStatus == 0 || m_groupStatus == 1) {
        emit hideBtnReminderKnot();
        emit showBtnQuote();
    } else if (m_groupStatus == 2 || m_groupStatus == 3) {
        emit hideBtnQuote();
        emit showBtnReminderKnot();
    }
}

void OrderPlaceDetailWgt::dynamicShowBtnOperaAndProductAndDeliver()
{
    onCheckStateChanged();
}

// Overwrites the offer cell of every row in the model, amounts included, so offers() reads this
// text from then on.
void OrderPlaceDetailWgt::setOfferTexts(const QString &text)
{
    QStandardItemModel *model = m_tableView->itemModel();
    const int column = m_tableView->offerColumn();
    for (int row = 0; row < model->rowCount(); ++row)
        model->setData(model->index(row, column), text, Qt::DisplayRole);
}

void OrderPlaceDetailWgt::changePriceNooffer()
{
    setOfferTexts(tr("未报价"));
}

void OrderPlaceDetailWgt::changePriceClickOffer()
{
    setOfferTexts(tr("点击报价"));
}

QList<qint64> OrderPlaceDetailWgt::offers() const
{
    QList<qint64> values;
    QStandardItemModel *model = m_tableView->itemModel();
    const int column = m_tableView->offerColumn();
    for (int row = 0; row < model->rowCount(); ++row)
        values << Money::fromVariant(model->index(row, column).data(Qt::DisplayRole));
    return values;
}

QStringList OrderPlaceDetailWgt::allOrderIds() const
{
    QStringList ids;
    for (const QVariant &line : m_tableView->allDataList())
        ids << line.toMap().value(QStringLiteral("id")).toString();
    return ids;
}

// Goes by model rows, while allOrderIds() goes by the table's line data, so pairing ids with
// prices by position relies on both being in the same order.
QStringList OrderPlaceDetailWgt::allOrderPrices() const
{
    QStringList prices;
    // plain notation with every digit: the server reads "2.5e+06" as 2.5
    for (qint64 offer : offers())
        prices << Money::shortText(offer);
    return prices;
}

// Zero and negative amounts count as missing. A table without rows gives false.
bool OrderPlaceDetailWgt::isHaveItemNoOffer() const
{
    for (qint64 offer : offers())
        if (offer <= 0)
            return true;
    return false;
}

qint64 OrderPlaceDetailWgt::totalItemOffer() const
{
    qint64 total = 0;
    for (qint64 offer : offers())
        total += offer;
    return total;
}

// Hides the three batch buttons, then shows one. Nothing checked gives the general button.
// Otherwise the states of the checked lines decide: 0 and 0 gives produce, 1 and 1 gives deliver,
// and a mix such as 0 and 1, or a lone 2, gives the general button again.
void OrderPlaceDetailWgt::onCheckStateChanged()
{
    const QStringList ids = m_tableView->selectPrimaryKeys();
    if (ids != m_selectedIds)
        m_selectedIds = ids;
    emit hideBtnBatchOpera();
    emit hideBtnBatchProduct();
    emit hideBtnBatchDeliver();
    if (ids.isEmpty()) {
        emit showBtnBatchOpera();
        return;
    }
    QStringList states;
    for (const QVariant &entry : m_tableView->allDataList()) {
        const QVariantMap line = entry.toMap();
        if (ids.contains(line.value(QStringLiteral("id")).toString()))
            states << line.value(QStringLiteral("status")).toString();
    }
    const auto hasAny = [&states](std::initializer_list<const char *> values) {
        for (const char *value : values)
            if (states.contains(QLatin1String(value)))
                return true;
        return false;
    };
    if (!hasAny({"1", "2", "3"}))
        emit showBtnBatchProduct();
    else if (!hasAny({"0", "2", "3"}))
        emit showBtnBatchDeliver();
    else
        emit showBtnBatchOpera();
}

// Only the answer "yes" is passed on; another answer is just logged, so a listener never gets
// false from here.
void OrderPlaceDetailWgt::onDoRequestDone(QString action, QString content)
{
    if (action == QLatin1String(OrderHttpRequestUtil::ACTION_SET_ORDER_STATUS)) {
        qDebug() << "ACTION_SET_ORDER_STATUS = " << content;
        if (content == QLatin1String("yes"))
            emit setOrderStatusSuccess(true);
        else
            qDebug() << "set order status is no";
    } else if (action == QLatin1String(OrderHttpRequestUtil::ACTION_ADD_ORDER)) {
        qDebug() << "content = " << content;
    }
}

// Undoes the numbering of loadData(). A key from 0 up sets the picture cell of that row, if the
// row exists. A negative key is turned back into its url, and each format cell that still has this
// url as its decoration gets the local file instead, so one download can serve many rows.
void OrderPlaceDetailWgt::onDownloadFinished(int key, QString filename)
{
    QStandardItemModel *model = m_tableView->itemModel();
    if (key >= 0) {
        if (key < model->rowCount())
            model->setData(model->index(key, 1), filename, Qt::DecorationRole);
        return;
    }
    const QString url = m_optionPictureUrls.value(QString::number(key)).toString();
    if (url.isEmpty())
        return;
    const int n = m_tableView->dynamicHeaderLabels().size();
    for (int row = 0; row < model->rowCount(); ++row)
        for (int column = 2; column <= n + 1; ++column) {
            const QModelIndex index = model->index(row, column);
            const QString decoration = index.data(Qt::DecorationRole).toString();
            if (!decoration.isEmpty() && decoration == url)
                model->setData(index, filename, Qt::DecorationRole);
        }
}

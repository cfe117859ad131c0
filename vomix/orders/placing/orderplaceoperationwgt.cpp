/*
 * Shows a measured order's lines in a table and posts them to the factory as one order group.
 * loadData keeps the order, fills the table and starts the picture downloads, which come back
 * through onDownloadFinished by row number. From then on the lines are read from the table, while
 * m_order supplies the customer's fields and the group id. The button leads to onSendClicked,
 * which refuses lines without a price, begins the send guard and posts; onDoRequestDone ends the
 * guard and reports success through placeOrderClicked.
 */
#include "orderplaceoperationwgt.h"

#include "sendguard.h"

#include "confirmdlg.h"
#include "money.h"
#include "orderamount.h"
#include "orderhttprequestutil.h"
#include "ordermessagebox.h"
#include "orderplaceoperationtableview.h"
#include "orderthreadhelper.h"
#include "threadjoin.h"
#include "vcommand.h"
#include "vdatabase.h"
#include "vsetting.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QVBoxLayout>

using Fendal::VCommand;

namespace {

// The line's rules without the column formats, by key: "k:v;..."
QString composedOrderRules(const QString &rules, const QStringList &columns, const QVariantMap &labels)
{
    // Of each piece the first and last parts are kept: "a:b:c" becomes a with c, and a bare "a"
    // becomes a with a. A key given twice keeps its last value.
    QMap<QString, QString> map;
    const QStringList pieces = rules.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString &piece : pieces) {
        const QStringList parts = piece.split(QLatin1Char(':'), Qt::SkipEmptyParts);
        if (!parts.isEmpty())
            map.insert(parts.first(), parts.last());
    }
    // A column's format may stand in the rules under its name or its label, so both keys go; the
    // column's value is sent as an attribute instead. With the column "size" labelled "s",
    // "size:10;s:10;colour:red" leaves "colour:red".
    for (const QString &column : columns) {
        map.remove(column);
        const QString label = labels.value(column).toString();
        if (!label.isEmpty())
            map.remove(label);
    }
    // The map runs by key, so the pairs come out sorted: "b:1;a:2" gives "a:2;b:1". If no pair is
    // left the text is empty.
    QStringList pairs;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        pairs << it.key() + QLatin1Char(':') + it.value();
    return pairs.join(QLatin1Char(';'));
}

// The price of one piece: the line's price plus its other costs, which may
// be left out; none when the price, or other costs given, are no amount.
OrderAmount::Units pieceUnits(const QVariantMap &line)
{
    // linesPriced and orderList both use this sum, so the check before a send and the money sent
    // agree on which lines have a price.
    return OrderAmount::plus(OrderAmount::price(line.value(QStringLiteral("vip_price"))),
                             OrderAmount::extra(line.value(QStringLiteral("other_price"))));
}

} // namespace

// setupForm has to run before initTableView, which puts the table into the centre widget and
// layout made there. The request object is a child of this widget; the download helper has no
// parent and is ended by the destructor.
OrderPlaceOperationWgt::OrderPlaceOperationWgt(QWidget *parent)
    : QWidget(parent)
{
    setupForm();
    m_request = new OrderHttpRequestUtil(this);
    m_thread = new OrderThreadHelper;
    initTableView();

    connect(m_btnPlace2Factory, &QPushButton::clicked, this, &OrderPlaceOperationWgt::onPlace2FactoryClicked);
    connect(m_request, &OrderHttpRequestUtil::doRequestDone, this, &OrderPlaceOperationWgt::onDoRequestDone);
    connect(m_thread, &OrderThreadHelper::downloadFinished, this, &OrderPlaceOperationWgt::onDownloadFinished);
    connect(m_table, &OrderPlaceOperationTableView::deletePressed, this, &OrderPlaceOperationWgt::onDeletePressed);
}

OrderPlaceOperationWgt::~OrderPlaceOperationWgt()
{
    // stopping breaks off the download under way; a worker still busy
    // after a short while goes on its own and is deleted once it ends
    m_thread->stopWork();
    ThreadJoin::finish(m_thread);
}

void OrderPlaceOperationWgt::setupForm()
{
    setObjectName(QStringLiteral("OrderPlaceOperationWgt"));
    resize(1368, 615);
    setStyleSheet(QStringLiteral("background-color: rgb(240, 240, 240);"));
    setWindowTitle(QStringLiteral("OrderPlaceOperationWgt"));
    auto *verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(20, 10, 20, 20);

    m_centerWidget = new QWidget(this);
    m_centerWidget->setObjectName(QStringLiteral("centerWidget"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setVerticalStretch(1);
    m_centerWidget->setSizePolicy(policy);
    m_centerWidget->setStyleSheet(QStringLiteral("background-color: rgb(255, 255, 255);"));
    m_centerLayout = new QVBoxLayout(m_centerWidget);
    m_centerLayout->setObjectName(QStringLiteral("verticalLayout_2"));
    m_centerLayout->setSpacing(0);
    m_centerLayout->setContentsMargins(0, 0, 0, 0);
    verticalLayout->addWidget(m_centerWidget);

    auto *bottom = new QWidget(this);
    bottom->setObjectName(QStringLiteral("widget"));
    bottom->setMinimumHeight(80);
    bottom->setStyleSheet(QStringLiteral("background-color: rgb(255, 255, 255);"));
    auto *horizontalLayout = new QHBoxLayout(bottom);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(0);
    horizontalLayout->setContentsMargins(0, 0, 0, 0);
    horizontalLayout->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_btnPlace2Factory = new QPushButton(tr("下单"), bottom);
    m_btnPlace2Factory->setObjectName(QStringLiteral("btnPlace2Factory"));
    m_btnPlace2Factory->setMinimumSize(100, 50);
    QFont font(QStringLiteral("微软雅黑"), 12);
    font.setBold(true);
    font.setWeight(75);
    m_btnPlace2Factory->setFont(font);
    m_btnPlace2Factory->setStyleSheet(QStringLiteral("color:rgb(255,255,255);\nbackground-color: rgb(41, 131, 255);\n"
                                                     "border-radius:3px;\nwidth: 120px;\nheight: 40px;"));
    horizontalLayout->addWidget(m_btnPlace2Factory);
    horizontalLayout->addSpacerItem(new QSpacerItem(20, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    verticalLayout->addWidget(bottom);
}

// The default formats are read once, at construction, so a later change in new_format shows only
// in a new widget. If the query fails there are no format columns, just picture, details and
// delete.
void OrderPlaceOperationWgt::initTableView()
{
    QStringList names;
    QVariantMap name2Id;
    QVariantMap name2Label;
    QSqlQuery query(Fendal::VDataBase::getInstance()->getDataBase());
    if (query.exec(QStringLiteral("SELECT id,name,label FROM new_format WHERE is_default = 1 ORDER BY priority ASC"))) {
        while (query.next()) {
            const QString name = query.value(1).toString();
            names << name;
            // The id map is keyed by the format's name, the same text that heads the column, and
            // shownRows looks ids up that way. Of two formats with one name, the later id stays.
            name2Id.insert(name, query.value(0).toString());
            const QString label = query.value(2).toString().trimmed();
            if (!label.isEmpty())
                name2Label.insert(name, label);
        }
    }
    m_table = new OrderPlaceOperationTableView(m_centerWidget);
    m_centerLayout->addWidget(m_table);
    m_table->setDynamicHeaderLabels(names);
    m_table->setDynamicLabel2IdMap(name2Id);
    m_table->setDynamicName2LabelMap(name2Label);

    const auto header = [](const QString &text) {
        return QVariantMap{{QStringLiteral("display"), text}, {QStringLiteral("textalignment"), QStringLiteral("center")}};
    };
    // The picture is column 0, format i is column i + 1, then come details and delete: with three
    // formats, details are at 4 and delete at 5. shownRows relies on this order.
    QVariantList headers{header(tr("图片"))};
    for (const QString &name : names)
        headers << header(name);
    headers << header(tr("详情")) << header(tr("操作"));
    m_table->setHeaderItems(headers);
    m_table->setHeaderCheckBoxIndex(-1);
    for (int column = 0; column <= names.size() + 1; ++column)
        m_table->setColumnWidth(column, 160);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->verticalHeader()->setDefaultSectionSize(100);
    m_table->setStyleSheet(m_table->commonStyleSheet());
    m_table->setEditTriggers(QAbstractItemView::DoubleClicked);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
}

void OrderPlaceOperationWgt::loadData(QVariantMap dataMap)
{
    m_order = dataMap;
    const QVariantList lines = dataMap.value(QStringLiteral("custom_orders")).toList();
    m_table->loadData(lines);

    // The key carries the row as text: "0", "1" and so on for the lines, "-1", "-2" and so on for
    // the option pictures. The sign keeps them apart, and onDownloadFinished drops the negative
    // ones.
    QMap<QString, QString> tasks;
    for (int i = 0; i < lines.size(); ++i)
        tasks.insert(QString::number(i), lines.at(i).toMap().value(QStringLiteral("file_url")).toString());
    // the option pictures only need to reach the cache, where the painter looks
    QSqlQuery query(Fendal::VDataBase::getInstance()->getDataBase());
    if (query.exec(QStringLiteral("SELECT image FROM new_order_format_detail WHERE image IS NOT NULL AND image != ''"))) {
        // Counting starts at 1, since 0 negated is still row 0 and would replace the first line's
        // task.
        int k = 1;
        while (query.next())
            tasks.insert(QString::number(-k++), query.value(0).toString());
    }
    m_thread->addTasks(tasks);
    m_thread->startWork();
}

void OrderPlaceOperationWgt::onDownloadFinished(int row, QString filename)
{
    if (row < 0)
        return;
    QStandardItemModel *model = m_table->itemModel();
    // Rows can be deleted while downloads run, so a number past the end is ignored.
    if (row >= model->rowCount())
        return;
    // The decoration role holds the file name as text, not a loaded picture, so the cell's painter
    // has to load it.
    if (QStandardItem *item = model->item(row, 0))
        item->setData(filename, Qt::DecorationRole);
}

// Level 0 is this widget, and a parent chain shorter than level gives null. The 4 that callers
// pass depends on how deep this widget is nested.
QWidget *OrderPlaceOperationWgt::ancestor(int level)
{
    QWidget *widget = this;
    for (int i = 0; i < level && widget; ++i)
        widget = widget->parentWidget();
    return widget;
}

// The dialog blocks until it is answered, and a result other than 1 leaves the table as it is.
// m_order is not changed by a removal.
void OrderPlaceOperationWgt::onDeletePressed(int row)
{
    ConfirmDlg dialog(ancestor(4));
    dialog.setTitle(tr("提示"));
    dialog.setText(tr("确定要删除这个订单吗?"));
    if (dialog.exec() == 1)
        m_table->removeRow(row);
}

void OrderPlaceOperationWgt::onPlace2FactoryClicked(bool)
{
    // the measured order as it stands: the customer's address and note go
    // to the factory with the name and phone
    onSendClicked(m_order);
}

// The customer's fields come from dataMap, but the group id is read from m_order, whichever map is
// passed. One arg call fills all markers in a single pass; with chained calls a "%2" inside an
// encoded value would be taken for a marker.
QString OrderPlaceOperationWgt::parameterText(const QVariantMap &dataMap) const
{
    Fendal::VSetting setting;
    // each value is encoded, so an "&" in a name cannot start a parameter
    const auto value = [](const QVariant &v) { return VCommand::encodeValue(v.toString()); };
    return QStringLiteral("cid=%1&customer=%2&name=%3&tel=%4&address=%5&ps=%6&ios=%7&consumer_gid=%8")
            .arg(value(setting.value(QStringLiteral("client_id"))), value(setting.value(QStringLiteral("nickname"))),
                 value(dataMap.value(QStringLiteral("name"))), value(dataMap.value(QStringLiteral("phone"))),
                 value(dataMap.value(QStringLiteral("address"))), value(dataMap.value(QStringLiteral("ps"))),
                 QString::number(0), value(m_order.value(QStringLiteral("gid"))));
}

// Builds one entry per table line, matched by row: attribute values by list position, saved rules
// by the row number as text. A row missing there yields an empty map or text, so the line goes
// without those attributes or with its own rules.
QVariantList OrderPlaceOperationWgt::orderList() const
{
    const QVariantList lines = m_table->allDataList();
    const QVariantList dynamicValues = m_table->dynamicAttrValueList();
    const QVariantList detailValues = m_table->detailAttrValueList();
    const QVariantMap newRules = m_table->rowNewRuleMap();
    const QStringList columns = m_table->dynamicHeaderLabels();
    const QVariantMap labels = m_table->dynamicName2LabelMap();

    QVariantList orders;
    for (int i = 0; i < lines.size(); ++i) {
        const QVariantMap line = lines.at(i).toMap();
        const QString id = line.value(QStringLiteral("id")).toString();
        const QString lineRules = line.value(QStringLiteral("rules")).toString();
        // a line whose price is no amount has no money (null), never 0; the
        // send does not go with such a line
        const OrderAmount::Units unitCents = pieceUnits(line);
        QVariant unit;
        QVariant all;
        if (unitCents) {
            unit = Money::toDouble(*unitCents);
            // the amount as typed, so that no part of it is cut off; no amount, no money
            qint64 allCents = 0;
            // The total is worked out from the units, not from the double in unit, so rounding in
            // that double cannot enter it.
            Money::timesText(*unitCents, line.value(QStringLiteral("amount")).toString(), &allCents);
            all = Money::toDouble(allCents);
        }

        const QString newRule = newRules.value(QString::number(i)).toString();
        qDebug() << "orderRulesIsEmpty = " << newRule.isEmpty();
        qDebug() << "orderGroupRules = " << lineRules;
        // Rules saved from the details chooser are sent as they stand; without them the line's own
        // rules go, less the parts the columns cover.
        const QString rules = newRule.isEmpty() ? composedOrderRules(lineRules, columns, labels) : newRule;
        qDebug() << "orderRules = " << (newRule.isEmpty() ? lineRules : rules);

        // Column values and saved details share one list, columns first. Nothing merges them, so
        // an fid in both maps appears twice.
        QVariantList attrs;
        const QVariantMap dynamicMap = dynamicValues.value(i).toMap();
        const QVariantMap detailMap = detailValues.value(i).toMap();
        qDebug() << "dynamicAttrValueMap.keys = " << dynamicMap.keys();
        qDebug() << "detailAttrValueMap.keys = " << detailMap.keys();
        for (auto it = dynamicMap.cbegin(); it != dynamicMap.cend(); ++it) {
            qDebug() << "fid = " << it.key() << " value = " << it.value();
            attrs << QVariantMap{{QStringLiteral("fid"), it.key()},
                                 {QStringLiteral("oid"), id},
                                 {QStringLiteral("value"), it.value().toString()}};
        }
        for (auto it = detailMap.cbegin(); it != detailMap.cend(); ++it)
            attrs << QVariantMap{{QStringLiteral("fid"), it.key()},
                                 {QStringLiteral("oid"), id},
                                 {QStringLiteral("value"), it.value().toString()}};

        QVariantMap order{{QStringLiteral("attr"), attrs},
                          {QStringLiteral("count"), line.value(QStringLiteral("amount")).toString()},
                          {QStringLiteral("file"), line.value(QStringLiteral("file_url")).toString()},
                          {QStringLiteral("fileUrl"), line.value(QStringLiteral("file_url")).toString()},
                          {QStringLiteral("id"), id},
                          {QStringLiteral("money_all"), all},
                          {QStringLiteral("money_unit"), unit},
                          {QStringLiteral("name"), line.value(QStringLiteral("name")).toString()},
                          {QStringLiteral("other_info"), line.value(QStringLiteral("ps")).toString()},
                          {QStringLiteral("rules"), rules}};
        // The entry repeats the line's fields around the nested order, but the rules differ: the
        // entry keeps the line's own, the order has the composed or newly saved ones.
        QVariantMap entry{{QStringLiteral("id"), id},
                          {QStringLiteral("name"), line.value(QStringLiteral("name")).toString()},
                          {QStringLiteral("count"), line.value(QStringLiteral("amount")).toString()},
                          {QStringLiteral("file"), line.value(QStringLiteral("file_url")).toString()},
                          {QStringLiteral("isSelected"), 1},
                          {QStringLiteral("money_unit"), unit},
                          {QStringLiteral("money_all"), all},
                          {QStringLiteral("other_info"), line.value(QStringLiteral("ps")).toString()},
                          {QStringLiteral("rules"), lineRules},
                          {QStringLiteral("attr"), attrs},
                          {QStringLiteral("order"), order}};
        orders << entry;
    }
    return orders;
}

// The getter returns a copy, so the appended title adds no column to the table. The headers must
// match the texts of a row in shownRows.
QStringList OrderPlaceOperationWgt::shownHeaders() const
{
    return m_table->dynamicHeaderLabels() << tr("详情");
}

// Each row has one text per format column and one for the details, with an empty text where a
// value is missing; three formats give four texts.
QList<QStringList> OrderPlaceOperationWgt::shownRows() const
{
    const QStringList labels = m_table->dynamicHeaderLabels();
    const QVariantMap ids = m_table->dynamicLabel2IdMap();
    // what each cell shows: measured, from the rules, the format's default
    // or chosen since
    const QVariantList values = m_table->dynamicAttrValueList();
    const QVariantMap newRules = m_table->rowNewRuleMap();
    QStandardItemModel *model = m_table->itemModel();
    QList<QStringList> rows;
    for (int row = 0; row < model->rowCount(); ++row) {
        QStringList texts;
        const QVariantMap rowValues = values.value(row).toMap();
        for (const QString &label : labels)
            texts << rowValues.value(ids.value(label).toString()).toString();
        // the details as saved from the chooser, else the rules no column took
        QString details = newRules.value(QString::number(row)).toString();
        // The + 1 skips the picture column; a missing item leaves the details empty.
        if (details.isEmpty())
            if (QStandardItem *item = model->item(row, labels.size() + 1))
                details = item->data(Qt::UserRole + 12).toString();
        texts << details;
        rows << texts;
    }
    return rows;
}

// Stops at the first line without a price; a table with no lines counts as priced.
bool OrderPlaceOperationWgt::linesPriced() const
{
    for (const QVariant &line : m_table->allDataList()) {
        if (!pieceUnits(line.toMap()))
            return false;
    }
    return true;
}

// The guard begins only after the prices pass, because onDoRequestDone ends it and a refused order
// starts no request that would lead there. The check for a send under way comes first, so another
// click meanwhile shows no warning. dataMap gives the customer's fields, the table the lines.
void OrderPlaceOperationWgt::onSendClicked(QVariantMap dataMap)
{
    if (SendGuard::isSending(m_btnPlace2Factory))
        return;
    // an order never goes to the factory with 0 for a price that is no amount
    if (!linesPriced()) {
        // show() returns at once, so the box is made on the heap; on the stack it would vanish
        // with the return below.
        auto *box = new OrderMessageBox(ancestor(4));
        box->setTitle(tr("警告"));
        box->setText(tr("有商品的价格不是金额，订单未发送"));
        box->show();
        return;
    }
    if (!SendGuard::begin(m_btnPlace2Factory))
        return;
    m_request->doRequestAddOrder(parameterText(dataMap), orderList());
}

void OrderPlaceOperationWgt::onDoRequestDone(QString action, QString content)
{
    // Answers to other actions leave before the guard is touched, so they cannot end a send still
    // under way.
    if (action != QLatin1String(OrderHttpRequestUtil::ACTION_ADD_ORDER))
        return;
    qDebug() << "ACTION_ADD_ORDER = " << content;
    // The guard ends on failure too, so that the order can be sent again. Only the exact text
    // "yes" leads to the signal.
    SendGuard::end(m_btnPlace2Factory);
    // an error text or the empty body of a failed request is no placed order
    if (content == QLatin1String("yes"))
        emit placeOrderClicked();
}

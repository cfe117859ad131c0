/*
 * Edits one measuring order and sends it to the server, either just to save it or to save it and
 * go on to placing it. The constructor reads the measure formats from the local database first,
 * because they determine the table's columns. setDataMap fills the form and the lines, and
 * currentDataMap merges the form's fields back into the order for sending. Both buttons send the
 * same update request and share onDoRequestDone for reporting the result; placing adds a signal
 * that carries the map that was sent.
 */
#include "ordermeasureoperationwgt.h"

#include "orderhttprequestutil.h"
#include "ordermeasureoperationtableview.h"
#include "vdatabase.h"

#include <QDateEdit>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace {

const char InputStyle[] = "min-width: 190px; min-height: 35px; background-color: white;"
                          " border: 1px solid rgb(222, 222, 222); border-radius: 3px; padding: 0 10px;";

// Puts a caption in front of its field. The label becomes a child of the field's own parent, so
// the field has to be created inside the form beforehand. The first pair of a row is indented by
// 30 px, later ones stand 40 px apart.
void addPair(QHBoxLayout *row, const QString &caption, QWidget *field, bool first)
{
    row->addSpacing(first ? 30 : 40);
    auto *label = new QLabel(caption, field->parentWidget());
    label->setFont(QFont(QStringLiteral("微软雅黑"), 9));
    label->setStyleSheet(QStringLiteral("color: rgb(56, 56, 56);"));
    row->addWidget(label);
    row->addWidget(field);
}

} // namespace

OrderMeasureOperationWgt::OrderMeasureOperationWgt(QWidget *parent)
    : OrderConsumerEditWgt(QStringLiteral("OrderMeasureOperationWgt"), QSize(1519, 615), parent)
{
    QVBoxLayout *formLayout = addForm();
    QWidget *form = formLayout->parentWidget();
    // Has to come before the addPair calls, which take m_customer, m_phone and the other shared
    // fields as finished widgets.
    buildCustomerFields(form, QLatin1String(InputStyle), "measureTimeEdit");
    auto *first = new QHBoxLayout;
    addPair(first, tr("客户"), m_customer, true);
    addPair(first, tr("电话"), m_phone, false);
    addPair(first, tr("测量日期"), m_date, false);
    addPair(first, tr("地址"), m_address, false);
    first->addStretch();
    auto *second = new QHBoxLayout;
    m_measureUser = lineEdit("measureUserEdit", tr("选填"), QLatin1String(InputStyle), form);
    m_measureUser->setMinimumWidth(178);
    m_remark->setMinimumWidth(488);
    addPair(second, tr("定金"), m_deposit, true);
    addPair(second, tr("测量人"), m_measureUser, false);
    addPair(second, tr("备注"), m_remark, false);
    second->addStretch();
    formLayout->addLayout(first);
    formLayout->addLayout(second);

    QVBoxLayout *centre = addCentre(8);
    QHBoxLayout *bar = addBar(1);
    bar->addSpacing(20);
    m_saveSize = new QPushButton(tr("保存测量尺寸"), bar->parentWidget());
    m_saveSize->setObjectName(QStringLiteral("btnSaveMeasureSize"));
    m_saveSize->setMinimumSize(100, 50);
    m_saveSize->setStyleSheet(QStringLiteral("color: white; background-color: rgb(51, 153, 254); font-size: 12pt;"));
    bar->addWidget(m_saveSize);
    bar->addStretch();
    m_place = addTotals(bar, QStringLiteral("color: rgb(255, 68, 0); margin: 0 5px;"), tr("下单到厂家"),
                        "btnPlace2Factory");
    bar->addSpacing(20);

    // Must run before the table is set up: m_formats feeds the table itself as well as the
    // captions and widths below.
    readMeasureFormats();
    m_table = new OrderMeasureOperationTableView(centre->parentWidget());
    m_table->setMeasureFormats(m_formats);
    // Captions and widths follow the column order of fillRows. With 3 formats there are 7 captions
    // but 6 widths: 350, 300, three times 140, and 400 for the price; the last column is given
    // none.
    QList<int> widths{350, 300};
    QStringList captions{tr("产品"), tr("规格")};
    for (const QVariant &format : m_formats) {
        captions << format.toMap().value(QStringLiteral("name")).toString();
        widths << 140;
    }
    captions << tr("价格") << tr("其他");
    widths << 400;
    setUpTable(m_table, captions, widths, centre);

    connect(m_saveSize, &QPushButton::clicked, this, &OrderMeasureOperationWgt::onSaveMeasureSizeClicked);
    connect(m_place, &QPushButton::clicked, this, &OrderMeasureOperationWgt::onPlace2FactoryClicked);
}

// The order of the rows, by priority, becomes the order of the format columns. The inner join
// leaves out a measure format whose related new_format row does not exist.
void OrderMeasureOperationWgt::readMeasureFormats()
{
    QSqlDatabase db = Fendal::VDataBase::getInstance()->getDataBase();
    qDebug() << "init widget hostdatabaseName" << db.databaseName();
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("SELECT MF.id,MF.name,NF.label\nFROM measure_format AS MF\n"
                                   "INNER JOIN new_format AS NF\nON MF.related_fid = NF.id\n"
                                   "ORDER by MF.priority ASC"))) {
        qDebug() << query.lastError().text();
        // m_formats stays empty, and the table then has just product, rule, price and remark.
        return;
    }
    while (query.next())
        m_formats << QVariantMap{{QStringLiteral("id"), query.value(0)},
                                 {QStringLiteral("name"), query.value(1).toString()},
                                 {QStringLiteral("label"), query.value(2).toString()}};
}

void OrderMeasureOperationWgt::setDataMap(const QVariantMap &dataMap)
{
    showCustomer(dataMap);
    const QString measureTime = dataMap.value(QStringLiteral("measure_time")).toString();
    qDebug() << "measureTime = " << measureTime;
    m_measureUser->setText(dataMap.value(QStringLiteral("measure_user")).toString());
    // The all-zero time is no valid date and would fail to parse, so it is caught first and
    // today's date is offered instead.
    if (measureTime == QLatin1String("0000-00-00 00:00:00")) {
        m_date->setDate(now().date());
    } else {
        const QDateTime when = QDateTime::fromString(measureTime, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        // An empty or unreadable time leaves the date field as it was.
        if (when.isValid())
            m_date->setDate(when.date());
    }

    // the option pictures of the order formats belong to no line: they only go into the cache
    QStringList options;
    QSqlQuery query(Fendal::VDataBase::getInstance()->getDataBase());
    // If the query fails the list stays empty and the lines are shown all the same.
    if (query.exec(QStringLiteral(
                "SELECT image FROM new_order_format_detail WHERE image IS NOT NULL AND image != ''"))) {
        while (query.next())
            options << query.value(0).toString();
    }
    showLines(options);
}

// Works on a copy, so m_order itself is not changed. The form's values are inserted after the
// order's and replace those under the same keys.
QVariantMap OrderMeasureOperationWgt::currentDataMap()
{
    QVariantMap map = m_order;
    map.insert(customerData());
    map.insert(QStringLiteral("measure_user"), m_measureUser->text().trimmed());
    // The field supplies only the date, so the time of day is that of this call: a call at
    // 14:07:09 ends in "14:07:09". Two calls can therefore give different maps for the same form.
    map.insert(QStringLiteral("measure_time"), m_date->text().trimmed() + QLatin1Char(' ')
                                                       + now().time().toString(QStringLiteral("hh:mm:ss")));
    // The order's "gid" goes out as "id" and overwrites any id the order came with; without a
    // "gid" the id becomes an invalid value.
    map.insert(QStringLiteral("id"), map.value(QStringLiteral("gid")));
    return map;
}

void OrderMeasureOperationWgt::onSaveMeasureSizeClicked(bool)
{
    if (!customerGiven())
        return;
    OrderHttpRequestUtil *request =
            sendOf(m_saveSize, [this](const QString &action, const QString &content, const QString &failure) {
                onDoRequestDone(action, content, failure);
            });
    // sendOf may hand back no request, and then nothing is sent.
    if (request)
        request->doRequestUpdateConsumerMeasureOrders(currentDataMap());
}

void OrderMeasureOperationWgt::onPlace2FactoryClicked(bool)
{
    if (!customerGiven())
        return;
    // placing goes on from what was saved, and only once the save said
    // "yes": the map is taken at the click, not when the answer comes
    const QVariantMap sent = currentDataMap();
    OrderHttpRequestUtil *request = sendOf(m_place, [this, sent](const QString &action, const QString &content,
                                                                 const QString &failure) {
        // All three must hold: the answer belongs to the update, the request did not fail, and the
        // content says the order was saved.
        const bool saved = action == QLatin1String(OrderHttpRequestUtil::ACTION_UPDATE_CONSUMER_MEASURE_ORDERS)
                && failure.isEmpty() && isSaved(content);
        // Reports first, so after a successful save btnMeasureSaveSizeClicked goes out before
        // btnPlace2FactoryClicked. A listener to both gets them in that order from a single click
        // on the place button.
        onDoRequestDone(action, content, failure);
        if (saved)
            emit btnPlace2FactoryClicked(sent);
    });
    if (!request)
        return;
    request->doRequestUpdateConsumerMeasureOrders(sent);
}

// Common end of both buttons. Answers to other actions are ignored; otherwise the user sees either
// the failure or the success toast, and only success emits the signal.
void OrderMeasureOperationWgt::onDoRequestDone(QString action, QString content, QString failure)
{
    if (action != QLatin1String(OrderHttpRequestUtil::ACTION_UPDATE_CONSUMER_MEASURE_ORDERS))
        return;
    // Cut to 200 characters so that a whole error page does not flood the log.
    qDebug() << content.left(200);
    // a refusal, an error page and a failed request alike: nothing was kept
    if (!failure.isEmpty() || !isSaved(content)) {
        showFailure(tr("保存测量尺寸失败："), content, failure);
        return;
    }
    showToast(tr("保存测量尺寸成功!"), true);
    emit btnMeasureSaveSizeClicked();
}

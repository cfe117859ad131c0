/*
 * Fills a list with the production progress of a group of orders. loadData asks for the group's
 * records and blocks until readRecords has an answer or a reason why not, then merges each order's
 * steps into it by id, lets progressOf work out the figures and appends one model row per order
 * for the delegate to draw. If the request or its answer fails, showFailure puts a label in place
 * of the list, and the next loadData turns that back.
 */
#include "orderplaceprogresswgt.h"

#include "backonescape.h"
#include "orderhttprequestutil.h"
#include "orderplaceprogressdelegate.h"
#include "replyfailure.h"
#include "vcommand.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vwait.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QStandardItemModel>

namespace {

// Compared as plain text with a step's end_time: this exact value marks a step as open, and a step
// with another value counts as finished.
const char kStepNotFinished[] = "0000-00-00 00:00:00";

} // namespace

OrderPlaceProgressWgt::OrderPlaceProgressWgt(QWidget *parent)
    : QWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("OrderPlaceProgressWgt"));
    resize(800, 600);
    setStyleSheet(QStringLiteral("background-color: rgb(255, 255, 255);"));
    setWindowTitle(QStringLiteral("Form"));
    auto *outer = new QHBoxLayout(this);
    outer->setObjectName(QStringLiteral("horizontalLayout"));
    outer->setSpacing(20);
    outer->setContentsMargins(20, 10, 20, 20);
    m_centerWidget = new QWidget(this);
    m_centerWidget->setObjectName(QStringLiteral("centerWidget"));
    auto *centreLayout = new QHBoxLayout(m_centerWidget);
    centreLayout->setObjectName(QStringLiteral("horizontalLayout_2"));
    centreLayout->setSpacing(0);
    centreLayout->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_centerWidget);

    // kept for the page's replies; the progress itself is asked synchronously
    m_requestUtil = new OrderHttpRequestUtil(this);
    // Needs m_centerWidget and its layout, since the list and the failure label are added to them.
    initListView();
    // the page takes the keys as it shows; Escape leaves it
    BackOnEscape::install(this, [this] { emit backWanted(); });
}

void OrderPlaceProgressWgt::initListView()
{
    m_listView = new QListView(m_centerWidget);
    m_listView->setStyleSheet(QStringLiteral("border: none"));
    m_listView->setViewMode(QListView::ListMode);
    m_model = new QStandardItemModel(m_listView);
    m_listView->setModel(m_model);
    // A view does not take ownership of its delegate, so the view is given as the parent and
    // deletes it. The model is tied to the view in the same way.
    m_listView->setItemDelegate(new OrderPlaceProgressDelegate(m_listView));
    m_centerWidget->layout()->addWidget(m_listView);

    m_failure = new QLabel(m_centerWidget);
    m_failure->setObjectName(QStringLiteral("failureLabel"));
    m_failure->setAlignment(Qt::AlignCenter);
    m_failure->setWordWrap(true);
    m_failure->setStyleSheet(QStringLiteral("color: rgb(109, 109, 109); font-size: 12pt;"));
    // A hidden widget takes no room in a layout, so the list has the whole width until showFailure
    // swaps the two.
    m_failure->hide();
    m_centerWidget->layout()->addWidget(m_failure);
}

// The reason is chosen in order: a transfer failure first, then a null reply, and last whatever
// can be read from the reply itself. This relies on readRecords keeping null and empty replies
// apart.
void OrderPlaceProgressWgt::showFailure(const QString &reply, const QString &failure)
{
    // nothing was sent without a session
    const QString reason = !failure.isEmpty() ? failure
            : reply.isNull()                    ? tr("未登录")
                                                : ReplyFailure::reason(reply);
    qWarning() << "order progress not read:" << reason;
    m_failure->setText(tr("读取生产进度失败：") + reason);
    m_listView->hide();
    m_failure->show();
}

void OrderPlaceProgressWgt::onDoRequestDone(QString action, QString content)
{
    if (action == QLatin1String(OrderHttpRequestUtil::ACTION_GET_ORDER))
        qDebug() << "11" << " - " << content;
}

void OrderPlaceProgressWgt::progressOf(const QVariantMap &order, int *percent, int *lastStep, QStringList *stepNames)
{
    const int status = order.value(QStringLiteral("status")).toInt();
    const QVariantList steps = order.value(QStringLiteral("oss")).toList();
    // Either the status text or the status number is enough to count the order as finished,
    // whatever end times its steps carry.
    const bool done = order.value(QStringLiteral("oss_status")).toString() == QStringLiteral("已出库") || status == 2
            || status == 3;
    stepNames->clear();
    *lastStep = -1;
    // Without steps only the status number can tell: 1 to 3 read as 100 percent, other values as
    // 0, and lastStep stays at -1.
    if (steps.isEmpty()) {
        *percent = (status >= 1 && status <= 3) ? 100 : 0;
        return;
    }
    int finished = 0;
    for (const QVariant &stepData : steps) {
        const QVariantMap step = stepData.toMap();
        *stepNames << step.value(QStringLiteral("step")).toString();
        if (step.value(QStringLiteral("end_time")).toString() != QLatin1String(kStepNotFinished)) {
            ++finished;
            // lastStep goes up once for each step that counts as reached, so it is that number
            // less one. In a finished order the open steps count too, and it ends at the last
            // index.
            ++*lastStep;
        } else if (done) {
            ++*lastStep;
        }
    }
    // The fraction is cut, not rounded: 2 finished steps of 3 give 66, and 100 is reached only
    // when no step is open or the order is done.
    if (done)
        *percent = 100;
    else
        *percent = int(float(double(finished) / double(steps.size())) * 100);
}

QString OrderPlaceProgressWgt::readRecords(const QString &gid, QString *failure)
{
    const QString command = Fendal::VCommand(QStringLiteral("get_order")).add(QStringLiteral("gid"), gid);
    QNetworkReply *request = Fendal::VNetwork::getInstance(QStringLiteral("defalut"))->getData(command);
    if (!request)
        return QString(); // signed out: nothing went out
    // the common quiet wait: the page stays as it is until the answer or the time-out
    const QPointer<QNetworkReply> held(request);
    const bool ended = Fendal::VWait::forReply(request, Fendal::VNetwork::commandTimeout());
    // Starts as an empty but not null string, because a null return means that no request was
    // sent.
    QString text = QLatin1String("");
    // The reply can be destroyed while the wait runs; the guarded pointer is then null and must
    // not be used.
    if (!held) {
        *failure = ReplyFailure::reason(QString());
        return text;
    }
    if (!ended) {
        held->abort();
        *failure = ReplyFailure::reason(QNetworkReply::TimeoutError, 0);
    } else if (held->error() != QNetworkReply::NoError) {
        // the program's words for what the connection met, not a guess
        *failure = ReplyFailure::reason(held.data(), QString());
    } else {
        text += QString::fromUtf8(held->readAll());
    }
    // The reply is deleted here on each path that still has it, after its error and its body have
    // been read.
    delete held.data();
    return text;
}

void OrderPlaceProgressWgt::loadData(QVariantList orders)
{
    // The old rows go before the request, so neither the wait nor a failure shows another group's
    // progress.
    m_model->removeRows(0, m_model->rowCount());
    m_failure->hide();
    m_listView->show();
    m_orders = orders;
    if (m_orders.isEmpty())
        return;

    // one request for the whole group: its orders share the group id
    const QString gid = m_orders.first().toMap().value(QStringLiteral("gid")).toString();
    QString failure;
    const QString reply = readRecords(gid, &failure);
    bool ok = false;
    // After a transfer failure nothing is parsed and ok stays false, so one test covers failed
    // transfers, unreadable answers and answers that are not a list.
    const QVariant answer = failure.isEmpty() ? parse(reply, ok) : QVariant();
    // without the records every order would read as done or as not begun
    if (!ok || answer.type() != QVariant::List) {
        showFailure(reply, failure);
        return;
    }
    const QVariantList records = answer.toList();

    for (int i = 0; i < m_orders.size(); ++i) {
        QVariantMap order = m_orders.at(i).toMap();
        const QString id = order.value(QStringLiteral("id")).toString();
        QVariantList steps;
        // The first record with the order's id is taken. An order without one gets an empty step
        // list, and progressOf then goes by its status alone.
        for (const QVariant &record : records) {
            const QVariantMap map = record.toMap();
            if (map.value(QStringLiteral("id")).toString() == id) {
                steps = map.value(QStringLiteral("oss")).toList();
                if (!steps.isEmpty())
                    qDebug() << "ossLst size = " << steps.size();
                break;
            }
        }
        order.insert(QStringLiteral("oss"), steps);
        // toMap gave a copy, so the order with its steps has to be written back; orders() then
        // returns the merged data.
        m_orders[i] = order;
    }

    for (const QVariant &orderData : qAsConst(m_orders)) {
        const QVariantMap order = orderData.toMap();
        int percent = 0;
        int lastStep = -1;
        QStringList stepNames;
        progressOf(order, &percent, &lastStep, &stepNames);
        auto *item = new QStandardItem;
        item->setData(order.value(QStringLiteral("name")).toString(), NameRole);
        item->setData(order.value(QStringLiteral("oss_oid")).toString(), OrderNumberRole);
        item->setData(percent, PercentRole);
        item->setData(lastStep, LastStepRole);
        item->setData(stepNames, StepNamesRole);
        item->setData(order.value(QStringLiteral("logistics_info")).toString(), LogisticsRole);
        // The model takes ownership of the item.
        m_model->appendRow(item);
    }
}
